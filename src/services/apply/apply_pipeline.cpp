/*
 * Reads photo metadata and writes template fields in background tasks, while the caller walks the
 * photos in order. Calling advance for photo i starts the reads near it and then the writes from
 * it on; takeWrite hands over a write's outcome, and discardWrite drops one. The photos, the reads
 * and the map of writes are changed on the caller's thread alone: a read task gets a copy of its
 * paths, a write task copies of its photos and places. The map is keyed by the file written, so
 * photos that share a sidecar share one entry.
 */
#include "services/apply/apply_pipeline.h"

#include "platform/errors.h"
#include "services/apply/undo_data.h"
#include "services/exif_reader_service.h"
#include "services/exiv2_reader.h"
#include "utils/tr.h"

#include <QSet>
#include <set>

// The initializers lean on the order the members are declared in: takenFromExif_ needs request_,
// and readIndex_ needs photos_. Without a tool the width is 1 and place_ stays empty, so target()
// may only be called when there is a tool.
ApplyPipeline::ApplyPipeline(ExifToolService *tool, MetadataMergeStrategy strategy, const QList<PhotoItem> &photos,
                             const ApplyControl &control, std::optional<MetadataRequest> request,
                             undo_data::Writer *undo)
    : tool_(tool),
      undo_(undo),
      strategy_(strategy),
      photos_(photos.begin(), photos.end()),
      control_(control),
      request_(std::move(request)),
      width_(tool ? tool->processCount() : 1),
      takenFromExif_(exifAnswersTaken(request_, control)),
      readIndex_(photos_.size(), -1) {
    if (tool_)
        for (const PhotoItem &photo : photos_)
            place_.push_back(ExifToolService::metadataPlace(photo.path, control_.rawMetadata, tool_->sidecarName()));
    if (!request_) return;
    QStringList paths;
    std::vector<int> unread;
    for (int i = 0; i < size(); ++i) {
        if (!photos_[size_t(i)].fullMetadata.isEmpty()) continue;
        paths << photos_[size_t(i)].path;
        unread.push_back(i);
    }
    // The chunks are taken as consecutive slices of `paths`, so a running offset finds the photos
    // of each. With photos 0, 2 and 3 unread and chunks of two and one, read 0 covers photos 0 and
    // 2, read 1 covers photo 3, and readIndex_ becomes 0, -1, 0, 1.
    qsizetype first = 0;
    for (const QStringList &chunk : ExifReaderService::readingChunks(paths, width_)) {
        std::vector<int> members(unread.begin() + first, unread.begin() + first + chunk.size());
        for (int i : members) readIndex_[size_t(i)] = int(reads_.size());
        reads_.push_back({std::move(members), chunk, {}, false});
        first += chunk.size();
    }
}

// The tasks use this object's members and what they point to, so all must end before any member
// goes. A read whose result was taken has no valid future left, and waiting on it would be
// undefined.
ApplyPipeline::~ApplyPipeline() {
    for (auto &[file, write] : writes_) write.outcomes.wait();
    for (Read &read : reads_)
        if (read.future.valid()) read.future.wait();
}

void ApplyPipeline::advance(int i, bool startWrites, const Writable &writable) {
    if (i < size() && readIndex_[size_t(i)] >= 0) {
        const int current = readIndex_[size_t(i)];
        // Reads from the current one up to 2 * width_ are started; startRead passes over those
        // already started, so overlapping windows of later calls cost nothing.
        for (int r = current; r < std::min(int(reads_.size()), current + 2 * width_); ++r) startRead(r);
    }
    if (!tool_ || !startWrites) return;
    // The caller waits for photo i's read next: waited for here, its write and those of the photos
    // read with it start shared and ahead, not alone on the caller's thread.
    if (i < size()) readDone(i, true);
    // Photos in a row share a command: ExifTool takes about a millisecond for each command beyond
    // the work on its files.
    const int waiting = width_ + 1, shared = sharedWith(width_);
    // With 4 processes, a command takes up to 16 / 5 = 3 photos, 5 commands may be ahead, and the
    // window is 15 photos.
    const int end = std::min(size(), i + photosAhead(width_));
    std::set<int> ahead;  // the writes started, from photo i on
    // A read is waited for when the photos' EXIF answers it, and while writes are started but too
    // few to keep every process busy and one waiting: so that no process waits for the next call.
    const auto ready = [&](int j) {
        const bool wait = takenFromExif_ || (!ahead.empty() && int(ahead.size()) < waiting);
        return !writes_.count(target(j)) && readDone(j, wait);
    };
    for (int j = i; j < end;) {
        if (auto it = writes_.find(target(j)); it != writes_.end()) {
            // Photos of one command carry the same number, so the set counts commands, not photos.
            ahead.insert(it->second.started);
            ++j;
            continue;
        }
        if (int(ahead.size()) >= waiting) return;
        std::optional<PhotoWrite> what;
        if (ready(j)) what = writable(j);
        if (!what) {
            ++j;
            continue;
        }
        // Never fewer rows than processes for the photos left: each process writes its own.
        const int most = std::min(shared, (size() - j + width_ - 1) / width_);
        std::vector<int> row{j};
        QSet<QString> targets{target(j)};
        for (int k = j + 1; !what->geotag && k < end && int(row.size()) < most; ++k) {
            // A row stops at the first photo that cannot join, so it stays consecutive and j can
            // go on after its last one. Two photos with one target may not share a row, as that
            // file would be written twice.
            if (targets.contains(target(k)) || !ready(k)) break;
            const std::optional<PhotoWrite> next = writable(k);
            if (!next || next->geotag || next->fields != what->fields) break;
            row.push_back(k);
            targets.insert(target(k));
        }
        ahead.insert(startWrite(row, std::move(*what)));
        j = row.back() + 1;
    }
}

