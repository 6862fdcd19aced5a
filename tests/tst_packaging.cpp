/*
 * Checks the packaging with the real tools, run as child processes: cmake installs the build tree
 * into a temporary root, validators judge the result, man renders the page and bash runs the
 * completion. Most tests go through run() and look at the exit code and both output streams. The
 * manual test compares plain texts: section() cuts out a part, optionsIn() gathers words from the
 * program's help, and namesWord() looks for them in the page. BRANTLOW_TEST_BINARY_DIR must name a
 * tree that is already built; no test depends on another having run first.
 */
#include "support/test_support.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

// The files installed beside the program: desktop entry, metainfo, manual page, bash completion.
namespace {

// A code of -1 stands for a command that never started or that crashed, so comparing with 0 covers
// those cases too.
struct Run {
    int code = -1;
    QString out;
    QString err;
};

QString binaryDir() { return qEnvironmentVariable("BRANTLOW_TEST_BINARY_DIR"); }
QString program() { return binaryDir() + "/src/brantlow-metadata"; }
// QFINDTESTDATA resolves the name relative to the test's source and gives an empty string when
// nothing is found.
QString packagingFile(const QString &name) { return QFINDTESTDATA("../packaging/" + name); }

Run run(const QString &command, const QStringList &args, const QStringList &extraEnvironment = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Only the first '=' separates name from value, so "A=b=c" sets A to "b=c". An entry replaces
    // an inherited variable of the same name.
    for (const QString &entry : extraEnvironment) env.insert(entry.section('=', 0, 0), entry.section('=', 1));
    p.setProcessEnvironment(env);
    p.start(command, args);
    if (!p.waitForStarted()) return {-1, {}, command + " did not start"};
    p.waitForFinished(120000);
    // exitCode() means something only after a normal exit, hence the check of the status first.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// A section of a rendered manual page: the lines after its heading up to the next heading.
QString section(const QString &page, const QString &heading) {
    // The heading must fill a whole line from column 0, so the same word within a sentence is not
    // taken. It goes into the pattern unescaped: pass plain text without regex characters.
    const qsizetype start = page.indexOf(QRegularExpression("^" + heading + "$", QRegularExpression::MultilineOption));
    if (start < 0) return {};
    // The next heading is the next line that starts with a non-blank; indented and empty lines
    // belong to the section. The search starts after the heading so that it cannot find itself.
    const qsizetype end =
        page.indexOf(QRegularExpression("^\\S", QRegularExpression::MultilineOption), start + heading.size());
    // With a heading of 8 characters at 10 and the next one at 50, this takes 32 characters from
    // 18. Without a next heading, -1 takes the rest.
    return page.mid(start + heading.size(), end < 0 ? -1 : end - start - heading.size());
}

// Options (-h, --dry-run) and the values a help text spells as a|b.
QStringList optionsIn(const QString &help) {
    QStringList words;
    // The lookbehind keeps a hyphen inside a word from starting an option: "names-only" gives
    // nothing, "--names-only" gives one whole match.
    static const QRegularExpression option("(?<![\\w-])--?[A-Za-z][\\w-]*");
    static const QRegularExpression alternatives("\\b(\\w+)\\|(\\w+)\\b");
    for (const auto &m : option.globalMatch(help)) words << m.captured();
    for (const auto &m : alternatives.globalMatch(help)) words << m.captured(1) << m.captured(2);
    words.removeDuplicates();
    return words;
}

// Finds the word only when it stands alone: "--dry" is not found in "--dry-run", nor "-n" in
// "--names-only".
bool namesWord(const QString &text, const QString &word) {
    return text.contains(QRegularExpression("(?<![\\w-])" + QRegularExpression::escape(word) + "(?![\\w-])"));
}

}  // namespace

class PackagingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The install rules put every file where the desktop, AppStream, man and bash-completion look.
    void installedFilesAreValid() {
        QTemporaryDir root;
        const Run install = run("cmake", {"--install", binaryDir(), "--prefix", root.filePath("usr")});
        QVERIFY2(install.code == 0, qPrintable(install.err));
        for (const char *file :
             {"bin/brantlow-metadata", "share/applications/brantlow-metadata.desktop",
              "share/icons/hicolor/scalable/apps/brantlow-metadata.svg",
              "share/metainfo/app.brantlow.metadata.metainfo.xml", "share/man/man1/brantlow-metadata.1.gz",
              "share/bash-completion/completions/brantlow-metadata"})
            QVERIFY2(QFileInfo::exists(root.filePath("usr/") + file), file);

        // The tree check also finds the desktop entry the metainfo launches.
        const Run appstream = run("appstreamcli", {"validate-tree", "--no-net", "--pedantic", root.path()});
        QVERIFY2(appstream.code == 0, qPrintable(appstream.out + appstream.err));
        const Run desktop =
            run("desktop-file-validate", {root.filePath("usr/share/applications/brantlow-metadata.desktop")});
        // The validator can print warnings and still exit with 0, so any output fails the test.
        QVERIFY2(desktop.code == 0 && (desktop.out + desktop.err).isEmpty(), qPrintable(desktop.out + desktop.err));
        // MANPATH replaces the default search path, so a page already installed on the system
        // cannot be found instead.
        const Run man = run("man", {"-w", "brantlow-metadata"}, {"MANPATH=" + root.filePath("usr/share/man")});
        QCOMPARE(man.out.trimmed(), root.filePath("usr/share/man/man1/brantlow-metadata.1.gz"));
    }

