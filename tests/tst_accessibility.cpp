// The window as a screen reader, switch access or the keyboard alone use it: every control has a
// name, and its accessible action does what a click does.
#include "app/brantlow_metadata_app.h"
#include "app/root_scaffold.h"
#include "features/library/application/library_catalog_controller.h"
#include "features/main/presentation/apply_pieces.h"
#include "features/main/presentation/geotag_dialog.h"
#include "features/main/presentation/main_screen.h"
#include "features/main/presentation/photo_view.h"
#include "features/photo_browser/application/photo_browser_controller.h"
#include "features/settings/application/app_settings_controller.h"
#include "features/settings/presentation/settings_screen.h"
#include "features/workflows/presentation/workflow_editors.h"
#include "features/workflows/presentation/workflow_library_screen.h"
#include "state/providers.h"
#include "support/test_support.h"
#include "utils/background.h"
#include "utils/widgets/notices.h"
#include "utils/widgets/ui_kit.h"

#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSlider>
#include <QTimer>
#include <QTreeWidget>

using testing::openDialog;

namespace {

// Every interface below `root` that is shown.
QList<QAccessibleInterface *> shown(QAccessibleInterface *root) {
    QList<QAccessibleInterface *> out;
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface *child = root->child(i);
        // An invisible child takes its whole subtree out, so nothing on a hidden page is listed.
        // `root` itself is neither tested nor added.
        if (!child || child->state().invisible) continue;
        // A parent comes before its descendants, and each level is walked the same way, so cells
        // without a widget of their own are found too.
        out << child << shown(child);
    }
    return out;
}

// Qt keeps the interface and owns it, so callers never delete it. A null object yields null, which
// the helpers below dereference unchecked: look a widget up successfully before passing it on.
QAccessibleInterface *iface(QObject *o) { return QAccessible::queryAccessibleInterface(o); }

QString name(QObject *o) { return iface(o)->text(QAccessible::Name); }

// The action a screen reader offers first (Press, Toggle, Show Menu).
QString primaryAction(QObject *o) {
    // An object without an action interface, or with an empty list of actions, gives an empty
    // string, so a test can fail with a readable message.
    QAccessibleActionInterface *actions = iface(o)->actionInterface();
    return actions && !actions->actionNames().isEmpty() ? actions->actionNames().first() : QString();
}

// No mouse or key event is sent; the action goes through the accessibility interface alone.
// Without an explicit action the first one offered is taken, which is Press for a plain button and
// Toggle for a checkable one.
void act(QObject *o, const QString &action = {}) {
    iface(o)->actionInterface()->doAction(action.isEmpty() ? primaryAction(o) : action);
}

// The shown widget whose accessible name is `text`, of type T.
template <class T = QWidget>
T *named(QWidget *root, const QString &text) {
    // The first match in child order wins, so T matters where a control and some other widget
    // share a name. Hidden widgets do not count: a null result is how the tests prove that a
    // collapsed section no longer shows its content.
    for (T *w : root->findChildren<T *>())
        if (w->isVisible() && name(w) == text) return w;
    return nullptr;
}

}  // namespace

// Each test starts from a fresh folder, platform, registry and window, with one metadata template,
// one rename rule and three selected photos. The tests operate controls through their accessible
// interfaces or keys and read the effect back from the controllers and screens.
class AccessibilityTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<testing::TestPlatform> platform;
    // The window is built on this registry, so the controllers fetched from it are the ones the
    // window works with: a change made by a test reaches the screen, and one made on the screen
    // can be read here.
    std::unique_ptr<Registry> registry;
    std::unique_ptr<BrantlowMetadataApp> app;

    RootScaffold *window() { return app->window(); }
    MainScreen *mainScreen() { return window()->mainScreen(); }
    WorkflowLibraryScreen *workflows() { return window()->workflowLibraryScreen(); }
    AppSettingsController &settings() { return registry->get(appSettingsControllerProvider); }
    PhotoBrowserController &photos() { return registry->get(photoBrowserControllerProvider); }

    void library(const QString &relative, const QByteArray &json) {
        // The path is relative to the documents folder. `init` has already loaded the catalogue,
        // so a test that adds a file refreshes it afterwards.
        testing::writeFile(platform->documents + "/" + relative, json);
    }
    void addPhotos(int n) {
        QStringList paths;
        for (int i = 0; i < n; ++i) {
            // `addPhotos(3)` writes IMG_0.jpg, IMG_1.jpg and IMG_2.jpg. Several tests name
            // IMG_1.jpg and expect it in row 1.
            paths << dir->filePath(QString("photos/IMG_%1.jpg").arg(i));
            testing::writeImage(paths.last());
        }
        // Blocks until the coroutine is done, so the photos can be selected or counted as soon as
        // this returns.
        QCoro::waitFor(photos().addPaths(paths));
    }

    // The states a user meets: each screen, the workflows of both kinds, the editors.
    QList<std::pair<QString, std::function<QWidget *()>>> states() {
        // Each entry pairs a label for failure messages with a function that brings the state up
        // and returns its root widget. The functions are called again after a press has changed
        // the screen or closed a dialog, so they must set what they need each time and not merely
        // flip it.
        return {
            {"main",
             [this] {
                 window()->selectDestination(0);
                 // The click depends on the button's text, so a repeated call does not press a
                 // button that reads otherwise by then. The open panel offers "Hide" instead, as
                 // `keyboardAlone` expects.
                 if (auto *open = testing::buttonOf(mainScreen(), "Preview")) open->click();
                 return window();
             }},
            {"workflows metadata",
             [this] {
                 window()->selectDestination(1);
                 workflows()->setKind(WorkflowLibraryScreen::Kind::metadata);
                 return window();
             }},
            {"workflows rename",
             [this] {
                 window()->selectDestination(1);
                 workflows()->setKind(WorkflowLibraryScreen::Kind::rename);
                 return window();
             }},
            {"settings",
             [this] {
                 window()->selectDestination(2);
                 auto *log = window()->settingsScreen()->findChild<SectionToggle *>("ErrorLogSection");
                 // A click on an expanded section would collapse it and take its controls out of
                 // the checks.
                 if (!log->isChecked()) log->click();
                 return window();
             }},
            {"template editor",
             [this] {
                 auto *editor = new MetadataTemplateEditorDialog(std::nullopt, window());
                 // `done()` honours this attribute as `close()` does, so `closeDialogs` also
                 // disposes of the editor and no test has to keep its pointer.
                 editor->setAttribute(Qt::WA_DeleteOnClose);
                 editor->show();
                 return editor;
             }},
            {"rename editor",
             [this] {
                 auto *editor = new RenameRuleEditorDialog(std::nullopt, window());
                 editor->setAttribute(Qt::WA_DeleteOnClose);
                 editor->show();
                 return editor;
             }},
            {"GPS tracks",
             [this] {
                 GeotagPlan plan;
                 // The load report is supplied as text, so no GPX file has to exist and ExifTool
                 // is not started. It describes two points ten minutes apart.
                 plan.track = parseTrackLoad(
                     "Loaded 2 points from XML-format GPS track log file '/t.gpx'\n"
                     "    2024:05:01 09:00:00.000 UTC - lat=38.71 lon=-9.14\n"
                     "    2024:05:01 09:10:00.000 UTC - lat=38.72 lon=-9.13\n");
                 auto *dialog = new GeotagDialog(plan, photos().state().selectedPhotos(), 0, RawMetadata::sidecar,
                                                 nullptr, window());
                 dialog->setAttribute(Qt::WA_DeleteOnClose);
                 dialog->show();
                 return dialog;
             }},
        };
    }

    void closeDialogs() {
        // Dialogs that are hidden are left alone; the shown ones end as Rejected, not as accepted
        // input.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible()) d->done(QDialog::Rejected);
        // Lets the events queued by the closing run before the next state is shown or the window
        // is taken down.
        QApplication::processEvents();
    }

