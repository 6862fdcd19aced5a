#pragma once

#include "platform/append_only_file.h"
#include "utils/checksum.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// Which photos were already copied into a destination, by their content: cameras reuse file
// names, so the name says nothing. One line per copy in "<documents>/import_index.jsonl": the
// destination (its canonical path), the hash of the photo's bytes as read from the card, the
// copy's path and the hash of the copy as written. A photo counts as imported only while a file
// with that content lies at that path: a copy undone, replaced, edited or moved no longer counts.
// Runs and undos of every process share the file under a lock.
class ImportIndex {
public:
    struct Entry {
        QByteArray hash;  // of the photo as read
        QString copy;
        QByteArray copyHash;  // of the copy as written; empty in lines of earlier versions
    };

    // The copies into `destination` (a canonical path). Lines that cannot be read are skipped and
    // named in `warnings`.
    ImportIndex(const QString &documentsDir, QString destination, QStringList *warnings = nullptr);
    ~ImportIndex();
    ImportIndex(const ImportIndex &) = delete;
    ImportIndex &operator=(const ImportIndex &) = delete;

    // The copy of the photo with this hash, when one is still there as written. Reads the
    // candidates; safe from any thread.
    std::optional<Entry> find(const QByteArray &hash) const;
    // Notes a copy under its final name; the line reaches the file at once and the disk at `flush`
    // (until then the run's journal holds the copy). Safe from any thread. Throws IoError.
    void add(const Entry &entry);
    void flush();

    // Notes the copies of a run recovered from its journal. Throws IoError.
    static void addAll(const QString &documentsDir, const QString &destination, const std::vector<Entry> &entries);
    // Removes the lines of these copies (an undo removed them). Throws IoError.
    static void forget(const QString &documentsDir, const QSet<QString> &copies);

    // An index file's lines, each with its destination; `bad` receives the numbers (from 1) of the
    // lines that cannot be read. A last line cut short by a kill is not counted as bad.
    static std::vector<std::pair<QString, Entry>> parse(const QByteArray &bytes, QList<int> *bad = nullptr);

    // The hash by which photos and copies are known and checked. For a JPEG it is made of a hash of
    // its image data and one of the metadata around it, so that a copy whose metadata alone was
    // written is hashed from that metadata (`hashOfCopy`). `scanLength` receives the length of a
    // JPEG's image data (0 for other files).
    // XXH64 sums, unless `kind` asks for the MD5 ones that earlier versions stored.
    static QByteArray hashOf(const QByteArray &bytes, qint64 *scanLength = nullptr, SumKind kind = SumKind::xxh64);
    // As hashOfFile, for a copy of a photo (whose hash and image data's length are given) that a
    // write changed around its image data only: that image data is not read again. A copy whose
    // image data does not lie where it must is read whole.
    static std::optional<QByteArray> hashOfCopy(const QString &path, const QByteArray &originalHash, qint64 scanLength);
    // Of a regular file at the path (never through a link), in the kind of sum of the hash `like`
    // it is to be compared with; none when there is none or it cannot be read.
    static std::optional<QByteArray> hashOfFile(const QString &path, const QByteArray &like = {});
    // The same of whatever file the path names, links followed.
    static std::optional<QByteArray> hashOfContent(const QString &path, const QByteArray &like = {});
    // True when lines of earlier versions know photos by MD5 hashes: to find those, the photos must
    // be hashed that way too.
    bool holdsMd5() const { return holdsMd5_; }

private:
    // Opens the file for appending under the shared lock, if another process replaced it meanwhile.
    void reopenLocked();

    QString documents_, path_, destination_;
    mutable QMutex mutex_;
    QHash<QByteArray, std::vector<Entry>> copies_;  // by the photo's hash, oldest first
    bool holdsMd5_ = false;                         // set as the file is read; later lines are of this version
    AppendOnlyFile file_;
};
