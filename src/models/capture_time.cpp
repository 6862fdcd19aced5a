/*
 * Turns the date texts in a photo's metadata into a wall-clock time with an optional zone, and
 * moves such texts by a number of seconds. A key counts only when its group's family and its tag
 * name both fit and its text parses as a date. The date-time pattern serves both jobs: it gives
 * the parts of the time and marks where the time ends, so that the rest can be read as a zone or
 * kept as it was. When no tag gives a time, the file's modification time stands in and is marked
 * as such.
 */
#include "models/capture_time.h"

#include "utils/tr.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace {

enum class Family { exif, xmp, quickTime, other };

// The family of a key's group (ExifTool's family-1 name, or the built-in reader's "EXIF"): maker
// notes and composite tags are "other".
Family familyOf(const QString &group) {
    // Lower-cased once, so the prefixes below must be lower case too. Matching by prefix takes in
    // numbered groups such as "IFD0" or "Track2".
    const QString g = group.toLower();
    if (g.startsWith(QLatin1String("exif")) || g.startsWith(QLatin1String("ifd")) ||
        g.startsWith(QLatin1String("subifd")))
        return Family::exif;
    // "XMP-exif" lands here and not above, because only the start of the name is compared.
    if (g.startsWith(QLatin1String("xmp"))) return Family::xmp;
    // A video's own: QuickTime's, AVCHD's (H264), AVI's (RIFF) and Matroska's.
    static const QStringList quickTime{"quicktime", "keys", "userdata", "itemlist",
                                       "track",     "h264", "riff",     "matroska"};
    if (std::any_of(quickTime.begin(), quickTime.end(), [&](const QString &f) { return g.startsWith(f); }))
        return Family::quickTime;
    return Family::other;
}

// The family of a key holding `tag`, or none.
std::optional<Family> tagFamily(const QString &key, QLatin1String tag) {
    // The first colon splits group from tag; a space is tried only when the key has no colon, as
    // in "EXIF DateTimeOriginal".
    qsizetype at = key.indexOf(u':');
    if (at < 0) at = key.indexOf(u' ');
    // Zero or less covers both a key with no separator and one with an empty group.
    if (at <= 0 || key.mid(at + 1).compare(tag, Qt::CaseInsensitive) != 0) return std::nullopt;
    return familyOf(key.left(at));
}

// The first valid value of one of `tags` in `family`, in the map's order.
std::optional<QString> valueIn(const OrderedMap &metadata, std::initializer_list<QLatin1String> tags, Family family) {
    // The order of `tags` outranks the map's: a later tag is tried only when no key with an
    // earlier one gives a usable value. A blank date such as "0000:00:00 00:00:00" does not parse
    // and is passed over.
    for (const QLatin1String tag : tags)
        for (const auto &[key, value] : metadata)
            if (tagFamily(key, tag) == family && parseExifDateTime(value).isValid() &&
                // A movie's zero time (seconds since 1904) is no time.
                (family != Family::quickTime || parseExifDateTime(value).date().year() > 1904))
                return value;
    return std::nullopt;
}

// The families in the order they are believed: a sidecar's XMP is the photo's own word.
std::initializer_list<Family> believed(bool sidecarFirst) {
    // Static because an initializer_list does not own its elements: the returned copy points at
    // the same array, which must outlive the call.
    static constexpr std::initializer_list<Family> photoFirst{Family::exif, Family::xmp, Family::quickTime};
    static constexpr std::initializer_list<Family> xmpFirst{Family::xmp, Family::exif, Family::quickTime};
    return sidecarFirst ? xmpFirst : photoFirst;
}

const QRegularExpression &dateTimeForm() {
    // Anchored at the start only, so text after the time does not prevent a match and
    // capturedEnd() tells where it begins.
    static const QRegularExpression form(
        QStringLiteral("^\\s*(\\d{4})[:-](\\d{2})[:-](\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2}))?)?"));
    return form;
}

