/*
 * Paints each photo cell by hand, as a card when the view is in icon mode and as a row otherwise,
 * without calling the base delegate's painting. For each cell, paint reads the path, name, shot
 * label and picked state from the model, then lays down the background, the preview, the texts and
 * badge, and last the border and focus ring, so later layers cover the edges of earlier ones.
 * previewRect holds the preview's geometry for both layouts, and the name strip and row text are
 * placed to match it. Pictures are only looked up in the thumbnail cache, so a cell whose preview
 * has not arrived is painted without one.
 */
#include "features/main/presentation/photo_delegate.h"

#include "features/main/presentation/photo_list_model.h"
#include "models/photo_files.h"
#include "services/thumbnail_service.h"
#include "utils/widgets/icons.h"
#include "utils/widgets/theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace {

// A file name in at most `lines` lines of `width`, broken between words where it can and anywhere
// in a word too long for a line. When it does not fit, the last line is cut in its middle, so the
// end of the name (its extension) stays in view.
QStringList nameLines(const QString &text, const QFont &font, int width, int lines) {
    // The layout engine breaks the text, and each line is copied out as a plain string for the
    // caller to draw and centre itself.
    QStringList out;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The wrap option has to be set before beginLayout, since the lines are broken by it as they
    // are created.
    layout.setTextOption(option);
    layout.beginLayout();
    int start = 0;
    while (out.size() < lines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        // After the loop this holds where the last line taken begins, which the cut below starts
        // from.
        start = line.textStart();
        out << text.mid(start, line.textLength());
    }
    layout.endLayout();
    // Text is left over when the last line ends before the text does. With 40 characters, a second
    // line starting at 18 and holding 16 ends at 34, so that line is made again from everything
    // after 18 and shortened in its middle to the width.
    if (!out.isEmpty() && start + out.last().size() < text.size()) {
        const QFontMetrics metrics(font);
        out.last() = metrics.elidedText(text.mid(start), Qt::ElideMiddle, width);
    }
    return out;
}

// Draws `image` filling `box`, cropped to keep its proportions (cover). A preview made for the box
// is drawn pixel for pixel.
void drawCover(QPainter *painter, const QRect &box, const QImage &image, qreal dpr) {
    // The box is in logical pixels and the image in device pixels: a 200 x 150 box at a ratio of
    // 1.5 matches an image of 300 x 225.
    if (image.size() == QSize(int(box.width() * dpr), int(box.height() * dpr))) {
        // The ratio is set on a copy because the image is const. Without it the painter would take
        // the 300 x 225 pixels as logical ones and draw past the box.
        QImage exact = image;
        exact.setDevicePixelRatio(dpr);
        painter->drawImage(box.topLeft(), exact);
        return;
    }
    const QSizeF source = image.size();
    // The larger ratio makes both sides reach the box. For a 400 x 200 image in a 100 x 100 box it
    // is max(0.25, 0.5) = 0.5, so 200 x 200 source pixels are shown, starting at x = 100, and the
    // sides are cut equally.
    const double scale = std::max(box.width() / source.width(), box.height() / source.height());
    const QSizeF shown(box.width() / scale, box.height() / scale);
    const QRectF crop(QPointF((source.width() - shown.width()) / 2, (source.height() - shown.height()) / 2), shown);
    painter->drawImage(QRectF(box), image, crop);
}

// A small pill with a shot's kinds ("RAW+JPG"); its width.
int badgeWidth(const QString &text, const QFont &font) { return QFontMetrics(font).horizontalAdvance(text) + 12; }

// The text is drawn in the painter's current font, so the caller must first set the same font it
// gave to badgeWidth, or the pill will not fit its text. Pen and brush are put back on return.
void paintBadge(QPainter *painter, const QRect &box, const QString &text) {
    const ColorScheme &s = theme::current();
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(s.tertiaryContainer);
    painter->drawRoundedRect(QRectF(box), box.height() / 2.0, box.height() / 2.0);
    painter->setPen(s.onTertiaryContainer);
    painter->drawText(box, Qt::AlignCenter, text);
    painter->restore();
}

}  // namespace

// The view is both the Qt parent, which deletes the delegate, and the source of mode, font and
// pixel ratio. The thumbnail service is held as a bare pointer and must outlive the delegate.
PhotoDelegate::PhotoDelegate(ThumbnailService *thumbnails, QListView *view)
    : QStyledItemDelegate(view), thumbnails_(thumbnails), view_(view) {}

// The gap is part of the cell: a normal row asks for 68 + 8 = 76 and a compact one for 56 + 8 =
// 64, and the painting leaves those last 8 pixels empty. In the grid the view's own cell size
// already includes it.
QSize PhotoDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const {
    if (grid()) return view_->gridSize();
    return {option.rect.width(), rowHeight() + kGap};
}

