/*
 * Checks how RAW photos are previewed, read, written and undone, by running the real ExifTool on
 * files in a temporary directory. A typical case copies a fixture there, sends template fields
 * through ExifToolService or BatchApplyService, then reads the result back with a plain ExifTool
 * call through tagsOf, so the service under test does not vouch for its own output. Bytes, tags or
 * directory listings taken before the write are compared with those after it, to show what must
 * stay untouched. The cases share only the directory and the service, which init replaces before
 * each data row, so no row depends on an earlier one.
 */
#include "models/photo_files.h"
#include "services/apply/batch_apply_service.h"
#include "services/apply/undo_service.h"
#include "services/exiftool/exiftool_service.h"
#include "services/exiftool/exiftool_session.h"
#include "services/metadata_tag_mapper.h"
#include "services/raw_preview.h"
#include "services/thumbnail_service.h"
#include "support/dng_writer.h"
#include "support/exiftool_fakes.h"
#include "support/test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <nlohmann/json.hpp>

// The data tables pass the strategy through Qt's meta-type system: addColumn stores it by type and
// QFETCH gets it back by the same type.
Q_DECLARE_METATYPE(MetadataMergeStrategy)

namespace {

// A scene whose top-left quarter is red and the rest blue, as it is to be displayed.
QImage scene(QSize size) {
    // Only one corner is red, so each of the four rotations gives a different picture. A 1200x800
    // scene has its red area at 600x400; a half turn would move it to the bottom right, and a
    // quarter turn would make the image portrait.
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(20, 40, 220));
    QPainter(&image).fillRect(QRect(QPoint(0, 0), size / 2), QColor(230, 20, 20));
    return image;
}

// The limits sit well away from both fill colours, which leaves room for JPEG losses and scaling.
// The red fill has red 230 and blue 20 and passes; the blue fill has red 20 and blue 220 and fails
// on both counts.
bool isRed(QRgb c) { return qRed(c) > 150 && qBlue(c) < 100; }

// The real ExifTool, one process per command.
std::unique_ptr<ExifToolService> realExifTool(const QString &supportDir) {
    // The support directory is captured by value because the service keeps the lambda after this
    // function has returned, when the reference parameter may no longer be valid.
    return std::make_unique<ExifToolService>(
        MetadataTagMapper(), ExifToolService::Seams{[] { return QString(); }, resourceAssets(),
                                                    [supportDir] { return supportDir; }, qprocessRunner()});
}

// ExifTool's view of a file: every tag as "Group:Tag" -> value.
nlohmann::json tagsOf(const QString &path, const QString &family = "-G1") {
    // ExifTool's -j prints an array with one object per file, and -struct keeps XMP structures as
    // nested objects instead of flattening them. The last argument of parse turns exceptions off,
    // so output that is not JSON becomes a discarded value.
    auto json =
        nlohmann::json::parse(testing::exiftool({"-j", family, "-a", "-struct", path}).toStdString(), nullptr, false);
    // A discarded value is not an array, so a failed read ends as an empty object. Lookups with a
    // default then fail the comparison in the test instead of throwing here.
    return json.is_array() && !json.empty() ? json[0] : nlohmann::json::object();
}

// How many maker-note tags a file holds.
int makerNoteTags(const QString &path) {
    int n = 0;
    // Family 0 puts all maker notes under the one group "MakerNotes", whereas family 1 would name
    // them by camera maker. The object needs a name of its own: items() only refers to it, and a
    // temporary could be gone before the loop runs.
    const nlohmann::json tags = tagsOf(path, "-G0");
    for (const auto &[key, value] : tags.items()) n += QString::fromStdString(key).startsWith("MakerNotes:");
    return n;
}

// A Sigma SD9 X3F file as far as ExifTool looks: no embedded JPEG, so nothing can be written into it.
QByteArray sd9File() {
    // The layout is header, section data, directory, then a pointer to the directory. The header
    // takes 4 + 4 + 32 = 40 bytes, the three sections 16 bytes each, and the directory 12 bytes
    // plus 12 for each entry. That makes 40 + 48 + 48 + 4 = 140 bytes. The same bytes come out on
    // each call, so a test can call this again to check that its file was left alone.
    QByteArray header("FOVb", 4);
    header += QByteArray::fromHex("00000200") + QByteArray(32, '\0');
    QByteArray data, directory("SECd", 4);
    directory += QByteArray::fromHex("00000200") + QByteArray::fromHex("03000000");
    for (const char *tag : {"PROP", "IMAG", "CAMF"}) {
        // Taken before the section is appended, so it is where that section will start: 40, then
        // 56, then 72. Each directory entry is this offset, the length 16 in little-endian hex,
        // and the section's tag. A change to the section size must be made in the length as well,
        // and a change to the list of tags in the count of 3 above.
        const quint32 offset = quint32(header.size() + data.size());
        data += QByteArray(16, 'X');
        directory += QByteArray(reinterpret_cast<const char *>(&offset), 4) + QByteArray::fromHex("10000000") +
                     QByteArray(tag, 4);
    }
    // The directory follows the last section, at 40 + 3 * 16 = 88. The file's last four bytes hold
    // that position, so a reader starts from the end to find the directory.
    const quint32 at = quint32(header.size() + data.size());
    return header + data + directory + QByteArray(reinterpret_cast<const char *>(&at), 4);
}

}  // namespace

