#include "services/metadata_tag_mapper.h"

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
    static const QStringList blockedNames{"directory", "hardlink", "symlink", "testname", "geotag",
                                          "geosync", "geotime", "zoneidentifier", "all"};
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
