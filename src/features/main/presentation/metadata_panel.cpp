/*
 * Turns one photo's metadata into a side panel: a short summary, a map of where it was taken, the
 * values a template would give it, and a folded tree of its tags. showPhoto decides whether
 * anything has to be redrawn and hands the photo to setEntries, which fills summary, map and tree.
 * showTemplateValues decides its visibility from the photo showPhoto stored, so showPhoto has to
 * be called first. Colours are written into the labels' HTML, which is why a theme change rebuilds
 * them. The rows last drawn are kept as members, and text() reads them back as plain text.
 */
#include "features/main/presentation/metadata_panel.h"

#include "services/places/place_index.h"
#include "services/places/world_map.h"
#include "utils/text.h"
#include "utils/tr.h"
#include "utils/widgets/accessibility.h"
#include "utils/widgets/map_view.h"
#include "utils/widgets/theme.h"
#include "utils/widgets/ui_kit.h"

#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// ExifTool's own bookkeeping, which changes on every read and says nothing of the photo.
bool isBookkeeping(const QString &key) {
    static const QStringList keys{"ExifTool:Now", "ExifTool:NewGUID", "ExifTool:ProcessingTime",
                                  "ExifTool:FileSequence", "ExifTool:ExifToolVersion"};
    // The whole key has to match, group included, whatever its case; a tag of the same name in
    // another group stays listed.
    return keys.contains(key, Qt::CaseInsensitive);
}

// The group of a key ("ExifIFD" of "ExifIFD:ISO", "EXIF" of the built-in reader's "EXIF ISO"),
// and its tag name.
std::pair<QString, QString> splitKey(const QString &key) {
    // A colon wins over a space, so a tag name may itself contain spaces: "A:B C" gives "A" and "B
    // C", while "EXIF ISO" has no colon and gives "EXIF" and "ISO".
    qsizetype at = key.indexOf(u':');
    if (at < 0) at = key.indexOf(u' ');
    // Without a separator, or with one as the first character, there is no group name to take, so
    // the key goes whole under "Other".
    if (at <= 0) return {trc("MetadataPanel", "Other"), key};
    return {key.left(at), key.mid(at + 1)};
}

}  // namespace

// Builds the summary as label and value pairs in display order. Rows without a value are left out,
// so an empty map gives an empty list unless a position is found.
QList<std::pair<QString, QString>> photoSummary(const OrderedMap &metadata) {
    // The first value of any of the tags, whatever its group.
    const auto first = [&](std::initializer_list<const char *> tags) -> QString {
        // The tags are the outer loop, so their order is the priority: DateTimeOriginal is taken
        // even when CreateDate comes earlier in the metadata. Blank values are passed over and the
        // search goes on.
        for (const char *tag : tags)
            for (const auto &[key, value] : metadata)
                if (splitKey(key).second.compare(QLatin1String(tag), Qt::CaseInsensitive) == 0 &&
                    !text::trim(value).isEmpty())
                    return value;
        return {};
    };
    QList<std::pair<QString, QString>> out;
    const auto add = [&](const QString &label, const QString &value) {
        // Drops blank rows here, so callers can pass whatever they found without checking it.
        if (!text::trim(value).isEmpty()) out.append({label, value});
    };
    add(trc("MetadataPanel", "Date taken"), first({"DateTimeOriginal", "CreateDate"}));
    // A model that already begins with the make is shown alone: "Abc" and "ABC 100" give "ABC
    // 100", not "Abc ABC 100". An empty make counts as a prefix, so the model stands alone then
    // too; with an empty model, trimming leaves the make.
    const QString make = first({"Make"}), model = first({"Model"});
    add(trc("MetadataPanel", "Camera"),
        model.startsWith(make, Qt::CaseInsensitive) ? model : text::trim(make + u' ' + model));
    add(trc("MetadataPanel", "Lens"), first({"LensModel", "LensID", "Lens"}));
    // The parts found are joined in a fixed order, as in "1/250 s, f/2.8, ISO 100, 50 mm"; missing
    // ones leave no gap or stray comma.
    QStringList exposure;
    if (const QString shutter = first({"ExposureTime", "ShutterSpeed"}); !shutter.isEmpty())
        exposure << shutter + QStringLiteral(" s");
    if (const QString aperture = first({"FNumber", "Aperture"}); !aperture.isEmpty())
        exposure << QStringLiteral("f/") + aperture;
    if (const QString iso = first({"ISO", "ISOSpeedRatings"}); !iso.isEmpty()) exposure << QStringLiteral("ISO ") + iso;
    if (const QString focal = first({"FocalLength"}); !focal.isEmpty()) exposure << focal;
    add(trc("MetadataPanel", "Exposure"), exposure.join(QStringLiteral(", ")));
    QString size = first({"ImageSize"});
    // Falls back to width and height, and only when both are known, since half a size would
    // mislead.
    if (size.isEmpty()) {
        const QString w = first({"ImageWidth", "ExifImageWidth", "PixelXDimension"}),
                      h = first({"ImageHeight", "ExifImageHeight", "PixelYDimension"});
        if (!w.isEmpty() && !h.isEmpty()) size = w + u'x' + h;
    }
    // The file size follows the dimensions, as in "6000x4000, 24 MB", or makes up the row alone
    // when there are none.
    if (const QString bytes = first({"FileSize"}); !bytes.isEmpty())
        size = size.isEmpty() ? bytes : size + QStringLiteral(", ") + bytes;
    add(trc("MetadataPanel", "Size"), size);
    add(trc("MetadataPanel", "Title"), first({"Title", "ObjectName", "ImageDescription"}));
    add(trc("MetadataPanel", "Creator"), first({"Creator", "Artist", "By-line"}));
    add(trc("MetadataPanel", "Keywords"), first({"Subject", "Keywords"}));
    if (const std::optional<GeoPoint> at = photoPosition(metadata))
        add(trc("MetadataPanel", "Position"), positionText(*at));
    return out;
}