// Qt Test runs each private slot as a test, once for each row that the slot of the same name
// ending in _data adds. The rows are built before init runs for them, so a _data slot must not use
// the directory or the service.
class RawPhotosTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // sidecarsUnderEitherName moves this service into its batch service, which leaves the pointer
    // null for the rest of that row. init sets it again for the next one.
    std::unique_ptr<ExifToolService> tool;

    // Writes the bytes to a new file instead of using QFile::copy, which would also carry over the
    // fixture's permissions, and a read-only fixture would then block the writes under test.
    // Without a name the fixture's own file name is kept, suffix included, so "raw/nikon-z9.dng"
    // becomes "nikon-z9.dng".
    QString copy(const QString &fixture, const QString &name = {}) {
        const QString path = dir->filePath(name.isEmpty() ? QFileInfo(fixture).fileName() : name);
        testing::writeFile(path, testing::readFile(testing::fixture(fixture)));
        return path;
    }

private Q_SLOTS:
    // Qt Test calls the slot with this name before each test row. The directory has to come first
    // because the service is given a path inside it.
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        tool = realExifTool(dir->filePath("support"));
    }

    // The mixed case in the list shows that the check ignores case. Each RAW name must also count
    // as a media name.
    void rawNames() {
        for (const char *name :
             {"a.CR2", "b.nef", "c.Dng", "d.cr3", "e.ARW", "f.raf", "g.rw2", "h.orf", "i.pef", "j.x3f", "k.iiq"}) {
            QVERIFY2(photo_files::isRawName(name), name);
            QVERIFY2(photo_files::isMediaName(name), name);
        }
        // Only the last suffix decides: "d.cr2.xmp" is a sidecar although it has a RAW suffix
        // inside it. The plain ".raw" suffix is not taken as a RAW name either.
        for (const char *name : {"a.raw", "b.jpg", "c.xmp", "d.cr2.xmp"}) QVERIFY2(!photo_files::isRawName(name), name);
        QVERIFY(photo_files::isDngName("x.DNG"));
    }

    // The embedded preview, turned by the RAW's orientation and decoded near the box's size; a
    // RAW without a usable preview gives none, as a broken photo does.
    void previewsFromTheEmbeddedJpeg_data() {
        QTest::addColumn<int>("orientation");
        for (int orientation : {1, 3, 6, 8}) QTest::addRow("orientation %d", orientation) << orientation;
    }
    // The scene goes in as it should be displayed, so the checks are the same for each
    // orientation. A missed quarter turn fails the landscape check, and a missed half turn fails
    // the two colour checks.
    void previewsFromTheEmbeddedJpeg() {
        QFETCH(int, orientation);
        const QString path = dir->filePath("synthetic.dng");
        QVERIFY(dng_writer::write(path, scene(QSize(1200, 800)), {.orientation = orientation, .raw = QSize(400, 300)}));
        const QImage preview = rawPreview(path, QSize(300, 200));
        QVERIFY(!preview.isNull());
        // Displayed as the scene: landscape, red in the top-left corner.
        QVERIFY2(preview.width() > preview.height(),
                 qPrintable(QString("%1x%2").arg(preview.width()).arg(preview.height())));
        // The lower bound says the preview fills the 300 pixel wide box. The upper bound says it
        // was not decoded at the scene's full 1200 pixels.
        QVERIFY(preview.width() >= 300 && preview.width() < 1200);
        // Five pixels in from the corner is well inside the red area, which is still 150x100 in
        // the smallest preview allowed here. The opposite corner must not be red, or an image that
        // is red all over would pass.
        QVERIFY(isRed(preview.pixel(5, 5)));
        QVERIFY(!isRed(preview.pixel(preview.width() - 5, preview.height() - 5)));
        // The thumbnail service takes this path for RAW files.
        QCOMPARE(ThumbnailService::decode(path, QSize(300, 200)).size(), preview.size());
    }

    // A default QSize is invalid and stands for "no preview", as no real image has that size.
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
        // Where a preview is expected, its size also serves as the box, so the result can be
        // compared exactly. The other rows need some real box to ask for, as their own size is
        // invalid.
        const QImage preview = rawPreview(path, size.isValid() ? size : QSize(300, 200));
        // Whether there is a preview is compared before its size, because a null image reports 0x0
        // while the invalid QSize is -1x-1, and the two would not be equal.
        QCOMPARE(preview.isNull(), !size.isValid());
        if (size.isValid()) QCOMPARE(preview.size(), size);
    }

    void brokenRawGivesNoPreview() {
        QByteArray noise;
        // The noise is computed, not random, so each run sees the same bytes: 13, 151, 38 and so
        // on. The remainder is at most 250, so the byte 0xFF that starts a JPEG marker cannot
        // occur, and no scan for an embedded JPEG can find one by chance.
        for (int i = 0; i < 8192; ++i) noise.append(char((i * 7919 + 13) % 251));
        testing::writeFile(dir->filePath("noise.cr2"), noise);
        // The first 600 bytes keep the real start of a DNG but drop what comes after, so the
        // parser gets further than it does with noise before it runs out of data. The third file
        // asked for below is never created.
        testing::writeFile(dir->filePath("truncated.dng"),
                           testing::readFile(testing::fixture("raw/nikon-z9.dng")).left(600));
        QVERIFY(rawPreview(dir->filePath("noise.cr2"), QSize(300, 200)).isNull());
        QVERIFY(rawPreview(dir->filePath("truncated.dng"), QSize(300, 200)).isNull());
        QVERIFY(rawPreview(dir->filePath("missing.nef"), QSize(300, 200)).isNull());
    }

    // Every template field goes to its XMP place in the sidecar, each place once; what XMP has no
    // place for is named.
    void xmpMapping_data() {
        // Several source tags may share one XMP place, as the caption and the description do here.
        // An empty string in the second column means that the tag has no place in XMP.
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("xmp");
        QTest::newRow("caption") << "IPTC:Caption-Abstract"
                                 << "XMP-dc:Description";
        QTest::newRow("description") << "EXIF:ImageDescription"
                                     << "XMP-dc:Description";
        QTest::newRow("keywords") << "IPTC:Keywords"
                                  << "XMP-dc:Subject";
        QTest::newRow("artist") << "EXIF:Artist"
                                << "XMP-dc:Creator";
        QTest::newRow("by-line") << "IPTC:By-line"
                                 << "XMP-dc:Creator";
        QTest::newRow("copyright") << "IPTC:CopyrightNotice"
                                   << "XMP-dc:Rights";
        QTest::newRow("headline") << "IPTC:Headline"
                                  << "XMP-photoshop:Headline";
        QTest::newRow("job title") << "IPTC:By-lineTitle"
                                   << "XMP-photoshop:AuthorsPosition";
        QTest::newRow("title") << "IPTC:ObjectName"
                               << "XMP-dc:Title";
        QTest::newRow("date taken") << "EXIF:DateTimeOriginal"
                                    << "XMP-exif:DateTimeOriginal";
        QTest::newRow("ISO") << "EXIF:ISO"
                             << "XMP-exif:ISO";
        // The group here is IFD0, not EXIF, and it must map as if it were EXIF:Make.
        QTest::newRow("make, any EXIF group") << "IFD0:Make"
                                              << "XMP-tiff:Make";
        QTest::newRow("lens") << "EXIF:LensModel"
                              << "XMP-exifEX:LensModel";
        // ExifTool takes a trailing # as a request for the number instead of the readable text.
        // The mark must survive the mapping, or the value would be read in the wrong form.
        QTest::newRow("numeric form") << "EXIF:Orientation#"
                                      << "XMP-tiff:Orientation#";
        QTest::newRow("XMP stays") << "XMP-dc:Title"
                                   << "XMP-dc:Title";
        QTest::newRow("XMP group stays") << "XMP:Rating"
                                         << "XMP:Rating";
        QTest::newRow("no place in XMP") << "EXIF:GainControl"
                                         << "";
        QTest::newRow("no group") << "CustomField"
                                  << "";
    }
    void xmpMapping() {
        QFETCH(QString, tag);
        QFETCH(QString, xmp);
        // The mapper returns an optional, and an absent result becomes an empty string here so
        // that it can be compared with the empty rows of the table.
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
            // Moves the RAW's modification time far into the past, so that even a rewrite with the
            // same bytes would show as a changed time. Qt needs the file open to set its time, and
            // the inner scope closes it again before anything else reads it.
            QFile file(raw);
            QVERIFY(file.open(QIODevice::ReadWrite) &&
                    file.setFileTime(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)), QFileDevice::FileModificationTime));
        }
        const QByteArray rawBytes = testing::readFile(raw);
        const QDateTime rawTime = QFileInfo(raw).lastModified();
        // ExifTool creates the sidecar from these tags. The title is overwritten under both
        // strategies, while the rights and the label are not among the fields written below, so
        // whether they survive tells merging from replacing.
        if (!existing.isEmpty())
            testing::exiftool({"-XMP-dc:Rights=Kept unless replaced", "-XMP-xmp:Label=Red", "-XMP-dc:Title=Old",
                               dir->filePath(existing)});
        const QString sidecar = dir->filePath(existing.isEmpty() ? "IMG_0001.xmp" : existing);
        // Asked only after the sidecar has been made, because the files on disk decide the answer:
        // with IMG_0001.CR2.xmp present that file is chosen, and with nothing there it is
        // IMG_0001.xmp.
        QCOMPARE(ExifToolService::metadataPlace(raw, RawMetadata::sidecar).writeTo, sidecar);

        const OrderedMap fields{
            {"XMP.Title", "Harbour"},     {"XMP.Description", "Boats"}, {"XMP.Keywords", "sea, boats"},
            {"IPTC.Creator", "Ann Lee"},  {"EXIF.ISO", "400"},          {"EXIF.Flash", "16"},
            {"IPTC.Headline", "At dusk"}, {"EXIF.GainControl", "1"}};
        const MetadataWriteResult result = tool->writeMetadata(raw, strategy, fields, RawMetadata::sidecar);
        // The one field with no place in XMP is named in a warning and the remaining fields are
        // still written, as the checks below confirm.
        QCOMPARE(result.warnings,
                 QStringList{"Skipped EXIF.GainControl for " + sidecar + ": EXIF:GainControl has no XMP equivalent"});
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
        // XMP stores the flash as a structure, so the single number is split up. In 16 only the
        // bit worth 16 is set; it belongs to the two mode bits, which then hold 2, read as "Off",
        // while the zero bits give the false values and "No return detection". The JSON library
        // sorts object keys, so the expected text must list them alphabetically.
        QCOMPARE(
            QString::fromStdString(tags["XMP-exif:Flash"].dump()),
            QString(
                R"({"Fired":false,"Function":false,"Mode":"Off","RedEyeMode":false,"Return":"No return detection"})"));
        QCOMPARE(QString::fromStdString(tags.value("XMP-photoshop:Headline", "")), QString("At dusk"));
        const bool kept = !existing.isEmpty() && strategy == MetadataMergeStrategy::mergeOverwrite;
        QCOMPARE(tags.contains("XMP-xmp:Label"), kept);
        QCOMPARE(tags.contains("XMP-dc:Rights"), kept);
        // Looks for sidecars under either name, so writing to one while leaving an extra one under
        // the other name would fail here.
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files).filter(".xmp", Qt::CaseInsensitive).size(), 1);
    }

    // Sidecars where the other program looks: one that exists under either name is the one
    // written (darktable's history in it kept); a new one takes the name the settings give; with
    // one under each name, both get the template, the run says so once, and undo puts both back.
    void sidecarsUnderEitherName_data() {
        // In the last column the name that the setting prefers comes first, but the test sorts the
        // list before comparing, so only the names count.
        QTest::addColumn<SidecarName>("setting");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QStringList>("written");
        QTest::newRow("new, by the base name") << SidecarName::base << QStringList() << QStringList{"IMG_0001.xmp"};
        QTest::newRow("new, by the file name")
            << SidecarName::fileName << QStringList() << QStringList{"IMG_0001.CR2.xmp"};
        QTest::newRow("darktable's, whatever the setting")
            << SidecarName::base << QStringList{"IMG_0001.CR2.xmp"} << QStringList{"IMG_0001.CR2.xmp"};
        QTest::newRow("both") << SidecarName::fileName << QStringList{"IMG_0001.xmp", "IMG_0001.CR2.xmp"}
                              << QStringList{"IMG_0001.CR2.xmp", "IMG_0001.xmp"};
    }
    void sidecarsUnderEitherName() {
        QFETCH(SidecarName, setting);
        QFETCH(QStringList, existing);
        QFETCH(QStringList, written);
        const QString raw = copy("raw/canon-350d.cr2", "IMG_0001.CR2");
        // A sidecar as darktable writes it: its own namespace with the edit history, a rating, and
        // tags in both keyword lists.
        for (const QString &name : existing)
            QVERIFY(QFile::copy(testing::fixture("raw/darktable.CR2.xmp"), dir->filePath(name)));
        QMap<QString, QByteArray> before;
        for (const QString &name : existing) before.insert(name, testing::readFile(dir->filePath(name)));
        // The setting has to be made before the next statement, which moves the service into the
        // batch and leaves the member null.
        tool->setSidecarName(setting);
        BatchApplyService batch(std::shared_ptr<ExifToolService>(std::move(tool)),
                                fixedDirectories(dir->filePath("Documents"), dir->filePath("support")));
        ApplyControl control;
        control.rawMetadata = RawMetadata::sidecar;
        const BatchApplyResult r = batch.apply(
            RenameConvention("r", "R", "Harbour", false, ""), MetadataMergeStrategy::mergeOverwrite, {},
            {{raw, "IMG_0001.CR2", {}, {}, true}},
            MetadataTemplate("t", "T", false, "", {{"XMP.Title", "Harbour"}, {"XMP.Keywords", "sea"}}), control);
        // The warning uses the names from before the rename, although the files are called Harbour
        // by the time it is read.
        QCOMPARE(r.warnings, written.size() == 2 ? QStringList{"1 photo(s) have a sidecar under each name (such as "
                                                               "IMG_0001.CR2.xmp and IMG_0001.xmp): both were written "
                                                               "with the template, as other programs read one or the "
                                                               "other"}
                                                 : QStringList());
        // The rename must take the sidecars along with their style of name: IMG_0001.CR2.xmp
        // becomes Harbour.CR2.xmp and IMG_0001.xmp becomes Harbour.xmp. Both lists are sorted, so
        // the order of writing does not matter.
        QStringList sidecars = QDir(dir->path()).entryList({"*.xmp"}, QDir::Files, QDir::Name);
        QStringList expected = written;
        expected.replaceInStrings("IMG_0001", "Harbour");
        expected.sort();
        QCOMPARE(sidecars, expected);
        for (const QString &name : expected) {
            const auto tags = tagsOf(dir->filePath(name));
            QCOMPARE(QString::fromStdString(tags.value("XMP-dc:Title", "")), QString("Harbour"));
            QCOMPARE(QString::fromStdString(tags["XMP-lr:HierarchicalSubject"].dump()), QString(R"(["sea"])"));
            if (!existing.isEmpty()) {
                // darktable's own data stays: its history, its version, the rating.
                const QByteArray bytes = testing::readFile(dir->filePath(name));
                for (const char *kept : {"darktable:history", "rawprepare", "exposure", "darktable:xmp_version"})
                    QVERIFY2(bytes.contains(kept), kept);
                QCOMPARE(tags.value("XMP-xmp:Rating", 0), 3);
            }
        }
        // This is a new service that shares no object with the batch, only the same two
        // directories. What undo needs must therefore have been saved there by the apply.
        const UndoResult undone =
            UndoService(fixedDirectories(dir->filePath("Documents"), dir->filePath("support"))).undo({});
        QCOMPARE(undone.warnings, QStringList());
        // A sidecar the apply made is told as removed, not as restored.
        QCOMPARE(undone.summary(),
                 existing.isEmpty()
                     ? QString("Restored 1 photo(s). Removed the sidecar the apply created. Put back the metadata of "
                               "1 photo(s).")
                     : QString("Restored 1 photo(s) and %1 sidecar(s). Put back the metadata of 1 photo(s).")
                           .arg(existing.size()));
        // Undo must bring back the old names as well as the old bytes, since the files are looked
        // up as they were called before the apply. The count that follows catches leftovers: with
        // no sidecar at the start, none may remain.
        for (const QString &name : existing) QCOMPARE(testing::readFile(dir->filePath(name)), before[name]);
        QCOMPARE(QDir(dir->path()).entryList({"*.xmp"}, QDir::Files, QDir::Name).size(), existing.size());
    }

    // DNG is written inside, whatever the setting; other RAWs when asked to. ExifTool keeps
    // what a RAW needs when replaceAll clears it.
    void insideTheRawFile_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<RawMetadata>("raw");
        QTest::addColumn<MetadataMergeStrategy>("strategy");
        QTest::newRow("DNG in sidecar mode")
            << "raw/canon-350d.dng" << RawMetadata::sidecar << MetadataMergeStrategy::mergeOverwrite;
        QTest::newRow("CR2 inside") << "raw/canon-350d.cr2" << RawMetadata::file
                                    << MetadataMergeStrategy::mergeOverwrite;
        QTest::newRow("CR2 inside, replacing")
            << "raw/canon-350d.cr2" << RawMetadata::file << MetadataMergeStrategy::replaceAll;
        QTest::newRow("RAF inside, replacing")
            << "raw/fujifilm-s5pro.raf" << RawMetadata::file << MetadataMergeStrategy::replaceAll;
        QTest::newRow("CR3 inside") << "raw/canon-m50.cr3" << RawMetadata::file
                                    << MetadataMergeStrategy::mergeOverwrite;
    }
    void insideTheRawFile() {
        QFETCH(QString, fixture);
        QFETCH(RawMetadata, raw);
        QFETCH(MetadataMergeStrategy, strategy);
        const QString path = copy(fixture);
        // Taken before the write for the comparison at the end. A tag the file lacks reads as null
        // there, so one that was missing before must also be missing after.
        const auto before = tagsOf(path);
        const MetadataWriteResult result =
            tool->writeMetadata(path, strategy, {{"XMP.Title", "Inside"}, {"XMP.Creator", "Ann Lee"}}, raw);
        QCOMPARE(result.warnings.join("\n"), QString());
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files).filter(".xmp", Qt::CaseInsensitive), QStringList());
        const auto after = tagsOf(path);
        QCOMPARE(QString::fromStdString(after.value("XMP-dc:Title", "")), QString("Inside"));
        // Still the same camera file: its type, make, model and orientation stay.
        for (const char *key : {"File:FileType", "IFD0:Make", "IFD0:Model", "IFD0:Orientation"})
            QCOMPARE(after.value(key, nlohmann::json()), before.value(key, nlohmann::json()));
    }

    // "Replace all" inside a RAW or DNG file clears what describes the photo and keeps what the
    // camera recorded: a developer renders the file as before.
    void replaceAllKeepsTheCameraData_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<RawMetadata>("raw");
        QTest::newRow("DNG, always inside") << "raw/canon-350d.dng" << RawMetadata::sidecar;
        QTest::newRow("CR2") << "raw/canon-350d.cr2" << RawMetadata::file;
        QTest::newRow("CR3") << "raw/canon-m50.cr3" << RawMetadata::file;
        QTest::newRow("RAF") << "raw/fujifilm-s5pro.raf" << RawMetadata::file;
        QTest::newRow("RW2") << "raw/panasonic-lx3.rw2" << RawMetadata::file;
    }
    void replaceAllKeepsTheCameraData() {
        QFETCH(QString, fixture);
        QFETCH(RawMetadata, raw);
        const QString path = copy(fixture);
        // Plants four tags that describe the photo and one develop setting. The first four must be
        // cleared or replaced, and the develop setting must stay.
        testing::exiftool({"-overwrite_original", "-XMP-dc:Title=Old title", "-XMP-dc:Rights=Old rights",
                           "-IPTC:Keywords=old", "-IFD0:Artist=Old artist", "-XMP-crs:Exposure2012=+1.0", path});
        const auto before = tagsOf(path);
        // Counted after the tags were planted, since that step rewrites the file too. The
        // comparison then covers only what the service does.
        const int notes = makerNoteTags(path);
        // Keeps the later comparison from being empty: for a fixture without maker notes, equal
        // counts of zero would prove nothing.
        QVERIFY(notes > 20);

        const MetadataWriteResult result =
            tool->writeMetadata(path, MetadataMergeStrategy::replaceAll, {{"XMP.Title", "New title"}}, raw);
        QCOMPARE(result.warnings, QStringList());
        const auto after = tagsOf(path);
        QCOMPARE(makerNoteTags(path), notes);
        // Every tag of the ExifIFD and of the image's own directories, but where the rewritten file
        // puts its data.
        static const QRegularExpression camera("^(ExifIFD|SubIFD\\d*):(?!.*(Start|Offsets?|ByteCounts?)$)");
        // The pattern skips names that end in Start, Offset or ByteCount, singular or plural for
        // the last two. SubIFD:StripOffsets is left out, but ExifIFD:OffsetTime is compared
        // because it only begins with the word. The contains check must come first, as reading a
        // missing key from a constant JSON object is undefined.
        for (const auto &[key, value] : before.items())
            if (camera.match(QString::fromStdString(key)).hasMatch())
                QVERIFY2(after.contains(key) && after[key] == value, key.c_str());
        // IFD0 is checked by name and not by the pattern above, because part of it, such as the
        // artist, is meant to go.
        for (const char *key : {"File:FileType", "IFD0:Make", "IFD0:Model", "IFD0:Orientation", "XMP-crs:Exposure2012"})
            QCOMPARE(after.value(key, nlohmann::json()), before.value(key, nlohmann::json()));
        QCOMPARE(QString::fromStdString(after.value("XMP-dc:Title", "")), QString("New title"));
        for (const char *gone : {"XMP-dc:Rights", "IPTC:Keywords", "IFD0:Artist"})
            QVERIFY2(!after.contains(gone), gone);
    }

    // Two RAWs of one shot share one sidecar: it is written once, and what other programs keep in
    // it (develop settings) stays.
    void twoRawsShareOneSidecar() {
        const QString cr2 = copy("raw/canon-350d.cr2", "IMG_1.CR2");
        const QString cr3 = copy("raw/canon-m50.cr3", "IMG_1.CR3");
        const QString sidecar = dir->filePath("IMG_1.xmp");
        testing::exiftool(
            {"-XMP-crs:Exposure2012=+0.5", "-XMP-lr:HierarchicalSubject=Places|Harbour", "-XMP-dc:Title=Old", sidecar});
        // The test keeps its own handle on the runner so that it can count the ExifTool commands.
        // That is why it builds a service here and does not use the shared one.
        auto runner = std::make_shared<testing::RecordingRunner>();
        auto counted = std::make_shared<ExifToolService>(
            MetadataTagMapper(), ExifToolService::Seams{[] { return QString(); }, resourceAssets(),
                                                        [this] { return dir->filePath("support"); }, runner});
        BatchApplyService batch(counted, fixedDirectories(dir->filePath("Documents"), dir->filePath("support")));
        ApplyControl control;
        control.rawMetadata = RawMetadata::sidecar;
        const QList<PhotoItem> photos{{cr2, "IMG_1.CR2", {}, {}, true}, {cr3, "IMG_1.CR3", {}, {}, true}};
        // The order matters. The second pass starts from the files that the first one renamed to
        // First, and replacing removes the keywords that the merge pass expects to find.
        for (MetadataMergeStrategy strategy :
             {MetadataMergeStrategy::mergeOverwrite, MetadataMergeStrategy::replaceAll}) {
            // Drops the calls of the pass before, so the count below covers one apply only.
            runner->clear();
            const QString now =
                dir->filePath(strategy == MetadataMergeStrategy::replaceAll ? "Second.xmp" : "First.xmp");
            const BatchApplyResult r = batch.apply(
                RenameConvention("r", "R", strategy == MetadataMergeStrategy::replaceAll ? "Second" : "First", false,
                                 ""),
                strategy, {},
                strategy == MetadataMergeStrategy::replaceAll
                    ? QList<PhotoItem>{{dir->filePath("First.CR2"), "First.CR2", {}, {}, true},
                                       {dir->filePath("First.CR3"), "First.CR3", {}, {}, true}}
                    : photos,
                MetadataTemplate("t", "T", false, "", {{"XMP.Title", "Harbour"}}), control);
            QCOMPARE(r.warnings, QStringList());
            // Two photos are counted as written although they share a single file. The loop below
            // counts commands instead, and only one may both write in place and set the title.
            QCOMPARE(r.metadataWrites, 2);
            int writes = 0;
            for (const auto &call : runner->calls())
                writes += call.arguments.contains("-overwrite_original_in_place") &&
                          call.arguments.contains("-XMP-dc:Title=Harbour");
            QCOMPARE(writes, 1);
            const auto tags = tagsOf(now);
            QCOMPARE(QString::fromStdString(tags.value("XMP-dc:Title", "")), QString("Harbour"));
            QCOMPARE(QString::fromStdString(tags.value("XMP-crs:Exposure2012", "")), QString("+0.5"));
            // The other program's keywords go with "Replace all", as its develop settings stay.
            QCOMPARE(tags.contains("XMP-lr:HierarchicalSubject"), strategy == MetadataMergeStrategy::mergeOverwrite);
        }
    }

    // Right after a write, a read shows what was written, wherever the settings put it: a stale
    // sidecar beside a RAW written in place does not hide it (and is named in a warning).
    void readBackAfterTheWrite_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<RawMetadata>("raw");
        QTest::addColumn<bool>("staleSidecar");
        // Gives six rows: each of the three cases with and without a sidecar already there.
        for (const bool stale : {false, true}) {
            const char *with = stale ? ", a sidecar present" : ", no sidecar";
            QTest::addRow("CR2 in sidecar mode%s", with) << "raw/canon-350d.cr2" << RawMetadata::sidecar << stale;
            QTest::addRow("CR2 in file mode%s", with) << "raw/canon-350d.cr2" << RawMetadata::file << stale;
            QTest::addRow("DNG%s", with) << "raw/canon-350d.dng" << RawMetadata::sidecar << stale;
        }
    }
    void readBackAfterTheWrite() {
        QFETCH(QString, fixture);
        QFETCH(RawMetadata, raw);
        QFETCH(bool, staleSidecar);
        // Only the suffix is put in capitals, so a fixture ending in ".cr2" becomes IMG_7.CR2. The
        // base name must stay IMG_7 for the sidecar below to belong to it.
        const QString path = copy(fixture, "IMG_7" + QFileInfo(fixture).suffix().prepend('.').toUpper());
        const QString sidecar = dir->filePath("IMG_7.xmp");
        if (staleSidecar) testing::exiftool({"-XMP-dc:Title=Stale", sidecar});
        const MetadataWriteResult result =
            tool->writeMetadata(path, MetadataMergeStrategy::mergeOverwrite, {{"XMP.Title", "Fresh"}}, raw);
        // A DNG counts as written inside even in sidecar mode, so the warning about the sidecar
        // left behind is expected for it as well.
        const bool inFile = raw == RawMetadata::file || fixture.endsWith(".dng");
        if (inFile && staleSidecar)
            QCOMPARE(result.warnings, QStringList{"Wrote the metadata of " + path +
                                                  " into the file; its sidecar IMG_7.xmp was left as it was, "
                                                  "and other programs may show the sidecar's metadata instead"});
        else
            QCOMPARE(result.warnings, QStringList());
        // The write took the mode as an argument, but the reads follow the setting of the service,
        // so the two have to be brought into line. Otherwise a read could look in the sidecar for
        // a title that went into the RAW.
        tool->setRawMetadata(raw);
        QCOMPARE(tool->readMetadata(path).value("XMP-dc:Title"), QString("Fresh"));
        // The path is listed twice and the second answer is checked, so a batch must fill in the
        // result for a repeated path too.
        QCOMPARE(tool->readMetadataBatch({path, path}).at(1).value->value("XMP-dc:Title"), QString("Fresh"));
    }

    // ExifTool cannot write some RAW files and says so only in a warning, with exit code 0: that
    // is no write.
    void aWriteExifToolLeavesUndoneIsNoWrite_data() {
        QTest::addColumn<bool>("perTag");
        QTest::addColumn<bool>("longLived");
        QTest::newRow("one command") << false << false;
        QTest::newRow("tag by tag") << true << false;
        QTest::newRow("one command, long-lived ExifTool") << false << true;
    }
    void aWriteExifToolLeavesUndoneIsNoWrite() {
        QFETCH(bool, perTag);
        QFETCH(bool, longLived);
        std::vector<std::shared_ptr<ExifToolSession>> sessions;
        // With no session in the list, commands go through the process runner, one process each.
        // With a session, the same write goes through an ExifTool that keeps running, and it must
        // recognise the same failure.
        if (longLived) sessions.push_back(std::make_shared<ExifToolSession>());
        ExifToolService service(MetadataTagMapper(), ExifToolService::Seams{[] { return QString(); }, resourceAssets(),
                                                                            [this] { return dir->filePath("support"); },
                                                                            qprocessRunner(), sessions});
        service.setPerTagWrites(perTag);
        const QString path = dir->filePath("SDIM0001.X3F");
        testing::writeFile(path, sd9File());
        const MetadataWriteResult result = service.writeMetadata(
            path, MetadataMergeStrategy::mergeOverwrite, {{"XMP.Title", "t"}, {"XMP.Creator", "c"}}, RawMetadata::file);
        // Two fields are sent, but even when they are written tag by tag the failure is reported
        // once for the photo and nothing is counted as written.
        QCOMPARE(result.writes, 0);
        QCOMPARE(result.warnings.size(), 1);
        QVERIFY2(result.warnings[0].startsWith("Failed writing metadata for " + path + ": ") &&
                     result.warnings[0].contains("Can't yet write SD9 or SD10 X3F images"),
                 qPrintable(result.warnings[0]));
        QCOMPARE(testing::readFile(path), sd9File());
    }

    // A sidecar ExifTool cannot read fails the photo once, whatever the number of fields.
    void aBadSidecarIsOneWarning() {
        const QString raw = copy("raw/canon-350d.cr2", "IMG_9.CR2");
        const QString sidecar = dir->filePath("IMG_9.xmp");
        testing::writeFile(sidecar, "not XMP at all");
        OrderedMap fields;
        // Sixteen fields from three groups. If the service retried or reported field by field,
        // there would be many warnings instead of one.
        for (const char *key :
             {"XMP.Title", "XMP.Description", "XMP.Keywords", "XMP.Headline", "XMP.Creator", "XMP.Copyright",
              "IPTC.Caption", "IPTC.CopyrightNotice", "IPTC.CreatorJobTitle", "EXIF.ISO", "EXIF.FNumber", "EXIF.Make",
              "EXIF.Model", "EXIF.LensModel", "EXIF.ExposureTime", "XMP.CreatorContactInfo"})
            fields.set(key, "1");
        // Both strategies run on the same bad file. The check at the end of each pass shows that
        // it is unchanged, so the second starts from the same state, and replacing must not empty
        // a file that cannot be parsed.
        for (MetadataMergeStrategy strategy :
             {MetadataMergeStrategy::mergeOverwrite, MetadataMergeStrategy::replaceAll}) {
            const MetadataWriteResult result = tool->writeMetadata(raw, strategy, fields, RawMetadata::sidecar);
            QCOMPARE(result.writes, 0);
            QCOMPARE(result.warnings.size(), 1);
            QVERIFY2(result.warnings[0].contains(sidecar) && result.warnings[0].contains("Not a valid XMP"),
                     qPrintable(result.warnings[0]));
            QCOMPARE(testing::readFile(sidecar), QByteArray("not XMP at all"));
        }
    }

    // What a RAW shows, and names are built from, is its own metadata with the sidecar's XMP over it.
    void readingTakesTheSidecarOverTheRaw() {
        const QString raw = copy("raw/canon-350d.cr2", "IMG_0002.cr2");
        const QString plain = copy("raw/canon-350d.cr2", "IMG_0003.cr2");
        testing::exiftool({"-overwrite_original", "-XMP-dc:Title=In the RAW", "-XMP-dc:Rights=RAW rights", raw});
        // The sidecar's suffix is in capitals while the RAW's is not, so the lookup has to find it
        // whatever the case. The title is set in both files, the rights only in the RAW and the
        // rating only in the sidecar, which covers each way the two can combine.
        testing::exiftool({"-XMP-dc:Title=From the sidecar", "-XMP-xmp:Rating=4", dir->filePath("IMG_0002.XMP")});
        const OrderedMap single = tool->readMetadata(raw);
        QCOMPARE(single.value("XMP-dc:Title"), QString("From the sidecar"));
        QCOMPARE(single.value("XMP-dc:Rights"), QString("RAW rights"));
        QCOMPARE(single.value("XMP-xmp:Rating"), QString("4"));
        QCOMPARE(single.value("IFD0:Model"), QString("Canon EOS 350D DIGITAL"));
        // Only the sidecar's XMP is laid over the RAW's metadata. The file name must stay that of
        // the RAW, or names built from it would come out wrong.
        QCOMPARE(single.value("System:FileName"), QString("IMG_0002.cr2"));
        // The photo without a sidecar comes first and must show no rating, so the sidecar of one
        // photo may not spill into another. The answers are expected in the order of the paths.
        const auto batch = tool->readMetadataBatch({plain, raw});
        QCOMPARE(batch.size(), size_t(2));
        QVERIFY(!batch[0].value->contains("XMP-xmp:Rating"));
        QCOMPARE(batch[1].value->value("XMP-dc:Title"), QString("From the sidecar"));
        QCOMPARE(batch[1].value->value("IFD0:Model"), QString("Canon EOS 350D DIGITAL"));
    }
};

BRANTLOW_TEST_MAIN(RawPhotosTest)
#include "tst_raw_photos.moc"
