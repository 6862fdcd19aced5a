/*
 * Turns a template's field keys into ExifTool tag names and shapes field values to suit those
 * tags. tagsForField looks a key up in a fixed table and otherwise builds one tag from the key
 * itself, which must pass a check of its form and one against tags that act on the file. For a
 * list tag, listItems cuts the value into items, relying on keywordsOf for keywords; xmpEquivalent
 * leads EXIF and IPTC tags to their XMP property. The tables are local statics, filled on first
 * use and not changed afterwards.
 */
#include "services/metadata_tag_mapper.h"

#include "utils/text.h"

#include <QHash>
#include <QRegularExpression>
#include <utility>
#include <vector>

namespace {

using Row = std::pair<QString, QStringList>;

// Each field's places, as the IPTC Photo Metadata Standard and the Metadata Working Group's
// guidelines map them: a field that EXIF, IPTC and XMP all hold is written into all three, so that
// readers preferring any of them read the same.
const std::vector<Row> &table() {
    static const QStringList copyright{"XMP-dc:Rights", "EXIF:Copyright", "IPTC:CopyrightNotice"};
    static const QStringList creator{"XMP-dc:Creator", "EXIF:Artist", "IPTC:By-line"};
    static const QStringList keywords{"XMP-dc:Subject", "XMP-lr:HierarchicalSubject", "IPTC:Keywords"};
    static const QStringList description{"XMP-dc:Description", "EXIF:ImageDescription", "IPTC:Caption-Abstract"};
    // A key here must be in lower case and without spaces, the form normalize gives, or
    // tagsForField never finds it. The tags of a row are returned as they stand, without the
    // checks made on other keys.
    static const std::vector<Row> rows{
        {"xmp.copyright", copyright},
        {"xmp.rights", copyright},
        {"xmp.creator", creator},
        {"xmp.author", creator},
        {"xmp.keywords", keywords},
        {"xmp.subject", {"XMP-dc:Subject", "XMP-lr:HierarchicalSubject"}},
        {"xmp.description", description},
        {"xmp.title", {"XMP-dc:Title", "IPTC:ObjectName"}},
        {"xmp.headline", {"XMP-photoshop:Headline", "IPTC:Headline"}},
        {"xmp.creatorcontactinfo", {"XMP-iptcCore:CreatorWorkEmail"}},
        {"xmp.credit", {"XMP-photoshop:Credit", "IPTC:Credit"}},
        {"xmp.source", {"XMP-photoshop:Source", "IPTC:Source"}},
        {"xmp.instructions", {"XMP-photoshop:Instructions", "IPTC:SpecialInstructions"}},
        {"xmp.usageterms", {"XMP-xmpRights:UsageTerms"}},
        {"xmp.jobidentifier", {"XMP-photoshop:TransmissionReference", "IPTC:OriginalTransmissionReference"}},
        {"xmp.event", {"XMP-iptcExt:Event"}},
        {"xmp.personinimage", {"XMP-iptcExt:PersonInImage"}},
        {"xmp.location", {"XMP-iptcCore:Location", "IPTC:Sub-location"}},
        {"xmp.city", {"XMP-photoshop:City", "IPTC:City"}},
        {"xmp.state", {"XMP-photoshop:State", "IPTC:Province-State"}},
        {"xmp.country", {"XMP-photoshop:Country", "IPTC:Country-PrimaryLocationName"}},
        {"xmp.countrycode", {"XMP-iptcCore:CountryCode", "IPTC:Country-PrimaryLocationCode"}},
        {"xmp.rating", {"XMP-xmp:Rating"}},
        {"xmp.label", {"XMP-xmp:Label"}},
        {"exif.datetimeoriginal", {"EXIF:DateTimeOriginal"}},
        {"exif.iso", {"EXIF:ISO"}},
        {"exif.fnumber", {"EXIF:FNumber"}},
        {"exif.focallength", {"EXIF:FocalLength"}},
        {"exif.make", {"EXIF:Make"}},
        {"exif.model", {"EXIF:Model"}},
        {"exif.lensmodel", {"EXIF:LensModel"}},
        {"exif.exposuretime", {"EXIF:ExposureTime"}},
        {"exif.flash", {"EXIF:Flash"}},
        {"exif.whitebalance", {"EXIF:WhiteBalance"}},
        {"iptc.keywords", {"IPTC:Keywords", "XMP-dc:Subject", "XMP-lr:HierarchicalSubject"}},
        {"iptc.caption", {"IPTC:Caption-Abstract", "XMP-dc:Description", "EXIF:ImageDescription"}},
        {"iptc.copyrightnotice", {"IPTC:CopyrightNotice", "XMP-dc:Rights", "EXIF:Copyright"}},
        {"iptc.creator", {"IPTC:By-line", "XMP-dc:Creator", "EXIF:Artist"}},
        {"iptc.creatorjobtitle", {"IPTC:By-lineTitle", "XMP-photoshop:AuthorsPosition"}},
        {"iptc.headline", {"IPTC:Headline", "XMP-photoshop:Headline"}},
    };
    return rows;
}

// A tag's place in the XMP of a sidecar, keyed by "<family>:<lower-case name>" (families as the
// groups' names start: EXIF also for IFD0 and ExifIFD).
const QHash<QString, QString> &xmpTable() {
    // Several tags lead to one property: iptc:by-line and exif:artist both give XMP-dc:Creator, so
    // the way back from a property to a tag is not unique.
    static const QHash<QString, QString> rows{
        {"iptc:objectname", "XMP-dc:Title"},
        {"iptc:caption-abstract", "XMP-dc:Description"},
        {"exif:imagedescription", "XMP-dc:Description"},
        {"iptc:keywords", "XMP-dc:Subject"},
        {"exif:artist", "XMP-dc:Creator"},
        {"iptc:by-line", "XMP-dc:Creator"},
        {"iptc:copyrightnotice", "XMP-dc:Rights"},
        {"exif:copyright", "XMP-dc:Rights"},
        {"iptc:headline", "XMP-photoshop:Headline"},
        {"iptc:by-linetitle", "XMP-photoshop:AuthorsPosition"},
        {"iptc:credit", "XMP-photoshop:Credit"},
        {"iptc:source", "XMP-photoshop:Source"},
        {"iptc:city", "XMP-photoshop:City"},
        {"iptc:province-state", "XMP-photoshop:State"},
        {"iptc:country-primarylocationname", "XMP-photoshop:Country"},
        {"iptc:specialinstructions", "XMP-photoshop:Instructions"},
        {"iptc:writer-editor", "XMP-photoshop:CaptionWriter"},
        {"iptc:datecreated", "XMP-photoshop:DateCreated"},
        {"iptc:sub-location", "XMP-iptcCore:Location"},
        {"iptc:country-primarylocationcode", "XMP-iptcCore:CountryCode"},
        {"iptc:originaltransmissionreference", "XMP-photoshop:TransmissionReference"},
        {"exif:datetimeoriginal", "XMP-exif:DateTimeOriginal"},
        {"exif:createdate", "XMP-xmp:CreateDate"},
        {"exif:modifydate", "XMP-xmp:ModifyDate"},
        {"exif:iso", "XMP-exif:ISO"},
        {"exif:fnumber", "XMP-exif:FNumber"},
        {"exif:focallength", "XMP-exif:FocalLength"},
        {"exif:exposuretime", "XMP-exif:ExposureTime"},
        {"exif:exposureprogram", "XMP-exif:ExposureProgram"},
        {"exif:exposurecompensation", "XMP-exif:ExposureCompensation"},
        {"exif:meteringmode", "XMP-exif:MeteringMode"},
        {"exif:whitebalance", "XMP-exif:WhiteBalance"},
        {"exif:flash", "XMP-exif:Flash"},
        {"exif:make", "XMP-tiff:Make"},
        {"exif:model", "XMP-tiff:Model"},
        {"exif:orientation", "XMP-tiff:Orientation"},
        {"exif:software", "XMP-tiff:Software"},
        {"exif:lensmodel", "XMP-exifEX:LensModel"},
        {"exif:lensmake", "XMP-exifEX:LensMake"},
        {"exif:serialnumber", "XMP-exifEX:BodySerialNumber"},
        {"exif:ownername", "XMP-exifEX:CameraOwnerName"},
    };
    return rows;
}

// An optional group and a tag name, each of letters, digits, '-' and '_', starting with a letter
// or digit (a leading '-' would read as an option); the name may end in '#' (the numeric form).
bool isPlainTagName(const QString &tag) {
    // The pattern has to match the whole string, or a good piece inside a bad one would do.
    // "XMP:Rating#" passes; "-Rating", "A:B:C" and "Rating=5" do not.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("(?:[A-Za-z0-9][A-Za-z0-9_-]*:)?[A-Za-z0-9][A-Za-z0-9_-]*#?")));
    return pattern.match(tag).hasMatch();
}

// ExifTool's tags that act on the file itself (rename, move, link, re-date, re-permission, system
// attributes), the groups that hold them, the "all" wildcard, and the geotagging tags that make
// ExifTool open a file named by the value. Matched case-insensitively, as ExifTool does.
bool isFileSystemTag(const QString &tag) {
    const qsizetype colon = tag.indexOf(u':');
    const QString group = colon < 0 ? QString() : tag.left(colon).toLower();
    QString name = tag.mid(colon + 1).toLower();
    if (name.endsWith(u'#')) name.chop(1);
    static const QStringList blockedGroups{"file", "system", "macos", "windows"};
    static const QStringList blockedNames{"directory", "hardlink", "symlink",        "testname", "geotag",
                                          "geosync",   "geotime",  "zoneidentifier", "all"};
    // Prefixes are tested whatever the group is, so "XMP:FileName" is refused as well as
    // "FileName".
    static const QStringList blockedPrefixes{"file", "mditem", "xattr"};
    if (blockedGroups.contains(group) || blockedNames.contains(name)) return true;
    for (const QString &prefix : blockedPrefixes)
        if (name.startsWith(prefix)) return true;
    return false;
}

}  // namespace

