#include "services/batch_apply_service.h"
#include "services/undo_service.h"
#include "state/providers.h"
#include "support/exiftool_fakes.h"
#include "support/test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {

const MetadataTemplate kNoFields("e", "Nothing", false, "", {});

RenameConvention rule(const QString &pattern) { return RenameConvention("r", "Rule", pattern, false, ""); }

}  // namespace

class UndoTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<testing::TestPlatform> platform;
    std::unique_ptr<Registry> registry;
    QString photos;

    BatchApplyService &batch() { return registry->get(batchApplyServiceProvider); }
    UndoService undo() { return UndoService(platform->platform.directories); }
    PhotoItem photo(const QString &name, const QByteArray &content, OrderedMap metadata = {}) {
        testing::writeFile(photos + "/" + name, content);
        return PhotoItem{photos + "/" + name, name, {}, metadata, true};
    }
    QStringList names() { return QDir(photos).entryList(QDir::Files, QDir::Name); }
    void writeLog(const QByteArray &json) { testing::writeFile(platform->documents + "/apply_logs/last_apply.json", json); }
    QByteArray logWith(const QString &operations) {
        return QString(R"({"timestampUtc": "2026-05-01T10:30:00.000Z", "template": "T", "convention": "C", "operations": [%1]})")
            .arg(operations)
            .toUtf8();
    }
    static QString op(const QString &from, const QString &to) {
        return QString(R"({"originalPath": "%1", "newPath": "%2"})").arg(from, to);
    }

