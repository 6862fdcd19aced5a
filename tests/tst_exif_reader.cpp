/*
 * Checks how photo metadata is read and summarised: a working ExifTool answers first, and a
 * built-in reader takes over when there is no ExifTool or its read gives nothing usable. Each test
 * builds a temporary folder, a recording process runner and a reader service on top of them, then
 * calls readAllMetadata and often hands the resulting map to buildSummary. The two sources name
 * their keys differently, so the keys in a map show which one answered. The runner's call log
 * shows how many processes were started, which proves what was skipped or shared. The last test
 * takes the same services from the registry instead.
 */
#include "platform/errors.h"
#include "services/exif_reader_service.h"
#include "services/exiftool/exiftool_service.h"
#include "state/providers.h"
#include "support/exiftool_fakes.h"
#include "support/test_support.h"

#include <QDir>
#include <QFileInfo>

using testing::FakeAssets;
using testing::RecordingRunner;

namespace {

// Flattens the map in its iteration order, so comparing the result checks keys, values, order and
// the absence of extra entries at once.
QStringList entries(const OrderedMap &map) {
    QStringList out;
    for (const auto &[key, value] : map) out.append(key + "=" + value);
    return out;
}

// A reader whose ExifTool is the one in `appDir` if there is one there, else the system's when
// `systemExifTool` is set, else none at all.
struct Reader {
    // Declared first because the initializer of appDir uses it; members are also destroyed in
    // reverse, so the folder outlives the reader.
    QTemporaryDir dir;
    QString appDir = dir.filePath("app");
    std::shared_ptr<RecordingRunner> runner = std::make_shared<RecordingRunner>();
    std::unique_ptr<ExifReaderService> reader;

    // The lambdas below capture this, so a Reader has to stay where it was built and must not be
    // copied or moved.
    explicit Reader(bool systemExifTool) {
        QDir().mkpath(appDir);
        // The command false exits with a failure, so the lookup on the system finds nothing even
        // on a machine that has ExifTool installed.
        if (!systemExifTool) runner->redirect["which"] = "/bin/false";
        auto assets = std::make_shared<FakeAssets>();
        // An asset with this text does not count as a program, so the bundled copy cannot answer
        // in place of the fallback.
        assets->files["assets/tools/" BRANTLOW_ASSET_PLATFORM "/x64/exiftool"] = "PLACEHOLDER_BINARY";
        auto tool = std::make_shared<ExifToolService>(
            MetadataTagMapper(), ExifToolService::Seams{[this] { return appDir; }, assets,
                                                        [this] { return dir.filePath("support"); }, runner});
        reader = std::make_unique<ExifReaderService>(tool);
    }
    // A stand-in ExifTool beside the executable that runs `body` for every command but the probe.
    void fakeExifTool(const QString &body) {
        // The probe exits before the body is reached. The tool is therefore accepted first, and
        // the body decides only how the read that follows turns out.
        testing::writeScript(appDir, "exiftool", "[ \"$1\" = -ver ] && echo 12.57 && exit 0\n" + body);
    }
};

// A JPEG, PNG or TIFF carrying an artist, a description, the date taken and a GPS position.
QString taggedPhoto(const QString &folder, const QString &name) {
    // The title is written to XMP alone. It appears when ExifTool answers, while the built-in
    // reader's summary has to take its Title from the EXIF description.
    const QString path = folder + "/" + name;
    testing::writeImage(path);
    testing::exiftool({"-overwrite_original", "-EXIF:Artist=Jane Doe", "-EXIF:ImageDescription=Harbour at dawn",
                       "-EXIF:DateTimeOriginal=2024:05:06 07:08:09", "-GPSLatitude=48.858222", "-GPSLatitudeRef=N",
                       "-GPSLongitude=2.2945", "-GPSLongitudeRef=W", "-XMP-dc:Title=Not in EXIF", path});
    return path;
}

// Returns the message of an IoError and an empty string when nothing is thrown. Another exception
// type gets a prefix, so it cannot pass for the expected message. The IoError handler must stay
// first, as the general one would otherwise catch it too.
QString failureText(const std::function<void()> &call) {
    try {
        call();
    } catch (const IoError &e) {
        return errorText(e);
    } catch (const std::exception &e) {
        return "unexpected failure type: " + errorText(e);
    }
    return {};
}

}  // namespace

class ExifReaderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void missingFileGivesStatusWithoutExifTool() {
        Reader r(true);
        // A folder is treated like a path that does not exist: what is asked for has to be a file.
        for (const QString &path : {r.dir.filePath("missing.jpg"), r.dir.path()}) {
            const OrderedMap map = r.reader->readAllMetadata(path);
            QCOMPARE(entries(map), QStringList{"Status=File not found"});
            // The status entry is counted like a tag, hence 1 and not 0.
            QCOMPARE(entries(ExifReaderService::buildSummary(map)), QStringList{"Tags=1 found"});
        }
        QVERIFY(r.runner->calls().empty());
    }

    void exifToolMapIsPreferred() {
        Reader r(true);
        const QString path = taggedPhoto(r.dir.path(), "photo.jpg");
        const OrderedMap map = r.reader->readAllMetadata(path);
        QCOMPARE(map.value("IFD0:Artist"), QString("Jane Doe"));
        QCOMPARE(map.value("XMP-dc:Title"), QString("Not in EXIF"));
        // This is the built-in reader's name for the artist. Its absence shows that the two
        // sources are not merged.
        QVERIFY(!map.contains("Image Artist"));
        // Keys in ExifTool's form feed none of the named summary lines, so just the count is left
        // although an artist and a date are present.
        QCOMPARE(entries(ExifReaderService::buildSummary(map)), QStringList{QString("Tags=%1 found").arg(map.size())});
    }

    void fallbackWhenExifToolIsUnusable_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("jpeg") << "photo.jpg";
        QTest::newRow("tiff") << "photo.tif";
        QTest::newRow("png") << "photo.png";
    }
    void fallbackWhenExifToolIsUnusable() {
        QFETCH(QString, name);
        Reader r(false);
        const QString path = taggedPhoto(r.dir.path(), name);
        const OrderedMap map = r.reader->readAllMetadata(path);
        QCOMPARE(map.value("Image Artist"), QString("Jane Doe"));
        QCOMPARE(map.value("EXIF DateTimeOriginal"), QString("2024:05:06 07:08:09"));
        QCOMPARE(map.value("GPS GPSLatitudeRef"), QString("North"));
        // ExifTool joins group and tag with a colon and the built-in reader with a space, so a
        // colon here would betray an entry from ExifTool.
        for (const QString &key : map.keys()) QVERIFY2(!key.contains(':'), qPrintable(key));
        const QStringList summary = entries(ExifReaderService::buildSummary(map));
        QCOMPARE(summary, (QStringList{"Title=Harbour at dawn", "Date=2024:05:06 07:08:09", "Author=Jane Doe",
                                       "GPS=" + map.value("GPS GPSLatitude") + " / " + map.value("GPS GPSLongitude"),
                                       QString("Tags=%1 found").arg(map.size())}));
        // Degrees become whole minutes and rounded seconds: 0.858222 * 60 = 51.49 gives 51', and
        // 0.49332 * 60 = 29.6 gives 30". For the longitude, 0.2945 * 60 = 17.67 gives 17' and 0.67
        // * 60 = 40.2 gives 40". West adds no sign; the hemisphere is held in the separate Ref
        // tag.
        QCOMPARE(map.value("GPS GPSLatitude"), QString("48deg 51' 30\""));
        QCOMPARE(map.value("GPS GPSLongitude"), QString("2deg 17' 40\""));
    }

    // ExifTool runs but yields nothing usable: the built-in reader answers.
    void fallbackWhenExifToolFails_data() {
        QTest::addColumn<QString>("body");
        QTest::newRow("empty array") << "echo '[]'";
        // The file name that ExifTool echoes back is not metadata, so an object holding nothing
        // else counts as empty.
        QTest::newRow("source file only") << "echo '[{\"SourceFile\": \"x\"}]'";
        QTest::newRow("error exit") << "echo 'Error: nope' >&2; exit 1";
        QTest::newRow("not JSON") << "echo 'garbage'";
        QTest::newRow("crash") << "kill -SEGV $$";
    }
    void fallbackWhenExifToolFails() {
        QFETCH(QString, body);
        Reader r(true);
        r.fakeExifTool(body);
        const QString path = taggedPhoto(r.dir.path(), "photo.jpg");
        const OrderedMap map = r.reader->readAllMetadata(path);
        QCOMPARE(map.value("Image ImageDescription"), QString("Harbour at dawn"));
        QCOMPARE(r.runner->callsOf(r.appDir + "/exiftool").size(), size_t(2));  // probe and read
    }

    void fallbackFailuresCarryTheReadersMessage_data() {
        QTest::addColumn<bool>("systemExifTool");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        const QString unknown = "The memory contains data of an unknown image type";
        QTest::newRow("random bytes") << false << "random" << unknown;
        // Both readers fail here, and the caller still gets the built-in reader's message, not
        // ExifTool's.
        QTest::newRow("random bytes, ExifTool fails too") << true << "random" << unknown;
        QTest::newRow("text") << false << "text"
                              << "Failed to read input data";
        QTest::newRow("empty") << false << "empty"
                               << "Failed to read input data";
        QTest::newRow("truncated JPEG") << false << "truncated"
                                        << "Failed to read image data";
    }
    void fallbackFailuresCarryTheReadersMessage() {
        QFETCH(bool, systemExifTool);
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        Reader r(systemExifTool);
        const QString path = r.dir.filePath("bad.jpg");
        QByteArray content;
        if (kind == "random") {
            // A fixed formula keeps the bytes the same in each run. They start 13, 151, 38, which
            // is not how a JPEG begins. The kind "empty" matches no branch and leaves the content
            // empty.
            for (int i = 0; i < 4096; ++i) content.append(char((i * 7919 + 13) % 251));
        } else if (kind == "text") {
            content = "plain text\n";
        } else if (kind == "truncated") {
            // The first 400 bytes still begin like a JPEG, so the type is recognised and the
            // failure comes later, while reading the data.
            content = testing::readFile(taggedPhoto(r.dir.path(), "whole.jpg")).left(400);
        }
        testing::writeFile(path, content);
        const QString text = failureText([&] { r.reader->readAllMetadata(path); });
        QCOMPARE(text, expected);
    }

    void summaryNeedsItsSourceKeys_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("summary");
        QTest::newRow("empty") << QStringList() << QStringList{"Tags=0 found"};
        // A position needs both coordinates; one alone adds to the count but gives no GPS line.
        QTest::newRow("latitude alone") << QStringList{"GPS GPSLatitude"} << QStringList{"Tags=1 found"};
        QTest::newRow("ExifTool keys") << QStringList{"IFD0:Artist", "IFD0:ImageDescription",
                                                      "ExifIFD:DateTimeOriginal"}
                                       << QStringList{"Tags=3 found"};
        QTest::newRow("order fixed") << QStringList{"GPS GPSLongitude", "Image Artist", "GPS GPSLatitude",
                                                    "EXIF DateTimeOriginal", "Image ImageDescription"}
                                     << QStringList{"Title=v4", "Date=v3", "Author=v1", "GPS=v2 / v0", "Tags=5 found"};
    }
    void summaryNeedsItsSourceKeys() {
        QFETCH(QStringList, keys);
        QFETCH(QStringList, summary);
        OrderedMap map;
        // Each value carries the index of its key. In the last row the longitude is v0 and the
        // latitude v2, so "GPS=v2 / v0" proves latitude comes first whatever the insertion order.
        for (int i = 0; i < keys.size(); ++i) map.set(keys[i], QString("v%1").arg(i));
        QCOMPARE(entries(ExifReaderService::buildSummary(map)), summary);
    }

    void registryEntriesShareOneExifTool() {
        QTemporaryDir dir;
        testing::TestPlatform test(dir.path());
        const QString appDir = dir.filePath("app");
        testing::writeScript(appDir, "exiftool",
                             "[ \"$1\" = -ver ] && echo 12.57 && exit 0\necho '[{\"Test:Key\": 1.0}]'");
        auto runner = std::make_shared<RecordingRunner>();
        // The platform is changed before the registry is built from it, so the services it creates
        // use this runner and folder.
        test.platform.processes = runner;
        test.platform.executableDir = [appDir] { return appDir; };
        Registry registry(test.platform);

        const QString photo = dir.filePath("photo.jpg");
        testing::writeImage(photo);
        // The JSON number keeps its written form: 1.0 does not turn into 1.
        QCOMPARE(entries(registry.get(exifReaderServiceProvider).readAllMetadata(photo)), QStringList{"Test:Key=1.0"});
        // One probe and one read.
        QCOMPARE(runner->calls().size(), size_t(2));
        // The reader's ExifTool is the registry's: its path is already known.
        QCOMPARE(registry.get(exifToolServiceProvider).ensureBinaryReady(), appDir + "/exiftool");
        QCOMPARE(runner->calls().size(), size_t(2));
    }
};

BRANTLOW_TEST_MAIN(ExifReaderTest)
#include "tst_exif_reader.moc"
