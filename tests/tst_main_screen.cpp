/*
 * Drives the main screen as a photographer would, with simulated mouse, keys, drops and
 * accessibility actions, and compares what the widgets show with the state of the photo and
 * settings controllers. Before each test init() builds a fresh directory, platform, registry and
 * screen; cleanup() removes the screen, waits for background work and then drops the registry.
 * Tests usually fill the list with makePhotos() and addPhotos() and call show() before they read
 * geometry or send mouse events. Where something finishes later, such as a preview or a dropped
 * photo, they poll with the QTRY macros. The preview tests talk to ThumbnailService directly, and
 * a few tests replace the screen or the registry with their own.
 */
#include "app/brantlow_metadata_app.h"
#include "app/root_scaffold.h"
#include "cli/cli.h"
#include "features/main/presentation/main_screen.h"
#include "features/main/presentation/photo_delegate.h"
#include "features/main/presentation/photo_list_model.h"
#include "features/main/presentation/photo_view.h"
#include "features/photo_browser/application/photo_browser_controller.h"
#include "features/settings/application/app_settings_controller.h"
#include "features/settings/presentation/settings_screen.h"
#include "services/thumbnail_service.h"
#include "state/providers.h"
#include "support/test_support.h"
#include "utils/background.h"
#include "utils/widgets/ui_kit.h"

#include <libheif/heif.h>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDir>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QThreadPool>
#include <QToolButton>
#include <mutex>

namespace {

// Gives a failure message something readable for a widget: the text of a button or a label, and an
// empty string for other widgets.
QString textOf(QWidget *w) {
    if (auto *b = qobject_cast<QAbstractButton *>(w)) return b->text();
    if (auto *l = qobject_cast<QLabel *>(w)) return l->text();
    return {};
}

// Writes a HEIC photo with libheif.
bool writeHeic(const QString &path, int width, int height) {
    heif_context *context = heif_context_alloc();
    heif_encoder *encoder = nullptr;
    // libheif may be built without an HEVC encoder. That is no failure of the program under test,
    // so the caller gets false and skips its HEIC part. Only the context exists at this point and
    // has to be freed.
    if (heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code != heif_error_Ok) {
        heif_context_free(context);
        return false;
    }
    heif_image *image = nullptr;
    heif_image_create(width, height, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image);
    // Interleaved RGB keeps the three colours of a pixel side by side in one plane, 8 bits each,
    // hence the single plane and the three bytes per pixel below.
    heif_image_add_plane(image, heif_channel_interleaved, width, height, 8);
    int stride = 0;
    uint8_t *data = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Rows are `stride` bytes apart, which may be more than width * 3 because of padding.
            // Pixel (2, 1) therefore starts at stride + 6.
            uint8_t *p = data + y * stride + x * 3;
            // Red and blue are constant and green rises with x, starting again after 255: x = 300
            // gives 44.
            p[0] = 200, p[1] = uint8_t(x % 256), p[2] = 40;
        }
    // The file is written only if encoding succeeded. The result is kept in a variable so that the
    // three libheif objects are released on success and on failure alike.
    const bool ok = heif_context_encode_image(context, image, encoder, nullptr, nullptr).code == heif_error_Ok &&
                    heif_context_write_to_file(context, QFile::encodeName(path).constData()).code == heif_error_Ok;
    heif_image_release(image);
    heif_encoder_release(encoder);
    heif_context_free(context);
    return ok;
}

}  // namespace

class MainScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // Each of these members relies on the ones before it: the platform on the directory's path,
    // the registry on the platform, the screen on the registry. They are built in this order and
    // must be taken down in the opposite one.
    std::unique_ptr<testing::TestPlatform> platform;
    std::unique_ptr<Registry> registry;
    std::unique_ptr<MainScreen> screen;
    QString photosDir;

    // Looked up in the current registry at every call and not stored, because a test may put a new
    // registry in place, which would leave a kept reference dangling.
    PhotoBrowserController &photos() { return registry->get(photoBrowserControllerProvider); }
    AppSettingsController &settings() { return registry->get(appSettingsControllerProvider); }
    template <class T = QWidget>
    T *find(const QString &name) {
        // Searches all levels below the screen. The result is null if no child has both that
        // object name and the type T.
        return screen->findChild<T *>(name);
    }

    // Numbers are padded to two digits so that names sort in the order of creation, p02 before
    // p10. The returned paths are in that order too, which lets tests use paths[i] for row i.
    QStringList makePhotos(int count, const QString &prefix = "p") {
        QStringList paths;
        for (int i = 0; i < count; ++i) {
            const QString path = photosDir + QString("/%1%2.jpg").arg(prefix).arg(i, 2, 10, QChar('0'));
            // A file that exists is left alone, so a second call with a larger count only adds the
            // missing ones. The hue moves by 30 degrees per photo and repeats after twelve.
            if (!QFileInfo::exists(path)) testing::writeImage(path, 120, 80, QColor::fromHsv(i * 30 % 360, 150, 200));
            paths << path;
        }
        return paths;
    }
    // Runs the event loop until the controller has finished adding, so the checks after it see the
    // complete list.
    void addPhotos(const QStringList &paths) { QCoro::waitFor(photos().addPaths(paths)); }
    // Geometry and mouse positions mean something only once the window is exposed and its layout
    // has run, so tests call this before they measure or click.
    void show(QSize size) {
        screen->resize(size);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
        QCoreApplication::processEvents();
    }
    // The file names of the selected photos, in list order and not in the order of the clicks:
    // selecting p02 and then p00 gives "p00.jpg,p02.jpg".
    QString selectedPaths() {
        QStringList out;
        for (const auto &p : photos().state().photos)
            if (p.isSelected) out << QFileInfo(p.path).fileName();
        return out.join(',');
    }

