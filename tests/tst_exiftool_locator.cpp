/*
 * Checks how the ExifTool service finds a program to run, and then how it runs it. The search
 * tries the program beside the executable, then the one that "which" names, then the bundle among
 * the assets, which is unpacked into the support folder. A candidate must answer the "-ver" probe
 * before it is used, and a service remembers its choice for later calls. The fixture swaps
 * folders, assets and process runner, so each test sets up its candidates, asks for the binary,
 * and reads from the runner's log what was started and how often. Failed searches are compared
 * with one common message.
 */
#include "platform/errors.h"
#include "services/exiftool/exiftool_service.h"
#include "support/exiftool_fakes.h"
#include "support/test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QtConcurrent>

using testing::FakeAssets;
using testing::RecordingRunner;

namespace {

// Assets keep platform and architecture as two path levels, while the unpacked copy joins them
// with a hyphen into one folder name.
const QString kAssetDir = QStringLiteral("assets/tools/" BRANTLOW_ASSET_PLATFORM "/x64");
const QString kAssetProgram = kAssetDir + "/exiftool";
const QString kUnpackedDir = QStringLiteral("tools/" BRANTLOW_ASSET_PLATFORM "-x64");
const QString kNoUsable = QStringLiteral(
    "Bad state: No usable ExifTool binary found. Install ExifTool (on Debian and Ubuntu: sudo apt install "
    "libimage-exiftool-perl) so that it is on your system PATH, or put the exiftool program beside this one.");

// A program that answers the "-ver" probe.
const QByteArray kWorkingProgram = "#!/bin/sh\n[ \"$1\" = -ver ] && echo 12.00\nexit 0\n";
// One that fails it.
const QByteArray kFailingProgram = "#!/bin/sh\nexit 3\n";

// Adds the execute bits to the permissions the file already has, so its read and write bits stay
// as they were.
void makeExecutable(const QString &path) {
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

// Seams over a temporary folder: the executable's folder, the support folder, assets holding a
// placeholder, and a "which" that finds nothing unless told otherwise.
struct Fixture {
    // Declared first since the paths below are built from it, and destroyed last, after the
    // members that follow it.
    QTemporaryDir dir;
    QString appDir = dir.filePath("app");
    // Neither level of this path is created here, so unpacking has to make the parent folders
    // itself.
    QString supportDir = dir.filePath("support/nested");
    std::shared_ptr<RecordingRunner> runner = std::make_shared<RecordingRunner>();
    std::shared_ptr<FakeAssets> assets = std::make_shared<FakeAssets>();

    Fixture() {
        QDir().mkpath(appDir);
        assets->files[kAssetProgram] = "placeholder: PLACEHOLDER_BINARY";
        // The script prints the contents of which.out from its own folder and fails while that
        // file does not exist. A test can thus change what the system offers without touching the
        // real PATH.
        runner->redirect["which"] = testing::writeScript(
            dir.filePath("bin"), "which",
            "out=\"$(dirname \"$0\")/which.out\"\n[ -f \"$out\" ] || exit 1\ncat \"$out\"\nexit 0");
    }

    // Each call builds a new service over the same folders, assets and runner, which is how the
    // tests imitate a later start of the program. The lambdas capture the fixture, so it has to
    // outlive the service.
    std::unique_ptr<ExifToolService> service(int timeoutMs = 30000) {
        return std::make_unique<ExifToolService>(
            MetadataTagMapper(),
            ExifToolService::Seams{
                [this] { return appDir; }, assets, [this] { return supportDir; }, runner, {}, timeoutMs});
    }
    // "which exiftool" prints `output` and succeeds.
    void whichPrints(const QByteArray &output) { testing::writeFile(dir.filePath("bin/which.out"), output); }
    // Writes a program called exiftool into a subfolder of the temporary folder, replacing one
    // that is there, and returns its full path. With executable false no execute bit is added, so
    // the file exists but cannot be started.
    QString program(const QString &folder, const QByteArray &content, bool executable = true) {
        const QString path = dir.filePath(folder + "/exiftool");
        testing::writeFile(path, content);
        if (executable) makeExecutable(path);
        return path;
    }
    QString unpacked(const QString &relative = "exiftool") const {
        return supportDir + "/" + kUnpackedDir + "/" + relative;
    }
};

}  // namespace

class ExifToolLocatorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sideBySideProgramIsProbedAndRemembered() {
        Fixture f;
        const QString path = f.program("app", kWorkingProgram);
        auto service = f.service();
        QCOMPARE(service->ensureBinaryReady(), path);
        const auto calls = f.runner->calls();
        QCOMPARE(calls.size(), size_t(1));
        QCOMPARE(calls[0].program, path);
        QCOMPARE(calls[0].arguments, QStringList{"-ver"});
        QCOMPARE(calls[0].workingDir, f.appDir);

