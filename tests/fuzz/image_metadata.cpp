// Photo files read in the program itself: EXIF by the built-in reader (also from an XMP sidecar),
// the time taken read from a photo in memory, the walk of a JPEG's segments to its image data, and
// the preview a camera embeds in a RAW file.

#include "fuzz_input.h"
#include "services/exiv2_reader.h"
#include "services/raw_preview.h"
#include "utils/jpeg_layout.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static QTemporaryDir dir;
    const QByteArray input = fuzz::bytes(data, size);
    try {
        exiv2_reader::readBytes(input);
    } catch (const std::exception &) {}
    exiv2_reader::timeTaken(input);
    // The image data lies within the bytes, and both walks find it at the same place.
    if (const std::optional<JpegParts> parts = jpegParts(input)) {
        if (parts->scanStart < 0 || parts->scanStart > parts->scanEnd || parts->scanEnd > input.size()) fuzz::broken();
        if (jpegScanStart(input) != parts->scanStart) fuzz::broken();
    }
    const QString path = dir.filePath(QStringLiteral("photo.raw"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        file.write(input);
    }
    rawPreview(path, QSize(160, 120));
    return 0;
}
