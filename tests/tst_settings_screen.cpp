/*
 * Drives the settings screen inside a running app window and checks what a change does to the
 * controller's state, the settings file and the other screens. init() builds a temporary platform,
 * then a registry and the app on top of it, and cleanup() takes the app down before the registry,
 * so a test begins with fresh settings and two templates. The tests act through widgets found by
 * accessible name, object name or button text, and read the outcome back through settings(),
 * stored() and notice(). Work that runs on after a call is awaited with QCoro::waitFor or polled
 * with the QTRY macros.
 */
#include "app/brantlow_metadata_app.h"
#include "app/root_scaffold.h"
#include "features/library/application/library_catalog_controller.h"
#include "features/main/presentation/apply_pieces.h"
#include "features/main/presentation/main_screen.h"
#include "features/main/presentation/photo_view.h"
#include "features/photo_browser/application/photo_browser_controller.h"
#include "features/settings/application/app_settings_controller.h"
#include "features/settings/presentation/settings_screen.h"
#include "state/providers.h"
#include "support/test_support.h"
#include "utils/background.h"
#include "utils/widgets/notices.h"
#include "utils/widgets/ui_kit.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>

using testing::buttonOf;
using testing::openDialog;

namespace {

// A card is a frame with the dynamic property "card" set. The title must match its accessible name
// exactly, so a card renamed in the screen has to be renamed in the tests too; nullptr means no
// match.
QWidget *card(QWidget *screen, const QString &title) {
    for (QFrame *f : screen->findChildren<QFrame *>())
        if (f->property("card").toBool() && f->accessibleName() == title) return f;
    return nullptr;
}

}  // namespace

// The members stand in the order they are built on each other: folder, platform, registry, app.
// C++ destroys them in reverse, which keeps the app from outliving what it uses.
class SettingsScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<testing::TestPlatform> platform;
    std::unique_ptr<Registry> registry;
    std::unique_ptr<BrantlowMetadataApp> app;

    SettingsScreen *screen() { return app->window()->settingsScreen(); }
    AppSettingsController &settings() { return registry->get(appSettingsControllerProvider); }
    LibraryCatalogController &catalog() { return registry->get(libraryCatalogControllerProvider); }
    QString notice() { return app->window()->noticeHost()->currentText(); }
    QComboBox *combo(const QString &name) {
        for (QComboBox *c : screen()->findChildren<QComboBox *>())
            if (c->accessibleName() == name) return c;
        return nullptr;
    }
    // An absent key gives an invalid QVariant, which is how the tests tell a removed key from one
    // holding an empty value.
    QVariant stored(const QString &key) { return QSettings(platform->settingsFile, QSettings::IniFormat).value(key); }

