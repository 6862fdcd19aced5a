/*
 * Lays a template's fields over a photo's metadata and picks from the result the title a new name
 * takes. The overlay comes first; the title search then reads the map it returns, and previewTitle
 * adds fallbacks down to the file name. The variant given to each step decides the alias keys in
 * the first and how strictly keys match in the second. Nothing is kept between calls.
 */
#include "utils/template_resolution.h"

#include "utils/rename_pattern.h"
#include "utils/text.h"

#include <QStringList>

namespace {

QStringList aliasesFor(const QString &segment, ResolutionVariant variant) {
    const QString s = segment.toLower();
    if (variant != ResolutionVariant::batchApply)
        return s == QLatin1String("creator") ? QStringList{QStringLiteral("author")} : QStringList{};
    // The segment itself comes back in lower case beside the alias, so after "XMP.Creator" a
    // lookup spelled "creator" finds the value too.
    if (s == QLatin1String("creator")) return {QStringLiteral("author"), QStringLiteral("creator")};
    if (s == QLatin1String("headline")) return {QStringLiteral("headline")};
    if (s == QLatin1String("description") || s == QLatin1String("caption")) return {QStringLiteral("description")};
    if (s == QLatin1String("keywords") || s == QLatin1String("subject")) return {QStringLiteral("keywords")};
    if (s == QLatin1String("copyright") || s == QLatin1String("copyrightnotice")) return {QStringLiteral("copyright")};
    return {};
}

bool isBlank(const QString &value) { return text::trim(value).isEmpty(); }

}  // namespace

OrderedMap resolveTemplateMetadata(const OrderedMap &photoMetadata, const OrderedMap *fields,
                                   ResolutionVariant variant) {
    OrderedMap resolved = photoMetadata;
    if (!fields) return resolved;
    for (const auto &[rawKey, rawValue] : *fields) {
        const QString value = text::trim(rawValue);
        if (value.isEmpty()) continue;
        const QString key = text::trim(rawKey);
        // Without a dot lastIndexOf gives -1, so the segment is the whole key. "XMP.Creator" is
        // set as "XMP.Creator", "Creator" and "XMP Creator".
        const QString segment = key.mid(key.lastIndexOf(u'.') + 1);
        resolved.set(key, value);
        resolved.set(segment, value);
        resolved.set(QString(key).replace(u'.', u' '), value);
        for (const QString &alias : aliasesFor(segment, variant)) resolved.set(alias, value);
    }
    return resolved;
}

std::optional<QString> resolvedTitle(const OrderedMap &resolved, ResolutionVariant variant) {
    for (const QString &candidate : {QStringLiteral("XMP.Title"), QStringLiteral("Title")}) {
        if (const QString *exact = resolved.find(candidate); exact && !isBlank(*exact)) return *exact;
        // The other variants go on to a scan that ignores case, so a key "xmp.title" is found
        // before a plain "Title" is tried.
        if (variant == ResolutionVariant::previewPanel) continue;
        for (const auto &[key, value] : resolved) {
            if (key.compare(candidate, Qt::CaseInsensitive) == 0 && !isBlank(value)) return value;
        }
    }
    return std::nullopt;
}

QString previewTitle(const OrderedMap &resolved, const OrderedMap &summary, const QString &fileName,
                     ResolutionVariant variant) {
    if (auto title = resolvedTitle(resolved, variant)) return *title;
    if (const QString *title = summary.find(QStringLiteral("Title")); title && !isBlank(*title)) return *title;
    return pathtext::withoutExtension(fileName);
}

bool batchNamesUsePhotoMetadata(const QString &pattern, const OrderedMap &fields) {
    // Photo keys come before the template's in the resolved map, so only the exact "XMP.Title",
    // which the title is looked up under first, is the template's whatever the photo holds.
    const OrderedMap overlay = resolveTemplateMetadata({}, &fields, ResolutionVariant::batchApply);
    // A template that holds only "Title" does not fix the title: a photo's own "XMP.Title" would
    // be found before it, so {title} could still differ from photo to photo.
    const QString *title = overlay.find(QStringLiteral("XMP.Title"));
    const bool titleFixed = title && !isBlank(*title);
    if (!titleFixed && pattern.contains(QStringLiteral("{title}"))) return true;
    return renamePatternLooksUpMetadata(pattern, titleFixed ? *title : QString());
}