    void manualPageFormatsWithoutWarnings() {
        const Run man = run("man", {"--warnings", "-l", packagingFile("brantlow-metadata.1")}, {"MANWIDTH=80"});
        QCOMPARE(man.code, 0);
        // Formatting warnings go to stderr without changing the exit code.
        QVERIFY2(man.err.isEmpty(), qPrintable(man.err));
        QVERIFY(man.out.contains("SYNOPSIS"));
    }

    // Each command of --help has an entry in COMMANDS naming every option and value its help
    // lists; the general options are under OPTIONS.
    void manualPageNamesEveryCommandAndOption() {
        // The wide page leaves fewer line breaks, where a split option would escape namesWord().
        const Run man = run("man", {"--warnings", "-l", packagingFile("brantlow-metadata.1")}, {"MANWIDTH=200"});
        QVERIFY2(man.code == 0 && man.err.isEmpty(), qPrintable(man.err));
        const QString &page = man.out;
        const Run help = run(program(), {"--help"});
        QCOMPARE(help.code, 0);
        const QString commandsHelp = section(help.out, "Commands:");
        const QString optionsHelp = section(help.out, "Options:");

        QMap<QString, QString> entries;  // command -> its entry in COMMANDS
        QString current;
        for (const QString &line : section(page, "COMMANDS").split('\n')) {
            // A word after one to six spaces opens an entry. Lines indented deeper cannot match
            // and join the current entry; those before the first entry are dropped.
            static const QRegularExpression heading("^ {1,6}(\\w+)");
            if (const auto m = heading.match(line); m.hasMatch()) current = m.captured(1);
            if (!current.isEmpty()) entries[current] += line + '\n';
        }

        QMap<QString, QStringList> commands;
        for (const QString &line : commandsHelp.split('\n')) {
            // Exactly two spaces precede a command, so deeper continuation lines are skipped.
            static const QRegularExpression usage("^  (\\w+)\\b(.*)$");
            if (const auto m = usage.match(line); m.hasMatch()) commands[m.captured(1)] = optionsIn(m.captured(2));
        }
        // Had the help not been parsed, the loop below would pass with nothing to check.
        QVERIFY2(commands.contains("apply") && commands.contains("list"), qPrintable(help.out));
        for (auto it = commands.begin(); it != commands.end(); ++it) {
            const Run commandHelp = run(program(), {it.key(), "--help"});
            QVERIFY2(commandHelp.code == 0, qPrintable(it.key() + ": " + commandHelp.err));
            // The usage line in the general help and the command's own help may list different
            // words; the entry must name both sets.
            QStringList words = it.value() + optionsIn(commandHelp.out);
            words.removeDuplicates();
            QVERIFY2(entries.contains(it.key()), qPrintable("no entry for " + it.key()));
            for (const QString &word : words)
                QVERIFY2(namesWord(entries[it.key()], word), qPrintable(it.key() + " entry lacks " + word));
        }
        QVERIFY(commands["apply"].contains("--dry-run") && commands["apply"].contains("mergeOverwrite"));

        const QStringList general = optionsIn(optionsHelp);
        QVERIFY(general.contains("--version"));
        for (const QString &option : general) QVERIFY2(namesWord(section(page, "OPTIONS"), option), qPrintable(option));
    }

    void completionScriptParses() {
        const Run check = run("bash", {"-n", packagingFile("brantlow-metadata.bash-completion")});
        QVERIFY2(check.code == 0, qPrintable(check.err));
    }

