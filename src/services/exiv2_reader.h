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
// The time taken that a photo's own EXIF records, as a narrow ExifTool read of the capture times
// would give it first: its valid DateTimeOriginal, with its OffsetTimeOriginal when there is one
// ("EXIF:DateTimeOriginal", "EXIF:OffsetTimeOriginal"). None when there is none or Exiv2 knows no
// such image. Of a file, only what lies ahead of the image data is read.
std::optional<OrderedMap> timeTaken(const QByteArray &bytes);
std::optional<OrderedMap> timeTakenOfFile(const QString &path);
// True when the file's IPTC holds text that is neither marked as UTF-8 nor valid UTF-8 (the Latin
// text of older programs), which a UTF-8 write must recode.
bool iptcIsLatin(const QString &path);
// True when the file holds IPTC data.
bool hasIptc(const QString &path);

}  // namespace exiv2_reader
