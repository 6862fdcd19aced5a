#include "services/apply/undo_service.h"

#include "models/photo_files.h"
#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/folder_lock.h"
#include "platform/posix_files.h"
#include "services/apply/batch_apply_service.h"
#include "services/apply/file_space.h"
#include "services/apply/import_index.h"
#include "services/apply/undo_data.h"
#include "services/exiftool/exiftool_service.h"
#include "utils/text.h"
#include "utils/tr.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <atomic>
#include <future>
#include <thread>

namespace {

// Why an operation may not be undone, or "" when both paths are absolute, plain ("." and ".."
// nowhere, so a link in the path cannot lead elsewhere), in one folder, and name photos or
// sidecars: an apply renames only such files within a folder, so an edited log can move nothing
// else, nor anywhere else.
QString refusal(const ApplyOperation &op) {
    auto plain = [](const QString &path) {
        const QStringList parts = path.split(u'/');
        return QDir::isAbsolutePath(path) && !path.contains(QChar(0)) && !parts.contains(QStringLiteral(".")) &&
               !parts.contains(QStringLiteral("..")) && !parts.last().isEmpty();
    };
    // A photo stays in its folder, or goes into a folder below it (a rule that sorts into folders).
    const QString from = QFileInfo(op.originalPath).path(), to = QFileInfo(op.newPath).path();
    if (!plain(op.newPath) || !plain(op.originalPath) || (to != from && !to.startsWith(from + u'/')))
        return trc("UndoService", "Refused %1 -> %2: not two paths in one folder").arg(op.newPath, op.originalPath);
    auto photoOrSidecar = [](const QString &path) {
        return photo_files::travelsWithPhotos(QFileInfo(path).fileName());
    };
    if (!photoOrSidecar(op.newPath) || !photoOrSidecar(op.originalPath))
        return trc("UndoService", "Refused %1 -> %2: not a photo or its sidecar").arg(op.newPath, op.originalPath);
    return {};
}

// Why kept undo data may not be written back, or "": it must name a photo or sidecar, by a plain
// path, in a folder of the apply.
QString keptRefusal(const undo_data::Kept &kept, const UndoLog &log) {
    const ApplyOperation asOperation{kept.target, kept.target};
    if (const QString why = refusal(asOperation);
        !why.isEmpty() || !log.folders.contains(QFileInfo(kept.target).path()))
        return trc("UndoService", "Refused to write %1: not a photo or sidecar of the apply").arg(kept.target);
    return {};
}

// A regular file's bytes: a written file that became a link is not followed.
std::optional<QByteArray> readBytes(const QString &path) {
    if (!posix_files::isRegularFile(path)) return std::nullopt;
    return posix_files::readFile(path);
}

// Puts a photo's earlier bytes back: a photo with other names (hard links) is rewritten itself, as
// the apply's write was, so that every name sees them; any other is replaced whole.
void writeBack(const QString &path, QIODevice &source, qint64 size) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) == 0 && info.st_nlink > 1)
        writeFileInPlace(path, source, size);
    else
        writeFileAtomically(path, source, size, false);
}
void writeBack(const QString &path, const QByteArray &bytes) {
    QBuffer source;
    source.setData(bytes);
    source.open(QIODevice::ReadOnly);
    writeBack(path, source, bytes.size());
}

void setModified(const QString &path, qint64 msecs) {
    if (msecs < 0) return;
    const timespec times[2] = {{0, UTIME_OMIT}, {time_t(msecs / 1000), long(msecs % 1000) * 1000000}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW);
}

QString shown(const std::optional<QString> &value) {
    return value ? QStringLiteral("\"%1\"").arg(*value) : trc("UndoService", "(none)");
}

}  // namespace

