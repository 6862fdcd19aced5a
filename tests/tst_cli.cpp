#include "support/test_support.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <nlohmann/json.hpp>

namespace {

struct Run {
    int code = -1;
    QString out;
    QString err;
};

QString program() { return qEnvironmentVariable("BRANTLOW_TEST_BINARY_DIR") + "/src/brantlow-metadata"; }

// Keys of a JSON object in the order they were written.
QStringList keysInOrder(const nlohmann::ordered_json &object) {
    QStringList keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys << QString::fromStdString(it.key());
    return keys;
}

QString str(const nlohmann::ordered_json &value) { return QString::fromStdString(value.get<std::string>()); }

// The long-lived ExifTool started by a process, or 0.
long childExifTool(qint64 parent) {
    for (const QString &entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool isPid = false;
        const long pid = entry.toLong(&isPid);
        if (!isPid) continue;
        const QByteArray stat = testing::readFile("/proc/" + entry + "/stat");
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 2 || fields[1].toLongLong() != parent) continue;
        if (testing::readFile("/proc/" + entry + "/cmdline").contains("-stay_open")) return pid;
    }
    return 0;
}

QStringList sorted(QStringList l) {
    l.sort();
    return l;
}

}  // namespace

class CliTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    QString home, photos;

    Run run(const QStringList &args, const QString &path = {}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        env.insert("XDG_CONFIG_HOME", home + "/.config");
        env.insert("XDG_DATA_HOME", home + "/.local/share");
        env.remove("QT_QPA_PLATFORM");
        env.remove("DISPLAY");
        if (!path.isNull()) env.insert("PATH", path);
        p.setProcessEnvironment(env);
        p.start(program(), args);
        p.waitForFinished(120000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
    void writeLibraryFile(const QString &relative, const QByteArray &json) { testing::writeFile(home + "/Documents/" + relative, json); }
    QStringList names() { return QDir(photos).entryList(QDir::Files, QDir::Name); }

private Q_SLOTS:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        home = dir->filePath("home");
        photos = dir->filePath("photos");
        QDir().mkpath(photos);
    }

    void versionHelpAndUsage() {
        const Run version = run({"--version"});
        QCOMPARE(version.code, 0);
        QCOMPARE(version.out, QString("Brantlow Metadata 1.8.0\n"));
        const Run help = run({"--help"});
        QCOMPARE(help.code, 0);
        for (const char *word : {"list templates|conventions", "read [--json] PATH", "apply --template T --convention C"})
            QVERIFY2(help.out.contains(word), word);
        QVERIFY(run({"apply", "--help"}).out.contains("--dry-run"));
        const Run unknown = run({"frobnicate"});
        QCOMPARE(unknown.code, 2);
        QCOMPARE(unknown.err.count('\n'), 1);
        QCOMPARE(run({"list", "pictures"}).code, 2);
        QCOMPARE(run({"list", "templates", "--bogus"}).code, 2);
        QCOMPARE(run({"read"}).code, 2);
    }

    void listsTheLibraryInItsOrder() {
        writeLibraryFile("metadata_templates/Clients/Acme_Portrait.json",
                         R"({"name": "Acme Portrait", "isFavorite": false, "fields": {"XMP.Title": "Portrait", "EXIF.ISO": "100"}})");
        writeLibraryFile("metadata_templates/Default/travel.json", R"({"name": "travel", "isFavorite": true, "fields": {}})");
        writeLibraryFile("metadata_templates/Default/broken.json", "{ not json");
        writeLibraryFile("metadata_templates/Banana.json", R"({"name": "Banana", "fields": {"XMP.Creator": "Ann"}})");
        const Run text = run({"list", "templates"});
        QCOMPARE(text.code, 0);
        QCOMPARE(text.out, QString("* travel  [id: travel] [folder: Default]\n"
                                   "  Acme Portrait  [id: Acme_Portrait] [folder: Clients]\n"
                                   "  Banana  [id: Banana] [folder: ]\n"));
        const Run json = run({"list", "templates", "--json"});
        QCOMPARE(json.code, 0);
        const auto parsed = nlohmann::ordered_json::parse(json.out.toStdString());
        QCOMPARE(int(parsed.size()), 3);
        QCOMPARE(keysInOrder(parsed[1]), (QStringList{"id", "name", "isFavorite", "folderPath", "fields"}));
        QCOMPARE(QString::fromStdString(parsed[1]["fields"].dump()), QString(R"({"XMP.Title":"Portrait","EXIF.ISO":"100"})"));

        const Run rules = run({"list", "conventions", "--json"});
        const auto conventions = nlohmann::ordered_json::parse(rules.out.toStdString());
        QCOMPARE(str(conventions[0]["id"]), QString("Default Pattern"));
        QCOMPARE(str(conventions[0]["pattern"]), QString("{year}-{month}-{day}_{sequence:3}_{metadata:author}"));
    }

    void readsWithAndWithoutExifTool() {
        const QString tagged = photos + "/tagged.jpg";
        testing::writeImage(tagged);
        testing::exiftool({"-overwrite_original", "-EXIF:Artist=Ann Lee", "-EXIF:ImageDescription=Harbour",
                           "-EXIF:DateTimeOriginal=2026:05:01 10:30:22", "-GPSLatitude=48.5", "-GPSLatitudeRef=N",
                           "-GPSLongitude=2.25", "-GPSLongitudeRef=E", tagged});
        testing::writeFile(photos + "/junk.jpg", "not an image");

        const Run withTool = run({"read", "--json", tagged});
        QCOMPARE(withTool.code, 0);
        const QJsonArray items = QJsonDocument::fromJson(withTool.out.toUtf8()).array();
        QCOMPARE(items.size(), 1);
        QCOMPARE(items[0]["path"].toString(), tagged);
        QCOMPARE(items[0]["metadata"]["IFD0:Artist"].toString(), QString("Ann Lee"));
        QCOMPARE(items[0]["summary"].toObject().keys(), QStringList{"Tags"});

        QTemporaryDir emptyBin;
        const Run fallback = run({"read", tagged, photos + "/junk.jpg", photos + "/missing.jpg"}, emptyBin.path());
        QCOMPARE(fallback.code, 1);  // junk.jpg could not be read
        QVERIFY2(fallback.err.startsWith("Failed to read metadata for junk.jpg: "), qPrintable(fallback.err));
        QVERIFY(fallback.out.contains("    Author: Ann Lee\n"));
        QVERIFY(fallback.out.contains("    Title: Harbour\n"));
        QVERIFY(fallback.out.contains("    Image Artist: Ann Lee\n"));
        QVERIFY(fallback.out.contains("    GPS: "));
        QVERIFY(fallback.out.contains(photos + "/missing.jpg\n  Summary:\n    Tags: 1 found\n  Metadata:\n    Status: File not found\n"));
    }

    void applyAndDryRunAgree() {
        writeLibraryFile("metadata_templates/Default/Travel.json",
                         R"({"name": "Travel", "isFavorite": false, "fields": {"XMP.Title": "Harbour", "XMP.Creator": "Ann Lee"}})");
        writeLibraryFile("rename_conventions/Default/Trip.json", R"({"name": "Trip", "isFavorite": false, "pattern": "Trip_{metadata:author}"})");
        for (const char *name : {"c.jpg", "a.jpg", "b.png"}) testing::writeImage(photos + "/" + name);
        testing::writeFile(photos + "/notes.txt", "x");
        // Not a real JPEG, but it is in the folder given: it is part of the batch, keeps its name
        // and takes no metadata.
        testing::writeFile(photos + "/Trip_Ann_Lee.jpg", "someone else's");
        const QStringList before = names();

        const QStringList args{"apply", "--template", "travel", "--convention", "Trip", photos};
        const Run dry = run(QStringList(args) << "--dry-run");
        QCOMPARE(dry.code, 0);
        QCOMPARE(names(), before);  // nothing changed
        QVERIFY(!QFileInfo::exists(home + "/Documents/apply_logs/last_apply.json"));
        QCOMPARE(dry.out, QString("%1/Trip_Ann_Lee.jpg -> %1/Trip_Ann_Lee.jpg\n"
                                  "%1/a.jpg -> %1/Trip_Ann_Lee_1.jpg\n"
                                  "%1/b.png -> %1/Trip_Ann_Lee.png\n"
                                  "%1/c.jpg -> %1/Trip_Ann_Lee_1_2.jpg\n"
                                  "Processed 4 photo(s): 0 metadata write(s), 3 rename(s).\n")
                              .arg(photos));

        const Run applied = run(QStringList(args) << "--json");
        QCOMPARE(applied.code, 0);
        const auto result = nlohmann::ordered_json::parse(applied.out.toStdString());
        QCOMPARE(keysInOrder(result), (QStringList{"processed", "metadataWrites", "renames", "operations", "warnings"}));
        QCOMPARE(result["processed"].get<int>(), 4);
        QCOMPARE(result["renames"].get<int>(), 3);
        QCOMPARE(result["metadataWrites"].get<int>(), 3);
        QVERIFY(!result["warnings"].empty());
        QStringList dryLines = dry.out.split('\n').mid(0, 4);
        for (int i = 0; i < 4; ++i) {
            const auto &op = result["operations"][static_cast<size_t>(i)];
            QCOMPARE(str(op["originalPath"]) + " -> " + str(op["newPath"]), dryLines[i]);
        }
        QVERIFY(applied.err.contains("[1/4] Trip_Ann_Lee.jpg\n"));
        QVERIFY(applied.err.contains("[4/4] c.jpg\n"));
        QCOMPARE(sorted(names()), sorted({"Trip_Ann_Lee.jpg", "Trip_Ann_Lee_1.jpg", "Trip_Ann_Lee.png", "Trip_Ann_Lee_1_2.jpg",
                                          "notes.txt"}));
        QCOMPARE(testing::readFile(photos + "/Trip_Ann_Lee.jpg"), QByteArray("someone else's"));
        QVERIFY(QFileInfo::exists(home + "/Documents/apply_logs/last_apply.json"));
        QCOMPARE(testing::exiftool({"-s3", "-XMP-dc:Title", photos + "/Trip_Ann_Lee_1.jpg"}).trimmed(), QString("Harbour"));
    }

    void applyNamesSkippedPathsAndWarnings() {
        writeLibraryFile("metadata_templates/Default/Empty.json", R"({"name": "Empty", "fields": {}})");
        testing::writeImage(photos + "/a.jpg");
        testing::writeFile(photos + "/notes.txt", "x");
        const Run r = run({"apply", "--template", "Empty", "--convention", "default pattern", "--mode", "replaceAll",
                           photos + "/a.jpg", photos + "/a.jpg", photos + "/notes.txt", photos + "/gone.jpg"});
        QCOMPARE(r.code, 0);
        QVERIFY(r.err.contains("skipped: " + photos + "/a.jpg (given more than once)"));
        QVERIFY(r.err.contains("skipped: " + photos + "/notes.txt (not a supported photo)"));
        QVERIFY(r.err.contains("skipped: " + photos + "/gone.jpg (no such file)"));
        QVERIFY(r.out.endsWith("Processed 1 photo(s): 0 metadata write(s), 1 rename(s).\n"));
    }

    void noExifToolOutlivesAKilledProgram() {
        writeLibraryFile("metadata_templates/Default/Big.json",
                         R"({"name": "Big", "fields": {"XMP.Title": "t", "XMP.Description": "d", "XMP.Creator": "c"}})");
        for (int i = 0; i < 12; ++i) testing::writeImage(photos + QString("/p%1.jpg").arg(i));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        env.insert("XDG_CONFIG_HOME", home + "/.config");
        env.insert("XDG_DATA_HOME", home + "/.local/share");
        p.setProcessEnvironment(env);
        p.start(program(), {"apply", "--template", "Big", "--convention", "Default Pattern", photos});
        QTRY_VERIFY_WITH_TIMEOUT(p.readAllStandardError().contains("[2/12]") || childExifTool(p.processId()) > 0, 60000);
        const long exiftool = childExifTool(p.processId());
        QVERIFY(exiftool > 0);
        p.kill();
        p.waitForFinished();
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(QString("/proc/%1").arg(exiftool)), 5000);
    }

    void applyUsageErrors() {
        writeLibraryFile("metadata_templates/A/Same.json", R"({"name": "Same", "fields": {}})");
        writeLibraryFile("metadata_templates/B/Same.json", R"({"name": "Same", "fields": {}})");
        testing::writeImage(photos + "/a.jpg");
        const Run none = run({"apply", "--template", "Nope", "--convention", "Default Pattern", photos});
        QCOMPARE(none.code, 2);
        QVERIFY2(none.err.contains("no metadata template \"Nope\"; the library holds: \"Same\" (id Same, folder A), "
                                   "\"Same\" (id Same, folder B)"),
                 qPrintable(none.err));
        QCOMPARE(none.err.count('\n'), 1);
        const Run several = run({"apply", "--template", "Same", "--convention", "Default Pattern", photos});
        QCOMPARE(several.code, 2);
        QVERIFY(several.err.contains("metadata template \"Same\" names 2 items; the library holds: "));
        QCOMPARE(run({"apply", "--template", "Same", photos}).code, 2);
        QCOMPARE(run({"apply", "--template", "A", "--convention", "B", "--mode", "merge", photos}).code, 2);
        QCOMPARE(names(), QStringList{"a.jpg"});
    }

    void applyWithNothingToApplyKeepsTheUndoLog() {
        writeLibraryFile("metadata_templates/Default/Empty.json", R"({"name": "Empty", "fields": {}})");
        testing::writeImage(photos + "/a.jpg");
        testing::writeFile(photos + "/._a.jpg", "companion file");
        const QString log = home + "/Documents/apply_logs/last_apply.json";
        QCOMPARE(run({"apply", "--template", "Empty", "--convention", "Default Pattern", photos}).code, 0);
        const QByteArray lastApply = testing::readFile(log);
        QVERIFY(lastApply.contains("/a.jpg"));
        QVERIFY(!lastApply.contains("._a.jpg"));  // hidden files in a folder are not photos
        const Run nothing = run({"apply", "--template", "Empty", "--convention", "Default Pattern", photos + "/gone.jpg"});
        QCOMPARE(nothing.code, 1);
        QVERIFY(nothing.err.endsWith("brantlow-metadata: no photos to apply\n"));
        QCOMPARE(testing::readFile(log), lastApply);
    }
};

BRANTLOW_TEST_MAIN(CliTest)
#include "tst_cli.moc"
