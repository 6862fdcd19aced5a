/*
 * Building blocks of the interface: a wrapping layout, icons that follow the theme, self-painted
 * controls, labels and buttons that shorten their text, scroll bars that fade to idle, and dialogs
 * awaited as coroutines. Colours come from theme::current() or the widget's palette at the moment
 * of use, and helper objects parented to a widget renew what was rendered from them. Looks are
 * chosen by dynamic properties, so a property changed later needs the style to polish the widget
 * again. The eliding widgets keep the whole text for accessibility and tooltips and shorten only
 * what is shown. askChoice builds on execDialog, which waits through DialogClosing.
 */
#include "utils/widgets/ui_kit.h"

#include "utils/widgets/icons.h"
#include "utils/widgets/theme.h"

#include <QAbstractScrollArea>
#include <QButtonGroup>
#include <QCoroSignal>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTimer>
#include <QVBoxLayout>

// ---- FlowLayout ----

FlowLayout::FlowLayout(QWidget *parent, int hSpacing, int vSpacing)
    : QLayout(parent), hSpacing_(hSpacing), vSpacing_(vSpacing) {
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items, and takeAt returns null once none is left, which ends the loop. The
// widgets in them belong to their parent.
FlowLayout::~FlowLayout() {
    while (QLayoutItem *item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem *item) { items_.append(item); }

// Hands the item over to the caller. Null for an index out of range is what Qt's own loops over a
// layout rely on.
QLayoutItem *FlowLayout::takeAt(int index) {
    if (index < 0 || index >= items_.size()) return nullptr;
    return items_.takeAt(index);
}

void FlowLayout::setGeometry(const QRect &rect) {
    QLayout::setGeometry(rect);
    doLayout(rect, false);
}

// The widest and the tallest item decide, since in the narrowest case each item has a line to
// itself.
QSize FlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem *item : items_) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

// Walks the items from left to right, wraps when one does not fit, and returns the height needed
// for the rectangle's width, margins included. With testOnly nothing is moved. In a width of 200
// with spacing 8, three items 80 wide start at 0, 88 and 176; the third would end at 256, so it
// opens a second line.
int FlowLayout::doLayout(const QRect &rect, bool testOnly) const {
    const QMargins m = contentsMargins();
    const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    int x = area.x(), y = area.y(), lineHeight = 0;
    // Items of one line share its height and are centred in it.
    QList<std::pair<QLayoutItem *, QRect>> line;
    auto flush = [&] {
        for (auto &[item, r] : line) {
            r.moveTop(r.top() + (lineHeight - r.height()) / 2);
            if (!testOnly) item->setGeometry(r);
        }
        line.clear();
    };
    for (QLayoutItem *item : items_) {
        // Hidden widgets make their items empty; skipping them leaves no gap.
        if (item->isEmpty()) continue;
        const QSize hint = item->sizeHint().boundedTo(QSize(area.width(), QWIDGETSIZE_MAX));
        // The first test keeps an item as wide as the area on the line it opens, instead of
        // leaving an empty line above it. QRect's right() is one less than left plus width, hence
        // the + 1.
        if (x > area.x() && x + hint.width() > area.right() + 1) {
            flush();
            x = area.x();
            y += lineHeight + vSpacing_;
            lineHeight = 0;
        }
        line.append({item, QRect(QPoint(x, y), hint)});
        x += hint.width() + hSpacing_;
        lineHeight = std::max(lineHeight, hint.height());
    }
    // The last line has no wrap after it to place it.
    flush();
    return y + lineHeight - rect.y() + m.bottom();
}

// ---- Icons that follow the theme ----

namespace {

// Re-tints its target's icon whenever the palette changes.
class IconTinter : public QObject {
public:
    static constexpr const char *kName = "iconTinter";
    // A child of its target, so it goes when the target goes and target_ stays valid for as long
    // as it is used.
    IconTinter(QWidget *target, QString name, int size, std::function<QColor()> color)
        : QObject(target), target_(target), name_(std::move(name)), size_(size), color_(std::move(color)) {
        setObjectName(kName);
        target->installEventFilter(this);
        apply();
    }
    void set(QString name, int size, std::function<QColor()> color) {
        name_ = std::move(name);
        size_ = size;
        color_ = std::move(color);
        apply();
    }
    // Asks color_ anew each time rather than keeping a colour, which is what lets the icon follow
    // the theme. A label has no icon property, so it gets a pixmap drawn for its screen's pixel
    // ratio.
    void apply() {
        const QColor c = color_();
        if (auto *b = qobject_cast<QAbstractButton *>(target_)) {
            b->setIcon(icons::tinted(name_, c, size_));
            b->setIconSize(QSize(size_, size_));
        } else if (auto *l = qobject_cast<QLabel *>(target_)) {
            l->setPixmap(icons::tintedPixmap(name_, c, size_, l->devicePixelRatioF()));
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == target_ && (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange ||
                                   event->type() == QEvent::EnabledChange))
            apply();
        // Only watches: the target must still handle the event itself.
        return false;
    }

private:
    QWidget *target_;
    QString name_;
    int size_;
    std::function<QColor()> color_;
};

// Keeps at most one tinter per target. A second one would answer the same palette changes and put
// its own, older icon back.
void tint(QWidget *target, const QString &name, int size, std::function<QColor()> color) {
    // (No meta-object of its own: found by name.)
    auto *existing = target->findChild<QObject *>(QLatin1String(IconTinter::kName), Qt::FindDirectChildrenOnly);
    if (name.isEmpty()) {
        // Without this the next palette change would bring the removed icon back.
        delete existing;
        if (auto *b = qobject_cast<QAbstractButton *>(target)) b->setIcon(QIcon());
        if (auto *l = qobject_cast<QLabel *>(target)) l->setPixmap(QPixmap());
    } else if (existing) {
        // The cast rests on the object name alone, so no other direct child of a target may be
        // called kName.
        static_cast<IconTinter *>(existing)->set(name, size, std::move(color));
    } else {
        new IconTinter(target, name, size, std::move(color));
    }
}

}  // namespace

// Takes the Active or Disabled group by the button's own state, so the icon does not change when
// the window becomes inactive.
void setThemedIcon(QAbstractButton *b, const QString &iconName, int size, QPalette::ColorRole role) {
    tint(b, iconName, size,
         [b, role] { return b->palette().color(b->isEnabled() ? QPalette::Active : QPalette::Disabled, role); });
}

void setThemedIcon(QLabel *l, const QString &iconName, int size, SchemeColor color) {
    // The scheme is set before the palette reaches the widgets, so it is current here.
    tint(l, iconName, size, [color] { return theme::current().*color; });
}

// ---- Chip ----

Chip::Chip(const QString &iconName, const QString &text, QWidget *parent) : QFrame(parent), iconName_(iconName) {
    setProperty("chip", true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 10, 4);
    layout->setSpacing(6);
    icon_ = new QLabel(this);
    label_ = new QLabel(text, this);
    layout->addWidget(icon_);
    layout->addWidget(label_);
    icon_->setVisible(!iconName.isEmpty());
    setAccessibleName(text);
    refreshIcon();
}

void Chip::setText(const QString &text) {
    label_->setText(text);
    setAccessibleName(text);
}

QString Chip::text() const { return label_->text(); }

// The colour is kept for later theme changes. An empty name hides the icon, and refreshIcon then
// leaves the old pixmap alone.
void Chip::setIcon(const QString &iconName, SchemeColor color) {
    iconName_ = iconName;
    iconColor_ = color;
    icon_->setVisible(!iconName.isEmpty());
    refreshIcon();
}

void Chip::changeEvent(QEvent *event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) refreshIcon();
    QFrame::changeEvent(event);
}

