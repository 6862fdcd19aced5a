#include "services/apply/batch_apply_service.h"

#include "models/photo_files.h"
#include "models/shots.h"
#include "platform/folder_lock.h"
#include "services/apply/file_space.h"
#include "services/apply/shot_placement.h"
#include "services/apply/undo_data.h"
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
        QStringList bothSidecars;  // a RAW's two sidecars, both written
    };
    // A photo's fields, once it may be written; none while they cannot be known yet.
    using Writable = std::function<std::optional<OrderedMap>(int)>;

    // `tool` is null when nothing is written (no ExifTool, or a plan). With a `request`, the photos
    // that came without their metadata are read through the control's `readMetadata`.
    Pipeline(ExifToolService *tool, MetadataMergeStrategy strategy, const QList<PhotoItem> &photos,
             const ApplyControl &control, std::optional<MetadataRequest> request, undo_data::Writer *undo = nullptr)
        : tool_(tool),
          undo_(undo),
          strategy_(strategy),
          photos_(photos.begin(), photos.end()),
          control_(control),
          request_(std::move(request)),
          width_(tool ? tool->processCount() : 1),
          readIndex_(photos_.size(), -1) {
        if (tool_)
            for (const PhotoItem &photo : photos_)
                place_.push_back(
                    ExifToolService::metadataPlace(photo.path, control_.rawMetadata, tool_->sidecarName()));
        if (!request_) return;
        QStringList paths;
        std::vector<int> unread;
        for (int i = 0; i < size(); ++i) {
            if (!photos_[size_t(i)].fullMetadata.isEmpty()) continue;
            paths << photos_[size_t(i)].path;
            unread.push_back(i);
        }
        qsizetype first = 0;
        for (const QStringList &chunk : ExifReaderService::readingChunks(paths, width_)) {
            std::vector<int> members(unread.begin() + first, unread.begin() + first + chunk.size());
            for (int i : members) readIndex_[size_t(i)] = int(reads_.size());
            reads_.push_back({std::move(members), chunk, {}, false});
            first += chunk.size();
        }
    }
    ~Pipeline() {
        for (auto &[file, write] : writes_) write.outcome.wait();
        for (Read &read : reads_)
            if (read.future.valid()) read.future.wait();
    }

    int size() const { return int(photos_.size()); }
    const QString &path(int i) const { return photos_.at(size_t(i)).path; }

    // Starts what can start from photo i on: the reads of the next runs, and the writes of the
    // next photos that `writable` gives fields for.
    void advance(int i, bool startWrites, const Writable &writable) {
        if (i < size() && readIndex_[size_t(i)] >= 0) {
            const int current = readIndex_[size_t(i)];
            for (int r = current; r < std::min(int(reads_.size()), current + 2 * width_); ++r) startRead(r);
        }
        if (!tool_ || !startWrites) return;
        for (int j = i; j < std::min(size(), i + width_); ++j) {
            if (writes_.count(target(j)) || !isRead(j)) continue;
            if (std::optional<OrderedMap> fields = writable(j)) startWrite(j, std::move(*fields));
        }
    }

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

    // The outcome of photo i's write: the one started ahead, or one made now with `fields`. Photos
    // whose metadata lives in one file (two RAWs of a shot sharing a sidecar) write it once: the
    // later ones share the first one's outcome, without its warnings.
    WriteOutcome takeWrite(int i, const OrderedMap &fields) {
        auto it = writes_.find(target(i));
        if (it == writes_.end()) {
            std::promise<WriteOutcome> done;
            done.set_value(write(photo(i), place_.at(size_t(i)), fields));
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
        std::vector<int> photos;
        QStringList paths;
        std::future<std::vector<Outcome<OrderedMap>>> future;
        bool landed;
    };

    void startRead(int r) {
        Read &read = reads_[size_t(r)];
        if (read.landed || read.future.valid()) return;
        read.future = std::async(std::launch::async,
                                 [this, paths = read.paths] { return control_.readMetadata(paths, *request_); });
    }

    // True when photo i's metadata is in; with `wait`, waits for it.
    bool readDone(int i, bool wait) {
        const int r = readIndex_[size_t(i)];
        if (r < 0) return true;
        Read &read = reads_[size_t(r)];
        if (read.landed) return true;
        startRead(r);
        if (!wait && read.future.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
        std::vector<Outcome<OrderedMap>> outcomes = read.future.get();
        for (size_t k = 0; k < read.photos.size(); ++k) {
            PhotoItem &photo = photos_[size_t(read.photos[k])];
            Outcome<OrderedMap> &outcome = outcomes[k];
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
    const QString &target(int i) const { return place_.at(size_t(i)).writeTo; }

    void startWrite(int i, OrderedMap fields) {
        writes_.emplace(target(i), Write{i, std::async(std::launch::async, [this, photo = photos_.at(size_t(i)),
                                                                            place = place_.at(size_t(i)),
                                                                            fields = std::move(fields)] {
                                                return write(photo, place, fields);
                                            }).share()});
    }

    // Writes the photo's fields where its place says (the photo, or its sidecars), once what they
    // replace is kept for undo.
    WriteOutcome write(const PhotoItem &photo, const MetadataPlace &place, const OrderedMap &fields) const {
        WriteOutcome out;
        QStringList written{place.writeTo};
        if (!place.alsoWriteTo.isEmpty()) written << place.alsoWriteTo;
        if (undo_) {
            try {
                for (const QString &into : written) undo_->keep(photo.path, into);
            } catch (const std::exception &e) {
                out.warnings << QStringLiteral(
                                    "Metadata write skipped for %1: what it replaces could not be kept "
                                    "for undo: %2")
                                    .arg(photo.fileName, errorText(e));
                return out;
            }
        }
        try {
            const MetadataWriteResult result =
                tool_->writeMetadata(photo.path, strategy_, fields, control_.rawMetadata);
            out.wrote = result.writes > 0;
            out.warnings = result.warnings;
            out.bothSidecars = result.bothSidecars;
        } catch (const std::exception &e) {
            out.warnings << QStringLiteral("Metadata write failed for %1: %2").arg(photo.fileName, errorText(e));
        }
        if (undo_)
            for (const QString &into : written)
                if (!undo_->written(into))
                    out.warnings << QStringLiteral(
                                        "What the write left in %1 could not be noted, so undo will leave it as it "
                                        "is (undo --force puts it back)")
                                        .arg(into);
        return out;
    }

    ExifToolService *tool_;
    undo_data::Writer *undo_;
    const MetadataMergeStrategy strategy_;
    std::vector<PhotoItem> photos_;  // never resized: a shot's tokens point into it
    const ApplyControl &control_;
    const std::optional<MetadataRequest> request_;
    const int width_;
    std::vector<Read> reads_;
    std::vector<int> readIndex_;        // per photo, its read, or -1 when it came with its metadata
    std::vector<MetadataPlace> place_;  // per photo, where its metadata is written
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

// The folders of the batch, each once.
QStringList foldersOf(const QList<PhotoItem> &photos) {
    QStringList paths;
    for (const PhotoItem &photo : photos) paths << photo.path;
    return foldersToLock(paths);
}

}  // namespace

std::optional<MetadataRequest> BatchApplyService::metadataNeeded(const RenameConvention &convention,
                                                                 const MetadataTemplate &metadataTemplate,
                                                                 const ApplyControl &control) {
    if (!control.readMetadata) return std::nullopt;
    // The folders take the same tokens as the names.
    const QString pattern = convention.pattern() + convention.folderPattern();
    const TokenUse names = tokensUsed(pattern);
    TokenUse values;
    for (const auto &[key, value] : metadataTemplate.fields()) values += tokensUsed(value);
    const bool namesLookUp = batchNamesUsePhotoMetadata(pattern, metadataTemplate.fields());
    const bool taken = names.taken || values.taken || (control.correctDates && control.clockShift != 0);
    if (!namesLookUp && !taken && !values.title && values.metadataKeys.isEmpty()) return std::nullopt;
    // A lookup that the title completes is not in the pattern's own tokens.
    if (namesLookUp && names.metadataKeys.isEmpty() && !names.title) return MetadataRequest{};
    QStringList tags = taken ? captureTimeTags() : QStringList();
    // Without ExifTool, the built-in reader's description becomes the title.
    if (names.title || values.title) tags << QStringLiteral("ImageDescription");
    QStringList lookups;
    for (const QString &key : (namesLookUp ? names.metadataKeys : QStringList()) + values.metadataKeys)
        if (const QString lookup = text::trim(key).toLower(); !lookup.isEmpty() && !lookups.contains(lookup))
            lookups << lookup;
    return MetadataRequest::only(tags, lookups, true);
}

QString newNameProblem(const QString &name) {
    const QString problem = plainNameProblem(name);
    return problem.isEmpty() ? lengthProblem(name) : problem;
}

QString bothSidecarsWarning(const std::vector<QStringList> &pairs) {
    return QStringLiteral(
               "%1 photo(s) have a sidecar under each name (such as %2 and %3): both were written with the "
               "template, as other programs read one or the other")
        .arg(QString::number(pairs.size()), pathtext::baseName(pairs.front().value(0)),
             pathtext::baseName(pairs.front().value(1)));
}

ApplySettings applySettings(const AppSettingsState &settings, const ApplyOverrides &overrides) {
    return {overrides.strategy.value_or(settings.mergeStrategy), overrides.rawMetadata.value_or(settings.rawMetadata),
            settings.keepPairsTogether && !overrides.pairsApart, settings.sidecarName};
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
    std::vector<QStringList> bothSidecars;  // of the photos with a sidecar under each name
    QSet<QString> renamedTo;                // names given in this batch: what is there now is not the photo once there
    bool stopping = false;
    // A photo is a regular file at its path: one reached through a symbolic link is never written
    // through, nor the link renamed.
    std::function<bool(int)> isPhoto = [&](int i) {
        const QString &path = pipeline.path(i);
        return files.isFile(path) && !renamedTo.contains(QDir::cleanPath(path));
    };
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
    std::vector<int> shotOf(size_t(total), 0);
    for (size_t s = 0; s < shots.size(); ++s)
        for (int i : shots[s].members) shotOf[size_t(i)] = int(s);

    // Each shot is named once, by its first photo that is there, when its metadata is in: the name,
    // the capture time and the tokens that its photos' template values share.
    RunNaming naming({convention.pattern(),
                      &metadataTemplate.fields(),
                      {},
                      control.clockShift,
                      control.rawMetadata,
                      ResolutionVariant::batchApply,
                      convention.folderPattern()},
                     control.correctDates);
    // The folders below a photo's own that this run made, or found there, by path.
    QSet<QString> foldersReady;
    std::vector<std::optional<ShotName>> named(shots.size());
    auto namerOf = [&](size_t s) -> std::optional<int> {
        for (int i : shots[s].members)
            if (isPhoto(i)) return i;
        return std::nullopt;
    };
    auto shotNamed = [&](size_t s, int namer) -> const ShotName & {
        // At the time when the name is made.
        if (!named[s]) named[s] = naming.name(pipeline.photo(namer), qint64(s) + 1, clock_(), &result.warnings);
        return *named[s];
    };
    // A photo is written ahead of its rename once its shot's namer is read, unless its values
    // hold the new name.
    const Pipeline::Writable writable = [&](int j) -> std::optional<OrderedMap> {
        if (naming.valuesNeedNewName() || !isPhoto(j)) return std::nullopt;
        const size_t s = size_t(shotOf[size_t(j)]);
        const std::optional<int> namer = namerOf(s);
        if (!namer || !pipeline.isRead(*namer)) return std::nullopt;
        const ShotName &shot = shotNamed(s, *namer);
        return naming.fields(pipeline.photo(j), shot, shot.base);
    };

    // Makes the folders from the photo's own down to `target`, each recorded before it is made.
    auto makeFolders = [&](const QString &target, const PhotoItem &namer) {
        if (foldersReady.contains(target)) return true;
        const QString own = QFileInfo(namer.path).dir().path();
        QStringList missing;
        for (QString f = target; f != own && !files.exists(f); f = QFileInfo(f).path()) missing.prepend(f);
        for (const QString &f : missing) {
            if (!record({f, f, ApplyOperation::Kind::createdFolder}, namer.fileName)) return false;
            if (QString error; !files.makeFolder(f, &error)) {
                result.warnings << QStringLiteral("Rename failed for %1: the folder %2 could not be made: %3")
                                       .arg(namer.fileName, f, error);
                return false;
            }
            result.operations.push_back({f, f, ApplyOperation::Kind::createdFolder});
        }
        foldersReady.insert(target);
        return true;
    };

    for (size_t s = 0; s < shots.size() && !recordFailed; ++s) {
        const Shot &shot = shots[s];
        if (!stopping && control.stopRequested && control.stopRequested()) stopping = true;
        // Once asked to stop, only the shots with a photo already being written are finished.
        if (stopping &&
            std::none_of(shot.members.begin(), shot.members.end(), [&](int i) { return pipeline.writeStarted(i); })) {
            result.stopped = true;
            break;
        }
        std::vector<int> inOrder = shot.members;
        std::sort(inOrder.begin(), inOrder.end());
        QSet<int> present;
        for (int i : inOrder) {
            pipeline.advance(i, !stopping, writable);
            const PhotoItem &photo = pipeline.photo(i);
            if (!isPhoto(i)) {
                pipeline.discardWrite(i);
                const bool linked = files.isPhoto(photo.path) && !files.isFile(photo.path) &&
                                    !renamedTo.contains(QDir::cleanPath(photo.path));
                result.warnings << (linked ? QStringLiteral("Skipped %1: it is a symbolic link, which is never "
                                                            "written through; the file it leads to was left alone")
                                                 .arg(photo.path)
                                           : QStringLiteral("File not found: %1").arg(photo.path));
                continue;
            }
            present.insert(i);
        }
        // The shot's photos, RAW first: the first gives the name, with the shot's number.
        QStringList members;
        for (int i : shot.members)
            if (present.contains(i)) members << pipeline.photo(i).path;
        if (members.isEmpty()) continue;
        const int namerIndex =
            *std::find_if(shot.members.begin(), shot.members.end(), [&](int i) { return present.contains(i); });
        const PhotoItem &namer = pipeline.photo(namerIndex);
        const ShotName &shotNaming = shotNamed(s, namerIndex);
        const QString &base = shotNaming.base;

        // Each photo of the shot is written, in batch order, before the first move: with the base
        // name it is about to take (its own when it keeps its name).
        bool written = false;
        auto writeShot = [&](const QString &newBase) {
            if (written) return;
            written = true;
            for (int i : inOrder) {
                if (!present.contains(i)) continue;
                const OrderedMap fields = naming.fields(pipeline.photo(i), shotNaming, newBase);
                result.fields.emplace_back(pipeline.path(i), fields);
                if (progress) progress({i + 1, total, pipeline.path(i)});
                if (!pipeline.writes()) continue;
                Pipeline::WriteOutcome outcome = pipeline.takeWrite(i, fields);
                if (outcome.wrote) ++result.metadataWrites;
                result.warnings << outcome.warnings;
                if (!outcome.bothSidecars.isEmpty()) bothSidecars.push_back(outcome.bothSidecars);
            }
        };

        ShotPlacement placement;
        placement.files = members;
        placement.below = shotNaming.folder;
        placement.base = base;
        placement.failure = QStringLiteral("Rename failed for %1").arg(namer.fileName);
        placement.keptNames = QStringLiteral("the shot keeps its names");
        placement.beforeMoves = [&](const QString &candidate) {
            // (A name taken meanwhile moves the shot on to the next one; its values keep this one.)
            writeShot(candidate);
            return shotNaming.folder.isEmpty() ||
                   makeFolders(QDir::cleanPath(QFileInfo(namer.path).dir().path() + u'/' + shotNaming.folder), namer);
        };
        placement.operationOf = [](const ShotMove &m) {
            return ApplyOperation{m.from, m.to,
                                  m.sidecar ? ApplyOperation::Kind::sidecar : ApplyOperation::Kind::photo};
        };
        placement.record = [&](const ApplyOperation &op) { return record(op, namer.fileName); };
        // Back under its name: recorded as a file the apply left where it was.
        placement.putBack = [&](const ApplyOperation &op) {
            record({op.originalPath, op.originalPath, op.kind}, namer.fileName);
        };
        PlacedShot placed = placeShot(files, placement);
        result.warnings << placed.warnings;
        const std::vector<ApplyOperation> &moved = placed.moved;
        // A shot that keeps its names is written all the same.
        writeShot(pathtext::withoutExtension(namer.fileName));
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
    if (!bothSidecars.empty()) result.warnings << bothSidecarsWarning(bothSidecars);
    return result;
}

void BatchApplyService::refuseBadPatterns(const RenameConvention &convention) {
    for (const QString &problem :
         {tokenProblem(convention.pattern()), folderPatternProblem(convention.folderPattern())})
        if (!problem.isEmpty())
            throw StateError(QStringLiteral("The rule \"%1\" cannot be used: %2").arg(convention.name(), problem));
}

std::optional<std::vector<FolderLock>> BatchApplyService::lockAndRecover(const QStringList &folders,
                                                                         const ApplyControl &control) const {
    auto locks = lockFolders(folders, control.waitingForFolder, control.stopRequested);
    if (!locks) return std::nullopt;
    try {
        undo_log::recoverInterrupted(directories_->documentsDir());
    } catch (const std::exception &e) {
        // That apply keeps its journal, for the undo to report; this one has a record of its own.
        qWarning("%s", e.what());
    }
    return locks;
}

BatchApplyResult BatchApplyService::apply(const RenameConvention &convention, MetadataMergeStrategy strategy,
                                          const ProgressCallback &progress, const QList<PhotoItem> &photos,
                                          const MetadataTemplate &metadataTemplate, const ApplyControl &control) {
    refuseBadPatterns(convention);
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
    if (!control.copyTo.isEmpty()) {
        BatchApplyResult result =
            copy(convention, strategy, progress, photos, metadataTemplate, control, writeMetadata);
        result.warnings = engineWarnings + result.warnings;
        return result;
    }

    const QStringList folders = foldersOf(photos);
    auto locks = lockAndRecover(folders, control);
    if (!locks) {
        BatchApplyResult stopped;
        stopped.stopped = true;
        return stopped;
    }
    const QString documents = directories_->documentsDir();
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
        undo_data::Writer undo(journal->undoDataPath());
        Pipeline pipeline(writeMetadata ? exifTool_.get() : nullptr, strategy, photos, control,
                          metadataNeeded(convention, metadataTemplate, control), &undo);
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
    refuseBadPatterns(convention);
    PlannedSpace planned;
    ApplyControl reading;
    reading.readMetadata = control.readMetadata;
    reading.readFailed = control.readFailed;
    reading.keepPairsTogether = control.keepPairsTogether;
    reading.rawMetadata = control.rawMetadata;
    reading.clockShift = control.clockShift;
    reading.correctDates = control.correctDates;
    Pipeline pipeline(nullptr, MetadataMergeStrategy::mergeOverwrite, photos, reading,
                      metadataNeeded(convention, metadataTemplate, reading));
    return run(convention, metadataTemplate, planned, pipeline, {}, reading, nullptr);
}