MetadataPanel::MetadataPanel(QWidget *parent) : QFrame(parent) {
    setObjectName(QStringLiteral("MetadataSidePanel"));
    setProperty("outlined", true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 8, 8);
    layout->setSpacing(4);
    placeholder_ = label(trc("MetadataPanel", "Hover or select a photo to view full metadata."),
                         QStringLiteral("supporting"), this);
    placeholder_->setAlignment(Qt::AlignCenter);
    placeholder_->setWordWrap(true);
    title_ = label(trc("MetadataPanel", "Metadata"), QStringLiteral("title"), this);
    fileName_ = new ElidedLabel(QString(), this);
    fileName_->setProperty("role", QStringLiteral("small"));
    // What a photographer reads first, then every tag folded by its group.
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("MetadataSummary"));
    summary_->setWordWrap(true);
    // The format is fixed to rich text rather than guessed from the content, so whatever goes in
    // from metadata must be HTML-escaped first.
    summary_->setTextFormat(Qt::RichText);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    templateValues_ = new QLabel(this);
    templateValues_->setObjectName(QStringLiteral("TemplateValues"));
    templateValues_->setWordWrap(true);
    templateValues_->setTextFormat(Qt::RichText);
    templateValues_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    templateValues_->hide();
    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("MetadataList"));
    tree_->setAccessibleName(trc("MetadataPanel", "All metadata"));
    tree_->setColumnCount(2);
    tree_->setHeaderHidden(true);
    tree_->setFrameShape(QFrame::NoFrame);
    tree_->setRootIsDecorated(true);
    tree_->setUniformRowHeights(true);
    tree_->setTextElideMode(Qt::ElideRight);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->header()->setStretchLastSection(true);
    tree_->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    currentCellOnlyWhileFocused(tree_);
    // The placeholder and the tree both have stretch 1 but are never visible together, so
    // whichever is shown takes the spare height.
    layout->addWidget(placeholder_, 1);
    layout->addWidget(title_);
    layout->addWidget(fileName_);
    layout->addSpacing(6);
    layout->addWidget(summary_);
    layout->addSpacing(6);
    layout->addWidget(templateValues_);
    map_ = new MapView(this);
    map_->setObjectName(QStringLiteral("PhotoMap"));
    map_->setAccessibleName(trc("MetadataPanel", "Where the photo was taken"));
    map_->setFixedHeight(150);
    map_->hide();
    layout->addWidget(map_);
    layout->addWidget(tree_, 1);
    // Starts in the empty state. It has to come last, because showPhoto touches the widgets
    // created above.
    showPhoto(std::nullopt);
}

// Shows a photo, or the placeholder for none. Cheap to call repeatedly: a photo already drawn with
// the same metadata is left alone.
void MetadataPanel::showPhoto(const std::optional<PhotoItem> &photo) {
    placeholder_->setVisible(!photo);
    for (QWidget *w : std::initializer_list<QWidget *>{title_, fileName_, summary_, tree_}) w->setVisible(bool(photo));
    if (!photo) {
        map_->hide();
        shown_.reset();
        return;
    }
    fileName_->setFullText(photo->fileName);
    // (Shown again once the place names and the map are in.)
    const bool withPlaces = PlaceIndex::ifLoaded() && worldOutlinesIfLoaded();
    // Metadata is compared as well as the path, since the same photo can come back with more tags
    // read. Skipping the redraw matters because setEntries clears the tree, and with it the groups
    // the user unfolded.
    if (shown_ && shown_->path == photo->path && shown_->fullMetadata == photo->fullMetadata && !themeChanged_ &&
        withPlaces_ == withPlaces)
        return;
    shown_ = photo;
    themeChanged_ = false;
    // True once both the place index and the outlines are loaded. Their arrival redraws nothing by
    // itself; the next showPhoto call sees the difference.
    withPlaces_ = withPlaces;
    setEntries(*photo);
}

