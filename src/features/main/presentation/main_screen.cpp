/*
 * Builds the main window's screen and keeps its toolbar, photo list, workflow bar, rename preview,
 * apply bar and metadata panel in step with the photos, the settings and the catalog. What the
 * user does goes to a controller or into a field of the screen, and refresh() then derives what
 * the pieces show from that state. The list's selection runs both ways, with mirroringSelection_
 * keeping one direction from answering the other. Slow work (cards, GPS tracks, folder listings,
 * place names) runs in background coroutines, which check that the screen still exists before they
 * touch it again. relayout() arranges the pieces by size and calls refresh() when compactness
 * changes.
 */
#include "features/main/presentation/main_screen.h"

#include "features/library/application/library_catalog_controller.h"
#include "features/main/presentation/apply_pieces.h"
#include "features/main/presentation/geotag_dialog.h"
#include "features/main/presentation/main_column.h"
#include "features/main/presentation/metadata_panel.h"
#include "features/main/presentation/photo_delegate.h"
#include "features/main/presentation/photo_list_model.h"
#include "features/main/presentation/photo_view.h"
#include "features/main/presentation/undo_flow.h"
#include "features/photo_browser/application/photo_browser_controller.h"
#include "features/settings/application/app_settings_controller.h"
#include "models/shots.h"
#include "platform/errors.h"
#include "services/apply/batch_apply_service.h"
#include "services/file_selection_service.h"
#include "services/places/place_index.h"
#include "services/places/track_loader.h"
#include "services/places/world_map.h"
#include "services/thumbnail_service.h"
#include "state/providers.h"
#include "utils/background.h"
#include "utils/shortcuts.h"
#include "utils/shot_names.h"
#include "utils/template_resolution.h"
#include "utils/text.h"
#include "utils/widgets/icons.h"
#include "utils/widgets/notices.h"
#include "utils/widgets/theme.h"
#include "utils/widgets/ui_kit.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCoroFuture>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTreeWidget>
#include <QVariantAnimation>
#include <QWindow>
#include <cmath>

namespace {

// The name and the property are set before the frame is first polished, so style sheet rules that
// select by either apply without a repolish.
QFrame *panel(QWidget *parent, const QString &name) {
    auto *frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setProperty("panel", true);
    return frame;
}

}  // namespace

// ---- The screen ----

