#pragma once

#include "models/app_settings.h"

#include <QListView>

// The photo list as a grid of cards or a list of rows. In the grid, the cards follow the size of
// the view: n = ceil(w / (e + 8)) columns of (w - 8 (n - 1)) / n, each 1/0.82 as high as wide.
class PhotoListView : public QListView {
    Q_OBJECT
public:
    explicit PhotoListView(QWidget *parent = nullptr);
    void setLayoutMode(PhotoViewMode mode, double gridSize);
    // Grid cards' width and height for the view's current width.
    QSizeF cardSize() const;
    int columns() const { return columns_; }

Q_SIGNALS:
    void visibleRowsChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;

private:
    void relayout();

    PhotoViewMode mode_ = PhotoViewMode::grid;
    double gridSize_ = kDefaultPhotoGridSize;
    int columns_ = 1;
    QSizeF card_;
};
