#pragma once

#include "platform/append_only_file.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

class QFile;
class QIODevice;

// What an apply's writes replace, kept beside its record so that undo can put the metadata back
// byte for byte. For a JPEG the bytes around the image data (the image data itself is never
// written, so a hash of it is enough); for other photos written in place a copy of the file; for
// a sidecar its bytes, or the fact that the write made it. Every entry carries a checksum of its
// line and one of its bytes: a damaged entry is never written back.
namespace undo_data {

// "<record>.undo": the file of a record's undo data, appended to as the apply writes: for each
// photo a JSON line, then the bytes it names.
QString fileOf(const QString &recordPath);

struct Kept {
    enum class Kind { jpeg, copy, sidecar, created };
    Kind kind = Kind::copy;
    QString photo;      // the photo, under its name when written (before any rename)
    QString target;     // the file written: the photo, or its sidecar
    qint64 offset = 0;  // the kept bytes, in the undo file
    qint64 size = 0;
    qint64 headSize = 0;   // jpeg: the kept bytes before the image data; the rest follows it
    QByteArray scanHash;   // jpeg: of the image data
    qint64 modified = -1;  // the target's modification time before the write (ms), or -1
    QByteArray after;      // the target's state once written; empty when the write did not end
    QByteArray sum;        // of the kept bytes
};

// Records, for one apply, what each write is about to replace. Safe to use from several threads.
class Writer {
public:
    // The file is made on the first keep.
    explicit Writer(QString path);
    ~Writer();
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    // Keeps what `target` holds now, before it is written; durably once sync() has returned, so
    // that photos written in one command need one sync. Throws IoError.
    void keep(const QString &photo, const QString &target);
    // Makes every entry kept so far durable. Throws IoError.
    void sync();
    // Notes the target's state after its write, for undo to tell later edits apart; false when it
    // cannot be noted (undo then leaves the target as it finds it, unless forced).
    bool written(const QString &target);
    qint64 bytes() const;

private:
    // Opens the file on the first entry; under the lock.
    void openLocked();
    QString path_;
    mutable QMutex mutex_;
    AppendOnlyFile file_;
    struct Noted {
        Kept::Kind kind;
        qint64 scanLength;  // of a JPEG's image data, which its write leaves as it is
    };
    QHash<QString, Noted> kept_;  // of each target kept
};

// An undo file as read back.
struct Contents {
    std::vector<Kept> kept;  // the entries whose lines check out, in the order kept
    QSet<QString> damaged;   // photos and targets named by entries that do not
    // Why the file cannot be read to its end ("" when it can): an entry there may be missing.
    QString cutShort;
};

// The entries of an undo file. `expectedSize` is what its record says it holds (-1: unknown): a
// shorter file is cut short. With `torn`, a last entry left unfinished by a kill is no damage: the
// run was interrupted before that write began.
Contents parse(QIODevice &file, qint64 expectedSize = -1, bool torn = false);
Contents read(const QString &path, qint64 expectedSize = -1, bool torn = false);

// The state of a target's bytes, in the form `Kept::after` holds (with the entry's kind of sum).
QByteArray stateOfBytes(const Kept &kept, const QByteArray &bytes);
// The target's state now; empty when it cannot be read or is gone.
QByteArray stateOf(const Kept &kept, const QString &path);

// Whether an entry's kept bytes are whole and match their checksum, read a piece at a time: "" when
// they do, else why not.
QString keptBytesProblem(const QString &path, const Kept &kept);
// Whether the kept bytes of an entry that holds a whole file (a copy or a sidecar) are what the
// file holds now, read a piece at a time.
bool holdsKeptBytes(const Kept &kept, const QString &file);

// The bytes the target had before the write, given its bytes now (whose image data must be the
// kept one for a JPEG); none when they cannot be made or fail their checksum (`why` says).
std::optional<QByteArray> before(const QString &path, const Kept &kept, const QByteArray &now, QString *why);

}  // namespace undo_data
