#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QCoroTask>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <algorithm>

#include "utils/widgets/theme.h"

class QAbstractScrollArea;
class QButtonGroup;
class QDialog;
class QTimer;

// Small building blocks shared by the screens: wrapping rows, chips, segmented buttons, switches,
// icon buttons that follow the theme, and awaiting a dialog.

// Lays its items out left to right and wraps them onto further lines.
class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget *parent = nullptr, int hSpacing = 8, int vSpacing = 8);
    ~FlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem *itemAt(int index) const override { return items_.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return doLayout(QRect(0, 0, width, 0), true); }
    void setGeometry(const QRect &rect) override;
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override;

private:
    int doLayout(const QRect &rect, bool testOnly) const;
    QList<QLayoutItem *> items_;
    int hSpacing_, vSpacing_;
};

// A colour role of the current scheme (for example &ColorScheme::primary).
using SchemeColor = QColor ColorScheme::*;

// An icon that follows the theme: set by name, tinted with a palette role or a scheme colour each
// time the palette changes. An empty name removes the icon for good.
void setThemedIcon(QAbstractButton *button, const QString &iconName, int size = 18,
                   QPalette::ColorRole role = QPalette::ButtonText);
void setThemedIcon(QLabel *label, const QString &iconName, int size, SchemeColor color);

// A compact rounded label with an optional leading icon.
class Chip : public QFrame {
    Q_OBJECT
public:
    explicit Chip(const QString &iconName = {}, const QString &text = {}, QWidget *parent = nullptr);
    void setText(const QString &text);
    QString text() const;
    // Tinted with the window text colour, or with `color` of the current scheme.
    void setIcon(const QString &iconName, SchemeColor color = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void refreshIcon();
    QLabel *icon_;
    QLabel *label_;
    QString iconName_;
    SchemeColor iconColor_ = nullptr;
};

// Two or more exclusive buttons joined in one outlined row.
class SegmentedButton : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedButton(QWidget *parent = nullptr);
    QPushButton *addSegment(const QString &text, const QString &iconName);
    void setCurrent(int index);
    int current() const;
    QPushButton *segment(int index) const { return buttons_.value(index); }

Q_SIGNALS:
    void chosen(int index);

private:
    QButtonGroup *group_;
    QList<QPushButton *> buttons_;
};

// A Material switch.
class SwitchButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit SwitchButton(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {52, 32}; }

protected:
    void paintEvent(QPaintEvent *) override;
};

// The header of a section that opens and closes: a title, a subtitle below it and a chevron that
// turns with the state. Checked while open.
class SectionToggle : public QAbstractButton {
    Q_OBJECT
public:
    SectionToggle(const QString &title, const QString &subtitle, QWidget *parent = nullptr);
    void setTitle(const QString &title);
    void setSubtitle(const QString &subtitle);
    QString subtitle() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }

private:
    void refreshName();
    QLabel *title_;
    QLabel *subtitle_;
    QLabel *chevron_;
};

// A frame that acts as one button (a card): a click anywhere but on its own buttons, or Space or
// Enter while it has the focus, taps it.
class TapFrame : public QFrame {
    Q_OBJECT
public:
    explicit TapFrame(QWidget *parent = nullptr);

public Q_SLOTS:
    void tap() { Q_EMIT tapped(); }

Q_SIGNALS:
    void tapped();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

// A thin grip on the boundary above a piece that can be resized: dragging it, or Up and Down
// while it has the focus, moves the boundary. It reports the move since the drag began (negative
// upwards).
class ResizeGrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int kStep = 24;  // one key press
    explicit ResizeGrip(QWidget *parent = nullptr);
    bool isDragging() const { return dragging_; }

public Q_SLOTS:
    // A step up (the piece below grows) or down.
    void stepUp() { step(-kStep); }
    void stepDown() { step(kStep); }

Q_SIGNALS:
    void started();
    void movedBy(int dy);
    void finished();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }

private:
    void step(int dy);
    bool dragging_ = false;
    int startY_ = 0;
};

// A tool button showing only an icon; its tooltip is also its accessible name.
QToolButton *iconButton(const QString &iconName, const QString &tooltip, QWidget *parent, int iconSize = 20);

// A push button of a variant ("filled", "tonal", "outlined", "text") with an optional icon.
QPushButton *button(const QString &text, const QString &variant, QWidget *parent, const QString &iconName = {});

// A label with a style role ("title", "muted", "small", "headline", ...).
QLabel *label(const QString &text, const QString &role, QWidget *parent);

