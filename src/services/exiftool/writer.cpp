#include "services/exiftool/exiftool_service.h"

#include "models/photo_files.h"
#include "platform/posix_files.h"
#include "services/exiftool/exiftool_internal.h"
#include "utils/errors.h"
#include "utils/jpeg_layout.h"
#include "utils/text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryFile>

using exiftool::fileArgument;
using exiftool::valueText;

// One tag write of a template, or a field that is skipped with a warning.
struct ExifToolService::PlannedWrite {
    QString tag;         // empty for a skipped field
    QStringList values;  // the whole value, or a list tag's items
    bool isList = false;
    QString skipWarning;
};

namespace {

QString tagName(const QString &tag) {
    QString name = tag.mid(tag.lastIndexOf(u':') + 1).toLower();
    if (name.endsWith(u'#')) name.chop(1);
    return name;
}

// The family of a tag's group as far as one tag can be spelled in several: "XMP-dc" and "XMP"
// both name XMP tags; "IFD0" and "EXIF" both name EXIF tags. Two tag names of one name may write
// the same tag of the file when their families are equal or either has none.
QString groupFamily(const QString &tag) {
    const qsizetype colon = tag.indexOf(u':');
    if (colon < 0) return {};
    const QString group = tag.left(colon).toLower();
    if (group.startsWith(QLatin1String("xmp"))) return QStringLiteral("xmp");
    if (MetadataTagMapper::isExifTag(tag)) return QStringLiteral("exif");
    return group;
}

// Values that no argument line carries exactly (a "$" or "@" with a line break), which could also
// be too long for a command line, go to ExifTool in files of their own ("-TAG<=FILE"). The files
// live as long as this.
class ValueFiles {
public:
    // The argument that sets the tag to the value.
    QString argument(const QString &tag, const QString &value) {
        const QString plain = u'-' + tag + u'=' + value;
        if (ExifToolSession::argumentLine(plain)) return plain;
        auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/brantlow-value-XXXXXX.txt"));
        const QByteArray bytes = value.toUtf8();
        if (!file->open() || file->write(bytes) != bytes.size() || !file->flush())
            throw IoError(QStringLiteral("Cannot write a value file: %1").arg(file->errorString()));
        const QString path = file->fileName();
        files_.push_back(std::move(file));
        return u'-' + tag + QStringLiteral("<=") + path;
    }

    QStringList assignment(const QString &tag, const QStringList &values, bool isList) {
        if (!isList) return {argument(tag, values.first())};
        // The list is emptied, then each "=" adds one item. ("+=" would keep the items already in
        // the file, and a second apply would repeat every item.)
        QStringList out{u'-' + tag + u'='};
        for (const QString &item : values) out << argument(tag, item);
        return out;
    }

private:
    std::vector<std::unique_ptr<QTemporaryFile>> files_;
};

// ExifTool's option for rewriting a file. In place keeps the file itself (its other names, links
// to it); a file of our own that nothing else refers to is replaced by the rewritten one, which
// spares copying the whole file back.
QString overwriteOption(bool replaceFile) {
    return replaceFile ? QStringLiteral("-overwrite_original") : QStringLiteral("-overwrite_original_in_place");
}

// True when all that ExifTool printed on its error output are warnings about the file itself,
// "Warning: <message> - <file>". ExifTool prints those while it rewrites the file, and they change
// no tag's outcome: the same file written tag by tag warns alike and every command still succeeds.
// Warnings about a tag or a value ("Tag 'X' is not defined") come while the new values are set up,
// name no file, and can make a command of its own fail.
bool onlyFileWarnings(const QString &errors, const QString &file) {
    const QString prefix = QStringLiteral("Warning: "), suffix = QStringLiteral(" - ") + file;
    qsizetype at = 0;
    while (at < errors.size()) {
        if (!QStringView(errors).mid(at).startsWith(prefix)) return false;
        // The file name itself may hold a line break, so the line is found by its end.
        const qsizetype end = errors.indexOf(suffix, at + prefix.size());
        if (end < 0 || QStringView(errors).mid(at, end - at).contains(u'\n')) return false;
        at = end + suffix.size();
        if (at < errors.size() && errors.at(at) != u'\n') return false;
        ++at;
    }
    return true;
}

// True when ExifTool says it changed no file ("0 image files updated", "1 image files unchanged"),
// which it does with exit code 0 when it cannot write a kind of file. Without its summary, the exit
// code alone tells.
bool leftUndone(const ProcessResult &result) {
    static const QRegularExpression changed(QStringLiteral("^\\s*[1-9]\\d* image files (updated|created)"),
                                            QRegularExpression::MultilineOption);
    static const QRegularExpression none(QStringLiteral("^\\s*0 image files (updated|created)"),
                                         QRegularExpression::MultilineOption);
    return none.match(result.stdoutText).hasMatch() && !changed.match(result.stdoutText).hasMatch();
}

// The size of a JPEG's EXIF segment (0 when it has none), or none for a file that is not a JPEG.
std::optional<qint64> jpegExifBytes(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    if (file.read(2) != QByteArray("\xFF\xD8", 2)) return std::nullopt;
    for (;;) {
        const QByteArray marker = file.read(4);
        if (marker.size() < 4 || static_cast<uchar>(marker[0]) != 0xFF) return 0;
        const uchar type = static_cast<uchar>(marker[1]);
        const qint64 length = (static_cast<uchar>(marker[2]) << 8) | static_cast<uchar>(marker[3]);
        if (type == 0xDA || type == 0xD9) return 0;  // image data: no EXIF before it
        if (type == 0xE1) {
            const QByteArray head = file.peek(6);
            if (head == QByteArray("Exif\0\0", 6)) return length;
        }
        if (!file.seek(file.pos() + length - 2)) return 0;
    }
}

}  // namespace

