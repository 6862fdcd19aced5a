#include "models/shots.h"
#include "services/batch_apply_service.h"
#include "services/undo_service.h"
#include "state/providers.h"
#include "support/test_support.h"

#include <QDir>
#include <QProcess>
#include <unistd.h>

namespace {

const MetadataTemplate kNoFields("e", "Nothing", false, "", {});

RenameConvention rule(const QString &pattern) { return RenameConvention("r", "Rule", pattern, false, ""); }

QStringList sorted(QStringList l) {
    l.sort();
    return l;
}

}  // namespace

class ShotsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<testing::TestPlatform> platform;
    std::unique_ptr<Registry> registry;
    QString photos;

    BatchApplyService &service() { return registry->get(batchApplyServiceProvider); }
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
        const QStringList paths{"/p/IMG_1.JPG", "/p/img_2.jpg", "/p/IMG_1.cr2", "/q/IMG_1.CR2", "/p/IMG_2.HEIC", "/p/IMG_1.jpg.xmp"};
        const std::vector<Shot> shots = groupIntoShots(paths, true);
        QCOMPARE(shots.size(), size_t(4));
        QCOMPARE(shots[0].members, (std::vector<int>{2, 0}));  // the RAW first
        QCOMPARE(shots[1].members, (std::vector<int>{1, 4}));
        QCOMPARE(shots[2].members, std::vector<int>{3});      // another folder
        QCOMPARE(shots[3].members, std::vector<int>{5});
        QCOMPARE(groupIntoShots(paths, false).size(), size_t(6));
    }

    // Folders of photos and sidecars: the batch (names), other files present, the names after the
    // apply; undo puts every name back.
    void shotsMoveTogether_data() {
        QTest::addColumn<QStringList>("inBatch");
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<bool>("pairs");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("a pair and a single")
            << QStringList{"IMG_1.CR2", "IMG_1.JPG", "IMG_2.JPG"} << QStringList{} << true
            << QStringList{"S01.CR2", "S01.JPG", "S02.JPG"};
        QTest::newRow("a triple") << QStringList{"IMG_1.CR2", "IMG_1.JPG", "IMG_1.heic"} << QStringList{} << true
                                  << QStringList{"S01.CR2", "S01.JPG", "S01.heic"};
        QTest::newRow("a pair with both sidecar forms")
            << QStringList{"IMG_1.JPG", "IMG_1.CR2"} << QStringList{"IMG_1.xmp", "IMG_1.CR2.xmp", "IMG_1.JPG.XMP"} << true
            << QStringList{"S01.CR2", "S01.CR2.xmp", "S01.JPG", "S01.JPG.XMP", "S01.xmp"};
        QTest::newRow("a RAW and its sidecar") << QStringList{"DSC_7.NEF"} << QStringList{"DSC_7.xmp"} << true
                                               << QStringList{"S01.NEF", "S01.xmp"};
        QTest::newRow("a JPEG alone, its RAW outside the batch")
            << QStringList{"IMG_1.JPG"} << QStringList{"IMG_1.CR2", "IMG_1.xmp"} << true
            << QStringList{"IMG_1.CR2", "IMG_1.xmp", "S01.JPG"};
        QTest::newRow("a JPEG with a sidecar and no RAW") << QStringList{"IMG_1.JPG"} << QStringList{"IMG_1.xmp"} << true
                                                          << QStringList{"S01.JPG", "S01.xmp"};
        QTest::newRow("the second photo's name is taken")
            << QStringList{"IMG_1.CR2", "IMG_1.JPG"} << QStringList{"S01.JPG"} << true
            << QStringList{"S01.JPG", "S01_1.CR2", "S01_1.JPG"};
        QTest::newRow("a sidecar's name is taken")
            << QStringList{"IMG_1.CR2"} << QStringList{"IMG_1.xmp", "S01.xmp"} << true
            << QStringList{"S01.xmp", "S01_1.CR2", "S01_1.xmp"};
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

        const BatchApplyResult planned = service().plan(rule("S{sequence:2}"), items, kNoFields, control);
        const BatchApplyResult r = service().apply(rule("S{sequence:2}"), MetadataMergeStrategy::mergeOverwrite, {}, items, kNoFields, control);
        QCOMPARE(r.warnings, QStringList());
        QCOMPARE(names(), after);
        QCOMPARE(planned.operations, r.operations);
        QCOMPARE(r.processed, inBatch.size());
        // Nothing overwritten: every file kept its content under its new name.
        for (const ApplyOperation &op : r.operations)
            QCOMPARE(testing::readFile(op.newPath), QFileInfo(op.originalPath).fileName().toUtf8());

        const UndoResult undone = UndoService(platform->platform.directories).undo(false);
        QCOMPARE(undone.warnings, QStringList());
        QCOMPARE(names(), before);
    }

    // One number per shot, following on; the name comes from the RAW's metadata wherever the
    // RAW stands in the batch.
    void oneNameAndNumberPerShot() {
        OrderedMap raw, jpeg;
        raw.set("IFD0:Model", "Raw Cam");
        jpeg.set("IFD0:Model", "Phone");
        QList<PhotoItem> items;
        for (const auto &[name, metadata] : std::vector<std::pair<QString, OrderedMap>>{
                 {"a.jpg", jpeg}, {"b.jpg", jpeg}, {"a.cr2", raw}, {"c.jpg", jpeg}}) {
            testing::writeFile(photos + "/" + name, name.toUtf8());
            items << PhotoItem{photos + "/" + name, name, {}, metadata, true};
        }
        service().apply(rule("{metadata:model}_{sequence}"), MetadataMergeStrategy::mergeOverwrite, {}, items, kNoFields);
        QCOMPARE(names(), (QStringList{"Phone_2.jpg", "Phone_3.jpg", "Raw_Cam_1.cr2", "Raw_Cam_1.jpg"}));
    }

    // All or nothing: when the second move of a shot fails, the first is put back.
    void aFailedMovePutsTheShotBack() {
        for (const QString &name : {"IMG_1.CR2", "IMG_1.JPG"}) testing::writeFile(photos + "/" + name, name.toUtf8());
        // An immutable file cannot be renamed, even by root.
        if (QProcess::execute("chattr", {"+i", photos + "/IMG_1.JPG"}) != 0) QSKIP("no way to make a file unrenamable here");
        const QList<PhotoItem> items{{photos + "/IMG_1.CR2", "IMG_1.CR2", {}, {}, true}, {photos + "/IMG_1.JPG", "IMG_1.JPG", {}, {}, true}};
        const BatchApplyResult r = service().apply(rule("S{sequence:2}"), MetadataMergeStrategy::mergeOverwrite, {}, items, kNoFields);
        QProcess::execute("chattr", {"-i", photos + "/IMG_1.JPG"});
        QCOMPARE(names(), (QStringList{"IMG_1.CR2", "IMG_1.JPG"}));
        QCOMPARE(r.renames, 0);
        QCOMPARE(r.warnings.size(), 1);
        QVERIFY2(r.warnings[0].startsWith("Rename failed for IMG_1.CR2: " + photos + "/IMG_1.JPG could not be moved to S01.JPG: "),
                 qPrintable(r.warnings[0]));
        // The record says so: undo has nothing to put back.
        const UndoResult undone = UndoService(platform->platform.directories).undo(false);
        QCOMPARE(undone.restored, 0);
        QCOMPARE(undone.warnings, QStringList());
    }
};

BRANTLOW_TEST_MAIN(ShotsTest)
#include "tst_shots.moc"
