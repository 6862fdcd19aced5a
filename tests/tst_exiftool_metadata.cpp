/*
 * Checks how a photo's metadata becomes ExifTool command lines and how ExifTool's answers become
 * ordered tag maps, warnings and write counts. It works against two back ends: a shell script that
 * logs its arguments and gives canned answers, which lets tests pin exact commands, and the real
 * program, whose written files are read back. Every test that needs a tool builds its own in a new
 * temporary folder, so tests share no files. Several tests do the same job twice in two folders,
 * once the plain way and once the quick way, and require the same outcome. Slots ending in "_data"
 * fill tables, and the slot of the same name then runs once per row, taking its columns by name
 * with QFETCH.
 */
#include "services/exiftool/exiftool_service.h"
#include "services/exiftool/exiftool_session.h"
#include "services/exiftool/shared_writes.h"
#include "support/exif_faults.h"
#include "support/exiftool_fakes.h"
#include "support/test_support.h"

#include <sys/stat.h>
#include "platform/errors.h"

#include <unistd.h>
#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <future>
#include <latch>
#include <nlohmann/json.hpp>

using testing::FakeAssets;
using testing::RecordingRunner;

// Makes these types usable as columns of the data tables, which hold each cell by its meta type.
// The macro specialises a template of Qt's own, so it has to stand at global scope, outside the
// unnamed namespace below.
Q_DECLARE_METATYPE(OrderedMap)
Q_DECLARE_METATYPE(MetadataMergeStrategy)
Q_DECLARE_METATYPE(RawMetadata)

namespace {

// "key=value" per entry, in order: readable when a comparison fails.
QStringList entries(const OrderedMap &map) {
    QStringList out;
    // The list keeps the map's order, so comparing two results this way also fails when the same
    // tags come in another order.
    for (const auto &[key, value] : map) out.append(key + "=" + value);
    return out;
}

// Builds a service whose folders and processes the test decides. The first seam gives appDir,
// where FakeExifTool puts its script and RealExifTool leaves the folder empty; the third gives a
// "support" folder inside it. With longLived the service gets one session to keep a process in,
// otherwise an empty list. oneShotProcesses is passed on in both cases and matters to the thread
// test, which sets it to 1.
std::unique_ptr<ExifToolService> serviceBeside(const QString &appDir, std::shared_ptr<ProcessRunner> runner,
                                               bool longLived = false, int timeoutMs = 30000,
                                               int oneShotProcesses = ExifToolService::defaultProcessCount()) {
    auto assets = std::make_shared<FakeAssets>();
    assets->files["assets/tools/" BRANTLOW_ASSET_PLATFORM "/x64/exiftool"] = "PLACEHOLDER_BINARY";
    std::vector<std::shared_ptr<ExifToolSession>> sessions;
    if (longLived) sessions.push_back(std::make_shared<ExifToolSession>());
    return std::make_unique<ExifToolService>(
        MetadataTagMapper(),
        ExifToolService::Seams{[appDir] { return appDir; }, assets, [appDir] { return appDir + "/support"; },
                               std::move(runner), std::move(sessions), timeoutMs, false, oneShotProcesses});
}

// A stand-in ExifTool in a temporary folder. It logs every command except the probe, answers
// "-j" with the file read.out (or fails with read.err), fails the clear with clear.err, fails the
// write whose tag argument begins with the text of fail.tag, crashes when "crash" exists and hangs
// when "hang" does.
struct FakeExifTool {
    // Declared first because the photo's path is made from it, and so destroyed last: the service
    // is gone before the folder with its script, answers and log is removed.
    QTemporaryDir dir;
    std::unique_ptr<ExifToolService> service;
    QString photo = dir.filePath("photo one.jpg");

    // The order of the script's checks carries meaning. The -ver and -listw questions exit before
    // the log line, so calls() holds reads and writes only. Logging comes before "crash" and
    // "hang", so a command that dies or stalls still counts as one call. A read looks for read.err
    // before read.out, and a clear is known by its second argument, so it exits before fail.tag is
    // looked at.
    explicit FakeExifTool(int timeoutMs = 30000) {
        // The script ends each argument with byte 037 and each command with byte 036, since values
        // under test hold commas, quotes and line breaks that would spoil a line-based log. "exec
        // sleep" replaces the shell instead of starting a child, so ending the process at its time
        // limit ends the sleep too.
        testing::writeScript(dir.path(), "exiftool", R"(d=$(dirname "$0")
[ "$1" = -ver ] && echo 12.57 && exit 0
[ "$1" = -listw ] && cat "$d/listw.out" && exit 0
for a in "$@"; do printf '%s\037' "$a"; done >> "$d/calls.log"; printf '\036' >> "$d/calls.log"
[ -f "$d/crash" ] && kill -SEGV $$
[ -f "$d/hang" ] && exec sleep 60
if [ "$1" = -j ]; then
  if [ -f "$d/read.err" ]; then cat "$d/read.err" >&2; exit 2; fi
  cat "$d/read.out"; exit 0
fi
if [ "$2" = -XMP-dc:all= ]; then
  if [ -f "$d/clear.err" ]; then cat "$d/clear.err" >&2; exit 1; fi
  exit 0
fi
if [ -f "$d/fail.tag" ]; then
  fail=$(cat "$d/fail.tag")
  for a in "$@"; do case "$a" in "$fail"*) echo "Error: cannot write $fail" >&2; exit 1;; esac; done
fi
exit 0)");
        testing::writeFile(photo, "not read by the fake");
        // The real ExifTool's list, taken once: listing takes it most of a second, more than a
        // short time limit allows on a busy machine.
        static const QByteArray writable = testing::exiftool({"-listw"}).toUtf8();
        set("listw.out", writable);
        service = serviceBeside(dir.path(), qprocessRunner(), false, timeoutMs);
    }
    // Writes one of the files the script looks for. The script checks them anew on each run, so a
    // test can change the tool's behaviour midway without building another service.
    void set(const QString &name, const QByteArray &content) { testing::writeFile(dir.filePath(name), content); }
    // Each logged command's arguments.
    QList<QStringList> calls() const {
        // Undoes the script's two separators. A log of "-j", 037, "photo", 037, 036 splits at 036
        // into one command and an empty rest, which is skipped; the command splits at 037 into
        // "-j", "photo" and an empty piece, which removeLast drops. Arguments that are themselves
        // empty survive, because just the piece after the final separator goes. An empty log gives
        // an empty list.
        QList<QStringList> out;
        for (const QByteArray &call : testing::readFile(dir.filePath("calls.log")).split('\036')) {
            if (call.isEmpty()) continue;
            QStringList args = QString::fromUtf8(call).split(QChar(0x1f));
            args.removeLast();
            out.append(args);
        }
        return out;
    }
};

// The real ExifTool, found on the system; the runner counts its commands.
struct RealExifTool {
    // The order of these members matters: the constructor's initialiser uses both the folder and
    // the runner to build the service, so they have to be declared before it. They also outlive it
    // when the struct is destroyed.
    QTemporaryDir dir;
    std::shared_ptr<RecordingRunner> runner = std::make_shared<RecordingRunner>();
    std::unique_ptr<ExifToolService> service;

    // The "app" folder holds no program, so the service has to find ExifTool elsewhere. Finding it
    // is done here and the runner cleared afterwards, so commands() starts from zero and counts
    // just what the test itself causes.
    explicit RealExifTool(bool longLived = false, int oneShotProcesses = ExifToolService::defaultProcessCount())
        : service(serviceBeside(dir.filePath("app"), runner, longLived, 30000, oneShotProcesses)) {
        QDir().mkpath(dir.filePath("app"));
        service->ensureBinaryReady();
        runner->clear();
    }
    // Test photos go into "photos", apart from "app", so a test can list that folder and see
    // whether a write left a backup or a temporary file beside the photo.
    QString photo(const QString &name) {
        const QString path = dir.filePath("photos/" + name);
        testing::writeImage(path);
        return path;
    }
    // Commands run, apart from the one that asks which tags are writable.
    int commands() const {
        // The question about writable tags is left out because when it is asked depends on which
        // call needs the list first; counting it would make the expected numbers depend on that.
        // The tests that use this count all build RealExifTool without the long-lived session.
        int n = 0;
        for (const auto &c : runner->calls())
            if (c.arguments != QStringList{"-listw"}) ++n;
        return n;
    }
};

// The map without what changes from one read to the next (the time, a new GUID, ...).
OrderedMap steady(OrderedMap map) {
    // The values are blanked instead of the keys being removed, and set also adds a key that is
    // missing, so afterwards each map holds all four. Reading a file can itself change its access
    // date, which is why that one is here beside ExifTool's own clock and GUID tags.
    for (const char *key : {"ExifTool:NewGUID", "ExifTool:Now", "ExifTool:ProcessingTime", "System:FileAccessDate"})
        map.set(key, "");
    return map;
}

// Hidden files are included so that a leftover whose name starts with a dot is seen as well. Names
// come sorted, which is why a test expecting more than one has to sort its own list.
QStringList fileNames(const QString &folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }

// Real camera photos (tests/fixtures/camera). Each makes ExifTool warn when it writes EXIF into
// it, or, for those named "error", refuse to.
const QStringList kCameraFixtures{"camera/infiray-ifd0-order.jpg",
                                  "camera/reconyx-exififd-order.jpg",
                                  "camera/canon-rebel-t3i-makernotes-base.jpg",
                                  "camera/canon-s300-makernotes-offsets.jpg",
                                  "camera/gopro-makernotes.jpg",
                                  "camera/fujifilm-dx5-minor-error.jpg",
                                  "camera/canon-s30-interop-error.jpg"};

// A test photo by kind: "shuffled.jpg" has camera EXIF whose directory entries are out of order,
// as many cameras write them; "fixture:<name>" is a real camera photo; "notes.jpg" is text;
// "missing.jpg" is not made; any other name is a small image of its extension with some tags.
void makePhoto(const QString &path, const QString &kind) {
    // The 8 passed to mid is the length of "fixture:", so "fixture:camera/gopro-makernotes.jpg"
    // reads the fixture "camera/gopro-makernotes.jpg". The bytes are copied, so tests write to the
    // copy and leave the fixture as it is.
    if (kind.startsWith("fixture:")) {
        testing::writeFile(path, testing::readFile(testing::fixture(kind.mid(8))));
    } else if (kind == "notes.jpg") {
        testing::writeFile(path, "just text");
    } else if (kind == "shuffled.jpg") {
        testing::writeImage(path);
        // The tags have to be written before the shuffle, since a new image has no EXIF entries to
        // put out of order. The values marked "Old" give a later merge something to overwrite.
        testing::exiftool({"-overwrite_original", "-Make=Canon", "-Model=Canon EOS R6", "-ISO=400", "-FNumber=5.6",
                           "-ExposureTime=1/250", "-Artist=Old", "-XMP-dc:Title=Old", path});
        QByteArray bytes = testing::readFile(path);
        // A failed check in a helper marks the test as failed but returns from this function only;
        // the calling test goes on with the photo in its unshuffled state.
        QVERIFY(exif_faults::shuffleExifEntries(bytes));
        testing::writeFile(path, bytes);
    } else if (kind != "missing.jpg") {
        testing::writeImage(path);
        // Title, keywords and artist are seeded in three different places (XMP, IPTC and EXIF), so
        // a write to this photo meets existing values in each. It also gives a PNG an IPTC block,
        // which a plain made image lacks; fileWarningsKeepTheSingleWrite depends on that.
        testing::exiftool({"-overwrite_original", "-XMP-dc:Title=Old", "-IPTC:Keywords=old", "-EXIF:Artist=Old", path});
    }
}