MainScreen::MainScreen(Registry &registry, bool isActive, QWidget *parent)
    : QWidget(parent),
      registry_(registry),
      photos_(registry.get(photoBrowserControllerProvider)),
      settings_(registry.get(appSettingsControllerProvider)),
      catalog_(registry.get(libraryCatalogControllerProvider)),
      thumbnails_(std::make_unique<ThumbnailService>(
          ThumbnailService::kCacheBytes, 0, qEnvironmentVariable("BRANTLOW_PREVIEWS") == QLatin1String("naive"))),
      isActive_(isActive) {
    setObjectName(QStringLiteral("MainScreen"));
    // A plain QWidget subclass does not paint a style sheet background by itself; this attribute
    // makes it do so.
    setAttribute(Qt::WA_StyledBackground, true);
    outer_ = new QBoxLayout(QBoxLayout::LeftToRight, this);

    // The order of the addWidget calls from here on is the order on screen, top to bottom: empty
    // panel, toolbar, error, workflow bar, photos, rename preview, apply bar. buildToolbar() adds
    // the toolbar itself, so the place of that call counts too.
    column_ = new DropColumn(photos_, this);
    columnLayout_ = new QVBoxLayout(column_);
    columnLayout_->setContentsMargins(0, 0, 0, 0);
    empty_ = new EmptyPanel([this] { photos_.pickPhotos(); }, [this] { addFolderWithSubfolders(); }, column_);
    columnLayout_->addWidget(empty_, 1);
    buildToolbar();
    error_ = new ErrorNotice([this] { photos_.clearError(); }, column_);
    columnLayout_->addWidget(error_);
    workflowBar_ = new WorkflowBar(column_);
    columnLayout_->addWidget(workflowBar_);

    area_ = panel(column_, QStringLiteral("PhotoArea"));
    auto *areaLayout = new QVBoxLayout(area_);
    areaLayout->setContentsMargins(8, 8, 4, 8);
    view_ = new PhotoListView(area_);
    model_ = new PhotoListModel(view_);
    delegate_ = new PhotoDelegate(thumbnails_.get(), view_);
    view_->setModel(model_);
    view_->setItemDelegate(delegate_);
    // This callback and the delegate both hold the raw pointer, so thumbnails_ must not be
    // replaced while the view is in use.
    model_->setPreviewFailed(
        [thumbnails = thumbnails_.get()](const QString &path) { return thumbnails->hasFailed(path); });
    // The photos take what the other pieces leave, and keep at least a strip of cards: on a short
    // window the rename preview's rows give way first.
    view_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    view_->setMinimumHeight(48);
    areaLayout->addWidget(view_);
    // The photo area and the empty panel both have stretch 1, but refresh() shows just one of them
    // at a time, so whichever is visible takes the free height.
    columnLayout_->addWidget(area_, 1);
    previewPanel_ = new RenamePreviewPanel(column_);
    columnLayout_->addWidget(previewPanel_);
    // The boundary between the photos and the open preview can be dragged; it lies over the gap
    // between them, outside the layout.
    previewGrip_ = new ResizeGrip(column_);
    previewGrip_->setObjectName(QStringLiteral("RenamePreviewGrip"));
    previewGrip_->setAccessibleName(tr("Resize rename preview"));
    previewGrip_->setToolTip(tr("Drag to give the photos or the rename preview more room"));
    previewGrip_->hide();
    // The height at the start of the drag is kept and each move is measured against it, not
    // against the last move. The preview lies below the grip, so moving down makes it smaller:
    // from 120, a dy of -30 gives 150, and a dy of 200 would give -80 and is held at 1.
    connect(previewGrip_, &ResizeGrip::started, this, [this] { gripStartHeight_ = previewPanel_->shownRowsHeight(); });
    connect(previewGrip_, &ResizeGrip::movedBy, this,
            [this](int dy) { previewPanel_->setRowsHeight(std::max(1, gripStartHeight_ - dy)); });
    // The height goes to the settings once, at the end of the drag, not at every move. Until then
    // refresh() leaves the rows' height alone, as the stored value is still the old one.
    connect(previewGrip_, &ResizeGrip::finished, this,
            [this] { settings_.setRenamePreviewHeight(previewPanel_->rowsHeight()); });
    for (QWidget *w : {area_, static_cast<QWidget *>(previewPanel_)}) w->installEventFilter(this);
    QWidget::setTabOrder(view_, previewGrip_);  // between the photos and the preview, as on screen
    applyBar_ = new ApplyActionBar(column_);
    // Single shot: one start leads to at most one showApplyProgress() call, 100 ms later, and the
    // timer must be started again for the next.
    progressTimer_ = new QTimer(this);
    progressTimer_->setSingleShot(true);
    progressTimer_->setInterval(100);
    connect(progressTimer_, &QTimer::timeout, this, &MainScreen::showApplyProgress);
    columnLayout_->addWidget(applyBar_);
    // The chosen template, convention and destination live in this screen, not in a controller, so
    // no notifier reports a change and refresh() must be called by hand. The same holds for the
    // clock shift, the geotag plan and the preview's open state.
    connect(workflowBar_, &WorkflowBar::templateChosen, this, [this](const QString &id) {
        selectedTemplateId_ = id;
        refresh();
    });
    connect(workflowBar_, &WorkflowBar::conventionChosen, this, [this](const QString &id) {
        selectedConventionId_ = id;
        refresh();
    });
    // A dialog opens once the choice that asked for it is done (the combo box's popup closed, a
    // screen reader's Press answered).
    connect(workflowBar_, &WorkflowBar::clockShiftRequested, this, &MainScreen::chooseClockShift, Qt::QueuedConnection);
    connect(workflowBar_, &WorkflowBar::gpsRequested, this, &MainScreen::chooseGps, Qt::QueuedConnection);
    connect(workflowBar_, &WorkflowBar::destinationChosen, this, [this](const QString &copyTo) {
        copyTo_ = copyTo;
        refresh();
    });
    connect(workflowBar_, &WorkflowBar::copyFolderRequested, this, &MainScreen::chooseCopyFolder, Qt::QueuedConnection);
    connect(workflowBar_, &WorkflowBar::backupFolderRequested, this, &MainScreen::chooseBackupFolder,
            Qt::QueuedConnection);
    connect(workflowBar_, &WorkflowBar::backupsCleared, this, [this] {
        settings_.setBackupFolders({});
        refresh();
    });
    connect(previewPanel_, &RenamePreviewPanel::toggleRequested, this, [this] {
        previewExpanded_ = !previewExpanded_;
        refresh();
    });
    connect(applyBar_, &ApplyActionBar::applyRequested, this, &MainScreen::applySelection);
    connect(applyBar_, &ApplyActionBar::cancelRequested, this, &MainScreen::cancelApply);

    side_ = new MetadataPanel(this);
    outer_->addWidget(new ColumnScroll(column_, this), 1);
    outer_->addWidget(side_);

    connect(view_, &QListView::entered, this,
            [this](const QModelIndex &index) { photos_.focusPhoto(index.data(PhotoListModel::PathRole).toString()); });
    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &selected, const QItemSelection &deselected) {
                // Set while refresh() fills the model or mirrorSelection() writes to the view.
                // Without this return such changes would be sent back to the photos as if the user
                // had made them, and would start another refresh.
                if (mirroringSelection_) return;
                // What changed in the view and not yet in the photos (collected first: the photos are
                // mirrored back, with the other photos of a shot).
                QStringList picked, dropped;
                // Paths are kept, not indexes, as the first setSelected() below can lead to a
                // refresh that refills the model. Rows whose SelectedRole already agrees with the
                // view are left out, since the photos know of them.
                for (const QModelIndex &index : selected.indexes())
                    if (!index.data(PhotoListModel::SelectedRole).toBool())
                        picked << index.data(PhotoListModel::PathRole).toString();
                for (const QModelIndex &index : deselected.indexes())
                    if (index.data(PhotoListModel::SelectedRole).toBool())
                        dropped << index.data(PhotoListModel::PathRole).toString();
                if (!picked.isEmpty()) photos_.setSelected(picked, true);
                if (!dropped.isEmpty()) photos_.setSelected(dropped, false);
                // One changed photo is taken as the one the user is looking at. A range, or a
                // click that selects one photo and drops another (1 + 1 = 2), does not move the
                // focus here; a change of the current row does so through the handler below.
                if (picked.size() + dropped.size() == 1) photos_.focusPhoto((picked + dropped).first());
            });
    // Moving through the photos with the keys shows each one's metadata, as hovering does.
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &index) {
        if (index.isValid()) photos_.focusPhoto(index.data(PhotoListModel::PathRole).toString());
    });
    connect(view_, &PhotoListView::visibleRowsChanged, this, &MainScreen::requestVisiblePreviews);
    connect(
        thumbnails_.get(), &ThumbnailService::ready, this,
        [this](const QString &path) {
            // The photo may have been removed while its preview was being made; rowOf() is then
            // negative and there is nothing to repaint. Otherwise just this one row is redrawn.
            const int row = model_->rowOf(path);
            if (row >= 0) view_->update(model_->index(row));
        },
        Qt::QueuedConnection);

    connect(&photos_, &StateNotifier::changed, this, &MainScreen::refresh);
    connect(&settings_, &StateNotifier::changed, this, &MainScreen::refresh);
    connect(&catalog_, &StateNotifier::changed, this, &MainScreen::refresh);
    // Key presses go to whichever widget has the focus, so shortcuts are caught for the whole
    // application; eventFilter() then sorts out those for this window.
    qApp->installEventFilter(this);
    // refresh() and relayout() touch nearly every piece, so they come after all of them are built.
    // relayout() refreshes a second time if the first size turns out to change compact_.
    refresh();
    relayout();
    // The returned task is not awaited: it runs up to its first co_await now and goes on from the
    // event loop later, so the screen does not wait for the places.
    loadPlaces();
    // The pieces shown once photos arrive are drawn once now, off screen, so their first showing
    // (fonts, icons, style) does not hold up the arrival of a large batch.
    QTimer::singleShot(0, this, [this] {
        for (QWidget *w : std::initializer_list<QWidget *>{toolbar_, workflowBar_, previewPanel_, applyBar_, side_}) {
            w->ensurePolished();
            // A visible piece is painted by its window anyway and needs no more than polishing.
            // For a hidden one grab() does the layout and painting, and the resulting pixmap is
            // thrown away.
            if (w->isHidden()) w->grab();
        }
    });
}

