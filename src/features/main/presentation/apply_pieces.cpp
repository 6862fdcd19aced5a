/*
 * Builds the widgets through which the user sets up, previews, confirms and runs a
 * rename-and-metadata pass over the selected photos. The bars and the preview panel decide nothing
 * themselves: the owner pushes state in through the show methods, and clicks go back out as
 * signals. A choice therefore comes full circle, from signal to owner to the next show call. The
 * dialogs are separate: the clock shift dialog keeps its result in a member, and the confirm
 * dialog reports by its accept or reject result and a callback. Geotags can be added to the
 * confirm dialog only after its constructor has built the list they are placed above.
 */
#include "features/main/presentation/apply_pieces.h"

#include "features/main/presentation/geotag_dialog.h"

#include "platform/platform.h"
#include "utils/template_resolution.h"
#include "utils/text.h"
#include "utils/widgets/icons.h"
#include "utils/widgets/map_view.h"
#include "utils/widgets/notices.h"
#include "utils/widgets/theme.h"
#include "utils/widgets/ui_kit.h"

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>
#include <QVariantAnimation>

namespace {

// Length in milliseconds of the preview body's fade. When collapsing, the body is hidden only
// after this time has run.
constexpr int kFadeMs = 180;

// The dynamic property gives a style sheet something to match. The line belongs to the parent, so
// it goes when the rows around it are rebuilt.
QFrame *divider(QWidget *parent) {
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setProperty("divider", true);
    line->setFixedHeight(1);
    return line;
}

// A small spinning arc in the primary colour.
class Spinner : public QWidget {
public:
    // Each tick turns the arc by 12 degrees, so a full turn takes 30 ticks of 16 ms, about half a
    // second. The remainder keeps the angle below 360: 348 + 12 wraps to 0.
    explicit Spinner(QWidget *parent) : QWidget(parent), timer_(new QTimer(this)) {
        setFixedSize(16, 16);
        timer_->setInterval(16);
        connect(timer_, &QTimer::timeout, this, [this] {
            angle_ = (angle_ + 12) % 360;
            update();
        });
    }

protected:
    // The timer is tied to visibility, so showing or hiding the widget is all a caller needs to
    // do, and a hidden spinner asks for no repaints.
    void showEvent(QShowEvent *) override { timer_->start(); }
    void hideEvent(QHideEvent *) override { timer_->stop(); }
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The arc takes the palette's button text colour, so it matches the label of the button it
        // sits on.
        p.setPen(QPen(palette().color(QPalette::ButtonText), 2, Qt::SolidLine, Qt::RoundCap));
        // Qt measures arcs in sixteenths of a degree, counter-clockwise, hence the factor 16 and
        // the minus sign for a clockwise turn. 270 degrees leaves a quarter open. The inset of 2
        // keeps the 2 wide pen and its round ends inside the widget.
        p.drawArc(QRectF(rect()).adjusted(2, 2, -2, -2), -angle_ * 16, 270 * 16);
    }

private:
    QTimer *timer_;
    int angle_ = 0;
};

// A labelled drop-down: the label above the field.
QComboBox *selector(const QString &labelText, QWidget *parent, QBoxLayout *into) {
    // Caption and field are wrapped in one box so that the bar's layout handles them as a single
    // item, whether it runs across or down.
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto *caption = label(labelText, QStringLiteral("muted"), box);
    // arrange() and showDestination() cast the bar's selectors back to ElidedComboBox without a
    // check, so they have to be created as that type here.
    auto *combo = new ElidedComboBox(Qt::ElideRight, box);
    combo->setAccessibleName(labelText);
    // The size hint follows the fixed minimum of 8 characters and not the longest entry. A long
    // template name or folder thus cannot force the whole bar wider; it is cut with an ellipsis
    // instead.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(8);
    combo->setMaxVisibleItems(8);  // about 320 high
    combo->view()->setTextElideMode(Qt::ElideRight);
    caption->setBuddy(combo);
    layout->addWidget(caption);
    layout->addWidget(combo);
    // The equal stretch of 1 shares the free width evenly between the selectors, which arrange()
    // counts on when it divides the room by three.
    into->addWidget(box, 1);
    return combo;
}

}  // namespace

// ---- Workflow bar ----

