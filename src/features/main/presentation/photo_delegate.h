#pragma once

#include <QListView>
#include <QStyledItemDelegate>

class ThumbnailService;

// Paints a photo as a grid card (preview over its name) or a list row (small preview, name, and a
// check mark when selected). Previews come from the thumbnail service; until one arrives the box
// shows the surface colour, and a file that cannot be decoded shows a broken-image mark.
class PhotoDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kGap = 8;          // between grid cards, and between list rows
    static constexpr int kNameHeight = 44;  // the name under a grid card's preview

    PhotoDelegate(ThumbnailService *thumbnails, QListView *view);

    void setCompactRows(bool compact) { compactRows_ = compact; }
    bool compactRows() const { return compactRows_; }
    int rowHeight() const { return compactRows_ ? 56 : 68; }
    int rowPreviewSize() const { return compactRows_ ? 44 : 56; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Where the preview of the item in `cell` is drawn, in the view's coordinates.
    QRect previewRect(const QRect &cell) const;

private:
    bool grid() const { return view_->viewMode() == QListView::IconMode; }
    // Draws the preview, or the broken-image mark; true for a file that cannot be decoded.
    bool paintPreview(QPainter *painter, const QRect &box, const QString &path, int radius) const;

    ThumbnailService *thumbnails_;
    QListView *view_;
    bool compactRows_ = false;
};
