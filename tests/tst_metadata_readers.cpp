#include "services/apply/batch_apply_service.h"
#include "services/exif_reader_service.h"
#include "services/exiftool/exiftool_service.h"
#include "services/raw_preview.h"
#include "state/providers.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringDecoder>
#include <QXmlStreamReader>

// Exiv2 0.27 hands images out in std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

// What other programs read after an apply: the photos and sidecars are read back with Exiv2 (the
// library many DAMs and darktable read through), Exempi (Adobe's XMP Toolkit) and ExifTool's MWG
// module, which reads as the Metadata Working Group's guidelines ask.
namespace {

// A template in several scripts, with a keyword path and a keyword that holds a comma.
const QString kTitle = "Lisbon, 日本";
const QString kDescription = "Ελλάδα – Москва";
const QString kCreator = "Анна Ли";
const QString kCopyright = "© 2026 Анна Ли";
const MetadataTemplate kTemplate("t", "Readers", false, "",
                                 {{"XMP.Title", kTitle},
                                  {"XMP.Description", kDescription},
                                  {"XMP.Creator", kCreator},
                                  {"XMP.Copyright", kCopyright},
                                  {"XMP.Keywords", "Places|Portugal|Lisbon, \"Smith, John\", 日本"},
                                  {"XMP.City", "Lisboa"}});
const QStringList kFlatKeywords{"Places", "Portugal", "Lisbon", "Smith, John", "日本"};
const QStringList kKeywordPaths{"Places|Portugal|Lisbon", "Smith, John", "日本"};

// A file's metadata as Exiv2 reads it: each key with its values (an XMP array's items, a
// language alternative's default, an IPTC dataset's repeats); IPTC and EXIF text as its bytes.
struct Read {
    QMap<QString, QList<QByteArray>> values;
    QList<QByteArray> operator[](const QString &key) const { return values.value(key); }
};

Read readWithExiv2(const QString &path) {
    initializeExiv2();
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    image->readMetadata();
    Read out;
    for (const Exiv2::Xmpdatum &datum : image->xmpData()) {
        QList<QByteArray> &values = out.values[QString::fromStdString(datum.key())];
        if (datum.typeId() == Exiv2::langAlt) {
            const auto &alternatives = dynamic_cast<const Exiv2::LangAltValue &>(datum.value()).value_;
            if (const auto it = alternatives.find("x-default"); it != alternatives.end())
                values << QByteArray::fromStdString(it->second);
        } else if (datum.typeId() == Exiv2::xmpBag || datum.typeId() == Exiv2::xmpSeq) {
            for (long i = 0; i < datum.count(); ++i) values << QByteArray::fromStdString(datum.toString(i));
        } else {
            values << QByteArray::fromStdString(datum.toString());
        }
    }
    for (const Exiv2::Iptcdatum &datum : image->iptcData())
        out.values[QString::fromStdString(datum.key())] << QByteArray::fromStdString(datum.toString());
    for (const Exiv2::Exifdatum &datum : image->exifData())
        out.values[QString::fromStdString(datum.key())] << QByteArray::fromStdString(datum.toString());
    return out;
}

// The XMP as Adobe's XMP Toolkit sees it through Exempi, reconciled with the file's IPTC and EXIF as
// the toolkit does for its own readers: each top property with its values (array items, or the text).
QMap<QString, QStringList> readWithExempi(const QString &path, bool sidecar) {
    QProcess exempi;
    exempi.start("exempi", QStringList{"-x"} + (sidecar ? QStringList{"-X"} : QStringList{}) + QStringList{path});
    exempi.waitForFinished(-1);
    const QByteArray out = exempi.readAllStandardOutput();
    QMap<QString, QStringList> props;
    QXmlStreamReader xml(out.mid(out.indexOf("<x:xmpmeta")));
    QString property;  // the property being read
    int depth = 0, descriptionDepth = -1;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
            case QXmlStreamReader::StartElement:
                ++depth;
                if (xml.qualifiedName() == u"rdf:Description" && descriptionDepth < 0) {
                    descriptionDepth = depth;
                    for (const QXmlStreamAttribute &a : xml.attributes())
                        if (a.qualifiedName() != u"rdf:about")
                            props[a.qualifiedName().toString()] << a.value().toString();
                } else if (depth == descriptionDepth + 1) {
                    property = xml.qualifiedName().toString();
                }
                break;
            case QXmlStreamReader::Characters:
                if (!property.isEmpty() && !xml.isWhitespace()) props[property] << xml.text().toString();
                break;
            case QXmlStreamReader::EndElement:
                if (depth == descriptionDepth + 1) property.clear();
                if (depth-- == descriptionDepth) descriptionDepth = -1;
                break;
            default: break;
        }
    }
    if (xml.hasError()) qWarning("exempi %s: %s", qPrintable(path), qPrintable(xml.errorString()));
    return props;
}

// The bytes as UTF-8 text; none when they are not valid UTF-8.
std::optional<QStringList> utf8(const QList<QByteArray> &values) {
    QStringList out;
    for (const QByteArray &bytes : values) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder.decode(bytes);
        if (decoder.hasError()) return std::nullopt;
        out << text;
    }
    return out;
}

}  // namespace

class MetadataReadersTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<testing::TestPlatform> platform;
    std::unique_ptr<Registry> registry;

    BatchApplyResult apply(const QString &photo, MetadataMergeStrategy strategy, RawMetadata raw,
                           const MetadataTemplate &metadataTemplate = kTemplate) {
        ApplyControl control;
        control.rawMetadata = raw;
        return registry->get(batchApplyServiceProvider)
            .apply(RenameConvention("r", "Keep", QFileInfo(photo).completeBaseName(), false, ""), strategy, {},
                   {PhotoItem{photo, QFileInfo(photo).fileName(), {}, {}, true}}, metadataTemplate, control);
    }

private Q_SLOTS:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        platform = std::make_unique<testing::TestPlatform>(dir->path());
        registry = std::make_unique<Registry>(platform->platform);
    }

    // Every kind of file, merged into and replaced: IPTC decodes as UTF-8 and says so, and equals
    // the XMP; the EXIF copies of description, creator and copyright equal the XMP; the two keyword
    // lists agree; what another program keeps (darktable's history, a camera's data) stays.
    void everyReaderReadsWhatWasWritten_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<MetadataMergeStrategy>("strategy");
        for (const auto &[strategy, mode] : {std::pair{MetadataMergeStrategy::mergeOverwrite, "merge"},
                                             std::pair{MetadataMergeStrategy::replaceAll, "replace all"}})
            for (const char *kind : {"camera JPEG with Latin IPTC", "JPEG with an IPTC digest", "TIFF", "DNG",
                                     "CR2 with darktable's sidecar", "CR2, in the file"})
                QTest::addRow("%s, %s", kind, mode) << QString(kind) << strategy;
    }
    void everyReaderReadsWhatWasWritten() {
        QFETCH(QString, kind);
        QFETCH(MetadataMergeStrategy, strategy);
        const QString folder = dir->filePath("photos");
        QDir().mkpath(folder);
        QString photo;
        RawMetadata raw = RawMetadata::file;
        if (kind.startsWith("camera JPEG")) {
            photo = folder + "/IMG_1.jpg";
            QVERIFY(QFile::copy(testing::fixture("camera/canon-rebel-t3i-makernotes-base.jpg"), photo));
            // What an older program left: IPTC in Latin, unmarked, and EXIF of its own.
            testing::exiftool({"-q", "-overwrite_original", "-charset", "iptc=Latin", "-IPTC:City=São Paulo",
                               "-IPTC:Keywords=café", "-EXIF:Copyright=Camera owner", "-EXIF:Artist=Camera", photo});
        } else if (kind.startsWith("JPEG with")) {
            photo = folder + "/IMG_2.jpg";
            QVERIFY(QFile::copy(testing::fixture("readers/iptc-digest.jpg"), photo));
        } else if (kind == "TIFF") {
            photo = folder + "/IMG_3.tif";
            testing::writeImage(photo, 64, 48);
        } else if (kind == "DNG") {
            photo = folder + "/IMG_4.dng";
            QVERIFY(QFile::copy(testing::fixture("raw/canon-350d.dng"), photo));
        } else {
            photo = folder + "/IMG_5.CR2";
            QVERIFY(QFile::copy(testing::fixture("raw/canon-350d.cr2"), photo));
            if (kind.contains("sidecar")) {
                raw = RawMetadata::sidecar;
                QVERIFY(QFile::copy(testing::fixture("raw/darktable.CR2.xmp"), photo + ".xmp"));
            }
        }
        for (const QString &file : QDir(folder).entryList(QDir::Files))
            QFile(folder + "/" + file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);

        const BatchApplyResult result = apply(photo, strategy, raw);
        QCOMPARE(result.warnings, QStringList());
        QCOMPARE(result.metadataWrites, 1);
        const bool sidecar = raw == RawMetadata::sidecar;
        const Read read = readWithExiv2(sidecar ? photo + ".xmp" : photo);

        QCOMPARE(utf8(read["Xmp.dc.title"]), QStringList{kTitle});
        QCOMPARE(utf8(read["Xmp.dc.description"]), QStringList{kDescription});
        QCOMPARE(utf8(read["Xmp.dc.creator"]), QStringList{kCreator});
        QCOMPARE(utf8(read["Xmp.dc.rights"]), QStringList{kCopyright});
        QCOMPARE(utf8(read["Xmp.dc.subject"]), kFlatKeywords);
        QCOMPARE(utf8(read["Xmp.lr.hierarchicalSubject"]), kKeywordPaths);
        QCOMPARE(utf8(read["Xmp.photoshop.City"]), QStringList{"Lisboa"});
        // Adobe's toolkit prefers the IPTC and EXIF copies unless they agree with the XMP (or a
        // digest says the IPTC is unchanged): it must read the template either way. It opens no
        // CR2, written or not.
        if (kind != "CR2, in the file") {
            const QMap<QString, QStringList> strict = readWithExempi(sidecar ? photo + ".xmp" : photo, sidecar);
            QCOMPARE(strict["dc:title"], QStringList{kTitle});
            QCOMPARE(strict["dc:description"], QStringList{kDescription});
            QCOMPARE(strict["dc:creator"], QStringList{kCreator});
            QCOMPARE(strict["dc:rights"], QStringList{kCopyright});
            QCOMPARE(strict["dc:subject"], kFlatKeywords);
            QCOMPARE(strict["lr:hierarchicalSubject"], kKeywordPaths);
            QCOMPARE(strict["photoshop:City"], QStringList{"Lisboa"});
        }
        // ExifTool's MWG module takes the EXIF copy first, then IPTC when its digest allows, then XMP.
        const QJsonObject mwg =
            QJsonDocument::fromJson(
                testing::exiftool({"-use", "MWG", "-j", "-MWG:Description", "-MWG:Creator", "-MWG:Copyright",
                                   "-MWG:Keywords", "-MWG:City", sidecar ? photo + ".xmp" : photo})
                    .toUtf8())
                .array()
                .at(0)
                .toObject();
        QCOMPARE(mwg["Description"].toString(), kDescription);
        QCOMPARE(mwg["Creator"].toString(), kCreator);
        QCOMPARE(mwg["Copyright"].toString(), kCopyright);
        QCOMPARE(mwg["Keywords"].toVariant().toStringList(), kFlatKeywords);
        QCOMPARE(mwg["City"].toString(), QString("Lisboa"));
        if (sidecar) {
            // darktable's history, version and rating stay; the RAW is never written.
            const QByteArray bytes = testing::readFile(photo + ".xmp");
            for (const char *kept : {"darktable:history", "exposure", "darktable:xmp_version"})
                QVERIFY2(bytes.contains(kept), kept);
            QCOMPARE(testing::readFile(photo), testing::readFile(testing::fixture("raw/canon-350d.cr2")));
            QCOMPARE(read["Xmp.xmp.Rating"].value(0),
                     strategy == MetadataMergeStrategy::replaceAll ? QByteArray() : QByteArray("3"));
            return;
        }
        // IPTC: UTF-8, marked, equal to the XMP; what the older program wrote in Latin recoded.
        QCOMPARE(read["Iptc.Envelope.CharacterSet"], QList<QByteArray>{"\x1b%G"});
        QCOMPARE(utf8(read["Iptc.Application2.ObjectName"]), QStringList{kTitle});
        QCOMPARE(utf8(read["Iptc.Application2.Caption"]), QStringList{kDescription});
        QCOMPARE(utf8(read["Iptc.Application2.Byline"]), QStringList{kCreator});
        QCOMPARE(utf8(read["Iptc.Application2.Copyright"]), QStringList{kCopyright});
        QCOMPARE(utf8(read["Iptc.Application2.Keywords"]), kFlatKeywords);
        QCOMPARE(utf8(read["Iptc.Application2.City"]), QStringList{"Lisboa"});
        // EXIF: the copies that readers following the guidelines take first.
        QCOMPARE(utf8(read["Exif.Image.ImageDescription"]), QStringList{kDescription});
        QCOMPARE(utf8(read["Exif.Image.Artist"]), QStringList{kCreator});
        QCOMPARE(utf8(read["Exif.Image.Copyright"]), QStringList{kCopyright});
        // The camera's own data stays.
        if (kind.startsWith("camera") || kind.startsWith("DNG") || kind.startsWith("CR2"))
            QVERIFY(!read["Exif.Image.Make"].isEmpty());
        if (kind.startsWith("JPEG with")) {
            // Photoshop's digest of the IPTC still matches it, so Adobe's readers trust the IPTC.
            const QStringList digests =
                testing::exiftool({"-s3", "-IPTCDigest", "-CurrentIPTCDigest", photo}).trimmed().split('\n');
            QCOMPARE(digests.size(), 2);
            QCOMPARE(digests[0], digests[1]);
        }
    }

    // What ExifTool could not store as given is said and not counted: an XMP that holds a property
    // twice (a real camera and editor chain wrote it) is rewritten so the template goes in.
    void anXmpWithADuplicatePropertyIsStillWritten() {
        const QString photo = dir->filePath("photos/IMG_6.jpg");
        QDir().mkpath(QFileInfo(photo).path());
        QVERIFY(QFile::copy(testing::fixture("readers/xmp-duplicate-property.jpg"), photo));
        QFile(photo).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        const BatchApplyResult result = apply(photo, MetadataMergeStrategy::mergeOverwrite, RawMetadata::file);
        QCOMPARE(result.metadataWrites, 1);
        QCOMPARE(result.warnings.size(), 1);
        QVERIFY2(result.warnings[0].contains("held a property twice (exif:"), qPrintable(result.warnings[0]));
        const Read read = readWithExiv2(photo);
        QCOMPARE(utf8(read["Xmp.dc.title"]), QStringList{kTitle});
        QCOMPARE(utf8(read["Xmp.dc.subject"]), kFlatKeywords);
        QCOMPARE(utf8(read["Iptc.Application2.ObjectName"]), QStringList{kTitle});
    }
};

QTEST_GUILESS_MAIN(MetadataReadersTest)
#include "tst_metadata_readers.moc"
