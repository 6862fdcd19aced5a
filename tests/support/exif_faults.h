#pragma once

// EXIF as cameras and phones often leave it, for tests and benchmarks: made from a clean JPEG
// whose EXIF ExifTool wrote.

#include <QByteArray>
#include <QtEndian>
#include <optional>

namespace exif_faults {

namespace detail {

struct Tiff {
    QByteArray &bytes;
    qsizetype start;  // of the TIFF header inside the JPEG
    bool little;

    std::optional<quint32> read(qsizetype at, int size) const {
        if (at < 0 || start + at + size > bytes.size()) return std::nullopt;
        const auto *p = reinterpret_cast<const uchar *>(bytes.constData() + start + at);
        if (size == 2) return little ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p);
        return little ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
    }

    // Swaps the first two entries of the directory at `ifd`; yields the value of `pointerTag`
    // among its entries, when present.
    std::optional<quint32> swapFirstEntries(qsizetype ifd, quint16 pointerTag) {
        const auto count = read(ifd, 2);
        if (!count || *count < 2 || !read(ifd + 2 + 12 * qsizetype(*count) - 4, 4)) return std::nullopt;
        std::optional<quint32> pointer;
        for (quint32 i = 0; i < *count; ++i)
            if (read(ifd + 2 + 12 * i, 2) == pointerTag) pointer = read(ifd + 2 + 12 * i + 8, 4);
        char *first = bytes.data() + start + ifd + 2;
        for (int k = 0; k < 12; ++k) std::swap(first[k], first[12 + k]);
        return pointer;
    }
};

}  // namespace detail

// Swaps the first two entries of IFD0 and of the EXIF sub-directory, so they are out of tag
// order. ExifTool reads the photo as before and, when it writes EXIF, puts them back in order
// with the warning "[minor] Entries in IFD0 were out of sequence. Fixed. - <file>". False when
// the bytes are no JPEG with EXIF.
inline bool shuffleExifEntries(QByteArray &jpeg) {
    if (!jpeg.startsWith("\xFF\xD8")) return false;
    for (qsizetype at = 2; at + 4 <= jpeg.size();) {
        const auto *p = reinterpret_cast<const uchar *>(jpeg.constData() + at);
        if (p[0] != 0xFF || p[1] == 0xDA) return false;
        const qsizetype length = qFromBigEndian<quint16>(p + 2);
        if (p[1] == 0xE1 && jpeg.mid(at + 4, 6) == QByteArray("Exif\0\0", 6)) {
            detail::Tiff tiff{jpeg, at + 10, jpeg.mid(at + 10, 2) == "II"};
            const auto ifd0 = tiff.read(4, 4);
            if (!ifd0) return false;
            const auto exifIfd = tiff.swapFirstEntries(*ifd0, 0x8769);
            if (exifIfd) tiff.swapFirstEntries(*exifIfd, 0);
            return true;
        }
        at += 2 + length;
    }
    return false;
}

}  // namespace exif_faults
