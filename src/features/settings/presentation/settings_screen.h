#pragma once

#include "models/app_settings.h"

#include <QCoroTask>
#include <QDialog>
#include <QWidget>
#include <optional>

class SectionToggle;
class Registry;
class AppSettingsController;
class LibraryCatalogController;
class PhotoBrowserController;
class TemplateLibraryController;
class RenameLibraryController;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QVBoxLayout;
class SegmentedButton;
class SwitchButton;

// Waits for one key combination: modifiers alone are ignored, Escape cancels (with any
// modifiers), the first other key closes the dialog with its binding.
class ShortcutCaptureDialog : public QDialog {
    Q_OBJECT
public:
    ShortcutCaptureDialog(PhotoShortcutCommand command, QWidget *parent = nullptr);
    std::optional<KeyboardShortcutBinding> binding() const { return binding_; }
    QString shownLabel() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QLabel *label_;
    std::optional<KeyboardShortcutBinding> binding_;
};

// The "Settings" destination: every setting as six cards, the shortcut capture, the error log,
// the bug report and the support pages. It also keeps the default template and convention in
// step with the library, whichever destination is shown.
class SettingsScreen : public QWidget {
    Q_OBJECT
public:
    explicit SettingsScreen(Registry &registry, QWidget *parent = nullptr);

    // The width of a card for the width W available: (W - 48) / 2 from 860, else W - 32.
    static int cardWidth(int available);
    QString bugReport() const;
    QCoro::Task<> copyErrorLog();
    QCoro::Task<> copyBugReportDetails();
    QCoro::Task<> editShortcut(PhotoShortcutCommand command);

Q_SIGNALS:
    // "Undo Last Apply" was pressed: whoever assembles the window runs the undo.
    void undoRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void relayout();
    void reconcileLater();

    Registry &registry_;
    AppSettingsController &settings_;
    LibraryCatalogController &catalog_;
    PhotoBrowserController &photos_;
    TemplateLibraryController &templates_;
    RenameLibraryController &conventions_;
    QWidget *content_;
    QList<QWidget *> cards_;
    QComboBox *defaultTemplate_;
    QComboBox *defaultConvention_;
    QComboBox *writeMode_;
    QComboBox *rawMetadata_;
    QComboBox *sidecarName_;
    QComboBox *videoTimes_;
    QComboBox *language_;
    SwitchButton *keepPairs_;
    SegmentedButton *viewMode_;
    QLabel *sizeText_;
    QSlider *size_;
    SwitchButton *confirmation_;
    SwitchButton *fullErrors_;
    SectionToggle *logToggle_;
    QWidget *logBody_;
    QLabel *logEmpty_;
    QWidget *logBox_;
    QVBoxLayout *logEntries_;
    QPushButton *copyLog_;
    QPushButton *clearLog_;
    QList<QLabel *> shortcutLabels_;
    QComboBox *theme_;
    bool reconcileQueued_ = false;
    QString templatesKey_, conventionsKey_;
};