std::vector<ExifToolService::PlannedWrite> ExifToolService::planWrites(const QString &program, const QString &path,
                                                                       const OrderedMap &fields, bool xmpOnly,
                                                                       bool exifCleared) {
    const QSet<QString> writable = writableTagNames(program);
    std::vector<PlannedWrite> plan;
    for (const auto &[key, rawValue] : fields) {
        const QString value = text::trim(rawValue);
        if (value.isEmpty()) continue;
        // ExifTool would cut such a value at a NUL or turn the characters into dots.
        if (std::any_of(value.begin(), value.end(), [](QChar c) {
                return (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c.unicode() == 0x7F;
            })) {
            plan.push_back(
                {{},
                 {},
                 false,
                 QStringLiteral("Skipped %1 for %2: the value holds control characters (other than tabs and line "
                                "breaks), which the photo would not keep as typed")
                     .arg(key, path)});
            continue;
        }
        const QStringList mapped = mapper_.tagsForField(key);
        QStringList tags;
        for (const QString &tag : mapped)
            if (writable.contains(tagName(tag)) && !tags.contains(tag)) tags << tag;
        if (tags.isEmpty()) {
            plan.push_back({{},
                            {},
                            false,
                            QStringLiteral("Skipped %1 for %2: %3")
                                .arg(key, path,
                                     mapped.isEmpty() ? QStringLiteral("not a plain metadata tag name")
                                                      : QStringLiteral("ExifTool cannot write a tag of that name"))});
            continue;
        }
        if (xmpOnly) {
            // A sidecar holds XMP alone: each tag goes to its XMP place, once.
            QStringList inXmp, unmapped;
            for (const QString &tag : tags) {
                const auto xmp = MetadataTagMapper::xmpEquivalent(tag);
                if (!xmp)
                    unmapped << tag;
                else if (!inXmp.contains(*xmp, Qt::CaseInsensitive))
                    inXmp << *xmp;
            }
            if (inXmp.isEmpty()) {
                plan.push_back({{},
                                {},
                                false,
                                QStringLiteral("Skipped %1 for %2: %3 has no XMP equivalent")
                                    .arg(key, path, unmapped.join(QStringLiteral(", ")))});
                continue;
            }
            tags = inXmp;
        }
        for (const QString &tag : tags) {
            if (xmpOnly && tagName(tag) == QLatin1String("flash")) {
                // XMP holds the flash as a structure: the EXIF number's bits go to its parts.
                bool number = false;
                const int flash = value.toInt(&number, 0);
                if (!number || flash < 0 || flash > 0x7F) {
                    plan.push_back({{},
                                    {},
                                    false,
                                    QStringLiteral("Skipped %1 for %2: XMP holds the flash by its parts, which only "
                                                   "the EXIF number (such as 16) gives")
                                        .arg(key, path)});
                    continue;
                }
                const auto yes = [](bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); };
                const std::pair<const char *, QString> parts[] = {{"FlashFired", yes(flash & 0x01)},
                                                                  {"FlashReturn", QString::number((flash >> 1) & 0x03)},
                                                                  {"FlashMode", QString::number((flash >> 3) & 0x03)},
                                                                  {"FlashFunction", yes(flash & 0x20)},
                                                                  {"FlashRedEyeMode", yes(flash & 0x40)}};
                for (const auto &[part, partValue] : parts)
                    plan.push_back({QStringLiteral("XMP-exif:") + QLatin1String(part) + QStringLiteral("#"),
                                    {partValue},
                                    false,
                                    {}});
                continue;
            }
            if (!MetadataTagMapper::isListTag(tag)) {
                plan.push_back({tag, {value}, false, {}});
                continue;
            }
            QStringList items;
            for (const QString &item : value.split(u','))
                if (const QString trimmed = text::trim(item); !trimmed.isEmpty()) items.append(trimmed);
            if (!items.isEmpty()) plan.push_back({tag, items, true, {}});
        }
    }

    // EXIF values that would not fit in a JPEG's one EXIF segment are refused: ExifTool would
    // spread them over several segments, which other programs read only in part.
    qint64 added = 0;
    for (const PlannedWrite &w : plan)
        if (MetadataTagMapper::isExifTag(w.tag)) added += w.values.join(u',').toUtf8().size() + 13;
    // EXIF cleared in the same command leaves only a few small tags behind.
    const auto present = added == 0 ? std::nullopt : exifCleared ? std::optional<qint64>(0) : jpegExifBytes(path);
    constexpr qint64 kExifSegmentBytes = 65533;
    if (present && *present + added > kExifSegmentBytes) {
        // The tags' current values give their room back when they are replaced.
        QStringList query{QStringLiteral("-j"), QStringLiteral("-b")};
        for (const PlannedWrite &w : plan)
            if (MetadataTagMapper::isExifTag(w.tag)) query << u'-' + w.tag;
        qint64 room = kExifSegmentBytes - *present;
        try {
            const ProcessResult current = run(query << fileArgument(path), {path});
            const Json json = Json::parse(current.stdoutText.toStdString(), nullptr, false);
            if (json.is_array() && !json.empty() && json.front().is_object())
                for (auto it = json.front().begin(); it != json.front().end(); ++it)
                    if (it.key() != "SourceFile") room += static_cast<qint64>(valueText(it.value()).toUtf8().size());
        } catch (const std::exception &) {}
        for (PlannedWrite &w : plan) {
            if (!MetadataTagMapper::isExifTag(w.tag)) continue;
            const qint64 bytes = w.values.join(u',').toUtf8().size() + 13;
            if (bytes <= room) {
                room -= bytes;
                continue;
            }
            w.skipWarning =
                QStringLiteral("Skipped %1 for %2: the value would make the photo's EXIF data larger than 64 KB")
                    .arg(w.tag, path);
            w.tag.clear();
        }
    }
    return plan;
}

