/*
 * Provides the widgets of the main column: the drop target with its outline, the scroll area
 * around it, the panel shown without photos and the error notice. Drag events are turned into
 * calls on the photo controller, while the highlight is switched by the separate setDragging
 * methods, which the event handlers here don't call on the widgets. The outline and the empty
 * panel each own a Fade, whose value between 0 and 1 they read when painting. Colours come from
 * the current theme at the time of painting, except for icons, which are tinted when they are set.
 */
#include "features/main/presentation/main_column.h"

#include "features/photo_browser/application/photo_browser_controller.h"
#include "utils/tr.h"
#include "utils/widgets/icons.h"
#include "utils/widgets/theme.h"
#include "utils/widgets/ui_kit.h"

#include <QBoxLayout>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QVariantAnimation>

constexpr int kAnimationMs = 180;

// A value that moves to its target over 180 ms, repainting `widget` as it goes.
class Fade : public QObject {
public:
    // Being a child of the widget, it is deleted with it. The widget is also the context of the
    // connection, so no repaint is asked of one that is gone.
    explicit Fade(QWidget *widget) : QObject(widget), animation_(new QVariantAnimation(this)) {
        animation_->setDuration(kAnimationMs);
        animation_->setEasingCurve(QEasingCurve::InOutQuad);
        connect(animation_, &QVariantAnimation::valueChanged, widget, [widget](const QVariant &) { widget->update(); });
    }
    void setTarget(bool on) {
        const double target = on ? 1.0 : 0.0;
        // Asking again for the state already set does nothing, so repeated calls don't restart the
        // animation.
        if (target == target_) return;
        target_ = target;
        animation_->stop();
        animation_->setStartValue(value());
        animation_->setEndValue(target);
        animation_->start();
    }
    // When no animation is running, the target is the value. Before the first setTarget that is 0,
    // so the highlight starts switched off.
    double value() const {
        return animation_->state() == QAbstractAnimation::Running ? animation_->currentValue().toDouble() : target_;
    }

private:
    QVariantAnimation *animation_;
    double target_ = 0.0;
};

