#pragma once

#include "models/photo_item.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <functional>

// The photo list as rows. A new list is taken in by rows (inserted, removed, changed), never by a
// reset, so the views keep their scroll position and hover while metadata lands.
class PhotoListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        PathRole = Qt::UserRole + 1,
        SelectedRole,
        ShotRole,  // "RAW+JPG" for a photo of a shot of several, else ""
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(photos_.size());
    }
    QVariant data(const QModelIndex &index, int role) const override;

    void setPhotos(const QList<PhotoItem> &photos);
    // Whether the photos of one shot (IMG_1.CR2, IMG_1.JPG) are marked as such.
    void setMarkShots(bool mark);
    // Tells which photos have no preview, for what their cells say ("Preview unavailable").
    void setPreviewFailed(std::function<bool(const QString &path)> failed) { previewFailed_ = std::move(failed); }
    const QList<PhotoItem> &photos() const { return photos_; }
    // The row of a path, or -1.
    int rowOf(const QString &path) const { return rows_.value(path, -1); }

private:
    void reindex();
    // Labels the photos of shots of several; emits the rows whose label changed.
    void markShots(bool force);
    void emitChanged(const QList<PhotoItem> &before, int from, int to);

    QList<PhotoItem> photos_;
    QHash<QString, int> rows_;
    bool markShots_ = true;
    QStringList shotPaths_;          // the paths the labels were made for
    QHash<QString, QString> shots_;  // path -> its shot's label, for photos of shots of several
    std::function<bool(const QString &path)> previewFailed_;
};
