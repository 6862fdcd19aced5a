#pragma once

#include <QPointer>
#include <QQueue>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QTimer;
class QToolButton;

// A short message at the bottom of the window, with an optional action.
struct Notice {
    QString text;
    int durationMs = 4000;
    // Stays on screen, with a close button, until dismissed or its action is taken.
    bool persistent = false;
    QString actionLabel;
    std::function<void()> action;
    // Takes the keyboard focus (its button) as it shows, and gives it back as it goes: the outcome
    // of what the user just started.
    bool focus = false;
    // Run by the Undo key (Ctrl+Z) while the notice shows.
    std::function<void()> undo;
};

// Shows notices one at a time at the bottom of its parent; a second notice waits until the
// first has gone. One host per window.
class NoticeHost : public QWidget {
    Q_OBJECT
public:
    explicit NoticeHost(QWidget *parent);

    void show(Notice notice);
    void dismiss();
    // The text of the notice on screen, or "" when none is shown.
    QString currentText() const;
    int pendingCount() const { return static_cast<int>(queue_.size()); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showNext();
    void reposition();

    QQueue<Notice> queue_;
    std::optional<Notice> current_;
    QWidget *panel_;
    QLabel *label_;
    QPushButton *actionButton_;
    QToolButton *closeButton_;
    QTimer *timer_;
    QPointer<QWidget> focusBefore_;  // where the focus was when the notice took it
    bool tookFocus_ = false;         // the focus is on the notice because it took it
};

// Shows a notice in the window that holds `context`. Does nothing when the widget has gone or
// its window has no notice host.
void showNotice(QWidget *context, Notice notice);
