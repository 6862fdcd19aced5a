#include "services/exiv2_reader.h"

#include "models/capture_time.h"
#include "platform/errors.h"
#include "services/raw_preview.h"

#include <QFile>

// Exiv2 0.27 hands images out in std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

namespace exiv2_reader {

namespace {

// The IFD part of a tag name: Exiv2's group, with the main IFDs under their familiar names.
QString ifdName(const std::string &group) {
    if (group == "Image") return QStringLiteral("Image");
    if (group == "Photo") return QStringLiteral("EXIF");
    if (group == "GPSInfo") return QStringLiteral("GPS");
    if (group == "Thumbnail") return QStringLiteral("Thumbnail");
    if (group == "Iop") return QStringLiteral("Interoperability");
    return QString::fromStdString(group);
}

// An image held in memory, opened by Exiv2 with its metadata read. Throws Exiv2's errors, and what
// its parsers raise on damaged data.
Exiv2::Image::AutoPtr openImage(const QByteArray &bytes) {
    initializeExiv2();
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte *>(bytes.constData()),
                                                            static_cast<long>(bytes.size()));
    image->readMetadata();
    return image;
}

// The file's IPTC as Exiv2 reads it; none when it cannot be read.
std::optional<Exiv2::IptcData> iptcOf(const QString &path) {
    try {
        initializeExiv2();
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        image->readMetadata();
        return image->iptcData();
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// The capture time tags of EXIF data, when its DateTimeOriginal is a time.
std::optional<OrderedMap> takenIn(const Exiv2::ExifData &exif) {
    const auto taken = exif.findKey(Exiv2::ExifKey("Exif.Photo.DateTimeOriginal"));
    if (taken == exif.end()) return std::nullopt;
    const QString text = QString::fromStdString(taken->toString());
    if (!parseExifDateTime(text).isValid()) return std::nullopt;
    OrderedMap out;
    out.set(QStringLiteral("EXIF:DateTimeOriginal"), text);
    if (const auto offset = exif.findKey(Exiv2::ExifKey("Exif.Photo.OffsetTimeOriginal")); offset != exif.end())
        out.set(QStringLiteral("EXIF:OffsetTimeOriginal"), QString::fromStdString(offset->toString()));
    return out;
}

}  // namespace

OrderedMap readFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw IoError(file.errorString());
    return readBytes(file.readAll());
}

OrderedMap readBytes(const QByteArray &bytes) {
    try {
        const auto image = openImage(bytes);
        const Exiv2::ExifData &exif = image->exifData();
        OrderedMap map;
        for (const Exiv2::Exifdatum &datum : exif)
            map.set(ifdName(datum.groupName()) + u' ' + QString::fromStdString(datum.tagName()),
                    QString::fromStdString(datum.print(&exif)));
        return map;
    } catch (const std::exception &e) {
        // Exiv2's own errors, and what its parsers raise on damaged data.
        throw IoError(QString::fromUtf8(e.what()));
    }
}

std::optional<OrderedMap> timeTaken(const QByteArray &bytes) {
    try {
        return takenIn(openImage(bytes)->exifData());
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::optional<OrderedMap> timeTakenOfFile(const QString &path) {
    try {
        initializeExiv2();
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        image->readMetadata();
        return takenIn(image->exifData());
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

bool iptcIsLatin(const QString &path) {
    const std::optional<Exiv2::IptcData> iptc = iptcOf(path);
    return iptc && !iptc->empty() && iptc->detectCharset() == nullptr;
}

bool hasIptc(const QString &path) {
    const std::optional<Exiv2::IptcData> iptc = iptcOf(path);
    return iptc && !iptc->empty();
}

}  // namespace exiv2_reader

#pragma GCC diagnostic pop
