#include "services/apply/undo_data.h"

#include "models/photo_files.h"
#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/posix_files.h"
#include "utils/checksum.h"
#include "utils/jpeg_layout.h"
#include "utils/ordered_json.h"
#include "utils/tr.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <memory>

using posix_files::systemError;
using posix_files::writeAll;

namespace undo_data {

namespace {

// The sums of kept bytes and of states, change detectors for bytes that writes never touch (not
// guards against crafted files): XXH64, 16 hex digits. Undo data kept before held MD4 sums, 32 hex
// digits; an entry is checked with the sum it was kept with: the kind of `like`.
SumKind kindLike(const QByteArray &like) { return like.size() == 32 ? SumKind::md4 : SumKind::xxh64; }

QByteArray sumOf(QByteArrayView bytes, const QByteArray &like = {}) { return checksumOf(kindLike(like), bytes); }

// The sum of a file's bytes, read a piece at a time; empty when it cannot be read.
QByteArray sumOfFile(const QString &path, const QByteArray &like = {}) {
    QFile file(path);
    if (!posix_files::isRegularFile(path) || !file.open(QIODevice::ReadOnly)) return {};
    Checksum sum(kindLike(like));
    for (;;) {
        const QByteArray piece = file.read(1 << 20);
        if (piece.isEmpty()) return file.atEnd() ? sum.hex() : QByteArray();
        sum.add(piece);
    }
}

// The sum an entry's sums and states are made with: its kept bytes', else its state's after the
// write (an entry for a file that the write made keeps no bytes).
const QByteArray &sumKind(const Kept &kept) { return kept.sum.isEmpty() ? kept.after : kept.sum; }

// `parse` compares against these same words, so changing one here makes it count existing entries
// as damaged.
const char *kindName(Kept::Kind kind) {
    switch (kind) {
        case Kept::Kind::jpeg: return "jpeg";
        case Kept::Kind::copy: return "copy";
        case Kept::Kind::sidecar: return "sidecar";
        case Kept::Kind::created: return "created";
    }
    return "copy";
}

// The line's checksum: of the line without it. A line is written with its checksum last.
std::string lineCheck(const Json &line) {
    return checksumOf(SumKind::md4, QByteArray::fromStdString(line.dump())).toStdString();
}

// The checksum covers the dumped text, so a line must dump to the same text after parsing, with
// its keys in the same order.
QByteArray checkedLine(Json line) {
    line["check"] = lineCheck(line);
    return QByteArray::fromStdString(line.dump()) + '\n';
}

// True when the line carries its checksum and it holds; the checksum is taken out.
bool checkOut(Json &line) {
    auto it = line.find("check");
    if (it == line.end() || !it->is_string()) return false;
    const std::string check = it->get<std::string>();
    line.erase("check");
    return check == lineCheck(line);
}

// The longest line an undo file holds: a few paths and numbers.
constexpr qint64 kMaxLine = 1 << 20;

}  // namespace

// "a.json" becomes "a.undo"; a path without that ending just gets ".undo" appended.
QString fileOf(const QString &recordPath) {
    QString base = recordPath;
    if (base.endsWith(QLatin1String(".json"))) base.chop(5);
    return base + QStringLiteral(".undo");
}

Writer::Writer(QString path) : path_(std::move(path)) {}

Writer::~Writer() = default;

qint64 Writer::bytes() const {
    QMutexLocker lock(&mutex_);
    return file_.size();
}

void Writer::openLocked() {
    if (file_.isOpen()) return;
    if (!file_.open(path_, AppendOnlyFile::Open::any, false))
        throw IoError(trc("UndoData", "Cannot create %1: %2").arg(path_, systemError()));
    syncFolder(QFileInfo(path_).absolutePath());
}

void Writer::keep(const QString &photo, const QString &target) {
    Kept kept;
    kept.photo = photo;
    kept.target = target;
    QByteArray bytes;
    // A whole file other than a sidecar (a RAW, DNG or TIFF) is copied a piece at a time.
    std::unique_ptr<QFile> whole;
    qint64 original = 0;  // the bytes of a JPEG, with its image data
    const bool sidecar = photo_files::isSidecarName(QFileInfo(target).fileName());
    if (!posix_files::isRegularFile(target)) {
        if (!sidecar || posix_files::occupied(target)) return;  // the write fails alike; nothing to keep
        kept.kind = Kept::Kind::created;
    } else if (!sidecar && !photo_files::isJpegName(target)) {
        kept.kind = Kept::Kind::copy;
        kept.modified = QFileInfo(target).lastModified().toMSecsSinceEpoch();
        whole = std::make_unique<QFile>(target);
        kept.sum = sumOfFile(target);
        if (kept.sum.isEmpty() || !whole->open(QIODevice::ReadOnly))
            throw IoError(trc("UndoData", "Cannot read %1 to keep it for undo").arg(target));
        kept.size = whole->size();
    } else {
        std::optional<QByteArray> read = posix_files::readFile(target);
        if (!read) throw IoError(trc("UndoData", "Cannot read %1 to keep it for undo").arg(target));
        original = read->size();
        kept.modified = QFileInfo(target).lastModified().toMSecsSinceEpoch();
        const std::optional<JpegParts> parts = !sidecar ? jpegParts(*read) : std::nullopt;
        if (parts) {
            kept.kind = Kept::Kind::jpeg;
            kept.headSize = parts->scanStart;
            kept.scanHash = sumOf(QByteArrayView(*read).sliced(parts->scanStart, parts->scanEnd - parts->scanStart));
            bytes = read->first(parts->scanStart) + read->sliced(parts->scanEnd);
        } else {
            kept.kind = sidecar ? Kept::Kind::sidecar : Kept::Kind::copy;
            bytes = std::move(*read);
        }
        kept.size = bytes.size();
        kept.sum = sumOf(bytes);
    }
    Json line = Json::object();
    line["kind"] = kindName(kept.kind);
    line["photo"] = kept.photo.toStdString();
    line["target"] = kept.target.toStdString();
    line["size"] = kept.size;
    if (kept.kind == Kept::Kind::jpeg) {
        line["headSize"] = kept.headSize;
        line["scanHash"] = kept.scanHash.toStdString();
    }
    if (kept.modified >= 0) line["modified"] = kept.modified;
    line["sum"] = kept.sum.toStdString();
    const QByteArray entry = checkedLine(std::move(line)) + bytes;
    QMutexLocker lock(&mutex_);
    openLocked();
    if (!whole) {
        if (!file_.append(entry, AppendOnlyFile::Sync::none))
            throw IoError(trc("UndoData", "Cannot write %1: %2").arg(path_, systemError()));
    } else {
        // The file is hashed again as it is copied: one changed since it was hashed is refused.
        Checksum hash(kindLike(kept.sum));
        QString why;
        qint64 left = kept.size;
        const auto read = [&](bool *failed) {
            const QByteArray piece = left > 0 ? whole->read(std::min<qint64>(left, 1 << 20)) : QByteArray();
            if (!piece.isEmpty()) {
                hash.add(piece);
                left -= piece.size();
            } else if (left > 0) {
                why = trc("UndoData", "Cannot read %1 to keep it for undo: %2").arg(target, whole->errorString());
                *failed = true;
            } else if (hash.hex() != kept.sum) {
                why = trc("UndoData", "%1 changed while it was kept for undo").arg(target);
                *failed = true;
            }
            return piece;
        };
        if (!file_.appendPieces(entry, read, AppendOnlyFile::Sync::none))
            throw IoError(why.isEmpty() ? trc("UndoData", "Cannot write %1: %2").arg(path_, systemError()) : why);
    }
    kept_.insert(kept.target, {kept.kind, kept.kind == Kept::Kind::jpeg ? original - kept.size : 0});
}

void Writer::sync() {
    QMutexLocker lock(&mutex_);
    if (file_.isOpen() && !file_.sync(AppendOnlyFile::Sync::data))
        throw IoError(trc("UndoData", "Cannot write %1: %2").arg(path_, systemError()));
}

bool Writer::written(const QString &target) {
    std::optional<Noted> noted;
    {
        QMutexLocker lock(&mutex_);
        if (auto it = kept_.constFind(target); it != kept_.constEnd()) noted = *it;
    }
    if (!noted) return true;  // nothing was kept for it
    Kept kept;
    kept.kind = noted->kind;
    // A JPEG's image data is not read again: the write left it where the metadata ends.
    const std::optional<JpegAround> around =
        kept.kind == Kept::Kind::jpeg ? jpegFileAround(target, noted->scanLength) : std::nullopt;
    const QByteArray after =
        around ? checksumOf(kindLike(sumKind(kept)), around->head, around->tail) : stateOf(kept, target);
    if (after.isEmpty()) return !posix_files::occupied(target);  // a write that made nothing leaves nothing to tell
    Json line = Json::object();
    line["written"] = target.toStdString();
    line["after"] = after.toStdString();
    QMutexLocker lock(&mutex_);
    // Not synced: a line lost to a power cut only makes undo leave the file to --force.
    return file_.append(checkedLine(std::move(line)), AppendOnlyFile::Sync::none);
}

Contents parse(QIODevice &file, qint64 expectedSize, bool torn) {
    Contents out;
    const qint64 total = file.size();
    auto stop = [&](const QString &why) {
        if (out.cutShort.isEmpty()) out.cutShort = why;
    };
    if (expectedSize > total)
        stop(trc("UndoData", "it holds %1 of the %2 bytes its record names").arg(total).arg(expectedSize));
    // What a kill or a power cut leaves after the last whole entry: a part of one, or zeros.
    auto onlyTailLeft = [&](qint64 from) {
        if (!torn || !file.seek(from)) return false;
        for (QByteArray chunk; !(chunk = file.read(1 << 16)).isEmpty();)
            if (chunk.count('\0') != chunk.size()) return false;
        return true;
    };
    auto damagedAt = [](qint64 at) { return trc("UndoData", "its entry at byte %1 is damaged").arg(at); };
    // Where the next line that checks out starts, after `from`; -1 when none does. A damaged
    // entry so costs only itself. A line follows the end of a line or, as often, the bytes of an
    // entry: any "{\"" may start one.
    auto nextEntry = [&](qint64 from) -> qint64 {
        for (qint64 p = from + 1; p < total && file.seek(p);) {
            const QByteArray chunk = file.read(1 << 20);
            if (chunk.size() < 2) break;
            for (qsizetype i = chunk.indexOf("{\""); i >= 0; i = chunk.indexOf("{\"", i + 1)) {
                const qint64 start = p + i;
                if (!file.seek(start)) return -1;
                const QByteArray raw = file.readLine(kMaxLine);
                Json line = raw.endsWith('\n')
                                ? Json::parse(raw.constData(), raw.constData() + raw.size() - 1, nullptr, false)
                                : Json();
                if (line.is_object() && checkOut(line)) return start;
            }
            p += chunk.size() - 1;  // a "{" that ends the chunk is looked at with what follows it
        }
        return -1;
    };
    qint64 at = 0;
    while (at < total) {
        if (!file.seek(at)) {
            stop(damagedAt(at));
            break;
        }
        const QByteArray raw = file.readLine(kMaxLine);
        Json line = raw.endsWith('\n') ? Json::parse(raw.constData(), raw.constData() + raw.size() - 1, nullptr, false)
                                       : Json();
        if (!line.is_object()) {
            // The file stops inside the line, or it is no line of ours.
            if ((torn && !raw.endsWith('\n') && at + raw.size() >= total) || onlyTailLeft(at)) break;
            stop(damagedAt(at));
            at = nextEntry(at);
            if (at < 0) break;
            continue;
        }
        const qint64 next = at + raw.size();
        const bool checked = checkOut(line);
        auto text = [&](const char *key) -> std::optional<QString> {
            auto it = line.find(key);
            if (it == line.end() || !it->is_string()) return std::nullopt;
            return QString::fromStdString(it->get<std::string>());
        };
        auto count = [&](const char *key, qint64 otherwise) -> std::optional<qint64> {
            auto it = line.find(key);
            if (it == line.end()) return otherwise;
            if (!it->is_number_integer()) return std::nullopt;
            return it->get<qint64>();
        };
        if (line.contains("written")) {
            const std::optional<QString> target = text("written"), after = text("after");
            if (!checked || !target || !after) {
                if (target) out.damaged.insert(*target);
            } else {
                for (auto it = out.kept.rbegin(); it != out.kept.rend(); ++it)
                    if (it->target == *target) {
                        it->after = after->toLatin1();
                        break;
                    }
            }
            at = next;
            continue;
        }
        const std::optional<QString> kind = text("kind"), photo = text("photo"), target = text("target"),
                                     scanHash = text("scanHash"), sum = text("sum");
        auto markDamaged = [&] {
            if (photo) out.damaged.insert(*photo);
            if (target) out.damaged.insert(*target);
        };
        const std::optional<qint64> size = count("size", -1);
        if (!size || *size < 0) {  // where the next entry starts is not told
            markDamaged();
            stop(damagedAt(at));
            at = nextEntry(next - 1);
            if (at < 0) break;
            continue;
        }
        const bool whole = *size <= total - next;
        if (!whole) {
            // A last entry torn by a kill was being appended: its write never began.
            if (!torn) {
                markDamaged();
                stop(trc("UndoData", "its entry at byte %1 is cut short").arg(at));
            }
            break;
        }
        at = next + *size;
        // A copy run of an earlier version noted its copies here; their records say all now.
        if (kind == QLatin1String("copied")) continue;
        Kept kept;
        bool known = true;
        if (kind == QLatin1String("jpeg"))
            kept.kind = Kept::Kind::jpeg;
        else if (kind == QLatin1String("copy"))
            kept.kind = Kept::Kind::copy;
        else if (kind == QLatin1String("sidecar"))
            kept.kind = Kept::Kind::sidecar;
        else if (kind == QLatin1String("created"))
            kept.kind = Kept::Kind::created;
        else
            known = false;
        const std::optional<qint64> headSize = count("headSize", 0), modified = count("modified", -1);
        if (!checked || !known || !photo || !target || !sum || !headSize || !modified || *headSize < 0 ||
            *headSize > *size || (kept.kind == Kept::Kind::jpeg && !scanHash)) {
            markDamaged();
            continue;
        }
        kept.photo = *photo;
        kept.target = *target;
        kept.offset = next;
        kept.size = *size;
        kept.headSize = *headSize;
        kept.scanHash = scanHash.value_or(QString()).toLatin1();
        kept.modified = *modified;
        kept.sum = sum->toLatin1();
        out.kept.push_back(std::move(kept));
    }
    return out;
}

Contents read(const QString &path, qint64 expectedSize, bool torn) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Contents none;
        if (expectedSize > 0 || file.exists())
            none.cutShort = trc("UndoData", "%1 cannot be read (%2)").arg(path, file.errorString());
        return none;
    }
    return parse(file, expectedSize, torn);
}