void Chip::refreshIcon() {
    if (iconName_.isEmpty()) return;
    // Without a colour role of its own the icon takes the chip's text colour.
    const QColor color = iconColor_ ? theme::current().*iconColor_ : palette().color(QPalette::WindowText);
    icon_->setPixmap(icons::tintedPixmap(iconName_, color, 16, devicePixelRatioF()));
}

// ---- SegmentedButton ----

SegmentedButton::SegmentedButton(QWidget *parent) : QWidget(parent), group_(new QButtonGroup(this)) {
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    group_->setExclusive(true);
    // idClicked comes from a click and not from setChecked, so setCurrent does not emit chosen.
    connect(group_, &QButtonGroup::idClicked, this, &SegmentedButton::chosen);
}

QPushButton *SegmentedButton::addSegment(const QString &text, const QString &iconName) {
    auto *b = new QPushButton(text, this);
    b->setCheckable(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setAccessibleName(text);
    if (!iconName.isEmpty()) setThemedIcon(b, iconName, 18);
    // The id is the segment's position, taken before it is appended: the third segment gets 2.
    // setCurrent and current depend on ids and positions being the same.
    group_->addButton(b, static_cast<int>(buttons_.size()));
    buttons_.append(b);
    layout()->addWidget(b);
    // The ends are rounded, the inner edges square.
    for (int i = 0; i < buttons_.size(); ++i) {
        const bool first = i == 0, last = i == buttons_.size() - 1;
        // All segments are marked again because a new one changes its neighbour: the first goes
        // from "only" to "first" when a second arrives, and the second from "last" to "middle"
        // with a third.
        buttons_[i]->setProperty("segment", first && last ? "only" : first ? "first" : last ? "last" : "middle");
        // Style sheet rules that test a property are not applied again when it changes; polishing
        // anew does that.
        buttons_[i]->style()->unpolish(buttons_[i]);
        buttons_[i]->style()->polish(buttons_[i]);
    }
    return b;
}

// An index without a segment is ignored. The group is exclusive, so checking one segment unchecks
// the other.
void SegmentedButton::setCurrent(int index) {
    if (auto *b = group_->button(index)) b->setChecked(true);
}

// -1 while no segment is checked.
int SegmentedButton::current() const { return group_->checkedId(); }

namespace {

// The keyboard focus on a control that paints itself.
void paintFocusRing(QPainter &p, const QRectF &r, qreal radius) {
    p.setPen(QPen(theme::current().primary, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, radius, radius);
}

}  // namespace

// ---- SwitchButton ----

SwitchButton::SwitchButton(QWidget *parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

// The switch is 50 by 30 whatever the widget's size, at its left edge and centred vertically.
void SwitchButton::paintEvent(QPaintEvent *) {
    const ColorScheme &s = theme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track(1, (height() - 30) / 2.0, 50, 30);
    const bool on = isChecked();
    QColor trackColor = on ? s.primary : s.surfaceContainerHighest;
    QColor border = on ? s.primary : s.outline;
    QColor thumb = on ? s.onPrimary : s.outline;
    if (!isEnabled()) {
        trackColor = theme::blend(trackColor, s.surface, 0.38);
        border = theme::blend(border, s.surface, 0.38);
        thumb = theme::blend(thumb, s.surface, 0.38);
    }
    p.setPen(QPen(border, 2));
    p.setBrush(trackColor);
    p.drawRoundedRect(track.adjusted(1, 1, -1, -1), 14, 14);
    // The thumb is larger when on and sits 15 from the end of the track: its centre is at x = 36
    // when on and x = 16 when off.
    const qreal d = on ? 22 : 15;
    const QPointF centre(on ? track.right() - 15 : track.left() + 15, track.center().y());
    p.setPen(Qt::NoPen);
    p.setBrush(thumb);
    p.drawEllipse(centre, d / 2, d / 2);
    if (hasFocus()) paintFocusRing(p, track.adjusted(-1, -1, 1, 1), 16);
}

// ---- SectionToggle ----

SectionToggle::SectionToggle(const QString &title, const QString &subtitle, QWidget *parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 6, 6, 6);
    row->setSpacing(8);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    title_ = label(title, QStringLiteral("title"), this);
    subtitle_ = label(subtitle, QStringLiteral("muted"), this);
    subtitle_->setWordWrap(true);
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    row->addLayout(texts, 1);
    chevron_ = new QLabel(this);
    row->addWidget(chevron_, 0, Qt::AlignVCenter);
    // The labels cover the button; letting the mouse through them makes a click on the text or
    // chevron reach it.
    for (QLabel *l : {title_, subtitle_, chevron_}) l->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto turn = [this](bool open) {
        setThemedIcon(chevron_, open ? QStringLiteral("keyboard_arrow_up") : QStringLiteral("keyboard_arrow_down"), 20,
                      &ColorScheme::onSurfaceVariant);
    };
    connect(this, &QAbstractButton::toggled, this, turn);
    // toggled is emitted only on a change, so the first chevron is set by hand.
    turn(false);
    refreshName();
}

void SectionToggle::setTitle(const QString &title) {
    title_->setText(title);
    refreshName();
}

void SectionToggle::setSubtitle(const QString &subtitle) {
    subtitle_->setText(subtitle);
    refreshName();
}

QString SectionToggle::subtitle() const { return subtitle_->text(); }

// Must follow each change of either label. The button's text is not painted, as the labels show
// it; it serves those who ask the button for its text.
void SectionToggle::refreshName() {
    setText(title_->text());
    setAccessibleName(title_->text());
    setAccessibleDescription(subtitle_->text());
}

QSize SectionToggle::sizeHint() const { return layout()->sizeHint(); }

// Paints only the hover or pressed tint and the focus ring; the labels are children and draw
// themselves on top.
void SectionToggle::paintEvent(QPaintEvent *) {
    const ColorScheme &s = theme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (underMouse() || isDown()) {
        QColor hover = s.onSurface;
        hover.setAlphaF(isDown() ? 0.12f : 0.08f);
        p.setPen(Qt::NoPen);
        p.setBrush(hover);
        p.drawRoundedRect(QRectF(rect()), 8, 8);
    }
    if (hasFocus()) paintFocusRing(p, QRectF(rect()).adjusted(1, 1, -1, -1), 8);
}

// ---- TapFrame ----

TapFrame::TapFrame(QWidget *parent) : QFrame(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

// The widget that took the press also gets the release, wherever it happens. Testing the position
// lets the user cancel by moving off the frame first.
void TapFrame::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) tap();
}

void TapFrame::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter on the keypad carries KeypadModifier and must count as plain. With Ctrl, Shift
            // or Alt the key goes on to the base class, so shortcuts still work.
            if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) return tap();
            break;
        default: break;
    }
    QFrame::keyPressEvent(event);
}

