/*
 * Shows the stored metadata templates or rename rules as a grid of cards that can be searched and
 * filtered, and runs the actions on them: create, edit, duplicate, delete, set as default, import
 * and export. The two library controllers hold the records and their search queries; the screen
 * itself keeps only which kind is shown and whether favourites alone are wanted. A user action
 * changes a controller or the settings, their change signal calls rebuild(), and that redraws the
 * page from their state. The actions are coroutines that may outlive the screen, so they hold a
 * guarded pointer to it and test that after waiting, before they touch a member again. Saving,
 * deleting and importing are followed by a refresh of the library catalogue, which is a separate
 * controller.
 */
#include "features/workflows/presentation/workflow_library_screen.h"

#include "features/library/application/library_import.h"

#include "features/library/application/library_catalog_controller.h"
#include "features/rename/application/rename_library_controller.h"
#include "features/settings/application/app_settings_controller.h"
#include "features/templates/application/template_library_controller.h"
#include "features/workflows/presentation/library_cards.h"
#include "features/workflows/presentation/workflow_editors.h"
#include "platform/errors.h"
#include "services/library/import_export_service.h"
#include "services/library/library_storage.h"
#include "state/providers.h"
#include "utils/background.h"
#include "utils/rename_pattern.h"
#include "utils/tr.h"
#include "utils/widgets/icons.h"
#include "utils/widgets/notices.h"
#include "utils/widgets/theme.h"
#include "utils/widgets/ui_kit.h"

#include <QCoroFuture>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>

namespace {

using Kind = WorkflowLibraryScreen::Kind;
using Action = WorkflowLibraryScreen::Action;

// The texts that differ between the two kinds.
struct Words {
    // Both lists in words() fill these strings by position, and since they share one type the
    // compiler does not notice a swap: a new or moved field needs the same change in both lists.
    // deleteQuestion and defaultNotice have a %1 for the item's name, exportNotice one for the
    // file name.
    QString searchHint, create, emptyTitle, emptyText, emptyButton, deleteQuestion, defaultNotice, duplicateTitle,
        exportTitle, exportNotice, allTitle, allFile;
};

// The texts are returned by value, so a coroutine can keep the set it began with across its waits
// even when the user switches to the other kind meanwhile. The context is spelled out in trc()
// because a free function has no tr() of the class.
Words words(Kind kind) {
    if (kind == Kind::metadata)
        return {trc("WorkflowLibraryScreen", "Search Metadata Templates"),
                trc("WorkflowLibraryScreen", "New Template"),
                trc("WorkflowLibraryScreen", "No metadata templates yet"),
                trc("WorkflowLibraryScreen",
                    "Create reusable metadata presets for titles, descriptions, keywords, copyright, and creators."),
                trc("WorkflowLibraryScreen", "Create Template"),
                trc("WorkflowLibraryScreen", "Delete template \"%1\"?"),
                trc("WorkflowLibraryScreen", "\"%1\" is now the default metadata template."),
                trc("WorkflowLibraryScreen", "Duplicate template"),
                trc("WorkflowLibraryScreen", "Export metadata template"),
                trc("WorkflowLibraryScreen", "Template exported: %1"),
                trc("WorkflowLibraryScreen", "Export all metadata templates"),
                QStringLiteral("all_metadata_templates.zip")};
    return {
        trc("WorkflowLibraryScreen", "Search Rename Rules"),
        trc("WorkflowLibraryScreen", "New Rule"),
        trc("WorkflowLibraryScreen", "No rename rules yet"),
        trc("WorkflowLibraryScreen", "Create naming patterns that turn batches into predictable, organized filenames."),
        trc("WorkflowLibraryScreen", "Create Rule"),
        trc("WorkflowLibraryScreen", "Delete rename rule \"%1\"?"),
        trc("WorkflowLibraryScreen", "\"%1\" is now the default naming convention."),
        trc("WorkflowLibraryScreen", "Duplicate rename rule"),
        trc("WorkflowLibraryScreen", "Export rename rule"),
        trc("WorkflowLibraryScreen", "Rename rule exported: %1"),
        trc("WorkflowLibraryScreen", "Export all rename rules"),
        QStringLiteral("all_rename_rules.zip")};
}

// A card: tapping it (anywhere but its buttons) edits the item.
}  // namespace

