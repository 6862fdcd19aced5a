/*
 * Checks paths and moves whole buffers through file descriptors with plain system calls. lstat()
 * looks at the path itself, while stat() and open() follow links. readFile() rests on
 * readFileInto(), which opens the path and leaves the reading to readWhole(). The reading and
 * writing loops repeat a call that a signal interrupted (EINTR).
 */
#include "platform/posix_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <cerrno>
#include <cstring>

namespace posix_files {

bool occupied(const QString &path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool isRegularFile(const QString &path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isFileFollowingLinks(const QString &path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// Call it right after the failure, since later calls may change errno.
QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

bool writeAll(int fd, const QByteArray &bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        // write() may take fewer bytes than offered, so the next round goes on from done.
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

QByteArray readAll(int fd, bool *ok) {
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *ok = false;
            return bytes;
        }
        if (n == 0) break;
        bytes.append(buffer, n);
    }
    *ok = true;
    return bytes;
}

}  // namespace posix_files

std::optional<QByteArray> posix_files::readFile(const QString &path) {
    QByteArray bytes;
    if (!readFileInto(path, bytes)) return std::nullopt;
    return bytes;
}

bool posix_files::readWhole(int fd, QByteArray &bytes) {
    // The size is taken once: a file that shrinks meanwhile gives false, and bytes added later are
    // not read. pread() leaves the descriptor's own position where it was.
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    bytes.resize(qsizetype(st.st_size));
    qsizetype at = 0;
    while (at < bytes.size()) {
        const ssize_t got = ::pread(fd, bytes.data() + at, size_t(bytes.size() - at), off_t(at));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        at += got;
    }
    return true;
}

// On false, bytes may already be resized or partly filled.
bool posix_files::readFileInto(const QString &path, QByteArray &bytes) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = readWhole(fd, bytes);
    ::close(fd);
    return ok;
}