void ExifToolService::writeTagByTag(const QString &path, const std::vector<PlannedWrite> &plan,
                                    MetadataWriteResult &result, bool replaceFile) {
    const QString file = fileArgument(path);
    QStringList reasons;              // of each tag that failed
    std::vector<qsizetype> failedAt;  // the places of their warnings
    for (const PlannedWrite &w : plan) {
        if (w.tag.isEmpty()) {
            result.warnings.append(w.skipWarning);
            continue;
        }
        QString reason;
        bool stuck = false;
        try {
            ValueFiles values;
            const QStringList arguments = QStringList{overwriteOption(replaceFile)} +
                                          values.assignment(w.tag, w.values, w.isList) + QStringList{file};
            const ProcessResult written = run(arguments, {path});
            if (written.exitCode == 0 && !leftUndone(written)) {
                ++result.writes;
                continue;
            }
            reason = written.stderrText;
            // ExifTool hung, died or was stopped: the photo's other tags would fare no better.
            stuck = written.timedOut || written.crashed || written.stopped;
        } catch (const std::exception &e) {
            // One tag that cannot be passed to ExifTool never stops the next.
            reason = errorText(e);
        }
        failedAt.push_back(result.warnings.size());
        reasons << reason;
        result.warnings.append(QStringLiteral("Failed writing %1 for %2: %3").arg(w.tag, path, reason));
        if (stuck) return;
    }
    // Every tag failed for one cause (the file is missing, read-only, not an image): one warning says it.
    if (result.writes == 0 && reasons.size() > 1 && reasons.count(reasons.first()) == reasons.size()) {
        for (auto it = failedAt.rbegin(); it != failedAt.rend(); ++it) result.warnings.removeAt(*it);
        result.warnings.insert(failedAt.front(),
                               QStringLiteral("Failed writing metadata for %1: %2").arg(path, reasons.first()));
    }
}