ApplyPipeline::WriteOutcome ApplyPipeline::takeWrite(int i, const PhotoWrite &what) {
    auto it = writes_.find(target(i));
    // With no write started ahead, it is made here on the caller's thread and stored as a future
    // already fulfilled, so that later photos with the same target find it like any other.
    if (it == writes_.end()) {
        std::promise<std::vector<WriteOutcome>> done;
        done.set_value(write({{photo(i), place_.at(size_t(i))}}, what));
        it = writes_.emplace(target(i), Write{i, started_++, 0, done.get_future().share()}).first;
    }
    const WriteOutcome &outcome = it->second.outcome();
    if (it->second.photo == i) return outcome;
    return {outcome.wrote, {}};
}

void ApplyPipeline::discardWrite(int i) {
    if (!tool_) return;
    // Only the photo that owns the entry may drop it; for a photo that merely shares the file
    // nothing happens. Waiting first ensures that a new write of the file cannot overlap the old
    // one.
    if (auto it = writes_.find(target(i)); it != writes_.end() && it->second.photo == i) {
        it->second.outcomes.wait();
        writes_.erase(it);
    }
}

void ApplyPipeline::startRead(int r) {
    Read &read = reads_[size_t(r)];
    // A read runs once: a valid future means it is under way, and landed means its result was
    // taken, which leaves the future invalid again.
    if (read.landed || read.future.valid()) return;
    read.future = std::async(std::launch::async, [this, paths = read.paths] {
        if (!takenFromExif_) return control_.readMetadata(paths, *request_);
        // What the photos' own EXIF answers is not asked of ExifTool.
        std::vector<Outcome<OrderedMap>> out(size_t(paths.size()));
        // Answers come back in the order asked, so askedAt leads each to its place among the
        // paths. If EXIF answers the first and third of three paths, asked holds the second alone
        // and askedAt holds 1.
        QStringList asked;
        std::vector<size_t> askedAt;
        for (qsizetype k = 0; k < paths.size(); ++k) {
            if (exifMayAnswerTaken(paths.at(k)))
                if (std::optional<OrderedMap> taken = exiv2_reader::timeTakenOfFile(paths.at(k))) {
                    out[size_t(k)].value = std::move(taken);
                    continue;
                }
            asked << paths.at(k);
            askedAt.push_back(size_t(k));
        }
        if (!asked.isEmpty()) {
            std::vector<Outcome<OrderedMap>> answers = control_.readMetadata(asked, *request_);
            for (size_t j = 0; j < answers.size() && j < askedAt.size(); ++j) out[askedAt[j]] = std::move(answers[j]);
        }
        return out;
    });
}

