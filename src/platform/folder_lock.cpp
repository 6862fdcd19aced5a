/*
 * Takes exclusive flock locks on folders through a file descriptor that each lock object owns.
 * foldersToLock() turns files into a sorted list of folders, lockFolders() takes them in the order
 * given, and the returned objects keep the locks until they are destroyed. Moving an object hands
 * its descriptor over and leaves -1 behind, so it is closed once.
 */
#include "platform/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cerrno>
#include <set>
#include <utility>

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

FolderLock::FolderLock(FolderLock &&other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FolderLock &FolderLock::operator=(FolderLock &&other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FolderLock::Outcome FolderLock::tryLock(const QString &folder) {
    if (fd_ >= 0) return Outcome::locked;
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Outcome::unavailable;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        fd_ = fd;
        return Outcome::locked;
    }
    // close() may change errno, so the reason is kept first.
    const int code = errno;
    ::close(fd);
    return code == EWOULDBLOCK ? Outcome::busy : Outcome::unavailable;
}

std::optional<std::vector<FolderLock>> lockFolders(const QStringList &folders,
                                                   const std::function<void(const QString &)> &waiting,
                                                   const std::function<bool()> &stopRequested) {
    std::vector<FolderLock> locks;
    for (const QString &folder : folders) {
        FolderLock lock;
        bool told = false;
        // Only busy is retried. A folder that cannot be opened ends the loop too, and its entry
        // goes into the result without being held.
        while (lock.tryLock(folder) == FolderLock::Outcome::busy) {
            if (!told && waiting) waiting(folder);
            told = true;
            // Returning here destroys the locks taken so far, which releases them.
            if (stopRequested && stopRequested()) return std::nullopt;
            QThread::msleep(100);
        }
        locks.push_back(std::move(lock));
    }
    return locks;
}

QStringList foldersToLock(const QStringList &files) {
    std::set<QString> folders;
    for (const QString &file : files) {
        // Links are resolved, so two paths to one folder give one entry. The result is empty for a
        // missing folder, which is left out.
        const QString folder = QFileInfo(QFileInfo(file).absolutePath()).canonicalFilePath();
        if (!folder.isEmpty()) folders.insert(folder);
    }
    return QStringList(folders.begin(), folders.end());
}