// The application object outlives the screen, so the filter the constructor installed on it is
// taken off before the members go.
MainScreen::~MainScreen() { qApp->removeEventFilter(this); }

QString MainScreen::metadataPanelText() const { return side_->text(); }

// Needs column_, columnLayout_ and empty_ to exist: the toolbar goes into the column's layout, and
// the empty panel's card button is connected here together with the toolbar's own. It also builds
// the folder menu and starts the search for cards.
void MainScreen::buildToolbar() {
    toolbar_ = new QWidget(column_);
    toolbar_->setObjectName(QStringLiteral("PhotoToolbar"));
    auto *flow = new FlowLayout(toolbar_, 8, 8);
    countChip_ = new Chip(QStringLiteral("photo_library"), QString(), toolbar_);
    countChip_->setObjectName(QStringLiteral("SelectionChip"));
    pickButton_ = button(tr("Pick Photos"), QStringLiteral("filled"), toolbar_, QStringLiteral("add_photo_alternate"));
    pickButton_->setObjectName(QStringLiteral("PickButton"));
    connect(pickButton_, &QPushButton::clicked, this, [this] { photos_.pickPhotos(); });
    auto tonal = [this](const QString &icon, const QString &tip, std::function<void()> action) {
        QToolButton *b = iconButton(icon, tip, toolbar_);
        b->setProperty("variant", QStringLiteral("tonalIcon"));
        connect(b, &QToolButton::clicked, this, std::move(action));
        return b;
    };
    QToolButton *selectAll =
        tonal(QStringLiteral("select_all"), tr("Select all photos"), [this] { photos_.selectAllPhotos(); });
    QToolButton *clear = tonal(QStringLiteral("deselect"), tr("Clear selection"), [this] { photos_.clearSelection(); });
    // Kept in a field, unlike the two buttons before it, because refresh() disables it when no
    // photo is selected.
    removeButton_ =
        tonal(QStringLiteral("sweep"), tr("Remove selected photos"), [this] { photos_.removeSelectedPhotos(); });
    QToolButton *addFolder =
        tonal(QStringLiteral("folder_open"), tr("Add Folder With Subfolders"), [this] { addFolderWithSubfolders(); });
    addFolder->setObjectName(QStringLiteral("AddFolderButton"));
    // Its menu offers the cards mounted now, as the import button does.
    addFolderMenu_ = new QMenu(addFolder);
    addFolderMenu_->setObjectName(QStringLiteral("AddFolderMenu"));
    addFolder->setMenu(addFolderMenu_);
    // The button's main part still adds a folder at once; just the arrow beside it opens the menu.
    addFolder->setPopupMode(QToolButton::MenuButtonPopup);
    importButton_ = button(tr("Import from a card"), QStringLiteral("tonal"), toolbar_, QStringLiteral("sd_card"));
    importButton_->setObjectName(QStringLiteral("ImportCardButton"));
    importButton_->hide();
    for (QPushButton *offer : {importButton_, empty_->cardButton()})
        connect(offer, &QPushButton::clicked, this, [this] {
            // cards_ is read at the click, not when the connection is made, so both buttons import
            // the card that is first in the latest list. The check matters because front() on an
            // empty vector is undefined.
            if (!cards_.empty()) importCard(cards_.front());
        });
    viewToggle_ = new SegmentedButton(toolbar_);
    viewToggle_->setObjectName(QStringLiteral("ViewModeToggle"));
    viewToggle_->addSegment(tr("List"), QStringLiteral("view_list"));
    viewToggle_->addSegment(tr("Grid"), QStringLiteral("grid_view"));
    connect(viewToggle_, &SegmentedButton::chosen, this,
            [this](int index) { settings_.setPhotoViewMode(index == 0 ? PhotoViewMode::list : PhotoViewMode::grid); });
    sizeBox_ = new QWidget(toolbar_);
    auto *sizeLayout = new QHBoxLayout(sizeBox_);
    sizeLayout->setContentsMargins(4, 0, 0, 0);
    sizeLayout->setSpacing(8);
    sizeSlider_ = new QSlider(Qt::Horizontal, sizeBox_);
    sizeSlider_->setObjectName(QStringLiteral("GridSizeSlider"));
    sizeSlider_->setAccessibleName(tr("Grid size"));
    sizeSlider_->setRange(int(kMinPhotoGridSize), int(kMaxPhotoGridSize));
    sizeSlider_->setSingleStep(55);
    sizeSlider_->setPageStep(55);
    sizeSlider_->setTickInterval(55);
    sizeLabel_ = label(QString(), QStringLiteral("small"), sizeBox_);
    sizeLabel_->setObjectName(QStringLiteral("GridSizeLabel"));
    sizeLabel_->setMinimumWidth(52);
    sizeLayout->addWidget(sizeSlider_, 1);
    sizeLayout->addWidget(sizeLabel_);
    // The slider has four divisions: a value between them goes to the nearest.
    connect(sizeSlider_, &QSlider::valueChanged, this, [this](int value) {
        // Counted from the minimum, a value of 70 gives round(1.27) = 1 step, so 55, and 83 gives
        // round(1.51) = 2 steps, so 110. The comparison below keeps small movements that end on
        // the current step from writing the settings and refreshing the screen again and again
        // during a drag.
        const double snapped = kMinPhotoGridSize + 55.0 * std::round((value - kMinPhotoGridSize) / 55.0);
        if (snapped != settings_.state().photoGridSize) settings_.setPhotoGridSize(snapped);
    });
    for (QWidget *w : std::initializer_list<QWidget *>{countChip_, pickButton_, importButton_, addFolder, selectAll,
                                                       clear, removeButton_, viewToggle_, sizeBox_})
        flow->addWidget(w);
    // Tab goes as the toolbar is drawn (the buttons were made in another order).
    const std::initializer_list<QWidget *> drawn{pickButton_, importButton_, addFolder,
                                                 selectAll,   clear,         removeButton_};
    // The pairs are linked front to back, because each call moves its second widget to just behind
    // the first. Linking a later pair first would have it torn apart when its first widget is
    // moved.
    for (auto it = drawn.begin(); it + 1 != drawn.end(); ++it) QWidget::setTabOrder(*it, *(it + 1));
    columnLayout_->addWidget(toolbar_);
    // Builds the folder menu's fixed entry even when no card is ever found. lookForCards() calls
    // showCards() just when the list differs from cards_, and an empty result equals the empty
    // list it starts with.
    showCards();
    // Cards are looked for every few seconds, off the UI thread; nothing starts on its own.
    if (registry_.platform().cards) {
        auto *timer = new QTimer(this);
        timer->setInterval(3000);
        connect(timer, &QTimer::timeout, this, &MainScreen::lookForCards);
        timer->start();
        // The timer first fires after a full interval, so one look is made now for a card that is
        // already mounted.
        lookForCards();
    }
}

