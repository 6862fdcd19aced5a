/*
 * Checks that undo puts photos back from the records that applies leave under apply_logs, and that
 * it stops or refuses where it cannot. A test gets its records from a real apply, from an
 * ApplyJournal it drives itself, or from JSON written by hand; undo() then builds a new service on
 * the same documents folder, so the two sides meet only through files. Most checks compare the
 * names in the photo folder, the warnings, or the text of the failure. The photos are short texts,
 * often their own old name, so that content can tell which file ended up where.
 */
#include "services/apply/batch_apply_service.h"
#include "services/apply/undo_service.h"
#include "state/providers.h"
#include "support/exiftool_fakes.h"
#include "support/test_support.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTimeZone>
#include <future>

namespace {

// Without fields an apply only renames, which is why a few bytes of text can stand as a photo
// here.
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
    // Made anew at each call, so nothing is remembered between undos except on disk, and
    // directories replaced during a test are picked up.
    UndoService undo() { return UndoService(platform->platform.directories); }
    // The metadata travels with the item, so a rule such as {metadata:next} is filled although
    // these tests set no read callback.
    PhotoItem photo(const QString &name, const QByteArray &content, OrderedMap metadata = {}) {
        testing::writeFile(photos + "/" + name, content);
        return PhotoItem{photos + "/" + name, name, {}, metadata, true};
    }
    QStringList names() { return QDir(photos).entryList(QDir::Files, QDir::Name); }
    // This single log lies beside the records folder. Tests that write it by hand run no apply
    // first, so it is all that undo finds.
    void writeLog(const QByteArray &json) {
        testing::writeFile(platform->documents + "/apply_logs/last_apply.json", json);
    }
    // The operations are pasted in as they are, so they must be valid JSON objects joined by
    // commas, as op() makes them.
    QByteArray logWith(const QString &operations) {
        return QString(
                   R"({"timestampUtc": "2026-05-01T10:30:00.000Z", "template": "T", "convention": "C", "operations": [%1]})")
            .arg(operations)
            .toUtf8();
    }
    // The journal of an apply killed after renaming each `from` to `to` in the photo folder (the
    // photos are made renamed); `extra` is appended before the records.
    QString writeJournal(const QString &name, const QString &started, const QList<std::pair<QString, QString>> &renames,
                         const QByteArray &extra = {}) {
        // The first line is the header with the start time and the folder; each line after it is
        // one JSON object. Nothing marks the end, so undo treats the run as interrupted.
        QByteArray bytes = QString(R"({"template":"T","convention":"C","startedUtc":"%1","folders":["%2"]})")
                               .arg(started, photos)
                               .toUtf8() +
                           "\n" + extra;
        for (const auto &[from, to] : renames) {
            // The photo holds its old name as content, though it already lies under the new one.
            testing::writeFile(photos + "/" + to, from.toUtf8());
            bytes += op(photos + "/" + from, photos + "/" + to).toUtf8() + "\n";
        }
        const QString path = platform->documents + "/apply_logs/" + name;
        testing::writeFile(path, bytes);
        return path;
    }
    // The paths are not escaped for JSON, so they must not contain quotes or backslashes.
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
        // Items 0 and 1 form the chain and are applied first; items 2 and 3 have no metadata and
        // wait for the second apply.
        const QList<PhotoItem> photosToApply{photo("b.jpg", "B", toC), photo("a.jpg", "A", toB), photo("x.jpg", "X"),
                                             photo("y.jpg", "Y")};
        // Holds the name that the second apply wants, so x.jpg and y.jpg have to become Trip_1.jpg
        // and Trip_2.jpg.
        testing::writeFile(photos + "/Trip.jpg", "someone else's");
        auto convention = rule("{metadata:next}");
        BatchApplyResult applied =
            batch().apply(convention, MetadataMergeStrategy::mergeOverwrite, {}, photosToApply.mid(0, 2), kNoFields);
        // a.jpg is gone, b.jpg now holds "A" and c.jpg holds "B".
        QCOMPARE(names(), (QStringList{"Trip.jpg", "b.jpg", "c.jpg", "x.jpg", "y.jpg"}));
        // The dry run frees b.jpg (c.jpg goes back to it) before a.jpg takes it back: both would go back.
        const UndoResult chained = undo().undo({.dryRun = true});
        QCOMPARE(chained.restored, 2);
        QCOMPARE(chained.warnings, QStringList());
        QCOMPARE(names(), (QStringList{"Trip.jpg", "b.jpg", "c.jpg", "x.jpg", "y.jpg"}));
        UndoResult result = undo().undo({});
        QCOMPARE(result.operations, chained.operations);
        QCOMPARE(result.restored, 2);
        QVERIFY(result.warnings.isEmpty());
        // The names alone would look right even if the two photos had been swapped, so the content
        // is compared.
        QCOMPARE(testing::readFile(photos + "/a.jpg"), QByteArray("A"));
        QCOMPARE(testing::readFile(photos + "/b.jpg"), QByteArray("B"));
        // pathUpdates leads from the path before the undo to the path after it, so a caller can
        // follow a photo that moved.
        QCOMPARE(result.pathUpdates.value(photos + "/c.jpg"), photos + "/b.jpg");

