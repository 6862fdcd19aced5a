/*
 * Runs a batch apply against real files in a temporary folder: template metadata is written into
 * photos, the photos are renamed by a pattern, and the pairs of old and new path go to an undo
 * log. Most tests build a list of photos, hand it to the service with a rule and a template, then
 * check both the returned result and what is on disk. Several first ask for a plan, the dry run,
 * and require it to predict the same operations as the apply that follows. Others break something
 * on purpose, such as a vanished photo, a lost ExifTool, a held folder lock or a killed run, and
 * check that the outcome is a warning, an error or a recovered log.
 */
#include "platform/file_moves.h"
#include "platform/folder_lock.h"
#include "services/apply/apply_pipeline.h"
#include "services/apply/batch_apply_service.h"
#include "services/exif_reader_service.h"
#include "services/exiftool/exiftool_service.h"
#include "state/providers.h"
#include "support/exiftool_fakes.h"
#include "support/test_support.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>

namespace {

// The tests lean on these values. The creator supplies {metadata:author} in new names, where "Ann
// Lee" becomes Ann_Lee, the title supplies {title}, and the keyword text is split at the comma, so
// "sea, boat" ends up as two separate keywords in the file.
const MetadataTemplate kTemplate("t", "Travel", false, "",
                                 {{"XMP.Title", "Harbour at dusk"},
                                  {"XMP.Creator", "Ann Lee"},
                                  {"IPTC.Keywords", "sea, boat"}});
// Has no tags, so an apply with it writes no metadata and only renames. Tests using it can
// therefore work on plain text files that ExifTool could not handle as images.
const MetadataTemplate kEmptyTemplate("e", "Nothing", false, "", {});

// Only the pattern varies between tests. The fixed name "Rule" is what the undo log shows as its
// convention.
RenameConvention rule(const QString &pattern) { return RenameConvention("r", "Rule", pattern, false, ""); }

// Hidden files are listed too, so a dot file left behind by a write or a rename makes a comparison
// fail. Folders are left out, and the fixed sort order lets results be compared as plain lists.
QStringList filesIn(const QString &dir) { return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

}  // namespace

// Qt Test runs the private slots as tests. A slot ending in _data supplies rows for the slot of
// the same name, which then runs once per row.
class BatchApplyTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // Built on the path of dir and in turn used by the registry. Members are destroyed in reverse
    // order of declaration, so the registry goes first and the temporary folder last; keep this
    // order when adding members.
    std::unique_ptr<testing::TestPlatform> platform;
    std::unique_ptr<Registry> registry;
    QString photos;

    // Fetched from the registry at each call, so a test uses the service that belongs to the
    // registry init() has just made.
    BatchApplyService &service() { return registry->get(batchApplyServiceProvider); }