QByteArray stateOfBytes(const Kept &kept, const QByteArray &bytes) {
    if (kept.kind == Kept::Kind::jpeg)
        if (const std::optional<JpegParts> parts = jpegParts(bytes)) {
            Checksum sum(kindLike(sumKind(kept)));
            sum.add(QByteArrayView(bytes).first(parts->scanStart));
            sum.add(QByteArrayView(bytes).sliced(parts->scanEnd));
            return sum.hex();
        }
    return sumOf(bytes, sumKind(kept));
}

QByteArray stateOf(const Kept &kept, const QString &path) {
    if (kept.kind != Kept::Kind::jpeg) return sumOfFile(path, sumKind(kept));
    const std::optional<QByteArray> now = posix_files::readFile(path);
    return now ? stateOfBytes(kept, *now) : QByteArray();
}

QString keptBytesProblem(const QString &path, const Kept &kept) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(kept.offset))
        return trc("UndoData", "its undo data cannot be read (%1)").arg(file.errorString());
    Checksum hash(kindLike(kept.sum));
    for (qint64 left = kept.size; left > 0;) {
        const QByteArray piece = file.read(std::min<qint64>(left, 1 << 20));
        if (piece.isEmpty()) return trc("UndoData", "its undo data is cut short");
        hash.add(piece);
        left -= piece.size();
    }
    if (hash.hex() != kept.sum)
        return trc("UndoData", "its undo data is damaged (%1: the kept bytes do not match their checksum)").arg(path);
    return {};
}

