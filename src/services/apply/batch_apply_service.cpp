#include "services/apply/batch_apply_service.h"

#include "models/photo_files.h"
#include "models/shots.h"
#include "platform/folder_lock.h"
#include "services/apply/file_space.h"
#include "services/exif_reader_service.h"
#include "services/exiftool/exiftool_service.h"
#include "utils/errors.h"
#include "utils/rename_pattern.h"
#include "utils/shot_names.h"
#include "utils/text.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <future>
#include <map>
#include <set>

// Brings the photos to their renames in order: reads the metadata of photos given without it a
// few runs ahead, and writes the template into photos already read, as many at once as ExifTool
// runs processes. A photo is always read before it is written.
class BatchApplyService::Pipeline {
public:
    struct WriteOutcome {
        bool wrote = false;
        QStringList warnings;
    };

    // `tool` is null when nothing is written (no ExifTool, or a plan). With `read`, the photos are
    // read through the control's `readMetadata`.
    Pipeline(ExifToolService *tool, MetadataMergeStrategy strategy, const OrderedMap &fields, QList<PhotoItem> photos,
             const ApplyControl &control, bool read)
        : tool_(tool),
          strategy_(strategy),
          fields_(fields),
          photos_(std::move(photos)),
          control_(control),
          width_(tool ? tool->processCount() : 1),
          readIndex_(photos_.size(), -1) {
        if (tool_)
            for (const PhotoItem &photo : photos_)
                target_.push_back(ExifToolService::metadataPlace(photo.path, control_.rawMetadata).writeTo);
        if (!read) return;
        QStringList paths;
        for (const PhotoItem &photo : photos_) paths << photo.path;
        qsizetype first = 0;
        for (const QStringList &chunk : ExifReaderService::readingChunks(paths, width_)) {
            for (qsizetype k = 0; k < chunk.size(); ++k)
                readIndex_[static_cast<size_t>(first + k)] = static_cast<int>(reads_.size());
            reads_.push_back({first, chunk, {}, false});
            first += chunk.size();
        }
    }
    ~Pipeline() {
        for (auto &[file, write] : writes_) write.outcome.wait();
        for (Read &read : reads_)
            if (read.future.valid()) read.future.wait();
    }

    int size() const { return static_cast<int>(photos_.size()); }
    const QString &path(int i) const { return photos_.at(i).path; }

    // Starts what can start from photo i on: the reads of the next runs, and the writes of the
    // next photos whose metadata is in. `isPhoto` tells which photos may be written.
    void advance(int i, bool startWrites, const std::function<bool(int)> &isPhoto) {
        if (i < size() && readIndex_[static_cast<size_t>(i)] >= 0) {
            const int current = readIndex_[static_cast<size_t>(i)];
            for (int r = current; r < std::min<int>(static_cast<int>(reads_.size()), current + 2 * width_); ++r)
                startRead(r);
        }
        if (!tool_ || !startWrites) return;
        for (int j = i; j < std::min(size(), i + width_); ++j)
            if (!writes_.count(target(j)) && readDone(j, false) && isPhoto(j)) startWrite(j);
    }

    // The photo with its metadata, once read.
    const PhotoItem &photo(int i) {
        readDone(i, true);
        return photos_.at(i);
    }

    bool writes() const { return tool_ != nullptr; }
    bool writeStarted(int i) const {
        if (!tool_) return false;
        auto it = writes_.find(target(i));
        return it != writes_.end() && it->second.photo == i;
    }

    // The outcome of photo i's write: the one started ahead, or one made now. Photos whose
    // metadata lives in one file (two RAWs of a shot sharing a sidecar) write it once: the later
    // ones share the first one's outcome, without its warnings.
    WriteOutcome takeWrite(int i) {
        auto it = writes_.find(target(i));
        if (it == writes_.end()) {
            std::promise<WriteOutcome> done;
            done.set_value(write(photo(i)));
            it = writes_.emplace(target(i), Write{i, done.get_future().share()}).first;
        }
        const WriteOutcome &outcome = it->second.outcome.get();
        if (it->second.photo == i) return outcome;
        return {outcome.wrote, {}};
    }