// Builds both pages once; afterwards only texts, icons, visibility and cards change, in rebuild().
// Several widgets are created with an empty text here (the count, the create button, the whole
// empty state) and get it from the rebuild() at the end.
WorkflowLibraryScreen::WorkflowLibraryScreen(Registry &registry, QWidget *parent)
    : QWidget(parent),
      registry_(registry),
      templates_(registry.get(templateLibraryControllerProvider)),
      conventions_(registry.get(renameLibraryControllerProvider)),
      settings_(registry.get(appSettingsControllerProvider)),
      catalog_(registry.get(libraryCatalogControllerProvider)) {
    setObjectName(QStringLiteral("WorkflowLibraryScreen"));
    setAttribute(Qt::WA_StyledBackground, true);
    // The order of the pages matters: the loading page goes in first and is index 0, the library
    // is index 1, and rebuild() switches by these numbers.
    stack_ = new QStackedLayout(this);

    auto *loading = new QWidget(this);
    auto *loadingLayout = new QVBoxLayout(loading);
    auto *bar = new QProgressBar(loading);
    // A range from 0 to 0 makes the bar run without showing a percentage, as the length of the
    // loading is not known.
    bar->setRange(0, 0);
    bar->setFixedSize(160, 4);
    bar->setAccessibleName(tr("Loading"));
    loadingLayout->addWidget(bar, 0, Qt::AlignCenter);
    stack_->addWidget(loading);

    pane_ = new QWidget(this);
    auto *paneLayout = new QVBoxLayout(pane_);
    paneLayout->setContentsMargins(12, 12, 12, 12);
    paneLayout->setSpacing(12);
    auto *header = new QFrame(pane_);
    header->setProperty("panel", true);
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(14, 12, 14, 12);
    headerLayout->setSpacing(12);
    auto *controls = new QWidget(header);
    auto *flow = new FlowLayout(controls, 10, 10);
    kindToggle_ = new SegmentedButton(controls);
    kindToggle_->setObjectName(QStringLiteral("KindToggle"));
    // The segments are known by position: 0 is metadata, 1 is rename. The handler below and
    // setKind() both rely on this order.
    kindToggle_->addSegment(tr("Metadata"), QStringLiteral("layers"));
    kindToggle_->addSegment(tr("Rename"), QStringLiteral("drive_file_rename"));
    connect(kindToggle_, &SegmentedButton::chosen, this,
            [this](int i) { setKind(i == 0 ? Kind::metadata : Kind::rename); });
    count_ = new Chip(QStringLiteral("inventory_2"), QString(), controls);
    count_->setObjectName(QStringLiteral("CountChip"));
    favorites_ = button(tr("Favorites"), QStringLiteral("filterChip"), controls, QStringLiteral("star"));
    favorites_->setObjectName(QStringLiteral("FavoritesFilter"));
    favorites_->setCheckable(true);
    // This filter belongs to the screen and not to the controllers, so no change signal comes from
    // them and the rebuild is called directly. It stays on when the kind is switched.
    connect(favorites_, &QPushButton::toggled, this, [this](bool on) {
        favoritesOnly_ = on;
        rebuild();
    });
    QPushButton *importButton = button(tr("Import"), QStringLiteral("outlined"), controls, QStringLiteral("download"));
    // The task is dropped on purpose: a QCoro coroutine starts at once and runs to its end without
    // anyone holding the task. The other buttons start their work the same way.
    connect(importButton, &QPushButton::clicked, this, [this] { importItems(); });
    QPushButton *exportButton = button(tr("Export All"), QStringLiteral("outlined"), controls, QStringLiteral("share"));
    connect(exportButton, &QPushButton::clicked, this, [this] { exportAll(); });
    QToolButton *refresh = iconButton(QStringLiteral("refresh"), tr("Refresh"), controls);
    connect(refresh, &QToolButton::clicked, this, [this] { refreshCurrentKind(); });
    for (QWidget *w :
         std::initializer_list<QWidget *>{kindToggle_, count_, favorites_, importButton, exportButton, refresh})
        flow->addWidget(w);
    headerLayout->addWidget(controls);
    auto *searchRow = new QHBoxLayout;
    searchRow->setSpacing(12);
    search_ = new QLineEdit(header);
    search_->setObjectName(QStringLiteral("SearchField"));
    search_->setClearButtonEnabled(true);
    // The action is kept in a member because its icon is drawn in a fixed colour and changeEvent()
    // has to draw it again for a new theme.
    searchIcon_ = search_->addAction(icons::tinted(QStringLiteral("search"), theme::current().onSurfaceVariant, 18),
                                     QLineEdit::LeadingPosition);
    searchIcon_->setText(tr("Search"));
    // The field's own buttons speak their names too.
    if (auto *clear = search_->findChild<QAction *>(QStringLiteral("_q_qlineeditclearaction")))
        clear->setText(tr("Clear search"));
    // Any change of the text filters (typed, or set through the accessibility interface); the
    // screen's own updates are made with the signals blocked.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString &text) {
        // The query lives in the controller of the kind shown, and the other kind's query is left
        // alone. Nothing is redrawn here; that follows from the controller's change signal.
        if (kind_ == Kind::metadata)
            templates_.setSearchQuery(text);
        else
            conventions_.setSearchQuery(text);
    });
    create_ = button(QString(), QStringLiteral("filled"), header, QStringLiteral("add"));
    create_->setObjectName(QStringLiteral("CreateButton"));
    connect(create_, &QPushButton::clicked, this, [this] { openCreateEditor(); });
    searchRow->addWidget(search_, 1);
    searchRow->addWidget(create_);
    headerLayout->addLayout(searchRow);
    importProgress_ = label(QString(), QStringLiteral("muted"), header);
    importProgress_->setObjectName(QStringLiteral("ImportProgress"));
    importProgress_->hide();
    headerLayout->addWidget(importProgress_);
    paneLayout->addWidget(header);

    scroll_ = new QScrollArea(pane_);
    scroll_->setAccessibleName(tr("Library"));
    scroll_->setFocusPolicy(Qt::NoFocus);  // the cards take the focus, and scroll into view
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_ = new CardGrid(scroll_);
    grid_->setObjectName(QStringLiteral("CardGrid"));
    scroll_->setWidget(grid_);
    paneLayout->addWidget(scroll_, 1);

    empty_ = new QWidget(pane_);
    empty_->setObjectName(QStringLiteral("EmptyState"));
    auto *emptyOuter = new QVBoxLayout(empty_);
    auto *emptyBox = new QWidget(empty_);
    // As wide as it may be: a wrapped heading then takes the height it needs.
    emptyBox->setMaximumWidth(420);
    emptyBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *emptyLayout = new QVBoxLayout(emptyBox);
    emptyIcon_ = new QLabel(emptyBox);
    emptyIcon_->setAlignment(Qt::AlignCenter);
    emptyTitle_ = label(QString(), QStringLiteral("headline"), emptyBox);
    emptyTitle_->setAlignment(Qt::AlignCenter);
    emptyTitle_->setWordWrap(true);
    emptyText_ = label(QString(), QStringLiteral("supporting"), emptyBox);
    emptyText_->setAlignment(Qt::AlignCenter);
    emptyText_->setWordWrap(true);
    emptyButton_ = button(QString(), QStringLiteral("filled"), emptyBox, QStringLiteral("add"));
    connect(emptyButton_, &QPushButton::clicked, this, [this] {
        // The action is read at the click, as rebuild() changes it with the reason for the
        // emptiness. Clearing the field and unchecking the filter go through the same signals as
        // when the user does it, so the query and favoritesOnly_ follow by themselves and the
        // signals must not be blocked here.
        switch (emptyAction_) {
            case EmptyAction::create: openCreateEditor(); break;
            case EmptyAction::clearSearch: search_->clear(); break;
            case EmptyAction::showAll: favorites_->setChecked(false); break;
        }
    });
    emptyLayout->addWidget(emptyIcon_);
    emptyLayout->addSpacing(12);
    emptyLayout->addWidget(emptyTitle_);
    emptyLayout->addSpacing(8);
    emptyLayout->addWidget(emptyText_);
    emptyLayout->addSpacing(16);
    emptyLayout->addWidget(emptyButton_, 0, Qt::AlignHCenter);
    // The box gets about four sixths of the width until its maximum stops it: of 600 pixels it
    // takes about 400, of 900 it takes 420 instead of 600, and the stretches on both sides share
    // the rest.
    auto *emptyRow = new QHBoxLayout;
    emptyRow->addStretch(1);
    emptyRow->addWidget(emptyBox, 4);
    emptyRow->addStretch(1);
    // The free height is divided one to two, which puts the box above the middle: with 300 pixels
    // to spare, about 100 lie above it and 200 below.
    emptyOuter->addStretch(1);
    emptyOuter->addLayout(emptyRow);
    emptyOuter->addStretch(2);
    paneLayout->addWidget(empty_, 1);
    stack_->addWidget(pane_);

    // The settings are watched as well, because the default marks on the cards come from the ids
    // stored there. A change in the kind not shown also leads to a rebuild, so rebuild() has to
    // bear being called at any time.
    connect(&templates_, &StateNotifier::changed, this, &WorkflowLibraryScreen::rebuild);
    connect(&conventions_, &StateNotifier::changed, this, &WorkflowLibraryScreen::rebuild);
    connect(&settings_, &StateNotifier::changed, this, &WorkflowLibraryScreen::rebuild);
    kindToggle_->setCurrent(0);
    rebuild();
}

