#pragma once

#include "models/gps_track.h"

#include <QTimeZone>
#include <functional>
#include <memory>

// A run's geotagging: the track, the zone of the camera's clock (for photos that record none),
// how far from a fix a photo may be, and whether a photo's own GPS gives way.
struct GeotagPlan {
    GpsTrack track;
    QTimeZone cameraZone = QTimeZone::systemTimeZone();
    qint64 maxGapSeconds = 300;
    bool replaceGps = false;
};

// What geotagging does with one photo, and why.
struct GeotagOutcome {
    enum class Status { tagged, keptOwn, unmatched };
    Status status = Status::unmatched;
    QString path;
    QDateTime taken;  // the wall clock the camera wrote (held as UTC, as CaptureTime holds it)
    Geotime time;     // its instant, with the zone it was read through
    TrackMatch match;
    std::optional<GeoPoint> own;  // the GPS the photo already had
    bool fromFileTime = false;    // the photo holds no capture time: its file's was used
    // The position the photo has after the run: the match, its own, or none.
    std::optional<GeoPoint> position() const {
        if (status == Status::tagged) return match.position;
        return own;
    }
};

// How many photos of a run fare each way.
struct GeotagCounts {
    int tagged = 0, keptOwn = 0, unmatched = 0;
};
GeotagCounts geotagCounts(const std::vector<GeotagOutcome> &outcomes);

// How a photo fares: its own GPS stays unless the plan replaces it; else its instant is matched
// with the track. `taken` is the capture time before the clock shift.
GeotagOutcome geotagPhoto(const GeotagPlan &plan, const QString &path, const CaptureTime &taken, qint64 clockShift,
                          const std::optional<GeoPoint> &own);

// One line for a person: "IMG_1.jpg: 2024-03-31 10:15:00, Europe/Lisbon, +01:00 -> 38.71234,
// -9.13456 (12 s from a track point)", or why it was left as it was.
QString geotagLine(const GpsTrack &track, const GeotagOutcome &outcome);

// The warning for a photo left without GPS: "IMG_3.jpg was not geotagged: its time 2024-03-31
// 09:15:00 UTC is in a gap of the track (47 min from the nearest point)".
QString geotagWarning(const GpsTrack &track, const GeotagOutcome &outcome);

// What ExifTool is given to write a photo's GPS: the fixes around its instant as a track of their
// own, the instant, and the limit (so that ExifTool decides as the plan did).
struct GeotagWrite {
    QString track;  // one line of GPX
    QString utc;    // "2024:03:31 09:15:00Z"
    qint64 maxGapSeconds = 300;
};
std::optional<GeotagWrite> geotagWrite(const GpsTrack &track, const GeotagOutcome &outcome, qint64 maxGapSeconds);
