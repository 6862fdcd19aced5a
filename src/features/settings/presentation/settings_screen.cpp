/*
 * Shows the preferences as cards and hands what the user picks to the settings controller. Data
 * runs in a circle: a control calls a setter on settings_, the controller's changed signal runs
 * rebuild, and rebuild puts the state back into the controls, so the controls hold no settings of
 * their own. A second, deferred path checks the default ids against the catalog after changes. The
 * cards sit in no layout; relayout places them whenever the width or the contents change. The
 * capture dialog turns one key press into a binding, which editShortcut waits for and stores.
 */
#include "features/settings/presentation/settings_screen.h"

#include "features/library/application/library_catalog_controller.h"
#include "features/photo_browser/application/photo_browser_controller.h"
#include "features/rename/application/rename_library_controller.h"
#include "features/settings/application/app_settings_controller.h"
#include "features/templates/application/template_library_controller.h"
#include "state/providers.h"
#include "utils/keyboard_keys.h"
#include "utils/links.h"
#include "utils/shortcuts.h"
#include "utils/widgets/icons.h"
#include "utils/widgets/notices.h"
#include "utils/widgets/theme.h"
#include "utils/widgets/ui_kit.h"
#include "utils/widgets/web_page.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSysInfo>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Space between the cards and the edges of the content. SettingsScreen::cardWidth has these sums
// written out as numbers: 48 is two margins and one gap, 32 is two margins. A change here or in
// kGap must be made there too.
constexpr int kMargin = 16;
constexpr int kGap = 16;

// Builds an empty card with its header row and hands the card's layout out through body, so the
// caller can append rows below the header. The parent owns the card, and the card owns its layout.
QFrame *settingsCard(const QString &title, const QString &iconName, QWidget *parent, QVBoxLayout **body) {
    auto *card = new QFrame(parent);
    card->setProperty("card", true);
    card->setAccessibleName(title);
    // The outermost layout of a card must stay a QVBoxLayout: the SettingsScreen constructor casts
    // card->layout() to that type to add the closing stretch.
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(18, 16, 18, 18);
    layout->setSpacing(12);
    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    auto *icon = new QLabel(card);
    setThemedIcon(icon, iconName, 22, &ColorScheme::primary);
    header->addWidget(icon);
    header->addWidget(label(title, QStringLiteral("title"), card), 1);
    layout->addLayout(header);
    *body = layout;
    return card;
}

// Appends a caption with an empty combo box below it to the given layout. The parent passed in
// owns both widgets; the caller adds the items and connects the signal.
QComboBox *field(const QString &caption, QWidget *parent, QVBoxLayout *into) {
    auto *box = new QVBoxLayout;
    box->setSpacing(4);
    auto *text = label(caption, QStringLiteral("muted"), parent);
    auto *combo = new QComboBox(parent);
    combo->setAccessibleName(caption);
    // The width follows the ten characters set below and not the longest item, so a long template
    // name or sidecar text can't force a card wider than its column.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(10);
    // Ties the caption to the combo box for keyboard mnemonics and for assistive tools.
    text->setBuddy(combo);
    box->addWidget(text);
    box->addWidget(combo);
    into->addLayout(box);
    return combo;
}

// Appends a row with a title and a wrapping subtitle on the left and a switch on the right. The
// texts get all the spare width, so the switches line up at the right edge of the card. The caller
// connects toggled.
SwitchButton *switchRow(const QString &title, const QString &subtitle, QWidget *parent, QVBoxLayout *into) {
    auto *row = new QHBoxLayout;
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(label(title, QString(), parent));
    auto *sub = label(subtitle, QStringLiteral("muted"), parent);
    sub->setWordWrap(true);
    texts->addWidget(sub);
    auto *toggle = new SwitchButton(parent);
    toggle->setAccessibleName(title);
    row->addLayout(texts, 1);
    row->addWidget(toggle, 0, Qt::AlignVCenter);
    into->addLayout(row);
    return toggle;
}

}  // namespace

// ---- Shortcut capture ----

