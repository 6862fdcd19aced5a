/*
 * Decides whether a photo gets its position from a GPS track, and puts that decision into words
 * and into the data to write. geotagPhoto builds the outcome and the other functions only read it,
 * so the status it sets tells them which fields mean something. An outcome that keeps its own GPS
 * never went through the track, and its match is as first constructed.
 */
#include "models/geotag.h"

#include "utils/tr.h"

#include <QFileInfo>

GeotagOutcome geotagPhoto(const GeotagPlan &plan, const QString &path, const CaptureTime &taken, qint64 clockShift,
                          const std::optional<GeoPoint> &own) {
    GeotagOutcome out;
    out.path = path;
    out.taken = taken.when;
    out.own = own;
    out.fromFileTime = taken.fromFileTime;
    // Worked out before the early return, because geotagLine builds its time text before it looks
    // at the status.
    out.time = geotime(taken, plan.cameraZone, clockShift);
    if (own && !plan.replaceGps) {
        out.status = GeotagOutcome::Status::keptOwn;
        return out;
    }
    // The match is made in milliseconds, so the gap is converted: 60 seconds become 60000.
    out.match = matchTrack(plan.track, out.time.utc.toMSecsSinceEpoch(), plan.maxGapSeconds * 1000);
    out.status =
        out.match.kind == TrackMatch::Kind::matched ? GeotagOutcome::Status::tagged : GeotagOutcome::Status::unmatched;
    return out;
}

GeotagCounts geotagCounts(const std::vector<GeotagOutcome> &outcomes) {
    GeotagCounts counts;
    // The conditional picks one counter and the increment raises it, so the three add up to the
    // number of outcomes.
    for (const GeotagOutcome &g : outcomes)
        ++(g.status == GeotagOutcome::Status::tagged    ? counts.tagged
           : g.status == GeotagOutcome::Status::keptOwn ? counts.keptOwn
                                                        : counts.unmatched);
    return counts;
}

QString geotagLine(const GpsTrack &track, const GeotagOutcome &outcome) {
    const QString name = QFileInfo(outcome.path).fileName();
    // The first time is the camera's clock without the shift; the UTC instant after it has the
    // shift added.
    const QString when = QStringLiteral("%1 (%2) = %3")
                             .arg(outcome.taken.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), outcome.time.zone,
                                  utcText(outcome.time.utc.toMSecsSinceEpoch()));
    switch (outcome.status) {
        case GeotagOutcome::Status::tagged:
            //: A dry run's line: %1 the file, %2 its time, %3 its new position, %4 a duration
            return trc("Geotag", "%1: %2 -> %3 (%4 from a track point)")
                .arg(name, when, positionText(outcome.match.position), durationText(outcome.match.msToNearest));
        case GeotagOutcome::Status::keptOwn:
            // `own` holds a value here, since geotagPhoto sets this status only when the photo has
            // a position.
            return trc("Geotag", "%1: keeps its own GPS %2").arg(name, positionText(*outcome.own));
        case GeotagOutcome::Status::unmatched: break;
    }
    //: A dry run's line: %1 the file, %2 its time, %3 why it was not matched
    return trc("Geotag", "%1: %2 -> not geotagged: %3").arg(name, when, unmatchedReason(track, outcome.match));
}

// Meant for an unmatched outcome: the status is not checked, and the reason is drawn from its
// match.
QString geotagWarning(const GpsTrack &track, const GeotagOutcome &outcome) {
    //: %2 is a time (as 2024-03-31 00:30:00 UTC), %3 why it was not matched
    return trc("Geotag", "%1 was not geotagged: its time %2 is %3")
        .arg(QFileInfo(outcome.path).fileName(), utcText(outcome.time.utc.toMSecsSinceEpoch()),
             unmatchedReason(track, outcome.match));
}

std::optional<GeotagWrite> geotagWrite(const GpsTrack &track, const GeotagOutcome &outcome, qint64 maxGapSeconds) {
    if (outcome.status != GeotagOutcome::Status::tagged) return std::nullopt;
    const QDateTime utc = outcome.time.utc;
    QString instant = utc.toString(QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    // Padded to three digits, as 50 ms must read ".050" and not ".50"; a whole second gets no
    // fraction.
    if (utc.time().msec() != 0) instant += QStringLiteral(".%1").arg(utc.time().msec(), 3, 10, QLatin1Char('0'));
    // The "Z" marks the instant as UTC. The gap stays in seconds here, unlike in the call to
    // matchTrack.
    return GeotagWrite{trackExcerpt(track, outcome.match), instant + u'Z', maxGapSeconds};
}