QCoro::Task<> MainScreen::loadPlaces() {
    // The screen can be destroyed while a coroutine waits, and the coroutine then resumes with a
    // dangling this. Every coroutine here that uses members after a co_await takes such a QPointer
    // first and checks it on resuming; keep to that when adding another wait.
    QPointer<MainScreen> alive(this);
    // The place names and the map outlines, read once in the background: names, values and maps
    // show places as soon as they are in.
    auto loading = runInBackground([] {
        PlaceIndex::packaged();
        packagedWorldOutlines();
    });
    co_await loading;
    // Names drawn before this point were made without places, since naming() asks just for what is
    // already loaded. This draws them again with the places in.
    if (alive) refresh();
}

QCoro::Task<> MainScreen::lookForCards() {
    // One look at a time: a slow drive can take longer than the timer's 3 seconds, and looks would
    // pile up. The flag is cleared right after the wait, ahead of the checks on the result, so a
    // failed look does not block the next one.
    if (lookingForCards_) co_return;
    lookingForCards_ = true;
    QPointer<MainScreen> alive(this);
    auto looking = runInBackground(registry_.platform().cards);
    auto found = co_await looking;
    if (!alive) co_return;
    lookingForCards_ = false;
    // A failed look has no value and keeps the cards known so far. An unchanged list returns as
    // well, so the menu is not cleared and rebuilt at every tick, perhaps while it is open.
    if (!found.value || *found.value == cards_) co_return;
    cards_ = std::move(*found.value);
    showCards();
}

// Rebuilds all that depends on cards_: the menu's entries, the import button and the empty panel's
// offer. Call it after each change of cards_.
void MainScreen::showCards() {
    addFolderMenu_->clear();
    // The dialog opens once the menu's call is answered.
    addFolderMenu_->addAction(tr("Add Folder With Subfolders..."), this,
                              [this] { QTimer::singleShot(0, this, [this] { addFolderWithSubfolders(); }); });
    // Each entry holds its own copy of the card, because cards_ may be replaced by a later look
    // while the entry still exists.
    for (const CardVolume &card : cards_)
        addFolderMenu_->addAction(tr("Import from %1").arg(card.name), this, [this, card] { importCard(card); });
    importButton_->setVisible(!cards_.empty());
    empty_->offerCard(cards_.empty() ? QString() : cards_.front().name,
                      cards_.empty() ? QString() : QDir::toNativeSeparators(cards_.front().root));
    // The button is hidden by now, so its old text can stay; front() below needs at least one
    // card.
    if (cards_.empty()) return;
    importButton_->setText(tr("Import from %1").arg(cards_.front().name));
    importButton_->setAccessibleName(importButton_->text());
    importButton_->setToolTip(
        tr("Add the photos and videos of %1, with its subfolders").arg(QDir::toNativeSeparators(cards_.front().root)));
}

// Not awaited: the listing goes on after this returns, and addListed() reports what it finds
// itself.
void MainScreen::importCard(const CardVolume &card) { addListed({card.root}, true); }

void MainScreen::setClockShift(const ClockShift &shift) {
    clockShift_ = shift;
    refresh();
}

// Takes a new plan, or null to drop the present one. Plans are const and replaced as a whole, so
// whoever still holds the old pointer keeps reading an unchanged plan; make a copy to change one.
void MainScreen::setGeotag(std::shared_ptr<const GeotagPlan> plan) {
    geotag_ = std::move(plan);
    refresh();
}

// Asks for track files and loads them into a new plan. The result is true just when a plan was
// set: without a dialog service, on a cancelled dialog or on a failed load it is false and geotag_
// stays as it was.
QCoro::Task<bool> MainScreen::addGpsTracks() {
    QPointer<MainScreen> alive(this);
    const auto &dialogs = registry_.platform().dialogs;
    const QStringList chosen =
        dialogs
            ? dialogs->openFiles(tr("Add GPS track"), {"gpx", "GPX", "kml", "KML", "nmea", "NMEA", "log", "LOG", "igc",
                                                       "IGC", "tcx", "TCX", "xml", "XML", "csv", "CSV", "txt", "TXT"})
            : QStringList();
    if (chosen.isEmpty()) co_return false;
    // The new files are loaded together with those of the present plan, since the track is rebuilt
    // as a whole and not appended to. With a.gpx loaded, picking a.gpx and b.gpx loads a.gpx and
    // b.gpx, each once, because absolute paths are compared.
    QStringList files = geotag_ ? geotag_->track.files : QStringList();
    for (const QString &f : chosen)
        if (const QString path = QFileInfo(f).absoluteFilePath(); !files.contains(path)) files << path;
    // The job gets its own share of the service and a copy of the file list, and uses nothing of
    // the screen, which may be closed while the files are read.
    auto tool = registry_.shared(exifToolServiceProvider);
    auto loading = runInBackground([tool, files] {
        QStringList problems;
        GpsTrack track = loadGpsTracks(*tool, files, &problems);
        return std::pair{std::move(track), problems};
    });
    auto loaded = co_await loading;
    if (!alive) co_return false;
    if (loaded.error) {
        showNotice(this, {.text = errorText(loaded.error), .durationMs = 6000});
        co_return false;
    }
    // Starts from a copy of the present plan, so the other choices made in the dialog survive and
    // just the track is exchanged. Problems noted during loading are shown, but do not keep the
    // loaded track from being used.
    auto plan = std::make_shared<GeotagPlan>(geotag_ ? *geotag_ : GeotagPlan());
    plan->track = std::move(loaded.value->first);
    if (!loaded.value->second.isEmpty())
        showNotice(this, {.text = loaded.value->second.join(QStringLiteral("; ")), .durationMs = 6000});
    setGeotag(std::move(plan));
    co_return true;
}

