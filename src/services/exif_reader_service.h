#pragma once

#include "models/ordered_map.h"

#include <QString>
#include <memory>

class ExifToolService;

// A photo's full metadata map and its short summary for the photo list. Reads through ExifTool
// and falls back to the built-in EXIF reader when ExifTool fails or finds nothing.
class ExifReaderService {
public:
    explicit ExifReaderService(std::shared_ptr<ExifToolService> exifTool);

    // {"Status": "File not found"} for a path that is not a file. Otherwise ExifTool's map, or,
    // when that fails or is empty, the EXIF tags of the file as "<IFD> <Tag>" -> printable text.
    // Throws IoError when the file cannot be read or holds no image the EXIF reader knows.
    OrderedMap readAllMetadata(const QString &path);

    // "Title", "Date", "Author", "GPS" (each when its EXIF source keys are present) and "Tags"
    // ("<count> found").
    static OrderedMap buildSummary(const OrderedMap &metadata);

private:
    static OrderedMap readExif(const QString &path);

    std::shared_ptr<ExifToolService> exifTool_;
};
