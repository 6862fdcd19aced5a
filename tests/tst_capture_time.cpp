#include "models/capture_time.h"
#include "support/test_support.h"

#include <QFile>
#include <QTemporaryDir>

// When a photo was taken, and how a clock shift moves it.
class CaptureTimeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void captureTimes_data() {
        QTest::addColumn<OrderedMap>("metadata");
        QTest::addColumn<bool>("sidecarFirst");
        QTest::addColumn<QDateTime>("expected");  // invalid: the file time

        const QDateTime march(QDate(2014, 3, 5), QTime(14, 22, 1));
        const QDateTime june(QDate(2015, 6, 7), QTime(8, 9, 10));
        QTest::newRow("DateTimeOriginal before CreateDate")
            << OrderedMap{{"ExifIFD:CreateDate", "2015:06:07 08:09:10"},
                          {"ExifIFD:DateTimeOriginal", "2014:03:05 14:22:01"}}
            << false << march;
        QTest::newRow("CreateDate alone")
            << OrderedMap{{"ExifIFD:CreateDate", "2014:03:05 14:22:01"}} << false << march;
        QTest::newRow("XMP, zone left as written")
            << OrderedMap{{"XMP-exif:DateTimeOriginal", "2014:03:05 14:22:01+09:00"}} << false << march;
        QTest::newRow("QuickTime") << OrderedMap{{"QuickTime:CreateDate", "2014:03:05 14:22:01+00:00"}} << false
                                   << march;
        QTest::newRow("built-in reader's keys")
            << OrderedMap{{"EXIF DateTimeOriginal", "2014:03:05 14:22:01"}} << false << march;
        QTest::newRow("EXIF over XMP in any order") << OrderedMap{{"XMP-exif:DateTimeOriginal", "2015:06:07 08:09:10"},
                                                                  {"ExifIFD:DateTimeOriginal", "2014:03:05 14:22:01"}}
                                                    << false << march;
        QTest::newRow("a RAW's sidecar over its EXIF")
            << OrderedMap{{"ExifIFD:DateTimeOriginal", "2014:03:05 14:22:01"},
                          {"XMP-exif:DateTimeOriginal", "2015:06:07 08:09:10"}}
            << true << june;
        QTest::newRow("a blank date is skipped") << OrderedMap{{"ExifIFD:DateTimeOriginal", "0000:00:00 00:00:00"},
                                                               {"ExifIFD:CreateDate", "2014:03:05 14:22:01"}}
                                                 << false << march;
        QTest::newRow("maker notes are not asked")
            << OrderedMap{{"Reconyx:DateTimeOriginal", "2014:03:05 14:22:01"}} << false << QDateTime();
        QTest::newRow("nothing: the file time") << OrderedMap{{"File:FileName", "IMG_1.jpg"}} << false << QDateTime();
    }
    void captureTimes() {
        QFETCH(OrderedMap, metadata);
        QFETCH(bool, sidecarFirst);
        QFETCH(QDateTime, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath("IMG_1.jpg");
        testing::writeFile(path, "x");
        const QDateTime fileTime(QDate(2011, 11, 11), QTime(11, 11, 11));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(fileTime, QFileDevice::FileModificationTime));
        file.close();
        const CaptureTime taken = captureTime(metadata, path, sidecarFirst);
        QCOMPARE(taken.fromFileTime, !expected.isValid());
        QCOMPARE(taken.when, expected.isValid() ? expected : fileTime);
        QCOMPARE(taken.when.timeSpec(), Qt::LocalTime);
    }

    void clockShifts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("seconds");  // -1: not a shift
        QTest::addColumn<QString>("writtenBack");
        QTest::newRow("hours") << "+2:00" << qint64(7200) << "+2:00";
        QTest::newRow("back, with seconds") << "-0:30:15" << qint64(-1815) << "-0:30:15";
        QTest::newRow("a day and hours") << "+1d 2:00" << qint64(93600) << "+1d 2:00";
        QTest::newRow("days alone") << "-1d" << qint64(-86400) << "-1d 0:00";
        QTest::newRow("spaces around") << "  +12:45 " << qint64(45900) << "+12:45";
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
        QCOMPARE(shiftDateTimeText(date, *parseClockShift(shift)), expected);
    }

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
        QCOMPARE(shiftedDateFields({{"File:FileName", "a.jpg"}}, 3600, false), OrderedMap());
    }
};

BRANTLOW_TEST_MAIN(CaptureTimeTest)
#include "tst_capture_time.moc"
