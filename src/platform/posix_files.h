#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Small POSIX helpers shared by the code that works on file descriptors and must not follow links.
namespace posix_files {

// Something (a file, a folder, a link, even a dangling one) is at the path.
bool occupied(const QString &path);
// A regular file at the path itself; a symbolic link is not one, wherever it leads.
bool isRegularFile(const QString &path);
// A regular file at the path or where a link there leads.
bool isFileFollowingLinks(const QString &path);

// The system's description of the last error (errno).
QString systemError();
// Writes all bytes, retrying after signals. False on any failure (errno tells why).
bool writeAll(int fd, const QByteArray &bytes);
// Reads until the end. `ok` is false on a read failure (errno tells why).
QByteArray readAll(int fd, bool *ok);
// A whole file's bytes (links followed), read at once; none when it cannot be read whole.
std::optional<QByteArray> readFile(const QString &path);
// The file open at `fd`, from its start to its end, into `bytes`, whose room is used again (a large
// buffer filled anew costs a page fault per page). False when it cannot be read whole.
bool readWhole(int fd, QByteArray &bytes);
// As readFile, into `bytes` as readWhole does.
bool readFileInto(const QString &path, QByteArray &bytes);

}  // namespace posix_files