// The outline drawn over the drop target while files are dragged over it.
class DropOutline : public QWidget {
public:
    // It covers the whole column, so it must let clicks through to the widgets below and paint no
    // background over them.
    explicit DropOutline(QWidget *parent) : QWidget(parent), fade_(new Fade(this)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    void setShown(bool on) { fade_->setTarget(on); }

protected:
    void paintEvent(QPaintEvent *) override {
        const double t = fade_->value();
        if (t <= 0) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor c = theme::current().primary;
        c.setAlphaF(float(t));
        p.setPen(QPen(c, 2));
        // A pen 2 wide is centred on its path, so the inset of 1 on each side keeps the whole line
        // inside the widget instead of cutting off its outer half.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 16, 16);
    }

private:
    Fade *fade_;
};

// Only a reference to the controller is kept, so it must outlive the column.
DropColumn::DropColumn(PhotoBrowserController &photos, QWidget *parent)
    : QWidget(parent), photos_(photos), outline_(new DropOutline(this)) {
    setObjectName(QStringLiteral("MainColumn"));
    setAcceptDrops(true);
    setFocusPolicy(Qt::ClickFocus);  // a click on the background leaves the fields; Tab passes by
    setAccessibleName(trc("MainColumn", "Photos and their workflow"));
    setAccessibleDescription(trc("MainColumn", "Drop photos or folders here to add them"));
}

void DropColumn::setDragging(bool dragging) {
    outline_->setShown(dragging);
    // Widgets added to the column after the outline stack above it, so it is brought to the top
    // again on each change.
    outline_->raise();
}

// The outline is put in no layout here, as it has to overlap the others, so its size is kept equal
// to the column's by hand.
void DropColumn::resizeEvent(QResizeEvent *) { outline_->setGeometry(rect()); }

void DropColumn::dragEnterEvent(QDragEnterEvent *event) {
    // A drag without URLs, such as selected text, is left unaccepted and doesn't set the dragging
    // state.
    if (!event->mimeData()->hasUrls()) return;
    event->acceptProposedAction();
    photos_.setDragging(true);
}

void DropColumn::dragMoveEvent(QDragMoveEvent *event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

// Covers a drag that leaves the column or is cancelled; one that ends in a drop is handled in
// dropEvent.
void DropColumn::dragLeaveEvent(QDragLeaveEvent *) { photos_.setDragging(false); }

void DropColumn::dropEvent(QDropEvent *event) {
    // A drop is not followed by a leave event, so the dragging state has to be cleared here or it
    // would stay on. That happens before the files are added. The URLs are passed on as they come,
    // folders included.
    photos_.setDragging(false);
    event->acceptProposedAction();
    photos_.addDroppedFiles(event->mimeData()->urls());
}

// The scroll area takes ownership of the column. It is not set to resize its widget, so the size
// comes from fit() alone. setWidget also installs this object as the column's event filter, which
// eventFilter below relies on.
ColumnScroll::ColumnScroll(QWidget *column, QWidget *parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("MainColumnScroll"));
    setAccessibleName(trc("MainColumn", "Main"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    setWidget(column);
}

// The base class goes first, so that fit() measures the viewport at its new size.
void ColumnScroll::resizeEvent(QResizeEvent *event) {
    QScrollArea::resizeEvent(event);
    fit();
}

bool ColumnScroll::eventFilter(QObject *watched, QEvent *event) {
    // A layout request means that something in the column has changed the room it needs, such as a
    // panel shown or hidden. The scroll area itself gets no resize then, so the fit is done from
    // here.
    if (watched == widget() && event->type() == QEvent::LayoutRequest) fit();
    return QScrollArea::eventFilter(watched, event);
}

// The column must have its layout before the first fit, as the needed height is read from it.
void ColumnScroll::fit() {
    QWidget *column = widget();
    const int width = viewport()->width();
    const QLayout *layout = column->layout();
    // Wrapped text needs more height in a narrower column, so the least height is asked for at the
    // actual width where the layout supports that.
    const int least =
        layout->hasHeightForWidth() ? layout->minimumHeightForWidth(width) : layout->minimumSize().height();
    // In a viewport 800 high, a column needing 600 is stretched to 800 and doesn't scroll, while
    // one needing 1100 gets 1100 and scrolls. The width is the viewport's, which is why the
    // horizontal scroll bar can be off.
    column->resize(width, std::max(viewport()->height(), least));
}

// The two callbacks are copied into the button connections, so whatever they refer to must stay
// valid as long as the panel does.
EmptyPanel::EmptyPanel(std::function<void()> pick, std::function<void()> addFolder, QWidget *parent)
    : QWidget(parent), fade_(new Fade(this)) {
    setObjectName(QStringLiteral("EmptyImportPanel"));
    auto *outer = new QVBoxLayout(this);
    auto *content = new QWidget(this);
    content->setMaximumWidth(520);
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);  // a wrapped headline gets its height
    auto *layout = new QVBoxLayout(content);
    layout->setSpacing(12);
    icon_ = new QLabel(content);
    icon_->setAlignment(Qt::AlignCenter);
    headline_ = label(trc("MainColumn", "Start with photos"), QStringLiteral("headline"), content);
    headline_->setAlignment(Qt::AlignCenter);
    headline_->setWordWrap(true);
    auto *line = label(trc("MainColumn", "Drag images into this window or pick them from your file manager."),
                       QStringLiteral("supporting"), content);
    line->setAlignment(Qt::AlignCenter);
    line->setWordWrap(true);
    pick_ = button(trc("MainColumn", "Pick Photos"), QStringLiteral("filled"), content, QStringLiteral("folder_open"));
    connect(pick_, &QPushButton::clicked, this, pick);
    // A card's DCIM/100CANON, 101CANON... come in whole.
    QPushButton *folder = button(trc("MainColumn", "Add Folder With Subfolders"), QStringLiteral("text"), content);
    folder->setObjectName(QStringLiteral("EmptyAddFolderButton"));
    connect(folder, &QPushButton::clicked, this, addFolder);
    layout->addWidget(icon_);
    layout->addWidget(headline_);
    layout->addWidget(line);
    layout->addSpacing(4);
    layout->addWidget(pick_, 0, Qt::AlignHCenter);
    layout->addWidget(folder, 0, Qt::AlignHCenter);
    card_ =
        button(trc("MainColumn", "Import from a card"), QStringLiteral("tonal"), content, QStringLiteral("sd_card"));
    card_->setObjectName(QStringLiteral("EmptyImportCardButton"));
    // Stays hidden until offerCard is called with a name.
    card_->hide();
    layout->addWidget(card_, 0, Qt::AlignHCenter);
    auto *row = new QHBoxLayout;
    // The stretches of 1, 6 and 1 give the content about three quarters of the row, up to its
    // maximum of 520, and keep it centred. The stretches in the outer layout centre it vertically.
    row->addStretch(1);
    row->addWidget(content, 6);
    row->addStretch(1);
    outer->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);
    refreshIcon();
}

void EmptyPanel::setDragging(bool dragging) {
    headline_->setText(dragging ? trc("MainColumn", "Drop photos to import") : trc("MainColumn", "Start with photos"));
    fade_->setTarget(dragging);
}

// An empty name withdraws the offer by hiding the button. The name goes on the button and the root
// only into the tooltip.
void EmptyPanel::offerCard(const QString &name, const QString &root) {
    card_->setVisible(!name.isEmpty());
    card_->setText(trc("MainColumn", "Import from %1").arg(name));
    card_->setAccessibleName(card_->text());
    card_->setToolTip(trc("MainColumn", "Add the photos and videos of %1, with its subfolders").arg(root));
}

QString EmptyPanel::headline() const { return headline_->text(); }

// The colour and the pixel ratio are fixed in the pixmap, so after a change of theme this has to
// be called again; a repaint alone keeps the old tint.
void EmptyPanel::refreshIcon() {
    icon_->setPixmap(
        icons::tintedPixmap(QStringLiteral("add_photo_alternate"), theme::current().primary, 56, devicePixelRatioF()));
}

void EmptyPanel::paintEvent(QPaintEvent *) {
    const ColorScheme &s = theme::current();
    const double t = fade_->value();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(theme::blend(s.primaryContainer, s.surfaceContainerLow, t));
    // The border is 1 wide at rest and 2 wide at the full drag state, in step with the colours.
    p.setPen(QPen(theme::blend(s.primary, s.outlineVariant, t), 1 + t));
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 16, 16);
}

