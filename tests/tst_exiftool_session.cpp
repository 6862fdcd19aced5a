/*
 * Checks that ExifTool commands sent to a long-lived process give the same answers as commands
 * that each get a process of their own, and that the long-lived mode survives crashes, hangs, odd
 * arguments and shutdown. One service with a session and one without are built before the first
 * test and share a temporary folder, a recording runner and the photos in it. Later tests either
 * use those two or build sessions and services of their own when they need a special time limit or
 * lifetime. Process ids tell whether a session kept or replaced its process, and the runner's
 * records tell whether a command went round the session. Signals and lookups under /proc tie the
 * tests to Linux.
 */
#include "services/exiftool/exiftool_service.h"
#include "services/exiftool/exiftool_session.h"
#include "support/exiftool_fakes.h"
#include "support/test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QtConcurrent>
#include <csignal>

// The argumentLines table stores this type in a column, where an empty optional means that no line
// can carry the argument.
Q_DECLARE_METATYPE(std::optional<QByteArray>)

class ExifToolSessionTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Shared by the services built here, so its records also include the one-shot service's runs
    // and grow through the whole test run. Compare counts taken before and after a step, not
    // totals.
    std::shared_ptr<testing::RecordingRunner> runner = std::make_shared<testing::RecordingRunner>();
    // Held here as well as by the long-lived service, so tests can read the process id behind that
    // service's commands.
    std::shared_ptr<ExifToolSession> session = std::make_shared<ExifToolSession>();
    std::unique_ptr<ExifToolService> longLived, oneShot;

    // A null session gives an empty session list, which makes the service run each command in its
    // own process. The support folder callback captures this object, so a service must not outlive
    // the fixture; the members' order ensures that, as the services are destroyed before the
    // folder.
    std::unique_ptr<ExifToolService> service(std::shared_ptr<ExifToolSession> s) {
        return std::make_unique<ExifToolService>(
            MetadataTagMapper(),
            ExifToolService::Seams{.executableDir = {},
                                   .assets = resourceAssets(),
                                   .supportDir = [this] { return dir.filePath("support"); },
                                   .processes = runner,
                                   .sessions = s ? std::vector<std::shared_ptr<ExifToolSession>>{s}
                                                 : std::vector<std::shared_ptr<ExifToolSession>>{}});
    }
    // Writes the image only when the name is new. A second call returns the same file with
    // whatever tags earlier commands wrote, so tests that care about a photo's state use their own
    // name.
    QString photo(const QString &name) {
        const QString path = dir.filePath(name);
        if (!QFileInfo::exists(path)) testing::writeImage(path);
        return path;
    }
    // Commands that started a process of their own (anything but the locator's probe).
    int separateRuns() {
        int n = 0;
        // The list must equal exactly "-ver" to be left out, so a "-ver" command that a test sends
        // is not counted either.
        for (const auto &c : runner->calls())
            if (c.program.endsWith("exiftool") && c.arguments != QStringList{"-ver"}) ++n;
        return n;
    }

