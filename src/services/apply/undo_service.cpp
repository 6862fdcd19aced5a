#include "services/apply/undo_service.h"

#include "models/photo_files.h"
#include "platform/atomic_file.h"
#include "platform/folder_lock.h"
#include "platform/posix_files.h"
#include "services/apply/batch_apply_service.h"
#include "services/apply/file_space.h"
#include "services/apply/undo_data.h"
#include "services/exiftool/exiftool_service.h"
#include "utils/errors.h"

#include <fcntl.h>
#include <sys/stat.h>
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
        return QStringLiteral("Refused %1 -> %2: not two paths in one folder").arg(op.newPath, op.originalPath);
    auto photoOrSidecar = [](const QString &path) {
        const QString name = QFileInfo(path).fileName();
        return photo_files::isPhotoName(name) || photo_files::isSidecarName(name);
    };
    if (!photoOrSidecar(op.newPath) || !photoOrSidecar(op.originalPath))
        return QStringLiteral("Refused %1 -> %2: not a photo or its sidecar").arg(op.newPath, op.originalPath);
    return {};
}

// Why kept undo data may not be written back, or "": it must name a photo or sidecar, by a plain
// path, in a folder of the apply.
QString keptRefusal(const undo_data::Kept &kept, const UndoLog &log) {
    const ApplyOperation asOperation{kept.target, kept.target};
    if (const QString why = refusal(asOperation);
        !why.isEmpty() || !log.folders.contains(QFileInfo(kept.target).path()))
        return QStringLiteral("Refused to write %1: not a photo or sidecar of the apply").arg(kept.target);
    return {};
}

// A regular file's bytes: a written file that became a link is not followed.
std::optional<QByteArray> readBytes(const QString &path) {
    if (!posix_files::isRegularFile(path)) return std::nullopt;
    return posix_files::readFile(path);
}

void setModified(const QString &path, qint64 msecs) {
    if (msecs < 0) return;
    const timespec times[2] = {{0, UTIME_OMIT}, {time_t(msecs / 1000), long(msecs % 1000) * 1000000}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW);
}

QString shown(const std::optional<QString> &value) {
    return value ? QStringLiteral("\"%1\"").arg(*value) : QStringLiteral("(none)");
}

}  // namespace

QString UndoResult::summary() const {
    if (!apply.copyTo.isEmpty()) return QStringLiteral("Removed %1 copies.").arg(removedCopies);
    QString text = restoredSidecars == 0 ? QStringLiteral("Restored %1 photo(s)").arg(restored)
                                         : QStringLiteral("Restored %1 photo(s) and %2 sidecar(s)")
                                               .arg(QString::number(restored), QString::number(restoredSidecars));
    if (!namesOnly) text += QStringLiteral("; put back the metadata of %1 photo(s)").arg(restoredMetadata);
    return text + u'.';
}

UndoService::UndoService(std::shared_ptr<Directories> directories, std::shared_ptr<ExifToolService> exifTool)
    : directories_(std::move(directories)), exifTool_(std::move(exifTool)) {}

