#include "utils/widgets/notices.h"

#include "utils/widgets/icons.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

NoticeHost::NoticeHost(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("NoticeHost"));
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("Notice"));
    panel_->setAttribute(Qt::WA_StyledBackground, true);
    auto *layout = new QHBoxLayout(panel_);
    layout->setContentsMargins(16, 6, 8, 6);
    layout->setSpacing(8);
    label_ = new QLabel(panel_);
    label_->setWordWrap(true);
    label_->setMinimumHeight(36);
    actionButton_ = new QPushButton(panel_);
    actionButton_->setObjectName(QStringLiteral("NoticeAction"));
    actionButton_->setCursor(Qt::PointingHandCursor);
    closeButton_ = new QToolButton(panel_);
    closeButton_->setToolTip(tr("Dismiss"));
    closeButton_->setAutoRaise(true);
    layout->addWidget(label_, 1);
    layout->addWidget(actionButton_);
    layout->addWidget(closeButton_);
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, [this] {
        // Not while the user brought the focus to the notice's button: it goes once the focus has
        // left it. The focus the notice took itself does not hold it (the notices behind it wait).
        if (QWidget *focus = QApplication::focusWidget();
            !tookFocus_ && focus && (focus == actionButton_ || focus == closeButton_))
            return;
        dismiss();
    });
    connect(actionButton_, &QPushButton::clicked, this, [this] {
        auto action = current_ ? current_->action : nullptr;
        dismiss();
        if (action) action();
    });
    connect(closeButton_, &QToolButton::clicked, this, &NoticeHost::dismiss);

    // A notice whose button has the focus stays until the focus leaves it.
    actionButton_->installEventFilter(this);
    closeButton_->installEventFilter(this);
    parent->installEventFilter(this);
    hide();
}

void NoticeHost::show(Notice notice) {
    // If this falls in the gap after a dismissal, showNext runs at once and takes the oldest
    // waiting notice, so the order holds.
    queue_.enqueue(std::move(notice));
    if (!current_) showNext();
}

void NoticeHost::dismiss() {
    if (!current_) return;
    timer_->stop();
    current_.reset();
    qApp->removeEventFilter(this);
    // The focus the notice took goes back where it was (else it would fall to whatever is next).
    if (panel_->isAncestorOf(QApplication::focusWidget())) {
        if (focusBefore_ && focusBefore_->isVisible() && focusBefore_->isEnabled())
            focusBefore_->setFocus(Qt::OtherFocusReason);
        else
            parentWidget()->setFocus(Qt::OtherFocusReason);
    }
    focusBefore_.clear();
    tookFocus_ = false;
    hide();
    // Let the window repaint without the old notice before the next one appears.
    QTimer::singleShot(150, this, [this] {
        if (!current_) showNext();
    });
}

QString NoticeHost::currentText() const { return current_ ? current_->text : QString(); }

void NoticeHost::showNext() {
    if (queue_.isEmpty()) return;
    current_ = queue_.dequeue();
    label_->setText(current_->text);
    actionButton_->setVisible(!current_->actionLabel.isEmpty());
    actionButton_->setText(current_->actionLabel);
    actionButton_->setAccessibleDescription(current_->text);
    closeButton_->setVisible(current_->persistent);
    closeButton_->setIcon(icons::tinted(QStringLiteral("close"), palette().color(QPalette::ToolTipText), 18));
    panel_->setAccessibleName(current_->text);
    reposition();
    QWidget::show();
    raise();
    if (current_->undo) qApp->installEventFilter(this);  // for the Undo key
    QWidget *focus = !current_->focus                   ? nullptr
                     : actionButton_->isVisibleTo(this) ? static_cast<QWidget *>(actionButton_)
                     : closeButton_->isVisibleTo(this)  ? closeButton_
                                                        : nullptr;
    if (focus) {
        focusBefore_ = window()->focusWidget();
        tookFocus_ = true;
        focus->setFocus(Qt::OtherFocusReason);
    }
    // Screen readers announce it as it appears.
    QAccessibleEvent announce(panel_, QAccessible::Alert);
    QAccessible::updateAccessibility(&announce);
    if (!current_->persistent) timer_->start(current_->durationMs);
}

void NoticeHost::reposition() {
    QWidget *host = parentWidget();
    // A parent 500 wide gives 468, one 1000 wide gives the cap of 640.
    const int width = std::min(host->width() - 32, 640);
    panel_->setFixedWidth(width);
    panel_->adjustSize();
    const QSize size(width, panel_->sizeHint().height());
    panel_->resize(size);
    // Above the bars that must stay in view (the apply bar), else at the bottom.
    int bottom = host->height() - 16;
    // The highest such bar wins: in a parent 800 high, bottom starts at 784, and a bar whose top
    // is at 720 moves it to 712.
    for (QWidget *w : host->findChildren<QWidget *>())
        if (w->property("keepClearOfNotices").toBool() && w->isVisible())
            bottom = std::min(bottom, w->mapTo(host, QPoint(0, 0)).y() - 8);
    setGeometry((host->width() - size.width()) / 2, std::max(0, bottom - size.height()), size.width(), size.height());
}

bool NoticeHost::eventFilter(QObject *watched, QEvent *event) {
    // The Undo key anywhere in the window, but in a field that undoes its own typing.
    if (event->type() == QEvent::KeyPress && current_ && current_->undo &&
        static_cast<QKeyEvent *>(event)->matches(QKeySequence::Undo)) {
        auto *target = qobject_cast<QWidget *>(watched);
        if (target && target->window() == window() && !target->inherits("QLineEdit") &&
            !target->inherits("QAbstractSpinBox") && !target->inherits("QTextEdit") &&
            !target->inherits("QPlainTextEdit")) {
            auto undo = current_->undo;
            dismiss();
            undo();
            return true;
        }
    }
    if (watched == parentWidget() && event->type() == QEvent::Resize && current_) reposition();
    if ((watched == actionButton_ || watched == closeButton_) && current_ && !current_->persistent) {
        if (event->type() == QEvent::FocusIn && !tookFocus_) timer_->stop();
        if (event->type() == QEvent::FocusOut && !actionButton_->hasFocus() && !closeButton_->hasFocus()) {
            tookFocus_ = false;
            timer_->start(current_->durationMs);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void showNotice(QWidget *context, Notice notice) {
    if (!context) return;
    QWidget *window = context->window();
    auto *host = window ? window->findChild<NoticeHost *>() : nullptr;
    if (host) host->show(std::move(notice));
}