MetadataWriteResult ExifToolService::writeMetadata(const QString &photoPath, MetadataMergeStrategy strategy,
                                                   const OrderedMap &fields, RawMetadata raw, bool replaceFile) {
    const MetadataPlace place = metadataPlace(photoPath, raw);
    const bool existed = posix_files::occupied(place.writeTo);
    MetadataWriteResult result = writeInto(photoPath, place.writeTo, strategy, fields, replaceFile);
    if (place.writeTo != photoPath && !existed && !posix_files::occupied(place.writeTo)) {
        // The sidecar was never made: the warnings name the photo.
        for (QString &warning : result.warnings) warning.replace(place.writeTo, photoPath);
    }
    if (result.writes > 0 && !place.sidecarBeside.isEmpty())
        result.warnings << QStringLiteral(
                               "Wrote the metadata of %1 into the file; its sidecar %2 was left as it was, and other "
                               "programs may show the sidecar's metadata instead")
                               .arg(photoPath, pathtext::baseName(place.sidecarBeside));
    return result;
}

MetadataWriteResult ExifToolService::writeInto(const QString &photoPath, const QString &path,
                                               MetadataMergeStrategy strategy, const OrderedMap &fields,
                                               bool replaceFile) {
    MetadataWriteResult result;
    const bool sidecar = path != photoPath;
    // ExifTool given a folder would rewrite every image inside it, and a pipe would hold it up. A
    // sidecar is never followed through a link, which could lead into another folder.
    if (const QFileInfo info(photoPath); info.exists() && !info.isFile()) {
        result.warnings.append(QStringLiteral("Failed writing metadata for %1: not a file").arg(photoPath));
        return result;
    }
    if (sidecar && posix_files::occupied(path) && !posix_files::isRegularFile(path)) {
        result.warnings.append(QStringLiteral("Failed writing metadata for %1: not a file").arg(path));
        return result;
    }
    if (sidecar && !QFileInfo::exists(photoPath)) {
        result.warnings.append(QStringLiteral("Failed writing metadata for %1: File not found").arg(photoPath));
        return result;
    }
    const QString program = ensureBinaryReady();  // no ExifTool at all fails the photo
    // A sidecar that is not there yet is made with the template's values alone.
    const bool clear = strategy == MetadataMergeStrategy::replaceAll && (!sidecar || QFileInfo::exists(path));
    const ClearKind kind = sidecar                                              ? ClearKind::sidecar
                           : photo_files::isRawName(QFileInfo(path).fileName()) ? ClearKind::descriptive
                                                                                : ClearKind::whole;
    // A whole clear goes into the write's own command, so the photo is rewritten once; a RAW's or a
    // sidecar's narrower clear, and writes tag by tag, clear first.
    bool clearWithWrite = clear && kind == ClearKind::whole && !perTagWrites_;
    const std::vector<PlannedWrite> plan = planWrites(program, path, fields, sidecar, clearWithWrite);
    int writes = 0;
    for (const PlannedWrite &w : plan) writes += w.tag.isEmpty() ? 0 : 1;
    clearWithWrite = clearWithWrite && writes > 0;
    const auto clearFirst = [&]() {
        const MetadataClearResult cleared = clearAllMetadata(path, kind, replaceFile);
        if (!cleared.success) result.warnings.append(cleared.message);
        return cleared.success;
    };
    if (clear && !clearWithWrite && !clearFirst()) return result;
    if (perTagWrites_) {
        writeTagByTag(path, plan, result, replaceFile);
        return result;
    }

    // One command: where several writes name the same tag, only the last one is sent, as it is
    // the one that would remain after writing tag by tag. When that command fails or warns about a
    // tag, the photo is written again tag by tag, so the outcome is always that of one command per
    // tag.
    std::vector<bool> replacedLater(plan.size(), false);
    {
        // Walking back: per tag name, the group families written later, and whether a later write
        // named no group (which may write the tag of any group).
        QHash<QString, QSet<QString>> laterFamilies;
        QSet<QString> laterUngrouped;
        for (size_t i = plan.size(); i-- > 0;) {
            const PlannedWrite &w = plan[i];
            if (w.tag.isEmpty()) continue;
            const QString name = tagName(w.tag), family = groupFamily(w.tag);
            auto later = laterFamilies.constFind(name);
            replacedLater[i] = laterUngrouped.contains(name) ||
                               (later != laterFamilies.constEnd() && (family.isEmpty() || later->contains(family)));
            if (family.isEmpty()) laterUngrouped.insert(name);
            laterFamilies[name].insert(family);
        }
    }
    if (writes > 0) {
        ProcessResult written;
        bool clean = false;
        try {
            ValueFiles values;
            QStringList arguments{overwriteOption(replaceFile)};
            if (clearWithWrite) arguments << clearing(kind).arguments;
            for (size_t i = 0; i < plan.size(); ++i)
                if (!plan[i].tag.isEmpty() && !replacedLater[i])
                    arguments << values.assignment(plan[i].tag, plan[i].values, plan[i].isList);
            const QString file = fileArgument(path);
            written = run(arguments << file, {path});
            QString warnings = written.stderrText;
            // A photo without an orientation has none to copy back.
            if (clearWithWrite) warnings.remove(QStringLiteral("Warning: No writable tags set from ") + file + u'\n');
            clean = written.exitCode == 0 && onlyFileWarnings(warnings, file);
        } catch (const std::exception &) {}
        // ExifTool hung or died (tag by tag it would again, for each tag), or it warned about the
        // file and left it as it was (it cannot write this kind of file): one warning for the photo.
        if (written.timedOut || written.crashed || written.stopped || (clean && leftUndone(written))) {
            result.warnings.append(
                QStringLiteral("Failed writing metadata for %1: %2").arg(path, text::trim(written.stderrText)));
            return result;
        }
        if (clean && clearWithWrite) {
            // Nothing may remain but what was written and what ExifTool adds to new EXIF, IPTC and XMP.
            QSet<QString> made;
            for (const PlannedWrite &w : plan)
                if (!w.tag.isEmpty()) made.insert(tagName(w.tag));
            try {
                clean = remainingAfterClear(path, kind, made).isEmpty();
            } catch (const std::exception &) {
                clean = false;
            }
        }
        if (!clean) {
            // Tag by tag, so each failing tag is named as it would be on its own.
            if (clearWithWrite && !clearFirst()) return result;
            writeTagByTag(path, plan, result, replaceFile);
            return result;
        }
    }
    result.writes = writes;
    for (const PlannedWrite &w : plan)
        if (w.tag.isEmpty()) result.warnings.append(w.skipWarning);
    return result;
}

