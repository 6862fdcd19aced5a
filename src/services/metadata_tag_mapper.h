#pragma once

#include <QString>
#include <QStringList>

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

private:
    static QString normalize(const QString &key);
};