WorkflowBar::WorkflowBar(QWidget *parent) : QFrame(parent) {
    setObjectName(QStringLiteral("WorkflowBar"));
    setProperty("outlined", true);
    layout_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
    layout_->setContentsMargins(12, 10, 12, 12);
    layout_->setSpacing(10);
    templates_ = selector(tr("Metadata template"), this, layout_);
    conventions_ = selector(tr("Naming convention"), this, layout_);
    destination_ = selector(tr("Destination"), this, layout_);
    destination_->setObjectName(QStringLiteral("DestinationSelector"));
    // The member is used as a plain QPushButton, but showClockShift() and arrange() cast it back
    // to ElidedButton. The GPS button below follows the same rule.
    auto *clockShift =
        new ElidedButton(tr("Clock shift: off"), QStringLiteral("outlined"), this, QStringLiteral("update"));
    clockShift->setObjectName(QStringLiteral("ClockShiftButton"));
    clockShift->setTip(tr("Shift the capture times of the photos, for a camera clock that was wrong"));
    clockShift_ = clockShift;
    layout_->addWidget(clockShift_, 0, Qt::AlignBottom);
    auto *gps = new ElidedButton(tr("Add GPS track..."), QStringLiteral("outlined"), this, QStringLiteral("route"));
    gps->setObjectName(QStringLiteral("GpsButton"));
    gps->setTip(tr("Write where each photo was taken, from a GPS track of the trip"));
    gps_ = gps;
    layout_->addWidget(gps_, 0, Qt::AlignBottom);
    connect(gps_, &QPushButton::clicked, this, &WorkflowBar::gpsRequested);
    // activated fires only when the user picks an entry, not when code sets the index, so
    // refilling a selector never comes back as a choice. The entry's data holds the id that is
    // sent on.
    connect(templates_, &QComboBox::activated, this,
            [this](int i) { Q_EMIT templateChosen(templates_->itemData(i).toString()); });
    connect(conventions_, &QComboBox::activated, this,
            [this](int i) { Q_EMIT conventionChosen(conventions_->itemData(i).toString()); });
    connect(clockShift_, &QPushButton::clicked, this, &WorkflowBar::clockShiftRequested);
    // "Copy to folder..." and "Also back up to..." hold no folder: they ask for one, and the
    // choice shown stays until then.
    connect(destination_, &QComboBox::activated, this, [this](int i) {
        // The data tells the kinds of entry apart. A valid value is a folder, where the empty
        // string means rename in place; an invalid one means that a folder must be asked for. The
        // backup entries have invalid data too, so the action has to be tested before the folder.
        const QVariant folder = destination_->itemData(i);
        const QString action = destination_->itemData(i, kActionRole).toString();
        // The combo box has already switched to the picked action entry, so the index recorded by
        // showDestination() is put back. Backup actions are commands and not destinations.
        if (!action.isEmpty()) destination_->setCurrentIndex(chosenDestination_);
        if (action == QLatin1String("backup"))
            Q_EMIT backupFolderRequested();
        else if (action == QLatin1String("noBackup"))
            Q_EMIT backupsCleared();
        else if (folder.isValid())
            Q_EMIT destinationChosen(folder.toString());
        else
            Q_EMIT copyFolderRequested();
    });
}

// Rebuilds the destination list from the current copy folder, the one used last and the backup
// folders. An empty copyTo means that the photos are renamed where they are.
void WorkflowBar::showDestination(const QString &copyTo, const QString &lastFolder, const QStringList &backups) {
    // A null character cannot occur in a path, so different lists cannot run together into the
    // same key. Even with no folder at all the key holds two separators and is not empty, so it
    // differs from an unset one.
    const QString key = copyTo + QChar(0) + lastFolder + QChar(0) + backups.join(QChar(0));
    // Unchanged input leaves the list alone, so a routine refresh does not clear the drop-down
    // under the user. New input that affects the entries must also go into the key.
    if (key == destinationKey_) return;
    destinationKey_ = key;
    // Clearing and refilling moves the current index several times; the combo's signals stay
    // blocked until this method returns, so nobody hears of the steps between.
    const QSignalBlocker quiet(destination_);
    destination_->clear();
    // QString() makes a valid, empty value, unlike the QVariant() of the entries further down. The
    // activated handler depends on that difference to report this entry as a chosen destination.
    destination_->addItem(tr("Rename in place"), QString());
    destination_->setItemData(0, tr("Rename and write the photos where they are"), Qt::ToolTipRole);
    QStringList folders;
    // copyTo goes first, so it sits at index 1 whenever it is set. The same folder in both places
    // is listed once.
    for (const QString &f : {copyTo, lastFolder})
        if (!f.isEmpty() && !folders.contains(f)) folders << f;
    // Shows the last part of the path, as "Trip" for "/photos/Trip". A root such as "/" has no
    // last part, so the whole path is shown.
    const auto nameOf = [](const QString &f) {
        return QFileInfo(f).fileName().isEmpty() ? f : QFileInfo(f).fileName();
    };
    for (const QString &f : folders) {
        // Backups belong to the copy folder in use, so only its entry names them, as "Copy to Trip
        // + Safe". The entry for the last folder stands alone.
        const bool current = f == copyTo && !backups.isEmpty();
        // Two lists grow in step: short names for the entry, full native paths for the tooltip. In
        // both, the copy folder is first and the backups follow.
        QStringList shown{nameOf(f)}, paths{QDir::toNativeSeparators(f)};
        if (current)
            for (const QString &b : backups) {
                shown << nameOf(b);
                paths << QDir::toNativeSeparators(b);
            }
        destination_->addItem(tr("Copy to %1").arg(shown.join(QStringLiteral(" + "))), f);
        // The end names the folders: a cut takes the middle.
        destination_->setItemData(destination_->count() - 1, int(Qt::ElideMiddle), ElidedComboBox::kElideRole);
        destination_->setItemData(destination_->count() - 1,
                                  current ? tr("Copy the photos into %1, and back them up to %2")
                                                .arg(paths.first(), paths.mid(1).join(QStringLiteral(", ")))
                                          : tr("Copy the photos into %1").arg(paths.first()),
                                  Qt::ToolTipRole);
    }
    destination_->addItem(tr("Copy to folder..."), QVariant());
    // A backup is a second copy, so these entries exist only while photos are copied and not while
    // they are renamed in place.
    if (!copyTo.isEmpty()) {
        destination_->addItem(tr("Also back up to..."), QVariant());
        destination_->setItemData(destination_->count() - 1, QStringLiteral("backup"), kActionRole);
        destination_->setItemData(destination_->count() - 1,
                                  tr("Copy each photo into a second folder too, checked there on its own"),
                                  Qt::ToolTipRole);
        if (!backups.isEmpty()) {
            destination_->addItem(tr("No backup"), QVariant());
            destination_->setItemData(destination_->count() - 1, QStringLiteral("noBackup"), kActionRole);
        }
    }
    // Index 0 is rename in place and index 1 is copyTo. With copyTo "/a" and last folder "/b" the
    // list reads: rename, /a, /b, copy to folder, back up to; so 1 is the folder in use. The
    // activated handler returns to this index after a backup action.
    chosenDestination_ = copyTo.isEmpty() ? 0 : 1;
    destination_->setCurrentIndex(chosenDestination_);
    // The entry shown may have changed while signals were blocked, so the tip is refreshed by
    // hand.
    static_cast<ElidedComboBox *>(destination_)->refreshTip();
    arrange();
}

