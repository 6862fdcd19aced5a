#include "features/main/presentation/main_screen.h"

#include "app/icons.h"
#include "app/theme.h"
#include "app/ui_kit.h"
#include "app/notices.h"
#include "features/library/application/library_catalog_controller.h"
#include "features/main/presentation/apply_pieces.h"
#include "features/main/presentation/photo_delegate.h"
#include "features/main/presentation/photo_list_model.h"
#include "features/main/presentation/undo_flow.h"
#include "features/photo_browser/application/photo_browser_controller.h"
#include "features/settings/application/app_settings_controller.h"
#include "services/batch_apply_service.h"
#include "services/file_selection_service.h"
#include "services/thumbnail_service.h"
#include "state/providers.h"
#include "utils/background.h"
#include "utils/errors.h"
#include "utils/template_resolution.h"
#include "utils/text.h"
#include "utils/shortcuts.h"

#include <QApplication>
#include <QCoroFuture>
#include <QBoxLayout>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollArea>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSlider>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVariantAnimation>
#include <QWindow>
#include <cmath>

namespace {

constexpr int kAnimationMs = 180;

// A value that moves to its target over 180 ms, repainting `widget` as it goes.
class Fade : public QObject {
public:
    explicit Fade(QWidget *widget) : QObject(widget), animation_(new QVariantAnimation(this)) {
        animation_->setDuration(kAnimationMs);
        animation_->setEasingCurve(QEasingCurve::InOutQuad);
        connect(animation_, &QVariantAnimation::valueChanged, widget, [widget](const QVariant &) { widget->update(); });
    }
    void setTarget(bool on) {
        const double target = on ? 1.0 : 0.0;
        if (target == target_) return;
        target_ = target;
        animation_->stop();
        animation_->setStartValue(value());
        animation_->setEndValue(target);
        animation_->start();
    }
    double value() const {
        return animation_->state() == QAbstractAnimation::Running ? animation_->currentValue().toDouble() : target_;
    }

private:
    QVariantAnimation *animation_;
    double target_ = 0.0;
};

// The outline drawn over the drop target while files are dragged over it.
class DropOutline : public QWidget {
public:
    explicit DropOutline(QWidget *parent) : QWidget(parent), fade_(new Fade(this)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    void setShown(bool on) { fade_->setTarget(on); }

protected:
    void paintEvent(QPaintEvent *) override {
        const double t = fade_->value();
        if (t <= 0) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor c = theme::current().primary;
        c.setAlphaF(float(t));
        p.setPen(QPen(c, 2));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 16, 16);
    }

private:
    Fade *fade_;
};

QFrame *panel(QWidget *parent, const QString &name) {
    auto *frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setProperty("panel", true);
    return frame;
}

}  // namespace

// ---- The grid and list view ----

PhotoListView::PhotoListView(QWidget *parent) : QListView(parent) {
    setObjectName(QStringLiteral("PhotoView"));
    setAccessibleName(QStringLiteral("Photos"));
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
    if (mode == mode_ && gridSize == gridSize_ && viewMode() == (mode == PhotoViewMode::grid ? IconMode : ListMode)) return;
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
    const QSize grid(int(std::floor((w + PhotoDelegate::kGap - 1) / columns_)), int(std::round(card_.height())) + PhotoDelegate::kGap);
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

// ---- The drop target ----

class MainScreen::DropColumn : public QWidget {
public:
    explicit DropColumn(PhotoBrowserController &photos, QWidget *parent)
        : QWidget(parent), photos_(photos), outline_(new DropOutline(this)) {
        setObjectName(QStringLiteral("MainColumn"));
        setAcceptDrops(true);
        setFocusPolicy(Qt::ClickFocus);  // a click on the background leaves the fields; Tab passes by
    }
    void setDragging(bool dragging) {
        outline_->setShown(dragging);
        outline_->raise();
    }

protected:
    void resizeEvent(QResizeEvent *) override { outline_->setGeometry(rect()); }
    void dragEnterEvent(QDragEnterEvent *event) override {
        if (!event->mimeData()->hasUrls()) return;
        event->acceptProposedAction();
        photos_.setDragging(true);
    }
    void dragMoveEvent(QDragMoveEvent *event) override {
        if (event->mimeData()->hasUrls()) event->acceptProposedAction();
    }
    void dragLeaveEvent(QDragLeaveEvent *) override { photos_.setDragging(false); }
    void dropEvent(QDropEvent *event) override {
        photos_.setDragging(false);
        event->acceptProposedAction();
        photos_.addDroppedFiles(event->mimeData()->urls());
    }

private:
    PhotoBrowserController &photos_;
    DropOutline *outline_;
};

// Holds the column: as large as the view while its pieces fit, taller and scrolling when the
// view is shorter than the pieces at their smallest, so they never run over each other. (A
// resizable scroll area would scroll as soon as they are below their preferred heights.)
class MainScreen::ColumnScroll : public QScrollArea {
public:
    ColumnScroll(QWidget *column, QWidget *parent) : QScrollArea(parent) {
        setObjectName(QStringLiteral("MainColumnScroll"));
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFocusPolicy(Qt::NoFocus);
        setWidget(column);
    }

protected:
    void resizeEvent(QResizeEvent *event) override {
        QScrollArea::resizeEvent(event);
        fit();
    }
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == widget() && event->type() == QEvent::LayoutRequest) fit();
        return QScrollArea::eventFilter(watched, event);
    }

private:
    void fit() {
        QWidget *column = widget();
        const int width = viewport()->width();
        const QLayout *layout = column->layout();
        const int least = layout->hasHeightForWidth() ? layout->minimumHeightForWidth(width) : layout->minimumSize().height();
        column->resize(width, std::max(viewport()->height(), least));
    }
};

// ---- The empty panel ----