    // Drops the outcome of a write that no longer counts, once it has ended.
    void discardWrite(int i) {
        if (!tool_) return;
        if (auto it = writes_.find(target(i)); it != writes_.end() && it->second.photo == i) {
            it->second.outcome.wait();
            writes_.erase(it);
        }
    }

private:
    struct Read {
        qsizetype first;
        QStringList paths;
        std::future<std::vector<Outcome<OrderedMap>>> future;
        bool landed;
    };

    void startRead(int r) {
        Read &read = reads_[static_cast<size_t>(r)];
        if (read.landed || read.future.valid()) return;
        read.future =
            std::async(std::launch::async, [this, paths = read.paths] { return control_.readMetadata(paths); });
    }

    // True when photo i's metadata is in; with `wait`, waits for it.
    bool readDone(int i, bool wait) {
        const int r = readIndex_[static_cast<size_t>(i)];
        if (r < 0) return true;
        Read &read = reads_[static_cast<size_t>(r)];
        if (read.landed) return true;
        startRead(r);
        if (!wait && read.future.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
        std::vector<Outcome<OrderedMap>> outcomes = read.future.get();
        for (qsizetype k = 0; k < read.paths.size(); ++k) {
            PhotoItem &photo = photos_[read.first + k];
            Outcome<OrderedMap> &outcome = outcomes[static_cast<size_t>(k)];
            if (outcome.error) {
                if (control_.readFailed) control_.readFailed(photo.path, errorText(outcome.error));
                continue;
            }
            photo.metadataSummary = ExifReaderService::buildSummary(*outcome.value);
            photo.fullMetadata = std::move(*outcome.value);
        }
        read.landed = true;
        return true;
    }

    // The file photo i's metadata is written into.
    const QString &target(int i) const { return target_.at(static_cast<size_t>(i)); }

    void startWrite(int i) {
        writes_.emplace(
            target(i),
            Write{i, std::async(std::launch::async, [this, photo = photos_.at(i)] { return write(photo); }).share()});
    }

    WriteOutcome write(const PhotoItem &photo) const {
        WriteOutcome out;
        try {
            const MetadataWriteResult written =
                tool_->writeMetadata(photo.path, strategy_, fields_, control_.rawMetadata);
            out.wrote = written.writes > 0;
            out.warnings = written.warnings;
        } catch (const std::exception &e) {
            out.warnings << QStringLiteral("Metadata write failed for %1: %2").arg(photo.fileName, errorText(e));
        }
        return out;
    }

    ExifToolService *tool_;
    const MetadataMergeStrategy strategy_;
    const OrderedMap &fields_;
    QList<PhotoItem> photos_;
    const ApplyControl &control_;
    const int width_;
    std::vector<Read> reads_;
    std::vector<int> readIndex_;   // per photo, its read, or -1 when it came with its metadata
    std::vector<QString> target_;  // per photo, where its metadata is written
    struct Write {
        int photo;  // the photo that writes the file
        std::shared_future<WriteOutcome> outcome;
    };
    std::map<QString, Write> writes_;  // by the file written
};

namespace {

// Why a new name cannot be used as it is, or "" when it is a plain, visible file name in the
// photo's folder.
QString plainNameProblem(const QString &name) {
    if (name.isEmpty() || name.contains(u'/') || name.contains(QChar(0)) || name.startsWith(u'.') ||
        pathtext::withoutExtension(name).isEmpty())
        return QStringLiteral("the new name \"%1\" is not a plain file name").arg(name);
    if (std::any_of(name.begin(), name.end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        return QStringLiteral("the new name \"%1\" holds a line break, a tab or another control character").arg(name);
    return {};
}

// Checked for every candidate, so the plan and the apply fail alike on an over-long name.
QString lengthProblem(const QString &name) {
    if (name.toUtf8().size() > BatchApplyService::kMaxFileNameBytes)
        return QStringLiteral("the new name \"%1\" is longer than the file system allows").arg(name);
    return {};
}

// Photos given without their metadata are read only when a name can depend on what they hold.
bool readsPhotos(const RenameConvention &convention, const MetadataTemplate &metadataTemplate,
                 const ApplyControl &control) {
    return control.readMetadata && batchNamesUsePhotoMetadata(convention.pattern(), metadataTemplate.fields());
}

// The folders of the batch, each once.
QStringList foldersOf(const QList<PhotoItem> &photos) {
    QStringList paths;
    for (const PhotoItem &photo : photos) paths << photo.path;
    return foldersToLock(paths);
}

}  // namespace

ApplySettings applySettings(const AppSettingsState &settings, const ApplyOverrides &overrides) {
    return {overrides.strategy.value_or(settings.mergeStrategy), overrides.rawMetadata.value_or(settings.rawMetadata),
            settings.keepPairsTogether && !overrides.pairsApart};
}

BatchApplyService::BatchApplyService(std::shared_ptr<ExifToolService> exifTool,
                                     std::shared_ptr<Directories> directories, Clock clock)
    : exifTool_(std::move(exifTool)),
      directories_(std::move(directories)),
      clock_(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); })) {}

