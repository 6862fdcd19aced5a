/*
 * Checks that photos which belong together, such as a RAW, its JPEG and their sidecars, are
 * renamed as one shot and can be put back. Most tests write small files whose content is their own
 * name, build PhotoItems for them, run plan() or apply() from the batch service and compare the
 * folder with the expected names. Many then run UndoService, which works from the records the
 * apply left on disk. Faults come in through ApplyControl, which can carry a FaultySpace that
 * refuses moves, and through a disk for the records that fills up part-way.
 */
#include "models/shots.h"
#include "services/apply/batch_apply_service.h"
#include "services/apply/file_space.h"
#include "services/apply/undo_service.h"
#include "state/providers.h"
#include "support/test_support.h"
#include "utils/rename_preview.h"

#include <QDir>
#include <QRegularExpression>
#include <functional>

namespace {

// A template without fields, so an apply renames and writes no metadata. The tests need that:
// their files hold plain text, and they compare the content afterwards to see which file went
// where.
const MetadataTemplate kNoFields("e", "Nothing", false, "", {});

RenameConvention rule(const QString &pattern) { return RenameConvention("r", "Rule", pattern, false, ""); }

// The disk, with moves that fail where a test says: a card that turns read-only part-way.
class FaultySpace final : public DiskSpace {
public:
    // Asked before each move; true makes it fail as the file system would refuse it.
    std::function<bool(const QString &from, const QString &to)> refuse;
    // Told after each move made.
    std::function<void()> moved;

    // The question comes before the real move, so a refused one leaves the disk as it was. refuse
    // gets bare file names, not paths, and error must point to a string when it says yes. Moves
    // that are not refused go through DiskSpace, and moved is called only if the file was really
    // renamed.
    RenameOutcome rename(const QString &from, const QString &to, QString *error) override {
        if (refuse && refuse(QFileInfo(from).fileName(), QFileInfo(to).fileName())) {
            *error = QStringLiteral("Read-only file system");
            return RenameOutcome::failed;
        }
        const RenameOutcome outcome = DiskSpace::rename(from, to, error);
        if (outcome == RenameOutcome::renamed && moved) moved();
        return outcome;
    }
};

}  // namespace

// Each test gets its own folder, platform and registry from init(). The photos folder is separate
// from the documents folder, which lets one test break the records while the photos can still be
// moved.
class ShotsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<testing::TestPlatform> platform;
    std::unique_ptr<Registry> registry;
    QString photos;

    // Looked up at each call and not kept, so a test that replaces the registry gets the service
    // of the new one.
    BatchApplyService &service() { return registry->get(batchApplyServiceProvider); }
    // Sorted by name with upper case before lower, which the expected lists follow: S01.JPG stands
    // before S01.heic, and S01.xmp comes last.
    QStringList names() { return QDir(photos).entryList(QDir::Files, QDir::Name); }

