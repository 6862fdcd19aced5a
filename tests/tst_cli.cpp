/*
 * Runs the built command-line program as a child process and judges it from outside, by its exit
 * code, its two output streams and the files it leaves behind. Before each test init() makes a
 * fresh temporary home and photo folder; the test then fills the library with JSON templates and
 * conventions, adds photos, and calls run(). Tests that must send a signal, kill the program or
 * have two of them at work use start() and finish() instead. Metadata is read back with ExifTool
 * rather than through the program, so a mistake in the program's own reading cannot hide one in
 * its writing.
 */
#include "services/apply/apply_journal.h"
#include "support/test_support.h"

#include <fcntl.h>
#include <unistd.h>
#include <QColorSpace>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <csignal>
#include <nlohmann/json.hpp>

namespace {

// What one run of the program gave. A code of -1 marks a process that crashed or was ended by a
// signal, which cannot be confused with a real exit code, since those run from 0 to 255 on Unix.
struct Run {
    int code = -1;
    QString out;
    QString err;
};

// Depends on BRANTLOW_TEST_BINARY_DIR naming the build folder. With the variable unset the path
// becomes /src/brantlow-metadata, and the program will not start.
QString program() { return qEnvironmentVariable("BRANTLOW_TEST_BINARY_DIR") + "/src/brantlow-metadata"; }

// Keys of a JSON object in the order they were written.
QStringList keysInOrder(const nlohmann::ordered_json &object) {
    // Needs ordered_json: the plain nlohmann::json type sorts its keys, so the order in the
    // program's output would be lost before it could be compared.
    QStringList keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys << QString::fromStdString(it.key());
    return keys;
}

// Throws when the value is not a JSON string, so a number or a null where text is expected ends
// the test instead of comparing as empty text.
QString str(const nlohmann::ordered_json &value) { return QString::fromStdString(value.get<std::string>()); }

// The long-lived ExifTool started by a process, or 0.
long childExifTool(qint64 parent) {
    // Processes are the entries of /proc whose names are whole numbers; the others, such as "self"
    // or "meminfo", fail the conversion and are passed over.
    for (const QString &entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool isPid = false;
        const long pid = entry.toLong(&isPid);
        if (!isPid) continue;
        const QByteArray stat = testing::readFile("/proc/" + entry + "/stat");
        // The second field of stat is the command name in parentheses, and that name may itself
        // hold spaces or parentheses, so splitting starts after the last ')'. From "812 (exiftool)
        // S 640 ..." the fields begin "S", "640": the state, then the parent's id, which is why
        // fields[1] is compared.
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        // The size check also covers a process that ends between the folder listing and the read,
        // for which there may be nothing to split.
        if (fields.size() < 2 || fields[1].toLongLong() != parent) continue;
        // A child started for one command lacks -stay_open among its arguments and is not taken
        // for the long-lived one.
        if (testing::readFile("/proc/" + entry + "/cmdline").contains("-stay_open")) return pid;
    }
    return 0;
}

// Takes the list by value, so the caller's list keeps its order.
QStringList sorted(QStringList l) {
    l.sort();
    return l;
}

}  // namespace

