/*
 * Answers what lies at a path and moves files, either on the disk itself or on a plan laid over
 * it. The base class copies, reads back and makes folders for real, and the disk version passes
 * its questions and moves to the platform helpers. The planned version only notes moves and new
 * folders in its sets and asks the disk about paths those sets don't settle, so its answers depend
 * on the moves being made in their real order.
 */
#include "services/apply/file_space.h"

#include "platform/posix_files.h"
#include "platform/verified_copy.h"

#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>

bool FileSpace::readsBackAs(const QString &path, QByteArrayView expected, QByteArray &room) {
    return verified_copy::readsBackAs(path, expected, room);
}

bool FileSpace::copyFile(const QString &from, const QString &to, QString *error, const QByteArray &expected,
                         QByteArray *sum) {
    return verified_copy::copyFile(from, to, error, expected, sum);
}

bool FileSpace::makeFolder(const QString &path, QString *error) {
    if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0) return true;
    if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

bool DiskSpace::exists(const QString &path) const { return posix_files::occupied(path); }

bool DiskSpace::isPhoto(const QString &path) const { return posix_files::isFileFollowingLinks(path); }

bool DiskSpace::isFile(const QString &path) const { return posix_files::isRegularFile(path); }

RenameOutcome DiskSpace::rename(const QString &from, const QString &to, QString *error) {
    return renameNoReplace(from, to, error);
}

// A path a planned move has filled counts as there for whichever question is asked, and one a move
// has emptied as free, whatever the disk says. Paths are cleaned first, as the sets hold cleaned
// ones.
bool PlannedSpace::planned(const QString &path, bool (DiskSpace::*onDisk)(const QString &) const) const {
    const QString p = QDir::cleanPath(path);
    if (taken_.contains(p)) return true;
    return !freed_.contains(p) && (disk_.*onDisk)(p);
}

bool PlannedSpace::exists(const QString &path) const {
    return folders_.contains(QDir::cleanPath(path)) || planned(path, &DiskSpace::exists);
}

bool PlannedSpace::isPhoto(const QString &path) const { return planned(path, &DiskSpace::isPhoto); }

bool PlannedSpace::isFile(const QString &path) const { return planned(path, &DiskSpace::isFile); }

// After a to b and then b to c, only c is taken, while a and b are free. The target leaves
// `freed_` so that a name given up earlier can be used again.
RenameOutcome PlannedSpace::rename(const QString &from, const QString &to, QString *) {
    const QString f = QDir::cleanPath(from), t = QDir::cleanPath(to);
    taken_.remove(f);
    freed_.insert(f);
    freed_.remove(t);
    taken_.insert(t);
    return RenameOutcome::renamed;
}

bool PlannedSpace::makeFolder(const QString &path, QString *) {
    folders_.insert(QDir::cleanPath(path));
    return true;
}
