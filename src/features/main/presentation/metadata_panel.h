#pragma once

#include "models/photo_item.h"

#include <QFrame>
#include <QList>
#include <optional>

class ElidedLabel;
class MapView;
class QLabel;
class QTreeWidget;

// What the metadata panel leads with, from a photo's metadata (any group): date taken, camera,
// lens, exposure, size, title, creator, keywords, position; each when the photo has it.
QList<std::pair<QString, QString>> photoSummary(const OrderedMap &metadata);

// The focused photo's metadata beside the photos: what a photographer reads first, then every tag
// folded by its group (without ExifTool's own bookkeeping).
class MetadataPanel : public QFrame {
public:
    explicit MetadataPanel(QWidget *parent = nullptr);
    // The photo shown, or none (a hint then asks for one).
    void showPhoto(const std::optional<PhotoItem> &photo);
    // What the chosen template would write into the photo shown, its tokens filled in; nothing
    // without a template.
    // `tagsFound`: the tag each {metadata:<key>} of the rule and the template finds ("" for none).
    void showTemplateValues(const QString &templateName, const QList<std::pair<QString, QString>> &values,
                            const OrderedMap &tagsFound);
    void themeChanged();
    // What the panel shows, as text: the summary's lines, the template's values, then each group
    // and its tags.
    QString text() const;

private:
    void setEntries(const PhotoItem &photo);

    QLabel *placeholder_;
    QLabel *title_;
    ElidedLabel *fileName_;
    QLabel *summary_;
    QLabel *templateValues_;
    QTreeWidget *tree_;
    MapView *map_;
    QList<std::pair<QString, QString>> summaryRows_;
    QString templateName_;
    QList<std::pair<QString, QString>> templateRows_;
    OrderedMap tagsFound_;
    // "{metadata:Description} reads ICC_Profile:ProfileDescription", one per lookup.
    QStringList foundLines() const;
    std::optional<PhotoItem> shown_;
    bool themeChanged_ = false;
    bool withPlaces_ = false;
};