// Opens the geotag dialog, again and again while the user asks for more tracks. Without a plan the
// tracks come first, and cancelling that ends it before any dialog is shown.
QCoro::Task<> MainScreen::chooseGps() {
    QPointer<MainScreen> alive(this);
    if (!geotag_) {
        auto adding = addGpsTracks();
        const bool added = co_await adding;
        if (!alive || !added) co_return;
    }
    while (geotag_) {
        auto *dialog = new GeotagDialog(*geotag_, photos_.state().selectedPhotos(), clockShift_.seconds,
                                        settings_.state().rawMetadata, worldOutlinesIfLoaded(), window());
        auto closing = execDialog(dialog);
        const int result = co_await closing;
        // Checked before the dialog is read: its parent is the window, so it can be gone along
        // with the screen.
        if (!alive) co_return;
        // Accepting takes the dialog's choices and removing drops the plan; any other result but
        // kAddTrack leaves the plan as it is. All of these end the loop. For kAddTrack the choices
        // are stored next, before loading, because addGpsTracks() copies the stored plan:
        // otherwise the reopened dialog would have lost them.
        if (result == QDialog::Accepted) setGeotag(std::make_shared<GeotagPlan>(dialog->chosen()));
        if (result == GeotagDialog::kRemove) setGeotag(nullptr);
        if (result != GeotagDialog::kAddTrack) break;
        // Tracks added (or not), then the choices again with the map.
        setGeotag(std::make_shared<GeotagPlan>(dialog->chosen()));
        auto adding = addGpsTracks();
        co_await adding;
        if (!alive) co_return;
    }
    workflowBar_->gpsButton()->setFocus(Qt::OtherFocusReason);
}

QCoro::Task<> MainScreen::chooseClockShift() {
    QPointer<MainScreen> alive(this);
    auto *dialog = new ClockShiftDialog(clockShift_, window());
    auto closing = execDialog(dialog);
    const int result = co_await closing;
    // A cancelled dialog leaves the present shift in force.
    if (!alive || result != QDialog::Accepted) co_return;
    setClockShift(dialog->chosen());
}

NamingInputs MainScreen::naming(const RenameConvention *convention, const MetadataTemplate *metadataTemplate,
                                ResolutionVariant variant) const {
    // The values are given by position, so their order must follow the members of NamingInputs.
    // The fields are passed as a pointer into metadataTemplate, which must therefore outlive the
    // use of the inputs. No convention gives empty patterns, and no template a null pointer. The
    // time is read once here, so all names made from one set of inputs share it.
    return {convention ? convention->pattern() : QString(), metadataTemplate ? &metadataTemplate->fields() : nullptr,
            QDateTime::currentDateTime(), clockShift_.seconds, settings_.state().rawMetadata, variant,
            convention ? convention->folderPattern() : QString(), geotag_,
            // Place names show once they are loaded (in the background, at start): the screen
            // never waits for them.
            [](const GeoPoint &point) {
                const auto places = PlaceIndex::ifLoaded();
                return places ? places->nearest(point) : std::nullopt;
            }};
}

// Gives the key and value pairs the metadata panel shows for one photo, using the same naming
// inputs and preview variant as the rename preview, so that both work from the same data.
// tagsFound may be null when the caller does not need the tags.
QList<std::pair<QString, QString>> MainScreen::templateValuesFor(const PhotoItem &photo,
                                                                 const QList<PhotoItem> &selected,
                                                                 const RenameConvention *convention,
                                                                 const MetadataTemplate &metadataTemplate,
                                                                 OrderedMap *tagsFound) const {
    // A selected photo takes its shot's number and shares its first photo's values; another one is
    // shown as the first of a batch of its own.
    const PhotoItem *first = &photo;
    qint64 sequence = 1;
    QStringList paths;
    for (const PhotoItem &p : selected) paths << p.path;
    // Take three selected photos grouped into the shots {0, 1} and {2}. The photo at 1 gets number
    // 1 and the values of photo 0; the photo at 2 is in the second shot and gets number 2 and its
    // own values. A photo that is not selected has no index here and keeps number 1 and itself.
    if (const qsizetype at = paths.indexOf(photo.path); at >= 0) {
        const std::vector<Shot> shots =
            groupIntoShots(paths, settings_.state().keepPairsTogether, livePhotoPairs(selected));
        for (size_t s = 0; s < shots.size(); ++s) {
            const auto &members = shots[s].members;
            if (std::find(members.begin(), members.end(), int(at)) == members.end()) continue;
            first = &selected.at(members.front());
            sequence = qint64(s) + 1;
        }
    }
    const NamingInputs inputs = naming(convention, &metadataTemplate, ResolutionVariant::previewPanel);
    const RunNaming run(inputs);
    const ShotName shot = run.name(*first, sequence, inputs.clock);
    if (tagsFound) *tagsFound = run.tagsFound(*first);
    // The shot's name is made first because the fields can depend on it. Without a convention no
    // new name is given, so the file's present name without its extension stands in.
    QList<std::pair<QString, QString>> values;
    for (const auto &[key, value] :
         run.fields(*first, shot, convention ? shot.base : pathtext::withoutExtension(first->fileName)))
        values.append({key, value});
    return values;
}

