#pragma once

#include <QString>

// An exclusive advisory lock (flock) on a folder, held while the object lives. Other processes
// that lock the same folder this way wait for it or are told it is taken; nothing else is kept out.
class FolderLock {
public:
    enum class Outcome { locked, busy, unavailable };

    FolderLock() = default;
    ~FolderLock();
    FolderLock(FolderLock &&other) noexcept;
    FolderLock &operator=(FolderLock &&other) noexcept;
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    // Tries once without waiting. `unavailable` when the folder cannot be opened for locking.
    Outcome tryLock(const QString &folder);
    bool isHeld() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};
