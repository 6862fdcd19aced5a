#include "platform/verified_copy.h"

#include "platform/posix_files.h"
#include "utils/tr.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QScopeGuard>

namespace verified_copy {

namespace {

constexpr qint64 kPiece = 1024 * 1024;

int openToRead(const QString &path) { return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC); }

// Reads the open file to its end in pieces, each given to `take`; false on a read failure or when
// `take` says so.
template <typename Take>
bool readPieces(int fd, QByteArray &piece, Take take) {
    piece.resize(kPiece);
    for (;;) {
        const ssize_t got = ::read(fd, piece.data(), size_t(piece.size()));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        if (!take(QByteArrayView(piece.constData(), got))) return false;
    }
}

std::optional<QByteArray> sumOf(int fd, SumKind kind) {
    Checksum sum(kind);
    QByteArray piece;
    if (!readPieces(fd, piece, [&](QByteArrayView bytes) {
            sum.add(bytes);
            return true;
        }))
        return std::nullopt;
    return sum.hex();
}

}  // namespace

SumKind kindOf(QByteArrayView sum) {
    const qsizetype dash = sum.indexOf('-');
    return (dash < 0 ? sum.size() : dash) == 32 ? SumKind::md5 : SumKind::xxh64;
}

bool streamed(const QString &path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size <= kWholeInMemory)
        return false;
    const int fd = openToRead(path);
    if (fd < 0) return false;
    unsigned char head[2] = {};
    const bool jpeg = ::read(fd, head, 2) == 2 && head[0] == 0xFF && head[1] == 0xD8;
    ::close(fd);
    return !jpeg;
}

std::optional<QByteArray> sumOfFile(const QString &path, SumKind kind, bool fromDisk) {
    const int fd = openToRead(path);
    if (fd < 0) return std::nullopt;
    const auto closing = qScopeGuard([fd] { ::close(fd); });
    if (fromDisk) {
        // Pages still dirty are not dropped: they go to the disk first.
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    }
    return sumOf(fd, kind);
}

bool copyFile(const QString &from, const QString &to, QString *error, const QByteArray &expected, QByteArray *sum) {
    const int in = openToRead(from);
    if (in < 0) {
        *error = posix_files::systemError();
        return false;
    }
    const auto closingIn = qScopeGuard([in] { ::close(in); });
    const QByteArray name = QFile::encodeName(to);
    const int out = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) {
        *error = posix_files::systemError();
        return false;
    }
    const SumKind kind = expected.isEmpty() ? SumKind::xxh64 : kindOf(expected);
    Checksum hash(kind);
    QByteArray piece;
    bool wrote = true;
    const bool read = readPieces(in, piece, [&](QByteArrayView bytes) {
        hash.add(bytes);
        wrote = posix_files::writeAll(out, QByteArray::fromRawData(bytes.data(), bytes.size()));
        return wrote;
    });
    const bool synced = read && wrote && ::fdatasync(out) == 0;
    if (!synced) *error = posix_files::systemError();
    ::close(out);
    const QByteArray copied = hash.hex();
    if (synced && !expected.isEmpty() && copied != expected) {
        *error = trc("VerifiedCopy", "the file changed while it was copied");
    } else if (synced && sumOfFile(to, kind, true) != copied) {
        *error = trc("VerifiedCopy", "the copy does not read back as the file");
    } else if (synced) {
        if (sum) *sum = copied;
        return true;
    }
    ::unlink(name.constData());
    return false;
}

}  // namespace verified_copy
