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
    // is, a folder as its photos (supported, not hidden, not recursive, in natural order). Entries of
    // a folder whose names are not valid UTF-8 go to `undecodable` (Qt's listing leaves them out).
    // With `recursive`, a folder's subfolders (not hidden) come too, each after the photos of the
    // folder above it. `notPhotos` counts the folders' files that are neither photos nor sidecars
    // (videos, a camera's .THM and .CTG files), which are left where they are. `skipFolder` (a copy's
    // destination, which may lie on the card) is never walked.
    static QStringList photoPathsIn(const QStringList &given, QStringList *undecodable = nullptr,
                                    bool recursive = false, int *notPhotos = nullptr, const QString &skipFolder = {});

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