ShortcutCaptureDialog::ShortcutCaptureDialog(PhotoShortcutCommand command, QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ShortcutCaptureDialog"));
    const QString title = tr("Set %1 Shortcut").arg(shortcuts::commandLabel(command));
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(14);
    layout->addWidget(label(title, QStringLiteral("dialogTitle"), this));
    auto *box = new QFrame(this);
    box->setProperty("outlined", true);
    // Fixed, so that the dialog keeps its width when the waiting text is replaced by the name of a
    // shortcut.
    box->setFixedWidth(420);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(16, 20, 16, 20);
    boxLayout->setSpacing(0);
    auto *icon = new QLabel(box);
    icon->setAlignment(Qt::AlignCenter);
    setThemedIcon(icon, QStringLiteral("keyboard_command_key"), 42, &ColorScheme::primary);
    boxLayout->addWidget(icon);
    boxLayout->addSpacing(12);
    auto *prompt = label(tr("Press the key combination you want to use."), QString(), box);
    prompt->setAlignment(Qt::AlignCenter);
    boxLayout->addWidget(prompt);
    boxLayout->addSpacing(8);
    label_ = label(tr("Waiting for shortcut\u2026"), QStringLiteral("captured"), box);
    label_->setObjectName(QStringLiteral("CapturedShortcut"));
    label_->setAlignment(Qt::AlignCenter);
    boxLayout->addWidget(label_);
    boxLayout->addSpacing(8);
    auto *hint = label(tr("Esc cancels. Shortcuts work in the Main pictures section."), QStringLiteral("muted"), box);
    hint->setAlignment(Qt::AlignCenter);
    boxLayout->addWidget(hint);
    layout->addWidget(box);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton *cancel = button(tr("Cancel"), QStringLiteral("text"), this);
    cancel->setFocusPolicy(Qt::NoFocus);  // every key goes to the capture
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // The dialog itself must be able to hold the keyboard focus, since keyPressEvent below is
    // where the shortcut is read.
    setFocusPolicy(Qt::StrongFocus);
}

// The text on display: the waiting prompt at first, then the name of the captured shortcut.
QString ShortcutCaptureDialog::shownLabel() const { return label_->text(); }

void ShortcutCaptureDialog::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    setFocus();
    QTimer::singleShot(0, this, [this] { setFocus(); });  // again after the first frame
}

// Takes the first complete key press as the shortcut and closes the dialog. QDialog's own handler
// is not called, so Enter is captured like another key instead of pressing a default button, and
// Escape has to be handled here.
void ShortcutCaptureDialog::keyPressEvent(QKeyEvent *event) {
    const auto press = KeyPress::fromQKeyEvent(*event);
    // Repeats are dropped so that a key still held down from opening the dialog, such as Space on
    // the Change button, is not taken as the new shortcut.
    if (!press || !press->isKeyDown || press->isRepeat) return;
    if (shortcuts::isModifierOnlyKey(press->key)) return;  // wait for the key itself
    // Only the key is compared, not the modifiers, so Shift+Esc cancels as well and Escape can't
    // be part of a shortcut. binding_ stays empty on this path.
    if (press->key == keys::Escape) {
        reject();
        return;
    }
    // Must be set before accept(): the handler that editShortcut connects to accepted reads
    // binding() while that signal is being sent.
    binding_ = shortcuts::fromKeyEvent(*press);
    label_->setText(shortcuts::displayLabel(*binding_));
    accept();
}

// ---- The screen ----

int SettingsScreen::cardWidth(int available) { return available >= 860 ? (available - 48) / 2 : available - 32; }

