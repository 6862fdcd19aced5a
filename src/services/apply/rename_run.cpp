#include "services/apply/rename_run.h"

#include "models/shots.h"
#include "platform/errors.h"
#include "services/apply/apply_journal.h"
#include "services/apply/apply_pipeline.h"
#include "services/apply/file_space.h"
#include "services/apply/shot_placement.h"
#include "utils/shot_names.h"
#include "utils/text.h"
#include "utils/tr.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

namespace {

// One run in place. Each shot goes through the same steps: its photos are read and those still
// there kept (`present`), it is named (`shotNamed`), its photos written (`writeShot`), its files
// given their names (`place`), and each file recorded (`recordShot`).
class RenameRun {
public:
    RenameRun(const RunInputs &inputs, FileSpace &files, ApplyPipeline &pipeline, ApplyJournal *journal)
        : in_(inputs),
          control_(inputs.control),
          files_(files),
          pipeline_(pipeline),
          journal_(journal),
          naming_(runNaming(inputs)) {
        QStringList paths;
        for (int i = 0; i < pipeline_.size(); ++i) paths << pipeline_.path(i);
        shots_ = groupIntoShots(paths, control_.keepPairsTogether, control_.livePairs);
        shotOf_.assign(size_t(pipeline_.size()), 0);
        for (size_t s = 0; s < shots_.size(); ++s)
            for (int i : shots_[s].members) shotOf_[size_t(i)] = int(s);
        named_.resize(shots_.size());
    }

    BatchApplyResult run() {
        for (size_t s = 0; s < shots_.size() && !recordFailed_; ++s) {
            const Shot &shot = shots_[s];
            if (!stopping_ && control_.stopRequested && control_.stopRequested()) stopping_ = true;
            // Once asked to stop, only the shots with a photo already being written are finished.
            if (stopping_ && std::none_of(shot.members.begin(), shot.members.end(),
                                          [&](int i) { return pipeline_.writeStarted(i); })) {
                result_.stopped = true;
                break;
            }
            runShot(s);
        }
        if (stopping_ || recordFailed_) result_.stopped = true;
        if (!bothSidecars_.empty()) result_.warnings << bothSidecarsWarning(bothSidecars_);
        return std::move(result_);
    }

private:
    // The steps of one shot.
    struct ShotRun {
        size_t index = 0;
        std::vector<int> inOrder;  // its photos there, in batch order
        QStringList members;       // their paths, RAW first
        const PhotoItem *namer = nullptr;
        const ShotName *naming = nullptr;
        bool written = false;
    };

    void runShot(size_t s) {
        ShotRun shot{s, present(shots_[s])};
        if (shot.inOrder.empty()) return;
        // The shot's photos, RAW first: the first gives the name, with the shot's number.
        std::vector<int> ranked;
        for (int i : shots_[s].members)
            if (std::find(shot.inOrder.begin(), shot.inOrder.end(), i) != shot.inOrder.end()) ranked.push_back(i);
        for (int i : ranked) shot.members << pipeline_.photo(i).path;
        shot.namer = &pipeline_.photo(ranked.front());
        shot.naming = &shotNamed(s, ranked.front());
        noteGeotag(*shot.naming);
        const std::vector<ApplyOperation> moved = place(shot);
        // A shot that keeps its names is written all the same.
        writeShot(shot, pathtext::withoutExtension(shot.namer->fileName));
        recordShot(shot, moved);
    }

    // Reads the shot's photos and keeps those still there as regular files, in batch order; each
    // other one is skipped with a warning (and its write ahead dropped).
    std::vector<int> present(const Shot &shot) {
        std::vector<int> inOrder = shot.members;
        std::sort(inOrder.begin(), inOrder.end());
        std::vector<int> there;
        const ApplyPipeline::Writable writable = [this](int j) { return writableAhead(j); };
        for (int i : inOrder) {
            pipeline_.advance(i, !stopping_, writable);
            const PhotoItem &photo = pipeline_.photo(i);
            if (isPhoto(i)) {
                there.push_back(i);
                continue;
            }
            pipeline_.discardWrite(i);
            ++handled_;
            const bool linked = files_.isPhoto(photo.path) && !files_.isFile(photo.path) &&
                                !renamedTo_.contains(QDir::cleanPath(photo.path));
            result_.warnings << (linked ? trc("RenameRun",
                                              "Skipped %1: it is a symbolic link, which is never written "
                                              "through; the file it leads to was left alone")
                                              .arg(photo.path)
                                        : trc("RenameRun", "File not found: %1").arg(photo.path));
        }
        return there;
    }