bool holdsKeptBytes(const Kept &kept, const QString &file) {
    return kept.kind != Kept::Kind::jpeg && kept.kind != Kept::Kind::created && sumOfFile(file, kept.sum) == kept.sum;
}

std::optional<QByteArray> before(const QString &path, const Kept &kept, const QByteArray &now, QString *why) {
    if (kept.kind == Kept::Kind::created) return QByteArray();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(kept.offset)) {
        *why = trc("UndoData", "its undo data cannot be read (%1)").arg(file.errorString());
        return std::nullopt;
    }
    const QByteArray bytes = file.read(kept.size);
    if (bytes.size() != kept.size) {
        *why = trc("UndoData", "its undo data is cut short");
        return std::nullopt;
    }
    if (sumOf(bytes, kept.sum) != kept.sum) {
        *why = trc("UndoData", "its undo data is damaged (%1: the kept bytes do not match their checksum)").arg(path);
        return std::nullopt;
    }
    if (kept.kind != Kept::Kind::jpeg) return bytes;
    const std::optional<JpegParts> parts = jpegParts(now);
    if (!parts || sumOf(QByteArrayView(now).sliced(parts->scanStart, parts->scanEnd - parts->scanStart),
                        kept.scanHash) != kept.scanHash) {
        *why = trc("UndoData", "its image data changed since the apply");
        return std::nullopt;
    }
    return bytes.first(kept.headSize) + now.sliced(parts->scanStart, parts->scanEnd - parts->scanStart) +
           bytes.sliced(kept.headSize);
}

}  // namespace undo_data
