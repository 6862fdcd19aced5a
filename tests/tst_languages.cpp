// The program in the photographer's language: the catalogues as built (plural forms of English,
// German and French), the command line following the desktop and the setting, --json staying
// English, and, in the pseudo-language, every name a screen reader reads of the window going
// through a translation.
#include "app/brantlow_metadata_app.h"
#include "app/root_scaffold.h"
#include "features/library/application/library_catalog_controller.h"
#include "features/main/presentation/main_screen.h"
#include "features/photo_browser/application/photo_browser_controller.h"
#include "features/settings/application/app_settings_controller.h"
#include "features/workflows/presentation/workflow_editors.h"
#include "features/workflows/presentation/workflow_library_screen.h"
#include "platform/language.h"
#include "state/providers.h"
#include "support/test_support.h"
#include "utils/background.h"

#include <QAccessible>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTranslator>

namespace {

// The test run must export BRANTLOW_TEST_BINARY_DIR, because the program is started from the build
// tree and not looked up on the PATH.
QString program() { return qEnvironmentVariable("BRANTLOW_TEST_BINARY_DIR") + "/src/brantlow-metadata"; }

// What one finished child process left behind: its exit code and both output streams, decoded as
// UTF-8 so that accented text can be compared.
struct Run {
    int code;
    QString out, err;
};

// The program with the desktop's language set to `lang` (LANGUAGE, LC_ALL and LANG).
Run run(const QStringList &args, const QString &lang, const QString &home) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The home and the XDG folders move into the test's own directory, so the child sees none of
    // the settings of whoever runs the tests and does find the settings file a test writes there.
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    env.insert("XDG_DATA_HOME", home + "/.local/share");
    // These variables outrank LANG. Left over from the environment of the test run, they would
    // decide the language instead of `lang`.
    env.remove("LANGUAGE");
    env.remove("LC_ALL");
    env.remove("LC_MESSAGES");
    env.insert("LANG", lang);
    p.setProcessEnvironment(env);
    p.start(program(), args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// Lists the accessible elements below `root`, parents before their children and without `root`
// itself. An invisible element is skipped together with everything under it, so pages that are not
// on screen contribute nothing.
QList<QAccessibleInterface *> shown(QAccessibleInterface *root) {
    QList<QAccessibleInterface *> out;
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface *child = root->child(i);
        if (!child || child->state().invisible) continue;
        out << child << shown(child);
    }
    return out;
}

}  // namespace