namespace {

// The XMP namespaces that templates write (directly, or mapped from IPTC and EXIF for sidecars).
// Other namespaces (develop settings, ratings of other programs' own, ...) are never cleared.
const QStringList &templateNamespaces() {
    static const QStringList groups{"XMP-dc",   "XMP-photoshop", "XMP-iptcCore", "XMP-xmpRights",
                                    "XMP-exif", "XMP-exifEX",    "XMP-tiff",     "XMP-xmp"};
    return groups;
}

// The EXIF tags of IFD0 that describe a photo rather than how it was taken.
const QStringList &descriptiveExifTags() {
    static const QStringList tags{"ImageDescription", "Artist",   "Copyright",  "XPTitle",
                                  "XPComment",        "XPAuthor", "XPKeywords", "XPSubject"};
    return tags;
}

}  // namespace

ExifToolService::Clearing ExifToolService::clearing(ClearKind kind) {
    Clearing out;
    if (kind == ClearKind::whole) {
        // The orientation is copied back in the same command: without it a portrait photo would
        // show on its side.
        out.arguments << QStringLiteral("-all=") << QStringLiteral("--icc_profile:all") << QStringLiteral("-xmp:all=")
                      << QStringLiteral("-iptc:all=") << QStringLiteral("-exif:all=") << QStringLiteral("-tagsFromFile")
                      << QStringLiteral("@") << QStringLiteral("-Orientation");
        return out;
    }
    // A RAW or DNG keeps the camera's data (maker notes, the ExifIFD, the image structure) by which
    // developers render it; a sidecar keeps what other programs keep in it. Only the descriptive
    // metadata goes, and in a sidecar the orientation a program may have set stays.
    for (const QString &group : templateNamespaces()) {
        out.arguments << u'-' + group + QStringLiteral(":all=");
        out.groupsGone << group.toLower();
    }
    if (kind == ClearKind::descriptive) {
        out.arguments << QStringLiteral("-iptc:all=");
        out.groupsGone << QStringLiteral("iptc");
        for (const QString &tag : descriptiveExifTags()) {
            out.arguments << QStringLiteral("-IFD0:") + tag + u'=';
            out.keysGone << QStringLiteral("ifd0:") + tag.toLower();
        }
    } else {
        out.arguments << QStringLiteral("-tagsFromFile") << QStringLiteral("@")
                      << QStringLiteral("-XMP-tiff:Orientation");
    }
    return out;
}

