#pragma once

#include "models/photo_item.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>

// The photo list as rows. A new list is taken in by rows (inserted, removed, changed), never by a
// reset, so the views keep their scroll position and hover while metadata lands.
class PhotoListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { PathRole = Qt::UserRole + 1, SelectedRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : static_cast<int>(photos_.size()); }
    QVariant data(const QModelIndex &index, int role) const override;

    void setPhotos(const QList<PhotoItem> &photos);
    const QList<PhotoItem> &photos() const { return photos_; }
    // The row of a path, or -1.
    int rowOf(const QString &path) const { return rows_.value(path, -1); }

private:
    void reindex();
    void emitChanged(const QList<PhotoItem> &before, int from, int to);

    QList<PhotoItem> photos_;
    QHash<QString, int> rows_;
};
