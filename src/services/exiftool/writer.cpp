#include "services/exiftool/exiftool_service.h"

#include "models/photo_files.h"
#include "platform/errors.h"
#include "platform/posix_files.h"
#include "services/exiftool/exiftool_internal.h"
#include "services/exiv2_reader.h"
#include "utils/jpeg_layout.h"
#include "utils/text.h"
#include "utils/tr.h"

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
    QStringList arguments;  // what is sent for it, when it is no plain assignment (geotagging)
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
            throw IoError(trc("ExifToolWriter", "Cannot write a value file: %1").arg(file->errorString()));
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

    // True while every value went on its argument line.
    bool empty() const { return files_.empty(); }

private:
    std::vector<std::unique_ptr<QTemporaryFile>> files_;
};

// The write of a photo's GPS from the fixes around its instant: into the EXIF and the XMP of a file
// (the XMP alone where EXIF would be a block readers do not expect), the XMP alone of a sidecar or a
// video. ExifTool decides with the run's limit, beyond its own default.
QStringList geotagArguments(const GeotagWrite &geotag, const QString &path, bool xmpOnly) {
    const QString limit = QString::number(geotag.maxGapSeconds);
    QStringList arguments{QStringLiteral("-api"), QStringLiteral("GeoMaxIntSecs=") + limit, QStringLiteral("-api"),
                          QStringLiteral("GeoMaxExtSecs=") + limit, QStringLiteral("-Geotag=") + geotag.track};
    const bool exif = !xmpOnly && pathtext::extension(QFileInfo(path).fileName()).toLower() != QLatin1String(".png");
    if (exif) arguments << QStringLiteral("-EXIF:Geotime=") + geotag.utc;
    return arguments << QStringLiteral("-XMP:Geotime=") + geotag.utc;
}

// ExifTool's option for rewriting a file. In place keeps the file itself (its other names, links
// to it); a file of our own that nothing else refers to is replaced by the rewritten one, which
// spares copying the whole file back.
QString overwriteOption(bool replaceFile) {
    return replaceFile ? QStringLiteral("-overwrite_original") : QStringLiteral("-overwrite_original_in_place");
}

// The warnings about each of `files` in what ExifTool printed on its error output, each
// "Warning: <message> - <file>"; none when it printed anything else, or a line could name two of
// them. ExifTool prints those while it rewrites a file, and they change no tag's outcome: the same
// file written tag by tag warns alike and every command still succeeds. Warnings about a tag or a
// value ("Tag 'X' is not defined") come while the new values are set up, name no file, and can
// make a command of its own fail.
std::optional<std::vector<QString>> warningsOfEach(const QString &errors, const QStringList &files) {
    std::vector<QString> out(size_t(files.size()));
    const QString prefix = QStringLiteral("Warning: ");
    for (qsizetype at = 0; at < errors.size();) {
        if (!QStringView(errors).mid(at).startsWith(prefix)) return std::nullopt;
        // A file name itself may hold a line break, so the line is found by its end.
        qsizetype owner = -1, end = -1;
        for (qsizetype f = 0; f < files.size(); ++f) {
            const QString suffix = QStringLiteral(" - ") + files.at(f);
            const qsizetype found = errors.indexOf(suffix, at + prefix.size());
            const qsizetype after = found + suffix.size();
            if (found < 0 || QStringView(errors).mid(at, found - at).contains(u'\n') ||
                (after < errors.size() && errors.at(after) != u'\n'))
                continue;
            if (owner >= 0) return std::nullopt;
            owner = f;
            end = after;
        }
        if (owner < 0) return std::nullopt;
        out[size_t(owner)] += errors.mid(at, end - at) + u'\n';
        at = end + 1;
    }
    return out;
}

// True when all that ExifTool printed on its error output are warnings about the file itself.
bool onlyFileWarnings(const QString &errors, const QString &file) { return warningsOfEach(errors, {file}).has_value(); }