        // Emptying the log makes the next check cover the second call alone: the remembered path
        // comes back without a process being started.
        f.runner->clear();
        QCOMPARE(service->ensureBinaryReady(), path);
        QVERIFY(f.runner->calls().empty());

        // The next run trusts the program that answered, until it is replaced.
        QCOMPARE(f.service()->ensureBinaryReady(), path);
        QVERIFY(f.runner->calls().empty());
        // The added shell comment changes the file but not its behaviour, so the same path is
        // returned after exactly one new probe.
        f.program("app", kWorkingProgram + "# a newer one\n");
        QCOMPARE(f.service()->ensureBinaryReady(), path);
        QCOMPARE(f.runner->calls().size(), size_t(1));
        // A replacement that fails its probe loses the earlier trust. Nothing else is on offer,
        // because "which" fails and the asset is a placeholder, so the search ends in the error.
        f.program("app", kFailingProgram);
        QCOMPARE(testing::failureText([&] { f.service()->ensureBinaryReady(); }), kNoUsable);
    }

    // Each of these is passed over for the program that "which" names.
    void sideBySideCandidatesThatAreSkipped_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("executable");
        QTest::addColumn<bool>("probed");
        // This script would pass the probe. It is rejected for the marker in its content, before
        // anything is started.
        QTest::newRow("placeholder text") << QByteArray(kWorkingProgram + "# PLACEHOLDER_BINARY\n") << true << false;
        QTest::newRow("empty file") << QByteArray() << true << false;
        QTest::newRow("fails -ver") << kFailingProgram << true << true;
        // The runner logs the attempt although the start fails, so this row counts as probed.
        QTest::newRow("cannot start") << kWorkingProgram << false << true;
    }
    void sideBySideCandidatesThatAreSkipped() {
        QFETCH(QByteArray, content);
        QFETCH(bool, executable);
        QFETCH(bool, probed);
        Fixture f;
        const QString beside = f.program("app", content, executable);
        const QString system = f.program("usr", kWorkingProgram);
        f.whichPrints(system.toUtf8() + "\n");

        QCOMPARE(f.service()->ensureBinaryReady(), system);
        // Tells the two kinds of rejection apart: a candidate refused for its content has no call,
        // one refused by its probe has one.
        QCOMPARE(f.runner->callsOf(beside).size(), size_t(probed ? 1 : 0));
        QCOMPARE(f.runner->callsOf(system).size(), size_t(1));
    }

    // What "which" finds must answer "-ver" like ExifTool, in time, to be used; one that fails
    // counts as no ExifTool and is not asked again in this run.
    void systemProgramMustAnswerLikeExifTool_data() {
        QTest::addColumn<QByteArray>("program");
        QTest::newRow("fails") << kFailingProgram;
        QTest::newRow("hangs") << QByteArray("#!/bin/sh\nsleep 60\n");
        QTest::newRow("crashes") << QByteArray("#!/bin/sh\nkill -SEGV $$\n");
        // Exits with 0, so a zero exit code alone is not enough; the output has to look like a
        // version as well.
        QTest::newRow("prints something else") << QByteArray("#!/bin/sh\necho 'Usage: something else'\nexit 0\n");
    }
    void systemProgramMustAnswerLikeExifTool() {
        QFETCH(QByteArray, program);
        Fixture f;
        const QString system = f.program("usr", program);
        f.whichPrints(system.toUtf8() + "\n");
        // One second in place of the default thirty, so that the row with the hanging program ends
        // soon.
        auto service = f.service(1000);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(testing::failureText([&] { service->ensureBinaryReady(); }), kNoUsable);
        // The second call must fail with the same message but without another probe, which the
        // count of one below confirms.
        QCOMPARE(testing::failureText([&] { service->ensureBinaryReady(); }), kNoUsable);
        // Far below the 60 seconds the hanging script sleeps, so passing shows that the probe was
        // cut off and not waited out.
        QVERIFY(clock.elapsed() < 8000);
        QCOMPARE(f.runner->callsOf(system).size(), size_t(1));
    }

    // PROGRAM stands for a working program's path.
    void systemProgramFromWhich_data() {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<bool>("found");
        QTest::newRow("first line") << QByteArray("PROGRAM\n/usr/bin/exiftool\n") << true;
        // Spaces and the carriage return are trimmed from the line before it is used as a path.
        QTest::newRow("padded, CRLF") << QByteArray("  PROGRAM \r\n/x\r\n") << true;
        QTest::newRow("blank output") << QByteArray(" \n\t\n") << false;
        // The first line decides even when it is blank: the valid path on the second line is not
        // looked at.
        QTest::newRow("blank first line") << QByteArray("\nPROGRAM\n") << false;
    }
    void systemProgramFromWhich() {
        QFETCH(QByteArray, output);
        QFETCH(bool, found);
        Fixture f;
        const QString program = f.program("opt/et", kWorkingProgram);
        const QString expected = found ? program : QString();
        // Puts the real path into the row's text here, because the temporary folder is not known
        // when the rows are built.
        f.whichPrints(output.replace("PROGRAM", program.toUtf8()));
        auto service = f.service();
        if (expected.isEmpty()) {
            QCOMPARE(testing::failureText([&] { service->ensureBinaryReady(); }), kNoUsable);
        } else {
            QCOMPARE(service->ensureBinaryReady(), expected);
        }
        const auto which = f.runner->callsOf("which");
        QCOMPARE(which.size(), size_t(1));
        QCOMPARE(which[0].arguments, QStringList{"exiftool"});
        // The lookup gets no working directory, whereas the probe of a program given by its full
        // path runs in that program's folder.
        QVERIFY(which[0].workingDir.isEmpty());
    }

    void rememberedProgramThatWentIsSearchedAgain() {
        Fixture f;
        const QString beside = f.program("app", kWorkingProgram);
        const QString system = f.program("usr", kWorkingProgram);
        f.whichPrints(system.toUtf8());
        auto service = f.service();
        QCOMPARE(service->ensureBinaryReady(), beside);
        // The remembered path is checked on each call, so removing the file leads to a new search
        // and not to a stale answer.
        QVERIFY(QFile::remove(beside));
        QCOMPARE(service->ensureBinaryReady(), system);
        QCOMPARE(service->ensureBinaryReady(), system);
        // The first search ended beside the executable without asking "which", the second asked
        // it, and the third call used the remembered system path. That makes one lookup in all.
        QCOMPARE(f.runner->callsOf("which").size(), size_t(1));
    }

    // A name without a folder is resolved through the PATH when it is started. Checking it as a
    // file would look in the current directory and wrongly discard it.
    void bareRememberedNameIsNotChecked() {
        Fixture f;
        f.whichPrints("exiftool\n");
        auto service = f.service();
        QCOMPARE(service->ensureBinaryReady(), QString("exiftool"));
        // Confirms the precondition: with no such file in the current directory, an existence
        // check would have failed and caused a second search.
        QVERIFY(!QFileInfo::exists(QDir::current().filePath("exiftool")));
        QCOMPARE(service->ensureBinaryReady(), QString("exiftool"));
        QCOMPARE(f.runner->calls().size(), size_t(2));  // "which", then the probe
    }

    void runPassesArgumentsAsTheyAreInTheProgramsFolder() {
        Fixture f;
        // Writes its arguments, separated by \037, to a file in its working directory.
        const QString path = f.program("app",
                                       "#!/bin/sh\n[ \"$1\" = -ver ] && echo 12.57 && exit 0\n"
                                       "for a in \"$@\"; do printf '%s\\037' \"$a\"; done > args.out\n"
                                       "pwd\necho 'to stderr' >&2\nexit 7\n");
        // Each of these would be changed if a shell saw it: spaces, quotes, a newline, a variable,
        // a wildcard. The empty last argument must arrive too, not be dropped.
        const QStringList arguments{"two words", "it's \"quoted\"", "line\nbreak", "$HOME", "*", "-", "ünï 写真", ""};
        const ProcessResult result = f.service()->run(arguments);
        // A non-zero exit code is handed back in the result and does not throw; judging it is left
        // to the caller.
        QCOMPARE(result.exitCode, 7);
        QCOMPARE(result.stdoutText, f.appDir + "\n");
        QCOMPARE(result.stderrText, QString("to stderr\n"));
        // The script writes a separator after each argument, the last one included, hence the
        // extra one after the join. The empty last argument shows up as two separators in a row.
        QCOMPARE(QString::fromUtf8(testing::readFile(f.appDir + "/args.out")),
                 arguments.join(QChar(0x1f)) + QChar(0x1f));
        QCOMPARE(f.runner->callsOf(path).back().workingDir, f.appDir);
    }

    void programThatCannotStartFailsTheRun() {
        Fixture f;
        const QString path = f.program("app", kWorkingProgram);
        auto service = f.service();
        // The program has to be found and remembered while it can still run; otherwise the search
        // would reject it and end in a different error.
        QCOMPARE(service->ensureBinaryReady(), path);
        // Takes away the execute bit but leaves the file in place, so the remembered path still
        // exists and the failure comes from starting it, as an IoError.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY_THROWS_EXCEPTION(IoError, service->run({"-ver"}));
    }

    // No program beside the executable or on the system, and nothing usable among the assets.
    void noUsableExifTool_data() {
        QTest::addColumn<QByteArray>("asset");
        QTest::addColumn<bool>("present");
        QTest::newRow("placeholder asset") << QByteArray("PLACEHOLDER_BINARY") << true;
        // The bytes around the marker are not valid UTF-8, so the marker has to be found even
        // where the content is not readable text.
        QTest::newRow("placeholder among binary bytes") << QByteArray(
                                                               "\xff\xfe"
                                                               "PLACEHOLDER_BINARY"
                                                               "\x80")
                                                        << true;
        QTest::newRow("empty asset") << QByteArray() << true;
        QTest::newRow("no asset") << QByteArray() << false;
        QTest::newRow("asset that fails -ver") << kFailingProgram << true;
    }
    void noUsableExifTool() {
        QFETCH(QByteArray, asset);
        QFETCH(bool, present);
        Fixture f;
        if (present)
            f.assets->files[kAssetProgram] = asset;
        else
            f.assets->files.clear();
        auto service = f.service();
        QCOMPARE(testing::failureText([&] { service->ensureBinaryReady(); }), kNoUsable);
        // Running needs a program first, so it fails with the same message as the search, not with
        // a process error.
        QCOMPARE(testing::failureText([&] { service->run({"-ver"}); }), kNoUsable);
        try {
            service->ensureBinaryReady();
        } catch (const StateError &e) {
            // The exception's own message lacks the "Bad state: " prefix that its text form
            // carries, so the prefix is cut from the expected string.
            QCOMPARE(e.message(), kNoUsable.mid(QString("Bad state: ").size()));
        }
        // Nothing was remembered: every call searched again.
        QCOMPARE(f.runner->callsOf("which").size(), size_t(3));
        // A placeholder is never unpacked.
        QCOMPARE(QFileInfo::exists(f.unpacked()), asset == kFailingProgram);
    }

    void bundleIsUnpackedAndKeptWhenSizesMatch() {
        Fixture f;
        f.assets->files[kAssetProgram] = kWorkingProgram;
        f.assets->files[kAssetDir + "/lib/Image/Tool.pm"] = "package Tool; 1;\n";
        // Joined to the unpacked folder, the two parent steps would lead out of it to
        // tools/escape.txt in the support folder. The check below looks for the file exactly
        // there.
        f.assets->files[kAssetDir + "/lib/../../escape.txt"] = "outside";
        // This folder name begins with the same text as the bundle's folder. Matching by prefix
        // without the closing slash would take it for part of the bundle.
        f.assets->files["assets/tools/" BRANTLOW_ASSET_PLATFORM "/x64-other/exiftool"] = "not ours";

        QCOMPARE(f.service()->ensureBinaryReady(), f.unpacked());
        QCOMPARE(testing::readFile(f.unpacked()), kWorkingProgram);
        QCOMPARE(testing::readFile(f.unpacked("lib/Image/Tool.pm")), QByteArray("package Tool; 1;\n"));
        QVERIFY(!QFileInfo::exists(f.supportDir + "/tools/escape.txt"));
        QVERIFY(!QFileInfo::exists(f.supportDir + "/tools/" BRANTLOW_ASSET_PLATFORM "-x64-other"));
        const auto chmod = f.runner->callsOf("chmod");
        // One call, for the program itself; the module beside it needs no execute bit.
        QCOMPARE(chmod.size(), size_t(1));
        QCOMPARE(chmod[0].arguments, (QStringList{"+x", f.unpacked()}));
        QVERIFY(chmod[0].workingDir.isEmpty());
        QVERIFY(QFileInfo(f.unpacked()).isExecutable());
        const auto probes = f.runner->callsOf(f.unpacked());
        QCOMPARE(probes.size(), size_t(1));
        QCOMPARE(probes[0].workingDir, f.supportDir + "/" + kUnpackedDir);

        // A later run compares sizes only: a same-sized file stays, a different one is rewritten,
        // and the program is probed again.
        testing::writeFile(f.unpacked("lib/Image/Tool.pm"), "package Fake; 1;\n");
        f.assets->files[kAssetDir + "/lib/Other.pm"] = "new";
        testing::writeFile(f.unpacked("lib/Other.pm"), "older and longer");
        f.runner->clear();
        QCOMPARE(f.service()->ensureBinaryReady(), f.unpacked());
        // Both versions of Tool.pm are 17 bytes long, so the altered one is kept. Other.pm has 16
        // bytes on disk against 3 in the assets, so it is written again.
        QCOMPARE(testing::readFile(f.unpacked("lib/Image/Tool.pm")), QByteArray("package Fake; 1;\n"));
        QCOMPARE(testing::readFile(f.unpacked("lib/Other.pm")), QByteArray("new"));
        QCOMPARE(f.runner->callsOf(f.unpacked()).size(), size_t(1));
    }

    void realBundleIsUnpackedAndUsed() {
        // The mounts below point into this layout, so the test is skipped on systems that arrange
        // ExifTool differently.
        if (!QFileInfo::exists("/usr/share/perl5/Image/ExifTool.pm")) QSKIP("needs Debian's ExifTool layout");
        Fixture f;
        f.assets->files.clear();
        // Replaces the placeholder with the installed program and its modules, laid out as a
        // bundle would be, with the modules under lib beside the program.
        f.assets->mount(kAssetProgram, "/usr/bin/exiftool");
        f.assets->mount(kAssetDir + "/lib/Image", "/usr/share/perl5/Image");
        f.assets->mount(kAssetDir + "/lib/File/RandomAccess.pm", "/usr/share/perl5/File/RandomAccess.pm");
        auto service = f.service();

        QCOMPARE(service->ensureBinaryReady(), f.unpacked());
        // A file in a subfolder of the mounted folder has to arrive with its content, not just the
        // files at its top.
        QVERIFY(QFileInfo(f.unpacked("lib/Image/ExifTool/XMP.pm")).size() > 0);
        const QString photo = f.dir.filePath("photo.jpg");
        testing::writeImage(photo);
        testing::exiftool({"-overwrite_original", "-XMP-dc:Title=Bundled", photo});
        const OrderedMap metadata = service->readMetadata(photo);
        QCOMPARE(metadata.value("XMP-dc:Title"), QString("Bundled"));
        // The read went through the unpacked copy, not through the installed program it was taken
        // from.
        QCOMPARE(f.runner->calls().back().program, f.unpacked());
    }

    // What this build packages: by default a placeholder, so the search fails; with a bundle
    // configured, the packaged program is unpacked and runs.
    void packagedResourcesOfThisBuild() {
        Fixture f;
        // These are the assets built into the test program, not the fixture's own, which is why
        // the service is constructed by hand below.
        auto resources = resourceAssets();
        QVERIFY(resources->manifest().contains(kAssetProgram));
        // The test asks the packaged file which kind of build this is, so it holds for both
        // without a separate setting.
        const bool placeholder = resources->load(kAssetProgram).contains("PLACEHOLDER_BINARY");
        ExifToolService service(MetadataTagMapper(),
                                {[&] { return f.appDir; }, resources, [&] { return f.supportDir; }, f.runner});
        if (placeholder) {
            QCOMPARE(testing::failureText([&] { service.ensureBinaryReady(); }), kNoUsable);
            QVERIFY(!QFileInfo::exists(f.unpacked()));
        } else {
            QCOMPARE(service.ensureBinaryReady(), f.unpacked());
            QCOMPARE(service.run({"-ver"}).exitCode, 0);
        }
    }

    void concurrentFirstCallsShareOneSearch() {
        Fixture f;
        f.assets->files[kAssetProgram] = kWorkingProgram;
        // Twenty modules of 100 to 119 bytes give the first search more to unpack while the other
        // calls arrive.
        for (int i = 0; i < 20; ++i)
            f.assets->files[kAssetDir + QString("/lib/M%1.pm").arg(i)] = QByteArray(100 + i, 'x');
        auto service = f.service();
        QList<QFuture<QString>> futures;
        for (int i = 0; i < 4; ++i) futures.append(QtConcurrent::run([&] { return service->ensureBinaryReady(); }));
        // Waits for each call in turn; all four must get the same path, whichever of them did the
        // search.
        for (auto &future : futures) QCOMPARE(future.result(), f.unpacked());
        // One lookup and one probe for four calls: the others wait for the running search and take
        // its result instead of starting their own.
        QCOMPARE(f.runner->callsOf("which").size(), size_t(1));
        QCOMPARE(f.runner->callsOf(f.unpacked()).size(), size_t(1));
    }
};

BRANTLOW_TEST_MAIN(ExifToolLocatorTest)
#include "tst_exiftool_locator.moc"
