#include "models/photo_files.h"
#include "services/exiftool_service.h"
#include "services/metadata_tag_mapper.h"
#include "services/raw_preview.h"
#include "services/thumbnail_service.h"
#include "support/dng_writer.h"
#include "support/exiftool_fakes.h"
#include "support/test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <nlohmann/json.hpp>

Q_DECLARE_METATYPE(MetadataMergeStrategy)

namespace {

// A scene whose top-left quarter is red and the rest blue, as it is to be displayed.
QImage scene(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(20, 40, 220));
    QPainter(&image).fillRect(QRect(QPoint(0, 0), size / 2), QColor(230, 20, 20));
    return image;
}

bool isRed(QRgb c) { return qRed(c) > 150 && qBlue(c) < 100; }

// The real ExifTool, one process per command.
std::unique_ptr<ExifToolService> realExifTool(const QString &supportDir) {
    return std::make_unique<ExifToolService>(
        MetadataTagMapper(),
        ExifToolService::Seams{[] { return QString(); }, resourceAssets(), [supportDir] { return supportDir; }, qprocessRunner()});
}

// ExifTool's view of a file: every tag as "Group:Tag" -> value.
nlohmann::json tagsOf(const QString &path) {
    auto json = nlohmann::json::parse(testing::exiftool({"-j", "-G1", "-a", "-struct", path}).toStdString(), nullptr, false);
    return json.is_array() && !json.empty() ? json[0] : nlohmann::json::object();
}

}  // namespace

class RawPhotosTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ExifToolService> tool;

    QString copy(const QString &fixture, const QString &name = {}) {
        const QString path = dir->filePath(name.isEmpty() ? QFileInfo(fixture).fileName() : name);
        testing::writeFile(path, testing::readFile(testing::fixture(fixture)));
        return path;
    }