private Q_SLOTS:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        platform = std::make_unique<testing::TestPlatform>(dir->path());
        registry = std::make_unique<Registry>(platform->platform);
        photos = dir->filePath("photos");
        QDir().mkpath(photos);
    }

    void grouping() {
        const QStringList paths{"/p/IMG_1.JPG", "/p/img_2.jpg",  "/p/IMG_1.cr2",
                                "/q/IMG_1.CR2", "/p/IMG_2.HEIC", "/p/IMG_1.jpg.xmp"};
        // Members are indexes into paths, and shots come in the order of their first photo in the
        // batch. IMG_1.JPG at 0 opens the first shot and IMG_1.cr2 at 2 joins it, but the RAW is
        // put in front, giving {2, 0}.
        const std::vector<Shot> shots = groupIntoShots(paths, true);
        QCOMPARE(shots.size(), size_t(4));
        QCOMPARE(shots[0].members, (std::vector<int>{2, 0}));  // the RAW first
        // Letter case does not matter: img_2.jpg at 1 and IMG_2.HEIC at 4 share a base name. With
        // no RAW among them they keep their batch order.
        QCOMPARE(shots[1].members, (std::vector<int>{1, 4}));
        QCOMPARE(shots[2].members, std::vector<int>{3});  // another folder
        // Only the last extension is cut off, so the base of IMG_1.jpg.xmp is IMG_1.jpg and it
        // does not join IMG_1.
        QCOMPARE(shots[3].members, std::vector<int>{5});
        QCOMPARE(groupIntoShots(paths, false).size(), size_t(6));
    }

    // A Live Photo whose names differ is one shot by Apple's identifier, in the preview and the
    // apply alike; stills and videos paired by name, or in other folders, are not asked.
    void livePhotosPairedByTheirIdentifier() {
        // IMG_1 is already paired by name, IMG_4.MOV has no still in its folder, and the CR2 is
        // not a candidate although it stands alone. That leaves one still and one video in /p that
        // could belong together.
        QCOMPARE(livePhotoCandidates({"/p/IMG_1.HEIC", "/p/IMG_1.MOV", "/p/IMG_2.JPG", "/p/IMG_E3.MOV", "/q/IMG_4.MOV",
                                      "/p/IMG_5.CR2"}),
                 (QStringList{"/p/IMG_2.JPG", "/p/IMG_E3.MOV"}));
        QList<PhotoItem> items;
        const auto add = [&](const QString &name, const QString &key, const QString &id) {
            testing::writeFile(photos + "/" + name, name.toUtf8());
            OrderedMap metadata;
            metadata.set("Title", "Live");
            // An empty id leaves the key out altogether, so IMG_0009.MOV below is an item without
            // any identifier.
            if (!id.isEmpty()) metadata.set(key, id);
            items << PhotoItem{photos + "/" + name, name, {}, metadata, true};
        };
        add("IMG_0007.HEIC", "Apple:MediaGroupUUID", "5A2E");
        add("IMG_0008.HEIC", "Apple:MediaGroupUUID", "77B1");
        add("IMG_E0007.MOV", "Keys:ContentIdentifier", "5A2E");
        add("IMG_0009.MOV", "Keys:ContentIdentifier", "");
        // The map leads from the video to its still. Items 0 and 2 share 5A2E although it stands
        // under different keys; 77B1 has no partner, and a missing identifier pairs with nothing.
        QCOMPARE(livePhotoPairs(items), (QHash<QString, QString>{{items[2].path, items[0].path}}));
        const auto rule = RenameConvention("r", "R", "{title}_{sequence:2}", false, "");
        const auto rows = renamePreviewRows(items, {rule.pattern(), nullptr, QDateTime::currentDateTime()}, true, 10,
                                            [](const QString &p) { return QFileInfo(p).isFile(); });
        QStringList previewed;
        for (const RenamePreviewRow &row : rows) previewed << row.to;
        // The pair takes one number and one row, with the video added as "+ MOV". The video is
        // third in the batch, yet it gets 01 with its still, and the two left over follow as 02
        // and 03.
        QCOMPARE(previewed, (QStringList{"Live_01.HEIC + MOV", "Live_02.HEIC", "Live_03.MOV"}));
        const BatchApplyResult r = service().apply(rule, MetadataMergeStrategy::mergeOverwrite, {}, items, kNoFields);
        QCOMPARE(r.warnings, QStringList());
        QCOMPARE(names(), (QStringList{"Live_01.HEIC", "Live_01.MOV", "Live_02.HEIC", "Live_03.MOV"}));
    }

    // Folders of photos and sidecars: the batch (names), other files present, the names after the
    // apply; undo puts every name back.
    void shotsMoveTogether_data() {
        QTest::addColumn<QStringList>("inBatch");
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<bool>("pairs");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("a pair and a single") << QStringList{"IMG_1.CR2", "IMG_1.JPG", "IMG_2.JPG"} << QStringList{}
                                             << true << QStringList{"S01.CR2", "S01.JPG", "S02.JPG"};
        QTest::newRow("a triple") << QStringList{"IMG_1.CR2", "IMG_1.JPG", "IMG_1.heic"} << QStringList{} << true
                                  << QStringList{"S01.CR2", "S01.JPG", "S01.heic"};
        // Sidecars come in two forms, by base name (IMG_1.xmp) and by full name (IMG_1.CR2.xmp).
        // Both move with the shot and keep their form and the letter case of their extension.
        QTest::newRow("a pair with both sidecar forms")
            << QStringList{"IMG_1.JPG", "IMG_1.CR2"} << QStringList{"IMG_1.xmp", "IMG_1.CR2.xmp", "IMG_1.JPG.XMP"}
            << true << QStringList{"S01.CR2", "S01.CR2.xmp", "S01.JPG", "S01.JPG.XMP", "S01.xmp"};
        QTest::newRow("a RAW and its sidecar")
            << QStringList{"DSC_7.NEF"} << QStringList{"DSC_7.xmp"} << true << QStringList{"S01.NEF", "S01.xmp"};
        // The RAW on disk is not in the batch, so IMG_1.xmp is taken to be its sidecar and stays
        // behind with it. In the next case there is no RAW, and the same sidecar goes with the
        // JPEG.
        QTest::newRow("a JPEG alone, its RAW outside the batch")
            << QStringList{"IMG_1.JPG"} << QStringList{"IMG_1.CR2", "IMG_1.xmp"} << true
            << QStringList{"IMG_1.CR2", "IMG_1.xmp", "S01.JPG"};
        QTest::newRow("a JPEG with a sidecar and no RAW")
            << QStringList{"IMG_1.JPG"} << QStringList{"IMG_1.xmp"} << true << QStringList{"S01.JPG", "S01.xmp"};
        // S01.CR2 would be free, but S01.JPG is not, so the whole shot moves on to S01_1. Giving
        // the suffix to the JPEG alone would split the pair.
        QTest::newRow("the second photo's name is taken")
            << QStringList{"IMG_1.CR2", "IMG_1.JPG"} << QStringList{"S01.JPG"} << true
            << QStringList{"S01.JPG", "S01_1.CR2", "S01_1.JPG"};
        // The photo's own new name is free here. The sidecar's is not, and that is enough to send
        // both to S01_1.
        QTest::newRow("a sidecar's name is taken") << QStringList{"IMG_1.CR2"} << QStringList{"IMG_1.xmp", "S01.xmp"}
                                                   << true << QStringList{"S01.xmp", "S01_1.CR2", "S01_1.xmp"};
        // Without pairing, the two photos are shots of their own and take 01 and 02. The shared
        // sidecar can go with one of them, and that is the RAW.
        QTest::newRow("pairs off: the sidecar follows the RAW")
            << QStringList{"IMG_1.CR2", "IMG_1.JPG"} << QStringList{"IMG_1.xmp"} << false
            << QStringList{"S01.CR2", "S01.xmp", "S02.JPG"};
    }
    void shotsMoveTogether() {
        QFETCH(QStringList, inBatch);
        QFETCH(QStringList, others);
        QFETCH(bool, pairs);
        QFETCH(QStringList, after);
        QList<PhotoItem> items;
        for (const QString &name : inBatch) {
            testing::writeFile(photos + "/" + name, name.toUtf8());
            items << PhotoItem{photos + "/" + name, name, {}, {}, true};
        }
        for (const QString &name : others) testing::writeFile(photos + "/" + name, name.toUtf8());
        const QStringList before = names();
        ApplyControl control;
        control.keepPairsTogether = pairs;

        // Planned before the apply, while the files still have their old names. The operations are
        // compared below, so the plan must foresee the sidecars and the suffixes for taken names
        // as well.
        const BatchApplyResult planned = service().plan(rule("S{sequence:2}"), items, kNoFields, control);
        const BatchApplyResult r = service().apply(rule("S{sequence:2}"), MetadataMergeStrategy::mergeOverwrite, {},
                                                   items, kNoFields, control);
        QCOMPARE(r.warnings, QStringList());
        QCOMPARE(names(), after);
        QCOMPARE(planned.operations, r.operations);
        // Sidecars do not count as processed: in the case with both sidecar forms there are five
        // operations but two photos.
        QCOMPARE(r.processed, inBatch.size());
        // Nothing overwritten: every file kept its content under its new name.
        for (const ApplyOperation &op : r.operations)
            QCOMPARE(testing::readFile(op.newPath), QFileInfo(op.originalPath).fileName().toUtf8());

        // The service is given nothing but the directories, so it has to find the last apply in
        // the stored record and not in r.
        const UndoResult undone = UndoService(platform->platform.directories).undo({});
        QCOMPARE(undone.warnings, QStringList());
        QCOMPARE(names(), before);
        // Photos are counted, and the sidecars that moved with them apart.
        QCOMPARE(undone.restored + undone.restoredSidecars, int(r.operations.size()));
        QCOMPARE(undone.restored,
                 int(std::count_if(r.operations.begin(), r.operations.end(), [](const ApplyOperation &op) {
                     // The sidecar case with five operations gives 2 here, which leaves 3 for
                     // restoredSidecars in the sum above.
                     return op.kind == ApplyOperation::Kind::photo && op.newPath != op.originalPath;
                 })));
    }

    // The rename preview and the apply name shots in one place: the preview's rows are the moves
    // the apply makes, shot by shot, sidecars included.
    void previewAndApplyGiveTheSameNames() {
        QList<PhotoItem> items;
        OrderedMap harbour;
        harbour.set("Title", "Harbour");
        for (const QString name : {"IMG_1.JPG", "IMG_1.CR2", "IMG_2.JPG", "img_3.nef", "IMG_3.jpg"}) {
            testing::writeFile(photos + "/" + name, name.toUtf8());
            items << PhotoItem{photos + "/" + name, name, {}, harbour, true};
        }
        for (const QString name : {"IMG_1.xmp", "IMG_2.JPG.xmp", "img_3.nef.XMP"})
            testing::writeFile(photos + "/" + name, name.toUtf8());
        const auto rule = RenameConvention("r", "R", "{title}_{sequence:2}", false, "");
        const QDateTime when = QDateTime::currentDateTime();
        // The preview looks at the disk through the function passed in, so it has to be made
        // before the apply moves the files.
        const auto rows = renamePreviewRows(items, {rule.pattern(), nullptr, when}, true, 10,
                                            [](const QString &p) { return QFileInfo(p).isFile(); });
        const BatchApplyResult r = service().apply(rule, MetadataMergeStrategy::mergeOverwrite, {}, items, kNoFields);
        QCOMPARE(r.warnings, QStringList());
        // Each preview row names the shot's first photo (+ the others' extensions) or a sidecar.
        QStringList previewed, applied;
        // Cuts a row such as "Harbour_01.CR2 + JPG" at its first space. That works because the
        // title used here has no space in it.
        for (const RenamePreviewRow &row : rows) previewed << row.to.section(u' ', 0, 0);
        for (const ApplyOperation &op : r.operations) {
            const QString to = QFileInfo(op.newPath).fileName();
            // Brings the operations into the form of the preview rows. Harbour_01.JPG is skipped
            // because it starts with "Harbour_01.", the base of the entry before it; a sidecar is
            // kept whatever its name. This relies on the photos of a shot coming before its
            // sidecars.
            if (op.kind == ApplyOperation::Kind::sidecar || applied.isEmpty() ||
                !to.startsWith(QFileInfo(applied.last()).completeBaseName() + "."))
                applied << to;
        }
        QCOMPARE(previewed, applied);
        QCOMPARE(previewed, (QStringList{"Harbour_01.CR2", "Harbour_01.xmp", "Harbour_02.JPG", "Harbour_02.JPG.xmp",
                                         "Harbour_03.nef", "Harbour_03.nef.XMP"}));
    }

    // Progress counts the photos done: a shot whose photos lie apart in the batch does not make the
    // count jump ahead and back.
    void progressCountsPhotosDone() {
        QList<PhotoItem> items;
        for (const QString name : {"IMG_1.JPG", "x.jpg", "IMG_1.CR2", "gone.jpg"}) {
            // gone.jpg is in the batch but has no file, which puts a missing photo among the ones
            // that can be done.
            if (name != "gone.jpg") testing::writeFile(photos + "/" + name, name.toUtf8());
            items << PhotoItem{photos + "/" + name, name, {}, {}, true};
        }
        QList<int> positions;
        service().apply(
            rule("S{sequence}"), MetadataMergeStrategy::mergeOverwrite,
            [&](const BatchApplyProgress &p) {
                positions << p.position;
                QCOMPARE(p.total, 4);
            },
            items, kNoFields);
        // The shot reports 1 and 2 and x.jpg reports 3. The missing photo reports no position,
        // though the total of 4 includes it.
        QCOMPARE(positions, (QList<int>{1, 2, 3}));  // in batch order the shot would give 1, 3, 2
    }

    // One number per shot, following on; the name comes from the RAW's metadata wherever the
    // RAW stands in the batch.
    void oneNameAndNumberPerShot() {
        OrderedMap raw, jpeg;
        raw.set("IFD0:Model", "Raw Cam");
        jpeg.set("IFD0:Model", "Phone");
        QList<PhotoItem> items;
        // The JPEG comes first and the RAW third, so taking the name from the first photo in the
        // batch would give "Phone" for the shot and fail.
        for (const auto &[name, metadata] : std::vector<std::pair<QString, OrderedMap>>{
                 {"a.jpg", jpeg}, {"b.jpg", jpeg}, {"a.cr2", raw}, {"c.jpg", jpeg}}) {
            testing::writeFile(photos + "/" + name, name.toUtf8());
            items << PhotoItem{photos + "/" + name, name, {}, metadata, true};
        }
        service().apply(rule("{metadata:model}_{sequence}"), MetadataMergeStrategy::mergeOverwrite, {}, items,
                        kNoFields);
        // The shot of a.jpg and a.cr2 uses up number 1 for both files, so b.jpg and c.jpg get 2
        // and 3. The space in "Raw Cam" becomes an underscore in the file name.
        QCOMPARE(names(), (QStringList{"Phone_2.jpg", "Phone_3.jpg", "Raw_Cam_1.cr2", "Raw_Cam_1.jpg"}));
    }

    // All or nothing: when a move of a shot fails, the moves before it are put back. One that
    // cannot be put back stays made, named as it is in the warning and in the record, and undo
    // brings it back.
    void aFailedMoveOfAShot_data() {
        QTest::addColumn<QString>("refusedTo");  // the move refused, by its target
        QTest::addColumn<QString>("stuckFrom");  // a put-back refused too, by its origin ("" for none)
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<int>("renames");
        // The moves run in the order CR2, JPG, xmp. The refusal at S01.JPG comes after the CR2 has
        // moved, so that one is put back and no rename is left to count. In the warnings %1 stands
        // for the photos folder.
        QTest::newRow("put back") << "S01.JPG"
                                  << "" << QStringList{"IMG_1.CR2", "IMG_1.JPG", "IMG_1.xmp"}
                                  << "Rename failed for IMG_1.CR2: %1/IMG_1.JPG could not be moved to S01.JPG: "
                                     "Read-only file system; the shot keeps its names"
                                  << 0;
        QTest::newRow("the put-back fails too") << "S01.JPG"
                                                << "S01.CR2" << QStringList{"IMG_1.JPG", "IMG_1.xmp", "S01.CR2"}
                                                << "Rename failed for IMG_1.CR2: %1/IMG_1.JPG could not be moved to "
                                                   "S01.JPG: Read-only file system; IMG_1.CR2 "
                                                   "could not be put back and is now %1/S01.CR2 (Read-only file system)"
                                                << 1;
        // Both photos have moved by the time the sidecar is refused. "S01.*" then blocks the way
        // back for both, so two renames remain and the warning says where each photo is now.
        QTest::newRow("the sidecar's move fails, the photos stay moved")
            << "S01.xmp"
            << "S01.*" << QStringList{"IMG_1.xmp", "S01.CR2", "S01.JPG"}
            << "Rename failed for IMG_1.CR2: %1/IMG_1.xmp could not be moved to S01.xmp: Read-only file system; "
               "IMG_1.CR2 "
               "could not be put back and is now %1/S01.CR2 (Read-only file system); IMG_1.JPG could not be put back "
               "and is "
               "now %1/S01.JPG (Read-only file system)"
            << 2;
    }
    void aFailedMoveOfAShot() {
        QFETCH(QString, refusedTo);
        QFETCH(QString, stuckFrom);
        QFETCH(QStringList, after);
        QFETCH(QString, warning);
        QFETCH(int, renames);
        for (const QString name : {"IMG_1.CR2", "IMG_1.JPG", "IMG_1.xmp"})
            testing::writeFile(photos + "/" + name, name.toUtf8());
        FaultySpace space;
        space.refuse = [&](const QString &from, const QString &to) {
            // The second condition looks at the origin of a move. On the way out the origins are
            // named IMG_1, so a pattern starting with S01 can match only a put-back.
            return to == refusedTo || (!stuckFrom.isEmpty() &&
                                       QRegularExpression(QRegularExpression::wildcardToRegularExpression(stuckFrom))
                                           .match(from)
                                           .hasMatch());
        };
        ApplyControl control;
        // Only a pointer is handed over, so space has to live until the apply has returned.
        control.files = &space;
        const QList<PhotoItem> items{{photos + "/IMG_1.CR2", "IMG_1.CR2", {}, {}, true},
                                     {photos + "/IMG_1.JPG", "IMG_1.JPG", {}, {}, true}};
        const BatchApplyResult r = service().apply(rule("S{sequence:2}"), MetadataMergeStrategy::mergeOverwrite, {},
                                                   items, kNoFields, control);
        QCOMPARE(names(), after);
        QCOMPARE(r.warnings, QStringList{warning.arg(photos)});
        // The result and the record hold every file where it is.
        for (const ApplyOperation &op : r.operations) QVERIFY2(QFileInfo::exists(op.newPath), qPrintable(op.newPath));
        // Counts the moves that still stand at the end, not the ones that were made: a file put
        // back is not counted.
        QCOMPARE(r.renames, renames);

        // Undo is not given the faulty space, so the moves refused before now succeed, as if the
        // card could be written again.
        const UndoResult undone = UndoService(platform->platform.directories).undo({});
        QCOMPARE(undone.warnings, QStringList());
        QCOMPARE(names(), (QStringList{"IMG_1.CR2", "IMG_1.JPG", "IMG_1.xmp"}));
        for (const QString name : {"IMG_1.CR2", "IMG_1.JPG", "IMG_1.xmp"})
            QCOMPARE(testing::readFile(photos + "/" + name), name.toUtf8());
    }

    // A shot's moves are recorded together before the first is made: when the journal cannot be
    // written, the next shot keeps its names whole, and undo brings every file back.
    void theJournalFailsBetweenShots() {
        testing::FullDisk disk(testing::FullDisk::Mode::growthStops);
        platform->documents = disk.path() + "/Documents";
        // Documents and support folder go to the small disk while the photos stay in the test's
        // own folder, so files can still be moved when the records cannot grow. The registry is
        // rebuilt after this, so its services start from the new directories.
        platform->platform.directories = fixedDirectories(platform->documents, disk.path() + "/support");
        registry = std::make_unique<Registry>(platform->platform);
        QList<PhotoItem> items;
        for (const QString name : {"IMG_1.CR2", "IMG_1.JPG", "IMG_2.CR2", "IMG_2.JPG"}) {
            testing::writeFile(photos + "/" + name, name.toUtf8());
            items.append({photos + "/" + name, name, {}, {}, true});
        }
        FaultySpace space;
        // By the first move, both moves of the first shot are already in the journal, so its
        // second move goes ahead on a full disk. The second shot cannot be recorded and is not
        // started.
        space.moved = [&] { disk.fill(); };  // the disk of the records is full after the first move
        ApplyControl control;
        control.files = &space;
        const BatchApplyResult r = service().apply(rule("S{sequence:2}"), MetadataMergeStrategy::mergeOverwrite, {},
                                                   items, kNoFields, control);
        // Space is needed again before the undo, which has the first shot to bring back.
        disk.free();
        QVERIFY(r.stopped);
        // These are the CR2 and the JPG of IMG_1. A count of 1 or 3 would mean that a shot was
        // split.
        QCOMPARE(r.renames, 2);
        QCOMPARE(names(), (QStringList{"IMG_2.CR2", "IMG_2.JPG", "S01.CR2", "S01.JPG"}));
        QVERIFY2(r.warnings.size() == 2, qPrintable(r.warnings.join(u'\n')));
        QVERIFY2(r.warnings.first().startsWith("Undo log could not be written: ") &&
                     r.warnings.first().endsWith("IMG_2.CR2 keeps its name."),
                 qPrintable(r.warnings.first()));
        // The record could not be written at the end either: the journal stays for undo to fold.
        QVERIFY2(r.warnings.last().startsWith("Undo log could not be written: "), qPrintable(r.warnings.last()));
        const UndoResult undone = UndoService(platform->platform.directories).undo({});
        QCOMPARE(undone.warnings, QStringList());
        QCOMPARE(names(), (QStringList{"IMG_1.CR2", "IMG_1.JPG", "IMG_2.CR2", "IMG_2.JPG"}));
    }

    // A sidecar of another photo already at a new name, in any letter case, makes that name
    // taken: the shot takes the next one, and the stranger is left alone. A sidecar that is a link
    // is no sidecar: it is never followed nor moved.
    void sidecarsThatAreNotTheShots_data() {
        QTest::addColumn<QStringList>("inBatch");
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<QStringList>("after");
        // Nothing stands at S01.CR2 itself. But a RAW moved there would find S01.XMP beside it and
        // seem to own it, so S01 counts as taken.
        QTest::newRow("a stranger at the new base")
            << QStringList{"IMG_1.CR2"} << QStringList{"S01.XMP"} << QStringList{"S01.XMP", "S01_1.CR2"};
        // The shot's sidecar would become S01.xmp, which differs from S01.xMp in letter case
        // alone. A plain check for an existing file can miss that on a file system that tells
        // cases apart.
        QTest::newRow("a stranger in mixed case")
            << QStringList{"IMG_1.CR2", "IMG_1.JPG"} << QStringList{"IMG_1.xmp", "S01.xMp"}
            << QStringList{"S01.xMp", "S01_1.CR2", "S01_1.JPG", "S01_1.xmp"};
        QTest::newRow("a stranger named after a photo")
            << QStringList{"IMG_1.JPG"} << QStringList{"S01.JPG.XMP"} << QStringList{"S01.JPG.XMP", "S01_1.JPG"};
    }
    void sidecarsThatAreNotTheShots() {
        QFETCH(QStringList, inBatch);
        QFETCH(QStringList, others);
        QFETCH(QStringList, after);
        QList<PhotoItem> items;
        for (const QString &name : inBatch) {
            testing::writeFile(photos + "/" + name, name.toUtf8());
            items << PhotoItem{photos + "/" + name, name, {}, {}, true};
        }
        for (const QString &name : others) testing::writeFile(photos + "/" + name, name.toUtf8());
        const BatchApplyResult planned = service().plan(rule("S{sequence:2}"), items, kNoFields);
        const BatchApplyResult r =
            service().apply(rule("S{sequence:2}"), MetadataMergeStrategy::mergeOverwrite, {}, items, kNoFields);
        QCOMPARE(r.warnings, QStringList());
        QCOMPARE(planned.operations, r.operations);
        QCOMPARE(names(), after);
        // Files starting with "S01." are the strangers and must hold their old content in their
        // old place. The shot's own IMG_1.xmp is passed over, as it has moved.
        for (const QString &name : others)
            if (name.startsWith("S01.")) QCOMPARE(testing::readFile(photos + "/" + name), name.toUtf8());
    }

    void aSidecarLinkIsNeverFollowed_data() {
        QTest::addColumn<bool>("dangling");
        QTest::newRow("to a file") << false;
        QTest::newRow("dangling") << true;
    }
    void aSidecarLinkIsNeverFollowed() {
        QFETCH(bool, dangling);
        // The link's target lies outside the photos folder, where a write through the link would
        // show up.
        const QString elsewhere = dir->filePath("elsewhere");
        QDir().mkpath(elsewhere);
        // In the dangling case the target is left out, so a write that followed the link would
        // create it.
        if (!dangling) testing::writeFile(elsewhere + "/other.xmp", "other");
        testing::writeFile(photos + "/IMG_1.CR2", "raw");
        QVERIFY(QFile::link(elsewhere + "/other.xmp", photos + "/IMG_1.xmp"));
        const QList<PhotoItem> items{{photos + "/IMG_1.CR2", "IMG_1.CR2", {}, {}, true}};
        // Unlike most tests here, this one uses a template with a field, because the link is put
        // to the test only when there is metadata to write to the sidecar.
        const BatchApplyResult r =
            service().apply(rule("S{sequence:2}"), MetadataMergeStrategy::mergeOverwrite, {}, items,
                            MetadataTemplate("t", "T", false, "", {{"XMP.Title", "Harbour"}}));
        // The write is refused with a warning, but the rename is not held up by it: S01.CR2 exists
        // at the end.
        QCOMPARE(r.warnings, QStringList{"Failed writing metadata for " + photos + "/IMG_1.xmp: not a file"});
        QCOMPARE(r.metadataWrites, 0);
        QCOMPARE(r.operations.size(), size_t(1));  // the link did not move with the photo
        // Covers both cases: other.xmp is still the one file there, or, for the dangling link, it
        // has not been created.
        QCOMPARE(QDir(elsewhere).entryList(QDir::Files), dangling ? QStringList() : QStringList{"other.xmp"});
        if (!dangling) QCOMPARE(testing::readFile(elsewhere + "/other.xmp"), QByteArray("other"));
        // Asks about the link itself. QFileInfo::exists() follows links and would report a
        // dangling one as missing.
        QVERIFY(QFileInfo(photos + "/IMG_1.xmp").isSymLink());
        QVERIFY(QFileInfo::exists(photos + "/S01.CR2"));
    }
};

BRANTLOW_TEST_MAIN(ShotsTest)
#include "tst_shots.moc"
