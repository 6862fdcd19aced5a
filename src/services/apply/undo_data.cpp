#include "services/apply/undo_data.h"

#include "models/photo_files.h"
#include "platform/atomic_file.h"
#include "platform/posix_files.h"
#include "utils/errors.h"
#include "utils/jpeg_layout.h"
#include "utils/ordered_json.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

using posix_files::systemError;
using posix_files::writeAll;

namespace undo_data {

namespace {

// A change detector for bytes that writes never touch; not a guard against crafted files.
QByteArray digest(QByteArrayView bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Md4).toHex(); }

bool isJpeg(const QString &path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg");
}

const char *kindName(Kept::Kind kind) {
    switch (kind) {
        case Kept::Kind::jpeg: return "jpeg";
        case Kept::Kind::copy: return "copy";
        case Kept::Kind::sidecar: return "sidecar";
        case Kept::Kind::created: return "created";
        case Kept::Kind::copied: return "copied";
    }
    return "copy";
}

}  // namespace

QString fileOf(const QString &recordPath) {
    QString base = recordPath;
    if (base.endsWith(QLatin1String(".json"))) base.chop(5);
    return base + QStringLiteral(".undo");
}

Writer::Writer(QString path) : path_(std::move(path)) {}

Writer::~Writer() {
    if (fd_ >= 0) ::close(fd_);
}

qint64 Writer::bytes() const {
    QMutexLocker lock(&mutex_);
    return bytes_;
}

void Writer::keep(const QString &photo, const QString &target) {
    Kept kept;
    kept.photo = photo;
    kept.target = target;
    QByteArray bytes;
    const bool sidecar = photo_files::isSidecarName(QFileInfo(target).fileName());
    if (!posix_files::isRegularFile(target)) {
        if (!sidecar || posix_files::occupied(target)) return;  // the write fails alike; nothing to keep
        kept.kind = Kept::Kind::created;
    } else {
        std::optional<QByteArray> read = posix_files::readFile(target);
        if (!read) throw IoError(QStringLiteral("Cannot read %1 to keep it for undo").arg(target));
        kept.modified = QFileInfo(target).lastModified().toMSecsSinceEpoch();
        const std::optional<JpegParts> parts = !sidecar && isJpeg(target) ? jpegParts(*read) : std::nullopt;
        if (parts) {
            kept.kind = Kept::Kind::jpeg;
            kept.headSize = parts->scanStart;
            kept.scanHash = digest(QByteArrayView(*read).sliced(parts->scanStart, parts->scanEnd - parts->scanStart));
            bytes = read->first(parts->scanStart) + read->sliced(parts->scanEnd);
        } else {
            kept.kind = sidecar ? Kept::Kind::sidecar : Kept::Kind::copy;
            bytes = std::move(*read);
        }
    }
    append(kept, bytes);
}

void Writer::written(const QString &target) {
    std::optional<Kept::Kind> kind;
    {
        QMutexLocker lock(&mutex_);
        if (auto it = kinds_.constFind(target); it != kinds_.constEnd()) kind = *it;
    }
    if (!kind) return;  // nothing was kept for it
    const std::optional<QByteArray> now = posix_files::readFile(target);
    if (!now) return;
    Json line = Json::object();
    line["written"] = target.toStdString();
    line["after"] = stateOfBytes(*kind, *now).toStdString();
    QMutexLocker lock(&mutex_);
    // Not synced: without it undo only skips the check for later edits.
    appendLocked(QByteArray::fromStdString(line.dump()) + '\n', false);
}

void Writer::copied(const QString &photo, const QString &target) {
    Json line = Json::object();
    line["kind"] = kindName(Kept::Kind::copied);
    line["photo"] = photo.toStdString();
    line["target"] = target.toStdString();
    line["size"] = 0;
    line["after"] = copiedState(target).toStdString();
    QMutexLocker lock(&mutex_);
    if (fd_ < 0) {
        fd_ = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd_ < 0) return;
    }
    appendLocked(QByteArray::fromStdString(line.dump()) + '\n', false);
}

QByteArray copiedState(const QString &path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return {};
    return QByteArray::number(qint64(info.st_size)) + ':' + QByteArray::number(qint64(info.st_mtim.tv_sec)) + '.' +
           QByteArray::number(qint64(info.st_mtim.tv_nsec));
}

bool Writer::appendLocked(const QByteArray &entry, bool sync) {
    if (writeAll(fd_, entry) && (!sync || ::fdatasync(fd_) == 0)) {
        bytes_ += entry.size();
        return true;
    }
    // A part written (a full disk) would hide the entries after it: it goes.
    const int error = errno;
    if (::ftruncate(fd_, bytes_) == 0) ::fdatasync(fd_);
    errno = error;
    return false;
}