        applied =
            batch().apply(rule("Trip"), MetadataMergeStrategy::mergeOverwrite, {}, photosToApply.mid(2), kNoFields);
        QCOMPARE(names(), (QStringList{"Trip.jpg", "Trip_1.jpg", "Trip_2.jpg", "a.jpg", "b.jpg"}));
        // A dry run tells the same and changes nothing.
        const UndoResult dry = undo().undo({.dryRun = true});
        QCOMPARE(dry.restored, 2);
        QCOMPARE(names(), (QStringList{"Trip.jpg", "Trip_1.jpg", "Trip_2.jpg", "a.jpg", "b.jpg"}));
        // This undo takes the second apply's record only. a.jpg and b.jpg were put back by the
        // undo before, and they stay.
        result = undo().undo({});
        QCOMPARE(dry.operations, result.operations);
        QCOMPARE(names(), (QStringList{"Trip.jpg", "a.jpg", "b.jpg", "x.jpg", "y.jpg"}));
        QCOMPARE(testing::readFile(photos + "/Trip.jpg"), QByteArray("someone else's"));
        // Both applies are undone, newest first; a third undo has nothing left to put back.
        QCOMPARE(testing::failureText([&] { undo().undo({}); }),
                 QString("Bad state: Every recorded apply has been undone."));
        QCOMPARE(names(), (QStringList{"Trip.jpg", "a.jpg", "b.jpg", "x.jpg", "y.jpg"}));
    }

    // Each apply keeps a record of its own; undo takes them newest first, one at a time, and the
    // last twenty are kept.
    void everyApplyIsUndoneInTurn() {
        QStringList original;
        // Two applies more than are kept. Each has one photo and so asks for the same new name,
        // and the later ones have to step aside for the earlier.
        for (int i = 0; i < 22; ++i) {
            // Padded to two digits: p00.jpg to p21.jpg.
            const QString name = QString("p%1.jpg").arg(i, 2, 10, QChar('0'));
            original << name;
            batch().apply(rule("moved_{sequence}"), MetadataMergeStrategy::mergeOverwrite, {},
                          {photo(name, name.toUtf8())}, kNoFields);
        }
        const QDir records(platform->documents + "/apply_logs/records");
        QCOMPARE(records.entryList({"*.json"}, QDir::Files).size(), undo_log::kKeptRecords);
        // Undo data goes with its record.
        for (const QString &kept : records.entryList({"*.undo"}, QDir::Files))
            QVERIFY(records.exists(QFileInfo(kept).completeBaseName() + ".json"));
        // No photo was written over, although all applies wanted the same name.
        QCOMPARE(names().size(), 22);
        // From p21 down to p02 makes twenty undos. The records of p00 and p01 were dropped, so the
        // next undo fails with a message of its own and does not claim that everything was undone.
        for (int i = 21; i >= 2; --i) {
            const UndoResult r = undo().undo({});
            QCOMPARE(r.restored, 1);
            QCOMPARE(r.operations.front().originalPath, photos + "/" + original[i]);
        }
        QCOMPARE(testing::failureText([&] { undo().undo({}); }),
                 QString("Bad state: The older applies are no longer kept (the last 20 are)."));
    }

    // Journals of applies that were killed become records of their own, never lost, never
    // folded over each other.
    void interruptedAppliesAreUndoneOneByOne() {
        writeJournal("apply-20260501T100000000000-a.journal", "2026-05-01T10:00:00.000Z",
                     {{"a1.jpg", "x1.jpg"}, {"a2.jpg", "x2.jpg"}});
        // Started half a second after the other journal, so it is the newer one and goes first.
        writeJournal("apply-20260501T100000500000-b.journal", "2026-05-01T10:00:00.500Z", {{"b1.jpg", "y1.jpg"}});
        const UndoResult newer = undo().undo({});
        QVERIFY(newer.apply.interrupted);
        QCOMPARE(newer.apply.description(),
                 QString("%1 in %2 (template \"T\", rule \"C\"), interrupted")
                     .arg(QDateTime(QDate(2026, 5, 1), QTime(10, 0, 0, 500), QTimeZone::utc())
                              .toLocalTime()
                              .toString("yyyy-MM-dd HH:mm:ss"),
                          photos));
        QCOMPARE(names(), (QStringList{"b1.jpg", "x1.jpg", "x2.jpg"}));
        QCOMPARE(undo().undo({}).restored, 2);
        QCOMPARE(names(), (QStringList{"a1.jpg", "a2.jpg", "b1.jpg"}));
        // Both journals are gone once folded into records. The pattern would also match a
        // .journal.damaged file, and there is none.
        QCOMPARE(QDir(platform->documents + "/apply_logs").entryList({"*.journal*"}, QDir::Files), QStringList());
    }

    // A run killed before it copied or renamed anything leaves no record to push real ones out,
    // nor the folders it made; one that renamed something keeps its record.
    void aKilledRunThatChangedNothingLeavesNoRecord() {
        const QString archive = dir->filePath("archive"), made = archive + "/2026";
        QVERIFY(QDir().mkpath(made));
        // What a copy cut off half way leaves behind. It has to be removed too, or the folder
        // could not go.
        testing::writeFile(made + "/.brantlow-part-x1.jpg", "half a copy");
        {
            ApplyJournal copying(platform->documents, "T", "C", QStringList{photos}, archive);
            copying.record({archive, archive, ApplyOperation::Kind::createdFolder});
            copying.record({made, made, ApplyOperation::Kind::createdFolder});
            // The copy is recorded, but made/a.jpg was never created, so there is nothing to take
            // back.
            copying.record({photos + "/a.jpg", made + "/a.jpg", ApplyOperation::Kind::copy, "1", "2"});
            ApplyJournal renaming(platform->documents, "T", "C", QStringList{photos});
            // Old and new path are the same, so this run renamed nothing either.
            renaming.record({photos + "/b.jpg", photos + "/b.jpg"});
        }  // killed: the journals stay
        QCOMPARE(testing::failureText([&] { undo().undo({}); }),
                 QString("Bad state: No apply has been recorded yet (%1 does not exist).")
                     .arg(platform->documents + "/apply_logs/last_apply.json"));
        // The two folders recorded as created are removed, from the inner to the outer, since
        // neither holds anything of value any more.
        QVERIFY(!QFileInfo::exists(archive));
        QCOMPARE(QDir(platform->documents + "/apply_logs").entryList({"*.journal*"}, QDir::Files), QStringList());
    }

    // A record that cannot be read may be the newest apply: undo stops, names it and changes
    // nothing, rather than undoing an older apply first.
    void aNewerRecordThatCannotBeReadStopsTheUndo_data() {
        // Each row is the inside of one operation object with a single thing wrong in it; the test
        // adds the braces and the rest of the record.
        QTest::addColumn<QByteArray>("field");
        QTest::newRow("a path that is a number") << QByteArray(R"("originalPath": 7, "newPath": "/x/b.jpg")");
        QTest::newRow("an unknown kind") << QByteArray(
            R"("originalPath": "/x/a.jpg", "newPath": "/x/b.jpg", "kind": "move")");
        QTest::newRow("a hash that is not text")
            << QByteArray(R"("originalPath": "/x/a.jpg", "newPath": "/x/b.jpg", "kind": "copy", "copyHash": [])");
    }
    void aNewerRecordThatCannotBeReadStopsTheUndo() {
        QFETCH(QByteArray, field);
        batch().apply(rule("older"), MetadataMergeStrategy::mergeOverwrite, {}, {photo("a.jpg", "A")}, kNoFields);
        // The year 2099 in both the name and the timestamp makes this record newer than the real
        // apply above.
        const QString bad = platform->documents + "/apply_logs/records/apply-20990101T000000000000-z.json";
        testing::writeFile(bad, R"({"timestampUtc": "2099-01-01T00:00:00.000Z", "template": "T", "convention": "C",
                                   "operations": [{)" +
                                    field + "}]}");
        const QString failure = testing::failureText([&] { undo().undo({}); });
        QVERIFY2(failure.contains("The apply record " + bad + " cannot be read") &&
                     failure.contains("so nothing was undone"),
                 qPrintable(failure));
        QCOMPARE(names(), QStringList{"older.jpg"});
        // With the unreadable record gone, the older apply can be undone, which shows that the
        // refusal had not used up its record.
        QVERIFY(QFile::remove(bad));
        QCOMPARE(undo().undo({}).restored, 1);
    }

    // A journal that cannot be folded (a full disk) stops the undo before an older apply is taken.
    void aJournalThatCannotBeFoldedStopsTheUndo() {
        testing::FullDisk disk;
        // Everything moves to the small disk. The registry has to be rebuilt, as it was made from
        // the old directories, while undo() reads the new ones by itself.
        platform->documents = disk.path() + "/Documents";
        platform->platform.directories = fixedDirectories(platform->documents, disk.path() + "/support");
        registry = std::make_unique<Registry>(platform->platform);
        photos = disk.path() + "/photos";
        batch().apply(rule("older"), MetadataMergeStrategy::mergeOverwrite, {}, {photo("a.jpg", "A")}, kNoFields);
        // The apply and the journal must both be written while there is still room.
        const QString journal =
            writeJournal("apply-20990101T000000000000-z.journal", "2099-01-01T00:00:00.000Z", {{"b.jpg", "newer.jpg"}});
        disk.fill();
        // The dry run says what the undo would: it refuses alike.
        const QString dryFailure = testing::failureText([&] { undo().undo({.dryRun = true}); });
        const QString failure = testing::failureText([&] { undo().undo({}); });
        // Freed before the checks, as a failing check leaves the test at once; the undo at the end
        // also needs the room to fold the journal.
        disk.free();
        QVERIFY2(failure.contains(journal) && failure.contains("cannot be folded"), qPrintable(failure));
        QVERIFY2(dryFailure.contains(journal) && dryFailure.contains("cannot be folded"), qPrintable(dryFailure));
        QCOMPARE(names(), (QStringList{"newer.jpg", "older.jpg"}));
        QVERIFY(QFileInfo::exists(journal));
        // With room again the journal is folded and, being newest, undone first. newPath is the
        // name the apply had given, not the one the photo goes back to.
        QCOMPARE(undo().undo({}).operations.front().newPath, photos + "/newer.jpg");
    }

    // While an apply runs, undo waits for it and then undoes it.
    void undoWaitsForTheRunningApply() {
        photo("a.jpg", "A");
        // An open journal stands for a running apply; undo has to wait until finish() is called on
        // it.
        auto journal = std::make_unique<ApplyJournal>(platform->documents, "T", "C", QStringList{photos});
        QStringList told;
        auto undoing =
            std::async(std::launch::async, [&] { return undo().undo({}, [&](const QString &f) { told << f; }); });
        // Half a second later the undo must still be waiting. Without the wait it would already
        // have ended, with or without an error.
        QVERIFY(undoing.wait_for(std::chrono::milliseconds(500)) == std::future_status::timeout);
        // The line is written before the rename, so a run killed between the two still has a trace
        // of it.
        journal->record({photos + "/a.jpg", photos + "/b.jpg"});
        QVERIFY(QFile::rename(photos + "/a.jpg", photos + "/b.jpg"));
        journal->finish({{photos + "/a.jpg", photos + "/b.jpg"}});
        // get() waits for the other thread to end, so told can be read below without a lock. It
        // holds one entry, the folder of the apply waited for.
        const UndoResult r = undoing.get();
        QCOMPARE(told, QStringList{photos});
        QCOMPARE(r.restored, 1);
        QCOMPARE(names(), QStringList{"a.jpg"});
    }

    // A dry run writes, folds and removes nothing; a damaged journal line is never lost.
    void dryRunLeavesTheRecordsAsTheyAre() {
        batch().apply(rule("first"), MetadataMergeStrategy::mergeOverwrite, {}, {photo("a.jpg", "A")}, kNoFields);
        // The damaged line stands between the header and the two renames, so reading has to go on
        // past it.
        const QString journal = writeJournal("apply-20990101T000000000000-z.journal", "2099-01-01T00:00:00.000Z",
                                             {{"b.jpg", "moved.jpg"}, {"c.jpg", "c2.jpg"}}, "{not json}\n");
        // Each file becomes its path plus its whole content, so a file added, removed or changed
        // makes a difference. Sorting is needed because the iterator promises no order.
        const auto snapshot = [&] {
            QStringList out;
            QDirIterator it(platform->documents + "/apply_logs", QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString f = it.next();
                out << f + "=" + QString::fromUtf8(testing::readFile(f).toBase64());
            }
            out.sort();
            return out;
        };
        const QStringList before = snapshot();
        const UndoResult dry = undo().undo({.dryRun = true});
        QCOMPARE(snapshot(), before);
        QCOMPARE(dry.restored, 2);
        QCOMPARE(dry.warnings.size(), 1);
        QVERIFY2(dry.warnings[0].startsWith("The journal " + journal + " has 1 damaged line(s)"),
                 qPrintable(dry.warnings[0]));

        const UndoResult real = undo().undo({});
        QCOMPARE(real.operations, dry.operations);
        QCOMPARE(real.warnings, dry.warnings);
        // first.jpg keeps its new name: only the newer journal was undone.
        QCOMPARE(names(), (QStringList{"b.jpg", "c.jpg", "first.jpg"}));
        QVERIFY(!QFileInfo::exists(journal));
        // The journal itself is removed once it is folded, but the line that could not be read is
        // set aside in a file next to it.
        QVERIFY(testing::readFile(journal + ".damaged").contains("{not json}"));
    }

    void eachPhotoThatCannotGoBackIsNamed() {
        testing::writeFile(photos + "/new1.jpg", "1");
        testing::writeFile(photos + "/new2.jpg", "2");
        testing::writeFile(photos + "/old2.jpg", "someone else's");
        QDir().mkpath(dir->filePath("elsewhere"));
        testing::writeFile(photos + "/moved.jpg", "m");
        testing::writeFile(photos + "/x.jpg", "x");
        testing::writeFile(photos + "/notes.txt", "t");
        QDir().mkpath(photos + "/folder.jpg");
        // A link in the folder: "lnk/.." is the link's parent, not this folder.
        QVERIFY(QFile::link(dir->filePath("elsewhere"), photos + "/lnk"));
        // Undo goes through the operations from last to first, so the warnings below come in the
        // reverse of this order. Of the ten, one is restored and eight are refused or left with a
        // warning; the one never renamed is passed over in silence.
        writeLog(logWith(QStringList{op(photos + "/old1.jpg", photos + "/new1.jpg"),               // restored
                                     op(photos + "/old2.jpg", photos + "/new2.jpg"),               // taken
                                     op(photos + "/old3.jpg", photos + "/gone.jpg"),               // not found
                                     op(dir->filePath("elsewhere/x.jpg"), photos + "/moved.jpg"),  // another folder
                                     op(photos + "/sub/up.jpg", photos + "/up.jpg"),          // back down from above
                                     op("relative.jpg", "also.jpg"),                          // not absolute
                                     op(photos + "/lnk/../y.jpg", photos + "/lnk/../x.jpg"),  // out through a link
                                     op(photos + "/notes.jpg", photos + "/notes.txt"),        // not a photo
                                     op(photos + "/file.jpg", photos + "/folder.jpg"),        // not a file
                                     op(photos + "/same.jpg", photos + "/same.jpg")}          // never renamed
                             .join(',')));
        const UndoResult result = undo().undo({});
        QCOMPARE(result.restored, 1);
        QCOMPARE(result.warnings,
                 (QStringList{
                     "Refused " + photos + "/folder.jpg -> " + photos + "/file.jpg: not a regular file",
                     "Refused " + photos + "/notes.txt -> " + photos + "/notes.jpg: not a photo or its sidecar",
                     "Refused " + photos + "/lnk/../x.jpg -> " + photos + "/lnk/../y.jpg: not two paths in one folder",
                     "Refused also.jpg -> relative.jpg: not two paths in one folder",
                     "Refused " + photos + "/up.jpg -> " + photos + "/sub/up.jpg: not two paths in one folder",
                     "Refused " + photos + "/moved.jpg -> " + dir->filePath("elsewhere/x.jpg") +
                         ": not two paths in one folder",
                     "Not found: " + photos + "/gone.jpg",
                     photos + "/old2.jpg is taken; " + photos + "/new2.jpg keeps its name"}));
        // Only new1.jpg has changed its name. The file under old2.jpg was not written over, and
        // folder.jpg is missing here because just files are listed.
        QCOMPARE(names(), (QStringList{"moved.jpg", "new2.jpg", "notes.txt", "old1.jpg", "old2.jpg", "x.jpg"}));
        QVERIFY(QDir(dir->filePath("elsewhere")).isEmpty());
    }

    void aLogThatCannotBeUsedRenamesNothing_data() {
        // The whole content of last_apply.json; in the "missing" row the file is not written at
        // all.
        QTest::addColumn<QByteArray>("log");
        QTest::addColumn<QString>("error");
        QTest::newRow("missing") << QByteArray() << "No apply has been recorded yet";
        QTest::newRow("not JSON") << QByteArray("{ oops") << "is not JSON.";
        QTest::newRow("a list") << QByteArray("[]") << "is not an undo log of this program.";
        QTest::newRow("no operations") << QByteArray(R"({"timestampUtc": "x", "template": "T", "convention": "C"})")
                                       << "is not an undo log of this program.";
        // It is enough that one operation lacks a path for the whole log to be refused.
        QTest::newRow("a record without its new path")
            << QByteArray(
                   R"({"timestampUtc": "x", "template": "T", "convention": "C", "operations": [{"originalPath": "/a"}]})")
            << "is not an undo log of this program.";
    }
    void aLogThatCannotBeUsedRenamesNothing() {
        QFETCH(QByteArray, log);
        QFETCH(QString, error);
        testing::writeFile(photos + "/new.jpg", "n");
        if (!log.isEmpty()) writeLog(log);
        const QString failure = testing::failureText([&] { undo().undo({}); });
        QVERIFY2(failure.startsWith("Bad state: ") && failure.contains(error), qPrintable(failure));
        QCOMPARE(names(), QStringList{"new.jpg"});
    }

    void commandLine() {
        testing::writeFile(photos + "/new.jpg", "n");
        writeLog(logWith(op(photos + "/old.jpg", photos + "/new.jpg")));
        auto run = [&](const QStringList &args) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // HOME and the XDG folders point into the temporary folder, so the program neither
            // reads nor changes the records of the person running the tests.
            env.insert("HOME", dir->path());
            env.insert("XDG_CONFIG_HOME", dir->filePath(".config"));
            env.insert("XDG_DATA_HOME", dir->filePath(".local/share"));
            env.remove("QT_QPA_PLATFORM");
            p.setProcessEnvironment(env);
            // The program is found through this environment variable, which has to name the build
            // folder.
            p.start(qEnvironmentVariable("BRANTLOW_TEST_BINARY_DIR") + "/src/brantlow-metadata", args);
            p.waitForFinished(60000);
            return std::make_tuple(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                                   QString::fromUtf8(p.readAllStandardError()));
        };
        // The program's documents folder is ~/Documents.
        QDir().mkpath(dir->filePath("Documents/apply_logs"));
        // The test platform keeps its documents elsewhere, so the log is copied to where the
        // program looks.
        QFile::copy(platform->documents + "/apply_logs/last_apply.json",
                    dir->filePath("Documents/apply_logs/last_apply.json"));
        auto [code, out, err] = run({"undo", "--dry-run"});
        QCOMPARE(code, 0);
        const QString when =
            QDateTime(QDate(2026, 5, 1), QTime(10, 30), QTimeZone::utc()).toLocalTime().toString("yyyy-MM-dd HH:mm:ss");
        QCOMPARE(out,
                 QString("Would undo the apply of %2 in %1 (template \"T\", rule \"C\").\n"
                         "%1/new.jpg -> %1/old.jpg\nWould restore 1 photo. Would put back the metadata of 0 photos.\n")
                     .arg(photos, when));
        QCOMPARE(names(), QStringList{"new.jpg"});
        // Uses the same log again: the dry run before it left the log and the photo alone.
        std::tie(code, out, err) = run({"undo", "--json"});
        QCOMPARE(code, 0);
        QVERIFY2(out.contains("\"restored\": 1") && out.contains("\"template\": \"T\""), qPrintable(out));
        QCOMPARE(names(), QStringList{"old.jpg"});
        // Having nothing to undo is a failure with code 1. The text goes to standard error under
        // the program's name, without the "Bad state: " that failureText() shows.
        std::tie(code, out, err) = run({"undo"});
        QCOMPARE(code, 1);
        QCOMPARE(err, QString("brantlow-metadata: Every recorded apply has been undone.\n"));
        // Code 2 is for a command line that is refused: here a stray argument, then two options
        // that do not go together.
        std::tie(code, out, err) = run({"undo", "extra"});
        QCOMPARE(code, 2);
        std::tie(code, out, err) = run({"undo", "--names-only", "--force"});
        QCOMPARE(code, 2);
        // Removes every trace of the first apply, so the message changes from all undone to none
        // recorded.
        QDir(dir->filePath("Documents/apply_logs")).removeRecursively();
        std::tie(code, out, err) = run({"undo"});
        QCOMPARE(code, 1);
        QVERIFY2(err.contains("No apply has been recorded yet"), qPrintable(err));
    }
};

BRANTLOW_TEST_MAIN(UndoTest)
#include "tst_undo.moc"
