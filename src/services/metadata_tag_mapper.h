#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Maps template field keys ("XMP.Title", "IPTC.Keywords", ...) to the ExifTool tags they write.
class MetadataTagMapper {
public:
    // The tags a field writes, in order. Keys of the fixed table are compared without spaces and
    // in lower case. Any other key becomes one tag made from the key itself ("XMP.Rating" ->
    // "XMP:Rating"), but only when that is a plain tag name that leaves the file's name, place,
    // links and permissions alone; otherwise the list is empty and the field writes nothing.
    // Whether ExifTool can write a tag is asked of ExifTool itself when writing.
    QStringList tagsForField(const QString &key) const;

    // True for tags that hold a list and are written item by item ("XMP-dc:Subject", "IPTC:Keywords",
    // "XMP-iptcExt:PersonInImage").
    static bool isListTag(const QString &tag);
    // Lists of keywords: the flat ones hold each level of a keyword's path ("Places", "Portugal",
    // "Lisbon"), the hierarchical one ("XMP-lr:HierarchicalSubject") the whole path
    // ("Places|Portugal|Lisbon").
    static bool isKeywordList(const QString &tag);
    static bool isHierarchicalList(const QString &tag);
    // The keywords of a field's value: separated by commas, where a keyword in double quotes may
    // hold commas ("Smith, John", Lisbon); each trimmed, empty ones left out. A value whose quotes
    // do not pair is split at every comma, as values without quotes are.
    static QStringList keywordsOf(const QString &value);
    // The items a list tag gets from a field's value: a flat keyword list each level of every
    // keyword's path once ("Places|Portugal|Lisbon" gives three), the hierarchical one each path,
    // any other list its items.
    static QStringList listItems(const QString &tag, const QString &value);
    // An IPTC tag, and the most bytes its dataset may hold (none when the model sets no limit).
    static bool isIptcTag(const QString &tag);
    static std::optional<int> iptcMaxBytes(const QString &tag);

    // The XMP property that holds what a tag holds, for sidecars, as the IPTC Core and the Metadata
    // Working Group guidelines map them ("IPTC:Caption-Abstract" and "EXIF:ImageDescription" ->
    // "XMP-dc:Description", "EXIF:Artist" -> "XMP-dc:Creator", "EXIF:ISO" -> "XMP-exif:ISO", ...).
    // An XMP tag is its own; none for a tag that XMP has no place for. EXIF's flash, which XMP
    // holds as a structure, maps to "XMP-exif:Flash" and is written by its parts.
    static std::optional<QString> xmpEquivalent(const QString &tag);
    // A tag of the file's EXIF block, in any of the groups that name one ("EXIF", "IFD0", ...).
    static bool isExifTag(const QString &tag);

    // What "Replace all" clears, in files and sidecars alike: the descriptive metadata. The XMP
    // namespaces that hold only it, the descriptive properties of namespaces otherwise kept, the
    // whole IPTC, and the descriptive tags of EXIF (as "IFD0:Artist"). Everything else stays: the
    // capture time, the exposure, the maker notes, GPS, the develop settings of other programs, the
    // image's structure, the colour profile.
    struct ReplaceAllSet {
        QStringList xmpGroups, xmpTags, exifTags;
    };
    static const ReplaceAllSet &replaceAllClears();

private:
    static QString normalize(const QString &key);
};
