#include "services/exiftool/exiftool_service.h"

#include "models/capture_time.h"
#include "models/photo_files.h"
#include "platform/errors.h"
#include "services/exiftool/exiftool_internal.h"
#include "utils/jpeg_layout.h"
#include "utils/text.h"
#include "utils/tr.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <mutex>

using exiftool::fileArgument;
using exiftool::valueText;

QStringList ExifToolService::readArguments(const MetadataRequest &request) {
    const QStringList common{QStringLiteral("-j"), QStringLiteral("-G1"), QStringLiteral("-a"), QStringLiteral("-s")};
    const QStringList everywhere{QStringLiteral("-ee"), QStringLiteral("-api"), QStringLiteral("RequestAll=2")};
    if (request.everything) return common + (request.embedded ? everywhere : everywhere.mid(1));
    QStringList tags;
    for (const QString &tag : request.tags) tags << u'-' + tag;
    if (!request.lookups.isEmpty()) {
        // A key "<group>:<tag>" holds a lookup in its tag name or in its group's name: the tags
        // named like it, and every tag of the groups named like it. Lookups that no such key can
        // hold (a space, a dot) find nothing either way; where the group or its number cannot be
        // told, everything is read.
        QSet<QString> groups;
        try {
            groups = groupNames(ensureBinaryReady());
        } catch (const std::exception &) {
            return common + everywhere;
        }
        static const QRegularExpression tagLetters(QStringLiteral("^[a-z_-]+$"));
        for (const QString &lookup : request.lookups) {
            if (lookup.contains(u':') || std::any_of(lookup.begin(), lookup.end(), [](QChar c) { return c.isDigit(); }))
                return common + everywhere;
            if (!tagLetters.match(lookup).hasMatch()) continue;
            tags << QStringLiteral("-*%1*").arg(lookup);
            for (const QString &group : groups) {
                if (!group.contains(lookup) && !QString(group).remove(u'#').contains(lookup)) continue;
                if (group.contains(u'#')) return common + everywhere;
                tags << QStringLiteral("-%1:all").arg(group);
            }
        }
    }
    if (tags.isEmpty()) tags << QStringLiteral("-FileName");  // nothing to ask: a cheap answer
    if (request.fast) return common + QStringList{QStringLiteral("-fast2")} + tags;
    return common + (request.embedded ? everywhere : everywhere.mid(1)) + tags;
}

namespace {

// One shared copy of each tag name read: the photos of a big list hold the same few hundred keys,
// which would otherwise take about 4 kB a photo.
QString interned(const std::string &key, QString (*normalize)(const QString &)) {
    static std::mutex mutex;
    static QHash<QByteArray, QString> names;
    const QByteArray bytes = QByteArray::fromStdString(key);
    std::lock_guard lock(mutex);
    auto it = names.constFind(bytes);
    if (it == names.constEnd()) it = names.insert(bytes, normalize(QString::fromUtf8(bytes)));
    return *it;
}

// Nikon maker notes ("Nikon\0\2", their TIFF header 10 bytes on) holding the edit versions of Nikon
// Capture (tag 0x0e13), which ExifTool decodes only with "-ee". Maker notes that cannot be followed
// count as holding them, and so do those of the first Nikon cameras, which have no header.
bool holdsNikonCaptureEdits(QByteArrayView head) {
    static constexpr QByteArrayView signature("Nikon\0\x02", 7);
    const auto *b = reinterpret_cast<const unsigned char *>(head.data());
    const qint64 n = head.size();
    for (qint64 at = head.indexOf(signature); at >= 0; at = head.indexOf(signature, at + 1)) {
        const qint64 tiff = at + 10;
        if (tiff + 8 > n) return true;
        const bool little = b[tiff] == 'I';
        const auto u16 = [&](qint64 i) { return little ? b[i] | b[i + 1] << 8 : b[i] << 8 | b[i + 1]; };
        const auto u32 = [&](qint64 i) {
            return little ? qint64(u16(i)) | qint64(u16(i + 2)) << 16 : qint64(u16(i)) << 16 | qint64(u16(i + 2));
        };
        const qint64 ifd = tiff + u32(tiff + 4);
        if (ifd + 2 > n) return true;
        const qint64 entries = u16(ifd);
        if (ifd + 2 + 12 * entries > n) return true;
        for (qint64 k = 0; k < entries; ++k)
            if (u16(ifd + 2 + 12 * k) == 0x0e13) return true;
    }
    // A MakerNote entry of the EXIF (tag 0x927c, undefined), in either byte order.
    const bool makerNotes =
        head.contains(QByteArrayView("\x92\x7c\0\x07", 4)) || head.contains(QByteArrayView("\x7c\x92\x07\0", 4));
    return makerNotes && !head.contains(signature) && head.contains("NIKON");
}

// What ExifTool 12.57 reads after a JPEG's image only with "-ee" (as its source has it): the images
// an MPF index points to, a video right after the image, a JPEG near its start (where it moves a
// preview to), and Canon's recipe data. Other versions may read more.
bool trailerReadsAlike(QByteArrayView head, QByteArrayView trailer, const QString &version) {
    if (version != QLatin1String("12.57")) return false;
    const bool video = trailer.size() >= 8 && trailer.sliced(4, 4) == QByteArrayView("ftyp");
    return !video && !head.contains(QByteArrayView("MPF\0", 4)) &&
           !trailer.first(std::min<qsizetype>(trailer.size(), 65536)).contains("\xD8\xFF") &&
           !trailer.contains("CANON OPTIONAL DATA");
}

}  // namespace

