#include "features/main/presentation/photo_view.h"

#include "features/main/presentation/photo_delegate.h"

#include <QScrollBar>
#include <cmath>

PhotoListView::PhotoListView(QWidget *parent) : QListView(parent) {
    setObjectName(QStringLiteral("PhotoView"));
    setAccessibleName(tr("Photos"));
    setMouseTracking(true);
    // The view's selection mirrors the photos' own (the screen keeps the two alike), so a click,
    // Space on the current photo, or a screen reader's Toggle on a cell picks or drops it.
    setSelectionMode(QAbstractItemView::MultiSelection);
    setUniformItemSizes(true);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setSpacing(0);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalScrollBar()->setSingleStep(24);
    setWordWrap(true);
    viewport()->setAttribute(Qt::WA_Hover);
}

void PhotoListView::setLayoutMode(PhotoViewMode mode, double gridSize) {
    if (mode == mode_ && gridSize == gridSize_ && viewMode() == (mode == PhotoViewMode::grid ? IconMode : ListMode))
        return;
    mode_ = mode;
    gridSize_ = gridSize;
    if (mode == PhotoViewMode::grid) {
        setViewMode(IconMode);
        setFlow(LeftToRight);
        setWrapping(true);
        // The viewport reaches 8 past the right edge, under the scroll bar, so the last column's gap
        // lies outside and the cards fill the width exactly.
        setViewportMargins(0, 0, -PhotoDelegate::kGap, 0);
    } else {
        setViewMode(ListMode);
        setFlow(TopToBottom);
        setWrapping(false);
        setGridSize({});
        setViewportMargins(0, 0, 0, 0);
    }
    setMovement(QListView::Static);
    relayout();
}

QSizeF PhotoListView::cardSize() const { return card_; }

void PhotoListView::relayout() {
    if (mode_ != PhotoViewMode::grid) return;
    // The width the view lays its items out in: room for a scroll bar is kept whenever one may show.
    int layoutWidth = maximumViewportSize().width();
    if (verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded)
        layoutWidth -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    const double w = std::max(1, layoutWidth - PhotoDelegate::kGap);
    const double e = std::clamp(gridSize_, std::min(w, kMinPhotoGridSize), w);
    columns_ = std::max(1, int(std::ceil(w / (e + PhotoDelegate::kGap))));
    const double cardWidth = (w - PhotoDelegate::kGap * (columns_ - 1)) / columns_;
    card_ = QSizeF(cardWidth, cardWidth / 0.82);
    // The view wraps a cell that would reach its last pixel column; one pixel of room keeps n.
    const QSize grid(int(std::floor((w + PhotoDelegate::kGap - 1) / columns_)),
                     int(std::round(card_.height())) + PhotoDelegate::kGap);
    if (grid != gridSize()) setGridSize(grid);
}

void PhotoListView::resizeEvent(QResizeEvent *event) {
    QListView::resizeEvent(event);
    relayout();
    Q_EMIT visibleRowsChanged();
}

void PhotoListView::scrollContentsBy(int dx, int dy) {
    QListView::scrollContentsBy(dx, dy);
    Q_EMIT visibleRowsChanged();
}

void PhotoListView::rowsInserted(const QModelIndex &parent, int start, int end) {
    QListView::rowsInserted(parent, start, end);
    Q_EMIT visibleRowsChanged();
}
