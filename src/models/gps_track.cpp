/*
 * Turns the text of ExifTool's verbose track load into fixes sorted by time, places an instant
 * among them, and words the result for a person. A match holds indices into the fixes of the track
 * it was made from, so the excerpt and the reason for a miss must be asked for with that same
 * track, unchanged. Instants and gaps are in milliseconds, while a typed duration is parsed to
 * whole seconds. The functions share no state beyond constant patterns and tables.
 */
#include "models/gps_track.h"

#include "utils/tr.h"

#include <QRegularExpression>
#include <cmath>

namespace {

std::optional<double> number(const std::map<QString, QString> &values, const QString &key) {
    auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    bool ok = false;
    const double v = it->second.toDouble(&ok);
    return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

// Linear between two values, the short way round for a longitude.
double between(double a, double b, double f, bool cyclic) {
    // The smaller longitude is lifted by 360 so that the line crosses the 180 meridian. From 179
    // to -179 with f = 0.75, b becomes 181, the mix is 180.5, and the result is folded back to
    // -179.5.
    if (cyclic && std::abs(b - a) > 180) {
        (a < b ? a : b) += 360;
        double v = b * f + a * (1 - f);
        if (v >= 180) v -= 360;
        return v;
    }
    return b * f + a * (1 - f);
}

// A GPX element's text: the few characters XML gives a meaning escaped.
QString xmlText(const QString &text) { return text.toHtmlEscaped(); }

}  // namespace

GpsTrack parseTrackLoad(const QString &verbose) {
    static const QRegularExpression loaded(QStringLiteral("^Loaded (\\d+) points? from .* file '(.*)'\\s*$"));
    static const QRegularExpression fix(
        QStringLiteral("^\\s+(\\d{4}):(\\d{2}):(\\d{2}) (\\d{2}):(\\d{2}):(\\d{2})\\.(\\d{3}) UTC -(.*)$"));
    // Keyed by time, so the map both sorts the fixes and lets a later one replace an earlier one
    // of the same millisecond.
    std::map<qint64, TrackFix> byTime;
    GpsTrack track;
    for (const QString &line : verbose.split(u'\n')) {
        // Opens a new file: the fixes that follow are counted for it until the next such line.
        if (const auto m = loaded.match(line); m.hasMatch()) {
            track.files << m.captured(2);
            track.counts.push_back(0);
            continue;
        }
        const auto m = fix.match(line);
        if (!m.hasMatch()) continue;
        const QDateTime when(
            QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()),
            QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), m.captured(7).toInt()), Qt::UTC);
        if (!when.isValid()) continue;
        TrackFix f;
        f.ms = when.toMSecsSinceEpoch();
        for (const QString &pair : m.captured(8).split(u' ', Qt::SkipEmptyParts)) {
            // Words without "=", or with nothing before it, are dropped; "alt=10" gives the key
            // "alt" and the text "10".
            const qsizetype eq = pair.indexOf(u'=');
            if (eq > 0) f.values[pair.left(eq)] = pair.mid(eq + 1);
        }
        const auto lat = number(f.values, QStringLiteral("lat")), lon = number(f.values, QStringLiteral("lon"));
        // The limits themselves, 90 and 180, are still accepted. Later code relies on every kept
        // fix having "lat" and "lon" among its values.
        if (!lat || !lon || std::abs(*lat) > 90 || std::abs(*lon) > 180) continue;
        f.latitude = *lat;
        f.longitude = *lon;
        byTime[f.ms] = std::move(f);
        // Counts each fix read, even one that replaces another of the same time, so the counts can
        // add up to more than the fixes kept.
        if (!track.counts.empty()) ++track.counts.back();
    }
    track.fixes.reserve(byTime.size());
    // The map hands them over in rising time with no time twice, which the search in matchTrack
    // depends on.
    for (auto &[ms, f] : byTime) track.fixes.push_back(std::move(f));
    return track;
}