private Q_SLOTS:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        tool = realExifTool(dir->filePath("support"));
    }

    void rawNames() {
        for (const char *name : {"a.CR2", "b.nef", "c.Dng", "d.cr3", "e.ARW", "f.raf", "g.rw2", "h.orf", "i.pef", "j.x3f", "k.iiq"}) {
            QVERIFY2(photo_files::isRawName(name), name);
            QVERIFY2(photo_files::isPhotoName(name), name);
        }
        for (const char *name : {"a.raw", "b.jpg", "c.xmp", "d.cr2.xmp"}) QVERIFY2(!photo_files::isRawName(name), name);
        QVERIFY(photo_files::isDngName("x.DNG"));
    }

    // The embedded preview, turned by the RAW's orientation and decoded near the box's size; a
    // RAW without a usable preview gives none, as a broken photo does.
    void previewsFromTheEmbeddedJpeg_data() {
        QTest::addColumn<int>("orientation");
        for (int orientation : {1, 3, 6, 8}) QTest::addRow("orientation %d", orientation) << orientation;
    }
    void previewsFromTheEmbeddedJpeg() {
        QFETCH(int, orientation);
        const QString path = dir->filePath("synthetic.dng");
        QVERIFY(dng_writer::write(path, scene(QSize(1200, 800)), {.orientation = orientation, .raw = QSize(400, 300)}));
        const QImage preview = rawPreview(path, QSize(300, 200));
        QVERIFY(!preview.isNull());
        // Displayed as the scene: landscape, red in the top-left corner.
        QVERIFY2(preview.width() > preview.height(), qPrintable(QString("%1x%2").arg(preview.width()).arg(preview.height())));
        QVERIFY(preview.width() >= 300 && preview.width() < 1200);
        QVERIFY(isRed(preview.pixel(5, 5)));
        QVERIFY(!isRed(preview.pixel(preview.width() - 5, preview.height() - 5)));
        // The thumbnail service takes this path for RAW files.
        QCOMPARE(ThumbnailService::decode(path, QSize(300, 200)).size(), preview.size());
    }

    void previewsOfCameraFiles_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QSize>("size");  // none: no usable preview
        QTest::newRow("Fujifilm RAF") << "raw/fujifilm-s5pro.raf" << QSize(160, 120);
        QTest::newRow("Panasonic RW2") << "raw/panasonic-lx3.rw2" << QSize(8, 8);
        QTest::newRow("Nikon Z 9 DNG") << "raw/nikon-z9.dng" << QSize(256, 171);
        QTest::newRow("placeholder in a CR2") << "raw/canon-350d.cr2" << QSize();
        QTest::newRow("placeholder in a NEF") << "raw/nikon-d70.nef" << QSize();
        QTest::newRow("placeholder in a CR3") << "raw/canon-m50.cr3" << QSize();
    }
    void previewsOfCameraFiles() {
        QFETCH(QString, fixture);
        QFETCH(QSize, size);
        const QString path = copy(fixture);
        const QImage preview = rawPreview(path, size.isValid() ? size : QSize(300, 200));
        QCOMPARE(preview.isNull(), !size.isValid());
        if (size.isValid()) QCOMPARE(preview.size(), size);
    }

    void brokenRawGivesNoPreview() {
        QByteArray noise;
        for (int i = 0; i < 8192; ++i) noise.append(char((i * 7919 + 13) % 251));
        testing::writeFile(dir->filePath("noise.cr2"), noise);
        testing::writeFile(dir->filePath("truncated.dng"), testing::readFile(testing::fixture("raw/nikon-z9.dng")).left(600));
        QVERIFY(rawPreview(dir->filePath("noise.cr2"), QSize(300, 200)).isNull());
        QVERIFY(rawPreview(dir->filePath("truncated.dng"), QSize(300, 200)).isNull());
        QVERIFY(rawPreview(dir->filePath("missing.nef"), QSize(300, 200)).isNull());
    }

    // Every template field goes to its XMP place in the sidecar, each place once; what XMP has no
    // place for is named.
    void xmpMapping_data() {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("xmp");
        QTest::newRow("caption") << "IPTC:Caption-Abstract" << "XMP-dc:Description";
        QTest::newRow("description") << "EXIF:ImageDescription" << "XMP-dc:Description";
        QTest::newRow("keywords") << "IPTC:Keywords" << "XMP-dc:Subject";
        QTest::newRow("artist") << "EXIF:Artist" << "XMP-dc:Creator";
        QTest::newRow("by-line") << "IPTC:By-line" << "XMP-dc:Creator";
        QTest::newRow("copyright") << "IPTC:CopyrightNotice" << "XMP-dc:Rights";
        QTest::newRow("headline") << "IPTC:Headline" << "XMP-photoshop:Headline";
        QTest::newRow("job title") << "IPTC:By-lineTitle" << "XMP-photoshop:AuthorsPosition";
        QTest::newRow("title") << "IPTC:ObjectName" << "XMP-dc:Title";
        QTest::newRow("date taken") << "EXIF:DateTimeOriginal" << "XMP-exif:DateTimeOriginal";
        QTest::newRow("ISO") << "EXIF:ISO" << "XMP-exif:ISO";
        QTest::newRow("make, any EXIF group") << "IFD0:Make" << "XMP-tiff:Make";
        QTest::newRow("lens") << "EXIF:LensModel" << "XMP-exifEX:LensModel";
        QTest::newRow("numeric form") << "EXIF:Orientation#" << "XMP-tiff:Orientation#";
        QTest::newRow("XMP stays") << "XMP-dc:Title" << "XMP-dc:Title";
        QTest::newRow("XMP group stays") << "XMP:Rating" << "XMP:Rating";
        QTest::newRow("no place in XMP") << "EXIF:GainControl" << "";
        QTest::newRow("no group") << "CustomField" << "";
    }
    void xmpMapping() {
        QFETCH(QString, tag);
        QFETCH(QString, xmp);
        QCOMPARE(MetadataTagMapper::xmpEquivalent(tag).value_or(QString()), xmp);
    }

    // In sidecar mode the RAW is never touched: a new sidecar holds the template's values, an
    // existing one is merged or emptied first.
    void sidecarsAreWrittenBesideTheRaw_data() {
        QTest::addColumn<MetadataMergeStrategy>("strategy");
        QTest::addColumn<QString>("existing");  // the sidecar there before, by file name; "" for none
        QTest::newRow("new sidecar") << MetadataMergeStrategy::mergeOverwrite << "";
        QTest::newRow("new sidecar, replacing") << MetadataMergeStrategy::replaceAll << "";
        QTest::newRow("merged into <base>.xmp") << MetadataMergeStrategy::mergeOverwrite << "IMG_0001.xmp";
        QTest::newRow("emptied first") << MetadataMergeStrategy::replaceAll << "IMG_0001.xmp";
        QTest::newRow("merged into <file name>.xmp") << MetadataMergeStrategy::mergeOverwrite << "IMG_0001.CR2.xmp";
    }
    void sidecarsAreWrittenBesideTheRaw() {
        QFETCH(MetadataMergeStrategy, strategy);
        QFETCH(QString, existing);
        const QString raw = copy("raw/canon-350d.cr2", "IMG_0001.CR2");
        {
            QFile file(raw);
            QVERIFY(file.open(QIODevice::ReadWrite) && file.setFileTime(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)), QFileDevice::FileModificationTime));
        }
        const QByteArray rawBytes = testing::readFile(raw);
        const QDateTime rawTime = QFileInfo(raw).lastModified();
        if (!existing.isEmpty())
            testing::exiftool({"-XMP-dc:Rights=Kept unless replaced", "-XMP-xmp:Label=Red", "-XMP-dc:Title=Old", dir->filePath(existing)});
        const QString sidecar = dir->filePath(existing.isEmpty() ? "IMG_0001.xmp" : existing);
        QCOMPARE(ExifToolService::metadataFileFor(raw, RawMetadata::sidecar), sidecar);

        const OrderedMap fields{{"XMP.Title", "Harbour"},       {"XMP.Description", "Boats"}, {"XMP.Keywords", "sea, boats"},
                                {"IPTC.Creator", "Ann Lee"},     {"EXIF.ISO", "400"},          {"EXIF.Flash", "16"},
                                {"IPTC.Headline", "At dusk"},    {"EXIF.GainControl", "1"}};
        const MetadataWriteResult result = tool->writeMetadata(raw, strategy, fields, RawMetadata::sidecar);
        QCOMPARE(result.warnings, QStringList{"Skipped EXIF.GainControl for " + sidecar + ": EXIF:GainControl has no XMP equivalent"});
        QVERIFY(result.writes > 0);
        QCOMPARE(testing::readFile(raw), rawBytes);
        QCOMPARE(QFileInfo(raw).lastModified(), rawTime);

        const auto tags = tagsOf(sidecar);
        QCOMPARE(QString::fromStdString(tags.value("File:FileType", "")), QString("XMP"));
        QVERIFY(testing::readFile(sidecar).startsWith("<?xpacket begin="));
        QCOMPARE(QString::fromStdString(tags.value("XMP-dc:Title", "")), QString("Harbour"));
        QCOMPARE(QString::fromStdString(tags.value("XMP-dc:Description", "")), QString("Boats"));
        QCOMPARE(QString::fromStdString(tags["XMP-dc:Subject"].dump()), QString(R"(["sea","boats"])"));
        QCOMPARE(QString::fromStdString(tags["XMP-dc:Creator"].dump()), QString(R"(["Ann Lee"])"));
        QCOMPARE(QString::fromStdString(tags["XMP-exif:ISO"].dump()), QString("[400]"));  // a list in XMP
        QCOMPARE(QString::fromStdString(tags["XMP-exif:Flash"].dump()), QString(R"({"Fired":false,"Function":false,"Mode":"Off","RedEyeMode":false,"Return":"No return detection"})"));
        QCOMPARE(QString::fromStdString(tags.value("XMP-photoshop:Headline", "")), QString("At dusk"));
        const bool kept = !existing.isEmpty() && strategy == MetadataMergeStrategy::mergeOverwrite;
        QCOMPARE(tags.contains("XMP-xmp:Label"), kept);
        QCOMPARE(tags.contains("XMP-dc:Rights"), kept);
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files).filter(".xmp", Qt::CaseInsensitive).size(), 1);
    }

    // DNG is written inside, whatever the setting; other RAWs when asked to. ExifTool keeps
    // what a RAW needs when replaceAll clears it.
    void insideTheRawFile_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<RawMetadata>("raw");
        QTest::addColumn<MetadataMergeStrategy>("strategy");
        QTest::newRow("DNG in sidecar mode") << "raw/canon-350d.dng" << RawMetadata::sidecar << MetadataMergeStrategy::mergeOverwrite;
        QTest::newRow("CR2 inside") << "raw/canon-350d.cr2" << RawMetadata::file << MetadataMergeStrategy::mergeOverwrite;
        QTest::newRow("CR2 inside, replacing") << "raw/canon-350d.cr2" << RawMetadata::file << MetadataMergeStrategy::replaceAll;
        QTest::newRow("RAF inside, replacing") << "raw/fujifilm-s5pro.raf" << RawMetadata::file << MetadataMergeStrategy::replaceAll;
        QTest::newRow("CR3 inside") << "raw/canon-m50.cr3" << RawMetadata::file << MetadataMergeStrategy::mergeOverwrite;
    }
    void insideTheRawFile() {
        QFETCH(QString, fixture);
        QFETCH(RawMetadata, raw);
        QFETCH(MetadataMergeStrategy, strategy);
        const QString path = copy(fixture);
        const auto before = tagsOf(path);
        const MetadataWriteResult result =
            tool->writeMetadata(path, strategy, {{"XMP.Title", "Inside"}, {"XMP.Creator", "Ann Lee"}}, raw);
        QCOMPARE(result.warnings, QStringList());
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files).filter(".xmp", Qt::CaseInsensitive), QStringList());
        const auto after = tagsOf(path);
        QCOMPARE(QString::fromStdString(after.value("XMP-dc:Title", "")), QString("Inside"));
        // Still the same camera file: its type, make, model and orientation stay.
        for (const char *key : {"File:FileType", "IFD0:Make", "IFD0:Model", "IFD0:Orientation"})
            QCOMPARE(after.value(key, nlohmann::json()), before.value(key, nlohmann::json()));
    }

    // What a RAW shows, and names are built from, is its own metadata with the sidecar's XMP over it.
    void readingTakesTheSidecarOverTheRaw() {
        const QString raw = copy("raw/canon-350d.cr2", "IMG_0002.cr2");
        const QString plain = copy("raw/canon-350d.cr2", "IMG_0003.cr2");
        testing::exiftool({"-overwrite_original", "-XMP-dc:Title=In the RAW", "-XMP-dc:Rights=RAW rights", raw});
        testing::exiftool({"-XMP-dc:Title=From the sidecar", "-XMP-xmp:Rating=4", dir->filePath("IMG_0002.XMP")});
        const OrderedMap single = tool->readMetadata(raw);
        QCOMPARE(single.value("XMP-dc:Title"), QString("From the sidecar"));
        QCOMPARE(single.value("XMP-dc:Rights"), QString("RAW rights"));
        QCOMPARE(single.value("XMP-xmp:Rating"), QString("4"));
        QCOMPARE(single.value("IFD0:Model"), QString("Canon EOS 350D DIGITAL"));
        QCOMPARE(single.value("System:FileName"), QString("IMG_0002.cr2"));
        const auto batch = tool->readMetadataBatch({plain, raw});
        QCOMPARE(batch.size(), size_t(2));
        QVERIFY(!batch[0].value->contains("XMP-xmp:Rating"));
        QCOMPARE(batch[1].value->value("XMP-dc:Title"), QString("From the sidecar"));
        QCOMPARE(batch[1].value->value("IFD0:Model"), QString("Canon EOS 350D DIGITAL"));
    }
};

BRANTLOW_TEST_MAIN(RawPhotosTest)
#include "tst_raw_photos.moc"
