/*
 * Builds a TIFF container in memory in two passes, then writes it to disk. `write` fills four
 * `Ifd` objects with zeros where file offsets belong, adds up their `size` results to learn where
 * each part will land, and sets the offset tags again with real values. The directories are then
 * serialized into one string, in the same order in which their offsets were added up, followed by
 * the JPEGs and last the RAW samples.
 */
#pragma once

// Writes small but structurally valid DNG files, for tests and benchmarks: IFD0 holds a baseline
// JPEG preview (as cameras and converters store it), a sub-directory the 16-bit CFA RAW data, a
// second one a 160x120 JPEG thumbnail; Make, Model, Orientation and the date taken are set.

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QSize>
#include <QString>
#include <QTransform>
#include <cstdint>
#include <string>
#include <vector>

namespace dng_writer {

namespace detail {

enum Type : uint16_t { BYTE = 1, ASCII = 2, SHORT = 3, LONG = 4, RATIONAL = 5, UNDEFINED = 7, SRATIONAL = 10 };

// Low byte first, to match the "II" mark in the file header: 0x0102 is stored as 02 01.
inline void put16(std::string &s, uint16_t v) {
    s.push_back(char(v & 0xff));
    s.push_back(char(v >> 8));
}
inline void put32(std::string &s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xff));
}

// One directory under construction. Entries stay unique and sorted by tag, and values are kept
// already encoded, so sizing and serializing need only their byte lengths.
class Ifd {
public:
    void shorts(uint16_t tag, std::initializer_list<uint16_t> v) {
        std::string b;
        for (auto x : v) put16(b, x);
        add(tag, SHORT, uint32_t(v.size()), b);
    }
    void longs(uint16_t tag, std::initializer_list<uint32_t> v) {
        std::string b;
        for (auto x : v) put32(b, x);
        add(tag, LONG, uint32_t(v.size()), b);
    }
    void bytes(uint16_t tag, uint16_t type, const std::string &b) { add(tag, type, uint32_t(b.size()), b); }
    // The closing NUL belongs to the value and its count: "SC-1" becomes 5 bytes, one too many to
    // sit inside the entry.
    void ascii(uint16_t tag, const std::string &s) { bytes(tag, ASCII, s + '\0'); }
    // The count is of pairs, not of single numbers. The casts keep the bits of a negative
    // numerator, so signed and unsigned types share this method.
    void rationals(uint16_t tag, uint16_t type, std::initializer_list<std::pair<int32_t, int32_t>> v) {
        std::string b;
        for (auto [n, d] : v) {
            put32(b, uint32_t(n));
            put32(b, uint32_t(d));
        }
        add(tag, type, uint32_t(v.size()), b);
    }
    // The directory and its out-of-line values; independent of the values, so offsets can be
    // laid out before they are known.
    uint32_t size() const {
        // Entry count, 12 bytes per entry, next-directory offset, then the values over 4 bytes,
        // each padded to even length: "Synthcam" with its NUL is 9 bytes and takes 10. `serialize`
        // must emit exactly this many.
        uint32_t n = 2 + 12 * uint32_t(tags_.size()) + 4;
        for (const Tag &t : tags_)
            if (t.value.size() > 4) n += uint32_t((t.value.size() + 1) & ~size_t(1));
        return n;
    }
    void serialize(std::string &out) const {
        std::string data;
        // Offsets count from the start of the file, so `out` must already hold everything that
        // precedes this directory.
        const uint32_t at = uint32_t(out.size());
        const uint32_t dataAt = at + 2 + 12 * uint32_t(tags_.size()) + 4;
        put16(out, uint16_t(tags_.size()));
        for (const Tag &t : tags_) {
            put16(out, t.tag);
            put16(out, t.type);
            put32(out, t.count);
            if (t.value.size() <= 4) {
                std::string v = t.value;
                v.resize(4, '\0');
                out += v;
            } else {
                put32(out, dataAt + uint32_t(data.size()));
                data += t.value;
                if (data.size() & 1) data.push_back('\0');
            }
        }
        // No directory is chained after this one; the others are reached through the offsets in
        // tags 330 and 34665.
        put32(out, 0);
        out += data;
    }

private:
    struct Tag {
        uint16_t tag, type;
        uint32_t count;
        std::string value;
    };
    void add(uint16_t tag, uint16_t type, uint32_t count, const std::string &b) {
        // Setting a tag again replaces its value, which lets `write` fill in offsets over its
        // placeholders.
        for (Tag &t : tags_)
            if (t.tag == tag) {
                t = {tag, type, count, b};
                return;
            }
        auto it = tags_.begin();
        while (it != tags_.end() && it->tag < tag) ++it;
        tags_.insert(it, Tag{tag, type, count, b});
    }
    std::vector<Tag> tags_;
};

inline std::string jpeg(const QImage &image, int quality) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.write(image);
    return out.toStdString();
}

}  // namespace detail

struct Options {
    int orientation = 1;     // EXIF orientation of the RAW (1, 3, 6 or 8 turn the preview)
    QSize raw{64, 48};       // the RAW data's size, 16 bits a sample
    bool sparseRaw = false;  // leave the RAW data a hole in the file: only its length counts
    std::string make = "Synthcam", model = "SC-1", dateTaken = "2026:05:01 10:30:00";
};