// Choosing the current kind again does nothing. kind_ is set before the toggle is moved, so a
// signal from the toggle would find the kind unchanged and return on the line above.
void WorkflowLibraryScreen::setKind(Kind kind) {
    if (kind == kind_) return;
    kind_ = kind;
    kindToggle_->setCurrent(kind == Kind::metadata ? 0 : 1);
    // The field shows the query that filters the list shown: each kind keeps its own.
    const QSignalBlocker block(search_);
    // Unblocked, this would send the controller its own query back, and could redraw the cards
    // once more before the rebuild below.
    search_->setText(kind == Kind::metadata ? templates_.state().searchQuery : conventions_.state().searchQuery);
    rebuild();
}

QString WorkflowLibraryScreen::countText() const { return count_->text(); }
// The names stand in the order of the cards and leave out what the search or the favourites filter
// hides.
QStringList WorkflowLibraryScreen::cardNames() const { return shownNames_; }

// Redraws the page from the state of the controllers and the settings, and keeps nothing from the
// previous call except the text in the search field when it still fits. While the records load,
// the library page is brought up to date too, behind the loading page.
void WorkflowLibraryScreen::rebuild() {
    const bool metadata = kind_ == Kind::metadata;
    const bool loading = metadata ? templates_.state().isLoading : conventions_.state().isLoading;
    stack_->setCurrentIndex(loading ? 0 : 1);
    const Words w = words(kind_);
    search_->setPlaceholderText(w.searchHint);
    search_->setAccessibleName(search_->placeholderText());
    create_->setText(w.create);
    create_->setAccessibleName(w.create);
    const QString shownQuery = metadata ? templates_.state().searchQuery : conventions_.state().searchQuery;
    // The text is set only when it differs, since setText() moves the cursor to the end. Someone
    // who types "b" into the middle of "ac" gets here with "abc" in both places, and the cursor
    // stays where it was.
    if (search_->text() != shownQuery) {
        const QSignalBlocker block(search_);
        search_->setText(shownQuery);
    }

    QList<QWidget *> cards;
    shownNames_.clear();
    QPointer<WorkflowLibraryScreen> self(this);
    const auto &defaults = settings_.state();
    if (metadata) {
        for (const MetadataTemplate &t : templates_.state().filteredTemplates()) {
            if (favoritesOnly_ && !t.isFavorite()) continue;
            shownNames_ << t.name();
            // The callbacks hold copies, because the loop variable is gone by the time a card is
            // clicked. The star needs only the folder and the id, as toggleFavorite() looks the
            // current record up again; the other actions work on the record as it was when the
            // card was made.
            cards << templateCard(
                t, defaults.defaultTemplateId == t.id(),
                [this, folder = t.folderPath(), id = t.id()] { toggleFavorite(folder, id); },
                [this, t](Action a) { templateAction(t, a); }, grid_);
        }
    } else {
        for (const RenameConvention &c : conventions_.state().filteredConventions()) {
            if (favoritesOnly_ && !c.isFavorite()) continue;
            shownNames_ << c.name();
            cards << ruleCard(
                c, defaults.defaultConventionId == c.id(),
                [this, folder = c.folderPath(), id = c.id()] { toggleFavorite(folder, id); },
                [this, c](Action a) { conventionAction(c, a); }, grid_);
        }
    }
    grid_->setCards(cards);
    count_->setText(tr("%n item(s)", nullptr, int(cards.size())));
    // Either the grid or the empty state is visible, never both. The empty state's texts are set
    // below in any case, also while it is hidden.
    scroll_->setVisible(!cards.isEmpty());
    empty_->setVisible(cards.isEmpty());
    setThemedIcon(emptyIcon_, metadata ? QStringLiteral("layers") : QStringLiteral("drive_file_rename"), 52,
                  &ColorScheme::primary);
    // Nothing to show: none stored yet, none that the search finds, or no favourites.
    const bool anyStored = metadata ? !templates_.state().templates.empty() : !conventions_.state().conventions.empty();
    // A query of nothing but spaces counts as none here, so it does not lead to an offer to clear
    // the search.
    const QString query = text::trim(shownQuery);
    // The search is named before the favourites filter when both are on. With the query "trip",
    // the filter on and no card left, the button first clears the search; if there is still no
    // favourite, the next rebuild comes to the second branch and offers to show all.
    if (anyStored && !query.isEmpty()) {
        emptyTitle_->setText((metadata ? tr("No templates match \"%1\"") : tr("No rules match \"%1\"")).arg(query));
        emptyText_->setText(tr("Check the spelling, or clear the search to see them all."));
        emptyButton_->setText(tr("Clear Search"));
        emptyAction_ = EmptyAction::clearSearch;
    } else if (anyStored && favoritesOnly_) {
        emptyTitle_->setText(metadata ? tr("No favourite templates yet") : tr("No favourite rules yet"));
        emptyText_->setText(tr("Mark one with its star to find it here."));
        emptyButton_->setText(tr("Show All"));
        emptyAction_ = EmptyAction::showAll;
    } else {
        // This is the branch for an empty library, whatever the search and the filter say. It is
        // also taken when cards are shown and neither is in use, but then the empty state is
        // hidden.
        emptyTitle_->setText(w.emptyTitle);
        emptyText_->setText(w.emptyText);
        emptyButton_->setText(w.emptyButton);
        emptyAction_ = EmptyAction::create;
    }
    emptyButton_->setAccessibleName(emptyButton_->text());
    setThemedIcon(emptyButton_, emptyAction_ == EmptyAction::create        ? QStringLiteral("add")
                                : emptyAction_ == EmptyAction::clearSearch ? QStringLiteral("close")
                                                                           : QStringLiteral("star"));
}