// Only the space character goes: "XMP.Creator Contact Info" becomes "xmp.creatorcontactinfo",
// while a tab would stay and match no row.
QString MetadataTagMapper::normalize(const QString &key) {
    QString out = key;
    out.remove(u' ');
    return out.toLower();
}

QStringList MetadataTagMapper::tagsForField(const QString &key) const {
    const QString normalized = normalize(key);
    for (const Row &row : table())
        if (row.first == normalized) return row.second;
    // Only the first dot separates group and name, and the key keeps its case: "EXIF.GPS Altitude"
    // becomes "EXIF:GPSAltitude". A second dot stays in the name and fails the pattern, so the
    // field writes nothing.
    QString tag = key;
    const qsizetype dot = tag.indexOf(u'.');
    if (dot >= 0) tag[dot] = u':';
    tag.remove(u' ');
    // Both checks look at the finished tag, because taking out spaces can form a refused name:
    // "XMP.File Name" ends as "XMP:FileName". isFileSystemTag splits at the first colon and relies
    // on isPlainTagName to rule out a second.
    if (!isPlainTagName(tag) || isFileSystemTag(tag)) return {};
    return {tag};
}

bool MetadataTagMapper::isListTag(const QString &tag) {
    const QString lower = tag.toLower();
    return lower.contains(QLatin1String("keywords")) || lower.contains(QLatin1String("subject")) ||
           lower.endsWith(QLatin1String("personinimage"));
}

