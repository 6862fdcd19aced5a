/*
 * Turns photo, RAW, HEIF and video files into previews that fill a box, decoding in the background
 * and keeping the results in a cache of limited size. want fills a queue, loops of drain on the
 * pool's threads decode its jobs and insert the results, and ready then tells that cached can
 * answer. One key of path, file size, modification time and box ties these steps together, so a
 * changed file misses its old entry. The queue, the cache and the counts are shared under mutex_.
 */
#include "services/thumbnail_service.h"

#include "models/photo_files.h"
#include "services/raw_preview.h"
#include "utils/priority.h"
#include "utils/text.h"

#include <libheif/heif.h>
#include <sys/stat.h>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>
#include <QThread>
#include <cmath>
#include <mutex>
#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {

// The size that covers `box` with the proportions of `source`, never larger than the source.
QSize coverSize(QSize source, QSize box) {
    if (!source.isValid() || box.isEmpty()) return source;
    // The larger ratio decides, so neither side falls short of the box: 4096x2048 for a box of
    // 256x256 has the ratios 0.0625 and 0.125 and gives 512x256. The cap at 1.0 keeps small images
    // as they are.
    const double scale =
        std::min(1.0, std::max(double(box.width()) / source.width(), double(box.height()) / source.height()));
    return {std::max(1, int(std::ceil(source.width() * scale))), std::max(1, int(std::ceil(source.height() * scale)))};
}

