#pragma once

#include "models/metadata_request.h"
#include "models/photo_item.h"
#include "services/apply/batch_apply_service.h"
#include "services/exiftool/exiftool_service.h"
#include "utils/shot_names.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <vector>

namespace undo_data {
class Writer;
}

// Brings the photos to their renames in order: reads the metadata of photos given without it a
// few runs ahead, and writes the template into photos already read, as many at once as ExifTool
// runs processes. A photo is always read before it is written.
class ApplyPipeline {
public:
    struct WriteOutcome {
        bool wrote = false;
        QStringList warnings;
        QStringList bothSidecars;  // a RAW's two sidecars, both written
    };
    // What a photo is written with, once it may be written; none while it cannot be known yet.
    using Writable = std::function<std::optional<PhotoWrite>(int)>;

    // `tool` is null when nothing is written (no ExifTool, or a plan). With a `request`, the photos
    // that came without their metadata are read through the control's `readMetadata`.
    ApplyPipeline(ExifToolService *tool, MetadataMergeStrategy strategy, const QList<PhotoItem> &photos,
                  const ApplyControl &control, std::optional<MetadataRequest> request,
                  undo_data::Writer *undo = nullptr);
    ~ApplyPipeline();

    int size() const { return int(photos_.size()); }
    const QString &path(int i) const { return photos_.at(size_t(i)).path; }

    // Starts what can start from photo i on: the reads of the next runs, and the writes of the
    // next photos that `writable` gives fields for.
    void advance(int i, bool startWrites, const Writable &writable);

    // True once photo i's metadata is in.
    bool isRead(int i) { return readDone(i, false); }
    // The photo with its metadata, once read.
    const PhotoItem &photo(int i) {
        readDone(i, true);
        return photos_.at(size_t(i));
    }

    bool writes() const { return tool_ != nullptr; }
    bool writeStarted(int i) const {
        if (!tool_) return false;
        auto it = writes_.find(target(i));
        return it != writes_.end() && it->second.photo == i;
    }

    // The outcome of photo i's write: the one started ahead, or one made now with `what`. Photos
    // whose metadata lives in one file (two RAWs of a shot sharing a sidecar) write it once: the
    // later ones share the first one's outcome, without its warnings.
    WriteOutcome takeWrite(int i, const PhotoWrite &what);

    // Drops the outcome of a write that no longer counts, once it has ended.
    void discardWrite(int i);

private:
    struct Read {
        std::vector<int> photos;
        QStringList paths;
        std::future<std::vector<Outcome<OrderedMap>>> future;
        bool landed;
    };

    void startRead(int r);

    // True when photo i's metadata is in; with `wait`, waits for it.
    bool readDone(int i, bool wait);

    // The file photo i's metadata is written into.
    const QString &target(int i) const { return place_.at(size_t(i)).writeTo; }

    void startWrite(int i, PhotoWrite what);

    // Writes the photo's fields (and GPS) where its place says (the photo, or its sidecars), once
    // what they replace is kept for undo.
    WriteOutcome write(const PhotoItem &photo, const MetadataPlace &place, const PhotoWrite &what) const;

    ExifToolService *tool_;
    undo_data::Writer *undo_;
    const MetadataMergeStrategy strategy_;
    std::vector<PhotoItem> photos_;  // never resized: a shot's tokens point into it
    const ApplyControl &control_;
    const std::optional<MetadataRequest> request_;
    const int width_;
    const bool takenFromExif_;  // the photos' own EXIF answers for ExifTool where it can
    std::vector<Read> reads_;
    std::vector<int> readIndex_;        // per photo, its read, or -1 when it came with its metadata
    std::vector<MetadataPlace> place_;  // per photo, where its metadata is written
    struct Write {
        int photo;  // the photo that writes the file
        std::shared_future<WriteOutcome> outcome;
    };
    std::map<QString, Write> writes_;  // by the file written
};
