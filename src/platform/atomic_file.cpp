/*
 * Writes files in two ways, both from a source read in pieces; the byte-array forms wrap their
 * bytes in a QBuffer and pass them on. writeFileAtomically fills a temporary file and renames it
 * over the target, so a failed write leaves the old content. writeFileInPlace overwrites the
 * existing file, so a failure after the first byte can leave old and new content mixed.
 */
#include "platform/atomic_file.h"

#include "platform/errors.h"
#include "utils/tr.h"

#include <fcntl.h>
#include <unistd.h>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstring>

void syncFolder(const QString &folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Best effort: a failure here is not reported to the caller.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

namespace {

constexpr qint64 kPiece = 1 << 20;

QString sourceError(QIODevice &source) {
    return source.errorString().isEmpty() ? trc("AtomicFile", "its source ended early") : source.errorString();
}

}  // namespace

void writeFileAtomically(const QString &path, const QByteArray &bytes, bool syncItsFolder) {
    QBuffer source;
    source.setData(bytes);
    source.open(QIODevice::ReadOnly);
    writeFileAtomically(path, source, bytes.size(), syncItsFolder);
}

void writeFileAtomically(const QString &path, QIODevice &source, qint64 size, bool syncItsFolder) {
    QSaveFile file(path);
    auto fail = [&](const QString &reason) {
        file.cancelWriting();
        return IoError(trc("AtomicFile", "Could not write %1: %2").arg(path, reason));
    };
    if (!file.open(QIODevice::WriteOnly)) throw fail(file.errorString());
    for (qint64 left = size; left > 0;) {
        const QByteArray piece = source.read(std::min(left, kPiece));
        if (piece.isEmpty()) throw fail(sourceError(source));
        if (file.write(piece) != piece.size()) throw fail(file.errorString());
        left -= piece.size();
    }
    if (!file.flush()) throw fail(file.errorString());
    // The data must be on disk before commit() renames the file; otherwise a power loss could
    // leave the new name on an empty file.
    if (::fsync(file.handle()) != 0) throw fail(QString::fromLocal8Bit(std::strerror(errno)));
    if (!file.commit()) throw IoError(trc("AtomicFile", "Could not write %1: %2").arg(path, file.errorString()));
    if (syncItsFolder) syncFolder(QFileInfo(path).absolutePath());
}

void writeFileInPlace(const QString &path, const QByteArray &bytes) {
    QBuffer source;
    source.setData(bytes);
    source.open(QIODevice::ReadOnly);
    writeFileInPlace(path, source, bytes.size());
}

void writeFileInPlace(const QString &path, QIODevice &source, qint64 size) {
    // Without O_CREAT the file must exist already.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    // Takes the error code by value, because close() may overwrite errno.
    auto fail = [&](int code) {
        if (fd >= 0) ::close(fd);
        return IoError(
            trc("AtomicFile", "Could not write %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(code))));
    };
    if (fd < 0) throw fail(errno);
    // posix_fallocate returns its error instead of setting errno, and refuses a length of 0, hence
    // the minimum of 1. A file system that cannot reserve room is let through.
    if (const int code = ::posix_fallocate(fd, 0, off_t(std::max<qint64>(1, size)));
        code != 0 && code != EOPNOTSUPP && code != EINVAL)
        throw fail(code);
    for (qint64 at = 0; at < size;) {
        const QByteArray piece = source.read(std::min(size - at, kPiece));
        if (piece.isEmpty()) {
            ::close(fd);
            throw IoError(trc("AtomicFile", "Could not write %1: %2").arg(path, sourceError(source)));
        }
        for (qsizetype done = 0; done < piece.size();) {
            // A short write is no error: if 60 of 100 bytes are taken, the next round writes the
            // other 40 at offset at + 60.
            const ssize_t n = ::pwrite(fd, piece.constData() + done, size_t(piece.size() - done), off_t(at + done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) throw fail(n < 0 ? errno : ENOSPC);
            done += n;
        }
        at += piece.size();
    }
    // Cuts off what a longer old file had past the new end, or the one byte reserved when size is
    // 0.
    if (::ftruncate(fd, off_t(size)) != 0 || ::fdatasync(fd) != 0) throw fail(errno);
    ::close(fd);
}