void MetadataPanel::showTemplateValues(const QString &templateName, const QList<std::pair<QString, QString>> &values,
                                       const OrderedMap &tagsFound) {
    const bool shown = !templateName.isEmpty() && !values.isEmpty() && shown_;
    // Set ahead of the comparison below, because a photo may have come or gone while the
    // template's values stayed the same.
    templateValues_->setVisible(shown);
    if (templateName == templateName_ && values == templateRows_ && tagsFound == tagsFound_) return;
    templateName_ = templateName;
    templateRows_ = values;
    tagsFound_ = tagsFound;
    // The label is hidden by now, so its old text can stay.
    if (templateName.isEmpty()) return;
    const ColorScheme &s = theme::current();
    QString html =
        QStringLiteral("<p style=\"margin:0 0 4px 0\"><b>%1</b></p><table cellspacing=\"0\" cellpadding=\"1\">")
            .arg(trc("MetadataPanel", "With \"%1\"").arg(templateName).toHtmlEscaped());
    // A blank value is shown as "Preserve existing". That text carries its own markup and is left
    // unescaped, unlike keys and values. Passing the three strings to one arg() call keeps a "%1"
    // inside a value from being taken for a placeholder.
    for (const auto &[key, value] : values)
        html += QStringLiteral("<tr><td style=\"color:%1; padding-right:10px\">%2</td><td>%3</td></tr>")
                    .arg(s.onSurfaceVariant.name(), key.toHtmlEscaped(),
                         text::trim(value).isEmpty() ? trc("MetadataPanel", "<i>Preserve existing</i>")
                                                     : value.toHtmlEscaped());
    html += QStringLiteral("</table>");
    // Which tag each lookup reads, so that the exact name can be written.
    for (const QString &line : foundLines())
        html += QStringLiteral("<p style=\"margin:2px 0 0 0; color:%1\">%2</p>")
                    .arg(s.onSurfaceVariant.name(), line.toHtmlEscaped());
    templateValues_->setText(html);
    templateValues_->setAccessibleName(trc("MetadataPanel", "Values of \"%1\" for this photo").arg(templateName));
}

// Redraws both parts in the new colours. With no photo shown, the flag stays set until the next
// one is drawn.
void MetadataPanel::themeChanged() {
    themeChanged_ = true;
    if (shown_) showPhoto(shown_);
    // Emptying the stored name makes it differ from the one passed, so showTemplateValues does not
    // return early. Rows and tags are passed as copies because it assigns to those same members.
    const QString name = std::exchange(templateName_, QString());
    showTemplateValues(name, QList(templateRows_), OrderedMap(tagsFound_));
}

// One line per lookup, shared by the label and text(). A lookup "ISO" that found "EXIF:ISO" gives
// "{metadata:ISO} reads EXIF:ISO"; an empty tag means nothing was found.
QStringList MetadataPanel::foundLines() const {
    QStringList lines;
    for (const auto &[key, tag] : tagsFound_) {
        if (tag.isEmpty())
            //: Do not translate {metadata:%1}
            lines << trc("MetadataPanel", "{metadata:%1} finds nothing").arg(key);
        else
            //: Do not translate {metadata:%1}
            lines << trc("MetadataPanel", "{metadata:%1} reads %2").arg(key, tag);
    }
    return lines;
}

QString MetadataPanel::text() const {
    QStringList lines;
    for (const auto &[label, value] : summaryRows_) lines << label + QStringLiteral(": ") + value;
    // Visibility is asked relative to the panel, so the values are included even while the panel
    // itself is not on screen.
    if (templateValues_->isVisibleTo(this)) {
        lines << trc("MetadataPanel", "With \"%1\"").arg(templateName_);
        for (const auto &[key, value] : templateRows_) lines << QStringLiteral("  %1 = %2").arg(key, value);
        for (const QString &line : foundLines()) lines << QStringLiteral("  ") + line;
    }
    for (int g = 0; g < tree_->topLevelItemCount(); ++g) {
        const QTreeWidgetItem *group = tree_->topLevelItem(g);
        // The heading carries its count, so the tag lines take the bare group name from the item's
        // data: "EXIF (1)" is followed by "EXIF:ISO = 100". The "No metadata found." row has no
        // children and gives just its own line.
        lines << group->text(0);
        for (int i = 0; i < group->childCount(); ++i)
            lines << QStringLiteral("  %1:%2 = %3")
                         .arg(group->data(0, Qt::UserRole).toString(), group->child(i)->text(0),
                              group->child(i)->text(1));
    }
    return lines.join(u'\n');
}