    // Each photo of the shot is written, in batch order, before the first move: with the base
    // name it is about to take (its own when it keeps its name).
    void writeShot(ShotRun &shot, const QString &newBase) {
        if (shot.written) return;
        shot.written = true;
        const OrderedMap found = naming_.tagsFound(*shot.namer);
        for (int i : shot.inOrder) {
            const PhotoWrite what = naming_.write(pipeline_.photo(i), *shot.naming, newBase);
            result_.fields.emplace_back(pipeline_.path(i), what.fields);
            if (!found.isEmpty()) result_.tagsFound.emplace_back(pipeline_.path(i), found);
            if (in_.progress) in_.progress({++handled_, pipeline_.size(), pipeline_.path(i)});
            if (!pipeline_.writes()) continue;
            ApplyPipeline::WriteOutcome outcome = pipeline_.takeWrite(i, what);
            if (outcome.wrote) ++result_.metadataWrites;
            result_.warnings << outcome.warnings;
            if (!outcome.bothSidecars.isEmpty()) bothSidecars_.push_back(outcome.bothSidecars);
        }
    }

    // Gives the shot its names; the moves made.
    std::vector<ApplyOperation> place(ShotRun &shot) {
        ShotPlacement placement;
        placement.files = shot.members;
        placement.below = shot.naming->folder;
        placement.base = shot.naming->base;
        placement.failure = trc("RenameRun", "Rename failed for %1").arg(shot.namer->fileName);
        placement.keptNames = trc("RenameRun", "the shot keeps its names");
        placement.beforeMoves = [&](const QString &candidate) {
            // (A name taken meanwhile moves the shot on to the next one; its values keep this one.)
            writeShot(shot, candidate);
            return shot.naming->folder.isEmpty() ||
                   makeFolders(QDir::cleanPath(QFileInfo(shot.namer->path).dir().path() + u'/' + shot.naming->folder),
                               *shot.namer);
        };
        placement.operationOf = [](const ShotMove &m) {
            return ApplyOperation{m.from, m.to,
                                  m.sidecar ? ApplyOperation::Kind::sidecar : ApplyOperation::Kind::photo};
        };
        placement.record = [&](const std::vector<ApplyOperation> &ops) { return record(ops, shot.namer->fileName); };
        // Back under its name: recorded as a file the apply left where it was.
        placement.putBack = [&](const ApplyOperation &op) {
            record({op.originalPath, op.originalPath, op.kind}, shot.namer->fileName);
        };
        PlacedShot placed = placeShot(files_, placement);
        result_.warnings << placed.warnings;
        return std::move(placed.moved);
    }

    // The records: each photo of the shot (also one that kept its name), then its sidecars.
    void recordShot(const ShotRun &shot, const std::vector<ApplyOperation> &moved) {
        for (const QString &member : shot.members) {
            auto it = std::find_if(moved.begin(), moved.end(),
                                   [&](const ApplyOperation &m) { return m.originalPath == member; });
            const ApplyOperation op{member, it == moved.end() ? member : it->newPath};
            if (op.newPath == op.originalPath) {
                record(op, pathtext::baseName(member));
            } else {
                renamedTo_.insert(op.newPath);
                ++result_.renames;
            }
            done(op);
        }
        for (const ApplyOperation &m : moved) {
            if (m.kind != ApplyOperation::Kind::sidecar) continue;
            renamedTo_.insert(m.newPath);
            done(m);
        }
    }

    // A photo is a regular file at its path: one reached through a symbolic link is never written
    // through, nor the link renamed.
    bool isPhoto(int i) const {
        const QString &path = pipeline_.path(i);
        return files_.isFile(path) && !renamedTo_.contains(QDir::cleanPath(path));
    }

