#pragma once

#include "models/metadata_request.h"
#include "models/photo_item.h"
#include "services/apply/batch_apply_service.h"
#include "services/exiftool/exiftool_service.h"
#include "utils/shot_names.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <vector>

namespace undo_data {
class Writer;
}

// Brings the photos to their renames in order: reads the metadata of photos given without it a
// few runs ahead, and writes the template into photos already read, as many commands at once as
// ExifTool runs processes (and one waiting), each for a few photos in a row that get the same
// fields. A photo is always read before it is written.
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

    // Writes ahead: one command per process and one waiting for the next free one, each for up to
    // `sharedWith(processes)` photos in a row, no more than about kAhead photos in all, since every
    // photo written ahead is finished when the run is stopped.
    static constexpr int kAhead = 16;
    static int sharedWith(int processes) { return std::clamp(kAhead / (processes + 1), 1, 8); }
    static int photosAhead(int processes) { return (processes + 1) * sharedWith(processes); }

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

    // Starts the write of photos in a row that get the same fields; its number.
    int startWrite(const std::vector<int> &photos, PhotoWrite what);

    // Writes the photos' fields (and GPS) where their places say (the photo, or its sidecars), once
    // what they replace is kept for undo: in shared commands where they can be.
    std::vector<WriteOutcome> write(const std::vector<std::pair<PhotoItem, MetadataPlace>> &photos,
                                    const PhotoWrite &what) const;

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
        int photo;     // the photo that writes the file
        int started;   // the number of the write it is part of
        size_t index;  // its outcome among that write's
        std::shared_future<std::vector<WriteOutcome>> outcomes;
        const WriteOutcome &outcome() const { return outcomes.get().at(index); }
    };
    std::map<QString, Write> writes_;  // by the file written
    int started_ = 0;                  // writes started
};