void Writer::append(const Kept &kept, const QByteArray &bytes) {
    Json line = Json::object();
    line["kind"] = kindName(kept.kind);
    line["photo"] = kept.photo.toStdString();
    line["target"] = kept.target.toStdString();
    line["size"] = bytes.size();
    if (kept.kind == Kept::Kind::jpeg) {
        line["headSize"] = kept.headSize;
        line["scanHash"] = kept.scanHash.toStdString();
    }
    if (kept.modified >= 0) line["modified"] = kept.modified;
    const QByteArray entry = QByteArray::fromStdString(line.dump()) + '\n' + bytes;
    QMutexLocker lock(&mutex_);
    if (fd_ < 0) {
        fd_ = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd_ < 0) throw IoError(QStringLiteral("Cannot create %1: %2").arg(path_, systemError()));
        syncFolder(QFileInfo(path_).absolutePath());
    }
    if (!appendLocked(entry, true)) throw IoError(QStringLiteral("Cannot write %1: %2").arg(path_, systemError()));
    kinds_.insert(kept.target, kept.kind);
}

std::vector<Kept> read(const QString &path) {
    std::vector<Kept> out;
    std::optional<QByteArray> data = posix_files::readFile(path);
    if (!data) return out;
    qint64 at = 0;
    while (at < data->size()) {
        const qint64 end = data->indexOf('\n', at);
        if (end < 0) break;
        const Json line = Json::parse(data->constData() + at, data->constData() + end, nullptr, false);
        at = end + 1;
        if (!line.is_object()) break;
        if (line.contains("written")) {
            const QString target = QString::fromStdString(line.value("written", std::string()));
            for (auto it = out.rbegin(); it != out.rend(); ++it)
                if (it->target == target) {
                    it->after = QByteArray::fromStdString(line.value("after", std::string()));
                    break;
                }
            continue;
        }
        Kept kept;
        const std::string kind = line.value("kind", std::string());
        kept.kind = kind == "jpeg"      ? Kept::Kind::jpeg
                    : kind == "sidecar" ? Kept::Kind::sidecar
                    : kind == "created" ? Kept::Kind::created
                    : kind == "copied"  ? Kept::Kind::copied
                                        : Kept::Kind::copy;
        kept.photo = QString::fromStdString(line.value("photo", std::string()));
        kept.target = QString::fromStdString(line.value("target", std::string()));
        kept.size = line.value("size", qint64(0));
        kept.offset = at;
        kept.headSize = line.value("headSize", qint64(0));
        kept.scanHash = QByteArray::fromStdString(line.value("scanHash", std::string()));
        kept.modified = line.value("modified", qint64(-1));
        kept.after = QByteArray::fromStdString(line.value("after", std::string()));
        if (kept.size < 0 || at + kept.size > data->size() || kept.headSize > kept.size) break;  // cut short
        at += kept.size;
        out.push_back(std::move(kept));
    }
    return out;
}

QByteArray stateOfBytes(Kept::Kind kind, const QByteArray &bytes) {
    if (kind == Kept::Kind::jpeg)
        if (const std::optional<JpegParts> parts = jpegParts(bytes))
            return digest(bytes.first(parts->scanStart) + bytes.sliced(parts->scanEnd));
    return digest(bytes);
}

QByteArray stateOf(const Kept &kept, const QString &path) {
    const std::optional<QByteArray> now = posix_files::readFile(path);
    return now ? stateOfBytes(kept.kind, *now) : QByteArray();
}

std::optional<QByteArray> before(const QString &path, const Kept &kept, const QByteArray &now, QString *why) {
    if (kept.kind == Kept::Kind::created) return QByteArray();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(kept.offset)) {
        *why = QStringLiteral("its undo data cannot be read (%1)").arg(file.errorString());
        return std::nullopt;
    }
    const QByteArray bytes = file.read(kept.size);
    if (bytes.size() != kept.size) {
        *why = QStringLiteral("its undo data is cut short");
        return std::nullopt;
    }
    if (kept.kind != Kept::Kind::jpeg) return bytes;
    const std::optional<JpegParts> parts = jpegParts(now);
    if (!parts ||
        digest(QByteArrayView(now).sliced(parts->scanStart, parts->scanEnd - parts->scanStart)) != kept.scanHash) {
        *why = QStringLiteral("its image data changed since the apply");
        return std::nullopt;
    }
    return bytes.first(kept.headSize) + now.sliced(parts->scanStart, parts->scanEnd - parts->scanStart) +
           bytes.sliced(kept.headSize);
}

}  // namespace undo_data
