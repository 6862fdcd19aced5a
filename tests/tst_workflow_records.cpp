/*
 * Pins down how rename rules and metadata templates are written as JSON and read back. Records are
 * built in code, turned into text by toJson() and storedJsonText() and compared byte by byte, or
 * read from literal JSON by fromJson() and compared as whole records. The two directions are not
 * mirror images: the id is left out when writing, and reading takes it from the name when the text
 * gives none. Objects of the wrong shape have to end in UnreadableRecordError. The test functions
 * share no state.
 */
#include "models/workflow_records.h"
#include "support/test_support.h"

namespace {
Json parse(const char *text) { return Json::parse(text); }
}  // namespace

class WorkflowRecordsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void defaultConventionBytes() {
        const RenameConvention def("default-pattern", "Default Pattern",
                                   "{year}-{month}-{day}_{sequence:3}_{metadata:author}", true, "");
        // The whole text is compared, so a change of key order, indent or final newline fails
        // here. The id "default-pattern" does not appear in it.
        QCOMPARE(storedJsonText(def.toJson()),
                 QByteArray("{\n"
                            "  \"name\": \"Default Pattern\",\n"
                            "  \"isFavorite\": true,\n"
                            "  \"pattern\": \"{year}-{month}-{day}_{sequence:3}_{metadata:author}\"\n"
                            "}"));
    }

    void templateTextKeepsFieldOrderAndUnicode() {
        const MetadataTemplate t(
            "id", "Fjällräven — 東京", false, "Clients",
            OrderedMap{{"XMP.Title", "Zürich \"night\""}, {"EXIF.ISO", "400"}, {"IPTC.Caption", ""}});
        // Sorted keys would put EXIF.ISO first, so this input exposes a writer that reorders them.
        // Quotes are escaped, while letters outside ASCII stay as plain UTF-8.
        const QByteArray text = storedJsonText(t.toJson());
        QCOMPARE(text, QString("{\n"
                               "  \"name\": \"Fjällräven — 東京\",\n"
                               "  \"isFavorite\": false,\n"
                               "  \"fields\": {\n"
                               "    \"XMP.Title\": \"Zürich \\\"night\\\"\",\n"
                               "    \"EXIF.ISO\": \"400\",\n"
                               "    \"IPTC.Caption\": \"\"\n"
                               "  }\n"
                               "}")
                           .toUtf8());
        const MetadataTemplate back = MetadataTemplate::fromJson(Json::parse(text.toStdString()));
        QCOMPARE(back.fields().keys(), (QStringList{"XMP.Title", "EXIF.ISO", "IPTC.Caption"}));
        QCOMPARE(back.name(), t.name());
        // id and folder path never reach the file.
        QVERIFY(!text.contains("\"id\"") && !text.contains("folderPath"));
        // An empty map is still written as {}, because a template without "fields" is refused when
        // read.
        QCOMPARE(storedJsonText(MetadataTemplate("a", "a", true, "", {}).toJson()),
                 QByteArray("{\n  \"name\": \"a\",\n  \"isFavorite\": true,\n  \"fields\": {}\n}"));
    }

    // The JSON reader keeps key order and takes a repeated key's last value in the first place,
    // as the library's files need; a template of a hundred thousand fields reads back whole.
    void parsingKeepsOrderAtAnySize() {
        const Json small = parseJson(QByteArray(R"({"b": 1, "a": [true, {"z": null, "y": "x"}], "b": 2, "c": 1.5})"));
        QCOMPARE(QString::fromStdString(small.dump()), QString(R"({"b":2,"a":[true,{"z":null,"y":"x"}],"c":1.5})"));
        // Text that breaks off ends in an exception, not in a null value.
        QVERIFY_THROWS_EXCEPTION(Json::exception, parseJson(QByteArray(R"({"a": })")));

        OrderedMap fields;
        // Counting down puts Custom.Field99999 first and Custom.Field0 last, so neither numeric
        // nor alphabetical sorting could pass for the kept order.
        for (int i = 99999; i >= 0; --i) fields.set(QString("Custom.Field%1").arg(i), QString::number(i));
        const MetadataTemplate huge("Huge", "Huge", false, "", fields);
        const MetadataTemplate read = MetadataTemplate::fromJson(parseJson(storedJsonText(huge.toJson())));
        QCOMPARE(read.fields().size(), 100000);
        QCOMPARE(read.fields().at(0).first, QString("Custom.Field99999"));
        QCOMPARE(read.fields(), fields);
    }

    void conventionReadingRules() {
        const RenameConvention onlyName = RenameConvention::fromJson(parse(R"({"name": "A"})"));
        // The id falls back to the name, the mark to false, and the pattern to one without
        // {metadata:author}, unlike the rule in defaultConventionBytes().
        QCOMPARE(onlyName, RenameConvention("A", "A", "{year}-{month}-{day}_{sequence:3}", false, ""));
        const RenameConvention nulls = RenameConvention::fromJson(
            parse(R"({"name": " B ", "id": null, "pattern": null, "isFavorite": null, "x": 1})"));
        // Null counts as not given, the unknown key "x" is ignored, and the name keeps its spaces,
        // which the id then takes over.
        QCOMPARE(nulls, RenameConvention(" B ", " B ", "{year}-{month}-{day}_{sequence:3}", false, ""));
        const RenameConvention full = RenameConvention::fromJson(
            parse(R"({"id": "i", "name": "n", "pattern": "p", "isFavorite": true, "folderPath": "f/g"})"));
        QCOMPARE(full, RenameConvention("i", "n", "p", true, "f/g"));
    }

    // Each row is valid JSON of the wrong shape; isTemplate picks the reader that has to refuse
    // it.
    void unreadableObjects_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("isTemplate");
        QTest::newRow("rule without name") << R"({"pattern": "x"})" << false;
        QTest::newRow("rule with null name") << R"({"name": null})" << false;
        QTest::newRow("number as name") << R"({"name": 3})" << false;
        QTest::newRow("quoted boolean") << R"({"name": "a", "isFavorite": "true"})" << false;
        QTest::newRow("number as pattern") << R"({"name": "a", "pattern": 5})" << false;
        QTest::newRow("list as id") << R"({"name": "a", "id": ["x"]})" << false;
        QTest::newRow("top-level list") << R"([{"name": "a"}])" << false;
        QTest::newRow("template without fields") << R"({"name": "a"})" << true;
        // Null in a rule's optional keys means the fallback, but "fields" has none, so here it is
        // an error.
        QTest::newRow("template with null fields") << R"({"name": "a", "fields": null})" << true;
        QTest::newRow("fields as list") << R"({"name": "a", "fields": []})" << true;
        // One value that is not a string refuses the whole template; the good "XMP.Title" beside
        // it is not kept alone.
        QTest::newRow("number among fields")
            << R"({"name": "a", "fields": {"XMP.Title": "t", "EXIF.ISO": 400}})" << true;
        QTest::newRow("null among fields") << R"({"name": "a", "fields": {"XMP.Title": null}})" << true;
        QTest::newRow("quoted boolean in template") << R"({"name": "a", "fields": {}, "isFavorite": "true"})" << true;
    }
    void unreadableObjects() {
        QFETCH(QString, json);
        QFETCH(bool, isTemplate);
        // Parsed outside the check, so that only fromJson() can supply the expected exception.
        const Json object = Json::parse(json.toStdString());
        if (isTemplate)
            QVERIFY_THROWS_EXCEPTION(UnreadableRecordError, MetadataTemplate::fromJson(object));
        else
            QVERIFY_THROWS_EXCEPTION(UnreadableRecordError, RenameConvention::fromJson(object));
    }

    void templateWithEmptyFieldsReads() {
        const MetadataTemplate t = MetadataTemplate::fromJson(parse(R"({"name": "a", "fields": {}})"));
        QVERIFY(t.fields().isEmpty());
        QCOMPARE(t.id(), QString("a"));
    }

    void copyWithKeepsWhatIsNotGiven() {
        const RenameConvention r("id", "n", "p", false, "F");
        // Members not named in the braces leave the record's own value in place.
        const RenameConvention c = r.copyWith({.name = "m", .isFavorite = true});
        QCOMPARE(c, RenameConvention("id", "m", "p", true, "F"));
        const MetadataTemplate t("id", "n", true, "F", {{"k", "v"}});
        // An empty folderPath is still a given value: it replaces "F" instead of counting as left
        // out.
        QCOMPARE(t.copyWith({.id = "x", .folderPath = ""}), MetadataTemplate("x", "n", true, "", {{"k", "v"}}));
    }
};

BRANTLOW_TEST_MAIN(WorkflowRecordsTest)
#include "tst_workflow_records.moc"
