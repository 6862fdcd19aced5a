/*
 * Checks how text with tokens in braces turns into a file name, through applyRenamePattern, or
 * into a value, through resolveValueTokens. Qt Test runs the private slots in turn and feeds
 * names, places and values one row at a time from the slot of the same name ending in _data. Text
 * inserted into a name is made file-name safe, while a value receives it as it stands, so the two
 * sets of rows expect different results from similar input. Many expected strings rest on the
 * shared rename_samples inputs, whose keys and date the last slot pins down.
 */
#include "support/test_support.h"
#include "utils/rename_pattern.h"

// One row per rule: the inputs a caller passes and the name that must come out.
class RenamePatternTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Column names and types must agree with the QFETCH calls in names(), since Qt Test looks the
    // data up by name and aborts on a type mismatch.
    void names_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("title");
        QTest::addColumn<qint64>("sequence");
        QTest::addColumn<bool>("sampleMetadata");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("expected");

        // The typed parameters turn plain literals into the QString and qint64 the columns demand.
        // Their order differs from the column order: expected comes early so that most rows can
        // rely on the defaults.
        auto row = [](const char *name, QString pattern, QString expected, QString title = "Sample", qint64 seq = 1,
                      QString ext = ".jpg", bool sample = true) {
            // Values are streamed in the order of the addColumn calls, not of the lambda's
            // parameters.
            QTest::newRow(name) << pattern << title << seq << sample << ext << expected;
        };
        // Worked examples with the sample map and the rule-card date.
        row("default pattern", "{year}-{month}-{day}_{sequence:3}_{metadata:author}",
            "2026-05-01_001_tobin_brantlow.jpg");
        // The sample map holds both "camera model" and "lensmodel", and both contain "model". The
        // first in map order supplies the name, so reordering the sample keys would break this
        // row.
        row("key ending in space+name", "{metadata:model}", "Sony_A7R_V.jpg");
        row("upper-case token word, partial key", "{METADATA:Lens}", "35mm_f1.4.jpg");
        row("value sanitised", "{metadata:datetimeoriginal}", "2026_05_01_10_30_22.jpg");
        // Without a "|" text a failed lookup leaves the key itself in the name. Values differ
        // here: they insert nothing.
        row("no match falls back to the key", "{metadata:gps}", "gps.jpg");
        row("fallback key lower-cased and sanitised", "{metadata:Camera Make}", "camera_make.jpg");
        // The seconds are 00 because names() passes date(0); the taken rows below expect 22 from
        // another source.
        row("time tokens", "{title}_{hour}{minute}{second}", "Sample_103000.jpg");
        // Extensions.
        row("no tokens", "plain name", "plain name.jpg");
        row("empty pattern", "", ".jpg");
        row("extension without dot", "a", "a.jpg", "Sample", 1, "jpg");
        row("extension letter case kept", "a", "a.JPG", "Sample", 1, ".JPG");
        // An empty extension adds no dot, unlike "jpg" above, which gains one.
        row("empty extension", "a", "a", "Sample", 1, "");
        // Sequence padding.
        row("padding never truncates", "{sequence:3}", "1234.jpg", "Sample", 1234);
        // Leading zeros in the width are ignored: 007 means seven digits, so 7 becomes 0000007.
        row("wide padding", "{sequence:007}", "0000007.jpg", "Sample", 7);
        row("zero width", "{sequence:0}", "7.jpg", "Sample", 7);
        row("unpadded", "{sequence}-{sequence}", "42-42.jpg", "Sample", 42);
        // A width too large to read as a number is not clamped like the next row but replaced by
        // 3, giving 007.
        row("width beyond 64 bits counts as 3", "{sequence:99999999999999999999}", "007.jpg", "Sample", 7);
        // The bound is 255 digits: 254 zeros and the 7.
        row("width above the bound pads to the bound", "{sequence:100000}", QString(254, u'0') + "7.jpg", "Sample", 7);
        // Malformed and foreign tokens stay as written; static text is not sanitised.
        row("malformed tokens", "{Year}{SEQUENCE}{sequence:}{metadata:}{date}",
            "{Year}{SEQUENCE}{sequence:}{metadata:}{date}.jpg");
        row("metadata token any case", "{Metadata:ISO}", "400.jpg");
        // A key of spaces still makes a token and inserts nothing, whereas {metadata:} with no key
        // at all, in the malformed row, stays as written.
        row("blank metadata key", "x{metadata:   }y", "xy.jpg");
        row("static text untouched", "a:b/c {title}", "a:b/c Sample.jpg");
        // The title is inserted before sequence and metadata tokens are replaced.
        row("title of spaces", "[{title}]", "[].jpg", "   ");
        // Outer spaces are trimmed first. The colon and the space after it are then replaced
        // separately, which gives the double underscore before Day.
        row("title sanitised", "{title}", "My_Trip__Day_1.jpg", "  My Trip: Day 1 ");
        // A bare {sequence} has no character that sanitising changes, so it survives in the title
        // and is replaced by 5 in the later sequence step.
        row("title holding {sequence}", "{title}", "5.jpg", "{sequence}", 5);
        // The clock tokens are already done when the title goes in, so {year} from a title is left
        // alone.
        row("title holding {year} stays", "{title}", "{year}.jpg", "{year}");
        // Sanitising turns the colon into an underscore, and {sequence_2} is no longer a token by
        // the time sequences are replaced.
        row("title holding width token stays literal", "{title}", "{sequence_2}.jpg", "{sequence:2}");
        row("title holding metadata token stays literal", "{title}", "{metadata_x}.jpg", "{metadata:x}");
        row("empty map falls back to key", "{metadata:Author}", "author.jpg", "Sample", 1, ".jpg", false);
        row("whitespace of any kind collapses", "{title}", "a_b_c_d.jpg", "a\t\nb\u00a0c\u3000 d");
        // Capture time: the sample photo's datetimeoriginal, not the clock.
        row("taken tokens", "{taken:year}-{taken:month}-{taken:day}_{taken:hour}{taken:minute}{taken:second}",
            "2026-05-01_103022.jpg");
        row("taken tokens are case-sensitive", "{Taken:year}{taken:Year}{taken:}",
            "{Taken:year}{taken:Year}{taken:}.jpg");
        row("value tokens are not name tokens", "{filename}{newname}", "{filename}{newname}.jpg");
        // A lookup's own text where nothing is found.
        row("text for a key not found, made safe", "{metadata:gps|no gps/fix}", "no_gps_fix.jpg");
        row("text unused when found", "{metadata:iso|none}", "400.jpg");
        // A "|" with nothing after it is a deliberate empty text and suppresses the fall back to
        // the key, so the result is ab and not agpsb.
        row("empty text", "a{metadata:gps|}b", "ab.jpg");
        // A fallback may hold tokens, one level deep; none is half-read.
        row("a token in a fallback", "{metadata:gps|{metadata:iso}}", "400.jpg");
        // Both lookups fail: gps hands over to its fallback, where flash yields none and sequence
        // 7 at width 2 yields 07.
        row("a fallback's token with its own text", "{metadata:gps|{metadata:flash|none}-{sequence:2}}", "none-07.jpg",
            "Sample", 7);
        row("a fallback's text and tokens, made safe", "{metadata:gps|at {taken:year}/x}", "at_2026_x.jpg");
        row("a fallback unused when found", "{metadata:iso|{metadata:author}}", "400.jpg");
    }
    void names() {
        QFETCH(QString, pattern);
        QFETCH(QString, title);
        QFETCH(qint64, sequence);
        QFETCH(bool, sampleMetadata);
        QFETCH(QString, extension);
        QFETCH(QString, expected);
        const OrderedMap metadata = sampleMetadata ? rename_samples::metadata() : OrderedMap{};
        // No capture time is passed, so the taken rows show what is used in its absence. Passing
        // date(0), at 10:30:00, keeps the clock distinct from the 10:30:22 those rows expect.
        QCOMPARE(applyRenamePattern(pattern, rename_samples::date(0), title, sequence, metadata, extension), expected);
    }

    // Tokens nested deeper than a fallback can hold are refused before anything is named.
    void tokenProblems() {
        // An empty result means the pattern is acceptable. One fallback token may carry plain text
        // of its own, and braces that form no token, such as {{}}, are no problem.
        for (const char *fine :
             {"{metadata:Make|{metadata:Model}}", "{metadata:a|{metadata:b|x}}_{sequence:3}", "{{}}", "plain"})
            QVERIFY2(tokenProblem(fine).isEmpty(), fine);
        // Here c sits two fallbacks deep, one level more than is allowed.
        QCOMPARE(tokenProblem("{metadata:a|{metadata:b|{metadata:c}}}"),
                 QString("a token inside a {metadata:KEY|...} fallback cannot hold another token"));
        // Folder patterns refuse the same depth; the wording is left open and just a non-empty
        // message is required.
        QVERIFY(!folderPatternProblem("{metadata:a|{metadata:b|{year}}}").isEmpty());
    }

    // The note value holds {sequence}, which stays literal although the sequence is 9, so metadata
    // must go in after sequences are replaced. Its {metadata:author} loses the colon to sanitising
    // and is not looked up either.
    void metadataValuesAreInsertedLastAndNeverScanned() {
        const OrderedMap metadata{{"author", "a/b: c"}, {"note", "{sequence}{metadata:author}"}};
        QCOMPARE(applyRenamePattern("{metadata:author}|{metadata:note}", rename_samples::date(0), "t", 9, metadata, ""),
                 QString("a_b__c|{sequence}{metadata_author}"));
    }

    // A key that merely contains the wanted word beats an exact one that comes later: lensmodel
    // precedes model in the first map, so 50mm wins. The second map has the opposite order and
    // gives X100V, ignoring case and the EXIF: prefix.
    void firstMatchWinsWithoutPreferringExactKeys() {
        const OrderedMap metadata{{"lensmodel", "50mm"}, {"model", "A7"}};
        QCOMPARE(applyRenamePattern("{metadata:model}", rename_samples::date(0), "", 1, metadata, ""), QString("50mm"));
        const OrderedMap exif{{"EXIF:Model", "X100V"}, {"EXIF:LensModel", "23mm"}};
        QCOMPARE(applyRenamePattern("{metadata:MODEL}", rename_samples::date(0), "", 1, exif, ""), QString("X100V"));
    }

    // The capture time passed last feeds the taken tokens, while {day} in the same pattern still
    // reads the naming date: 05 against 01.
    void takenIsItsOwnTime() {
        const QDateTime taken(QDate(2014, 3, 5), QTime(23, 59, 1));
        QCOMPARE(applyRenamePattern("{taken:day}.{taken:month}.{taken:year} {taken:hour}:{taken:minute} {day}",
                                    rename_samples::date(0), "", 1, {}, "", taken),
                 QString("05.03.2014 23:59 01"));
    }

    // Where a photo was taken: made file-name safe in names, as it is in values; without a place,
    // nothing or the text after "|", which may hold tokens.
    void places_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("known");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        // In the name, " / " becomes three underscores, one for each character, while the commas
        // and brackets of the pattern itself are kept.
        QTest::newRow("each part") << "{place:city}, {place:region}, {place:country} ({place:countrycode})" << true
                                   << "São_Paulo, São_Paulo___SP, Brazil (BR)"
                                   << "São Paulo, São Paulo / SP, Brazil (BR)";
        // A missing place inserts nothing, where a missing metadata key would leave its own name
        // in a file name.
        QTest::newRow("no place, no text") << "x{place:city}y" << false << "xy"
                                           << "xy";
        QTest::newRow("no place, its text") << "{place:city|Unknown place}" << false << "Unknown_place"
                                            << "Unknown place";
        QTest::newRow("a token in the text") << "{place:city|{metadata:author}}" << false << "tobin_brantlow"
                                             << "tobin_brantlow";
        QTest::newRow("a place ignores the text") << "{place:countrycode|--}" << true << "BR"
                                                  << "BR";
        QTest::newRow("a lookup's text may be a place") << "{metadata:city|{place:city}}" << true << "São_Paulo"
                                                        << "São Paulo";
        // An unknown part is no token at all, so the text stays even though a place is given.
        QTest::newRow("a part not known stays") << "{place:street}" << true << "{place:street}"
                                                << "{place:street}";
    }
    void places() {
        QFETCH(QString, text);
        QFETCH(bool, known);
        const Place place{"São Paulo", "São Paulo / SP", "Brazil", "BR"};
        // QTEST compares the result with the named column of the current row, so one row checks
        // the name here and the value below.
        QTEST(applyRenamePattern(text, rename_samples::date(0), "", 1, rename_samples::metadata(), "",
                                 rename_samples::taken(), known ? &place : nullptr),
              "name");
        ValueTokens tokens = rename_samples::valueTokens();
        if (known) tokens.place = place;
        QTEST(resolveValueTokens(text, tokens), "value");
        // The text alone decides this, whether or not a place is known; a place token inside a
        // metadata fallback counts too.
        QCOMPARE(tokensUsed(text).place, text != "{place:street}");
    }

    void values_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("missing");
        // missing lists the keys that resolveValueTokens should report as not found; most rows
        // expect none.
        auto row = [](const char *name, QString value, QString expected, QStringList missing = {}) {
            QTest::newRow(name) << value << expected << missing;
        };
        row("no token: exactly as written", "  Harbour at dusk, 5 March  ", "  Harbour at dusk, 5 March  ");
        row("a caption with the date taken", "{filename} {taken:day}.{taken:month}.{taken:year}", "IMG_1 05.03.2014");
        row("the clock", "{year}-{month}-{day} {hour}:{minute}:{second}", "2026-05-01 10:30:00");
        row("the time taken", "{taken:hour}:{taken:minute}:{taken:second}", "14:22:01");
        row("title, not made file-name safe", "{title}", "Harbour: Lisbon / 2014");
        row("sequence numbers", "{sequence} {sequence:3}", "7 007");
        row("the new name", "{newname}", "2014-03-05_007");
        row("metadata, not made safe", "by {metadata:creator}", "by Ann Lee / Studio");
        row("metadata word in any case", "{METADATA:Model}", "Canon EOS R6");
        row("missing key inserts nothing", "Lens: {metadata:lens}.", "Lens: .", {"lens"});
        row("missing key with its text", "{metadata:lens|unknown lens}", "unknown lens");
        row("a token in a fallback", "{metadata:lens|{metadata:model} ({taken:year})}", "Canon EOS R6 (2014)");
        // The lens key has a fallback and is not reported; gps, the token inside it, has none and
        // is.
        row("a fallback's missing token", "{metadata:lens|{metadata:gps}}", "", {"gps"});
        row("found key ignores the text", "{metadata:model|x}", "Canon EOS R6");
        // The value of two spaces is treated as absent. Both tokens miss, but the second supplies
        // its own text, so blank is reported once.
        row("a blank value counts as none", "[{metadata:blank}][{metadata:blank|-}]", "[][-]", {"blank"});
        // The note's value looks like tokens but comes out unchanged, since inserted text is not
        // scanned a second time.
        row("inserted values are not read again", "{metadata:note}", "{sequence}{taken:year}");
        row("braces that are not tokens", "{Year} {taken:} {date} {metadata:} {sequence:} {",
            "{Year} {taken:} {date} {metadata:} {sequence:} {");
        row("non-ASCII text around tokens", "Ålesund – {taken:year} 📷 {metadata:ort}", "Ålesund – 2014 📷 Ørsta");
    }
    void values() {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QFETCH(QStringList, missing);
        // Keys carry group prefixes while the rows ask for the bare word in other letter cases, so
        // lookups must match part of a key regardless of case. The map is a named local because
        // tokens below takes its address.
        const OrderedMap metadata{{"EXIF:Model", "Canon EOS R6"},
                                  {"XMP-dc:Creator", "Ann Lee / Studio"},
                                  {"XMP-x:Blank", "  "},
                                  {"XMP-x:Note", "{sequence}{taken:year}"},
                                  {"XMP-x:Ort", "Ørsta"}};
        // The clock and the capture time differ in every date and time part, so a mix-up between
        // {year} and {taken:year} style tokens shows at once.
        const ValueTokens tokens{rename_samples::date(0),
                                 QDateTime(QDate(2014, 3, 5), QTime(14, 22, 1)),
                                 "Harbour: Lisbon / 2014",
                                 7,
                                 &metadata,
                                 "IMG_1",
                                 "2014-03-05_007"};
        QStringList notFound;
        QCOMPARE(resolveValueTokens(value, tokens, &notFound), expected);
        QCOMPARE(notFound, missing);
        // A value without tokens is the same text, byte for byte.
        if (!tokensUsed(value).any()) QCOMPARE(resolveValueTokens(value, tokens).toUtf8(), value.toUtf8());
    }

    void tokensUsedTellsWhatToRead() {
        // {Title} has the wrong case and must not count, while the metadata word is accepted in
        // any case. Keys are trimmed but keep their letter case and order: " Lens " is reported as
        // Lens, followed by iso.
        const TokenUse use = tokensUsed("{taken:year} {metadata: Lens |x} {METADATA:iso} {newname} {Title}");
        QVERIFY(use.taken && use.newName && !use.title && !use.clock && !use.sequence && !use.fileName);
        QCOMPARE(use.metadataKeys, (QStringList{"Lens", "iso"}));
        QVERIFY(!tokensUsed("plain {text} {taken:}").any());
        // What a fallback's own tokens need is read too.
        const TokenUse nested = tokensUsed("{metadata:Make|{metadata:Model}_{taken:year}}");
        // The outer key is listed before the one in its fallback.
        QCOMPARE(nested.metadataKeys, (QStringList{"Make", "Model"}));
        QVERIFY(nested.taken);
    }

    // A three-digit year shows that the year is padded to four places, 987 becoming 0987. The
    // adjacent literals join into the single string 09870102030405.
    void dateComponentsAreZeroPadded() {
        const QDateTime early(QDate(987, 1, 2), QTime(3, 4, 5));
        QCOMPARE(applyRenamePattern("{year}{month}{day}{hour}{minute}{second}", early, "", 1, {}, ""), QString("0987"
                                                                                                               "01"
                                                                                                               "02"
                                                                                                               "03"
                                                                                                               "04"
                                                                                                               "05"));
    }

    // Guards the inputs that other slots take for granted. Key order matters as much as content,
    // because the first matching key wins.
    void sampleInputs() {
        const QStringList keys = rename_samples::metadata().keys();
        QCOMPARE(keys, (QStringList{"author", "camera model", "iso", "lensmodel", "datetimeoriginal"}));
        QCOMPARE(rename_samples::date(22), QDateTime(QDate(2026, 5, 1), QTime(10, 30, 22)));
        QCOMPARE(rename_samples::date(22).timeSpec(), Qt::LocalTime);
    }
};

// The class has Q_OBJECT inside a .cpp file, so the generated .moc has to be included after the
// class definition; otherwise its meta-object code is missing at link time.
BRANTLOW_TEST_MAIN(RenamePatternTest)
#include "tst_rename_pattern.moc"
