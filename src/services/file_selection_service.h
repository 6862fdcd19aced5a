#pragma once

#include "platform/platform.h"

#include <QStringList>
#include <memory>
#include <vector>

// Lets the user pick photos in the native open dialog, and turns given paths into photos.
class FileSelectionService {
public:
    // A supported extension (any letter case) and an existing regular file (links followed).
    static bool isSupportedImage(const QString &path);

    explicit FileSelectionService(std::shared_ptr<FileDialogs> dialogs) : dialogs_(std::move(dialogs)) {}

    // The chosen files in the dialog's order; empty when cancelled. Several files may be chosen.
    QStringList pickPhotoPaths();

    // Paths given on a command line or opened from the desktop, as absolute paths: a file as it
    // is, a folder as its photos and videos (supported, not hidden, not recursive, in natural
    // order). Entries of a folder whose names are not valid UTF-8 go to `undecodable` (Qt's listing
    // leaves them out). With `recursive`, a folder's subfolders (not hidden) come too, each after the
    // photos of the folder above it. `others` receives the folders' other files (sidecars, a
    // video's .THM, a camera's .CTG files, an AVCHD CLIPINF), in the same order. `skipFolders` (a
    // copy's destinations, which may lie on the card) are never walked.
    static QStringList photoPathsIn(const QStringList &given, QStringList *undecodable = nullptr,
                                    bool recursive = false, QStringList *others = nullptr,
                                    const QStringList &skipFolders = {});
    // How many of `others` neither are sidecars nor travel with a photo (by name).
    static int unrelatedFiles(const QStringList &others);

    // The photos that come with a photo given alone: the other members of its shot (photos of its
    // folder named alike but for the extension, ignoring case) that `paths` lack, and their sidecars.
    struct ShotCompanions {
        QString photo;
        QStringList members;   // in natural order
        QStringList sidecars;  // that move with them
    };
    // For each path in order whose shot is not complete in `paths`.
    static std::vector<ShotCompanions> missingShotMembers(const QStringList &paths);

private:
    std::shared_ptr<FileDialogs> dialogs_;
};