class MainScreen::EmptyPanel : public QWidget {
public:
    EmptyPanel(std::function<void()> pick, QWidget *parent) : QWidget(parent), fade_(new Fade(this)) {
        setObjectName(QStringLiteral("EmptyImportPanel"));
        auto *outer = new QVBoxLayout(this);
        auto *content = new QWidget(this);
        content->setMaximumWidth(520);
        content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);  // a wrapped headline gets its height
        auto *layout = new QVBoxLayout(content);
        layout->setSpacing(12);
        icon_ = new QLabel(content);
        icon_->setAlignment(Qt::AlignCenter);
        headline_ = label(QStringLiteral("Start with photos"), QStringLiteral("headline"), content);
        headline_->setAlignment(Qt::AlignCenter);
        headline_->setWordWrap(true);
        auto *line = label(QStringLiteral("Drag images into this window or pick them from your file manager."),
                           QStringLiteral("supporting"), content);
        line->setAlignment(Qt::AlignCenter);
        line->setWordWrap(true);
        pick_ = button(QStringLiteral("Pick Photos"), QStringLiteral("filled"), content, QStringLiteral("folder_open"));
        connect(pick_, &QPushButton::clicked, this, pick);
        layout->addWidget(icon_);
        layout->addWidget(headline_);
        layout->addWidget(line);
        layout->addSpacing(4);
        layout->addWidget(pick_, 0, Qt::AlignHCenter);
        auto *row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(content, 6);
        row->addStretch(1);
        outer->addStretch(1);
        outer->addLayout(row);
        outer->addStretch(1);
        refreshIcon();
    }
    void setDragging(bool dragging) {
        headline_->setText(dragging ? QStringLiteral("Drop photos to import") : QStringLiteral("Start with photos"));
        fade_->setTarget(dragging);
    }
    QString headline() const { return headline_->text(); }
    void refreshIcon() {
        icon_->setPixmap(icons::tintedPixmap(QStringLiteral("add_photo_alternate"), theme::current().primary, 56, devicePixelRatioF()));
    }

protected:
    void paintEvent(QPaintEvent *) override {
        const ColorScheme &s = theme::current();
        const double t = fade_->value();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(theme::blend(s.primaryContainer, s.surfaceContainerLow, t));
        p.setPen(QPen(theme::blend(s.primary, s.outlineVariant, t), 1 + t));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 16, 16);
    }

private:
    Fade *fade_;
    QLabel *icon_;
    QLabel *headline_;
    QPushButton *pick_;
};

// ---- The error notice ----

class MainScreen::ErrorNotice : public QFrame {
public:
    ErrorNotice(std::function<void()> dismiss, QWidget *parent) : QFrame(parent) {
        setObjectName(QStringLiteral("ErrorNotice"));
        setProperty("errorNotice", true);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(12, 6, 8, 6);
        layout->setSpacing(10);
        icon_ = new QLabel(this);
        text_ = new ElidedLabel(QString(), this);
        full_ = new QLabel(this);
        full_->setWordWrap(true);
        full_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        dismiss_ = button(QStringLiteral("Dismiss"), QStringLiteral("text"), this);
        connect(dismiss_, &QPushButton::clicked, this, dismiss);
        layout->addWidget(icon_, 0, Qt::AlignTop);
        layout->addWidget(text_, 1);
        layout->addWidget(full_, 1);
        layout->addWidget(dismiss_, 0, Qt::AlignTop);
    }
    void show(const QString &message, bool fullDetails) {
        const ColorScheme &s = theme::current();
        full_->setVisible(fullDetails);
        text_->setVisible(!fullDetails);
        full_->setText(message);
        full_->setAccessibleName(message);
        text_->setFullText(QStringLiteral("Something needs attention. Full details are saved in Settings."));
        setProperty("banner", fullDetails);
        style()->unpolish(this);
        style()->polish(this);
        icon_->setPixmap(icons::tintedPixmap(QStringLiteral("error"), s.onErrorContainer, 20, devicePixelRatioF()));
        QFrame::show();
    }
    QString shownText() const { return full_->isVisible() ? full_->text() : text_->fullText(); }

private:
    QLabel *icon_;
    ElidedLabel *text_;
    QLabel *full_;
    QPushButton *dismiss_;
};

// ---- The metadata side panel ----

namespace {

// ExifTool's own bookkeeping, which changes on every read and says nothing of the photo.
bool isBookkeeping(const QString &key) {
    static const QStringList keys{"ExifTool:Now", "ExifTool:NewGUID", "ExifTool:ProcessingTime", "ExifTool:FileSequence",
                                  "ExifTool:ExifToolVersion"};
    return keys.contains(key, Qt::CaseInsensitive);
}

// The group of a key ("ExifIFD" of "ExifIFD:ISO", "EXIF" of the built-in reader's "EXIF ISO"),
// and its tag name.
std::pair<QString, QString> splitKey(const QString &key) {
    qsizetype at = key.indexOf(u':');
    if (at < 0) at = key.indexOf(u' ');
    if (at <= 0) return {QStringLiteral("Other"), key};
    return {key.left(at), key.mid(at + 1)};
}

}  // namespace

QList<std::pair<QString, QString>> photoSummary(const OrderedMap &metadata) {
    // The first value of any of the tags, whatever its group.
    const auto first = [&](std::initializer_list<const char *> tags) -> QString {
        for (const char *tag : tags)
            for (const auto &[key, value] : metadata)
                if (splitKey(key).second.compare(QLatin1String(tag), Qt::CaseInsensitive) == 0 && !text::trim(value).isEmpty())
                    return value;
        return {};
    };
    QList<std::pair<QString, QString>> out;
    const auto add = [&](const QString &label, const QString &value) {
        if (!text::trim(value).isEmpty()) out.append({label, value});
    };
    add(QStringLiteral("Date taken"), first({"DateTimeOriginal", "CreateDate"}));
    const QString make = first({"Make"}), model = first({"Model"});
    add(QStringLiteral("Camera"), model.startsWith(make, Qt::CaseInsensitive) ? model : text::trim(make + u' ' + model));
    add(QStringLiteral("Lens"), first({"LensModel", "LensID", "Lens"}));
    QStringList exposure;
    if (const QString shutter = first({"ExposureTime", "ShutterSpeed"}); !shutter.isEmpty()) exposure << shutter + QStringLiteral(" s");
    if (const QString aperture = first({"FNumber", "Aperture"}); !aperture.isEmpty()) exposure << QStringLiteral("f/") + aperture;
    if (const QString iso = first({"ISO", "ISOSpeedRatings"}); !iso.isEmpty()) exposure << QStringLiteral("ISO ") + iso;
    if (const QString focal = first({"FocalLength"}); !focal.isEmpty()) exposure << focal;
    add(QStringLiteral("Exposure"), exposure.join(QStringLiteral(", ")));
    QString size = first({"ImageSize"});
    if (size.isEmpty()) {
        const QString w = first({"ImageWidth", "ExifImageWidth", "PixelXDimension"}), h = first({"ImageHeight", "ExifImageHeight", "PixelYDimension"});
        if (!w.isEmpty() && !h.isEmpty()) size = w + u'x' + h;
    }
    if (const QString bytes = first({"FileSize"}); !bytes.isEmpty()) size = size.isEmpty() ? bytes : size + QStringLiteral(", ") + bytes;
    add(QStringLiteral("Size"), size);
    add(QStringLiteral("Title"), first({"Title", "ObjectName", "ImageDescription"}));
    add(QStringLiteral("Creator"), first({"Creator", "Artist", "By-line"}));
    add(QStringLiteral("Keywords"), first({"Subject", "Keywords"}));
    add(QStringLiteral("GPS"), first({"GPSPosition"}));
    return out;
}