// ---- ResizeGrip ----

ResizeGrip::ResizeGrip(QWidget *parent) : QWidget(parent) {
    setCursor(Qt::SizeVerCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Makes Qt repaint as the pointer enters and leaves, which paintEvent needs for its hovered
    // look.
    setAttribute(Qt::WA_Hover);
}

void ResizeGrip::paintEvent(QPaintEvent *) {
    // A short bar in the middle, stronger while hovered, dragged or focused.
    const ColorScheme &s = theme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool active = dragging_ || underMouse() || hasFocus();
    const QRectF bar(width() / 2.0 - 24, height() / 2.0 - 2, 48, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(active ? s.primary : s.outlineVariant);
    p.drawRoundedRect(bar, 2, 2);
    if (hasFocus()) paintFocusRing(p, bar.adjusted(-6, -3, 6, 3), 5);
}

// A drag emits started once, then movedBy with the whole distance since the press, then finished.
// Listeners should apply each distance to the size they noted at started, not add them up.
void ResizeGrip::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    dragging_ = true;
    // Global, because the grip moves along with what it resizes and its local coordinates would
    // shift under the pointer. Pressed at 500 and now at 530, movedBy gives 30.
    startY_ = int(event->globalPosition().y());
    Q_EMIT started();
    update();
}

void ResizeGrip::mouseMoveEvent(QMouseEvent *event) {
    if (dragging_) Q_EMIT movedBy(int(event->globalPosition().y()) - startY_);
}

void ResizeGrip::mouseReleaseEvent(QMouseEvent *event) {
    // Releasing another button does not end the drag.
    if (!dragging_ || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    // The last distance goes out before finished, so what listeners store then is the final size.
    Q_EMIT movedBy(int(event->globalPosition().y()) - startY_);
    dragging_ = false;
    Q_EMIT finished();
    update();
}

void ResizeGrip::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Up)
        stepUp();
    else if (event->key() == Qt::Key_Down)
        stepDown();
    else
        QWidget::keyPressEvent(event);
}