// Builds all cards once, with the lists of templates and conventions and the current values still
// missing, then connects the controllers and lets rebuild fill everything in. The controllers come
// from the registry and are kept as references, so they have to outlive the screen.
SettingsScreen::SettingsScreen(Registry &registry, QWidget *parent)
    : QWidget(parent),
      registry_(registry),
      settings_(registry.get(appSettingsControllerProvider)),
      catalog_(registry.get(libraryCatalogControllerProvider)),
      photos_(registry.get(photoBrowserControllerProvider)),
      templates_(registry.get(templateLibraryControllerProvider)),
      conventions_(registry.get(renameLibraryControllerProvider)) {
    setObjectName(QStringLiteral("SettingsScreen"));
    // A plain QWidget subclass paints a style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground, true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setAccessibleName(tr("Settings"));
    scroll->setFocusPolicy(Qt::NoFocus);  // the controls inside take the focus, and scroll into view
    // The scroll area stretches content_ to the width of the view. The height to scroll over comes
    // from the minimum height that relayout sets, because content_ has no layout to report one.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    content_ = new QWidget(scroll);
    content_->setObjectName(QStringLiteral("SettingsCards"));
    scroll->setWidget(content_);
    outer->addWidget(scroll);
    // Set anew by each settingsCard call and so points at the card under construction. Rows have
    // to be added before the next card is started, and cards_.last() is their parent for the same
    // reason.
    QVBoxLayout *body = nullptr;

    // 1. Workflow defaults
    cards_ << settingsCard(tr("Workflow defaults"), QStringLiteral("tune"), content_, &body);
    defaultTemplate_ = field(tr("Default template"), cards_.last(), body);
    defaultConvention_ = field(tr("Default naming convention"), cards_.last(), body);
    writeMode_ = field(tr("Metadata write mode"), cards_.last(), body);
    // The order of the two items is a contract: the handler below and rebuild both treat index 0
    // as replaceAll and the other as mergeOverwrite. The RAW, sidecar and video selectors further
    // down follow the same pattern with their own values.
    writeMode_->addItem(tr("Replace all metadata"));
    writeMode_->addItem(tr("Merge & overwrite"));
    {
        auto *about = label(tr("Replace all clears what describes a photo before the template is written: title, "
                               "description, keywords, creator, rights, rating, label, location and the other IPTC "
                               "fields, in files and sidecars alike. What the camera recorded stays (capture time, "
                               "exposure, maker notes, GPS), and so do the colour profile, the orientation and "
                               "other programs' develop settings. Undo puts back what it clears."),
                            QStringLiteral("small"), cards_.last());
        about->setObjectName(QStringLiteral("WriteModeDescription"));
        about->setWordWrap(true);
        body->addWidget(about);
    }
    // The selectors listen to activated, which Qt sends only for a choice by the user. With
    // currentIndexChanged, the setCurrentIndex calls in rebuild would come back here as if they
    // were new choices.
    connect(defaultTemplate_, &QComboBox::activated, this,
            [this](int i) { settings_.setDefaultTemplateId(defaultTemplate_->itemData(i).toString()); });
    connect(defaultConvention_, &QComboBox::activated, this,
            [this](int i) { settings_.setDefaultConventionId(defaultConvention_->itemData(i).toString()); });
    connect(writeMode_, &QComboBox::activated, this, [this](int i) {
        settings_.setMergeStrategy(i == 0 ? MetadataMergeStrategy::replaceAll : MetadataMergeStrategy::mergeOverwrite);
    });
    rawMetadata_ = field(tr("RAW metadata"), cards_.last(), body);
    rawMetadata_->addItem(tr("XMP sidecar"));
    rawMetadata_->addItem(tr("Inside the RAW file"));
    connect(rawMetadata_, &QComboBox::activated, this,
            [this](int i) { settings_.setRawMetadata(i == 0 ? RawMetadata::sidecar : RawMetadata::file); });
    sidecarName_ = field(tr("Sidecar name"), cards_.last(), body);
    // File name examples, so they are not passed through tr().
    sidecarName_->addItem(QStringLiteral("IMG_1.xmp"));
    sidecarName_->addItem(QStringLiteral("IMG_1.CR2.xmp (darktable, digiKam)"));
    sidecarName_->setToolTip(
        tr("The name a new sidecar gets. A sidecar that exists under either name is the one written."));
    connect(sidecarName_, &QComboBox::activated, this,
            [this](int i) { settings_.setSidecarName(i == 0 ? SidecarName::base : SidecarName::fileName); });
    videoTimes_ = field(tr("Video times"), cards_.last(), body);
    videoTimes_->addItem(tr("UTC, shown in this computer's time zone (phones)"));
    videoTimes_->addItem(tr("The camera's local time"));
    videoTimes_->setToolTip(
        tr("How the QuickTime times of MOV and MP4 videos are read: UTC by the format's rule, as phones write them, or "
           "the local time many cameras write instead."));
    connect(videoTimes_, &QComboBox::activated, this,
            [this](int i) { settings_.setVideoTimes(i == 0 ? VideoTimes::utc : VideoTimes::local); });
    keepPairs_ = switchRow(tr("Keep RAW+JPEG pairs together"),
                           tr("Photos of one shot (IMG_0001.CR2 and IMG_0001.JPG) get one name and number."),
                           cards_.last(), body);
    // Unlike activated on a combo box, toggled also fires when the program changes the switch,
    // which is why rebuild blocks the signals of the three switches while it sets them.
    connect(keepPairs_, &SwitchButton::toggled, this, [this](bool on) { settings_.setKeepPairsTogether(on); });

    // 2. Photo browser
    cards_ << settingsCard(tr("Photo browser"), QStringLiteral("photo_library"), content_, &body);
    viewMode_ = new SegmentedButton(cards_.last());
    viewMode_->addSegment(tr("List"), QStringLiteral("view_list"));
    viewMode_->addSegment(tr("Grid"), QStringLiteral("grid_view"));
    connect(viewMode_, &SegmentedButton::chosen, this,
            [this](int i) { settings_.setPhotoViewMode(i == 0 ? PhotoViewMode::list : PhotoViewMode::grid); });
    auto *segments = new QHBoxLayout;
    segments->addWidget(viewMode_);
    segments->addStretch(1);
    body->addLayout(segments);
    body->addSpacing(2);
    sizeText_ = label(QString(), QString(), cards_.last());
    sizeText_->setObjectName(QStringLiteral("GridSizeText"));
    body->addWidget(sizeText_);
    size_ = new QSlider(Qt::Horizontal, cards_.last());
    size_->setObjectName(QStringLiteral("SettingsGridSize"));
    size_->setAccessibleName(tr("Grid thumbnail size"));
    // The slider works in whole numbers while the setting is a double, hence the casts here and
    // the rounding in rebuild.
    size_->setRange(int(kMinPhotoGridSize), int(kMaxPhotoGridSize));
    // Arrow and page keys move by one whole step. The number has to match the 55 used for snapping
    // below: a step of less than half of it would snap back to the size just left.
    size_->setSingleStep(55);
    size_->setPageStep(55);
    body->addWidget(size_);
    connect(size_, &QSlider::valueChanged, this, [this](int value) {
        // Dragging yields any value in between, so it is rounded to the nearest multiple of 55
        // above the minimum. A value 30 above the minimum gives 30 / 55 = 0.55, rounds to 1 and
        // becomes minimum + 55; one 27 above gives 0.49 and becomes the minimum.
        const double snapped = kMinPhotoGridSize + 55.0 * std::round((value - kMinPhotoGridSize) / 55.0);
        // During a drag many values snap to the same size. Comparing with the current state first
        // keeps them from each causing a settings write and a rebuild.
        if (snapped != settings_.state().photoGridSize) settings_.setPhotoGridSize(snapped);
    });

    // 3. Safety & errors
    cards_ << settingsCard(tr("Safety & errors"), QStringLiteral("shield"), content_, &body);
    confirmation_ = switchRow(tr("Show Apply confirmation"), tr("Warn before changing files, names, and metadata."),
                              cards_.last(), body);
    fullErrors_ = switchRow(tr("Show full errors immediately"),
                            tr("Default off. Quietly flags errors and saves details here."), cards_.last(), body);
    connect(confirmation_, &SwitchButton::toggled, this, [this](bool on) { settings_.setShowApplyConfirmation(on); });
    connect(fullErrors_, &SwitchButton::toggled, this, [this](bool on) { settings_.setShowFullErrorDetails(on); });
    QPushButton *undo =
        button(tr("Undo Last Apply"), QStringLiteral("outlined"), cards_.last(), QStringLiteral("undo"));
    connect(undo, &QPushButton::clicked, this, &SettingsScreen::undoRequested);
    auto *undoRow = new QHBoxLayout;
    undoRow->addWidget(undo);
    undoRow->addStretch(1);
    body->addLayout(undoRow);
    // The title stays empty here because it contains the number of errors, which rebuild fills in.
    logToggle_ = new SectionToggle(QString(), tr("The app keeps the last 20."), cards_.last());
    logToggle_->setObjectName(QStringLiteral("ErrorLogSection"));
    body->addWidget(logToggle_);
    logBody_ = new QWidget(cards_.last());
    auto *logLayout = new QVBoxLayout(logBody_);
    logLayout->setContentsMargins(0, 0, 0, 0);
    logEmpty_ = label(tr("No errors logged yet."), QStringLiteral("supporting"), logBody_);
    logLayout->addWidget(logEmpty_);
    auto *logScroll = new QScrollArea(logBody_);
    logScroll->setObjectName(QStringLiteral("ErrorLogBox"));
    logScroll->setAccessibleName(tr("Error log"));
    logScroll->setFixedHeight(220);
    logScroll->setWidgetResizable(true);
    logScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    logScroll->setProperty("outlinedBox", true);
    // rebuild casts this pointer back to QScrollArea, so nothing but a scroll area may be stored
    // in it.
    logBox_ = logScroll;
    auto *entries = new QWidget(logScroll);
    logEntries_ = new QVBoxLayout(entries);
    logEntries_->setContentsMargins(10, 6, 10, 6);
    logEntries_->setSpacing(0);
    logScroll->setWidget(entries);
    logLayout->addWidget(logScroll);
    auto *logButtons = new QHBoxLayout;
    logButtons->setSpacing(8);
    copyLog_ = button(tr("Copy Error Log"), QStringLiteral("tonal"), logBody_, QStringLiteral("content_copy"));
    clearLog_ = button(tr("Clear Log"), QStringLiteral("tonal"), logBody_, QStringLiteral("clear_all"));
    connect(copyLog_, &QPushButton::clicked, this, [this] { copyErrorLog(); });
    connect(clearLog_, &QPushButton::clicked, this, [this] { settings_.clearErrorLog(); });
    logButtons->addWidget(copyLog_);
    logButtons->addWidget(clearLog_);
    logButtons->addStretch(1);
    logLayout->addLayout(logButtons);
    body->addWidget(logBody_);
    // The log starts folded; the section toggle opens it.
    logBody_->hide();
    // The body is made visible before rebuild runs, because rebuild is sure to refresh the entries
    // only while the body is visible. In the other order, a log whose entries had changed but not
    // their number would open with old text.
    connect(logToggle_, &SectionToggle::toggled, this, [this](bool open) {
        logBody_->setVisible(open);
        rebuild();
    });

    // 4. Keyboard shortcuts
    cards_ << settingsCard(tr("Keyboard shortcuts"), QStringLiteral("keyboard"), content_, &body);
    // One row for each command. shortcutLabels_ is filled in the order of enumValues, and rebuild
    // finds a label by its position in that same order, so the two loops must run over the same
    // list.
    for (auto command : enumValues<PhotoShortcutCommand>()) {
        auto *row = new QHBoxLayout;
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(label(shortcuts::commandLabel(command), QString(), cards_.last()));
        shortcutLabels_ << label(QString(), QStringLiteral("muted"), cards_.last());
        texts->addWidget(shortcutLabels_.last());
        QPushButton *change = button(tr("Change"), QStringLiteral("text"), cards_.last());
        change->setAccessibleName(tr("Change %1").arg(shortcuts::commandLabel(command)));
        connect(change, &QPushButton::clicked, this, [this, command] { editShortcut(command); });
        row->addLayout(texts, 1);
        row->addWidget(change);
        body->addLayout(row);
    }
    QPushButton *reset =
        button(tr("Reset Defaults"), QStringLiteral("tonal"), cards_.last(), QStringLiteral("restart_alt"));
    connect(reset, &QPushButton::clicked, this, [this] { settings_.resetKeyboardShortcuts(); });
    auto *resetRow = new QHBoxLayout;
    resetRow->addWidget(reset);
    resetRow->addStretch(1);
    body->addSpacing(-4);
    body->addLayout(resetRow);

    // 5. Appearance
    cards_ << settingsCard(tr("Appearance"), QStringLiteral("palette"), content_, &body);
    theme_ = field(tr("Theme preset"), cards_.last(), body);
    // In the order of AppThemePreset.
    theme_->addItems(
        {tr("System theme"), tr("Light theme"), tr("Dark theme"), tr("Navy blue theme"), tr("Charcoal gray theme")});
    // The index is cast straight to the enum and rebuild casts the enum back to an index. A new
    // preset therefore needs its item at the same position in the list; the language selector
    // below depends on its enum in the same way.
    connect(theme_, &QComboBox::activated, this, [this](int i) { settings_.setThemePreset(AppThemePreset(i)); });
    language_ = field(tr("Language"), cards_.last(), body);
    // In the order of AppLanguage; each language by its own name.
    language_->addItems(
        {tr("System"), QStringLiteral("English"), QStringLiteral("Deutsch"), QStringLiteral("Fran\u00E7ais")});
    language_->setToolTip(tr("The language of the window and the command line, from the next start"));
    connect(language_, &QComboBox::activated, this, [this](int i) { settings_.setLanguage(AppLanguage(i)); });
    auto *languageNote = label(tr("A new language applies at the next start."), QStringLiteral("muted"), cards_.last());
    languageNote->setWordWrap(true);
    body->addWidget(languageNote);

    // 6. Support
    cards_ << settingsCard(tr("Support"), QStringLiteral("support_agent"), content_, &body);
    body->addWidget(label(QStringLiteral("Brantlow Metadata"), QString(), cards_.last()));
    body->addWidget(
        label(tr("Version %1").arg(QStringLiteral(BRANTLOW_VERSION)), QStringLiteral("muted"), cards_.last()));
    auto *credits = label(tr("Metadata is read and written by ExifTool (Phil Harvey). Place names: "
                             "GeoNames (geonames.org), CC BY 4.0. Map outlines: Natural Earth, public "
                             "domain."),
                          QStringLiteral("muted"), cards_.last());
    credits->setObjectName(QStringLiteral("Credits"));
    credits->setWordWrap(true);
    body->addWidget(credits);
    auto *supportWrap = new QWidget(cards_.last());
    // A flow layout lets the three buttons wrap to another line when the card is narrow or a
    // translation is long.
    auto *support = new FlowLayout(supportWrap, 8, 8);
    QPushButton *updates =
        button(tr("Check for Updates"), QStringLiteral("tonal"), supportWrap, QStringLiteral("update"));
    QPushButton *bug =
        button(tr("Copy Bug Details"), QStringLiteral("tonal"), supportWrap, QStringLiteral("bug_report"));
    QPushButton *issue =
        button(tr("Report Issue"), QStringLiteral("tonal"), supportWrap, QStringLiteral("open_in_new"));
    connect(updates, &QPushButton::clicked, this,
            [this] { openExternalUrl(registry_.platform(), this, links::updates); });
    connect(bug, &QPushButton::clicked, this, [this] { copyBugReportDetails(); });
    connect(issue, &QPushButton::clicked, this, [this] { openExternalUrl(registry_.platform(), this, links::issues); });
    support->addWidget(updates);
    support->addWidget(bug);
    support->addWidget(issue);
    body->addWidget(supportWrap);

    // A card taller than its content (beside a taller one) keeps its content at the top.
    for (QWidget *c : cards_) static_cast<QVBoxLayout *>(c->layout())->addStretch(1);

    // photos_ is left out because the screen shows nothing from it; only the bug report reads its
    // error message.
    for (auto *notifier : std::initializer_list<StateNotifier *>{&settings_, &catalog_, &templates_, &conventions_})
        connect(notifier, &StateNotifier::changed, this, &SettingsScreen::rebuild);
    // The defaults follow the library whichever destination is shown.
    connect(&settings_, &StateNotifier::changed, this, &SettingsScreen::reconcileLater);
    connect(&catalog_, &StateNotifier::changed, this, &SettingsScreen::reconcileLater);
    // The signals report later changes only, so the first fill and the first check of the defaults
    // are started by hand.
    rebuild();
    reconcileLater();
}