void WorkflowLibraryScreen::changeEvent(QEvent *event) {
    // The tint is part of the drawn icon and does not follow the palette, so a change of theme
    // needs a new one.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        searchIcon_->setIcon(icons::tinted(QStringLiteral("search"), theme::current().onSurfaceVariant, 18));
    QWidget::changeEvent(event);
}

// Meant for good news, which is dropped when the user has left the screen. Failures go through
// reportFailure(), which does not look at the visibility.
void WorkflowLibraryScreen::showSnack(const QString &message) {
    if (isVisible()) showNotice(this, {.text = message, .durationMs = 4000});
}

// Records the message in the settings controller besides showing it, so an error leaves a trace
// after the notice has gone. It uses members and tr(), so a coroutine has to check that the screen
// still exists before it calls this.
void WorkflowLibraryScreen::reportFailure(const QString &what, const QString &error) {
    //: A step that failed, and why
    const QString message = tr("%1: %2").arg(what, error);
    settings_.recordError(message);
    showNotice(this, {.text = message, .durationMs = 6000});
}

// Needed after stored records have changed, because the screen's controllers are not what updates
// the catalogue. The callers check first that the screen is still there, as catalog_ is reached
// through it.
QCoro::Task<> WorkflowLibraryScreen::refreshCatalog() {
    auto refreshing = catalog_.refresh();
    co_await refreshing;
}

