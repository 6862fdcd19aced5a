#pragma once

#include "models/capture_time.h"
#include "models/ordered_map.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <optional>

// A place on the earth: degrees north and east (WGS 84), metres above sea level when known.
struct GeoPoint {
    double latitude = 0;
    double longitude = 0;
    std::optional<double> altitude;
    friend bool operator==(const GeoPoint &, const GeoPoint &) = default;
};

// The populated place nearest a point, as names and folders and the location fields take it.
struct Place {
    QString city;
    QString region;  // the first-level division (a state, a province, a district)
    QString country;
    QString countryCode;  // ISO 3166-1 alpha-2
    friend bool operator==(const Place &, const Place &) = default;
};

// The photo's own position: the GPS of its EXIF or XMP (or what the built-in reader gives), as
// ExifTool prints it ("38 deg 42' 18.00\" N", with its Ref) or as numbers. None without both
// coordinates.
std::optional<GeoPoint> photoPosition(const OrderedMap &metadata);

// The tags a position is read from, for a read of just them.
const QStringList &positionTags();

// A coordinate as ExifTool prints it ("38 deg 42' 18.00\" N", "9 deg 8' 6.00\" W"), as degrees,
// minutes and seconds ("38 42 18"), as EXIF rationals ("38/1 42/1 1800/100") or as a signed number;
// a trailing S or W (or `negative`, a Ref of South or West) makes it negative.
std::optional<double> parseCoordinate(const QString &text, bool negative = false);

// "38.70500, -9.13500"
QString positionText(const GeoPoint &point);
// "Lisbon, Portugal", "Kehl, Baden-Wurttemberg, Germany": city, region and country, a part that
// repeats the one before left out.
QString placeText(const Place &place);

// The distance between two points along the earth's surface, in metres.
double distanceMetres(const GeoPoint &a, const GeoPoint &b);

// The instant a photo was taken, for a GPS track in UTC: the wall-clock capture time through the
// zone it records (OffsetTimeOriginal, a time's own suffix), else through the camera's zone
// (its daylight saving by the date), then the clock shift.
struct Geotime {
    QDateTime utc;
    // What the time was read through: "+01:00 (recorded)" or "Europe/Lisbon, +01:00".
    QString zone;
};
Geotime geotime(const CaptureTime &taken, const QTimeZone &cameraZone, qint64 clockShift);

// An offset from UTC as "+01:00", "-03:30", "+00:00".
QString utcOffsetText(int seconds);