void WorkflowBar::focusDestination() {
    // A widget inside a hidden parent also counts as not visible, so the call does nothing while
    // the bar is off screen.
    if (!destination_->isVisible()) return;
    destination_->activateWindow();
    destination_->setFocus(Qt::OtherFocusReason);
}

void WorkflowBar::showClockShift(const ClockShift &shift) {
    // Where the bar is narrow, the clock icon says what the shift is of.
    QString text = tr("Clock shift: off"), shortText = tr("Off");
    // Zero seconds is the off state, whatever correctDates says.
    if (shift.seconds != 0) {
        const QString amount = clockShiftText(shift.seconds);
        // The short text still mentions the dates, because correcting them writes to the photos
        // and should stay visible when the button is narrow.
        shortText = shift.correctDates ? tr("%1, dates").arg(amount) : amount;
        text =
            shift.correctDates ? tr("Clock shift: %1, dates corrected").arg(amount) : tr("Clock shift: %1").arg(amount);
    }
    // The layout is worked out again only if the button reports a change, since its width decides
    // how much room the selectors get.
    if (static_cast<ElidedButton *>(clockShift_)->setFullText(text, shortText)) arrange();
}

// A null plan means that no track is loaded. One file is shown by name, with "GPS" as the short
// text; three files give "GPS: 3 tracks" and "GPS: 3".
void WorkflowBar::showGeotag(const GeotagPlan *plan) {
    QString text = tr("Add GPS track..."), shortText = tr("GPS");
    if (plan) {
        const QStringList &files = plan->track.files;
        shortText = files.size() == 1 ? tr("GPS") : tr("GPS: %1").arg(files.size());
        text = files.size() == 1 ? tr("GPS: %1").arg(QFileInfo(files.first()).fileName())
                                 : tr("GPS: %1 tracks").arg(files.size());
    }
    if (static_cast<ElidedButton *>(gps_)->setFullText(text, shortText)) arrange();
}

void WorkflowBar::showChoices(const std::vector<MetadataTemplate> &templates,
                              const std::vector<RenameConvention> &conventions,
                              const std::optional<QString> &templateId, const std::optional<QString> &conventionId) {
    // Both selectors are filled before arrange(), which measures the text each one currently
    // shows.
    fillSelector(templates_, templatesKey_, templates, templateId);
    fillSelector(conventions_, conventionsKey_, conventions, conventionId);
    arrange();
}

// Sets the bar width from which the controls stand side by side; below it they are stacked.
void WorkflowBar::setSideBySideFrom(int width) {
    sideBySideFrom_ = width;
    arrange();
}

void WorkflowBar::resizeEvent(QResizeEvent *event) {
    QFrame::resizeEvent(event);
    arrange();
}

// Chooses between row and column, then decides whether the two buttons must fall back to their
// short texts. It depends on the bar's width and on the texts shown, so it has to run after a
// change to either.
void WorkflowBar::arrange() {
    const bool wide = width() >= sideBySideFrom_;
    layout_->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    layout_->setSpacing(wide ? 10 : 8);
    // In a row the button lines up with the fields, which sit below their captions. In a column,
    // aligning it left keeps it from stretching across the whole bar.
    layout_->setAlignment(clockShift_, wide ? Qt::AlignBottom : Qt::AlignLeft);
    // Side by side, the selectors' choices come first: where they would be cut beside the whole
    // clock shift text, the button keeps its short text only.
    int selectorsNeed = 0;
    for (const QComboBox *c : {templates_, conventions_, destination_}) {
        // The part of the selector that is not free for text, such as the frame and arrow. Added
        // to the width of the current text, it gives the width needed to show that text uncut; the
        // widest of the three counts.
        const int chrome = c->width() - static_cast<const ElidedComboBox *>(c)->textRoom();
        selectorsNeed = std::max(selectorsNeed, c->fontMetrics().horizontalAdvance(c->currentText()) + chrome);
    }
    const QMargins m = layout_->contentsMargins();
    // Five items in a row, three selectors and two buttons, have four gaps between them.
    const int room = width() - m.left() - m.right() - 4 * layout_->spacing();
    // The buttons count with their size hints and not their present widths, which an earlier pass
    // may have capped. For example, a width of 1000 leaves 1000 - 24 - 40 = 936; with buttons of
    // 150 and 160 each selector gets 626 / 3 = 208, so one that needs 220 makes the row tight.
    const bool tight = wide && (room - clockShift_->sizeHint().width() - gps_->sizeHint().width()) / 3 < selectorsNeed;
    // QWIDGETSIZE_MAX lifts the cap again, so the full text returns once there is room or the bar
    // is stacked.
    for (QPushButton *b : {clockShift_, gps_})
        b->setMaximumWidth(tight ? static_cast<ElidedButton *>(b)->shortWidth() : QWIDGETSIZE_MAX);
    layout_->setAlignment(gps_, wide ? Qt::AlignBottom : Qt::AlignLeft);
}