// Qt Test runs the private slots as tests, in the order they are declared; the members above them
// are helpers. The tests share no state, since init() replaces the folders before each one.
class CliTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // Paths inside the temporary folder, valid until the next init(). The home path is only named
    // there, not created.
    QString home, photos;

    // Points the home, configuration and data folders at the temporary home, so that a test
    // neither sees nor changes the library of the person running it. Everything else is inherited,
    // including PATH unless one is given.
    QProcessEnvironment environment(const QString &path = {}) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        env.insert("XDG_CONFIG_HOME", home + "/.config");
        env.insert("XDG_DATA_HOME", home + "/.local/share");
        env.remove("QT_QPA_PLATFORM");
        env.remove("DISPLAY");
        // Tests for null, not for empty: a left-out argument is null and keeps the inherited PATH,
        // while an empty string would count as a PATH to set.
        if (!path.isNull()) env.insert("PATH", path);
        return env;
    }
    // Starts the program without waiting for it (with `processes` ExifTools at most, when given).
    void start(QProcess &p, const QStringList &args, int processes = 0) {
        QProcessEnvironment env = environment();
        // With 0 the variable is not touched, and the program decides for itself how many to
        // start.
        if (processes > 0) env.insert("BRANTLOW_EXIFTOOL_PROCESSES", QString::number(processes));
        p.setProcessEnvironment(env);
        p.start(program(), args);
        // A failed check in a helper marks the test as failed but returns only from the helper,
        // not from the test that called it.
        QVERIFY(p.waitForStarted());
    }
    // Waits up to two minutes and collects the output that is still unread. Whatever a test has
    // already taken with readAllStandardOutput() or readAllStandardError() is gone from the
    // buffers, so such a test puts its part back in front of the result.
    static Run finish(QProcess &p) {
        p.waitForFinished(120000);
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
    // Runs the program to its end. A given path replaces PATH for the child; the program itself is
    // started by its full path, so it starts even when that PATH holds no programs at all.
    Run run(const QStringList &args, const QString &path = {}) {
        QProcess p;
        p.setProcessEnvironment(environment(path));
        p.start(program(), args);
        return finish(p);
    }
    // The relative path starts at the Documents folder of the test home, where the program looks
    // for metadata_templates and rename_conventions and where it writes apply_logs.
    void writeLibraryFile(const QString &relative, const QByteArray &json) {
        testing::writeFile(home + "/Documents/" + relative, json);
    }
    // Lists the plain files directly in the photo folder. Subfolders and hidden files are left
    // out, so a test that cares about leftover temporary files has to list with QDir::Hidden
    // itself.
    QStringList names() { return QDir(photos).entryList(QDir::Files, QDir::Name); }

private Q_SLOTS:
    // Qt Test calls this before each test function and before each data row. Assigning the new
    // QTemporaryDir destroys the previous one, which deletes its folder from disk.
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        home = dir->filePath("home");
        photos = dir->filePath("photos");
        QDir().mkpath(photos);
    }

    // Fixes the meaning of the exit codes that the other tests rely on: 0 for success, 2 for a
    // mistake in the arguments, 1 for a well-formed command that could not do its work.
    void versionHelpAndUsage() {
        const Run version = run({"--version"});
        QCOMPARE(version.code, 0);
        QCOMPARE(version.out, QString("Brantlow Metadata 1.8.0\n"));
        const Run help = run({"--help"});
        QCOMPARE(help.code, 0);
        for (const char *word :
             {"list templates|conventions", "read [--json] PATH", "apply --template T --convention C"})
            QVERIFY2(help.out.contains(word), word);
        QVERIFY(run({"apply", "--help"}).out.contains("--dry-run"));
        const Run unknown = run({"--frobnicate"});
        QCOMPARE(unknown.code, 2);
        // One newline means one line of error text: the message comes without the whole usage text
        // after it.
        QCOMPARE(unknown.err.count('\n'), 1);
        // A first word that is no command and no file: a usage error that names it.
        const Run mistyped = run({"frobnicate", "a.jpg"});
        QCOMPARE(mistyped.code, 2);
        QCOMPARE(mistyped.err, QString("brantlow-metadata: 'frobnicate' is neither a command nor an existing path; the "
                                       "commands are list, read, apply, undo (see brantlow-metadata --help)\n"));
        // A path that exists is opened in the window, which needs a display.
        testing::writeImage(photos + "/frobnicate.jpg");
        // environment() takes DISPLAY away, so the window cannot open. The code is 1 and not 2
        // because the argument itself was accepted.
        const Run path = run({photos + "/frobnicate.jpg"});
        QCOMPARE(path.code, 1);
        QVERIFY2(path.err.contains("No display is available for the window"), qPrintable(path.err));
        // An unknown thing to list, an unknown option and a missing operand are all usage errors.
        QCOMPARE(run({"list", "pictures"}).code, 2);
        QCOMPARE(run({"list", "templates", "--bogus"}).code, 2);
        QCOMPARE(run({"read"}).code, 2);
    }

    // The files are written in a different order from the one expected, so the listing has to
    // sort: the favourite comes first, marked with a star, then the others by name.
    void listsTheLibraryInItsOrder() {
        writeLibraryFile(
            "metadata_templates/Clients/Acme_Portrait.json",
            R"({"name": "Acme Portrait", "isFavorite": false, "fields": {"XMP.Title": "Portrait", "EXIF.ISO": "100"}})");
        writeLibraryFile("metadata_templates/Default/travel.json",
                         R"({"name": "travel", "isFavorite": true, "fields": {}})");
        // A file that does not parse is left out of the listing and does not change the exit code.
        writeLibraryFile("metadata_templates/Default/broken.json", "{ not json");
        // Has no isFavorite key and lies directly in the templates folder: it is listed without a
        // star and with an empty folder.
        writeLibraryFile("metadata_templates/Banana.json", R"({"name": "Banana", "fields": {"XMP.Creator": "Ann"}})");
        const Run text = run({"list", "templates"});
        QCOMPARE(text.code, 0);
        // The id is the file name without its extension, not the name inside the JSON, as
        // "Acme_Portrait" beside "Acme Portrait" shows.
        QCOMPARE(text.out, QString("* travel  [id: travel] [folder: Default]\n"
                                   "  Acme Portrait  [id: Acme_Portrait] [folder: Clients]\n"
                                   "  Banana  [id: Banana] [folder: ]\n"));
        const Run json = run({"list", "templates", "--json"});
        QCOMPARE(json.code, 0);
        const auto parsed = nlohmann::ordered_json::parse(json.out.toStdString());
        QCOMPARE(int(parsed.size()), 3);
        QCOMPARE(keysInOrder(parsed[1]), (QStringList{"id", "name", "isFavorite", "folderPath", "fields"}));
        // The fields keep the order of the template file. Sorted keys would put EXIF.ISO before
        // XMP.Title and fail here.
        QCOMPARE(QString::fromStdString(parsed[1]["fields"].dump()),
                 QString(R"({"XMP.Title":"Portrait","EXIF.ISO":"100"})"));

        // This test writes no conventions, so the first entry is one that the program supplies for
        // a fresh library.
        const Run rules = run({"list", "conventions", "--json"});
        const auto conventions = nlohmann::ordered_json::parse(rules.out.toStdString());
        QCOMPARE(str(conventions[0]["id"]), QString("Default Pattern"));
        QCOMPARE(str(conventions[0]["pattern"]), QString("{year}-{month}-{day}_{sequence:3}_{metadata:author}"));
    }

    // Reads the same photo in three settings: with the real ExifTool, with none to be found, and
    // with one whose answers are not JSON. The last two must fall back to the built-in reader and
    // say so once.
    void readsWithAndWithoutExifTool() {
        const QString tagged = photos + "/tagged.jpg";
        testing::writeImage(tagged);
        // EXIF stores a coordinate without a sign and its hemisphere in a separate Ref tag, so
        // both are written. North and east make the expected summary positive.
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
        // Where it was taken, as degrees and as the GeoNames town nearest it.
        const QJsonObject summary = items[0]["summary"].toObject();
        QCOMPARE(summary["Position"].toString(), QString("48.50000, 2.25000"));
        // Only the country at the end is compared; which town is named as the nearest is left
        // open, and shown if the check fails.
        QVERIFY2(summary["Place"].toString().endsWith(", France"), qPrintable(summary["Place"].toString()));
        QVERIFY(summary.contains("Tags"));

        // An empty folder as the whole PATH leaves no ExifTool to find, on any machine.
        QTemporaryDir emptyBin;
        const Run fallback = run({"read", tagged, photos + "/junk.jpg", photos + "/missing.jpg"}, emptyBin.path());
        QCOMPARE(fallback.code, 1);  // junk.jpg could not be read
        QVERIFY2(fallback.err.startsWith("Failed to read metadata for junk.jpg: "), qPrintable(fallback.err));
        QVERIFY(fallback.out.contains("    Author: Ann Lee\n"));
        QVERIFY(fallback.out.contains("    Title: Harbour\n"));
        QVERIFY(fallback.out.contains("    Image Artist: Ann Lee\n"));
        QVERIFY(fallback.out.contains("    GPS: "));
        // A path that does not exist still gets its own block on stdout, with a status in place of
        // metadata.
        QVERIFY(fallback.out.contains(
            photos + "/missing.jpg\n  Summary:\n    Tags: 1 found\n  Metadata:\n    Status: File not found\n"));
        // Said once, with the reason.
        QCOMPARE(fallback.err.count("built-in EXIF reader"), 1);
        // Three paths were given and 2 are counted here: missing.jpg has its "File not found"
        // status instead.
        QVERIFY2(fallback.err.contains("ExifTool could not read 2 photos (Bad state: No usable ExifTool binary found."),
                 qPrintable(fallback.err));

        // An ExifTool that answers, but not in JSON: its answer is not taken for metadata.
        const QString bin =
            testing::writeScript(dir->filePath("garbled"), "exiftool",
                                 R"(case "$1" in -ver) echo 12.57;; *) echo 'Segmentation fault?';; esac)");
        // The script's folder comes first in PATH, so it is found before an installed ExifTool;
        // /usr/bin and /bin stay for what else is needed. The exit code is 0 because the built-in
        // reader did get the metadata.
        const Run garbled = run({"read", tagged}, QFileInfo(bin).path() + ":/usr/bin:/bin");
        QCOMPARE(garbled.code, 0);
        QVERIFY(garbled.out.contains("    Image Artist: Ann Lee\n"));
        QCOMPARE(garbled.err,
                 QString("ExifTool could not read 1 photo (Bad state: ExifTool gave an answer that cannot be read: "
                         "not JSON); their metadata comes from the built-in EXIF reader\n"));
    }

    // The same arguments are run first with --dry-run and then for real, and the operations of the
    // real run must match the lines of the dry run one by one.
    void applyAndDryRunAgree() {
        writeLibraryFile(
            "metadata_templates/Default/Travel.json",
            R"({"name": "Travel", "isFavorite": false, "fields": {"XMP.Title": "Harbour", "XMP.Creator": "Ann Lee"}})");
        writeLibraryFile("rename_conventions/Default/Trip.json",
                         R"({"name": "Trip", "isFavorite": false, "pattern": "Trip_{metadata:author}"})");
        for (const char *name : {"c.jpg", "a.jpg", "b.png"}) testing::writeImage(photos + "/" + name);
        // In the folder but not a photo: it is not counted, not renamed and still there at the
        // end.
        testing::writeFile(photos + "/notes.txt", "x");
        // Not a real JPEG, but it is in the folder given: it is part of the batch, keeps its name
        // and takes no metadata.
        testing::writeFile(photos + "/Trip_Ann_Lee.jpg", "someone else's");
        const QStringList before = names();

        // The template is given as "travel" though it is named "Travel": names match without
        // regard to case. Each run appends its flag to a copy made by QStringList(args), so this
        // list stays the same for both.
        const QStringList args{"apply", "--template", "travel", "--convention", "Trip", photos};
        const Run dry = run(QStringList(args) << "--dry-run");
        QCOMPARE(dry.code, 0);
        QCOMPARE(names(), before);  // nothing changed
        QVERIFY(!QFileInfo::exists(home + "/Documents/apply_logs/last_apply.json"));
        // In natural order, ignoring case.
        QCOMPARE(dry.out, QString("%1/a.jpg -> %1/Trip_Ann_Lee_1.jpg\n"
                                  "%1/b.png -> %1/Trip_Ann_Lee.png\n"
                                  "%1/c.jpg -> %1/Trip_Ann_Lee_2.jpg\n"
                                  "Processed 4 photos: 0 metadata writes, 3 renames.\n")
                              .arg(photos));

        const Run applied = run(QStringList(args) << "--json");
        QCOMPARE(applied.code, 0);
        const auto result = nlohmann::ordered_json::parse(applied.out.toStdString());
        QCOMPARE(keysInOrder(result),
                 (QStringList{"processed", "metadataWrites", "renames", "operations", "fields", "warnings"}));
        QCOMPARE(result["processed"].get<int>(), 4);
        QCOMPARE(result["renames"].get<int>(), 3);
        // One fewer than the photos processed: the file that is no real JPEG cannot take metadata.
        // That gives a warning, checked next, but leaves the exit code at 0.
        QCOMPARE(result["metadataWrites"].get<int>(), 3);
        QVERIFY(!result["warnings"].empty());
        QStringList dryLines = dry.out.split('\n').mid(0, 3);  // Trip_Ann_Lee.jpg kept its name: no line
        // A photo that keeps its name is still listed among the operations, last here, although
        // the text output has no line for it.
        QCOMPARE(str(result["operations"][3]["newPath"]), photos + "/Trip_Ann_Lee.jpg");
        for (int i = 0; i < 3; ++i) {
            const auto &op = result["operations"][static_cast<size_t>(i)];
            QCOMPARE(str(op["originalPath"]) + " -> " + str(op["newPath"]), dryLines[i]);
        }
        // Progress goes to stderr, which keeps stdout a single JSON document that can be parsed.
        QVERIFY(applied.err.contains("[1/4] a.jpg\n"));
        QVERIFY(applied.err.contains("[4/4] Trip_Ann_Lee.jpg\n"));
        QCOMPARE(sorted(names()), sorted({"Trip_Ann_Lee.jpg", "Trip_Ann_Lee_1.jpg", "Trip_Ann_Lee.png",
                                          "Trip_Ann_Lee_2.jpg", "notes.txt"}));
        // The new names were numbered around this file, so its content must be what it was.
        QCOMPARE(testing::readFile(photos + "/Trip_Ann_Lee.jpg"), QByteArray("someone else's"));
        // The real run leaves the log that the dry run, checked above, did not.
        QVERIFY(QFileInfo::exists(home + "/Documents/apply_logs/last_apply.json"));
        // With -s3 ExifTool prints bare values, without tag names; trimmed() drops the newline at
        // the end.
        QCOMPARE(testing::exiftool({"-s3", "-XMP-dc:Title", photos + "/Trip_Ann_Lee_1.jpg"}).trimmed(),
                 QString("Harbour"));
    }

    // --dry-run --json says which tag each {metadata:...} token read: the first whose name holds the
    // key, such as the colour profile's description for a photo without a caption, or the
    // template's own value.
    void dryRunSaysWhichTagEachLookupRead() {
        writeLibraryFile("metadata_templates/Default/T.json",
                         R"({"name": "T", "fields": {"XMP.Creator": "Ann Lee", "XMP.Title": "{metadata:nosuch}"}})");
        writeLibraryFile("rename_conventions/Default/R.json",
                         R"({"name": "R", "pattern": "{metadata:Description}_{metadata:author}_{sequence}"})");
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        image.setColorSpace(QColorSpace::SRgb);  // saved with an ICC profile
        QVERIFY(image.save(photos + "/a.jpg"));
        const Run dry = run({"apply", "--template", "T", "--convention", "R", "--dry-run", "--json", photos});
        QCOMPARE(dry.code, 0);
        const auto result = nlohmann::ordered_json::parse(dry.out.toStdString());
        const auto &found = result["fields"][0]["tagsFound"];
        // The lookups of the pattern come first, then that of the template's title. {sequence}
        // reads no tag, so it is not listed.
        QCOMPARE(keysInOrder(found), (QStringList{"Description", "author", "nosuch"}));
        QCOMPARE(str(found["Description"]), QString("ICC_Profile:ProfileDescription"));
        QCOMPARE(str(found["author"]), QString("the template's XMP.Creator"));
        // A lookup that found nothing is reported as null rather than left out, so a misspelt key
        // shows in the output.
        QVERIFY(found["nosuch"].is_null());
    }

    // Skipped paths do not fail a run while one photo is left. The second a.jpg, the text file and
    // the missing file each get a line with the reason, and the exit code is still 0.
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
        // The template has no fields, so no metadata is written, yet the photo is still renamed.
        // With a count of 1 the words are singular.
        QVERIFY(r.out.endsWith("Processed 1 photo: 0 metadata writes, 1 rename.\n"));
    }

    // QProcess::kill() sends SIGKILL, which a program cannot catch, so it has no chance to end its
    // ExifTool. The child has to come to an end after its parent's death without help from it.
    void noExifToolOutlivesAKilledProgram() {
        writeLibraryFile(
            "metadata_templates/Default/Big.json",
            R"({"name": "Big", "fields": {"XMP.Title": "t", "XMP.Description": "d", "XMP.Creator": "c"}})");
        for (int i = 0; i < 12; ++i) testing::writeImage(photos + QString("/p%1.jpg").arg(i));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        env.insert("XDG_CONFIG_HOME", home + "/.config");
        env.insert("XDG_DATA_HOME", home + "/.local/share");
        p.setProcessEnvironment(env);
        p.start(program(), {"apply", "--template", "Big", "--convention", "Default Pattern", photos});
        QTRY_VERIFY_WITH_TIMEOUT(p.readAllStandardError().contains("[2/12]") || childExifTool(p.processId()) > 0,
                                 60000);
        // The child's id must be taken before the kill: once the parent is dead the child is given
        // another parent, and a search by the old parent id would find nothing.
        const long exiftool = childExifTool(p.processId());
        QVERIFY(exiftool > 0);
        p.kill();
        p.waitForFinished();
        // The folder in /proc disappears once the process has ended and been reaped, which can
        // take a moment, hence the wait.
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(QString("/proc/%1").arg(exiftool)), 30000);
    }

    // Usage errors of apply must exit with 2 before a photo is touched; the last line checks that
    // a.jpg still has its name.
    void applyUsageErrors() {
        // Two templates with the same name and the same id, told apart by their folder alone.
        writeLibraryFile("metadata_templates/A/Same.json", R"({"name": "Same", "fields": {}})");
        writeLibraryFile("metadata_templates/B/Same.json", R"({"name": "Same", "fields": {}})");
        testing::writeImage(photos + "/a.jpg");
        const Run none = run({"apply", "--template", "Nope", "--convention", "Default Pattern", photos});
        QCOMPARE(none.code, 2);
        // The message lists what the library holds with id and folder, which is what is needed to
        // name a template without doubt.
        QVERIFY2(none.err.contains("no metadata template \"Nope\"; the library holds: \"Same\" (id Same, folder A), "
                                   "\"Same\" (id Same, folder B)"),
                 qPrintable(none.err));
        QCOMPARE(none.err.count('\n'), 1);
        const Run several = run({"apply", "--template", "Same", "--convention", "Default Pattern", photos});
        QCOMPARE(several.code, 2);
        QVERIFY(several.err.contains(
            "metadata template \"Same\" names 2 items (give <folder>/<id> to choose one); the library holds: "));
        // Leaving out --convention is an error; no convention is picked instead.
        QCOMPARE(run({"apply", "--template", "Same", photos}).code, 2);
        QCOMPARE(run({"apply", "--template", "A", "--convention", "B", "--mode", "merge", photos}).code, 2);
        QCOMPARE(names(), QStringList{"a.jpg"});
    }

    void capturedNamesAndAClockShift() {
        // {filename} stands for the name before the rename, so the caption still says IMG_1 after
        // the file has been given its new name.
        writeLibraryFile(
            "metadata_templates/Default/Caption.json",
            R"({"name": "Caption", "fields": {"XMP.Description": "{filename} {taken:day}.{taken:month}.{taken:year}"}})");
        testing::writeImage(photos + "/IMG_1.jpg");
        testing::exiftool(
            {"-q", "-overwrite_original", "-DateTimeOriginal=2014:03:05 23:30:00", photos + "/IMG_1.jpg"});
        const QStringList args{"apply", "--template", "Caption", "--convention", "Date Taken"};

        // A shift needs its sign: "2:00" is refused, and the message shows the accepted forms
        // together with what was typed.
        const Run malformed = run(QStringList(args) << "--time-shift"
                                                    << "2:00" << photos);
        QCOMPARE(malformed.code, 2);
        QVERIFY2(malformed.err.contains("+2:00, -0:30:15, +1d 2:00 (not '2:00')"), qPrintable(malformed.err));
        // Correcting the dates makes sense only with a shift to correct them by, so the option
        // alone is a usage error.
        QCOMPARE(run(QStringList(args) << "--correct-dates" << photos).code, 2);

        // The ready rule of a fresh library, a shift across midnight, the dates corrected.
        const QStringList shifted = QStringList(args) << "--time-shift"
                                                      << "+1:00"
                                                      << "--correct-dates" << photos;
        const Run dry = run(QStringList(shifted) << "--dry-run"
                                                 << "--json");
        QCOMPARE(dry.code, 0);
        const auto planned = nlohmann::ordered_json::parse(dry.out.toStdString());
        QCOMPARE(str(planned["operations"][0]["newPath"]), photos + "/2014-03-06_001.jpg");
        QCOMPARE(str(planned["fields"][0]["path"]), photos + "/IMG_1.jpg");
        QCOMPARE(str(planned["fields"][0]["fields"]["XMP.Description"]), QString("IMG_1 06.03.2014"));
        QCOMPARE(str(planned["fields"][0]["fields"]["EXIF.DateTimeOriginal"]), QString("2014:03:06 00:30:00"));
        // The dry run reported the new name, but the file on disk still has the old one.
        QCOMPARE(names(), QStringList{"IMG_1.jpg"});

        const Run applied = run(shifted);
        QCOMPARE(applied.code, 0);
        QCOMPARE(names(), QStringList{"2014-03-06_001.jpg"});
        const QString moved = photos + "/2014-03-06_001.jpg";
        // Read back from the renamed file: the caption and the corrected date match what the dry
        // run announced.
        QCOMPARE(testing::exiftool({"-s3", "-XMP-dc:Description", moved}).trimmed(), QString("IMG_1 06.03.2014"));
        QCOMPARE(testing::exiftool({"-s3", "-EXIF:DateTimeOriginal", moved}).trimmed(), QString("2014:03:06 00:30:00"));
    }

    // Geotagging from the command line: its options checked, the dry run saying per photo the
    // instant used and where the track puts it, the apply writing it, places in the values.
    void geotagsFromTheCommandLine() {
        // {place:city|nowhere} gives the text after the bar when there is no place, which lets the
        // photo off the track show that its lookup came up empty.
        writeLibraryFile("metadata_templates/Default/Where.json",
                         R"({"name": "Where", "fields": {"XMP.City": "{place:city}", "XMP.Country": "{place:country}",
                             "XMP.Description": "Near {place:city|nowhere}"}})");
        // Two points ten minutes apart, at 09:00 and 09:10 UTC. Half way, at 09:05, lies latitude
        // (38.7169 + 38.7269) / 2 = 38.7219 and longitude -9.1349, the values expected below.
        testing::writeFile(dir->filePath("t.gpx"),
                           "<?xml version=\"1.0\"?><gpx version=\"1.1\"><trk><trkseg>"
                           "<trkpt lat=\"38.7169\" lon=\"-9.1399\"><time>2024-05-01T09:00:00Z</time></trkpt>"
                           "<trkpt lat=\"38.7269\" lon=\"-9.1299\"><time>2024-05-01T09:10:00Z</time></trkpt>"
                           "</trkseg></trk></gpx>");
        for (const char *name : {"IMG_1.jpg", "IMG_2.jpg"}) testing::writeImage(photos + "/" + name);
        testing::exiftool(
            {"-q", "-overwrite_original", "-DateTimeOriginal=2024:05:01 10:05:00", photos + "/IMG_1.jpg"});
        // 13:00 in Lisbon is 12:00 UTC, nearly three hours after the last point and far beyond the
        // ten minutes of --max-gap, so this photo stays without a position.
        testing::exiftool(
            {"-q", "-overwrite_original", "-DateTimeOriginal=2024:05:01 13:00:00", photos + "/IMG_2.jpg"});
        const QStringList args{"apply", "--template", "Where", "--convention", "Default Pattern"};

        // "Lisbon" is a city, not a zone name such as Europe/Lisbon, and the message has to say
        // which kind of name is wanted.
        const Run zone = run(QStringList(args) << "--geotag" << dir->filePath("t.gpx") << "--camera-zone"
                                               << "Lisbon" << photos);
        QVERIFY2(zone.code == 2 && zone.err.contains("IANA time zone"), qPrintable(zone.err));
        // A camera zone without a track is a usage error.
        QCOMPARE(run(QStringList(args) << "--camera-zone"
                                       << "Europe/Lisbon" << photos)
                     .code,
                 2);
        // So is a gap that is not a length of time.
        QCOMPARE(run(QStringList(args) << "--geotag" << dir->filePath("t.gpx") << "--max-gap"
                                       << "soon" << photos)
                     .code,
                 2);
        // A track file that does not exist gives 1, not 2: the command line is well formed, but
        // the work cannot be done.
        const Run missing = run(QStringList(args) << "--geotag" << dir->filePath("gone.gpx") << photos);
        QCOMPARE(missing.code, 1);
        QVERIFY2(missing.err.contains("No GPS track file"), qPrintable(missing.err));

        // 10:05 in Lisbon's summer time is 09:05 UTC, half way along the track.
        const QStringList geotag = QStringList(args) << "--geotag" << dir->filePath("t.gpx") << "--camera-zone"
                                                     << "Europe/Lisbon"
                                                     << "--max-gap"
                                                     << "10m";
        const Run dry = run(QStringList(geotag) << "--dry-run" << photos);
        QCOMPARE(dry.code, 0);
        QVERIFY2(dry.out.contains("geotag: IMG_1.jpg: 2024-05-01 10:05:00 (Europe/Lisbon, +01:00) = 2024-05-01 "
                                  "09:05:00 UTC -> 38.72190, -9.13490"),
                 qPrintable(dry.out));
        QVERIFY2(dry.out.contains("geotag: IMG_2.jpg") && dry.out.contains("after the track"), qPrintable(dry.out));
        // The position was reported, not written: the photo still has no latitude.
        QVERIFY(testing::exiftool({"-s3", "-GPSLatitude", photos + "/IMG_1.jpg"}).trimmed().isEmpty());

        const Run applied = run(QStringList(geotag) << "--json" << photos);
        QCOMPARE(applied.code, 0);
        const auto out = nlohmann::ordered_json::parse(applied.out.toStdString());
        QCOMPARE(out["geotags"].size(), size_t(2));
        QCOMPARE(str(out["geotags"][0]["status"]), QString("tagged"));
        QCOMPARE(str(out["geotags"][0]["utc"]), QString("2024-05-01T09:05:00Z"));
        // The JSON holds the interpolated number itself, so the tolerance is tight. The value read
        // back from the file below gets a looser one, since EXIF keeps degrees, minutes and
        // seconds as fractions and rounds.
        QVERIFY(std::abs(out["geotags"][0]["latitude"].get<double>() - 38.7219) < 1e-9);
        QCOMPARE(str(out["geotags"][1]["status"]), QString("unmatched"));
        QVERIFY(str(out["geotags"][1]["reason"]).startsWith("after the track"));
        QCOMPARE(str(out["fields"][0]["fields"]["XMP.City"]), QString("Lisbon"));
        // The photo without a position takes the fallback text of the token.
        QCOMPARE(str(out["fields"][1]["fields"]["XMP.Description"]), QString("Near nowhere"));
        const QString tagged = str(out["operations"][0]["newPath"]);
        QVERIFY(std::abs(testing::exiftool({"-n", "-s3", "-GPSLatitude", tagged}).toDouble() - 38.7219) < 1e-6);
        QCOMPARE(testing::exiftool({"-s3", "-XMP-photoshop:City", tagged}).trimmed(), QString("Lisbon"));
        // XMP.Country in the template reaches the older IPTC field as well as XMP.
        QCOMPARE(testing::exiftool({"-s3", "-IPTC:Country-PrimaryLocationName", tagged}).trimmed(),
                 QString("Portugal"));
    }

    // Two programs with different templates work on the same folder at the same time. One must
    // wait for the other, so that each photo ends up whole and with the tags of a single template.
    void twoAppliesAtOnceNeverDestroyAPhoto() {
        writeLibraryFile(
            "metadata_templates/Default/A.json",
            R"({"name": "A", "fields": {"XMP.Creator": "Ann", "XMP.Description": "from A", "XMP.Keywords": "a1, a2"}})");
        writeLibraryFile(
            "metadata_templates/Default/B.json",
            R"({"name": "B", "fields": {"XMP.Creator": "Bob", "XMP.Description": "from B", "XMP.Keywords": "b1"}})");
        // The photos keep their names ({title} is the file name), so both applies write all of them.
        writeLibraryFile("rename_conventions/Default/Same.json", R"({"name": "Same", "pattern": "{title}"})");
        testing::writeImage(photos + "/p00.jpg", 640, 480);
        for (int i = 1; i < 30; ++i)
            QFile::copy(photos + "/p00.jpg", photos + QString("/p%1.jpg").arg(i, 2, 10, QChar('0')));
        QProcess first, second;
        // Both are started before either is waited for, so that their runs overlap.
        start(first, {"apply", "--template", "A", "--convention", "Same", photos});
        start(second, {"apply", "--template", "B", "--convention", "Same", photos});
        const Run a = finish(first), b = finish(second);
        QCOMPARE(a.code, 0);
        QCOMPARE(b.code, 0);
        // Which of the two has to wait depends on timing, so the message is looked for in both
        // outputs together. It names the resolved path of the folder, hence canonicalFilePath().
        QVERIFY2((a.err + b.err).contains("Waiting for another apply in " + QFileInfo(photos).canonicalFilePath()),
                 qPrintable(a.err + b.err));
        // The 30 photos are all still there, without a lost one or an extra file.
        QCOMPARE(names().size(), 30);
        const auto all =
            nlohmann::ordered_json::parse(testing::exiftool({"-j", "-ImageWidth", "-XMP-dc:Creator",
                                                             "-XMP-dc:Description", "-XMP-dc:Subject", photos})
                                              .toStdString());
        QCOMPARE(int(all.size()), 30);
        for (const auto &photo : all) {
            QCOMPARE(photo["ImageWidth"].get<int>(), 640);  // whole image data
            const QString creator = str(photo["Creator"]);
            QVERIFY(creator == "Ann" || creator == "Bob");
            // Every tag of a photo comes from one template: the writes never mixed.
            QCOMPARE(str(photo["Description"]), creator == "Ann" ? QString("from A") : QString("from B"));
            // "a1, a2" is split into two keywords. ExifTool's JSON shows a list of one item as a
            // plain string, so B's single keyword comes without brackets.
            QCOMPARE(QString::fromStdString(photo["Subject"].dump()),
                     creator == "Ann" ? QString(R"(["a1","a2"])") : QString(R"("b1")"));
        }
    }

    // INT during a command that hangs stops the program as at any other time: the command is
    // ended once the photos under way have had a few seconds, and the run reports and exits.
    // A RAW+JPEG shot with its sidecar: one name for both, the RAW's metadata in the sidecar and
    // the RAW untouched; the JSON lists each move with its kind.
    void rawAndJpegShotsFromTheCommandLine() {
        writeLibraryFile("metadata_templates/Default/T.json", R"({"name": "T", "fields": {"XMP.Title": "Harbour"}})");
        writeLibraryFile("rename_conventions/Default/K.json", R"({"name": "K", "pattern": "shot_{sequence:2}"})");
        testing::writeFile(photos + "/IMG_1.CR2", testing::readFile(testing::fixture("raw/canon-350d.cr2")));
        testing::writeImage(photos + "/IMG_1.JPG");
        testing::writeImage(photos + "/IMG_2.JPG");
        // Writing to an .xmp path that does not exist makes ExifTool create the sidecar. The label
        // is there to prove later that the program adds to the sidecar instead of replacing it.
        testing::exiftool({"-XMP-xmp:Label=Red", photos + "/IMG_1.xmp"});
        const QByteArray raw = testing::readFile(photos + "/IMG_1.CR2");

        // With --no-pairs the RAW and the JPEG count as separate photos, so the JPEG takes the
        // second number. Together they would share shot_01.
        const Run apart = run({"apply", "--template", "T", "--convention", "K", "--no-pairs", "--dry-run", photos});
        QCOMPARE(apart.code, 0);
        QVERIFY2(apart.out.contains(photos + "/IMG_1.JPG -> " + photos + "/shot_02.JPG"), qPrintable(apart.out));

        const Run r = run({"apply", "--template", "T", "--convention", "K", "--json", photos});
        QCOMPARE(r.code, 0);
        const auto out = nlohmann::ordered_json::parse(r.out.toStdString());
        // Three photos but four moves below: the sidecar is moved along with its shot and does not
        // count as a photo.
        QCOMPARE(out["processed"].get<int>(), 3);
        QStringList moves;
        for (const auto &op : out["operations"])
            moves << QFileInfo(str(op["originalPath"])).fileName() + " -> " + QFileInfo(str(op["newPath"])).fileName() +
                         " (" + str(op["kind"]) + ")";
        QCOMPARE(moves, (QStringList{"IMG_1.CR2 -> shot_01.CR2 (photo)", "IMG_1.JPG -> shot_01.JPG (photo)",
                                     "IMG_1.xmp -> shot_01.xmp (sidecar)", "IMG_2.JPG -> shot_02.JPG (photo)"}));
        // The RAW is renamed but its bytes are the same; the title went into the sidecar, next to
        // the label it already had.
        QCOMPARE(testing::readFile(photos + "/shot_01.CR2"), raw);
        QCOMPARE(testing::exiftool({"-s3", "-XMP-dc:Title", "-XMP-xmp:Label", photos + "/shot_01.xmp"}),
                 QString("Harbour\nRed\n"));
        QCOMPARE(testing::exiftool({"-s3", "-XMP-dc:Title", photos + "/shot_01.JPG"}), QString("Harbour\n"));
        // Read shows the RAW with its sidecar's XMP over it.
        const Run read = run({"read", photos + "/shot_01.CR2"});
        QVERIFY2(read.out.contains("XMP-dc:Title: Harbour") && read.out.contains("IFD0:Model: Canon EOS 350D DIGITAL"),
                 qPrintable(read.out));

        // One undo brings back the whole shot, sidecar included, which also gives the checks below
        // the names they start from.
        QCOMPARE(run({"undo"}).code, 0);
        QCOMPARE(names(), (QStringList{"IMG_1.CR2", "IMG_1.JPG", "IMG_1.xmp", "IMG_2.JPG"}));

        // A photo given alone brings the rest of its shot, and says so; with pairs apart it goes alone.
        const Run alone = run({"apply", "--template", "T", "--convention", "K", "--dry-run", photos + "/IMG_1.JPG"});
        QCOMPARE(alone.code, 0);
        QVERIFY2(alone.err.contains("IMG_1.CR2 and IMG_1.xmp come with IMG_1.JPG\n"), qPrintable(alone.err));
        QVERIFY2(alone.out.contains(photos + "/IMG_1.CR2 -> " + photos + "/shot_01.CR2\n") &&
                     alone.out.contains(photos + "/IMG_1.xmp -> " + photos + "/shot_01.xmp\n"),
                 qPrintable(alone.out));
        const Run single = run({"apply", "--template", "T", "--convention", "K", "--no-pairs", photos + "/IMG_1.JPG"});
        QCOMPARE(single.code, 0);
        QVERIFY(!single.err.contains("come with"));
        // The JPEG alone was renamed; the RAW and the sidecar of the same shot stayed behind.
        QCOMPARE(names(), (QStringList{"IMG_1.CR2", "IMG_1.xmp", "IMG_2.JPG", "shot_01.JPG"}));
    }

    // A write command that would take two minutes is interrupted. The program has to end that
    // command, name the photo it failed for, and exit with 1.
    void interruptStopsAHungCommand() {
        writeLibraryFile("metadata_templates/Default/T.json", R"({"name": "T", "fields": {"XMP.Title": "t"}})");
        writeLibraryFile("rename_conventions/Default/K.json", R"({"name": "K", "pattern": "k_{sequence:3}"})");
        for (int i = 0; i < 5; ++i) testing::writeImage(photos + QString("/p%1.jpg").arg(i));
        // Decides by the first argument alone: -ver, -listw and -j go to the real ExifTool, so
        // starting up and reading work, and any other command sleeps. exec puts the sleep in place
        // of the shell, so ending the process ends the sleep too.
        const QString bin = testing::writeScript(dir->filePath("bin"), "exiftool",
                                                 R"(case "$1" in -ver|-listw|-j) exec /usr/bin/exiftool "$@";; esac
exec sleep 120)");
        QProcess p;
        QProcessEnvironment env = environment(bin.left(bin.lastIndexOf('/')) + ":" + qEnvironmentVariable("PATH"));
        env.insert("BRANTLOW_EXIFTOOL_MODE", "oneshot");
        p.setProcessEnvironment(env);
        p.start(program(), {"apply", "--template", "T", "--convention", "K", photos});
        QVERIFY(p.waitForStarted());
        QByteArray err;
        // Each read empties the buffer, so the text is gathered in err: the progress mark may
        // arrive in pieces, and the part read here is needed again below.
        QTRY_VERIFY_WITH_TIMEOUT((err += p.readAllStandardError()).contains("[1/5]"), 60000);
        // Leaves time for the write of the first photo to get under way, so the signal arrives
        // while the command hangs.
        QTest::qWait(500);
        QElapsedTimer clock;
        clock.start();
        ::kill(pid_t(p.processId()), SIGINT);
        Run r = finish(p);
        // Far less than the 120 seconds of the sleep, so passing this shows that the command was
        // ended and not waited for.
        QVERIFY2(clock.elapsed() < 20000, qPrintable(QString::number(clock.elapsed())));
        r.err.prepend(QString::fromUtf8(err));
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("stopped before the last photo"), qPrintable(r.err));
        QVERIFY2(r.out.contains("warning: Failed writing metadata for " + photos +
                                "/p0.jpg: ExifTool was stopped before it finished"),
                 qPrintable(r.out));
        // No photo was lost and no extra file left next to them.
        QCOMPARE(names().size(), 5);
    }

    // One row for each signal: an interrupt from the keyboard, a request to terminate and a closed
    // terminal must all lead to the same orderly stop.
    void interruptedApplyFinishesThePhotoAndReports_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("INT") << int(SIGINT);
        QTest::newRow("TERM") << int(SIGTERM);
        QTest::newRow("HUP") << int(SIGHUP);
    }
    void interruptedApplyFinishesThePhotoAndReports() {
        QFETCH(int, signal);
        writeLibraryFile("metadata_templates/Default/T.json",
                         R"({"name": "T", "fields": {"XMP.Title": "t", "XMP.Creator": "c"}})");
        writeLibraryFile("rename_conventions/Default/K.json", R"({"name": "K", "pattern": "k_{sequence:3}"})");
        // Enough photos that the run is still under way at the signal: small ones, written a few
        // at a time, take a millisecond each.
        const int count = 200;
        for (int i = 0; i < count; ++i) testing::writeImage(photos + QString("/p%1.jpg").arg(i, 3, 10, QChar('0')));
        QProcess p;
        // Two ExifTools: on a machine of many cores, all photos could be under way at the signal.
        start(p, {"apply", "--template", "T", "--convention", "K", photos}, 2);
        QByteArray out;
        // Renames are printed as they happen, so three arrows mean the run is well under way but
        // far from its end.
        QTRY_VERIFY_WITH_TIMEOUT((out += p.readAllStandardOutput()).count(" -> ") >= 3, 60000);
        ::kill(pid_t(p.processId()), signal);
        Run r = finish(p);
        r.out.prepend(QString::fromUtf8(out));
        QCOMPARE(r.code, 1);
        const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
        // The rename lines are the measure for all that follows: the summary, the message on
        // stderr, the files on disk and the log must each give this same number.
        const qsizetype done = lines.filter(" -> ").size();
        // Fewer than all photos proves that the signal arrived during the run; otherwise the
        // checks below would show nothing about stopping.
        QVERIFY2(done >= 3 && done < count, qPrintable(r.out));
        QVERIFY(r.out.contains(QString("Processed %1 photos: %1 metadata writes, %1 renames.").arg(done)));
        QVERIFY2(
            r.err.contains(QString("stopped before the last photo: %1 of %2 photos processed").arg(done).arg(count)),
            qPrintable(r.err));
        QCOMPARE(names().filter("k_").size(), done);
        // The photos not reached keep their old names, so the total does not change.
        QCOMPARE(names().size(), count);
        const auto log = nlohmann::ordered_json::parse(
            testing::readFile(home + "/Documents/apply_logs/last_apply.json").toStdString());
        QCOMPARE(qsizetype(log["operations"].size()), done);
        // A run that stops in order leaves its finished log and no journal. A journal left behind
        // is the mark of a killed run, as the next test shows.
        QCOMPARE(QDir(home + "/Documents/apply_logs").entryList({"*.journal"}), QStringList());
    }

    // Two applies killed together each keep a record, which names exactly the renames on disk;
    // undo puts them back one apply at a time, newest first, names and metadata.
    void killedAppliesAreEachUndone() {
        writeLibraryFile("metadata_templates/Default/T.json", R"({"name": "T", "fields": {"XMP.Title": "t"}})");
        writeLibraryFile("rename_conventions/Default/K.json", R"({"name": "K", "pattern": "k_{sequence:3}"})");
        QStringList folders{photos + "/one", photos + "/two"}, original;
        // Enough photos that neither apply ends before both are under way.
        for (int i = 0; i < 200; ++i) original << QString("p%1.jpg").arg(i, 3, 10, QChar('0'));
        // The content of each photo before the applies, by full path, to compare with after the
        // undo.
        QMap<QString, QByteArray> bytes;
        for (const QString &folder : folders)
            for (const QString &name : original) {
                testing::writeImage(folder + "/" + name);
                bytes.insert(folder + "/" + name, testing::readFile(folder + "/" + name));
            }
        QProcess one, two;
        start(one, {"apply", "--template", "T", "--convention", "K", folders[0]});
        start(two, {"apply", "--template", "T", "--convention", "K", folders[1]});
        QByteArray outOne, outTwo;
        // A single & evaluates both sides on each try, so both outputs are read all the time. With
        // && the second program's output would stay unread until the first had its four lines.
        QTRY_VERIFY_WITH_TIMEOUT(((outOne += one.readAllStandardOutput()).count(" -> ") >= 4) &
                                     ((outTwo += two.readAllStandardOutput()).count(" -> ") >= 4),
                                 60000);
        one.kill();
        two.kill();
        one.waitForFinished();
        two.waitForFinished();
        const QString documents = home + "/Documents";
        // SIGKILL left neither program time to finish its record, so each has its journal on disk.
        QCOMPARE(QDir(documents + "/apply_logs").entryList({"*.journal"}).size(), 2);
        QSet<QString> undone;
        for (int i = 0; i < 2; ++i) {
            const Run r = run({"undo"});
            QCOMPARE(r.code, 0);
            const QString first = r.out.section('\n', 0, 0);
            QVERIFY2(first.startsWith("Undoing the apply of ") &&
                         first.endsWith(" (template \"T\", rule \"K\"), interrupted."),
                     qPrintable(first));
            // Which apply counts as the newest depends on timing, so the folder is found from the
            // first line of the output, and either order passes.
            for (const QString &folder : folders) {
                if (!first.contains(" in " + QFileInfo(folder).canonicalFilePath() + " (")) continue;
                undone.insert(folder);
                // Every photo that had been renamed is back, and nothing else moved.
                QCOMPARE(r.out.count(" -> "), r.out.count(QFileInfo(folder).canonicalFilePath() + "/k_"));
                QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name), original);
                // And every photo holds its metadata of before, the one being written when killed too.
                for (const QString &name : original)
                    QVERIFY2(testing::readFile(folder + "/" + name) == bytes.value(folder + "/" + name),
                             qPrintable(name));
            }
            QVERIFY(r.out.contains("Restored "));
        }
        // Two undos, two folders: neither apply was undone twice or passed over.
        QCOMPARE(undone, (QSet<QString>{folders[0], folders[1]}));
        QCOMPARE(QDir(documents + "/apply_logs").entryList({"*.journal"}), QStringList());
        // With nothing left to undo the program says so and exits with 1.
        const Run none = run({"undo"});
        QCOMPARE(none.code, 1);
        QCOMPARE(none.err, QString("brantlow-metadata: Every recorded apply has been undone.\n"));
    }

    // A copy run killed part-way leaves only finished copies (its temporary ones go with the next
    // run), the next run completes it without a duplicate, and undo removes them all.
    void aKilledCopyIsCompletedThenUndone() {
        writeLibraryFile("metadata_templates/Default/T.json", R"({"name": "T", "fields": {"XMP.Title": "t"}})");
        writeLibraryFile("rename_conventions/Default/K.json",
                         R"({"name": "K", "pattern": "k_{sequence:3}", "folderPattern": "{taken:year}"})");
        const QString card = photos + "/DCIM", archive = home + "/archive";
        // Enough photos that the kill lands while they are copied, however fast the copy runs.
        constexpr int kPhotos = 400;
        QMap<QString, QByteArray> bytes;
        for (int i = 0; i < kPhotos; ++i) {
            // Spreads the photos over two folders, as a card does: number 3 becomes
            // 101CANON/IMG_0003.JPG. This is why the runs need --recursive.
            const QString path = QString("%1/%2CANON/IMG_%3.JPG").arg(card).arg(100 + i % 2).arg(i, 4, 10, QChar('0'));
            QDir().mkpath(QFileInfo(path).path());
            // Different widths give different files. With identical ones, a photo copied before
            // could not be told from a new one.
            testing::writeImage(path, 40 + i, 30);  // each its own content
            bytes.insert(path, testing::readFile(path));
        }
        QProcess killed;
        start(killed, {"apply", "--template", "T", "--convention", "K", "--copy-to", archive, "--recursive", photos});
        QByteArray out;
        QTRY_VERIFY_WITH_TIMEOUT((out += killed.readAllStandardOutput()).count(" -> ") >= 5, 60000);
        killed.kill();
        killed.waitForFinished();
        // The images are made during the test, so the folder from {taken:year} is expected to be
        // the current year. Hidden files are listed too, so that a temporary copy left behind
        // would show.
        auto copies = [&] {
            QStringList names = QDir(archive + "/" + QString::number(QDate::currentDate().year()))
                                    .entryList(QDir::Files | QDir::Hidden, QDir::Name);
            return names;
        };
        // Fewer files than photos proves that the kill landed before the copying was done.
        QVERIFY2(copies().size() < kPhotos, qPrintable(QString::number(copies().size())));

        const Run rest =
            run({"apply", "--template", "T", "--convention", "K", "--copy-to", archive, "--recursive", photos});
        QCOMPARE(rest.code, 0);
        // New copies and photos already there must add up to 400: a second run that prints 395
        // copies has to report 5 as already imported.
        QVERIFY2(rest.out.contains(QString("%1 photos already imported").arg(kPhotos - rest.out.count(" -> "))),
                 qPrintable(rest.out));
        QStringList expected;
        for (int i = 1; i <= kPhotos; ++i) expected << QString("k_%1.JPG").arg(i, 3, 10, QChar('0'));
        // Exactly k_001 to k_400: no gap, no number used twice, and no temporary file from the
        // killed run.
        QCOMPARE(copies(), expected);

        // Undo takes the second run, then the killed one; the card never changed.
        QCOMPARE(run({"undo"}).code, 0);
        const Run first = run({"undo"});
        QCOMPARE(first.code, 0);
        QVERIFY2(first.out.contains(", interrupted."), qPrintable(first.out));
        // The archive did not exist before the first run, so undo has to remove the folders along
        // with the copies.
        QVERIFY(!QFileInfo::exists(archive));
        for (auto it = bytes.begin(); it != bytes.end(); ++it) QVERIFY(testing::readFile(it.key()) == it.value());
    }

    // A destination that cannot take a photo (a full disk: here the file size limit) fails that
    // photo at once, leaving no temporary file; the others are copied and the exit code is 1. A
    // destination on the card itself is never walked: copied again, nothing is copied twice.
    void aFullDestinationAndADestinationOnTheCard() {
        writeLibraryFile("metadata_templates/Default/T.json", R"({"name": "T", "fields": {"XMP.Title": "t"}})");
        const QString card = photos + "/DCIM", archive = photos + "/archive";
        testing::writeImage(card + "/IMG_1.JPG");
        testing::writeImage(card + "/IMG_2.JPG", 50, 40);
        // A whole JPEG followed by two million zero bytes: still readable as an image, but over
        // the limit of 1,000,000 bytes set below, which the two small photos stay under.
        QByteArray big = testing::readFile(card + "/IMG_1.JPG");
        big.append(QByteArray(2'000'000, '\0'));  // after the image's end, as some cameras leave it
        testing::writeFile(card + "/IMG_3.JPG", big);
        QProcess limited;
        limited.setProcessEnvironment(environment());
        // Going over the file size limit normally kills a process with SIGXFSZ. The shell ignores
        // that signal, and an ignored signal stays ignored across exec, so the write fails with
        // "File too large" instead. The word "sh" becomes $0, and what follows it is the command
        // run by "$@".
        limited.start("/bin/sh", {"-c", R"(trap "" XFSZ; exec prlimit --fsize=1000000 -- "$@")", "sh", program(),
                                  "apply", "--template", "T", "--convention", "Default Pattern", "--copy-to", archive,
                                  "--recursive", photos});
        const Run full = finish(limited);
        QCOMPARE(full.code, 1);
        QVERIFY2(full.out.contains("Copied 2 photos into " + archive) &&
                     full.out.contains("1 photo could not be copied") &&
                     full.out.contains("warning: Copy failed for " + card + "/IMG_3.JPG: File too large"),
                 qPrintable(full.out));
        const auto copies = [&] { return QDir(archive).entryList(QDir::Files | QDir::Hidden, QDir::Name); };
        // The list includes hidden files, so exactly two entries also means that the failed copy
        // left no temporary file.
        QCOMPARE(copies().size(), 2);

        // Without the limit the run copies just the photo that failed. The archive lies inside the
        // folder given, yet 2 photos count as already imported: its own copies are not taken as
        // further sources.
        const Run again = run({"apply", "--template", "T", "--convention", "Default Pattern", "--copy-to", archive,
                               "--recursive", photos});
        QCOMPARE(again.code, 0);
        QVERIFY2(again.out.contains("Copied 1 photo ") && again.out.contains("2 photos already imported") &&
                     !again.out.contains("warning:"),
                 qPrintable(again.out));
        QCOMPARE(copies().size(), 3);
    }

    // A phone's video, its time UTC: named by the day in the machine's zone, or as the camera's own
    // clock with --video-times local; copied to an archive and a backup, with the card's account.
    void videosTheirTimesAndTheCardsAccount() {
        writeLibraryFile("metadata_templates/Default/T.json", R"({"name": "T", "fields": {"XMP.Title": "t"}})");
        writeLibraryFile("rename_conventions/Default/Day.json",
                         R"({"name": "Day", "pattern": "{taken:year}{taken:month}{taken:day}"})");
        const QString card = photos + "/card";
        QDir().mkpath(card + "/DCIM/100APPLE");
        QVERIFY(QFile::copy(testing::fixture("video/quicktime.mov"), card + "/DCIM/100APPLE/IMG_0001.MOV"));
        // QuickTime keeps this time in UTC. 23:30 on 1 June is 01:30 on 2 June in Berlin's summer
        // time, so the copy is named 20230602, while --video-times local takes the time as written
        // and gives 20230601.
        testing::exiftool({"-q", "-overwrite_original", "-QuickTime:CreateDate=2023:06:01 23:30:00",
                           card + "/DCIM/100APPLE/IMG_0001.MOV"});
        // Not a photo or video, so it is not copied; the account must still mention it as a file
        // that exists on the card alone.
        testing::writeFile(card + "/DCIM/100APPLE/NOTES.TXT", "notes");
        const auto apply = [&](const QStringList &extra) {
            QProcess process;
            QProcessEnvironment env = environment();
            // Fixes the zone, so that the expected day does not depend on the machine the test
            // runs on.
            env.insert("TZ", "Europe/Berlin");
            process.setProcessEnvironment(env);
            process.start(program(), QStringList{"apply", "--template", "T", "--convention", "Day"} + extra +
                                         QStringList{"--recursive", card});
            return finish(process);
        };
        const QString archive = photos + "/archive", backup = photos + "/backup";
        const Run copied = apply({"--copy-to", archive, "--backup-to", backup, "--json"});
        QCOMPARE(copied.code, 0);
        const QJsonObject account = QJsonDocument::fromJson(copied.out.toUtf8()).object().value("account").toObject();
        QCOMPARE(account.value("safeToFormat").toBool(), true);
        QCOMPARE(account.value("line").toString(),
                 QString("The photo or video of the card is in %1 and %2: safe to format (1 other file is only on the "
                         "card)")
                     .arg(archive, backup));
        // The video and the text file: the account covers files that were not copied too.
        QCOMPARE(account.value("files").toArray().size(), 2);
        for (const QString &root : {archive, backup})
            QVERIFY(testing::readFile(root + "/20230602.MOV") == testing::readFile(archive + "/20230602.MOV"));
        QCOMPARE(testing::exiftool({"-s3", "-XMP-dc:Title", backup + "/20230602.MOV"}).trimmed(), QString("t"));

        const Run local = apply({"--copy-to", photos + "/local", "--video-times", "local"});
        QCOMPARE(local.code, 0);
        QVERIFY2(QFileInfo::exists(photos + "/local/20230601.MOV"), qPrintable(local.out));
        QVERIFY2(local.out.contains("safe to format"), qPrintable(local.out));

        // A backup needs a --copy-to beside it, and "zulu" is no known choice for the video times;
        // both are usage errors.
        QCOMPARE(run({"apply", "--template", "T", "--convention", "Day", "--backup-to", backup, card}).code, 2);
        QCOMPARE(run({"apply", "--template", "T", "--convention", "Day", "--video-times", "zulu", card}).code, 2);
    }

    // The name holds "%3", which QString::arg() would take for a placeholder if the name were put
    // into a message before later arguments. The message must show it as typed.
    void itemsChosenByFolderAndNamesKeptAsTyped() {
        writeLibraryFile("metadata_templates/A/Same.json",
                         R"({"name": "50%3 off", "fields": {"XMP.Title": "from A"}})");
        writeLibraryFile("metadata_templates/B/Same.json",
                         R"({"name": "50%3 off", "fields": {"XMP.Title": "from B"}})");
        testing::writeImage(photos + "/a.jpg");
        const Run several = run({"apply", "--template", "50%3 off", "--convention", "Default Pattern", photos});
        QCOMPARE(several.code, 2);
        QVERIFY2(several.err.contains("metadata template \"50%3 off\" names 2 items"), qPrintable(several.err));
        // Folder and id together choose one of the two templates; the id is the file name "Same",
        // not the name inside the file. Conventions can be given in the same way.
        const Run chosen = run({"apply", "--template", "B/Same", "--convention", "Default/Default Pattern", photos});
        QCOMPARE(chosen.code, 0);
        QCOMPARE(testing::exiftool({"-s3", "-XMP-dc:Title", photos + "/" + names().first()}).trimmed(),
                 QString("from B"));
    }

    void eachPhotoOnceAndOddNamesNamed() {
        writeLibraryFile("metadata_templates/Default/Empty.json", R"({"name": "Empty", "fields": {}})");
        testing::writeImage(photos + "/a.jpg");
        // A link to the photo folder makes each photo reachable by two paths. The same file
        // reached again through the link has to count as given twice.
        QVERIFY(QFile::link(photos, dir->filePath("linked")));
        // A name that is not valid UTF-8.
        const QByteArray odd = QFile::encodeName(photos) + "/odd\xff.jpg";
        // If open() fails it returns -1 and close() then fails as well, so one check covers both
        // calls.
        QVERIFY(::close(::open(odd.constData(), O_CREAT | O_WRONLY, 0644)) == 0);
        const Run r =
            run({"apply", "--template", "Empty", "--convention", "Default Pattern", photos, dir->filePath("linked")});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.err.contains("(the file name is not valid UTF-8)"), qPrintable(r.err));
        QVERIFY2(r.err.contains("skipped: " + dir->filePath("linked") + "/a.jpg (given more than once)"),
                 qPrintable(r.err));
        QVERIFY(r.out.contains("Processed 1 photo:"));
    }

    void unreadableLibraryFolderIsNamedAndLeftOut() {
        writeLibraryFile("metadata_templates/Default/Ok.json", R"({"name": "Ok", "fields": {}})");
        writeLibraryFile("metadata_templates/Locked/Hidden.json", R"({"name": "Hidden", "fields": {}})");
        const QString locked = home + "/Documents/metadata_templates/Locked";
        Run r;
        if (::geteuid() == 0) {
            // Root lists any folder: run the program as an ordinary user, who may use the rest.
            if (QStandardPaths::findExecutable("setpriv").isEmpty()) QSKIP("root, and no setpriv to drop it");
            // QTemporaryDir makes its folder for the owner alone, so it has to be opened for the
            // other user. The capital X adds the execute right to folders, and to files only if
            // they already have it.
            QProcess::execute("chmod", {"-R", "a+rwX", dir->path()});
            // Reaching a folder needs the right to pass through its parent as well.
            QProcess::execute("chmod", {"a+x", QFileInfo(dir->path()).absolutePath()});
            // Has to come after the recursive chmod, which would open the folder again.
            QProcess::execute("chmod", {"0", locked});
            QProcess p;
            p.setProcessEnvironment(environment());
            p.start("setpriv",
                    QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", program(), "list", "templates"});
            r = finish(p);
        } else {
            // Without the right to read, the folder cannot be listed by its own owner.
            QFile::setPermissions(locked, QFileDevice::WriteOwner);
            r = run({"list", "templates"});
        }
        // Given back before the checks, because a failed QCOMPARE returns at once and
        // QTemporaryDir could not then delete the locked folder.
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QString("  Ok  [id: Ok] [folder: Default]\n"));
        // Left out but not passed over in silence: the folder is named on stderr, while the exit
        // code stays 0.
        QVERIFY2(r.err.contains("could not read: " + locked), qPrintable(r.err));
    }

    // The log is what undo works from. An apply that finds no photos must not replace it, or the
    // last real apply could no longer be taken back.
    void applyWithNothingToApplyKeepsTheUndoLog() {
        writeLibraryFile("metadata_templates/Default/Empty.json", R"({"name": "Empty", "fields": {}})");
        testing::writeImage(photos + "/a.jpg");
        testing::writeFile(photos + "/._a.jpg", "companion file");
        const QString log = home + "/Documents/apply_logs/last_apply.json";
        QCOMPARE(run({"apply", "--template", "Empty", "--convention", "Default Pattern", photos}).code, 0);
        const QByteArray lastApply = testing::readFile(log);
        QVERIFY(lastApply.contains("/a.jpg"));
        QVERIFY(!lastApply.contains("._a.jpg"));  // hidden files in a folder are not photos
        const Run nothing =
            run({"apply", "--template", "Empty", "--convention", "Default Pattern", photos + "/gone.jpg"});
        QCOMPARE(nothing.code, 1);
        QVERIFY(nothing.err.endsWith("brantlow-metadata: no photos to apply\n"));
        // Compared byte for byte with the log of the first run.
        QCOMPARE(testing::readFile(log), lastApply);
    }
};

// A class with Q_OBJECT that is defined in a .cpp file needs the code moc generates for it
// included in that same file, after the class; without the include below the program would not
// link.
BRANTLOW_TEST_MAIN(CliTest)
#include "tst_cli.moc"
