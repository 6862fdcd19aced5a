#pragma once

#include "models/app_settings.h"
#include "models/capture_time.h"
#include "models/photo_item.h"
#include "models/workflow_records.h"
#include "platform/platform.h"

#include "services/apply/batch_apply_service.h"
#include "services/apply/copy_run.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class Registry;
class AppSettingsController;
class LibraryCatalogController;
class PhotoBrowserController;
class PhotoListModel;
class PhotoDelegate;
class MetadataPanel;
class PhotoListView;
class ThumbnailService;
class QBoxLayout;
class QLabel;
class QMenu;
class QSlider;
class QStackedLayout;
class QTextBrowser;
class QVariantAnimation;
class Chip;
class ElidedLabel;
class FlowLayout;
class SegmentedButton;
class QPushButton;
class QToolButton;
class WorkflowBar;
class RenamePreviewPanel;
class ApplyActionBar;
struct BatchApplyResult;
struct NamingInputs;
enum class ResolutionVariant;

// The "Main" destination: the photo workspace. A drop target and the toolbar over the photo
// grid or list, the metadata side panel, and (from the next pieces) the workflow bar, the rename
// preview and the apply bar. Its layout follows the area it is given; its keyboard shortcuts act
// while it is the destination shown.
class ResizeGrip;

class DropColumn;
class EmptyPanel;
class ErrorNotice;

class MainScreen : public QWidget {
    Q_OBJECT
public:
    MainScreen(Registry &registry, bool isActive, QWidget *parent = nullptr);
    ~MainScreen() override;

    bool isActive() const { return isActive_; }
    // True exactly while the "Main" destination is shown; shortcuts act only then.
    void setActive(bool active) { isActive_ = active; }
    bool isCompact() const { return compact_; }
    // From Apply until the apply has ended (also while a shot's other photos are looked for).
    bool isApplying() const { return applying_ || preparing_; }

    // The photo whose metadata the side panel shows: the focus when it is listed, else the first
    // selected photo, else the first photo.
    std::optional<QString> focusedPhotoPath() const;

    ThumbnailService &thumbnails() const { return *thumbnails_; }
    // The metadata panel's summary lines and tags, as text.
    QString metadataPanelText() const;
    PhotoListView *photoView() const { return view_; }

    // Adds photos opened from the desktop: files, and the photos of folders (sorted by name).
    QCoro::Task<> openPaths(QStringList paths);
    // Asks for a folder and adds its photos and those of its subfolders, saying how many files
    // were left for not being photos.
    QCoro::Task<> addFolderWithSubfolders();

    // The template and convention an apply would use: the one chosen here when the catalog has
    // it, else the settings' default when the catalog has that, else none.
    std::optional<MetadataTemplate> effectiveTemplate() const;
    std::optional<RenameConvention> effectiveConvention() const;

    // Apply, from the button or the shortcut: asks for confirmation (unless switched off), runs
    // the batch off the UI thread, then brings the list and the catalog up to date and reports.
    void applySelection();
    // Asks a running apply to stop after the photos under way; the window then closes.
    void stopApplyAndClose();