bool ApplyPipeline::readDone(int i, bool wait) {
    const int r = readIndex_[size_t(i)];
    if (r < 0) return true;
    Read &read = reads_[size_t(r)];
    if (read.landed) return true;
    startRead(r);
    if (!wait && read.future.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    // An exception that ended the whole read is thrown again here, to whoever asked for the photo.
    std::vector<Outcome<OrderedMap>> outcomes = read.future.get();
    for (size_t k = 0; k < read.photos.size(); ++k) {
        PhotoItem &photo = photos_[size_t(read.photos[k])];
        Outcome<OrderedMap> &outcome = outcomes[k];
        // A photo that could not be read still counts as read once the run lands: it goes on
        // without the metadata, and the others of its run are not held up.
        if (outcome.error) {
            if (control_.readFailed) control_.readFailed(photo.path, errorText(outcome.error));
            continue;
        }
        // The summary is built first, because the next line moves the metadata away.
        photo.metadataSummary = ExifReaderService::buildSummary(*outcome.value);
        photo.fullMetadata = std::move(*outcome.value);
    }
    read.landed = true;
    return true;
}

int ApplyPipeline::startWrite(const std::vector<int> &photos, PhotoWrite what) {
    std::vector<std::pair<PhotoItem, MetadataPlace>> members;
    for (int i : photos) members.emplace_back(photos_.at(size_t(i)), place_.at(size_t(i)));
    const std::shared_future<std::vector<WriteOutcome>> outcomes =
        std::async(std::launch::async, [this, members = std::move(members), what = std::move(what)] {
            return write(members, what);
        }).share();
    // Each photo gets its own entry, with k as its place among the shared outcomes. The emplace
    // would leave an existing entry as it is, so the caller makes sure that no target has one yet.
    for (size_t k = 0; k < photos.size(); ++k)
        writes_.emplace(target(photos[k]), Write{photos[k], started_, k, outcomes});
    return started_++;
}

std::vector<ApplyPipeline::WriteOutcome> ApplyPipeline::write(
    const std::vector<std::pair<PhotoItem, MetadataPlace>> &photos, const PhotoWrite &what) const {
    std::vector<WriteOutcome> out(photos.size());
    const auto filesOf = [](const MetadataPlace &place) {
        QStringList files{place.writeTo};
        if (!place.alsoWriteTo.isEmpty()) files << place.alsoWriteTo;
        return files;
    };
    std::vector<bool> kept(photos.size(), true);
    const auto notKept = [&](size_t k, const std::exception &e) {
        out[k].warnings << trc("ApplyPipeline",
                               "Metadata write skipped for %1: what it replaces could not be kept for undo: %2")
                               .arg(photos[k].first.fileName, errorText(e));
        kept[k] = false;
    };
    if (undo_) {
        // What the photos hold is kept for all of them, then made durable in one sync.
        for (size_t k = 0; k < photos.size(); ++k) {
            try {
                // Keeping comes before any write, since afterwards the old content would be gone.
                // A photo whose content cannot be kept is left unwritten, with a warning, while
                // the others go on.
                for (const QString &into : filesOf(photos[k].second)) undo_->keep(photos[k].first.path, into);
            } catch (const std::exception &e) {
                notKept(k, e);
            }
        }
        try {
            undo_->sync();
        } catch (const std::exception &e) {
            // A failed sync leaves nothing certain to be on disk, so every photo still in the
            // running is dropped; those dropped before keep their one warning.
            for (size_t k = 0; k < photos.size(); ++k)
                if (kept[k]) notKept(k, e);
        }
    }
    QStringList shared;
    std::vector<size_t> sharedAt;
    for (size_t k = 0; k < photos.size(); ++k) {
        if (!kept[k]) continue;
        shared << photos[k].first.path;
        sharedAt.push_back(k);
    }
    std::vector<std::optional<MetadataWriteResult>> results(photos.size());
    if (!what.geotag && shared.size() > 1) {
        try {
            std::vector<std::optional<MetadataWriteResult>> answers =
                tool_->writeMetadataShared(shared, strategy_, what.fields, control_.rawMetadata);
            for (size_t j = 0; j < answers.size(); ++j) results[sharedAt[j]] = std::move(answers[j]);
        } catch (const std::exception &) {
            // Each photo is written alone, and fails alone.
        }
    }
    for (size_t k = 0; k < photos.size(); ++k) {
        if (!kept[k]) continue;
        const auto &[photo, place] = photos[k];
        try {
            // A photo without a shared result, because it was the only one, has GPS to write, or
            // the shared command gave none, gets a command of its own.
            const MetadataWriteResult result =
                results[k] ? *results[k]
                           : tool_->writeMetadata(photo.path, strategy_, what.fields, control_.rawMetadata, false,
                                                  what.geotag ? &*what.geotag : nullptr);
            out[k].wrote = result.writes > 0;
            out[k].warnings = result.warnings;
            out[k].bothSidecars = result.bothSidecars;
        } catch (const std::exception &e) {
            out[k].warnings
                << trc("ApplyPipeline", "Metadata write failed for %1: %2").arg(photo.fileName, errorText(e));
        }
        // This stands outside the try, so the file's state is noted after a failed write as well.
        if (undo_)
            for (const QString &into : filesOf(place))
                if (!undo_->written(into))
                    out[k].warnings << trc("ApplyPipeline",
                                           "What the write left in %1 could not be noted, so undo will leave it as it "
                                           "is (undo --force puts it back)")
                                           .arg(into);
    }
    return out;
}
