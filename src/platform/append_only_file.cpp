/*
 * Keeps a descriptor and the length of the entries behind it in step. open sets both; append notes
 * the length, writes, then syncs, and if either step fails cutBack truncates to the noted length.
 * cutBack returns false so that it can end the caller's return expression.
 */
#include "platform/append_only_file.h"

#include "platform/posix_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <cerrno>

AppendOnlyFile::~AppendOnlyFile() { close(); }

void AppendOnlyFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool AppendOnlyFile::open(const QString &path, Open how, bool lines) {
    close();
    // Appending mode puts the next write at the new end after a cut, with no seek; read access is
    // for the backward scan below.
    const int flags = O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | (how == Open::create ? O_EXCL : 0);
    fd_ = ::open(QFile::encodeName(path).constData(), flags, 0600);
    if (fd_ < 0) return false;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        const int error = errno;
        close();
        errno = error;
        return false;
    }
    size_ = st.st_size;
    if (!lines || size_ == 0) return true;
    // A last line without its line break was being written when a kill came: it goes.
    qint64 end = size_;
    // Stops just after the last line break: "a\nbc" goes from 4 to 2, and a file without one goes
    // to 0.
    char c = 0;
    while (end > 0 && ::pread(fd_, &c, 1, end - 1) == 1 && c != '\n') --end;
    if (end == size_) return true;
    if (::ftruncate(fd_, end) != 0) {
        const int error = errno;
        close();
        errno = error;
        return false;
    }
    size_ = end;
    return true;
}

bool AppendOnlyFile::write(const QByteArray &bytes) {
    if (!posix_files::writeAll(fd_, bytes)) return false;
    size_ += bytes.size();
    return true;
}

bool AppendOnlyFile::cutBack(qint64 to) {
    // Truncating and syncing may overwrite errno, and the caller needs the first failure's reason.
    const int error = errno;
    if (::ftruncate(fd_, to) == 0) {
        size_ = to;
        ::fdatasync(fd_);
    }
    errno = error;
    return false;
}

bool AppendOnlyFile::sync(Sync how) {
    if (how == Sync::none) return true;
    return (how == Sync::full ? ::fsync(fd_) : ::fdatasync(fd_)) == 0;
}

bool AppendOnlyFile::append(const QByteArray &entry, Sync how) {
    const qint64 before = size_;
    if (!write(entry)) return cutBack(before);
    return sync(how) || cutBack(before);
}
