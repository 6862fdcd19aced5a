#include "services/undo_service.h"

#include "platform/file_moves.h"
#include "platform/folder_lock.h"
#include "utils/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <sys/stat.h>

namespace {

// Something (a file, a folder, a dangling link) is at the path.
bool occupied(const QString &path) {
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// Why an operation may not be undone, or "" when both paths are absolute and in one folder (an
// apply renames only within a folder, so a hand-edited log cannot move files elsewhere).
QString refusal(const ApplyOperation &op) {
    const QString from = QDir::cleanPath(op.newPath), to = QDir::cleanPath(op.originalPath);
    if (!QDir::isAbsolutePath(op.newPath) || !QDir::isAbsolutePath(op.originalPath) ||
        QFileInfo(from).absolutePath() != QFileInfo(to).absolutePath() || QFileInfo(from).fileName().isEmpty() ||
        QFileInfo(to).fileName().isEmpty() || op.newPath.contains(QChar(0)) || op.originalPath.contains(QChar(0)))
        return QStringLiteral("Refused %1 -> %2: not two paths in one folder").arg(op.newPath, op.originalPath);
    return {};
}

}  // namespace

UndoService::UndoService(std::shared_ptr<Directories> directories) : directories_(std::move(directories)) {}

UndoLog UndoService::lastApply() const {
    const QString documents = directories_->documentsDir();
    undo_log::recoverInterrupted(documents);
    return undo_log::read(documents);
}

UndoResult UndoService::undo(bool dryRun) const {
    const UndoLog log = lastApply();
    QStringList files;
    for (const ApplyOperation &op : log.operations) files << op.newPath << op.originalPath;
    std::optional<std::vector<FolderLock>> locks;
    if (!dryRun) locks = lockFolders(foldersToLock(files), {}, {});

    UndoResult result;
    // A dry run keeps track of the names it would free and take, so chained renames read right.
    QSet<QString> freed, taken;
    auto exists = [&](const QString &path) {
        const QString p = QDir::cleanPath(path);
        if (taken.contains(p)) return true;
        return !freed.contains(p) && occupied(p);
    };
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
        if (dryRun) {
            freed.insert(QDir::cleanPath(op.newPath));
            taken.remove(QDir::cleanPath(op.newPath));
            taken.insert(QDir::cleanPath(op.originalPath));
            freed.remove(QDir::cleanPath(op.originalPath));
        } else {
            QString error;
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
        ++result.restored;
        result.operations.push_back(op);
        result.pathUpdates.set(op.newPath, op.originalPath);
    }
    return result;
}