class MainScreen::SidePanel : public QFrame {
public:
    explicit SidePanel(QWidget *parent) : QFrame(parent) {
        setObjectName(QStringLiteral("MetadataSidePanel"));
        setProperty("outlined", true);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, 14, 8, 8);
        layout->setSpacing(4);
        placeholder_ = label(QStringLiteral("Hover or select a photo to view full metadata."), QStringLiteral("supporting"), this);
        placeholder_->setAlignment(Qt::AlignCenter);
        placeholder_->setWordWrap(true);
        title_ = label(QStringLiteral("Metadata"), QStringLiteral("title"), this);
        fileName_ = new ElidedLabel(QString(), this);
        fileName_->setProperty("role", QStringLiteral("small"));
        // What a photographer reads first, then every tag folded by its group.
        summary_ = new QLabel(this);
        summary_->setObjectName(QStringLiteral("MetadataSummary"));
        summary_->setWordWrap(true);
        summary_->setTextFormat(Qt::RichText);
        summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        tree_ = new QTreeWidget(this);
        tree_->setObjectName(QStringLiteral("MetadataList"));
        tree_->setAccessibleName(QStringLiteral("All metadata"));
        tree_->setColumnCount(2);
        tree_->setHeaderHidden(true);
        tree_->setFrameShape(QFrame::NoFrame);
        tree_->setRootIsDecorated(true);
        tree_->setUniformRowHeights(true);
        tree_->setTextElideMode(Qt::ElideRight);
        tree_->setSelectionMode(QAbstractItemView::SingleSelection);
        tree_->header()->setStretchLastSection(true);
        tree_->header()->setSectionResizeMode(0, QHeaderView::Interactive);
        layout->addWidget(placeholder_, 1);
        layout->addWidget(title_);
        layout->addWidget(fileName_);
        layout->addSpacing(6);
        layout->addWidget(summary_);
        layout->addSpacing(6);
        layout->addWidget(tree_, 1);
        showPhoto(std::nullopt);
    }

    void showPhoto(const std::optional<PhotoItem> &photo) {
        placeholder_->setVisible(!photo);
        for (QWidget *w : std::initializer_list<QWidget *>{title_, fileName_, summary_, tree_}) w->setVisible(bool(photo));
        if (!photo) {
            shown_.reset();
            return;
        }
        fileName_->setFullText(photo->fileName);
        if (shown_ && shown_->path == photo->path && shown_->fullMetadata == photo->fullMetadata && !themeChanged_) return;
        shown_ = photo;
        themeChanged_ = false;
        setEntries(*photo);
    }
    void themeChanged() {
        themeChanged_ = true;
        if (shown_) showPhoto(shown_);
    }
    // What the panel shows, as text: the summary's lines, then each group and its tags.
    QString text() const {
        QStringList lines;
        for (const auto &[label, value] : summaryRows_) lines << label + QStringLiteral(": ") + value;
        for (int g = 0; g < tree_->topLevelItemCount(); ++g) {
            const QTreeWidgetItem *group = tree_->topLevelItem(g);
            lines << group->text(0);
            for (int i = 0; i < group->childCount(); ++i)
                lines << QStringLiteral("  %1:%2 = %3").arg(group->data(0, Qt::UserRole).toString(), group->child(i)->text(0), group->child(i)->text(1));
        }
        return lines.join(u'\n');
    }

private:
    void setEntries(const PhotoItem &photo) {
        const OrderedMap &metadata = photo.fullMetadata;
        summaryRows_ = photoSummary(metadata);
        // The built-in reader's summary has what its keys give (author, GPS) when the list above lacks it.
        for (const auto &[label, value] : photo.metadataSummary) {
            if (label == QLatin1String("Tags")) continue;
            const QString shown = label == QLatin1String("Author") ? QStringLiteral("Creator") : label == QLatin1String("Date") ? QStringLiteral("Date taken") : label;
            if (std::none_of(summaryRows_.begin(), summaryRows_.end(), [&](const auto &r) { return r.first == shown; }))
                summaryRows_.append({shown, value});
        }
        const ColorScheme &s = theme::current();
        QString html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"1\">");
        for (const auto &[label, value] : summaryRows_)
            html += QStringLiteral("<tr><td style=\"color:%1; padding-right:10px\">%2</td><td>%3</td></tr>")
                        .arg(s.onSurfaceVariant.name(), label.toHtmlEscaped(), value.toHtmlEscaped());
        html += QStringLiteral("</table>");
        summary_->setText(summaryRows_.isEmpty() ? QString() : html);
        summary_->setVisible(!summaryRows_.isEmpty());
        summary_->setAccessibleName(QStringLiteral("Summary"));

        tree_->clear();
        if (metadata.isEmpty()) {
            tree_->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("No metadata found.")}));
            return;
        }
        // The groups in the order they first appear, each folded, holding its tags in order.
        QList<QTreeWidgetItem *> groups;
        QHash<QString, QTreeWidgetItem *> byName;
        for (const auto &[key, value] : metadata) {
            if (isBookkeeping(key)) continue;
            const auto [group, tag] = splitKey(key);
            QTreeWidgetItem *&item = byName[group];
            if (!item) {
                item = new QTreeWidgetItem;
                item->setData(0, Qt::UserRole, group);
                item->setFirstColumnSpanned(true);
                groups << item;
            }
            auto *entry = new QTreeWidgetItem(item, QStringList{tag, value});
            entry->setToolTip(1, value);
            entry->setData(0, Qt::AccessibleTextRole, tag + QStringLiteral(": ") + value);
        }
        for (QTreeWidgetItem *group : groups)
            group->setText(0, QStringLiteral("%1 (%2)").arg(group->data(0, Qt::UserRole).toString()).arg(group->childCount()));
        tree_->addTopLevelItems(groups);
        for (QTreeWidgetItem *group : groups) group->setFirstColumnSpanned(true);
        tree_->setColumnWidth(0, std::max(90, tree_->viewport()->width() * 2 / 5));
    }

    QLabel *placeholder_;
    QLabel *title_;
    ElidedLabel *fileName_;
    QLabel *summary_;
    QTreeWidget *tree_;
    QList<std::pair<QString, QString>> summaryRows_;
    std::optional<PhotoItem> shown_;
    bool themeChanged_ = false;
};