// An empty track keeps the default kind, noTrack. Instants outside the track are settled first, so
// the search further down can assume that the instant lies between the first and last fix, ends
// included.
TrackMatch matchTrack(const GpsTrack &track, qint64 ms, qint64 maxGapMs) {
    TrackMatch out;
    const auto &fixes = track.fixes;
    if (fixes.empty()) return out;
    // Fills `out` and returns a copy of it, so msToNearest has to be set before this is called.
    const auto at = [&](size_t i) {
        out.kind = TrackMatch::Kind::matched;
        out.position = {fixes[i].latitude, fixes[i].longitude, number(fixes[i].values, QStringLiteral("alt"))};
        out.used = {i};
        return out;
    };
    if (ms < fixes.front().ms) {
        out.msToNearest = fixes.front().ms - ms;
        // The limit is inclusive: with 300 s allowed, a photo exactly 300 s before the first fix
        // still takes that fix.
        if (out.msToNearest > maxGapMs) return out.kind = TrackMatch::Kind::beforeTrack, out;
        return at(0);
    }
    if (ms > fixes.back().ms) {
        out.msToNearest = ms - fixes.back().ms;
        if (out.msToNearest > maxGapMs) return out.kind = TrackMatch::Kind::afterTrack, out;
        return at(fixes.size() - 1);
    }
    // The two fixes around the instant, found as ExifTool finds them.
    size_t i0 = 0, i1 = fixes.size() - 1;
    // Keeps fixes[i0].ms <= ms <= fixes[i1].ms while the range halves. It stops at two neighbours,
    // or at once with i0 == i1 when the track has a single fix.
    while (i1 > i0 + 1) {
        const size_t mid = (i0 + i1) / 2;
        (ms < fixes[mid].ms ? i1 : i0) = mid;
    }
    const TrackFix &f0 = fixes[i0], &f1 = fixes[i1];
    out.msToNearest = std::min(ms - f0.ms, f1.ms - ms);
    // With fixes at 0 s and 1000 s and a limit of 300 s, an instant at 800 s takes the second fix
    // (200 s away), while one at 400 s is in the gap. An exact tie goes to the later fix.
    if (f1.ms - f0.ms > maxGapMs) {
        // Too far apart to draw a line between: the nearer fix, if near enough.
        if (out.msToNearest > maxGapMs) return out.kind = TrackMatch::Kind::inGap, out;
        return at(ms - f0.ms < f1.ms - ms ? i0 : i1);
    }
    // Times are unique, so they are equal only for a track of one fix, where the division would be
    // by zero. Otherwise f is the share of the way: 15 s into a 60 s step gives 0.25.
    const double f = f1.ms == f0.ms ? 0.0 : double(ms - f0.ms) / double(f1.ms - f0.ms);
    out.kind = TrackMatch::Kind::matched;
    out.position.latitude = between(f0.latitude, f1.latitude, f, false);
    out.position.longitude = between(f0.longitude, f1.longitude, f, true);
    const auto a0 = number(f0.values, QStringLiteral("alt")), a1 = number(f1.values, QStringLiteral("alt"));
    // An altitude known at one end only is not used, as there is nothing to draw the line to.
    if (a0 && a1) out.position.altitude = between(*a0, *a1, f, false);
    out.used = {i0, i1};
    return out;
}