QStringList MetadataTagMapper::keywordsOf(const QString &value) {
    QStringList out;
    // An odd count means that a quote is only a character, as in 5" disc, Lisbon, which gives 5"
    // disc and Lisbon. A value without quotes counts as paired, which changes nothing.
    const bool paired = value.count(u'"') % 2 == 0;
    QString item;
    bool quoted = false;
    // Ends the current item. It is trimmed before the quotes are looked for, since a space after
    // the comma would hide them, and again inside them. Quotes that do not enclose the whole item
    // stay part of the keyword.
    auto take = [&] {
        QString keyword = text::trim(item);
        if (paired && keyword.size() >= 2 && keyword.startsWith(u'"') && keyword.endsWith(u'"'))
            keyword = text::trim(keyword.mid(1, keyword.size() - 2));
        if (!keyword.isEmpty()) out << keyword;
        item.clear();
    };
    for (const QChar c : value) {
        if (c == u'"' && paired) quoted = !quoted;
        if (c == u',' && !quoted) {
            take();
            continue;
        }
        item += c;
    }
    // No comma follows the last keyword, so it is taken here. An empty value adds nothing and
    // gives an empty list.
    take();
    return out;
}

QStringList MetadataTagMapper::listItems(const QString &tag, const QString &value) {
    // Other lists are split at every comma, with no meaning for quotes and repeats kept: "Ann,
    // Bob, Ann" gives three items.
    if (!isKeywordList(tag)) {
        QStringList items;
        for (const QString &item : value.split(u','))
            if (const QString trimmed = text::trim(item); !trimmed.isEmpty()) items << trimmed;
        return items;
    }
    QStringList out;
    for (const QString &keyword : keywordsOf(value)) {
        // Empty levels drop out: "Places | Portugal||Lisbon" has the levels Places, Portugal and
        // Lisbon. A keyword of bars alone has none and is skipped, so that no empty item is
        // written.
        QStringList levels;
        for (const QString &level : keyword.split(u'|'))
            if (const QString trimmed = text::trim(level); !trimmed.isEmpty()) levels << trimmed;
        if (levels.isEmpty()) continue;
        if (isHierarchicalList(tag)) {
            if (const QString path = levels.join(u'|'); !out.contains(path)) out << path;
            continue;
        }
        // Levels shared by several paths come once, in order of first appearance:
        // "Places|Portugal, Places|Spain" gives Places, Portugal, Spain. The comparison minds
        // case, so "lisbon" and "Lisbon" both stay.
        for (const QString &level : levels)
            if (!out.contains(level)) out << level;
    }
    return out;
}

