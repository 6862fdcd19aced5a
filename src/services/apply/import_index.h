#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>

// Which photos were already copied into a destination, by their content: cameras reuse file
// names, so the name says nothing. One line per copy in "<documents>/import_index.jsonl": the
// destination, the hash of the photo's bytes as read from the card, and the copy's path. A copy
// that is no longer there (undone, deleted) no longer counts.
class ImportIndex {
public:
    // The copies into `destination` (an absolute, clean path).
    ImportIndex(const QString &documentsDir, QString destination);
    ~ImportIndex();
    ImportIndex(const ImportIndex &) = delete;
    ImportIndex &operator=(const ImportIndex &) = delete;

    // The copy of the photo with this hash, while it is there.
    std::optional<QString> find(const QByteArray &hash) const;
    // Notes a copy; it reaches the file at once (synced by `flush`). Throws IoError.
    void add(const QByteArray &hash, const QString &copy);
    void flush();

    // The hash of a photo's bytes by which copies are known and checked.
    static QByteArray hashOf(QByteArrayView bytes);

private:
    QString path_, destination_;
    QHash<QByteArray, QString> copies_;
    int fd_ = -1;
};
