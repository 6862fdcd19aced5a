#pragma once

#include <QAbstractButton>
#include <QWidget>

class Registry;
class QLabel;
class QStackedWidget;
class QToolButton;
class MainScreen;
class WorkflowLibraryScreen;
class SettingsScreen;
class NoticeHost;

// One destination of the bottom navigation bar: an outlined icon over a label, with a pill
// behind the icon when selected.
class NavigationButton : public QAbstractButton {
    Q_OBJECT
public:
    NavigationButton(const QString &label, const QString &iconName, QWidget *parent);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }

private:
    QString iconName_;
};

// The frame around the three screens: a top bar titled with the selected destination, the
// screens (built once and kept), and the bottom navigation bar.
class RootScaffold : public QWidget {
    Q_OBJECT
public:
    static const QStringList &destinationLabels();

    RootScaffold(Registry &registry, QWidget *parent = nullptr);

    int selectedIndex() const { return selectedIndex_; }
    void selectDestination(int index);
    QString title() const;

    MainScreen *mainScreen() const { return mainScreen_; }
    WorkflowLibraryScreen *workflowLibraryScreen() const { return workflowScreen_; }
    SettingsScreen *settingsScreen() const { return settingsScreen_; }
    NoticeHost *noticeHost() const { return notices_; }
    QToolButton *documentationButton() const { return docsButton_; }
    NavigationButton *navigationButton(int index) const { return navButtons_.at(index); }

Q_SIGNALS:
    void destinationChanged(int index);

protected:
    void changeEvent(QEvent *event) override;
    // Closing while an apply runs lets the photos under way finish, writes the undo log, then closes.
    void closeEvent(QCloseEvent *event) override;

private:
    void refreshIcons();
    // The keys start in the screen: its first control takes the focus when the window first
    // comes up (Qt would give it to the documentation button, last in the Tab order).
    bool focusedOnce_ = false;

    Registry &registry_;
    int selectedIndex_ = 0;
    QLabel *title_;
    QToolButton *docsButton_;
    QStackedWidget *stack_;
    MainScreen *mainScreen_;
    WorkflowLibraryScreen *workflowScreen_;
    SettingsScreen *settingsScreen_;
    QList<NavigationButton *> navButtons_;
    NoticeHost *notices_;
};