bool ExifToolService::readsAlikeWithoutEmbedded(const QString &path) {
    if (!photo_files::isJpegName(path)) return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    // With "-ee" ExifTool reads on through the image data to its end, and what lies after it.
    const std::optional<JpegParts> parts = jpegParts(bytes);
    if (!parts || parts->segmentsInImage) return false;
    const QByteArrayView head = QByteArrayView(bytes).first(parts->scanStart);
    if (holdsNikonCaptureEdits(head)) return false;
    if (parts->scanEnd == bytes.size()) return true;
    try {
        return trailerReadsAlike(head, QByteArrayView(bytes).sliced(parts->scanEnd),
                                 programVersion(ensureBinaryReady()));
    } catch (const std::exception &) {
        return false;
    }
}

OrderedMap ExifToolService::metadataMap(const Json &object) {
    OrderedMap map;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.key() == "SourceFile") continue;
        map.set(interned(it.key(), &normalizeGroupKey), valueText(it.value()));
    }
    return map;
}

namespace {

// A RAW's metadata with its sidecar's XMP over it: a sidecar property wins over the RAW's own.
void overlaySidecar(OrderedMap &map, const OrderedMap &sidecar) {
    for (const auto &[key, value] : sidecar)
        if (key.startsWith(QLatin1String("XMP"), Qt::CaseInsensitive)) map.set(key, value);
}

StateError unreadableAnswer(const QString &detail) {
    return StateError(trc("ExifToolReader", "ExifTool gave an answer that cannot be read: %1").arg(detail));
}

}  // namespace

MetadataPlace ExifToolService::metadataPlace(const QString &photoPath, RawMetadata raw, SidecarName name) {
    const QString fileName = QFileInfo(photoPath).fileName();
    if (photo_files::usesSidecar(fileName, raw))
        return {photo_files::sidecarForWriting(photoPath, name),
                photo_files::existingSidecar(photoPath, name),
                photo_files::secondSidecar(photoPath, name),
                {}};
    if (!photo_files::isRawName(fileName)) return {photoPath, {}, {}, {}};
    return {photoPath, {}, {}, photo_files::existingSidecar(photoPath, name)};
}

OrderedMap ExifToolService::readMetadata(const QString &path, const MetadataRequest &request) {
    const QStringList arguments = readArguments(request);
    OrderedMap map = readFile(path, arguments);
    if (const QString sidecar = metadataPlace(path, rawMetadata_, sidecarName_).readOver; !sidecar.isEmpty()) {
        try {
            overlaySidecar(map, readFile(sidecar, arguments));
        } catch (const std::exception &) {
            // A sidecar ExifTool cannot read adds nothing: the RAW's own metadata still shows.
        }
    }
    takeThumbnailTime(path, map);
    return map;
}

void ExifToolService::takeThumbnailTime(const QString &path, OrderedMap &map) {
    if (!photo_files::isVideoName(path) || !captureTime(map, path).fromFileTime) return;
    const QString thumbnail = photo_files::videoThumbnail(path);
    if (thumbnail.isEmpty()) return;
    try {
        for (const auto &[key, value] :
             readFile(thumbnail, readArguments(MetadataRequest::only(captureTimeTags(), {}, false))))
            if (key.startsWith(QLatin1String("EXIF"), Qt::CaseInsensitive)) map.set(key, value);
    } catch (const std::exception &) {
        // A thumbnail that cannot be read gives no time: the file's own is used.
    }
}

QStringList ExifToolService::videoOptions(const QStringList &paths) const {
    // QuickTime times are UTC by the format's rule: shown in the machine's zone, with it.
    if (videoTimes_ == VideoTimes::utc && std::any_of(paths.begin(), paths.end(), photo_files::isVideoName))
        return {QStringLiteral("-api"), QStringLiteral("QuickTimeUTC=1")};
    return {};
}

