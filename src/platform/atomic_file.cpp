#include "platform/atomic_file.h"

#include "utils/errors.h"

#include <fcntl.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstring>

void syncFolder(const QString &folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void writeFileAtomically(const QString &path, const QByteArray &bytes, bool syncItsFolder) {
    QSaveFile file(path);
    auto fail = [&](const QString &reason) {
        file.cancelWriting();
        return IoError(QStringLiteral("Could not write %1: %2").arg(path, reason));
    };
    if (!file.open(QIODevice::WriteOnly)) throw fail(file.errorString());
    if (file.write(bytes) != bytes.size() || !file.flush()) throw fail(file.errorString());
    if (::fsync(file.handle()) != 0) throw fail(QString::fromLocal8Bit(std::strerror(errno)));
    if (!file.commit()) throw IoError(QStringLiteral("Could not write %1: %2").arg(path, file.errorString()));
    if (syncItsFolder) syncFolder(QFileInfo(path).absolutePath());
}

void writeFileInPlace(const QString &path, const QByteArray &bytes) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    auto fail = [&](int code) {
        if (fd >= 0) ::close(fd);
        return IoError(QStringLiteral("Could not write %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(code))));
    };
    if (fd < 0) throw fail(errno);
    if (const int code = ::posix_fallocate(fd, 0, off_t(std::max<qsizetype>(1, bytes.size())));
        code != 0 && code != EOPNOTSUPP && code != EINVAL)
        throw fail(code);
    for (qsizetype at = 0; at < bytes.size();) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + at, size_t(bytes.size() - at), off_t(at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw fail(n < 0 ? errno : ENOSPC);
        at += n;
    }
    if (::ftruncate(fd, off_t(bytes.size())) != 0 || ::fdatasync(fd) != 0) throw fail(errno);
    ::close(fd);
}