// The kind is read before the wait, so switching while the refresh runs does not change which list
// is read again.
QCoro::Task<> WorkflowLibraryScreen::refreshCurrentKind() {
    if (kind_ == Kind::metadata) {
        auto refreshing = templates_.refresh();
        co_await refreshing;
    } else {
        auto refreshing = conventions_.refresh();
        co_await refreshing;
    }
}

// ---- Editors ----

QCoro::Task<> WorkflowLibraryScreen::openTemplateEditor(std::optional<MetadataTemplate> existing) {
    // The screen can be destroyed while the editor is open; this pointer is then null and the
    // coroutine ends without touching a member.
    QPointer<WorkflowLibraryScreen> alive(this);
    auto editing = editItem<MetadataTemplateEditorDialog>(existing, this);
    const auto result = co_await editing;
    // No result means that the editor was cancelled: nothing is saved and the catalogue stays as
    // it is.
    if (!alive || !result) co_return;
    try {
        // The id comes from the record as it was opened, not from the edited one, so a new name
        // still saves over the same item. Without an id the record is saved as a new one.
        auto saving = templates_.saveTemplate(*result, existing ? std::optional(existing->id()) : std::nullopt);
        co_await saving;
    } catch (const std::exception &e) {
        // The failure is dealt with here and does not travel on, so itemAction() does not report
        // it a second time when it opened the editor.
        if (alive) reportFailure(tr("Could not save the template \"%1\"").arg(result->name()), errorText(e));
        co_return;
    }
    if (!alive) co_return;
    auto refreshing = refreshCatalog();
    co_await refreshing;
}

QCoro::Task<> WorkflowLibraryScreen::openRenameEditor(std::optional<RenameConvention> existing) {
    // The steps and checks are those of openTemplateEditor(), with the rename controller in place
    // of the template one; a change in one of them usually belongs in the other.
    QPointer<WorkflowLibraryScreen> alive(this);
    auto editing = editItem<RenameRuleEditorDialog>(existing, this);
    const auto result = co_await editing;
    if (!alive || !result) co_return;
    try {
        auto saving = conventions_.saveConvention(*result, existing ? std::optional(existing->id()) : std::nullopt);
        co_await saving;
    } catch (const std::exception &e) {
        if (alive) reportFailure(tr("Could not save the rename rule \"%1\"").arg(result->name()), errorText(e));
        co_return;
    }
    if (!alive) co_return;
    auto refreshing = refreshCatalog();
    co_await refreshing;
}