// A label that cuts its text with an ellipsis to fit its width; the whole text stays its
// accessible name and tooltip.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString &text = {}, QWidget *parent = nullptr);
    void setFullText(const QString &text);
    QString fullText() const { return full_; }
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    QString full_;
};

// A combo box that elides its current text to the room it has (at `mode`, or at an item's own
// kElideRole: the middle for paths) rather than cutting it; the full text stays its accessible
// value and, when cut, its tooltip (an item's own tooltip, when it has one, is shown instead).
class ElidedComboBox : public QComboBox {
    Q_OBJECT
public:
    static constexpr int kElideRole = Qt::UserRole + 40;
    explicit ElidedComboBox(Qt::TextElideMode mode, QWidget *parent = nullptr);
    // The text as painted now, and the room it has.
    QString shownText() const;
    int textRoom() const { return std::max(0, textRect().width()); }
    // After items changed with signals blocked.
    void refreshTip();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRect textRect() const;
    Qt::TextElideMode mode_;
};

// A push button whose text elides to its width, icon kept, rather than being cut at both ends;
// where the full text has no room it shows `shortText` (elided in turn). Its accessible name is the
// full text, which the tooltip shows (above `tip`) when cut.
class ElidedButton : public QPushButton {
    Q_OBJECT
public:
    ElidedButton(const QString &text, const QString &variant, QWidget *parent, const QString &iconName = {});
    // False when it held these texts already (nothing changes).
    bool setFullText(const QString &text, const QString &shortText = {});
    void setTip(const QString &tip);
    QString shownText() const;
    QSize minimumSizeHint() const override;
    // The width that shows the short text whole.
    int shortWidth() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int textRoom() const;
    void refreshTip();
    QString tip_;
    QString short_;
};

// Gives the focus to the first control inside `area` that Tab reaches; false when there is none.
bool focusFirstControl(QWidget *area);

// The scroll bar of `area` shows only while the content is being scrolled, or always (as a
// plain scroll bar) when `always` is set.
void setScrollThumbAlwaysVisible(QAbstractScrollArea *area, bool always);

// Sizes a dialog to `wanted`, within its parent's window (less a margin) and the screen's free
// area: at the smallest window a dialog scrolls inside rather than running past it.
void fitDialog(QDialog *dialog, QSize wanted);

// What execDialog yields for a dialog destroyed before it closed (its window went): the waiting
// code then runs while the dialog's ancestors are being destroyed, and must touch none of them.
inline constexpr int kDialogDestroyed = -1000;

// Shows a modal dialog and completes with its result when it closes (accepted, rejected or a
// button's own code), or with kDialogDestroyed. The dialog is deleted afterwards.
QCoro::Task<int> execDialog(QDialog *dialog);

// Fills a selector with library items (a star before favourites; each item's id as its data),
// unless it already shows the same items and choice (`key` remembers them). With `none`, a first
// entry of that text stands for no item. The choice is `chosen`; without it, the first entry, or
// none at all when there is no "none" entry.
template <class Record>
void fillSelector(QComboBox *combo, QString &key, const std::vector<Record> &items,
                  const std::optional<QString> &chosen, const QString &none = {}) {
    QString next = none + u'\n' + chosen.value_or(QString()) + u'\n';
    for (const Record &r : items) next += r.id() + u'\t' + r.name() + (r.isFavorite() ? u'*' : u' ') + u'\n';
    if (next == key) return;
    key = next;
    const QSignalBlocker block(combo);
    combo->clear();
    if (!none.isEmpty()) combo->addItem(none, QString());
    int current = none.isEmpty() ? -1 : 0;
    for (const Record &r : items) {
        if (chosen && r.id() == *chosen && current <= 0) current = combo->count();
        combo->addItem((r.isFavorite() ? QStringLiteral("\u2605 ") : QString()) + r.name(), r.id());
    }
    combo->setCurrentIndex(current);
    if (auto *elided = qobject_cast<ElidedComboBox *>(combo)) elided->refreshTip();
}

// One answer of a question: its button's text and variant, and the code the question yields.
struct Choice {
    QString text;
    QString variant;  // "text", "tonal", "filled"
    int code;
};

// A modal question over `parent`'s window: a title, a line of text, and one button per choice
// (the last is the default, taken by Enter). Yields the chosen code, -1 when the question is
// closed without an answer (Escape), or kDialogDestroyed.
QCoro::Task<int> askChoice(QWidget *parent, QString objectName, QString title, QString text, QList<Choice> choices);