// The first two tests read catalogues directly, the third starts the built program as a child
// process, and the last one builds the window inside this process.
class LanguagesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // What the catalogues make of a count: English's own plural forms, German's and French's
    // (where 0 takes the singular), and a whole sentence translated.
    void pluralsOfEachLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("expected");
        QTest::newRow("en 1") << "en" << 1 << "Processed 1 photo: a, b.";
        QTest::newRow("en 2") << "en" << 2 << "Processed 2 photos: a, b.";
        QTest::newRow("en 0") << "en" << 0 << "Processed 0 photos: a, b.";
        QTest::newRow("de 1") << "de" << 1 << "1 Foto verarbeitet: a, b.";
        QTest::newRow("de 5") << "de" << 5 << "5 Fotos verarbeitet: a, b.";
        // French puts a no-break space before the colon, written here as an escape because it
        // looks like a plain space in an editor.
        QTest::newRow("fr 0") << "fr" << 0 << QString::fromUtf8("0 photo traitée\u00A0: a, b.");
        QTest::newRow("fr 2") << "fr" << 2 << QString::fromUtf8("2 photos traitées\u00A0: a, b.");
    }
    void pluralsOfEachLanguage() {
        QFETCH(QString, language);
        QFETCH(int, n);
        QTranslator catalogue;
        // The catalogue comes from the resources built into the test and is not installed in the
        // application, so the language of the test run has no influence on the result.
        QVERIFY(catalogue.load(QStringLiteral(":/i18n/brantlow_%1.qm").arg(language)));
        // `n` only picks the plural form here: QTranslator leaves %n in the text, unlike
        // QCoreApplication::translate(). The next line puts the number in, then arg() fills the
        // two names, so German with 5 ends as "5 Fotos verarbeitet: a, b."
        QString text = catalogue.translate("ApplySummary", "Processed %n photo(s): %1, %2.", nullptr, n);
        text.replace(QLatin1String("%n"), QString::number(n));
        QTEST(text.arg("a", "b"), "expected");
    }

    // Every message of German and French is there, with the placeholders of its source.
    void everyMessageIsTranslatedWithItsPlaceholders() {
        for (const QString &language : {QStringLiteral("de"), QStringLiteral("fr")}) {
            // The editable .ts source is read here, not the built catalogue, because it keeps each
            // source text next to its translation.
            QFile ts(QStringLiteral(BRANTLOW_FIXTURES_DIR "/../../translations/brantlow_%1.ts").arg(language));
            QVERIFY(ts.open(QIODevice::ReadOnly));
            const QString xml = QString::fromUtf8(ts.readAll());
            // Capture 1 is the source text and capture 2 the translation. The lazy groups stop at
            // the first closing tag, and the dot has to match line breaks because a message spans
            // several lines. The forms of a plural message are captured together.
            static const QRegularExpression message(
                "<message[^>]*>\\s*<source>(.*?)</source>.*?<translation[^>]*>(.*?)"
                "</translation>",
                QRegularExpression::DotMatchesEverythingOption);
            static const QRegularExpression placeholder("%(\\d|n)");
            int checked = 0;
            for (auto it = message.globalMatch(xml); it.hasNext(); ++checked) {
                const auto m = it.next();
                // Sets are compared, so a translation may reorder or repeat placeholders: "%2 von
                // %1" fits "%1 of %2". One that is dropped or added fails.
                QSet<QString> wanted, given;
                for (auto p = placeholder.globalMatch(m.captured(1)); p.hasNext();) wanted << p.next().captured();
                for (auto p = placeholder.globalMatch(m.captured(2)); p.hasNext();) given << p.next().captured();
                QVERIFY2(!m.captured(2).trimmed().isEmpty(), qPrintable(language + ": " + m.captured(1)));
                QVERIFY2(wanted == given, qPrintable(language + ": " + m.captured(1) + " -> " + m.captured(2)));
            }
            // Without a lower bound a pattern that matches nothing, for instance after a change of
            // the file's layout, would let the loop above pass without checking a single message.
            QVERIFY(checked > 500);
        }
    }

    // The command line speaks the desktop's language, or the one chosen in Settings; its JSON,
    // which a machine reads, stays English.
    void theCommandLineFollowsTheDesktopAndTheSetting() {
        // All the runs share this home. It holds no settings file until the end of the test, so up
        // to there only the desktop's language can decide.
        QTemporaryDir home;
        const Run german = run({"--help"}, "de_DE.UTF-8", home.path());
        QVERIFY2(german.code == 0 && german.out.startsWith("Aufruf: brantlow-metadata"), qPrintable(german.out));
        const Run french = run({"apply", "--help"}, "fr_FR.UTF-8", home.path());
        QVERIFY2(french.out.contains(QString::fromUtf8("\u00C9crit le mod\u00E8le de m\u00E9tadonn\u00E9es T")),
                 qPrintable(french.out.left(300)));
        // Brazilian Portuguese stands for a desktop language the program does not speak: the help
        // falls back to English.
        QVERIFY(run({"--help"}, "pt_BR.UTF-8", home.path()).out.startsWith("Usage: brantlow-metadata"));
        const Run usage = run({"apply"}, "de_DE.UTF-8", home.path());
        // A wrong call ends with code 2 and explains itself on the error stream, which is
        // translated like the help.
        QCOMPARE(usage.code, 2);
        QVERIFY2(usage.err.contains(QString::fromUtf8("apply ben\u00F6tigt --template und --convention")),
                 qPrintable(usage.err));
        // JSON output in English, whatever the language.
        const Run listed = run({"list", "conventions", "--json"}, "de_DE.UTF-8", home.path());
        QVERIFY2(listed.code == 0 && listed.out.contains("\"Default Pattern\""), qPrintable(listed.err));
        // The setting wins over the desktop.
        QSettings stored(home.path() + "/.config/Brantlow/Brantlow Metadata.conf", QSettings::IniFormat);
        // The file lies where the child will look, under the XDG_CONFIG_HOME that run() sets.
        // sync() is needed because another process reads it next, and QSettings may otherwise
        // write later.
        stored.setValue("settings.language", "fr");
        stored.sync();
        QVERIFY(run({"--help"}, "de_DE.UTF-8", home.path()).out.startsWith("Utilisation"));
    }

    // In the pseudo-language every translated text is bracketed: a name a screen reader reads
    // without brackets never went through a translation (photos' file names, template names and
    // field keys are data and stay).
    void everyNameOfTheWindowIsTranslated() {
        // The variable is set around this one speak() call and removed at once, so nothing started
        // later inherits it.
        qputenv("BRANTLOW_PSEUDO_LANGUAGE", "1");
        speak("en");
        qunsetenv("BRANTLOW_PSEUDO_LANGUAGE");
        QTemporaryDir dir;
        testing::TestPlatform platform(dir.path());
        testing::writeFile(platform.documents + "/metadata_templates/Default/Travel.json",
                           R"({"name": "Travel", "fields": {"XMP.Title": "Harbour"}})");
        Registry registry(platform.platform);
        {
            // The inner block destroys the window before the background work is waited for and
            // before the registry it uses goes away.
            BrantlowMetadataApp app(registry, [] { return false; });
            QCoro::waitFor(registry.get(appSettingsControllerProvider).loaded());
            QCoro::waitFor(registry.get(libraryCatalogControllerProvider).refresh());
            app.window()->resize(1300, 900);
            app.show();
            QVERIFY(QTest::qWaitForWindowExposed(app.window()));
            const QString photo = dir.filePath("IMG_1.jpg");
            testing::writeImage(photo);
            // With a photo listed and selected, the toolbar and the metadata panel have contents
            // whose names can be checked too.
            QCoro::waitFor(registry.get(photoBrowserControllerProvider).addPaths({photo}));
            registry.get(photoBrowserControllerProvider).selectAllPhotos();
            // Names that may stay without brackets. The pattern is anchored at both ends, so a
            // sentence that merely contains "Travel" is still reported, and its last, empty
            // alternative lets elements without a name pass.
            static const QRegularExpression data(
                "^(IMG_1\\.jpg.*|(\u2605 )?(Travel|Default Pattern|Date Taken)|Brantlow Metadata|[A-Z]+\\.\\w+( "
                "value)?|IPTC|"
                "EXIF|[\\d\\s.,:/+-]*|.*\\.(jpg|xmp)|IMG_1\\.CR2\\.xmp \\(darktable, digiKam\\)|English|Deutsch|"
                "Fran\u00E7ais|\\{.*\\}|\\w+ \\(\\d+\\)|)$");  // (metadata groups of ExifTool: "File (10)")
            const auto check = [&](QWidget *root, const QString &where) {
                // Pending events are handled first, so that the names are read from the screen in
                // its settled state.
                QApplication::processEvents();
                QStringList plain;
                for (QAccessibleInterface *a : shown(QAccessible::queryAccessibleInterface(root))) {
                    const QString name = a->text(QAccessible::Name).trimmed();
                    if (!name.startsWith(u'[') && !data.match(name).hasMatch()) plain << name;
                }
                plain.removeDuplicates();
                // Inside a lambda this returns from the lambda alone, so a failure on one screen
                // is recorded and the remaining screens are still checked.
                QVERIFY2(plain.isEmpty(), qPrintable(where + ": " + plain.join(" | ")));
            };
            // shown() leaves out what is invisible, so each destination has to be selected before
            // its names can be read.
            for (int destination = 0; destination < 3; ++destination) {
                app.window()->selectDestination(destination);
                check(app.window(), QStringLiteral("destination %1").arg(destination));
            }
            for (QDialog *editor : std::initializer_list<QDialog *>{new MetadataTemplateEditorDialog(std::nullopt),
                                                                    new RenameRuleEditorDialog(std::nullopt)}) {
                // show() returns at once, where exec() would block in a loop of its own and never
                // reach the check. The dialogs have no parent here and are deleted by hand.
                editor->show();
                check(editor, editor->objectName());
                delete editor;
            }
        }
        // Tasks may still be running after the window is gone. They are waited for while the
        // registry, the platform and the temporary directory exist, since these are destroyed when
        // the function returns.
        waitForBackgroundWork();
    }
};

// The class is declared in a .cpp file, so the .moc file included below has to bring in its
// meta-object code.
BRANTLOW_TEST_MAIN(LanguagesTest)
#include "tst_languages.moc"