// ---- The screen ----

QString MainScreen::gridSizeLabel(double size) {
    static const QStringList labels{"Small", "Small+", "Medium", "Large-", "Large"};
    const double steps = (std::clamp(size, kMinPhotoGridSize, kMaxPhotoGridSize) - kMinPhotoGridSize) / 55.0;
    return labels.at(std::clamp(int(std::round(steps)), 0, 4));  // std::round takes halves away from zero
}

MainScreen::MainScreen(Registry &registry, bool isActive, QWidget *parent)
    : QWidget(parent), registry_(registry), photos_(registry.get(photoBrowserControllerProvider)),
      settings_(registry.get(appSettingsControllerProvider)), catalog_(registry.get(libraryCatalogControllerProvider)),
      thumbnails_(std::make_unique<ThumbnailService>(256ll * 1024 * 1024, 0,
                                                     qEnvironmentVariable("BRANTLOW_PREVIEWS") == QLatin1String("naive"))),
      isActive_(isActive) {
    setObjectName(QStringLiteral("MainScreen"));
    setAttribute(Qt::WA_StyledBackground, true);
    outer_ = new QBoxLayout(QBoxLayout::LeftToRight, this);

    column_ = new DropColumn(photos_, this);
    columnLayout_ = new QVBoxLayout(column_);
    columnLayout_->setContentsMargins(0, 0, 0, 0);
    empty_ = new EmptyPanel([this] { photos_.pickPhotos(); }, column_);
    columnLayout_->addWidget(empty_, 1);
    buildToolbar();
    error_ = new ErrorNotice([this] { photos_.clearError(); }, column_);
    columnLayout_->addWidget(error_);
    workflowBar_ = new WorkflowBar(column_);
    columnLayout_->addWidget(workflowBar_);

    area_ = panel(column_, QStringLiteral("PhotoArea"));
    auto *areaLayout = new QVBoxLayout(area_);
    areaLayout->setContentsMargins(8, 8, 4, 8);
    view_ = new PhotoListView(area_);
    model_ = new PhotoListModel(view_);
    delegate_ = new PhotoDelegate(thumbnails_.get(), view_);
    view_->setModel(model_);
    view_->setItemDelegate(delegate_);
    model_->setPreviewFailed([thumbnails = thumbnails_.get()](const QString &path) { return thumbnails->hasFailed(path); });
    // The photos take what the other pieces leave, and keep at least a strip of cards: on a short
    // window the rename preview's rows give way first.
    view_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    view_->setMinimumHeight(48);
    areaLayout->addWidget(view_);
    columnLayout_->addWidget(area_, 1);
    previewPanel_ = new RenamePreviewPanel(column_);
    columnLayout_->addWidget(previewPanel_);
    // The boundary between the photos and the open preview can be dragged; it lies over the gap
    // between them, outside the layout.
    previewGrip_ = new ResizeGrip(column_);
    previewGrip_->setObjectName(QStringLiteral("RenamePreviewGrip"));
    previewGrip_->setAccessibleName(QStringLiteral("Resize rename preview"));
    previewGrip_->setToolTip(QStringLiteral("Drag to give the photos or the rename preview more room"));
    previewGrip_->hide();
    connect(previewGrip_, &ResizeGrip::started, this, [this] { gripStartHeight_ = previewPanel_->shownRowsHeight(); });
    connect(previewGrip_, &ResizeGrip::movedBy, this,
            [this](int dy) { previewPanel_->setRowsHeight(std::max(1, gripStartHeight_ - dy)); });
    connect(previewGrip_, &ResizeGrip::finished, this,
            [this] { settings_.setRenamePreviewHeight(previewPanel_->rowsHeight()); });
    for (QWidget *w : {area_, static_cast<QWidget *>(previewPanel_)}) w->installEventFilter(this);
    QWidget::setTabOrder(view_, previewGrip_);  // between the photos and the preview, as on screen
    applyBar_ = new ApplyActionBar(column_);
    columnLayout_->addWidget(applyBar_);
    connect(workflowBar_, &WorkflowBar::templateChosen, this, [this](const QString &id) {
        selectedTemplateId_ = id;
        refresh();
    });
    connect(workflowBar_, &WorkflowBar::conventionChosen, this, [this](const QString &id) {
        selectedConventionId_ = id;
        refresh();
    });
    connect(previewPanel_, &RenamePreviewPanel::toggleRequested, this, [this] {
        previewExpanded_ = !previewExpanded_;
        refresh();
    });
    connect(applyBar_, &ApplyActionBar::applyRequested, this, &MainScreen::applySelection);

    side_ = new SidePanel(this);
    outer_->addWidget(new ColumnScroll(column_, this), 1);
    outer_->addWidget(side_);

    connect(view_, &QListView::entered, this, [this](const QModelIndex &index) {
        photos_.focusPhoto(index.data(PhotoListModel::PathRole).toString());
    });
    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &selected, const QItemSelection &deselected) {
                if (mirroringSelection_) return;
                // What changed in the view and not yet in the photos (collected first: the photos are
                // mirrored back, with the other photos of a shot).
                QStringList picked, dropped;
                for (const QModelIndex &index : selected.indexes())
                    if (!index.data(PhotoListModel::SelectedRole).toBool()) picked << index.data(PhotoListModel::PathRole).toString();
                for (const QModelIndex &index : deselected.indexes())
                    if (index.data(PhotoListModel::SelectedRole).toBool()) dropped << index.data(PhotoListModel::PathRole).toString();
                if (!picked.isEmpty()) photos_.setSelected(picked, true);
                if (!dropped.isEmpty()) photos_.setSelected(dropped, false);
                if (picked.size() + dropped.size() == 1) photos_.focusPhoto((picked + dropped).first());
            });
    // Moving through the photos with the keys shows each one's metadata, as hovering does.
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &index) {
        if (index.isValid()) photos_.focusPhoto(index.data(PhotoListModel::PathRole).toString());
    });
    connect(view_, &PhotoListView::visibleRowsChanged, this, &MainScreen::requestVisiblePreviews);
    connect(thumbnails_.get(), &ThumbnailService::ready, this, [this](const QString &path) {
        const int row = model_->rowOf(path);
        if (row >= 0) view_->update(model_->index(row));
    }, Qt::QueuedConnection);

    connect(&photos_, &StateNotifier::changed, this, &MainScreen::refresh);
    connect(&settings_, &StateNotifier::changed, this, &MainScreen::refresh);
    connect(&catalog_, &StateNotifier::changed, this, &MainScreen::refresh);
    qApp->installEventFilter(this);
    refresh();
    relayout();
    // The pieces shown once photos arrive are drawn once now, off screen, so their first showing
    // (fonts, icons, style) does not hold up the arrival of a large batch.
    QTimer::singleShot(0, this, [this] {
        for (QWidget *w : std::initializer_list<QWidget *>{toolbar_, workflowBar_, previewPanel_, applyBar_, side_}) {
            w->ensurePolished();
            if (w->isHidden()) w->grab();
        }
    });
}