QCoro::Task<> WorkflowLibraryScreen::openCreateEditor() {
    if (kind_ == Kind::metadata) {
        auto editing = openTemplateEditor(std::nullopt);
        co_await editing;
    } else {
        auto editing = openRenameEditor(std::nullopt);
        co_await editing;
    }
}

// ---- Card actions ----

QCoro::Task<bool> WorkflowLibraryScreen::confirmDelete(const QString &message) {
    auto asking = askChoice(this, QStringLiteral("ConfirmDeleteDialog"), tr("Confirm delete"), message,
                            {{tr("Cancel"), QStringLiteral("text"), 0}, {tr("Delete"), QStringLiteral("filled"), 1}});
    const int answer = co_await asking;
    // Deleting takes the explicit answer 1. Cancel, and any other value the question may give,
    // leaves the item alone.
    co_return answer == 1;
}

// Holds the card actions of both kinds in one place; isTemplate picks the controller and the
// editor at compile time. The item is taken by value, so it lives in the coroutine and stays valid
// when a rebuild replaces the card that started the action.
template <class Item>
QCoro::Task<> WorkflowLibraryScreen::itemAction(Item item, Action action) {
    // trc: lupdate would file a tr() of this template under "Item".
    constexpr bool isTemplate = std::is_same_v<Item, MetadataTemplate>;
    QPointer<WorkflowLibraryScreen> alive(this);
    const Words w = words(isTemplate ? Kind::metadata : Kind::rename);
    // Fetched before the first wait, so the background work can use the service without going
    // through the screen.
    auto *io = &registry_.get(importExportServiceProvider);
    auto openEditor = [this](std::optional<Item> existing) {
        if constexpr (isTemplate)
            return openTemplateEditor(std::move(existing));
        else
            return openRenameEditor(std::move(existing));
    };
    try {
        switch (action) {
            case Action::edit: {
                auto editing = openEditor(item);
                co_await editing;
                break;
            }
            case Action::duplicate: {
                QStringList names;
                if constexpr (isTemplate)
                    for (const auto &t : templates_.state().templates) names << t.name();
                else
                    for (const auto &c : conventions_.state().conventions) names << c.name();
                // The names come from all stored items and not only from the cards shown, so a
                // clash with an item hidden by the search is noticed. For "Trip" the wanted name
                // is "Copy of Trip", and a second duplicate finds that name in the list.
                const QString name = freeItemName(trc("WorkflowLibraryScreen", "Copy of %1").arg(item.name()), names);
                // The name serves as the id only until the copy is stored; the save returns the id
                // that counts. The copy starts without the favourite mark.
                Item copy = item.copyWith({.id = name, .name = name, .isFavorite = false});
                auto saving = [&] {
                    if constexpr (isTemplate)
                        return templates_.saveTemplate(copy);
                    else
                        return conventions_.saveConvention(copy);
                }();
                // The copy is edited under the id it was stored under, so renaming it moves that file.
                const QString storedId = co_await saving;
                // The editor passes the id of the record it was given to the save, so without this
                // step it would pass the provisional one.
                copy = copy.copyWith({.id = storedId});
                if (!alive) co_return;
                auto refreshing = refreshCatalog();
                co_await refreshing;
                if (!alive) co_return;
                // The copy is stored by now, so cancelling this editor keeps it under its proposed
                // name.
                auto editing = openEditor(copy);
                co_await editing;
                break;
            }
            case Action::exportItem: {
                const auto path =
                    io->chooseSavePath({QStringLiteral("json")}, item.name() + QStringLiteral(".json"), w.exportTitle);
                if (!path) break;
                // The text is made before the background work begins, so that work needs only the
                // path, the text and the service, and neither the item nor the screen.
                auto json = [&] {
                    if constexpr (isTemplate)
                        return ImportExportService::templateExportJson(item);
                    else
                        return ImportExportService::renameExportJson(item);
                }();
                auto writing =
                    runInBackground([io, p = *path, json = std::move(json)] { io->exportSingleJson(p, json); });
                auto written = co_await writing;
                // Taking the result inside the try and before the notice means that an exception
                // from it leads to the failure message, not to "exported".
                written.take();
                if (alive) showSnack(w.exportNotice.arg(QFileInfo(*path).fileName()));
                break;
            }
            // Only the id is stored, in the settings; the record itself is unchanged and the
            // catalogue needs no refresh. This path has no wait, so the screen needs no check.
            case Action::setDefault:
                if constexpr (isTemplate)
                    settings_.setDefaultTemplateId(item.id());
                else
                    settings_.setDefaultConventionId(item.id());
                showSnack(w.defaultNotice.arg(item.name()));
                break;
            case Action::remove: {
                auto asking = confirmDelete(w.deleteQuestion.arg(item.name()));
                const bool confirmed = co_await asking;
                // The screen may have gone while the question was open, so a yes alone is not
                // enough to go on to the controller.
                if (!confirmed || !alive) break;
                auto deleting = [&] {
                    if constexpr (isTemplate)
                        return templates_.deleteTemplate(item);
                    else
                        return conventions_.deleteConvention(item);
                }();
                co_await deleting;
                if (!alive) co_return;
                auto refreshing = refreshCatalog();
                co_await refreshing;
                break;
            }
        }
    } catch (const std::exception &e) {
        // Failures of any action end here, except those of saving from an editor, which the editor
        // methods report. The name is that of the original item, also when storing its duplicate
        // failed.
        if (alive)
            reportFailure(trc("WorkflowLibraryScreen", "Could not complete the action on \"%1\"").arg(item.name()),
                          errorText(e));
    }
}