// Picks the photo for the metadata panel: the focused one, else the first selected, else the first
// of all, and none without photos. The focused path is looked up in the model because its photo
// may have been removed since; so the model must be filled before this is called, as refresh()
// does.
std::optional<QString> MainScreen::focusedPhotoPath() const {
    const auto &state = photos_.state();
    if (state.photos.isEmpty()) return std::nullopt;
    if (state.focusedPhotoPath && model_->rowOf(*state.focusedPhotoPath) >= 0) return state.focusedPhotoPath;
    for (const PhotoItem &p : state.photos)
        if (p.isSelected) return p.path;
    return state.photos.first().path;
}

// Brings the whole screen in line with the current state. The model is filled first, since the
// selection, the focused photo and the previews below all look up rows in it.
void MainScreen::refresh() {
    const PhotoBrowserState &state = photos_.state();
    const AppSettingsState &settings = settings_.state();
    const bool hasPhotos = !state.photos.isEmpty();
    {
        // Rows that go take their selection along: that is no choice of the user's.
        const QScopedValueRollback<bool> quiet(mirroringSelection_, true);
        model_->setMarkShots(settings_.state().keepPairsTogether);
        model_->setPhotos(state.photos);
    }
    // Follows setPhotos() because the selection is built from the model's new rows.
    mirrorSelection(state.photos);

    // When the empty panel and the photos trade places, a focus in the one that goes comes to the
    // first control of the one that comes (below), not to whatever follows in the window.
    const bool focusInColumn = column_->isAncestorOf(QApplication::focusWidget());
    empty_->setVisible(!hasPhotos);
    empty_->setDragging(state.isDragging);
    column_->setDragging(state.isDragging);
    toolbar_->setVisible(hasPhotos);
    area_->setVisible(hasPhotos);
    if (state.errorMessage)
        error_->show(*state.errorMessage, settings.showFullErrorDetails);
    else
        error_->hide();

    const auto selected =
        std::count_if(state.photos.begin(), state.photos.end(), [](const PhotoItem &p) { return p.isSelected; });
    countChip_->setText(tr("%1 selected \u00B7 %2 total").arg(selected).arg(state.photos.size()));
    removeButton_->setEnabled(selected > 0);
    const bool grid = settings.photoViewMode == PhotoViewMode::grid;
    viewToggle_->setCurrent(grid ? 1 : 0);
    sizeBox_->setVisible(grid);
    const double size = clampPhotoGridSize(settings.photoGridSize);
    {
        // Setting the value would otherwise emit valueChanged, whose handler writes the snapped
        // size to the settings and so starts another refresh inside this one.
        const QSignalBlocker block(sizeSlider_);
        sizeSlider_->setValue(int(std::round(size)));
    }
    sizeLabel_->setText(photoGridSizeLabel(size));
    sizeSlider_->setToolTip(photoGridSizeLabel(size));
    view_->setLayoutMode(settings.photoViewMode, size);
    setScrollThumbAlwaysVisible(view_, state.photos.size() > 6);

    // The workflow bar, the rename preview and the apply bar.
    const auto chosenTemplate = effectiveTemplate();
    const auto chosenConvention = effectiveConvention();
    const QList<PhotoItem> selectedPhotos = state.selectedPhotos();

    std::optional<PhotoItem> focused;
    // A row of the model is also an index into state.photos, as the model was filled from that
    // list above. The path was found in one of the two, so rowOf() is not negative here.
    if (const auto path = focusedPhotoPath()) focused = state.photos.at(model_->rowOf(*path));
    side_->showPhoto(focused);
    if (focused && chosenTemplate) {
        OrderedMap tagsFound;
        const QList<std::pair<QString, QString>> values = templateValuesFor(
            *focused, selectedPhotos, chosenConvention ? &*chosenConvention : nullptr, *chosenTemplate, &tagsFound);
        side_->showTemplateValues(chosenTemplate->name(), values, tagsFound);
    } else
        side_->showTemplateValues({}, {}, {});
    workflowBar_->setVisible(hasPhotos);
    previewPanel_->setVisible(hasPhotos);
    applyBar_->setVisible(hasPhotos);
    if (hasPhotos) {
        const auto &catalog = catalog_.state();
        workflowBar_->showChoices(catalog.templates, catalog.conventions,
                                  chosenTemplate ? std::optional(chosenTemplate->id()) : std::nullopt,
                                  chosenConvention ? std::optional(chosenConvention->id()) : std::nullopt);
        // During a drag the stored height is still the one from before it; applying it would make
        // the preview jump back under the pointer.
        if (!previewGrip_->isDragging()) previewPanel_->setRowsHeight(settings_.state().renamePreviewHeight);
        workflowBar_->showClockShift(clockShift_);
        workflowBar_->showGeotag(geotag_.get());
        workflowBar_->showDestination(copyTo_, settings_.state().copyFolder, settings_.state().backupFolders);
        workflowBar_->destinationSelector()->setEnabled(!isApplying());
        const RenameConvention *convention = chosenConvention ? &*chosenConvention : nullptr;
        previewPanel_->showPreview(
            selectedPhotos, convention,
            naming(convention, chosenTemplate ? &*chosenTemplate : nullptr, ResolutionVariant::previewPanel),
            settings_.state().keepPairsTogether, previewExpanded_, compact_);
        placePreviewGrip();
        const bool canApply = !selectedPhotos.isEmpty() && chosenTemplate && chosenConvention && !isApplying();
        applyBar_->showState(canApply, isApplying(), applyProgress_, currentApplyFile_, int(selectedPhotos.size()),
                             applying_ && stopApply_ && stopApply_->load());
    }

    // The shortcut actions act on the state of the moment; while an apply runs they do nothing.
    shortcutActions_.clear();
    // The map is filled just here, so whatever starts or ends an apply must be followed by a
    // refresh() for the shortcuts to go off and on again. The actions read the photos when they
    // run, not now.
    if (!isApplying()) {
        shortcutActions_[PhotoShortcutCommand::selectAll] = [this] { photos_.selectAllPhotos(); };
        shortcutActions_[PhotoShortcutCommand::unselectAll] = [this] { photos_.clearSelection(); };
        shortcutActions_[PhotoShortcutCommand::deleteSelected] = [this] { photos_.removeSelectedPhotos(); };
        shortcutActions_[PhotoShortcutCommand::apply] = [this] { applySelection(); };
        shortcutActions_[PhotoShortcutCommand::pickPhotos] = [this] { photos_.pickPhotos(); };
    }
    requestVisiblePreviews();
    // Acts just when the focus was in the column before and has left it, as happens when the
    // focused piece is hidden. A focus elsewhere, such as in the metadata panel, is not pulled in.
    if (focusInColumn && !column_->isAncestorOf(QApplication::focusWidget())) focusFirstControl(column_);
}