MainScreen::~MainScreen() { qApp->removeEventFilter(this); }

QString MainScreen::metadataPanelText() const { return side_->text(); }

void MainScreen::buildToolbar() {
    toolbar_ = new QWidget(column_);
    toolbar_->setObjectName(QStringLiteral("PhotoToolbar"));
    auto *flow = new FlowLayout(toolbar_, 8, 8);
    countChip_ = new Chip(QStringLiteral("photo_library"), QString(), toolbar_);
    countChip_->setObjectName(QStringLiteral("SelectionChip"));
    pickButton_ = button(QStringLiteral("Pick Photos"), QStringLiteral("filled"), toolbar_, QStringLiteral("add_photo_alternate"));
    pickButton_->setObjectName(QStringLiteral("PickButton"));
    connect(pickButton_, &QPushButton::clicked, this, [this] { photos_.pickPhotos(); });
    auto tonal = [this](const QString &icon, const QString &tip, std::function<void()> action) {
        QToolButton *b = iconButton(icon, tip, toolbar_);
        b->setProperty("variant", QStringLiteral("tonalIcon"));
        connect(b, &QToolButton::clicked, this, std::move(action));
        return b;
    };
    QToolButton *selectAll = tonal(QStringLiteral("select_all"), QStringLiteral("Select all photos"), [this] { photos_.selectAllPhotos(); });
    QToolButton *clear = tonal(QStringLiteral("deselect"), QStringLiteral("Clear selection"), [this] { photos_.clearSelection(); });
    removeButton_ = tonal(QStringLiteral("sweep"), QStringLiteral("Remove selected photos"), [this] { photos_.removeSelectedPhotos(); });
    viewToggle_ = new SegmentedButton(toolbar_);
    viewToggle_->setObjectName(QStringLiteral("ViewModeToggle"));
    viewToggle_->addSegment(QStringLiteral("List"), QStringLiteral("view_list"));
    viewToggle_->addSegment(QStringLiteral("Grid"), QStringLiteral("grid_view"));
    connect(viewToggle_, &SegmentedButton::chosen, this,
            [this](int index) { settings_.setPhotoViewMode(index == 0 ? PhotoViewMode::list : PhotoViewMode::grid); });
    sizeBox_ = new QWidget(toolbar_);
    auto *sizeLayout = new QHBoxLayout(sizeBox_);
    sizeLayout->setContentsMargins(4, 0, 0, 0);
    sizeLayout->setSpacing(8);
    sizeSlider_ = new QSlider(Qt::Horizontal, sizeBox_);
    sizeSlider_->setObjectName(QStringLiteral("GridSizeSlider"));
    sizeSlider_->setAccessibleName(QStringLiteral("Grid size"));
    sizeSlider_->setRange(int(kMinPhotoGridSize), int(kMaxPhotoGridSize));
    sizeSlider_->setSingleStep(55);
    sizeSlider_->setPageStep(55);
    sizeSlider_->setTickInterval(55);
    sizeLabel_ = label(QString(), QStringLiteral("small"), sizeBox_);
    sizeLabel_->setObjectName(QStringLiteral("GridSizeLabel"));
    sizeLabel_->setMinimumWidth(52);
    sizeLayout->addWidget(sizeSlider_, 1);
    sizeLayout->addWidget(sizeLabel_);
    // The slider has four divisions: a value between them goes to the nearest.
    connect(sizeSlider_, &QSlider::valueChanged, this, [this](int value) {
        const double snapped = kMinPhotoGridSize + 55.0 * std::round((value - kMinPhotoGridSize) / 55.0);
        if (snapped != settings_.state().photoGridSize) settings_.setPhotoGridSize(snapped);
    });
    for (QWidget *w : std::initializer_list<QWidget *>{countChip_, pickButton_, selectAll, clear, removeButton_, viewToggle_, sizeBox_})
        flow->addWidget(w);
    columnLayout_->addWidget(toolbar_);
}