// Writes a DNG whose preview shows `scene` as it is to be displayed: the stored JPEG is the scene
// turned back by the orientation. False when the file cannot be written.
inline bool write(const QString &path, const QImage &scene, const Options &o = {}) {
    using namespace detail;
    // Orientation 6 is shown after a quarter turn clockwise, so the scene is stored turned the
    // other way: 400x300 becomes 300x400. Values other than 3, 6 and 8 store it unturned.
    const int turn = o.orientation == 6 ? -90 : o.orientation == 8 ? 90 : o.orientation == 3 ? 180 : 0;
    const QImage stored = scene.transformed(QTransform().rotate(turn));
    const std::string big = jpeg(stored, 85);
    const std::string small = jpeg(stored.scaled(160, 120, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), 80);
    const uint32_t rawWidth = uint32_t(o.raw.width()), rawHeight = uint32_t(o.raw.height());
    // Widened before multiplying, so a large sensor size does not overflow 32 bits. The default
    // 64x48 gives 6144 bytes.
    const uint64_t rawBytes = uint64_t(rawWidth) * rawHeight * 2;

    Ifd ifd0, exif, rawIfd, thumb;
    ifd0.longs(254, {1});
    ifd0.longs(256, {uint32_t(stored.width())});
    ifd0.longs(257, {uint32_t(stored.height())});
    ifd0.shorts(258, {8, 8, 8});
    ifd0.shorts(259, {7});
    ifd0.shorts(262, {6});
    ifd0.ascii(271, o.make);
    ifd0.ascii(272, o.model);
    ifd0.longs(273, {0});
    ifd0.shorts(274, {uint16_t(o.orientation)});
    ifd0.shorts(277, {3});
    ifd0.longs(278, {uint32_t(stored.height())});
    ifd0.longs(279, {uint32_t(big.size())});
    ifd0.shorts(284, {1});
    // Placeholders need as many elements as the final value. Two longs take 8 bytes outside the
    // entry; a single one would fit inside it and shift every later offset.
    ifd0.longs(330, {0, 0});
    ifd0.longs(34665, {0});
    ifd0.bytes(50706, BYTE, std::string("\x01\x04\x00\x00", 4));
    ifd0.bytes(50707, BYTE, std::string("\x01\x01\x00\x00", 4));
    ifd0.ascii(50708, o.make + ' ' + o.model);
    ifd0.rationals(50721, SRATIONAL,
                   {{8000, 10000},
                    {-2000, 10000},
                    {-1000, 10000},
                    {-4000, 10000},
                    {12000, 10000},
                    {2000, 10000},
                    {-1000, 10000},
                    {2000, 10000},
                    {6000, 10000}});
    ifd0.rationals(50728, RATIONAL, {{5000, 10000}, {10000, 10000}, {6000, 10000}});
    ifd0.shorts(50778, {21});
    exif.bytes(36864, UNDEFINED, "0230");
    exif.ascii(36867, o.dateTaken);
    rawIfd.longs(254, {0});
    rawIfd.longs(256, {rawWidth});
    rawIfd.longs(257, {rawHeight});
    rawIfd.shorts(258, {16});
    rawIfd.shorts(259, {1});
    rawIfd.shorts(262, {32803});
    rawIfd.longs(273, {0});
    rawIfd.shorts(277, {1});
    rawIfd.longs(278, {rawHeight});
    rawIfd.longs(279, {uint32_t(rawBytes)});
    rawIfd.shorts(284, {1});
    rawIfd.shorts(33421, {2, 2});
    // The explicit length is needed because the bytes contain NUL, where a plain C string would
    // end.
    rawIfd.bytes(33422, BYTE, std::string("\x00\x01\x01\x02", 4));
    rawIfd.longs(50717, {65535});
    thumb.longs(254, {1});
    thumb.longs(256, {160});
    thumb.longs(257, {120});
    thumb.shorts(258, {8, 8, 8});
    thumb.shorts(259, {7});
    thumb.shorts(262, {6});
    thumb.longs(273, {0});
    thumb.shorts(277, {3});
    thumb.longs(278, {120});
    thumb.longs(279, {uint32_t(small.size())});
    thumb.shorts(284, {1});

    // The first directory follows the 8-byte header. Directory sizes are even, so each one starts
    // on an even offset.
    const uint32_t at0 = 8, atExif = at0 + ifd0.size(), atRaw = atExif + exif.size(), atThumb = atRaw + rawIfd.size();
    const uint32_t atBig = atThumb + thumb.size(), atSmall = uint32_t((atBig + big.size() + 1) & ~size_t(1));
    // Rounded up to a multiple of 16: an end at 1001 puts the RAW data at 1008.
    const uint32_t atRawData = uint32_t((atSmall + small.size() + 15) & ~size_t(15));
    ifd0.longs(273, {atBig});
    ifd0.longs(330, {atRaw, atThumb});
    ifd0.longs(34665, {atExif});
    thumb.longs(273, {atSmall});
    rawIfd.longs(273, {atRawData});

    std::string head = "II*";
    head.push_back('\0');
    put32(head, at0);
    ifd0.serialize(head);
    exif.serialize(head);
    rawIfd.serialize(head);
    thumb.serialize(head);
    head += big;
    // Zero bytes fill the gap left by rounding, so the thumbnail begins exactly at the offset
    // recorded for it.
    head.resize(atSmall, '\0');
    head += small;
    head.resize(atRawData, '\0');

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    if (file.write(head.data(), qint64(head.size())) != qint64(head.size())) return false;
    if (o.sparseRaw) return file.resize(qint64(atRawData + rawBytes));
    const QByteArray rawData(qsizetype(rawBytes), '\x40');
    return file.write(rawData) == rawData.size();
}

}  // namespace dng_writer
