#include "support/test_support.h"
#include "utils/rename_pattern.h"

// One row per rule: the inputs a caller passes and the name that must come out.
class RenamePatternTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void names_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("title");
        QTest::addColumn<qint64>("sequence");
        QTest::addColumn<bool>("sampleMetadata");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("expected");

        auto row = [](const char *name, QString pattern, QString expected, QString title = "Sample", qint64 seq = 1,
                      QString ext = ".jpg", bool sample = true) {
            QTest::newRow(name) << pattern << title << seq << sample << ext << expected;
        };
        // Worked examples with the sample map and the rule-card date.
        row("default pattern", "{year}-{month}-{day}_{sequence:3}_{metadata:author}",
            "2026-05-01_001_tobin_brantlow.jpg");
        row("key ending in space+name", "{metadata:model}", "Sony_A7R_V.jpg");
        row("upper-case token word, partial key", "{METADATA:Lens}", "35mm_f1.4.jpg");
        row("value sanitised", "{metadata:datetimeoriginal}", "2026_05_01_10_30_22.jpg");
        row("no match falls back to the key", "{metadata:gps}", "gps.jpg");
        row("fallback key lower-cased and sanitised", "{metadata:Camera Make}", "camera_make.jpg");
        row("time tokens", "{title}_{hour}{minute}{second}", "Sample_103000.jpg");
        // Extensions.
        row("no tokens", "plain name", "plain name.jpg");
        row("empty pattern", "", ".jpg");
        row("extension without dot", "a", "a.jpg", "Sample", 1, "jpg");
        row("extension letter case kept", "a", "a.JPG", "Sample", 1, ".JPG");
        row("empty extension", "a", "a", "Sample", 1, "");
        // Sequence padding.
        row("padding never truncates", "{sequence:3}", "1234.jpg", "Sample", 1234);
        row("wide padding", "{sequence:007}", "0000007.jpg", "Sample", 7);
        row("zero width", "{sequence:0}", "7.jpg", "Sample", 7);
        row("unpadded", "{sequence}-{sequence}", "42-42.jpg", "Sample", 42);
        row("width beyond 64 bits counts as 3", "{sequence:99999999999999999999}", "007.jpg", "Sample", 7);
        row("width above the bound pads to the bound", "{sequence:100000}", QString(254, u'0') + "7.jpg", "Sample", 7);
        // Malformed and foreign tokens stay as written; static text is not sanitised.
        row("malformed tokens", "{Year}{SEQUENCE}{sequence:}{metadata:}{date}",
            "{Year}{SEQUENCE}{sequence:}{metadata:}{date}.jpg");
        row("metadata token any case", "{Metadata:ISO}", "400.jpg");
        row("blank metadata key", "x{metadata:   }y", "xy.jpg");
        row("static text untouched", "a:b/c {title}", "a:b/c Sample.jpg");
        // The title is inserted before sequence and metadata tokens are replaced.
        row("title of spaces", "[{title}]", "[].jpg", "   ");
        row("title sanitised", "{title}", "My_Trip__Day_1.jpg", "  My Trip: Day 1 ");
        row("title holding {sequence}", "{title}", "5.jpg", "{sequence}", 5);
        row("title holding {year} stays", "{title}", "{year}.jpg", "{year}");
        row("title holding width token stays literal", "{title}", "{sequence_2}.jpg", "{sequence:2}");
        row("title holding metadata token stays literal", "{title}", "{metadata_x}.jpg", "{metadata:x}");
        row("empty map falls back to key", "{metadata:Author}", "author.jpg", "Sample", 1, ".jpg", false);
        row("whitespace of any kind collapses", "{title}", "a_b_c_d.jpg", "a\t\nb\u00a0c\u3000 d");
    }
    void names() {
        QFETCH(QString, pattern);
        QFETCH(QString, title);
        QFETCH(qint64, sequence);
        QFETCH(bool, sampleMetadata);
        QFETCH(QString, extension);
        QFETCH(QString, expected);
        const OrderedMap metadata = sampleMetadata ? rename_samples::metadata() : OrderedMap{};
        QCOMPARE(applyRenamePattern(pattern, rename_samples::date(0), title, sequence, metadata, extension), expected);
    }

    void metadataValuesAreInsertedLastAndNeverScanned() {
        const OrderedMap metadata{{"author", "a/b: c"}, {"note", "{sequence}{metadata:author}"}};
        QCOMPARE(applyRenamePattern("{metadata:author}|{metadata:note}", rename_samples::date(0), "t", 9, metadata, ""),
                 QString("a_b__c|{sequence}{metadata_author}"));
    }

    void firstMatchWinsWithoutPreferringExactKeys() {
        const OrderedMap metadata{{"lensmodel", "50mm"}, {"model", "A7"}};
        QCOMPARE(applyRenamePattern("{metadata:model}", rename_samples::date(0), "", 1, metadata, ""), QString("50mm"));
        const OrderedMap exif{{"EXIF:Model", "X100V"}, {"EXIF:LensModel", "23mm"}};
        QCOMPARE(applyRenamePattern("{metadata:MODEL}", rename_samples::date(0), "", 1, exif, ""), QString("X100V"));
    }

    void dateComponentsAreZeroPadded() {
        const QDateTime early(QDate(987, 1, 2), QTime(3, 4, 5));
        QCOMPARE(applyRenamePattern("{year}{month}{day}{hour}{minute}{second}", early, "", 1, {}, ""), QString("0987"
                                                                                                               "01"
                                                                                                               "02"
                                                                                                               "03"
                                                                                                               "04"
                                                                                                               "05"));
    }

    void sampleInputs() {
        const QStringList keys = rename_samples::metadata().keys();
        QCOMPARE(keys, (QStringList{"author", "camera model", "iso", "lensmodel", "datetimeoriginal"}));
        QCOMPARE(rename_samples::date(22), QDateTime(QDate(2026, 5, 1), QTime(10, 30, 22)));
        QCOMPARE(rename_samples::date(22).timeSpec(), Qt::LocalTime);
    }
};

BRANTLOW_TEST_MAIN(RenamePatternTest)
#include "tst_rename_pattern.moc"