QString BatchApplyService::undoLogPath() const { return undo_log::path(directories_->documentsDir()); }

BatchApplyResult BatchApplyService::run(const RenameConvention &convention, const MetadataTemplate &metadataTemplate,
                                        FileSpace &files, Pipeline &pipeline, const ProgressCallback &progress,
                                        const ApplyControl &control, ApplyJournal *journal) const {
    BatchApplyResult result;
    const int total = pipeline.size();
    QSet<QString> renamedTo;  // names given in this batch: what is there now is not the photo once there
    bool stopping = false;
    std::function<bool(int)> isPhoto = [&](int i) {
        const QString &path = pipeline.path(i);
        return files.isPhoto(path) && !renamedTo.contains(QDir::cleanPath(path));
    };
    const auto isFile = [&](const QString &path) { return files.isFile(path); };
    // Each move is in the journal before it is made.
    bool recordFailed = false;
    auto record = [&](const ApplyOperation &op, const QString &fileName) {
        if (!journal || recordFailed) return !recordFailed;
        try {
            journal->record(op);
            return true;
        } catch (const std::exception &e) {
            result.warnings
                << QStringLiteral("Undo log could not be written: %1. %2 keeps its name.").arg(errorText(e), fileName);
            recordFailed = true;
            return false;
        }
    };
    auto done = [&](const ApplyOperation &op) {
        result.operations.push_back(op);
        if (op.kind == ApplyOperation::Kind::photo) {
            result.pathUpdates.set(op.originalPath, op.newPath);
            ++result.processed;
        }
        if (control.photoDone) control.photoDone(op);
    };

    QStringList paths;
    for (int i = 0; i < total; ++i) paths << pipeline.path(i);
    const std::vector<Shot> shots = groupIntoShots(paths, control.keepPairsTogether);
    for (size_t s = 0; s < shots.size() && !recordFailed; ++s) {
        const Shot &shot = shots[s];
        if (!stopping && control.stopRequested && control.stopRequested()) stopping = true;
        // Once asked to stop, only the shots with a photo already being written are finished.
        if (stopping &&
            std::none_of(shot.members.begin(), shot.members.end(), [&](int i) { return pipeline.writeStarted(i); })) {
            result.stopped = true;
            break;
        }
        // Each photo of the shot is written, in batch order.
        std::vector<int> inOrder = shot.members;
        std::sort(inOrder.begin(), inOrder.end());
        QSet<int> present;
        for (int i : inOrder) {
            pipeline.advance(i, !stopping, isPhoto);
            const PhotoItem &photo = pipeline.photo(i);
            if (!isPhoto(i)) {
                pipeline.discardWrite(i);
                result.warnings << QStringLiteral("File not found: %1").arg(photo.path);
                continue;
            }
            present.insert(i);
            if (progress) progress({i + 1, total, photo.path});
            if (pipeline.writes()) {
                Pipeline::WriteOutcome written = pipeline.takeWrite(i);
                if (written.wrote) ++result.metadataWrites;
                result.warnings << written.warnings;
            }
        }
        // The shot's photos, RAW first: the first gives the name, with the shot's number.
        QStringList members;
        for (int i : shot.members)
            if (present.contains(i)) members << pipeline.photo(i).path;
        if (members.isEmpty()) continue;
        const PhotoItem &namer = pipeline.photo(
            *std::find_if(shot.members.begin(), shot.members.end(), [&](int i) { return present.contains(i); }));
        const auto [name, base] = shotName(convention.pattern(), clock_(), namer, &metadataTemplate.fields(),
                                           int(s) + 1, ResolutionVariant::batchApply);

        std::vector<ApplyOperation> moved;  // of this shot, made and not put back, in the order made
        // All or nothing: the moves made so far are put back. One that cannot be (the card turned
        // read-only) stays made and recorded as it is; the files are named as they are now.
        auto putBack = [&] {
            QStringList stuck;
            for (size_t k = moved.size(); k-- > 0;) {
                const ApplyOperation m = moved[k];
                QString error;
                if (files.rename(m.newPath, m.originalPath, &error) == RenameOutcome::renamed) {
                    moved.erase(moved.begin() + static_cast<std::ptrdiff_t>(k));
                    record({m.originalPath, m.originalPath, m.kind}, namer.fileName);
                    continue;
                }
                stuck.prepend(QStringLiteral("%1 could not be put back and is now %2 (%3)")
                                  .arg(pathtext::baseName(m.originalPath), m.newPath, error));
            }
            return stuck;
        };
        if (const QString problem = plainNameProblem(name); !problem.isEmpty()) {
            result.warnings << QStringLiteral("Rename failed for %1: %2").arg(namer.fileName, problem);
        } else {
            const QString folder = QFileInfo(namer.path).dir().path() + u'/';
            const bool hasRaw =
                std::any_of(members.begin(), members.end(), [](const QString &m) { return photo_files::isRawName(m); });
            for (int n = 0;; ++n) {
                // The first base name under which every photo and sidecar of the shot is free.
                const QString candidate = n == 0 ? base : base + u'_' + QString::number(n);
                std::vector<ApplyOperation> moves;
                for (const ShotMove &m : shotMoves(members, candidate, isFile))
                    moves.push_back(
                        {m.from, m.to, m.sidecar ? ApplyOperation::Kind::sidecar : ApplyOperation::Kind::photo});
                auto ours = [&](const QString &path) {
                    return std::any_of(moves.begin(), moves.end(), [&](const ApplyOperation &m) {
                        return QDir::cleanPath(m.originalPath) == path;
                    });
                };
                QString tooLong;
                bool free = true;
                for (const ApplyOperation &m : moves) {
                    if (QDir::cleanPath(m.originalPath) == m.newPath) continue;  // already so named
                    if (tooLong.isEmpty()) tooLong = lengthProblem(pathtext::baseName(m.newPath));
                    free = free && !files.exists(m.newPath);
                }
                // A sidecar of another photo lying at the new names would be taken for theirs.
                QStringList strangers;
                for (const QString &member : members)
                    strangers << photo_files::sidecarSpellings(folder + candidate +
                                                               pathtext::extension(pathtext::baseName(member)));
                if (hasRaw) strangers << photo_files::sidecarSpellings(folder + candidate);
                for (const QString &stranger : strangers)
                    free = free && (ours(QDir::cleanPath(stranger)) || !files.exists(stranger));
                if (!tooLong.isEmpty()) {
                    result.warnings << QStringLiteral("Rename failed for %1: %2").arg(namer.fileName, tooLong);
                    break;
                }
                if (!free) continue;
                bool retry = false;
                for (const ApplyOperation &m : moves) {
                    if (QDir::cleanPath(m.originalPath) == m.newPath) continue;
                    if (!record(m, namer.fileName)) {
                        if (const QStringList stuck = putBack(); !stuck.isEmpty())
                            result.warnings << QStringLiteral("Rename failed for %1: %2")
                                                   .arg(namer.fileName, stuck.join(QStringLiteral("; ")));
                        break;
                    }
                    QString error;
                    const RenameOutcome outcome = files.rename(m.originalPath, m.newPath, &error);
                    if (outcome == RenameOutcome::renamed) {
                        moved.push_back(m);
                        continue;
                    }
                    if (outcome == RenameOutcome::targetExists && moved.empty()) {
                        retry = true;  // the name was taken meanwhile: the next one
                        break;
                    }
                    const QStringList stuck = putBack();
                    result.warnings << QStringLiteral("Rename failed for %1: %2 could not be moved to %3: %4; %5")
                                           .arg(namer.fileName, m.originalPath, pathtext::baseName(m.newPath),
                                                outcome == RenameOutcome::targetExists
                                                    ? QStringLiteral("the name was taken meanwhile")
                                                    : error,
                                                stuck.isEmpty() ? QStringLiteral("the shot keeps its names")
                                                                : stuck.join(QStringLiteral("; ")));
                    break;
                }
                if (!retry) break;
            }
        }
        // The records: each photo of the shot (also one that kept its name), then its sidecars.
        for (const QString &member : members) {
            auto it = std::find_if(moved.begin(), moved.end(),
                                   [&](const ApplyOperation &m) { return m.originalPath == member; });
            const ApplyOperation op{member, it == moved.end() ? member : it->newPath};
            if (op.newPath == op.originalPath) {
                record(op, pathtext::baseName(member));
            } else {
                renamedTo.insert(op.newPath);
                ++result.renames;
            }
            done(op);
        }
        for (const ApplyOperation &m : moved) {
            if (m.kind != ApplyOperation::Kind::sidecar) continue;
            renamedTo.insert(m.newPath);
            done(m);
        }
    }
    if (stopping || recordFailed) result.stopped = true;
    return result;
}

