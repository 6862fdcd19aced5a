// Where photos were taken: tracks read as ExifTool reads them, instants in UTC, matching by
// ExifTool's rules, the GPS written by ExifTool into real files and read back by ExifTool, Exiv2
// and Exempi, undone, and the place names of GeoNames.
#include "models/geotag.h"
#include "services/apply/batch_apply_service.h"
#include "services/apply/undo_service.h"
#include "services/exif_reader_service.h"
#include "services/exiftool/exiftool_service.h"
#include "services/exiv2_reader.h"
#include "services/places/place_index.h"
#include "services/places/track_loader.h"
#include "state/providers.h"
#include "support/exiftool_fakes.h"
#include "support/test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <cmath>

// Runs the geotagging code from track file to written photo, in cases that mostly hold small
// tables or build their own files. Helpers write GPX and KML tracks and tagged images into a
// temporary directory; a loaded track goes into a plan, the plan into an apply control, and the
// batch service then renames and tags the photos. Results are read back from the files under their
// new paths, and expected positions come from hand-worked numbers or from ExifTool doing the same
// job alone. The registry, platform and directory are shared by the helpers and rebuilt for each
// case.
Q_DECLARE_METATYPE(OrderedMap)

namespace {

// Gives each apply run a title to write, so even a photo that gets no position has its metadata
// changed and something for undo to take back.
const MetadataTemplate kTemplate("t", "Travel", false, "", {{"XMP.Title", "On the road"}});
RenameConvention rule(const QString &pattern) { return RenameConvention("r", "Rule", pattern, false, ""); }

// The text needs a Z or an offset at its end. Without one Qt reads it as local time, and the
// result would depend on the zone of the machine running the tests.
QDateTime utc(const QString &text) { return QDateTime::fromString(text, Qt::ISODate).toUTC(); }

// A GPX track in UTC: one point a minute along a line, in runs, each run a segment.
struct Run {
    QString start;  // ISO, UTC
    // Counts steps, not points: both ends are written, so 10 minutes give 11 points and the last
    // lies at start + 10 min.
    int minutes;
    double lat, lon;  // of the first point; each minute adds 0.001 to both
};
// Between two runs nothing is written, which is how a test makes a gap in the logger. The
// elevation starts again at 100 m in each run and climbs one metre a minute.
QByteArray gpx(const QList<Run> &runs) {
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"test\"><trk>\n";
    for (const Run &r : runs) {
        out += "<trkseg>\n";
        for (int m = 0; m <= r.minutes; ++m)
            out += QStringLiteral("<trkpt lat=\"%1\" lon=\"%2\"><ele>%3</ele><time>%4</time></trkpt>\n")
                       .arg(r.lat + m * 0.001, 0, 'f', 6)
                       .arg(r.lon + m * 0.001, 0, 'f', 6)
                       .arg(100 + m)
                       .arg(utc(r.start).addSecs(60 * m).toString(Qt::ISODate))
                       .toUtf8();
        out += "</trkseg>\n";
    }
    return out + "</trk></gpx>\n";
}

// The same points as a KML gx:Track, times in a zone of their own.
QByteArray kml(const Run &r, const QString &zoneSuffix, int offsetSeconds) {
    QByteArray out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml xmlns=\"http://www.opengis.net/kml/2.2\" "
        "xmlns:gx=\"http://www.google.com/kml/ext/2.2\"><Document><Placemark><gx:Track>\n";
    // The suffix only labels the time; offsetSeconds is what moves the digits, so the two must
    // agree. With "-04:00" and -4 * 3600, 20:00Z is written as 16:00:00-04:00, the same instant. A
    // gx:coord holds longitude before latitude, the reverse of the order in Run.
    for (int m = 0; m <= r.minutes; ++m)
        out += QStringLiteral("<when>%1%2</when><gx:coord>%3 %4 %5</gx:coord>\n")
                   .arg(utc(r.start).addSecs(60 * m + offsetSeconds).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")),
                        zoneSuffix)
                   .arg(r.lon + m * 0.001, 0, 'f', 6)
                   .arg(r.lat + m * 0.001, 0, 'f', 6)
                   .arg(100 + m)
                   .toUtf8();
    return out + "</gx:Track></Placemark></Document></kml>\n";
}

// Builds a track in memory from pairs of seconds and {latitude, longitude}, with no file or
// ExifTool involved. Nothing here sorts, so the fixes must be given in ascending time; the file
// list and counts are left unfilled.
GpsTrack trackOf(std::initializer_list<std::pair<qint64, std::pair<double, double>>> fixes) {
    GpsTrack t;
    for (const auto &[seconds, at] : fixes) {
        TrackFix f;
        f.ms = seconds * 1000;
        f.latitude = at.first;
        f.longitude = at.second;
        f.values = {{"lat", QString::number(at.first, 'f', 6)}, {"lon", QString::number(at.second, 'f', 6)}};
        t.fixes.push_back(f);
    }
    return t;
}

double number(const QString &tag, const QString &path) {
    return testing::exiftool({"-n", "-s3", "-" + tag, path}).trimmed().toDouble();
}

}  // namespace

class GeotagTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<testing::TestPlatform> platform;
    std::unique_ptr<Registry> registry;
    QString photos;

    // Both services come from the registry of the current case, so these references must not be
    // kept past cleanup().
    ExifToolService &tool() { return registry->get(exifToolServiceProvider); }
    BatchApplyService &service() { return registry->get(batchApplyServiceProvider); }

    // Puts the file beside the photos folder, not in it, so tracks and notes never lie among the
    // pictures being renamed.
    QString file(const QString &name, const QByteArray &bytes) {
        const QString path = dir->filePath(name);
        testing::writeFile(path, bytes);
        return path;
    }
    // Makes the image only if none is there yet, then writes the tags into it. The option
    // -overwrite_original keeps ExifTool from leaving a backup copy in the photos folder. The item
    // carries no metadata of its own, so the apply run has to get the tags through readMetadata.
    PhotoItem photo(const QString &name, const QStringList &tags) {
        const QString path = photos + "/" + name;
        if (!QFileInfo::exists(path)) testing::writeImage(path);
        if (!tags.isEmpty()) testing::exiftool(QStringList{"-q", "-overwrite_original"} + tags + QStringList{path});
        return PhotoItem{path, name, {}, {}, true};
    }
    // Photos given bare, read as the command line reads them.
    ApplyControl control(std::shared_ptr<GeotagPlan> plan) {
        ApplyControl c;
        // (Made here: the reads run on several threads at once.)
        c.readMetadata = [reader = registry->shared(exifReaderServiceProvider)](const QStringList &paths,
                                                                                const MetadataRequest &request) {
            return reader->readAllMetadataBatch(paths, nullptr, request);
        };
        // The plan is shared, not copied: a test that keeps its own pointer can still ask
        // plan->track why a photo was left unmatched after the run.
        c.geotag = std::move(plan);
        // Gives the place behind {place:...} in a name pattern. A point with no town near enough
        // yields nothing.
        c.placeOf = [](const GeoPoint &p) { return PlaceIndex::packaged()->nearest(p); };
        return c;
    }
    UndoResult undo() {
        // Built anew from the platform's directories and ExifTool alone; nothing from the apply
        // result is handed over, so a test can only pass if the run left its record where this
        // service finds it.
        return UndoService(platform->platform.directories, registry->shared(exifToolServiceProvider)).undo({});
    }
    // What ExifTool's own -geotag makes of the whole track at an instant, in a scratch XMP.
    GeoPoint exiftoolsOwn(const QString &track, const QDateTime &instant, qint64 maxGap = 300) {
        // Named by the second, because ExifTool's -o will not write over an existing file: asking
        // twice for the same instant within one case would fail. The directory is new for each
        // case, so cases can't collide.
        const QString out = dir->filePath(QStringLiteral("own-%1.xmp").arg(instant.toSecsSinceEpoch()));
        // Both limits are set to the same gap because ExifTool's defaults are far longer than 300
        // s. The Z marks Geotime as UTC; without it ExifTool takes local time. The instant must
        // already be in UTC, since toString prints its own clock digits. No source file is named,
        // so ExifTool creates the XMP from nothing.
        testing::exiftool({"-q", "-api", QStringLiteral("GeoMaxIntSecs=%1").arg(maxGap), "-api",
                           QStringLiteral("GeoMaxExtSecs=%1").arg(maxGap), "-geotag", track,
                           "-XMP:Geotime=" + instant.toString("yyyy:MM:dd HH:mm:ss") + "Z", "-o", out});
        // XMP keeps the hemisphere inside the coordinate, so these come back signed: west and
        // south are negative.
        return {number("XMP:GPSLatitude", out), number("XMP:GPSLongitude", out), number("XMP:GPSAltitude", out)};
    }

