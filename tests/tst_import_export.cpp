/*
 * Checks how rename rules and metadata templates leave the library as JSON files or ZIP archives
 * and come back as import payloads. Exports are compared byte for byte and must leave an earlier
 * file alone when they fail. Imports go from chosen files to JSON objects with a detected kind,
 * then through toTemplate() or toConvention() to records, and one bad file stops the whole load.
 * Archives are built and read here with libzip directly, so the service isn't checked against its
 * own code. Each test starts with a new folder, scripted dialogs and service.
 */
#include "platform/errors.h"
#include "services/library/import_export_service.h"
#include "services/library/library_storage.h"
#include "support/test_support.h"

#include <zip.h>
#include <QDir>
#include <QDirIterator>
#include <functional>
#include <map>

using testing::readFile;
using testing::writeFile;

namespace {

using Entries = std::vector<std::pair<QByteArray, QByteArray>>;  // name, content; a name ending in "/" is a folder

// Writes a real ZIP archive with libzip.
void writeZip(const QString &path, const Entries &entries) {
    // A failed QVERIFY in this helper marks the test as failed but returns only from the helper,
    // so the calling test carries on.
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    QVERIFY(archive);
    for (const auto &[name, content] : entries) {
        if (name.endsWith('/')) {
            // The slash is only the marker used by Entries; libzip adds its own to a folder name.
            QVERIFY(zip_dir_add(archive, name.chopped(1).constData(), ZIP_FL_ENC_UTF_8) >= 0);
            continue;
        }
        // The final 0 leaves the buffer with the caller and libzip doesn't copy it. The bytes must
        // live until zip_close, which they do because the entries belong to the caller.
        zip_source_t *source =
            zip_source_buffer(archive, content.constData(), static_cast<zip_uint64_t>(content.size()), 0);
        QVERIFY(source && zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8) >= 0);
    }
    // The archive is written only here; the calls above just queue entries. A failure to write
    // therefore shows up at this point.
    QVERIFY2(zip_close(archive) == 0, zip_strerror(archive));
}

// The entries of an archive in order: raw names and contents.
Entries readZip(const QString &path) {
    Entries out;
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    // An archive that can't be opened looks like one without entries, so callers should compare
    // the names they expect.
    if (!archive) return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        // Raw names come back as the bytes stored in the archive, without conversion, so a wrongly
        // encoded name would show.
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &stat);
        QByteArray content(static_cast<qsizetype>(stat.size), '\0');
        zip_file_t *file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        zip_fread(file, content.data(), stat.size);
        zip_fclose(file);
        // The name belongs to the archive and is copied before zip_discard releases it.
        out.emplace_back(QByteArray(stat.name), content);
    }
    zip_discard(archive);
    return out;
}

// Hidden files are included so that leftovers with a leading dot are noticed too. Sorting is
// needed because the iterator promises no order.
QStringList filesUnder(const QString &root) {
    QStringList out;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

}  // namespace

// Lets the detectKind rows carry the enum as a test column.
Q_DECLARE_METATYPE(ImportItemKind)

class ImportExportTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // Shared with the service: tests queue answers in it and afterwards read which requests the
    // service made.
    std::shared_ptr<testing::ScriptedDialogs> dialogs;
    std::unique_ptr<ImportExportService> service;

    QString path(const QString &name) const { return dir->filePath(name); }

