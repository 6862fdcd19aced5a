/*
 * Runs whole applies and undos on copies of photos in a temporary folder and checks that the
 * folder comes back byte for byte. An apply renames the photos, writes metadata, and leaves a JSON
 * record on disk, from whose path the undo data file is found; undo works from those two. A test
 * therefore notes the folder's bytes first, applies, may then edit the photos or rewrite the undo
 * data, and undoes last. The later tests go below that level and drive the undo data writer, its
 * hash and the JPEG cutting directly.
 */
#include "services/apply/apply_pipeline.h"
#include "services/apply/batch_apply_service.h"
#include "services/apply/undo_data.h"
#include "services/apply/undo_service.h"
#include "services/exif_reader_service.h"
#include "state/providers.h"
#include "support/exiftool_fakes.h"
#include "support/test_support.h"
#include "utils/jpeg_layout.h"
#include "utils/ordered_json.h"
#include "utils/xxhash64.h"

#include <unistd.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

// Undo puts back what the apply's writes replaced, on real photos written by the real ExifTool.
namespace {

// Placeholders make the description differ from photo to photo, and the fields span XMP and IPTC,
// so an apply touches more than one metadata block. The title and the creator are looked up by
// value in the dry run test; change them together.
const MetadataTemplate kTemplate("t", "Six", false, "",
                                 {{"XMP.Title", "Harbour at dusk"},
                                  {"XMP.Description", "{filename} on {taken:day}.{taken:month}.{taken:year}"},
                                  {"XMP.Keywords", "harbour, boats"},
                                  {"XMP.Creator", "Ann Lee"},
                                  {"XMP.Copyright", "© 2026 Ann Lee"},
                                  {"IPTC.Headline", "Evening light"}});
// The new name comes from the year taken and a running number, so it shares nothing with the old
// one. Tests find a renamed photo through pathUpdates or by its place in the sorted folder.
const RenameConvention kRule("r", "Rule", "{taken:year}_{sequence:3}", false, "");

// Every file of the folder with its bytes.
QMap<QString, QByteArray> folderBytes(const QString &dir) {
    // QMap compares keys as well as values, so comparing two of these maps notices a renamed,
    // added or missing file, not just changed bytes. Subfolders are not looked into.
    QMap<QString, QByteArray> out;
    for (const QString &name : QDir(dir).entryList(QDir::Files, QDir::Name))
        out.insert(name, testing::readFile(dir + "/" + name));
    return out;
}

}  // namespace

// Qt Test runs the private slots as tests and calls init before each one, and before each data
// row, so no test sees the photos or records of another.
class UndoMetadataTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<testing::TestPlatform> platform;
    // Declared after the platform and the folder: members are destroyed in reverse order, so the
    // services go first, then the platform, and the folder on disk last.
    std::unique_ptr<Registry> registry;
    QString photos;

    // Applies the template and kRule to the photos now in the folder. It lists the folder anew on
    // each call, so a test can apply, undo and apply again without tracking names.
    BatchApplyResult apply(MetadataMergeStrategy mode, RawMetadata raw = RawMetadata::sidecar,
                           const MetadataTemplate &metadataTemplate = kTemplate) {
        ApplyControl control;
        control.rawMetadata = raw;
        // Resolved here: the apply reads on several threads, and the registry is not for them.
        control.readMetadata = [reader = registry->shared(exifReaderServiceProvider)](const QStringList &paths,
                                                                                      const MetadataRequest &request) {
            return reader->readAllMetadataBatch(paths, nullptr, request);
        };
        QList<PhotoItem> items;
        // Listed in name order, which settles the order of the items and so which photo gets which
        // number. Sidecars are skipped because they belong to a photo and are not photos to rename
        // themselves.
        for (const QFileInfo &f : QDir(photos).entryInfoList(QDir::Files, QDir::Name))
            if (!f.fileName().endsWith(".xmp")) items << PhotoItem{f.filePath(), f.fileName(), {}, {}, true};
        return registry->get(batchApplyServiceProvider).apply(kRule, mode, {}, items, metadataTemplate, control);
    }
    // Builds a new service on each call, so what it undoes has to come from the record and undo
    // data on disk. That is what lets tests alter those files between apply and undo.
    UndoResult undo(const UndoOptions &options = {}) {
        return UndoService(platform->platform.directories, registry->shared(exifToolServiceProvider)).undo(options);
    }
    void add(const QString &fixture, const QString &name) {
        QVERIFY(QFile::copy(testing::fixture(fixture), photos + "/" + name));
        // The copy takes over the fixture's permissions, which may be read-only, so write access
        // is set here. Group read is set too, because a later check expects it to survive apply
        // and undo.
        QFile(photos + "/" + name).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    }