// Not a coroutine itself: it moves its copy on and returns the task, so the record is owned by
// itemAction() for as long as the action runs.
QCoro::Task<> WorkflowLibraryScreen::templateAction(MetadataTemplate item, Action action) {
    return itemAction(std::move(item), action);
}

QCoro::Task<> WorkflowLibraryScreen::conventionAction(RenameConvention item, Action action) {
    return itemAction(std::move(item), action);
}

QCoro::Task<> WorkflowLibraryScreen::toggleFavorite(const QString &folderPath, const QString &id) {
    QPointer<WorkflowLibraryScreen> alive(this);
    try {
        if (kind_ == Kind::metadata) {
            for (const MetadataTemplate &t : templates_.state().templates) {
                // Folder and id must both match for the record to be taken. The mark is turned
                // over from the record's present state, not from what the card showed when it was
                // made.
                if (t.id() != id || t.folderPath() != folderPath) continue;
                auto saving = templates_.saveTemplate(t.copyWith({.isFavorite = !t.isFavorite()}), t.id());
                co_await saving;
                // The loop has to end here: saving may change the list it walks through, so it
                // must not go on to a next element after the wait.
                break;
            }
        } else {
            for (const RenameConvention &c : conventions_.state().conventions) {
                if (c.id() != id || c.folderPath() != folderPath) continue;
                auto saving = conventions_.saveConvention(c.copyWith({.isFavorite = !c.isFavorite()}), c.id());
                co_await saving;
                break;
            }
        }
    } catch (const std::exception &e) {
        if (alive) reportFailure(tr("Could not change the favourite mark"), errorText(e));
        co_return;
    }
    if (!alive) co_return;
    auto refreshing = refreshCatalog();
    co_await refreshing;
}

// ---- Import and export ----

QCoro::Task<int> WorkflowLibraryScreen::askImportConflict(const QString &name, const QString &title) {
    // A question closed without an answer skips.
    auto asking = askChoice(this, QStringLiteral("DuplicateDialog"), title,
                            tr("\"%1\" already exists. What should happen?").arg(name),
                            {{tr("Skip"), QStringLiteral("text"), 0},
                             {tr("Keep Both"), QStringLiteral("text"), 1},
                             {tr("Replace"), QStringLiteral("filled"), 2}});
    const int answer = co_await asking;
    // A negative answer becomes 0, which is Skip, so the existing item is kept unless the user
    // chose otherwise.
    co_return std::max(answer, 0);
}

