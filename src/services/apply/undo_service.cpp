#include "services/apply/undo_service.h"

#include "models/photo_files.h"
#include "platform/folder_lock.h"
#include "services/apply/file_space.h"
#include "utils/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    if (!plain(op.newPath) || !plain(op.originalPath) ||
        QFileInfo(op.newPath).path() != QFileInfo(op.originalPath).path())
        return QStringLiteral("Refused %1 -> %2: not two paths in one folder").arg(op.newPath, op.originalPath);
    auto photoOrSidecar = [](const QString &path) {
        const QString name = QFileInfo(path).fileName();
        return photo_files::isPhotoName(name) || photo_files::isSidecarName(name);
    };
    if (!photoOrSidecar(op.newPath) || !photoOrSidecar(op.originalPath))
        return QStringLiteral("Refused %1 -> %2: not a photo or its sidecar").arg(op.newPath, op.originalPath);
    return {};
}

}  // namespace

QString UndoResult::summary() const {
    if (restoredSidecars == 0) return QStringLiteral("Restored %1 photo(s).").arg(restored);
    return QStringLiteral("Restored %1 photo(s) and %2 sidecar(s).")
        .arg(QString::number(restored), QString::number(restoredSidecars));
}

UndoService::UndoService(std::shared_ptr<Directories> directories) : directories_(std::move(directories)) {}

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

UndoResult UndoService::undo(bool dryRun, const Waiting &waiting, const QString &expectedRecord) const {
    UndoResult result;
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
        if (op.newPath == op.originalPath) continue;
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