private Q_SLOTS:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        platform = std::make_unique<testing::TestPlatform>(dir->path());
        // Built from the platform, which in turn needs the folder's path, so the three are made in
        // this order.
        registry = std::make_unique<Registry>(platform->platform);
        photos = dir->filePath("photos");
        QDir().mkpath(photos);
    }

    void everyPhotoComesBackAsItWas_data() {
        QTest::addColumn<MetadataMergeStrategy>("mode");
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("name");
        QTest::addColumn<RawMetadata>("raw");
        QTest::addColumn<bool>("oldSidecar");
        // Each mode gets the same five rows, ten in all. The row name joins both parts, as in
        // "RAW, new sidecar, merge", so a failure tells which combination broke.
        for (const auto &[mode, modeName] : {std::pair{MetadataMergeStrategy::mergeOverwrite, "merge"},
                                             std::pair{MetadataMergeStrategy::replaceAll, "replace all"}}) {
            // Returns the new row so that the values can be streamed into it; their order must
            // follow the columns added above.
            auto row = [&](const char *what) -> QTestData & { return QTest::addRow("%s, %s", what, modeName); };
            row("camera JPEG") << mode << "camera/canon-rebel-t3i-makernotes-base.jpg"
                               << "IMG_1.jpg" << RawMetadata::sidecar << false;
            row("RAW, new sidecar") << mode << "raw/canon-350d.cr2"
                                    << "IMG_2.CR2" << RawMetadata::sidecar << false;
            // The only kind of row with a sidecar present beforehand: here undo has to bring back
            // the old contents of IMG_3.xmp, where "RAW, new sidecar" has to end with no sidecar
            // at all.
            row("RAW, its sidecar") << mode << "raw/nikon-d70.nef"
                                    << "IMG_3.NEF" << RawMetadata::sidecar << true;
            row("RAW, in the file") << mode << "raw/panasonic-lx3.rw2"
                                    << "IMG_4.RW2" << RawMetadata::file << false;
            row("DNG") << mode << "raw/canon-350d.dng"
                       << "IMG_5.dng" << RawMetadata::sidecar << false;
        }
    }
    void everyPhotoComesBackAsItWas() {
        QFETCH(MetadataMergeStrategy, mode);
        QFETCH(QString, fixture);
        QFETCH(QString, name);
        QFETCH(RawMetadata, raw);
        QFETCH(bool, oldSidecar);
        add(fixture, name);
        const QString path = photos + "/" + name;
        // A caption and keywords typed by hand, and another program's settings in the sidecar.
        if (name.endsWith(".jpg"))
            testing::exiftool({"-q", "-overwrite_original", "-XMP-dc:Description=Typed by hand", "-IPTC:Keywords=one",
                               "-IPTC:Keywords=two", path});
        if (oldSidecar)
            testing::exiftool({"-q", "-o", QFileInfo(path).path() + "/" + QFileInfo(path).completeBaseName() + ".xmp",
                               "-XMP-dc:Title=Old title", "-XMP-crs:Exposure2012=+0.50", path});
        // Taken from the photo once the hand-typed tags are in. The System and File groups are
        // left out, since they hold file facts such as dates and permissions rather than stored
        // metadata; -a keeps duplicate tags and -ee reads embedded data.
        const QString before =
            testing::exiftool({"-G1", "-a", "-s", "-ee", "-x", "System:all", "-x", "File:all", path});
        // The snapshot comes after the setup above, so the typed caption, the keywords and the old
        // sidecar are part of what undo must bring back.
        const QMap<QString, QByteArray> bytes = folderBytes(photos);
        const qint64 modified = QFileInfo(path).lastModified().toMSecsSinceEpoch();

        const BatchApplyResult applied = apply(mode, raw);
        QCOMPARE(applied.warnings, QStringList{});
        // One photo counts as one write, whether the metadata went into the photo or into its
        // sidecar.
        QCOMPARE(applied.metadataWrites, 1);
        // Without this the test would also pass if the apply had changed nothing.
        QVERIFY(folderBytes(photos) != bytes);

        const UndoResult undone = undo();
        QCOMPARE(undone.warnings, QStringList{});
        QVERIFY(!undone.failed);
        QCOMPARE(undone.restoredMetadata, 1);
        // Byte for byte: the metadata, the image data, and a sidecar the apply made is gone.
        QCOMPARE(folderBytes(photos), bytes);
        QCOMPARE(testing::exiftool({"-G1", "-a", "-s", "-ee", "-x", "System:all", "-x", "File:all", path}), before);
        // Restoring rewrites the file, which would give it a new time, so the old one has to be
        // put back as well, here to the millisecond.
        QCOMPARE(QFileInfo(path).lastModified().toMSecsSinceEpoch(), modified);
        QCOMPARE(QFileInfo(path).permissions() & QFile::ReadGroup, QFile::ReadGroup);
        // The record says what its undo data takes.
        const auto records = QDir(platform->documents + "/apply_logs/records").entryList({"*.json"});
        // One apply leaves one record, which is why taking the first entry is enough here and in
        // the tests below.
        QCOMPARE(records.size(), 1);
        const QString record = platform->documents + "/apply_logs/records/" + records.first();
        QVERIFY(testing::readFile(record).contains(
            QString("\"undoDataBytes\": %1").arg(QFileInfo(undo_data::fileOf(record)).size()).toUtf8()));
    }

    // Undo data kept before its sums were XXH64 holds MD4 sums: it undoes as it did.
    void undoDataWithEarlierSumsStillUndoes() {
        // The three photos are chosen for the kinds of entry they lead to: together they give
        // "jpeg", "copy" and "created", as checked once the file has been walked through.
        add("camera/gopro-makernotes.jpg", "a.jpg");
        testing::writeImage(photos + "/b.tif", 300, 200);
        add("raw/canon-350d.cr2", "c.CR2");
        const QMap<QString, QByteArray> bytes = folderBytes(photos);
        const BatchApplyResult applied = apply(MetadataMergeStrategy::mergeOverwrite);
        QCOMPARE(applied.metadataWrites, 3);
        const QString record = platform->documents + "/apply_logs/records/" +
                               QDir(platform->documents + "/apply_logs/records").entryList({"*.json"}).first();
        const QString file = undo_data::fileOf(record);
        // Where each file written is now: a photo under its new name, the sidecar made beside it.
        const auto now = [&](const QString &target) {
            // pathUpdates leads from a photo's old path to its new one and is asked only about
            // photos. The one sidecar here belongs to c.CR2, so its path is the new RAW path with
            // the extension swapped.
            if (!target.endsWith(".xmp")) return applied.pathUpdates.value(target);
            const QString raw = applied.pathUpdates.value(photos + "/c.CR2");
            return raw.left(raw.lastIndexOf('.')) + ".xmp";
        };
        const auto md4 = [](QByteArrayView b) {
            return QCryptographicHash::hash(b, QCryptographicHash::Md4).toHex().toStdString();
        };
        // The state noted after a write to a JPEG covers the bytes before and after the image
        // data, not the image data itself, so the MD4 sum has to be taken over the same two
        // pieces.
        const auto withoutScan = [](const QByteArray &jpeg) {
            const JpegParts parts = *jpegParts(jpeg);
            return jpeg.first(parts.scanStart) + jpeg.sliced(parts.scanEnd);
        };
        const QByteArray data = testing::readFile(file);
        QByteArray earlier;
        QHash<QString, std::string> kinds;
        // The file mixes JSON lines with raw bytes, so the body moves the position itself. A line
        // of 200 characters at 0 puts the position at 201; if it announces a size of 1000, the
        // next line starts at 1201. Splitting at newlines would fail, because kept bytes may
        // contain them.
        for (qsizetype at = 0; at < data.size();) {
            const qsizetype end = data.indexOf('\n', at);
            Json line = parseJson(data.mid(at, end - at));
            at = end + 1;
            QByteArray kept;
            // The check covers the line without the check itself, so it is taken out first and
            // computed again after the other fields have changed.
            line.erase("check");
            // Two sorts of line: one with a kind describes a file before its write and is followed
            // by its kept bytes; the other, with "written", notes the state after the write.
            if (line.contains("kind")) {
                const QString target = QString::fromStdString(line["target"].get<std::string>());
                kinds.insert(target, line["kind"].get<std::string>());
                // 64 bits are 16 hex digits, which shows that the data really held XXH64 sums
                // before being converted. An entry for a created file is exempt, as there was
                // nothing to sum.
                QVERIFY(line["sum"].get<std::string>().size() == 16 || kinds[target] == "created");
                kept = data.mid(at, line["size"].get<qsizetype>());
                at += kept.size();
                if (kinds[target] != "created") line["sum"] = md4(kept);
                // For a JPEG a separate sum covers the image data, taken here from the bytes the
                // photo had before the apply.
                if (kinds[target] == "jpeg") {
                    const QByteArray original = bytes[QFileInfo(target).fileName()];
                    const JpegParts parts = *jpegParts(original);
                    line["scanHash"] =
                        md4(QByteArrayView(original).sliced(parts.scanStart, parts.scanEnd - parts.scanStart));
                }
            } else {
                const QString target = QString::fromStdString(line["written"].get<std::string>());
                const QByteArray written = testing::readFile(now(target));
                // The kind was noted when the target's own entry was read, which works because
                // that entry stands earlier in the file than its "written" line.
                line["after"] = md4(kinds[target] == "jpeg" ? withoutScan(written) : written);
            }
            // Must come last: any field changed after this would no longer match the check.
            line["check"] = md4(QByteArray::fromStdString(line.dump()));
            earlier += QByteArray::fromStdString(line.dump()) + '\n' + kept;
        }
        // Guards the conversion above: if one of the kinds were missing, its branch would go
        // untested without notice.
        QCOMPARE(QSet<std::string>(kinds.begin(), kinds.end()), (QSet<std::string>{"jpeg", "copy", "created"}));
        testing::writeFile(file, earlier);
        QByteArray recordText = testing::readFile(record);
        // MD4 sums take 32 hex digits where XXH64 takes 16, so the undo data has changed size, and
        // the record has to state the new one.
        recordText.replace(QByteArray("\"undoDataBytes\": ") + QByteArray::number(data.size()),
                           QByteArray("\"undoDataBytes\": ") + QByteArray::number(earlier.size()));
        testing::writeFile(record, recordText);

        const UndoResult undone = undo();
        QCOMPARE(undone.warnings, QStringList{});
        QCOMPARE(undone.restoredMetadata, 3);
        QCOMPARE(folderBytes(photos), bytes);
    }

    // A photo changed by another program after the apply keeps that change, unless forced.
    void aPhotoEditedSinceIsLeftAloneUnlessForced() {
        add("camera/canon-s300-makernotes-offsets.jpg", "a.jpg");
        add("camera/gopro-makernotes.jpg", "b.jpg");
        const QMap<QString, QByteArray> bytes = folderBytes(photos);
        apply(MetadataMergeStrategy::replaceAll);
        // Sorted by the new names. The checks on a.jpg below count on the first of them being
        // a.jpg renamed.
        const QStringList renamed = QDir(photos).entryList(QDir::Files, QDir::Name);
        testing::exiftool({"-q", "-overwrite_original", "-XMP-dc:Title=Edited later", photos + "/" + renamed.first()});

        const UndoResult dry = undo({.dryRun = true});
        // Only b.jpg is listed: the dry run leaves out the photo edited since, just as the real
        // undo does further down.
        QCOMPARE(dry.metadataChanges.size(), size_t(1));
        QCOMPARE(dry.metadataChanges.front().first, photos + "/b.jpg");
        // Each change holds the tag, its value now and its value after the undo. An empty second
        // value means the tag will be gone, as it was before the apply.
        const std::vector<TagChange> &changes = dry.metadataChanges.front().second;
        QVERIFY(std::find(changes.begin(), changes.end(),
                          TagChange{"XMP-dc:Title", QString("Harbour at dusk"), std::nullopt}) != changes.end());
        // The camera's data stayed; what described the photo went.
        QVERIFY(std::none_of(changes.begin(), changes.end(), [](const TagChange &c) { return c.tag == "IFD0:Make"; }));
        // The template names only XMP.Creator, yet the EXIF artist holds the value too, so undo
        // has to take back tags the template does not list.
        QVERIFY(std::find(changes.begin(), changes.end(), TagChange{"IFD0:Artist", QString("Ann Lee"), std::nullopt}) !=
                changes.end());
        QCOMPARE(folderBytes(photos).keys(), renamed);  // the dry run changed nothing

        const UndoResult undone = undo();
        // Names and metadata are counted apart: both photos get their names back, but only b.jpg
        // its metadata.
        QCOMPARE(undone.restored, 2);
        QCOMPARE(undone.restoredMetadata, 1);
        QCOMPARE(undone.warnings, QStringList{photos + "/a.jpg was changed since the apply, so its metadata was left "
                                                       "as it is (undo --force puts it back)"});
        QCOMPARE(undone.kept, QStringList{photos + "/a.jpg"});
        QCOMPARE(testing::exiftool({"-s3", "-XMP-dc:Title", photos + "/a.jpg"}).trimmed(), QString("Edited later"));
        QCOMPARE(testing::readFile(photos + "/b.jpg"), bytes["b.jpg"]);

        // Right after, as its warning says, --force puts it back; the rest is as it was.
        const UndoResult finished = undo({.force = true});
        // The forced undo returns to the same record, which stayed open because a.jpg had been
        // left as it was. After it nothing is left to undo, so a further call fails.
        QCOMPARE(finished.apply.recordPath, undone.apply.recordPath);
        QCOMPARE(finished.warnings, QStringList{});
        QCOMPARE(folderBytes(photos), bytes);
        QCOMPARE(testing::failureText([&] { undo(); }), QString("Bad state: Every recorded apply has been undone."));

        // Forced, the edit goes too.
        const QMap<QString, QByteArray> edited = folderBytes(photos);
        // A second apply makes a new record, this time undone with force from the start: both
        // photos are restored in one go, including the edited one.
        apply(MetadataMergeStrategy::mergeOverwrite);
        const QStringList again = QDir(photos).entryList(QDir::Files, QDir::Name);
        testing::exiftool({"-q", "-overwrite_original", "-XMP-dc:Title=Edited again", photos + "/" + again.first()});
        const UndoResult forced = undo({.force = true});
        QCOMPARE(forced.warnings, QStringList{});
        QCOMPARE(forced.restoredMetadata, 2);
        QCOMPARE(folderBytes(photos), edited);
    }

    // Two ways to end with metadata not put back: by request, where the photo keeps exactly what
    // the apply wrote, and because the file is missing, which gives a warning but not a failed
    // undo.
    void namesOnlyKeepsTheMetadataAndGoneIsAWarning() {
        add("camera/canon-s300-makernotes-offsets.jpg", "a.jpg");
        add("camera/gopro-makernotes.jpg", "b.jpg");
        apply(MetadataMergeStrategy::mergeOverwrite);
        const QStringList renamed = QDir(photos).entryList(QDir::Files, QDir::Name);
        // Read under the new name, so it can be compared with a.jpg once the name is back.
        const QByteArray written = testing::readFile(photos + "/" + renamed.first());
        const UndoResult names = undo({.namesOnly = true});
        QCOMPARE(names.summary(), QString("Restored 2 photo(s)."));
        QCOMPARE(testing::readFile(photos + "/a.jpg"), written);

        apply(MetadataMergeStrategy::mergeOverwrite);
        QVERIFY(QFile::remove(photos + "/" + QDir(photos).entryList(QDir::Files, QDir::Name).first()));
        const UndoResult undone = undo();
        QVERIFY(!undone.failed);
        QCOMPARE(undone.restoredMetadata, 1);
        QVERIFY2(undone.warnings.contains(photos + "/a.jpg is gone; its metadata cannot be put back"),
                 qPrintable(undone.warnings.join('\n')));
    }

    // A rename alone (a template without fields) writes nothing, so it keeps nothing for undo:
    // undo puts the names back and has no metadata to restore.
    void aRenameAloneKeepsNothing() {
        add("camera/gopro-makernotes.jpg", "a.jpg");
        add("raw/canon-350d.cr2", "b.cr2");
        const QMap<QString, QByteArray> bytes = folderBytes(photos);
        const BatchApplyResult applied = apply(MetadataMergeStrategy::mergeOverwrite, RawMetadata::sidecar,
                                               MetadataTemplate("e", "Nothing", false, "", {}));
        QCOMPARE(applied.warnings, QStringList());
        QCOMPARE(applied.metadataWrites, 0);
        QCOMPARE(applied.renames, 2);
        const QString records = platform->documents + "/apply_logs/records/";
        const QString record = records + QDir(records).entryList({"*.json"}).first();
        // The undo data can still be read; it just lists no photo.
        QCOMPARE(undo_data::read(undo_data::fileOf(record)).kept.size(), size_t(0));
        const UndoResult undone = undo();
        QCOMPARE(undone.warnings, QStringList());
        QCOMPARE(undone.restoredMetadata, 0);
        QCOMPARE(folderBytes(photos), bytes);
    }

    // Photos written in one command have what they hold kept before it runs, made durable
    // together: when it cannot be kept, none of them is written, and each says why.
    void aRowWhoseUndoDataCannotBeKeptIsNotWritten() {
        const QStringList names{"a.jpg", "b.jpg", "c.jpg"};
        QList<PhotoItem> items;
        for (const QString &name : names) {
            add("camera/gopro-makernotes.jpg", name);
            items << PhotoItem{photos + "/" + name, name, {}, {}, true};
        }
        const QMap<QString, QByteArray> bytes = folderBytes(photos);
        // One process: the three photos share one command.
        qputenv("BRANTLOW_EXIFTOOL_PROCESSES", "1");
        // The registry from init is replaced while the variable is set, so that the ExifTool
        // service is created with the single process. The variable is removed straight after, to
        // keep it from reaching other tests.
        registry = std::make_unique<Registry>(platform->platform);
        ExifToolService &tool = registry->get(exifToolServiceProvider);
        qunsetenv("BRANTLOW_EXIFTOOL_PROCESSES");
        // The folder "gone" is never made, so the file cannot be created. The failure shows in
        // each photo's outcome rather than here. Within this test the name hides the undo()
        // method.
        undo_data::Writer undo(dir->filePath("gone/apply.undo"));
        const ApplyControl control;
        // Takes the tool and the writer by address, so both are declared before it and outlive it.
        ApplyPipeline pipeline(&tool, MetadataMergeStrategy::mergeOverwrite, items, control, std::nullopt, &undo);
        const PhotoWrite what{OrderedMap{{"XMP.Title", "Harbour at dusk"}}, std::nullopt};
        // Hands over the same write for each index asked for, and takeWrite below is given that
        // same value again.
        pipeline.advance(0, true, [&](int) { return std::optional<PhotoWrite>(what); });
        for (int i = 0; i < names.size(); ++i) {
            const ApplyPipeline::WriteOutcome outcome = pipeline.takeWrite(i, what);
            QVERIFY(!outcome.wrote);
            QCOMPARE(outcome.warnings.size(), qsizetype(1));
            QVERIFY2(outcome.warnings.first().startsWith(
                         "Metadata write skipped for " + names[i] +
                         ": what it replaces could not be kept for undo: Cannot create " + dir->filePath("gone")),
                     qPrintable(outcome.warnings.first()));
        }
        // A warning alone would not do: the bytes show that ExifTool did not touch any of the
        // photos.
        QCOMPARE(folderBytes(photos), bytes);
    }

    // Undo data that does not check out is never written back: a flipped byte in the kept bytes of
    // a TIFF, an entry cut off, a field of the wrong type. That photo keeps its bytes and is named,
    // the others come back, and the undo says it failed.
    void damagedUndoDataIsNeverWritten_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("a flipped byte") << "flip";
        QTest::newRow("cut short") << "cut";
        QTest::newRow("a field of the wrong type") << "type";
    }
    void damagedUndoDataIsNeverWritten() {
        QFETCH(QString, fault);
        testing::writeImage(photos + "/a.tif", 300, 200);
        add("camera/gopro-makernotes.jpg", "b.jpg");
        testing::writeImage(photos + "/c.png");
        const QMap<QString, QByteArray> bytes = folderBytes(photos);
        const BatchApplyResult applied = apply(MetadataMergeStrategy::mergeOverwrite);
        // Needed for the damaged photo, which must end with its old name but with the bytes the
        // apply wrote.
        QMap<QString, QByteArray> written;  // by the name before the apply
        for (const QString &name : bytes.keys())
            written.insert(name, testing::readFile(applied.pathUpdates.value(photos + "/" + name)));
        const QString record = platform->documents + "/apply_logs/records/" +
                               QDir(platform->documents + "/apply_logs/records").entryList({"*.json"}).first();
        const QString file = undo_data::fileOf(record);
        const std::vector<undo_data::Kept> entries = undo_data::read(file).kept;
        // One entry for each photo, so exactly one can be damaged while two stay whole.
        QCOMPARE(entries.size(), size_t(3));
        // The TIFF's entry is damaged; for a cut, whichever entry comes last.
        const undo_data::Kept &hit =
            fault == "cut" ? entries.back()
                           : *std::find_if(entries.begin(), entries.end(),
                                           [](const undo_data::Kept &k) { return k.target.endsWith(".tif"); });
        QByteArray data = testing::readFile(file);
        if (fault == "flip") {
            // Flips one bit in the middle of the kept bytes: with offset 300 and size 1000, that
            // of byte 800. The length stays the same, so only the sum can tell.
            data[hit.offset + hit.size / 2] = char(data[hit.offset + hit.size / 2] ^ 0x04);
        } else if (fault == "cut") {
            // Ends the file halfway through the last entry's bytes, so that no other entry loses
            // any of its own.
            data.truncate(hit.offset + hit.size / 2);
        } else {
            // The offset is where the kept bytes start, so the byte before it is the newline
            // ending the entry's line. The search starts one byte further back and finds an
            // earlier newline, or gives -1 and so 0 for the first line. If the entry follows
            // another's kept bytes, that newline may lie inside them, still ahead of the entry.
            const qsizetype line = data.lastIndexOf('\n', hit.offset - 2) + 1;
            const QByteArray size = "\"size\":" + QByteArray::number(hit.size);
            // Turns a number such as "size":1000 into the string "size":"1000". The line is still
            // valid JSON, so a parse error alone would not catch it.
            data.replace(data.indexOf(size, line), size.size(), "\"size\":\"" + QByteArray::number(hit.size) + "\"");
        }
        testing::writeFile(file, data);

        const UndoResult undone = undo();
        QVERIFY(undone.failed);
        // The damage costs metadata only: the names of all three photos are put back.
        QCOMPARE(undone.restored, 3);
        QCOMPARE(undone.restoredMetadata, 2);
        const QString name = QFileInfo(hit.photo).fileName();
        QCOMPARE(undone.warnings.size(), 1);
        QVERIFY2(undone.warnings.first().startsWith("The metadata of " + hit.photo +
                                                    " cannot be put back: its undo data is damaged (" + file),
                 qPrintable(undone.warnings.first()));
        // Photos are looked up by their old names, since those are back for the damaged one as
        // well.
        for (const QString &photo : bytes.keys())
            QVERIFY2(testing::readFile(photos + "/" + photo) == (photo == name ? written[photo] : bytes[photo]),
                     qPrintable(photo));
    }

    // What a JPEG holds once written is noted without reading its image data again: the note is
    // the state undo reads from the whole file, whatever the write did around the image data.
    void theStateAfterAWriteIsTheWholeFilesState_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("write");
        for (const QString &name : QDir(testing::fixture("camera")).entryList({"*.jpg"}))
            QTest::newRow(qPrintable(name)) << "camera/" + name << QStringList{"-XMP-dc:Title=Harbour"};
        // Each text fits one JPEG segment, which holds at most 65,533 bytes after its length
        // field, but together they push the image data more than 110,000 bytes further into the
        // file.
        QTest::newRow("segments grown past what is read first")
            << "camera/gopro-makernotes.jpg"
            << QStringList{"-Comment=" + QString(60'000, 'c'), "-XMP-dc:Description=" + QString(50'000, 'x')};
        // A trailer lies behind the image data, so a state that covered only the front of the file
        // would miss it.
        QTest::newRow("a trailer added") << "camera/gopro-makernotes.jpg" << QStringList{"-Trailer=x"};
        QTest::newRow("not written") << "camera/gopro-makernotes.jpg" << QStringList{};
    }
    void theStateAfterAWriteIsTheWholeFilesState() {
        QFETCH(QString, fixture);
        QFETCH(QStringList, write);
        add(fixture, "a.jpg");
        const QString photo = photos + "/a.jpg", file = dir->filePath("kept.undo");
        {
            // The order matters: keep before the photo is written, written after it. The block
            // ends the writer's life before the file is read back.
            undo_data::Writer writer(file);
            writer.keep(photo, photo);
            if (!write.isEmpty())
                testing::exiftool(QStringList{"-q", "-m", "-overwrite_original"} + write + QStringList{photo});
            QVERIFY(writer.written(photo));
        }
        const std::vector<undo_data::Kept> kept = undo_data::read(file).kept;
        QCOMPARE(kept.size(), size_t(1));
        QCOMPARE(kept.front().kind, undo_data::Kept::Kind::jpeg);
        QVERIFY(!kept.front().after.isEmpty());
        // The noted state must equal the one worked out afresh from the photo. Otherwise undo
        // would take the apply's own write for a later edit and leave the photo alone.
        QCOMPARE(kept.front().after, undo_data::stateOf(kept.front(), photo));
    }

    // Two writes under way at once keep their photos one after the other, with no line between
    // the first one's bytes and the second one's entry: damage to the first costs it alone.
    void aDamagedEntryCostsOnlyItself() {
        testing::writeImage(photos + "/a.tif", 300, 200);
        add("camera/gopro-makernotes.jpg", "b.jpg");
        const QString file = dir->filePath("kept.undo");
        {
            undo_data::Writer writer(file);
            writer.keep(photos + "/a.tif", photos + "/a.tif");
            writer.keep(photos + "/b.jpg", photos + "/b.jpg");
            // Both photos are kept before either is noted as written, which is what puts the
            // second entry directly behind the first one's bytes.
            QVERIFY(writer.written(photos + "/a.tif"));
            QVERIFY(writer.written(photos + "/b.jpg"));
        }
        QCOMPARE(undo_data::read(file).kept.size(), size_t(2));
        QByteArray data = testing::readFile(file);
        // No write takes place in this test, so the photo's size on disk is still the size stated
        // in its entry.
        const QByteArray size = "\"size\":" + QByteArray::number(QFileInfo(photos + "/a.tif").size());
        // Makes sure the text to be replaced is in the first line and not somewhere in the raw
        // bytes behind it.
        QVERIFY(data.startsWith("{") && data.indexOf(size) < data.indexOf('\n'));
        // With no usable size the reader cannot tell where the first photo's bytes end, so it has
        // to find the second entry another way.
        data.replace(data.indexOf(size), size.size(), "\"size\":\"?\"");
        testing::writeFile(file, data);
        const undo_data::Contents contents = undo_data::read(file);
        QCOMPARE(contents.damaged, (QSet<QString>{photos + "/a.tif"}));
        QCOMPARE(contents.kept.size(), size_t(1));
        QCOMPARE(contents.kept.front().target, photos + "/b.jpg");
        QVERIFY(!contents.kept.front().after.isEmpty());
    }

    // An apply that could not note what its write left cannot tell a later edit from it: undo
    // leaves that photo as it finds it and says so; --force puts it back.
    void aWriteWhoseStateWasNotNotedIsLeftToForce() {
        testing::writeImage(photos + "/a.tif", 120, 80);
        const QByteArray before = testing::readFile(photos + "/a.tif");
        const BatchApplyResult applied = apply(MetadataMergeStrategy::mergeOverwrite);
        const QString now = applied.pathUpdates.value(photos + "/a.tif");
        // The notes of the states after the writes are lost; the record is told the new size.
        const QString records = platform->documents + "/apply_logs/records/";
        const QString record = records + QDir(records).entryList({"*.json"}).first();
        const QString file = undo_data::fileOf(record);
        QByteArray data = testing::readFile(file);
        // Removes each such line with its newline until none is found and indexOf gives -1. The
        // entries and their kept bytes stay as they were.
        for (qsizetype at; (at = data.indexOf("{\"written\"")) >= 0;) data.remove(at, data.indexOf('\n', at) + 1 - at);
        QVERIFY(!data.contains("\"written\""));
        testing::writeFile(file, data);
        const QString json = QString::fromUtf8(testing::readFile(record))
                                 .replace(QRegularExpression("\"undoDataBytes\": *\\d+"),
                                          "\"undoDataBytes\":" + QString::number(data.size()));
        testing::writeFile(record, json.toUtf8());

        const UndoResult kept = undo();
        QCOMPARE(kept.warnings, QStringList{"What the apply left in " + photos +
                                            "/a.tif was not recorded, so a later edit cannot be told apart; its "
                                            "metadata was left as it is (undo --force puts it back)"});
        // The first undo leaves the photo under its old name with the apply's metadata still in
        // it, which gives the forced one something to restore.
        QVERIFY(testing::readFile(photos + "/a.tif") != before);
        const UndoResult forced = undo({.force = true});
        QCOMPARE(forced.warnings, QStringList{});
        QCOMPARE(testing::readFile(photos + "/a.tif"), before);
        // The new name must be gone, unless the rename had happened to give the photo the name it
        // already had.
        QVERIFY(!QFileInfo::exists(now) || now == photos + "/a.tif");
    }

    // A photo with a second name (a hard link) was written in place; undo puts its bytes back
    // in place too, so both names see them.
    void aPhotoWithTwoNamesComesBackUnderBoth() {
        testing::writeImage(photos + "/a.tif", 120, 80);
        // Outside the photos folder, so the apply does not list it as a second photo, but within
        // the same temporary folder, because a hard link cannot cross file systems.
        const QString other = dir->filePath("elsewhere/a.tif");
        QDir().mkpath(QFileInfo(other).path());
        QVERIFY(::link(QFile::encodeName(photos + "/a.tif").constData(), QFile::encodeName(other).constData()) == 0);
        const QByteArray bytes = testing::readFile(other);
        apply(MetadataMergeStrategy::mergeOverwrite);
        // Shows that the apply wrote in place: had it put a new file under the first name, this
        // one would still hold the old bytes.
        QVERIFY(testing::readFile(other) != bytes);
        const UndoResult undone = undo();
        QCOMPARE(undone.warnings, QStringList{});
        QCOMPARE(testing::readFile(photos + "/a.tif"), bytes);
        QCOMPARE(testing::readFile(other), bytes);
    }

    // The JPEG cut around its image data, on real files and made faults.
    // The sums undo data is kept with, against the reference implementation's values, whole and fed
    // in pieces that cross its 32-byte stripes.
    void xxHash64() {
        QByteArray pattern(1000003, 0);
        // A repeatable, uneven pattern. The product wraps at 32 bits and the low byte of the
        // shifted value is kept: for 2 it is 5308871522, wrapped to 1013904226, shifted to 123767,
        // which gives 0x77.
        for (int i = 0; i < pattern.size(); ++i) pattern[i] = char(quint32(quint32(i) * 2654435761u) >> 13);
        // Lengths on both sides of a stripe: 31 bytes fill none, 32 fill exactly one, 100 fill
        // three and leave 4, and the pattern's 1000003 leave 3.
        const std::pair<QByteArray, QByteArray> known[] = {
            {"", "ef46db3751d8e999"},
            {"a", "d24ec4f1a98c6e5b"},
            {"abc", "44bc2cf5ad770999"},
            {"Nobody inspects the spammish repetition", "fbcea83c8a378bf1"},
            {QByteArray(31, 'x'), "60dd0d01083b99f0"},
            {QByteArray(32, 'y'), "64da1f1d3495ce66"},
            {QByteArray(100, 'z'), "d30e21c99c2a766d"},
            {pattern, "001bc6e58375d471"}};
        for (const auto &[bytes, hex] : known) {
            QCOMPARE(XxHash64::hexOf(bytes), hex);
            // None of these is a multiple of 32, so partly filled stripes are carried from one
            // call to the next. 100 bytes in pieces of 33 arrive as 33, 33, 33 and 1.
            for (const qsizetype piece : {1, 7, 33, 7777}) {
                XxHash64 fed;
                // Does not run for empty input, so there the sum comes from a hasher that was
                // never fed.
                for (qsizetype at = 0; at < bytes.size(); at += piece)
                    fed.add(QByteArrayView(bytes).sliced(at, std::min(piece, bytes.size() - at)));
                QCOMPARE(fed.hex(), hex);
            }
        }
    }

    void jpegLayout() {
        for (const QString &name : QDir(testing::fixture("camera")).entryList({"*.jpg"})) {
            const QByteArray bytes = testing::readFile(testing::fixture("camera/" + name));
            const auto parts = ::jpegParts(bytes);
            QVERIFY2(parts, qPrintable(name));
            // The scan starts at its own marker, FF DA, and its end lies just past the
            // end-of-image marker, FF D9, so the two positions can be used to cut the file without
            // overlap.
            QCOMPARE(bytes.mid(parts->scanStart, 2), QByteArray("\xFF\xDA"));
            QCOMPARE(bytes.mid(parts->scanEnd - 2, 2), QByteArray("\xFF\xD9"));
        }
        const QByteArray good = testing::readFile(testing::fixture("camera/gopro-makernotes.jpg"));
        QVERIFY(!::jpegParts(good.first(good.size() - 2)));  // no end of image
        QVERIFY(!::jpegParts(good.first(100)));
        // A start marker and an APP1 segment whose length field claims 65535 bytes. Counted from
        // offset 4 it would end at 65539, in data of 6 bytes, so no layout may be returned.
        QVERIFY(!::jpegParts(QByteArray("\xFF\xD8\xFF\xE1\xFF\xFF", 6)));  // a length past the end
        const auto withTrailer = ::jpegParts(good + "trailer");
        QVERIFY(withTrailer);
        // Bytes after the end-of-image marker do not count as image data. As the end equals the
        // untouched file's size, this also shows that the fixture has no trailer of its own, which
        // the cut by two bytes above relies on.
        QCOMPARE(withTrailer->scanEnd, good.size());
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the code moc generates for it is included
// below, after the full definition it needs.
BRANTLOW_TEST_MAIN(UndoMetadataTest)
#include "tst_undo_metadata.moc"
