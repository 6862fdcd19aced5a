#include "services/metadata_tag_mapper.h"

#include <QHash>
#include <QRegularExpression>
#include <utility>
#include <vector>

namespace {

using Row = std::pair<QString, QStringList>;

const std::vector<Row> &table() {
    static const std::vector<Row> rows{
        {"xmp.copyright", {"XMP-dc:Rights", "IPTC:CopyrightNotice"}},
        {"xmp.creator", {"XMP-dc:Creator", "EXIF:Artist", "IPTC:By-line"}},
        {"xmp.author", {"XMP-dc:Creator", "EXIF:Artist", "IPTC:By-line"}},
        {"xmp.keywords", {"XMP-dc:Subject", "IPTC:Keywords"}},
        {"xmp.description", {"XMP-dc:Description", "EXIF:ImageDescription", "IPTC:Caption-Abstract"}},
        {"xmp.title", {"XMP-dc:Title", "IPTC:ObjectName"}},
        {"xmp.headline", {"XMP-photoshop:Headline", "IPTC:Headline"}},
        {"xmp.creatorcontactinfo", {"XMP-iptcCore:CreatorWorkEmail"}},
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
        {"iptc.keywords", {"IPTC:Keywords", "XMP-dc:Subject"}},
        {"iptc.caption", {"IPTC:Caption-Abstract", "XMP-dc:Description"}},
        {"iptc.copyrightnotice", {"IPTC:CopyrightNotice", "XMP-dc:Rights"}},
        {"iptc.creator", {"IPTC:By-line", "XMP-dc:Creator", "EXIF:Artist"}},
        {"iptc.creatorjobtitle", {"IPTC:By-lineTitle", "XMP-photoshop:AuthorsPosition"}},
        {"iptc.headline", {"IPTC:Headline", "XMP-photoshop:Headline"}},
    };
    return rows;
}

// A tag's place in the XMP of a sidecar, keyed by "<family>:<lower-case name>" (families as the
// groups' names start: EXIF also for IFD0 and ExifIFD).
const QHash<QString, QString> &xmpTable() {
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
    static const QStringList blockedPrefixes{"file", "mditem", "xattr"};
    if (blockedGroups.contains(group) || blockedNames.contains(name)) return true;
    for (const QString &prefix : blockedPrefixes)
        if (name.startsWith(prefix)) return true;
    return false;
}

}  // namespace

QString MetadataTagMapper::normalize(const QString &key) {
    QString out = key;
    out.remove(u' ');
    return out.toLower();
}

QStringList MetadataTagMapper::tagsForField(const QString &key) const {
    const QString normalized = normalize(key);
    for (const Row &row : table())
        if (row.first == normalized) return row.second;
    QString tag = key;
    const qsizetype dot = tag.indexOf(u'.');
    if (dot >= 0) tag[dot] = u':';
    tag.remove(u' ');
    if (!isPlainTagName(tag) || isFileSystemTag(tag)) return {};
    return {tag};
}

bool MetadataTagMapper::isListTag(const QString &tag) {
    const QString lower = tag.toLower();
    return lower.contains(QLatin1String("keywords")) || lower.contains(QLatin1String("subject"));
}

std::optional<QString> MetadataTagMapper::xmpEquivalent(const QString &tag) {
    const qsizetype colon = tag.indexOf(u':');
    const QString group = colon < 0 ? QString() : tag.left(colon).toLower();
    if (group.startsWith(QLatin1String("xmp"))) return tag;
    QString name = tag.mid(colon + 1);
    const bool numeric = name.endsWith(u'#');
    if (numeric) name.chop(1);
    const QString family = isExifTag(tag) ? QStringLiteral("exif") : group;
    const auto it = xmpTable().constFind(family + u':' + name.toLower());
    if (it == xmpTable().constEnd()) return std::nullopt;
    return numeric ? *it + u'#' : *it;
}

bool MetadataTagMapper::isExifTag(const QString &tag) {
    static const QStringList groups{"exif", "ifd0", "ifd1", "exififd", "subifd", "gps", "interopifd"};
    const qsizetype colon = tag.indexOf(u':');
    return colon > 0 && groups.contains(tag.left(colon).toLower());
}
