/*
 * Drives the main window end to end: photos are listed, a template and a naming convention are
 * chosen, the apply is started and accepted, and the results are read back from the window, the
 * files on disk and the undo log. Each test gets its own temporary folder, a fake platform on top
 * of it, a registry of controllers and the application built on that registry, made and taken down
 * in that order of dependence. Library files are plain JSON written to disk, so a test that adds
 * one must refresh the catalog before it can be chosen. Most steps finish on later turns of the
 * event loop, which is why results are polled with the QTRY macros where they are not immediate.
 */
#include "app/brantlow_metadata_app.h"
#include "app/root_scaffold.h"
#include "features/library/application/library_catalog_controller.h"
#include "features/main/presentation/apply_pieces.h"
#include "features/main/presentation/main_screen.h"
#include "features/main/presentation/photo_view.h"
#include "features/main/presentation/undo_flow.h"
#include "features/photo_browser/application/photo_browser_controller.h"
#include "features/settings/application/app_settings_controller.h"
#include "services/apply/apply_journal.h"
#include "state/providers.h"
#include "support/test_support.h"
#include "utils/background.h"
#include "utils/widgets/notices.h"
#include "utils/widgets/ui_kit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include "features/main/presentation/photo_list_model.h"

#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QToolButton>

using testing::buttonOf;
using testing::openDialog;

// Qt Test calls the private slots by name, with init() and cleanup() around each test and each
// data row, so no state passes from one row to the next except what lives in the process. The
// helpers above the slots are not run as tests.
class ApplyFlowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // Each member depends on those declared above it: the platform lives in the temporary folder,
    // the registry takes the platform, and the application takes the registry. C++ destroys
    // members in reverse, so the order of declaration also keeps destruction in the right order
    // when cleanup() has not reset them.
    std::unique_ptr<testing::TestPlatform> platform;
    std::unique_ptr<Registry> registry;
    std::unique_ptr<BrantlowMetadataApp> app;
    QString photosDir;

    PhotoBrowserController &photos() { return registry->get(photoBrowserControllerProvider); }
    AppSettingsController &settings() { return registry->get(appSettingsControllerProvider); }
    LibraryCatalogController &catalog() { return registry->get(libraryCatalogControllerProvider); }
    MainScreen *screen() { return app->window()->mainScreen(); }
    // Looks up a widget by object name below the main screen, so dialogs and the notice host,
    // which belong to the window, are reached in other ways. The result is null when nothing
    // matches, and callers use it directly, so a renamed widget shows up as a crash rather than a
    // failed check.
    template <class T = QWidget>
    T *find(const QString &name) {
        return screen()->findChild<T *>(name);
    }
    // Gives the notice showing at this moment. Notices can follow one another, so a test waiting
    // for a later one has to poll until the earlier one has gone.
    QString notice() { return app->window()->noticeHost()->currentText(); }

    // Writes one template or convention below the documents folder, where the path picks the kind
    // and the group. The running application does not take it from this call; catalog().refresh()
    // must follow unless the file is written before the refresh in init().
    void library(const QString &relative, const QByteArray &json) {
        testing::writeFile(platform->documents + "/" + relative, json);
    }
    // Lists photos under `photosDir`, selects them unless told otherwise, and returns their full
    // paths in the order given. Calls add up: an earlier call's photos stay in the list.
    QStringList addPhotos(const QStringList &names, bool select = true) {
        QStringList paths;
        for (const QString &name : names) {
            const QString path = photosDir + "/" + name;
            // A file already there is left as it is. Tests rely on this to put a raw fixture, a
            // tagged image or a file that is no image in place first and then list it by name.
            if (!QFileInfo::exists(path)) testing::writeImage(path);
            paths << path;
        }
        // Selecting works on listed photos, so the adding has to be finished before setSelected
        // runs.
        QCoro::waitFor(photos().addPaths(paths));
        if (select) photos().setSelected(paths, true);
        return paths;
    }
    // The names on disk, sorted, whatever the list in the window says. Sidecars count too, and
    // subfolders do not.
    QStringList names() { return QDir(photosDir).entryList(QDir::Files, QDir::Name); }
    // Picks a convention as a user would in the workflow bar. It needs the name to be in the
    // catalog already or on its way there, and waits up to 20 seconds for it.
    void chooseConvention(const QString &name) {
        QComboBox *combo = find<WorkflowBar>("WorkflowBar")->conventionSelector();
        // The bar takes a reloaded library on its next turn of the event loop.
        int index = -1;
        // Matching the end of the text lets an entry carry a mark before its name, as the
        // favourite templates do with their star. A timeout leaves this helper, not the calling
        // test, so the failure is recorded here and the test's next lines may still run.
        QTRY_VERIFY2_WITH_TIMEOUT((index = combo->findText(name, Qt::MatchEndsWith)) >= 0, qPrintable(name), 20000);
        combo->setCurrentIndex(index);
        // QComboBox sends activated only for a choice made by the user, not for setCurrentIndex,
        // so the signal is sent by hand for the code that listens to it.
        Q_EMIT combo->activated(index);
    }
    // Waits for the end of a run. It returns at once when none is under way, so the run must have
    // started before this is called; where the start may come late, the test first waits for that.
    void waitForApply() { QTRY_VERIFY_WITH_TIMEOUT(!screen()->isApplying(), 60000); }
    // 40 photos named `prefix`00.jpg... selected, the rule "n_{sequence:2}" chosen, no confirmation.
    void numberedPhotosReady(const QString &prefix) {
        // With the confirmation off, the apply button starts the run directly. Forty photos make
        // the run long enough to be stopped partway, which the tests of cancelling and closing
        // need.
        settings().setShowApplyConfirmation(false);
        QStringList files;
        // Two digits padded with zeros give 00 to 39. The callers count renamed files by looking
        // for "n_" anywhere in the name, so `prefix` must not contain it.
        for (int i = 0; i < 40; ++i) files << QString("%1%2.jpg").arg(prefix).arg(i, 2, 10, QChar('0'));
        addPhotos(files);
        // The file must be on disk before the refresh, and the refresh done before the choice, or
        // the convention would not be in the selector.
        library("rename_conventions/Default/Numbered.json", R"({"name": "Numbered", "pattern": "n_{sequence:2}"})");
        QCoro::waitFor(catalog().refresh());
        chooseConvention("Numbered");
    }