QString UndoResult::summary() const {
    if (!apply.copyTo.isEmpty()) {
        QStringList what{trc("UndoService", "%n photo(s)", nullptr, copiesOf.photos)};
        if (copiesOf.sidecars > 0) what << trc("UndoService", "%n sidecar(s)", nullptr, copiesOf.sidecars);
        if (copiesOf.companions > 0) what << trc("UndoService", "%n companion file(s)", nullptr, copiesOf.companions);
        const QString copies = text::listed(what);
        if (kept.isEmpty())
            //: %1 lists what was copied: "4 photo(s) and 1 sidecar(s)"
            return (dryRun ? trc("UndoService", "Would remove the copies of %1.")
                           //: %1 lists what was copied: "4 photo(s) and 1 sidecar(s)"
                           : trc("UndoService", "Removed the copies of %1."))
                .arg(copies);
        return (dryRun ? trc("UndoService", "Would remove the copies of %1; would keep %n (see the warnings).", nullptr,
                             int(kept.size()))
                       : trc("UndoService", "Removed the copies of %1; kept %n (see the warnings).", nullptr,
                             int(kept.size())))
            .arg(copies);
    }
    QString text;
    if (restoredSidecars == 0)
        text = dryRun ? trc("UndoService", "Would restore %n photo(s).", nullptr, restored)
                      : trc("UndoService", "Restored %n photo(s).", nullptr, restored);
    else
        //: %1 is "5 sidecar(s)"
        text = (dryRun ? trc("UndoService", "Would restore %n photo(s) and %1.", nullptr, restored)
                       //: %1 is "5 sidecar(s)"
                       : trc("UndoService", "Restored %n photo(s) and %1.", nullptr, restored))
                   .arg(trc("UndoService", "%n sidecar(s)", nullptr, restoredSidecars));
    if (removedSidecars == 1)
        text += u' ' + (dryRun ? trc("UndoService", "Would remove the sidecar the apply created.")
                               : trc("UndoService", "Removed the sidecar the apply created."));
    else if (removedSidecars > 1)
        text +=
            u' ' +
            (dryRun ? trc("UndoService", "Would remove the %n sidecars the apply created.", nullptr, removedSidecars)
                    : trc("UndoService", "Removed the %n sidecars the apply created.", nullptr, removedSidecars));
    if (!namesOnly)
        text += u' ' +
                (dryRun ? trc("UndoService", "Would put back the metadata of %n photo(s).", nullptr, restoredMetadata)
                        : trc("UndoService", "Put back the metadata of %n photo(s).", nullptr, restoredMetadata));
    return text;
}

UndoService::UndoService(std::shared_ptr<Directories> directories, std::shared_ptr<ExifToolService> exifTool)
    : directories_(std::move(directories)), exifTool_(std::move(exifTool)) {}

int UndoService::photosWithMetadataKept(const UndoLog &apply) {
    QSet<QString> photos;
    for (const undo_data::Kept &kept : undo_data::read(undo_data::fileOf(apply.recordPath)).kept)
        photos.insert(kept.photo);
    return int(photos.size());
}

