#pragma once

#include "models/geo.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

// One fix of a GPS track as ExifTool read it: its time in UTC (milliseconds since 1970), and its
// values by ExifTool's own keys ("lat", "lon", "alt", "dir", "pitch", "roll", "atemp", ...).
struct TrackFix {
    qint64 ms = 0;
    double latitude = 0, longitude = 0;
    std::map<QString, QString> values;  // all of them, lat and lon included, as ExifTool printed them
};

// The fixes of one or more track files, in time order (a time given twice keeps the later file's
// fix, as ExifTool does), with the files they came from.
struct GpsTrack {
    std::vector<TrackFix> fixes;
    QStringList files;
    // Per file, how many fixes it gave.
    std::vector<int> counts;
    bool isEmpty() const { return fixes.empty(); }
};

// The track ExifTool's verbose load (-v4 with -Geotag) describes: its "Loaded N points ... file
// 'F'" lines and each fix ("    2024:03:31 00:30:00.000 UTC - alt=10 lat=38.7 lon=-9.14"). Fixes
// without both coordinates are left out.
GpsTrack parseTrackLoad(const QString &verbose);

// How a photo's instant meets the track: ExifTool's rules for -geotag with the same limit between
// fixes and beyond the ends. `matched` interpolates between the fixes around it (or takes the
// nearest fix, near an end or a gap); otherwise the photo is left without GPS, for the reason given.
struct TrackMatch {
    enum class Kind { matched, beforeTrack, afterTrack, inGap, noTrack };
    Kind kind = Kind::noTrack;
    GeoPoint position;
    qint64 msToNearest = 0;  // from the photo's instant to the nearest fix
    // The fixes the position comes from (one, or the two around the instant), as indices.
    std::vector<size_t> used;
};
TrackMatch matchTrack(const GpsTrack &track, qint64 ms, qint64 maxGapMs);

// The fixes of the match as a GPS track of their own, in one line of GPX that ExifTool's -geotag
// takes as its data: what it interpolates from them is what it would from the whole track.
QString trackExcerpt(const GpsTrack &track, const TrackMatch &match);

// "before the track (it starts 2024-03-31 00:30:00 UTC)", "in a gap of the track (47 min from the
// nearest point)": why a photo was not matched.
QString unmatchedReason(const GpsTrack &track, const TrackMatch &match);

// "12 s", "4 min 10 s", "2 h 5 min"
QString durationText(qint64 ms);
// An instant as a person reads it in UTC: "2024-03-31 00:30:00 UTC".
QString utcText(qint64 ms);

// A duration as the command line and the window take it: "300", "90s", "5m", "1h", "1:30" (minutes
// and seconds) or "1:00:00"; none when it is not so written.
std::optional<qint64> parseDurationSeconds(const QString &text);