    // Each shot is named once, by its first photo that is there, when its metadata is in, at the
    // time when the name is made: the name, the capture time and the tokens its photos' values share.
    const ShotName &shotNamed(size_t s, int namer) {
        if (!named_[s]) named_[s] = naming_.name(pipeline_.photo(namer), qint64(s) + 1, in_.clock(), &result_.warnings);
        return *named_[s];
    }

    // A photo is written ahead of its rename once its shot's first photo there is read, unless its
    // values hold the new name.
    std::optional<PhotoWrite> writableAhead(int j) {
        if (naming_.valuesNeedNewName() || !isPhoto(j)) return std::nullopt;
        const size_t s = size_t(shotOf_[size_t(j)]);
        const auto &members = shots_[s].members;
        const auto namer = std::find_if(members.begin(), members.end(), [&](int i) { return isPhoto(i); });
        if (namer == members.end() || !pipeline_.isRead(*namer)) return std::nullopt;
        const ShotName &shot = shotNamed(s, *namer);
        return naming_.write(pipeline_.photo(j), shot, shot.base);
    }

    void noteGeotag(const ShotName &shot) {
        if (!shot.geotag) return;
        result_.geotags.push_back(*shot.geotag);
        result_.geotagPlan = control_.geotag;
        if (shot.geotag->status == GeotagOutcome::Status::unmatched)
            result_.warnings << geotagWarning(control_.geotag->track, *shot.geotag);
    }

    // Makes the folders from the photo's own down to `target`, each recorded before it is made.
    bool makeFolders(const QString &target, const PhotoItem &namer) {
        if (foldersReady_.contains(target)) return true;
        const QString own = QFileInfo(namer.path).dir().path();
        QStringList missing;
        for (QString f = target; f != own && !files_.exists(f); f = QFileInfo(f).path()) missing.prepend(f);
        for (const QString &f : missing) {
            if (!record({f, f, ApplyOperation::Kind::createdFolder}, namer.fileName)) return false;
            if (QString error; !files_.makeFolder(f, &error)) {
                result_.warnings << trc("RenameRun", "Rename failed for %1: the folder %2 could not be made: %3")
                                        .arg(namer.fileName, f, error);
                return false;
            }
            result_.operations.push_back({f, f, ApplyOperation::Kind::createdFolder});
        }
        foldersReady_.insert(target);
        return true;
    }

    // Each move is in the journal before it is made.
    bool record(const ApplyOperation &op, const QString &fileName) {
        return record(std::vector<ApplyOperation>{op}, fileName);
    }
    bool record(const std::vector<ApplyOperation> &ops, const QString &fileName) {
        if (!journal_ || recordFailed_) return !recordFailed_;
        try {
            journal_->record(ops);
            return true;
        } catch (const std::exception &e) {
            result_.warnings << trc("RenameRun", "Undo log could not be written: %1. %2 keeps its name.")
                                    .arg(errorText(e), fileName);
            recordFailed_ = true;
            return false;
        }
    }

    void done(const ApplyOperation &op) {
        result_.operations.push_back(op);
        if (op.kind == ApplyOperation::Kind::photo) {
            result_.pathUpdates.set(op.originalPath, op.newPath);
            ++result_.processed;
        }
        if (control_.photoDone) control_.photoDone(op);
    }

    const RunInputs &in_;
    const ApplyControl &control_;
    FileSpace &files_;
    ApplyPipeline &pipeline_;
    ApplyJournal *journal_;
    const RunNaming naming_;
    std::vector<Shot> shots_;
    std::vector<int> shotOf_;
    std::vector<std::optional<ShotName>> named_;
    BatchApplyResult result_;
    std::vector<QStringList> bothSidecars_;  // of the photos with a sidecar under each name
    QSet<QString> renamedTo_;                // names given in this batch: what is there now is not the photo once there
    QSet<QString> foldersReady_;             // below a photo's own, made by this run or found there
    int handled_ = 0;                        // photos written or skipped, for the progress
    bool stopping_ = false, recordFailed_ = false;
};

}  // namespace

BatchApplyResult renameInPlace(const RunInputs &inputs, FileSpace &files, ApplyPipeline &pipeline,
                               ApplyJournal *journal) {
    return RenameRun(inputs, files, pipeline, journal).run();
}
