/*
 * Picks the newest apply record not yet undone and walks its operations backwards, renaming each
 * file from its new path to its original one. Each operation passes a series of checks first, and
 * one that fails is skipped, mostly with a warning, while the rest go on. A dry run takes the same
 * path through the checks but takes no locks, renames nothing and leaves the record unmarked; two
 * sets of names stand in for the changes it would have made on disk.
 */
#include "services/undo_service.h"

#include "models/photo_files.h"
#include "platform/file_moves.h"
#include "platform/folder_lock.h"
#include "platform/posix_files.h"
#include "utils/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

using posix_files::isRegularFile;
using posix_files::occupied;

namespace {

// Why an operation may not be undone, or "" when both paths are absolute, plain ("." and ".."
// nowhere, so a link in the path cannot lead elsewhere), in one folder, and name photos or
// sidecars: an apply renames only such files within a folder, so an edited log can move nothing
// else, nor anywhere else.
QString refusal(const ApplyOperation &op) {
    // An empty last part means a trailing slash, so "/p/a.jpg" passes while "/p/", "/p/./a.jpg"
    // and "p/a.jpg" do not.
    auto plain = [](const QString &path) {
        const QStringList parts = path.split(u'/');
        return QDir::isAbsolutePath(path) && !path.contains(QChar(0)) && !parts.contains(QStringLiteral(".")) &&
               !parts.contains(QStringLiteral("..")) && !parts.last().isEmpty();
    };
    // The folders are compared as text: "/p/b.jpg" and "/p/a.jpg" both give "/p", but "/p/q/a.jpg"
    // gives "/p/q" and is refused.
    if (!plain(op.newPath) || !plain(op.originalPath) || QFileInfo(op.newPath).path() != QFileInfo(op.originalPath).path())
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
    return QStringLiteral("Restored %1 photo(s) and %2 sidecar(s).").arg(QString::number(restored), QString::number(restoredSidecars));
}

UndoService::UndoService(std::shared_ptr<Directories> directories) : directories_(std::move(directories)) {}

UndoLog UndoService::lastApply(bool dryRun, const Waiting &waiting, QStringList *warnings) const {
    const QString documents = directories_->documentsDir();
    // Waiting precedes the recovery and the reading, so that an apply still under way can be among
    // the records looked at.
    undo_log::waitForRunningApplies(documents, waiting);
    undo_log::Recovery recovered = undo_log::recoverInterrupted(documents, dryRun);
    if (warnings) *warnings << recovered.warnings;
    std::vector<UndoLog> all = undo_log::records(documents);
    if (dryRun) {
        // Not written: the journals stand in for their records.
        std::move(recovered.records.begin(), recovered.records.end(), std::back_inserter(all));
        // The scan below takes the last match as the newest, so the appended records must be
        // sorted in among the others.
        undo_log::sortOldestFirst(all);
    }
    // Records already undone are passed over, so repeated undos step back through the applies one
    // at a time.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (it->undoneUtc.isEmpty()) return *it;
    if (all.empty())
        throw StateError(QStringLiteral("No apply has been recorded yet (%1 does not exist).").arg(undo_log::path(documents)));
    if (undo_log::olderRecordsDropped(documents))
        throw StateError(QStringLiteral("The older applies are no longer kept (the last %1 are).").arg(undo_log::kKeptRecords));
    throw StateError(QStringLiteral("Every recorded apply has been undone."));
}

UndoResult UndoService::undo(bool dryRun, const Waiting &waiting, const QString &expectedRecord) const {
    UndoResult result;
    result.apply = lastApply(dryRun, waiting, &result.warnings);
    const UndoLog &log = result.apply;
    // Checked before any lock or rename: a caller that showed the user one record does not get
    // another one undone.
    if (!expectedRecord.isEmpty() && log.recordPath != expectedRecord)
        throw StateError(QStringLiteral("Another apply was recorded meanwhile, so nothing was undone: %1").arg(log.description()));
    QStringList files;
    for (const ApplyOperation &op : log.operations) files << op.newPath << op.originalPath;
    // Declared at function level, so the locks are held through the renames and the marking, until
    // the function returns.
    std::optional<std::vector<FolderLock>> locks;
    if (!dryRun) locks = lockFolders(foldersToLock(files), {}, {});

    // A dry run keeps track of the names it would free and take, so chained renames read right.
    QSet<QString> freed, taken;
    // `taken` outranks `freed`, which outranks the disk. In a real run both sets stay empty, and
    // the disk alone answers.
    auto exists = [&](const QString &path) {
        const QString p = QDir::cleanPath(path);
        if (taken.contains(p)) return true;
        return !freed.contains(p) && occupied(p);
    };
    // Reverse order lets chains unwind. If the apply did b to c and then a to b, undoing b to a
    // first frees b for c; forwards, c would find b still taken.
    for (auto it = log.operations.rbegin(); it != log.operations.rend(); ++it) {
        const ApplyOperation &op = *it;
        if (op.newPath == op.originalPath) continue;
        if (const QString why = refusal(op); !why.isEmpty()) {
            result.warnings << why;
            continue;
        }
        if (!exists(op.newPath)) {
            if (!exists(op.originalPath)) result.warnings << QStringLiteral("Not found: %1").arg(op.newPath);
            continue;  // otherwise already undone
        }
        if (exists(op.originalPath)) {
            result.warnings << QStringLiteral("%1 is taken; %2 keeps its name").arg(op.originalPath, op.newPath);
            continue;
        }
        // A name in `taken` exists only in the dry run's account, so there may be no file on disk
        // under it to test.
        if (!taken.contains(QDir::cleanPath(op.newPath)) && !isRegularFile(op.newPath)) {
            result.warnings << QStringLiteral("Refused %1 -> %2: not a regular file").arg(op.newPath, op.originalPath);
            continue;
        }
        // Each name leaves one set as it enters the other, so the two never both hold it.
        if (dryRun) {
            freed.insert(QDir::cleanPath(op.newPath));
            taken.remove(QDir::cleanPath(op.newPath));
            taken.insert(QDir::cleanPath(op.originalPath));
            freed.remove(QDir::cleanPath(op.originalPath));
        } else {
            QString error;
            // The target can appear between the check above and this call, so a taken name is
            // handled here a second time.
            const RenameOutcome outcome = renameNoReplace(op.newPath, op.originalPath, &error);
            if (outcome == RenameOutcome::targetExists) {
                result.warnings << QStringLiteral("%1 is taken; %2 keeps its name").arg(op.originalPath, op.newPath);
                continue;
            }
            if (outcome == RenameOutcome::failed) {
                result.warnings << QStringLiteral("Could not rename %1 back to %2: %3").arg(op.newPath, op.originalPath, error);
                continue;
            }
        }
        // Counted in a dry run too, where the totals say what would be restored.
        ++(op.kind == ApplyOperation::Kind::sidecar ? result.restoredSidecars : result.restored);
        result.operations.push_back(op);
        result.pathUpdates.set(op.newPath, op.originalPath);
    }
    if (!dryRun) {
        try {
            // Comes after the loop, and also when operations were skipped. The renames have
            // happened by now, so a failure here becomes a warning and the caller still gets the
            // result.
            undo_log::markUndone(result.apply);
        } catch (const std::exception &e) {
            result.warnings << QStringLiteral("The apply could not be marked as undone (%1), so the next undo takes it again").arg(errorText(e));
        }
    }
    return result;
}
