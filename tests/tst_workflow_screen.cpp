/*
 * Drives the workflow library screen and its two editors through a real application window, with
 * the documents folder and the file dialogs supplied by a test platform in a temporary directory.
 * Tests put JSON files on disk, reload the controllers, act by mouse, keyboard or direct call, and
 * then check cards, notices, controller state and the files themselves. Actions that stop at a
 * dialog run as coroutines: the test starts the task, waits for the dialog, answers it, and then
 * waits for the task to end. Tests of an editor alone construct the dialog directly and read its
 * saved result.
 */
#include "app/brantlow_metadata_app.h"
#include "app/root_scaffold.h"
#include "features/library/application/library_catalog_controller.h"
#include "features/rename/application/rename_library_controller.h"
#include "features/settings/application/app_settings_controller.h"
#include "features/templates/application/template_library_controller.h"
#include "features/workflows/presentation/workflow_editors.h"
#include "features/workflows/presentation/workflow_library_screen.h"
#include "state/providers.h"
#include "support/test_support.h"
#include "utils/background.h"
#include "utils/widgets/notices.h"
#include "utils/widgets/ui_kit.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

using Kind = WorkflowLibraryScreen::Kind;
using Action = WorkflowLibraryScreen::Action;

using testing::buttonOf;
using testing::openDialog;

namespace {

// Also works on a dialog that was never shown: isVisibleTo(parent) asks whether a label would
// appear if the parent did, where isVisible() would be false. Callers look for whole texts, since
// QStringList::contains compares complete entries, so "Default" is not found inside a longer
// label.
QStringList texts(QWidget *parent) {
    QStringList out;
    for (QLabel *l : parent->findChildren<QLabel *>())
        if (l->isVisibleTo(parent) && !l->text().isEmpty()) out << l->text();
    return out;
}

}  // namespace