QImage decodeHeif(const QString &path, QSize box) {
    static std::once_flag once;
    std::call_once(once, [] { heif_init(nullptr); });
    heif_context *context = heif_context_alloc();
    heif_image_handle *primary = nullptr, *chosen = nullptr;
    heif_image *decoded = nullptr;
    QImage out;
    if (heif_context_read_from_file(context, QFile::encodeName(path).constData(), nullptr).code == heif_error_Ok &&
        heif_context_get_primary_image_handle(context, &primary).code == heif_error_Ok) {
        chosen = primary;
        // A stored thumbnail is enough when it covers the box.
        const int thumbnails = heif_image_handle_get_number_of_thumbnails(primary);
        if (thumbnails > 0) {
            std::vector<heif_item_id> ids(static_cast<size_t>(thumbnails));
            heif_image_handle_get_list_of_thumbnail_IDs(primary, ids.data(), thumbnails);
            heif_image_handle *thumb = nullptr;
            if (heif_image_handle_get_thumbnail(primary, ids.front(), &thumb).code == heif_error_Ok) {
                if (heif_image_handle_get_width(thumb) >= box.width() &&
                    heif_image_handle_get_height(thumb) >= box.height())
                    chosen = thumb;
                else
                    heif_image_handle_release(thumb);
            }
        }
        if (heif_decode_image(chosen, &decoded, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code ==
            heif_error_Ok) {
            int stride = 0;
            const uint8_t *data = heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
            const int w = heif_image_get_width(decoded, heif_channel_interleaved);
            const int h = heif_image_get_height(decoded, heif_channel_interleaved);
            if (data && w > 0 && h > 0) {
                // view borrows libheif's pixels, so decoded must not be released before the
                // scaling is done; the change of format gives out pixels of its own.
                const QImage view(data, w, h, stride, QImage::Format_RGBA8888);
                out = view.scaled(coverSize(view.size(), box), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                          .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            }
        }
    }
    if (decoded) heif_image_release(decoded);
    if (chosen && chosen != primary) heif_image_handle_release(chosen);
    if (primary) heif_image_handle_release(primary);
    heif_context_free(context);
    return out;
}

}  // namespace

ThumbnailService::ThumbnailService(qint64 cacheBytes, int threads, bool naive)
    : cacheBytes_(cacheBytes), naive_(naive) {
    pool_.setMaxThreadCount(threads > 0 ? threads : std::max(1, QThread::idealThreadCount()));
}

ThumbnailService::~ThumbnailService() {
    {
        std::lock_guard lock(mutex_);
        // Workers leave their loop when the queue is empty, so clearing it limits the wait to the
        // jobs already running. The lock has to be given up before waiting, since those workers
        // need it to finish.
        queue_.clear();
    }
    pool_.waitForDone();
}

namespace {

// The middle of `image` that has the box's proportions, scaled to exactly the box: drawn later
// pixel for pixel, with no scaling on the UI thread.
QImage coverCrop(const QImage &image, QSize box) {
    if (image.isNull() || box.isEmpty()) return image;
    const double scale = std::max(double(box.width()) / image.width(), double(box.height()) / image.height());
    // 512x256 for a box of 128x128 has the scale 0.5 and a middle part of 256x256 starting at x
    // 128, y 0. An image smaller than the box is enlarged to it. The limit to the image's own size
    // catches rounding up past its edge.
    const QSize shown(std::min(image.width(), int(std::ceil(box.width() / scale))),
                      std::min(image.height(), int(std::ceil(box.height() / scale))));
    const QRect crop(QPoint((image.width() - shown.width()) / 2, (image.height() - shown.height()) / 2), shown);
    return image.copy(crop)
        .scaled(box, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage decodeFile(const QString &path, QSize box) {
    const QString extension = pathtext::extension(path).toLower();
    if (extension == QLatin1String(".heic") || extension == QLatin1String(".heif")) return decodeHeif(path, box);
    if (photo_files::isRawName(path)) return rawPreview(path, box);
    if (photo_files::isVideoName(path)) {
        // A video shows its camera's thumbnail when it has one.
        const QString thumbnail = photo_files::videoThumbnail(path);
        return thumbnail.isEmpty() ? QImage() : decodeFile(thumbnail, box);
    }
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (stored.isValid() && !box.isEmpty()) {
        // The size is the stored one, before the EXIF orientation turns it.
        QSize target = box;
        // The flag is one bit shared by every quarter turn, mirrored or not. A box of 256x512
        // becomes 512x256, so 4096x3072 stored is decoded at 512x384 and then turned to 384x512.
        if (reader.transformation() & QImageIOHandler::TransformationRotate90) target.transpose();
        const QSize scaled = coverSize(stored, target);
        if (scaled != stored) reader.setScaledSize(scaled);
    }
    return reader.read();
}

}  // namespace

QImage ThumbnailService::decode(const QString &path, QSize box) { return decodeFile(path, box); }

QImage ThumbnailService::preview(const QString &path, QSize box) { return coverCrop(decodeFile(path, box), box); }

QString ThumbnailService::keyFor(const Request &request) {
    // A plain stat: asking Qt for the time would look up the time zone every time.
    struct stat st {};
    // When the call fails, size and time count as 0, so the key is still well formed.
    if (::stat(QFile::encodeName(request.path).constData(), &st) != 0) st = {};
#ifdef __APPLE__
    const qint64 modified = qint64(st.st_mtimespec.tv_sec) * 1'000'000'000 + st.st_mtimespec.tv_nsec;
#else
    const qint64 modified = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
#endif
    return QStringLiteral("%1\n%2\n%3\n%4x%5")
        .arg(request.path, QString::number(qint64(st.st_size)), QString::number(modified),
             QString::number(request.size.width()), QString::number(request.size.height()));
}

std::optional<ThumbnailService::Preview> ThumbnailService::cached(const Request &request) {
    if (naive_) {
        const QImage image = decode(request.path, {});
        return Preview{image.isNull(), image};
    }
    const QString key = keyFor(request);
    std::lock_guard lock(mutex_);
    auto it = index_.constFind(key);
    if (it == index_.constEnd()) return std::nullopt;
    // Moving the node keeps its iterator valid, so index_ needs no change.
    lru_.splice(lru_.begin(), lru_, *it);  // now the most recent
    return (*it)->preview;
}

void ThumbnailService::want(const QList<Request> &requests) {
    if (naive_) return;
    std::lock_guard lock(mutex_);
    // Each call replaces the queue, so requests no longer wanted are dropped, while running jobs
    // go on. Keys that are cached, running or already queued are skipped; a cached failure counts
    // too, so it is not tried again while its entry lasts.
    queue_.clear();
    QSet<QString> queued;
    for (const Request &request : requests) {
        const QString key = keyFor(request);
        if (index_.contains(key) || running_.contains(key) || queued.contains(key)) continue;
        queued.insert(key);
        queue_.append({key, request});
    }
    // workers_ counts the loops of drain not yet ended: with 8 threads, 3 jobs and 1 loop running,
    // 2 more start.
    const int wanted = std::min<int>(pool_.maxThreadCount(), static_cast<int>(queue_.size()));
    while (workers_ < wanted) {
        ++workers_;
        pool_.start([this] { drain(); });
    }
}

void ThumbnailService::drain() {
#ifdef __linux__
    // Decoding is background work: the UI thread is served first.
    static thread_local bool lowered = [] {
        return ::setpriority(PRIO_PROCESS, pid_t(::syscall(SYS_gettid)), kBackgroundNiceness) == 0;
    }();
    Q_UNUSED(lowered);
#endif
    for (;;) {
        std::pair<QString, Request> job;
        {
            std::lock_guard lock(mutex_);
            if (queue_.isEmpty()) {
                // Given up under the same lock that found the queue empty: otherwise want could
                // add a job, count this worker as present and start none.
                --workers_;
                return;
            }
            job = queue_.takeFirst();
            running_.insert(job.first);
        }
        // Decoding runs without the lock. The key dates from before the read, so if the file
        // changed meanwhile, a good image is kept under the old key and the next request misses
        // it.
        QImage image = preview(job.second.path, job.second.size);
        const bool failed = image.isNull();
        if (failed && keyFor(job.second) != job.first) {
            // The file changed while it was read (an apply writing it): not a broken file. It is
            // decoded again when next wanted.
            std::lock_guard lock(mutex_);
            running_.remove(job.first);
            continue;
        }
        {
            std::lock_guard lock(mutex_);
            if (failed)
                failed_.insert(job.second.path, job.first);
            else
                failed_.remove(job.second.path);
        }
        insert(job.first, Preview{failed, std::move(image)});
        Q_EMIT ready(job.second.path);
    }
}

void ThumbnailService::insert(const QString &key, Preview preview) {
    std::lock_guard lock(mutex_);
    running_.remove(key);
    if (auto old = index_.constFind(key); old != index_.constEnd()) {
        bytes_ -= (*old)->bytes;
        lru_.erase(*old);
        index_.remove(key);
    }
    // A null image has no bytes; the floor of 64 makes failures count towards the limit too. The
    // size is taken before the preview is moved away.
    const qint64 bytes = std::max<qint64>(preview.image.sizeInBytes(), 64);
    lru_.push_front({key, std::move(preview), bytes});
    index_.insert(key, lru_.begin());
    bytes_ += bytes;
    // The least recent go first, but the newest stays even when it alone exceeds the limit. With a
    // limit of 1,000,000 bytes and images of 160,000, the seventh makes 1,120,000 and one is
    // dropped.
    while (bytes_ > cacheBytes_ && lru_.size() > 1) {
        bytes_ -= lru_.back().bytes;
        index_.remove(lru_.back().key);
        lru_.pop_back();
    }
}

qint64 ThumbnailService::cachedBytes() const {
    std::lock_guard lock(mutex_);
    return bytes_;
}

bool ThumbnailService::hasFailed(const QString &path) const {
    // The key is copied out so that the file is asked for its details without the lock. Its last
    // section, the box, is left out of the comparison, so a failure at one size holds for all.
    QString key;
    {
        std::lock_guard lock(mutex_);
        key = failed_.value(path);
    }
    // A key names the file's size and time: a file changed since is no longer known to fail.
    return !key.isEmpty() && key.section(u'\n', 0, -2) == keyFor({path, {}}).section(u'\n', 0, -2);
}

int ThumbnailService::pendingCount() const {
    // A job moves from queue_ to running_ under one lock, so it is counted exactly once.
    std::lock_guard lock(mutex_);
    return static_cast<int>(queue_.size() + running_.size());
}