    void completes_data() {
        // Expected replies must be listed sorted, as completes() sorts what it gets. An empty last
        // word means the cursor is at a new word.
        QTest::addColumn<QStringList>("words");  // the words before the cursor, then the word at it
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("commands") << QStringList{""} << QStringList{"apply", "list", "read", "undo"};
        QTest::newRow("general options") << QStringList{"--v"} << QStringList{"--version"};
        QTest::newRow("list kinds") << QStringList{"list", ""} << QStringList{"conventions", "templates"};
        QTest::newRow("one kind only") << QStringList{"list", "templates", ""} << QStringList{};
        QTest::newRow("apply options") << QStringList{"apply", "--d"} << QStringList{"--dry-run"};
        QTest::newRow("undo options") << QStringList{"undo", "-"}
                                      << QStringList{"--dry-run", "--force", "--help", "--json", "--names-only"};
        QTest::newRow("modes") << QStringList{"apply", "--mode", ""} << QStringList{"mergeOverwrite", "replaceAll"};
        // Bash by default breaks words at '=', so "--mode=r" arrives as three words.
        QTest::newRow("mode after =") << QStringList{"apply", "--mode", "=", "r"} << QStringList{"replaceAll"};
        // Names come from the library, quoted for the shell; a "name" inside a template's fields
        // is no template.
        QTest::newRow("templates") << QStringList{"apply", "--template", "Tr"}
                                   << QStringList{"Tr\\ \\$\\(touch\\ pwned\\)", "Travel\\ Photos"};
        QTest::newRow("escaped prefix") << QStringList{"apply", "--template", "Travel\\ P"}
                                        << QStringList{"Travel\\ Photos"};
        QTest::newRow("inside quotes") << QStringList{"apply", "--template", "\"Trav"} << QStringList{"Travel Photos"};
        QTest::newRow("rules") << QStringList{"apply", "--json", "--convention", ""}
                               << QStringList{"Date\\ Taken", "Default\\ Pattern"};
        QTest::newRow("photos and folders")
            << QStringList{"read", "album/"} << QStringList{"album/IMG_1.JPG", "album/trip"};
    }
    void completes() {
        QFETCH(QStringList, words);
        QFETCH(QStringList, expected);
        const QString templates =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/metadata_templates/Default/";
        // "Trivia" also starts with "Tr": it would show up in the "templates" row if nested names
        // were read.
        testing::writeFile(templates + "travel.json", R"({"name": "Travel Photos", "fields": {"name": "Trivia"}})");
        // The json delimiter is needed because the text itself contains )", which would end a
        // plain raw string. Evaluating the name as shell code would create the file pwned.
        testing::writeFile(templates + "odd.json", R"json({"name": "Tr $(touch pwned)", "fields": {}})json");
        testing::writeFile(templates + "portrait.json", R"({"name": "Portrait", "fields": {}})");
        QTemporaryDir cwd;
        QDir(cwd.path()).mkpath("album/trip");
        testing::writeFile(cwd.filePath("album/IMG_1.JPG"), "x");
        testing::writeFile(cwd.filePath("album/notes.txt"), "x");

        // As bash-completion loads it; the function is the one registered for the command.
        const QString script = R"sh(
            [ -r /usr/share/bash-completion/bash_completion ] && . /usr/share/bash-completion/bash_completion
            . "$1"; shift
            registered=$(complete -p brantlow-metadata) || exit 3
            function=${registered##*-F }; function=${function%% *}
            COMP_WORDS=(brantlow-metadata "$@"); COMP_CWORD=$#; COMP_LINE="${COMP_WORDS[*]}"; COMP_POINT=${#COMP_LINE}
            "$function"
            printf '%s\n' "${COMPREPLY[@]}")sh";
        QProcess bash;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PATH", binaryDir() + "/src:" + env.value("PATH"));
        bash.setProcessEnvironment(env);
        // Relative words such as "album/" resolve here, and so would the pwned file.
        bash.setWorkingDirectory(cwd.path());
        // The second "bash" becomes $0 and the completion file $1, which the script shifts away.
        // For the words list and "", $# is then 2, so COMP_CWORD points at the empty word after
        // the command and list.
        bash.start("bash",
                   QStringList{"-c", script, "bash", packagingFile("brantlow-metadata.bash-completion")} + words);
        QVERIFY(bash.waitForFinished(60000));
        QCOMPARE(bash.exitCode(), 0);
        // For no replies printf still prints one empty line; skipping empty parts turns it into
        // the empty list that "one kind only" expects.
        QStringList replies = QString::fromUtf8(bash.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        replies.sort();
        QCOMPARE(replies, expected);
        QVERIFY(!QFileInfo::exists(cwd.filePath("pwned")));
    }
};

BRANTLOW_TEST_MAIN(PackagingTest)
#include "tst_packaging.moc"