std::optional<QString> MainScreen::focusedPhotoPath() const {
    const auto &state = photos_.state();
    if (state.photos.isEmpty()) return std::nullopt;
    if (state.focusedPhotoPath && model_->rowOf(*state.focusedPhotoPath) >= 0) return state.focusedPhotoPath;
    for (const PhotoItem &p : state.photos)
        if (p.isSelected) return p.path;
    return state.photos.first().path;
}

void MainScreen::refresh() {
    const PhotoBrowserState &state = photos_.state();
    const AppSettingsState &settings = settings_.state();
    const bool hasPhotos = !state.photos.isEmpty();
    {
        // Rows that go take their selection along: that is no choice of the user's.
        const QScopedValueRollback<bool> quiet(mirroringSelection_, true);
        model_->setMarkShots(settings_.state().keepPairsTogether);
        model_->setPhotos(state.photos);
    }
    mirrorSelection(state.photos);

    empty_->setVisible(!hasPhotos);
    empty_->setDragging(state.isDragging);
    column_->setDragging(state.isDragging);
    toolbar_->setVisible(hasPhotos);
    area_->setVisible(hasPhotos);
    if (state.errorMessage)
        error_->show(*state.errorMessage, settings.showFullErrorDetails);
    else
        error_->hide();

    const auto selected = std::count_if(state.photos.begin(), state.photos.end(), [](const PhotoItem &p) { return p.isSelected; });
    countChip_->setText(QStringLiteral("%1 selected \u00B7 %2 total").arg(selected).arg(state.photos.size()));
    removeButton_->setEnabled(selected > 0);
    const bool grid = settings.photoViewMode == PhotoViewMode::grid;
    viewToggle_->setCurrent(grid ? 1 : 0);
    sizeBox_->setVisible(grid);
    const double size = clampPhotoGridSize(settings.photoGridSize);
    {
        const QSignalBlocker block(sizeSlider_);
        sizeSlider_->setValue(int(std::round(size)));
    }
    sizeLabel_->setText(gridSizeLabel(size));
    sizeSlider_->setToolTip(gridSizeLabel(size));
    view_->setLayoutMode(settings.photoViewMode, size);
    setScrollThumbAlwaysVisible(view_, state.photos.size() > 6);

    std::optional<PhotoItem> focused;
    if (const auto path = focusedPhotoPath()) focused = state.photos.at(model_->rowOf(*path));
    side_->showPhoto(focused);

    // The workflow bar, the rename preview and the apply bar.
    const auto chosenTemplate = effectiveTemplate();
    const auto chosenConvention = effectiveConvention();
    const QList<PhotoItem> selectedPhotos = state.selectedPhotos();
    workflowBar_->setVisible(hasPhotos);
    previewPanel_->setVisible(hasPhotos);
    applyBar_->setVisible(hasPhotos);
    if (hasPhotos) {
        const auto &catalog = catalog_.state();
        workflowBar_->showChoices(catalog.templates, catalog.conventions,
                                  chosenTemplate ? std::optional(chosenTemplate->id()) : std::nullopt,
                                  chosenConvention ? std::optional(chosenConvention->id()) : std::nullopt);
        if (!previewGrip_->isDragging()) previewPanel_->setRowsHeight(settings_.state().renamePreviewHeight);
        previewPanel_->showPreview(selectedPhotos, chosenTemplate ? &*chosenTemplate : nullptr,
                                   chosenConvention ? &*chosenConvention : nullptr, settings_.state().keepPairsTogether,
                                   previewExpanded_, compact_);
        placePreviewGrip();
        const bool canApply = !selectedPhotos.isEmpty() && chosenTemplate && chosenConvention && !isApplying();
        applyBar_->showState(canApply, isApplying(), applyProgress_, currentApplyFile_, int(selectedPhotos.size()));
    }

    // The shortcut actions act on the state of the moment; while an apply runs they do nothing.
    shortcutActions_.clear();
    if (!isApplying()) {
        shortcutActions_[PhotoShortcutCommand::selectAll] = [this] { photos_.selectAllPhotos(); };
        shortcutActions_[PhotoShortcutCommand::unselectAll] = [this] { photos_.clearSelection(); };
        shortcutActions_[PhotoShortcutCommand::deleteSelected] = [this] { photos_.removeSelectedPhotos(); };
        shortcutActions_[PhotoShortcutCommand::apply] = [this] { applySelection(); };
        shortcutActions_[PhotoShortcutCommand::pickPhotos] = [this] { photos_.pickPhotos(); };
    }
    requestVisiblePreviews();
}

std::optional<MetadataTemplate> MainScreen::effectiveTemplate() const {
    const auto &templates = catalog_.state().templates;
    for (const auto &id : {selectedTemplateId_, settings_.state().defaultTemplateId}) {
        if (!id) continue;
        for (const MetadataTemplate &t : templates)
            if (t.id() == *id) return t;
    }
    return std::nullopt;
}

std::optional<RenameConvention> MainScreen::effectiveConvention() const {
    const auto &conventions = catalog_.state().conventions;
    for (const auto &id : {selectedConventionId_, settings_.state().defaultConventionId}) {
        if (!id) continue;
        for (const RenameConvention &c : conventions)
            if (c.id() == *id) return c;
    }
    return std::nullopt;
}

void MainScreen::relayout() {
    const int width = this->width(), height = this->height();
    const bool wasCompact = compact_;
    compact_ = width < 820 || height < 680;
    const int spacing = compact_ ? 8 : 16;
    outer_->setContentsMargins(spacing, spacing, spacing, spacing);
    outer_->setSpacing(spacing);
    // On a short window the pieces draw closer and the selectors share a line sooner, so that the
    // workflow and apply bars stay in view while the photos and the preview rows give way.
    const bool shortWindow = height < 680;
    columnLayout_->setSpacing(shortWindow ? 6 : compact_ ? 8 : 12);
    area_->layout()->setContentsMargins(8, shortWindow ? 4 : 8, 4, shortWindow ? 4 : 8);
    workflowBar_->setSideBySideFrom(shortWindow ? 560 : 720);
    pickButton_->setText(compact_ ? QStringLiteral("Pick") : QStringLiteral("Pick Photos"));
    pickButton_->setAccessibleName(pickButton_->text());
    sizeBox_->setFixedWidth(compact_ ? 170 : 230);
    // List rows follow the window's width, not the area's.
    const bool compactRows = window()->width() < 820;
    if (compactRows != delegate_->compactRows()) {
        delegate_->setCompactRows(compactRows);
        view_->doItemsLayout();
    }
    side_->setMinimumSize(0, 0);
    side_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (width >= 1040) {
        outer_->setDirection(QBoxLayout::LeftToRight);
        side_->setFixedWidth(width >= 1280 ? 380 : 320);
        side_->show();
    } else if (height >= 760) {
        outer_->setDirection(QBoxLayout::TopToBottom);
        side_->setFixedHeight(220);
        side_->show();
    } else {
        side_->hide();
    }
    if (compact_ != wasCompact) refresh();  // the rename preview shows fewer rows when compact
}

