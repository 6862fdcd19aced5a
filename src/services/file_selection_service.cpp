/*
 * Turns what a user picks, drops or types into a list of photo paths, and finds the files that
 * belong with a photo given alone. The walk in photoPathsIn and the folder listing in
 * missingShotMembers both sift names through isSupportedImage, so they agree on what a photo is.
 * Paths left over from the walk can go on to unrelatedFiles to be counted. Only the dialog needs
 * an instance; the rest is static and reads the disk afresh on each call.
 */
#include "services/file_selection_service.h"

#include "models/photo_files.h"
#include "models/shots.h"
#include "platform/errors.h"
#include "platform/posix_files.h"
#include "utils/text.h"
#include "utils/tr.h"

#include <dirent.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <functional>

bool FileSelectionService::isSupportedImage(const QString &path) {
    // The name is tested first because it needs no disk access; only names that pass cost a stat.
    if (!photo_files::isMediaName(path)) return false;
    // A plain stat (links followed): the list checks thousands of paths at once.
    return posix_files::isFileFollowingLinks(path);
}

QStringList FileSelectionService::pickPhotoPaths() {
    if (!dialogs_) throw StateError(trc("FileSelection", "No file dialog is available without a window."));
    QStringList paths;
    for (const QString &p : dialogs_->openFiles(QString(), photo_files::dialogFilter()))
        if (!p.isEmpty()) paths << p;
    return paths;
}

namespace {

// Entries of a folder whose names are not valid UTF-8, shown with replacement characters.
QStringList undecodableNames(const QString &folder) {
    // A name is undecodable when decoding and encoding it again does not give back the same bytes.
    // The raw directory is read because Qt's listing omits such names. Hidden entries and
    // subfolders are checked too, and a folder that cannot be opened gives an empty list.
    QStringList names;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) return names;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray raw(entry->d_name);
        if (QFile::encodeName(QFile::decodeName(raw)) != raw) names << QString::fromUtf8(raw);
    }
    ::closedir(dir);
    // readdir promises no order, so sorting keeps the result stable between calls.
    names.sort();
    return names;
}

}  // namespace

QStringList FileSelectionService::photoPathsIn(const QStringList &given, QStringList *undecodable, bool recursive,
                                               QStringList *others, const QStringList &skipFolders) {
    QStringList out;
    // Folders are compared by canonical path, so a skipped folder is recognised through links or
    // another spelling. One that does not exist has no canonical path and is dropped.
    QSet<QString> skipped;
    for (const QString &folder : skipFolders)
        if (const QString real = QFileInfo(folder).canonicalFilePath(); !real.isEmpty()) skipped.insert(real);
    // A std::function, since the lambda has to call itself for subfolders. The skip test comes
    // first, so it also applies to a folder the user gave directly.
    std::function<void(const QString &)> addFolder = [&](const QString &path) {
        if (!skipped.isEmpty() && skipped.contains(QFileInfo(path).canonicalFilePath())) return;
        // Hidden files (such as the "._" companions some cameras and disks leave) are not photos.
        QStringList names = QDir(path).entryList(QDir::Files, QDir::Unsorted);
        std::sort(names.begin(), names.end(), text::naturalLess);  // as a file manager lists them
        for (const QString &name : names) {
            if (isSupportedImage(path + u'/' + name))
                out << path + u'/' + name;
            else if (others)
                *others << path + u'/' + name;
        }
        if (undecodable)
            for (const QString &name : undecodableNames(path)) *undecodable << path + u'/' + name;
        if (!recursive) return;
        // Folders reached through a link are left out: they may lead back up.
        QStringList folders = QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
        std::sort(folders.begin(), folders.end(), text::naturalLess);
        for (const QString &folder : folders) addFolder(path + u'/' + folder);
    };
    for (const QString &arg : given) {
        const QString path = QDir::cleanPath(QFileInfo(arg).absoluteFilePath());
        if (!QFileInfo(path).isDir()) {
            // Anything that is not a folder passes through unchecked, even a missing file or an
            // unsupported type, and repeated paths stay repeated.
            out << path;
            continue;
        }
        addFolder(path);
    }
    return out;
}

int FileSelectionService::unrelatedFiles(const QStringList &others) {
    return int(std::count_if(others.begin(), others.end(), [](const QString &path) {
        return !photo_files::travelsWithPhotos(pathtext::baseName(path));
    }));
}

std::vector<FileSelectionService::ShotCompanions> FileSelectionService::missingShotMembers(const QStringList &paths) {
    std::vector<ShotCompanions> out;
    // Starts as the given paths and grows with each companion found, so a file is reported once at
    // most. With A.CR2 and A.JPG given and A.HEIC beside them, A.HEIC goes to A.CR2 and A.JPG gets
    // no entry. The comparison is of whole path strings against absolute ones, so the paths passed
    // in must be absolute.
    QSet<QString> given;
    for (const QString &path : paths) given.insert(QDir::cleanPath(path));
    QHash<QString, QStringList> folders;  // each folder's photos, listed once
    for (const QString &path : paths) {
        const QFileInfo info(path);
        const QString folder = info.absolutePath();
        auto listed = folders.find(folder);
        if (listed == folders.end()) {
            QStringList names = QDir(folder).entryList(QDir::Files, QDir::Unsorted);
            std::sort(names.begin(), names.end(), text::naturalLess);
            QStringList photos;
            for (const QString &name : names)
                if (isSupportedImage(folder + u'/' + name)) photos << folder + u'/' + name;
            listed = folders.insert(folder, photos);
        }
        const QString base = pathtext::withoutExtension(info.fileName()).toLower();
        ShotCompanions companions{path, {}, {}};
        for (const QString &other : *listed) {
            if (given.contains(other) || pathtext::withoutExtension(pathtext::baseName(other)).toLower() != base)
                continue;
            companions.members << other;
            given.insert(other);
        }
        if (companions.members.isEmpty()) continue;
        // The sidecars the whole shot moves, but for those the photo moves alone.
        const auto isFile = [](const QString &p) { return posix_files::isRegularFile(p); };
        // Sidecars are worked out twice, for the photo alone and for the whole shot; the
        // difference is what the other members add.
        QStringList alone;
        for (const CompanionMove &sidecar : companionMoves({path}, base, isFile)) alone << sidecar.from;
        for (const CompanionMove &sidecar : companionMoves(QStringList{path} + companions.members, base, isFile))
            if (!alone.contains(sidecar.from)) companions.sidecars << sidecar.from;
        out.push_back(std::move(companions));
    }
    return out;
}
