#pragma once

#include "models/geotag.h"
#include "models/photo_item.h"
#include "models/workflow_records.h"
#include "models/world_outlines.h"
#include "utils/rename_preview.h"

#include <QDialog>
#include <QFrame>
#include <functional>
#include <optional>
#include <vector>

class Clipboard;
class ElidedLabel;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QGraphicsOpacityEffect;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVariantAnimation;
class QVBoxLayout;
class PreviewRowsArea;

// The pieces of the main screen that turn a selection into an apply: the workflow bar (template
// and convention), the rename preview, the apply bar, and the two dialogs of an apply. Each shows
// what it is given; the main screen holds the state.

// The two selectors, side by side from a width of 720, else one above the other.
class WorkflowBar : public QFrame {
    Q_OBJECT
public:
    explicit WorkflowBar(QWidget *parent = nullptr);
    void showChoices(const std::vector<MetadataTemplate> &templates, const std::vector<RenameConvention> &conventions,
                     const std::optional<QString> &templateId, const std::optional<QString> &conventionId);
    QComboBox *templateSelector() const { return templates_; }
    QComboBox *conventionSelector() const { return conventions_; }
    // The two selectors stand side by side from this width on, one above the other below it.
    void setSideBySideFrom(int width);
    // The clock shift the next apply uses, on its button: "Clock shift: off", "Clock shift: +2:00".
    void showClockShift(const ClockShift &shift);
    QPushButton *clockShiftButton() const { return clockShift_; }
    // The GPS tracks the next apply geotags from, on their button: "Add GPS track...", "GPS:
    // morning.gpx", "GPS: 3 tracks".
    void showGeotag(const GeotagPlan *plan);
    QPushButton *gpsButton() const { return gps_; }
    // Where the next apply puts the photos: "Rename in place" or "Copy to <folder>" (`copyTo`,
    // "+ <backup>" for each of `backups`), with the folder last copied into offered, "Copy to
    // folder..." to choose another, and for a copy "Also back up to..." and "No backup".
    void showDestination(const QString &copyTo, const QString &lastFolder, const QStringList &backups = {});
    // The focus back on Destination, after a folder was asked for.
    void focusDestination();
    QComboBox *destinationSelector() const { return destination_; }

Q_SIGNALS:
    void templateChosen(const QString &id);
    void conventionChosen(const QString &id);
    void clockShiftRequested();
    void gpsRequested();
    void destinationChosen(const QString &copyTo);  // "" for in place
    void copyFolderRequested();
    void backupFolderRequested();
    void backupsCleared();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange();
    QBoxLayout *layout_;
    int sideBySideFrom_ = 720;
    QComboBox *templates_;
    QComboBox *conventions_;
    QComboBox *destination_;
    QPushButton *clockShift_;  // an ElidedButton
    QPushButton *gps_;         // an ElidedButton
    QString templatesKey_, conventionsKey_, destinationKey_;
    int chosenDestination_ = 0;
    static constexpr int kActionRole = Qt::UserRole + 1;  // an entry that asks rather than chooses
};

// "Clock shift": moves every capture time of the next applies by a signed amount, for a camera
// whose clock was wrong or left in another time zone; optionally corrects the dates in the photos.
class ClockShiftDialog : public QDialog {
    Q_OBJECT
public:
    ClockShiftDialog(const ClockShift &current, QWidget *parent);
    // The shift chosen once accepted (0 seconds: off).
    ClockShift chosen() const { return chosen_; }

private:
    void accept() override;
    QLineEdit *amount_;
    QCheckBox *correct_;
    QLabel *error_;
    ClockShift chosen_;
};

// The selected photos' current and new names.
class RenamePreviewPanel : public QFrame {
    Q_OBJECT
public:
    explicit RenamePreviewPanel(QWidget *parent = nullptr);
    // New names are computed on every call, so date and time tokens follow the clock.
    // A shot's photos (IMG_0001.CR2, IMG_0001.JPG) show as one row with `keepPairsTogether`; the
    // sidecars that move follow their photos' row.
    // `naming` holds the convention's pattern and the template's fields (none without a convention).
    void showPreview(const QList<PhotoItem> &selected, const RenameConvention *convention, const NamingInputs &naming,
                     bool keepPairsTogether, bool expanded, bool compact);
    QString subtitle() const;
    // The rows shown: current name and new name.
    QList<std::pair<QString, QString>> rows() const;
    QString moreText() const;
    // The rows' height as the user set it (0: as high as they need, up to a cap), kept between
    // one row and all of them: rowsHeight(). The height they are shown at may be less on a
    // short window.
    void setRowsHeight(int height);
    int rowsHeight() const;
    int shownRowsHeight() const;

Q_SIGNALS:
    void toggleRequested();

private:
    void setExpanded(bool expanded);
    void fitRows();

    ElidedLabel *subtitle_;
    QPushButton *toggle_;
    QWidget *body_;
    QGraphicsOpacityEffect *fade_;
    QVariantAnimation *fadeAnimation_;
    QLabel *nothing_;
    PreviewRowsArea *scroll_;
    QWidget *list_;
    QVBoxLayout *listLayout_;
    QLabel *more_;
    bool expanded_ = false;
    bool compact_ = false;
    int rowsHeight_ = 0;
    std::vector<RenamePreviewRow> rows_;
};

// Readiness or progress, and the Apply button.
class ApplyActionBar : public QFrame {
    Q_OBJECT
public:
    explicit ApplyActionBar(QWidget *parent = nullptr);
    // While applying, "Cancel" stands beside the button until pressed (`cancelling`).
    void showState(bool canApply, bool applying, double progress, const std::optional<QString> &currentFile,
                   int selected, bool cancelling = false);
    QString status() const;
    QPushButton *applyButton() const { return button_; }
    QPushButton *cancelButton() const { return cancel_; }
    QProgressBar *progressBar() const { return progress_; }

Q_SIGNALS:
    void applyRequested();
    void cancelRequested();

private:
    QProgressBar *progress_;
    ElidedLabel *status_;
    QPushButton *cancel_;
    QPushButton *button_;
    QWidget *spinner_;
};

// "Confirm Apply": the name pairs, and "Don't show again".
class ConfirmApplyDialog : public QDialog {
    Q_OBJECT
public:
    // `dontShowAgain` runs when the dialog is accepted with "Don't show again" checked, before it
    // closes. `notes` (the clock shift, an example of the values written) follow the first line.
    // With `copyTo`, the photos are copied there.
    ConfirmApplyDialog(int photoCount, const std::vector<RenamePreviewRow> &rows, const QString &conventionName,
                       const QString &templateName, const QString &copyTo, const QStringList &notes,
                       std::function<void()> dontShowAgain, QWidget *parent);
    // Where the photos go on the track: per photo the time used with its zone, the position and
    // the distance to a track point, or why it stays without GPS; and a map of them.
    void showGeotags(const GeotagPlan &plan, const std::vector<GeotagOutcome> &outcomes,
                     std::shared_ptr<const WorldOutlines> outlines);

private:
    QCheckBox *dontShow_;
    QVBoxLayout *layout_;
};

// "Apply warnings": every warning, selectable, and "Copy all".
class ApplyWarningsDialog : public QDialog {
    Q_OBJECT
public:
    ApplyWarningsDialog(const QStringList &warnings, std::shared_ptr<Clipboard> clipboard, QWidget *parent,
                        const QString &title = tr("Apply warnings"));
};