// Sends a whole drag in one go, so listeners need no case for the keyboard. It is ignored during a
// real drag, whose started and finished it would break up.
void ResizeGrip::step(int dy) {
    if (dragging_) return;
    Q_EMIT started();
    Q_EMIT movedBy(dy);
    Q_EMIT finished();
}

// ---- Buttons and labels ----

QToolButton *iconButton(const QString &iconName, const QString &tooltip, QWidget *parent, int iconSize) {
    auto *b = new QToolButton(parent);
    b->setProperty("variant", QStringLiteral("icon"));
    b->setToolTip(tooltip);
    // The button shows no text, so the tooltip is its name for a screen reader.
    b->setAccessibleName(tooltip);
    b->setCursor(Qt::PointingHandCursor);
    setThemedIcon(b, iconName, iconSize, QPalette::WindowText);
    return b;
}

namespace {

// A push button of the kit: its variant's look, its icon, its text as its name.
QPushButton *dressed(QPushButton *b, const QString &variant, const QString &iconName) {
    b->setProperty("variant", variant);
    b->setCursor(Qt::PointingHandCursor);
    b->setAccessibleName(b->text());
    if (!iconName.isEmpty()) setThemedIcon(b, iconName, 18);
    return b;
}

}  // namespace

QPushButton *button(const QString &text, const QString &variant, QWidget *parent, const QString &iconName) {
    return dressed(new QPushButton(text, parent), variant, iconName);
}

