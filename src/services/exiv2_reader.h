#pragma once

#include "models/ordered_map.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The built-in reader, through Exiv2: what a photo holds when ExifTool cannot say, and the few
// questions the writes and the copy ask of a file without ExifTool.
namespace exiv2_reader {

// The EXIF tags of the file, as "<IFD> <Tag>" -> printable text. Throws IoError when the file
// cannot be read or holds no image Exiv2 knows.
OrderedMap readFile(const QString &path);
// The same of an image held in memory.
OrderedMap readBytes(const QByteArray &bytes);
// The time taken that the EXIF of an image held in memory records (its DateTimeOriginal); none
// when there is none or no image Exiv2 knows.
std::optional<QString> timeTaken(const QByteArray &bytes);
// True when the file's IPTC holds text that is neither marked as UTF-8 nor valid UTF-8 (the Latin
// text of older programs), which a UTF-8 write must recode.
bool iptcIsLatin(const QString &path);
// True when the file holds IPTC data.
bool hasIptc(const QString &path);

}  // namespace exiv2_reader