// The files ExifTool says it wrote ("2 image files updated", "1 image files created").
qsizetype filesWritten(const QString &summary) {
    static const QRegularExpression written(QStringLiteral("^\\s*(\\d+) image files (?:updated|created)$"),
                                            QRegularExpression::MultilineOption);
    qsizetype count = 0;
    for (auto it = written.globalMatch(summary); it.hasNext();) count += it.next().captured(1).toLongLong();
    return count;
}

// True when ExifTool says it changed no file ("0 image files updated", "1 image files unchanged"),
// which it does with exit code 0 when it cannot write a kind of file. Without its summary, the exit
// code alone tells.
bool leftUndone(const ProcessResult &result) {
    static const QRegularExpression none(QStringLiteral("^\\s*0 image files (updated|created)"),
                                         QRegularExpression::MultilineOption);
    return none.match(result.stdoutText).hasMatch() && filesWritten(result.stdoutText) == 0;
}

// Formats whose files have a place for IPTC (JPEG, TIFF and the RAW formats built on TIFF); PNG,
// HEIF, WebP and the RAW formats built otherwise have none.
bool holdsIptc(const QString &path) {
    static const QStringList without{".png", ".heic", ".heif", ".webp", ".cr3", ".crw", ".x3f", ".mrw"};
    const QString extension = pathtext::extension(QFileInfo(path).fileName()).toLower();
    // A PNG may carry IPTC all the same (ExifTool writes it there, beyond the standard): where it
    // does, it is kept in step with the XMP.
    if (extension == QLatin1String(".png")) return exiv2_reader::hasIptc(path);
    return !without.contains(extension);
}

// Formats whose IPTC lies in Photoshop's image resources, beside a digest of it that other
// programs compare with it.
bool holdsIptcDigest(const QString &path) {
    static const QStringList with{".jpg", ".jpeg", ".tif", ".tiff", ".psd"};
    return with.contains(pathtext::extension(QFileInfo(path).fileName()).toLower());
}

// The longest start of the text whose UTF-8 fits in `bytes`, never cutting a character.
QString cutToBytes(const QString &text, int bytes) {
    QString out;
    int used = 0;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const int size = int(text.mid(i, length).toUtf8().size());
        if (used + size > bytes) break;
        out += text.mid(i, length);
        used += size;
        i += length;
    }
    return out;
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

// The plan's assignments for one command. Where several writes name the same tag, only the last
// one is sent, as it is the one that would remain after writing tag by tag.
template <class Plan>
QStringList tagArguments(const Plan &plan, ValueFiles &values) {
    // Walking back: per tag name, the group families written later, and whether a later write
    // named no group (which may write the tag of any group).
    std::vector<bool> replacedLater(plan.size(), false);
    QHash<QString, QSet<QString>> laterFamilies;
    QSet<QString> laterUngrouped;
    for (size_t i = plan.size(); i-- > 0;) {
        const auto &w = plan[i];
        if (w.tag.isEmpty()) continue;
        const QString name = tagName(w.tag), family = groupFamily(w.tag);
        auto later = laterFamilies.constFind(name);
        replacedLater[i] = laterUngrouped.contains(name) ||
                           (later != laterFamilies.constEnd() && (family.isEmpty() || later->contains(family)));
        if (family.isEmpty()) laterUngrouped.insert(name);
        laterFamilies[name].insert(family);
    }
    QStringList arguments;
    for (size_t i = 0; i < plan.size(); ++i)
        if (!plan[i].tag.isEmpty() && !replacedLater[i])
            arguments << (plan[i].arguments.isEmpty() ? values.assignment(plan[i].tag, plan[i].values, plan[i].isList)
                                                      : plan[i].arguments);
    return arguments;
}

// What ExifTool could not store as it was given, in its warnings about the file.
QStringList lossyValues(const QString &errors, const QString &path) {
    static const QRegularExpression lossy(
        QStringLiteral("Warning: (?:\\[minor\\] )?(Some character\\(s\\) could not be encoded in \\w+|\\S+ "
                       "exceeds length limit \\(truncated\\)) - "),
        QRegularExpression::CaseInsensitiveOption);
    QStringList told;
    for (auto it = lossy.globalMatch(errors); it.hasNext();)
        told << trc("ExifToolWriter", "%1 for %2: the value was not stored as given").arg(it.next().captured(1), path);
    return told;
}

}  // namespace