QLabel *label(const QString &text, const QString &role, QWidget *parent) {
    auto *l = new QLabel(text, parent);
    if (!role.isEmpty()) l->setProperty("role", role);
    return l;
}

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent) : QLabel(parent) {
    // The layout must not size the label by its text: the text shown depends on the width, and a
    // width depending on the text would go round in circles.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setFullText(text);
}

void ElidedLabel::setFullText(const QString &text) {
    full_ = text;
    setAccessibleName(text);
    refresh();
}

// No least width, so the label can shrink to nothing while the line keeps its height.
QSize ElidedLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void ElidedLabel::resizeEvent(QResizeEvent *event) {
    QLabel::resizeEvent(event);
    refresh();
}

void ElidedLabel::refresh() {
    const QString shown = fontMetrics().elidedText(full_, Qt::ElideRight, std::max(0, width()));
    // Setting the same text again would ask for a new layout for nothing, and this runs on each
    // resize.
    if (shown != text()) setText(shown);
    setToolTip(shown != full_ ? full_ : QString());
}

// ---- Elided combo boxes and buttons ----

ElidedComboBox::ElidedComboBox(Qt::TextElideMode mode, QWidget *parent) : QComboBox(parent), mode_(mode) {
    connect(this, &QComboBox::currentIndexChanged, this, &ElidedComboBox::refreshTip);
}

// The room for text: the style's edit field less the current icon and a gap of 4. An icon 20 wide
// takes 24 from the left.
QRect ElidedComboBox::textRect() const {
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    QRect r = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    if (!opt.currentIcon.isNull()) r.setLeft(r.left() + opt.iconSize.width() + 4);
    return r;
}

QString ElidedComboBox::shownText() const {
    // An item may carry its own elide mode, which goes before the box's. With no current item the
    // data is invalid and mode_ applies to an empty text.
    const QVariant own = itemData(currentIndex(), kElideRole);
    const auto mode = own.isValid() ? Qt::TextElideMode(own.toInt()) : mode_;
    return fontMetrics().elidedText(currentText(), mode, std::max(0, textRect().width()));
}