// The first capture time among `tags`, with the zone its text gives, else the EXIF offset tag
// that goes with it.
std::optional<CaptureTime> firstOf(const OrderedMap &metadata, std::initializer_list<QLatin1String> tags,
                                   QLatin1String offsetTag, bool sidecarFirst) {
    for (const Family family : believed(sidecarFirst)) {
        // Families are the outer loop, so any of `tags` in a more believed family wins over the
        // first tag in a less believed one.
        const std::optional<QString> value = valueIn(metadata, tags, family);
        if (!value) continue;
        // What follows the time is tried as a zone: "2014:03:05 14:22:01.50+09:00" leaves
        // ".50+09:00", which gives 32400.
        CaptureTime out{parseExifDateTime(*value),
                        parseZoneOffset(value->mid(dateTimeForm().match(*value).capturedEnd())), false};
        // The offset tags belong to EXIF times, so they are not applied to a value from another
        // family. The assignment inside the condition keeps the search going past an offset text
        // that does not parse.
        if (!out.offset && family == Family::exif)
            for (const auto &[key, text] : metadata)
                if (tagFamily(key, offsetTag) == Family::exif && (out.offset = parseZoneOffset(text))) break;
        return out;
    }
    return std::nullopt;
}

}  // namespace

QDateTime parseExifDateTime(const QString &text) {
    const auto m = dateTimeForm().match(text);
    if (!m.hasMatch()) return {};
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // A missing part is an empty capture, which toInt() reads as 0, so "2014:03:05" alone means
    // midnight.
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // The pattern checks digits only; a month 13 or an hour 25 is refused here.
    if (!date.isValid() || !time.isValid() || date.year() < 1) return {};
    return QDateTime(date, time, Qt::UTC);
}

std::optional<int> parseZoneOffset(const QString &text) {
    static const QRegularExpression zone(QStringLiteral("^(?:\\.\\d+)?\\s*(Z|([+-])(\\d{2}):?(\\d{2}))\\s*$"));
    const auto m = zone.match(text);
    if (!m.hasMatch()) return std::nullopt;
    // Zero is a known zone, UTC, and differs from none, which makes callers look elsewhere.
    if (m.captured(1) == QLatin1String("Z")) return 0;
    const int hours = m.captured(3).toInt(), minutes = m.captured(4).toInt();
    if (hours > 14 || minutes > 59) return std::nullopt;
    const int seconds = hours * 3600 + minutes * 60;
    // "-0530" is 5 * 3600 + 30 * 60 = 19800, returned as -19800.
    return m.captured(2) == QLatin1String("-") ? -seconds : seconds;
}

QString exifDateTimeText(const QDateTime &when) { return when.toString(QStringLiteral("yyyy:MM:dd HH:mm:ss")); }

CaptureTime captureTime(const OrderedMap &metadata, const QString &path, bool sidecarFirst) {
    // This pair is looked for in all the believed families before the next pair is tried, so an
    // XMP DateTimeOriginal wins over an EXIF CreateDate.
    if (auto taken = firstOf(metadata, {QLatin1String("DateTimeOriginal"), QLatin1String("CreationDate")},
                             QLatin1String("OffsetTimeOriginal"), sidecarFirst))
        return *taken;
    if (auto taken = firstOf(metadata, {QLatin1String("CreateDate"), QLatin1String("DateTimeDigitized")},
                             QLatin1String("OffsetTimeDigitized"), sidecarFirst))
        return *taken;
    // The local clock reading is relabelled as UTC, not converted, and its real offset is kept
    // beside it: 14:00 at +02:00 stays 14:00 with 7200.
    const QDateTime modified = QFileInfo(path).lastModified();
    return {QDateTime(modified.date(), modified.time(), Qt::UTC), modified.offsetFromUtc(), true};
}

QString fileTimeWarning(const QString &fileName) {
    return trc("CaptureTime", "no capture time in %1; its file time was used").arg(fileName);
}