private Q_SLOTS:
    // Builds a fresh application for each test: folders and library files first, then the registry
    // and the window, then the settings the tests take for granted. Those are "Travel" as the
    // default template, no convention chosen and a wide window.
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        platform = std::make_unique<testing::TestPlatform>(dir->path());
        photosDir = dir->filePath("photos");
        QDir().mkpath(photosDir);
        // "Travel" is the template behind most tests: its title "Harbour" turns the pattern
        // {title} of "Trip" into Harbour.jpg, and its creator "Ann Lee" shows later that the
        // metadata was written. "Plain" has no fields and writes nothing of its own.
        library(
            "metadata_templates/Default/Travel.json",
            R"({"name": "Travel", "isFavorite": true, "fields": {"XMP.Title": "Harbour", "XMP.Creator": "Ann Lee"}})");
        library("metadata_templates/Default/Plain.json", R"({"name": "Plain", "isFavorite": false, "fields": {}})");
        library("rename_conventions/Default/Trip.json",
                R"({"name": "Trip", "isFavorite": false, "pattern": "{title}"})");
        registry = std::make_unique<Registry>(platform->platform);
        // The application keeps working with the registry it is given here, so the registry has to
        // outlive it; cleanup() and the restart in the boundary test follow that order.
        app = std::make_unique<BrantlowMetadataApp>(*registry, [] { return false; });
        // The stored settings are awaited before the default template is set, so the change is
        // made to the loaded state and not to one still being read.
        QCoro::waitFor(settings().loaded());
        QCoro::waitFor(catalog().refresh());
        settings().setDefaultTemplateId(QString("Travel"));
        // 1300 is above the 1000 pixels below which the screen turns compact, so tests start in
        // the wide layout unless they resize the window.
        app->window()->resize(1300, 900);
        app->show();
        // Many tests check visibility, geometry and focus, which mean little until the window is
        // really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(app->window()));
    }
    // The window goes first, as it uses the registry; then work still running in the background is
    // waited for, because it may still use the controllers; only then is the registry released.
    // The folder and the platform stay until the next init() replaces them.
    void cleanup() {
        app.reset();
        waitForBackgroundWork();
        registry.reset();
    }

    // Geotagging in the window: "Add GPS track..." reads the track and opens its choices with a
    // map; the zone chosen there makes the instants; the confirmation lists each photo on the
    // track or why not; the apply writes the GPS; the side panel shows where a photo was taken.
    void geotagsFromTheWindow() {
        const QString track = dir->filePath("walk.gpx");
        // Two points ten minutes apart, 09:00 and 09:10 UTC, each 0.01 degrees from the other in
        // latitude and longitude. Halfway, at 09:05, the position is 38.7169 + 0.005 = 38.7219 and
        // -9.1399 + 0.005 = -9.1349.
        testing::writeFile(track,
                           "<?xml version=\"1.0\"?><gpx version=\"1.1\"><trk><trkseg>"
                           "<trkpt lat=\"38.7169\" lon=\"-9.1399\"><time>2024-05-01T09:00:00Z</time></trkpt>"
                           "<trkpt lat=\"38.7269\" lon=\"-9.1299\"><time>2024-05-01T09:10:00Z</time></trkpt>"
                           "</trkseg></trk></gpx>");
        // The photos are listed without being selected, dated on disk by exiftool, and read again.
        // Without the refresh the list would still hold the metadata from before the dates were
        // written.
        const QStringList paths = addPhotos({"on.jpg", "late.jpg"}, false);
        testing::exiftool({"-q", "-overwrite_original", "-DateTimeOriginal=2024:05:01 10:05:00", paths[0]});
        testing::exiftool({"-q", "-overwrite_original", "-DateTimeOriginal=2024:05:01 13:00:00", paths[1]});
        QCoro::waitFor(photos().refreshAllMetadata());
        photos().setSelected(paths, true);
        chooseConvention("Trip");

        auto *bar = find<WorkflowBar>("WorkflowBar");
        QCOMPARE(bar->gpsButton()->accessibleName(), QString("Add GPS track..."));
        // The fake platform answers a file dialog from this queue, so the answer has to be there
        // before the button is clicked.
        platform->dialogs->openAnswers.push_back({track});
        bar->gpsButton()->click();
        QTRY_VERIFY(openDialog("GeotagDialog"));
        auto *dialog = openDialog("GeotagDialog");
        QVERIFY(dialog->findChild<QLabel *>("GeotagTracks")->text().contains("walk.gpx (2 points)"));
        auto *zone = dialog->findChild<QComboBox *>("CameraZone");
        // The camera's times carry no zone. With Lisbon's +01:00 in May, 10:05 becomes 09:05 UTC,
        // between the two points, and 13:00 becomes 12:00 UTC, long after the last one at 09:10.
        zone->setCurrentText("Europe/Lisbon");
        // The track's points are 10 minutes apart: a line is drawn between them from that gap on.
        dialog->findChild<QSpinBox *>("MaxGap")->setValue(10);
        // 10:05 in Lisbon's summer time is on the track; 13:00 is after it.
        QTRY_COMPARE(dialog->findChild<QLabel *>("GeotagSummary")->text(),
                     QString("1 of 2 selected photo(s) are on the track."));
        QVERIFY(
            dialog->findChild<QWidget *>("MapView")->accessibleDescription().contains("1 photo(s) not on the track"));
        QVERIFY(buttonOf(dialog, "Done"));
        buttonOf(dialog, "Done")->click();
        QTRY_VERIFY(!openDialog("GeotagDialog"));
        // The screen takes the choices over after the dialog has closed, so this is polled. The
        // button's name, checked next, then carries the track's file name.
        QTRY_COMPARE(QString::fromUtf8(screen()->geotag()->cameraZone.id()), QString("Europe/Lisbon"));
        QCOMPARE(bar->gpsButton()->accessibleName(), QString("GPS: walk.gpx"));

        screen()->applySelection();
        QTRY_VERIFY(openDialog("ConfirmApplyDialog"));
        auto *confirm = openDialog("ConfirmApplyDialog");
        auto *list = confirm->findChild<QListWidget *>("GeotagList");
        QVERIFY(list);
        // Both photos are listed, the one without a position too, so the user sees before
        // accepting which photo gets none and why.
        QCOMPARE(list->count(), 2);
        QVERIFY2(list->item(0)->text().contains("(Europe/Lisbon, +01:00) = 2024-05-01 09:05:00 UTC -> 38.72190, "
                                                "-9.13490"),
                 qPrintable(list->item(0)->text()));
        QVERIFY(list->item(1)->text().contains("not geotagged: after the track"));
        buttonOf(confirm, "Accept")->click();
        QTRY_VERIFY(notice().contains("Geotagged 1 photo(s). 1 left without GPS"));
        waitForApply();
        // "Trip" renames the photos, so the paths returned by addPhotos no longer exist. The list
        // keeps its order, and the new path is taken from it by position.
        const QString placed = photos().state().photos.at(0).path;
        QVERIFY(std::abs(testing::exiftool({"-n", "-s3", "-GPSLatitude", placed}).toDouble() - 38.7219) < 1e-6);
        // The photo after the end of the track is still renamed and given the template's metadata,
        // but no GPS tag, for which exiftool prints nothing.
        QVERIFY(testing::exiftool({"-s3", "-GPSLatitude", photos().state().photos.at(1).path}).trimmed().isEmpty());

        // The side panel: the photo's position and its place, and a map of it.
        photos().focusPhoto(placed);
        auto *summary = screen()->findChild<QLabel *>("MetadataSummary");
        QTRY_VERIFY(summary->text().contains("38.72190, -9.13490"));
        // The place is derived from the written position and polled on its own, as it may appear
        // in the panel after the coordinates.
        QTRY_VERIFY2(summary->text().contains("Lisbon, Portugal"), qPrintable(summary->text()));
        QVERIFY(screen()->findChild<QWidget *>("PhotoMap")->isVisible());
    }

    // Nine photos are previewed in both rows of data, so the shown and the left out add up to
    // nine: 8 + 1 in the wide window and 5 + 4 in the compact one.
    void previewRowsAndMore_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("more");
        QTest::newRow("wide") << QSize(1300, 900) << 8 << "+ 1 more file(s)";
        QTest::newRow("compact") << QSize(900, 700) << 5 << "+ 4 more file(s)";
    }
    void previewRowsAndMore() {
        QFETCH(QSize, window);
        QFETCH(int, rows);
        QFETCH(QString, more);
        app->window()->resize(window);
        QStringList files;
        for (int i = 0; i < 9; ++i) files << QString("IMG_%1.jpg").arg(i);
        addPhotos(files);
        chooseConvention("Trip");
        auto *panel = find<RenamePreviewPanel>("RenamePreviewPanel");
        // The screen is compact below a width of 1000; 900 is and 1300 is not. The row counts
        // below depend on it.
        QVERIFY(screen()->isCompact() == (window.width() < 1000));
        // The same button opens and closes the preview and changes its label from "Preview" to
        // "Hide" at once, so the next line can look for the new label without waiting.
        QTest::mouseClick(buttonOf(panel, "Preview"), Qt::LeftButton);
        QVERIFY(buttonOf(panel, "Hide"));
        QCOMPARE(panel->rows().size(), rows);
        QCOMPARE(panel->moreText(), more);
        // The rows are on screen, each with its two names.
        auto *list = panel->findChild<QWidget *>("PreviewRows");
        QTRY_VERIFY(list->isVisible());
        // The visible region leaves out what is clipped or covered, so this measures what the user
        // can see. With 24 pixels a row the wide window must show min(192, 200) = 192 and the
        // compact one min(120, 140) = 120.
        QVERIFY(list->visibleRegion().boundingRect().height() >=
                std::min(rows * 24, window.width() < 1000 ? 140 : 200));
        QCOMPARE(panel->subtitle(), QString("9 selected \u00B7 Trip"));
        // The template's title makes every new name.
        QCOMPARE(panel->rows().first(), (std::pair<QString, QString>("IMG_0.jpg", "Harbour.jpg")));
        // Resized across the compact size, the panel takes the other number of rows.
        const bool compact = window.width() < 1000;
        // The window goes over to the other layout with the preview still open, which shows that
        // the panel follows the change and not just the size it was opened at.
        app->window()->resize(compact ? QSize(1300, 900) : QSize(900, 700));
        QTRY_COMPARE(panel->rows().size(), compact ? 8 : 5);
        QCOMPARE(panel->moreText(), compact ? QString("+ 1 more file(s)") : QString("+ 4 more file(s)"));
    }

    void shortWindowRowsGiveWayWithoutOverlap() {
        // 900 is a compact width, which gives 5 rows and "+ 4 more file(s)", while a height of 600
        // is too little for those rows to be shown in full.
        app->window()->resize(900, 600);
        QStringList files;
        for (int i = 0; i < 9; ++i) files << QString("IMG_%1.jpg").arg(i);
        addPhotos(files);
        chooseConvention("Trip");
        auto *panel = find<RenamePreviewPanel>("RenamePreviewPanel");
        QTest::mouseClick(buttonOf(panel, "Preview"), Qt::LeftButton);
        auto *rows = panel->findChild<QScrollArea *>();
        QLabel *more = nullptr;
        // The label is found by its text among the panel's labels. Its exact wording matters: nine
        // photos less five rows leaves four, and any other count would leave `more` null and fail
        // the next check.
        for (auto *label : panel->findChildren<QLabel *>())
            if (label->text() == "+ 4 more file(s)") more = label;
        QVERIFY(rows && more);
        QTRY_VERIFY(more->isVisible() && rows->isVisible());
        // The rows scroll in the height left; the last line and the apply bar stay below them, and
        // the photos keep a strip.
        QTRY_VERIFY(rows->height() < rows->widget()->height());
        // The area that gives way must not vanish: at least one row of 24 pixels stays readable.
        QVERIFY2(rows->height() >= 24, qPrintable(QString::number(rows->height())));
        QVERIFY(rows->geometry().bottom() < more->geometry().top());
        // The point just below the label, taken in the panel's coordinates, may not pass the
        // panel's own height, otherwise the last line would be cut off.
        QVERIFY(more->mapTo(panel, QPoint(0, more->height())).y() <= panel->height());
        QVERIFY(panel->geometry().bottom() < find<ApplyActionBar>("ApplyActionBar")->geometry().top());
        QVERIFY(screen()->photoView()->height() >= 48);
        // At the window's smallest size the workflow and apply bars stay in view whole, nothing
        // scrolls and no piece runs over another or below its own smallest height.
        app->window()->resize(app->window()->minimumSize());
        // The smallest size is fixed here as well, so a piece that grows and pushes the window's
        // minimum up fails at this line before the layout is looked at.
        QCOMPARE(app->window()->size(), QSize(720, 560));
        auto *column = panel->parentWidget();
        auto *scroll = screen()->findChild<QScrollArea *>("MainColumnScroll");
        // Walks the column from top to bottom and returns the name of the first visible piece that
        // starts on or above the last pixel of the one before, or is squeezed below its smallest
        // height. An empty string means that no such piece was found.
        auto overlap = [&] {
            // Starting at -1 lets the first piece begin at 0. With a height of 40 that piece ends
            // at 39, so the next one may start at 40 but not at 39.
            int bottom = -1;
            for (int i = 0; i < column->layout()->count(); ++i) {
                QWidget *piece = column->layout()->itemAt(i)->widget();
                // Spacers and nested layouts have no widget, and hidden pieces take no room, so
                // neither moves `bottom`.
                if (!piece || !piece->isVisible()) continue;
                if (piece->y() <= bottom || piece->height() < piece->minimumSizeHint().height())
                    return piece->objectName();
                bottom = piece->geometry().bottom();
            }
            return QString();
        };
        // Polled because the layout settles on later turns of the event loop after the resize. On
        // failure the message shows the name of the piece.
        QTRY_COMPARE(overlap(), QString());
        // A scroll bar whose maximum is 0 has nowhere to go, which means that the whole column
        // fits in the viewport.
        QCOMPARE(scroll->verticalScrollBar()->maximum(), 0);
        const QRect view = scroll->viewport()->rect();
        for (const char *bar : {"WorkflowBar", "ApplyActionBar"}) {
            QWidget *w = find(bar);
            // The bars are compared with the viewport in its own coordinates, and contains() asks
            // for the whole rectangle, not just a part of it.
            QVERIFY2(view.contains(QRect(w->mapTo(scroll->viewport(), QPoint()), w->size())), bar);
        }
        QVERIFY(rows->height() >= 24);
        QVERIFY(screen()->photoView()->height() >= 48);
        // On a large window the rows take their full height again.
        app->window()->resize(1300, 900);
        // 220 is the height the rows take when there is room and no other height has been set; the
        // boundary test starts from the same figure.
        QTRY_COMPARE(rows->height(), 220);
    }

    // The boundary between the photos and the open preview is dragged with the mouse or moved
    // with Up and Down; the height is kept in the settings and comes back in a new window.
    void previewBoundaryIsDraggedAndRemembered() {
        QStringList files;
        for (int i = 0; i < 9; ++i) files << QString("IMG_%1.jpg").arg(i);
        addPhotos(files);
        chooseConvention("Trip");
        auto *panel = find<RenamePreviewPanel>("RenamePreviewPanel");
        auto *grip = find<ResizeGrip>("RenamePreviewGrip");
        // With the preview closed there is no boundary to move, so the grip is hidden. It appears
        // with the preview and goes again when that is hidden.
        QVERIFY(!grip->isVisible());
        QTest::mouseClick(buttonOf(panel, "Preview"), Qt::LeftButton);
        auto *rows = panel->findChild<QScrollArea *>();
        QTRY_COMPARE(rows->height(), 220);
        QVERIFY(grip->isVisible());
        auto *area = find("PhotoArea");
        // The grip has to lie over the gap between the photos and the panel: its rectangle must
        // contain the point halfway between the bottom of the one and the top of the other.
        QTRY_VERIFY(grip->geometry().contains(QPoint(grip->width() / 2, (area->geometry().bottom() + panel->y()) / 2)));
        const int photosBefore = screen()->photoView()->height();
        // Drags the grip by `dy` pixels from where it is now, downwards when positive, in two
        // moves as a real drag would come.
        auto drag = [&](int dy) {
            // (The grip moves with the boundary: each point is placed from where it started.)
            const QPoint from = grip->mapToGlobal(grip->rect().center());
            // Mouse events take positions local to the widget, and the grip moves under the
            // pointer. Mapping from a fixed point on the screen at each call gives the right
            // position even so; a fixed local offset would add the grip's own movement to the
            // drag.
            auto at = [&](int y) { return grip->mapFromGlobal(from + QPoint(0, y)); };
            QTest::mousePress(grip, Qt::LeftButton, {}, at(0));
            QTest::mouseMove(grip, at(dy / 2));
            // Lets the layout follow the first move, so that the second one is worked out against
            // a grip that has really moved.
            QApplication::processEvents();
            QTest::mouseMove(grip, at(dy));
            QTest::mouseRelease(grip, Qt::LeftButton, {}, at(dy));
        };
        drag(120);  // down: the photos grow
        // The pixels pass from one side to the other: the rows go from 220 to 220 - 120 = 100 and
        // the photos gain the same 120.
        QTRY_COMPARE(rows->height(), 100);
        QTRY_COMPARE(screen()->photoView()->height(), photosBefore + 120);
        QCOMPARE(settings().state().renamePreviewHeight, 100);
        drag(-1000);  // up, past every row: as high as all of them, beyond the usual cap
        // The full height of the nine-photo preview's content is the upper limit. It must be above
        // 220, or the drag could not show that the usual height is no limit here.
        const int all = rows->widget()->sizeHint().height();
        QVERIFY(all > 220);
        QTRY_COMPARE(rows->height(), all);
        QCOMPARE(settings().state().renamePreviewHeight, all);
        drag(1000);  // down, past the photos: one row stays
        QTRY_VERIFY(rows->height() > 20 && rows->height() < 40);
        grip->setFocus();
        // One press of Up makes the rows higher by a step: from one row, between 20 and 40 pixels,
        // to a height between 40 and 70. The drag before it matters, as it brings the rows down to
        // that known range.
        QTest::keyClick(grip, Qt::Key_Up);
        QTRY_COMPARE(rows->height(), settings().state().renamePreviewHeight);
        const int remembered = settings().state().renamePreviewHeight;
        QVERIFY(remembered > 40 && remembered < 70);
        // The file is read directly, past the controller, to show that the height has reached the
        // disk, from where the restarted application takes it.
        QCOMPARE(
            QSettings(platform->settingsFile, QSettings::IniFormat).value("settings.rename_preview_height").toInt(),
            remembered);

        // Restarts the application within the test, in the same order as cleanup() and init(). The
        // platform and its folder stay, so the settings file and the library are found again; the
        // photo list is not kept and has to be filled anew.
        app.reset();
        waitForBackgroundWork();
        registry = std::make_unique<Registry>(platform->platform);
        app = std::make_unique<BrantlowMetadataApp>(*registry, [] { return false; });
        QCoro::waitFor(settings().loaded());
        QCoro::waitFor(catalog().refresh());
        app->window()->resize(1300, 900);
        app->show();
        addPhotos(files);
        chooseConvention("Trip");
        // The old panel went with the old window, so the pointer is looked up again. `grip` and
        // `rows` still refer to widgets that are gone and must not be used from here on.
        panel = find<RenamePreviewPanel>("RenamePreviewPanel");
        QTest::mouseClick(buttonOf(panel, "Preview"), Qt::LeftButton);
        QTRY_COMPARE(panel->findChild<QScrollArea *>()->height(), remembered);
        QTest::mouseClick(buttonOf(panel, "Hide"), Qt::LeftButton);
        QVERIFY(!find<ResizeGrip>("RenamePreviewGrip")->isVisible());
    }

    // The photos of one shot preview as one row, their sidecar below it; the list marks them, and
    // the confirmation and the apply agree.
    void shotsShowAsOneRow() {
        library("rename_conventions/Default/Shot.json", R"({"name": "Shot", "pattern": "shot_{sequence:2}"})");
        QCoro::waitFor(catalog().refresh());
        // A real raw file is needed here, and it is put in place first so that addPhotos keeps it;
        // the two JPG files are made by addPhotos itself.
        testing::writeFile(photosDir + "/IMG_0001.CR2", testing::readFile(testing::fixture("raw/canon-350d.cr2")));
        // The label gives the sidecar content of its own, so the end of the test can tell that the
        // apply added to the file and did not replace it.
        testing::exiftool({"-XMP-xmp:Label=Red", photosDir + "/IMG_0001.xmp"});
        addPhotos({"IMG_0001.JPG", "IMG_0001.CR2", "IMG_0002.JPG"});
        chooseConvention("Shot");
        auto *panel = find<RenamePreviewPanel>("RenamePreviewPanel");
        QTest::mouseClick(buttonOf(panel, "Preview"), Qt::LeftButton);
        // The number counts shots, not files: the CR2, the JPG and the sidecar of IMG_0001 share
        // 01, and IMG_0002 gets 02 although it is the third photo.
        QCOMPARE(panel->rows(), (QList<std::pair<QString, QString>>{{"IMG_0001.CR2 + JPG", "shot_01.CR2 + JPG"},
                                                                    {"IMG_0001.xmp", "shot_01.xmp"},
                                                                    {"IMG_0002.JPG", "shot_02.JPG"}}));
        QCOMPARE(panel->moreText(), QString());
        auto *model = screen()->photoView()->model();
        QStringList badges;
        for (int row = 0; row < model->rowCount(); ++row)
            badges << model->index(row, 0).data(PhotoListModel::ShotRole).toString();
        QCOMPARE(badges, (QStringList{"RAW+JPG", "RAW+JPG", ""}));
        // Pairs apart: one row a photo, no marks.
        settings().setKeepPairsTogether(false);
        // The row that stood for the CR2 and the JPG splits in two, which turns three rows into
        // four. Setting it back must bring the three rows again without choosing anything anew.
        QTRY_COMPARE(panel->rows().size(), 4);
        QCOMPARE(model->index(0, 0).data(PhotoListModel::ShotRole).toString(), QString());
        settings().setKeepPairsTogether(true);
        QTRY_COMPARE(panel->rows().size(), 3);

        QTest::mouseClick(find<ApplyActionBar>("ApplyActionBar")->applyButton(), Qt::LeftButton);
        QTRY_VERIFY(openDialog("ConfirmApplyDialog"));
        QStringList texts;
        for (QLabel *l : openDialog("ConfirmApplyDialog")->findChildren<QLabel *>()) texts << l->text();
        // The count is of photos, so the sidecar is listed but not counted: three photos, while
        // four files get a new name.
        QVERIFY2(texts.contains("This will change 3 photo(s) using \"Shot\" and \"Travel\".") &&
                     texts.contains("IMG_0001.CR2 + JPG") && texts.contains("IMG_0001.xmp (sidecar)"),
                 qPrintable(texts.join('|')));
        QTest::mouseClick(buttonOf(openDialog("ConfirmApplyDialog"), "Accept"), Qt::LeftButton);
        waitForApply();
        QTRY_COMPARE(notice(), QString("Processed 3 photo(s): 3 metadata write(s), 3 rename(s)."));
        QCOMPARE(names(), (QStringList{"shot_01.CR2", "shot_01.JPG", "shot_01.xmp", "shot_02.JPG"}));
        // The title from "Travel" has gone into the sidecar under its new name, and the label
        // written at the start is still there. Exiftool prints one value a line in the order
        // asked.
        QCOMPARE(testing::exiftool({"-s3", "-XMP-dc:Title", "-XMP-xmp:Label", photosDir + "/shot_01.xmp"}),
                 QString("Harbour\nRed\n"));
    }

    void noConventionShowsTheNamesAsTheyAre() {
        addPhotos({"a.jpg", "b.jpg", "c.jpg"});
        auto *panel = find<RenamePreviewPanel>("RenamePreviewPanel");
        QCOMPARE(panel->subtitle(), QString("3 selected \u00B7 choose a naming convention"));
        QCOMPARE(panel->rows().at(1), (std::pair<QString, QString>("b.jpg", "b.jpg")));
        auto *bar = find<ApplyActionBar>("ApplyActionBar");
        QCOMPARE(bar->status(), QString("3 photo(s) ready"));
        // Selected photos and a default template are not enough. The status counts what is ready,
        // but the button stays off until a convention is chosen too.
        QVERIFY(!bar->applyButton()->isEnabled());
        photos().clearSelection();
        QCOMPARE(bar->status(), QString("Select photos, a template, and a naming convention."));
        QCOMPARE(panel->subtitle(), QString("Select photos to preview names"));
        // The shortcut with something missing says what is needed and starts nothing.
        QTest::keyClick(app->window(), Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(notice(), QString("Select photos, a metadata template, and a naming convention first."));
    }

    void selectorsShowFavouritesAndFallBackToTheDefault() {
        addPhotos({"a.jpg"});
        QComboBox *templates = find<WorkflowBar>("WorkflowBar")->templateSelector();
        QCOMPARE(templates->itemText(0), QString("\u2605 Travel"));
        QCOMPARE(templates->currentText(), QString("\u2605 Travel"));  // the default
        // The favourite comes first in the selector, so "Plain" is at index 1.
        templates->setCurrentIndex(1);
        Q_EMIT templates->activated(1);
        QCOMPARE(screen()->effectiveTemplate()->name(), QString("Plain"));
        // A choice in the bar holds for the window and must not change the stored default. The
        // default may be unset, and reading an empty optional is not allowed, so that is asked
        // first.
        QVERIFY(!settings().state().defaultTemplateId ||
                *settings().state().defaultTemplateId == "Travel");  // unchanged
        // The chosen template is deleted: the default takes its place.
        QFile::remove(platform->documents + "/metadata_templates/Default/Plain.json");
        // The refresh makes the catalog notice that the file is gone. The chosen template can then
        // no longer be found, and the screen falls back to the default without being told.
        QCoro::waitFor(catalog().refresh());
        QCOMPARE(screen()->effectiveTemplate()->name(), QString("Travel"));
        QCOMPARE(templates->currentText(), QString("\u2605 Travel"));
    }

    void confirmationCancelledOrAccepted() {
        // One photo already has the name that the title gives. It keeps it, and b.jpg has to
        // become Harbour_1.jpg to avoid it, which is why the outcome below counts two metadata
        // writes but one rename.
        const QStringList paths = addPhotos({"Harbour.jpg", "b.jpg"});
        chooseConvention("Trip");
        QTest::mouseClick(find<ApplyActionBar>("ApplyActionBar")->applyButton(), Qt::LeftButton);
        QTRY_VERIFY(openDialog("ConfirmApplyDialog"));
        QDialog *dialog = openDialog("ConfirmApplyDialog");
        QStringList texts;
        for (QLabel *l : dialog->findChildren<QLabel *>()) texts << l->text();
        QVERIFY(texts.contains("This will change 2 photo(s) using \"Trip\" and \"Travel\"."));
        // filter() finds the phrase anywhere in a label. It may not appear yet, as nothing is
        // replaced until the merge strategy is changed further down.
        QVERIFY2(texts.filter("Replace all metadata").isEmpty(), qPrintable(texts.join('|')));
        QVERIFY(texts.contains("b.jpg"));
        QVERIFY(texts.contains("Harbour.jpg"));
        // Cancelling with "Don't show again" checked changes nothing.
        dialog->findChild<QCheckBox *>()->setChecked(true);
        QTest::mouseClick(buttonOf(dialog, "Cancel"), Qt::LeftButton);
        QTRY_VERIFY(!openDialog("ConfirmApplyDialog"));
        // The checkbox counts only together with "Accept"; otherwise a user who cancels would lose
        // the question for the next apply.
        QVERIFY(settings().state().showApplyConfirmation);
        QVERIFY(!screen()->isApplying());
        QCOMPARE(names(), (QStringList{"Harbour.jpg", "b.jpg"}));

        // Accepting with it checked turns the confirmation off before the batch. Replacing all, it
        // says what is cleared, what is kept, and that undo puts it back.
        settings().setMergeStrategy(MetadataMergeStrategy::replaceAll);
        QTest::mouseClick(find<ApplyActionBar>("ApplyActionBar")->applyButton(), Qt::LeftButton);
        QTRY_VERIFY(openDialog("ConfirmApplyDialog"));
        dialog = openDialog("ConfirmApplyDialog");
        texts.clear();
        for (QLabel *l : dialog->findChildren<QLabel *>()) texts << l->text();
        // value(0) gives an empty string when no label matches, so a missing text fails in the
        // loop below with all the labels printed, instead of reading past the end of the list.
        const QString replacing = texts.filter("Replace all metadata").value(0);
        for (const char *said : {"keywords", "are cleared before the template is written", "GPS", "are kept",
                                 "Undo puts back what was cleared"})
            QVERIFY2(replacing.contains(said), qPrintable(texts.join('|')));
        dialog->findChild<QCheckBox *>()->setChecked(true);
        QTest::mouseClick(buttonOf(dialog, "Accept"), Qt::LeftButton);
        // Checked before waiting for the run, so the setting must have changed with the click
        // itself.
        QVERIFY(!settings().state().showApplyConfirmation);
        waitForApply();
        QTRY_COMPARE(notice(), QString("Processed 2 photo(s): 2 metadata write(s), 1 rename(s)."));
        QCOMPARE(names(), (QStringList{"Harbour.jpg", "Harbour_1.jpg"}));
        // The list took the new names and the fresh metadata.
        QCOMPARE(photos().state().photos.at(1).fileName, QString("Harbour_1.jpg"));
        // The list holds metadata read again after the writing, not the values from when the photo
        // was added; later previews are built from it.
        QCOMPARE(photos().state().photos.at(1).fullMetadata.value("XMP-dc:Title"), QString("Harbour"));
        // The undo log names both photos.
        const UndoLog log = undo_log::read(platform->documents);
        QCOMPARE(log.templateName, QString("Travel"));
        QCOMPARE(log.conventionName, QString("Trip"));
        // The log has an entry for the photo that kept its name as well, since its metadata was
        // changed: two operations for one rename.
        QCOMPARE(log.operations.size(), size_t(2));
        QCOMPARE(log.operations.at(1).newPath, photosDir + "/Harbour_1.jpg");
        QCOMPARE(testing::exiftool({"-s3", "-XMP-dc:Creator", photosDir + "/Harbour_1.jpg"}).trimmed(),
                 QString("Ann Lee"));
    }

    // The side panel says which tag each lookup of the rule and the template reads in the photo.
    void theSidePanelSaysWhatEachLookupReads() {
        library("metadata_templates/Default/Gear.json",
                R"({"name": "Gear", "fields": {"XMP.Description": "Shot on {metadata:model}"}})");
        library("rename_conventions/Default/ByLens.json",
                R"({"name": "ByLens", "pattern": "{metadata:lens|none}_{sequence:3}"})");
        QCoro::waitFor(catalog().refresh());
        testing::writeImage(photosDir + "/IMG_1.jpg");
        // The photo gets a camera model but no lens, so one lookup finds a tag and the other finds
        // nothing. The tag is written before the photo is added, so the first reading already has
        // it.
        testing::exiftool({"-q", "-overwrite_original", "-Model=Harbour Cam", photosDir + "/IMG_1.jpg"});
        addPhotos({"IMG_1.jpg"});
        // As nothing is picked in the selector, making "Gear" the default is enough to make it the
        // template in use.
        settings().setDefaultTemplateId(QString("Gear"));
        chooseConvention("ByLens");
        QTRY_VERIFY2(screen()->metadataPanelText().contains("  XMP.Description = Shot on Harbour Cam\n"
                                                            "  {metadata:lens} finds nothing\n"
                                                            "  {metadata:model} reads IFD0:Model"),
                     qPrintable(screen()->metadataPanelText()));
    }

    // A clock shift set in the workflow bar moves the names, the values and, asked, the dates in
    // the photos; the previews, the side panel and the confirmation say what will be written.
    void clockShiftAndValuesFromTheWindow() {
        library(
            "metadata_templates/Default/Caption.json",
            R"({"name": "Caption", "fields": {"XMP.Description": "{filename} {taken:day}.{taken:month}.{taken:year}"}})");
        library("rename_conventions/Default/ByDate.json",
                R"({"name": "ByDate", "pattern": "{taken:year}-{taken:month}-{taken:day}_{sequence:3}"})");
        QCoro::waitFor(catalog().refresh());
        testing::writeImage(photosDir + "/IMG_1.jpg");
        // Half past eleven at night is chosen so that a shift of one hour passes midnight: 23:30
        // on the 5th becomes 00:30 on the 6th, and the change shows in the date parts of names and
        // values.
        testing::exiftool(
            {"-q", "-overwrite_original", "-DateTimeOriginal=2014:03:05 23:30:00", photosDir + "/IMG_1.jpg"});
        addPhotos({"IMG_1.jpg"});
        settings().setDefaultTemplateId(QString("Caption"));
        chooseConvention("ByDate");
        auto *panel = find<RenamePreviewPanel>("RenamePreviewPanel");
        // The names are worked out even while the preview is closed, so the rows can be read
        // without opening it.
        QCOMPARE(panel->rows().front().second, QString("2014-03-05_001.jpg"));
        QVERIFY2(screen()->metadataPanelText().contains("With \"Caption\"\n  XMP.Description = IMG_1 05.03.2014"),
                 qPrintable(screen()->metadataPanelText()));

        QPushButton *shiftButton = find<WorkflowBar>("WorkflowBar")->clockShiftButton();
        QCOMPARE(shiftButton->text(), QString("Clock shift: off"));
        QTest::mouseClick(shiftButton, Qt::LeftButton);
        QTRY_VERIFY(openDialog("ClockShiftDialog"));
        QDialog *dialog = openDialog("ClockShiftDialog");
        auto *amount = dialog->findChild<QLineEdit *>("ClockShiftAmount");
        // Without a sign it is unclear whether the clock was ahead or behind, and such an amount
        // is refused. The same form with a plus, as below, is taken.
        amount->setText("2:00");
        QTest::mouseClick(buttonOf(dialog, "Set Shift"), Qt::LeftButton);
        QVERIFY(dialog->isVisible());  // not a shift: said, and the dialog stays
        QStringList texts;
        for (QLabel *l : dialog->findChildren<QLabel *>()) texts << l->text();
        QVERIFY2(texts.join('|').contains("\"2:00\" is not a shift."), qPrintable(texts.join('|')));
        amount->setText("+1:00");
        // Correcting the dates is a separate choice. The shift alone changes the names and values
        // made from the capture time; with this checked the dates stored in the photo are
        // rewritten too.
        dialog->findChild<QCheckBox *>("CorrectDates")->setChecked(true);
        QTest::mouseClick(buttonOf(dialog, "Set Shift"), Qt::LeftButton);
        QTRY_VERIFY(!openDialog("ClockShiftDialog"));
        QTRY_COMPARE(shiftButton->text(), QString("Clock shift: +1:00, dates corrected"));
        QCOMPARE(panel->rows().front().second, QString("2014-03-06_001.jpg"));
        QVERIFY(screen()->metadataPanelText().contains("XMP.Description = IMG_1 06.03.2014"));

        QTest::mouseClick(find<ApplyActionBar>("ApplyActionBar")->applyButton(), Qt::LeftButton);
        QTRY_VERIFY(openDialog("ConfirmApplyDialog"));
        dialog = openDialog("ConfirmApplyDialog");
        texts.clear();
        for (QLabel *l : dialog->findChildren<QLabel *>()) texts << l->text();
        QVERIFY2(texts.contains("Capture times are shifted by +1:00; the dates in the photos are corrected too.") &&
                     texts.contains("IMG_1.jpg gets XMP.Description = \"IMG_1 06.03.2014\"."),
                 qPrintable(texts.join('|')));
        QTest::mouseClick(buttonOf(dialog, "Accept"), Qt::LeftButton);
        waitForApply();
        QTRY_COMPARE(notice(), QString("Processed 1 photo(s): 1 metadata write(s), 1 rename(s)."));
        QCOMPARE(names(), QStringList{"2014-03-06_001.jpg"});
        const QString moved = photosDir + "/2014-03-06_001.jpg";
        // The description still says IMG_1 although the file now has another name: {filename}
        // stands for the name before the rename, without its extension.
        QCOMPARE(testing::exiftool({"-s3", "-XMP-dc:Description", moved}).trimmed(), QString("IMG_1 06.03.2014"));
        QCOMPARE(testing::exiftool({"-s3", "-EXIF:DateTimeOriginal", moved}).trimmed(), QString("2014:03:06 00:30:00"));
        // The shift stays for the next applies until it is turned off.
        QCOMPARE(screen()->clockShift(), (ClockShift{3600, true}));
        QTest::mouseClick(shiftButton, Qt::LeftButton);
        QTRY_VERIFY(openDialog("ClockShiftDialog"));
        QTest::mouseClick(buttonOf(openDialog("ClockShiftDialog"), "Turn Off"), Qt::LeftButton);
        QTRY_COMPARE(shiftButton->text(), QString("Clock shift: off"));
        QCOMPARE(screen()->clockShift(), ClockShift{});
    }

    void noConfirmationStartsAtOnceAndTheNextPreviewsFreshMetadata() {
        settings().setShowApplyConfirmation(false);
        addPhotos({"one.jpg"});
        library("rename_conventions/Default/ByTitle.json",
                R"({"name": "ByTitle", "pattern": "t_{metadata:dc:title}"})");
        QCoro::waitFor(catalog().refresh());
        chooseConvention("Trip");
        QTest::keyClick(app->window(), Qt::Key_Return, Qt::ControlModifier);
        // Checked without waiting: with no question to ask, the shortcut must have the run under
        // way by the time the key event returns.
        QVERIFY(screen()->isApplying());
        QVERIFY(!openDialog("ConfirmApplyDialog"));
        waitForApply();
        QCOMPARE(names(), QStringList{"Harbour.jpg"});
        // The title the apply wrote is in the list's metadata now, so the next names use it.
        settings().setShowApplyConfirmation(true);
        // "Plain" has no title of its own, so the title in the next name can come only from the
        // photo's metadata: "Harbour" from the first apply gives t_Harbour.jpg.
        settings().setDefaultTemplateId(QString("Plain"));
        chooseConvention("ByTitle");
        QTest::keyClick(app->window(), Qt::Key_Return, Qt::ControlModifier);
        QTRY_VERIFY(openDialog("ConfirmApplyDialog"));
        QStringList texts;
        for (QLabel *l : openDialog("ConfirmApplyDialog")->findChildren<QLabel *>()) texts << l->text();
        QVERIFY2(texts.contains("Harbour.jpg") && texts.contains("t_Harbour.jpg"), qPrintable(texts.join('|')));
        // A QPointer turns null when the dialog is deleted, which the last line waits for; a plain
        // pointer could not show that.
        QPointer<QDialog> dialog = openDialog("ConfirmApplyDialog");
        QTest::mouseClick(buttonOf(dialog, "Cancel"), Qt::LeftButton);
        QTRY_VERIFY(!dialog);  // the flow has taken the answer and let the dialog go
    }

    // With pairs kept together, picking one photo of a shot picks the shot, and the apply takes
    // every photo and sidecar of it, also those not yet in the list; with pairs apart, one photo.
    void aShotStaysWhole_data() {
        // `pairs` is the setting, `rawListed` says whether the NEF is in the list without being
        // picked, and `after` holds the file names expected at the end. In each row the user picks
        // just the JPG.
        QTest::addColumn<bool>("pairs");
        QTest::addColumn<bool>("rawListed");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("the NEF listed, not picked")
            << true << true << QStringList{"Harbour.JPG", "Harbour.NEF", "Harbour.xmp"};
        QTest::newRow("the NEF not listed")
            << true << false << QStringList{"Harbour.JPG", "Harbour.NEF", "Harbour.xmp"};
        // With pairs apart the JPG alone is renamed. The sidecar stays with the NEF, which keeps
        // its name.
        QTest::newRow("pairs apart") << false << true << QStringList{"Harbour.JPG", "IMG_3.NEF", "IMG_3.xmp"};
    }
    void aShotStaysWhole() {
        QFETCH(bool, pairs);
        QFETCH(bool, rawListed);
        QFETCH(QStringList, after);
        // Set before the photos are added, because the selection made in addPhotos already follows
        // it.
        settings().setKeepPairsTogether(pairs);
        settings().setShowApplyConfirmation(false);
        testing::writeFile(photosDir + "/IMG_3.NEF", testing::readFile(testing::fixture("raw/nikon-d70.nef")));
        testing::writeFile(photosDir + "/IMG_3.xmp", "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>");
        // Listed but not selected, so when the NEF turns up in the selection it can only be
        // because the JPG of its shot was picked.
        if (rawListed) addPhotos({"IMG_3.NEF"}, false);
        const QStringList jpeg = addPhotos({"IMG_3.JPG"});  // picked
        if (rawListed) {
            // The cells of the shot show as picked, or only the one picked.
            QCOMPARE(photos().state().selectedPhotos().size(), pairs ? 2 : 1);
            auto *view = screen()->photoView();
            // The view keeps a selection of its own, and it has to agree with the controller's, or
            // the user would see something other than what is applied.
            QCOMPARE(view->selectionModel()->selectedIndexes().size(), pairs ? 2 : 1);
        }
        chooseConvention("Trip");
        QTest::keyClick(app->window(), Qt::Key_Return, Qt::ControlModifier);
        // The run may start some time after the shortcut, or be over before the first look, so
        // either sign is accepted. Waiting only for the end would return at once if the run had
        // not begun.
        QTRY_VERIFY_WITH_TIMEOUT(screen()->isApplying() || names().contains("Harbour.JPG"), 20000);
        waitForApply();
        QCOMPARE(names(), after);
    }

    void warningsOpenTheirDialogAndStayInTheLog() {
        settings().setShowApplyConfirmation(false);
        // With full details on, the warnings open in a dialog of their own; the next test shows
        // that with the setting untouched there is a short notice and no dialog.
        settings().setShowFullErrorDetails(true);
        // The content is not a JPEG, so writing the metadata fails. The file is put there first,
        // and addPhotos does not replace it with a real image.
        testing::writeFile(photosDir + "/notes.jpg", "not an image");
        addPhotos({"notes.jpg"});
        chooseConvention("Trip");
        QTest::mouseClick(find<ApplyActionBar>("ApplyActionBar")->applyButton(), Qt::LeftButton);
        waitForApply();
        QTRY_VERIFY(openDialog("ApplyWarningsDialog"));
        QDialog *dialog = openDialog("ApplyWarningsDialog");
        const QString text = dialog->findChild<QPlainTextEdit *>()->toPlainText();
        QVERIFY2(text.startsWith("Failed writing metadata for " + photosDir + "/notes.jpg: "), qPrintable(text));
        // The same failure is also kept in the settings' error log, where it can be read after the
        // dialog has been closed. The newest entry is looked for at the front.
        QVERIFY(settings().state().errorLog.first().contains("Failed writing"));
        QTest::mouseClick(buttonOf(dialog, "Copy all"), Qt::LeftButton);
        // The clipboard is the platform's own fake, so the test neither reads nor changes the one
        // of the desktop.
        QCOMPARE(platform->clipboard->text(), text);
        QTest::mouseClick(buttonOf(dialog, "Close"), Qt::LeftButton);
        QTRY_VERIFY(!openDialog("ApplyWarningsDialog"));
        // The notice after the counts offers "View", which opens the dialog again.
        // It follows the outcome notice, which stays 10 s as it offers "Undo renames".
        QTRY_VERIFY_WITH_TIMEOUT(notice().startsWith("Completed with "), 20000);
        QVERIFY(notice().endsWith(" warning(s)."));
        QPushButton *view = buttonOf(app->window()->noticeHost(), "View");
        QVERIFY(view && view->isVisible());
        QTest::mouseClick(view, Qt::LeftButton);
        QTRY_VERIFY(openDialog("ApplyWarningsDialog"));
        QTest::mouseClick(buttonOf(openDialog("ApplyWarningsDialog"), "Close"), Qt::LeftButton);
    }

    void shortWarningNoticeWithoutFullDetails() {
        settings().setShowApplyConfirmation(false);
        testing::writeFile(photosDir + "/notes.jpg", "not an image");
        addPhotos({"notes.jpg"});
        chooseConvention("Trip");
        QTest::mouseClick(find<ApplyActionBar>("ApplyActionBar")->applyButton(), Qt::LeftButton);
        waitForApply();
        // The notice with the outcome comes first, so this one gets the longer limit. Its wording
        // is compared in full because it tells the user where the details are.
        QTRY_VERIFY_WITH_TIMEOUT(notice() == "Completed with warning(s). Details are saved in Settings.", 20000);
        QVERIFY(!openDialog("ApplyWarningsDialog"));
    }

    void whileApplyingTheBarAndShortcutsWait() {
        settings().setShowApplyConfirmation(false);
        QStringList files;
        for (int i = 0; i < 16; ++i) files << QString("p%1.jpg").arg(i, 2, 10, QChar('0'));
        addPhotos(files);
        chooseConvention("Trip");
        QTest::mouseClick(find<ApplyActionBar>("ApplyActionBar")->applyButton(), Qt::LeftButton);
        // Checked straight after the click: the run must count as started before control returns,
        // so that no second click or shortcut can get in between.
        QVERIFY(screen()->isApplying());
        auto *bar = find<ApplyActionBar>("ApplyActionBar");
        QCOMPARE(bar->applyButton()->text(), QString("Applying..."));
        QVERIFY(!bar->applyButton()->isEnabled());
        QVERIFY(bar->applyButton()->icon().isNull());  // the spinner alone
        QVERIFY(bar->progressBar()->isVisible());
        QTest::keyClick(app->window(), Qt::Key_Delete);  // would remove the selected photos
        // The key is refused while the run lasts. Taking photos out of the list then would change
        // it under the run that is updating it.
        QCOMPARE(photos().state().photos.size(), 16);
        QTRY_VERIFY(bar->progressBar()->maximum() > 0);  // determinate once a photo is reported
        waitForApply();
        QCOMPARE(bar->applyButton()->text(), QString("Apply"));
        QVERIFY(!bar->applyButton()->icon().isNull());
        QCOMPARE(photos().state().photos.size(), 16);
    }

    // A card added with its subfolders, copied into a chosen folder (remembered), twice, then
    // undone from the window: the card is never touched and the list keeps its photos.
    void aCardIsCopiedFromTheWindow() {
        const QString card = dir->filePath("card"), archive = dir->filePath("archive");
        testing::writeImage(card + "/DCIM/100CANON/IMG_0001.JPG");
        // Two files of one name in different folders, as a camera makes them when its counter
        // starts again. They must be treated as two photos and must not end up as one copy.
        testing::writeImage(card + "/DCIM/101CANON/IMG_0001.JPG");
        testing::writeFile(card + "/DCIM/100CANON/NOTES.TXT", "not a photo");
        // Two shots of one name, taken an hour apart.
        testing::exiftool({"-q", "-overwrite_original", "-DateTimeOriginal=2021:06:05 10:00:00",
                           card + "/DCIM/100CANON/IMG_0001.JPG"});
        testing::exiftool({"-q", "-overwrite_original", "-DateTimeOriginal=2021:06:05 11:00:00",
                           card + "/DCIM/101CANON/IMG_0001.JPG"});
        const QString year = "2021";
        // `folderPattern` gives the folder below the destination and `pattern` the name inside it.
        // For 2021 and the title "Harbour" the first copy is Shoots/2021/Harbour_1.JPG.
        library("rename_conventions/Default/Daily.json",
                R"({"name": "Daily", "pattern": "{title}_{sequence}", "folderPattern": "Shoots/{taken:year}"})");
        QCoro::waitFor(catalog().refresh());
        QMap<QString, QByteArray> before;
        // The bytes of both photos are kept so that they can be compared after copying and again
        // after undoing; a changed date or tag on the card would show.
        for (const char *f : {"/DCIM/100CANON/IMG_0001.JPG", "/DCIM/101CANON/IMG_0001.JPG"})
            before.insert(f, testing::readFile(card + f));

        platform->dialogs->folderAnswers.push_back(card);
        QTest::mouseClick(find<QToolButton>("AddFolderButton"), Qt::LeftButton);
        QTRY_COMPARE(photos().state().photos.size(), 2);
        QTRY_VERIFY(!photos().state().isLoading);
        QTRY_COMPARE(notice(), QString("1 files that are not photos or videos stay on the card"));
        // Another folder added alone, with no photo the copy takes: its files are not the card's.
        testing::writeFile(dir->filePath("notes/todo.txt"), "x");
        platform->dialogs->folderAnswers.push_back(dir->filePath("notes"));
        QTest::mouseClick(find<QToolButton>("AddFolderButton"), Qt::LeftButton);
        // An empty queue shows that the click has asked for the folder. Asking just whether
        // loading is over could be answered before it has even begun.
        QTRY_VERIFY(platform->dialogs->folderAnswers.empty());
        QTRY_VERIFY(!photos().state().isLoading);
        photos().selectAllPhotos();
        chooseConvention("Daily");

        // "Copy to folder..." asks for the folder; the choice is remembered and offered.
        QComboBox *destination = find<WorkflowBar>("WorkflowBar")->destinationSelector();
        QCOMPARE(destination->currentText(), QString("Rename in place"));
        platform->dialogs->folderAnswers.push_back(archive);
        const int choose = destination->findText("Copy to folder...");
        destination->setCurrentIndex(choose);
        // Choosing this entry opens the folder dialog, which takes the answer queued above, so
        // that had to be queued before the signal.
        Q_EMIT destination->activated(choose);
        QTRY_COMPARE(destination->currentText(), QString("Copy to archive"));
        QCOMPARE(settings().state().copyFolder, archive);
        // The preview shows the folders the copies go into.
        const auto rows = find<RenamePreviewPanel>("RenamePreviewPanel")->rows();
        QCOMPARE(rows.first().second, "Shoots/" + year + "/Harbour_1.JPG");

        // Starts the apply, checks that one label of the confirmation is exactly `question`, and
        // accepts. It does not wait for the end of the run, so the callers poll the notice that
        // follows.
        auto applyAndAccept = [&](const QString &question) {
            QTest::mouseClick(find<ApplyActionBar>("ApplyActionBar")->applyButton(), Qt::LeftButton);
            QTRY_VERIFY(openDialog("ConfirmApplyDialog"));
            QStringList texts;
            for (QLabel *l : openDialog("ConfirmApplyDialog")->findChildren<QLabel *>()) texts << l->text();
            QVERIFY2(texts.contains(question), qPrintable(texts.join('|')));
            QTest::mouseClick(buttonOf(openDialog("ConfirmApplyDialog"), "Accept"), Qt::LeftButton);
        };
        applyAndAccept("This will copy 2 photo(s) into " + archive +
                       " using \"Daily\" and \"Travel\". The photos themselves are not changed.");
        // Only NOTES.TXT is counted as the other file; the one in the separately added folder is
        // not part of the card and must not appear in the count.
        QTRY_COMPARE_WITH_TIMEOUT(notice(),
                                  "Copied 2 photo(s) into " + archive + ": 2 metadata write(s).\nAll 2 photos and " +
                                      "videos of the card are in " + archive +
                                      ": safe to format (1 other file is only on the card)",
                                  60000);
        // The list names what stays on the card.
        app->window()->noticeHost()->findChild<QPushButton *>("NoticeAction")->click();
        QTRY_VERIFY(openDialog("ApplyWarningsDialog"));
        QCOMPARE(openDialog("ApplyWarningsDialog")->findChild<QPlainTextEdit *>()->toPlainText(),
                 card + "/DCIM/100CANON/NOTES.TXT: only on the card (not a photo or video)");
        openDialog("ApplyWarningsDialog")->close();
        QCOMPARE(QDir(archive + "/Shoots/" + year).entryList(QDir::Files, QDir::Name),
                 (QStringList{"Harbour_1.JPG", "Harbour_2.JPG"}));
        QCOMPARE(
            testing::exiftool({"-s3", "-XMP-dc:Creator", archive + "/Shoots/" + year + "/Harbour_2.JPG"}).trimmed(),
            QString("Ann Lee"));
        for (const auto &[f, bytes] : before.asKeyValueRange()) QCOMPARE(testing::readFile(card + f), bytes);
        // Unlike a rename in place, a copy leaves the list pointing at the photos on the card and
        // not at the new files.
        QCOMPARE(photos().state().photos.first().path, card + "/DCIM/100CANON/IMG_0001.JPG");

        // Again: nothing new to copy.
        applyAndAccept("This will copy 2 photo(s) into " + archive +
                       " using \"Daily\" and \"Travel\". The photos themselves are not changed.");
        // Both photos are recognized as copied before, so nothing is written and no third file
        // appears. They still count as being in the archive, so the statement about the card stays
        // the same.
        QTRY_COMPARE_WITH_TIMEOUT(
            notice(),
            "Copied 0 photo(s) into " + archive + ": 0 metadata write(s). 2 photo(s) already imported.\nAll 2 photos " +
                "and videos of the card are in " + archive + ": safe to format (1 other file is only on the card)",
            60000);
        QCOMPARE(QDir(archive + "/Shoots/" + year).entryList(QDir::Files).size(), 2);

        // Undo says what it removes, and removes the copies with the folders made for them.
        QCoro::Task<> undoing = undoLastApply(*registry, screen(), true);
        QTRY_VERIFY(openDialog("ConfirmUndoDialog"));
        QStringList texts;
        for (QLabel *l : openDialog("ConfirmUndoDialog")->findChildren<QLabel *>()) texts << l->text();
        QVERIFY2(texts.join(' ').contains(" made 2 file(s) in " + archive + ". The copies will be removed"),
                 qPrintable(texts.join('|')));
        QTest::mouseClick(buttonOf(openDialog("ConfirmUndoDialog"), "Undo"), Qt::LeftButton);
        QTRY_COMPARE(notice(), QString("Removed the copies of 2 photo(s)."));
        // The folders made for the copies go too, not just the files in them, so nothing of
        // "Shoots" may be left.
        QVERIFY(!QFileInfo::exists(archive + "/Shoots"));
        for (const auto &[f, bytes] : before.asKeyValueRange()) QCOMPARE(testing::readFile(card + f), bytes);

        // Back to renaming in place from the selector.
        destination->setCurrentIndex(0);
        Q_EMIT destination->activated(0);
        QCOMPARE(destination->currentText(), QString("Rename in place"));
        // Going back to renaming does not forget the folder; it stays in the selector, ready to be
        // chosen again.
        QCOMPARE(destination->itemText(1), QString("Copy to archive"));
    }

    // Cancel finishes the photo under way; what is done stays done and is recorded.
    // Cancel, or Escape, stops the run; the outcome takes the focus (its Undo), and Ctrl+Z undoes
    // while it shows.
    void cancelStopsAfterThePhotoUnderWay_data() {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Escape") << true;
    }
    void cancelStopsAfterThePhotoUnderWay() {
        QFETCH(bool, byEscape);
        numberedPhotosReady("k");
        auto *bar = find<ApplyActionBar>("ApplyActionBar");
        QVERIFY(!bar->cancelButton()->isVisible());
        // The keyboard is used so that the run starts from a widget with focus; the end of the
        // test checks that the focus comes back to this button.
        bar->applyButton()->setFocus();
        QTest::keyClick(bar->applyButton(), Qt::Key_Space);
        // A maximum above 0 means that the run has reported progress. Cancelling earlier could
        // leave no photo renamed, and the checks below need at least one.
        QTRY_VERIFY(bar->progressBar()->maximum() > 0);
        QVERIFY(bar->cancelButton()->isVisible());
        if (byEscape)
            QTest::keyClick(app->window(), Qt::Key_Escape);
        else
            QTest::mouseClick(bar->cancelButton(), Qt::LeftButton);
        QCOMPARE(bar->cancelButton()->text(), QString("Cancelling..."));
        // The button is switched off by the first request, so a second one cannot be made while
        // the photo under way is finished.
        QVERIFY(!bar->cancelButton()->isEnabled());
        waitForApply();
        QVERIFY(!bar->cancelButton()->isVisible());
        QTRY_VERIFY2(notice().startsWith("Cancelled. Processed "), qPrintable(notice()));
        QPushButton *undo = buttonOf(app->window()->noticeHost(), "Undo");
        QTRY_COMPARE(QApplication::focusWidget(), undo);
        const QStringList renamed = names().filter("n_");
        // Some photos but not all forty: none would mean that the finished work was lost, and
        // forty that the cancel had no effect.
        QVERIFY2(!renamed.isEmpty() && renamed.size() < 40, qPrintable(QString::number(renamed.size())));
        // A cancelled run is recorded like a full one, with one operation for each photo renamed,
        // so undo can reach exactly those.
        QCOMPARE(undo_log::read(platform->documents).operations.size(), size_t(renamed.size()));
        QVERIFY(bar->applyButton()->isEnabled());
        // The shortcut is sent to the Undo button, which has the focus at this point, and has to
        // work from there while the notice shows.
        QTest::keyClick(undo, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), bar->applyButton());  // back where the run started
        QTRY_VERIFY_WITH_TIMEOUT(notice().startsWith("Restored "), 20000);
        QVERIFY2(names().filter("n_").isEmpty(), qPrintable(names().join(' ')));
    }

    void closingDuringAnApplyFinishesThePhotosUnderWay() {
        numberedPhotosReady("c");
        QTest::mouseClick(find<ApplyActionBar>("ApplyActionBar")->applyButton(), Qt::LeftButton);
        // Closing before any progress could end the run with nothing renamed, so the first report
        // is waited for here too.
        QTRY_VERIFY(find<ApplyActionBar>("ApplyActionBar")->progressBar()->maximum() > 0);
        QVERIFY(!app->window()->close());  // refused while the photos under way finish
        QVERIFY(app->window()->isVisible());
        // The window closes by itself once the work under way is done; the user does not have to
        // ask a second time.
        QTRY_VERIFY_WITH_TIMEOUT(!app->window()->isVisible(), 60000);
        const QStringList renamed = names().filter("n_");
        QVERIFY2(!renamed.isEmpty() && renamed.size() < 40, qPrintable(QString::number(renamed.size())));
        const UndoLog log = undo_log::read(platform->documents);
        QCOMPARE(log.operations.size(), size_t(renamed.size()));
        // Every logged photo must also have its title, so a file was not left with a new name and
        // without its metadata when the window went.
        for (const auto &op : log.operations)
            QCOMPARE(testing::exiftool({"-s3", "-XMP-dc:Title", op.newPath}).trimmed(), QString("Harbour"));
    }
};

// Supplies the main function that runs the class. The include after it is needed because a class
// with Q_OBJECT is declared in a source file here, so its generated code has to be compiled as
// part of it.
BRANTLOW_TEST_MAIN(ApplyFlowTest)
#include "tst_apply_flow.moc"