std::vector<TagChange> UndoService::tagChanges(const QString &name, const QByteArray &now,
                                               const QByteArray &before) const {
    std::vector<TagChange> changes;
    if (!exifTool_) return changes;
    QTemporaryDir dir;
    auto tags = [&](const QString &side, const QByteArray &bytes) -> OrderedMap {
        if (bytes.isNull()) return {};
        QDir().mkpath(dir.filePath(side));
        const QString path = dir.filePath(side + u'/' + name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
        file.close();
        try {
            return exifTool_->readMetadata(path);
        } catch (const std::exception &) {
            return {};
        }
    };
    const OrderedMap nowTags = tags(QStringLiteral("now"), now);
    const OrderedMap beforeTags = tags(QStringLiteral("before"), before);
    auto ours = [](const QString &key) {
        // The file system's and ExifTool's own tags, and those derived from others.
        for (const char *group : {"System:", "File:", "ExifTool:", "Composite:"})
            if (key.startsWith(QLatin1String(group))) return false;
        return key != QLatin1String("SourceFile");
    };
    for (const auto &[key, value] : nowTags) {
        if (!ours(key)) continue;
        const std::optional<QString> was =
            beforeTags.contains(key) ? std::optional<QString>(beforeTags.value(key)) : std::nullopt;
        if (was != value) changes.push_back({key, value, was});
    }
    for (const auto &[key, value] : beforeTags)
        if (ours(key) && !nowTags.contains(key)) changes.push_back({key, std::nullopt, value});
    return changes;
}

UndoLog UndoService::lastApply(bool dryRun, const Waiting &waiting, QStringList *warnings, bool force) const {
    const QString documents = directories_->documentsDir();
    undo_log::waitForRunningApplies(documents, waiting);
    undo_log::Recovery recovered = undo_log::recoverInterrupted(documents, dryRun);
    if (warnings) *warnings << recovered.warnings;
    std::vector<undo_log::Unreadable> unreadable;
    std::vector<UndoLog> all = undo_log::records(documents, &unreadable);
    if (dryRun) {
        // Not written: the journals stand in for their records.
        std::move(recovered.records.begin(), recovered.records.end(), std::back_inserter(all));
        undo_log::sortOldestFirst(all);
    }
    const UndoLog *chosen = nullptr;
    for (auto it = all.rbegin(); it != all.rend() && !chosen; ++it)
        if (it->undoneUtc.isEmpty()) chosen = &*it;
    // Right after an undo that kept files for --force, --force takes that apply again.
    if (force) {
        const UndoLog *undoneLast = nullptr;
        for (const UndoLog &log : all)
            if (!log.undoneUtc.isEmpty() && (!undoneLast || log.undoneUtc > undoneLast->undoneUtc)) undoneLast = &log;
        if (undoneLast && !undoneLast->kept.isEmpty() &&
            (!chosen || QFileInfo(undoneLast->recordPath).fileName() > QFileInfo(chosen->recordPath).fileName()))
            chosen = undoneLast;
    }
    // A record that cannot be read may be the newer apply: undoing an older one first would be wrong.
    const QString records = undo_log::recordsFolderOf(documents);
    for (const undo_log::Unreadable &bad : unreadable) {
        if (QFileInfo(bad.path).path() != records) {
            if (warnings) *warnings << bad.why;
            continue;
        }
        if (!chosen || QFileInfo(bad.path).fileName() > QFileInfo(chosen->recordPath).fileName())
            throw StateError(trc("UndoService",
                                 "The apply record %1 cannot be read (%2), so nothing was undone; move it "
                                 "out of %3 to undo the applies before it")
                                 .arg(bad.path, bad.why, records));
        if (warnings)
            *warnings << trc("UndoService", "The older apply record %1 cannot be read (%2)").arg(bad.path, bad.why);
    }
    if (chosen) return *chosen;
    if (all.empty())
        throw StateError(
            trc("UndoService", "No apply has been recorded yet (%1 does not exist).").arg(undo_log::path(documents)));
    if (undo_log::olderRecordsDropped(documents))
        throw StateError(
            trc("UndoService", "The older applies are no longer kept (the last %1 are).").arg(undo_log::kKeptRecords));
    throw StateError(trc("UndoService", "Every recorded apply has been undone."));
}

UndoResult UndoService::undo(const UndoOptions &options, const Waiting &waiting, const QString &expectedRecord) const {
    const bool dryRun = options.dryRun;
    UndoResult result;
    result.namesOnly = options.namesOnly;
    result.dryRun = dryRun;
    result.apply = lastApply(dryRun, waiting, &result.warnings, options.force);
    const UndoLog &log = result.apply;
    if (!expectedRecord.isEmpty() && log.recordPath != expectedRecord)
        throw StateError(trc("UndoService", "Another apply was recorded meanwhile, so nothing was undone: %1")
                             .arg(log.description()));
    // What the writes replaced is checked whole before anything changes.
    undo_data::Contents kept;
    if (log.copyTo.isEmpty() && !options.namesOnly)
        kept = undo_data::read(undo_data::fileOf(log.recordPath), log.undoDataBytes > 0 ? log.undoDataBytes : -1,
                               log.interrupted);
    QStringList paths;
    for (const ApplyOperation &op : log.operations) paths << op.newPath << op.originalPath;
    std::optional<std::vector<FolderLock>> locks;
    if (!dryRun) locks = lockFolders(foldersToLock(paths), {}, {});

    // A dry run looks at the disk as the renames before would have left it, so chained renames read right.
    DiskSpace disk;
    PlannedSpace planned;
    FileSpace &files = dryRun ? static_cast<FileSpace &>(planned) : disk;
    for (auto it = log.operations.rbegin(); it != log.operations.rend(); ++it) {
        const ApplyOperation &op = *it;
        if (op.newPath == op.originalPath || !log.copyTo.isEmpty()) continue;
        if (const QString why = refusal(op); !why.isEmpty()) {
            result.warnings << why;
            continue;
        }
        if (!files.exists(op.newPath)) {
            if (!files.exists(op.originalPath)) result.warnings << trc("UndoService", "Not found: %1").arg(op.newPath);
            continue;  // otherwise already undone
        }
        if (files.exists(op.originalPath)) {
            result.warnings << trc("UndoService", "%1 is taken; %2 keeps its name").arg(op.originalPath, op.newPath);
            continue;
        }
        if (!files.isFile(op.newPath)) {
            result.warnings
                << trc("UndoService", "Refused %1 -> %2: not a regular file").arg(op.newPath, op.originalPath);
            continue;
        }
        QString error;
        const RenameOutcome outcome = files.rename(op.newPath, op.originalPath, &error);
        if (outcome == RenameOutcome::targetExists) {
            result.warnings << trc("UndoService", "%1 is taken; %2 keeps its name").arg(op.originalPath, op.newPath);
            continue;
        }
        if (outcome == RenameOutcome::failed) {
            result.warnings
                << trc("UndoService", "Could not rename %1 back to %2: %3").arg(op.newPath, op.originalPath, error);
            continue;
        }
        ++(op.kind == ApplyOperation::Kind::sidecar ? result.restoredSidecars : result.restored);
        result.operations.push_back(op);
        result.pathUpdates.set(op.newPath, op.originalPath);
    }
    if (!log.copyTo.isEmpty()) {
        removeCopies(options, result);
    } else {
        if (!options.namesOnly) restoreMetadata(options, kept, result);
        // The folders the apply made below the photos' own, deepest first, once empty again.
        if (!dryRun)
            for (auto it = log.operations.rbegin(); it != log.operations.rend(); ++it)
                if (it->kind == ApplyOperation::Kind::createdFolder && QDir::cleanPath(it->newPath) == it->newPath &&
                    std::any_of(log.folders.begin(), log.folders.end(),
                                [&](const QString &f) { return it->newPath.startsWith(f + u'/'); }))
                    QDir().rmdir(it->newPath);
    }
    if (!dryRun) {
        try {
            undo_log::markUndone(result.apply, result.kept);
        } catch (const std::exception &e) {
            result.warnings << trc("UndoService",
                                   "The apply could not be marked as undone (%1), so the next undo takes it again")
                                   .arg(errorText(e));
        }
    }
    return result;
}

// Runs `work` for every index on as many workers as there are cores.
template <class Work>
void onWorkers(size_t count, const Work &work) {
    std::atomic<size_t> next = 0;
    auto run = [&] {
        for (size_t i; (i = next++) < count;) work(i);
    };
    std::vector<std::future<void>> workers;
    for (unsigned w = 1; w < std::max(1u, std::thread::hardware_concurrency()) && w < count; ++w)
        workers.push_back(std::async(std::launch::async, run));
    run();
    for (auto &worker : workers) worker.get();
}

void UndoService::removeCopies(const UndoOptions &options, UndoResult &result) const {
    const UndoLog &log = result.apply;
    // Only what lies below the destination, by a plain path, is the run's to remove.
    auto ours = [&](const QString &path) {
        const QStringList parts = path.split(u'/');
        return QDir::isAbsolutePath(path) && !parts.contains(QStringLiteral(".")) &&
               !parts.contains(QStringLiteral("..")) && !path.contains(QChar(0)) && !log.destinationOf(path).isEmpty();
    };
    if (!options.dryRun) undo_log::removeUnfinishedCopies(log);
    // A copy goes only while it is as it was written and its original is still where it was
    // read, as it was read: otherwise it may be the only copy left. Checked on workers.
    enum class Verdict { remove, gone, refused, kept };
    struct Check {
        const ApplyOperation *op;
        Verdict verdict = Verdict::remove;
        QString warning;
    };
    std::vector<Check> checks;
    for (auto it = log.operations.rbegin(); it != log.operations.rend(); ++it)
        if (it->kind == ApplyOperation::Kind::copy) checks.push_back({&*it});
    onWorkers(checks.size(), [&](size_t i) {
        Check &c = checks[i];
        const ApplyOperation &op = *c.op;
        const QString name = QFileInfo(op.newPath).fileName();
        auto keep = [&](const QString &why) {
            c.verdict = options.force ? Verdict::remove : Verdict::kept;
            c.warning = (options.dryRun ? trc("UndoService", "%1 would be kept: %2 (undo --force removes it)")
                                        : trc("UndoService", "%1 was kept: %2 (undo --force removes it)"))
                            .arg(op.newPath, why);
        };
        if (!ours(op.newPath) || !photo_files::travelsWithPhotos(name)) {
            c.verdict = Verdict::refused;
            c.warning = trc("UndoService", "Refused to remove %1: not a copy of the run").arg(op.newPath);
        } else if (!posix_files::occupied(op.newPath)) {
            c.verdict = Verdict::gone;  // removed already
        } else if (!posix_files::isRegularFile(op.newPath)) {
            c.verdict = Verdict::refused;
            c.warning = trc("UndoService", "%1 is not a file; it was left alone").arg(op.newPath);
        } else if (options.force) {
            c.verdict = Verdict::remove;
        } else if (op.copyHash.isEmpty()) {
            keep(trc("UndoService", "what it held when copied is not recorded, so it cannot be told unchanged"));
        } else if (ImportIndex::hashOfFile(op.newPath, op.copyHash) != op.copyHash) {
            keep(trc("UndoService", "it was changed since it was copied"));
        } else if (op.originalPath == op.newPath) {
            // A sidecar the write made: it goes with its photos (below).
        } else if (op.sourceHash.isEmpty()) {
            keep(trc("UndoService", "what its original held is not recorded"));
        } else if (!posix_files::isFileFollowingLinks(op.originalPath)) {
            keep(trc("UndoService", "its original is no longer on the card (%1 is gone)").arg(op.originalPath));
        } else if (ImportIndex::hashOfContent(op.originalPath, op.sourceHash).value_or(QByteArray()) != op.sourceHash) {
            keep(trc("UndoService", "its original %1 changed since it was copied").arg(op.originalPath));
        }
    });
    // A sidecar holds the metadata of its photos: it stays while one of them does.
    QSet<QString> photosKept;
    for (const Check &c : checks)
        if (c.verdict == Verdict::kept && photo_files::isMediaName(QFileInfo(c.op->newPath).fileName()))
            photosKept.insert(pathtext::withoutExtension(c.op->newPath));
    for (Check &c : checks)
        if (c.verdict == Verdict::remove && photo_files::isSidecarName(QFileInfo(c.op->newPath).fileName())) {
            QString stem = pathtext::withoutExtension(c.op->newPath);  // IMG_1.xmp, or IMG_1.CR2.xmp
            if (photo_files::isMediaName(QFileInfo(stem).fileName())) stem = pathtext::withoutExtension(stem);
            if (photosKept.contains(stem)) {
                c.verdict = Verdict::kept;
                c.warning = (options.dryRun ? trc("UndoService", "%1 would be kept: its photo was kept")
                                            : trc("UndoService", "%1 was kept: its photo was kept"))
                                .arg(c.op->newPath);
            }
        }
    QSet<QString> removed, photos, sidecars, companions;  // the originals of what was removed
    for (const Check &c : checks) {
        if (!c.warning.isEmpty()) result.warnings << c.warning;
        if (c.verdict == Verdict::kept) result.kept << c.op->newPath;
        if (c.verdict != Verdict::remove) continue;
        if (!options.dryRun && !QFile::remove(c.op->newPath)) {
            result.warnings << trc("UndoService", "Could not remove %1").arg(c.op->newPath);
            continue;
        }
        removed.insert(c.op->newPath);
        ++result.removedCopies;
        const QString name = QFileInfo(c.op->newPath).fileName();
        (photo_files::isMediaName(name)     ? photos
         : photo_files::isSidecarName(name) ? sidecars
                                            : companions)
            .insert(c.op->originalPath);
        result.operations.push_back(*c.op);
    }
    result.copiesOf = {int(photos.size()), int(sidecars.size()), int(companions.size())};
    if (options.dryRun) return;
    try {
        ImportIndex::forget(directories_->documentsDir(), removed);
    } catch (const std::exception &e) {
        result.warnings << trc("UndoService", "The import index still names the removed copies: %1").arg(errorText(e));
    }
    // The folders the run made, deepest first, when nothing else is in them.
    for (auto it = log.operations.rbegin(); it != log.operations.rend(); ++it)
        if (it->kind == ApplyOperation::Kind::createdFolder && ours(it->newPath)) QDir().rmdir(it->newPath);
    QSet<QString> synced;
    for (const QString &path : removed)
        if (const QString folder = QFileInfo(path).path(); !synced.contains(folder)) {
            synced.insert(folder);
            if (QFileInfo::exists(folder)) syncFolder(folder);
        }
}

void UndoService::restoreMetadata(const UndoOptions &options, const undo_data::Contents &contents,
                                  UndoResult &result) const {
    const UndoLog &log = result.apply;
    const QString undoFile = undo_data::fileOf(log.recordPath);
    const std::vector<undo_data::Kept> &kept = contents.kept;
    // Where a written file is now: under its name before the apply once that is back (on disk, or
    // in the dry run's view), else where the apply moved it.
    QHash<QString, QString> movedTo;
    for (const ApplyOperation &op : log.operations) movedTo.insert(op.originalPath, op.newPath);
    QSet<QString> namesBack;
    for (const ApplyOperation &op : result.operations) namesBack.insert(op.originalPath);
    auto whereNow = [&](const QString &target) {
        const QString moved = movedTo.value(target, target);
        if (options.dryRun) return namesBack.contains(target) ? target : moved;
        return posix_files::occupied(target) || !posix_files::occupied(moved) ? target : moved;
    };
    // A dry run leaves the names as they are: the file is read where the apply put it.
    auto onDisk = [&](const QString &target, const QString &path) {
        return options.dryRun && path == target ? movedTo.value(target, target) : path;
    };
    // Undo data that does not check out is never written: those photos keep their bytes.
    QSet<QString> failedPhotos, restoredPhotos, keptPhotos;
    bool damaged = false;
    auto damagedWarning = [&](const QString &path, const QString &why) {
        return trc("UndoService", "The metadata of %1 cannot be put back: its undo data is damaged (%2: %3)")
            .arg(path, undoFile, why);
    };
    if (!contents.damaged.isEmpty() || !contents.cutShort.isEmpty()) {
        damaged = true;
        QSet<QString> withEntry;
        for (const undo_data::Kept &k : kept) withEntry.insert(k.photo);
        const QString why = contents.cutShort.isEmpty() ? trc("UndoService", "an entry does not match its checksum")
                                                        : contents.cutShort;
        for (const ApplyOperation &op : log.operations)
            if (op.kind == ApplyOperation::Kind::photo &&
                (contents.damaged.contains(op.originalPath) ||
                 (!contents.cutShort.isEmpty() && !withEntry.contains(op.originalPath)))) {
                result.warnings << damagedWarning(whereNow(op.originalPath), why);
                failedPhotos.insert(op.originalPath);
            }
        if (failedPhotos.isEmpty())
            result.warnings << trc("UndoService", "The undo data %1 is damaged (%2)").arg(undoFile, why);
    }
    // Each written file on its own, newest write first, on as many workers as there are cores;
    // the outcomes are taken in that order.
    struct Outcome {
        QStringList warnings;
        bool restored = false, failed = false, kept = false;
        std::optional<std::pair<QString, std::vector<TagChange>>> changes;
    };
    // Why a written file is left as it is, or "": one edited since (and not as it was before
    // either, after an earlier undo), or one whose state after the write a finished apply could
    // not note, so that a later edit cannot be told apart (in undo data cut short, the cut is why,
    // and told). Forced, every file is put back.
    auto keptReason = [&](const undo_data::Kept &k, bool unchanged, bool beforeKnown, bool asBefore) {
        const bool remove = k.kind == undo_data::Kept::Kind::created;
        if (options.force) return QString();
        if (!k.after.isEmpty() && !unchanged && (remove || !beforeKnown || !asBefore))
            return trc("UndoService",
                       "%1 was changed since the apply, so its metadata was left as it is (undo --force puts it back)");
        if (k.after.isEmpty() && !log.interrupted && contents.cutShort.isEmpty() && beforeKnown && !asBefore)
            return trc("UndoService",
                       "What the apply left in %1 was not recorded, so a later edit cannot be told apart; its metadata "
                       "was left as it is (undo --force puts it back)");
        return QString();
    };
    // A whole file kept (a RAW, DNG or TIFF written in place) is compared and put back a piece at a
    // time, never held in memory.
    auto restoreWhole = [&](const undo_data::Kept &k, const QString &path) {
        Outcome out;
        if (!posix_files::isRegularFile(path)) {
            out.warnings << (posix_files::occupied(path)
                                 ? trc("UndoService", "%1 is not a file; its metadata was left alone")
                                 : trc("UndoService", "%1 is gone; its metadata cannot be put back"))
                                .arg(path);
            return out;
        }
        const QByteArray now = undo_data::stateOf(k, path);
        const QString why = undo_data::keptBytesProblem(undoFile, k);
        const bool asBefore = !now.isEmpty() && now == k.sum;
        if (const QString reason = keptReason(k, !k.after.isEmpty() && now == k.after, why.isEmpty(), asBefore);
            !reason.isEmpty()) {
            out.warnings << reason.arg(path);
            out.kept = true;
            return out;
        }
        if (!why.isEmpty()) {
            out.warnings << trc("UndoService", "The metadata of %1 cannot be put back: %2").arg(path, why);
            out.failed = true;
            return out;
        }
        out.restored = true;
        if (asBefore) return out;  // as it was (its write failed or changed nothing)
        try {
            QFile source(undoFile);
            if (!source.open(QIODevice::ReadOnly) || !source.seek(k.offset))
                throw IoError(trc("UndoService", "its undo data cannot be read (%1)").arg(source.errorString()));
            writeBack(path, source, k.size);
            setModified(path, k.modified);
        } catch (const std::exception &e) {
            out.warnings << trc("UndoService", "The metadata of %1 cannot be put back: %2").arg(path, errorText(e));
            out.restored = false;
            out.failed = true;
            return out;
        }
        // Read back: the file must hold what it held before the apply.
        if (!undo_data::holdsKeptBytes(k, path)) {
            out.warnings << trc("UndoService", "%1 does not read back as before the apply").arg(path);
            out.restored = false;
            out.failed = true;
        }
        return out;
    };
    auto restoreOne = [&](const undo_data::Kept &k) {
        Outcome out;
        if (contents.damaged.contains(k.photo) || contents.damaged.contains(k.target)) {
            out.failed = true;  // named above
            return out;
        }
        if (const QString why = keptRefusal(k, log); !why.isEmpty()) {
            out.warnings << why;
            out.failed = true;
            return out;
        }
        const QString path = whereNow(k.target);
        if (k.kind == undo_data::Kept::Kind::copy && !options.dryRun) return restoreWhole(k, path);
        const std::optional<QByteArray> now = readBytes(onDisk(k.target, path));
        if (!now) {
            if (k.kind != undo_data::Kept::Kind::created && !posix_files::occupied(onDisk(k.target, path)))
                out.warnings << trc("UndoService", "%1 is gone; its metadata cannot be put back").arg(path);
            else if (k.kind != undo_data::Kept::Kind::created)
                out.warnings << trc("UndoService", "%1 is not a file; its metadata was left alone").arg(path);
            return out;
        }
        const bool unchanged = !k.after.isEmpty() && undo_data::stateOfBytes(k, *now) == k.after;
        const bool remove = k.kind == undo_data::Kept::Kind::created;
        QString why;
        const std::optional<QByteArray> before = undo_data::before(undoFile, k, *now, &why);
        const QString keptBecause = keptReason(k, unchanged, before.has_value(), before && *before == *now);
        if (!keptBecause.isEmpty()) {
            out.warnings << keptBecause.arg(path);
            out.kept = true;
            return out;
        }
        if (!before) {
            out.warnings << trc("UndoService", "The metadata of %1 cannot be put back: %2").arg(path, why);
            out.failed = true;
            return out;
        }
        out.restored = true;
        if (!remove && *before == *now) return out;  // as it was (its write failed or changed nothing)
        if (options.dryRun) {
            out.changes.emplace(path, tagChanges(QFileInfo(path).fileName(), *now, remove ? QByteArray() : *before));
            return out;
        }
        try {
            if (remove) {
                if (!QFile::remove(path)) throw IoError(trc("UndoService", "Could not remove %1").arg(path));
            } else {
                writeBack(path, *before);
                setModified(path, k.modified);
            }
        } catch (const std::exception &e) {
            out.warnings << trc("UndoService", "The metadata of %1 cannot be put back: %2").arg(path, errorText(e));
            out.restored = false;
            out.failed = true;
            return out;
        }
        // Read back: the file must hold what it held before the apply.
        const std::optional<QByteArray> after = readBytes(path);
        if (remove ? posix_files::occupied(path) : after != *before) {
            const auto changes = tagChanges(QFileInfo(path).fileName(), after.value_or(QByteArray()), *before);
            if (changes.empty())
                out.warnings << trc("UndoService", "%1 does not read back as before the apply").arg(path);
            for (const TagChange &c : changes)
                out.warnings << trc("UndoService", "%1: %2 reads %3 after the undo, %4 before the apply")
                                    .arg(path, c.tag, shown(c.now), shown(c.before));
            out.restored = false;
            out.failed = true;
        }
        return out;
    };
    std::vector<const undo_data::Kept *> order;
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) order.push_back(&*it);
    std::vector<Outcome> outcomes(order.size());
    onWorkers(order.size(), [&](size_t i) { outcomes[i] = restoreOne(*order[i]); });

    QSet<QString> touchedFolders, createdGone;
    for (size_t i = 0; i < order.size(); ++i) {
        Outcome &out = outcomes[i];
        result.warnings << out.warnings;
        if (out.changes) result.metadataChanges.push_back(std::move(*out.changes));
        if (out.failed) failedPhotos.insert(order[i]->photo);
        if (out.kept) keptPhotos.insert(whereNow(order[i]->target));
        if (out.restored) restoredPhotos.insert(order[i]->photo);
        if (out.restored && order[i]->kind == undo_data::Kept::Kind::created) createdGone.insert(order[i]->target);
        if (out.restored && !options.dryRun) touchedFolders.insert(QFileInfo(order[i]->target).absolutePath());
    }
    for (const QString &folder : touchedFolders) syncFolder(folder);
    // A sidecar the apply created was moved back above only to be removed here: it is told as removed.
    result.removedSidecars = int(createdGone.size());
    for (const ApplyOperation &op : result.operations)
        if (op.kind == ApplyOperation::Kind::sidecar &&
            (createdGone.contains(op.originalPath) || createdGone.contains(op.newPath)))
            --result.restoredSidecars;
    restoredPhotos.subtract(failedPhotos);
    result.restoredMetadata = int(restoredPhotos.size());
    result.failed = damaged || !failedPhotos.isEmpty();
    for (const QString &path : keptPhotos) result.kept << path;
}