QRect PhotoDelegate::previewRect(const QRect &cell) const {
    if (grid()) {
        // A 200 x 250 cell holds a 192 x 242 card. The preview keeps 1 pixel inside its border and
        // stops above the name strip, which leaves 190 x 197.
        const QRect card = cell.adjusted(0, 0, -kGap, -kGap);
        return card.adjusted(1, 1, -1, -kNameHeight);
    }
    const QRect row = cell.adjusted(0, 0, 0, -kGap);
    // The same inset is used on the left as above and below: (68 - 56) / 2 = 6, and also 6 for
    // compact rows, (56 - 44) / 2.
    const int size = rowPreviewSize();
    return {row.left() + (row.height() - size) / 2, row.top() + (row.height() - size) / 2, size, size};
}

// Three outcomes are possible: nothing cached leaves the plain surface, a good preview covers it,
// and a failed one gets an icon. The clip, font and pen set here end with the restore.
bool PhotoDelegate::paintPreview(QPainter *painter, const QRect &box, const QString &path, int radius) const {
    const ColorScheme &s = theme::current();
    QPainterPath clip;
    clip.addRoundedRect(QRectF(box), radius, radius);
    painter->save();
    painter->setClipPath(clip);
    painter->fillRect(box, s.surfaceContainerHighest);
    const qreal dpr = view_->devicePixelRatioF();
    // The size is asked for in device pixels, the same product drawCover compares with, so a
    // preview made for this box takes its unscaled path.
    const auto preview = thumbnails_->cached({path, QSize(int(box.width() * dpr), int(box.height() * dpr))});
    if (preview && !preview->failed) {
        drawCover(painter, box, preview->image, dpr);
    } else if (preview && preview->failed) {
        painter->fillRect(box, s.surface);
        // List previews are 44 or 56 high and get the icon alone; a box of 80 or more also has
        // room for a line of text.
        const bool small = box.height() < 80;
        const int iconSize = small ? 20 : 32;
        // A video without a thumbnail is shown as a film.
        const bool video = photo_files::isVideoName(path);
        const QPixmap icon = icons::tintedPixmap(video ? QStringLiteral("movie") : QStringLiteral("broken_image"),
                                                 s.onSurfaceVariant, iconSize, dpr);
        if (small) {
            painter->drawPixmap(box.center() - QPoint(iconSize / 2, iconSize / 2), icon);
        } else {
            QFont font = painter->font();
            font.setPixelSize(12);
            painter->setFont(font);
            painter->setPen(s.onSurfaceVariant);
            // The text starts 4 below the centre and the icon ends 2 above it, so the pair sits
            // around the middle of the box.
            const QRect textRect(box.left(), box.center().y() + 4, box.width(), 18);
            painter->drawPixmap(QPoint(box.center().x() - iconSize / 2, box.center().y() - iconSize - 2), icon);
            painter->drawText(textRect, Qt::AlignHCenter | Qt::AlignTop,
                              QFontMetrics(font).elidedText(video ? tr("Video") : tr("Preview unavailable"),
                                                            Qt::ElideRight, box.width() - 8));
        }
    }
    painter->restore();
    // False also while nothing is cached yet, so a row does not claim a missing preview when it is
    // merely waiting for one.
    return preview && preview->failed;
}

void PhotoDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const {
    const ColorScheme &s = theme::current();
    const QString path = index.data(PhotoListModel::PathRole).toString();
    const QString name = index.data(Qt::DisplayRole).toString();
    const QString shot = index.data(PhotoListModel::ShotRole).toString();
    // Taken from the model rather than from the option's selected state, so the cell follows the
    // photo's own flag.
    const bool selected = index.data(PhotoListModel::SelectedRole).toBool();
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
    // The keyboard's place in the view: a ring inside the border.
    const bool focused = option.state.testFlag(QStyle::State_HasFocus) && view_->hasFocus();
    // Called last in both layouts, after the brush has been cleared; with a brush still set, the
    // ring would be filled and hide the cell.
    const auto focusRing = [&](const QRectF &r) {
        if (!focused) return;
        painter->setPen(QPen(s.onSurface, 2));
        painter->drawRoundedRect(r.adjusted(4, 4, -4, -4), 9, 9);
    };
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QFont font = view_->font();

    const int checkSize = 20;
    const auto checkMark = [&](QPoint at) {
        painter->drawPixmap(at, icons::tintedPixmap(QStringLiteral("check_circle-fill"), s.primary, checkSize,
                                                    view_->devicePixelRatioF()));
    };
    if (grid()) {
        const QRectF card = QRectF(option.rect.adjusted(0, 0, -kGap, -kGap));
        const qreal border = selected ? 2 : 1;
        // A picked photo is tinted and checked, as in the list; hover only lightens, and the
        // keyboard's place is a ring.
        QColor fill = selected ? s.primaryContainer : s.surfaceContainerLow;
        if (hovered) fill = theme::blend(s.onSurface, fill, 0.05);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(card, 12, 12);
        const QRect previewBox = previewRect(option.rect);
        // The corner radius is 11 because the preview lies 1 pixel inside a card rounded by 12.
        paintPreview(painter, previewBox, path, 11);
        if (selected) {
            // On a disc of the card's colour, so it reads over any photo.
            const QPoint at(previewBox.right() - checkSize - 5, previewBox.top() + 5);
            painter->setPen(Qt::NoPen);
            painter->setBrush(s.primaryContainer);
            painter->drawEllipse(QRectF(at, QSizeF(checkSize, checkSize)).adjusted(-2, -2, 2, 2));
            checkMark(at);
        }
        font.setPixelSize(12);
        painter->setFont(font);
        if (!shot.isEmpty()) {
            // The badge font goes onto the painter for paintBadge, and the name's font is put back
            // afterwards.
            QFont small = font;
            small.setPixelSize(10);
            small.setWeight(QFont::DemiBold);
            painter->setFont(small);
            paintBadge(painter, QRect(previewBox.left() + 6, previewBox.top() + 6, badgeWidth(shot, small), 18), shot);
            painter->setFont(font);
        }
        painter->setPen(selected ? s.onPrimaryContainer : s.onSurface);
        // The bottom strip of the card, starting where the preview ends: in a 250 high cell, 250 -
        // 8 - 44 = 198.
        const QRect nameBox =
            option.rect.adjusted(8, 0, -kGap - 8, -kGap).adjusted(0, option.rect.height() - kGap - kNameHeight, 0, 0);
        const QStringList lines = nameLines(name, font, nameBox.width(), 2);
        const int lineHeight = QFontMetrics(font).lineSpacing();
        // Centres the lines actually used. With a line height of 15, one line starts 14 below the
        // top of the strip and two start 7 below it.
        int y = nameBox.top() + (nameBox.height() - lineHeight * int(lines.size())) / 2;
        for (const QString &line : lines) {
            painter->drawText(QRect(nameBox.left(), y, nameBox.width(), lineHeight),
                              Qt::AlignHCenter | Qt::AlignVCenter, line);
            y += lineHeight;
        }
        painter->setPen(QPen(selected ? s.primary : s.outlineVariant, border));
        painter->setBrush(Qt::NoBrush);
        // A pen is centred on its path, so moving in by half its width keeps the whole stroke
        // inside the card.
        painter->drawRoundedRect(card.adjusted(border / 2, border / 2, -border / 2, -border / 2), 12, 12);
        focusRing(card);
    } else {
        const QRectF row = QRectF(option.rect.adjusted(0, 0, -1, -kGap));
        const qreal border = selected ? 2 : 1;
        QColor fill = selected ? s.primaryContainer : s.surfaceContainerLow;
        if (hovered) fill = theme::blend(s.onSurface, fill, 0.05);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(row, 12, 12);
        const QRect preview = previewRect(option.rect);
        const bool noPreview = paintPreview(painter, preview, path, 8);
        font.setPixelSize(compactRows_ ? 12 : 14);
        painter->setFont(font);
        const int textLeft = preview.right() + 12;
        // A picked row gives up 28 more pixels at the right for the check mark.
        int textRight = int(row.right()) - 12 - (selected ? checkSize + 8 : 0);
        // Must be worked out before the badge moves textRight. With the row's right edge at 500,
        // the text ends at 460 and the mark spans 468 to 488, 12 from the edge.
        const int checkLeft = textRight + 8;  // the check mark sits at the right end, after the badge
        if (!shot.isEmpty()) {
            QFont small = font;
            small.setPixelSize(11);
            small.setWeight(QFont::DemiBold);
            painter->setFont(small);
            const int width = badgeWidth(shot, small);
            paintBadge(painter, QRect(textRight - width, int(row.center().y()) - 10, width, 20), shot);
            painter->setFont(font);
            textRight -= width + 8;
        }
        // A photo without a preview says so under its name, as its card does.
        const QStringList lines = nameLines(name, font, std::max(10, textRight - textLeft), noPreview ? 1 : 2);
        const int lineHeight = QFontMetrics(font).lineSpacing();
        QFont note = font;
        note.setPixelSize(compactRows_ ? 11 : 12);
        const int noteHeight = noPreview ? QFontMetrics(note).lineSpacing() : 0;
        // Name and note are centred as one block; the note counts as 0 high when there is a
        // preview or one is still awaited.
        int y = int(row.center().y()) - (lineHeight * int(lines.size()) + noteHeight) / 2;
        painter->setPen(selected ? s.onPrimaryContainer : s.onSurface);
        for (const QString &line : lines) {
            painter->drawText(QRect(textLeft, y, textRight - textLeft, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                              line);
            y += lineHeight;
        }
        if (noPreview) {
            painter->setFont(note);
            painter->setPen(selected ? s.onPrimaryContainer : s.onSurfaceVariant);
            painter->drawText(
                QRect(textLeft, y, textRight - textLeft, noteHeight), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(note).elidedText(tr("Preview unavailable"), Qt::ElideRight, textRight - textLeft));
        }
        if (selected) checkMark(QPoint(checkLeft, int(row.center().y()) - checkSize / 2));
        painter->setPen(QPen(selected ? s.primary : s.outlineVariant, border));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(row.adjusted(border / 2, border / 2, -border / 2, -border / 2), 12, 12);
        focusRing(row);
    }
    painter->restore();
}