private Q_SLOTS:
    // The template files are written before the catalog is refreshed, so the refresh finds them.
    // The window is exposed before a test runs, because visibility, geometry and mouse clicks
    // depend on it.
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        platform = std::make_unique<testing::TestPlatform>(dir->path());
        testing::writeFile(platform->documents + "/metadata_templates/Default/Travel.json",
                           R"({"name": "Travel", "isFavorite": true, "fields": {"XMP.Title": "Harbour"}})");
        testing::writeFile(platform->documents + "/metadata_templates/Default/Plain.json",
                           R"({"name": "Plain", "fields": {}})");
        registry = std::make_unique<Registry>(platform->platform);
        app = std::make_unique<BrantlowMetadataApp>(*registry, [] { return false; });
        QCoro::waitFor(settings().loaded());
        QCoro::waitFor(catalog().refresh());
        app->window()->resize(1300, 900);
        app->show();
        QVERIFY(QTest::qWaitForWindowExposed(app->window()));
    }
    void cleanup() {
        // A test that failed with a dialog open leaves it on screen; rejecting it ends the dialog
        // before the window goes away.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible()) d->done(QDialog::Rejected);
        // The app goes first because it was built on the registry, and background work is waited
        // for while the registry still exists.
        app.reset();
        waitForBackgroundWork();
        registry.reset();
    }

    void cardsStandInOneOrTwoColumns_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("cardWidth");
        QTest::addColumn<bool>("twoColumns");
        // 860 is the narrowest width with two columns: 860 less three gaps of 16 leaves 812, or
        // 406 for a card. At 859 there is one column with a margin of 16 on both sides, 859 - 32 =
        // 827. At 1200 the sum is (1200 - 48) / 2 = 576.
        QTest::newRow("860") << 860 << 406 << true;
        QTest::newRow("859") << 859 << 827 << false;
        QTest::newRow("1200") << 1200 << 576 << true;
    }
    void cardsStandInOneOrTwoColumns() {
        QFETCH(int, width);
        QFETCH(int, cardWidth);
        QFETCH(bool, twoColumns);
        QCOMPARE(SettingsScreen::cardWidth(width), cardWidth);
        // A screen of its own, since the one in the app follows the size of the main window. The
        // computed width was checked just above; this checks that the real layout agrees.
        SettingsScreen standalone(*registry);
        standalone.resize(width, 900);
        standalone.show();
        QVERIFY(QTest::qWaitForWindowExposed(&standalone));
        QWidget *defaults = card(&standalone, "Workflow defaults");
        QWidget *browser = card(&standalone, "Photo browser");
        QCOMPARE(defaults->width(), cardWidth);
        // Equal y means the two cards share a row. Comparing that with the flag covers both
        // layouts, the stacked one by expecting false.
        QCOMPARE(browser->y() == defaults->y(), twoColumns);
        QCOMPARE(defaults->x(), 16);
    }

    void defaultsShowOnlyWhatTheLibraryHas() {
        // A stored default naming no template: "None" shows, and it is cleared right after.
        settings().setDefaultTemplateId(QString("Gone"));
        // This has to be read before the event loop turns again: the unknown ID is still in the
        // state here and is dropped a little later, which the QTRY below waits for.
        QVERIFY(screen()->bugReport().contains("Default template ID: Gone"));
        QCOMPARE(combo("Default template")->currentText(), QString("None"));
        QTRY_VERIFY(!settings().state().defaultTemplateId);
        QVERIFY(!stored("settings.default_template_id").isValid());
        // Index 0 is "None", so the templates begin at 1. The star in front of the name marks the
        // favourite flag from Travel.json.
        QCOMPARE(combo("Default template")->itemText(1), QString("\u2605 Travel"));
        // Choosing an item sets the default; "None" clears it and its key.
        combo("Default template")->setCurrentIndex(1);
        // setCurrentIndex() does not emit activated(), which Qt keeps for choices made by the
        // user, so the test emits it by hand. Without this line the combo box would change and the
        // setting would not.
        Q_EMIT combo("Default template")->activated(1);
        QCOMPARE(settings().state().defaultTemplateId.value_or(QString()), QString("Travel"));
        QCOMPARE(stored("settings.default_template_id").toString(), QString("Travel"));
        // It reaches the main screen.
        QCOMPARE(app->window()->mainScreen()->effectiveTemplate()->name(), QString("Travel"));
        combo("Default template")->setCurrentIndex(0);
        Q_EMIT combo("Default template")->activated(0);
        QVERIFY(!settings().state().defaultTemplateId);
        QVERIFY(!stored("settings.default_template_id").isValid());
    }

    void defaultsAreKeptInStepWithoutTheScreenShown() {
        settings().setDefaultTemplateId(QString("Plain"));
        // Gives the event loop time to clear the default wrongly. Plain exists in the catalog, so
        // its ID must still be there afterwards, unlike "Gone" in the test above.
        QTest::qWait(20);
        QCOMPARE(settings().state().defaultTemplateId.value_or(QString()), QString("Plain"));
        QVERIFY(!screen()->isVisible());
        // Deleting the file and refreshing the catalog turns a valid default into an unknown one
        // while the settings screen is hidden, so the clearing cannot depend on the screen being
        // shown.
        QFile::remove(platform->documents + "/metadata_templates/Default/Plain.json");
        QCoro::waitFor(catalog().refresh());
        QTRY_VERIFY(!settings().state().defaultTemplateId);
        QVERIFY(!stored("settings.default_template_id").isValid());
    }

    void writeModeViewModeAndSize() {
        combo("Metadata write mode")->setCurrentIndex(0);
        Q_EMIT combo("Metadata write mode")->activated(0);
        QCOMPARE(settings().state().mergeStrategy, MetadataMergeStrategy::replaceAll);
        QCOMPARE(stored("settings.merge_strategy").toString(), QString("replaceAll"));
        QCOMPARE(combo("Sidecar name")->currentText(), QString("IMG_1.xmp"));
        combo("Sidecar name")->setCurrentIndex(1);
        Q_EMIT combo("Sidecar name")->activated(1);
        QCOMPARE(settings().state().sidecarName, SidecarName::fileName);
        QCOMPARE(stored("settings.sidecar_name").toString(), QString("fileName"));
        QTest::mouseClick(buttonOf(card(screen(), "Photo browser"), "List"), Qt::LeftButton);
        QCOMPARE(settings().state().photoViewMode, PhotoViewMode::list);
        QCOMPARE(app->window()->mainScreen()->photoView()->viewMode(), QListView::ListMode);
        auto *text = screen()->findChild<QLabel *>("GridSizeText");
        QCOMPARE(text->text(), QString("Grid thumbnail size: Small+"));
        // No signal is emitted by hand here: a slider sends valueChanged() for changes made in
        // code as well. The label fetched before the change must show the new size, so it is
        // updated in place.
        screen()->findChild<QSlider *>("SettingsGridSize")->setValue(250);
        QCOMPARE(settings().state().photoGridSize, 250.0);
        QCOMPARE(text->text(), QString("Grid thumbnail size: Medium"));
        combo("Theme preset")->setCurrentIndex(3);
        Q_EMIT combo("Theme preset")->activated(3);
        QCOMPARE(app->preset(), AppThemePreset::navyBlue);
    }

    void errorLogSection() {
        // Destination 2 is the settings screen. It has to be the current one, since the checks
        // below ask for isVisible() and click on its widgets.
        app->window()->selectDestination(2);
        auto *section = screen()->findChild<SectionToggle *>("ErrorLogSection");
        QCOMPARE(section->text(), QString("Last 0 error(s)"));
        QCOMPARE(section->subtitle(), QString("The app keeps the last 20."));
        QVERIFY(section->y() + section->height() <= section->parentWidget()->height());
        QTest::mouseClick(section, Qt::LeftButton);
        QStringList shown;
        // Hidden labels are left out, so the text counts as found only if the click really opened
        // the section.
        for (QLabel *l : screen()->findChildren<QLabel *>())
            if (l->isVisible()) shown << l->text();
        QVERIFY(shown.contains("No errors logged yet."));
        QVERIFY(!buttonOf(screen(), "Copy Error Log")->isEnabled());
        QVERIFY(!buttonOf(screen(), "Clear Log")->isEnabled());
        // Four entries fit into the box of 220 pixels and its scroll bar stays idle; the fifth,
        // recorded further down, is the one that makes it scroll.
        for (int i = 0; i < 4; ++i) settings().recordError(QString("problem %1").arg(i));
        auto *box = screen()->findChild<QScrollArea *>("ErrorLogBox");
        QCOMPARE(box->height(), 220);
        QCOMPARE(box->verticalScrollBar()->property("idle").toBool(), true);
        settings().recordError("problem 4");
        QCOMPARE(box->verticalScrollBar()->property("idle").toBool(), false);
        QCOMPARE(section->text(), QString("Last 5 error(s)"));
        QTest::mouseClick(buttonOf(screen(), "Copy Error Log"), Qt::LeftButton);
        // The copied text runs from the newest entry to the oldest: it starts with the first of
        // the log and ends with "problem 0", the first one recorded.
        QVERIFY(platform->clipboard->text().startsWith(settings().state().errorLog.first()));
        QVERIFY(platform->clipboard->text().endsWith("  problem 0"));
        QCOMPARE(notice(), QString("Error log copied to clipboard."));
        QTest::mouseClick(buttonOf(screen(), "Clear Log"), Qt::LeftButton);
        QVERIFY(settings().state().errorLog.isEmpty());
    }

    void bugReportLines() {
        const QStringList lines = screen()->bugReport().split('\n');
        QCOMPARE(lines.first(), QString("Brantlow Metadata bug report"));
        QCOMPARE(lines.at(1), QString("Version: 1.8.0"));
        // Only the start is compared, because the rest of the line depends on the machine the test
        // runs on.
        QVERIFY2(lines.at(2).startsWith("Platform: linux "), qPrintable(lines.at(2)));
        QCOMPARE(lines.at(5), QString("Theme preset: system"));
        QCOMPARE(lines.at(6), QString("Merge strategy: mergeOverwrite"));
        QCOMPARE(lines.mid(lines.size() - 2), (QStringList{"Recent errors:", "(none)"}));
        app->window()->selectDestination(2);
        QTest::mouseClick(buttonOf(screen(), "Copy Bug Details"), Qt::LeftButton);
        QCOMPARE(platform->clipboard->text(), screen()->bugReport());
        QCOMPARE(notice(), QString("Bug report details copied to clipboard."));
    }

    void captureDialogKeys() {
        // The task ends when the dialog closes, so it is kept while the keys are sent and awaited
        // afterwards. Awaiting it here would block for good, with no one to press a key.
        QCoro::Task<> editing = screen()->editShortcut(PhotoShortcutCommand::deleteSelected);
        QTRY_VERIFY(openDialog("ShortcutCaptureDialog"));
        auto *dialog = static_cast<ShortcutCaptureDialog *>(openDialog("ShortcutCaptureDialog"));
        QCOMPARE(dialog->windowTitle(), QString("Set Delete Selected Shortcut"));
        QCOMPARE(dialog->shownLabel(), QString("Waiting for shortcut\u2026"));
        // A modifier alone is not a shortcut yet: the dialog must stay open until another key
        // comes with it.
        QTest::keyClick(dialog, Qt::Key_Shift, Qt::ShiftModifier);
        QVERIFY(dialog->isVisible());
        QTest::keyClick(dialog, Qt::Key_K, Qt::ShiftModifier | Qt::ControlModifier);
        QCoro::waitFor(editing);
        const KeyboardShortcutBinding expected{107, false, true, false, true};
        QCOMPARE(effectiveShortcut(settings().state().keyboardShortcuts, PhotoShortcutCommand::deleteSelected),
                 expected);
        // Adds one for each label with that text. Exactly one means that the old label was
        // replaced and that no other command shows the same keys.
        int shown = 0;
        for (QLabel *l : screen()->findChildren<QLabel *>()) shown += l->text() == "Ctrl+Shift+K";
        QCOMPARE(shown, 1);
        // Escape cancels, with Meta held too.
        editing = screen()->editShortcut(PhotoShortcutCommand::deleteSelected);
        QTRY_VERIFY(openDialog("ShortcutCaptureDialog"));
        QTest::keyClick(openDialog("ShortcutCaptureDialog"), Qt::Key_Escape, Qt::ControlModifier);
        QCoro::waitFor(editing);
        QCOMPARE(effectiveShortcut(settings().state().keyboardShortcuts, PhotoShortcutCommand::deleteSelected),
                 expected);
        // The new binding works on the main screen.
        testing::writeImage(dir->filePath("photos/a.jpg"));
        auto &photos = registry->get(photoBrowserControllerProvider);
        QCoro::waitFor(photos.addPaths({dir->filePath("photos/a.jpg")}));
        photos.selectAllPhotos();
        app->window()->selectDestination(0);
        // The old key must have lost its effect: the photo is selected, yet Delete leaves it in
        // the list, and the new keys then remove it.
        QTest::keyClick(app->window(), Qt::Key_Delete);
        QCOMPARE(photos.state().photos.size(), 1);
        QTest::keyClick(app->window(), Qt::Key_K, Qt::ShiftModifier | Qt::ControlModifier);
        QCOMPARE(photos.state().photos.size(), 0);
        QTest::mouseClick(buttonOf(screen(), "Reset Defaults"), Qt::LeftButton);
        // Resetting removes the stored key instead of writing the default binding under it.
        QVERIFY(!stored("settings.shortcut.deleteSelected").isValid());
    }

    void undoLastApplyFromBothPlaces() {
        testing::writeFile(platform->documents + "/rename_conventions/Default/Trip.json",
                           R"({"name": "Trip", "pattern": "trip_{sequence}"})");
        QCoro::waitFor(catalog().refresh());
        settings().setDefaultTemplateId(QString("Travel"));
        settings().setDefaultConventionId(QString("Trip"));
        // With the confirmation off, applySelection() goes straight to work; a question would find
        // no answer in this test.
        settings().setShowApplyConfirmation(false);
        auto &photos = registry->get(photoBrowserControllerProvider);
        const QString folder = dir->filePath("photos");
        QMap<QString, QByteArray> before;
        for (const char *name : {"a.jpg", "b.jpg"}) {
            testing::writeImage(folder + "/" + name);
            before.insert(name, testing::readFile(folder + "/" + name));
        }
        // Compares whole files under their original names, so it can hold only once the names are
        // back too.
        auto metadataBack = [&] {
            for (const auto &[name, bytes] : before.asKeyValueRange())
                if (testing::readFile(folder + "/" + name) != bytes) return false;
            return true;
        };
        QCoro::waitFor(photos.addPaths({folder + "/a.jpg", folder + "/b.jpg"}));
        photos.selectAllPhotos();
        MainScreen *main = app->window()->mainScreen();
        auto apply = [&] {
            // The call returns before the work is done, so isApplying() is polled, for up to 60
            // seconds instead of the usual five.
            main->applySelection();
            QTRY_VERIFY_WITH_TIMEOUT(!main->isApplying(), 60000);
        };
        apply();
        QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name), (QStringList{"trip_1.jpg", "trip_2.jpg"}));
        // The outcome notice offers to put the names and the metadata back.
        QTRY_VERIFY(notice().startsWith("Processed 2 photo(s)"));
        QPushButton *undo = buttonOf(app->window()->noticeHost(), "Undo");
        QVERIFY(undo && undo->isVisible());
        QTest::mouseClick(undo, Qt::LeftButton);
        QTRY_COMPARE(QDir(folder).entryList(QDir::Files, QDir::Name), (QStringList{"a.jpg", "b.jpg"}));
        QTRY_COMPARE(notice(), QString("Restored 2 photo(s). Put back the metadata of 2 photo(s)."));
        QVERIFY(metadataBack());
        // The photo list in the app has to follow the files back to their old names, not just the
        // folder on disk.
        QCOMPARE(photos.state().photos.first().fileName, QString("a.jpg"));

        // The settings' button asks first, naming the apply.
        apply();
        // The lambda selects nothing itself, so this second apply relies on the photos still being
        // selected after the first undo.
        app->window()->selectDestination(2);
        QTest::mouseClick(buttonOf(screen(), "Undo Last Apply"), Qt::LeftButton);
        QTRY_VERIFY(openDialog("ConfirmUndoDialog"));
        QStringList texts;
        for (QLabel *l : openDialog("ConfirmUndoDialog")->findChildren<QLabel *>()) texts << l->text();
        // The labels are joined because the sentence is looked for across the whole dialog. The
        // match begins at " in ", which leaves whatever stands before it unchecked.
        QVERIFY2(texts.join(' ').contains(" in " + folder + " (template \"Travel\", rule \"Trip\") changed 2 photo(s)"),
                 qPrintable(texts.join('|')));
        QVERIFY2(texts.join(' ').contains("the metadata of 2 photo(s) as it was before the apply"),
                 qPrintable(texts.join('|')));
        QTest::mouseClick(buttonOf(openDialog("ConfirmUndoDialog"), "Undo"), Qt::LeftButton);
        QTRY_COMPARE(QDir(folder).entryList(QDir::Files, QDir::Name), (QStringList{"a.jpg", "b.jpg"}));
        // Polled, as the names can be back before the bytes are. After the first undo a plain
        // check was enough, because the notice had already reported the metadata as restored.
        QTRY_VERIFY(metadataBack());
    }
};

BRANTLOW_TEST_MAIN(SettingsScreenTest)
#include "tst_settings_screen.moc"
