#pragma once

#include <QByteArray>
#include <QString>

// A file written only at its end, an entry at a time: an apply's journal (a line per move), its
// undo data (an entry per file kept) and the import index (a line per copy). An entry is there
// whole or not at all: an append that fails (a full disk) is cut back to the entries before it,
// and the unfinished last line a kill left in a file of lines is cut off before the next append,
// so that no part of an entry ever runs into the next one. Readers take the entries up to the
// last whole one.
class AppendOnlyFile {
public:
    enum class Open {
        create,  // a new file only
        any,     // made if missing
    };

    AppendOnlyFile() = default;
    ~AppendOnlyFile();
    AppendOnlyFile(const AppendOnlyFile &) = delete;
    AppendOnlyFile &operator=(const AppendOnlyFile &) = delete;

    // Opens the file for appending, readable by its owner alone. With `lines`, its entries are
    // lines, and an unfinished last one is cut off. False with errno set when it cannot be.
    bool open(const QString &path, Open how, bool lines);
    bool isOpen() const { return fd_ >= 0; }
    // Appends one entry, synced as asked (its data, or with `full` its size and times too); false
    // with errno set when it could not be written whole, the file then cut back to its size before.
    enum class Sync { none, data, full };
    bool append(const QByteArray &entry, Sync sync);
    // Appends what `read` gives a piece at a time (an empty piece ends it) as one entry, after
    // `head`; false, cut back, when a write fails or `read` reports a failure.
    template <class Read>
    bool appendPieces(const QByteArray &head, Read read, Sync sync);
    // Makes what was appended durable, as asked; false with errno set when it cannot be.
    bool sync(Sync sync);
    qint64 size() const { return size_; }
    int handle() const { return fd_; }
    void close();

private:
    bool write(const QByteArray &bytes);
    bool cutBack(qint64 to);

    int fd_ = -1;
    qint64 size_ = 0;
};

template <class Read>
bool AppendOnlyFile::appendPieces(const QByteArray &head, Read read, Sync how) {
    const qint64 before = size_;
    if (!write(head)) return cutBack(before);
    for (;;) {
        bool failed = false;
        const QByteArray piece = read(&failed);
        if (failed || (!piece.isEmpty() && !write(piece))) return cutBack(before);
        if (piece.isEmpty()) break;
    }
    return sync(how) || cutBack(before);
}
