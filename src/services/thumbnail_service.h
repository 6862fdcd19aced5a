#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <list>
#include <mutex>
#include <optional>

// Previews of photo files for the photo list. Files are decoded off the UI thread, on a pool as
// wide as the machine has cores, scaled while decoding to the size a box needs (JPEG decodes at
// 1/2, 1/4 or 1/8 directly) and turned upright by their EXIF orientation; HEIC/HEIF through
// libheif. Results are kept in memory, bounded in bytes (least recently used out first), keyed
// by the file's path, size and modification time, so a rewritten or renamed file is decoded
// again. Only the previews last asked for are decoded: a request that is no longer wanted when
// its turn comes is dropped.
class ThumbnailService : public QObject {
    Q_OBJECT
public:
    struct Request {
        QString path;
        QSize size;  // the box in device pixels; the preview covers it
    };
    struct Preview {
        bool failed = false;  // the file could not be decoded
        QImage image;
    };

    // What the decoded previews may take: well over a thousand at the default card size, dozens of
    // screenfuls to scroll back through without decoding again.
    static constexpr qint64 kCacheBytes = 192ll * 1024 * 1024;
    // `naive` decodes at full size on the calling thread and keeps nothing (for the benchmark's
    // comparison).
    explicit ThumbnailService(qint64 cacheBytes = kCacheBytes, int threads = 0, bool naive = false);
    ~ThumbnailService() override;

    // The preview of the file for the box, when it has been decoded; none while it is pending.
    std::optional<Preview> cached(const Request &request);
    // Decodes these, in order, unless cached; queued decodes not among them are dropped.
    void want(const QList<Request> &requests);

    qint64 cachedBytes() const;
    int pendingCount() const;
    // True when the file, as it is now, could not be decoded for some box.
    bool hasFailed(const QString &path) const;

    // Decodes one file for a box: scaled at the source to cover it, upright. A null image when the
    // file cannot be decoded.
    static QImage decode(const QString &path, QSize box);
    // The decoded file cropped to the box's proportions and scaled to exactly its size.
    static QImage preview(const QString &path, QSize box);

Q_SIGNALS:
    // A preview of the file has been decoded (or has failed); emitted on the service's thread.
    void ready(const QString &path);

private:
    struct Entry {
        QString key;
        Preview preview;
        qint64 bytes;
    };
    static QString keyFor(const Request &request);
    void drain();
    void insert(const QString &key, Preview preview);

    const qint64 cacheBytes_;
    const bool naive_;
    QThreadPool pool_;
    mutable std::mutex mutex_;
    std::list<Entry> lru_;  // most recent first
    QHash<QString, std::list<Entry>::iterator> index_;
    qint64 bytes_ = 0;
    QList<std::pair<QString, Request>> queue_;  // key and request, in the order wanted
    QSet<QString> running_;
    QHash<QString, QString> failed_;  // path -> the key of a failed decode
    int workers_ = 0;
};
