#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// A JPEG cut around its image data: [0, scanStart) holds the segments ahead of it (the metadata),
// [scanStart, scanEnd) the image data from the start-of-scan marker through the end-of-image
// marker, and [scanEnd, size) a trailer (embedded images, a maker's data), often none.
struct JpegParts {
    qint64 scanStart = 0;
    qint64 scanEnd = 0;
    // A segment between its scans other than their tables (a comment, an APP segment).
    bool segmentsInImage = false;
};
// None when the bytes are not a JPEG whose segments can be followed to its end of image.
std::optional<JpegParts> jpegParts(const QByteArray &bytes);
// Where the image data starts (its start-of-scan marker), read from the segments ahead of it; none
// when the bytes are no JPEG or end before it.
std::optional<qint64> jpegScanStart(QByteArrayView bytes);

// A JPEG file's bytes ahead of its image data and after it, read without the image data, which is
// `scanLength` bytes long (scanEnd - scanStart of its parts, as before a write that left it as it
// was); none when it does not lie where it must, nor end with its end-of-image marker.
struct JpegAround {
    QByteArray head, tail;
};
std::optional<JpegAround> jpegFileAround(const QString &path, qint64 scanLength);
