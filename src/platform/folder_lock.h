#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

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

// Locks every folder, in the order given, waiting while another process holds one: `waiting` is
// told the folder once, and `stopRequested` is asked every 100 ms. None when asked to stop.
std::optional<std::vector<FolderLock>> lockFolders(const QStringList &folders,
                                                   const std::function<void(const QString &)> &waiting,
                                                   const std::function<bool()> &stopRequested);

// The real folders of these files, each once, in a fixed order (so two runs never wait on each
// other's locks in turn).
QStringList foldersToLock(const QStringList &files);