int UndoService::photosWithMetadataKept(const UndoLog &apply) {
    QSet<QString> photos;
    for (const undo_data::Kept &kept : undo_data::read(undo_data::fileOf(apply.recordPath))) photos.insert(kept.photo);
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

UndoLog UndoService::lastApply(bool dryRun, const Waiting &waiting, QStringList *warnings) const {
    const QString documents = directories_->documentsDir();
    undo_log::waitForRunningApplies(documents, waiting);
    undo_log::Recovery recovered = undo_log::recoverInterrupted(documents, dryRun);
    if (warnings) *warnings << recovered.warnings;
    std::vector<UndoLog> all = undo_log::records(documents);
    if (dryRun) {
        // Not written: the journals stand in for their records.
        std::move(recovered.records.begin(), recovered.records.end(), std::back_inserter(all));
        undo_log::sortOldestFirst(all);
    }
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (it->undoneUtc.isEmpty()) return *it;
    if (all.empty())
        throw StateError(
            QStringLiteral("No apply has been recorded yet (%1 does not exist).").arg(undo_log::path(documents)));
    if (undo_log::olderRecordsDropped(documents))
        throw StateError(
            QStringLiteral("The older applies are no longer kept (the last %1 are).").arg(undo_log::kKeptRecords));
    throw StateError(QStringLiteral("Every recorded apply has been undone."));
}

UndoResult UndoService::undo(const UndoOptions &options, const Waiting &waiting, const QString &expectedRecord) const {
    const bool dryRun = options.dryRun;
    UndoResult result;
    result.namesOnly = options.namesOnly;
    result.apply = lastApply(dryRun, waiting, &result.warnings);
    const UndoLog &log = result.apply;
    if (!expectedRecord.isEmpty() && log.recordPath != expectedRecord)
        throw StateError(
            QStringLiteral("Another apply was recorded meanwhile, so nothing was undone: %1").arg(log.description()));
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
            if (!files.exists(op.originalPath)) result.warnings << QStringLiteral("Not found: %1").arg(op.newPath);
            continue;  // otherwise already undone
        }
        if (files.exists(op.originalPath)) {
            result.warnings << QStringLiteral("%1 is taken; %2 keeps its name").arg(op.originalPath, op.newPath);
            continue;
        }
        if (!files.isFile(op.newPath)) {
            result.warnings << QStringLiteral("Refused %1 -> %2: not a regular file").arg(op.newPath, op.originalPath);
            continue;
        }
        QString error;
        const RenameOutcome outcome = files.rename(op.newPath, op.originalPath, &error);
        if (outcome == RenameOutcome::targetExists) {
            result.warnings << QStringLiteral("%1 is taken; %2 keeps its name").arg(op.originalPath, op.newPath);
            continue;
        }
        if (outcome == RenameOutcome::failed) {
            result.warnings
                << QStringLiteral("Could not rename %1 back to %2: %3").arg(op.newPath, op.originalPath, error);
            continue;
        }
        ++(op.kind == ApplyOperation::Kind::sidecar ? result.restoredSidecars : result.restored);
        result.operations.push_back(op);
        result.pathUpdates.set(op.newPath, op.originalPath);
    }
    if (!log.copyTo.isEmpty()) {
        removeCopies(options, result);
    } else {
        if (!options.namesOnly) restoreMetadata(options, result);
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
            undo_log::markUndone(result.apply);
        } catch (const std::exception &e) {
            result.warnings << QStringLiteral(
                                   "The apply could not be marked as undone (%1), so the next undo takes it again")
                                   .arg(errorText(e));
        }
    }
    return result;
}

void UndoService::removeCopies(const UndoOptions &options, UndoResult &result) const {
    const UndoLog &log = result.apply;
    QHash<QString, QByteArray> finalState;
    for (const undo_data::Kept &k : undo_data::read(undo_data::fileOf(log.recordPath)))
        if (k.kind == undo_data::Kept::Kind::copied) finalState.insert(k.target, k.after);
    // Only what lies below the destination, by a plain path, is the run's to remove.
    auto ours = [&](const QString &path) {
        const QStringList parts = path.split(u'/');
        return QDir::isAbsolutePath(path) && !parts.contains(QStringLiteral(".")) &&
               !parts.contains(QStringLiteral("..")) && !path.contains(QChar(0)) &&
               (path == log.copyTo || path.startsWith(log.copyTo + u'/'));
    };
    if (!options.dryRun) removeUnfinishedCopies(log);
    for (auto it = log.operations.rbegin(); it != log.operations.rend(); ++it) {
        const ApplyOperation &op = *it;
        if (op.kind != ApplyOperation::Kind::copy) continue;
        const QString name = QFileInfo(op.newPath).fileName();
        if (!ours(op.newPath) || !(photo_files::isPhotoName(name) || photo_files::isSidecarName(name))) {
            result.warnings << QStringLiteral("Refused to remove %1: not a copy of the run").arg(op.newPath);
            continue;
        }
        if (!posix_files::occupied(op.newPath)) continue;  // removed already
        if (!posix_files::isRegularFile(op.newPath)) {
            result.warnings << QStringLiteral("%1 is not a file; it was left alone").arg(op.newPath);
            continue;
        }
        const QByteArray state = finalState.value(op.newPath);
        if (!state.isEmpty() && undo_data::copiedState(op.newPath) != state && !options.force) {
            result.warnings << QStringLiteral(
                                   "%1 was changed since it was copied, so it was kept (undo --force "
                                   "removes it)")
                                   .arg(op.newPath);
            continue;
        }
        if (!options.dryRun && !QFile::remove(op.newPath)) {
            result.warnings << QStringLiteral("Could not remove %1").arg(op.newPath);
            continue;
        }
        ++result.removedCopies;
        result.operations.push_back(op);
    }
    if (options.dryRun) return;
    // The folders the run made, deepest first, when nothing else is in them.
    QSet<QString> synced;
    for (auto it = log.operations.rbegin(); it != log.operations.rend(); ++it)
        if (it->kind == ApplyOperation::Kind::createdFolder && ours(it->newPath)) QDir().rmdir(it->newPath);
    for (const ApplyOperation &op : log.operations)
        if (op.kind == ApplyOperation::Kind::copy && !synced.contains(QFileInfo(op.newPath).path())) {
            synced.insert(QFileInfo(op.newPath).path());
            if (QFileInfo::exists(QFileInfo(op.newPath).path())) syncFolder(QFileInfo(op.newPath).path());
        }
}

