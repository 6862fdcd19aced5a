#include "services/raw_preview.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

// Exiv2 0.27 hands images out in std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

void initializeExiv2() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Exiv2 reports problems of odd files on stderr; its exceptions carry what matters.
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        // The XMP toolkit's lazy set-up is not thread-safe, nor are the namespaces it registers
        // while it reads a photo's XMP unless it is given a lock: photos are read on several threads.
        static std::mutex namespaces;
        Exiv2::XmpParser::initialize(
            [](void *mutex, bool lock) {
                if (lock)
                    static_cast<std::mutex *>(mutex)->lock();
                else
                    static_cast<std::mutex *>(mutex)->unlock();
            },
            &namespaces);
        // CR3 and the other ISO base media formats are off unless asked for.
        Exiv2::enableBMFF(true);
    });
}

namespace {

struct Candidate {
    QSize size;
    QByteArray jpeg;                                       // read already (a strip), or
    const Exiv2::PreviewProperties *properties = nullptr;  // to be read through the manager
};

long number(const Exiv2::ExifData &exif, const std::string &key, long fallback) {
    const auto it = exif.findKey(Exiv2::ExifKey(key));
    return it != exif.end() && it->count() > 0 ? it->toLong() : fallback;
}

// The baseline JPEGs stored as single strips of the file's TIFF directories (a DNG's previews,
// and those of other TIFF-based RAWs), which Exiv2's preview list gives only as TIFF images.
std::vector<Candidate> jpegStrips(const Exiv2::ExifData &exif, const QString &path) {
    std::vector<Candidate> out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return out;
    const QByteArray head = file.read(4);
    if (!head.startsWith("II") && !head.startsWith("MM")) return out;  // offsets are file offsets only here
    static const char *const groups[] = {"Image",     "SubImage1", "SubImage2", "SubImage3", "SubImage4", "SubImage5",
                                         "SubImage6", "SubImage7", "SubImage8", "SubImage9", "SubThumb1", "Thumbnail"};
    for (const char *group : groups) {
        const std::string p = std::string("Exif.") + group + '.';
        const long compression = number(exif, p + "Compression", 0);
        if (compression != 6 && compression != 7) continue;
        if (std::strcmp(group, "Thumbnail") != 0 && number(exif, p + "NewSubfileType", -1) != 1)
            continue;                                             // the RAW data
        if (number(exif, p + "BitsPerSample", 8) != 8) continue;  // lossless JPEG RAW data
        const auto offsets = exif.findKey(Exiv2::ExifKey(p + "StripOffsets"));
        const auto lengths = exif.findKey(Exiv2::ExifKey(p + "StripByteCounts"));
        if (offsets == exif.end() || lengths == exif.end() || offsets->count() != 1 || lengths->count() != 1) continue;
        const qint64 offset = offsets->toLong(), length = lengths->toLong();
        if (offset <= 0 || length <= 2 || offset + length > file.size() || !file.seek(offset)) continue;
        QByteArray data = file.read(length);
        if (data.size() != length || uchar(data[0]) != 0xFF || uchar(data[1]) != 0xD8) continue;
        out.push_back(
            {QSize(int(number(exif, p + "ImageWidth", 0)), int(number(exif, p + "ImageLength", 0))), std::move(data)});
    }
    return out;
}

QImage oriented(const QImage &image, int orientation) {
    switch (orientation) {
        case 2: return image.mirrored(true, false);
        case 3: return image.transformed(QTransform().rotate(180));
        case 4: return image.mirrored(false, true);
        case 5: return image.mirrored(false, true).transformed(QTransform().rotate(90));
        case 6: return image.transformed(QTransform().rotate(90));
        case 7: return image.mirrored(true, false).transformed(QTransform().rotate(90));
        case 8: return image.transformed(QTransform().rotate(270));
        default: return image;
    }
}

}  // namespace

QImage rawPreview(const QString &path, QSize box) {
    initializeExiv2();
    try {
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        image->readMetadata();
        const Exiv2::ExifData &exif = image->exifData();
        int orientation = 1;
        if (const auto it = Exiv2::orientation(exif); it != exif.end() && it->count() > 0) {
            const long value = it->toLong();  // some maker notes call other things orientation
            if (value >= 1 && value <= 8) orientation = int(value);
        }
        const bool turned = orientation >= 5;
        const QSize stored = turned ? box.transposed() : box;

        std::vector<Candidate> candidates = jpegStrips(exif, path);
        // Without a box, the largest: nothing covers.
        const auto covers = [&](const Candidate &c) {
            return !stored.isEmpty() && c.size.width() >= stored.width() && c.size.height() >= stored.height();
        };
        // A DNG keeps its previews in those strips, and the preview list would build each again
        // from most of the file: it is asked only when no strip covers the box (a camera's own
        // preview may still hide in its maker notes).
        std::unique_ptr<Exiv2::PreviewManager> manager;
        Exiv2::PreviewPropertiesList listed;
        const bool dng = exif.findKey(Exiv2::ExifKey("Exif.Image.DNGVersion")) != exif.end();
        if (!dng || std::none_of(candidates.begin(), candidates.end(), covers)) {
            manager = std::make_unique<Exiv2::PreviewManager>(*image);
            listed = manager->getPreviewProperties();
            for (const Exiv2::PreviewProperties &p : listed)
                if (p.mimeType_ == "image/jpeg") candidates.push_back({QSize(int(p.width_), int(p.height_)), {}, &p});
        }
        // The smallest that covers the box, else the largest.
        const Candidate *chosen = nullptr;
        auto area = [](const Candidate &c) { return qint64(c.size.width()) * c.size.height(); };
        for (const Candidate &c : candidates) {
            const bool chosenCovers = chosen && covers(*chosen);
            if (!chosen || (covers(c) && (!chosenCovers || area(c) < area(*chosen))) ||
                (!covers(c) && !chosenCovers && area(c) > area(*chosen)))
                chosen = &c;
        }
        if (!chosen) return {};
        QByteArray jpeg = chosen->jpeg;
        if (chosen->properties) {
            const Exiv2::PreviewImage preview = manager->getPreviewImage(*chosen->properties);
            jpeg = QByteArray(reinterpret_cast<const char *>(preview.pData()), qsizetype(preview.size()));
        }
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "jpeg");
        reader.setAutoTransform(false);  // the RAW's orientation holds, not the preview's own
        const QSize size = reader.size();
        if (size.isValid() && !stored.isEmpty()) {
            const double scale =
                std::min(1.0, std::max(double(stored.width()) / size.width(), double(stored.height()) / size.height()));
            reader.setScaledSize(QSize(std::max(1, int(std::ceil(size.width() * scale))),
                                       std::max(1, int(std::ceil(size.height() * scale)))));
        }
        const QImage decoded = reader.read();
        return decoded.isNull() ? QImage() : oriented(decoded, orientation);
    } catch (const std::exception &) {
        return {};
    }
}

#pragma GCC diagnostic pop