private Q_SLOTS:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        platform = std::make_unique<testing::TestPlatform>(dir->path());
        registry = std::make_unique<Registry>(platform->platform);
        photos = dir->filePath("photos");
        QDir().mkpath(photos);
    }

    void applyThenUndoRestoresEveryName() {
        // Suffixed names, and a chain: b.jpg moves on to c.jpg, then a.jpg takes b.jpg.
        OrderedMap toC, toB;
        toC.set("next", "c");
        toB.set("next", "b");
        const QList<PhotoItem> photosToApply{photo("b.jpg", "B", toC), photo("a.jpg", "A", toB), photo("x.jpg", "X"),
                                             photo("y.jpg", "Y")};
        testing::writeFile(photos + "/Trip.jpg", "someone else's");
        auto convention = rule("{metadata:next}");
        BatchApplyResult applied = batch().apply(convention, MetadataMergeStrategy::mergeOverwrite, {}, photosToApply.mid(0, 2), kNoFields);
        QCOMPARE(names(), (QStringList{"Trip.jpg", "b.jpg", "c.jpg", "x.jpg", "y.jpg"}));
        UndoResult result = undo().undo(false);
        QCOMPARE(result.restored, 2);
        QVERIFY(result.warnings.isEmpty());
        QCOMPARE(testing::readFile(photos + "/a.jpg"), QByteArray("A"));
        QCOMPARE(testing::readFile(photos + "/b.jpg"), QByteArray("B"));
        QCOMPARE(result.pathUpdates.value(photos + "/c.jpg"), photos + "/b.jpg");

        applied = batch().apply(rule("Trip"), MetadataMergeStrategy::mergeOverwrite, {}, photosToApply.mid(2), kNoFields);
        QCOMPARE(names(), (QStringList{"Trip.jpg", "Trip_1.jpg", "Trip_2.jpg", "a.jpg", "b.jpg"}));
        // A dry run tells the same and changes nothing.
        const UndoResult dry = undo().undo(true);
        QCOMPARE(dry.restored, 2);
        QCOMPARE(names(), (QStringList{"Trip.jpg", "Trip_1.jpg", "Trip_2.jpg", "a.jpg", "b.jpg"}));
        result = undo().undo(false);
        QCOMPARE(dry.operations, result.operations);
        QCOMPARE(names(), (QStringList{"Trip.jpg", "a.jpg", "b.jpg", "x.jpg", "y.jpg"}));
        QCOMPARE(testing::readFile(photos + "/Trip.jpg"), QByteArray("someone else's"));
        // A second undo restores nothing and warns of nothing.
        const UndoResult again = undo().undo(false);
        QCOMPARE(again.restored, 0);
        QVERIFY(again.warnings.isEmpty());
    }

    void eachPhotoThatCannotGoBackIsNamed() {
        testing::writeFile(photos + "/new1.jpg", "1");
        testing::writeFile(photos + "/new2.jpg", "2");
        testing::writeFile(photos + "/old2.jpg", "someone else's");
        QDir().mkpath(dir->filePath("elsewhere"));
        testing::writeFile(photos + "/moved.jpg", "m");
        writeLog(logWith(QStringList{op(photos + "/old1.jpg", photos + "/new1.jpg"),          // restored
                                     op(photos + "/old2.jpg", photos + "/new2.jpg"),          // taken
                                     op(photos + "/old3.jpg", photos + "/gone.jpg"),          // not found
                                     op(dir->filePath("elsewhere/x.jpg"), photos + "/moved.jpg"),  // another folder
                                     op("relative.jpg", "also.jpg"),                          // not absolute
                                     op(photos + "/same.jpg", photos + "/same.jpg")}          // never renamed
                             .join(',')));
        const UndoResult result = undo().undo(false);
        QCOMPARE(result.restored, 1);
        QCOMPARE(result.warnings,
                 (QStringList{"Refused also.jpg -> relative.jpg: not two paths in one folder",
                              "Refused " + photos + "/moved.jpg -> " + dir->filePath("elsewhere/x.jpg") + ": not two paths in one folder",
                              "Not found: " + photos + "/gone.jpg",
                              photos + "/old2.jpg is taken; " + photos + "/new2.jpg keeps its name"}));
        QCOMPARE(names(), (QStringList{"moved.jpg", "new2.jpg", "old1.jpg", "old2.jpg"}));
        QVERIFY(QDir(dir->filePath("elsewhere")).isEmpty());
    }

    void aLogThatCannotBeUsedRenamesNothing_data() {
        QTest::addColumn<QByteArray>("log");
        QTest::addColumn<QString>("error");
        QTest::newRow("missing") << QByteArray() << "No apply has been recorded yet";
        QTest::newRow("not JSON") << QByteArray("{ oops") << "is not JSON.";
        QTest::newRow("a list") << QByteArray("[]") << "is not an undo log of this program.";
        QTest::newRow("no operations") << QByteArray(R"({"timestampUtc": "x", "template": "T", "convention": "C"})")
                                       << "is not an undo log of this program.";
        QTest::newRow("a record without its new path")
            << QByteArray(R"({"timestampUtc": "x", "template": "T", "convention": "C", "operations": [{"originalPath": "/a"}]})")
            << "is not an undo log of this program.";
    }
    void aLogThatCannotBeUsedRenamesNothing() {
        QFETCH(QByteArray, log);
        QFETCH(QString, error);
        testing::writeFile(photos + "/new.jpg", "n");
        if (!log.isEmpty()) writeLog(log);
        const QString failure = testing::failureText([&] { undo().undo(false); });
        QVERIFY2(failure.startsWith("Bad state: ") && failure.contains(error), qPrintable(failure));
        QCOMPARE(names(), QStringList{"new.jpg"});
    }

    void commandLine() {
        testing::writeFile(photos + "/new.jpg", "n");
        writeLog(logWith(op(photos + "/old.jpg", photos + "/new.jpg")));
        auto run = [&](const QStringList &args) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("HOME", dir->path());
            env.insert("XDG_CONFIG_HOME", dir->filePath(".config"));
            env.insert("XDG_DATA_HOME", dir->filePath(".local/share"));
            env.remove("QT_QPA_PLATFORM");
            p.setProcessEnvironment(env);
            p.start(qEnvironmentVariable("BRANTLOW_TEST_BINARY_DIR") + "/src/brantlow-metadata", args);
            p.waitForFinished(60000);
            return std::make_tuple(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError()));
        };
        // The program's documents folder is ~/Documents.
        QDir().mkpath(dir->filePath("Documents/apply_logs"));
        QFile::copy(platform->documents + "/apply_logs/last_apply.json", dir->filePath("Documents/apply_logs/last_apply.json"));
        auto [code, out, err] = run({"undo", "--dry-run"});
        QCOMPARE(code, 0);
        QCOMPARE(out, QString("%1/new.jpg -> %1/old.jpg\nRestored 1 name(s).\nMetadata written by the apply is not restored.\n").arg(photos));
        QCOMPARE(names(), QStringList{"new.jpg"});
        std::tie(code, out, err) = run({"undo", "--json"});
        QCOMPARE(code, 0);
        QVERIFY2(out.contains("\"restored\": 1"), qPrintable(out));
        QCOMPARE(names(), QStringList{"old.jpg"});
        std::tie(code, out, err) = run({"undo", "extra"});
        QCOMPARE(code, 2);
        QFile::remove(dir->filePath("Documents/apply_logs/last_apply.json"));
        std::tie(code, out, err) = run({"undo"});
        QCOMPARE(code, 1);
        QVERIFY2(err.contains("No apply has been recorded yet"), qPrintable(err));
    }
};

BRANTLOW_TEST_MAIN(UndoTest)
#include "tst_undo.moc"