private Q_SLOTS:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        platform = std::make_unique<testing::TestPlatform>(dir->path());
        // The library files must lie on disk before the catalogue refresh below, which is what
        // brings them into the window.
        testing::writeFile(platform->documents + "/metadata_templates/Default/Travel.json",
                           R"({"name": "Travel", "isFavorite": true, "fields": {"XMP.Title": "Harbour"}})");
        testing::writeFile(platform->documents + "/rename_conventions/Default/Trip.json",
                           R"({"name": "Trip", "isFavorite": false, "pattern": "{title}_{sequence:3}"})");
        registry = std::make_unique<Registry>(platform->platform);
        app = std::make_unique<BrantlowMetadataApp>(*registry, [] { return false; });
        // Both loads are awaited before anything is set, so the defaults chosen below are applied
        // to loaded settings and refer to items the catalogue has read.
        QCoro::waitFor(settings().loaded());
        QCoro::waitFor(registry->get(libraryCatalogControllerProvider).refresh());
        // Gives the error log section an entry to show.
        settings().recordError("Failed to read metadata for IMG_1.jpg");
        // The ids are the file names without folder and extension: Travel.json has the id
        // "Travel".
        settings().setDefaultTemplateId(QString("Travel"));
        settings().setDefaultConventionId(QString("Trip"));
        window()->resize(1300, 900);
        app->show();
        // The helpers filter by visibility, so before the window is exposed they would find
        // nothing.
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        addPhotos(3);
        // Tests that count picks clear this selection first; those that need selected photos, such
        // as the GPS dialog, use it as it is.
        photos().selectAllPhotos();
    }
    void cleanup() {
        // The order matters: dialogs are children of the window, the app holds on to the registry
        // it was given, and background work may still need the registry after the window has gone.
        // The registry therefore goes last.
        closeDialogs();
        app.reset();
        waitForBackgroundWork();
        registry.reset();
    }

    // Every control a user can reach has a name to speak, and every button an action.
    void everyControlHasANameAndAnAction() {
        // The roles a user operates. Roles outside this set, scroll bars for one, are covered by
        // the third pass below if they can take the focus or are scroll bars.
        const QSet<QAccessible::Role> controls{
            QAccessible::Button,       QAccessible::CheckBox, QAccessible::RadioButton,
            QAccessible::ButtonMenu,   QAccessible::ComboBox, QAccessible::Slider,
            QAccessible::EditableText, QAccessible::Grip,     QAccessible::List};
        for (const auto &[state, show] : states()) {
            QWidget *root = show();
            // Lets pending layout and show events run, as the tree lists only what is visible by
            // now.
            QApplication::processEvents();
            int checked = 0;
            for (QAccessibleInterface *a : shown(iface(root))) {
                auto *w = qobject_cast<QWidget *>(a->object());
                // Photo cells and table rows have no widget behind them, so they drop out here and
                // are checked for a name in the third pass.
                if (!w || !controls.contains(a->role())) continue;
                ++checked;
                const QString what = state + ": " + w->metaObject()->className() + " " + w->objectName();
                QVERIFY2(!a->text(QAccessible::Name).trimmed().isEmpty(), qPrintable(what));
                // A disabled control still needs a name but may offer no action. Text fields and
                // lists are exempt because they are worked through their text and their items.
                if (a->role() != QAccessible::EditableText && a->role() != QAccessible::List && w->isEnabled())
                    QVERIFY2(a->actionInterface() && !a->actionInterface()->actionNames().isEmpty(), qPrintable(what));
            }
            // Without a lower bound, a state that failed to show anything would pass, since the
            // loop would have had nothing to check.
            QVERIFY2(checked >= 4, qPrintable(state));
            // Every widget that takes the focus from the keyboard is in the tree with a name.
            for (QWidget *w : root->findChildren<QWidget *>()) {
                // Testing the Tab bit leaves out widgets that take the focus by click only. A
                // widget with a focus proxy hands the focus on, and the proxy is examined in its
                // own right.
                if (!w->isVisible() || !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy()) continue;
                // A scroll area accepts Tab by default just so that keys can scroll it; it is a
                // container and needs no name here.
                if (qobject_cast<QScrollArea *>(w)) continue;
                QVERIFY2(!name(w).trimmed().isEmpty(),
                         qPrintable(state + ": " + w->metaObject()->className() + " " + w->objectName()));
            }
            // So is everything a screen reader is told may take the focus (cells included), and
            // every scroll bar.
            for (QAccessibleInterface *a : shown(iface(root))) {
                if (!a->state().focusable && a->role() != QAccessible::ScrollBar) continue;
                // A cell may have no object of its own; its parent's object then tells the failure
                // message where it sits.
                QObject *o = a->object() ? a->object() : a->parent()->object();
                QVERIFY2(!a->text(QAccessible::Name).trimmed().isEmpty(),
                         qPrintable(state + ": role " + QString::number(a->role()) + " in " +
                                    o->metaObject()->className() + " " + o->objectName()));
            }
            // Editors opened for this state must be gone before the next one, or they would stay
            // on top of the window.
            closeDialogs();
        }
    }

    // One object at a time says it has the focus (a list that has it, and its current row): the
    // metadata list's current row only while the list has it. A destination of the navigation can
    // still be given the focus once another has had it.
    void oneObjectHasTheFocus() {
        // Collects the names of focused objects but skips one whose focus child is also focused.
        // When the metadata list has the focus, both the list and its current row say so, and only
        // the row is counted.
        const auto focusedObjects = [this] {
            QStringList out;
            for (QAccessibleInterface *a : shown(iface(window())))
                if (QAccessibleInterface *child = a->focusChild();
                    a->state().focused && !(child && child != a && child->state().focused))
                    out << a->text(QAccessible::Name);
            return out;
        };
        // Moving to the first photo makes its metadata the content of the list. That content
        // arrives later, hence the wait, and more than one row is needed because row 1 is used
        // next.
        mainScreen()->photoView()->setFocus();
        QTest::keyClick(mainScreen()->photoView(), Qt::Key_Home);
        auto *tree = mainScreen()->findChild<QTreeWidget *>("MetadataList");
        QTRY_VERIFY(tree && tree->isVisible() && tree->topLevelItemCount() > 1);
        tree->setFocus();
        tree->setCurrentItem(tree->topLevelItem(1));
        QCOMPARE(focusedObjects().size(), 1);
        // The spoken name begins with the row's first column; further text may follow, so the
        // start alone is compared.
        QVERIFY(focusedObjects().first().startsWith(tree->topLevelItem(1)->text(0)));

        auto *nav = window()->navigationButton(0);
        nav->setFocus(Qt::TabFocusReason);
        // The tree still has a current row at this point. If that row went on reporting the focus,
        // the list would hold two names instead of "Main" alone.
        QCOMPARE(focusedObjects(), QStringList{"Main"});
        tree->setFocus();  // the row it was on comes back with the focus
        QCOMPARE(tree->currentItem(), tree->topLevelItem(1));

        nav->setFocus(Qt::TabFocusReason);
        for (int i = 1; i < 3; ++i) {
            auto *other = window()->navigationButton(i);
            QVERIFY(iface(other)->state().focusable);
            // This moves the focus without pressing. An arrow key on a navigation button, by
            // contrast, also chooses the destination, as `keyboardAlone` shows.
            iface(other)->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
            QVERIFY(other->hasFocus());
            // Puts the focus back on the first destination, so each of the other two is reached
            // from the same starting point.
            nav->setFocus(Qt::TabFocusReason);
        }
        QCOMPARE(window()->selectedIndex(), 0);  // the focus alone chooses nothing
    }

    // Each button's action, run through the accessibility interface, emits clicked as a click
    // does, on every screen: a new button cannot miss it. Menus and dialogs it opens are closed.
    void everyButtonActionClicks() {
        // Every 30 ms the active popup is closed. Timers also fire inside a nested event loop, so
        // a menu that ran one could not hold the test up.
        QTimer closer;
        closer.setInterval(30);
        connect(&closer, &QTimer::timeout, [] {
            if (QWidget *popup = QApplication::activePopupWidget()) popup->close();
        });
        closer.start();
        for (const auto &[state, show] : states()) {
            // A press may close and delete the dialog under test; the guarded pointer then reads
            // null, which the loop below uses as its sign to open the dialog again.
            QPointer<QWidget> root = show();
            QApplication::processEvents();
            // The names are kept beside the pointers so that a button can be found again in a
            // reopened dialog. Navigation buttons are left out because pressing one would replace
            // the screen under test.
            QList<QPointer<QAbstractButton>> buttons;
            QStringList names;
            for (QAbstractButton *b : root->findChildren<QAbstractButton *>())
                if (!qobject_cast<NavigationButton *>(b) && name(b) != "Open documentation") {
                    buttons << b;
                    names << name(b);
                }
            int pressed = 0;
            for (qsizetype i = 0; i < buttons.size(); ++i) {
                // A dialog that a button closed opens again, for its next button.
                if (!root || !root->isVisible()) {
                    // The name is taken from the saved list, as the old button may already be
                    // deleted and could no longer be asked.
                    const QString next = names[i];
                    closeDialogs();
                    root = show();
                    QApplication::processEvents();
                    // Cleared first, so a button that the reopened dialog does not show is skipped
                    // and no stale pointer is pressed. If several visible buttons share the name,
                    // the last one found is used.
                    buttons[i] = nullptr;
                    for (QAbstractButton *b : root->findChildren<QAbstractButton *>())
                        if (b->isVisible() && name(b) == next) buttons[i] = b;
                }
                const QPointer<QAbstractButton> b = buttons[i];
                // Hidden, disabled and vanished buttons are passed over and do not add to
                // `pressed`; the minimum after the loop catches a state where nearly all were
                // skipped.
                if (!b || !b->isVisible() || !b->isEnabled()) continue;
                QSignalSpy clicked(b.data(), &QAbstractButton::clicked);
                const QString what = state + ": " + name(b);
                const QString action = primaryAction(b);
                QVERIFY2(action == QAccessibleActionInterface::pressAction() ||
                             action == QAccessibleActionInterface::toggleAction(),
                         qPrintable(what + " " + action));
                // Holds in both directions: a checkable button must offer Toggle first, and a
                // button that offers Toggle first must be checkable. A screen reader would
                // otherwise announce the wrong kind of control.
                QCOMPARE(action == QAccessibleActionInterface::toggleAction(), b->isCheckable());
                act(b);
                // A button that its own press has deleted counts as done, since its signals can no
                // longer be read. For the others exactly one `clicked` is required, so an action
                // that fires twice fails as well.
                QTRY_VERIFY2(!b || clicked.count() == 1, qPrintable(what));
                ++pressed;
                // A dialog stays open for its next button. On the window, whatever the press
                // opened is closed and the state is set up again, because the press may have
                // switched a view or collapsed a section.
                if (root != window()) continue;
                closeDialogs();
                show();
            }
            QVERIFY2(pressed >= 3, qPrintable(state));
            closeDialogs();
        }
    }

    // The checkable controls, each with the effect of a click.
    void checkableControlsTakeEffect() {
        window()->selectDestination(1);
        act(named(workflows(), "Rename"));
        QCOMPARE(workflows()->kind(), WorkflowLibraryScreen::Kind::rename);
        // The search field's name follows the kind, so finding it shows that the page itself
        // changed and not just the stored value.
        QVERIFY(named(workflows(), "Search Rename Rules"));
        act(named(workflows(), "Metadata"));
        QCOMPARE(workflows()->kind(), WorkflowLibraryScreen::Kind::metadata);
        act(named(workflows(), "Favorites"));
        QVERIFY(workflows()->favoritesOnly());
        // The same action run a second time must undo the first, as a second click would.
        act(named(workflows(), "Favorites"));
        QVERIFY(!workflows()->favoritesOnly());

        // A photo's cell toggles as a click on it does; the cells say which are picked.
        window()->selectDestination(0);
        // `init` picked all three photos; from an empty selection, one toggle has to give exactly
        // one pick.
        photos().clearSelection();
        QAccessibleInterface *list = iface(mainScreen()->photoView());
        QAccessibleInterface *cell = nullptr;
        // Found by name and not by position, so the step does not rest on the order of the cells.
        for (int i = 0; i < list->childCount(); ++i)
            if (list->child(i)->text(QAccessible::Name) == "IMG_1.jpg") cell = list->child(i);
        QVERIFY(cell && cell->actionInterface());
        cell->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(photos().state().selectedPhotos().size(), 1);
        QCOMPARE(photos().state().selectedPhotos().first().fileName, QString("IMG_1.jpg"));
        // The interface fetched before the toggle is asked again here and further down. It must
        // report the present state, not the one it had when it was fetched.
        QVERIFY(cell->state().selected);
        cell->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(photos().state().selectedPhotos().size(), 0);
        photos().selectAllPhotos();  // and the other way: the cells follow the photos
        QVERIFY(cell->state().selected);

        // The list's selection is the picked photos: rows of a one-column table.
        QAccessibleTableInterface *table = list->tableInterface();
        QVERIFY(table);
        // The steps below take the number of picks from 3 to 2 with one row removed, to 0 with the
        // column removed, to 1 with the row selected and back to 3 with the column selected.
        QCOMPARE(table->selectedRowCount(), 3);
        QVERIFY(table->isColumnSelected(0));
        // With a single column, a cell's child index is also its row number, which the next two
        // checks confirm from both sides.
        const int row = list->indexOfChild(cell);
        QCOMPARE(table->cellAt(row, 0), cell);
        QCOMPARE(cell->tableCellInterface()->rowIndex(), row);
        QVERIFY(table->unselectRow(row));
        QCOMPARE(photos().state().selectedPhotos().size(), 2);
        QVERIFY(!table->isRowSelected(row) && !cell->state().selected);
        QVERIFY(!table->selectedRows().contains(row));
        QVERIFY(table->unselectColumn(0));
        QCOMPARE(photos().state().selectedPhotos().size(), 0);
        QVERIFY(table->selectRow(row));
        QCOMPARE(photos().state().selectedPhotos().first().fileName, QString("IMG_1.jpg"));
        QCOMPARE(table->selectedCells(), QList<QAccessibleInterface *>{cell});
        // The child count is one past the last row. Such a request must be refused with false, so
        // callers can tell that nothing was selected.
        QVERIFY(!table->selectRow(list->childCount()));
        QVERIFY(table->selectColumn(0));
        QCOMPARE(photos().state().selectedPhotos().size(), 3);

        act(named(mainScreen(), "List"));
        // The stored setting and the view's actual mode are compared separately, as one could
        // change without the other.
        QCOMPARE(settings().state().photoViewMode, PhotoViewMode::list);
        QCOMPARE(mainScreen()->photoView()->viewMode(), QListView::ListMode);
        act(named(mainScreen(), "Grid"));
        QCOMPARE(settings().state().photoViewMode, PhotoViewMode::grid);

        window()->selectDestination(2);
        auto *settingsScreen = window()->settingsScreen();
        auto *log = settingsScreen->findChild<SectionToggle *>("ErrorLogSection");
        QCOMPARE(iface(log)->state().expanded, false);
        act(log);
        // The button is visible only while the section is expanded, so it serves as proof that the
        // action had its effect.
        QVERIFY(named(settingsScreen, "Copy Error Log"));
        QCOMPARE(iface(log)->state().expanded, true);
        act(log);
        QVERIFY(!named(settingsScreen, "Copy Error Log"));
        // The present value is remembered and later compared with its opposite, so the test does
        // not depend on the default.
        const bool confirm = settings().state().showApplyConfirmation;
        QAbstractButton *confirmSwitch = nullptr;
        // Matched by its state and by a word in its name, regardless of case, instead of by the
        // full label. If several switches matched, the last would be used.
        for (auto *s : settingsScreen->findChildren<SwitchButton *>())
            if (s->isChecked() == confirm && name(s).contains("confirmation", Qt::CaseInsensitive)) confirmSwitch = s;
        QVERIFY(confirmSwitch);
        // Assistive technology gets to know the switch as a check box, a role whose checked state
        // it can announce.
        QCOMPARE(iface(confirmSwitch)->role(), QAccessible::CheckBox);
        act(confirmSwitch);
        QCOMPARE(settings().state().showApplyConfirmation, !confirm);

        // Lives on the stack, unlike the editors made in `states`, so it must not be given the
        // delete-on-close attribute.
        MetadataTemplateEditorDialog editor(std::nullopt, window());
        editor.show();
        QVERIFY(!editor.isGroupExpanded("EXIF"));
        act(named<SectionToggle>(&editor, "EXIF"));
        QVERIFY(editor.isGroupExpanded("EXIF"));
        // This lookup works only after the group has been expanded, because hidden widgets are not
        // found. Turning the field on is in turn what makes its value editor appear.
        act(named<SwitchButton>(&editor, "EXIF.ISO"));
        QVERIFY(editor.selectedFields().contains("EXIF.ISO"));
        QVERIFY(named<QLineEdit>(&editor, "EXIF.ISO value"));
        act(named<SectionToggle>(&editor, "EXIF"));
        QVERIFY(!editor.isGroupExpanded("EXIF"));
    }

    // Cards press like buttons (the editor opens); the preview's boundary steps with Increase.
    void cardsAndGripAct() {
        window()->selectDestination(1);
        QWidget *card = nullptr;
        // The role and name alone could also fit an ordinary button, so the class is checked as
        // well to make sure that the card itself is pressed.
        for (QAccessibleInterface *a : shown(iface(workflows())))
            if (a->role() == QAccessible::Button && a->text(QAccessible::Name) == "Travel" &&
                a->object()->inherits("TapFrame"))
                card = qobject_cast<QWidget *>(a->object());
        QVERIFY(card);
        act(card);
        // The editor opens after the action has returned, so its presence has to be waited for.
        QTRY_VERIFY(openDialog("MetadataTemplateEditor"));
        closeDialogs();

        window()->selectDestination(0);
        QTest::mouseClick(testing::buttonOf(mainScreen(), "Preview"), Qt::LeftButton);
        auto *grip = mainScreen()->findChild<ResizeGrip *>("RenamePreviewGrip");
        QTRY_VERIFY(grip->isVisible());
        QCOMPARE(iface(grip)->role(), QAccessible::Slider);
        auto *panel = mainScreen()->findChild<RenamePreviewPanel *>();
        // A small stored height gives the panel a known start. The wait then lets the layout catch
        // up; otherwise `before` could be a stale height and the later comparison would prove
        // nothing.
        settings().setRenamePreviewHeight(40);
        QTRY_COMPARE(panel->shownRowsHeight(), panel->rowsHeight());
        const int before = panel->shownRowsHeight();
        act(grip, QAccessibleActionInterface::increaseAction());
        QTRY_VERIFY(panel->shownRowsHeight() > before);
        // The new height must also reach the settings, not just the widget on the screen.
        QCOMPARE(settings().state().renamePreviewHeight, panel->rowsHeight());
    }

    // Through the accessibility interface alone, as a screen reader or switch access drives it:
    // combo boxes set by their items' Press, the item menu opened and used, the search field set
    // as editable text, notices announced as such, cells that say what they show.
    void throughTheAccessibilityInterfaceAlone() {
        // A second rule is needed because "Trip" is already the default: choosing it would change
        // nothing that could be observed.
        library("rename_conventions/Default/Dated.json", R"({"name": "Dated", "pattern": "{year}_{sequence}"})");
        QCoro::waitFor(registry->get(libraryCatalogControllerProvider).refresh());
        // A combo box of the main screen, and one of Settings.
        const auto choose = [](QComboBox *combo, const QString &text) {
            // The checks in this lambda return from the lambda alone. A failure marks the test as
            // failed, but the calling function continues with its next statement.
            QAccessibleInterface *box = iface(combo);
            QCOMPARE(box->role(), QAccessible::ComboBox);
            for (int i = 0; i < box->childCount(); ++i) {
                QAccessibleInterface *item = box->child(i);
                // Compares the end of the name, so an entry whose spoken name has something in
                // front of the text is still found.
                if (!item->text(QAccessible::Name).endsWith(text)) continue;
                QCOMPARE(item->role(), QAccessible::ListItem);
                // The index must lead to the child and the child back to the same index; a screen
                // reader relies on both to say where an item stands in the list.
                QCOMPARE(box->indexOfChild(item), i);
                item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
                QVERIFY(item->state().selected);
                return;
            }
            QFAIL(qPrintable("no item " + text));
        };
        window()->selectDestination(0);
        choose(named<QComboBox>(mainScreen(), "Naming convention"), "Dated");
        QCOMPARE(mainScreen()->effectiveConvention()->name(), QString("Dated"));
        // "Copy to folder..." asks for the folder, then stands chosen.
        platform->dialogs->folderAnswers.push_back(dir->filePath("archive"));
        {
            QComboBox *destination = named<QComboBox>(mainScreen(), "Destination");
            QAccessibleInterface *box = iface(destination);
            // The entry that asks for a folder is the last one, which the following line confirms
            // by its text.
            QAccessibleInterface *copy = box->child(box->childCount() - 1);
            QCOMPARE(copy->text(QAccessible::Name), QString("Copy to folder..."));
            // The scripted answer was queued beforehand, since the dialog takes it from the queue
            // when it is asked. Asking happens after the press, so the setting is waited for.
            copy->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            QTRY_COMPARE(settings().state().copyFolder, dir->filePath("archive"));
            // The box shows just the last part of the path, while the setting holds the whole of
            // it.
            QCOMPARE(destination->currentText(), QString("Copy to archive"));
        }
        window()->selectDestination(2);
        choose(named<QComboBox>(window()->settingsScreen(), "Metadata write mode"), "Replace all metadata");
        QCOMPARE(settings().state().mergeStrategy, MetadataMergeStrategy::replaceAll);

        // The item menu opens without holding the call up, and its items are pressed.
        window()->selectDestination(1);
        workflows()->setKind(WorkflowLibraryScreen::Kind::rename);
        QWidget *more = nullptr;
        // The cards' menu buttons share this object name, so the visible ones are picked out and
        // the last of them is kept. Any of them would do, as the rename kind is shown and its
        // items open the same editor.
        for (QToolButton *b : workflows()->findChildren<QToolButton *>("MoreActions"))
            if (b->isVisible()) more = b;
        QVERIFY(more);
        act(more);
        QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
        // The open menu is in the tree, a child of the application, as it says.
        QAccessibleInterface *menu = iface(QApplication::activePopupWidget());
        // The popup is reached through the application object. The checks cover both directions,
        // from the menu up to its parent and from the parent down to the menu, because a reader
        // may walk the tree either way.
        QAccessibleInterface *application = iface(qApp);
        QCOMPARE(menu->parent(), application);
        QVERIFY(application->indexOfChild(menu) >= 0);
        QCOMPARE(application->child(application->indexOfChild(menu)), menu);
        QCOMPARE(application->focusChild(), menu);
        QAccessibleInterface *duplicate = nullptr;
        for (int i = 0; i < menu->childCount(); ++i)
            if (menu->child(i)->text(QAccessible::Name) == "Duplicate") duplicate = menu->child(i);
        QVERIFY(duplicate && duplicate->actionInterface());
        // Having an action interface is not enough: it must list Press, the action that is run
        // next.
        QVERIFY(duplicate->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        duplicate->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(openDialog("RenameRuleEditor"));
        closeDialogs();

        // The search field, set as editable text, filters as typing does.
        QLineEdit *search = named<QLineEdit>(workflows(), "Search Rename Rules");
        QVERIFY(iface(search)->editableTextInterface());
        // Three characters go in at position 0 and the same range, 0 to 3, is deleted below. That
        // leaves the field empty, so "Trip", which the filter had excluded, has to come back.
        iface(search)->editableTextInterface()->insertText(0, "Dat");
        QTRY_VERIFY(!workflows()->cardNames().isEmpty());
        for (const QString &n : workflows()->cardNames()) QVERIFY2(n.contains("Dat"), qPrintable(n));
        iface(search)->editableTextInterface()->deleteText(0, 3);
        QTRY_VERIFY(workflows()->cardNames().contains("Trip"));

        // A notice is a notification, named by its text, and stays while its button has the focus.
        showNotice(window(), {.text = QStringLiteral("Processed 1 photo(s)"),
                              .durationMs = 300,
                              .actionLabel = QStringLiteral("Undo"),
                              .action = [] {}});
        QWidget *notice = window()->findChild<QWidget *>("Notice");
        QTRY_VERIFY(notice->isVisible());
        QCOMPARE(iface(notice)->role(), QAccessible::Notification);
        QCOMPARE(name(notice), QString("Processed 1 photo(s)"));
        // A widget in an inactive window does not become the application's focus widget, so the
        // window must be active before the button is focused.
        window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window()));
        testing::buttonOf(notice, "Undo")->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), testing::buttonOf(notice, "Undo"));
        // Twice the notice's 300 ms, so without the focus on its button it would be gone by now.
        QTest::qWait(600);
        QVERIFY(notice->isVisible());
        // Removed by hand, as the focus would go on holding it over the steps that follow.
        window()->noticeHost()->dismiss();

        // The photo cells say what the cards show, and are not shown while another screen is.
        testing::writeFile(dir->filePath("photos/IMG_7.NEF"), testing::readFile(testing::fixture("raw/nikon-d70.nef")));
        // Shares its base name with the NEF written just before, which is what makes the RAW cell
        // announce the pair.
        testing::writeImage(dir->filePath("photos/IMG_7.JPG"));
        testing::writeFile(dir->filePath("photos/broken.jpg"), "not an image");
        QCoro::waitFor(photos().addPaths({dir->filePath("photos/IMG_7.NEF"), dir->filePath("photos/IMG_7.JPG"),
                                          dir->filePath("photos/broken.jpg")}));
        photos().clearSelection();
        window()->selectDestination(0);
        QAccessibleInterface *list = iface(mainScreen()->photoView());
        // The three photos from `init` come first, then IMG_7.NEF at 3, IMG_7.JPG at 4 and
        // broken.jpg at 5. The pair keeps two cells.
        QCOMPARE(list->childCount(), 6);
        QCOMPARE(list->child(3)->text(QAccessible::Name), QString("IMG_7.NEF, RAW+JPG"));
        // The name changes only once loading the preview has failed, so this one is waited for
        // while the RAW cell's name is compared at once.
        QTRY_COMPARE(list->child(5)->text(QAccessible::Name), QString("broken.jpg, Preview unavailable"));
        QVERIFY(!list->child(0)->state().invisible);
        window()->selectDestination(1);
        QVERIFY(list->child(0)->state().invisible);
    }

    // From the keyboard alone: Tab walks the main screen top to bottom, Space picks the photo the
    // keys are on, and a focused card opens with Enter.
    void keyboardAlone() {
        // Opens the rename preview first: its grip, its Hide button and its rows are among the
        // stops expected below.
        QTest::mouseClick(testing::buttonOf(mainScreen(), "Preview"), Qt::LeftButton);
        window()->activateWindow();
        QStringList order;
        QWidget *start = named(mainScreen(), "Pick Photos");
        start->setFocus();
        // The focus chain is a ring, so the walk ends when it comes back to the start; the limit
        // of 60 names ends it if that does not happen. Widgets that Tab would not stop at are
        // passed over without being counted.
        for (QWidget *w = start; order.size() < 60; w = w->nextInFocusChain()) {
            if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)) continue;
            if (w == start && !order.isEmpty()) break;
            // (A combo box speaks its choice as its name on Linux, its label through a relation.)
            order << (w->accessibleName().isEmpty() ? name(w) : w->accessibleName());
        }
        const QStringList expected{"Pick Photos",
                                   "Add Folder With Subfolders",
                                   "Select all photos",
                                   "Clear selection",
                                   "Remove selected photos",
                                   "Grid",
                                   "Metadata template",
                                   "Naming convention",
                                   "Photos",
                                   "Resize rename preview",
                                   "Hide",
                                   "Rename preview rows",
                                   "Apply"};
        // The expected names must appear in this order, but other stops may lie between them. A
        // missing name gives -1, which is not greater than even the initial -1, so it fails too.
        int at = -1;
        for (const QString &e : expected) {
            const int found = int(order.indexOf(e));
            QVERIFY2(found > at, qPrintable(e + " in " + order.join(", ")));
            at = found;
        }
        // On to the navigation: Tab reaches its chosen destination, the arrows the others.
        QVERIFY2(order.contains("Main"), qPrintable(order.join(", ")));
        window()->navigationButton(0)->setFocus();
        // Here the arrow key does both: it moves the focus and switches the screen.
        QTest::keyClick(window()->navigationButton(0), Qt::Key_Right);
        QCOMPARE(window()->selectedIndex(), 1);
        QCOMPARE(QApplication::focusWidget(), window()->navigationButton(1));
        window()->selectDestination(0);

        photos().clearSelection();
        auto *view = mainScreen()->photoView();
        view->setFocus();
        // The arrow keys move through the photos without picking them.
        QTest::keyClick(view, Qt::Key_Home);
        // Home goes to row 0 and Right to row 1, which is IMG_1.jpg.
        QTest::keyClick(view, Qt::Key_Right);
        QCOMPARE(view->currentIndex().row(), 1);
        QCOMPARE(photos().state().selectedPhotos().size(), 0);
        QVERIFY(mainScreen()->focusedPhotoPath()->endsWith("IMG_1.jpg"));  // its metadata shows
        QTest::keyClick(view, Qt::Key_Space);
        QCOMPARE(photos().state().selectedPhotos().size(), 1);
        QVERIFY(photos().state().selectedPhotos().first().fileName == "IMG_1.jpg");
        // A second Space on the same photo takes the pick back, which also leaves nothing selected
        // for the next step.
        QTest::keyClick(view, Qt::Key_Space);
        QCOMPARE(photos().state().selectedPhotos().size(), 0);

        // Enter presses a focused button, as Space does.
        QWidget *selectAll = named(mainScreen(), "Select all photos");
        selectAll->setFocus();
        QTest::keyClick(selectAll, Qt::Key_Return);
        // Nothing was picked before the key press, so three picks can only come from the button.
        QTRY_COMPARE(photos().state().selectedPhotos().size(), 3);

        window()->selectDestination(1);
        QWidget *card = named<TapFrame>(workflows(), "Travel");
        QVERIFY(card);
        card->setFocus();
        QTest::keyClick(card, Qt::Key_Return);
        QTRY_VERIFY(openDialog("MetadataTemplateEditor"));
    }

    // At the smallest window, by keys: Destination keeps the focus through "Copy to folder...";
    // its choices and the clock shift elide rather than cut, their full texts kept.
    void smallestWindowByKeys() {
        window()->resize(720, 560);
        window()->activateWindow();
        // Key focus needs an active window, and activation may take a moment to be granted by the
        // window system.
        QTRY_VERIFY(window()->isActiveWindow());
        auto *bar = mainScreen()->findChild<WorkflowBar *>("WorkflowBar");
        QComboBox *destination = bar->destinationSelector();
        destination->setFocus();
        // The folder's name is long enough that "Copy to ..." cannot fit at the width set further
        // down.
        platform->dialogs->folderAnswers.push_back(dir->filePath("Archive of the long summer trip"));
        QTest::keyClick(destination, Qt::Key_Space);
        QTRY_VERIFY(destination->view()->isVisible());
        // End moves to the last entry, the one that asks for a folder; its text is verified before
        // Return confirms it.
        QTest::keyClick(destination->view(), Qt::Key_End);
        QCOMPARE(destination->view()->currentIndex().data().toString(), QString("Copy to folder..."));
        QTest::keyClick(destination->view(), Qt::Key_Return);
        QTRY_COMPARE(destination->currentText(), QString("Copy to Archive of the long summer trip"));
        // The list's popup and the folder request come in between, and the focus has to return to
        // the box afterwards. Otherwise a keyboard user would have to start over.
        QTRY_COMPARE(QApplication::focusWidget(), destination);
        QTest::keyClick(destination, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() && QApplication::focusWidget() != destination);

        // The bar hands out a plain `QComboBox` pointer. The cast is valid as long as the bar
        // creates this selector as an `ElidedComboBox`.
        auto *shown = static_cast<ElidedComboBox *>(destination);
        destination->setFixedWidth(220);  // as narrow as beside the other selectors
        // The drawn text must differ from the full one and contain the ellipsis character, which
        // rules out text that is simply cut off at the edge.
        QVERIFY2(shown->shownText() != shown->currentText() && shown->shownText().contains(QChar(0x2026)),
                 qPrintable(shown->shownText()));
        QVERIFY(shown->shownText().startsWith("Copy to") && shown->shownText().endsWith("trip"));  // the middle goes
        QVERIFY(destination->toolTip().contains(dir->filePath("Archive of the long summer trip")));
        // What is spoken stays complete even when the drawn text is shortened.
        QCOMPARE(iface(destination)->text(QAccessible::Value), destination->currentText());

        // The shift is given in seconds: 30 * 60 + 15 is 1815, and its negative is spoken as
        // -0:30:15.
        mainScreen()->setClockShift({-(30 * 60 + 15), true});
        auto *clock = mainScreen()->findChild<ElidedButton *>("ClockShiftButton");
        QTRY_VERIFY(clock->width() > 0);
        QCOMPARE(name(clock), QString("Clock shift: -0:30:15, dates corrected"));
        // If the button has room for its whole text there is nothing to compare, so the elided
        // forms are checked only when they differ.
        if (clock->shownText() != clock->text()) {  // the shift alone, or the clock icon alone
            QVERIFY2(clock->shownText() == "-0:30:15, dates" || clock->shownText().isEmpty(),
                     qPrintable(clock->shownText()));
            QVERIFY(clock->toolTip().startsWith(clock->text()));
        }

        // The confirmation and the editors fit the window.
        for (QDialog *dialog : std::initializer_list<QDialog *>{
                 new MetadataTemplateEditorDialog(std::nullopt, window()),
                 new RenameRuleEditorDialog(std::nullopt, window()),
                 new ConfirmApplyDialog(3, {}, "Trip", "Travel", {}, {"A note that is long enough to wrap"}, {},
                                        window())}) {
            // Shown before measuring, because the size is settled when the dialog is shown.
            dialog->show();
            QVERIFY2(
                dialog->width() <= 720 && dialog->height() <= 560,
                qPrintable(QString("%1 %2x%3").arg(dialog->objectName()).arg(dialog->width()).arg(dialog->height())));
            // These dialogs do not delete themselves. If the check above fails and returns early,
            // they are freed with the window, which is their parent.
            delete dialog;
        }
    }

    // Menus and dialogs open after the call that asked for them is answered; the token menu's
    // items are in the tree and offer every token.
    void menusAndDialogsAnswerAtOnce() {
        QToolButton *addFolder = mainScreen()->findChild<QToolButton *>("AddFolderButton");
        platform->dialogs->folderAnswers.push_back(dir->filePath("photos"));
        act(addFolder);
        // The answer is still in the queue directly after the action, so the call has returned
        // before the folder dialog was asked. The queue running empty afterwards shows that it was
        // asked in the end.
        QCOMPARE(platform->dialogs->folderAnswers.size(), size_t(1));  // not yet asked
        QTRY_VERIFY(platform->dialogs->folderAnswers.empty());

        MetadataTemplateEditorDialog editor(std::nullopt, window());
        editor.show();
        act(named<SectionToggle>(&editor, "EXIF"));
        act(named<SwitchButton>(&editor, "EXIF.ISO"));
        // The button comes with the field, so the group must be expanded and the field turned on
        // before it can be found.
        QToolButton *insert = named<QToolButton>(&editor, "Insert token into EXIF.ISO");
        QVERIFY(insert);
        act(insert);
        QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
        // The open menu is in the tree, with its tokens.
        QAccessibleInterface *menu = iface(QApplication::activePopupWidget());
        // Besides being in the tree, the menu must be listed by the application object, from where
        // a screen reader comes upon it.
        QVERIFY(iface(qApp)->indexOfChild(menu) >= 0);
        QStringList tokens;
        QAccessibleInterface *second = nullptr;
        for (int i = 0; i < menu->childCount(); ++i) {
            // An item's text may hold the token, a tab and a further part; only what stands before
            // the tab is kept for the comparison.
            tokens << menu->child(i)->text(QAccessible::Name).section('\t', 0, 0);
            if (tokens.last() == "{taken:second}") second = menu->child(i);
        }
        // A selection of tokens, with plain, prefixed and numbered forms among them.
        for (const char *t : {"{taken:second}", "{hour}", "{minute}", "{second}", "{sequence:3}", "{filename}"})
            QVERIFY2(tokens.contains(t), qPrintable(tokens.join(' ')));
        QVERIFY(second);
        second->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Only the end is compared, so text already in the field would not matter. The insertion
        // is waited for, as it may follow after the press has returned.
        QTRY_VERIFY(named<QLineEdit>(&editor, "EXIF.ISO value")->text().endsWith("{taken:second}"));
    }
};

// The tests compare names with English literals; this entry point sets the US English locale that
// they count on.
BRANTLOW_TEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