std::vector<ExifToolService::PlannedWrite> ExifToolService::planWrites(const QString &program, const QString &path,
                                                                       const OrderedMap &fields, bool xmpOnly,
                                                                       bool iptcPlace) {
    const QSet<QString> writable = writableTagNames(program);
    std::vector<PlannedWrite> plan;
    for (const auto &[key, rawValue] : fields) {
        const QString value = text::trim(rawValue);
        if (value.isEmpty()) continue;
        // ExifTool would cut such a value at a NUL or turn the characters into dots.
        if (std::any_of(value.begin(), value.end(), [](QChar c) {
                return (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c.unicode() == 0x7F;
            })) {
            plan.push_back({{},
                            {},
                            false,
                            trc("ExifToolWriter",
                                "Skipped %1 for %2: the value holds control characters (other than tabs and line "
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
                            (mapped.isEmpty()
                                 ? trc("ExifToolWriter", "Skipped %1 for %2: not a plain metadata tag name")
                                 : trc("ExifToolWriter", "Skipped %1 for %2: ExifTool cannot write a tag of that name"))
                                .arg(key, path)});
            continue;
        }
        // IPTC goes only where the format has a place for it.
        if (!xmpOnly && !iptcPlace) {
            const qsizetype before = tags.size();
            tags.removeIf([](const QString &tag) { return MetadataTagMapper::isIptcTag(tag); });
            if (tags.isEmpty() && before > 0) {
                plan.push_back({{},
                                {},
                                false,
                                trc("ExifToolWriter", "Skipped %1 for %2: a file of this kind has no place for IPTC")
                                    .arg(key, path)});
                continue;
            }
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
                                trc("ExifToolWriter", "Skipped %1 for %2: %3 has no XMP equivalent")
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
                                    trc("ExifToolWriter",
                                        "Skipped %1 for %2: XMP holds the flash by its parts, which only "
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
            const bool isList = MetadataTagMapper::isListTag(tag);
            QStringList items = isList ? MetadataTagMapper::listItems(tag, value) : QStringList{value};
            if (items.isEmpty()) continue;
            // IPTC keeps a dataset's first bytes only: cut at a character, and say so (the XMP,
            // written with it, holds the whole value).
            if (const std::optional<int> limit = MetadataTagMapper::iptcMaxBytes(tag))
                for (QString &item : items)
                    if (item.toUtf8().size() > *limit) {
                        item = cutToBytes(item, *limit);
                        plan.push_back({{},
                                        {},
                                        false,
                                        trc("ExifToolWriter",
                                            "%1 of %2 holds the first %3 bytes of %4 only (\"%5\"), as "
                                            "many as IPTC allows; its XMP holds the whole value")
                                            .arg(tag, path, QString::number(*limit), key, item)});
                    }
            plan.push_back({tag, items, isList, {}});
        }
    }

    // EXIF values that would not fit in a JPEG's one EXIF segment are refused: ExifTool would
    // spread them over several segments, which other programs read only in part.
    qint64 added = 0;
    for (const PlannedWrite &w : plan)
        if (MetadataTagMapper::isExifTag(w.tag)) added += w.values.join(u',').toUtf8().size() + 13;
    const auto present = added == 0 ? std::nullopt : jpegExifBytes(path);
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
                trc("ExifToolWriter", "Skipped %1 for %2: the value would make the photo's EXIF data larger than 64 KB")
                    .arg(w.tag, path);
            w.tag.clear();
        }
    }
    return plan;
}

ExifToolService::IptcArguments ExifToolService::iptcArguments(const QString &path,
                                                              const std::vector<PlannedWrite> &plan, bool iptcCleared) {
    QStringList written;
    for (const PlannedWrite &w : plan)
        if (MetadataTagMapper::isIptcTag(w.tag)) written << w.tag;
    if (written.isEmpty() && !iptcCleared) return {};
    // The digest by which other programs tell whether the XMP still matches the IPTC stays true
    // where it was (and is made where the IPTC is new). After "Replace all" the two are in step by
    // construction: the digest is made anew (or goes with the IPTC).
    QStringList digest;
    if (holdsIptcDigest(path) && !iptcCleared) digest << QStringLiteral("-Photoshop:IPTCDigest-=old");
    if (holdsIptcDigest(path)) digest << QStringLiteral("-Photoshop:IPTCDigest=new");
    if (written.isEmpty()) return {digest, digest};
    // IPTC in UTF-8, and marked so. What the file holds in another character set is recoded, once,
    // but for the tags written anew.
    QStringList rest = QStringList{QStringLiteral("-IPTC:CodedCharacterSet=UTF8")} + digest, first = rest;
    if (!iptcCleared && exiv2_reader::iptcIsLatin(path)) {
        QStringList recode{QStringLiteral("-tagsFromFile"), QStringLiteral("@"), QStringLiteral("-IPTC:all")};
        for (const QString &tag : written) recode << QStringLiteral("--") + tag;
        first = recode + rest;
    }
    return {first, rest};
}

void ExifToolService::writeTagByTag(const QString &path, const std::vector<PlannedWrite> &plan,
                                    MetadataWriteResult &result, bool replaceFile, const IptcArguments &iptc) {
    bool iptcWritten = false;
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
            QStringList arguments{overwriteOption(replaceFile)};
            if (MetadataTagMapper::isIptcTag(w.tag)) {
                arguments << (iptcWritten ? iptc.second : iptc.first);
                iptcWritten = true;
            }
            arguments << (w.arguments.isEmpty() ? values.assignment(w.tag, w.values, w.isList) : w.arguments) << file;
            const ProcessResult written = run(arguments, {path});
            // (A tag ExifTool refused is said in a warning of its own: the IPTC's marking, sent
            // with it, may still have been written.)
            if (written.exitCode == 0 && !leftUndone(written) && onlyFileWarnings(written.stderrText, file)) {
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
        result.warnings.append(trc("ExifToolWriter", "Failed writing %1 for %2: %3").arg(w.tag, path, reason));
        if (stuck) return;
    }
    // Every tag failed for one cause (the file is missing, read-only, not an image): one warning says it.
    if (result.writes == 0 && reasons.size() > 1 && reasons.count(reasons.first()) == reasons.size()) {
        for (auto it = failedAt.rbegin(); it != failedAt.rend(); ++it) result.warnings.removeAt(*it);
        result.warnings.insert(failedAt.front(),
                               trc("ExifToolWriter", "Failed writing metadata for %1: %2").arg(path, reasons.first()));
    }
}

MetadataWriteResult ExifToolService::writeMetadata(const QString &photoPath, MetadataMergeStrategy strategy,
                                                   const OrderedMap &fields, RawMetadata raw, bool replaceFile,
                                                   const GeotagWrite *geotag) {
    const MetadataPlace place = metadataPlace(photoPath, raw, sidecarName_);
    const bool existed = posix_files::occupied(place.writeTo);
    MetadataWriteResult result = writeInto(photoPath, place.writeTo, strategy, fields, replaceFile, geotag);
    if (!place.alsoWriteTo.isEmpty()) {
        // Other programs read one name or the other: both get the template.
        MetadataWriteResult also = writeInto(photoPath, place.alsoWriteTo, strategy, fields, replaceFile, geotag);
        result.writes = std::min(result.writes, also.writes);
        result.warnings << also.warnings;
        if (result.writes > 0) result.bothSidecars = {place.writeTo, place.alsoWriteTo};
    }
    if (place.writeTo != photoPath && !existed && !posix_files::occupied(place.writeTo)) {
        // The sidecar was never made: the warnings name the photo.
        for (QString &warning : result.warnings) warning.replace(place.writeTo, photoPath);
    }
    if (result.writes > 0 && !place.sidecarBeside.isEmpty())
        result.warnings << trc("ExifToolWriter",
                               "Wrote the metadata of %1 into the file; its sidecar %2 was left as it was, and other "
                               "programs may show the sidecar's metadata instead")
                               .arg(photoPath, pathtext::baseName(place.sidecarBeside));
    return result;
}

std::vector<std::optional<MetadataWriteResult>> ExifToolService::writeMetadataShared(const QStringList &paths,
                                                                                     MetadataMergeStrategy strategy,
                                                                                     const OrderedMap &fields,
                                                                                     RawMetadata raw,
                                                                                     bool replaceFile) {
    std::vector<std::optional<MetadataWriteResult>> out(size_t(paths.size()));
    if (perTagWrites_ || paths.size() < 2) return out;
    const QString program = ensureBinaryReady();
    struct Member {
        size_t index;
        QString path;  // the file written: the photo or its sidecar
        MetadataWriteResult result;
    };
    struct Command {
        QStringList arguments;
        std::vector<Member> members;
    };
    std::vector<Command> commands;
    QSet<QString> files;  // each written once
    for (qsizetype k = 0; k < paths.size(); ++k) {
        const QString &photoPath = paths.at(k);
        const MetadataPlace place = metadataPlace(photoPath, raw, sidecarName_);
        const QString &path = place.writeTo;
        const bool sidecar = path != photoPath;
        // Whatever writeInto does more than one command is left to it: a photo that is no file, a
        // clear, a second sidecar, a note about a sidecar beside, values in files of their own.
        if (files.contains(path) || !place.alsoWriteTo.isEmpty() || !place.sidecarBeside.isEmpty() ||
            !QFileInfo(photoPath).isFile() || path.contains(u'\n') ||
            (sidecar && posix_files::occupied(path) && !posix_files::isRegularFile(path)) ||
            (strategy == MetadataMergeStrategy::replaceAll && (!sidecar || QFileInfo::exists(path))))
            continue;
        const bool xmpOnly = sidecar || photo_files::isVideoName(path);
        const bool iptcPlace = !xmpOnly && holdsIptc(path);
        const std::vector<PlannedWrite> plan = planWrites(program, path, fields, xmpOnly, iptcPlace);
        Member member{size_t(k), path, {}};
        for (const PlannedWrite &w : plan) {
            if (w.tag.isEmpty())
                member.result.warnings << w.skipWarning;
            else
                ++member.result.writes;
        }
        ValueFiles values;
        QStringList arguments{overwriteOption(replaceFile)};
        arguments << (iptcPlace ? iptcArguments(path, plan, false).first : QStringList()) << tagArguments(plan, values);
        if (member.result.writes == 0 || !values.empty()) continue;
        files.insert(path);
        auto same =
            std::find_if(commands.begin(), commands.end(), [&](const Command &c) { return c.arguments == arguments; });
        if (same == commands.end()) same = commands.insert(commands.end(), {std::move(arguments), {}});
        same->members.push_back(std::move(member));
    }
    for (Command &command : commands) {
        if (command.members.size() < 2) continue;
        QStringList arguments, written;
        for (const Member &m : command.members) {
            arguments << fileArgument(m.path);
            written << m.path;
        }
        ProcessResult result;
        try {
            result = run(command.arguments + arguments, written);
        } catch (const std::exception &) {
            continue;
        }
        if (result.exitCode != 0 || result.timedOut || result.crashed || result.stopped ||
            filesWritten(result.stdoutText) != qsizetype(command.members.size()))
            continue;
        const std::optional<std::vector<QString>> warned = warningsOfEach(result.stderrText, arguments);
        if (!warned) continue;
        for (size_t m = 0; m < command.members.size(); ++m) {
            Member &member = command.members[m];
            // ExifTool leaves the XMP of a file that holds a property twice unwritten: written
            // alone, it is rewritten.
            if (member.path == paths.at(qsizetype(member.index)) &&
                warned->at(m).contains(QLatin1String("Duplicate XMP property: ")))
                continue;
            member.result.warnings << lossyValues(warned->at(m), member.path);
            out[member.index] = std::move(member.result);
        }
    }
    return out;
}

MetadataWriteResult ExifToolService::writeInto(const QString &photoPath, const QString &path,
                                               MetadataMergeStrategy strategy, const OrderedMap &fields,
                                               bool replaceFile, const GeotagWrite *geotag) {
    MetadataWriteResult result;
    const bool sidecar = path != photoPath;
    // ExifTool given a folder would rewrite every image inside it, and a pipe would hold it up. A
    // sidecar is never followed through a link, which could lead into another folder.
    if (const QFileInfo info(photoPath); info.exists() && !info.isFile()) {
        result.warnings.append(trc("ExifToolWriter", "Failed writing metadata for %1: not a file").arg(photoPath));
        return result;
    }
    if (sidecar && posix_files::occupied(path) && !posix_files::isRegularFile(path)) {
        result.warnings.append(trc("ExifToolWriter", "Failed writing metadata for %1: not a file").arg(path));
        return result;
    }
    if (sidecar && !QFileInfo::exists(photoPath)) {
        result.warnings.append(trc("ExifToolWriter", "Failed writing metadata for %1: File not found").arg(photoPath));
        return result;
    }
    const QString program = ensureBinaryReady();  // no ExifTool at all fails the photo
    // A sidecar that is not there yet is made with the template's values alone.
    const bool clear = strategy == MetadataMergeStrategy::replaceAll && (!sidecar || QFileInfo::exists(path));
    // A video holds the template as XMP alone, as a sidecar does; its streams are never touched.
    const bool xmpOnly = sidecar || photo_files::isVideoName(path);
    const ClearKind kind = xmpOnly ? ClearKind::sidecar : ClearKind::file;
    // The clear goes into the write's own command, so the photo is rewritten once; written tag by
    // tag, it comes first.
    bool clearWithWrite = clear && !perTagWrites_;
    const bool iptcPlace = !xmpOnly && holdsIptc(path);
    std::vector<PlannedWrite> plan = planWrites(program, path, fields, xmpOnly, iptcPlace);
    if (geotag) plan.push_back({QStringLiteral("Geotag"), {}, false, {}, geotagArguments(*geotag, path, xmpOnly)});
    int writes = 0;
    for (const PlannedWrite &w : plan) writes += w.tag.isEmpty() ? 0 : 1;
    clearWithWrite = clearWithWrite && writes > 0;
    const auto clearFirst = [&]() {
        const MetadataClearResult cleared = clearAllMetadata(path, kind, replaceFile);
        if (!cleared.success) result.warnings.append(cleared.message);
        return cleared.success;
    };
    if (clear && !clearWithWrite && !clearFirst()) return result;
    const IptcArguments iptc = iptcPlace ? iptcArguments(path, plan, clear) : IptcArguments();
    if (perTagWrites_) {
        writeTagByTag(path, plan, result, replaceFile, iptc);
        return result;
    }

    // One command. When it fails or warns about a tag, the photo is written again tag by tag, so
    // the outcome is always that of one command per tag.
    QStringList told;  // what ExifTool said of the values, as warnings of the photo
    if (writes > 0) {
        ProcessResult written;
        bool clean = false;
        const QString file = fileArgument(path);
        // `rewriteXmp`: the XMP is rewritten even when it holds a property twice, which ExifTool
        // otherwise leaves as it is, unwritten.
        auto write = [&](bool rewriteXmp) {
            clean = false;
            try {
                ValueFiles values;
                QStringList arguments{overwriteOption(replaceFile)};
                if (rewriteXmp) arguments << QStringLiteral("-m");
                if (clearWithWrite) arguments << clearing(kind).arguments;
                arguments << iptc.first << tagArguments(plan, values);
                written = run(arguments << file, {path});
                clean = written.exitCode == 0 && onlyFileWarnings(written.stderrText, file);
            } catch (const std::exception &) {}
        };
        write(false);
        const bool xmpWritten = std::any_of(
            plan.begin(), plan.end(), [](const PlannedWrite &w) { return groupFamily(w.tag) == QLatin1String("xmp"); });
        if (clean && xmpWritten && !sidecar) {
            static const QRegularExpression duplicate(QStringLiteral("Duplicate XMP property: ([^\\n]*) - "));
            if (const QRegularExpressionMatch m = duplicate.match(written.stderrText); m.hasMatch()) {
                write(true);
                if (clean)
                    told << trc("ExifToolWriter",
                                "The XMP of %1 held a property twice (%2), so ExifTool would not write into it; it "
                                "was rewritten with the first of the two")
                                .arg(path, m.captured(1));
            }
        }
        // ExifTool hung or died (tag by tag it would again, for each tag), or it warned about the
        // file and left it as it was (it cannot write this kind of file): one warning for the photo.
        if (written.timedOut || written.crashed || written.stopped || (clean && leftUndone(written))) {
            result.warnings.append(
                trc("ExifToolWriter", "Failed writing metadata for %1: %2").arg(path, text::trim(written.stderrText)));
            return result;
        }
        if (clean && clearWithWrite) {
            // Nothing of what was cleared may remain but what was written and what ExifTool adds.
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
            writeTagByTag(path, plan, result, replaceFile,
                          iptcPlace ? iptcArguments(path, plan, clear) : IptcArguments());
            return result;
        }
        told << lossyValues(written.stderrText, path);
    }
    result.writes = writes;
    for (const PlannedWrite &w : plan)
        if (w.tag.isEmpty()) result.warnings.append(w.skipWarning);
    result.warnings << told;
    return result;
}

ExifToolService::Clearing ExifToolService::clearing(ClearKind kind) {
    const MetadataTagMapper::ReplaceAllSet &set = MetadataTagMapper::replaceAllClears();
    Clearing out;
    for (const QString &group : set.xmpGroups) {
        out.arguments << u'-' + group + QStringLiteral(":all=");
        out.groupsGone << group.toLower();
    }
    QStringList tags = set.xmpTags;
    if (kind == ClearKind::file) {
        out.arguments << QStringLiteral("-IPTC:all=");
        out.groupsGone << QStringLiteral("iptc");
        tags << set.exifTags;
    }
    for (const QString &tag : tags) {
        out.arguments << u'-' + tag + u'=';
        out.keysGone << tag.toLower();
    }
    return out;
}

QStringList ExifToolService::remainingAfterClear(const QString &path, ClearKind kind, const QSet<QString> &written) {
    // The tags ExifTool makes itself when it creates IPTC or XMP data.
    static const QSet<QString> made{"xmptoolkit", "applicationrecordversion", "enveloperecordversion",
                                    "codedcharacterset"};
    // All that could remain lies in these groups; maker notes are not read.
    const OrderedMap after = readFile(
        path, readArguments(MetadataRequest::only(
                  {QStringLiteral("XMP:all"), QStringLiteral("IPTC:all"), QStringLiteral("EXIF:all")}, {}, true)));
    const Clearing plan = clearing(kind);
    QStringList remaining;
    for (const auto &entry : after) {
        const QString key = entry.first.toLower();
        const qsizetype colon = key.indexOf(u':');
        if (colon < 0) continue;
        const QString group = key.left(colon), name = key.mid(colon + 1);
        const bool cleared =
            plan.groupsGone.contains(group) ||
            (group.startsWith(QLatin1String("iptc")) && plan.groupsGone.contains(QStringLiteral("iptc"))) ||
            plan.keysGone.contains(key);
        if (!cleared || made.contains(name) ||
            std::any_of(written.begin(), written.end(), [&](const QString &tag) { return name.startsWith(tag); }))
            continue;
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
        return {false,
                trc("ExifToolWriter", "Failed clearing existing metadata for %1: %2").arg(path, cleared.stderrText)};
    QStringList remaining;
    try {
        remaining = remainingAfterClear(path, kind, {});
    } catch (const std::exception &e) {
        return {false, trc("ExifToolWriter", "Metadata clear verification failed for %1: %2").arg(path, errorText(e))};
    }
    if (remaining.isEmpty()) return {true, {}};
    return {false,
            trc("ExifToolWriter", "Metadata clear verification failed for %1. Still present: %2 (%n tag(s) remain).",
                nullptr, int(remaining.size()))
                .arg(path, remaining.first())};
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