QStringList ExifToolService::remainingAfterClear(const QString &path, ClearKind kind, const QSet<QString> &written) {
    // The orientation a whole clear keeps, and the tags ExifTool makes itself when it creates EXIF,
    // GPS, IPTC or XMP data.
    static const QSet<QString> made{"orientation",
                                    "xresolution",
                                    "yresolution",
                                    "resolutionunit",
                                    "ycbcrpositioning",
                                    "exifversion",
                                    "componentsconfiguration",
                                    "flashpixversion",
                                    "colorspace",
                                    "gpsversionid",
                                    "xmptoolkit",
                                    "applicationrecordversion"};
    OrderedMap after;
    // A cleared JPEG without a trailer holds all that could remain ahead of its image data: only
    // those groups are asked for, without maker notes.
    if (kind == ClearKind::whole && jpegEndsWithItsImage(path))
        after = readFile(
            path, readArguments(MetadataRequest::only(
                      {QStringLiteral("XMP:all"), QStringLiteral("IPTC:all"), QStringLiteral("EXIF:all")}, {}, true)));
    else
        after = readFile(path, readArguments());
    const Clearing plan = clearing(kind);
    QStringList remaining;
    for (const auto &entry : after) {
        const QString key = entry.first.toLower();
        if (kind == ClearKind::whole) {
            static const QRegularExpression cleared(
                QStringLiteral("^(xmp(-.*)?|iptc\\d*|exif|ifd[01]|exififd|gps|interopifd|subifd\\d*)$"));
            if (const std::optional<QString> group = metadataGroupName(entry.first);
                !group || !cleared.match(*group).hasMatch())
                continue;
            const QString name = key.mid(key.lastIndexOf(u':') + 1);
            // A written tag may bring its companions (GPSLatitude its GPSLatitudeRef).
            if (made.contains(name) ||
                std::any_of(written.begin(), written.end(), [&](const QString &tag) { return name.startsWith(tag); }))
                continue;
            remaining.append(entry.first);
            continue;
        }
        const QString group = key.left(key.indexOf(u':'));
        if (key == QLatin1String("xmp-tiff:orientation") && kind == ClearKind::sidecar) continue;
        if (plan.groupsGone.contains(group) ||
            (group.startsWith(QLatin1String("iptc")) && plan.groupsGone.contains(QStringLiteral("iptc"))) ||
            plan.keysGone.contains(key))
            remaining.append(entry.first);
    }
    return remaining;
}

ExifToolService::MetadataClearResult ExifToolService::clearAllMetadata(const QString &path, ClearKind kind,
                                                                       bool replaceFile) {
    QStringList arguments{overwriteOption(replaceFile)};
    arguments << clearing(kind).arguments;
    const ProcessResult cleared = run(arguments << fileArgument(path), {path});
    // ("0 image files updated" is no failure here: there may have been nothing to clear.)
    if (cleared.exitCode != 0)
        return {false, QStringLiteral("Failed clearing existing metadata for %1: %2").arg(path, cleared.stderrText)};
    QStringList remaining;
    try {
        remaining = remainingAfterClear(path, kind, {});
    } catch (const std::exception &e) {
        return {false, QStringLiteral("Metadata clear verification failed for %1: %2").arg(path, errorText(e))};
    }
    if (remaining.isEmpty()) return {true, {}};
    return {false, QStringLiteral("Metadata clear verification failed for %1. Still present: %2 (%3 tag(s) remain).")
                       .arg(path, remaining.first(), QString::number(remaining.size()))};
}

std::optional<QString> ExifToolService::metadataGroupName(const QString &key) {
    const QString trimmed = text::trim(key);
    if (trimmed.isEmpty()) return std::nullopt;
    const qsizetype colon = trimmed.indexOf(u':');
    const qsizetype space = trimmed.indexOf(u' ');
    if (colon > 0 && (space < 0 || colon < space)) return trimmed.left(colon).toLower();
    if (space > 0) return trimmed.left(space).toLower();
    return std::nullopt;
}