private Q_SLOTS:
    // Runs before every test function and every data row, so files never carry over; replacing the
    // folder object deletes the previous folder.
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        dialogs = std::make_shared<testing::ScriptedDialogs>();
        service = std::make_unique<ImportExportService>(dialogs);
    }

    void exportFileOfOneItem() {
        // The folder is set to show that it is left out: the expected text below has neither a
        // folder nor an id.
        const auto rule =
            RenameConventionStorageService::defaultConvention().copyWith({.folderPath = QString("Clients")});
        writeFile(path("rule.json"), "an older, longer file that must be replaced entirely");
        service->exportSingleJson(path("rule.json"), ImportExportService::renameExportJson(rule));
        // The whole text is compared, so key order, the two-space indent and the absence of a
        // final line break are all part of the format.
        QCOMPARE(readFile(path("rule.json")),
                 QByteArray("{\n"
                            "  \"brantlowForgeVersion\": \"1.0\",\n"
                            "  \"type\": \"renameConvention\",\n"
                            "  \"name\": \"Default Pattern\",\n"
                            "  \"isFavorite\": true,\n"
                            "  \"pattern\": \"{year}-{month}-{day}_{sequence:3}_{metadata:author}\"\n"
                            "}"));

        const MetadataTemplate item("id", "Café", false, "Clients", {{"XMP.Title", "Été"}, {"EXIF.ISO", "100"}});
        service->exportSingleJson(path("t.json"), ImportExportService::templateExportJson(item));
        QCOMPARE(readFile(path("t.json")), QByteArray("{\n"
                                                      "  \"brantlowForgeVersion\": \"1.0\",\n"
                                                      "  \"type\": \"metadataTemplate\",\n"
                                                      "  \"name\": \"Café\",\n"
                                                      "  \"isFavorite\": false,\n"
                                                      "  \"fields\": {\n"
                                                      "    \"XMP.Title\": \"Été\",\n"
                                                      "    \"EXIF.ISO\": \"100\"\n"
                                                      "  }\n"
                                                      "}"));
        // Missing parent folders are an error; the export doesn't create them.
        QVERIFY_THROWS_EXCEPTION(IoError, service->exportSingleJson(path("missing/folder/x.json"), Json::object()));
    }

    // An export that cannot be written whole leaves the file that was there.
    void exportsOnAFullDiskKeepTheOldFile() {
        testing::FullDisk disk;
        const QString root = disk.path() + "/metadata_templates";
        writeFile(root + "/Default/a.json", R"({"name": "A", "fields": {"XMP.Title": "t"}})");
        for (const QString name : {"one.json", "all.zip"}) writeFile(disk.path() + "/" + name, "an earlier export");
        disk.fill();
        // The long value makes the new file over 8 KB, far more than the short file it would
        // replace.
        const MetadataTemplate item("a", "A", false, "", {{"XMP.Title", QString(8192, 't')}});
        QVERIFY_THROWS_EXCEPTION(IoError, service->exportSingleJson(disk.path() + "/one.json",
                                                                    ImportExportService::templateExportJson(item)));
        QVERIFY_THROWS_EXCEPTION(IoError, service->exportAllAsZip(disk.path() + "/all.zip", root));
        disk.free();
        for (const QString name : {"one.json", "all.zip"})
            QCOMPARE(readFile(disk.path() + "/" + name), QByteArray("an earlier export"));
        // Names are checked as well as contents, so a half-written file left beside the exports
        // would fail the test. The templates folder isn't listed because only files are asked for.
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files), (QStringList{"all.zip", "one.json"}));
    }

    void exportArchiveHoldsEveryStoredFileUnchanged() {
        const QString root = path("Documents/metadata_templates");
        writeFile(root + "/Default/Portrait.json", "{\"name\": \"Portrait\", \"fields\": {}}");
        writeFile(root + "/Clients/2024/Ünï côdé.json", "{\"name\": \"Ünï\", \"fields\": {}}");
        // Export copies files without parsing them, so broken JSON goes in as it is, and the
        // extension counts in any letter case.
        writeFile(root + "/Default/broken.JSON", "{ not json");
        writeFile(root + "/top.json", "{\"name\": \"Top\", \"fields\": {}}");
        writeFile(root + "/Default/notes.txt", "not part of the library");
        // An empty folder gets no entry in the archive.
        QDir().mkpath(root + "/Empty");
        writeFile(path("all.zip"), "an older file");

        service->exportAllAsZip(path("all.zip"), root);
        const Entries entries = readZip(path("all.zip"));
        QByteArrayList names;
        for (const auto &[name, content] : entries) {
            names << name;
            // An entry's name is its path below the root, so the name alone leads back to the
            // source file: "top.json" is compared with root/top.json.
            QCOMPARE(content, readFile(root + "/" + QString::fromUtf8(name)));
        }
        // Names are in byte order, which puts capitals first: "Portrait" comes before "broken"
        // because P is 80 and b is 98.
        QCOMPARE(names, (QByteArrayList{"Clients/2024/Ünï côdé.json", "Default/Portrait.json", "Default/broken.JSON",
                                        "top.json"}));
    }

    void exportedLibraryImportsAsItsItems() {
        auto directories = fixedDirectories(path("Documents"), path("support"));
        TemplateStorageService storage(directories);
        const MetadataTemplate wedding("x", "Wedding", true, "", {{"XMP.Title", "Vows"}, {"IPTC.Keywords", "a, b"}});
        const MetadataTemplate portrait("x", "Portrait", false, "", {});
        storage.saveTemplate(wedding, std::nullopt, "Clients");
        storage.saveTemplate(portrait, std::nullopt, "");

        service->exportAllAsZip(path("all.zip"), storage.ensureRootDirectory());
        const auto payloads = service->loadImportPayloads({path("all.zip")});
        QCOMPARE(payloads.size(), size_t(2));
        QCOMPARE(payloads[0].kind, ImportItemKind::metadataTemplate);
        QCOMPARE(payloads[1].kind, ImportItemKind::metadataTemplate);
        // The id comes back as the name and the folder as empty, although the template was saved
        // under "Clients". The favourite mark and the fields survive.
        QCOMPARE(ImportExportService::toTemplate(payloads[0].object),
                 wedding.copyWith({.id = QString("Wedding"), .folderPath = QString()}));
        QCOMPARE(ImportExportService::toTemplate(payloads[1].object),
                 portrait.copyWith({.id = QString("Portrait"), .folderPath = QString()}));

        // An empty library still makes a readable archive.
        QDir(path("empty")).mkpath(".");
        // By default libzip writes no file for an archive without entries, so the export has to
        // handle this case separately.
        service->exportAllAsZip(path("empty.zip"), path("empty"));
        QVERIFY(service->loadImportPayloads({path("empty.zip")}).empty());
    }

    void detectKind_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<ImportItemKind>("kind");
        QTest::newRow("type wins over keys")
            << QByteArray(R"({"type": "metadataTemplate", "pattern": "p"})") << ImportItemKind::metadataTemplate;
        // The \n is a JSON escape inside the raw string, so the type really ends with a line break
        // that has to be trimmed.
        QTest::newRow("type trimmed") << QByteArray(R"({"type": " renameConvention\n"})")
                                      << ImportItemKind::renameConvention;
        // Type names are case-sensitive. One that isn't recognised is ignored rather than
        // rejected, and the "pattern" key then decides.
        QTest::newRow("type in another case falls back to keys")
            << QByteArray(R"({"type": "MetadataTemplate", "pattern": "p"})") << ImportItemKind::renameConvention;
        // Only the presence of the key counts here; its value isn't checked until the object is
        // turned into a record.
        QTest::newRow("fields of any value") << QByteArray(R"({"fields": null})") << ImportItemKind::metadataTemplate;
        QTest::newRow("fields before pattern")
            << QByteArray(R"({"pattern": "p", "fields": {}})") << ImportItemKind::metadataTemplate;
        QTest::newRow("pattern") << QByteArray(R"({"name": "n", "pattern": "p"})") << ImportItemKind::renameConvention;
        // A null type counts as absent, whereas a number there stops the load (see type.json
        // below).
        QTest::newRow("neither") << QByteArray(R"({"name": "n", "type": null})") << ImportItemKind::unknown;
    }
    void detectKind() {
        QFETCH(QByteArray, json);
        QFETCH(ImportItemKind, kind);
        QCOMPARE(ImportExportService::detectKind(Json::parse(json.toStdString())), kind);
    }

    void importObjectsBecomeRecords() {
        const auto parse = [](const char *text) { return Json::parse(text); };
        // An empty object still gives a usable record: the name and pattern fall back to defaults,
        // and the id is the same as the name.
        QCOMPARE(ImportExportService::toConvention(parse("{}")),
                 RenameConvention("Imported Convention", "Imported Convention", "{year}-{month}-{day}_{sequence:3}",
                                  false, ""));
        // Converting doesn't detect the kind again: the stray pattern is ignored and the missing
        // fields become an empty list.
        QCOMPARE(ImportExportService::toTemplate(parse(R"({"type": "metadataTemplate", "pattern": "p"})")),
                 MetadataTemplate("Imported Template", "Imported Template", false, "", {}));
        // The id is taken from the name before trimming, so it keeps the spaces that the name
        // loses. A null pattern gets the default, like a missing one.
        QCOMPARE(ImportExportService::toConvention(parse(R"({"name": "  Trip  ", "pattern": null})")),
                 RenameConvention("  Trip  ", "Trip", "{year}-{month}-{day}_{sequence:3}", false, ""));
        // A given id is kept exactly as it stands, while the folder is always reset to empty.
        QCOMPARE(
            ImportExportService::toConvention(parse(
                R"({"id": "x/../y", "name": "Trip", "isFavorite": true, "folderPath": "Clients", "pattern": "{name}"})")),
            RenameConvention("x/../y", "Trip", "{name}", true, ""));
        // The keys come back as b, a: the order in the file is preserved, not sorted.
        QCOMPARE(
            ImportExportService::toTemplate(parse(R"({"name": "T", "fields": {"b": "2", "a": "1"}})")).fields().keys(),
            (QStringList{"b", "a"}));

        // A value of the wrong type is an error and isn't converted: the text "true" is no boolean
        // and the number 1 is no field text.
        for (const char *bad : {R"({"name": 5})", R"({"isFavorite": "true"})", R"({"fields": {"a": 1}})",
                                R"({"fields": []})", R"({"id": 1})"})
            QVERIFY_THROWS_EXCEPTION(UnreadableRecordError, ImportExportService::toTemplate(parse(bad)));
        QVERIFY_THROWS_EXCEPTION(UnreadableRecordError, ImportExportService::toConvention(parse(R"({"pattern": 1})")));
    }

    void payloadsOfFilesAndArchives() {
        writeFile(path("a.JSON"), R"({"name": "A", "fields": {}})");
        writeFile(path("notes.txt"), R"({"name": "ignored", "fields": {}})");
        // Of these eight entries four give payloads. Folders are skipped even when named like a
        // JSON file, and so are text files and inner archives. Entries with ".." or a leading
        // slash are still read, since their names aren't used as places to write.
        writeZip(path("b.zip"), {{"Default/rule.json", R"({"name": "R", "pattern": "p"})"},
                                 {"folder/", {}},
                                 {"folder.json/", {}},
                                 {"notes.txt", "text"},
                                 {"nested/inner.zip", "PK"},
                                 {"../escape.json", R"({"name": "Escape", "fields": {}})"},
                                 {"/abs/UPPER.JSON", "{}"},
                                 {"empty-name.json", R"({"type": "renameConvention"})"}});
        // Taken after the inputs are written, so any difference later would be a file the load
        // itself created.
        const QStringList before = filesUnder(dir->path());

        const auto payloads = service->loadImportPayloads({path("a.JSON"), path("notes.txt"), path("b.zip")});
        std::vector<ImportItemKind> kinds;
        QStringList names;
        for (const auto &p : payloads) {
            kinds.push_back(p.kind);
            // Objects without a name show as "-", which here stands for UPPER.JSON and
            // empty-name.json.
            names << QString::fromStdString(p.object.value("name", std::string("-")));
        }
        // Payloads follow the order of the chosen files and, within an archive, the order of its
        // entries. An object of unknown kind is kept and not dropped.
        QCOMPARE(names, (QStringList{"A", "R", "Escape", "-", "-"}));
        QCOMPARE(kinds, (std::vector{ImportItemKind::metadataTemplate, ImportItemKind::renameConvention,
                                     ImportItemKind::metadataTemplate, ImportItemKind::unknown,
                                     ImportItemKind::renameConvention}));
        QCOMPARE(filesUnder(dir->path()), before);
        // The listing above covers only the test folder, so its parent needs a check of its own.
        QVERIFY(!QFile::exists(dir->filePath("../escape.json")));
    }

    void badImportFilesStopTheLoad_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");  // part of the error text
        QTest::newRow("top-level list") << "list.json"
                                        << "list.json does not hold a JSON object";
        QTest::newRow("not UTF-8") << "latin1.json"
                                   << "latin1.json is not valid JSON";
        QTest::newRow("not JSON") << "broken.json"
                                  << "broken.json is not valid JSON";
        QTest::newRow("empty JSON file") << "empty.json"
                                         << "empty.json is not valid JSON";
        QTest::newRow("type not text") << "type.json"
                                       << "type.json: \"type\" is not text";
        QTest::newRow("corrupt archive") << "corrupt.zip"
                                         << "corrupt.zip is not a readable ZIP archive";
        QTest::newRow("zero-byte archive") << "zero.zip"
                                           << "zero.zip is not a ZIP archive";
        QTest::newRow("truncated archive") << "truncated.zip"
                                           << "truncated.zip is not a readable ZIP archive";
        // For archives the message names both the archive and the entry, so the user can find the
        // bad one.
        QTest::newRow("entry holding a list") << "list.zip"
                                              << "list.zip: a/list.json does not hold a JSON object";
        QTest::newRow("entry not UTF-8") << "latin1.zip"
                                         << "latin1.zip: latin1.json is not valid JSON";
        QTest::newRow("empty entry") << "empty.zip"
                                     << "empty.zip: empty.json is not valid JSON";
        QTest::newRow("huge entry") << "huge.zip"
                                    << "huge.zip: huge.json is too large to import (the limit is 1 MB)";
        QTest::newRow("huge file") << "huge.json"
                                   << "huge.json is too large to import (the limit is 1 MB)";
        // Seventy entries of almost a megabyte each, which compress to a few kilobytes.
        QTest::newRow("expands too far") << "bomb.zip"
                                         << "bomb.zip is too large to import (the limit is 64 MB)";
        QTest::newRow("missing file") << "missing.json"
                                      << "Could not read";
    }
    void badImportFilesStopTheLoad() {
        QFETCH(QString, file);
        QFETCH(QString, message);
        // One byte over the limit is the smallest size that must be refused.
        const QByteArray huge(ImportExportService::kMaxJsonBytes + 1, ' ');
        // Maps each file name to the function that writes it, so a data row only has to name its
        // file.
        const std::map<QString, std::function<void(const QString &)>> make{
            {"list.json", [](const QString &p) { writeFile(p, R"([{"name": "A", "fields": {}}])"); }},
            {"latin1.json", [](const QString &p) { writeFile(p, "{\"name\": \"Caf\xe9\"}"); }},
            {"broken.json", [](const QString &p) { writeFile(p, "{\"name\": "); }},
            {"empty.json", [](const QString &p) { writeFile(p, ""); }},
            {"type.json", [](const QString &p) { writeFile(p, R"({"type": 5, "fields": {}})"); }},
            {"corrupt.zip",
             [](const QString &p) { writeFile(p, "PK\x03\x04 this is no archive at all, just some bytes"); }},
            {"zero.zip", [](const QString &p) { writeFile(p, ""); }},
            {"truncated.zip",
             [](const QString &p) {
                 writeZip(p,
                          {{"a.json", R"({"name": "A", "fields": {}})"}, {"b.json", R"({"name": "B", "fields": {}})"}});
                 // The end record of a ZIP without a comment takes 22 bytes, so cutting 30 removes
                 // it and part of the entry list before it.
                 writeFile(p, readFile(p).chopped(30));
             }},
            {"list.zip",
             [](const QString &p) {
                 writeZip(p, {{"a/list.json", "[]"}});
             }},
            {"latin1.zip",
             [](const QString &p) {
                 // The byte e9 is é in Latin-1, but on its own it isn't valid UTF-8.
                 writeZip(p, {{"latin1.json", "{\"name\": \"Caf\xe9\"}"}});
             }},
            {"empty.zip",
             [](const QString &p) {
                 writeZip(p, {{"empty.json", ""}});
             }},
            {"huge.zip",
             [&huge](const QString &p) {
                 writeZip(p, {{"huge.json", huge}});
             }},
            {"huge.json", [&huge](const QString &p) { writeFile(p, huge); }},
            {"bomb.zip",
             [](const QString &p) {
                 // Padding with spaces keeps the JSON valid. Each entry stays under the limit for
                 // one file, but 70 of them make 70,000,000 bytes against 64 MB (67,108,864), so
                 // only the total can be refused.
                 const QByteArray padded = QByteArray(R"({"name": "A", "fields": {}})").leftJustified(1000 * 1000, ' ');
                 Entries entries;
                 for (int i = 0; i < 70; ++i) entries.push_back({QByteArray::number(i) + ".json", padded});
                 writeZip(p, entries);
                 // Makes sure the archive is small on disk, so that the error must come from the
                 // unpacked size.
                 QVERIFY(QFileInfo(p).size() < 1024 * 1024);
             }},
        };
        writeFile(path("good.json"), R"({"name": "Good", "fields": {}})");
        // missing.json has no function on purpose: it is never written and so tests the read
        // error.
        if (auto it = make.find(file); it != make.end()) it->second(path(file));

        try {
            // The good file comes first, so the error has to stop the load even after a payload
            // has been read.
            service->loadImportPayloads({path("good.json"), path(file)});
            QFAIL("no error");
        } catch (const std::exception &e) {
            QVERIFY2(errorText(e).contains(message), e.what());
        }
    }

    void fileDialogs() {
        // Each save request takes the next answer. The empty one stands for a dialog the user
        // cancelled.
        dialogs->saveAnswers = {QString("/chosen/all.zip"), std::nullopt, QString("/chosen/typed"),
                                QString("/chosen/Rule.JSON")};
        QCOMPARE(service->chooseSavePath({"zip"}, "all_rename_rules.zip", "Export all rename rules").value_or("none"),
                 QString("/chosen/all.zip"));
        // Cancelling gives an empty result, not an error and not the suggested name.
        QVERIFY(!service->chooseSavePath({"json"}, "Rule.json", "Export rename rule"));
        // A name typed without the extension gets it, so the file can be imported.
        QCOMPARE(service->chooseSavePath({"json"}, "Rule.json", "Export rename rule").value_or("none"),
                 QString("/chosen/typed.json"));
        // An extension in capitals is accepted as it is; otherwise the result would be
        // "Rule.JSON.json".
        QCOMPARE(service->chooseSavePath({"json"}, "Rule.json", "Export rename rule").value_or("none"),
                 QString("/chosen/Rule.JSON"));
        QCOMPARE(dialogs->requests[0].title, QString("Export all rename rules"));
        QCOMPARE(dialogs->requests[0].suggestedName, QString("all_rename_rules.zip"));
        QCOMPARE(dialogs->requests[0].extensions, QStringList{"zip"});

        dialogs->openAnswers = {{"/a.json", "/b.zip"}};
        QCOMPARE(service->chooseImportFiles(), (QStringList{"/a.json", "/b.zip"}));
        // Only one answer was queued, so this call acts like a cancelled dialog and gives an empty
        // list.
        QCOMPARE(service->chooseImportFiles(), QStringList{});
        // Requests of both kinds share one list: the four save dialogs are 0 to 3, so the first
        // open dialog is 4.
        QCOMPARE(dialogs->requests[4].extensions, (QStringList{"json", "zip"}));

        // A service can be built without dialogs; the error comes only when one is needed.
        ImportExportService headless(nullptr);
        QVERIFY_THROWS_EXCEPTION(StateError, headless.chooseImportFiles());
    }
};

BRANTLOW_TEST_MAIN(ImportExportTest)
#include "tst_import_export.moc"