void MainScreen::mirrorSelection(const QList<PhotoItem> &photos) {
    QItemSelection selection;
    for (int row = 0; row < photos.size();) {
        if (!photos.at(row).isSelected) {
            ++row;
            continue;
        }
        int last = row;
        while (last + 1 < photos.size() && photos.at(last + 1).isSelected) ++last;
        selection.select(model_->index(row), model_->index(last));
        row = last + 1;
    }
    QItemSelectionModel *model = view_->selectionModel();
    if (model->selection() == selection) return;
    const QScopedValueRollback<bool> quiet(mirroringSelection_, true);
    model->select(selection, QItemSelectionModel::ClearAndSelect);
}

void MainScreen::placePreviewGrip() {
    const bool open = previewExpanded_ && previewPanel_->isVisible() && area_->isVisible();
    previewGrip_->setVisible(open);
    if (!open) return;
    const int top = area_->geometry().bottom() + 1, bottom = previewPanel_->y();
    previewGrip_->setGeometry(0, top - 3, column_->width(), bottom - top + 6);
    previewGrip_->raise();
}

void MainScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    relayout();
}

void MainScreen::changeEvent(QEvent *event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        empty_->refreshIcon();
        side_->themeChanged();
        view_->viewport()->update();
    }
    QWidget::changeEvent(event);
}

void MainScreen::requestVisiblePreviews() {
    if (!area_->isVisible() || model_->rowCount() == 0) return;
    // What is in view, and a screenful ahead.
    const QRect viewport = view_->viewport()->rect();
    const QModelIndex first = view_->indexAt(viewport.topLeft() + QPoint(1, 1));
    const int start = first.isValid() ? first.row() : 0;
    const int perScreen = view_->viewMode() == QListView::IconMode
                              ? view_->columns() * (viewport.height() / std::max(1, view_->gridSize().height()) + 1)
                              : viewport.height() / std::max(1, delegate_->rowHeight()) + 1;
    const int end = std::min(model_->rowCount(), start + 2 * perScreen + view_->columns());
    const qreal dpr = view_->devicePixelRatioF();
    QList<ThumbnailService::Request> wanted;
    for (int row = start; row < end; ++row) {
        const QModelIndex index = model_->index(row);
        const QRect box = delegate_->previewRect(view_->visualRect(index));
        wanted.append({index.data(PhotoListModel::PathRole).toString(), QSize(int(box.width() * dpr), int(box.height() * dpr))});
    }
    thumbnails_->want(wanted);
}

bool MainScreen::eventFilter(QObject *watched, QEvent *event) {
    if (watched == area_ || watched == previewPanel_) {
        const auto type = event->type();
        if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide) placePreviewGrip();
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress || !isActive_) return QWidget::eventFilter(watched, event);
    // Only key presses meant for this window.
    auto *widget = qobject_cast<QWidget *>(watched);
    auto *qwindow = qobject_cast<QWindow *>(watched);
    if (widget ? widget->window() != window() : (!qwindow || qwindow != window()->windowHandle()))
        return QWidget::eventFilter(watched, event);
    const auto press = KeyPress::fromQKeyEvent(*static_cast<QKeyEvent *>(event));
    if (!press) return false;
    const auto command = shortcuts::match(settings_.state().keyboardShortcuts, *press);
    if (!command) return false;
    runShortcut(*command);
    return true;
}

void MainScreen::runShortcut(PhotoShortcutCommand command) {
    auto it = shortcutActions_.find(command);
    if (it != shortcutActions_.end() && it->second) it->second();
}

QCoro::Task<> MainScreen::openPaths(QStringList paths) {
    // Folders are listed off the UI thread.
    QPointer<MainScreen> alive(this);
    auto listing = runInBackground([paths] { return FileSelectionService::photoPathsIn(paths); });
    auto listed = co_await listing;
    if (!alive || listed.error) co_return;
    auto adding = photos_.addPaths(*listed.value);
    co_await adding;
}

// ---- The apply flow ----

void MainScreen::applySelection() {
    const auto chosenTemplate = effectiveTemplate();
    const auto chosenConvention = effectiveConvention();
    const QList<PhotoItem> selected = photos_.state().selectedPhotos();
    if (!chosenTemplate || !chosenConvention || selected.isEmpty()) {
        showNotice(this, {.text = QStringLiteral("Select photos, a metadata template, and a naming convention first."), .durationMs = 4000});
        return;
    }
    preparing_ = true;
    refresh();
    confirmAndApply(settings_.state().mergeStrategy, *chosenConvention, selected, *chosenTemplate);
}

QCoro::Task<> MainScreen::confirmAndApply(MetadataMergeStrategy strategy, RenameConvention convention, QList<PhotoItem> photos,
                                          MetadataTemplate metadataTemplate) {
    QPointer<MainScreen> alive(this);
    if (settings_.state().keepPairsTogether) {
        // A shot stays whole: the photos of a picked photo's shot that are not in the list come
        // along (read as the others are), so every member takes the one new name.
        QStringList paths;
        for (const PhotoItem &p : photos) paths << p.path;
        auto finding = runInBackground([paths] { return FileSelectionService::missingShotMembers(paths); });
        auto found = co_await finding;
        if (!alive) co_return;
        QStringList extra;
        if (found.value)
            for (const auto &companions : *found.value) extra << companions.members;
        if (!extra.isEmpty()) {
            auto adding = photos_.addPaths(extra);
            co_await adding;
            if (!alive) co_return;
            photos_.setSelected(extra, true);
            photos = photos_.state().selectedPhotos();
        }
    }
    preparing_ = false;
    refresh();
    if (settings_.state().showApplyConfirmation) {
        auto asking = showApplyConfirmationDialog(convention, photos, metadataTemplate);
        const bool accepted = co_await asking;
        if (!alive || !accepted) co_return;
    }
    auto applying = apply(strategy, convention, photos, metadataTemplate);
    co_await applying;
}

