#include "services/apply/file_space.h"

#include "platform/posix_files.h"

#include <QDir>

bool DiskSpace::exists(const QString &path) const { return posix_files::occupied(path); }

bool DiskSpace::isPhoto(const QString &path) const { return posix_files::isFileFollowingLinks(path); }

bool DiskSpace::isFile(const QString &path) const { return posix_files::isRegularFile(path); }

RenameOutcome DiskSpace::rename(const QString &from, const QString &to, QString *error) {
    return renameNoReplace(from, to, error);
}

bool PlannedSpace::planned(const QString &path, bool (DiskSpace::*onDisk)(const QString &) const) const {
    const QString p = QDir::cleanPath(path);
    if (taken_.contains(p)) return true;
    return !freed_.contains(p) && (disk_.*onDisk)(p);
}

bool PlannedSpace::exists(const QString &path) const { return planned(path, &DiskSpace::exists); }

bool PlannedSpace::isPhoto(const QString &path) const { return planned(path, &DiskSpace::isPhoto); }

bool PlannedSpace::isFile(const QString &path) const { return planned(path, &DiskSpace::isFile); }

RenameOutcome PlannedSpace::rename(const QString &from, const QString &to, QString *) {
    const QString f = QDir::cleanPath(from), t = QDir::cleanPath(to);
    taken_.remove(f);
    freed_.insert(f);
    freed_.remove(t);
    taken_.insert(t);
    return RenameOutcome::renamed;
}