OrderedMap ExifToolService::readFile(const QString &path, const QStringList &arguments) {
    const ProcessResult result = run(videoOptions({path}) + arguments << fileArgument(path), {path});
    if (result.exitCode != 0)
        throw StateError(trc("ExifToolReader", "ExifTool read failed: %1").arg(result.stderrText));

    return parseReadAnswer(result.stdoutText);
}

OrderedMap ExifToolService::parseReadAnswer(const QString &answer) {
    // The runner has already replaced malformed UTF-8, so the parser sees valid text.
    Json json;
    try {
        json = parseJson(answer.toStdString());
    } catch (const Json::exception &) {
        throw unreadableAnswer(trc("ExifToolReader", "not JSON"));
    }
    if (!json.is_array()) throw unreadableAnswer(trc("ExifToolReader", "not a JSON array"));
    if (json.empty()) return {};
    const Json &first = json.front();
    if (!first.is_object()) throw unreadableAnswer(trc("ExifToolReader", "the first element is not an object"));
    return metadataMap(first);
}

std::vector<Outcome<OrderedMap>> ExifToolService::readMetadataBatch(const QStringList &paths,
                                                                    const MetadataRequest &request) {
    auto oneByOne = [&] {
        std::vector<Outcome<OrderedMap>> out;
        for (const QString &path : paths) {
            try {
                out.push_back({readMetadata(path, request), nullptr});
            } catch (...) {
                out.push_back({std::nullopt, std::current_exception()});
            }
        }
        return out;
    };
    if (paths.size() < 2) return oneByOne();
    // The photos, then the sidecars of those that have one.
    QStringList files, read = paths;
    std::vector<qsizetype> sidecarOf(static_cast<size_t>(paths.size()), -1);
    const RawMetadata raw = rawMetadata_;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (const QString sidecar = metadataPlace(paths.at(i), raw, sidecarName_).readOver; !sidecar.isEmpty()) {
            sidecarOf[static_cast<size_t>(i)] = read.size();
            read << sidecar;
        }
    }
    for (const QString &path : read) files << fileArgument(path);
    const ProcessResult result = run(videoOptions(paths) + readArguments(request) + files, read);
    if (result.timedOut || result.stopped) {
        // No photo is read again: ExifTool would hang or be stopped once more.
        std::vector<Outcome<OrderedMap>> out;
        for (qsizetype i = 0; i < paths.size(); ++i)
            out.push_back({std::nullopt,
                           std::make_exception_ptr(
                               StateError(trc("ExifToolReader", "ExifTool read failed: %1").arg(result.stderrText)))});
        return out;
    }
    // With several files ExifTool sums up on its error output ("    3 image files read"); anything
    // more means a file needs a look of its own.
    static const QRegularExpression summary(QStringLiteral("^ *\\d+ image files read\\n?$"));
    if (result.exitCode != 0 || !summary.match(result.stderrText).hasMatch()) return oneByOne();
    Json json;
    try {
        json = parseJson(result.stdoutText.toStdString());
    } catch (const Json::exception &) {
        return oneByOne();
    }
    if (!json.is_array() || json.size() != static_cast<size_t>(read.size())) return oneByOne();
    std::vector<OrderedMap> maps;
    for (qsizetype i = 0; i < read.size(); ++i) {
        const Json &item = json[static_cast<size_t>(i)];
        auto source = item.is_object() ? item.find("SourceFile") : item.end();
        if (source == item.end() || !source->is_string() ||
            QString::fromStdString(source->get<std::string>()) != files.at(i))
            return oneByOne();
        OrderedMap map = metadataMap(item);
        // The file's place in the command, which a photo read alone always has as 0.
        if (map.contains(QStringLiteral("ExifTool:FileSequence")))
            map.set(QStringLiteral("ExifTool:FileSequence"), QStringLiteral("0"));
        maps.push_back(std::move(map));
    }
    std::vector<Outcome<OrderedMap>> out;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        OrderedMap &map = maps[static_cast<size_t>(i)];
        if (const qsizetype s = sidecarOf[static_cast<size_t>(i)]; s >= 0)
            overlaySidecar(map, maps[static_cast<size_t>(s)]);
        takeThumbnailTime(paths.at(i), map);
        out.push_back({std::move(map), nullptr});
    }
    return out;
}

QString ExifToolService::normalizeGroupKey(const QString &key) {
    const QString trimmed = text::trim(key);
    if (!trimmed.startsWith(u'[')) return trimmed;
    const qsizetype close = trimmed.indexOf(u']');
    if (close > 1 && close < trimmed.size() - 1)
        return trimmed.mid(1, close - 1) + u' ' + text::trim(trimmed.mid(close + 1));
    return trimmed;
}