void ElidedComboBox::paintEvent(QPaintEvent *) {
    QStylePainter p(this);
    p.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    // Only the painted option gets the shortened text; currentText() stays whole for everyone
    // else.
    opt.currentText = shownText();
    p.drawControl(QStyle::CE_ComboBoxLabel, opt);
}

void ElidedComboBox::resizeEvent(QResizeEvent *event) {
    QComboBox::resizeEvent(event);
    refreshTip();
}

void ElidedComboBox::refreshTip() {
    const QString own = itemData(currentIndex(), Qt::ToolTipRole).toString();
    // The item's own tip goes first, then the whole text if it is cut, else none.
    setToolTip(!own.isEmpty() ? own : shownText() != currentText() ? currentText() : QString());
}

ElidedButton::ElidedButton(const QString &text, const QString &variant, QWidget *parent, const QString &iconName)
    : QPushButton(text, parent) {
    dressed(this, variant, iconName);
}

// Returns whether anything changed. The text itself stays whole in text(); shortening happens only
// in painting and in the tip.
bool ElidedButton::setFullText(const QString &text, const QString &shortText) {
    if (text == this->text() && shortText == short_) return false;
    short_ = shortText;
    setText(text);
    setAccessibleName(text);
    // setText asks for a new layout only when the text differs, but a new short text alone also
    // changes minimumSizeHint.
    updateGeometry();
    refreshTip();
    return true;
}

void ElidedButton::setTip(const QString &tip) {
    tip_ = tip;
    refreshTip();
}

void ElidedButton::refreshTip() {
    // When the text is cut the tip begins with all of it, followed by the tip that was set, if
    // there is one.
    setToolTip(shownText() == text() ? tip_ : tip_.isEmpty() ? text() : text() + u'\n' + tip_);
}

int ElidedButton::textRoom() const {
    QStyleOptionButton opt;
    initStyleOption(&opt);
    int room = style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this).width();
    if (!icon().isNull()) room -= iconSize().width() + 4;
    return std::max(0, room);
}

// Picks what fits. With a text 120 wide and a short one 40 wide, a room of 130 shows the text, 60
// the short one, and 20 nothing beside an icon; without an icon the short text is shown even so.
// With no short text, the text is elided.
QString ElidedButton::shownText() const {
    const int room = textRoom();
    if (short_.isEmpty() || fontMetrics().horizontalAdvance(text()) <= room)
        return fontMetrics().elidedText(text(), Qt::ElideRight, room);
    // The short text whole, or the icon alone: a short text cut says nothing.
    return !icon().isNull() && fontMetrics().horizontalAdvance(short_) > room ? QString() : short_;
}

// The preferred width with the short text in place of the whole: 160 - 120 + 40 = 80. It never
// exceeds the preferred width, even if the short text is the longer one.
int ElidedButton::shortWidth() const {
    const QSize full = sizeHint();
    return std::min(full.width(),
                    full.width() - fontMetrics().horizontalAdvance(text()) + fontMetrics().horizontalAdvance(short_));
}

QSize ElidedButton::minimumSizeHint() const {
    // Room for the icon alone (the short text shows where it fits), or for a few letters.
    const QSize full = sizeHint();
    const int least = !short_.isEmpty() && !icon().isNull()
                          ? -4  // (no spacing after the icon)
                          : fontMetrics().horizontalAdvance(text().left(6) + QChar(0x2026));
    // Takes the text out of the preferred width and puts the least back, leaving the style's
    // padding and the icon. 160 wide with a text of 120 gives 160 - 120 - 4 = 36 for the icon
    // alone.
    return {std::min(full.width(), full.width() - fontMetrics().horizontalAdvance(text()) + least), full.height()};
}

void ElidedButton::paintEvent(QPaintEvent *) {
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    opt.text = shownText();
    p.drawControl(QStyle::CE_PushButton, opt);
}