// Each test function and each data row gets its own folder, registry and app from init(), so files
// saved by one are not seen by the next. The pointers are declared so that reverse destruction
// takes the app before the registry, and the registry before the platform and the folder.
class WorkflowScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<testing::TestPlatform> platform;
    std::unique_ptr<Registry> registry;
    std::unique_ptr<BrantlowMetadataApp> app;

    // Looked up on each call, as are the controllers below, because init() replaces the app and
    // the registry: a pointer or reference kept from one test would dangle in the next.
    WorkflowLibraryScreen *screen() { return app->window()->workflowLibraryScreen(); }
    // The app is built on this same registry, so the tests read and refresh the very controllers
    // that the screen works with.
    AppSettingsController &settings() { return registry->get(appSettingsControllerProvider); }
    TemplateLibraryController &templates() { return registry->get(templateLibraryControllerProvider); }
    RenameLibraryController &rules() { return registry->get(renameLibraryControllerProvider); }
    LibraryCatalogController &catalog() { return registry->get(libraryCatalogControllerProvider); }
    // A notice left by an earlier step can still be the current one, so tests that wait for a
    // second notice dismiss the first before they act.
    QString notice() { return app->window()->noticeHost()->currentText(); }
    // Tests read the files below this folder to check what reached the disk, and not just the
    // state held in memory.
    QString templatesDir() { return platform->documents + "/metadata_templates"; }
    QString rulesDir() { return platform->documents + "/rename_conventions"; }
    // Writes the file and nothing more. Once the app is running, reload() must follow before the
    // controllers and the cards know of it.
    void library(const QString &relative, const QByteArray &json) {
        testing::writeFile(platform->documents + "/" + relative, json);
    }
    // Each waitFor runs the event loop until that refresh has finished, so on return all three
    // controllers have read the disk again. A test that calls library() after init() needs this
    // before it looks at cards or state.
    void reload() {
        QCoro::waitFor(templates().refresh());
        QCoro::waitFor(rules().refresh());
        QCoro::waitFor(catalog().refresh());
    }
    // Searches the direct children of the grid, so a widget nested inside a card cannot be taken
    // for one. With two cards of one name the first is returned, and with none a null pointer,
    // which the callers use without a check: they ask for cards that should exist.
    QWidget *card(const QString &name) {
        for (QWidget *c :
             screen()->findChild<QWidget *>("CardGrid")->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (c->accessibleName() == name) return c;
        return nullptr;
    }
    // Returns a copy, which stays valid when a later refresh replaces the controller's list. The
    // result is empty when no template has the name; tests use that to check a deletion, and
    // dereference it directly where the template must exist.
    std::optional<MetadataTemplate> templateNamed(const QString &name) {
        for (const auto &t : templates().state().templates)
            if (t.name() == name) return t;
        return std::nullopt;
    }
    std::optional<RenameConvention> ruleNamed(const QString &name) {
        for (const auto &c : rules().state().conventions)
            if (c.name() == name) return c;
        return std::nullopt;
    }

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row. The files come first, so that
    // the app finds them on its first load.
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        platform = std::make_unique<testing::TestPlatform>(dir->path());
        // Six fields, so that the card has more of them than it shows as chips, and not a
        // favourite. The second template is the opposite: no fields, and a favourite.
        library(
            "metadata_templates/Default/Portrait.json",
            R"({"name": "Portrait", "isFavorite": false, "fields": {"XMP.Title": "t", "XMP.Creator": "c", "EXIF.ISO": "100",
                    "XMP.Keywords": "k", "IPTC.Headline": "h", "XMP.Rating": "5"}})");
        library("metadata_templates/Default/Empty.json", R"({"name": "Empty", "isFavorite": true, "fields": {}})");
        registry = std::make_unique<Registry>(platform->platform);
        app = std::make_unique<BrantlowMetadataApp>(*registry, [] { return false; });
        // The settings must have finished loading before the library is read and the window
        // appears, so that no test starts on half-loaded state.
        QCoro::waitFor(settings().loaded());
        reload();
        app->window()->resize(1300, 900);
        app->show();
        // Brings up the workflow library screen; until it is the page shown, its widgets would
        // fail the isVisible() checks and could not be clicked as a user would.
        app->window()->selectDestination(1);
        // Keyboard focus and mouse events need a window that is really on screen, so no test
        // begins before it is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(app->window()));
    }
    // Runs after a failed test too, when dialogs may still be open and tasks unfinished.
    void cleanup() {
        // A check that fails returns from the test at once and can leave its dialog open.
        // Rejecting it here ends the question before the window it belongs to is destroyed.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible()) d->done(QDialog::Rejected);
        // The order matters: the app goes first because it uses the registry, then running
        // background work is allowed to finish, and the registry with its controllers goes last,
        // so that this work does not outlive them.
        app.reset();
        waitForBackgroundWork();
        registry.reset();
    }

    void templateCardsShowTheirFields() {
        QCOMPARE(screen()->cardNames(), (QStringList{"Empty", "Portrait"}));  // favourites first
        QCOMPARE(screen()->countText(), QString("2 item(s)"));
        const QStringList portrait = texts(card("Portrait"));
        QVERIFY2(portrait.contains("6 metadata field(s)"), qPrintable(portrait.join('|')));
        // Four chips are shown in the order of the file, and the rest become a count: 6 fields - 4
        // chips = "+2". IPTC.Headline is the fifth field, so it falls under the count and must not
        // appear by name.
        for (const char *chip : {"XMP.Title", "XMP.Creator", "EXIF.ISO", "XMP.Keywords", "+2"})
            QVERIFY2(portrait.contains(chip), chip);
        QVERIFY(!portrait.contains("IPTC.Headline"));
        QVERIFY(texts(card("Empty")).contains("No fields yet"));
        QCOMPARE(card("Empty")->findChild<QToolButton *>("FavoriteButton")->toolTip(), QString("Remove favorite"));
        QCOMPARE(card("Portrait")->findChild<QToolButton *>("FavoriteButton")->toolTip(), QString("Mark favorite"));
        // Set as Default: the chip moves, and the notice says so.
        QCoro::waitFor(screen()->templateAction(*templateNamed("Portrait"), Action::setDefault));
        QCOMPARE(notice(), QString("\"Portrait\" is now the default metadata template."));
        QVERIFY(texts(card("Portrait")).contains("Default"));
        QVERIFY(!texts(card("Empty")).contains("Default"));
    }

    void ruleCardsShowTheirSampleName() {
        // The two other rules expected below have no file written by this test; they are there
        // from the start.
        library("rename_conventions/Default/Title.json", R"({"name": "Title only", "pattern": "{title}"})");
        reload();
        screen()->setKind(Kind::rename);
        QCOMPARE(screen()->cardNames(), (QStringList{"Default Pattern", "Date Taken", "Title only"}));
        // The sample name is cut to fit the card, so the test reads fullText(), which does not
        // depend on the width.
        QCOMPARE(card("Default Pattern")->findChild<ElidedLabel *>("SampleName")->fullText(),
                 QString("2026-05-01_001_tobin_brantlow.jpg"));
        QCOMPARE(card("Title only")->findChild<ElidedLabel *>("SampleName")->fullText(), QString("Sample.jpg"));
        // findChild returns null when there is no such label: a rule without a folder pattern has
        // no folder line at all, not an empty one.
        QVERIFY(!card("Title only")->findChild<ElidedLabel *>("FolderPattern"));
        // A rule that sorts into folders shows its folder pattern, and the sample's folders.
        library(
            "rename_conventions/Default/Daily.json",
            R"({"name": "Daily", "pattern": "{sequence:3}", "folderPattern": "{taken:year}/{taken:month}-{taken:day}"})");
        reload();
        QCOMPARE(card("Daily")->findChild<ElidedLabel *>("FolderPattern")->fullText(),
                 QString("Folders: {taken:year}/{taken:month}-{taken:day}"));
        // The folder pattern gives "2026/05-01", the name pattern pads sequence 1 to three digits
        // as "001", and the extension of the sample photo is added: 2026/05-01/001.jpg.
        QCOMPARE(card("Daily")->findChild<ElidedLabel *>("SampleName")->fullText(), QString("2026/05-01/001.jpg"));
    }

    void searchFavoritesAndTheEmptyState() {
        auto *search = screen()->findChild<QLineEdit *>("SearchField");
        // Capitals on purpose: "PORT" has to match "Portrait", so the search ignores case. The "x"
        // typed next makes it "PORTx", which matches nothing.
        QTest::keyClicks(search, "PORT");
        QCOMPARE(screen()->cardNames(), QStringList{"Portrait"});
        QTest::keyClicks(search, "x");
        QCOMPARE(screen()->countText(), QString("0 item(s)"));
        QVERIFY(screen()->findChild<QWidget *>("EmptyState")->isVisible());
        // It says that the search found nothing, and offers to clear it.
        QVERIFY(texts(screen()->findChild<QWidget *>("EmptyState")).contains("No templates match \"PORTx\""));
        QVERIFY(!texts(screen()->findChild<QWidget *>("EmptyState")).contains("No metadata templates yet"));
        // Clear Search has to empty the field as well as the filter, so both the text and the
        // number of cards are checked.
        QTest::mouseClick(buttonOf(screen()->findChild<QWidget *>("EmptyState"), "Clear Search"), Qt::LeftButton);
        QCOMPARE(search->text(), QString());
        QCOMPARE(screen()->cardNames().size(), 2);
        QTest::keyClicks(search, "PORTx");
        // Each kind keeps its own query, and the field shows the one of the kind shown.
        screen()->setKind(Kind::rename);
        QCOMPARE(search->text(), QString());
        QCOMPARE(screen()->cardNames(), (QStringList{"Default Pattern", "Date Taken"}));
        screen()->setKind(Kind::metadata);
        QCOMPARE(search->text(), QString("PORTx"));
        // QLineEdit::clear() emits textChanged but not textEdited, which is sent for typing. The
        // signal is therefore emitted by hand, so that the screen drops the query as if the user
        // had deleted it.
        search->clear();
        Q_EMIT search->textEdited(QString());
        QTest::mouseClick(screen()->findChild<QPushButton *>("FavoritesFilter"), Qt::LeftButton);
        QCOMPARE(screen()->cardNames(), QStringList{"Empty"});
        // Unlike the query, the favourites filter carries over from one kind to the other: it was
        // switched on for templates and still hides "Date Taken" here.
        screen()->setKind(Kind::rename);
        QCOMPARE(screen()->cardNames(), QStringList{"Default Pattern"});  // the default rule is a favourite
    }

    void duplicateSavesACopyAndOpensIt() {
        // The task stays open until the editor closes, so waiting for it here would block forever.
        // It is kept, and finished with waitFor after the editor has been answered.
        QCoro::Task<> task = screen()->templateAction(*templateNamed("Portrait"), Action::duplicate);
        QTRY_VERIFY(openDialog("MetadataTemplateEditor"));
        // The copy is already in the controller's state while its editor is still open, so it was
        // saved before the editor appeared. It takes the fields and the folder of the original,
        // but not a favourite mark.
        const auto copy = templateNamed("Copy of Portrait 2");
        QVERIFY(copy && !copy->isFavorite());
        QCOMPARE(copy->fields(), templateNamed("Portrait")->fields());
        QCOMPARE(copy->folderPath(), QString("Default"));
        // Renaming the copy in its editor moves its file; nothing is left behind.
        auto *editor = openDialog<MetadataTemplateEditorDialog>("MetadataTemplateEditor");
        // The file name comes from the new name with the space turned into an underscore: "Renamed
        // copy" becomes Renamed_copy.json.
        editor->nameField()->setText("Renamed copy");
        QTest::mouseClick(buttonOf(editor, "Save Template"), Qt::LeftButton);
        QCoro::waitFor(task);
        QCOMPARE(QDir(templatesDir() + "/Default").entryList(QDir::Files, QDir::Name),
                 (QStringList{"Empty.json", "Portrait.json", "Renamed_copy.json"}));
        // A second duplicate takes the next free name.
        QCoro::Task<> again = screen()->templateAction(*templateNamed("Portrait"), Action::duplicate);
        QTRY_VERIFY(openDialog("MetadataTemplateEditor"));
        QTest::mouseClick(buttonOf(openDialog("MetadataTemplateEditor"), "Cancel"), Qt::LeftButton);
        QCoro::waitFor(again);
        QVERIFY(templateNamed("Copy of Portrait 2"));  // the cancelled editor keeps the copy
    }

    void deleteAsksFirst() {
        QCoro::Task<> task = screen()->templateAction(*templateNamed("Portrait"), Action::remove);
        QTRY_VERIFY(openDialog("ConfirmDeleteDialog"));
        QVERIFY(texts(openDialog("ConfirmDeleteDialog")).contains("Delete template \"Portrait\"?"));
        QTest::mouseClick(buttonOf(openDialog("ConfirmDeleteDialog"), "Cancel"), Qt::LeftButton);
        QCoro::waitFor(task);
        QVERIFY(templateNamed("Portrait"));
        // The first task has ended, so the variable can take the second one. The template is
        // looked up again because the action needs the item as it is now.
        task = screen()->templateAction(*templateNamed("Portrait"), Action::remove);
        QTRY_VERIFY(openDialog("ConfirmDeleteDialog"));
        QTest::mouseClick(buttonOf(openDialog("ConfirmDeleteDialog"), "Delete"), Qt::LeftButton);
        QCoro::waitFor(task);
        QVERIFY(!templateNamed("Portrait"));
        // The catalog is a separate controller with its own list, so it must have dropped the
        // template too; "Empty" is the one left.
        QCOMPARE(catalog().state().templates.size(), size_t(1));
    }

    void favoriteToggles() {
        QTest::mouseClick(card("Portrait")->findChild<QToolButton *>("FavoriteButton"), Qt::LeftButton);
        // A click gives the test no task to wait for, so the check is repeated until the save has
        // come through.
        QTRY_VERIFY(templateNamed("Portrait")->isFavorite());
        // Both templates are favourites now, so the order between them is by name.
        QTRY_COMPARE(screen()->cardNames(), (QStringList{"Empty", "Portrait"}));
        // The file is read once, without retrying: by the time the state shows the mark, the file
        // must hold it.
        QVERIFY(testing::readFile(templatesDir() + "/Default/Portrait.json").contains("\"isFavorite\": true"));
    }

    // Two items of one id in two folders: each star marks its own item.
    void favoriteOfOneIdInTwoFolders() {
        // The same file name and template name as in Default, so neither can tell the two items
        // apart; the folder does.
        library("metadata_templates/Clients/Portrait.json",
                R"({"name": "Portrait", "isFavorite": false, "fields": {}})");
        reload();
        QList<QWidget *> portraits;
        // card() would return just the first of the two, so both are collected here.
        for (QWidget *c :
             screen()->findChild<QWidget *>("CardGrid")->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (c->accessibleName() == "Portrait") portraits << c;
        QCOMPARE(portraits.size(), 2);  // Clients/Portrait.json first, as listed
        QTest::mouseClick(portraits[1]->findChild<QToolButton *>("FavoriteButton"), Qt::LeftButton);
        QTRY_VERIFY(testing::readFile(templatesDir() + "/Default/Portrait.json").contains("\"isFavorite\": true"));
        // The neighbour's file must still hold the text written above. Marking by id or name alone
        // could have changed this one instead.
        QVERIFY(testing::readFile(templatesDir() + "/Clients/Portrait.json").contains("\"isFavorite\": false"));
    }

    // ---- The rename rule editor ----

    void ruleEditorPreviewsAndWarns_data() {
        // The warnings are compared as a whole list, so their order and the absence of further
        // ones are part of each row. An empty list means that the pattern must raise no warning.
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("warnings");
        QTest::newRow("default") << "{year}-{month}-{day}_{sequence:3}_{metadata:author}" << QStringList();
        // An empty pattern earns three warnings: it is empty, it has no sequence token, and
        // without one the sample photos all get the same name.
        QTest::newRow("empty") << ""
                               << QStringList{"Pattern cannot be empty.",
                                              "Add a sequence token to avoid duplicate filenames.",
                                              "Preview contains duplicate output names."};
        // The sample photos share their year and month, so this pattern gives them equal names and
        // raises the duplicate warning along with the missing sequence.
        QTest::newRow("no sequence") << "{year}-{month}"
                                     << QStringList{"Add a sequence token to avoid duplicate filenames.",
                                                    "Preview contains duplicate output names."};
        QTest::newRow("plain sequence") << "{year}_{sequence}" << QStringList();
        // A colon counts as unsafe in the text around the tokens. The next row has one inside a
        // token, where it is part of the lookup key and raises nothing.
        QTest::newRow("unsafe static text")
            << "a:b_{sequence}" << QStringList{"Static text contains unsafe filename characters."};
        QTest::newRow("colon inside a token") << "{metadata:a:b}_{sequence}" << QStringList();
        QTest::newRow("a token in a fallback") << "{metadata:Make|{metadata:Model}}_{sequence}" << QStringList();
        // One level of nesting is accepted, as in the row before. Here the fallback of a holds b,
        // whose own fallback holds c, and that second level is refused.
        QTest::newRow("a token in a fallback's fallback")
            << "{metadata:a|{metadata:b|{metadata:c}}}_{sequence}"
            << QStringList{"A token inside a {metadata:KEY|...} fallback cannot hold another token."};
        QTest::newRow("line break")
            << "trip\n{sequence}"
            << QStringList{"Line breaks, tabs and other control characters cannot be part of a file name."};
    }
    void ruleEditorPreviewsAndWarns() {
        QFETCH(QString, pattern);
        QFETCH(QStringList, warnings);
        // The editor is never shown; setting the pattern is enough to bring warnings and sample
        // rows up to date.
        RenameRuleEditorDialog editor(std::nullopt);
        editor.patternField()->setText(pattern);
        QCOMPARE(editor.warnings(), warnings);
        // Comparing with a QLatin1String compares the characters; two plain char pointers would be
        // compared by address.
        if (QTest::currentDataTag() == QLatin1String("default")) {
            QCOMPARE(editor.sampleRows().first(),
                     (std::pair<QString, QString>("IMG_1000.jpg", "2026-05-01_001_tobin_brantlow.jpg")));
            // The sequence starts at 1 with IMG_1000 and goes up by one for each photo, so
            // IMG_1003 gets 1 + 3 = 4, padded to "004".
            QCOMPARE(editor.sampleRows().last(),
                     (std::pair<QString, QString>("IMG_1003.jpg", "2026-05-01_004_tobin_brantlow.jpg")));
        }
    }

    // The preview says which tag of the sample photo each lookup reads, so the exact name can be
    // written, and which lookups find nothing.
    void ruleEditorSaysWhatEachLookupReads() {
        RenameRuleEditorDialog editor(std::nullopt);
        // One lookup that the sample photo can answer and one that it cannot. The fallback "x"
        // still fills the name, but the message names the key without it, as {metadata:nosuch}.
        editor.patternField()->setText("{metadata:model}_{metadata:nosuch|x}_{sequence}");
        // Hides the helper of the same name inside this test, which needs the complete text of the
        // elided labels instead.
        QStringList texts;
        for (const ElidedLabel *label : editor.findChildren<ElidedLabel *>()) texts << label->fullText();
        QVERIFY2(texts.contains("{metadata:model} reads camera model in the samples"), qPrintable(texts.join('\n')));
        QVERIFY2(texts.contains("{metadata:nosuch} finds nothing in the samples"), qPrintable(texts.join('\n')));
    }

    void ruleEditorTokensAndSaving() {
        // The arguments are id, name, pattern, favourite mark and folder. Id and name start out
        // equal, so that renaming the rule below shows that the id stays.
        RenameRuleEditorDialog editor(RenameConvention("Trip", "Trip", "A_B_C", true, "Clients"));
        QCOMPARE(editor.windowTitle(), QString("Edit Rename Rule"));
        // A selection is replaced and the cursor goes after the token.
        editor.patternField()->setSelection(2, 1);
        QTest::mouseClick(buttonOf(&editor, "{day}"), Qt::LeftButton);
        QCOMPARE(editor.patternField()->text(), QString("A_{day}_C"));
        QCOMPARE(editor.patternField()->cursorPosition(), 7);
        QVERIFY(!editor.patternField()->hasSelectedText());
        // Both fields empty: both errors; typing in the name clears only its own.
        editor.nameField()->setText("   ");
        editor.patternField()->setText("  ");
        QTest::mouseClick(buttonOf(&editor, "Save Rule"), Qt::LeftButton);
        QCOMPARE(editor.nameError(), QString("Enter a rename rule name before saving."));
        QCOMPARE(editor.patternError(), QString("Enter a naming pattern before saving."));
        // Typed key by key, so that the editor sees an edit by the user, which is what takes the
        // name's error away.
        QTest::keyClicks(editor.nameField(), "x");
        QCOMPARE(editor.nameError(), QString());
        QCOMPARE(editor.patternError(), QString("Enter a naming pattern before saving."));
        // Saved trimmed, keeping the edited rule's id, favourite mark and folder; warnings never block.
        editor.nameField()->setText(" Holiday ");
        editor.patternField()->setText(" {year} ");
        QTest::mouseClick(buttonOf(&editor, "Save Rule"), Qt::LeftButton);
        // "{year}" has no sequence token and so raises warnings, yet it is saved. The id stays
        // "Trip" although the name is now "Holiday".
        QCOMPARE(editor.result(), RenameConvention("Trip", "Holiday", "{year}", true, "Clients"));
        RenameRuleEditorDialog fresh(std::nullopt);
        QCOMPARE(fresh.windowTitle(), QString("Create Rename Rule"));
        fresh.nameField()->setText(" Holiday ");
        QTest::mouseClick(buttonOf(&fresh, "{second}"), Qt::LeftButton);  // no cursor placed yet: at the end
        // A new rule starts with a default pattern that ends in {metadata:author}, and the token
        // is added after it.
        QVERIFY(fresh.patternField()->text().endsWith("{metadata:author}{second}"));
        QTest::mouseClick(buttonOf(&fresh, "Save Rule"), Qt::LeftButton);
        // A new rule has no id to keep, so it takes its trimmed name as the id, and no folder.
        QCOMPARE(fresh.result()->id(), QString("Holiday"));
        QCOMPARE(fresh.result()->folderPath(), QString());
    }

    // The folder pattern: kept when the rule is edited, shown in the samples, given tokens when it
    // was the field last in use, and never saved when it would climb out.
    void ruleEditorFolderPattern() {
        // The fifth argument is the folder the rule itself is stored in, empty here; the sixth is
        // the folder pattern for the renamed photos.
        const RenameConvention daily("Daily", "Daily", "{sequence:3}", false, "", "{taken:year}");
        RenameRuleEditorDialog editor(daily, app->window());
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QCOMPARE(editor.folderPatternField()->text(), QString("{taken:year}"));
        // Filling the fields from the rule must not count as an edit, or closing an untouched
        // editor would ask about discarding changes.
        QVERIFY(!editor.hasEdits());
        editor.folderPatternField()->setFocus();
        // Drops any selection and puts the cursor at the end, so that the slash and the token are
        // added to {taken:year} and do not replace it.
        editor.folderPatternField()->end(false);
        QTest::keyClick(editor.folderPatternField(), Qt::Key_Slash);
        QTest::mouseClick(buttonOf(&editor, "{taken:month}"), Qt::LeftButton);
        QCOMPARE(editor.folderPatternField()->text(), QString("{taken:year}/{taken:month}"));
        QCOMPARE(editor.patternField()->text(), QString("{sequence:3}"));
        QCOMPARE(editor.sampleRows().first(), (std::pair<QString, QString>("IMG_1000.jpg", "2026/05/001.jpg")));
        // A click into the pattern gives the tokens back to it.
        QTest::mouseClick(editor.patternField(), Qt::LeftButton);
        QTest::mouseClick(buttonOf(&editor, "{taken:day}"), Qt::LeftButton);
        // Checked with contains, not as a whole text, because the place of the click decides where
        // in the pattern the token lands.
        QVERIFY(editor.patternField()->text().contains("{taken:day}"));
        QCOMPARE(editor.folderPatternField()->text(), QString("{taken:year}/{taken:month}"));

        editor.folderPatternField()->setText("../{taken:year}");
        QVERIFY(editor.warnings().contains("A folder pattern may not hold a \".\" or \"..\" level."));
        QTest::mouseClick(buttonOf(&editor, "Save Rule"), Qt::LeftButton);
        // This warning does block, unlike the one for a missing sequence: result() stays empty and
        // the editor stays open, so no rule can place photos outside the target folder.
        QVERIFY(!editor.result());
        QVERIFY(editor.isVisible());

        // Editing only the name keeps the folder pattern.
        RenameRuleEditorDialog renamed(daily);
        renamed.nameField()->setText("Every day");
        QTest::mouseClick(buttonOf(&renamed, "Save Rule"), Qt::LeftButton);
        QCOMPARE(renamed.result()->folderPattern(), QString("{taken:year}"));
    }

    // Enter in a one-line field saves when the item can be saved; otherwise the editor stays open,
    // the text kept, with the focus on what is missing. Never closed empty.
    void enterInAnEditorField_data() {
        QTest::addColumn<QString>("editorKind");  // "rule" or "template"
        QTest::addColumn<QString>("field");       // "name", "pattern" or "value"
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("saved");
        QTest::newRow("rule name") << "rule"
                                   << "name"
                                   << "Trip" << true;
        QTest::newRow("pattern") << "rule"
                                 << "pattern"
                                 << "Trip" << true;
        QTest::newRow("pattern, no name yet") << "rule"
                                              << "pattern"
                                              << "" << false;
        QTest::newRow("template name") << "template"
                                       << "name"
                                       << "Travel" << true;
        QTest::newRow("value field") << "template"
                                     << "value"
                                     << "Travel" << true;
        QTest::newRow("value field, no name yet") << "template"
                                                  << "value"
                                                  << "" << false;
    }
    void enterInAnEditorField() {
        QFETCH(QString, editorKind);
        QFETCH(QString, field);
        QFETCH(QString, name);
        QFETCH(bool, saved);
        // Held by the common base class so that both editors share the steps below. The pointer
        // also deletes the dialog when a check fails and the function returns early, before
        // cleanup() destroys the parent window.
        std::unique_ptr<WorkflowEditorDialog> editor;
        QLineEdit *typedInto = nullptr;
        if (editorKind == "rule") {
            auto *rule = new RenameRuleEditorDialog(std::nullopt, app->window());
            editor.reset(rule);
            typedInto = field == "name" ? rule->nameField() : rule->patternField();
            rule->nameField()->setText(name);
        } else {
            auto *metadata = new MetadataTemplateEditorDialog(std::nullopt, app->window());
            editor.reset(metadata);
            // A new template has no fields selected, so XMP.Title is selected first to give the
            // test a value field to type into.
            metadata->setFieldSelected("XMP.Title", true);
            typedInto = field == "name" ? metadata->nameField() : metadata->valueField("XMP.Title");
            // Set before typing: with "Trip" or "Travel" the item can be saved, and with an empty
            // name it cannot. The rows that type into the name field add their "x" to it.
            metadata->nameField()->setText(name);
        }
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        typedInto->setFocus();
        QTest::keyClicks(typedInto, "x");
        const QString typed = typedInto->text();
        QTest::keyClick(typedInto, Qt::Key_Return);
        // Through the base class, result() is the code of QDialog. The result() of the two editors
        // is a different one, which holds the saved item.
        QCOMPARE(editor->result() == QDialog::Accepted, saved);
        QCOMPARE(editor->isVisible(), !saved);
        // Enter must neither add to the field nor clear it, whether or not the editor closes.
        QCOMPARE(typedInto->text(), typed);
        if (!saved) {
            // Checked first because the next line uses the widget without a test. In the rows that
            // are not saved it is the name that is missing, so the focus has to move there.
            QVERIFY(QApplication::focusWidget());
            QCOMPARE(QApplication::focusWidget()->accessibleName(),
                     editorKind == "rule" ? QString("Rule name") : QString("Template name"));
        }
    }

    // Cancel or Escape with edits asks first; without edits it closes at once.
    void discardingEditsAsks() {
        RenameRuleEditorDialog editor(RenameConvention("Trip", "Trip", "{title}_{sequence}", false, "Default"),
                                      app->window());
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QTest::keyClick(&editor, Qt::Key_Escape);  // nothing changed
        QVERIFY(!editor.isVisible());
        // Escape just hid the dialog, so the same object can be shown again with its pattern
        // unchanged.
        editor.show();
        editor.patternField()->setFocus();
        QTest::keyClicks(editor.patternField(), "_x");
        // With an edit made, Escape must leave the editor in place and put the question in front
        // of it.
        QTest::keyClick(editor.patternField(), Qt::Key_Escape);
        QTRY_VERIFY(openDialog("DiscardChangesDialog"));
        QVERIFY(texts(openDialog("DiscardChangesDialog")).contains("Discard changes to 'Trip'?"));
        QTest::mouseClick(buttonOf(openDialog("DiscardChangesDialog"), "Keep Editing"), Qt::LeftButton);
        QTRY_VERIFY(!openDialog("DiscardChangesDialog"));
        QCoreApplication::processEvents();  // the answer reaches the editor
        QVERIFY(editor.isVisible());
        QCOMPARE(editor.patternField()->text(), QString("{title}_{sequence}_x"));
        // The edit is still there after Keep Editing, so leaving a second time has to ask again.
        // This time Discard closes the editor, and no rule comes out of it.
        QTest::mouseClick(buttonOf(&editor, "Cancel"), Qt::LeftButton);
        QTRY_VERIFY(openDialog("DiscardChangesDialog"));
        QTest::mouseClick(buttonOf(openDialog("DiscardChangesDialog"), "Discard"), Qt::LeftButton);
        QTRY_VERIFY(!editor.isVisible());
        QVERIFY(!editor.result());

        MetadataTemplateEditorDialog fresh(std::nullopt, app->window());
        fresh.show();
        // Selecting a field is enough to count as an edit, even with no name and no value entered.
        fresh.setFieldSelected("XMP.Title", true);
        fresh.reject();
        QTRY_VERIFY(openDialog("DiscardChangesDialog"));
        QVERIFY(texts(openDialog("DiscardChangesDialog")).contains("Discard this new metadata template?"));
        openDialog("DiscardChangesDialog")->reject();  // Escape on the question keeps editing
        QTRY_VERIFY(!openDialog("DiscardChangesDialog"));
        QVERIFY(fresh.isVisible());
    }

    // Tab leaves the pattern (never a tab typed into it) and, past the folder pattern, reaches the
    // token buttons, which insert their token with Space or Enter.
    void tokensFromTheKeyboard() {
        RenameRuleEditorDialog editor(std::nullopt, app->window());
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        editor.patternField()->setText("A");
        editor.patternField()->setFocus();
        QTest::keyClick(editor.patternField(), Qt::Key_Tab);
        // The Tab moved the focus and left the text alone; the cursor stays behind the "A", where
        // the tokens are added below.
        QCOMPARE(editor.patternField()->text(), QString("A"));
        // The folder pattern comes next; passed by, it leaves the tokens to the pattern.
        QCOMPARE(QApplication::focusWidget(), editor.folderPatternField());
        QTest::keyClick(editor.folderPatternField(), Qt::Key_Tab);
        QWidget *token = QApplication::focusWidget();
        QVERIFY(token && token != editor.patternField());
        QCOMPARE(token->accessibleName(), QString("Insert {year}"));
        QTest::keyClick(token, Qt::Key_Space);
        QCOMPARE(editor.patternField()->text(), QString("A{year}"));
        // The focus stayed on the button after its token went in, so the next Tab goes on to
        // {month} from there.
        QTest::keyClick(token, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->accessibleName(), QString("Insert {month}"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(editor.patternField()->text(), QString("A{year}{month}"));
        // Return on a token button inserts the token and must not also press the dialog's save
        // button, which would close the editor.
        QVERIFY(editor.isVisible());
        // Back from {month} to {year}, then to the folder pattern, and with one more step to the
        // pattern: the same way as forwards.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), editor.folderPatternField());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), editor.patternField());
        // The pattern has been edited, so an ordinary close would open the question about
        // discarding changes.
        editor.discard();
    }

    // ---- The metadata template editor ----

    void templateEditorFieldsAndPreview() {
        MetadataTemplateEditorDialog editor(std::nullopt);
        QCOMPARE(editor.windowTitle(), QString("Create Metadata Template"));
        QCOMPARE(editor.countLine(), QString("0 field(s) will be written."));
        QVERIFY(texts(&editor).contains("Choose fields to build this template."));
        // Of these three groups, a new template opens with Common alone unfolded.
        QVERIFY(editor.isGroupExpanded("Common") && !editor.isGroupExpanded("IPTC") && !editor.isGroupExpanded("EXIF"));
        QCOMPARE(editor.groupSubtitle("EXIF"), QString("0 selected"));
        editor.setFieldSelected("XMP.Title", true);
        editor.setFieldSelected("EXIF.ISO", true);
        editor.setFieldValue("XMP.Title", "Sunset");
        // The preview lists the fields in the order they were selected. EXIF.ISO has no value yet,
        // so its row says that the photo's own value stays.
        QCOMPARE(editor.previewRows(),
                 (QList<std::pair<QString, QString>>{{"XMP.Title", "Sunset"}, {"EXIF.ISO", "Preserve existing"}}));
        QCOMPARE(editor.groupSubtitle("EXIF"), QString("1 selected"));
        // A blank field keeps the photo's own value: it is not written.
        QCOMPARE(editor.countLine(), QString("1 field(s) will be written."));
        // Off and on again: the value comes back and the field goes last.
        editor.setFieldSelected("XMP.Title", false);
        // The editor remembers the value of a field that is switched off, so "Sunset" is back
        // without being set again.
        editor.setFieldSelected("XMP.Title", true);
        QCOMPARE(editor.selectedFields(), (QStringList{"EXIF.ISO", "XMP.Title"}));
        QCOMPARE(editor.previewRows().last().second, QString("Sunset"));
        // Values are not trimmed, unlike names: three spaces as a rule name are refused as empty,
        // while two spaces here are kept and saved.
        editor.setFieldValue("EXIF.ISO", "  ");  // spaces count as a value
        QCOMPARE(editor.previewRows().first().second, QString("  "));
        QTest::mouseClick(buttonOf(&editor, "Save Template"), Qt::LeftButton);
        QCOMPARE(editor.nameError(), QString("Enter a template name before saving."));
        QTest::keyClicks(editor.nameField(), "Sun");
        QCOMPARE(editor.nameError(), QString());
        QTest::mouseClick(buttonOf(&editor, "Save Template"), Qt::LeftButton);
        // The fields are saved in the order of selection, with EXIF.ISO first because XMP.Title
        // was taken off and selected again.
        QCOMPARE(editor.result()->fields(), (OrderedMap{{"EXIF.ISO", "  "}, {"XMP.Title", "Sunset"}}));
        QCOMPARE(editor.result()->id(), QString("Sun"));
    }

    // "Fill City, State, Country from GPS" sets the four location fields to their place tokens,
    // and says so only while they hold them.
    void templateEditorFillsTheLocationFromGps() {
        MetadataTemplateEditorDialog editor(std::nullopt);
        auto *fill = editor.findChild<SwitchButton *>("FillLocationFromGps");
        QVERIFY(fill && !fill->isChecked());
        // One click on the switch selects the four fields and fills in their tokens together; none
        // of them was selected before.
        fill->click();
        QCOMPARE(editor.selectedFields(), (QStringList{"XMP.City", "XMP.State", "XMP.Country", "XMP.CountryCode"}));
        QCOMPARE(editor.previewRows(),
                 (QList<std::pair<QString, QString>>{{"XMP.City", "{place:city}"},
                                                     {"XMP.State", "{place:region}"},
                                                     {"XMP.Country", "{place:country}"},
                                                     {"XMP.CountryCode", "{place:countrycode}"}}));
        QCOMPARE(editor.countLine(), QString("4 field(s) will be written."));
        // One value that is not its token is enough to turn the switch off, and the token typed
        // back in turns it on again.
        editor.setFieldValue("XMP.City", "Porto");
        QVERIFY(!fill->isChecked());
        // Off takes away what it set, and leaves a value typed by hand.
        editor.setFieldValue("XMP.City", "{place:city}");
        QVERIFY(fill->isChecked());
        editor.setFieldValue("XMP.Country", "Portugal");
        // The switch went off with "Portugal", so this click turns it on, and the token replaces
        // the typed country. Row 2, counted from 0, is XMP.Country.
        fill->click();  // on again: all four hold their tokens
        QCOMPARE(editor.previewRows().at(2).second, QString("{place:country}"));
        editor.setFieldValue("XMP.State", "Norte");
        QVERIFY(!fill->isChecked());
        // The first click turns the switch on and puts the token over "Norte". The second turns it
        // off, and as all four fields hold their tokens by then, all four are taken away.
        fill->click();
        fill->click();
        QCOMPARE(editor.selectedFields(), QStringList());
    }

    void templateEditorKeepsKeysOutsideItsGroups() {
        MetadataTemplateEditorDialog editor(
            MetadataTemplate("P", "Portrait", true, "Clients", {{"Custom.Field", "x"}, {"XMP.Title", "t"}}));
        QCOMPARE(editor.countLine(), QString("2 field(s) will be written."));
        QCOMPARE(editor.previewRows().first(), (std::pair<QString, QString>("Custom.Field", "x")));
        // Twelve rounds over ten indexes: i % 10 gives 0 to 9 and then 0 and 1 again, which
        // selects two fields that are already selected.
        for (int i = 0; i < 12; ++i)
            editor.setFieldSelected(MetadataTemplateEditorDialog::fieldGroups().at(2).second.value(i % 10), true);
        editor.setFieldSelected("XMP.Rating", true);
        QVERIFY(editor.selectedFields().size() >= 12);
        // The preview stops at ten rows, although at least twelve fields are selected.
        QCOMPARE(editor.previewRows().size(), 10);
        editor.nameField()->setText("Renamed");
        QTest::mouseClick(buttonOf(&editor, "Save Template"), Qt::LeftButton);
        // Changing the name leaves the id, the favourite mark and the folder of the edited
        // template as they were.
        QCOMPARE(editor.result()->id(), QString("P"));
        QVERIFY(editor.result()->isFavorite());
        QCOMPARE(editor.result()->folderPath(), QString("Clients"));
        QCOMPARE(editor.result()->fields().value("Custom.Field"), QString("x"));
    }

    // ---- Import and export ----

    void exportThenImportWithKeepBothAndReplace() {
        const QString file = dir->filePath("portrait.json");
        // Queues the path that the save dialog will answer with; no file dialog opens during the
        // test. The answer must be in place before the action asks for it.
        platform->dialogs->saveAnswers.push_back(file);
        QCoro::waitFor(screen()->templateAction(*templateNamed("Portrait"), Action::exportItem));
        QCOMPARE(platform->dialogs->requests.back().suggestedName, QString("Portrait.json"));
        QCOMPARE(platform->dialogs->requests.back().title, QString("Export metadata template"));
        QCOMPARE(notice(), QString("Template exported: portrait.json"));
        // An exported file starts with a version and a type ahead of the item itself; the import
        // uses the type to tell templates from rename rules.
        QVERIFY(testing::readFile(file).startsWith(
            "{\n  \"brantlowForgeVersion\": \"1.0\",\n  \"type\": \"metadataTemplate\""));

        platform->dialogs->openAnswers.push_back({file});
        // The exported template is still in the library under its name, so the import stops at the
        // question about duplicates.
        QCoro::Task<> importing = screen()->importItems();
        QTRY_VERIFY(openDialog("DuplicateDialog"));
        QCOMPARE(openDialog("DuplicateDialog")->windowTitle(), QString("Duplicate template"));
        QVERIFY(texts(openDialog("DuplicateDialog")).contains("\"Portrait\" already exists. What should happen?"));
        QTest::mouseClick(buttonOf(openDialog("DuplicateDialog"), "Keep Both"), Qt::LeftButton);
        QCoro::waitFor(importing);
        QTRY_COMPARE(notice(), QString("1 metadata templates imported"));
        // Keep Both gives the newcomer the next number, "Portrait 2", and a file name with an
        // underscore in place of the space.
        QVERIFY(templateNamed("Portrait 2") && !templateNamed("Portrait 2")->isFavorite());
        QVERIFY(QFileInfo::exists(templatesDir() + "/Default/Portrait_2.json"));

        // Replace: the one file is rewritten, nothing else removed.
        testing::writeFile(file, QByteArray(testing::readFile(file)).replace("\"t\"", "\"replaced\""));
        platform->dialogs->openAnswers.push_back({file});
        importing = screen()->importItems();
        QTRY_VERIFY(openDialog("DuplicateDialog"));
        QTest::mouseClick(buttonOf(openDialog("DuplicateDialog"), "Replace"), Qt::LeftButton);
        QCoro::waitFor(importing);
        QCOMPARE(templateNamed("Portrait")->fields().value("XMP.Title"), QString("replaced"));
        // Portrait_2.json is left from the first import; Replace added no file.
        QCOMPARE(QDir(templatesDir() + "/Default").entryList(QDir::Files, QDir::Name),
                 (QStringList{"Empty.json", "Portrait.json", "Portrait_2.json"}));
    }

    // Replace writes the file of the item it clashed with; a skipped item is not counted as
    // imported; many items are saved with one refresh at the end and a progress line meanwhile.
    void importReplacesTheClashingItemAndCountsWhatItSaved() {
        // Two files named Trip.json, but just the one in Work has the name "Trip". The import
        // clashes by name, so Replace has to write to Work; going by the file name in Default
        // would overwrite "Holiday".
        library("metadata_templates/Work/Trip.json", R"({"name": "Trip", "fields": {"XMP.Title": "work"}})");
        library("metadata_templates/Default/Trip.json", R"({"name": "Holiday", "fields": {"XMP.Title": "holiday"}})");
        reload();
        const QString trip = dir->filePath("trip.json");
        testing::writeFile(trip,
                           R"({"type": "metadataTemplate", "name": "Trip", "fields": {"XMP.Title": "imported"}})");
        platform->dialogs->openAnswers.push_back({trip});
        QCoro::Task<> importing = screen()->importItems();
        QTRY_VERIFY(openDialog("DuplicateDialog"));
        QTest::mouseClick(buttonOf(openDialog("DuplicateDialog"), "Replace"), Qt::LeftButton);
        QCoro::waitFor(importing);
        QTRY_COMPARE(notice(), QString("1 metadata templates imported"));
        QVERIFY(testing::readFile(templatesDir() + "/Work/Trip.json").contains("imported"));
        QVERIFY(testing::readFile(templatesDir() + "/Default/Trip.json").contains("holiday"));

        // Takes the last result away, so that the wait below cannot be met by an old notice.
        app->window()->noticeHost()->dismiss();
        platform->dialogs->openAnswers.push_back({trip});
        importing = screen()->importItems();
        QTRY_VERIFY(openDialog("DuplicateDialog"));
        QTest::mouseClick(buttonOf(openDialog("DuplicateDialog"), "Skip"), Qt::LeftButton);
        QCoro::waitFor(importing);
        // The count is of items saved: one file was read and skipped, which gives 0 imported and 1
        // skipped.
        QTRY_COMPARE(notice(), QString("0 metadata templates imported (1 skipped)"));

        // Sixty new items, the third of which clashes.
        QStringList files;
        // Index 2 is the third file and the one named "Portrait", so the import stops there and
        // the progress line must read 3 of 60.
        for (int i = 0; i < 60; ++i) {
            files << dir->filePath(QString("many/%1.json").arg(i));
            testing::writeFile(files.last(), QString(R"({"name": "%1", "fields": {}})")
                                                 .arg(i == 2 ? "Portrait" : "Item " + QString::number(i))
                                                 .toUtf8());
        }
        int loads = 0;
        // Adds 1 for each change reported while the catalog is loading. The connection is made
        // after reload(), so that the loads before the import are not counted.
        connect(&catalog(), &StateNotifier::changed, this, [&] { loads += catalog().state().isLoading; });
        app->window()->noticeHost()->dismiss();
        platform->dialogs->openAnswers.push_back(files);
        importing = screen()->importItems();
        QTRY_VERIFY(openDialog("DuplicateDialog"));
        auto *progress = screen()->findChild<QLabel *>("ImportProgress");
        QVERIFY(progress->isVisible());
        QCOMPARE(progress->text(), QString("Importing 3 of 60 metadata templates..."));
        QTest::mouseClick(buttonOf(openDialog("DuplicateDialog"), "Keep Both"), Qt::LeftButton);
        QCoro::waitFor(importing);
        QTRY_COMPARE(notice(), QString("60 metadata templates imported"));
        QVERIFY(!progress->isVisible());
        // One load for sixty items: refreshing after each save would give a far higher count here.
        QCOMPARE(loads, 1);
        // Four were there before: Portrait, Empty, Trip and Holiday. Keep Both saved the clashing
        // item as well, so all sixty are added.
        QCOMPARE(templates().state().templates.size(), size_t(4 + 60));
        QVERIFY(templateNamed("Portrait 2"));
    }

    void archiveOfTemplatesWhileRulesAreShown() {
        const QString zip = dir->filePath("all.zip");
        platform->dialogs->saveAnswers.push_back(zip);
        QCoro::waitFor(screen()->exportAll());
        QCOMPARE(notice(), QString("Exported metadata templates: all.zip"));
        // The import goes by the kind shown. The archive holds two templates while rules are
        // shown, so both are skipped and no question about duplicates is asked.
        screen()->setKind(Kind::rename);
        platform->dialogs->openAnswers.push_back({zip});
        QCoro::waitFor(screen()->importItems());
        QTRY_COMPARE(notice(), QString("0 rename rules imported (2 skipped)"));
        // The two rules present from the start, with nothing added to them.
        QCOMPARE(rules().state().conventions.size(), size_t(2));
    }

    void failuresSayWhatAndLoseNothing() {
        // A file that is not JSON: nothing is saved, and the notice and the log say why.
        testing::writeFile(dir->filePath("broken.json"), "{ not json");
        // The library must come out as it was: two templates before and two after, with the reason
        // in the notice and in the error log.
        platform->dialogs->openAnswers.push_back({dir->filePath("broken.json")});
        QCoro::waitFor(screen()->importItems());
        QTRY_VERIFY(notice().startsWith("Import failed, nothing was imported: "));
        QVERIFY(settings().state().errorLog.first().contains("Import failed, nothing was imported: "));
        QCOMPARE(templates().state().templates.size(), size_t(2));
        // A payload of the wrong form after a good one: the first stays and shows.
        testing::writeFile(dir->filePath("two.json"), R"({"type": "metadataTemplate", "name": "Good", "fields": {}})");
        // Valid JSON, but the name is a number and not a text, so the failure comes when the item
        // is read, after two.json has been saved.
        testing::writeFile(dir->filePath("three.json"), R"({"type": "metadataTemplate", "name": 5, "fields": {}})");
        app->window()->noticeHost()->dismiss();
        platform->dialogs->openAnswers.push_back({dir->filePath("two.json"), dir->filePath("three.json")});
        QCoro::waitFor(screen()->importItems());
        QTRY_VERIFY2(notice().startsWith("Import stopped after 1 metadata templates: "), qPrintable(notice()));
        QVERIFY(templateNamed("Good"));
        // Two from the start and "Good" make three. The catalog has to be refreshed even though
        // the import stopped halfway, or the saved template would not show.
        QTRY_COMPARE(catalog().state().templates.size(), size_t(3));
        // An export that cannot be written.
        app->window()->noticeHost()->dismiss();
        // The folder in this path does not exist, so writing the export fails, and the notice must
        // name the item concerned.
        platform->dialogs->saveAnswers.push_back(dir->filePath("no/such/folder/x.json"));
        QCoro::waitFor(screen()->templateAction(*templateNamed("Good"), Action::exportItem));
        QTRY_VERIFY2(notice().startsWith("Could not complete the action on \"Good\": "), qPrintable(notice()));
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the moc output
// has to be included below it for the slots to be found and linked.
BRANTLOW_TEST_MAIN(WorkflowScreenTest)
#include "tst_workflow_screen.moc"
