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

    // True for tags that hold a list and are written item by item ("XMP-dc:Subject", "IPTC:Keywords").
    static bool isListTag(const QString &tag);

    // The XMP property that holds what a tag holds, for sidecars, as the IPTC Core and the Metadata
    // Working Group guidelines map them ("IPTC:Caption-Abstract" and "EXIF:ImageDescription" ->
    // "XMP-dc:Description", "EXIF:Artist" -> "XMP-dc:Creator", "EXIF:ISO" -> "XMP-exif:ISO", ...).
    // An XMP tag is its own; none for a tag that XMP has no place for. EXIF's flash, which XMP
    // holds as a structure, maps to "XMP-exif:Flash" and is written by its parts.
    static std::optional<QString> xmpEquivalent(const QString &tag);
    // A tag of the file's EXIF block, in any of the groups that name one ("EXIF", "IFD0", ...).
    static bool isExifTag(const QString &tag);

private:
    static QString normalize(const QString &key);
};