// The choice made on this screen comes first, then the default from the settings. An id whose
// template is no longer in the catalog is passed over: with the choice deleted, the default is
// used. If neither is found the result is empty, and refresh() then disables Apply.
std::optional<MetadataTemplate> MainScreen::effectiveTemplate() const {
    const auto &templates = catalog_.state().templates;
    for (const auto &id : {selectedTemplateId_, settings_.state().defaultTemplateId}) {
        if (!id) continue;
        for (const MetadataTemplate &t : templates)
            if (t.id() == *id) return t;
    }
    return std::nullopt;
}

// Same order and fallbacks as effectiveTemplate(), for the rename convention.
std::optional<RenameConvention> MainScreen::effectiveConvention() const {
    const auto &conventions = catalog_.state().conventions;
    for (const auto &id : {selectedConventionId_, settings_.state().defaultConventionId}) {
        if (!id) continue;
        for (const RenameConvention &c : conventions)
            if (c.id() == *id) return c;
    }
    return std::nullopt;
}

void MainScreen::relayout() {
    const int width = this->width(), height = this->height();
    const bool wasCompact = compact_;
    // Either side can make the screen compact, while shortWindow below looks at the height alone.
    // At 1000 x 700 the spacing is 16 and the column's 12; at 1000 x 600 they are 8 and 6; at 800
    // x 700 both are 8.
    compact_ = width < 820 || height < 680;
    const int spacing = compact_ ? 8 : 16;
    outer_->setContentsMargins(spacing, spacing, spacing, spacing);
    outer_->setSpacing(spacing);
    // On a short window the pieces draw closer and the selectors share a line sooner, so that the
    // workflow and apply bars stay in view while the photos and the preview rows give way.
    const bool shortWindow = height < 680;
    columnLayout_->setSpacing(shortWindow ? 6 : compact_ ? 8 : 12);
    area_->layout()->setContentsMargins(8, shortWindow ? 4 : 8, 4, shortWindow ? 4 : 8);
    workflowBar_->setSideBySideFrom(shortWindow ? 560 : 720);
    pickButton_->setText(compact_ ? tr("Pick") : tr("Pick Photos"));
    pickButton_->setAccessibleName(pickButton_->text());
    sizeBox_->setFixedWidth(compact_ ? 170 : 230);
    // List rows follow the window's width, not the area's.
    const bool compactRows = window()->width() < 820;
    // This runs at every resize, so the items are laid out again just when the row style really
    // switches, not at each step of dragging the window's edge.
    if (compactRows != delegate_->compactRows()) {
        delegate_->setCompactRows(compactRows);
        view_->doItemsLayout();
    }
    // setFixedWidth() and setFixedHeight() set both limits of one side and leave the other alone.
    // Without this reset a panel moved from beside the column to below it would keep its 320 or
    // 380 width.
    side_->setMinimumSize(0, 0);
    side_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Width decides first: at 1100 x 700 the panel stands beside the column, 320 wide. At 900 x
    // 800 it goes below, 220 high. At 900 x 700 there is room for neither and it is hidden.
    if (width >= 1040) {
        outer_->setDirection(QBoxLayout::LeftToRight);
        side_->setFixedWidth(width >= 1280 ? 380 : 320);
        side_->show();
    } else if (height >= 760) {
        outer_->setDirection(QBoxLayout::TopToBottom);
        side_->setFixedHeight(220);
        side_->show();
    } else {
        side_->hide();
    }
    if (compact_ != wasCompact) refresh();  // the rename preview shows fewer rows when compact
}

// Copies the photos' selection into the view, with neighbouring rows joined to ranges: selected
// rows 0, 1, 2 and 5 become 0 to 2 and 5 to 5, so selecting a whole large batch is one range. The
// model's rows must already match the photos given.
void MainScreen::mirrorSelection(const QList<PhotoItem> &photos) {
    QItemSelection selection;
    for (int row = 0; row < photos.size();) {
        if (!photos.at(row).isSelected) {
            ++row;
            continue;
        }
        int last = row;
        while (last + 1 < photos.size() && photos.at(last + 1).isSelected) ++last;
        selection.select(model_->index(row), model_->index(last));
        row = last + 1;
    }
    QItemSelectionModel *model = view_->selectionModel();
    // Most refreshes do not touch the selection, and then the view is left alone.
    if (model->selection() == selection) return;
    const QScopedValueRollback<bool> quiet(mirroringSelection_, true);
    model->select(selection, QItemSelectionModel::ClearAndSelect);
}

// Lays the grip over the gap, or hides it unless the preview is open and both neighbours are
// visible. No layout moves it, so this must be called whenever either neighbour moves, resizes,
// shows or hides, and when the preview opens or closes.
void MainScreen::placePreviewGrip() {
    const bool open = previewExpanded_ && previewPanel_->isVisible() && area_->isVisible();
    previewGrip_->setVisible(open);
    if (!open) return;
    // QRect::bottom() is the last row inside, hence the + 1. For an area ending at row 399 and a
    // preview starting at 412, top is 400 and the grip covers rows 397 to 414, three pixels into
    // each neighbour, which makes it easier to grab.
    const int top = area_->geometry().bottom() + 1, bottom = previewPanel_->y();
    previewGrip_->setGeometry(0, top - 3, column_->width(), bottom - top + 6);
    // The grip overlaps its siblings, so it has to lie above them to get the mouse there.
    previewGrip_->raise();
}

void MainScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    relayout();
}

// The empty panel and the side panel are told to renew what they made for the old theme. The photo
// cards are drawn by the delegate, so a repaint of the viewport is enough for them.
void MainScreen::changeEvent(QEvent *event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        empty_->refreshIcon();
        side_->themeChanged();
        view_->viewport()->update();
    }
    QWidget::changeEvent(event);
}

