#include "services/exiftool/shared_writes.h"

#include <algorithm>

SharedWrites::SharedWrites(ExifToolService &tool, MetadataMergeStrategy strategy, RawMetadata raw)
    : tool_(tool), strategy_(strategy), raw_(raw), width_(std::max(1, tool.processCount())) {}

MetadataWriteResult SharedWrites::write(const QString &path, const OrderedMap &fields, const GeotagWrite *geotag) {
    const auto alone = [&] { return tool_.writeMetadata(path, strategy_, fields, raw_, true, geotag); };
    if (geotag) return alone();
    Waiting me{path, &fields};
    std::vector<Waiting *> taken;  // this thread's command: itself first, then others waiting
    {
        std::unique_lock lock(mutex_);
        waiting_.push_back(&me);
        changed_.wait(lock, [&] { return me.done || (!me.taken && writing_ < width_); });
        if (me.done) {
            if (me.result) return std::move(*me.result);
        } else {
            waiting_.remove(&me);
            taken.push_back(&me);
            for (auto it = waiting_.begin(); it != waiting_.end() && taken.size() < kMost;) {
                if (*(*it)->fields != fields) {
                    ++it;
                    continue;
                }
                (*it)->taken = true;
                taken.push_back(*it);
                it = waiting_.erase(it);
            }
            ++writing_;
        }
    }
    if (taken.empty()) return alone();
    std::vector<std::optional<MetadataWriteResult>> results(taken.size());
    std::exception_ptr failed;
    if (taken.size() == 1) {
        try {
            results[0] = alone();
        } catch (...) {
            failed = std::current_exception();
        }
    } else {
        QStringList paths;
        for (const Waiting *w : taken) paths << w->path;
        try {
            results = tool_.writeMetadataShared(paths, strategy_, fields, raw_, true);
        } catch (...) {
            // Each is written alone, and fails alone.
        }
    }
    {
        std::lock_guard lock(mutex_);
        --writing_;
        for (size_t k = 1; k < taken.size(); ++k) {
            taken[k]->result = std::move(results[k]);
            taken[k]->done = true;
        }
    }
    changed_.notify_all();
    if (failed) std::rethrow_exception(failed);
    return results[0] ? std::move(*results[0]) : alone();
}