void ElidedButton::resizeEvent(QResizeEvent *event) {
    QPushButton::resizeEvent(event);
    refreshTip();
}

// Follows the tab order from the area on. The focus chain is a ring through the whole window, so
// widgets outside the area are passed over and the loop ends on coming back to it. Call it once
// the area is shown: controls not yet visible are skipped, and false means none could take the
// focus.
bool focusFirstControl(QWidget *area) {
    for (QWidget *w = area->nextInFocusChain(); w != area; w = w->nextInFocusChain()) {
        if (!area->isAncestorOf(w)) continue;
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return false;
}

// ---- Scroll bars ----

namespace {

// Shows the vertical scroll bar's thumb while the content moves, then hides it again. The bar
// keeps its place, so nothing else moves when the thumb shows.
class TransientScrollBar : public QObject {
public:
    static constexpr const char *kName = "transientScrollBar";
    explicit TransientScrollBar(QAbstractScrollArea *area)
        : QObject(area), bar_(area->verticalScrollBar()), timer_(new QTimer(this)) {
        setObjectName(kName);
        timer_->setSingleShot(true);
        timer_->setInterval(900);
        connect(timer_, &QTimer::timeout, this, [this] { setIdle(enabled_); });
        // Each move starts the 900 ms again: moves at 0 and 600 hide the thumb at 1500.
        connect(bar_, &QScrollBar::valueChanged, this, [this] {
            if (!enabled_) return;
            setIdle(false);
            timer_->start();
        });
    }
    void setEnabled(bool on) {
        if (on == enabled_) return;
        enabled_ = on;
        // A timeout left from before must not act on the new state; the next line sets the bar
        // right at once.
        timer_->stop();
        setIdle(on);
    }

private:
    void setIdle(bool idle) {
        // Scrolling calls this at each step, and polishing is costly, so only a real change goes
        // on.
        if (bar_->property("idle").toBool() == idle) return;
        bar_->setProperty("idle", idle);
        bar_->style()->unpolish(bar_);
        bar_->style()->polish(bar_);
        bar_->update();
    }

    QScrollBar *bar_;
    QTimer *timer_;
    bool enabled_ = false;
};

}  // namespace

// The helper is made on the first call, as a child of the area, and found by name afterwards. A
// new one starts disabled, so asking for an always visible thumb then changes nothing.
void setScrollThumbAlwaysVisible(QAbstractScrollArea *area, bool always) {
    auto *found = area->findChild<QObject *>(QLatin1String(TransientScrollBar::kName), Qt::FindDirectChildrenOnly);
    auto *transient = found ? static_cast<TransientScrollBar *>(found) : new TransientScrollBar(area);
    transient->setEnabled(!always);
}

// ---- Dialogs ----

namespace {

// Waits for a dialog to finish, from the event loop as a queued signal would. Unlike awaiting its
// `finished` signal, it also ends when the dialog is destroyed first (its window closed): the
// waiting coroutine is resumed then, with the dialog's result so far, and never stays suspended
// for good (which would leak its frame and every frame awaiting it).
class DialogClosing {
public:
    // The state is shared with the connected lambdas, because resuming the coroutine may destroy
    // this object while one of them is still running.
    explicit DialogClosing(QDialog *dialog) : state_(std::make_shared<State>()) { state_->dialog = dialog; }

    // Always suspends, so the await must begin before the dialog can finish: a finished emitted
    // earlier would be missed.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) {
        State &s = *state_;
        // Connected directly, so the result is stored at once, while the resuming connection below
        // is queued and runs after the code that closed the dialog has returned.
        s.finished = QObject::connect(s.dialog, &QDialog::finished, s.dialog,
                                      [state = state_](int result) { state->result = result; });
        s.resume = QObject::connect(
            s.dialog, &QDialog::finished, s.dialog,
            [state = state_, waiting] {
                // Disconnecting first ensures a single resume: a coroutine resumed twice is
                // undefined behaviour, and the resumed code may itself destroy the dialog.
                state->disconnect();
                waiting.resume();
            },
            Qt::QueuedConnection);
        // Covers a dialog destroyed before the queued call arrives, since that call is dropped
        // with its receiver. The result is then kDialogDestroyed, even if finished had stored
        // another.
        s.destroyed = QObject::connect(s.dialog, &QObject::destroyed, [state = state_, waiting] {
            state->disconnect();
            // Tells execDialog that there is nothing left to delete.
            state->dialog = nullptr;
            state->result = kDialogDestroyed;
            waiting.resume();
        });
    }
    int await_resume() const noexcept { return state_->result; }
    // The dialog, or null once it has been destroyed.
    QDialog *dialog() const { return state_->dialog; }

private:
    struct State {
        QDialog *dialog = nullptr;
        int result = QDialog::Rejected;
        QMetaObject::Connection finished, resume, destroyed;
        void disconnect() {
            QObject::disconnect(finished);
            QObject::disconnect(resume);
            QObject::disconnect(destroyed);
        }
    };
    std::shared_ptr<State> state_;
};

}  // namespace