private Q_SLOTS:
    // Runs before every test, so no photo, setting or selection carries over from one to the next.
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        platform = std::make_unique<testing::TestPlatform>(dir->path());
        registry = std::make_unique<Registry>(platform->platform);
        // The stored settings have to be in before the screen is built, or they could arrive in
        // the middle of a test and change it.
        QCoro::waitFor(settings().loaded());
        screen = std::make_unique<MainScreen>(*registry, true);
        photosDir = dir->filePath("photos");
        QDir().mkpath(photosDir);
    }
    // The screen refers to the registry and goes first. Background tasks may still be using the
    // registry's services, so it is dropped only after they have ended.
    void cleanup() {
        screen.reset();
        waitForBackgroundWork();
        registry.reset();
    }

    void layoutFollowsTheArea_data() {
        QTest::addColumn<QSize>("area");
        QTest::addColumn<QString>("placement");  // beside, below, none
        QTest::addColumn<int>("extent");         // the side panel's width beside, height below
        QTest::addColumn<bool>("compact");
        // The rows lie on both sides of each change. The panel is 380 wide at 1280 and 320 at
        // 1100, it moves below between 1040 and 1000, and at a width of 1000 it needs more height
        // than 700. The compact form depends on its own limit, between 900 and 1000.
        QTest::newRow("1300x900") << QSize(1300, 900) << "beside" << 380 << false;
        QTest::newRow("1280x900") << QSize(1280, 900) << "beside" << 380 << false;
        QTest::newRow("1100x900") << QSize(1100, 900) << "beside" << 320 << false;
        QTest::newRow("1040x700") << QSize(1040, 700) << "beside" << 320 << false;
        QTest::newRow("1000x900") << QSize(1000, 900) << "below" << 220 << false;
        QTest::newRow("1000x760") << QSize(1000, 760) << "below" << 220 << false;
        QTest::newRow("1000x700") << QSize(1000, 700) << "none" << 0 << false;
        QTest::newRow("900x650") << QSize(900, 650) << "none" << 0 << true;
        QTest::newRow("800x900") << QSize(800, 900) << "below" << 220 << true;
    }
    void layoutFollowsTheArea() {
        QFETCH(QSize, area);
        QFETCH(QString, placement);
        QFETCH(int, extent);
        QFETCH(bool, compact);
        // Photos have to be listed first, because an empty list shows the import panel in place of
        // the toolbar and the photo area.
        addPhotos(makePhotos(3));
        show(area);
        auto *side = find("MetadataSidePanel");
        auto *column = find("MainColumn");
        QCOMPARE(screen->isCompact(), compact);
        QCOMPARE(find<QPushButton>("PickButton")->text(), compact ? QString("Pick") : QString("Pick Photos"));
        // A hidden panel has no meaningful geometry, so the test ends here.
        if (placement == "none") {
            QVERIFY(!side->isVisible());
            return;
        }
        QVERIFY(side->isVisible());
        if (placement == "beside") {
            QCOMPARE(side->width(), extent);
            // QRect::right() is the last column inside the rectangle, so a larger x means that
            // panel and column do not overlap. `extent` is the width here and the height in the
            // other branch.
            QVERIFY(side->x() > column->geometry().right());
            QCOMPARE(side->height(), column->height());
        } else {
            QCOMPARE(side->height(), extent);
            QVERIFY(side->y() > column->geometry().bottom());
        }
    }

    void gridSizeLabels_data() {
        QTest::addColumn<double>("size");
        QTest::addColumn<QString>("label");
        QTest::newRow("140") << 140.0 << "Small";
        QTest::newRow("166") << 166.0 << "Small";
        // The value lies on a rounding edge: 167.5 counts as 168 and gets "Small+", while 166 is
        // still "Small".
        QTest::newRow("167.5 halves go up") << 167.5 << "Small+";
        QTest::newRow("168") << 168.0 << "Small+";
        QTest::newRow("220 default") << 220.0 << "Small+";
        QTest::newRow("250") << 250.0 << "Medium";
        QTest::newRow("305") << 305.0 << "Large-";
        QTest::newRow("360") << 360.0 << "Large";
        // A size above the largest one gets the label of 360 and does not run past the end of the
        // labels.
        QTest::newRow("500 clamps") << 500.0 << "Large";
    }
    void gridSizeLabels() {
        QFETCH(double, size);
        QFETCH(QString, label);
        QCOMPARE(photoGridSizeLabel(size), label);
    }

    void gridGeometryFollowsTheFormula() {
        // Row index n, the first card of the second line, is read below, so there must be more
        // photos than columns.
        addPhotos(makePhotos(8));
        show({1300, 900});
        PhotoListView *view = screen->photoView();
        // Cards fill the width: n columns of (w - 8 (n - 1)) / n, 1/0.82 as high as wide.
        const QSizeF card = view->cardSize();
        const int n = view->columns();
        const QRect first = view->visualRect(view->model()->index(0, 0));
        const QRect last = view->visualRect(view->model()->index(n - 1, 0));
        QVERIFY2(n >= 3, qPrintable(QString::number(n)));
        // The card size is fractional, so the proportion is compared with a small tolerance and
        // not for equality.
        QVERIFY(std::abs(card.height() - card.width() / 0.82) < 0.01);
        // Lines of cards follow each other without a gap between their item rectangles: the next
        // one starts exactly one rectangle height lower.
        QCOMPARE(view->visualRect(view->model()->index(n, 0)).top(), first.top() + first.height());  // the next row
        // From the first to the last card of a line there are n - 1 steps of one card width plus
        // the gap of 8. Four cards 200 wide would give 3 * 208 = 624. Item rectangles are whole
        // pixels while the card width is not, so up to one pixel per column is allowed.
        QVERIFY(std::abs(last.left() - first.left() - (n - 1) * (card.width() + 8)) <= n);
        // A larger grid size gives fewer, larger cards.
        settings().setPhotoGridSize(360);
        QCoreApplication::processEvents();
        QVERIFY(view->columns() < n);
        // The chosen size is the upper limit of a card's width. The cards are then fitted to the
        // space, so they may end up narrower than 360 but must have grown.
        QVERIFY(view->cardSize().width() <= 360 && view->cardSize().width() > card.width());
        QCOMPARE(find<QLabel>("GridSizeLabel")->text(), QString("Large"));
        // List mode has no slider.
        settings().setPhotoViewMode(PhotoViewMode::list);
        QVERIFY(!find("GridSizeSlider")->isVisible());
        QCOMPARE(view->viewMode(), QListView::ListMode);
    }

    void sliderSnapsToItsDivisions() {
        addPhotos(makePhotos(2));
        show({1300, 900});
        auto *slider = find<QSlider>("GridSizeSlider");
        QCOMPARE(slider->value(), 220);
        // 300 lies between two divisions. What reaches the settings is the division next to it,
        // 305, and the label follows the stored value.
        slider->setValue(300);
        QCOMPARE(settings().state().photoGridSize, 305.0);
        QCOMPARE(find<QLabel>("GridSizeLabel")->text(), QString("Large-"));
    }

    void emptyScreenAndToolbar() {
        show({1300, 900});
        // The import panel and the pair of toolbar and photo area exclude each other. They are
        // checked before and after the first photos arrive.
        QVERIFY(find("EmptyImportPanel")->isVisible());
        QVERIFY(!find("PhotoToolbar")->isVisible());
        QVERIFY(!find("PhotoArea")->isVisible());
        auto *side = find("MetadataSidePanel");
        // Relies on the hint being the first label inside the panel. A label added in front of it
        // would break this line.
        QVERIFY(side->findChildren<QLabel *>().first()->text() == "Hover or select a photo to view full metadata.");
        const QStringList paths = makePhotos(3);
        addPhotos(paths);
        QVERIFY(!find("EmptyImportPanel")->isVisible());
        QCOMPARE(find<Chip>("SelectionChip")->text(), QString("0 selected \u00B7 3 total"));
        // The button is found by its tooltip, so a change of that text has to be made here as
        // well. If none matches, the pointer stays null and the check below fails before it is
        // used.
        const auto remove = screen->findChildren<QToolButton *>();
        QToolButton *removeButton = nullptr;
        for (auto *b : remove)
            if (b->toolTip() == "Remove selected photos") removeButton = b;
        QVERIFY(removeButton && !removeButton->isEnabled());
        photos().toggleSelection(paths[1]);
        QCOMPARE(find<Chip>("SelectionChip")->text(), QString("1 selected \u00B7 3 total"));
        QVERIFY(removeButton->isEnabled());
        // Only the selected photo leaves the list, so two of the three remain.
        QTest::mouseClick(removeButton, Qt::LeftButton);
        QCOMPARE(photos().state().photos.size(), 2);
    }

    void hoverFocusesAndClickToggles() {
        const QStringList paths = makePhotos(4);
        addPhotos(paths);
        show({1300, 900});
        PhotoListView *view = screen->photoView();
        const QRect third = view->visualRect(view->model()->index(2, 0));
        QTest::mouseMove(view->viewport(), third.center());
        // The hover reaches the controller through events, so the state is polled. value_or()
        // turns "nothing focused" into an empty string that can be compared.
        QTRY_COMPARE(photos().state().focusedPhotoPath.value_or(QString()), paths[2]);
        QVERIFY(screen->metadataPanelText().contains("File:FileType = JPEG"));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, third.center());
        QCOMPARE(selectedPaths(), QString("p02.jpg"));
        // A modifier key changes nothing: one photo per click.
        const QRect first = view->visualRect(view->model()->index(0, 0));
        // In an ordinary list Shift would extend the selection over p01 as well. Here the click
        // adds p00 alone.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, first.center());
        QCOMPARE(selectedPaths(), QString("p00.jpg,p02.jpg"));
        // A second click on a selected card takes it out again and leaves the others selected.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, third.center());
        QCOMPARE(selectedPaths(), QString("p00.jpg"));
    }

    // Follows the order in which the shown photo is chosen: the focused one if it is still listed,
    // then a selected one, then the first in the list, and nothing when the list is empty.
    void focusedPhotoRule() {
        QCOMPARE(screen->focusedPhotoPath(), std::nullopt);
        const QStringList paths = makePhotos(3);
        addPhotos(paths);
        QCOMPARE(screen->focusedPhotoPath().value(), paths[0]);  // the first added
        photos().toggleSelection(paths[2]);
        // A focused path that is not in the list is passed over, so the selected photo is used.
        photos().focusPhoto(photosDir + "/gone.jpg");  // not listed
        QCOMPARE(screen->focusedPhotoPath().value(), paths[2]);
        // The unlisted path is still the focused one, but with no selection left the first photo
        // takes over.
        photos().clearSelection();
        QCOMPARE(screen->focusedPhotoPath().value(), paths[0]);
        photos().focusPhoto(paths[1]);
        QCOMPARE(screen->focusedPhotoPath().value(), paths[1]);
    }

    // A model reset would throw away the scroll position. The test therefore counts the signals of
    // the model while photos are added, refreshed, removed and renamed, and expects no reset in
    // any of these steps.
    void metadataLandsWithoutReset() {
        show({1300, 900});
        PhotoListView *view = screen->photoView();
        QSignalSpy resets(view->model(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(view->model(), &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(view->model(), &QAbstractItemModel::dataChanged);
        QSignalSpy removed(view->model(), &QAbstractItemModel::rowsRemoved);
        // Forty photos are more than the window can show, so there is something to scroll.
        const QStringList paths = makePhotos(40);
        addPhotos(paths);
        QCOMPARE(inserted.size(), 1);  // the whole batch in one run of rows
        QVERIFY(changed.size() >= 1);  // each photo's metadata landing
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 2);
        const int scrolled = view->verticalScrollBar()->value();
        QVERIFY(scrolled > 0);
        // Reading all the metadata again has to reach the view as changes to existing rows, or the
        // scroll position compared below would be lost.
        QCoro::waitFor(photos().refreshAllMetadata());
        photos().toggleSelection(paths[5]);
        photos().toggleSelection(paths[9]);
        photos().removeSelectedPhotos();
        // Rows 5 and 9 are not neighbours, so they cannot go in one run and are reported as two
        // removals.
        QCOMPARE(removed.size(), 2);
        QCOMPARE(view->model()->rowCount(), 38);
        QCOMPARE(resets.size(), 0);
        QCOMPARE(view->verticalScrollBar()->value(), scrolled);
        OrderedMap renames;
        // Maps the old path to the new one. Only the listed entry is renamed, no file is moved,
        // and the photo keeps its row.
        renames.set(paths[0], photosDir + "/renamed.jpg");
        photos().applyPathUpdates(renames);
        QCOMPARE(view->model()->index(0, 0).data().toString(), QString("renamed.jpg"));
        QCOMPARE(resets.size(), 0);
    }

    void scrollThumbShowsAlwaysFromSevenPhotos() {
        addPhotos(makePhotos(6));
        show({1300, 900});
        QScrollBar *bar = screen->photoView()->verticalScrollBar();
        // The scroll bar's "idle" property is read in place of its visibility. It holds at six
        // photos and ends with the seventh.
        QCOMPARE(bar->property("idle").toBool(), true);
        // Returns the six files from before plus one new one, p06.
        addPhotos(makePhotos(7));
        QCOMPARE(bar->property("idle").toBool(), false);
    }

    void shortcuts_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("selected");  // after the key, starting from p01 selected
        QTest::addColumn<int>("count");
        // The rows named Meta send Qt::ControlModifier, which is the Command key on macOS and Ctrl
        // elsewhere.
        const int ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
        QTest::newRow("Meta+A selects all") << int(Qt::Key_A) << ctrl << "p00.jpg,p01.jpg,p02.jpg" << 3;
        QTest::newRow("Meta+Shift+A clears") << int(Qt::Key_A) << (ctrl | shift) << "" << 3;
        // The selected p01 is removed, so the selection is empty and two photos are left. Clearing
        // the selection in the row above keeps all three.
        QTest::newRow("Delete removes") << int(Qt::Key_Delete) << 0 << "" << 2;
        QTest::newRow("Backspace is not Delete") << int(Qt::Key_Backspace) << 0 << "p01.jpg" << 3;
        QTest::newRow("Shift+Delete does not match") << int(Qt::Key_Delete) << shift << "p01.jpg" << 3;
        QTest::newRow("A alone does nothing") << int(Qt::Key_A) << 0 << "p01.jpg" << 3;
    }
    void shortcuts() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, selected);
        QFETCH(int, count);
        const QStringList paths = makePhotos(3);
        addPhotos(paths);
        photos().toggleSelection(paths[1]);
        show({1300, 900});
        // The key goes to the screen itself, so no particular child needs the focus. The table
        // stores the modifiers as a plain int, which is turned back into flags here.
        QTest::keyClick(screen.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(selectedPaths(), selected);
        QCOMPARE(photos().state().photos.size(), count);
    }

    void shortcutsFollowStoredBindingsAndTheDestination() {
        const QStringList paths = makePhotos(3);
        addPhotos(paths);
        show({1300, 900});
        // Delete Selected rebound to Shift+D; Select All keeps its default.
        settings().setKeyboardShortcut(PhotoShortcutCommand::deleteSelected, {100, false, false, false, true});
        photos().toggleSelection(paths[0]);
        // The old key must have stopped working after the rebinding, hence still three photos.
        // Shift+D then removes the selected one.
        QTest::keyClick(screen.get(), Qt::Key_Delete);
        QCOMPARE(photos().state().photos.size(), 3);
        QTest::keyClick(screen.get(), Qt::Key_D, Qt::ShiftModifier);
        QCOMPARE(photos().state().photos.size(), 2);
        // Select All rebound to Delete wins over nothing else: the earlier command in order.
        settings().setKeyboardShortcut(PhotoShortcutCommand::selectAll, {4294967423ull, false, false, false, false});
        // Delete now selects the two photos that are left and removes none of them.
        QTest::keyClick(screen.get(), Qt::Key_Delete);
        QCOMPARE(selectedPaths(), QString("p01.jpg,p02.jpg"));
        // Another destination shown: nothing happens.
        screen->setActive(false);
        // With the default bindings back, the key sent next would clear the selection on an active
        // screen. That it stays proves that the screen's being inactive stops the shortcut.
        settings().resetKeyboardShortcuts();
        QTest::keyClick(screen.get(), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(selectedPaths(), QString("p01.jpg,p02.jpg"));
    }

    void dragAndDrop() {
        show({1300, 900});
        const QStringList paths = makePhotos(2);
        testing::writeFile(photosDir + "/notes.txt", "x");
        auto *column = find("MainColumn");
        // The drag events only point to this object, so it has to live as long as they do.
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(paths[0]), QUrl::fromLocalFile(photosDir + "/notes.txt"),
                      QUrl::fromLocalFile(paths[1])});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
        // sendEvent() delivers the event before it returns, so the dragging state can be checked
        // directly, without polling.
        QCoreApplication::sendEvent(column, &enter);
        QVERIFY(enter.isAccepted());
        QVERIFY(photos().state().isDragging);
        auto *empty = find("EmptyImportPanel");
        // The headline is the panel's second label. It changes while photos hover over the column
        // and returns to the old text when they leave.
        QCOMPARE(empty->findChildren<QLabel *>().at(1)->text(), QString("Drop photos to import"));
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(column, &leave);
        QVERIFY(!photos().state().isDragging);
        QCOMPARE(empty->findChildren<QLabel *>().at(1)->text(), QString("Start with photos"));
        // The leave event ended the drag, so it has to begin again before the drop.
        QCoreApplication::sendEvent(column, &enter);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(column, &drop);
        QVERIFY(!photos().state().isDragging);
        // The import starts with the drop and finishes later. Two photos out of three dropped
        // files show that the text file was left out.
        QTRY_COMPARE(photos().state().photos.size(), 2);
        // The loading must have ended as well, or cleanup() would begin in the middle of an
        // import.
        QTRY_VERIFY(!photos().state().isLoading);
    }

    void errorNoticeInItsTwoForms() {
        show({1300, 900});
        testing::writeFile(photosDir + "/bad.jpg", "");  // neither ExifTool nor the EXIF reader can read it
        addPhotos({photosDir + "/bad.jpg"});
        auto *notice = find("ErrorNotice");
        QVERIFY(notice->isVisible());
        // Joins the texts of the visible labels that are not empty. It is evaluated anew at each
        // call, so it follows the notice from its short form to its full one.
        const auto texts = [&] {
            QStringList out;
            for (auto *l : notice->findChildren<QLabel *>())
                if (l->isVisible() && !l->text().isEmpty()) out << l->text();
            return out.join('|');
        };
        QCOMPARE(texts(), QString("Something needs attention. Full details are saved in Settings."));
        // The switch acts on the notice that is already showing: the general sentence gives way to
        // the message itself, without a new error.
        settings().setShowFullErrorDetails(true);
        QVERIFY2(texts().startsWith("Failed to read metadata for bad.jpg: "), qPrintable(texts()));
        QPushButton *dismiss = notice->findChild<QPushButton *>();
        QCOMPARE(dismiss->text(), QString("Dismiss"));
        QTest::mouseClick(dismiss, Qt::LeftButton);
        QVERIFY(!notice->isVisible());
        // The full message stays in the error log.
        QVERIFY(settings().state().errorLog.first().contains("  Failed to read metadata for bad.jpg: "));
    }

    // ---- Previews ----

    void previewsAreScaledAtTheSourceAndUpright() {
        const QString landscape = photosDir + "/big.jpg", portrait = photosDir + "/turned.jpg";
        testing::writeImage(landscape, 2400, 1600);
        testing::writeImage(portrait, 1200, 800);
        // With -n ExifTool takes the bare number, and Orientation 6 means that the picture has to
        // be turned by 90 degrees to stand upright. The 1200 x 800 file is thus seen as 800 x
        // 1200.
        testing::exiftool({"-overwrite_original", "-n", "-Orientation=6", portrait});
        const QImage scaled = ThumbnailService::decode(landscape, QSize(300, 300));
        // Covers the box with the photo's proportions, no larger than needed.
        QCOMPARE(scaled.height(), 300);
        // The larger of the two scales counts, so that the box is covered: 300 / 1600 = 0.1875 and
        // not 300 / 2400 = 0.125. That gives 450 x 300.
        QCOMPARE(scaled.width(), 450);
        const QImage upright = ThumbnailService::decode(portrait, QSize(100, 100));
        QVERIFY2(upright.height() > upright.width(),
                 qPrintable(QString("%1x%2").arg(upright.width()).arg(upright.height())));
        // The turn comes before the fit: 800 x 1200 scaled to cover 100 x 100 is 100 wide and
        // taller than that.
        QCOMPARE(upright.width(), 100);
        // HEIC through libheif.
        const QString heic = photosDir + "/phone.heic";
        if (!writeHeic(heic, 320, 240)) QSKIP("no HEVC encoder to make a HEIC file");
        const QImage fromHeic = ThumbnailService::decode(heic, QSize(64, 64));
        QVERIFY(!fromHeic.isNull());
        // 320 x 240 has to cover 64 x 64, so the height decides and becomes exactly 64, while the
        // width stays larger.
        QCOMPARE(fromHeic.height(), 64);
        testing::writeFile(photosDir + "/broken.heic", "nope");
        QVERIFY(ThumbnailService::decode(photosDir + "/broken.heic", QSize(64, 64)).isNull());
    }

    void cacheDecodesAgainWhenTheFileChanges() {
        // The limit of one mebibyte is small on purpose, so that the loop at the end of the test
        // goes beyond it.
        ThumbnailService thumbnails(1024 * 1024);
        const QString path = photosDir + "/photo.jpg";
        testing::writeImage(path, 200, 100, Qt::red);
        QSignalSpy ready(&thumbnails, &ThumbnailService::ready);
        const ThumbnailService::Request request{path, QSize(40, 40)};
        // A lookup that finds nothing gives nullopt. The preview is then requested with want() and
        // arrives later, which is why the test polls for it.
        QCOMPARE(thumbnails.cached(request), std::nullopt);
        thumbnails.want({request});
        QTRY_VERIFY(thumbnails.cached(request).has_value());
        // JPEG does not keep colours exactly, so a strong red is expected and not the full value.
        QCOMPARE(thumbnails.cached(request)->image.pixelColor(5, 5).red() > 200, true);
        // Rewritten (another size): decoded again.
        testing::writeImage(path, 300, 100, Qt::blue);
        // Path and box are the same as before, yet the entry no longer counts because the file
        // behind it has changed.
        QCOMPARE(thumbnails.cached(request), std::nullopt);
        thumbnails.want({request});
        QTRY_VERIFY(thumbnails.cached(request).has_value());
        QVERIFY(thumbnails.cached(request)->image.pixelColor(5, 5).blue() > 200);
        // A file that is no image is marked failed, once.
        testing::writeFile(photosDir + "/bad.jpg", "x");
        thumbnails.want({{photosDir + "/bad.jpg", QSize(40, 40)}});
        // A failure is stored as an entry of its own. A caller can thus tell "not decoded yet",
        // which is nullopt, from "cannot be decoded".
        QTRY_VERIFY(thumbnails.cached({photosDir + "/bad.jpg", QSize(40, 40)}).has_value());
        QVERIFY(thumbnails.cached({photosDir + "/bad.jpg", QSize(40, 40)})->failed);
        // Bounded in bytes: old entries go.
        for (int i = 0; i < 40; ++i) {
            const QString p = photosDir + QString("/many%1.jpg").arg(i);
            // At four bytes per pixel a 200 x 200 preview takes 160,000 bytes, so forty of them
            // need about six times the limit.
            testing::writeImage(p, 400, 400);
            thumbnails.want({{p, QSize(200, 200)}});
            // Each preview is seen in the cache before the next is requested, so a newcomer has to
            // be kept and older entries have to make room.
            QTRY_VERIFY(thumbnails.cached({p, QSize(200, 200)}).has_value());
        }
        QVERIFY(thumbnails.cachedBytes() <= 1024 * 1024);
    }

    void onlyWantedPreviewsAreDecoded() {
        // The cache has room for all thirty small previews, so one that is absent was never
        // decoded and has not been pushed out.
        ThumbnailService thumbnails(64 * 1024 * 1024, 1);
        QList<ThumbnailService::Request> first, second;
        for (int i = 0; i < 30; ++i) {
            const QString p = photosDir + QString("/q%1.jpg").arg(i);
            testing::writeImage(p, 1600, 1200);
            (i < 20 ? first : second) << ThumbnailService::Request{p, QSize(100, 100)};
        }
        QSignalSpy ready(&thumbnails, &ThumbnailService::ready);
        thumbnails.want(first);
        // The second call replaces the wishes of the first. Previews already being decoded may
        // still finish, but those that were waiting are dropped.
        thumbnails.want(second);  // scrolled on before most of the first were started
        QTRY_COMPARE(thumbnails.pendingCount(), 0);
        // Thirty signals would mean that everything was decoded. Fewer show that some of the first
        // twenty were given up, while the next line requires all ten of the second list.
        QVERIFY2(ready.size() < 30, qPrintable(QString::number(ready.size())));
        for (const auto &r : second) QVERIFY(thumbnails.cached(r).has_value());
    }

    void brokenPhotoShowsPreviewUnavailableAndStaysUsable() {
        testing::writeFile(photosDir + "/broken.jpg", "not an image");
        const QStringList paths = makePhotos(1);
        // The broken file is added first and is therefore row 0; the good one is row 1.
        addPhotos({photosDir + "/broken.jpg", paths[0]});
        show({1300, 900});
        QTRY_COMPARE(screen->thumbnails().pendingCount(), 0);
        PhotoListView *view = screen->photoView();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
        QCOMPARE(selectedPaths(), QString("broken.jpg"));
        // Its preview box holds the failure mark, the other photo's its image.
        auto *delegate = static_cast<PhotoDelegate *>(view->itemDelegate());
        // The cache is keyed by path and box size. The size has to come from the delegate's own
        // geometry, because a lookup with another size would miss the preview that the view
        // requested.
        const auto previewOf = [&](int row) {
            const QRect box = delegate->previewRect(view->visualRect(view->model()->index(row, 0)));
            return screen->thumbnails().cached(
                {view->model()->index(row, 0).data(PhotoListModel::PathRole).toString(), box.size()});
        };
        QVERIFY(previewOf(0).has_value() && previewOf(0)->failed);
        QVERIFY(previewOf(1).has_value() && !previewOf(1)->failed);
    }

    // ---- Opening photos from the desktop ----

    // THERE stands for a folder that exists.
    void pathsOpenTheWindow_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("commandLine");
        QTest::newRow("nothing") << QStringList() << false;
        QTest::newRow("a folder named like no command") << QStringList{"THERE"} << false;
        // The first argument decides. An existing folder opens the window even if a missing photo
        // follows, while a missing photo in front counts as a command line.
        QTest::newRow("then a missing photo") << QStringList{"THERE", "/nowhere/a.jpg"} << false;
        QTest::newRow("a mistyped command") << QStringList{"frobnicate"} << true;
        QTest::newRow("a missing photo first") << QStringList{"/nowhere/a.jpg", "THERE"} << true;
        QTest::newRow("apply") << QStringList{"apply", "--help"} << true;
        QTest::newRow("undo") << QStringList{"undo"} << true;
        QTest::newRow("an option") << QStringList{"--version"} << true;
        QTest::newRow("a window option") << QStringList{"-platform", "offscreen", "a.jpg"} << false;
    }
    void pathsOpenTheWindow() {
        QFETCH(QStringList, args);
        QFETCH(bool, commandLine);
        // The folder is new for every test and unknown when the table is built, so its path is put
        // in here.
        args.replaceInStrings("THERE", photosDir);
        QCOMPARE(cli::wantsCommandLine(args), commandLine);
        // Of the rows that open the window only "a window option" has three arguments. The option
        // and its value are dropped and the photo remains.
        if (!commandLine && args.size() == 3) QCOMPARE(cli::windowPaths(args), QStringList{"a.jpg"});
    }

    void openedPathsAreAddedInOrder() {
        const QStringList folderPhotos = makePhotos(3, "f");
        QDir().mkpath(photosDir + "/sub");
        testing::writeImage(photosDir + "/sub/deep.jpg");
        testing::writeFile(photosDir + "/notes.txt", "x");
        const QString single = dir->filePath("single.png");
        testing::writeImage(single);
        // A photo, a folder, a path that does not exist and a file that is no photo, in one call.
        screen->openPaths({single, photosDir, dir->filePath("missing.jpg"), photosDir + "/notes.txt"});
        QTRY_VERIFY(!photos().state().isLoading && photos().state().photos.size() == 4);
        QStringList names;
        for (const auto &p : photos().state().photos) names << QFileInfo(p.path).fileName();
        // The order is that of the arguments, with the folder's photos sorted by name in its
        // place. The photo in the subfolder, the missing path and the text file do not appear.
        QCOMPARE(names, (QStringList{"single.png", "f00.jpg", "f01.jpg", "f02.jpg"}));
    }

    // A mounted card is offered, never imported on its own; pressed, its photos and videos come
    // with its subfolders; taken out, the offer goes.
    void aMountedCardIsOfferedAndImportedOnRequest() {
        const QString root = dir->filePath("EOS_DIGITAL");
        testing::writeImage(root + "/DCIM/100CANON/IMG_0001.JPG");
        // QFile::copy() makes no folders, so the image has to be written into this one first.
        QVERIFY(QFile::copy(testing::fixture("video/quicktime.mov"), root + "/DCIM/100CANON/MVI_0002.MOV"));
        testing::writeFile(root + "/MISC/CANON.CTG", "x");
        struct Mounts {
            std::mutex mutex;
            std::vector<CardVolume> cards;
        };
        // Shared with the function given to the platform, which outlives this test function. The
        // mutex lets the test change the list while that function may be running on another
        // thread.
        auto mounts = std::make_shared<Mounts>();
        // The screen and registry from init() were built with the old list of cards. Both are
        // replaced after the new function is set, in the same order as in cleanup().
        screen.reset();
        waitForBackgroundWork();
        platform->platform.cards = [mounts] {
            std::lock_guard lock(mounts->mutex);
            return mounts->cards;
        };
        registry = std::make_unique<Registry>(platform->platform);
        QCoro::waitFor(settings().loaded());
        screen = std::make_unique<MainScreen>(*registry, true);
        show({1300, 900});
        // The empty window offers it; so does the toolbar once photos are there.
        auto *offer = screen->findChild<QPushButton *>("EmptyImportCardButton");
        // The button exists from the start and is only hidden, so the pointer stays good when the
        // offer appears.
        QVERIFY(offer && !offer->isVisible());
        {
            // The lock covers the assignment alone. Held during the wait below, it would block the
            // function that reports the cards.
            std::lock_guard lock(mounts->mutex);
            mounts->cards = {{"EOS_DIGITAL", root}};
        }
        // A card is noticed some time after it is mounted, so the wait is longer than the five
        // seconds of a plain QTRY_VERIFY.
        QTRY_VERIFY_WITH_TIMEOUT(offer->isVisible(), 8000);
        QCOMPARE(offer->text(), QString("Import from EOS_DIGITAL"));
        // The offer alone must not have imported anything.
        QVERIFY(photos().state().photos.isEmpty());
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(offer);
        QCOMPARE(a->text(QAccessible::Name), QString("Import from EOS_DIGITAL"));
        a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The photo and the video two folders down are found, and the .CTG file is not counted.
        QTRY_COMPARE(photos().state().photos.size(), 2);
        QCOMPARE(QFileInfo(photos().state().photos.at(1).path).fileName(), QString("MVI_0002.MOV"));
        // With photos listed, the offer has moved from the empty panel to the toolbar. From here
        // on the variable means that second button.
        offer = screen->findChild<QPushButton *>("ImportCardButton");
        QTRY_VERIFY(offer->isVisible());
        QCOMPARE(offer->text(), QString("Import from EOS_DIGITAL"));
        {
            std::lock_guard lock(mounts->mutex);
            mounts->cards.clear();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!offer->isVisible(), 8000);
    }

    // ---- The navigation bar through the accessibility tree ----

    void destinationChosenThroughAccessibility() {
        // The application builds a main screen of its own on the same registry, so the one from
        // init() is removed first.
        screen.reset();
        BrantlowMetadataApp shell(*registry, [] { return false; });
        shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(shell.window()));
        QAccessibleInterface *nav = QAccessible::queryAccessibleInterface(shell.window()->navigationButton(2));
        QVERIFY(nav && nav->actionInterface());
        QCOMPARE(nav->text(QAccessible::Name), QString("Settings"));
        // The focus, in the screen that goes, comes along to the toggled destination.
        shell.window()->activateWindow();
        // A widget gets the keyboard focus only in the active window, so the activation has to be
        // complete before the focus is checked.
        QTRY_VERIFY(shell.window()->isActiveWindow());
        // The keys start at the screen's first control.
        QTRY_VERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->accessibleName(), QString("Pick Photos"));
        QVERIFY(shell.window()->mainScreen()->isAncestorOf(QApplication::focusWidget()));
        // The first photos take the empty panel's place, and its focus goes to their toolbar's
        // first control, not out of the screen; so it does the other way.
        addPhotos(makePhotos(1));
        QTRY_COMPARE(QApplication::focusWidget()->accessibleName(), QString("Pick"));
        photos().selectAllPhotos();
        // With the last photo gone the toolbar is hidden and the empty panel returns. The focus
        // has to move along, or the keys would have no control to act on.
        photos().removeSelectedPhotos();
        QTRY_COMPARE(QApplication::focusWidget()->accessibleName(), QString("Pick Photos"));
        // Uses the action a screen reader would trigger and not a mouse click. The checks below
        // cover the shown page, the main screen turning inactive, and the focus leaving the hidden
        // page.
        nav->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(shell.window()->selectedIndex(), 2);
        QVERIFY(shell.window()->settingsScreen()->isVisible());
        QVERIFY(!shell.window()->mainScreen()->isActive());
        QCOMPARE(QApplication::focusWidget(), shell.window()->navigationButton(2));
        // Every toolbar control has a name a screen reader can read.
        const QStringList paths = makePhotos(2);
        addPhotos(paths);
        // The search includes hidden buttons, so controls that appear only in some states need a
        // name too.
        for (QAbstractButton *b : shell.window()->mainScreen()->findChildren<QAbstractButton *>()) {
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(b);
            QVERIFY2(!a->text(QAccessible::Name).isEmpty(), qPrintable(b->objectName() + textOf(b)));
        }
        QAccessibleInterface *view = QAccessible::queryAccessibleInterface(shell.window()->mainScreen()->photoView());
        // The photos themselves have to be reachable as children of the list, at least one element
        // for each of the two.
        QVERIFY(view->childCount() >= 2);
    }
};

BRANTLOW_TEST_MAIN(MainScreenTest)
#include "tst_main_screen.moc"