    // A real photo with its metadata read as the photo list reads it.
    PhotoItem photo(const QString &name, const QString &subdir = {}) {
        // With a subdir of "elsewhere" and a name of "real.jpg" the path is
        // photos/elsewhere/real.jpg; without a subdir just one slash is added.
        const QString path = photos + (subdir.isEmpty() ? "" : "/" + subdir) + "/" + name;
        // An existing file is kept, so a test may lay down its own content before asking for the
        // item.
        if (!QFileInfo::exists(path)) testing::writeImage(path);
        auto &reader = registry->get(exifReaderServiceProvider);
        const OrderedMap full = reader.readAllMetadata(path);
        return PhotoItem{path, name, ExifReaderService::buildSummary(full), full, true};
    }
    QString undoLog() { return QString::fromUtf8(testing::readFile(service().undoLogPath())); }

private Q_SLOTS:
    // Qt Test calls this before each test function and before each data row, so no test sees
    // files, logs or services from another. The steps build on each other: the platform needs the
    // folder's path and the registry needs the platform.
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        platform = std::make_unique<testing::TestPlatform>(dir->path());
        registry = std::make_unique<Registry>(platform->platform);
        photos = dir->filePath("photos");
        QDir().mkpath(photos);
    }

    // The sequence number comes from the place in the batch, not from a count of successes. With
    // the second of three photos gone, the others become 01 and 03, and 02 stays unused.
    void missingPhotoKeepsItsSequenceNumber() {
        const QList<PhotoItem> batch{photo("a.jpg"), PhotoItem{photos + "/gone.jpg", "gone.jpg", {}, {}, true},
                                     photo("c.jpg")};
        QList<BatchApplyProgress> reported;
        const BatchApplyResult r = service().apply(
            rule("{sequence:2}_{metadata:author}"), MetadataMergeStrategy::mergeOverwrite,
            [&](const BatchApplyProgress &p) { reported << p; }, batch, kTemplate);
        QCOMPARE(r.processed, 2);
        QCOMPARE(r.renames, 2);
        QCOMPARE(r.metadataWrites, 2);  // photos, not tags
        QCOMPARE(r.warnings, QStringList{"File not found: " + photos + "/gone.jpg"});
        QCOMPARE(filesIn(photos), (QStringList{"01_Ann_Lee.jpg", "03_Ann_Lee.jpg"}));
        // Path updates are keyed by the old path, so a caller holding the old path of a photo can
        // look up the new one.
        QCOMPARE(r.pathUpdates.value(photos + "/c.jpg"), photos + "/03_Ann_Lee.jpg");
        // The missing photo gets no progress report, so there are two reports for three photos.
        // The second one still says position 3 of 3, since position also counts places in the
        // batch.
        QCOMPARE(reported.size(), 2);
        QCOMPARE(reported.at(1).position, 3);
        QCOMPARE(reported.at(1).total, 3);
        QCOMPARE(reported.at(1).path, photos + "/c.jpg");
        // The template really is in the file.
        const QString title = testing::exiftool({"-s3", "-XMP-dc:Title", photos + "/03_Ann_Lee.jpg"});
        QCOMPARE(title.trimmed(), QString("Harbour at dusk"));
        // The separator given with -sep joins list items in the output. "sea|boat" therefore
        // proves two list entries, whereas one entry holding the whole text would print as "sea,
        // boat".
        const QString keywords = testing::exiftool({"-s3", "-sep", "|", "-IPTC:Keywords", photos + "/03_Ann_Lee.jpg"});
        QCOMPARE(keywords.trimmed(), QString("sea|boat"));

        // The undo log, byte for byte apart from the time of writing.
        static const QRegularExpression stamp(
            "^\\{\n  \"timestampUtc\": \"(\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}(\\d{3})?Z)\",\n");
        // The pattern covers only the opening brace and the time, with three or six digits of
        // fraction. Everything after the match is compared literally, so a change in key order,
        // indentation or the missing final line break fails here.
        const QString log = undoLog();
        const auto m = stamp.match(log);
        QVERIFY2(m.hasMatch(), qPrintable(log));
        QCOMPARE(log.mid(m.capturedEnd()), QString("  \"template\": \"Travel\",\n"
                                                   "  \"convention\": \"Rule\",\n"
                                                   "  \"operations\": [\n"
                                                   "    {\n"
                                                   "      \"originalPath\": \"%1/a.jpg\",\n"
                                                   "      \"newPath\": \"%1/01_Ann_Lee.jpg\"\n"
                                                   "    },\n"
                                                   "    {\n"
                                                   "      \"originalPath\": \"%1/c.jpg\",\n"
                                                   "      \"newPath\": \"%1/03_Ann_Lee.jpg\"\n"
                                                   "    }\n"
                                                   "  ]\n"
                                                   "}")
                                               .arg(photos));
    }

    // An apply that handles no photo still writes its log, with the empty list on a single line.
    void everyPhotoMissingGivesAnEmptyLog() {
        const BatchApplyResult r = service().apply(rule("x"), MetadataMergeStrategy::mergeOverwrite, {},
                                                   {PhotoItem{photos + "/no.jpg", "no.jpg", {}, {}, true}}, kTemplate);
        QCOMPARE(r.processed, 0);
        QVERIFY(undoLog().endsWith("\"operations\": []\n}"));
    }

    // An image without a title takes {title} from its file name, so Keep.jpg is asked to become
    // Keep.jpg. The photo counts as processed and is recorded with equal old and new paths, but it
    // is no rename and must not be treated as a collision with itself.
    void unchangedNameIsNoRename() {
        const BatchApplyResult r = service().apply(rule("{title}"), MetadataMergeStrategy::mergeOverwrite, {},
                                                   {photo("Keep.jpg")}, kEmptyTemplate);
        QCOMPARE(r.renames, 0);
        QCOMPARE(r.processed, 1);
        QCOMPARE(r.operations.front(), (ApplyOperation{photos + "/Keep.jpg", photos + "/Keep.jpg"}));
        QVERIFY(r.warnings.isEmpty());
    }

    // Both a file outside the batch and a later member of the batch hold names that earlier photos
    // want. For b.jpg, Trip.jpg is taken by the stranger and Trip_1.jpg by the last photo, so it
    // gets Trip_2.jpg, and c.jpg gets Trip_3.jpg.
    void collisionsPileUpSuffixesAndMatchThePlan() {
        testing::writeFile(photos + "/Trip.jpg", "not part of the batch");
        const QList<PhotoItem> batch{photo("b.jpg"), photo("c.jpg"), photo("d.JPG"), photo("Trip_1.jpg")};
        // The plan has to run before the apply, while the folder is still in its first state;
        // afterwards the same names would already be taken and the two results could not be
        // compared.
        const BatchApplyResult planned = service().plan(rule("Trip"), batch, kEmptyTemplate);
        QCOMPARE(filesIn(photos), (QStringList{"Trip.jpg", "Trip_1.jpg", "b.jpg", "c.jpg", "d.JPG"}));  // nothing moved
        const BatchApplyResult applied =
            service().apply(rule("Trip"), MetadataMergeStrategy::mergeOverwrite, {}, batch, kEmptyTemplate);
        QCOMPARE(planned.operations, applied.operations);
        QCOMPARE(planned.renames, applied.renames);
        QCOMPARE(planned.metadataWrites, 0);
        QStringList newNames;
        for (const auto &op : applied.operations) newNames << QFileInfo(op.newPath).fileName();
        // The first free numbered name; the upper-case extension is another name; Trip_1.jpg
        // reaches its own name and stays.
        QCOMPARE(newNames, (QStringList{"Trip_2.jpg", "Trip_3.jpg", "Trip.JPG", "Trip_1.jpg"}));
        // Four operations but three renames, because Trip_1.jpg keeps its name.
        QCOMPARE(applied.renames, 3);
        QCOMPARE(testing::readFile(photos + "/Trip.jpg"), QByteArray("not part of the batch"));
        // Needs a file system that tells upper from lower case, since Trip.JPG and Trip.jpg have
        // to exist side by side.
        QCOMPARE(filesIn(photos), (QStringList{"Trip.JPG", "Trip.jpg", "Trip_1.jpg", "Trip_2.jpg", "Trip_3.jpg"}));
    }

    // Checks that numbering carries on through a long run of equal names: the first photo gets
    // Trip.jpg and the photo at index i gets Trip_i.jpg, up to Trip_99.jpg.
    void hundredPhotosOnOneNameNumberOnward() {
        QList<PhotoItem> batch;
        for (int i = 0; i < 100; ++i) {
            // Pads the number to three digits, giving p000.jpg to p099.jpg. Each file holds its
            // own index as text, which identifies it after the rename.
            const QString name = QString("p%1.jpg").arg(i, 3, 10, QChar('0'));
            testing::writeFile(photos + "/" + name, QByteArray::number(i));
            batch << PhotoItem{photos + "/" + name, name, {}, {}, true};
        }
        const BatchApplyResult planned = service().plan(rule("Trip"), batch, kEmptyTemplate);
        const BatchApplyResult applied =
            service().apply(rule("Trip"), MetadataMergeStrategy::mergeOverwrite, {}, batch, kEmptyTemplate);
        QCOMPARE(planned.operations, applied.operations);
        QCOMPARE(applied.renames, 100);
        QVERIFY(applied.warnings.isEmpty());
        QCOMPARE(QFileInfo(applied.operations.at(0).newPath).fileName(), QString("Trip.jpg"));
        QCOMPARE(QFileInfo(applied.operations.at(1).newPath).fileName(), QString("Trip_1.jpg"));
        QCOMPARE(QFileInfo(applied.operations.at(99).newPath).fileName(), QString("Trip_99.jpg"));
        // The photo at index 42 holds "42" and must be the one under Trip_42.jpg, so names are
        // handed out in batch order and contents are not mixed up.
        QCOMPARE(testing::readFile(photos + "/Trip_42.jpg"), QByteArray("42"));
    }

    // b.jpg stands first in the batch, so it becomes c.jpg and frees its name before a.jpg asks
    // for it. The plan moves nothing on disk, so it has to keep account of names given up earlier
    // in the batch; otherwise it would predict a numbered name for a.jpg.
    void planSeesNamesFreedByEarlierPhotos() {
        // a.jpg -> b.jpg is blocked by b.jpg, which moves on to c.jpg afterwards.
        const QList<PhotoItem> batch{photo("b.jpg"), photo("a.jpg")};
        auto convention = rule("{metadata:next}");
        QList<PhotoItem> tagged = batch;
        // The target name is put only into the item's metadata in memory, under a key of the
        // test's own, and {metadata:next} reads it from there.
        tagged[0].fullMetadata.set("next", "c");
        tagged[1].fullMetadata.set("next", "b");
        const BatchApplyResult planned = service().plan(convention, tagged, kEmptyTemplate);
        const BatchApplyResult applied =
            service().apply(convention, MetadataMergeStrategy::mergeOverwrite, {}, tagged, kEmptyTemplate);
        QCOMPARE(planned.operations, applied.operations);
        QCOMPARE(filesIn(photos), (QStringList{"b.jpg", "c.jpg"}));
    }

    // Each row gives a pattern and a file name whose combination makes an unacceptable new name.
    // In every case the photo keeps its old name and one warning says why.
    void namesThatAreNotPlainKeepThePhoto_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("fileName");
        // Taken as a path, this would put the photo into a folder beside photos. The test function
        // checks that no such folder appears.
        QTest::newRow("slash in static text") << "../elsewhere/{title}"
                                              << "p.jpg";
        // The file has no extension, so nothing is appended and the new name would be exactly the
        // parent folder's entry.
        QTest::newRow("dot dot") << ".."
                                 << "p";
        QTest::newRow("empty") << ""
                               << "p";
        QTest::newRow("empty before the extension") << ""
                                                    << "p.jpg";
        QTest::newRow("dot") << "."
                             << "p.jpg";
        // For the first photo the pattern gives .1.jpg, a name that starts with a dot and would
        // hide the photo on Unix systems.
        QTest::newRow("hidden") << ".{sequence}"
                                << "p.jpg";
        // There is no metadata title, and the file name that stands in for it is blank before the
        // extension, so the title has no text to offer.
        QTest::newRow("blank title") << "{title}"
                                     << "   .jpg";
        // Common file systems allow 255 bytes for one name, and 300 characters go beyond that.
        QTest::newRow("too long") << QString(300, 'x') << "p.jpg";
        QTest::newRow("line break") << "first\nsecond_{sequence}"
                                    << "p.jpg";
        QTest::newRow("tab") << "a\tb"
                             << "p.jpg";
    }
    void namesThatAreNotPlainKeepThePhoto() {
        QFETCH(QString, pattern);
        QFETCH(QString, fileName);
        const QString path = photos + "/" + fileName;
        testing::writeFile(path, "photo");
        const BatchApplyResult r = service().apply(rule(pattern), MetadataMergeStrategy::mergeOverwrite, {},
                                                   {PhotoItem{path, fileName, {}, {}, true}}, kEmptyTemplate);
        QCOMPARE(r.renames, 0);
        // The kept photo is still listed as an operation, with its new path equal to the old one.
        QCOMPARE(r.operations.front().newPath, path);
        QCOMPARE(r.warnings.size(), 1);
        QVERIFY2(r.warnings.first().startsWith("Rename failed for " + fileName + ": the new name"),
                 qPrintable(r.warnings.first()));
        QCOMPARE(filesIn(photos), QStringList{fileName});
        QVERIFY(!QFileInfo::exists(dir->filePath("elsewhere")));
    }

    void noExifToolStillRenames() {
        QTemporaryDir emptyBin;
        // Set before photo() and service() are called, so the first use of the registry in this
        // test already happens under the empty search path.
        testing::ScopedPath path(emptyBin.path());
        const QList<PhotoItem> batch{photo("a.jpg"), photo("b.jpg")};
        const BatchApplyResult r =
            service().apply(rule("{sequence}"), MetadataMergeStrategy::mergeOverwrite, {}, batch, kTemplate);
        QCOMPARE(r.renames, 2);
        QCOMPARE(r.metadataWrites, 0);
        // The missing tool is reported once for the whole batch, not once per photo, although
        // neither of the two photos could be written.
        QCOMPARE(r.warnings.size(), 1);
        QVERIFY(
            r.warnings.first().startsWith("Metadata engine unavailable. Renames will proceed, metadata writes skipped: "
                                          "Bad state: No usable ExifTool binary found."));
        QCOMPARE(filesIn(photos), (QStringList{"1.jpg", "2.jpg"}));
    }

    // ExifTool itself is available here, but the file is no image, so the write fails for this
    // photo alone. The rename does not depend on the write, and the content must come through
    // unchanged.
    void failedWritesBecomeWarningsAndTheRenameGoesOn() {
        testing::writeFile(photos + "/broken.jpg", "this is not a JPEG");
        const PhotoItem broken{photos + "/broken.jpg", "broken.jpg", {}, {}, true};
        const BatchApplyResult r =
            service().apply(rule("renamed"), MetadataMergeStrategy::mergeOverwrite, {}, {broken}, kTemplate);
        QCOMPARE(r.metadataWrites, 0);
        QCOMPARE(r.renames, 1);
        QVERIFY(!r.warnings.isEmpty());
        QCOMPARE(r.warnings.size(), 1);  // one cause, one warning
        QVERIFY2(r.warnings.first().startsWith("Failed writing metadata for " + photos + "/broken.jpg: "),
                 qPrintable(r.warnings.first()));
        QCOMPARE(testing::readFile(photos + "/renamed.jpg"), QByteArray("this is not a JPEG"));
    }

    void photosChangedByOthersDuringTheApply() {
        const QList<PhotoItem> batch{photo("a.jpg"), photo("b.jpg"), photo("c.jpg")};
        // While the first photo is handled, someone deletes the second and takes the first's name.
        auto progress = [&](const BatchApplyProgress &p) {
            // The callback acts only on the first report, which comes before that photo is
            // renamed. The photo then finds new_1.jpg taken and falls back to new_1_1.jpg, even
            // though the name was free when the apply began.
            if (p.position != 1) return;
            QFile::remove(photos + "/b.jpg");
            testing::writeFile(photos + "/new_1.jpg", "someone else's");
        };
        const BatchApplyResult r = service().apply(rule("new_{sequence}"), MetadataMergeStrategy::mergeOverwrite,
                                                   progress, batch, kEmptyTemplate);
        QCOMPARE(r.warnings, QStringList{"File not found: " + photos + "/b.jpg"});
        // The third photo is still new_3.jpg: neither the deleted second photo nor the extra
        // suffix on the first shifts the sequence.
        QCOMPARE(filesIn(photos), (QStringList{"new_1.jpg", "new_1_1.jpg", "new_3.jpg"}));
        QCOMPARE(testing::readFile(photos + "/new_1.jpg"), QByteArray("someone else's"));
    }

    void exifToolLostDuringTheApply() {
        // ExifTool is found at the start, beside the program, and is gone when the first photo is written.
        QTemporaryDir bin, emptyPath;
        // The script stands in for a program shipped beside the application and passes its
        // arguments on by absolute path, so it works even while the search path is empty.
        const QString program = testing::writeScript(bin.path(), "exiftool", "exec /usr/bin/exiftool \"$@\"");
        auto tool = std::make_shared<ExifToolService>(
            MetadataTagMapper(), ExifToolService::Seams{.executableDir = [&] { return bin.path(); },
                                                        .assets = resourceAssets(),
                                                        .supportDir = [&] { return dir->filePath("support"); },
                                                        .processes = qprocessRunner()});
        BatchApplyService apply(tool, platform->platform.directories);
        testing::ScopedPath hideSystemExifTool(emptyPath.path());
        ApplyControl control;
        // The stop question serves as a hook into the middle of the apply. It always answers no;
        // later calls find the script already removed and change nothing.
        control.stopRequested = [&] {  // asked before the first write
            QFile::remove(program);
            return false;
        };
        const PhotoItem item{photos + "/a.jpg", "a.jpg", {}, {}, true};
        testing::writeImage(item.path);
        const BatchApplyResult r =
            apply.apply(rule("b"), MetadataMergeStrategy::mergeOverwrite, {}, {item}, kTemplate, control);
        QCOMPARE(r.warnings.size(), 1);
        QVERIFY2(r.warnings.first().startsWith(
                     "Metadata write failed for a.jpg: Bad state: No usable ExifTool binary found."),
                 qPrintable(r.warnings.first()));
        QCOMPARE(r.renames, 1);  // the photo still gets its new name
    }

    // The undo record has to be possible before the first photo is touched. If it is not, the
    // whole apply fails with an error instead of a warning, and the photo keeps both its name and
    // its exact bytes.
    void applyThatCannotBeRecordedChangesNothing() {
        // The documents "folder" is a file, so the log's folder cannot be made.
        testing::writeFile(platform->documents, "in the way");
        const PhotoItem item = photo("a.jpg");
        const QByteArray before = testing::readFile(item.path);
        const QString error = testing::failureText(
            [&] { service().apply(rule("moved"), MetadataMergeStrategy::mergeOverwrite, {}, {item}, kTemplate); });
        QVERIFY2(error.startsWith("Bad state: The apply cannot be recorded for undo, so nothing was changed: "),
                 qPrintable(error));
        QCOMPARE(filesIn(photos), QStringList{"a.jpg"});
        QCOMPARE(testing::readFile(item.path), before);
    }

    // A title made only of blanks counts as no title, so {title} becomes IMG_7 and the pattern
    // "{title}_x" yields IMG_7_x.jpg.
    void blankSummaryTitleFallsBackToTheFileName() {
        const PhotoItem item{photos + "/IMG_7.jpg", "IMG_7.jpg", {{"Title", "   "}}, {}, true};
        testing::writeFile(item.path, "photo");
        const BatchApplyResult r =
            service().apply(rule("{title}_x"), MetadataMergeStrategy::mergeOverwrite, {}, {item}, kEmptyTemplate);
        QCOMPARE(r.operations.front().newPath, photos + "/IMG_7_x.jpg");
    }

    void onlyRegularFilesAreRenamed_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("folder") << "folder";
        QTest::newRow("fifo") << "fifo";
    }
    // The path of the second photo still exists, but as a folder or a fifo, and is reported like a
    // missing file. Opening a fifo that has no writer blocks, so the kind must be checked before
    // anything tries to read or write it.
    void onlyRegularFilesAreRenamed() {
        QFETCH(QString, kind);
        const QList<PhotoItem> batch{photo("a.jpg"), photo("b.jpg")};
        // After the list read the photo, something else took its place.
        QFile::remove(batch[1].path);
        if (kind == "folder")
            QDir().mkpath(batch[1].path);
        else
            QCOMPARE(::mkfifo(QFile::encodeName(batch[1].path).constData(), 0600), 0);
        const BatchApplyResult r =
            service().apply(rule("x{sequence}"), MetadataMergeStrategy::mergeOverwrite, {}, batch, kTemplate);
        QCOMPARE(r.processed, 1);
        QCOMPARE(r.renames, 1);
        QCOMPARE(r.warnings, QStringList{"File not found: " + batch[1].path});
        // Whatever took the photo's place has to stay where it is, neither renamed nor removed.
        QVERIFY(QFileInfo::exists(batch[1].path));
    }

    // A photo that is a symbolic link is skipped and named: neither the file it leads to (in
    // another folder) is written, nor the link renamed; the dry run says the same.
    void aPhotoThatIsALinkIsNeverWrittenThrough() {
        const PhotoItem real = photo("real.jpg", "elsewhere");
        const QByteArray bytes = testing::readFile(real.path);
        const QString link = photos + "/link.jpg";
        QVERIFY(QFile::link(real.path, link));
        // The link carries the metadata of the real photo, so the item looks like any other and
        // only a check of the path itself can tell that it is a link.
        const QList<PhotoItem> batch{PhotoItem{link, "link.jpg", real.metadataSummary, real.fullMetadata, true},
                                     photo("b.jpg")};
        const QString warning = "Skipped " + link +
                                ": it is a symbolic link, which is never written through; the file it leads to was "
                                "left alone";
        QCOMPARE(service().plan(rule("x{sequence}"), batch, kTemplate).warnings, QStringList{warning});
        const BatchApplyResult r =
            service().apply(rule("x{sequence}"), MetadataMergeStrategy::mergeOverwrite, {}, batch, kTemplate);
        QCOMPARE(r.warnings, QStringList{warning});
        QCOMPARE(r.processed, 1);
        QCOMPARE(testing::readFile(real.path), bytes);
        QVERIFY(QFileInfo(link).isSymLink());
    }

    // After a.jpg has become b.jpg, the second item's path exists again. Looking only at the disk
    // would rename a.jpg once more under the wrong item, so a path filled by this batch has to
    // count as missing for the photo listed there.
    void aNameTakenByThisBatchIsNotTheMissingPhoto() {
        // b.jpg is gone; a.jpg takes its name, and b's turn must not handle a.jpg a second time.
        const QList<PhotoItem> batch{photo("a.jpg"), PhotoItem{photos + "/b.jpg", "b.jpg", {}, {}, true}};
        const BatchApplyResult r =
            service().apply(rule("b"), MetadataMergeStrategy::mergeOverwrite, {}, batch, kTemplate);
        QCOMPARE(r.processed, 1);
        QCOMPARE(r.operations.front(), (ApplyOperation{photos + "/a.jpg", photos + "/b.jpg"}));
        QCOMPARE(r.warnings, QStringList{"File not found: " + photos + "/b.jpg"});
    }

    // Stopping is not immediate: photos already started are completed, the rest stay untouched,
    // and the log covers just what was done.
    void stopRequestFinishesThePhotoUnderWayAndLogsIt() {
        // More photos than are written ahead, so that some are still to start at the stop.
        const int count = ApplyPipeline::photosAhead(registry->get(exifToolServiceProvider).processCount()) + 4;
        QList<PhotoItem> batch;
        for (int i = 0; i < count; ++i) batch << photo(QString("s%1.jpg").arg(i));
        std::vector<ApplyOperation> done;
        ApplyControl control;
        control.photoDone = [&](const ApplyOperation &op) { done.push_back(op); };
        // Answers yes once two photos have been reported done, so at least two operations must be
        // in the result, possibly more from those already under way.
        control.stopRequested = [&] { return done.size() >= 2; };
        const BatchApplyResult r = service().apply(rule("done_{sequence}"), MetadataMergeStrategy::mergeOverwrite, {},
                                                   batch, kTemplate, control);
        QVERIFY(r.stopped);
        // Photos already being written when the stop came are finished too, never left half-done.
        QVERIFY2(r.processed >= 2 && r.processed < count, qPrintable(QString::number(r.processed)));
        // The result lists the same operations in the same order as the photoDone reports.
        QCOMPARE(r.operations, done);
        QCOMPARE(r.metadataWrites, r.processed);
        for (const auto &op : r.operations) {
            QVERIFY(QFileInfo::exists(op.newPath));
            QCOMPARE(testing::exiftool({"-s3", "-XMP-dc:Title", op.newPath}).trimmed(), QString("Harbour at dusk"));
        }
        // Photos are started in batch order, so those from index processed onward must still have
        // their old path and no title written into them.
        for (int i = r.processed; i < count; ++i) {
            QVERIFY(QFileInfo::exists(batch[i].path));
            QCOMPARE(testing::exiftool({"-s3", "-XMP-dc:Title", batch[i].path}).trimmed(), QString());
        }
        // The log is read back from disk, so the stopped run can be undone as far as it went.
        const UndoLog log = undo_log::read(platform->documents);
        QCOMPARE(log.operations, r.operations);
    }

    // Reading metadata is costly, so it is done only when the pattern needs something the template
    // does not supply. {title} is answered by the template, while {metadata:artist} is found only
    // in the files.
    void photosGivenBareAreReadOnlyWhenTheirNamesNeedIt() {
        QMutex mutex;
        QStringList read;
        ApplyControl control;
        control.readMetadata = [&](const QStringList &paths, const MetadataRequest &request) {
            // The reader may be called from several threads at once, and the lock protects the
            // shared list.
            QMutexLocker locker(&mutex);
            read << paths;
            return registry->get(exifReaderServiceProvider).readAllMetadataBatch(paths, nullptr, request);
        };
        // As the command line gives photos: path and name, placeholders for the metadata.
        auto bare = [&](const QString &name) {
            testing::writeImage(photos + "/" + name);
            testing::exiftool({"-q", "-overwrite_original", "-EXIF:Artist=Bo", photos + "/" + name});
            return PhotoItem{photos + "/" + name, name, {}, {}, true};
        };

        // The plan reads as the apply does, and names alike.
        const QList<PhotoItem> titled{bare("a.jpg"), bare("b.jpg")};
        BatchApplyResult planned = service().plan(rule("{sequence:2}_{title}"), titled, kTemplate, control);
        BatchApplyResult r = service().apply(rule("{sequence:2}_{title}"), MetadataMergeStrategy::mergeOverwrite, {},
                                             titled, kTemplate, control);
        // Neither the plan nor the apply has called the reader so far; the title came from the
        // template, with its blanks turned into underscores.
        QCOMPARE(read, QStringList{});
        QCOMPARE(filesIn(photos), (QStringList{"01_Harbour_at_dusk.jpg", "02_Harbour_at_dusk.jpg"}));
        QCOMPARE(planned.operations, r.operations);
        QCOMPARE(r.metadataWrites, 2);

        const QList<PhotoItem> byArtist{bare("c.jpg"), bare("d.jpg")};
        planned = service().plan(rule("{sequence:2}_{metadata:artist}"), byArtist, kTemplate, control);
        read.sort();  // runs of photos are read side by side
        QCOMPARE(read, (QStringList{photos + "/c.jpg", photos + "/d.jpg"}));
        r = service().apply(rule("{sequence:2}_{metadata:artist}"), MetadataMergeStrategy::mergeOverwrite, {}, byArtist,
                            kTemplate, control);
        // The plan read both photos and the apply read them again, which makes four paths in all;
        // nothing is carried over from one call to the next.
        QCOMPARE(read.size(), 4);
        QCOMPARE(r.operations.back().newPath, photos + "/02_Bo.jpg");
        QCOMPARE(planned.operations, r.operations);
    }

    // The test plays the other apply by holding the folder's lock itself. While waiting, the
    // service keeps asking whether to stop, and that question is used here to count polls and to
    // let the lock go.
    void aLockedFolderWaitsForTheOtherApply() {
        const PhotoItem item = photo("a.jpg");
        FolderLock other;
        QCOMPARE(other.tryLock(photos), FolderLock::Outcome::locked);
        QStringList waitedFor;
        int polls = 0;
        ApplyControl control;
        control.waitingForFolder = [&](const QString &folder) { waitedFor << folder; };
        // The other apply ends after a few polls; this one then runs.
        control.stopRequested = [&] {
            // Assigning a fresh FolderLock gives up the one held. The count equals 3 only once, so
            // later questions do not touch the lock again.
            if (++polls == 3) other = FolderLock();
            return false;
        };
        const BatchApplyResult r =
            service().apply(rule("z"), MetadataMergeStrategy::mergeOverwrite, {}, {item}, kEmptyTemplate, control);
        // The wait is announced once, not at each poll, and names the folder by its canonical
        // path, which can differ from photos when the temporary folder is reached through a link.
        QCOMPARE(waitedFor, QStringList{QFileInfo(photos).canonicalFilePath()});
        QCOMPARE(r.renames, 1);

        // Asked to stop while waiting: nothing is done and the last log stays.
        QCOMPARE(other.tryLock(photos), FolderLock::Outcome::locked);
        const QByteArray log = testing::readFile(service().undoLogPath());
        control.stopRequested = [] { return true; };
        const BatchApplyResult stopped =
            service().apply(rule("y"), MetadataMergeStrategy::mergeOverwrite, {},
                            {PhotoItem{photos + "/z.jpg", "z.jpg", {}, {}, true}}, kEmptyTemplate, control);
        QVERIFY(stopped.stopped);
        QCOMPARE(stopped.processed, 0);
        QVERIFY(QFileInfo::exists(photos + "/z.jpg"));
        QCOMPARE(testing::readFile(service().undoLogPath()), log);
    }

    // Recovery turns the journal into the normal log and removes it. Each record is checked
    // against the disk: old3.jpg still exists and new3.jpg does not, so the third operation is
    // logged with its old path on both sides.
    void orphanedJournalBecomesTheLog() {
        // A run that was killed after its second rename: its journal names both, and the third
        // record (made just before the power went) whose rename never happened.
        testing::writeFile(photos + "/new1.jpg", "1");
        testing::writeFile(photos + "/new2.jpg", "2");
        testing::writeFile(photos + "/old3.jpg", "3");
        const QString journal = platform->documents + "/apply_logs/apply-1-x.journal";
        const QString line = "{\"originalPath\":\"%1/%2\",\"newPath\":\"%1/%3\"}\n";
        // The journal starts with a line naming template and convention, followed by one JSON
        // object per line. The last line breaks off in the middle of a path, as a cut write would,
        // and must be dropped without losing the records before it.
        testing::writeFile(journal,
                           ("{\"template\":\"T\",\"convention\":\"C\"}\n" + line.arg(photos, "old1.jpg", "new1.jpg") +
                            line.arg(photos, "old2.jpg", "new2.jpg") + line.arg(photos, "old3.jpg", "new3.jpg") +
                            "{\"originalPath\":\"" + photos + "/old4.jp")
                               .toUtf8());
        undo_log::recoverInterrupted(platform->documents);
        QVERIFY(!QFileInfo::exists(journal));
        const UndoLog log = undo_log::read(platform->documents);
        QCOMPARE(log.templateName, QString("T"));
        QCOMPARE(log.conventionName, QString("C"));
        const std::vector<ApplyOperation> expected{{photos + "/old1.jpg", photos + "/new1.jpg"},
                                                   {photos + "/old2.jpg", photos + "/new2.jpg"},
                                                   {photos + "/old3.jpg", photos + "/old3.jpg"}};
        QCOMPARE(log.operations, expected);
    }

    void unwritableFolderKeepsThePhoto() {
        // Root is not bound by folder permissions, so the rename would succeed and the test would
        // prove nothing.
        if (::geteuid() == 0) QSKIP("root may rename in any folder");
        const PhotoItem item = photo("a.jpg", "locked");
        // Without write permission the folder's files can still be reached and read, but none of
        // its entries can be renamed.
        QFile::setPermissions(photos + "/locked", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const BatchApplyResult r =
            service().apply(rule("b"), MetadataMergeStrategy::mergeOverwrite, {}, {item}, kEmptyTemplate);
        // Restored before the checks, because a failing check leaves the function at once and the
        // temporary folder could then not be cleaned up.
        QFile::setPermissions(photos + "/locked",
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(r.renames, 0);
        QVERIFY(r.warnings.last().startsWith("Rename failed for a.jpg: "));
        QVERIFY(QFileInfo::exists(item.path));
    }

    // Calls the rename primitive directly, since batch names can be taken by others at any moment.
    // A taken target must be told apart from a real failure, as only the first calls for another
    // name.
    void renameNeverReplacesATarget() {
        testing::writeFile(photos + "/from.jpg", "mine");
        testing::writeFile(photos + "/to.jpg", "theirs");
        QString error;
        QCOMPARE(renameNoReplace(photos + "/from.jpg", photos + "/to.jpg", &error), RenameOutcome::targetExists);
        QCOMPARE(testing::readFile(photos + "/to.jpg"), QByteArray("theirs"));
        QCOMPARE(testing::readFile(photos + "/from.jpg"), QByteArray("mine"));
        QCOMPARE(renameNoReplace(photos + "/from.jpg", photos + "/free.jpg", &error), RenameOutcome::renamed);
        QCOMPARE(renameNoReplace(photos + "/nothing.jpg", photos + "/x.jpg", &error), RenameOutcome::failed);
        // The text is the system's own message for a file that does not exist, and it comes from
        // the last call, whose source was never there.
        QCOMPARE(error, QString("No such file or directory"));
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the generated moc code has to be included
// after it; without that the test class would not link.
BRANTLOW_TEST_MAIN(BatchApplyTest)
#include "tst_batch_apply.moc"