void UndoService::restoreMetadata(const UndoOptions &options, UndoResult &result) const {
    const UndoLog &log = result.apply;
    const QString undoFile = undo_data::fileOf(log.recordPath);
    const std::vector<undo_data::Kept> kept = undo_data::read(undoFile);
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
    // Each written file on its own, newest write first, on as many workers as there are cores;
    // the outcomes are taken in that order.
    struct Outcome {
        QStringList warnings;
        bool restored = false, failed = false;
        std::optional<std::pair<QString, std::vector<TagChange>>> changes;
    };
    auto restoreOne = [&](const undo_data::Kept &k) {
        Outcome out;
        if (const QString why = keptRefusal(k, log); !why.isEmpty()) {
            out.warnings << why;
            out.failed = true;
            return out;
        }
        const QString path = whereNow(k.target);
        const std::optional<QByteArray> now = readBytes(onDisk(k.target, path));
        if (!now) {
            if (k.kind != undo_data::Kept::Kind::created && !posix_files::occupied(onDisk(k.target, path)))
                out.warnings << QStringLiteral("%1 is gone; its metadata cannot be put back").arg(path);
            else if (k.kind != undo_data::Kept::Kind::created)
                out.warnings << QStringLiteral("%1 is not a file; its metadata was left alone").arg(path);
            return out;
        }
        if (!k.after.isEmpty() && undo_data::stateOfBytes(k.kind, *now) != k.after && !options.force) {
            out.warnings << QStringLiteral(
                                "%1 was changed since the apply, so its metadata was left as it is "
                                "(undo --force puts it back)")
                                .arg(path);
            return out;
        }
        QString why;
        const std::optional<QByteArray> before = undo_data::before(undoFile, k, *now, &why);
        if (!before) {
            out.warnings << QStringLiteral("The metadata of %1 cannot be put back: %2").arg(path, why);
            out.failed = true;
            return out;
        }
        const bool remove = k.kind == undo_data::Kept::Kind::created;
        out.restored = true;
        if (!remove && *before == *now) return out;  // as it was (its write failed or changed nothing)
        if (options.dryRun) {
            out.changes.emplace(path, tagChanges(QFileInfo(path).fileName(), *now, remove ? QByteArray() : *before));
            return out;
        }
        try {
            if (remove) {
                if (!QFile::remove(path)) throw IoError(QStringLiteral("Could not remove %1").arg(path));
            } else {
                writeFileAtomically(path, *before, false);
                setModified(path, k.modified);
            }
        } catch (const std::exception &e) {
            out.warnings << QStringLiteral("The metadata of %1 cannot be put back: %2").arg(path, errorText(e));
            out.restored = false;
            out.failed = true;
            return out;
        }
        // Read back: the file must hold what it held before the apply.
        const std::optional<QByteArray> after = readBytes(path);
        if (remove ? posix_files::occupied(path) : after != *before) {
            const auto changes = tagChanges(QFileInfo(path).fileName(), after.value_or(QByteArray()), *before);
            if (changes.empty()) out.warnings << QStringLiteral("%1 does not read back as before the apply").arg(path);
            for (const TagChange &c : changes)
                out.warnings << QStringLiteral("%1: %2 reads %3 after the undo, %4 before the apply")
                                    .arg(path, c.tag, shown(c.now), shown(c.before));
            out.restored = false;
            out.failed = true;
        }
        return out;
    };
    std::vector<const undo_data::Kept *> order;
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) order.push_back(&*it);
    std::vector<Outcome> outcomes(order.size());
    std::atomic<size_t> next = 0;
    auto work = [&] {
        for (size_t i; (i = next++) < order.size();) outcomes[i] = restoreOne(*order[i]);
    };
    std::vector<std::future<void>> workers;
    for (unsigned w = 1; w < std::max(1u, std::thread::hardware_concurrency()); ++w)
        workers.push_back(std::async(std::launch::async, work));
    work();
    for (auto &worker : workers) worker.get();

    QSet<QString> restoredPhotos, failedPhotos, touchedFolders;
    for (size_t i = 0; i < order.size(); ++i) {
        Outcome &out = outcomes[i];
        result.warnings << out.warnings;
        if (out.changes) result.metadataChanges.push_back(std::move(*out.changes));
        if (out.failed) failedPhotos.insert(order[i]->photo);
        if (out.restored) restoredPhotos.insert(order[i]->photo);
        if (out.restored && !options.dryRun) touchedFolders.insert(QFileInfo(order[i]->target).absolutePath());
    }
    for (const QString &folder : touchedFolders) syncFolder(folder);
    restoredPhotos.subtract(failedPhotos);
    result.restoredMetadata = int(restoredPhotos.size());
    result.failed = !failedPhotos.isEmpty();
}