// Queues one check of the default template and convention against the catalog. Several changes in
// the same turn of the event loop share a single check through reconcileQueued_. With this as the
// timer's context, a queued check is dropped if the screen is destroyed first.
void SettingsScreen::reconcileLater() {
    if (reconcileQueued_) return;
    reconcileQueued_ = true;
    // Right after the change, with the catalog and the settings of that moment.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the work, so that a change signalled by reconcileDefaults itself can
        // queue another check.
        reconcileQueued_ = false;
        // While the settings or the catalog are still loading, the id sets could lack items that
        // do exist, and a valid default would be compared with an incomplete list. Nothing is
        // retried here; the next change of either state queues a new check.
        if (!settings_.state().isLoaded || catalog_.state().isLoading) return;
        QSet<QString> conventionIds, templateIds;
        for (const auto &c : catalog_.state().conventions) conventionIds.insert(c.id());
        for (const auto &t : catalog_.state().templates) templateIds.insert(t.id());
        settings_.reconcileDefaults(conventionIds, templateIds);
    });
}

// Brings every control in line with the current state. It runs after each change of the connected
// controllers, so it must not trigger the setters again, and it may be called at any time, before
// loading has finished too.
void SettingsScreen::rebuild() {
    const AppSettingsState &s = settings_.state();
    const auto &catalog = catalog_.state();
    // Gives back the stored id only if an item with that id is in the list, and otherwise nothing,
    // so a default whose template was deleted shows as None. This affects the display alone; the
    // stored value is dealt with by reconcileLater.
    auto shown = [](const std::optional<QString> &id, const auto &items) -> std::optional<QString> {
        if (!id) return std::nullopt;
        for (const auto &r : items)
            if (r.id() == *id) return id;
        return std::nullopt;
    };
    fillSelector(defaultTemplate_, templatesKey_, catalog.templates, shown(s.defaultTemplateId, catalog.templates),
                 tr("None"));
    fillSelector(defaultConvention_, conventionsKey_, catalog.conventions,
                 shown(s.defaultConventionId, catalog.conventions), tr("None"));
    writeMode_->setCurrentIndex(s.mergeStrategy == MetadataMergeStrategy::replaceAll ? 0 : 1);
    rawMetadata_->setCurrentIndex(s.rawMetadata == RawMetadata::sidecar ? 0 : 1);
    sidecarName_->setCurrentIndex(s.sidecarName == SidecarName::base ? 0 : 1);
    videoTimes_->setCurrentIndex(s.videoTimes == VideoTimes::utc ? 0 : 1);
    language_->setCurrentIndex(int(s.language));
    viewMode_->setCurrent(s.photoViewMode == PhotoViewMode::list ? 0 : 1);
    sizeText_->setText(tr("Grid thumbnail size: %1").arg(photoGridSizeLabel(s.photoGridSize)));
    {
        // valueChanged also fires for setValue. Without the blocker, a stored size off the steps,
        // say 20 above the minimum, would be snapped and saved as the minimum just by being
        // displayed.
        const QSignalBlocker block(size_);
        size_->setValue(int(std::round(s.photoGridSize)));
    }
    size_->setToolTip(photoGridSizeLabel(s.photoGridSize));
    {
        // The blockers last until the closing brace, so setChecked doesn't reach the toggled
        // handlers and save values that were only just read from the state.
        const QSignalBlocker a(confirmation_), b(fullErrors_), c(keepPairs_);
        confirmation_->setChecked(s.showApplyConfirmation);
        fullErrors_->setChecked(s.showFullErrorDetails);
        keepPairs_->setChecked(s.keepPairsTogether);
        confirmation_->update();
        fullErrors_->update();
        keepPairs_->update();
    }
    logToggle_->setTitle(tr("Last %n error(s)", nullptr, int(s.errorLog.size())));
    logEmpty_->setVisible(s.errorLog.isEmpty());
    logBox_->setVisible(!s.errorLog.isEmpty());
    copyLog_->setEnabled(!s.errorLog.isEmpty());
    clearLog_->setEnabled(!s.errorLog.isEmpty());
    // A log of n entries fills the layout with n labels, n - 1 dividers and one stretch, 2n items
    // in all: 3 entries make 6. The count reveals a changed length even while the log is folded. A
    // change that keeps the length, such as a new error pushing out the oldest of a full log, is
    // caught only by the visibility test and by the rebuild on opening.
    if (logBody_->isVisible() || logEntries_->count() != 2 * s.errorLog.size()) {
        // takeAt passes ownership to the caller, and deleting a layout item doesn't delete its
        // widget, so both are deleted. For the closing stretch widget() is null, which delete
        // accepts.
        while (QLayoutItem *item = logEntries_->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (int i = 0; i < s.errorLog.size(); ++i) {
            if (i > 0) {
                auto *line = new QFrame;
                line->setProperty("divider", true);
                line->setFixedHeight(1);
                logEntries_->addWidget(line);
            }
            // Created without a parent; addWidget hands the label to the widget that owns the
            // layout, as it does for the dividers.
            auto *entry = label(s.errorLog.at(i), QStringLiteral("small"), nullptr);
            entry->setWordWrap(true);
            entry->setTextInteractionFlags(Qt::TextSelectableByMouse);
            entry->setContentsMargins(0, 6, 0, 6);
            logEntries_->addWidget(entry);
        }
        // Keeps a short log at the top of the fixed-height box.
        logEntries_->addStretch(1);
        // Widgets added to a parent that is already on screen are not visible at once, so they are
        // shown here, before relayout measures the cards. Only direct children are touched, which
        // are the entries and dividers.
        for (QWidget *w : logEntries_->parentWidget()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            w->show();
        // The thumb stays visible from five entries on, as a hint that the box can be scrolled.
        setScrollThumbAlwaysVisible(static_cast<QScrollArea *>(logBox_), s.errorLog.size() > 4);
    }
    // effectiveShortcut works out the binding to show from the keyboardShortcuts in the state and
    // the command, so the label gives the shortcut in effect.
    const auto commands = enumValues<PhotoShortcutCommand>();
    for (size_t i = 0; i < commands.size(); ++i)
        shortcutLabels_[int(i)]->setText(shortcuts::displayLabel(effectiveShortcut(s.keyboardShortcuts, commands[i])));
    theme_->setCurrentIndex(int(s.themePreset));
    // Must come last: longer texts and a log that appears or vanishes change the heights of the
    // cards, and no layout would move the cards below them.
    relayout();
}

void SettingsScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    relayout();
}

// Sizes and places the cards by hand, row by row from left to right. At a width of 1000 each card
// is (1000 - 48) / 2 = 476 wide, the left one at x = 16 and the right one at 16 + 476 + 16 = 508,
// which leaves 16 free on the right.
void SettingsScreen::relayout() {
    // Two columns from a width of 860, else one; rows as high as their highest card.
    const int available = width();
    // The 860 tested in cardWidth and the one below must stay equal, or cards of one-column width
    // would be laid out in two columns or the reverse.
    const int w = cardWidth(available);
    const int columns = available >= 860 ? 2 : 1;
    int y = kMargin;
    for (int i = 0; i < cards_.size(); i += columns) {
        int rowHeight = 0;
        for (int c = 0; c < columns && i + c < cards_.size(); ++c) {
            QWidget *card = cards_[i + c];
            // The width is fixed before measuring, because the height of wrapped text depends on
            // it.
            card->setFixedWidth(w);
            // Makes the layout take in changed texts and visibility now; its cached sizes could
            // otherwise still be those from before the rebuild.
            card->layout()->activate();
            // Cards with wrapping labels have a height that depends on the width, and their size
            // hint may assume another width, so they are asked for the height at exactly w.
            rowHeight = std::max(rowHeight, card->layout()->hasHeightForWidth() ? card->layout()->totalHeightForWidth(w)
                                                                                : card->sizeHint().height());
        }
        // A second pass, since the height of the row is known only after all its cards are
        // measured. The bound on i + c covers a last row that isn't full.
        for (int c = 0; c < columns && i + c < cards_.size(); ++c) {
            cards_[i + c]->setGeometry(kMargin + c * (w + kGap), y, w, rowHeight);
        }
        y += rowHeight + kGap;
    }
    // After the loop y lies one gap below the last row; that gap is exchanged for the bottom
    // margin. The result is what the scroll area uses as the height of the content.
    content_->setMinimumHeight(y - kGap + kMargin);
}

// Collects the report as plain text with one fact per line, from the state at the time of the
// call. It changes nothing. The field names are fixed English, so a report reads the same whatever
// language is set.
QString SettingsScreen::bugReport() const {
    const AppSettingsState &s = settings_.state();
    const auto &catalog = catalog_.state();
    // An absent value prints as (none), which sets it apart from one that is present but empty.
    auto text = [](const std::optional<QString> &v) { return v.value_or(QStringLiteral("(none)")); };
    auto flag = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    QStringList lines{
        QStringLiteral("Brantlow Metadata bug report"),
        QStringLiteral("Version: " BRANTLOW_VERSION),
        QStringLiteral("Platform: %1 %2")
            .arg(QSysInfo::productType() == QLatin1String("macos") ? QStringLiteral("macos") : QStringLiteral("linux"),
                 QSysInfo::prettyProductName()),
        QStringLiteral("Executable: ") + QCoreApplication::applicationFilePath(),
        QStringLiteral("Settings loaded: ") + flag(s.isLoaded),
        QStringLiteral("Theme preset: ") + enumName(s.themePreset),
        QStringLiteral("Merge strategy: ") + enumName(s.mergeStrategy),
        QStringLiteral("Apply confirmation: ") + flag(s.showApplyConfirmation),
        QStringLiteral("Show full errors: ") + flag(s.showFullErrorDetails),
        QStringLiteral("Default template ID: ") + text(s.defaultTemplateId),
        QStringLiteral("Default naming convention ID: ") + text(s.defaultConventionId),
        QStringLiteral("Template count: ") + QString::number(catalog.templates.size()),
        QStringLiteral("Naming convention count: ") + QString::number(catalog.conventions.size()),
        QStringLiteral("Catalog error: ") + text(catalog.errorMessage),
        QStringLiteral("Photo browser error: ") + text(photos_.state().errorMessage),
        QStringLiteral("Template library error: ") + text(templates_.state().errorMessage),
        QStringLiteral("Rename library error: ") + text(conventions_.state().errorMessage),
        QStringLiteral("Recent errors:"),
    };
    // The messages follow the "Recent errors:" line in the order of the log, one list element
    // each, and an empty log is marked so that the report doesn't seem cut off.
    if (s.errorLog.isEmpty())
        lines << QStringLiteral("(none)");
    else
        lines << s.errorLog;
    return lines.join(u'\n');
}

// A QCoro task starts running when it is called and nothing here suspends, so the whole copy
// happens within the click. The co_return is what makes the function a coroutine.
QCoro::Task<> SettingsScreen::copyErrorLog() {
    if (auto clipboard = registry_.platform().clipboard) clipboard->setText(settings_.state().errorLog.join(u'\n'));
    if (isVisible()) showNotice(this, {.text = tr("Error log copied to clipboard."), .durationMs = 4000});
    co_return;
}

QCoro::Task<> SettingsScreen::copyBugReportDetails() {
    if (auto clipboard = registry_.platform().clipboard) clipboard->setText(bugReport());
    // The notice belongs to this screen and is left out while another one is shown.
    if (isVisible()) showNotice(this, {.text = tr("Bug report details copied to clipboard."), .durationMs = 4000});
    co_return;
}

// Opens the capture dialog, waits for it to close and stores the binding if one was captured.
// After a cancel, binding is still empty and the old shortcut stays.
QCoro::Task<> SettingsScreen::editShortcut(PhotoShortcutCommand command) {
    // The screen may be destroyed while the dialog is open. The pointer then turns null, and it
    // has to be checked after the wait before a member such as settings_ is used.
    QPointer<SettingsScreen> alive(this);
    auto *dialog = new ShortcutCaptureDialog(command, window());
    std::optional<KeyboardShortcutBinding> binding;
    // The binding is copied out at the moment of acceptance, so the dialog isn't touched after the
    // wait. Capturing the local by reference works because it lives in the coroutine's frame,
    // which is kept while the function is suspended.
    connect(dialog, &QDialog::accepted, this, [&binding, dialog] { binding = dialog->binding(); });
    auto closing = execDialog(dialog);
    co_await closing;
    if (alive && binding) settings_.setKeyboardShortcut(command, *binding);
}