private Q_SLOTS:
    void initTestCase() {
        longLived = service(session);
        oneShot = service(nullptr);
    }

    void sameResultsInBothModes_data() {
        QTest::addColumn<QStringList>("arguments");
        const QString a = photo("a.jpg");
        QTest::newRow("read tags") << QStringList{"-s", "-G1", "-ImageWidth", "-ImageHeight", "-FileType", a};
        QTest::newRow("json read") << QStringList{"-j", "-G1", "-a", "-s", "-ImageSize", "-FileName", a};
        QTest::newRow("missing file") << QStringList{"-s3", "-FileName", dir.filePath("missing.jpg")};
        QTest::newRow("warning on stderr") << QStringList{"-overwrite_original_in_place", "-EXIF:ISO=not a number", a};
        QTest::newRow("unknown tag") << QStringList{"-overwrite_original_in_place", "-NoSuchTag=1", a};
        QTest::newRow("no output") << QStringList{"-q", "-s3", "-XMP-dc:Title", a};
    }
    void sameResultsInBothModes() {
        QFETCH(QStringList, arguments);
        // Each command runs twice on the same files, one-shot first, so a new row must be one
        // whose answer does not change on the second run.
        const ProcessResult expected = oneShot->run(arguments);
        const ProcessResult actual = longLived->run(arguments);
        QCOMPARE(actual.exitCode, expected.exitCode);
        QCOMPARE(actual.stdoutText, expected.stdoutText);
        QCOMPARE(actual.stderrText, expected.stderrText);
        // Without this, a service that never started its session and ran everything in separate
        // processes would pass the comparison.
        QVERIFY(session->processId() > 0);
    }

    void valuesAndPathsSurviveExactly_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("line breaks") << "first line\nsecond\r\nthird";
        QTest::newRow("leading and trailing spaces") << "   spaced out  ";
        QTest::newRow("backslashes and quotes") << "C:\\photos\\\"new\" \\n not a break";
        QTest::newRow("dollar and at") << "$HOME costs 5$ @ noon";
        // The only row with both a real line break and a dollar or at sign, so the only one
        // expected to need a process of its own.
        QTest::newRow("dollar with a line break") << "a $b\nc";
        QTest::newRow("space before equals") << " = x";
        QTest::newRow("non-ASCII") << "Zürich — 東京 🌅";
        // The value follows the equals sign, so the argument is "-XMP-dc:Description=-execute" and
        // must not be taken for the control word.
        QTest::newRow("looks like an option") << "-execute";
        QTest::newRow("hash") << "#not a comment";
    }
    void valuesAndPathsSurviveExactly() {
        QFETCH(QString, value);
        // The path is hard to carry too: spaces, a dollar, a backslash, a hash and an at sign. It
        // has no line break, so it still fits on an argument line.
        const QString folder = dir.filePath(" odd $name\\ folder");
        const QString path = folder + "/photo #1 @ home.jpg";
        testing::writeImage(path);
        const int before = separateRuns();
        const ProcessResult written =
            longLived->run({"-overwrite_original_in_place", "-XMP-dc:Description=" + value, path});
        QCOMPARE(written.exitCode, 0);
        // With -b the value is printed without an added newline, so the comparison covers the
        // value's own trailing spaces too.
        const ProcessResult read = longLived->run({"-b", "-XMP-dc:Description", path});
        QCOMPARE(read.stdoutText, value);
        // Only arguments that no argument line can carry exactly go to a process of their own.
        const bool needsOwnProcess = value.contains('\n') && (value.contains('$') || value.contains('@'));
        // The two checks together demand an exact count: 1 for "a $b\nc" and 0 for the other rows.
        // The one run is the write, since the read carries only the path and not the value.
        QVERIFY(separateRuns() - before <= (needsOwnProcess ? 1 : 0));
        QVERIFY(separateRuns() - before >= (needsOwnProcess ? 1 : 0));
    }

    void argumentLines_data() {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<std::optional<QByteArray>>("line");
        // An argument normally gets the #[CSTR] prefix and C-style escapes. The single newline at
        // the end closes the line, so a newline inside an argument has to be escaped.
        QTest::newRow("plain") << "-j" << std::optional<QByteArray>("#[CSTR]-j\n");
        QTest::newRow("escapes") << "a\\b\n\"c\"\t" << std::optional<QByteArray>("#[CSTR]a\\\\b\\n\\\"c\\\"\\t\n");
        QTest::newRow("empty") << "" << std::optional<QByteArray>("#[CSTR]\n");
        // A dollar sign makes the argument go out without prefix or escapes. That is why a dollar
        // and a line break cannot share an argument: the raw break would split it in two.
        QTest::newRow("dollar goes plain") << "-Title=5$" << std::optional<QByteArray>("-Title=5$\n");
        // The dollar calls for a plain line, but a plain line would lose the leading space, so
        // there is no exact form.
        QTest::newRow("dollar with leading space") << " $" << std::optional<QByteArray>();
        QTest::newRow("at after equals and space") << "-Title= @x" << std::optional<QByteArray>();
        // On the argument stream this word would end the command early. The row shows that the
        // match ignores case and allows a number after the word.
        QTest::newRow("control word") << "-EXECUTE12" << std::optional<QByteArray>();
        QTest::newRow("stay open") << "-stay_open" << std::optional<QByteArray>();
    }
    void argumentLines() {
        QFETCH(QString, argument);
        QFETCH(std::optional<QByteArray>, line);
        QCOMPARE(ExifToolSession::argumentLine(argument), line);
    }

    void recoversWhenTheProcessDiesBetweenCommands() {
        const QString a = photo("batch.jpg");
        QCOMPARE(longLived->run({"-overwrite_original_in_place", "-XMP-dc:Title=one", a}).exitCode, 0);
        const long first = session->processId();
        QVERIFY(first > 0);
        ::kill(static_cast<pid_t>(first), SIGKILL);
        // Waits until the process is a zombie, shown by state Z after the name in its stat entry.
        // Sending the next command sooner could let the process die during it, which is the case
        // of the next test.
        QTRY_VERIFY(testing::readFile(QString("/proc/%1/stat").arg(first)).contains(") Z "));
        const int before = separateRuns();
        // A session found dead is started afresh before the command is sent.
        QCOMPARE(longLived->run({"-s3", "-XMP-dc:Title", a}).stdoutText, QString("one\n"));
        QVERIFY(session->processId() > 0 && session->processId() != first);
        // An unchanged count proves that the answer came from the restarted session and not from a
        // separate process.
        QCOMPARE(separateRuns(), before);
    }

    // A process that dies during a command fails that command, which is not run again: a photo
    // that makes ExifTool die would make it die again.
    void aDeathDuringACommandFailsIt() {
        const QString a = photo("slow.jpg");
        // Starts the process beforehand, so its id is known and its start-up does not use up the
        // wait before the kill.
        QCOMPARE(longLived->run({"-ver"}).exitCode, 0);
        const long first = session->processId();
        const int before = separateRuns();
        // A command that takes a while, so the process can be killed while it runs.
        auto slow = QtConcurrent::run([this, a] {
            return longLived->run({"-if", "sleep(1) || 1", "-s3", "-FileName", a});
        });
        // 400 ms gives the command time to begin and still falls well inside its one-second sleep.
        QTest::qWait(400);
        ::kill(static_cast<pid_t>(first), SIGKILL);
        const ProcessResult result = slow.result();
        QVERIFY(result.crashed);
        QCOMPARE(result.exitCode, -1);
        QCOMPARE(result.stderrText, QString("ExifTool stopped unexpectedly"));
        // No separate process was started, so the failed command was neither retried nor passed to
        // the one-shot way.
        QCOMPARE(separateRuns(), before);
        // The next command starts a new session.
        QCOMPARE(longLived->run({"-s3", "-FileName", a}).stdoutText, QString("slow.jpg\n"));
        QVERIFY(session->processId() > 0 && session->processId() != first);
    }

    // A command past its time limit, or one running when a stop is asked for, ends ExifTool in
    // both modes; the next command runs as usual.
    void hungCommandsEnd_data() {
        QTest::addColumn<bool>("sessionMode");
        QTest::addColumn<bool>("byStop");
        QTest::newRow("session, time limit") << true << false;
        QTest::newRow("own process, time limit") << false << false;
        QTest::newRow("session, stop") << true << true;
        QTest::newRow("own process, stop") << false << true;
    }
    void hungCommandsEnd() {
        QFETCH(bool, sessionMode);
        QFETCH(bool, byStop);
        const QString a = photo("hung.jpg");
        auto own = sessionMode ? std::make_shared<ExifToolSession>() : nullptr;
        // Built here and not by the helper because the time limit differs. Stop rows get 60000 ms
        // so that the limit cannot end the command first; the others get 1500 ms, which the error
        // message reports as 2 s.
        auto tool = std::make_unique<ExifToolService>(
            MetadataTagMapper(),
            ExifToolService::Seams{.executableDir = {},
                                   .assets = resourceAssets(),
                                   .supportDir = [this] { return dir.filePath("support"); },
                                   .processes = runner,
                                   .sessions = own ? std::vector<std::shared_ptr<ExifToolSession>>{own}
                                                   : std::vector<std::shared_ptr<ExifToolSession>>{},
                                   .commandTimeoutMs = byStop ? 60000 : 1500});
        std::atomic<bool> stop = false;
        tool->setStopCheck([&stop] { return stop.load(); });
        // Gets first-use work done before the clock starts.
        QCOMPARE(tool->run({"-ver"}).exitCode, 0);
        QElapsedTimer clock;
        clock.start();
        auto hung = QtConcurrent::run([&] { return tool->run({"-if", "sleep(60) || 1", "-s3", "-FileName", a}, {a}); });
        if (byStop) {
            // Lets the command get under way, so the stop reaches a running one.
            QTest::qWait(500);
            stop = true;
        }
        const ProcessResult result = hung.result();
        // The command would sleep for 60 s, so returning within 10 s shows that it was cut short.
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(result.exitCode, -1);
        // Just one of the two flags may be set, so callers can tell a time limit from a requested
        // stop.
        QCOMPARE(result.timedOut, !byStop);
        QCOMPARE(result.stopped, byStop);
        QVERIFY2(result.stderrText.startsWith(byStop ? "ExifTool was stopped before it finished"
                                                     : "ExifTool stopped responding (no answer within 2 s)"),
                 qPrintable(result.stderrText));
        // The stop check still reads this flag, so it must be cleared before the next command.
        stop = false;
        QCOMPARE(tool->run({"-s3", "-FileName", a}, {a}).stdoutText, QString("hung.jpg\n"));
    }

    // Both threads use the one session at the same time, each on its own photo. A wrong title
    // therefore points to mixed-up commands or replies, not to one thread overwriting the other's
    // tag.
    void commandsFromTwoThreadsQueue() {
        const QString a = photo("thread_a.jpg"), b = photo("thread_b.jpg");
        auto work = [this](QString path, QString label) {
            QStringList failures;
            for (int i = 0; i < 8; ++i) {
                const QString value = QString("%1 %2").arg(label).arg(i);
                longLived->run({"-overwrite_original_in_place", "-XMP-dc:Title=" + value, path});
                const QString read = longLived->run({"-s3", "-XMP-dc:Title", path}).stdoutText;
                // Mismatches are collected and returned, so the comparison is made on the test's
                // own thread.
                if (read != value + "\n") failures << read;
            }
            return failures;
        };
        auto one = QtConcurrent::run(work, a, QString("alpha"));
        auto two = QtConcurrent::run(work, b, QString("beta"));
        QCOMPARE(one.result(), QStringList());
        QCOMPARE(two.result(), QStringList());
    }

    // Ahead of a run the processes it can keep busy are started (not only one for the list of
    // writable tags), and the run's commands go to them.
    void preparingARunStartsItsProcesses() {
        const std::vector<std::shared_ptr<ExifToolSession>> own{std::make_shared<ExifToolSession>(),
                                                                std::make_shared<ExifToolSession>(),
                                                                std::make_shared<ExifToolSession>()};
        ExifToolService tool(MetadataTagMapper(), {.executableDir = {},
                                                   .assets = resourceAssets(),
                                                   .supportDir = [this] { return dir.filePath("support"); },
                                                   .processes = runner,
                                                   .sessions = own});
        tool.prepareWrites(2);  // two photos
        // Read straight after the call, so both processes must already be running when
        // prepareWrites returns.
        const long first = own[0]->processId(), second = own[1]->processId();
        QVERIFY(first > 0 && second > 0 && first != second);
        // With work for two photos the third session stays unstarted, and its id is 0.
        QCOMPARE(own[2]->processId(), 0L);
        QCOMPARE(tool.run({"-ver"}).exitCode, 0);
        QCOMPARE(own[0]->processId(), first);
        QCOMPARE(own[1]->processId(), second);
    }

    void aProgramThatIsNoExifToolFallsBack() {
        // A program that answers like ExifTool on its own but ignores the argument stream.
        const QString fake = testing::writeScript(dir.filePath("fake"), "exiftool", "echo \"one-off $*\"");
        auto own = std::make_shared<ExifToolSession>();
        // An empty result means the session could not get an answer at all, unlike a command that
        // died midway, which yields a result marked as crashed.
        QCOMPARE(own->run(fake, {"-ver"}), std::nullopt);
        QCOMPARE(own->processId(), 0L);
    }

    void aSilentProgramIsGivenUpQuickly() {
        // Alive, reading its input, never answering.
        const QString silent = testing::writeScript(dir.filePath("silent"), "exiftool", "exec cat > /dev/null");
        // With 300 passed to the session, both runs together must return in under 3000 ms.
        auto own = std::make_shared<ExifToolSession>(300);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(own->run(silent, {"-ver"}), std::nullopt);
        QCOMPARE(own->processId(), 0L);
        QCOMPARE(own->run(silent, {"-ver"}), std::nullopt);  // not tried again
        QVERIFY(clock.elapsed() < 3000);
    }

    void restartsWhenTheProgramChanges() {
        const QString real = oneShot->ensureBinaryReady();
        // The wrapper runs the same ExifTool under another path, so only the path can cause the
        // restart. Because of exec the shell is replaced, and the session's process id is that of
        // ExifTool itself.
        const QString wrapper = testing::writeScript(dir.filePath("other"), "exiftool", "exec " + real + " \"$@\"");
        auto own = std::make_shared<ExifToolSession>();
        QCOMPARE(own->run(real, {"-ver"})->exitCode, 0);
        const long first = own->processId();
        QCOMPARE(own->run(wrapper, {"-ver"})->exitCode, 0);
        QVERIFY(own->processId() != first);
        // An ended process keeps its /proc entry until its parent collects it, so a missing entry
        // shows that the old one was both ended and collected.
        QVERIFY(!QFileInfo::exists(QString("/proc/%1").arg(first)));
    }

    void closesCleanly() {
        auto own = std::make_shared<ExifToolSession>();
        const auto result = own->run(oneShot->ensureBinaryReady(), {"-ver"});
        QVERIFY(result && result->exitCode == 0);
        const long pid = own->processId();
        // Confirms that the entry exists while the process runs, which gives the later check for
        // its absence a meaning.
        QVERIFY(QFileInfo::exists(QString("/proc/%1").arg(pid)));
        own->close();
        QCOMPARE(own->processId(), 0L);
        QVERIFY(!QFileInfo::exists(QString("/proc/%1").arg(pid)));
        // Ending the session ends its process too.
        QVERIFY(own->run(oneShot->ensureBinaryReady(), {"-ver"}));
        const long second = own->processId();
        // This is the only reference, so the reset destroys the session; the id had to be read
        // before.
        own.reset();
        QVERIFY(!QFileInfo::exists(QString("/proc/%1").arg(second)));
    }

    // A session asked to close takes its next command in a new process; the service asks all of
    // its sessions at once when it ends, and none of their processes outlives it.
    void askedToCloseBeforeItEnds() {
        const QString program = oneShot->ensureBinaryReady();
        auto own = std::make_shared<ExifToolSession>();
        QVERIFY(own->run(program, {"-ver"}));
        const long asked = own->processId();
        own->askToClose();
        const auto again = own->run(program, {"-ver"});
        QVERIFY(again && again->exitCode == 0 && !again->stdoutText.trimmed().isEmpty());
        QVERIFY(own->processId() > 0 && own->processId() != asked);
        // The old process must be gone by the time the second command has returned, not merely
        // told to finish.
        QVERIFY(!QFileInfo::exists(QString("/proc/%1").arg(asked)));

        auto other = std::make_shared<ExifToolSession>();
        QVERIFY(other->run(program, {"-ver"}));
        // The ids are noted now because both sessions are moved into the service next, leaving
        // these pointers null.
        const QList<long> pids{own->processId(), other->processId()};
        auto both = std::make_unique<ExifToolService>(
            MetadataTagMapper(), ExifToolService::Seams{.executableDir = {},
                                                        .assets = resourceAssets(),
                                                        .supportDir = [this] { return dir.filePath("support"); },
                                                        .processes = runner,
                                                        .sessions = {std::move(own), std::move(other)}});
        // The service holds the last references, so destroying it must end both processes before
        // the reset returns.
        both.reset();
        for (long pid : pids)
            QVERIFY2(!QFileInfo::exists(QString("/proc/%1").arg(pid)), qPrintable(QString::number(pid)));
    }
};

// The class with Q_OBJECT is defined in a source file, so its generated moc code has to be
// included here for the test slots to be found.
BRANTLOW_TEST_MAIN(ExifToolSessionTest)
#include "tst_exiftool_session.moc"
