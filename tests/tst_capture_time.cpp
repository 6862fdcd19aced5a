/*
 * Checks with Qt Test how a photo's capture time is found in its metadata, moved by a clock shift,
 * shown in a new file name and written back into date fields. Most checks are table-driven: a
 * function ending in _data fills the rows, and the function of the same name runs once for each
 * row and fetches the columns by name and type. Times are compared as bare wall-clock readings
 * marked UTC, with the zone's offset kept apart, so that no daylight-saving rule can move them.
 * One test changes the process's TZ variable and has to put it back before the next row.
 */
#include "models/capture_time.h"
#include "support/test_support.h"
#include "utils/shot_names.h"

#include <time.h>

#include <QFile>
#include <QTemporaryDir>

// When a photo was taken, and how a clock shift moves it.
class CaptureTimeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The expected time is the wall clock as written, marked UTC whatever zone the text names; the
    // zone itself goes into offset as seconds east of UTC. An invalid expected time means that no
    // usable date exists and the file time is wanted.
    void captureTimes_data() {
        QTest::addColumn<OrderedMap>("metadata");
        QTest::addColumn<bool>("sidecarFirst");
        QTest::addColumn<QDateTime>("expected");  // invalid: the file time
        QTest::addColumn<std::optional<int>>("offset");

        const QDateTime march(QDate(2014, 3, 5), QTime(14, 22, 1), Qt::UTC);
        const QDateTime june(QDate(2015, 6, 7), QTime(8, 9, 10), Qt::UTC);
        const std::optional<int> none;
        QTest::newRow("DateTimeOriginal before CreateDate")
            << OrderedMap{{"ExifIFD:CreateDate", "2015:06:07 08:09:10"},
                          {"ExifIFD:DateTimeOriginal", "2014:03:05 14:22:01"}}
            << false << march << none;
        QTest::newRow("CreateDate alone")
            << OrderedMap{{"ExifIFD:CreateDate", "2014:03:05 14:22:01"}} << false << march << none;
        // The digits 14:22:01 stay as they are: the fraction .25 is dropped and +09:00 becomes the
        // offset 9 * 3600 = 32400, not a move of the clock to 05:22:01.
        QTest::newRow("XMP, the wall clock with its zone")
            << OrderedMap{{"XMP-exif:DateTimeOriginal", "2014:03:05 14:22:01.25+09:00"}} << false << march
            << std::optional(9 * 3600);
        QTest::newRow("QuickTime") << OrderedMap{{"QuickTime:CreateDate", "2014:03:05 14:22:01Z"}} << false << march
                                   << std::optional(0);
        // Two offsets are present and the one that belongs to the date in use must win. The minus
        // sign covers the minutes too: -05:30 is -(18000 + 1800) = -19800 seconds.
        QTest::newRow("EXIF with OffsetTimeOriginal") << OrderedMap{{"ExifIFD:DateTimeOriginal", "2014:03:05 14:22:01"},
                                                                    {"ExifIFD:OffsetTimeOriginal", "-05:30"},
                                                                    {"ExifIFD:OffsetTimeDigitized", "+02:00"}}
                                                      << false << march << std::optional(-(5 * 3600 + 1800));
        QTest::newRow("CreateDate takes OffsetTimeDigitized")
            << OrderedMap{{"ExifIFD:CreateDate", "2014:03:05 14:22:01"}, {"ExifIFD:OffsetTimeDigitized", "+02:00"}}
            << false << march << std::optional(7200);
        QTest::newRow("built-in reader's keys")
            << OrderedMap{{"EXIF DateTimeOriginal", "2014:03:05 14:22:01"}} << false << march << none;
        QTest::newRow("EXIF over XMP in any order") << OrderedMap{{"XMP-exif:DateTimeOriginal", "2015:06:07 08:09:10"},
                                                                  {"ExifIFD:DateTimeOriginal", "2014:03:05 14:22:01"}}
                                                    << false << march << none;
        // The only row with sidecarFirst set: the XMP date now wins over the EXIF one, so june is
        // expected where the row above, without the flag, expects march.
        QTest::newRow("a RAW's sidecar over its EXIF")
            << OrderedMap{{"ExifIFD:DateTimeOriginal", "2014:03:05 14:22:01"},
                          {"XMP-exif:DateTimeOriginal", "2015:06:07 08:09:10"}}
            << true << june << none;
        QTest::newRow("a blank date is skipped") << OrderedMap{{"ExifIFD:DateTimeOriginal", "0000:00:00 00:00:00"},
                                                               {"ExifIFD:CreateDate", "2014:03:05 14:22:01"}}
                                                 << false << march << none;
        QTest::newRow("maker notes are not asked")
            << OrderedMap{{"Reconyx:DateTimeOriginal", "2014:03:05 14:22:01"}} << false << QDateTime() << none;
        QTest::newRow("nothing: the file time")
            << OrderedMap{{"File:FileName", "IMG_1.jpg"}} << false << QDateTime() << none;
    }
    void captureTimes() {
        QFETCH(OrderedMap, metadata);
        QFETCH(bool, sidecarFirst);
        QFETCH(QDateTime, expected);
        QFETCH(std::optional<int>, offset);
        QTemporaryDir dir;
        const QString path = dir.filePath("IMG_1.jpg");
        testing::writeFile(path, "x");
        // Built without a zone, so this is local time. Its offset from UTC depends on the
        // machine's zone and on the date, which is why the check below asks fileTime itself for
        // it.
        const QDateTime fileTime(QDate(2011, 11, 11), QTime(11, 11, 11));
        QFile file(path);
        // setFileTime needs an open file. It comes after the content is written, because a later
        // write would set the time to now.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(fileTime, QFileDevice::FileModificationTime));
        file.close();
        const CaptureTime taken = captureTime(metadata, path, sidecarFirst);
        QCOMPARE(taken.fromFileTime, !expected.isValid());
        // The file time is its local wall clock, with the local offset it had then.
        QCOMPARE(taken.when, expected.isValid() ? expected : QDateTime(fileTime.date(), fileTime.time(), Qt::UTC));
        QCOMPARE(taken.offset, expected.isValid() ? offset : std::optional(fileTime.offsetFromUtc()));
    }

    // Camera times are wall-clock times: in every zone, a time in the hour a daylight-saving change
    // skips or repeats is the photo's time (not the file's), names show it as written, and a shift
    // adds exact hours across the change.
    void wallClockTimesInEveryZone_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("taken");
        QTest::addColumn<qint64>("shift");
        QTest::addColumn<QString>("name");
        // Each zone's changes in 2026: a time in the hour skipped in spring, moved back 3 hours, and
        // one in the hour repeated in autumn, moved on 2 hours.
        const struct {
            // skippedBack and repeatedOn are plain sums on the wall clock: 02:30 less 3 hours is
            // 23:30 the day before, and New York's 01:30 plus 2 hours is 03:30. A sum of elapsed
            // time could land an hour off: Berlin's first 02:30 in autumn plus 2 elapsed hours
            // reads 03:30, not 04:30. UTC has no change and serves as the control.
            const char *zone, *skipped, *skippedBack, *repeated, *repeatedOn;
        } zones[] = {
            {"Europe/Berlin", "2026:03:29 02:30:00", "20260328_233000", "2026:10:25 02:30:00", "20261025_043000"},
            {"America/New_York", "2026:03:08 02:30:00", "20260307_233000", "2026:11:01 01:30:00", "20261101_033000"},
            {"Australia/Sydney", "2026:10:04 02:30:00", "20261003_233000", "2026:04:05 02:30:00", "20260405_043000"},
            {"UTC", "2026:03:29 02:30:00", "20260328_233000", "2026:10:25 02:30:00", "20261025_043000"}};
        // Turns the date text into the name the pattern should yield: "2026:03:29 02:30:00"
        // becomes 20260329_023000. The text is taken by value because remove and replace change it
        // in place.
        const auto nameOf = [](QString t) { return t.remove(':').replace(' ', '_'); };
        for (const auto &z : zones) {
            QTest::addRow("%s, the skipped hour", z.zone)
                << QByteArray(z.zone) << QString(z.skipped) << qint64(0) << nameOf(z.skipped);
            QTest::addRow("%s, the repeated hour", z.zone)
                << QByteArray(z.zone) << QString(z.repeated) << qint64(0) << nameOf(z.repeated);
            QTest::addRow("%s, back across the spring change", z.zone)
                << QByteArray(z.zone) << QString(z.skipped) << qint64(-3 * 3600) << QString(z.skippedBack);
            QTest::addRow("%s, on across the autumn change", z.zone)
                << QByteArray(z.zone) << QString(z.repeated) << qint64(2 * 3600) << QString(z.repeatedOn);
        }
    }
    void wallClockTimesInEveryZone() {
        QFETCH(QByteArray, zone);
        QFETCH(QString, taken);
        QFETCH(qint64, shift);
        QFETCH(QString, name);
        const QByteArray saved = qgetenv("TZ");
        // TZ belongs to the whole process, and tzset makes the C library read it again, so both
        // steps are needed for the zone to take effect.
        qputenv("TZ", zone);
        tzset();
        // Runs on every way out, the early return of a failing check included, so no later row
        // inherits the zone. A null value means that TZ was not set at all, so it is unset again
        // rather than written as empty.
        const auto restore = qScopeGuard([&] {
            saved.isNull() ? qunsetenv("TZ") : qputenv("TZ", saved);
            tzset();
        });
        // The path does not exist, so there is no file time to fall back on and the result must
        // come from the tag.
        const PhotoItem photo{"/nowhere/IMG_1.jpg", "IMG_1.jpg", {}, {{"ExifIFD:DateTimeOriginal", taken}}, true};
        const CaptureTime when = shiftedCaptureTime(photo, shift, RawMetadata::file);
        QVERIFY(!when.fromFileTime);
        const NamingInputs inputs{"{taken:year}{taken:month}{taken:day}_{taken:hour}{taken:minute}{taken:second}",
                                  nullptr, QDateTime::currentDateTime(), shift, RawMetadata::file};
        QCOMPARE(newFileName(inputs, photo, 1), name + ".jpg");
    }

    // The values are signed seconds: "-0:30:15" is -(1800 + 15) = -1815 and "+1d 2:00" is 86400 +
    // 7200 = 93600. Since -1 marks a text that must be refused, a shift of one second back cannot
    // have a row here.
    void clockShifts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("seconds");  // -1: not a shift
        QTest::addColumn<QString>("writtenBack");
        QTest::newRow("hours") << "+2:00" << qint64(7200) << "+2:00";
        QTest::newRow("back, with seconds") << "-0:30:15" << qint64(-1815) << "-0:30:15";
        QTest::newRow("a day and hours") << "+1d 2:00" << qint64(93600) << "+1d 2:00";
        QTest::newRow("days alone") << "-1d" << qint64(-86400) << "-1d 0:00";
        QTest::newRow("spaces around") << "  +12:45 " << qint64(45900) << "+12:45";
        // These show the limits of the form: the sign is required, minutes must be there with two
        // digits and stay below 60, and nothing may follow the seconds. After a day count the same
        // holds, so "+1d 2" fails although "-1d" alone passes.
        for (const char *bad : {"2:00", "+2", "+2:60", "+2:5", "", "+", "+1d 2", "two hours", "+2:00:00:00"})
            QTest::newRow(qPrintable(QString("not a shift: '%1'").arg(bad))) << bad << qint64(-1) << "";
    }
    void clockShifts() {
        QFETCH(QString, text);
        QFETCH(qint64, seconds);
        QFETCH(QString, writtenBack);
        const std::optional<qint64> parsed = parseClockShift(text);
        if (seconds == -1) {
            QVERIFY(!parsed);
            return;
        }
        QCOMPARE(parsed, std::optional<qint64>(seconds));
        QCOMPARE(clockShiftText(seconds), writtenBack);
    }

    void shiftedDates_data() {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("shift");
        QTest::addColumn<QString>("expected");
        QTest::newRow("across midnight") << "2014:03:05 23:30:00"
                                         << "+1:00"
                                         << "2014:03:06 00:30:00";
        QTest::newRow("across a month end") << "2016:02:29 22:15:00"
                                            << "+2:00"
                                            << "2016:03:01 00:15:00";
        QTest::newRow("back across a year") << "2015:01:01 00:10:00"
                                            << "-0:30"
                                            << "2014:12:31 23:40:00";
        // One second more carries through minute, hour, day, month and year, while .50 and +01:00
        // come back unchanged.
        QTest::newRow("sub-seconds and zone kept") << "2014:12:31 23:59:59.50+01:00"
                                                   << "+0:00:01"
                                                   << "2015:01:01 00:00:00.50+01:00";
        QTest::newRow("not a date: unchanged") << "unknown"
                                               << "+1:00"
                                               << "unknown";
    }
    void shiftedDates() {
        QFETCH(QString, date);
        QFETCH(QString, shift);
        QFETCH(QString, expected);
        // The parsed shift is dereferenced without a check, so each row must hold a shift that
        // parseClockShift accepts.
        QCOMPARE(shiftDateTimeText(date, *parseClockShift(shift)), expected);
    }

    // Canon:ModifyDate appears in neither result, as only the EXIF and XMP copies are corrected.
    // With the last argument true, CreateDate and ModifyDate have no XMP copy to start from, so
    // they take the EXIF values plus an hour under XMP names.
    void correctedFieldsFollowWhereEachDateLives() {
        const OrderedMap metadata{{"ExifIFD:DateTimeOriginal", "2014:03:05 14:22:01"},
                                  {"ExifIFD:CreateDate", "2014:03:05 14:22:01"},
                                  {"IFD0:ModifyDate", "2014:03:06 09:00:00"},
                                  {"XMP-exif:DateTimeOriginal", "2014:03:05 14:22:01+01:00"},
                                  {"Canon:ModifyDate", "1999:01:01 00:00:00"}};
        // Each copy moves from its own value; a tag the photo lacks (XMP ModifyDate) is not made.
        QCOMPARE(shiftedDateFields(metadata, 3600, false),
                 (OrderedMap{{"EXIF.DateTimeOriginal", "2014:03:05 15:22:01"},
                             {"XMP.DateTimeOriginal", "2014:03:05 15:22:01+01:00"},
                             {"EXIF.CreateDate", "2014:03:05 15:22:01"},
                             {"EXIF.ModifyDate", "2014:03:06 10:00:00"}}));
        // Into a sidecar: one value per tag, the sidecar's own first.
        QCOMPARE(shiftedDateFields(metadata, 3600, true),
                 (OrderedMap{{"XMP.DateTimeOriginal", "2014:03:05 15:22:01+01:00"},
                             {"XMP.CreateDate", "2014:03:05 15:22:01"},
                             {"XMP.ModifyDate", "2014:03:06 10:00:00"}}));
        // Metadata without a date gives an empty map, not fields made up from somewhere else.
        QCOMPARE(shiftedDateFields({{"File:FileName", "a.jpg"}}, 3600, false), OrderedMap());
    }
};

// Q_OBJECT stands in a source file here, so the generated moc code has to be included at the end,
// after the class it refers to.
BRANTLOW_TEST_MAIN(CaptureTimeTest)
#include "tst_capture_time.moc"