QCoro::Task<bool> MainScreen::showApplyConfirmationDialog(const RenameConvention &convention, const QList<PhotoItem> &photos,
                                                          const MetadataTemplate &metadataTemplate) {
    const std::vector<RenamePreviewRow> rows =
        renamePreviewRows(photos, convention.pattern(), &metadataTemplate.fields(), QDateTime::currentDateTime(),
                          settings_.state().keepPairsTogether, ResolutionVariant::mainScreen, int(photos.size()),
                          [](const QString &path) { return QFileInfo(path).isFile(); });
    // "Don't show again" takes effect only when accepted.
    auto *dialog = new ConfirmApplyDialog(int(photos.size()), rows, convention.name(), metadataTemplate.name(),
                                          [this] { settings_.setShowApplyConfirmation(false); }, window());
    auto closing = execDialog(dialog);
    const int result = co_await closing;
    co_return result == QDialog::Accepted;
}

QCoro::Task<> MainScreen::apply(MetadataMergeStrategy strategy, RenameConvention convention, QList<PhotoItem> photos,
                                MetadataTemplate metadataTemplate) {
    QPointer<MainScreen> alive(this);
    applying_ = true;
    applyProgress_ = 0;
    currentApplyFile_.reset();
    stopApply_ = std::make_shared<std::atomic<bool>>(false);
    refresh();

    auto service = registry_.shared(batchApplyServiceProvider);
    ApplyControl control;
    control.stopRequested = [stop = stopApply_] { return stop->load(); };
    control.rawMetadata = settings_.state().rawMetadata;
    control.keepPairsTogether = settings_.state().keepPairsTogether;
    // Progress and waiting reach the bar through the UI thread.
    control.waitingForFolder = [this](const QString &folder) {
        QMetaObject::invokeMethod(this, [this, folder] {
            currentApplyFile_ = QStringLiteral("Waiting for another apply in %1...").arg(folder);
            refresh();
        }, Qt::QueuedConnection);
    };
    auto progress = [this](const BatchApplyProgress &p) {
        QMetaObject::invokeMethod(this, [this, p] {
            if (!applying_) return;
            applyProgress_ = double(p.position) / std::max(1, p.total);
            currentApplyFile_ = pathtext::baseName(p.path);
            refresh();
        }, Qt::QueuedConnection);
    };
    auto running = runInBackground([service, convention, strategy, progress, photos, metadataTemplate, control] {
        return service->apply(convention, strategy, progress, photos, metadataTemplate, control);
    });
    auto outcome = co_await running;
    if (!alive) co_return;

    if (outcome.error) {
        // Nothing was changed: the service refuses before the first photo when it cannot record.
        const QString message = QStringLiteral("Apply failed: %1").arg(errorText(outcome.error));
        applying_ = false;
        applyProgress_ = 0;
        currentApplyFile_.reset();
        refresh();
        showNotice(this, {.text = message, .durationMs = 6000, .persistent = true});
        settings_.recordError(message);
        Q_EMIT applyFinished();
        if (closeWhenApplied_) window()->close();
        co_return;
    }
    const BatchApplyResult result = std::move(*outcome.value);
    photos_.applyPathUpdates(result.pathUpdates);
    if (!closeWhenApplied_) {
        auto reading = photos_.refreshAllMetadata();
        co_await reading;
        if (!alive) co_return;
        auto reloading = catalog_.refresh();
        co_await reloading;
        if (!alive) co_return;
    }
    applying_ = false;
    applyProgress_ = 0;
    currentApplyFile_.reset();
    refresh();
    report(result);
    Q_EMIT applyFinished();
    if (closeWhenApplied_) window()->close();
}

void MainScreen::report(const BatchApplyResult &result) {
    Notice processed{.text = QStringLiteral("Processed %1 photo(s): %2 metadata write(s), %3 rename(s).")
                                 .arg(QString::number(result.processed), QString::number(result.metadataWrites),
                                      QString::number(result.renames)),
                     .durationMs = 4000};
    if (result.renames > 0) {
        // The names can be put back from here, for a while.
        processed.durationMs = 10000;
        processed.actionLabel = QStringLiteral("Undo renames");
        processed.action = [this] { undoLastApply(registry_, this, false); };
    }
    showNotice(this, processed);
    if (result.warnings.isEmpty()) return;
    settings_.recordErrors(result.warnings);
    if (settings_.state().showFullErrorDetails) {
        const QStringList warnings = result.warnings;
        showNotice(this, {.text = QStringLiteral("Completed with %1 warning(s).").arg(warnings.size()),
                          .durationMs = 6000,
                          .persistent = true,
                          .actionLabel = QStringLiteral("View"),
                          .action = [this, warnings] { showApplyWarningsDialog(warnings); }});
        showApplyWarningsDialog(warnings);
    } else {
        showNotice(this, {.text = QStringLiteral("Completed with warning(s). Details are saved in Settings."), .durationMs = 4000});
    }
}

QCoro::Task<> MainScreen::showApplyWarningsDialog(QStringList warnings) {
    if (warnings.isEmpty()) co_return;
    auto *dialog = new ApplyWarningsDialog(warnings, registry_.platform().clipboard, window());
    auto closing = execDialog(dialog);
    co_await closing;
}

void MainScreen::stopApplyAndClose() {
    if (!applying_) return;
    closeWhenApplied_ = true;
    if (stopApply_) stopApply_->store(true);
    currentApplyFile_ = QStringLiteral("Finishing the photo under way...");
    refresh();
}
