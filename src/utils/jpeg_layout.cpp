#include "utils/jpeg_layout.h"

#include <QFile>
#include <cstring>

std::optional<qint64> jpegScanStart(QByteArrayView bytes) {
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.data());
    const qint64 n = bytes.size();
    if (n < 4 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
    qint64 i = 2;
    // The segments before the image data, each with its length.
    for (;;) {
        while (i < n && b[i] == 0xFF && i + 1 < n && b[i + 1] == 0xFF) ++i;  // fill bytes
        if (i + 4 > n || b[i] != 0xFF) return std::nullopt;
        const unsigned char marker = b[i + 1];
        if (marker == 0xDA) return i;
        if (marker == 0xD9) return std::nullopt;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += 2;
            continue;
        }
        i += 2 + ((qint64(b[i + 2]) << 8) | b[i + 3]);
    }
}

std::optional<JpegParts> jpegParts(const QByteArray &bytes) {
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qint64 n = bytes.size();
    const std::optional<qint64> start = jpegScanStart(bytes);
    if (!start) return std::nullopt;
    const qint64 scanStart = *start;
    qint64 i = scanStart;
    // The image data: entropy-coded runs (where 0xFF is followed by 0 or a restart marker) and
    // the segments between scans, up to the end of image.
    i += 2;
    if (i + 2 > n) return std::nullopt;
    i += (qint64(b[i]) << 8) | b[i + 1];
    bool segmentsInImage = false;
    while (i + 1 < n) {
        const void *ff = std::memchr(b + i, 0xFF, size_t(n - i - 1));
        if (!ff) return std::nullopt;
        i = static_cast<const unsigned char *>(ff) - b;
        const unsigned char marker = b[i + 1];
        if (marker == 0x00 || marker == 0xFF || (marker >= 0xD0 && marker <= 0xD7)) {
            i += marker == 0xFF ? 1 : 2;
            continue;
        }
        if (marker == 0xD9) return JpegParts{scanStart, i + 2, segmentsInImage};
        if (i + 4 > n) return std::nullopt;
        // Huffman, arithmetic and quantisation tables, restart intervals, and the next scan.
        segmentsInImage = segmentsInImage ||
                          !(marker == 0xC4 || marker == 0xCC || marker == 0xDA || marker == 0xDB || marker == 0xDD);
        i += 2 + ((qint64(b[i + 2]) << 8) | b[i + 3]);
    }
    return std::nullopt;
}

std::optional<JpegAround> jpegFileAround(const QString &path, qint64 scanLength) {
    QFile file(path);
    if (scanLength <= 0 || !file.open(QIODevice::ReadOnly)) return std::nullopt;
    const qint64 size = file.size();
    const auto readAt = [&](qint64 at, qint64 bytes) { return file.seek(at) ? file.read(bytes) : QByteArray(); };
    // The segments ahead of the image data: a few kilobytes, more with large previews.
    JpegAround out;
    std::optional<qint64> start;
    for (qint64 want = 64 * 1024; !start; want *= 4) {
        out.head = readAt(0, std::min(want, size));
        start = jpegScanStart(out.head);
        if (out.head.size() >= size) break;
    }
    const qint64 scanEnd = start ? *start + scanLength : -1;
    if (!start || scanEnd > size || readAt(scanEnd - 2, 2) != QByteArrayLiteral("\xFF\xD9")) return std::nullopt;
    out.head.truncate(*start);
    out.tail = readAt(scanEnd, size - scanEnd);
    if (out.tail.size() != size - scanEnd) return std::nullopt;
    return out;
}