// Each side is limited on its own, by the parent's window and by the screen, less 24. A wanted 900
// by 700 over a window of 800 by 600 gives 776 by 576, if the screen has room for it.
void fitDialog(QDialog *dialog, QSize wanted) {
    constexpr int kMargin = 24;
    QSize room = wanted;
    if (QWidget *parent = dialog->parentWidget())
        room = room.boundedTo(parent->window()->size() - QSize(kMargin, kMargin));
    if (QScreen *screen = dialog->screen()) room = room.boundedTo(screen->availableSize() - QSize(kMargin, kMargin));
    dialog->resize(room);
}

// Takes over the dialog: the caller must not delete it or keep it after the answer. The result is
// that of done(), or kDialogDestroyed.
QCoro::Task<int> execDialog(QDialog *dialog) {
    // Otherwise closing could destroy the dialog itself, and its answer would be lost to
    // kDialogDestroyed.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    // Returns at once, so the await below is in place before the event loop can deliver a click.
    dialog->open();
    DialogClosing closing(dialog);
    const int result = co_await closing;
    // Deleted from the event loop, so a caller that resumes on this result can still read the
    // dialog's fields first.
    if (QDialog *open = closing.dialog()) open->deleteLater();
    co_return result;
}

// Returns the code of the choice taken, -1 when the dialog is dismissed, or kDialogDestroyed. The
// arguments are taken by value because the coroutine outlives the call, and the choices are read
// again after the wait. parent must not be null.
QCoro::Task<int> askChoice(QWidget *parent, QString objectName, QString title, QString text, QList<Choice> choices) {
    auto *dialog = new QDialog(parent->window());
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(title);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(16);
    layout->addWidget(label(title, QStringLiteral("dialogTitle"), dialog));
    auto *line = label(text, QString(), dialog);
    line->setWordWrap(true);
    line->setMinimumWidth(360);
    layout->addWidget(line);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    constexpr int kOffset = 1000;  // answers stay apart from Accepted and Rejected
    for (qsizetype i = 0; i < choices.size(); ++i) {
        QPushButton *b = button(choices.at(i).text, choices.at(i).variant, dialog);
        b->setAutoDefault(false);
        // Enter takes the last choice, so the order of the list matters. Auto-default is off so
        // that another button does not become the default by having the focus.
        b->setDefault(i == choices.size() - 1);
        QObject::connect(b, &QPushButton::clicked, dialog, [dialog, code = int(kOffset + i)] { dialog->done(code); });
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    auto closing = execDialog(dialog);
    const int result = co_await closing;
    // Passed on as it is, so the caller can tell a window that went away from a dismissed
    // question.
    if (result == kDialogDestroyed) co_return result;
    // The second button closes with 1001, which leads back to choices[1]. Escape gives Rejected,
    // which is below the offset and becomes -1.
    co_return result >= kOffset ? choices.at(result - kOffset).code : -1;
}