const QStringList &captureTimeTags() {
    static const QStringList tags{"EXIF:DateTimeOriginal",   "XMP:DateTimeOriginal",     "QuickTime:DateTimeOriginal",
                                  "EXIF:CreateDate",         "XMP:CreateDate",           "QuickTime:CreateDate",
                                  "XMP:DateTimeDigitized",   "EXIF:ModifyDate",          "XMP:ModifyDate",
                                  "EXIF:OffsetTimeOriginal", "EXIF:OffsetTimeDigitized", "QuickTime:CreationDate",
                                  "H264:DateTimeOriginal",   "RIFF:DateTimeOriginal",    "Matroska:DateTimeOriginal"};
    return tags;
}

OrderedMap shiftedDateFields(const OrderedMap &metadata, qint64 seconds, bool intoSidecar) {
    OrderedMap fields;
    for (const QLatin1String tag :
         {QLatin1String("DateTimeOriginal"), QLatin1String("CreateDate"), QLatin1String("ModifyDate")}) {
        for (const Family family : believed(intoSidecar)) {
            // Only EXIF and XMP fields are made, so a video's own dates yield none.
            if (family == Family::quickTime) continue;
            const std::optional<QString> value = valueIn(metadata, {tag}, family);
            if (!value) continue;
            // With a sidecar, a value found in the EXIF is still placed under XMP.
            const QString place = intoSidecar || family == Family::xmp ? QStringLiteral("XMP") : QStringLiteral("EXIF");
            fields.set(place + u'.' + tag, shiftDateTimeText(*value, seconds));
            if (intoSidecar) break;  // one value per tag: the sidecar's, else the photo's
        }
    }
    return fields;
}

QString shiftDateTimeText(const QString &text, qint64 seconds) {
    const auto m = dateTimeForm().match(text);
    const QDateTime when = parseExifDateTime(text);
    // A text that is no valid date comes back unchanged. Otherwise "2014:03:05 23:30:00.50+01:00"
    // moved by 3600 becomes "2014:03:06 00:30:00.50+01:00"; dashes in the date come out as colons.
    if (!m.hasMatch() || !when.isValid()) return text;
    // Sub-seconds and a zone after the time stay as they were.
    return exifDateTimeText(when.addSecs(seconds)) + text.mid(m.capturedEnd());
}

std::optional<qint64> parseClockShift(const QString &text) {
    static const QRegularExpression form(
        QStringLiteral("^\\s*([+-])\\s*(?:(\\d{1,4})d)?\\s*(?:(\\d{1,5}):([0-5]\\d)(?::([0-5]\\d))?)?\\s*$"));
    const auto m = form.match(text);
    // Days and time are both optional in the pattern, so a bare sign matches it and has to be
    // turned away here.
    if (!m.hasMatch() || (m.capturedLength(2) == 0 && m.capturedLength(3) == 0)) return std::nullopt;
    const qint64 seconds = m.captured(2).toLongLong() * 86400 + m.captured(3).toLongLong() * 3600 +
                           m.captured(4).toLongLong() * 60 + m.captured(5).toLongLong();
    // The sign covers days and time together: "-1d 2:00" is -(86400 + 7200) = -93600.
    return m.captured(1) == QLatin1String("-") ? -seconds : seconds;
}

QString clockShiftText(qint64 seconds) {
    // Taken before the value is made positive, since the hours of "-0:30" are 0 and could not
    // carry it.
    const QChar sign = seconds < 0 ? u'-' : u'+';
    qint64 rest = std::abs(seconds);
    const qint64 days = rest / 86400;
    rest %= 86400;
    QString out = sign;
    if (days > 0) out += QStringLiteral("%1d ").arg(days);
    // 93600 leaves 7200 after one day, giving "+1d 2:00"; minutes are padded to two digits, hours
    // are not.
    out += QStringLiteral("%1:%2").arg(rest / 3600).arg((rest % 3600) / 60, 2, 10, QLatin1Char('0'));
    if (rest % 60) out += QStringLiteral(":%1").arg(rest % 60, 2, 10, QLatin1Char('0'));
    return out;
}