// Both texts share one place in the row, and show() makes just one of them visible. The elided one
// keeps the notice to a single line; the other wraps and can be selected for copying.
ErrorNotice::ErrorNotice(std::function<void()> dismiss, QWidget *parent) : QFrame(parent) {
    setObjectName(QStringLiteral("ErrorNotice"));
    setProperty("errorNotice", true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 6, 8, 6);
    layout->setSpacing(10);
    icon_ = new QLabel(this);
    text_ = new ElidedLabel(QString(), this);
    full_ = new QLabel(this);
    full_->setWordWrap(true);
    full_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    dismiss_ = button(trc("MainColumn", "Dismiss"), QStringLiteral("text"), this);
    connect(dismiss_, &QPushButton::clicked, this, dismiss);
    layout->addWidget(icon_, 0, Qt::AlignTop);
    layout->addWidget(text_, 1);
    layout->addWidget(full_, 1);
    layout->addWidget(dismiss_, 0, Qt::AlignTop);
}

// Takes the place of the plain show() of the base class, which this name hides; hence the
// qualified call at the end. The message is stored in the full label in both forms, but the short
// form shows a fixed sentence instead.
void ErrorNotice::show(const QString &message, bool fullDetails) {
    const ColorScheme &s = theme::current();
    full_->setVisible(fullDetails);
    text_->setVisible(!fullDetails);
    full_->setText(message);
    full_->setAccessibleName(message);
    text_->setFullText(trc("MainColumn", "Something needs attention. Full details are saved in Settings."));
    setProperty("banner", fullDetails);
    // Qt doesn't apply a style sheet again when a dynamic property changes, so the style is
    // removed and set anew for rules on "banner" to take effect.
    style()->unpolish(this);
    style()->polish(this);
    icon_->setPixmap(icons::tintedPixmap(QStringLiteral("error"), s.onErrorContainer, 20, devicePixelRatioF()));
    QFrame::show();
}

// isVisible is true only while the notice and its parents are shown too, so the full message is
// returned just when it is really on screen. Otherwise the short sentence comes back, unelided.
QString ErrorNotice::shownText() const { return full_->isVisible() ? full_->text() : text_->fullText(); }