// Writes the fixes listed in `used`, one or two for a matched photo; for an unmatched one the list
// is empty and so is the segment.
QString trackExcerpt(const GpsTrack &track, const TrackMatch &match) {
    // The keys ExifTool reads back from GPX elements of these names.
    static const std::pair<const char *, const char *> elements[] = {
        {"alt", "ele"}, {"dir", "course"}, {"pitch", "pitch"}, {"roll", "roll"}, {"atemp", "atemp"}};
    QString gpx = QStringLiteral("<?xml version=\"1.0\"?><gpx version=\"1.1\"><trk><trkseg>");
    for (size_t i : match.used) {
        const TrackFix &f = track.fixes.at(i);
        // The coordinates go out as the text that was read, not as the parsed doubles, so no
        // digits are lost. Passing both to one arg() call keeps a "%2" inside a value from being
        // filled in.
        gpx += QStringLiteral("<trkpt lat=\"%1\" lon=\"%2\">")
                   .arg(xmlText(f.values.at(QStringLiteral("lat"))), xmlText(f.values.at(QStringLiteral("lon"))));
        // An altitude "alt=10" is written as an ele element holding 10. A key the fix lacks writes
        // nothing.
        for (const auto &[key, element] : elements)
            if (auto it = f.values.find(QString::fromLatin1(key)); it != f.values.end())
                gpx += QStringLiteral("<%1>%2</%1>").arg(QLatin1String(element), xmlText(it->second));
        // The milliseconds are kept because the interpolation fraction depends on them.
        gpx +=
            QStringLiteral("<time>%1</time></trkpt>")
                .arg(
                    QDateTime::fromMSecsSinceEpoch(f.ms, Qt::UTC).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")));
    }
    return gpx + QStringLiteral("</trkseg></trk></gpx>");
}

QString utcText(qint64 ms) {
    // The quotes keep the letters of UTC from being read as format codes. Milliseconds are cut
    // off, not rounded.
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss 'UTC'"));
}

QString durationText(qint64 ms) {
    // The sign is dropped and the time rounded to the nearest second before a unit is chosen, so
    // 59,600 ms reads "1 min", not "60 s".
    const qint64 seconds = (std::abs(ms) + 500) / 1000;
    //: A duration in seconds
    if (seconds < 60) return trc("GpsTrack", "%1 s").arg(seconds);
    if (seconds < 3600)
        return seconds % 60
                   //: A duration in minutes and seconds
                   ? trc("GpsTrack", "%1 min %2 s").arg(seconds / 60).arg(seconds % 60)
                   //: A duration in minutes
                   : trc("GpsTrack", "%1 min").arg(seconds / 60);
    // From here on the smaller unit is cut, not rounded: 7,259 s reads "2 h". Days always show
    // their hours, even "1 d 0 h".
    if (seconds < 86400)
        return (seconds % 3600) / 60
                   //: A duration in hours and minutes
                   ? trc("GpsTrack", "%1 h %2 min").arg(seconds / 3600).arg((seconds % 3600) / 60)
                   //: A duration in hours
                   : trc("GpsTrack", "%1 h").arg(seconds / 3600);
    //: A duration in days and hours
    return trc("GpsTrack", "%1 d %2 h").arg(seconds / 86400).arg((seconds % 86400) / 3600);
}

// Reading the first or last fix relies on matchTrack giving beforeTrack and afterTrack only for a
// track that has fixes. A matched photo gets an empty text.
QString unmatchedReason(const GpsTrack &track, const TrackMatch &match) {
    switch (match.kind) {
        case TrackMatch::Kind::beforeTrack:
            //: %1 is the track's first time (as 2024-03-31 00:30:00 UTC), %2 a duration
            return trc("GpsTrack", "before the track (it starts %1, %2 later)")
                .arg(utcText(track.fixes.front().ms), durationText(match.msToNearest));
        case TrackMatch::Kind::afterTrack:
            //: %1 is the track's last time (as 2024-03-31 00:30:00 UTC), %2 a duration
            return trc("GpsTrack", "after the track (it ends %1, %2 earlier)")
                .arg(utcText(track.fixes.back().ms), durationText(match.msToNearest));
        case TrackMatch::Kind::inGap:
            return trc("GpsTrack", "in a gap of the track (%1 from the nearest point)")
                .arg(durationText(match.msToNearest));
        case TrackMatch::Kind::noTrack: return trc("GpsTrack", "the track has no points");
        case TrackMatch::Kind::matched: break;
    }
    return {};
}

std::optional<qint64> parseDurationSeconds(const QString &text) {
    // Seven digits at most keep even the largest count of hours well within 64 bits. Signs and
    // fractions do not match, so "-5" and "1.5" give none.
    static const QRegularExpression unit(QStringLiteral("^\\s*(\\d{1,7})\\s*([smh]?)\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression clock(QStringLiteral("^\\s*(\\d{1,5}):([0-5]\\d)(?::([0-5]\\d))?\\s*$"));
    if (const auto m = unit.match(text); m.hasMatch()) {
        const qint64 n = m.captured(1).toLongLong();
        const QString u = m.captured(2).toLower();
        // A bare number is taken as seconds: "90" gives 90, "5M" gives 300.
        return u == u"m" ? n * 60 : u == u"h" ? n * 3600 : n;
    }
    if (const auto m = clock.match(text); m.hasMatch()) {
        // "1:30" is minutes and seconds; "1:00:00" hours, minutes and seconds.
        if (m.capturedLength(3) > 0)
            return m.captured(1).toLongLong() * 3600 + m.captured(2).toLongLong() * 60 + m.captured(3).toLongLong();
        // The leading field may pass 59, so "90:00" gives 5400, but "1:60" matches neither
        // pattern.
        return m.captured(1).toLongLong() * 60 + m.captured(2).toLongLong();
    }
    return std::nullopt;
}