QCoro::Task<> WorkflowLibraryScreen::importItems() {
    QPointer<WorkflowLibraryScreen> alive(this);
    // The kind is fixed at the start, because the user can switch while files are read or a
    // question is open, and the import has to stay with the kind it began with.
    const Kind kind = kind_;
    const Words w = words(kind);
    auto *io = &registry_.get(importExportServiceProvider);
    QStringList paths;
    try {
        paths = io->chooseImportFiles();
    } catch (const std::exception &e) {
        reportFailure(tr("Import failed"), errorText(e));
        co_return;
    }
    if (paths.isEmpty()) co_return;
    // The files are all read before anything is saved, away from the interface thread, with the
    // service and the paths passed by value.
    auto loading = runInBackground([io, paths] { return io->loadImportPayloads(paths); });
    auto loaded = co_await loading;
    if (!alive) co_return;
    if (loaded.error) {
        // Nothing is saved when a file cannot be read.
        reportFailure(tr("Import failed, nothing was imported"), errorText(loaded.error));
        co_return;
    }
    const ImportItemKind wanted =
        kind == Kind::metadata ? ImportItemKind::metadataTemplate : ImportItemKind::renameConvention;
    // A list of all stored items, hidden ones included, taken once before the import starts. Each
    // name comes with its id and folder, which together tell the stored item apart.
    std::vector<LibraryImport::Known> known;
    if (kind == Kind::metadata)
        for (const auto &t : templates_.state().templates) known.push_back({t.name(), {t.id(), t.folderPath()}});
    else
        for (const auto &c : conventions_.state().conventions) known.push_back({c.name(), {c.id(), c.folderPath()}});
    const LibraryImport import(registry_.shared(templateStorageServiceProvider),
                               registry_.shared(renameConventionStorageServiceProvider));
    auto importing = import.run(
        wanted, std::move(*loaded.value), std::move(known),
        [this, alive, title = w.duplicateTitle](QString name) -> QCoro::Task<LibraryImport::Choice> {
            // A question closed without an answer (or gone with the window) skips.
            if (!alive) co_return LibraryImport::Choice::skip;
            auto asking = askImportConflict(name, title);
            const int answer = co_await asking;
            // The numbers are those of the buttons in askImportConflict(): 1 keeps both, 2
            // replaces, the rest skips. They have to be changed together.
            co_return answer == 1 ? LibraryImport::Choice::keepBoth
            : answer == 2         ? LibraryImport::Choice::replace
                                  : LibraryImport::Choice::skip;
        },
        [this, alive, kind](int item, int total) {
            if (!alive) return;
            // The total is filled in by tr(), which also picks the plural form, and the item's
            // number afterwards by arg(): item 3 of 12 gives "Importing 3 of 12 metadata
            // templates...".
            importProgress_->setText((kind == Kind::metadata
                                          ? tr("Importing %1 of %n metadata templates...", nullptr, total)
                                          : tr("Importing %1 of %n rename rules...", nullptr, total))
                                         .arg(QString::number(item)));
            importProgress_->show();
        });
    const LibraryImport::Outcome outcome = co_await importing;
    if (!alive) co_return;
    const int imported = outcome.imported, skipped = outcome.skipped;
    const std::optional<QString> failure = outcome.failure;
    // Hidden before the outcome is looked at, so the line goes away after a failure as well as
    // after a success.
    importProgress_->hide();
    // The items saved before a failure stay saved and show.
    auto reloading = refreshCurrentKind();
    // The import is given the storage services and not the controllers, so the list has to be read
    // again before the new items can appear.
    co_await reloading;
    if (!alive) co_return;
    auto refreshing = refreshCatalog();
    co_await refreshing;
    if (!alive) co_return;
    // A failure comes before the success notices and ends the method, so the user sees one
    // message, with the number of items that were imported before it.
    if (failure) {
        reportFailure(kind == Kind::metadata ? tr("Import stopped after %n metadata templates", nullptr, imported)
                                             : tr("Import stopped after %n rename rules", nullptr, imported),
                      *failure);
        co_return;
    }
    // Skipped items are mentioned only when there are some: 5 imported and 2 skipped give "5
    // metadata templates imported (2 skipped)".
    if (skipped > 0)
        showSnack((kind == Kind::metadata ? tr("%n metadata templates imported (%1 skipped)", nullptr, imported)
                                          : tr("%n rename rules imported (%1 skipped)", nullptr, imported))
                      .arg(skipped));
    else
        showSnack(kind == Kind::metadata ? tr("%n metadata templates imported", nullptr, imported)
                                         : tr("%n rename rules imported", nullptr, imported));
}

QCoro::Task<> WorkflowLibraryScreen::exportAll() {
    QPointer<WorkflowLibraryScreen> alive(this);
    const Kind kind = kind_;
    const Words w = words(kind);
    auto *io = &registry_.get(importExportServiceProvider);
    try {
        const auto path = io->chooseSavePath({QStringLiteral("zip")}, w.allFile, w.allTitle);
        if (!path) co_return;
        // Finding the storage folder is put off until root() is called in the background, so it
        // does not hold up the interface. The function shares ownership of the storage service,
        // which therefore lasts until the export is done, even without the screen.
        std::function<QString()> root;
        if (kind == Kind::metadata) {
            auto storage = registry_.shared(templateStorageServiceProvider);
            root = [storage] { return storage->ensureRootDirectory(); };
        } else {
            auto storage = registry_.shared(renameConventionStorageServiceProvider);
            root = [storage] { return storage->ensureRootDirectory(); };
        }
        auto writing = runInBackground([io, p = *path, root] { io->exportAllAsZip(p, root()); });
        auto written = co_await writing;
        // As with a single export, the result is taken before the notice, so an exception from it
        // goes to the handler below and no success is announced.
        written.take();
        if (alive)
            showSnack((kind == Kind::metadata ? tr("Exported metadata templates: %1") : tr("Exported rename rules: %1"))
                          .arg(QFileInfo(*path).fileName()));
    } catch (const std::exception &e) {
        if (alive) reportFailure(tr("Export failed"), errorText(e));
    }
}
