#pragma once

#include "services/exiftool/exiftool_service.h"

#include <condition_variable>
#include <list>
#include <mutex>

// Writes from several threads at once into files of the caller's own, shared: a write that finds
// every ExifTool process taken waits, and the next write to start takes the waiting ones with the
// same fields (its share of them, when more processes are free) into one command
// (writeMetadataShared). A write is never held back for others while a process is free. Each file
// gets what writeMetadata with `replaceFile` gives it.
class SharedWrites {
public:
    SharedWrites(ExifToolService &tool, MetadataMergeStrategy strategy, RawMetadata raw);

    // Thread-safe. With a geotag, or cleared first ("Replace all" in the file itself), the file is
    // written alone at once.
    MetadataWriteResult write(const QString &path, const OrderedMap &fields, const GeotagWrite *geotag = nullptr);

private:
    struct Waiting {
        QString path;
        const OrderedMap *fields;
        bool taken = false;  // into another thread's command
        bool done = false;
        std::optional<MetadataWriteResult> result;  // none when done: written alone by its thread
    };
    static constexpr size_t kMost = 8;  // files in one command

    ExifToolService &tool_;
    const MetadataMergeStrategy strategy_;
    const RawMetadata raw_;
    const int width_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::list<Waiting *> waiting_;
    int writing_ = 0;  // commands under way
};
