#include "platform/verified_copy.h"

#include "platform/posix_files.h"
#include "utils/tr.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QScopeGuard>
#include <algorithm>
#include <cstring>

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

#ifdef __linux__
// Reads past the cache: in pieces this large, into room aligned as the file system asks (at most
// this much).
constexpr qsizetype kDirectPiece = 8 * 1024 * 1024;
constexpr qsizetype kDirectAlign = 4096;

enum class Direct { read, failed, cannot };

// The open file (O_DIRECT) read from the disk into `room`. `cannot` where the file system does not
// say that it reads this file past the cache (some read it through the cache all the same).
Direct readDirect(int fd, QByteArray &room, const std::function<bool(QByteArrayView)> &take) {
    struct statx info {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_SIZE | STATX_DIOALIGN, &info) != 0 || !(info.stx_mask & STATX_DIOALIGN) ||
        info.stx_dio_mem_align == 0 || info.stx_dio_offset_align == 0 || kDirectAlign % info.stx_dio_mem_align != 0 ||
        kDirectAlign % info.stx_dio_offset_align != 0)
        return Direct::cannot;
    const qsizetype rounded = (qsizetype(info.stx_size) + kDirectAlign - 1) / kDirectAlign * kDirectAlign;
    const qsizetype piece = std::clamp(rounded, kDirectAlign, kDirectPiece);
    if (room.size() < piece + kDirectAlign) room.resize(piece + kDirectAlign);
    const auto at = reinterpret_cast<quintptr>(room.data());
    char *buffer = room.data() + (kDirectAlign - at % kDirectAlign) % kDirectAlign;
    for (off_t offset = 0;;) {
        const ssize_t got = ::pread(fd, buffer, size_t(piece), offset);
        if (got < 0 && errno == EINTR) continue;
        // Only the first read can tell that such reads are refused; a later refusal is a failure.
        if (got < 0 && errno == EINVAL && offset == 0) return Direct::cannot;
        if (got < 0) return Direct::failed;
        if (got == 0) return Direct::read;
        if (!take(QByteArrayView(buffer, got))) return Direct::failed;
        offset += got;
        // A short read is the end of the file: a read from an unaligned offset would be refused.
        if (got % kDirectAlign != 0) return Direct::read;
    }
}
#endif

}  // namespace

bool readFromDisk(const QString &path, QByteArray &room, const std::function<bool(QByteArrayView)> &take) {
#ifdef __linux__
    if (const int direct = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECT | O_CLOEXEC); direct >= 0) {
        const Direct read = readDirect(direct, room, take);
        ::close(direct);
        if (read != Direct::cannot) return read == Direct::read;
    } else if (errno != EINVAL) {
        return false;
    }
#endif
    const int fd = openToRead(path);
    if (fd < 0) return false;
    const auto closing = qScopeGuard([fd] { ::close(fd); });
    // Pages still dirty are not dropped: they go to the disk first.
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    return readPieces(fd, room, take);
}

bool readsBackAs(const QString &path, QByteArrayView expected, QByteArray &room) {
    qsizetype at = 0;
    return readFromDisk(path, room,
                        [&](QByteArrayView piece) {
                            if (piece.size() > expected.size() - at ||
                                std::memcmp(piece.data(), expected.data() + at, size_t(piece.size())) != 0)
                                return false;
                            at += piece.size();
                            return true;
                        }) &&
           at == expected.size();
}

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
    // FF D8 are the two bytes a JPEG starts with. A file of exactly kWholeInMemory bytes has
    // already been turned away above.
    const bool jpeg = ::read(fd, head, 2) == 2 && head[0] == 0xFF && head[1] == 0xD8;
    ::close(fd);
    return !jpeg;
}

std::optional<QByteArray> sumOfFile(const QString &path, SumKind kind, bool fromDisk) {
    Checksum sum(kind);
    QByteArray piece;
    const auto add = [&](QByteArrayView bytes) {
        sum.add(bytes);
        return true;
    };
    if (fromDisk) {
        if (!readFromDisk(path, piece, add)) return std::nullopt;
        return sum.hex();
    }
    const int fd = openToRead(path);
    if (fd < 0) return std::nullopt;
    const auto closing = qScopeGuard([fd] { ::close(fd); });
    if (!readPieces(fd, piece, add)) return std::nullopt;
    return sum.hex();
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
