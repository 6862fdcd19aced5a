#include "services/exiftool/shared_writes.h"

#include <QScopeGuard>
#include <algorithm>
#include <utility>

SharedWrites::SharedWrites(ExifToolService &tool, MetadataMergeStrategy strategy, RawMetadata raw)
    : tool_(tool), strategy_(strategy), raw_(raw), width_(std::max(1, tool.processCount())) {}

MetadataWriteResult SharedWrites::write(const QString &path, const OrderedMap &fields, const GeotagWrite *geotag) {
    const auto alone = [&] { return tool_.writeMetadata(path, strategy_, fields, raw_, true, geotag); };
    // A geotag takes a command of its own, and so does a photo cleared first.
    if (geotag || (strategy_ == MetadataMergeStrategy::replaceAll && raw_ == RawMetadata::file)) return alone();
    Waiting me{path, &fields};
    std::vector<Waiting *> taken;  // this thread's command: itself first, then others waiting
    taken.reserve(kMost);
    std::vector<std::optional<MetadataWriteResult>> results;
    {
        std::unique_lock lock(mutex_);
        waiting_.push_back(&me);
        changed_.wait(lock, [&] { return me.done || (!me.taken && writing_ < width_); });
        if (me.done) {
            if (me.result) return std::move(*me.result);
            return alone();
        }
        waiting_.remove(&me);
        // The writes like this one, shared with the other free processes.
        const auto like = [&](const Waiting *w) { return *w->fields == fields; };
        const size_t alike = size_t(std::count_if(waiting_.begin(), waiting_.end(), like)) + 1;
        const size_t idle = size_t(width_ - writing_);
        const size_t most = std::min(kMost, (alike + idle - 1) / idle);
        taken.push_back(&me);
        for (auto it = waiting_.begin(); it != waiting_.end() && taken.size() < most;) {
            if (!like(*it)) {
                ++it;
                continue;
            }
            (*it)->taken = true;
            taken.push_back(*it);
            it = waiting_.erase(it);
        }
        ++writing_;
    }
    // Whatever happens, the process is counted free again and each write taken gets its answer.
    bool released = false;
    const auto release = [&] {
        if (std::exchange(released, true)) return;
        {
            std::lock_guard lock(mutex_);
            --writing_;
            for (size_t k = 1; k < taken.size(); ++k) {
                if (k < results.size()) taken[k]->result = std::move(results[k]);
                taken[k]->done = true;
            }
        }
        changed_.notify_all();
    };
    const auto guard = qScopeGuard(release);
    if (taken.size() == 1) return alone();
    QStringList paths;
    for (const Waiting *w : taken) paths << w->path;
    try {
        results = tool_.writeMetadataShared(paths, strategy_, fields, raw_, true);
    } catch (...) {
        // Each is written alone, and fails alone.
    }
    std::optional<MetadataWriteResult> mine = results.empty() ? std::nullopt : std::move(results[0]);
    release();  // before this thread's own write alone, if it needs one
    return mine ? std::move(*mine) : alone();
}