BatchApplyResult BatchApplyService::apply(const RenameConvention &convention, MetadataMergeStrategy strategy,
                                          const ProgressCallback &progress, const QList<PhotoItem> &photos,
                                          const MetadataTemplate &metadataTemplate, const ApplyControl &control) {
    QStringList engineWarnings;
    bool writeMetadata = true;
    try {
        exifTool_->ensureBinaryReady();
    } catch (const std::exception &e) {
        engineWarnings << QStringLiteral(
                              "Metadata engine unavailable. Renames will proceed, metadata writes skipped: %1")
                              .arg(errorText(e));
        writeMetadata = false;
    }

    // Which tags ExifTool can write is learnt while the folders are locked and the first photos read.
    std::future<void> preparing;
    if (writeMetadata) preparing = std::async(std::launch::async, [tool = exifTool_] { tool->prepareWrites(); });

    const QStringList folders = foldersOf(photos);
    auto locks = lockFolders(folders, control.waitingForFolder, control.stopRequested);
    if (!locks) {
        BatchApplyResult stopped;
        stopped.stopped = true;
        return stopped;
    }
    const QString documents = directories_->documentsDir();
    try {
        undo_log::recoverInterrupted(documents);
    } catch (const std::exception &e) {
        // That apply keeps its journal, for the undo to report; this one has a record of its own.
        qWarning("%s", e.what());
    }
    std::unique_ptr<ApplyJournal> journal;
    try {
        journal = std::make_unique<ApplyJournal>(documents, metadataTemplate.name(), convention.name(), folders);
    } catch (const std::exception &e) {
        throw StateError(
            QStringLiteral("The apply cannot be recorded for undo, so nothing was changed: %1").arg(errorText(e)));
    }

    DiskSpace disk;
    BatchApplyResult result;
    {
        Pipeline pipeline(writeMetadata ? exifTool_.get() : nullptr, strategy, metadataTemplate.fields(), photos,
                          control, readsPhotos(convention, metadataTemplate, control));
        result = run(convention, metadataTemplate, control.files ? *control.files : disk, pipeline, progress, control,
                     journal.get());
    }
    result.warnings = engineWarnings + result.warnings;
    try {
        journal->finish(result.operations);
    } catch (const std::exception &e) {
        // The photos are already renamed: the caller must still learn their new paths. The journal
        // stays and becomes the log at the next apply.
        result.warnings << QStringLiteral("Undo log could not be written: %1").arg(errorText(e));
    }
    return result;
}

BatchApplyResult BatchApplyService::plan(const RenameConvention &convention, const QList<PhotoItem> &photos,
                                         const MetadataTemplate &metadataTemplate, const ApplyControl &control) const {
    PlannedSpace planned;
    ApplyControl reading;
    reading.readMetadata = control.readMetadata;
    reading.readFailed = control.readFailed;
    reading.keepPairsTogether = control.keepPairsTogether;
    Pipeline pipeline(nullptr, MetadataMergeStrategy::mergeOverwrite, metadataTemplate.fields(), photos, reading,
                      readsPhotos(convention, metadataTemplate, reading));
    return run(convention, metadataTemplate, planned, pipeline, {}, reading, nullptr);
}