bool MetadataTagMapper::isKeywordList(const QString &tag) {
    const QString lower = tag.toLower();
    return lower.contains(QLatin1String("keywords")) || lower.contains(QLatin1String("subject"));
}

bool MetadataTagMapper::isHierarchicalList(const QString &tag) {
    return tag.toLower().endsWith(QLatin1String("hierarchicalsubject"));
}

// Bytes, not characters: in UTF-8 a letter such as é takes two, so a by-line of 32 bytes holds at
// most 16 of them.
std::optional<int> MetadataTagMapper::iptcMaxBytes(const QString &tag) {
    // The lengths the IPTC Information Interchange Model allows its datasets.
    static const QHash<QString, int> limits{
        {"objectname", 64},
        {"keywords", 64},
        {"caption-abstract", 2000},
        {"by-line", 32},
        {"by-linetitle", 32},
        {"copyrightnotice", 128},
        {"headline", 256},
        {"credit", 32},
        {"source", 32},
        {"specialinstructions", 256},
        {"originaltransmissionreference", 32},
        {"sub-location", 32},
        {"city", 32},
        {"province-state", 32},
        {"country-primarylocationname", 64},
        {"country-primarylocationcode", 3},
        {"writer-editor", 32},
    };
    const qsizetype colon = tag.indexOf(u':');
    if (colon < 0 || !tag.left(colon).toLower().startsWith(QLatin1String("iptc"))) return std::nullopt;
    const auto it = limits.constFind(tag.mid(colon + 1).toLower());
    if (it == limits.constEnd()) return std::nullopt;
    return *it;
}

bool MetadataTagMapper::isIptcTag(const QString &tag) {
    const qsizetype colon = tag.indexOf(u':');
    return colon > 0 && tag.left(colon).toLower().startsWith(QLatin1String("iptc"));
}

std::optional<QString> MetadataTagMapper::xmpEquivalent(const QString &tag) {
    const qsizetype colon = tag.indexOf(u':');
    const QString group = colon < 0 ? QString() : tag.left(colon).toLower();
    if (group.startsWith(QLatin1String("xmp"))) return tag;
    QString name = tag.mid(colon + 1);
    const bool numeric = name.endsWith(u'#');
    if (numeric) name.chop(1);
    // The EXIF groups fold into one family: "IFD0:Artist" is looked up as "exif:artist" and gives
    // "XMP-dc:Creator". A tag without a group is looked up as ":artist" and finds nothing.
    const QString family = isExifTag(tag) ? QStringLiteral("exif") : group;
    const auto it = xmpTable().constFind(family + u':' + name.toLower());
    if (it == xmpTable().constEnd()) return std::nullopt;
    return numeric ? *it + u'#' : *it;
}

bool MetadataTagMapper::isExifTag(const QString &tag) {
    // Group names are compared whole, not by their start as for IPTC. A GPS position counts as
    // EXIF here, although xmpTable has no row for it.
    static const QStringList groups{"exif", "ifd0", "ifd1", "exififd", "subifd", "gps", "interopifd"};
    const qsizetype colon = tag.indexOf(u':');
    return colon > 0 && groups.contains(tag.left(colon).toLower());
}

const MetadataTagMapper::ReplaceAllSet &MetadataTagMapper::replaceAllClears() {
    // The lists follow the order of the struct's members. Rating and Label are named singly
    // because clearing the whole XMP-xmp group would also take CreateDate and ModifyDate. IPTC has
    // no list, so these three alone do not cover it.
    static const ReplaceAllSet set{
        {"XMP-dc", "XMP-photoshop", "XMP-iptcCore", "XMP-iptcExt", "XMP-lr", "XMP-xmpRights", "XMP-microsoft"},
        {"XMP-xmp:Rating", "XMP-xmp:Label"},
        {"IFD0:ImageDescription", "IFD0:Artist", "IFD0:Copyright", "IFD0:XPTitle", "IFD0:XPComment", "IFD0:XPAuthor",
         "IFD0:XPKeywords", "IFD0:XPSubject", "IFD0:Rating", "IFD0:RatingPercent"}};
    return set;
}
