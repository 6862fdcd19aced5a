#pragma once

#include "models/metadata_request.h"
#include "models/ordered_map.h"
#include "utils/background.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class ExifToolService;

// A photo's full metadata map and its short summary for the photo list. Reads through ExifTool,
// several photos at once across its processes, and falls back to the built-in EXIF reader
// (exiv2_reader) when ExifTool fails or finds nothing.
class ExifReaderService {
public:
    explicit ExifReaderService(std::shared_ptr<ExifToolService> exifTool);

    // {"Status": "File not found"} for a path that is not a file. Otherwise ExifTool's map, or,
    // when that fails or is empty, the EXIF tags of the file as "<IFD> <Tag>" -> printable text.
    // Throws IoError when the file cannot be read or holds no image the EXIF reader knows.
    OrderedMap readAllMetadata(const QString &path);
    // The same for several photos, read together: one outcome per path, in order. `fellBack`
    // receives, for each photo read by the built-in reader, why ExifTool's answer was not used.
    // A narrow `request` gives the entries of the full read that it asks for; a photo whose lookups
    // find differing values, which the order of the full read would decide between, is read in
    // full. An empty narrow answer is an answer.
    std::vector<Outcome<OrderedMap>> readAllMetadataBatch(const QStringList &paths, QStringList *fellBack = nullptr,
                                                          const MetadataRequest &request = {});
    // The paths cut into runs that are read together, so that the reads keep every ExifTool
    // process busy and the first results come soon: at most 8 photos a run, smaller ones towards
    // the end.
    static QList<QStringList> readingChunks(const QStringList &paths, int parallelism);

    // "Title", "Date", "Author", "GPS" (each when its EXIF source keys are present) and "Tags"
    // ("<count> found").
    static OrderedMap buildSummary(const OrderedMap &metadata);

    // How many reads are worth running at once: as many as ExifTool runs processes.
    int parallelism() const;

private:
    std::shared_ptr<ExifToolService> exifTool_;
};
