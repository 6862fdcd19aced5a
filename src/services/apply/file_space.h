#pragma once

#include "platform/file_moves.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <optional>

// Where an apply, its dry run and undo ask what lies at a path and move files. The disk itself, or
// the disk as it would be after the moves planned so far; tests give their own to provoke faults.
class FileSpace {
public:
    virtual ~FileSpace() = default;
    // Anything at the path: a file, a folder, a link (also a dangling one).
    virtual bool exists(const QString &path) const = 0;
    // A regular file, links followed: a photo the apply may write and rename.
    virtual bool isPhoto(const QString &path) const = 0;
    // A regular file at the path itself, never through a link: a sidecar that may move.
    virtual bool isFile(const QString &path) const = 0;
    // Moves without ever replacing what is at `to`.
    virtual RenameOutcome rename(const QString &from, const QString &to, QString *error) = 0;
    // True when the disk, not a cache, holds exactly `expected` for the copy at the path
    // (verified_copy::readsBackAs); `room` is scratch space, used again from call to call.
    virtual bool readsBackAs(const QString &path, QByteArrayView expected, QByteArray &room);
    // Makes one folder (its parent exists). False with the reason when it cannot.
    virtual bool makeFolder(const QString &path, QString *error);
    // Copies a file a piece at a time into a new one, read back from the disk and compared
    // (verified_copy::copyFile).
    virtual bool copyFile(const QString &from, const QString &to, QString *error, const QByteArray &expected = {},
                          QByteArray *sum = nullptr);
};

class DiskSpace : public FileSpace {
public:
    bool exists(const QString &path) const override;
    bool isPhoto(const QString &path) const override;
    bool isFile(const QString &path) const override;
    RenameOutcome rename(const QString &from, const QString &to, QString *error) override;
};

// The disk as it would be after the moves made through this space, none of which reaches the disk.
class PlannedSpace final : public FileSpace {
public:
    bool exists(const QString &path) const override;
    bool isPhoto(const QString &path) const override;
    bool isFile(const QString &path) const override;
    RenameOutcome rename(const QString &from, const QString &to, QString *error) override;
    bool makeFolder(const QString &path, QString *error) override;

private:
    bool planned(const QString &path, bool (DiskSpace::*onDisk)(const QString &) const) const;

    DiskSpace disk_;
    QSet<QString> taken_, freed_, folders_;
};
