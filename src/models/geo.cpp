/*
 * Reads a position out of a photo's metadata, turns a capture time into a UTC instant, and writes
 * positions, places and offsets as text. The search asks one group family after another and takes
 * latitude and longitude from the same one, so halves of two families' positions are not mixed.
 * Coordinates in any of the accepted notations go through one parser, and a position out of range
 * counts as none. The time conversion at the end is independent of the position code.
 */
#include "models/geo.h"

#include "utils/tr.h"

#include <QRegularExpression>
#include <cmath>

namespace {

// The tag's value in the map, for the first key whose group is of `family` ("gps", "xmp",
// "composite"; the built-in reader's "GPS <tag>") and whose name is `tag`.
const QString *valueOf(const OrderedMap &metadata, const QString &family, const QString &tag) {
    for (const auto &[key, value] : metadata) {
        qsizetype at = key.indexOf(u':');
        if (at < 0) at = key.indexOf(u' ');
        if (at <= 0 || key.mid(at + 1).compare(tag, Qt::CaseInsensitive) != 0) continue;
        // Matched by prefix, so "XMP-exif" counts as "xmp". The pointer leads into `metadata` and
        // holds only while the map lives unchanged.
        if (key.left(at).startsWith(family, Qt::CaseInsensitive)) return &value;
    }
    return nullptr;
}

bool southOrWest(const QString *ref) {
    // Without a Ref the sign is left to the value itself, where parseCoordinate looks for a minus
    // or a trailing letter.
    if (!ref) return false;
    const QString r = ref->trimmed();
    return r.startsWith(u'S', Qt::CaseInsensitive) || r.startsWith(u'W', Qt::CaseInsensitive);
}

// One family's position: its latitude and longitude, with their Refs where it has them.
std::optional<GeoPoint> positionIn(const OrderedMap &metadata, const QString &family) {
    const QString *lat = valueOf(metadata, family, QStringLiteral("GPSLatitude"));
    const QString *lon = valueOf(metadata, family, QStringLiteral("GPSLongitude"));
    if (!lat || !lon) return std::nullopt;
    const auto latitude =
        parseCoordinate(*lat, southOrWest(valueOf(metadata, family, QStringLiteral("GPSLatitudeRef"))));
    const auto longitude =
        parseCoordinate(*lon, southOrWest(valueOf(metadata, family, QStringLiteral("GPSLongitudeRef"))));
    // The limits themselves are allowed. Anything beyond them drops this family's position, and
    // photoPosition goes on to the next.
    if (!latitude || !longitude || std::abs(*latitude) > 90 || std::abs(*longitude) > 180) return std::nullopt;
    GeoPoint point{*latitude, *longitude, std::nullopt};
    if (const QString *alt = valueOf(metadata, family, QStringLiteral("GPSAltitude"))) {
        // Reads a leading number, maybe a rational, and ignores a unit after it: "1234/10" gives
        // 123.4. An altitude that does not match leaves the position valid without one.
        static const QRegularExpression number(QStringLiteral("^\\s*(-?\\d+(?:\\.\\d+)?)(?:/(\\d+))?"));
        if (const auto m = number.match(*alt); m.hasMatch()) {
            double metres = m.captured(1).toDouble();
            if (m.capturedLength(2) > 0 && m.captured(2).toDouble() != 0) metres /= m.captured(2).toDouble();
            const QString *ref = valueOf(metadata, family, QStringLiteral("GPSAltitudeRef"));
            // Depth shows in the value's own words or in the Ref, where EXIF writes 1 for below
            // sea level. Taking the absolute value first keeps an already negative number from
            // turning positive.
            if (alt->contains(QLatin1String("Below"), Qt::CaseInsensitive) ||
                (ref && (ref->contains(QLatin1String("Below"), Qt::CaseInsensitive) || ref->trimmed() == u"1")))
                metres = -std::abs(metres);
            point.altitude = metres;
        }
    }
    return point;
}

}  // namespace

std::optional<double> parseCoordinate(const QString &text, bool negative) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    if (t.endsWith(u'S', Qt::CaseInsensitive) || t.endsWith(u'W', Qt::CaseInsensitive)) negative = true;
    // Up to three numbers (degrees, minutes, seconds), each maybe a rational.
    static const QRegularExpression part(QStringLiteral("(-?\\d+(?:\\.\\d+)?)(?:/(\\d+(?:\\.\\d+)?))?"));
    // Parts not given stay 0, so a plain "38.705" passes through the same sum as degrees, minutes
    // and seconds.
    double parts[3] = {0, 0, 0};
    int count = 0;
    bool minus = false;
    for (auto it = part.globalMatch(t); it.hasNext() && count < 3;) {
        const auto m = it.next();
        double value = m.captured(1).toDouble();
        if (m.capturedLength(2) > 0) {
            const double denominator = m.captured(2).toDouble();
            // A zero denominator voids the whole coordinate, not just this part.
            if (denominator == 0) return std::nullopt;
            value /= denominator;
        }
        // Only the first number's sign counts, and the parts are added as magnitudes: "-9 8 6" is
        // -(9 + 8/60 + 6/3600) = -9.135, where adding to -9 directly would give -8.865.
        if (count == 0 && value < 0) minus = true;
        parts[count++] = std::abs(value);
    }
    if (count == 0) return std::nullopt;
    const double degrees = parts[0] + parts[1] / 60.0 + parts[2] / 3600.0;
    // Either sign of south or west is enough, and both together do not cancel: "-9.135" with a
    // West Ref stays negative.
    return (negative || minus) ? -degrees : degrees;
}

