#pragma once

#include "models/photo_item.h"
#include "state/state_holder.h"
#include "utils/background.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

class ExifReaderService;
class FileSelectionService;

struct PhotoBrowserChanges;

struct PhotoBrowserState {
    QList<PhotoItem> photos;
    bool isLoading = false;
    bool isDragging = false;
    std::optional<QString> focusedPhotoPath;
    std::optional<QString> errorMessage;

    // The selected photos in list order.
    QList<PhotoItem> selectedPhotos() const;
    PhotoBrowserState copyWith(const PhotoBrowserChanges &changes) const;
    friend bool operator==(const PhotoBrowserState &, const PhotoBrowserState &) = default;
};

struct PhotoBrowserChanges {
    std::optional<QList<PhotoItem>> photos;
    std::optional<bool> isLoading;
    std::optional<bool> isDragging;
    std::optional<QString> focusedPhotoPath;
    std::optional<QString> errorMessage;
    bool clearFocus = false;
    bool clearError = false;
};

// The working list of photos of this run: added from the open dialog or a drop, read one after
// another, selected, focused, removed and renamed in the list. Removing never touches a file.
class PhotoBrowserController : public StateHolder<PhotoBrowserState> {
    Q_OBJECT
public:
    using ErrorCallback = std::function<void(const QString &)>;

    // A supported extension (any letter case) and an existing regular file (links followed).
    static bool isSupportedImage(const QString &path);

    // `keepPairsTogether` tells whether the photos of one shot (IMG_1.CR2, IMG_1.JPG) are picked
    // and dropped together.
    PhotoBrowserController(std::shared_ptr<FileSelectionService> files, std::shared_ptr<ExifReaderService> reader,
                           ErrorCallback onError, std::function<bool()> keepPairsTogether = {});

    QCoro::Task<> addPaths(QStringList paths);
    QCoro::Task<> addDroppedFiles(QList<QUrl> items);
    QCoro::Task<> pickPhotos();
    // Picks or drops the photo, and with pairs kept together every photo of its shot.
    void toggleSelection(const QString &path);
    // Picks or drops these photos (and their shots' other photos).
    void setSelected(const QStringList &paths, bool selected);
    void focusPhoto(const QString &path);
    void selectAllPhotos();
    void clearSelection();
    void removeSelectedPhotos();
    void setDragging(bool value);
    void clearError();
    // Old path to new path, as an apply reports them.
    void applyPathUpdates(const OrderedMap &updates);
    QCoro::Task<> refreshAllMetadata();

    static inline const QString kPlaceholderStatus = QStringLiteral("Reading metadata...");

private:
    struct MetadataRead {
        OrderedMap full, summary;
    };
    QCoro::Task<> loadMetadataInOrder(QStringList paths);
    QFuture<std::vector<Outcome<MetadataRead>>> readMetadata(const QStringList &paths) const;
    void landMetadata(const QStringList &paths, const std::vector<Outcome<MetadataRead>> &outcomes);
    void setError(const QString &message);

    // The paths with, when pairs are kept together, the other photos of their shots in the list.
    QSet<QString> withShots(const QStringList &paths) const;

    std::shared_ptr<FileSelectionService> files_;
    std::shared_ptr<ExifReaderService> reader_;
    ErrorCallback onError_;
    std::function<bool()> keepPairsTogether_;
};