// A name for the photo of a kind.
QString photoName(const QString &kind) { return kind.startsWith("fixture:") ? QFileInfo(kind).fileName() : kind; }

// What ExifTool reads in a file, apart from what tells two files apart.
QString dumpOf(const QString &path) {
    // The parse is told not to throw. Output that is no JSON, as for a file that does not exist,
    // becomes a discarded value, and dumping it gives the same text each time, so two such files
    // compare as equal. The system group is left out for its names and times, and the two digests
    // because they are checksums of IPTC bytes whose order may differ.
    auto json =
        nlohmann::ordered_json::parse(testing::exiftool({"-j", "-G1", "-a", "--System:all", "--ExifTool:all",
                                                         "--File:CurrentIPTCDigest", "--Photoshop:IPTCDigest", path})
                                          .toStdString(),
                                      nullptr, false);
    // ExifTool adds SourceFile to each JSON object whatever tags are asked for, and it holds the
    // path, so no option above removes it.
    if (json.is_array() && !json.empty()) json[0].erase("SourceFile");
    return QString::fromStdString(json.dump(1));
}

// Two writes of like photos in two folders gave the same: warnings, writes and the files written.
void compareWrites(const MetadataWriteResult &got, const MetadataWriteResult &expected, const QStringList &written,
                   const QStringList &folders) {
    // Index 0 is the expected side and index 1 the one under test, in the warnings as in "folders"
    // and "written"; a caller that swaps them would replace the wrong folder name and see a false
    // difference. The warnings are copied because the results are const. After replacing,
    // "<folder>/0-a.jpg: ..." reads the same from both.
    QStringList warnings[2] = {expected.warnings, got.warnings};
    for (int f = 0; f < 2; ++f)
        for (QString &w : warnings[f]) w.replace(folders[f], "<folder>");
    // Like other checks in helpers, a mismatch here ends this function alone, so a caller looping
    // over photos still compares the remaining ones and reports them too.
    QCOMPARE(warnings[1], warnings[0]);
    QCOMPARE(got.writes, expected.writes);
    QCOMPARE(dumpOf(written[1]), dumpOf(written[0]));
}

}  // namespace

