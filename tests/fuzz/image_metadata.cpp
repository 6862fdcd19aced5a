// Photo files read in the program itself: EXIF by the built-in reader (also from an XMP sidecar),
// and the preview a camera embeds in a RAW file.

#include "fuzz_input.h"
#include "services/exif_reader_service.h"
#include "services/raw_preview.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static QTemporaryDir dir;
    const QByteArray input = fuzz::bytes(data, size);
    try {
        ExifReaderService::readExifBytes(input);
    } catch (const std::exception &) {}
    const QString path = dir.filePath(QStringLiteral("photo.raw"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        file.write(input);
    }
    rawPreview(path, QSize(160, 120));
    return 0;
}