const QStringList &positionTags() {
    static const QStringList tags{"GPS:GPSLatitude",     "GPS:GPSLatitudeRef",      "GPS:GPSLongitude",
                                  "GPS:GPSLongitudeRef", "GPS:GPSAltitude",         "GPS:GPSAltitudeRef",
                                  "XMP:GPSLatitude",     "XMP:GPSLongitude",        "XMP:GPSAltitude",
                                  "XMP:GPSAltitudeRef",  "QuickTime:GPSCoordinates"};
    return tags;
}

std::optional<GeoPoint> photoPosition(const OrderedMap &metadata) {
    // The EXIF's GPS block first (the camera's own), then the XMP's (a sidecar's, a video's).
    for (const QString &family : {QStringLiteral("GPS"), QStringLiteral("XMP")})
        if (auto point = positionIn(metadata, family)) return point;
    // A phone video's "lat lon alt" in one tag.
    for (const auto &[key, value] : metadata) {
        if (!key.endsWith(QLatin1String(":GPSCoordinates"), Qt::CaseInsensitive)) continue;
        // The parts are split at commas, so a value without one is passed over. Only the first two
        // are read, and the point carries no altitude.
        const QStringList parts = value.split(u',');
        if (parts.size() < 2) continue;
        const auto lat = parseCoordinate(parts.at(0)), lon = parseCoordinate(parts.at(1));
        if (lat && lon && std::abs(*lat) <= 90 && std::abs(*lon) <= 180) return GeoPoint{*lat, *lon, std::nullopt};
    }
    return std::nullopt;
}

QString positionText(const GeoPoint &point) {
    // Five decimals resolve about 1.1 m of latitude.
    return QStringLiteral("%1, %2").arg(point.latitude, 0, 'f', 5).arg(point.longitude, 0, 'f', 5);
}

QString placeText(const Place &place) {
    QStringList parts;
    // Each part is compared with the last one taken, not with its neighbour, so an empty region
    // between two equal names still leaves one: "Monaco", "", "Monaco" gives "Monaco".
    for (const QString &part : {place.city, place.region, place.country})
        if (!part.isEmpty() && (parts.isEmpty() || parts.last() != part)) parts << part;
    return parts.join(QStringLiteral(", "));
}

double distanceMetres(const GeoPoint &a, const GeoPoint &b) {
    constexpr double kEarthRadius = 6371008.8;
    constexpr double kRad = M_PI / 180.0;
    const double dLat = (b.latitude - a.latitude) * kRad, dLon = (b.longitude - a.longitude) * kRad;
    // The haversine formula. The squared sine makes wrapping at the 180 degree meridian
    // unnecessary: a difference of 359 degrees counts like one of 1.
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) + std::cos(a.latitude * kRad) *
                                                                   std::cos(b.latitude * kRad) * std::sin(dLon / 2) *
                                                                   std::sin(dLon / 2);
    // Rounding can push the root just above 1 for opposite points, where asin would give NaN. One
    // degree of latitude comes to about 111195 m.
    return 2 * kEarthRadius * std::asin(std::min(1.0, std::sqrt(h)));
}

QString utcOffsetText(int seconds) {
    const QChar sign = seconds < 0 ? u'-' : u'+';
    // Whole minutes from here on: -12600 gives 210, written as "-03:30".
    const int rest = std::abs(seconds) / 60;
    return QStringLiteral("%1%2:%3")
        .arg(sign)
        .arg(rest / 60, 2, 10, QLatin1Char('0'))
        .arg(rest % 60, 2, 10, QLatin1Char('0'));
}

Geotime geotime(const CaptureTime &taken, const QTimeZone &cameraZone, qint64 clockShift) {
    if (taken.offset) {
        // `when` is a wall clock merely labelled UTC, so taking the offset away gives the real
        // instant: 14:22:01 at +01:00 is 13:22:01 UTC. The camera's zone plays no part here. A
        // modification time from captureTime brings an offset too and takes this path.
        const QDateTime utc = taken.when.addSecs(-*taken.offset).addSecs(clockShift);
        const QString offset = utcOffsetText(*taken.offset);
        //: %1 is an offset from UTC (as +01:00) that the photo records
        return {utc, trc("Geo", "%1 (recorded)").arg(offset)};
    }
    // The camera's wall clock read in its zone: the date decides daylight saving.
    const QDateTime local(taken.when.date(), taken.when.time(), cameraZone);
    const QString name = QString::fromUtf8(cameraZone.id());
    const QString offset = utcOffsetText(local.offsetFromUtc());
    // The shift is added after the conversion, so the zone's rules apply to the clock as the
    // camera wrote it. Near a daylight-saving change, shifting first could pick another offset.
    return {local.toUTC().addSecs(clockShift),
            //: The camera's time zone, when it has no name: %1 is its offset from UTC (as +01:00)
            name.isEmpty() ? trc("Geo", "local, %1").arg(offset) : QStringLiteral("%1, %2").arg(name, offset)};
}