// Each private slot not ending in "_data" is one test, run in the order declared. The class has no
// fields: everything a test needs lives in its own locals, so a single slot can be run by name,
// and an early return from a failed check leaves nothing behind for the next.
class ExifToolMetadataTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // ---- Reading ----

    void valueTextForms_data() {
        // Pins the text a JSON value turns into. Strings pass through untouched: " 1.50, padded "
        // keeps its spaces and its trailing zero. Numbers with a point or an exponent go through a
        // double and come out with the fewest digits that read back as the same double, so 12.570
        // gives 12.57, yet a whole value keeps ".0" to stay distinct from an integer.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");
        QTest::newRow("string unchanged") << QByteArray(R"(" 1.50, padded ")") << " 1.50, padded ";
        QTest::newRow("escaped string") << QByteArray(R"("caf\u00e9\n\"x\"")") << "café\n\"x\"";
        QTest::newRow("integer") << QByteArray("400") << "400";
        QTest::newRow("negative integer") << QByteArray("-17") << "-17";
        // Integers stay exact up to the largest unsigned 64-bit value. Reading them through a
        // double would lose the last digits here, since a double holds 53 bits of precision.
        QTest::newRow("largest unsigned") << QByteArray("18446744073709551615") << "18446744073709551615";
        QTest::newRow("fraction") << QByteArray("2.8") << "2.8";
        QTest::newRow("trailing zeros") << QByteArray("12.570") << "12.57";
        QTest::newRow("whole with point") << QByteArray("1.0") << "1.0";
        QTest::newRow("zero with point") << QByteArray("0.0") << "0.0";
        QTest::newRow("negative zero") << QByteArray("-0.0") << "-0.0";
        QTest::newRow("exponent, whole") << QByteArray("1e2") << "100.0";
        QTest::newRow("shortest round trip") << QByteArray("0.30000000000000004") << "0.30000000000000004";
        QTest::newRow("too many digits") << QByteArray("0.1000000000000000055511151231257827") << "0.1";
        QTest::newRow("small plain") << QByteArray("-0.0000123") << "-0.0000123";
        // The two rows from here mark the lower border between plain and scientific form: 1e-6 is
        // still written out as 0.000001, while 9.5e-7 is not.
        QTest::newRow("smallest plain") << QByteArray("1e-6") << "0.000001";
        QTest::newRow("small scientific") << QByteArray("9.5e-7") << "9.5e-7";
        QTest::newRow("smallest double") << QByteArray("5e-324") << "5e-324";
        // The upper border: 1e20 is written out in full with ".0", and from 1e21 on the scientific
        // form is used, with a "+" before a positive exponent.
        QTest::newRow("largest plain") << QByteArray("1e20") << "100000000000000000000.0";
        QTest::newRow("large scientific") << QByteArray("1e21") << "1e+21";
        QTest::newRow("negative large") << QByteArray("-1.25e22") << "-1.25e+22";
        QTest::newRow("largest double") << QByteArray("1.7976931348623157e308") << "1.7976931348623157e+308";
        // This integer is larger than 18446744073709551615, so it can only be held as a double. It
        // therefore follows the rules for large fractions and keeps 17 significant digits instead
        // of all 30.
        QTest::newRow("integer beyond 64 bits")
            << QByteArray("123456789012345678901234567890") << "1.2345678901234568e+29";
        QTest::newRow("true") << QByteArray("true") << "true";
        QTest::newRow("false") << QByteArray("false") << "false";
        QTest::newRow("null") << QByteArray("null") << "null";
        // Lists and objects are joined with ", " and their strings are not quoted, so the text
        // cannot be taken apart again: in the mixed list below, the single item "x, y" looks like
        // two. Elements follow the same rules as single values, which is why 2.50 becomes 2.5
        // there.
        QTest::newRow("list") << QByteArray(R"(["a", "b"])") << "[a, b]";
        QTest::newRow("empty list") << QByteArray("[]") << "[]";
        QTest::newRow("mixed list") << QByteArray(R"([1, 2.50, null, [true, "x, y"]])")
                                    << "[1, 2.5, null, [true, x, y]]";
        // Keys stay in the order of the document, "z" before "a"; a map that sorts its keys would
        // fail this row.
        QTest::newRow("object") << QByteArray(R"({"z": "v", "a": 1.0, "n": {"k": []}})")
                                << "{z: v, a: 1.0, n: {k: []}}";
        QTest::newRow("empty object") << QByteArray("{}") << "{}";
    }
    void valueTextForms() {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        FakeExifTool tool;
        // The value is placed in a whole ExifTool answer and read through the public call, so the
        // row covers parsing as well as formatting. SourceFile is there because a real answer has
        // it, and the expected list shows that it is dropped.
        tool.set("read.out", R"([{"SourceFile": "x.jpg", "Test:Value": )" + json + "}]");
        QCOMPARE(entries(tool.service->readMetadata(tool.photo)), QStringList{"Test:Value=" + expected});
    }

    void documentShapes_data() {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("empty array") << QByteArray("[]\n") << QStringList();
        QTest::newRow("source file only") << QByteArray(R"([{"SourceFile": "a.jpg"}])") << QStringList();
        // B:Two appears twice. The later value 3 wins but stays at the place of the first, so
        // B:Two still comes before A:One.
        QTest::newRow("order kept, repeat replaces in place")
            << QByteArray(R"([{"B:Two": "2", "SourceFile": "a.jpg", "A:One": "1", "B:Two": "3"}])")
            << QStringList{"B:Two=3", "A:One=1"};
        // "[EXIF]  Make" loses its brackets and has its spaces reduced to one, giving "EXIF Make".
        // That needs both a group and a name: "[]Make" has no group and "[EXIF]" no name, so both
        // stay as they are. Spaces around a key are trimmed in any case.
        QTest::newRow("bracketed keys")
            << QByteArray(R"([{" [EXIF]  Make ": "m", "[]Make": "e", "[EXIF]": "x", " IFD0:Artist ": "a"}])")
            << QStringList{"EXIF Make=m", "[]Make=e", "[EXIF]=x", "IFD0:Artist=a"};
        // Normalising comes before the check for repeats: " A:X" is trimmed to "A:X" and replaces
        // the first value instead of becoming a second entry.
        QTest::newRow("keys equal once normalised")
            << QByteArray(R"([{"A:X": "1", " A:X": "2"}])") << QStringList{"A:X=2"};
        QTest::newRow("later elements ignored")
            << QByteArray(R"([{"A:X": "first"}, {"A:X": "second", "B:Y": "y"}])") << QStringList{"A:X=first"};
        // The byte 0xFF can never occur in UTF-8, and 0xC3 needs a following byte that "(" is not.
        // Each gives one replacement character, and the "(" is kept; one bad byte does not cost
        // the photo its other tags.
        QTest::newRow("malformed UTF-8 replaced") << QByteArray("[{\"XMP-dc:Title\": \"ab\xff\xc3(c\"}]")
                                                  << QStringList{QString("XMP-dc:Title=ab\uFFFD\uFFFD(c")};
    }
    void documentShapes() {
        QFETCH(QByteArray, output);
        QFETCH(QStringList, expected);
        FakeExifTool tool;
        tool.set("read.out", output);
        QCOMPARE(entries(tool.service->readMetadata(tool.photo)), expected);
        // Pins the exact arguments of a read, with the path last, and that one command is enough.
        QCOMPARE(tool.calls(),
                 (QList<QStringList>{{"-j", "-G1", "-a", "-s", "-ee", "-api", "RequestAll=2", tool.photo}}));
    }

    void unexpectedOutputFails_data() {
        QTest::addColumn<QByteArray>("output");
        QTest::newRow("not JSON") << QByteArray("Error: something");
        QTest::newRow("nothing") << QByteArray();
        QTest::newRow("object") << QByteArray(R"({"A:X": "1"})");
        // The second element would be a usable object, but just the first is looked at, so the
        // answer is refused. Compare the empty array among the document shapes, which is a valid
        // answer with no tags, while empty output is a failure.
        QTest::newRow("first element not an object") << QByteArray(R"(["A:X", {"A:X": "1"}])");
    }
    void unexpectedOutputFails() {
        QFETCH(QByteArray, output);
        FakeExifTool tool;
        tool.set("read.out", output);
        const QString failure = testing::failureText([&] { tool.service->readMetadata(tool.photo); });
        // Only the fixed start of the message is compared; what follows the colon is left open.
        QVERIFY2(failure.startsWith("Bad state: ExifTool gave an answer that cannot be read: "), qPrintable(failure));
    }

    // An ExifTool that answers -listw with something else cannot tell which tags it writes: the
    // photo fails once with that reason, not once per field as if each key were unknown.
    void anUnreadableTagListFailsThePhotoOnce() {
        FakeExifTool tool;
        tool.set("listw.out", "Perl says: Can't locate Image/ExifTool.pm in @INC\n");
        const QString failure = testing::failureText([&] {
            tool.service->writeMetadata(tool.photo, MetadataMergeStrategy::mergeOverwrite,
                                        {{"XMP.Title", "t"}, {"EXIF.ISO", "1"}});
        });
        QCOMPARE(
            failure,
            QString("Bad state: ExifTool could not tell which tags it can write: its answer to -listw cannot be read"));
        // The script does not log -listw, so zero calls means that no write went out: the tag list
        // is needed before the first command for the photo, and the failure is thrown instead of
        // being returned as a warning.
        QCOMPARE(tool.calls().size(), 0);
    }

    void readFailures() {
        FakeExifTool tool;
        // The error text is handed on exactly as it came, with its leading space and its line
        // break, and the expected message below shows both.
        tool.set("read.err", " Error: boom \n");
        QCOMPARE(testing::failureText([&] { tool.service->readMetadata(tool.photo); }),
                 QString("Bad state: ExifTool read failed:  Error: boom \n"));
        // read.err is still in place, but the script looks for "crash" first, so the second read
        // dies from a signal. With no error text to quote, the message says that the program
        // crashed.
        tool.set("crash", "");
        QCOMPARE(testing::failureText([&] { tool.service->readMetadata(tool.photo); }),
                 QString("Bad state: ExifTool read failed: exiftool crashed"));

        RealExifTool real;
        const QString missing = real.dir.filePath("photos/missing.jpg");
        QCOMPARE(testing::failureText([&] { real.service->readMetadata(missing); }),
                 "Bad state: ExifTool read failed: Error: File not found - " + missing + "\n");
    }

    void readsTaggedFiles_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("jpeg") << "photo.jpg";
        QTest::newRow("png") << "photo.png";
        QTest::newRow("tiff") << "photo.tif";
    }
    void readsTaggedFiles() {
        QFETCH(QString, name);
        RealExifTool real;
        const QString path = real.photo(name);
        // Naming XMP-dc:Subject twice in one command gives a list of two items, read back as "[a,
        // b]". The title holds accents, a comma and a line break, to show that text comes back
        // whole from each format.
        testing::exiftool({"-overwrite_original", "-XMP-dc:Title=Café, «dusk»\nsecond line", "-XMP-dc:Subject=a",
                           "-XMP-dc:Subject=b", "-EXIF:ISO=400", "-EXIF:FNumber=2.8", "-XMP-xmp:Rating=5", path});
        const OrderedMap map = real.service->readMetadata(path);
        // The version tag comes first because SourceFile, which ExifTool puts before it, is
        // dropped and the order of the rest is kept.
        QCOMPARE(map.at(0).first, QString("ExifTool:ExifToolVersion"));
        QVERIFY(!map.contains("SourceFile"));
        QCOMPARE(map.value("XMP-dc:Title"), QString("Café, «dusk»\nsecond line"));
        QCOMPARE(map.value("XMP-dc:Subject"), QString("[a, b]"));
        QCOMPARE(map.value("ExifIFD:ISO"), QString("400"));
        QCOMPARE(map.value("ExifIFD:FNumber"), QString("2.8"));
        QCOMPARE(map.value("XMP-xmp:Rating"), QString("5"));
        QCOMPARE(map.value("System:FileName"), name);
        QCOMPARE(real.commands(), 1);
    }

    // Photos read together give what each gives alone, failures included.
    void batchReadMatchesSingleReads() {
        RealExifTool real(true);
        const QString a = real.photo("a.jpg"), b = real.photo("b.png"), broken = real.dir.filePath("photos/broken.jpg");
        testing::exiftool({"-overwrite_original", "-XMP-dc:Title=A", a});
        testing::writeFile(broken, "not an image");
        // The first group reads cleanly; the second puts a broken file between two good ones and a
        // missing file at the end. A batch that shifted its answers after a failure would give
        // b.png the wrong outcome.
        for (const QStringList &paths :
             {QStringList{a, b}, QStringList{a, broken, b, real.dir.filePath("photos/gone.jpg")}}) {
            const auto together = real.service->readMetadataBatch(paths);
            QCOMPARE(qsizetype(together.size()), paths.size());
            for (qsizetype i = 0; i < paths.size(); ++i) {
                // Empty when the read succeeds, so the comparison below covers both cases: the
                // same error text, or no error on either side.
                const QString alone = testing::failureText([&] { real.service->readMetadata(paths[i]); });
                const auto &outcome = together[size_t(i)];
                QCOMPARE(outcome.error ? errorText(outcome.error) : QString(), alone);
                if (outcome.error) continue;
                const OrderedMap single = steady(real.service->readMetadata(paths[i])), batch = steady(*outcome.value);
                // Keys are compared before the whole maps, so a missing or misplaced tag is
                // reported as such and not as a difference in values.
                QCOMPARE(batch.keys(), single.keys());
                QCOMPARE(batch, single);
            }
        }
        // Guards against both ways of reading being wrong alike: the comparisons above would also
        // pass if neither returned the title written at the start.
        QCOMPARE(real.service->readMetadataBatch({a, b})[0].value->value("XMP-dc:Title"), QString("A"));
    }

    // Where the service says a JPEG reads alike without "-ee", ExifTool's two reads agree; the
    // JPEGs it reads something more of with "-ee" are not said to.
    void embeddedDocumentsAreReadWhereTheyMayBe_data() {
        // "alike" is what the service should say, "moreWithEe" what ExifTool does. The service may
        // be too careful, as with a JPEG after the image, where both are false and the photo
        // merely gets the fuller read. It may not say "alike" where the fuller read gives more,
        // and no row has both set to true.
        QTest::addColumn<QString>("fixture");     // else a made photo
        QTest::addColumn<QByteArray>("ahead");    // a segment after the start of image
        QTest::addColumn<QByteArray>("inImage");  // a segment before the end of image
        QTest::addColumn<QByteArray>("trailer");
        QTest::addColumn<bool>("alike");
        QTest::addColumn<bool>("moreWithEe");
        // The byte arrays below that hold zero bytes are given with an explicit length, because a
        // QByteArray made from a plain C string would end at the first zero.
        const QByteArray none;
        // A Galaxy S7's trailer (the time in UTC, Samsung's index of it).
        const QByteArray samsung(
            "\0\0\x01\n\x0e\0\0\0Image_UTC_Data1486666298918SEFHe\0\0\0\x01\0\0\0\0\0\x01\n#\0\0\0#"
            "\0\0\0\x18\0\0\0SEFT",
            67);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImage(8, 8, QImage::Format_RGB32).save(&buffer, "JPEG");
        const QByteArray video = QByteArray(
                                     "\0\0\0\x18"
                                     "ftypmp42\0\0\0\0mp42isom",
                                     24) +
                                 QByteArray(64, '\0');
        const QByteArray mpf("\xFF\xE2\0\x14MPF\0II*\0\x08\0\0\0\0\0\0\0\0\0", 22);  // an index of none
        QTest::newRow("ends with its image") << QString() << none << none << none << true << false;
        QTest::newRow("zeros after it") << QString() << none << none << QByteArray(40000, '\0') << true << false;
        QTest::newRow("a maker's trailer") << QString() << none << none << samsung << true << false;
        QTest::newRow("a JPEG after it") << QString() << none << none << jpeg << false << false;
        QTest::newRow("an MPF index") << QString() << mpf << none << jpeg << false << false;
        QTest::newRow("a video after it") << QString() << none << none << video << false << true;
        QTest::newRow("a comment in the image")
            << QString() << none << QByteArray("\xFF\xFE\0\x07hello", 9) << none << false << true;
        QTest::newRow("Nikon maker notes") << "readers/nikon-d1x.jpg" << none << none << none << true << false;
        QTest::newRow("Nikon Capture's edits") << "nikon capture" << none << none << none << false << true;
        QTest::newRow("a Nikon's, without maker notes") << "nikon make" << none << none << none << true << false;
    }
    void embeddedDocumentsAreReadWhereTheyMayBe() {
        QFETCH(QString, fixture);
        QFETCH(QByteArray, ahead);
        QFETCH(QByteArray, inImage);
        QFETCH(QByteArray, trailer);
        QFETCH(bool, alike);
        QFETCH(bool, moreWithEe);
        RealExifTool real(true);
        const QString path = real.photo("photo.jpg");
        QByteArray bytes = testing::readFile(path);
        if (fixture == "nikon capture") {
            // Its maker-note tag 0x0098 (lens data) as 0x0e13: an entry with Nikon Capture's edits.
            bytes = testing::readFile(testing::fixture("readers/nikon-d1x.jpg"));
            const QByteArray entry("\x98\0\x07\0\x14\0\0\0", 8);
            // The entry has to occur exactly once, or the replacement would change other bytes
            // too. The new entry has the same 8 bytes in length, so nothing behind it moves and
            // the offsets within the file stay right.
            QCOMPARE(bytes.count(entry), 1);
            bytes.replace(entry, QByteArray("\x13\x0e\x07\0\x14\0\0\0", 8));
        } else if (fixture.startsWith("readers/")) {
            bytes = testing::readFile(testing::fixture(fixture));
        }
        // A JPEG starts and ends with a two-byte marker. This check makes sure nothing follows the
        // end marker in the base photo, so that size minus 2 is the place just before it and 2 the
        // place just after the start marker. The trailer is added after the end marker when the
        // file is written.
        QVERIFY(bytes.endsWith("\xFF\xD9"));
        bytes.insert(bytes.size() - 2, inImage);
        bytes.insert(2, ahead);
        testing::writeFile(path, bytes + trailer);
        // Run after the file is written, since ExifTool changes it on disk. It gives a photo the
        // camera maker's name but no maker notes, which is what sets this row apart from the two
        // made from the Nikon fixture.
        if (fixture == "nikon make") testing::exiftool({"-overwrite_original", "-Make=NIKON CORPORATION", path});
        const auto read = [&](bool embedded) {
            MetadataRequest request;
            request.embedded = embedded;
            return entries(steady(real.service->readMetadata(path, request)));
        };
        const QStringList with = read(true), without = read(false);
        // Two empty or failed reads would also agree, so first make sure that ExifTool read the
        // image at all.
        QVERIFY(!with.filter("File:ImageWidth=").isEmpty());
        if (moreWithEe)
            QVERIFY(with != without);
        else
            QCOMPARE(without, with);
        // Trailers are known to read alike only to the ExifTool whose reading of them was looked at.
        const bool known = trailer.isEmpty() || with.contains("ExifTool:ExifToolVersion=12.57");
        // For the row with zeros after the image "alike" is true, but with an ExifTool other than
        // 12.57 "known" is false and the service has to answer no. A photo without a trailer does
        // not depend on the version.
        QCOMPARE(real.service->readsAlikeWithoutEmbedded(path), alike && known);
    }

    // ---- Writing: command lines and warnings ----

    void writeCommandLines_data() {
        QTest::addColumn<bool>("perTag");
        QTest::addColumn<QList<QStringList>>("expected");
        // The "%1" merely holds the place of the path; the test overwrites the last argument of
        // each command with the fake's photo.
        const QString w = "-overwrite_original_in_place", photo = "%1";
        const QString title = "-XMP-dc:Title=Sunset, \"bay\"\nline 2",
                      objectName = "-IPTC:ObjectName=Sunset, \"bay\"\nline 2";
        // For a list, an empty assignment comes first and then one argument per item. The old list
        // is thereby replaced and not added to, and no separator is needed, so an item with a
        // comma in it would stay whole.
        const QStringList subject{"-XMP-dc:Subject=", "-XMP-dc:Subject=alpha", "-XMP-dc:Subject=beta",
                                  "-XMP-dc:Subject=gamma"};
        const QStringList paths{"-XMP-lr:HierarchicalSubject=", "-XMP-lr:HierarchicalSubject=alpha",
                                "-XMP-lr:HierarchicalSubject=beta", "-XMP-lr:HierarchicalSubject=gamma"};
        const QStringList keywords{"-IPTC:Keywords=", "-IPTC:Keywords=alpha", "-IPTC:Keywords=beta",
                                   "-IPTC:Keywords=gamma"};
        const QStringList xmpSubject{"-XMP-dc:Subject=", "-XMP-dc:Subject=x",
                                     "-XMP-lr:HierarchicalSubject=", "-XMP-lr:HierarchicalSubject=x"};
        // IPTC goes as UTF-8, marked so, with Photoshop's digest of it kept true.
        const QStringList iptc{"-IPTC:CodedCharacterSet=UTF8", "-Photoshop:IPTCDigest-=old",
                               "-Photoshop:IPTCDigest=new"};
        QTest::newRow("tag by tag") << true
                                    << QList<QStringList>{QStringList{w} + subject + QStringList{photo},
                                                          QStringList{w} + paths + QStringList{photo},
                                                          QStringList{w} + iptc + keywords + QStringList{photo},
                                                          QStringList{w} + xmpSubject.mid(0, 2) + QStringList{photo},
                                                          QStringList{w} + xmpSubject.mid(2) + QStringList{photo},
                                                          {w, title, photo},
                                                          QStringList{w} + iptc + QStringList{objectName, photo}};
        // One command; XMP.Subject names the tags that XMP.Keywords wrote before it, so only the
        // later values are sent.
        QTest::newRow("one command") << false
                                     << QList<QStringList>{QStringList{w} + iptc + keywords + xmpSubject +
                                                           QStringList{title, objectName, photo}};
    }
    void writeCommandLines() {
        QFETCH(bool, perTag);
        QFETCH(QList<QStringList>, expected);
        FakeExifTool tool;
        tool.service->setPerTagWrites(perTag);
        // The fields cover what is dropped or tidied on the way. "alpha, beta,,gamma " gives three
        // items, with the empty one skipped; " , " and a value of white space alone count as blank
        // and write nothing; "xmp . title" is matched despite its spaces and case, and its value
        // is trimmed at both ends but keeps its inner line break.
        const OrderedMap fields{{"XMP.Keywords", "alpha, beta,,gamma "},
                                {"IPTC.Keywords", " , "},
                                {"XMP.Headline", "  \n "},
                                {"XMP.Subject", "x"},
                                {"xmp . title", " Sunset, \"bay\"\nline 2 "}};
        const MetadataWriteResult result =
            tool.service->writeMetadata(tool.photo, MetadataMergeStrategy::mergeOverwrite, fields);
        for (QStringList &call : expected) call.last() = tool.photo;
        QCOMPARE(tool.calls(), expected);
        // Three tags from XMP.Keywords, two from XMP.Subject and two from the title make 7. The
        // single command leaves out the keyword values that XMP.Subject replaces, yet the count
        // stays that of the tag-by-tag way, so callers see the same number from both.
        QCOMPARE(result.writes, 7);
        QCOMPARE(result.warnings, QStringList());
    }

    void writeOutcomes_data() {
        QTest::addColumn<MetadataMergeStrategy>("strategy");
        QTest::addColumn<QVariantMap>("setup");
        QTest::addColumn<OrderedMap>("fields");
        QTest::addColumn<int>("writes");
        QTest::addColumn<QStringList>("warnings");  // %1 stands for the photo's path
        QTest::addColumn<int>("commands");
        const auto merge = MetadataMergeStrategy::mergeOverwrite;
        const auto replace = MetadataMergeStrategy::replaceAll;
        const OrderedMap titleAndIso{{"XMP.Title", "t"}, {"EXIF.ISO", "400"}};
        const OrderedMap blank{{"XMP.Title", " "}, {"XMP.Keywords", ","}};

        // With nothing to write, a merge starts no command. In the next row the same blank fields
        // do cost commands, since replacing means clearing even when there is nothing to put back.
        QTest::newRow("blank template, merge") << merge << QVariantMap() << blank << 0 << QStringList() << 0;
        QTest::newRow("blank template, replace still clears")
            << replace << QVariantMap{{"read.out", "[]"}} << blank << 0 << QStringList() << 2;
        // The fields stand for three tags: XMP-dc:Title, IPTC:ObjectName and EXIF:ISO. The single
        // command fails because of the title, and then each tag is tried on its own: 1 + 3 = 4
        // commands, of which two of the tag writes succeed.
        QTest::newRow("one tag fails, the rest goes on")
            << merge << QVariantMap{{"fail.tag", "-XMP-dc:Title="}} << titleAndIso << 2
            << QStringList{"Failed writing XMP-dc:Title for %1: Error: cannot write -XMP-dc:Title=\n"} << 4;
        // Nothing may be written over metadata that could not be cleared, so a failed clear ends
        // with no writes and one warning, even though the fields themselves are fine.
        QTest::newRow("clear fails, nothing written")
            << replace << QVariantMap{{"clear.err", "Error: locked\n"}} << titleAndIso << 0
            << QStringList{"Failed clearing existing metadata for %1: Error: locked\n"} << 2;
        QTest::newRow("tags survive the clear")
            << replace << QVariantMap{{"read.out", R"([{"XMP-dc:Title": "t", "IPTC:Keywords": "k", "ICC_Profile:X": "p",
                                             "XMP:Rating": 5, "EXIF Make": "m", "ExifIFD:ISO": 1}])"}}
            << titleAndIso << 0
            << QStringList{"Metadata clear verification failed for %1. Still present: XMP-dc:Title (2 tag(s) remain)."}
            << 4;
        // None of these groups counts as metadata that should have gone, not even "Exif-extra" or
        // a blank group, so the check passes and the three tags count as written. This is also the
        // normal cost of replacing: two commands, the clear with its writes and the read that
        // checks it.
        QTest::newRow("only other groups remain")
            << replace
            << QVariantMap{{"read.out",
                            R"([{"ICC_Profile:X": "p", "Photoshop:Y": "y", " :Odd": "x", "Exif-extra:Y": "y"}])"}}
            << titleAndIso << 3 << QStringList() << 2;
        QTest::newRow("verification read fails")
            << replace << QVariantMap{{"read.err", "bad\n"}} << titleAndIso << 0
            << QStringList{"Metadata clear verification failed for %1: Bad state: ExifTool read failed: bad\n"} << 4;
        // A NUL and an escape character get their fields skipped, each with its own warning, while
        // a tab and a line break are allowed. The four writes therefore come from the ISO and the
        // description, and the skipped fields cost no extra command.
        QTest::newRow("control characters in a value")
            << merge << QVariantMap() << OrderedMap{{"XMP.Title", QString("a") + QChar(0) + "b"}, {"EXIF.ISO", "400"},
                                                    {"XMP.Description", "two\tlines\nkept"}, {"XMP.Headline", QString(QChar(0x1B)) + "[31m"}}
            << 4
            << QStringList{"Skipped XMP.Title for %1: the value holds control characters (other than tabs and line breaks), which the photo would not keep as typed",
                           "Skipped XMP.Headline for %1: the value holds control characters (other than tabs and line breaks), which the photo would not keep as typed"}
            << 1;
        // Blank.FileName has no warning of its own: its value is blank, and a blank field is
        // passed over without one, whatever its key. The two writes are those of the title.
        QTest::newRow("unsafe keys write nothing")
            << merge << QVariantMap()
            << OrderedMap{{"FileName", "x.jpg"},
                          {"XMP.Title", "t"},
                          {"System.Directory", "/tmp"},
                          {"Blank.FileName", " "}}
            << 2
            << QStringList{"Skipped FileName for %1: not a plain metadata tag name",
                           "Skipped System.Directory for %1: not a plain metadata tag name"}
            << 1;
        // These names look like ordinary tags, so the check of their form lets them through. They
        // are refused because ExifTool's own list of writable tags does not have them, which is
        // why the warning differs from the row above.
        QTest::newRow("option-like keys are no tags")
            << merge << QVariantMap()
            << OrderedMap{{"tagsFromFile", "/etc/passwd"}, {"csv", "-"}, {"XMP.Title", "t"}, {"json", "x.json"}} << 2
            << QStringList{"Skipped tagsFromFile for %1: ExifTool cannot write a tag of that name",
                           "Skipped csv for %1: ExifTool cannot write a tag of that name",
                           "Skipped json for %1: ExifTool cannot write a tag of that name"}
            << 1;
    }
    void writeOutcomes() {
        QFETCH(MetadataMergeStrategy, strategy);
        QFETCH(QVariantMap, setup);
        QFETCH(OrderedMap, fields);
        QFETCH(int, writes);
        QFETCH(QStringList, warnings);
        QFETCH(int, commands);
        FakeExifTool tool;
        for (auto it = setup.cbegin(); it != setup.cend(); ++it) tool.set(it.key(), it.value().toByteArray());
        const MetadataWriteResult result = tool.service->writeMetadata(tool.photo, strategy, fields);
        QCOMPARE(result.writes, writes);
        // The path is known only once the fake exists, so it is filled into the expected warnings
        // here and not in the table.
        for (QString &warning : warnings) warning = warning.arg(tool.photo);
        QCOMPARE(result.warnings, warnings);
        QCOMPARE(tool.calls().size(), commands);
    }

    // An ExifTool that hangs or dies costs a photo one warning, never one per tag, and a read
    // fails with the reason; a hung one is ended at its time limit.
    void aHungOrDyingExifToolFailsThePhotoOnce_data() {
        // The time limit in the test is 1500 ms, which the message gives in whole seconds as 2 s.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("perTag");
        QTest::addColumn<QString>("reason");
        for (bool perTag : {false, true}) {
            QTest::addRow("hangs%s", perTag ? ", tag by tag" : "")
                << "hang" << perTag << "ExifTool stopped responding (no answer within 2 s)";
            QTest::addRow("dies%s", perTag ? ", tag by tag" : "") << "crash" << perTag << "exiftool crashed";
        }
    }
    void aHungOrDyingExifToolFailsThePhotoOnce() {
        QFETCH(QString, fault);
        QFETCH(bool, perTag);
        QFETCH(QString, reason);
        FakeExifTool tool(1500);
        // Finding the program and its tag list is done before the fault is switched on, so that
        // the one command that fails is the write itself.
        tool.service->ensureBinaryReady();
        tool.service->writableTagNames(tool.service->ensureBinaryReady());
        tool.set(fault, "");
        tool.service->setPerTagWrites(perTag);
        QElapsedTimer clock;
        clock.start();
        const MetadataWriteResult result =
            tool.service->writeMetadata(tool.photo, MetadataMergeStrategy::mergeOverwrite,
                                        {{"XMP.Title", "t"}, {"XMP.Creator", "c"}, {"EXIF.ISO", "100"}});
        QCOMPARE(result.writes, 0);
        QCOMPARE(result.warnings.size(), 1);
        QVERIFY2(result.warnings[0].startsWith("Failed writing ") && result.warnings[0].endsWith(reason),
                 qPrintable(result.warnings[0]));
        // The three fields stand for more than three tags, yet one command is logged in both
        // modes. A failure of the program itself is not followed by the tag-by-tag attempts that a
        // refused tag gets; with a hung program each of those would wait out the full limit again.
        QCOMPARE(tool.calls().size(), 1);
        QCOMPARE(testing::failureText([&] { tool.service->readMetadata(tool.photo); }),
                 "Bad state: ExifTool read failed: " + reason);
        // When the program hangs, the write and the read each wait out 1.5 s, about 3 s together.
        // The bound of 15 s leaves room for a slow machine but fails if the script's sleep of 60 s
        // is ever waited for.
        QVERIFY2(clock.elapsed() < 15000, qPrintable(QString::number(clock.elapsed())));
    }

    void tagsForField_data() {
        // An expected empty list means the key is refused. Known fields are matched without regard
        // to spaces or case and give their tags in the places that hold the same fact; other keys
        // turn their first dot into a colon and keep their case.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("tags");
        QTest::newRow("title") << "XMP.Title" << QStringList{"XMP-dc:Title", "IPTC:ObjectName"};
        QTest::newRow("spaces and case") << " xmp . TITLE " << QStringList{"XMP-dc:Title", "IPTC:ObjectName"};
        // Two names for one fact write the same three tags, but the group named in the key comes
        // first: XMP.Author starts with XMP-dc:Creator, IPTC.Creator with IPTC:By-line.
        QTest::newRow("author") << "XMP.Author" << QStringList{"XMP-dc:Creator", "EXIF:Artist", "IPTC:By-line"};
        QTest::newRow("iptc creator") << "IPTC.Creator" << QStringList{"IPTC:By-line", "XMP-dc:Creator", "EXIF:Artist"};
        QTest::newRow("contact") << "XMP.CreatorContactInfo" << QStringList{"XMP-iptcCore:CreatorWorkEmail"};
        QTest::newRow("job title") << "IPTC.CreatorJobTitle"
                                   << QStringList{"IPTC:By-lineTitle", "XMP-photoshop:AuthorsPosition"};
        QTest::newRow("white balance") << "EXIF.WhiteBalance" << QStringList{"EXIF:WhiteBalance"};
        QTest::newRow("fallback keeps case") << "XMP.Nickname" << QStringList{"XMP:Nickname"};
        QTest::newRow("copyright in all three places")
            << "XMP.Rights" << QStringList{"XMP-dc:Rights", "EXIF:Copyright", "IPTC:CopyrightNotice"};
        QTest::newRow("fallback, first dot only") << "XMP-dc.Rating" << QStringList{"XMP-dc:Rating"};
        QTest::newRow("fallback without dot") << "Custom Field" << QStringList{"CustomField"};
        QTest::newRow("already a tag") << "XMP-xmp:Rating" << QStringList{"XMP-xmp:Rating"};
        // Only the first dot becomes a colon, which leaves "a:b.c", and a dot is not allowed in a
        // tag name. The rows that follow hold characters with a meaning in ExifTool's own
        // arguments, such as "=" to assign, "<" to copy from another tag and "*" to match many.
        QTest::newRow("second dot") << "a.b.c" << QStringList();
        QTest::newRow("assignment") << "XMP.Title=x" << QStringList();
        QTest::newRow("redirection") << "XMP.Title<FileName" << QStringList();
        QTest::newRow("option") << "-delete_original!" << QStringList();
        QTest::newRow("line break") << "XMP.Title\n" << QStringList();
        QTest::newRow("non-ASCII") << "XMP.Titlé" << QStringList();
        QTest::newRow("wildcard") << "XMP.*" << QStringList();
        QTest::newRow("all") << "XMP.All" << QStringList();
        // From here on the names are well formed but act on the file and not on its metadata:
        // writing them would rename, move or link it, or change its dates or permissions. They are
        // refused in any case and with any group in front, so "XMP.FileName" is no way round.
        QTest::newRow("file name") << "filename" << QStringList();
        QTest::newRow("grouped file name") << "XMP.FileName" << QStringList();
        QTest::newRow("directory") << "Directory" << QStringList();
        QTest::newRow("hard link") << "HardLink" << QStringList();
        QTest::newRow("symbolic link") << "SymLink" << QStringList();
        QTest::newRow("test name") << "TestName" << QStringList();
        QTest::newRow("modify date") << "File.FileModifyDate" << QStringList();
        QTest::newRow("permissions") << "FilePermissions" << QStringList();
        QTest::newRow("system group") << "System.Anything" << QStringList();
        QTest::newRow("geotag from a track file") << "Geotag" << QStringList();
        QTest::newRow("mac attributes") << "MDItemFinderComment" << QStringList();
    }
    void tagsForField() {
        QFETCH(QString, key);
        QFETCH(QStringList, tags);
        QCOMPARE(MetadataTagMapper().tagsForField(key), tags);
    }

    void listTags() {
        // Case does not matter, and a name that merely contains "Keywords" counts, as
        // Custom:MyKeywordsList shows, but the singular "Keyword" does not. XMP-dc:Creator is not
        // a list tag here, so a name written "Lee, Ann" is not split at its comma.
        for (const QString &tag :
             QStringList{"XMP-dc:Subject", "IPTC:Keywords", "XMP:subject", "Custom:MyKeywordsList"})
            QVERIFY2(MetadataTagMapper::isListTag(tag), qPrintable(tag));
        for (const QString &tag : QStringList{"XMP-dc:Creator", "XMP-dc:Title", "IPTC:Keyword"})
            QVERIFY2(!MetadataTagMapper::isListTag(tag), qPrintable(tag));
    }

    // Keywords as DAMs keep them: a quoted keyword may hold a comma, and a path ("a|b|c") gives the
    // flat lists each level and the hierarchical list the path.
    void keywordLists_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("flat");
        QTest::addColumn<QStringList>("paths");
        QTest::newRow("plain") << "alpha, beta,,gamma " << QStringList{"alpha", "beta", "gamma"}
                               << QStringList{"alpha", "beta", "gamma"};
        QTest::newRow("a quoted comma") << "\"Smith, John\", Lisbon" << QStringList{"Smith, John", "Lisbon"}
                                        << QStringList{"Smith, John", "Lisbon"};
        // A quote without a partner is ordinary text: the comma after it still separates, and the
        // quote stays in the keyword.
        QTest::newRow("quotes that do not pair split as before")
            << "say \"hi, there" << QStringList{"say \"hi", "there"} << QStringList{"say \"hi", "there"};
        // The flat list gets each level once, so "Places", which starts two paths, appears a
        // single time. The spaces around "|" are trimmed in both lists, making "Places | Spain"
        // the path "Places|Spain".
        QTest::newRow("a path") << "Places|Portugal|Lisbon, Places | Spain, harbour"
                                << QStringList{"Places", "Portugal", "Lisbon", "Spain", "harbour"}
                                << QStringList{"Places|Portugal|Lisbon", "Places|Spain", "harbour"};
        // Empty levels are dropped, so "|a||b|" becomes the path "a|b", and an item made of
        // nothing but "|" leaves no entry in either list.
        QTest::newRow("empty levels") << "|a||b|, |" << QStringList{"a", "b"} << QStringList{"a|b"};
    }
    void keywordLists() {
        QFETCH(QString, value);
        QFETCH(QStringList, flat);
        QFETCH(QStringList, paths);
        QCOMPARE(MetadataTagMapper::listItems("XMP-dc:Subject", value), flat);
        QCOMPARE(MetadataTagMapper::listItems("IPTC:Keywords", value), flat);
        QCOMPARE(MetadataTagMapper::listItems("XMP-lr:HierarchicalSubject", value), paths);
    }

    // ---- Writing with the real ExifTool ----

    void mergeWritesIntoEveryFormat_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("iptc");  // the format has a place for IPTC
        QTest::newRow("jpeg") << "photo.jpg" << true;
        QTest::newRow("png") << "photo.png" << false;
        QTest::newRow("tiff") << "photo.tif" << true;
    }
    void mergeWritesIntoEveryFormat() {
        QFETCH(QString, name);
        QFETCH(bool, iptc);
        RealExifTool real;
        const QString path = real.photo(name);
        // Seeds the photo with a value that a blank field must not erase, a tag the fields never
        // name, and a list that has to be replaced and not added to.
        testing::exiftool({"-overwrite_original", "-XMP-dc:Rights=Keep me", "-XMP-photoshop:Headline=Old",
                           "-XMP-dc:Subject=old", path});
        const OrderedMap fields{{"XMP.Title", "Sunset, over the bay\nsecond line"},
                                {"XMP.Headline", "   "},
                                {"XMP.Keywords", "alpha, beta,,gamma "},
                                {"EXIF.ISO", "400"},
                                {"XMP.Creator", "First Person"},
                                {"IPTC.Creator", "Jane Doe"}};
        const MetadataWriteResult result =
            real.service->writeMetadata(path, MetadataMergeStrategy::mergeOverwrite, fields);
        QCOMPARE(result.warnings, QStringList());
        // With IPTC the count is title 2, keywords 3, ISO 1 and the two creator fields 3 each, 12
        // in all. Without it the title, the keywords and both creators lose one tag each, which
        // leaves 8. The blank headline counts for nothing.
        QCOMPARE(result.writes, iptc ? 12 : 8);
        QCOMPARE(real.commands(), 1);

        const OrderedMap map = real.service->readMetadata(path);
        QCOMPARE(map.value("XMP-dc:Title"), QString("Sunset, over the bay\nsecond line"));
        QCOMPARE(map.value("IPTC:ObjectName"), iptc ? QString("Sunset, over the bay\nsecond line") : QString());
        QCOMPARE(map.value("XMP-dc:Subject"), QString("[alpha, beta, gamma]"));
        QCOMPARE(map.value("XMP-lr:HierarchicalSubject"), QString("[alpha, beta, gamma]"));
        QCOMPARE(map.value("IPTC:Keywords"), iptc ? QString("[alpha, beta, gamma]") : QString());
        QCOMPARE(map.value("ExifIFD:ISO"), QString("400"));
        // Both creator fields write all three tags; the later one wins.
        QCOMPARE(map.value("XMP-dc:Creator"), QString("Jane Doe"));
        QCOMPARE(map.value("IFD0:Artist"), QString("Jane Doe"));
        QCOMPARE(map.value("IPTC:By-line"), iptc ? QString("Jane Doe") : QString());
        // Blank fields and tags the template does not name stay as they were.
        QCOMPARE(map.value("XMP-photoshop:Headline"), QString("Old"));
        QCOMPARE(map.value("XMP-dc:Rights"), QString("Keep me"));
        // The photo is alone in its folder, so the write left no backup copy or temporary file
        // behind.
        QCOMPARE(fileNames(QFileInfo(path).absolutePath()), QStringList{name});
    }

    // "Replace all" clears the descriptive metadata and keeps what the camera recorded (GPS, the
    // capture time) and the colour profile.
    void replaceAllClearsTheDescriptiveMetadataOnly_data() {
        QTest::addColumn<OrderedMap>("fields");
        QTest::addColumn<int>("writes");
        // The title stands for two tags, XMP-dc:Title and IPTC:ObjectName, and the blank rights
        // field for none, hence 2. In the second row everything descriptive is still cleared
        // although nothing is written.
        QTest::newRow("one field") << OrderedMap{{"XMP.Title", "New"}, {"XMP.Rights", ""}} << 2;
        QTest::newRow("all blank") << OrderedMap{{"XMP.Title", " "}} << 0;
    }
    void replaceAllClearsTheDescriptiveMetadataOnly() {
        QFETCH(OrderedMap, fields);
        QFETCH(int, writes);
        RealExifTool real;
        const QString path = real.dir.filePath("photos/profiled.jpg");
        QDir().mkpath(real.dir.filePath("photos"));
        QImage image(32, 24, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        // Setting a colour space makes Qt embed an ICC profile when it saves the JPEG. That is why
        // the image is built here by hand: the test needs a profile to see that clearing keeps it.
        image.setColorSpace(QColorSpace::SRgb);
        QVERIFY(image.save(path));
        testing::exiftool({"-overwrite_original", "-IPTC:Keywords=k", "-XMP-dc:Rights=r", "-EXIF:Artist=a",
                           "-EXIF:Copyright=c", "-XMP-dc:Title=Old", "-XMP-lr:HierarchicalSubject=a|b",
                           "-XMP-xmp:Rating=3", "-GPSLatitude=48.85", "-DateTimeOriginal=2026:05:01 10:00:00", path});

        const MetadataWriteResult result = real.service->writeMetadata(path, MetadataMergeStrategy::replaceAll, fields);
        QCOMPARE(result.warnings, QStringList());
        QCOMPARE(result.writes, writes);
        // Clear and write in one command, then the check.
        QCOMPARE(real.commands(), 2);

        const OrderedMap map = real.service->readMetadata(path);
        for (const QString &gone : QStringList{"XMP-dc:Rights", "IFD0:Artist", "IFD0:Copyright", "IPTC:Keywords",
                                               "XMP-lr:HierarchicalSubject", "XMP-xmp:Rating"})
            QVERIFY2(!map.contains(gone), qPrintable(gone));
        QCOMPARE(map.value("ICC_Profile:ProfileDescription"), QString("sRGB"));
        QVERIFY(map.contains("GPS:GPSLatitude"));
        QCOMPARE(map.value("ExifIFD:DateTimeOriginal"), QString("2026:05:01 10:00:00"));
        // In the row with blank fields the old title has to be gone too, so an empty value is
        // expected there and not "Old".
        QCOMPARE(map.value("XMP-dc:Title"), writes ? QString("New") : QString());
        QCOMPARE(map.value("IPTC:ObjectName"), writes ? QString("New") : QString());
    }

    void unsafeKeysLeaveTheFileInPlace() {
        RealExifTool real;
        const QString path = real.photo("photo.jpg");
        const QString elsewhere = real.dir.filePath("elsewhere");
        const QDateTime modified = QFileInfo(path).lastModified();
        // The rating comes last on purpose: the loop below matches warning i to field i, which
        // holds only while the four refused keys stand first and in this order.
        const OrderedMap fields{{"FileName", "moved.jpg"},
                                {"System.Directory", elsewhere},
                                {"File.FileModifyDate", "2000:01:01 00:00:00"},
                                {"HardLink", real.dir.filePath("link.jpg")},
                                {"XMP.Rating", "5"}};
        const MetadataWriteResult result =
            real.service->writeMetadata(path, MetadataMergeStrategy::mergeOverwrite, fields);
        QCOMPARE(result.writes, 1);
        QCOMPARE(result.warnings.size(), 4);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(result.warnings[i],
                     QString("Skipped %1 for %2: not a plain metadata tag name").arg(fields.at(i).first, path));
        QCOMPARE(fileNames(real.dir.filePath("photos")), QStringList{"photo.jpg"});
        QVERIFY(!QFileInfo::exists(elsewhere));
        QVERIFY(!QFileInfo::exists(real.dir.filePath("link.jpg")));
        // Writing the rating may set a newer date, but FileModifyDate, had it been obeyed, would
        // have put the file back to the year 2000.
        QVERIFY(QFileInfo(path).lastModified() >= modified);
        QCOMPARE(real.service->readMetadata(path).value("XMP-xmp:Rating"), QString("5"));
    }

    void awkwardFileNames_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("spaces") << "my holiday photo.jpg";
        QTest::newRow("quotes") << "it's \"the\" $HOME `shot`.jpg";
        QTest::newRow("line break") << "first\nsecond.png";
        QTest::newRow("non-ASCII") << "ünïcödé 写真 ☀.tif";
    }
    void awkwardFileNames() {
        QFETCH(QString, name);
        RealExifTool real;
        const QString path = real.photo(name);
        // A second photo stands beside the one written, to show that an odd name is not expanded,
        // split or cut so that it reaches another file. Its bytes are compared, so even a rewrite
        // with the same tags would be noticed.
        const QString sibling = real.photo("sibling.jpg");
        const QByteArray siblingBytes = testing::readFile(sibling);
        const QString title = "Café, \"quoted\" – 'single'\nnext line";
        const MetadataWriteResult result =
            real.service->writeMetadata(path, MetadataMergeStrategy::mergeOverwrite, {{"XMP.Title", title}});
        QCOMPARE(result.warnings, QStringList());
        QCOMPARE(result.writes, name.endsWith(".png") ? 1 : 2);  // a PNG has no place for IPTC
        QCOMPARE(real.service->readMetadata(path).value("XMP-dc:Title"), title);
        QCOMPARE(testing::readFile(sibling), siblingBytes);
        QStringList expected{name, "sibling.jpg"};
        // The folder listing comes back sorted by name, so the expected names have to be sorted as
        // well; which of the two comes first depends on the row.
        expected.sort();
        QCOMPARE(fileNames(real.dir.filePath("photos")), expected);
    }

    // ExifTool runs in its own folder; a relative path still names the caller's file.
    void relativePathNamesTheCallersFile() {
        RealExifTool real;
        // A name that starts with a dash would be taken for an option if it reached ExifTool as it
        // stands, so this covers that case together with the relative path.
        real.photo("-dash.jpg");
        const QString previous = QDir::currentPath();
        QDir::setCurrent(real.dir.filePath("photos"));
        const MetadataWriteResult result =
            real.service->writeMetadata("-dash.jpg", MetadataMergeStrategy::mergeOverwrite, {{"XMP.Title", "here"}});
        const QString title = real.service->readMetadata("-dash.jpg").value("XMP-dc:Title");
        // The working folder belongs to the whole process. It is put back before the first check
        // because a failed check returns at once, and later tests would then run inside a
        // temporary folder that is gone.
        QDir::setCurrent(previous);
        QCOMPARE(result.warnings, QStringList());
        QCOMPARE(title, QString("here"));
    }

    // Files ExifTool cannot write end in warnings and stay as they were.
    void badFilesAreLeftAlone_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<MetadataMergeStrategy>("strategy");
        const auto merge = MetadataMergeStrategy::mergeOverwrite;
        const auto replace = MetadataMergeStrategy::replaceAll;
        QTest::newRow("truncated JPEG") << "truncated" << merge;
        QTest::newRow("random bytes") << "random" << replace;
        QTest::newRow("text file") << "text" << merge;
        QTest::newRow("empty file") << "empty" << replace;
        QTest::newRow("missing file") << "missing" << merge;
        QTest::newRow("unwritable file") << "unwritable" << merge;
    }
    void badFilesAreLeftAlone() {
        QFETCH(QString, kind);
        QFETCH(MetadataMergeStrategy, strategy);
        RealExifTool real;
        QString path = real.dir.filePath("photos/bad.jpg");
        QByteArray content;
        if (kind == "truncated") {
            testing::writeImage(path);
            // The first 300 bytes of a JPEG: it begins like one but ends far too early. "content"
            // holds the cut version, which is written below and compared at the end.
            content = testing::readFile(path).left(300);
        } else if (kind == "random") {
            // The bytes look random but are the same in each run, starting 13, 151 and staying
            // below 251, so a failure here can be repeated.
            for (int i = 0; i < 4096; ++i) content.append(char((i * 7919 + 13) % 251));
        } else if (kind == "text") {
            path = real.dir.filePath("photos/notes.txt");
            content = "just some text\n";
        } else if (kind == "unwritable") {
            testing::writeImage(path);
            content = testing::readFile(path);
        }
        if (kind != "missing") testing::writeFile(path, content);

        std::function<void()> restore = [] {};
        if (kind == "unwritable") {
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadUser);
            // The folder is closed to writing as well as the file, since a program that may write
            // to the folder could still put a new file in place of the old one.
            QFile::setPermissions(QFileInfo(path).absolutePath(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            const QString folder = QFileInfo(path).absolutePath();
            // The immutable flag has to go first, because while it is set not even the owner's
            // permissions can be changed. For an ordinary user no flag was set and the result of
            // chattr is ignored. The paths are captured by value, so the function does not depend
            // on later changes to "path".
            restore = [path, folder] {
                QProcess::execute("chattr", {"-i", path});
                QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
                QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            };
            // Permissions do not stop root; an immutable file does.
            if (geteuid() == 0 && QProcess::execute("chattr", {"+i", path}) != 0) {
                // QSKIP leaves the function at once, so the permissions are restored before it and
                // not after.
                restore();
                QSKIP("running as root without a way to make a file unwritable");
            }
        }
        const MetadataWriteResult result = real.service->writeMetadata(path, strategy, {{"XMP.Title", "x"}});
        // Restored before the checks, as a failed one returns early and the temporary folder could
        // then not be removed.
        restore();

        QCOMPARE(result.writes, 0);
        // One warning for the one cause, not one per tag.
        const QStringList prefixes = strategy == MetadataMergeStrategy::replaceAll
                                         ? QStringList{"Failed clearing existing metadata for " + path + ": Error: "}
                                         : QStringList{"Failed writing metadata for " + path + ": Error"};
        QCOMPARE(result.warnings.size(), prefixes.size());
        for (int i = 0; i < prefixes.size(); ++i)
            QVERIFY2(result.warnings[i].startsWith(prefixes[i]), qPrintable(result.warnings[i]));
        QCOMPARE(QFileInfo::exists(path), kind != "missing");
        QCOMPARE(testing::readFile(path), content);
        // Shows that no temporary file or backup is left beside a file that could not be written,
        // and that a missing file is not created by trying.
        QCOMPARE(fileNames(real.dir.filePath("photos")).size(), kind == "missing" ? 0 : 1);
    }

    void optionLikeKeysReadNoOtherFile_data() {
        QTest::addColumn<bool>("longLived");
        QTest::newRow("one process per command") << false;
        QTest::newRow("long-lived") << true;
    }
    void optionLikeKeysReadNoOtherFile() {
        QFETCH(bool, longLived);
        RealExifTool real(longLived);
        const QString path = real.photo("photo.jpg");
        const QString donor = real.photo("donor.jpg");
        testing::exiftool({"-overwrite_original", "-XMP-dc:Title=Donor title", "-EXIF:Artist=Donor", donor});
        OrderedMap fields;
        for (const char *key : {"tagsFromFile", "addTagsFromFile", "csv", "json", "TagsFromFile#"}) {
            // A key with a space at its end is another entry of the map but names the same tag
            // once its spaces are removed. Each option name is thus tried with both values, the
            // donor's path and "-", which gives ten refused fields beside the rating.
            fields.set(key, donor);
            fields.set(QString(key) + " ", "-");  // "-" would make ExifTool read its own input
        }
        fields.set("XMP.Rating", "3");
        const MetadataWriteResult result =
            real.service->writeMetadata(path, MetadataMergeStrategy::mergeOverwrite, fields);
        QCOMPARE(result.writes, 1);
        QCOMPARE(result.warnings.size(), fields.size() - 1);
        for (const QString &w : result.warnings)
            QVERIFY2(w.endsWith(": not a plain metadata tag name") ||
                         w.endsWith(": ExifTool cannot write a tag of that name"),
                     qPrintable(w));
        const OrderedMap map = real.service->readMetadata(path);
        // The donor's title and artist are looked for in the target, since copying them over is
        // what a working tagsFromFile would do.
        QVERIFY(!map.contains("XMP-dc:Title"));
        QVERIFY(!map.contains("IFD0:Artist"));
        QCOMPARE(map.value("XMP-xmp:Rating"), QString("3"));
    }

    // ExifTool's numeric form of a tag is a tag name too.
    void numericTagForm() {
        RealExifTool real;
        const QString path = real.photo("photo.jpg");
        const MetadataWriteResult result =
            real.service->writeMetadata(path, MetadataMergeStrategy::mergeOverwrite, {{"EXIF.Orientation#", "6"}});
        QCOMPARE(result.warnings, QStringList());
        QCOMPARE(result.writes, 1);
        // Read back with -n, which prints the stored number; without it ExifTool would print the
        // orientation in words.
        QCOMPARE(testing::exiftool({"-s3", "-n", "-EXIF:Orientation", path}).trimmed(), QString("6"));
    }

    void longValuesNeverStopTheNextField_data() { optionLikeKeysReadNoOtherFile_data(); }
    void longValuesNeverStopTheNextField() {
        QFETCH(bool, longLived);
        RealExifTool real(longLived);
        const QString path = real.photo("photo.jpg");
        // 200 KB is more than Linux accepts as a single argument (128 KB), so the value has to
        // reach ExifTool in some other way. The title at the end of the fields is short and shows
        // that the fields after a long one still arrive.
        const QString plain = QString(200 * 1024, 'a');
        // A line break with "$" and "@" fits no argument line, and is far too long for a command line.
        const QString awkward = "first line\n$HOME @ " + QString(150 * 1024, 'b') + "\nlast";
        const OrderedMap fields{{"XMP.Rights", plain},
                                {"XMP.Source", awkward},
                                {"EXIF.Artist", QString(70 * 1024, 'c')},
                                {"XMP.Keywords", "short, $x\n@y " + QString(140 * 1024, 'k')},
                                {"XMP.Title", "short"}};
        const MetadataWriteResult result =
            real.service->writeMetadata(path, MetadataMergeStrategy::mergeOverwrite, fields);
        // EXIF has no room for them; IPTC keeps their first bytes, at a character; XMP holds them whole.
        const QString exifFull = ": the value would make the photo's EXIF data larger than 64 KB";
        // Builds the warning expected when IPTC keeps just the start of a value. The kept text is
        // made with left(n) in characters, which equals n bytes because these values are plain
        // ASCII.
        auto cut = [&](const QString &tag, int bytes, const QString &field, const QString &kept) {
            return QString(
                       "%1 of %2 holds the first %3 bytes of %4 only (\"%5\"), as many as IPTC allows; its XMP "
                       "holds the whole value")
                .arg(tag, path, QString::number(bytes), field, kept);
        };
        QCOMPARE(
            result.warnings,
            (QStringList{"Skipped EXIF:Copyright for " + path + exifFull,
                         cut("IPTC:CopyrightNotice", 128, "XMP.Rights", QString(128, 'a')),
                         cut("IPTC:Source", 32, "XMP.Source", awkward.left(32)),
                         "Skipped EXIF:Artist for " + path + exifFull,
                         cut("IPTC:Keywords", 64, "XMP.Keywords", ("$x\n@y " + QString(140 * 1024, 'k')).left(64))}));
        // Rights counts 2 of its 3 tags, source 2, the artist none, keywords 3 and the title 2, 9
        // in all. A value that IPTC cuts short still counts as written, while one that EXIF has no
        // room for does not.
        QCOMPARE(result.writes, 9);
        const OrderedMap map = real.service->readMetadata(path);
        QCOMPARE(map.value("XMP-dc:Rights"), plain);
        QCOMPARE(map.value("XMP-photoshop:Source"), awkward);
        QCOMPARE(map.value("XMP-dc:Subject"), "[short, $x\n@y " + QString(140 * 1024, 'k') + "]");
        QCOMPARE(map.value("XMP-dc:Title"), QString("short"));
        QVERIFY(!map.contains("IFD0:Artist"));
        // Looks in the system's temporary folder for files that were made to carry a long value;
        // none may remain once the write is over.
        QCOMPARE(QDir::temp().entryList({"brantlow-value-*"}), QStringList());
    }

    // One command per photo leaves the photo, the count and the warnings exactly as one command
    // per tag does.
    void oneCommandMatchesTagByTag_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<MetadataMergeStrategy>("strategy");
        QTest::addColumn<OrderedMap>("fields");
        const auto merge = MetadataMergeStrategy::mergeOverwrite;
        const OrderedMap lists{{"XMP.Keywords", "alpha, beta,,gamma"}, {"IPTC.Keywords", "x, y"}, {"XMP.Subject", "z"}};
        // Several of these fields write the same tags, so the last one has to win. That is easy to
        // get right with one command after another and the hard part when everything goes into
        // one.
        const OrderedMap repeated{{"XMP.Creator", "Ann"},   {"IPTC.Creator", "Bob"}, {"XMP.Author", "Cy"},
                                  {"XMP.Description", "d"}, {"IPTC.Caption", "e"},   {"IPTC.Headline", "h"},
                                  {"XMP.Headline", "H"}};
        const OrderedMap blanks{
            {"XMP.Title", " "}, {"XMP.Headline", "kept"}, {"IPTC.Headline", ""}, {"XMP.Keywords", " , "}};
        // IPTC has no ISO tag and the ISO value is no number: ExifTool warns about both.
        const OrderedMap failing{{"IPTC.ISO", "100"},
                                 {"XMP.Title", "t"},
                                 {"EXIF.ISO", "not a number"},
                                 {"XMP.Bogus", "1"},
                                 {"EXIF.Make", "Maker"}};
        const OrderedMap everything{{"XMP.Title", "Sunset"},
                                    {"XMP.Copyright", "© Ann"},
                                    {"EXIF.DateTimeOriginal", "2026:05:01 10:30:22"},
                                    {"EXIF.FNumber", "2.8"},
                                    {"XMP.Rating", "4"},
                                    {"XMP.CreatorContactInfo", "a@b.c"},
                                    {"IPTC.CreatorJobTitle", "Shooter"},
                                    {"XMP.Keywords", "k1, k2"}};
        // "shuffled.jpg" is among the formats because ExifTool warns about its EXIF while still
        // writing it, so the single command has to treat that warning as the separate ones do.
        for (const QString file : {"photo.jpg", "photo.png", "photo.tif", "shuffled.jpg"}) {
            QTest::addRow("%s lists", qPrintable(file)) << file << merge << lists;
            QTest::addRow("%s repeated tags", qPrintable(file)) << file << merge << repeated;
            QTest::addRow("%s blank values", qPrintable(file)) << file << merge << blanks;
            QTest::addRow("%s failing tags", qPrintable(file)) << file << merge << failing;
            QTest::addRow("%s every kind, replacing", qPrintable(file))
                << file << MetadataMergeStrategy::replaceAll << everything;
        }
        // Real camera photos: ExifTool tidies their EXIF with a warning, or refuses to rewrite it.
        for (const QString &file : kCameraFixtures) {
            QTest::addRow("%s lists", qPrintable(file)) << "fixture:" + file << merge << lists;
            QTest::addRow("%s every kind, replacing", qPrintable(file))
                << "fixture:" + file << MetadataMergeStrategy::replaceAll << everything;
        }
        QTest::newRow("not an image") << "notes.jpg" << merge << repeated;
        QTest::newRow("missing file") << "missing.jpg" << merge << lists;
    }
    void oneCommandMatchesTagByTag() {
        QFETCH(QString, file);
        QFETCH(MetadataMergeStrategy, strategy);
        QFETCH(OrderedMap, fields);
        RealExifTool real(true);
        // Index 0 is the folder written tag by tag, which serves as the reference, and index 1 the
        // one written with a single command; the loop below relies on that order.
        QStringList folders{real.dir.filePath("tag-by-tag"), real.dir.filePath("one-command")};
        for (const QString &folder : folders) makePhoto(folder + "/" + photoName(file), file);
        QList<MetadataWriteResult> results;
        QList<nlohmann::ordered_json> metadata;
        for (int i = 0; i < 2; ++i) {
            real.service->setPerTagWrites(i == 0);
            const QString path = folders[i] + "/" + photoName(file);
            MetadataWriteResult result = real.service->writeMetadata(path, strategy, fields);
            for (QString &w : result.warnings) w.replace(folders[i], "<folder>");
            results << result;
            // Everything but what tells the two files apart (name, folder, times).
            auto json = nlohmann::ordered_json::parse(
                testing::exiftool({"-j", "-G1", "-a", "-struct", "--System:all", "--ExifTool:all", path}).toStdString(),
                nullptr, false);
            // A file that gives no JSON, such as a missing one, stands as an empty object, so the
            // two sides still compare and the warnings decide.
            metadata << (json.is_array() && !json.empty() ? json[0] : nlohmann::ordered_json::object());
            metadata.last().erase("SourceFile");
            // Checksums of the IPTC block's bytes, whose datasets may stand in another order.
            metadata.last().erase("File:CurrentIPTCDigest");
            metadata.last().erase("Photoshop:IPTCDigest");
        }
        QCOMPARE(results[1].warnings, results[0].warnings);
        QCOMPARE(results[1].writes, results[0].writes);
        QStringList differences;
        // Compares in both directions, because one pass finds only tags that the first file has
        // and the second lacks. A tag with different values is listed twice, once with each value,
        // and the order of the tags is not compared.
        for (const auto &[a, b] : {std::pair(metadata[0], metadata[1]), std::pair(metadata[1], metadata[0])})
            for (auto it = a.begin(); it != a.end(); ++it)
                if (!b.contains(it.key()) || b[it.key()] != it.value())
                    differences << QString::fromStdString(it.key() + ": " + it.value().dump());
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join("\n")));
    }

    // Photos written in shared commands end as each written alone, with the same warnings, each
    // about its own photo; what a shared command cannot tell apart is left to be written alone.
    void sharedCommandsMatchWritingAlone_data() {
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<MetadataMergeStrategy>("strategy");
        QTest::addColumn<RawMetadata>("raw");
        QTest::addColumn<OrderedMap>("fields");
        QTest::addColumn<bool>("replace");        // the files replaced by the written ones
        // False means that writeMetadataShared gives no answer for the photo and leaves it to the
        // caller to write alone. Which photos end that way is part of what is tested, not just
        // that the outcome is the same.
        QTest::addColumn<QList<bool>>("shared");  // per photo, written in a shared command
        const auto merge = MetadataMergeStrategy::mergeOverwrite;
        const OrderedMap fields{{"XMP.Title", "Harbour"},
                                {"XMP.Description", "Boats coming home"},
                                {"XMP.Creator", "Ann Lee"},
                                {"XMP.Keywords", "boats, dusk"},
                                {"IPTC.Headline", "Evening"}};
        OrderedMap badValue = fields;
        badValue.set("EXIF.ISO", "not a number");  // the warning names no photo
        const QString raw = "fixture:raw/canon-350d.cr2";
        QTest::newRow("plain photos") << QStringList{"a.jpg", "b.jpg", "c.jpg"} << merge << RawMetadata::file << fields
                                      << false << QList<bool>{true, true, true};
        QTest::newRow("plain photos, replaced")
            << QStringList{"a.jpg", "b.jpg"} << merge << RawMetadata::file << fields << true << QList<bool>{true, true};
        QTest::newRow("EXIF tidied with a warning, replaced")
            << QStringList{"shuffled.jpg", "fixture:camera/infiray-ifd0-order.jpg"} << merge << RawMetadata::file
            << fields << true << QList<bool>{true, true};
        QTest::newRow("EXIF tidied with a warning")
            << QStringList{"shuffled.jpg", "a.jpg", "fixture:camera/infiray-ifd0-order.jpg"} << merge
            << RawMetadata::file << fields << false << QList<bool>{true, true, true};
        // ExifTool's warning about the value does not say which photo it belongs to, so it cannot
        // be given to one of them and neither photo gets an answer.
        QTest::newRow("a warning about a value") << QStringList{"a.jpg", "b.jpg"} << merge << RawMetadata::file
                                                 << badValue << false << QList<bool>{false, false};
        QTest::newRow("a file that is no photo")
            << QStringList{"a.jpg", "notes.jpg", "b.jpg"} << merge << RawMetadata::file << fields << false
            << QList<bool>{false, false, false};
        // One photo that is gone does not spoil the others: they keep their shared answers, and
        // the missing one is written alone to get its own warning. With a file that is no photo,
        // the row above, all three are left.
        QTest::newRow("a photo that is gone") << QStringList{"a.jpg", "missing.jpg", "b.jpg"} << merge
                                              << RawMetadata::file << fields << false << QList<bool>{true, false, true};
        QTest::newRow("an XMP holding a property twice")
            << QStringList{"a.jpg", "fixture:readers/xmp-duplicate-property.jpg", "b.jpg"} << merge << RawMetadata::file
            << fields << false << QList<bool>{true, false, true};
        // Replacing in the photos themselves is not shared, as each has old metadata to clear and
        // check. The row of new sidecars that also replaces is shared: the test makes just the raw
        // files, so there is no earlier sidecar.
        QTest::newRow("each cleared first") << QStringList{"a.jpg", "b.jpg"} << MetadataMergeStrategy::replaceAll
                                            << RawMetadata::file << fields << false << QList<bool>{false, false};
        QTest::newRow("new sidecars") << QStringList{raw, raw, raw} << merge << RawMetadata::sidecar << fields << false
                                      << QList<bool>{true, true, true};
        QTest::newRow("new sidecars, replacing") << QStringList{raw, raw} << MetadataMergeStrategy::replaceAll
                                                 << RawMetadata::sidecar << fields << false << QList<bool>{true, true};
    }
    void sharedCommandsMatchWritingAlone() {
        QFETCH(QStringList, kinds);
        QFETCH(MetadataMergeStrategy, strategy);
        QFETCH(RawMetadata, raw);
        QFETCH(OrderedMap, fields);
        QFETCH(bool, replace);
        QFETCH(QList<bool>, shared);
        RealExifTool real(true);
        const QStringList folders{real.dir.filePath("alone"), real.dir.filePath("shared")};
        QList<QStringList> paths{{}, {}};
        for (int f = 0; f < 2; ++f)
            for (qsizetype k = 0; k < kinds.size(); ++k) {
                // The number in front keeps photos of the same kind apart; the sidecar rows use
                // one raw file up to three times, as "0-canon-350d.cr2", "1-canon-350d.cr2" and so
                // on.
                const QString name = QString::number(k) + "-" + photoName(kinds[k]);
                paths[f] << folders[f] + "/" + name;
                makePhoto(paths[f].last(), kinds[k]);
            }
        QList<MetadataWriteResult> alone;
        for (const QString &path : paths[0]) alone << real.service->writeMetadata(path, strategy, fields, raw, replace);
        const std::vector<std::optional<MetadataWriteResult>> answers =
            real.service->writeMetadataShared(paths[1], strategy, fields, raw, replace);
        QCOMPARE(answers.size(), size_t(kinds.size()));
        for (qsizetype k = 0; k < kinds.size(); ++k) {
            QCOMPARE(answers[size_t(k)].has_value(), shared[k]);
            // Does what a caller has to do: take the shared answer where there is one, else write
            // the photo alone. The comparison below then also shows that a photo left without an
            // answer was not spoiled by the shared attempt.
            const MetadataWriteResult together =
                answers[size_t(k)] ? *answers[size_t(k)]
                                   : real.service->writeMetadata(paths[1][k], strategy, fields, raw, replace);
            // metadataPlace tells where the metadata went, which for the sidecar rows is not the
            // raw file. Reading back the raw file there would compare two untouched files and pass
            // whatever was written.
            compareWrites(together, alone[k],
                          {ExifToolService::metadataPlace(paths[0][k], raw).writeTo,
                           ExifToolService::metadataPlace(paths[1][k], raw).writeTo},
                          folders);
        }
    }

    // Writes from many threads at once share commands while the process is taken, photos with
    // other fields apart; each file gets what writing it alone gives it.
    void writesFromManyThreadsShareCommands() {
        const QStringList kinds{"a.jpg", "shuffled.jpg", "fixture:camera/infiray-ifd0-order.jpg", "b.jpg", "c.jpg",
                                "d.jpg", "e.jpg"};
        const OrderedMap fields{{"XMP.Title", "Harbour"}, {"XMP.Creator", "Ann Lee"}, {"IPTC.Headline", "Evening"}};
        OrderedMap other = fields;
        other.set("XMP.Title", "Another harbour");
        // Photo 3 gets another title, so it cannot go in a command with the rest. Its place in the
        // middle would show a mix-up of fields between photos.
        const auto fieldsOf = [&](qsizetype k) { return k == 3 ? other : fields; };
        // With a single process, writes that arrive while a command runs have to wait, and that
        // waiting is what lets them gather into a shared one.
        RealExifTool real(false, 1);  // one process, each command its own run
        const QStringList folders{real.dir.filePath("alone"), real.dir.filePath("threads")};
        QList<QStringList> paths{{}, {}};
        for (int f = 0; f < 2; ++f)
            for (qsizetype k = 0; k < kinds.size(); ++k) {
                paths[f] << folders[f] + "/" + QString::number(k) + "-" + photoName(kinds[k]);
                makePhoto(paths[f].last(), kinds[k]);
            }
        const auto merge = MetadataMergeStrategy::mergeOverwrite;
        QList<MetadataWriteResult> alone;
        for (qsizetype k = 0; k < kinds.size(); ++k)
            alone << real.service->writeMetadata(paths[0][k], merge, fieldsOf(k), RawMetadata::file, true);
        // Taken before the runner is cleared, as the number that the shared writes have to stay
        // below.
        const int aloneCommands = real.commands();
        real.runner->clear();

        SharedWrites writes(*real.service, merge, RawMetadata::file);
        // Holds the threads until all seven have arrived, so the writes reach SharedWrites at
        // about the same time and not one after another as the threads are started.
        std::latch start(kinds.size());
        std::vector<std::future<MetadataWriteResult>> threads;
        for (qsizetype k = 0; k < kinds.size(); ++k)
            threads.push_back(std::async(std::launch::async, [&, k] {
                start.arrive_and_wait();
                return writes.write(paths[1][k], fieldsOf(k));
            }));
        for (qsizetype k = 0; k < kinds.size(); ++k)
            compareWrites(threads[size_t(k)].get(), alone[k], {paths[0][k], paths[1][k]}, folders);
        // How many writes share a command depends on timing, so just "fewer than alone" is asked
        // for and no exact number.
        QVERIFY2(real.commands() < aloneCommands,
                 qPrintable(QString("%1 commands, %2 alone").arg(real.commands()).arg(aloneCommands)));
    }

    // ExifTool's warnings about the file itself (tidied EXIF, non-standard IPTC in a PNG) keep the
    // single write; one about a tag or a value sends the photo to the tag-by-tag writes.
    void fileWarningsKeepTheSingleWrite_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<OrderedMap>("fields");
        QTest::addColumn<int>("commands");
        const OrderedMap fields{{"XMP.Title", "Harbour"}, {"XMP.Creator", "Ann Lee"}, {"XMP.Keywords", "boats, dusk"}};
        OrderedMap badTag = fields;
        badTag.set("IPTC.ISO", "100");  // IPTC has no such tag
        QTest::newRow("EXIF entries out of order") << "shuffled.jpg" << fields << 1;
        for (const QString &file : kCameraFixtures)
            if (!file.contains("error")) QTest::addRow("%s", qPrintable(file)) << "fixture:" + file << fields << 1;
        // A PNG made by makePhoto already holds IPTC, so its IPTC tags are written too and it
        // reaches the same 8 writes as the JPEGs. The PNG of mergeWritesIntoEveryFormat has none,
        // and its IPTC tags are left out.
        QTest::newRow("IPTC in a PNG, kept in step") << "photo.png" << fields << 1;
        // The single command comes first. The fields stand for 8 tags (title 2, creator 3,
        // keywords 3) and IPTC:ISO is the ninth, each then written on its own, which makes 1 + 9
        // commands.
        QTest::newRow("and a tag that does not exist") << "shuffled.jpg" << badTag << 1 + 9;
    }
    void fileWarningsKeepTheSingleWrite() {
        QFETCH(QString, file);
        QFETCH(OrderedMap, fields);
        QFETCH(int, commands);
        RealExifTool real;
        const QString path = real.dir.filePath("photos/" + photoName(file));
        makePhoto(path, file);
        real.runner->clear();
        const MetadataWriteResult result =
            real.service->writeMetadata(path, MetadataMergeStrategy::mergeOverwrite, fields);
        QCOMPARE(real.commands(), commands);
        // The count is 8 in both cases: the tag that does not exist costs a warning and extra
        // commands but is not counted as a write.
        QCOMPARE(result.writes, 8);
        // Warnings about the file itself are not passed on to the caller; only the one about the
        // bad tag is.
        QCOMPARE(result.warnings.size(), commands > 1 ? 1 : 0);
        if (commands > 1)
            QVERIFY2(result.warnings[0].startsWith("Failed writing IPTC:ISO for " + path),
                     qPrintable(result.warnings[0]));
        const OrderedMap map = real.service->readMetadata(path);
        QCOMPARE(map.value("XMP-dc:Title"), QString("Harbour"));
        QCOMPARE(map.value("IFD0:Artist"), QString("Ann Lee"));
        QCOMPARE(map.value("IPTC:Keywords"), QString("[boats, dusk]"));
    }

    void replaceAllKeepsTheOrientation() {
        RealExifTool real;
        const QString path = real.photo("portrait.jpg");
        // The orientation and the artist both lie in the photo's EXIF, and clearing must take one
        // and leave the other. Without its orientation a portrait photo would be shown lying on
        // its side.
        testing::exiftool(
            {"-overwrite_original", "-n", "-EXIF:Orientation=6", "-XMP-dc:Title=Old", "-EXIF:Artist=a", path});
        const MetadataWriteResult result =
            real.service->writeMetadata(path, MetadataMergeStrategy::replaceAll, {{"XMP.Title", "New"}});
        QCOMPARE(result.warnings, QStringList());
        QCOMPARE(testing::exiftool({"-s3", "-n", "-EXIF:Orientation", path}).trimmed(), QString("6"));
        QCOMPARE(testing::exiftool({"-s3", "-EXIF:Artist", path}).trimmed(), QString());
        QCOMPARE(testing::exiftool({"-s3", "-XMP-dc:Title", path}).trimmed(), QString("New"));
    }

    // ExifTool given a folder would rewrite every photo in it.
    void folderIsNotWritten() {
        RealExifTool real;
        const QString photo = real.photo("inside.jpg");
        const QByteArray before = testing::readFile(photo);
        const QString folder = real.dir.filePath("photos");
        // Replacing is the harshest case for a folder, since it would clear the photos inside
        // before writing to them.
        const MetadataWriteResult result =
            real.service->writeMetadata(folder, MetadataMergeStrategy::replaceAll, {{"XMP.Title", "x"}});
        QCOMPARE(result.writes, 0);
        QCOMPARE(result.warnings, QStringList{"Failed writing metadata for " + folder + ": not a file"});
        QCOMPARE(testing::readFile(photo), before);
        // A named pipe would hold ExifTool up for good.
        const QString pipe = real.dir.filePath("photos/pipe.jpg");
        // Opening a pipe to read blocks until something opens it to write, and here nothing does.
        // The name ends in ".jpg", so the refusal has to come from what the file is and not from
        // what it is called.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QCOMPARE(
            real.service->writeMetadata(pipe, MetadataMergeStrategy::mergeOverwrite, {{"XMP.Title", "x"}}).warnings,
            QStringList{"Failed writing metadata for " + pipe + ": not a file"});
        // Both refusals came before any command was started; the photo staying the same would not
        // prove that by itself.
        QCOMPARE(real.commands(), 0);
    }
};

// Provides the program's main function, which runs the class above. The class is defined in a
// source file and not a header, so the output of Qt's moc has to be included after it, where the
// full definition is known.
BRANTLOW_TEST_MAIN(ExifToolMetadataTest)
#include "tst_exiftool_metadata.moc"