private Q_SLOTS:
    void init() {
        // The order matters: the platform is built on the directory's path and the registry on the
        // platform.
        dir = std::make_unique<QTemporaryDir>();
        platform = std::make_unique<testing::TestPlatform>(dir->path());
        registry = std::make_unique<Registry>(platform->platform);
        photos = dir->filePath("photos");
        QDir().mkpath(photos);
    }
    void cleanup() {
        // Reverse order of init(), so the registry goes while the platform it was built on still
        // exists, and the files are deleted last.
        registry.reset();
        platform.reset();
        dir.reset();
    }

    // ExifTool's own test tracks, and a file that is none, as ExifTool reads them.
    void tracksAsExifToolReadsThem() {
        QStringList warnings;
        const QString notATrack = file("notes.txt", "just some words\nand more\n");
        const GpsTrack track = loadGpsTracks(
            tool(),
            {testing::fixture("tracks/exiftool-geotag.gpx"), testing::fixture("tracks/exiftool-geotag.kml"),
             testing::fixture("tracks/exiftool-geotag.nmea"), notATrack},
            &warnings);
        // A file without points is still listed, with a count of 0, and costs one warning while
        // the others load normally.
        QCOMPARE(track.files.size(), 4);
        QMap<QString, int> counts;
        // Files and counts run in parallel: counts[i] belongs to files[i]. Keying by file name
        // frees the comparison from the order of the list.
        for (qsizetype i = 0; i < track.files.size(); ++i)
            counts[QFileInfo(track.files[i]).fileName()] = track.counts[size_t(i)];
        QCOMPARE(counts, (QMap<QString, int>{{"exiftool-geotag.gpx", 9},
                                             {"exiftool-geotag.kml", 3},
                                             {"exiftool-geotag.nmea", 12},
                                             {"notes.txt", 0}}));
        // 9 + 3 + 12 + 0: the fixes of all files end up in one list, which must be in time order
        // across files.
        QCOMPARE(track.fixes.size(), size_t(24));
        QVERIFY(std::is_sorted(track.fixes.begin(), track.fixes.end(),
                               [](const TrackFix &a, const TrackFix &b) { return a.ms < b.ms; }));
        // The GPX's points come out of order; the KML's times carry -08:00; the NMEA's, milliseconds.
        QCOMPARE(track.fixes.front().ms, utc("2003-05-24T17:09:04Z").toMSecsSinceEpoch());
        QCOMPARE(track.fixes.front().latitude, 43.642824);
        // Finds a fix by its exact millisecond, so a reader that dropped the fraction of a second
        // would miss it. It may return end(), hence the check before each use of the result.
        const auto at = [&](const QString &when) {
            return std::find_if(track.fixes.begin(), track.fixes.end(),
                                [&](const TrackFix &f) { return f.ms == utc(when).toMSecsSinceEpoch(); });
        };
        QVERIFY(at("2013-11-13T09:03:34.245Z") != track.fixes.end());
        QCOMPARE(at("2013-11-13T09:03:34.245Z")->longitude, -106.026069);
        QVERIFY(at("2009-04-03T11:08:33.530Z") != track.fixes.end());
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains("notes.txt"), qPrintable(warnings.first()));

        QStringList none;
        // When no file at all gives a point, loading fails with a message naming the file instead
        // of only warning, so an empty track can't slip into a run.
        const QString message = testing::failureText([&] { loadGpsTracks(tool(), {notATrack}, &none); });
        QVERIFY2(message.contains("No GPS points could be read from") && message.contains("notes.txt"),
                 qPrintable(message));
        QVERIFY(testing::failureText([&] {
                    loadGpsTracks(tool(), {dir->filePath("gone.gpx")});
                }).contains("No GPS track file"));
    }

    // ExifTool's rules, with the run's limit between fixes and beyond the ends.
    void matchesByExifToolsRules_data() {
        QTest::addColumn<qint64>("at");
        QTest::addColumn<int>("kind");
        // The position is compared only for matched rows; the zeros in the others are fillers. The
        // kind travels as an int, which test data can hold without registering the enum.
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<qint64>("toNearest");
        using K = TrackMatch::Kind;
        // Fixes at 0, 60, 120 s, then a gap to 3600 and 3660 s; a limit of 300 s.
        QTest::newRow("between two fixes") << qint64(30) << int(K::matched) << 10.5 << 20.5 << qint64(30);
        QTest::newRow("on a fix") << qint64(60) << int(K::matched) << 11.0 << 21.0 << qint64(0);
        // Outside the track the nearest fix is used as it stands and the line is not carried on:
        // at -200 s the position is that of the first fix, 10 and 20.
        QTest::newRow("just before the track") << qint64(-200) << int(K::matched) << 10.0 << 20.0 << qint64(200);
        QTest::newRow("long before the track") << qint64(-400) << int(K::beforeTrack) << 0.0 << 0.0 << qint64(400);
        // The gap from 120 to 3600 s is longer than the limit, so nothing is interpolated in it.
        // 400 s is 280 s past the last fix before the gap, within 300, and takes that fix's
        // position unchanged.
        QTest::newRow("near the gap's start") << qint64(400) << int(K::matched) << 12.0 << 22.0 << qint64(280);
        // 1680 s after one fix and 1800 s before the next: both are over the limit, and the
        // smaller one is reported.
        QTest::newRow("in the gap") << qint64(1800) << int(K::inGap) << 0.0 << 0.0 << qint64(1680);
        QTest::newRow("near the gap's end") << qint64(3400) << int(K::matched) << 13.0 << 23.0 << qint64(200);
        // 4000 - 3660 = 340 s, just over the limit, so the photo stays unmatched.
        QTest::newRow("long after the track") << qint64(4000) << int(K::afterTrack) << 0.0 << 0.0 << qint64(340);
    }
    void matchesByExifToolsRules() {
        QFETCH(qint64, at);
        QFETCH(int, kind);
        const GpsTrack track =
            trackOf({{0, {10, 20}}, {60, {11, 21}}, {120, {12, 22}}, {3600, {13, 23}}, {3660, {14, 24}}});
        const TrackMatch m = matchTrack(track, at * 1000, 300 * 1000);
        QCOMPARE(int(m.kind), kind);
        QTEST(m.msToNearest / 1000, "toNearest");
        if (m.kind != TrackMatch::Kind::matched) {
            QVERIFY(!unmatchedReason(track, m).isEmpty());
            return;
        }
        QTEST(m.position.latitude, "lat");
        QTEST(m.position.longitude, "lon");
    }

    void longitudesAcrossTheAntimeridianGoTheShortWay() {
        // From 179.9 to -179.9 is 0.2 degrees eastward. A quarter of the way gives 179.95;
        // averaging the plain numbers would give 89.95, on the wrong side of the world.
        const TrackMatch m = matchTrack(trackOf({{0, {0, 179.9}}, {60, {0, -179.9}}}), 15000, 300000);
        QVERIFY(std::abs(m.position.longitude - 179.95) < 1e-9);
        // Three quarters of the way is 180.05, which must be wrapped to -179.95 to be a valid
        // longitude.
        const TrackMatch back = matchTrack(trackOf({{0, {0, 179.9}}, {60, {0, -179.9}}}), 45000, 300000);
        QVERIFY(std::abs(back.position.longitude + 179.95) < 1e-9);
    }

    // The camera's wall clock to UTC: a recorded offset first, else the camera's zone with its
    // daylight saving by the date, then the clock shift.
    void instantsInUtc_data() {
        QTest::addColumn<QString>("wall");
        // Since a negative value means none, a row can only hold recorded offsets of zero or east
        // of UTC.
        QTest::addColumn<int>("offset");  // -1: none recorded
        QTest::addColumn<QString>("zone");
        QTest::addColumn<qint64>("shift");
        QTest::addColumn<QString>("expected");
        // 12:00 at +02:00 is 10:00Z. Had the camera's zone been used, New York in June (-04:00)
        // would have given 16:00Z.
        QTest::newRow("recorded offset wins over the zone")
            << "2024-06-01T12:00:00" << 2 * 3600 << "America/New_York" << qint64(0) << "2024-06-01T10:00:00Z";
        QTest::newRow("winter in Lisbon")
            << "2024-03-30T12:00:00" << -1 << "Europe/Lisbon" << qint64(0) << "2024-03-30T12:00:00Z";
        QTest::newRow("summer in Lisbon, the next day")
            << "2024-03-31T12:00:00" << -1 << "Europe/Lisbon" << qint64(0) << "2024-03-31T11:00:00Z";
        // This row is at -05:00 and the next at -04:00: clocks jump from 02:00 to 03:00 that
        // night, so two hours on the wall are one hour in UTC.
        QTest::newRow("New York before the change")
            << "2024-03-10T01:30:00" << -1 << "America/New_York" << qint64(0) << "2024-03-10T06:30:00Z";
        QTest::newRow("New York after the change")
            << "2024-03-10T03:30:00" << -1 << "America/New_York" << qint64(0) << "2024-03-10T07:30:00Z";
        // 01:30 is 06:30Z, plus an hour 07:30Z. Shifting the wall clock first would give 02:30, a
        // time that did not exist in New York that day.
        QTest::newRow("shift after the zone")
            << "2024-03-10T01:30:00" << -1 << "America/New_York" << qint64(3600) << "2024-03-10T07:30:00Z";
        // Midnight less 5:30 is 18:30:00 the day before, and 90 s less is 18:28:30. Shifts may be
        // negative and need not be whole minutes.
        QTest::newRow("half-hour zone") << "2024-01-01T00:00:00" << -1 << "Asia/Kolkata" << qint64(-90)
                                        << "2023-12-31T18:28:30Z";
    }
    void instantsInUtc() {
        QFETCH(QString, wall);
        QFETCH(int, offset);
        QFETCH(QString, zone);
        QFETCH(qint64, shift);
        CaptureTime taken{QDateTime::fromString(wall, Qt::ISODate), std::nullopt, false};
        // Relabels the digits as UTC without converting them. The text has no zone, so Qt had read
        // it as local time, and the machine's own zone must not enter the result.
        taken.when.setTimeSpec(Qt::UTC);
        if (offset >= 0) taken.offset = offset;
        const Geotime time = geotime(taken, QTimeZone(zone.toUtf8()), shift);
        QTEST(time.utc.toString(Qt::ISODate), "expected");
        // The text also tells the user where the offset came from: the photo's record or the named
        // zone.
        QVERIFY(time.zone.contains(offset >= 0 ? QStringLiteral("recorded") : zone));
    }

    // A trip: the camera on New York time across the change to summer time, a phone recording its
    // offset, a photo in a gap of the logger, one before it was switched on, one with GPS of its
    // own; a GPX (UTC) and a KML (with a zone) joined. What ExifTool writes is where its own
    // interpolation of the whole track puts each photo, in the EXIF and the XMP alike; photos
    // left without GPS stay so; undo takes it all back.
    void geotagsATripAndUndoesIt() {
        // Two runs, 06:00 to 06:50Z and 08:00 to 08:30Z, leave a gap of 70 minutes in the morning.
        const QString track =
            file("morning.gpx",
                 gpx({{"2024-03-10T06:00:00Z", 50, 40.70, -74.00}, {"2024-03-10T08:00:00Z", 30, 40.80, -73.90}}));
        const QString evening =
            file("evening.kml", kml({"2024-03-10T20:00:00Z", 20, 41.00, -73.80}, "-04:00", -4 * 3600));
        auto plan = std::make_shared<GeotagPlan>();
        plan->track = loadGpsTracks(tool(), {track, evening});
        plan->cameraZone = QTimeZone("America/New_York");
        // Later checks pick these photos by index, so the order is part of the test. The phone's
        // offset matters: read on New York time, 10:10:20 would be 14:10:20Z, where there is no
        // track. The photo with its own GPS falls at 06:40Z, inside the track, so only the rule to
        // keep it stops it being tagged.
        QList<PhotoItem> batch{
            photo("before_change.jpg", {"-DateTimeOriginal=2024:03:10 01:30:30"}),  // 06:30:30Z
            photo("after_change.jpg", {"-DateTimeOriginal=2024:03:10 03:45:00"}),   // 07:45Z, 15 min in gap edge
            photo("phone.jpg", {"-DateTimeOriginal=2024:03:10 10:10:20", "-OffsetTimeOriginal=+02:00"}),  // 08:10:20Z
            photo("in_gap.jpg", {"-DateTimeOriginal=2024:03:10 12:00:00"}),                               // 16:00Z
            photo("evening.jpg", {"-DateTimeOriginal=2024:03:10 16:05:30"}),    // 20:05:30Z (EDT)
            photo("too_early.jpg", {"-DateTimeOriginal=2024:03:09 22:00:00"}),  // 03:00Z
            photo("own_gps.jpg", {"-DateTimeOriginal=2024:03:10 01:40:00", "-GPSLatitude=10.5", "-GPSLatitudeRef=N",
                                  "-GPSLongitude=20.25", "-GPSLongitudeRef=E"}),
        };
        // Taken before the run, to check after undo that the file is the same to the last byte.
        const QByteArray untouched = testing::readFile(batch[3].path);
        const BatchApplyResult r =
            service().apply(rule("{sequence}_{place:city|somewhere}"), MetadataMergeStrategy::mergeOverwrite, {}, batch,
                            kTemplate, control(plan));
        // All seven count as processed, because title and name are applied whether or not a
        // position was found.
        QCOMPARE(r.processed, 7);
        QCOMPARE(r.geotags.size(), size_t(7));
        QStringList status;
        for (const GeotagOutcome &g : r.geotags) status << QString::number(int(g.status));
        using S = GeotagOutcome::Status;
        QCOMPARE(status, (QStringList{QString::number(int(S::tagged)), QString::number(int(S::unmatched)),
                                      QString::number(int(S::tagged)), QString::number(int(S::unmatched)),
                                      QString::number(int(S::tagged)), QString::number(int(S::unmatched)),
                                      QString::number(int(S::keptOwn))}));
        QCOMPARE(r.geotags[0].time.utc, utc("2024-03-10T06:30:30Z"));
        QCOMPARE(r.geotags[2].time.utc, utc("2024-03-10T08:10:20Z"));
        QCOMPARE(r.geotags[4].time.utc, utc("2024-03-10T20:05:30Z"));
        QVERIFY(unmatchedReason(plan->track, r.geotags[1].match).contains("gap"));
        QVERIFY(unmatchedReason(plan->track, r.geotags[5].match).contains("before the track"));
        // A photo left unmatched must not pass in silence: its warning has to begin with the file
        // name it had before the run.
        const auto warned = [&](const QString &name) {
            return std::any_of(r.warnings.begin(), r.warnings.end(),
                               [&](const QString &w) { return w.startsWith(name + " was not geotagged"); });
        };
        QVERIFY(warned("after_change.jpg") && warned("in_gap.jpg") && warned("too_early.jpg"));

        // Written as ExifTool's own -geotag would from the whole track, in EXIF and XMP.
        for (int i : {0, 2, 4}) {
            // The photos have been renamed, so the old path leads to the new one through
            // pathUpdates.
            const QString now = r.pathUpdates.value(batch[i].path);
            // One file is enough for the comparison, as interpolation needs only the fixes on
            // either side of the instant: the evening photo lies in the KML, the other two in the
            // GPX.
            const GeoPoint own = exiftoolsOwn(i == 4 ? evening : track, r.geotags[size_t(i)].time.utc);
            const GeoPoint predicted = r.geotags[size_t(i)].match.position;
            // Checks the position worked out in memory apart from the tags written below, so a
            // failure shows whether matching or writing went wrong. The 0.5 m leaves room for
            // rounding in the printed digits.
            QVERIFY2(distanceMetres(own, predicted) < 0.5, qPrintable(now));
            QVERIFY(std::abs(number("GPS:GPSLatitude", now) - own.latitude) < 1e-6);
            QVERIFY(std::abs(-number("GPS:GPSLongitude", now) - own.longitude) < 1e-6);  // (West, unsigned)
            QVERIFY(std::abs(number("XMP:GPSLatitude", now) - own.latitude) < 1e-6);
            QVERIFY(std::abs(number("XMP:GPSLongitude", now) - own.longitude) < 1e-6);
            // The elevation is interpolated too: at 06:30:30Z it lies between 130 and 131 m. The
            // pointer can be followed because exiftoolsOwn() always fills in the altitude.
            QVERIFY(std::abs(number("GPS:GPSAltitude", now) - *own.altitude) < 0.01);
            // Exiv2 and Exempi read the same.
            const OrderedMap exiv2 = exiv2_reader::readFile(now);
            QVERIFY2(exiv2.contains("GPS GPSLatitude"), qPrintable(now));
            // The built-in reader gives the coordinate without a sign, so the hemisphere has to be
            // passed in from its own tag. The tolerance is wider here, about 11 m of latitude.
            const auto latitude =
                parseCoordinate(exiv2.value("GPS GPSLatitude"), exiv2.value("GPS GPSLatitudeRef").startsWith('S'));
            QVERIFY(latitude && std::abs(*latitude - own.latitude) < 1e-4);
            QProcess exempi;
            exempi.start("exempi", {"-x", now});
            // Also fails when the exempi command is not installed, so the test needs it on the
            // path.
            QVERIFY(exempi.waitForFinished(30000));
            const QString packet = QString::fromUtf8(exempi.readAllStandardOutput());
            QVERIFY2(packet.contains("exif:GPSLatitude") && packet.contains("exif:GPSLongitude"), qPrintable(packet));
        }
        // Names from the place: GeoNames' nearest (40.7305, -73.9695 is 1.5 km from East Village).
        QCOMPARE(QFileInfo(r.pathUpdates.value(batch[0].path)).fileName(), QString("1_East_Village.jpg"));
        // Left without GPS: no GPS at all, the photo's own untouched.
        for (int i : {1, 3, 5})
            QVERIFY(testing::exiftool({"-s3", "-GPSLatitude", r.pathUpdates.value(batch[i].path)}).trimmed().isEmpty());
        // No position means no place, so the pattern falls back to the text after the bar. The
        // sequence still counts photos that were not tagged, hence 4.
        QCOMPARE(QFileInfo(r.pathUpdates.value(batch[3].path)).fileName(), QString("4_somewhere.jpg"));
        QCOMPARE(number("GPS:GPSLatitude", r.pathUpdates.value(batch[6].path)), 10.5);

        const UndoResult undone = undo();
        QCOMPARE(undone.restored, 7);
        for (const PhotoItem &p : batch) QCOMPARE(QFileInfo::exists(p.path), true);
        QVERIFY(testing::exiftool({"-s3", "-GPSLatitude", batch[0].path}).trimmed().isEmpty());
        QVERIFY(testing::exiftool({"-s3", "-XMP:GPSLatitude", batch[2].path}).trimmed().isEmpty());
        // The title and the new name had been applied to this photo, so equal bytes mean the whole
        // file was brought back, not just its tags removed.
        QCOMPARE(testing::readFile(batch[3].path), untouched);
    }

    // A photo's own GPS gives way only when asked.
    void ownGpsIsReplacedOnlyWhenAsked() {
        const QString track = file("t.gpx", gpx({{"2024-05-01T10:00:00Z", 10, 38.70, -9.14}}));
        auto plan = std::make_shared<GeotagPlan>();
        plan->track = loadGpsTracks(tool(), {track});
        plan->cameraZone = QTimeZone("UTC");
        // The one setting that differs from the trip, where the same kind of photo kept its
        // position.
        plan->replaceGps = true;
        const PhotoItem p = photo("own.jpg", {"-DateTimeOriginal=2024:05:01 10:05:00", "-GPSLatitude=10.5",
                                              "-GPSLatitudeRef=N", "-GPSLongitude=20.25", "-GPSLongitudeRef=E"});
        const BatchApplyResult r = service().apply(rule("{sequence}"), MetadataMergeStrategy::mergeOverwrite, {}, {p},
                                                   kTemplate, control(plan));
        QCOMPARE(int(r.geotags.at(0).status), int(GeotagOutcome::Status::tagged));
        // Five minutes after the start: 38.70 + 5 * 0.001 = 38.705.
        QVERIFY(std::abs(number("GPS:GPSLatitude", r.pathUpdates.value(p.path)) - 38.705) < 1e-6);
        // EXIF stores the longitude unsigned, so the reference has to be rewritten along with it.
        // With the photo's old E left in place, a point near Lisbon would land in the east.
        QCOMPARE(testing::exiftool({"-s3", "-GPSLongitudeRef", r.pathUpdates.value(p.path)}).trimmed(),
                 QString("West"));
    }

    // A RAW's GPS goes where its metadata lives: its sidecar's XMP (the RAW untouched), or the RAW.
    void rawPhotosTakeTheirGpsWhereTheirMetadataLives_data() {
        QTest::addColumn<int>("raw");
        QTest::newRow("sidecar") << int(RawMetadata::sidecar);
        QTest::newRow("file") << int(RawMetadata::file);
    }
    void rawPhotosTakeTheirGpsWhereTheirMetadataLives() {
        QFETCH(int, raw);
        const QString path = photos + "/DSCF0001.RAF";
        QFile::copy(testing::fixture("raw/fujifilm-s5pro.raf"), path);
        // A copy keeps the permissions of its source, and a read-only fixture would stop the run
        // from writing to it.
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        const QString taken = testing::exiftool({"-s3", "-DateTimeOriginal", path}).trimmed();
        QVERIFY(!taken.isEmpty());
        const QDateTime wall = parseExifDateTime(taken);
        // The track is laid around the time the RAW itself records, so the fixture's date is not
        // fixed in the test. It starts two minutes earlier, which puts the photo at 45.0 + 2 *
        // 0.001 = 45.002.
        const QString track = file("t.gpx", gpx({{wall.addSecs(-120).toString(Qt::ISODate), 10, 45.0, 6.0}}));
        auto plan = std::make_shared<GeotagPlan>();
        plan->track = loadGpsTracks(tool(), {track});
        plan->cameraZone = QTimeZone("UTC");
        const QByteArray before = testing::readFile(path);
        ApplyControl c = control(plan);
        c.rawMetadata = RawMetadata(raw);
        const BatchApplyResult r = service().apply(rule("{sequence}_trip"), MetadataMergeStrategy::mergeOverwrite, {},
                                                   {PhotoItem{path, "DSCF0001.RAF", {}, {}, true}}, kTemplate, c);
        QCOMPARE(int(r.geotags.at(0).status), int(GeotagOutcome::Status::tagged));
        const QString now = r.pathUpdates.value(path);
        if (RawMetadata(raw) == RawMetadata::sidecar) {
            // The sidecar has to follow the RAW to its new name: same folder, same base name, with
            // .xmp in place of the extension.
            const QString sidecar = QFileInfo(now).path() + "/" + QFileInfo(now).completeBaseName() + ".xmp";
            QVERIFY2(QFileInfo::exists(sidecar), qPrintable(QDir(photos).entryList().join(" ")));
            QVERIFY(std::abs(number("XMP-exif:GPSLatitude", sidecar) - 45.002) < 1e-6);
            // The RAW was renamed but must not have been written to, so its bytes equal those read
            // before the run.
            QCOMPARE(testing::readFile(now), before);
        } else {
            QVERIFY(std::abs(number("GPS:GPSLatitude", now) - 45.002) < 1e-6);
        }
        QCOMPARE(undo().restored, 1);
        QCOMPARE(testing::readFile(path), before);
    }

    // The nearest town of GeoNames, with its region and country; nothing out at sea.
    void placesOffline_data() {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<QString>("city");
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("code");
        QTest::newRow("a city centre") << 38.7169 << -9.1399 << "Lisbon"
                                       << "Lisbon"
                                       << "Portugal"
                                       << "PT";
        // Near a border the closest town decides the country, so this row and the next fail if the
        // search is too coarse to tell the two banks apart.
        QTest::newRow("across the river from Spain") << 42.035 << -8.640 << "Valença"
                                                     << "Viana do Castelo"
                                                     << "Portugal"
                                                     << "PT";
        QTest::newRow("across the Rhine from France") << 48.575 << 7.785 << "Kehl"
                                                      << "Baden-Wurttemberg"
                                                      << "Germany"
                                                      << "DE";
        // The town lies beyond 180 degrees, where longitudes turn negative. A search that
        // subtracts plain longitudes would put it nearly a full circle away.
        QTest::newRow("across the antimeridian") << 66.33 << 179.95 << "Egvekinot"
                                                 << "Chukotka"
                                                 << "Russia"
                                                 << "RU";
        // An empty city stands for no place at all: the search has a limit of distance and does
        // not return the closest town however far it is.
        QTest::newRow("the open Atlantic") << 30.0 << -40.0 << ""
                                           << ""
                                           << ""
                                           << "";
    }
    void placesOffline() {
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(QString, city);
        const std::optional<Place> place = PlaceIndex::packaged()->nearest({lat, lon, std::nullopt});
        QCOMPARE(place.has_value(), !city.isEmpty());
        if (!place) return;
        QCOMPARE(place->city, city);
        QTEST(place->region, "region");
        QTEST(place->country, "country");
        QTEST(place->countryCode, "code");
    }

    // A photo's own position, as ExifTool, the built-in reader and sidecars give it.
    void positionsAsReadersGiveThem_data() {
        QTest::addColumn<OrderedMap>("metadata");
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        // 33 + 51/60 + 54/3600 = 33.865, made negative by South. The hemisphere comes from a
        // separate tag and is spelled out as a word.
        QTest::newRow("ExifTool's EXIF") << OrderedMap{{"GPS:GPSLatitudeRef", "South"},
                                                       {"GPS:GPSLatitude", "33 deg 51' 54.00\""},
                                                       {"GPS:GPSLongitudeRef", "East"},
                                                       {"GPS:GPSLongitude", "151 deg 12' 36.00\""}}
                                         << -33.865 << 151.21;
        // Here the hemisphere is the letter at the end of the value and there are no reference
        // tags.
        QTest::newRow("ExifTool's XMP") << OrderedMap{{"XMP-exif:GPSLatitude", "38 deg 42' 18.00\" N"},
                                                      {"XMP-exif:GPSLongitude", "9 deg 8' 6.00\" W"}}
                                        << 38.705 << -9.135;
        // Degrees, minutes and seconds as fractions: 1800/100 is 18 s, so 38 + 42/60 + 18/3600 =
        // 38.705. The keys have a space where ExifTool's have a colon.
        QTest::newRow("the built-in reader") << OrderedMap{{"GPS GPSLatitudeRef", "N"},
                                                           {"GPS GPSLatitude", "38/1 42/1 1800/100"},
                                                           {"GPS GPSLongitudeRef", "W"},
                                                           {"GPS GPSLongitude", "9/1 8/1 600/100"}}
                                             << 38.705 << -9.135;
    }
    void positionsAsReadersGiveThem() {
        QFETCH(OrderedMap, metadata);
        const std::optional<GeoPoint> p = photoPosition(metadata);
        QVERIFY(p);
        QFETCH(double, lat);
        QFETCH(double, lon);
        QVERIFY2(std::abs(p->latitude - lat) < 1e-9, qPrintable(QString::number(p->latitude, 'f', 9)));
        QVERIFY2(std::abs(p->longitude - lon) < 1e-9, qPrintable(QString::number(p->longitude, 'f', 9)));
        QVERIFY(!photoPosition(OrderedMap{{"GPS:GPSLatitude", "38 deg 42' 18.00\""}}));  // one coordinate is none
    }
};

BRANTLOW_TEST_MAIN(GeotagTest)
#include "tst_geotag.moc"