    // The clock shift of the next applies and of the previews: off at start, kept until the
    // program quits.
    const ClockShift &clockShift() const { return clockShift_; }
    // The next applies' geotagging (until changed or the program quits), or none.
    void setGeotag(std::shared_ptr<const GeotagPlan> plan);
    const GeotagPlan *geotag() const { return geotag_.get(); }
    void setClockShift(const ClockShift &shift);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildToolbar();
    // The cards mounted now, offered as "Import from <name>" (a button, and the add-folder menu).
    QCoro::Task<> lookForCards();
    QCoro::Task<> loadPlaces();
    void showCards();
    void importCard(const CardVolume &card);
    QCoro::Task<> addListed(QStringList paths, bool recursive);
    // The apply flow (apply_flow.cpp).
    // `copyTo`: the folder the photos are copied into, or "" to apply in place.
    QCoro::Task<> confirmAndApply(RenameConvention convention, QList<PhotoItem> photos,
                                  MetadataTemplate metadataTemplate, QString copyTo);
    QCoro::Task<bool> showApplyConfirmationDialog(const RenameConvention &convention, const QList<PhotoItem> &photos,
                                                  const MetadataTemplate &metadataTemplate, const QString &copyTo);
    QCoro::Task<> apply(RenameConvention convention, QList<PhotoItem> photos, MetadataTemplate metadataTemplate,
                        QString copyTo);
    // "Copy to folder...": asks for the folder the next applies copy into, remembered for next time.
    void chooseCopyFolder();
    // "Also back up to...": adds a folder every copy also goes into, remembered for next time.
    void chooseBackupFolder();
    // Stops the apply after the photos under way.
    void cancelApply();
    QCoro::Task<> showApplyWarningsDialog(QStringList warnings);
    QCoro::Task<> chooseClockShift();
    // "Add GPS track...", then the tracks' choices and map; with tracks, the choices first.
    QCoro::Task<> chooseGps();
    // Reads the tracks chosen in a file dialog, joined to those loaded; false when none were
    // chosen or none could be read (said in a notice).
    QCoro::Task<bool> addGpsTracks();
    // What names and values are made from, for the chosen convention (none: the names stay) and template.
    NamingInputs naming(const RenameConvention *convention, const MetadataTemplate *metadataTemplate,
                        ResolutionVariant variant) const;
    // The template's values as the photo would get them (its shot's among the selection), for the
    // side panel; `tagsFound` gets the tag each {metadata:<key>} of the rule and the template finds.
    QList<std::pair<QString, QString>> templateValuesFor(const PhotoItem &photo, const QList<PhotoItem> &selected,
                                                         const RenameConvention *convention,
                                                         const MetadataTemplate &metadataTemplate,
                                                         OrderedMap *tagsFound = nullptr) const;
    void report(const BatchApplyResult &result, const QString &copyTo);
    void restoreFocusAfterApply();
    void refresh();
    void relayout();
    void requestVisiblePreviews();
    void placePreviewGrip();
    // The view's selection model made to hold the selected photos.
    void mirrorSelection(const QList<PhotoItem> &photos);
    void runShortcut(PhotoShortcutCommand command);

    Registry &registry_;
    PhotoBrowserController &photos_;
    AppSettingsController &settings_;
    LibraryCatalogController &catalog_;
    std::unique_ptr<ThumbnailService> thumbnails_;
    bool isActive_;
    bool compact_ = false;
    bool applying_ = false;
    bool preparing_ = false;  // looking for the rest of the shots of the photos to apply
    double applyProgress_ = 0;
    std::optional<QString> currentApplyFile_;
    // The latest progress of the running apply, shown at most ten times a second: only the apply
    // bar changes, the photo list is left alone until the apply ends.
    std::optional<BatchApplyProgress> pendingProgress_;
    QTimer *progressTimer_ = nullptr;
    void showApplyProgress();
    std::optional<CopyPace> applyPace_;  // since the apply started, for the time left
    QPointer<QWidget> focusAtApply_;
    QString copyTo_;  // where the next apply copies the photos; "": in place
    // Each folder added with its subfolders (a card, often), with its files that are not photos or
    // videos and those whose names cannot be read: the account of a copy from it names them.
    struct AddedCard {
        QStringList others, unreadable;
    };
    QHash<QString, AddedCard> addedCards_;
    bool previewExpanded_ = false;
    bool mirroringSelection_ = false;
    std::optional<QString> selectedTemplateId_, selectedConventionId_;
    std::shared_ptr<std::atomic<bool>> stopApply_;
    bool closeWhenApplied_ = false;
    ClockShift clockShift_;
    std::shared_ptr<const GeotagPlan> geotag_;

    QBoxLayout *outer_;
    DropColumn *column_;
    QBoxLayout *columnLayout_;
    EmptyPanel *empty_;
    ErrorNotice *error_;
    QWidget *toolbar_;
    Chip *countChip_;
    QPushButton *pickButton_;
    QToolButton *removeButton_;
    QPushButton *importButton_;
    QMenu *addFolderMenu_;
    std::vector<CardVolume> cards_;
    bool lookingForCards_ = false;
    SegmentedButton *viewToggle_;
    QWidget *sizeBox_;
    QSlider *sizeSlider_;
    QLabel *sizeLabel_;
    QWidget *area_;
    PhotoListView *view_;
    PhotoListModel *model_;
    PhotoDelegate *delegate_;
    MetadataPanel *side_;
    WorkflowBar *workflowBar_;
    RenamePreviewPanel *previewPanel_;
    ResizeGrip *previewGrip_;
    int gripStartHeight_ = 0;
    ApplyActionBar *applyBar_;
    std::map<PhotoShortcutCommand, std::function<void()>> shortcutActions_;
};