// ---- Clock shift ----

ClockShiftDialog::ClockShiftDialog(const ClockShift &current, QWidget *parent) : QDialog(parent), chosen_(current) {
    // The chosen shift starts as the current one, so cancelling leaves the caller with the value
    // it passed in.
    setWindowTitle(tr("Clock shift"));
    setObjectName(QStringLiteral("ClockShiftDialog"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(10);
    layout->addWidget(label(tr("Clock shift"), QStringLiteral("dialogTitle"), this));
    auto *text = label(tr("Moves the time each photo was taken by the same amount, for a camera whose "
                          "clock was wrong or left in another time zone. Names and values that use "
                          "when the photos were taken follow it. Kept until the program quits."),
                       QString(), this);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto *caption = label(tr("Shift by"), QStringLiteral("muted"), this);
    // The field is filled in the form that clockShiftText() writes, and accept() reads it back
    // with parseClockShift(). The two must agree, or an unchanged shift would be refused. No shift
    // shows as an empty field.
    amount_ = new QLineEdit(current.seconds != 0 ? clockShiftText(current.seconds) : QString(), this);
    amount_->setObjectName(QStringLiteral("ClockShiftAmount"));
    amount_->setAccessibleName(tr("Shift by"));
    //: An example amount: keep its form (sign, hours:minutes)
    amount_->setPlaceholderText(tr("+2:00"));
    caption->setBuddy(amount_);
    layout->addWidget(caption);
    layout->addWidget(amount_);
    // One label does two jobs: it starts as a muted hint on the format and accept() turns it into
    // the error message.
    error_ = label(tr("Hours and minutes with a sign, as +2:00, -0:30:15 or +1d 2:00."), QStringLiteral("muted"), this);
    error_->setWordWrap(true);
    layout->addWidget(error_);
    correct_ = new QCheckBox(tr("Also correct the dates in the photos"), this);
    correct_->setObjectName(QStringLiteral("CorrectDates"));
    correct_->setChecked(current.correctDates);
    layout->addWidget(correct_);
    auto *buttons = new QHBoxLayout;
    QPushButton *off = button(tr("Turn Off"), QStringLiteral("text"), this);
    buttons->addWidget(off);
    buttons->addStretch(1);
    QPushButton *cancel = button(tr("Cancel"), QStringLiteral("text"), this);
    QPushButton *set = button(tr("Set Shift"), QStringLiteral("filled"), this);
    set->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(set);
    layout->addLayout(buttons);
    // Calls the base accept() directly, past the override that checks the typed text, so a
    // half-typed amount cannot keep the user from turning the shift off.
    connect(off, &QPushButton::clicked, this, [this] {
        chosen_ = {};
        QDialog::accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(set, &QPushButton::clicked, this, &ClockShiftDialog::accept);
    resize(440, sizeHint().height());
}

// Runs for Set Shift, and for Enter through the default button. Only text that can be read closes
// the dialog.
void ClockShiftDialog::accept() {
    const QString typed = text::trim(amount_->text());
    // An empty field counts as a shift of zero and not as an error.
    const std::optional<qint64> seconds = typed.isEmpty() ? std::optional<qint64>(0) : parseClockShift(typed);
    // Unreadable text leaves the chosen shift untouched and the dialog open, with the cursor back
    // in the field.
    if (!seconds) {
        error_->setText(tr("\"%1\" is not a shift. Write hours and minutes with a sign, as +2:00, "
                           "-0:30:15 or +1d 2:00.")
                            .arg(typed));
        error_->setProperty("role", QStringLiteral("error"));
        // Qt does not apply style sheet rules again when a dynamic property changes, so the label
        // has to be unpolished and polished to take on the error look.
        error_->style()->unpolish(error_);
        error_->style()->polish(error_);
        amount_->setFocus();
        return;
    }
    // Without a shift there is nothing to correct, so the tick is dropped: an empty field with the
    // box ticked gives zero seconds and false.
    chosen_ = {*seconds, *seconds != 0 && correct_->isChecked()};
    QDialog::accept();
}

// ---- Rename preview ----

// The rows' scroll area prefers the height it is given: a plain scroll area keeps the size hint
// of its first contents.
class PreviewRowsArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    // updateGeometry() tells the parent layout that the size hint has changed; without it the old
    // height would stay in use.
    void setPreferredHeight(int height) {
        preferredHeight_ = height;
        updateGeometry();
    }
    QSize sizeHint() const override { return {QScrollArea::sizeHint().width(), preferredHeight_}; }

private:
    int preferredHeight_ = 0;
};

RenamePreviewPanel::RenamePreviewPanel(QWidget *parent) : QFrame(parent) {
    setObjectName(QStringLiteral("RenamePreviewPanel"));
    setProperty("panel", true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 10, 10, 10);
    layout->setSpacing(8);
    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    auto *icon = new QLabel(this);
    setThemedIcon(icon, QStringLiteral("drive_file_rename"), 20, &ColorScheme::primary);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addWidget(label(tr("Rename Preview"), QStringLiteral("title"), this));
    subtitle_ = new ElidedLabel(QString(), this);
    subtitle_->setProperty("role", QStringLiteral("muted"));
    titles->addWidget(subtitle_);
    toggle_ = button(QString(), QStringLiteral("text"), this);
    toggle_->setLayoutDirection(Qt::RightToLeft);  // the arrow after the word
    // The click only asks. The panel opens or closes when the owner calls showPreview() with the
    // new expanded value.
    connect(toggle_, &QPushButton::clicked, this, &RenamePreviewPanel::toggleRequested);
    header->addWidget(icon);
    header->addLayout(titles, 1);
    header->addWidget(toggle_);
    layout->addLayout(header);

    body_ = new QWidget(this);
    auto *bodyLayout = new QVBoxLayout(body_);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(4);
    nothing_ = label(tr("No selected photos yet."), QStringLiteral("supporting"), body_);
    scroll_ = new PreviewRowsArea(body_);
    scroll_->setAccessibleName(tr("Rename preview rows"));
    // The list follows the width of the viewport. With horizontal scrolling off, long names have
    // to be cut by their labels instead of running out of sight.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_ = new QWidget(scroll_);
    list_->setObjectName(QStringLiteral("PreviewRows"));
    listLayout_ = new QVBoxLayout(list_);
    listLayout_->setContentsMargins(0, 0, 8, 0);
    listLayout_->setSpacing(0);
    scroll_->setWidget(list_);
    more_ = label(QString(), QStringLiteral("muted"), body_);
    bodyLayout->addWidget(nothing_);
    bodyLayout->addWidget(scroll_);
    bodyLayout->addWidget(more_);
    layout->addWidget(body_);
    // body_ takes ownership of the effect, so fade_ is valid only as long as body_ is.
    fade_ = new QGraphicsOpacityEffect(body_);
    body_->setGraphicsEffect(fade_);
    fadeAnimation_ = new QVariantAnimation(this);
    fadeAnimation_->setDuration(kFadeMs);
    connect(fadeAnimation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { fade_->setOpacity(v.toDouble()); });
    connect(fadeAnimation_, &QVariantAnimation::finished, this, [this] {
        // Hiding waits for the end of the fade. The flag is read at that moment, and stopping a
        // fade midway does not emit finished, so a body that is opening again is not hidden by the
        // earlier fade.
        if (!expanded_) body_->hide();
        fade_->setEnabled(false);  // drawn directly once still
    });
    body_->hide();
}

QString RenamePreviewPanel::subtitle() const { return subtitle_->fullText(); }
// Visibility is asked relative to the panel, so the answer does not depend on the window being on
// screen. While the body is collapsed the result is empty.
QString RenamePreviewPanel::moreText() const { return more_->isVisibleTo(this) ? more_->text() : QString(); }

void RenamePreviewPanel::setExpanded(bool expanded) {
    // showPreview() calls this on every refresh; the check keeps an unchanged state from starting
    // the fade anew.
    if (expanded == expanded_) return;
    expanded_ = expanded;
    fadeAnimation_->stop();
    fade_->setEnabled(true);
    fadeAnimation_->setStartValue(expanded ? 0.0 : 1.0);
    fadeAnimation_->setEndValue(expanded ? 1.0 : 0.0);
    // Opening shows the body before the fade so that there is something to draw. Closing leaves
    // the hiding to the finished handler.
    if (expanded) body_->show();
    fadeAnimation_->start();
}

// Returns the rows as shown, sidecars included, but without the mark that tells them apart.
QList<std::pair<QString, QString>> RenamePreviewPanel::rows() const {
    QList<std::pair<QString, QString>> out;
    for (const RenamePreviewRow &row : rows_) out.append({row.from, row.to});
    return out;
}

// Refreshes the whole panel: subtitle, toggle, fold state, then the rows built from scratch. A
// null convention is allowed and shows the names unchanged.
void RenamePreviewPanel::showPreview(const QList<PhotoItem> &selected, const RenameConvention *convention,
                                     const NamingInputs &naming, bool keepPairsTogether, bool expanded, bool compact) {
    const int n = static_cast<int>(selected.size());
    // An empty selection is reported before a missing convention. The last form passes number and
    // name in one arg() call, so a "%2" inside a convention's name is not filled in by mistake.
    if (n == 0)
        subtitle_->setFullText(tr("Select photos to preview names"));
    else if (!convention)
        subtitle_->setFullText(tr("%1 selected \u00B7 choose a naming convention").arg(n));
    else
        subtitle_->setFullText(tr("%1 selected \u00B7 %2").arg(QString::number(n), convention->name()));
    toggle_->setText(expanded ? tr("Hide") : tr("Preview"));
    toggle_->setAccessibleName(toggle_->text());
    setThemedIcon(toggle_, expanded ? QStringLiteral("keyboard_arrow_down") : QStringLiteral("keyboard_arrow_up"), 18,
                  QPalette::Link);
    setExpanded(expanded);

    layout()->setContentsMargins(14, compact ? 6 : 10, 10, compact ? 6 : 10);
    const int maxRows = compact ? 5 : 8;
    rows_.clear();
    if (convention) {
        // The lambda answers from the disk whether a path is an existing file, so the preview can
        // depend on what is in the folder at this moment.
        rows_ = renamePreviewRows(selected, naming, keepPairsTogether, maxRows,
                                  [](const QString &path) { return QFileInfo(path).isFile(); });
    } else {
        // Without a convention the names stay.
        for (int i = 0; i < std::min(n, maxRows); ++i)
            rows_.push_back({selected.at(i).fileName, selected.at(i).fileName});
    }
    int shown = 0;
    // Counts photos and not rows. A pair kept together, as "A.CR2 + A.JPG", has one separator and
    // counts as 2, and a sidecar counts as 0. One pair, one sidecar and six single photos make 8,
    // so with 12 selected the line below says 4 more.
    for (const RenamePreviewRow &row : rows_) shown += row.sidecar ? 0 : int(row.from.count(QStringLiteral(" + "))) + 1;
    nothing_->setVisible(n == 0);
    scroll_->setVisible(n > 0);
    more_->setVisible(n > shown);
    more_->setText(tr("+ %n more file(s)", nullptr, n - shown));

    // The rows, rebuilt: a handful of widgets.
    while (QLayoutItem *item = listLayout_->takeAt(0)) {
        // takeAt() hands over only the layout item, so the widget is deleted separately. Deleting
        // it at once, not later, means that the search for children below finds only the new rows.
        delete item->widget();
        delete item;
    }
    const ColorScheme &s = theme::current();
    for (size_t i = 0; i < rows_.size(); ++i) {
        // Dividers go between rows and never before the first, so item 0 of the layout is a real
        // row; fitRows() measures it as such.
        if (i > 0) listLayout_->addWidget(divider(list_));
        auto *row = new QWidget(list_);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 6, 0, 6);
        rowLayout->setSpacing(8);
        // A sidecar that moves with the photos above is set in, and quieter.
        if (rows_[i].sidecar) rowLayout->setContentsMargins(16, 2, 0, 2);
        auto *from = new ElidedLabel(rows_[i].from, row);
        from->setProperty("role", rows_[i].sidecar ? QStringLiteral("muted") : QStringLiteral("small"));
        auto *arrow = new QLabel(row);
        // The arrow is tinted when the row is built and keeps that colour until the rows are built
        // again. The device pixel ratio keeps it sharp on dense screens.
        arrow->setPixmap(
            icons::tintedPixmap(QStringLiteral("arrow_forward"), s.onSurfaceVariant, 14, devicePixelRatioF()));
        auto *to = new ElidedLabel(rows_[i].to, row);
        to->setProperty("role", rows_[i].sidecar ? QStringLiteral("muted") : QStringLiteral("newName"));
        // Old and new name have equal stretch, so the arrows of rows with the same margins stand
        // in one column.
        rowLayout->addWidget(from, 1);
        rowLayout->addWidget(arrow);
        rowLayout->addWidget(to, 1);
        listLayout_->addWidget(row);
    }
    // Widgets added to a shown parent stay hidden until shown.
    for (QWidget *w : list_->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) w->show();
    // fitRows() reads compact_, so it is stored first. The rows must also be shown by now, because
    // a layout leaves hidden widgets out of its size hint.
    compact_ = compact;
    fitRows();
    setScrollThumbAlwaysVisible(scroll_, rows_.size() > 4);
}

// Sets the height chosen by the user. Zero or less goes back to the automatic height, so -5 is
// stored as 0.
void RenamePreviewPanel::setRowsHeight(int height) {
    if (height == rowsHeight_) return;
    rowsHeight_ = std::max(0, height);
    fitRows();
}

// The height the rows ask for, as set by fitRows(). The layout may give less on a short window,
// and shownRowsHeight() reports what they really got.
int RenamePreviewPanel::rowsHeight() const { return scroll_->maximumHeight(); }
int RenamePreviewPanel::shownRowsHeight() const { return scroll_->height(); }

void RenamePreviewPanel::fitRows() {
    // As high as the rows up to the cap, or as the user set it; on a short window it gives way
    // down to one row and scrolls.
    listLayout_->activate();
    const int all = listLayout_->sizeHint().height();
    // The check for no rows comes first, since an empty layout has no item 0. Taking the smaller
    // value keeps oneRow from exceeding all, which std::clamp requires of its bounds.
    const int oneRow = rows_.empty() ? 0 : std::min(all, listLayout_->itemAt(0)->sizeHint().height());
    // With rows 300 high in total and 32 each, the automatic height is 220, or 150 when compact. A
    // user height of 400 is cut to 300 and one of 10 is raised to 32.
    const int wanted = rowsHeight_ > 0 ? std::clamp(rowsHeight_, oneRow, all) : std::min(compact_ ? 150 : 220, all);
    // The minimum of one row lets the layout squeeze the area on a short window; the maximum and
    // the preferred height are what it gets when there is room.
    scroll_->setMinimumHeight(oneRow);
    scroll_->setMaximumHeight(wanted);
    scroll_->setPreferredHeight(wanted);
}

// ---- Apply bar ----

ApplyActionBar::ApplyActionBar(QWidget *parent) : QFrame(parent) {
    setObjectName(QStringLiteral("ApplyActionBar"));
    setProperty("raised", true);
    setProperty("keepClearOfNotices", true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    progress_ = new QProgressBar(this);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(4);
    progress_->setAccessibleName(tr("Apply progress"));
    layout->addWidget(progress_);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(16, 10, 12, 10);
    row->setSpacing(12);
    status_ = new ElidedLabel(QString(), this);
    status_->setProperty("role", QStringLiteral("muted"));
    button_ = button(tr("Apply"), QStringLiteral("filled"), this);
    button_->setObjectName(QStringLiteral("ApplyButton"));
    // A child of the button, so it moves with it and is drawn on top. It is in no layout, so
    // showState() places it by hand.
    spinner_ = new Spinner(button_);
    connect(button_, &QPushButton::clicked, this, &ApplyActionBar::applyRequested);
    cancel_ = button(tr("Cancel"), QStringLiteral("outlined"), this);
    cancel_->setObjectName(QStringLiteral("CancelApplyButton"));
    cancel_->setToolTip(tr("Stop after the photo under way; what is done stays done"));
    cancel_->hide();
    connect(cancel_, &QPushButton::clicked, this, &ApplyActionBar::cancelRequested);
    row->addWidget(status_, 1);
    row->addWidget(cancel_);
    row->addWidget(button_);
    layout->addLayout(row);
}

QString ApplyActionBar::status() const { return status_->fullText(); }

// Sets each part of the bar from the arguments on every call, so calls may come in any order and
// nothing is left over from the state before.
void ApplyActionBar::showState(bool canApply, bool applying, double progress, const std::optional<QString> &currentFile,
                               int selected, bool cancelling) {
    progress_->setVisible(applying);
    cancel_->setVisible(applying);
    cancel_->setEnabled(!cancelling);
    cancel_->setText(cancelling ? tr("Cancelling...") : tr("Cancel"));
    cancel_->setAccessibleName(cancel_->text());
    // The fraction is scaled to thousandths: 0.254 becomes 254. At zero the range 0 to 0 switches
    // QProgressBar to its busy display.
    if (progress > 0) {
        progress_->setRange(0, 1000);
        progress_->setValue(int(progress * 1000));
    } else {
        progress_->setRange(0, 0);  // moving, until the first photo is reported
    }
    if (applying)
        status_->setFullText(currentFile.value_or(tr("Applying changes...")));
    else if (selected > 0)
        status_->setFullText(tr("%n photo(s) ready", nullptr, selected));
    else
        status_->setFullText(tr("Select photos, a template, and a naming convention."));
    button_->setText(applying ? tr("Applying...") : tr("Apply"));
    button_->setAccessibleName(button_->text());
    // Whether Apply can be clicked rests on canApply alone, also during a run. A caller that wants
    // no second start has to pass false then.
    button_->setEnabled(canApply);
    if (applying) {
        setThemedIcon(button_, QString());  // the spinner stands in its place
        // The spinner covers 20 to 36 from the left edge, so a padding of 44 starts the text 8
        // pixels after it.
        button_->setStyleSheet(QStringLiteral("padding-left: 44px;"));
        // Centred on the button's height at this moment: a 40 high button puts the 16 high spinner
        // at 12.
        spinner_->move(20, (button_->height() - spinner_->height()) / 2);
        spinner_->show();
    } else {
        spinner_->hide();
        button_->setStyleSheet(QString());
        setThemedIcon(button_, QStringLiteral("done_all"), 18);
    }
}

// ---- Dialogs ----

ConfirmApplyDialog::ConfirmApplyDialog(int photoCount, const std::vector<RenamePreviewRow> &rows,
                                       const QString &conventionName, const QString &templateName,
                                       const QString &copyTo, const QStringList &notes,
                                       std::function<void()> dontShowAgain, QWidget *parent)
    : QDialog(parent) {
    setWindowTitle(tr("Confirm Apply"));
    setObjectName(QStringLiteral("ConfirmApplyDialog"));
    fitDialog(this, {760, 420});
    auto *layout = new QVBoxLayout(this);
    // Kept so that showGeotags() can insert its widgets into the finished layout.
    layout_ = layout;
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    layout->addWidget(label(tr("Confirm Apply"), QStringLiteral("dialogTitle"), this));
    // An empty copyTo means that the photos themselves are changed; otherwise the text says that
    // they are copied and left as they are. The names are filled in with a single arg() call, so
    // percent signs in them do no harm.
    const QString what =
        copyTo.isEmpty() ? tr("This will change %n photo(s) using \"%1\" and \"%2\".", nullptr, photoCount)
                               .arg(conventionName, templateName)
                         : tr("This will copy %n photo(s) into %1 using \"%2\" and \"%3\". The photos themselves are "
                              "not changed.",
                              nullptr, photoCount)
                               .arg(QDir::toNativeSeparators(copyTo), conventionName, templateName);
    auto *text = label(what, QString(), this);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setWordWrap(true);
    layout->addWidget(text);
    for (const QString &note : notes) {
        auto *line = label(note, QStringLiteral("supporting"), this);
        line->setWordWrap(true);
        line->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(line);
    }
    auto *scroll = new QScrollArea(this);
    // showGeotags() looks the list up by this name to find its place, so both must change
    // together.
    scroll->setObjectName(QStringLiteral("NamePairs"));
    scroll->setAccessibleName(tr("Name changes"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *list = new QWidget(scroll);
    auto *listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 8, 0);
    listLayout->setSpacing(0);
    // Unlike the preview panel, this lists each row it is given, without a cap; the scroll area
    // takes up the length.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) listLayout->addWidget(divider(list));
        auto *entry = new QWidget(list);
        auto *entryLayout = new QVBoxLayout(entry);
        entryLayout->setContentsMargins(rows[i].sidecar ? 20 : 4, 6, 4, 6);
        entryLayout->setSpacing(2);
        entryLayout->addWidget(
            new ElidedLabel(rows[i].sidecar ? tr("%1 (sidecar)").arg(rows[i].from) : rows[i].from, entry));
        auto *to = new ElidedLabel(rows[i].to, entry);
        to->setProperty("role", QStringLiteral("muted"));
        entryLayout->addWidget(to);
        listLayout->addWidget(entry);
    }
    // Takes up the spare height, so a few rows stay together at the top.
    listLayout->addStretch(1);
    scroll->setWidget(list);
    setScrollThumbAlwaysVisible(scroll, rows.size() > 8);
    layout->addWidget(scroll, 1);
    dontShow_ = new QCheckBox(tr("Don't show again"), this);
    layout->addWidget(dontShow_);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton *cancel = button(tr("Cancel"), QStringLiteral("text"), this);
    QPushButton *accept = button(tr("Accept"), QStringLiteral("filled"), this);
    accept->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The tick counts only together with Accept; cancelling forgets it. The callback may be empty,
    // and it runs before the dialog closes, so the setting is stored by the time the caller goes
    // on.
    connect(accept, &QPushButton::clicked, this, [this, dontShowAgain] {
        if (dontShow_->isChecked() && dontShowAgain) dontShowAgain();
        QDialog::accept();
    });
    buttons->addWidget(cancel);
    buttons->addWidget(accept);
    layout->addLayout(buttons);
}

// Adds a summary, a map and a list to the finished dialog. Each call inserts another set, so call
// it once, before the dialog is shown.
void ConfirmApplyDialog::showGeotags(const GeotagPlan &plan, const std::vector<GeotagOutcome> &outcomes,
                                     std::shared_ptr<const WorldOutlines> outlines) {
    QStringList lines;
    for (const GeotagOutcome &g : outcomes) lines << geotagLine(plan.track, g);
    const GeotagCounts counts = geotagCounts(outcomes);
    // Whole sentences, each with its own count.
    QString text = tr("GPS from the track: %n photo(s) placed.", nullptr, counts.tagged);
    // Sentences with a count of zero are left out. Five placed, two with their own GPS and none
    // unmatched gives two sentences, not three.
    if (counts.keptOwn > 0) text += tr(" %n keep their own GPS.", nullptr, counts.keptOwn);
    if (counts.unmatched > 0) text += tr(" %n stay without GPS.", nullptr, counts.unmatched);
    auto *summary = label(text, QStringLiteral("supporting"), this);
    summary->setObjectName(QStringLiteral("GeotagSummary"));
    summary->setWordWrap(true);
    auto *section = new QWidget(this);
    auto *row = new QHBoxLayout(section);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto *map = new MapView(section);
    map->setAccessibleName(tr("Map of the track and the photos"));
    // The pointer is moved into the map and must not be used after this line.
    map->setOutlines(std::move(outlines));
    map->setMinimumHeight(150);
    showGeotagsOnMap(map, plan, outcomes);
    row->addWidget(map, 1);
    // The list is the map's words: each photo, when and where.
    auto *list = new QListWidget(section);
    list->setObjectName(QStringLiteral("GeotagList"));
    list->setAccessibleName(tr("Where each photo goes"));
    list->setWordWrap(true);
    list->setTextElideMode(Qt::ElideMiddle);
    list->setSpacing(2);
    list->addItems(lines);
    row->addWidget(list, 1);
    // Above the name changes.
    const int at = layout_->indexOf(findChild<QScrollArea *>(QStringLiteral("NamePairs")));
    // Inserting at the position of the name list pushes it down. Without notes the title is 0, the
    // text 1 and the list 2; afterwards the summary is 2, the section 3 and the list 4.
    layout_->insertWidget(at, summary);
    // A stretch of 2 against the name list's 1 gives the map and its list the larger share of the
    // spare height.
    layout_->insertWidget(at + 1, section, 2);
    // Asks for more height than the constructor did, 640 instead of 420, to make room for the map.
    fitDialog(this, {760, 640});
}

ApplyWarningsDialog::ApplyWarningsDialog(const QStringList &warnings, std::shared_ptr<Clipboard> clipboard,
                                         QWidget *parent, const QString &title)
    : QDialog(parent) {
    setWindowTitle(title);
    setObjectName(QStringLiteral("ApplyWarningsDialog"));
    fitDialog(this, {720, 320});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    layout->addWidget(label(title, QStringLiteral("dialogTitle"), this));
    auto *text = new QPlainTextEdit(warnings.join(u'\n'), this);
    text->setObjectName(QStringLiteral("WarningsText"));
    // Compares with the translated default title: under it, the text is announced simply as
    // warnings, and under another title by that title.
    text->setAccessibleName(title == tr("Apply warnings") ? tr("Warnings") : title);
    text->setReadOnly(true);
    // setReadOnly() sets the interaction flags itself, so this has to come after it. Keyboard
    // selection lets the text be marked without a mouse.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(text, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton *copy = button(tr("Copy all"), QStringLiteral("text"), this, QStringLiteral("content_copy"));
    QPushButton *close = button(tr("Close"), QStringLiteral("filled"), this);
    const QString all = warnings.join(u'\n');
    // The lambda holds its own copy of the text and a share in the clipboard, so both last as long
    // as the button's connection.
    connect(copy, &QPushButton::clicked, this, [this, clipboard, all] {
        if (clipboard) clipboard->setText(all);
        // The notice appears on the parent and not in the dialog, and only while the dialog is on
        // screen.
        if (isVisible()) showNotice(parentWidget(), {.text = tr("Warnings copied to clipboard."), .durationMs = 4000});
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(copy);
    buttons->addWidget(close);
    layout->addLayout(buttons);
}