void MetadataPanel::setEntries(const PhotoItem &photo) {
    const OrderedMap &metadata = photo.fullMetadata;
    summaryRows_ = photoSummary(metadata);
    // The built-in reader's summary has what its keys give (author, GPS) when the list above lacks it.
    for (const auto &[label, value] : photo.metadataSummary) {
        if (label == QLatin1String("Tags")) continue;
        // The reader's English labels are mapped to the translated ones photoSummary uses;
        // otherwise the check below would miss the match and list the same fact twice.
        const QString shown = label == QLatin1String("Author")  ? trc("MetadataPanel", "Creator")
                              : label == QLatin1String("Date")  ? trc("MetadataPanel", "Date taken")
                              : label == QLatin1String("Title") ? trc("MetadataPanel", "Title")
                                                                : label;
        // A row already present wins, so these values fill gaps and replace nothing.
        if (std::none_of(summaryRows_.begin(), summaryRows_.end(), [&](const auto &r) { return r.first == shown; }))
            summaryRows_.append({shown, value});
    }
    // Where it was taken: its place, and on a map.
    const std::optional<GeoPoint> at = photoPosition(metadata);
    // The row is left out while the place index is not loaded, or when it finds no place for the
    // position.
    if (at)
        if (const auto places = PlaceIndex::ifLoaded())
            if (const std::optional<Place> place = places->nearest(*at))
                summaryRows_.append({trc("MetadataPanel", "Place"), placeText(*place)});
    const ColorScheme &s = theme::current();
    QString html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"1\">");
    for (const auto &[label, value] : summaryRows_)
        html += QStringLiteral("<tr><td style=\"color:%1; padding-right:10px\">%2</td><td>%3</td></tr>")
                    .arg(s.onSurfaceVariant.name(), label.toHtmlEscaped(), value.toHtmlEscaped());
    html += QStringLiteral("</table>");
    summary_->setText(summaryRows_.isEmpty() ? QString() : html);
    summary_->setVisible(!summaryRows_.isEmpty());
    map_->setVisible(at.has_value());
    if (at) {
        map_->setOutlines(worldOutlinesIfLoaded());
        map_->setMarkers({{*at, true}});
    }
    summary_->setAccessibleName(trc("MetadataPanel", "Summary"));

    tree_->clear();
    // The summary above may still have rows here, taken from the reader's own summary.
    if (metadata.isEmpty()) {
        tree_->addTopLevelItem(new QTreeWidgetItem(QStringList{trc("MetadataPanel", "No metadata found.")}));
        return;
    }
    // The groups in the order they first appear, each folded, holding its tags in order.
    QList<QTreeWidgetItem *> groups;
    // The hash finds a group by name, while the list keeps the order of first appearance, which a
    // QHash does not.
    QHash<QString, QTreeWidgetItem *> byName;
    for (const auto &[key, value] : metadata) {
        if (isBookkeeping(key)) continue;
        const auto [group, tag] = splitKey(key);
        // A reference into the hash: a new group starts as a null pointer, and assigning to it
        // below stores the item for the tags that follow.
        QTreeWidgetItem *&item = byName[group];
        if (!item) {
            item = new QTreeWidgetItem;
            // The bare name is kept apart from the visible text, which gets a count later; text()
            // relies on it.
            item->setData(0, Qt::UserRole, group);
            item->setFirstColumnSpanned(true);
            groups << item;
        }
        // Giving the group as parent both places the entry under it and makes the group its owner.
        auto *entry = new QTreeWidgetItem(item, QStringList{tag, value});
        // Long values are elided in the row, so the tooltip gives them whole.
        entry->setToolTip(1, value);
        entry->setData(0, Qt::AccessibleTextRole, tag + QStringLiteral(": ") + value);
    }
    // Headings wait until all tags are sorted in, when the counts are final.
    for (QTreeWidgetItem *group : groups) {
        group->setText(0,
                       QStringLiteral("%1 (%2)").arg(group->data(0, Qt::UserRole).toString()).arg(group->childCount()));
        // The group's row spans both columns; a screen reader still meets its second cell.
        group->setData(1, Qt::AccessibleTextRole, trc("MetadataPanel", "%1 tags").arg(group->childCount()));
    }
    // From here the tree owns the groups; the next clear() deletes them with their entries.
    tree_->addTopLevelItems(groups);
    // Spanning is a setting of the view, so it takes effect only once the items are in the tree.
    for (QTreeWidgetItem *group : groups) group->setFirstColumnSpanned(true);
    // The tag column gets two fifths of the width but at least 90 pixels: 300 gives 120, while 200
    // would give 80 and is raised to 90.
    tree_->setColumnWidth(0, std::max(90, tree_->viewport()->width() * 2 / 5));
}