// Called when the visible rows change and at the end of refresh(), so the thumbnail service hears
// of the photos now worth loading.
void MainScreen::requestVisiblePreviews() {
    if (!area_->isVisible() || model_->rowCount() == 0) return;
    // What is in view, and a screenful ahead.
    const QRect viewport = view_->viewport()->rect();
    const QModelIndex first = view_->indexAt(viewport.topLeft() + QPoint(1, 1));
    const int start = first.isValid() ? first.row() : 0;
    // The + 1 counts a row that shows in part, and max() keeps a height not yet known from
    // dividing by zero or less. With 4 columns, a 600 high viewport and cells 200 high, a screen
    // is 4 * (3 + 1) = 16 photos; starting at 20, the range ends at 20 + 32 + 4 = 56, or at the
    // last photo.
    const int perScreen = view_->viewMode() == QListView::IconMode
                              ? view_->columns() * (viewport.height() / std::max(1, view_->gridSize().height()) + 1)
                              : viewport.height() / std::max(1, delegate_->rowHeight()) + 1;
    const int end = std::min(model_->rowCount(), start + 2 * perScreen + view_->columns());
    const qreal dpr = view_->devicePixelRatioF();
    QList<ThumbnailService::Request> wanted;
    for (int row = start; row < end; ++row) {
        const QModelIndex index = model_->index(row);
        // Sizes are asked for in device pixels so previews are sharp on scaled displays: a 120 x
        // 80 box at a ratio of 1.5 asks for 180 x 120.
        const QRect box = delegate_->previewRect(view_->visualRect(index));
        wanted.append(
            {index.data(PhotoListModel::PathRole).toString(), QSize(int(box.width() * dpr), int(box.height() * dpr))});
    }
    thumbnails_->want(wanted);
}

// Serves two purposes: it keeps the grip in place when its neighbours change, and it catches this
// window's key presses for Escape and the shortcuts. As it is installed on the application it sees
// the events of all widgets, so the cheap tests come first.
bool MainScreen::eventFilter(QObject *watched, QEvent *event) {
    if (watched == area_ || watched == previewPanel_) {
        const auto type = event->type();
        if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide)
            placePreviewGrip();
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress || !isActive_) return QWidget::eventFilter(watched, event);
    // Only key presses meant for this window.
    auto *widget = qobject_cast<QWidget *>(watched);
    // Qt sends a key press to the native window first and then to the focused widget, so either
    // may be watched here. Presses in other windows, such as an open dialog, fail the test and go
    // on untouched.
    auto *qwindow = qobject_cast<QWindow *>(watched);
    if (widget ? widget->window() != window() : (!qwindow || qwindow != window()->windowHandle()))
        return QWidget::eventFilter(watched, event);
    // Escape stops a running apply, as its Cancel button does.
    if (const auto *key = static_cast<QKeyEvent *>(event);
        applying_ && key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
        cancelApply();
        return true;
    }
    // A press that matches no shortcut returns false and goes on to the focused widget. A match is
    // used up even when runShortcut() finds no action for it, so during an apply a shortcut's key
    // does nothing at all instead of reaching the list.
    const auto press = KeyPress::fromQKeyEvent(*static_cast<QKeyEvent *>(event));
    if (!press) return false;
    const auto command = shortcuts::match(settings_.state().keyboardShortcuts, *press);
    if (!command) return false;
    runShortcut(*command);
    return true;
}

void MainScreen::runShortcut(PhotoShortcutCommand command) {
    auto it = shortcutActions_.find(command);
    if (it != shortcutActions_.end() && it->second) it->second();
}

// Does not go into subfolders, so addListed() shows no notices and records no card for these
// paths.
QCoro::Task<> MainScreen::openPaths(QStringList paths) {
    auto adding = addListed(paths, false);
    co_await adding;
}

// A cancelled dialog and a platform without dialogs both give no folder, and nothing happens.
QCoro::Task<> MainScreen::addFolderWithSubfolders() {
    std::optional<QString> folder;
    if (const auto &dialogs = registry_.platform().dialogs)
        folder = dialogs->openFolder(tr("Add Folder With Subfolders"), QString());
    if (!folder) co_return;
    auto adding = addListed({*folder}, true);
    co_await adding;
}

// The paths are taken by value because a coroutine keeps its parameters in its own frame.
// importCard() passes a temporary list and does not wait, so a reference would dangle after the
// first co_await.
QCoro::Task<> MainScreen::addListed(QStringList paths, bool recursive) {
    // Folders are listed off the UI thread.
    QPointer<MainScreen> alive(this);
    auto listing = runInBackground([paths, recursive] {
        QStringList others, unreadable;
        QStringList found = FileSelectionService::photoPathsIn(paths, &unreadable, recursive, &others);
        return std::tuple{found, others, unreadable};
    });
    auto listed = co_await listing;
    if (!alive || listed.error) co_return;
    const auto &[found, others, unreadable] = *listed.value;
    // A folder added with its subfolders is a card, often: what stays there is said, and a copy's
    // account names it.
    if (recursive)
        for (const QString &folder : paths)
            if (QFileInfo(folder).isDir()) {
                const QString root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) + u'/';
                const auto under = [&](const QStringList &files) {
                    QStringList out;
                    for (const QString &f : files)
                        if (f.startsWith(root)) out << f;
                    return out;
                };
                addedCards_.insert(root, {under(others), under(unreadable)});
            }
    // At most one notice is shown, and the one on files left behind goes first: a folder holding
    // nothing but documents reports their number, not that no photos were found. Without recursive
    // neither appears.
    if (const int unrelated = FileSelectionService::unrelatedFiles(others); recursive && unrelated > 0)
        showNotice(this, {.text = tr("%1 files that are not photos or videos stay on the card").arg(unrelated),
                          .durationMs = 5000});
    else if (recursive && found.isEmpty())
        showNotice(this, {.text = tr("No photos or videos were found there."), .durationMs = 4000});
    // Waiting here means the task ends after addPaths() has, which is what openPaths() and its
    // caller wait for. No member is used afterwards, so the screen need not be checked again.
    auto adding = photos_.addPaths(found);
    co_await adding;
}
