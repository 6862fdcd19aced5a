#include "platform/atomic_file.h"

#include "utils/errors.h"

#include <fcntl.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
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
