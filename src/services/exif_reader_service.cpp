/*
 * Turns photo paths into metadata maps by asking ExifTool first and the built-in EXIF reader
 * second, cuts path lists into runs for reading, and boils a map down to a short summary. A batch
 * read sets aside paths that are not files, asks for the rest together, and puts each answer back
 * at its path's position. A narrow request whose answer fails or is ambiguous goes through the
 * same function again as a full read, and in a batch only a full read turns to the built-in
 * reader. The one thing kept between calls is the shared ExifTool service.
 */
#include "services/exif_reader_service.h"

#include "platform/errors.h"
#include "services/exiftool/exiftool_service.h"
#include "services/exiv2_reader.h"
#include "utils/tr.h"

#include <QFile>
#include <QFileInfo>
#include <mutex>
#include <optional>

namespace {

// True when every lookup of a narrow read finds one value, or none, so that the first match in
// any order is the first match of the full read.
bool lookupsAgree(const OrderedMap &narrow, const QStringList &lookups) {
    for (const QString &lookup : lookups) {
        std::optional<QString> seen;
        for (const auto &[key, value] : narrow) {
            // The key is lower-cased but the lookup is not, so lookups have to arrive in lower
            // case. With "artist", the keys "EXIF:Artist" and "XMP:Artist" both match, and
            // differing values under them make the answer ambiguous.
            if (!key.toLower().contains(lookup)) continue;
            if (seen && *seen != value) return false;
            seen = value;
        }
    }
    return true;
}

}  // namespace

ExifReaderService::ExifReaderService(std::shared_ptr<ExifToolService> exifTool) : exifTool_(std::move(exifTool)) {}

int ExifReaderService::parallelism() const { return exifTool_->processCount(); }

OrderedMap ExifReaderService::readAllMetadata(const QString &path) {
    if (!QFileInfo(path).isFile()) return OrderedMap{{QStringLiteral("Status"), QStringLiteral("File not found")}};
    try {
        OrderedMap map = exifTool_->readMetadata(path);
        if (!map.isEmpty()) return map;
    } catch (const std::exception &) {
        // Any ExifTool failure, including none being usable, leads to the built-in reader.
    }
    // Outside the try, so an error of the built-in reader reaches the caller; an empty ExifTool
    // map ends up here just as a failure does.
    return exiv2_reader::readFile(path);
}

std::vector<Outcome<OrderedMap>> ExifReaderService::readAllMetadataBatch(const QStringList &paths,
                                                                         QStringList *fellBack,
                                                                         const MetadataRequest &request) {
    std::vector<Outcome<OrderedMap>> out(static_cast<size_t>(paths.size()));
    QStringList files;
    // For each entry of `files`, its position in `paths`: with the second of three paths missing,
    // this holds 0 and 2.
    std::vector<size_t> fileIndex;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (!QFileInfo(paths.at(i)).isFile()) {
            out[static_cast<size_t>(i)].value =
                OrderedMap{{QStringLiteral("Status"), QStringLiteral("File not found")}};
            continue;
        }
        files << paths.at(i);
        fileIndex.push_back(static_cast<size_t>(i));
    }
    auto readBatch = [this](const QStringList &batch, const MetadataRequest &asked) {
        try {
            return exifTool_->readMetadataBatch(batch, asked);
        } catch (...) {
            // A batch that throws becomes one failed outcome per file, which keeps the answers
            // aligned with `files` and lets each photo still take its fallback.
            return std::vector<Outcome<OrderedMap>>(static_cast<size_t>(batch.size()),
                                                    Outcome<OrderedMap>{std::nullopt, std::current_exception()});
        }
    };
    std::vector<Outcome<OrderedMap>> read;
    if (!request.everything && !request.fast && request.embedded) {
        // Most JPEGs hold no embedded documents: ExifTool need not walk their image data looking
        // for them, which is most of the time a read takes.
        QStringList plain, other;
        std::vector<bool> isPlain;
        for (const QString &file : files) {
            isPlain.push_back(exifTool_->readsAlikeWithoutEmbedded(file));
            (isPlain.back() ? plain : other) << file;
        }
        MetadataRequest ahead = request;
        ahead.embedded = false;
        std::vector<Outcome<OrderedMap>> plainRead = plain.isEmpty() ? decltype(plainRead){} : readBatch(plain, ahead);
        std::vector<Outcome<OrderedMap>> otherRead =
            other.isEmpty() ? decltype(otherRead){} : readBatch(other, request);
        auto p = plainRead.begin(), o = otherRead.begin();
        // Merges the two answers back into the order of `files`: for plain, other, plain it takes
        // the first plain, the first other, then the second plain. This needs one outcome per file
        // from each batch.
        for (bool b : isPlain) read.push_back(std::move(*(b ? p++ : o++)));
    } else {
        read = readBatch(files, request);
    }
    if (!request.everything) {
        // Photos the narrow read cannot answer for (it failed, or its lookups disagree) are read in full.
        QStringList again;
        std::vector<size_t> againAt;
        for (size_t k = 0; k < read.size(); ++k) {
            // The error is tested first because a failed outcome has no value to look into.
            if (!read[k].error && lookupsAgree(*read[k].value, request.lookups)) {
                out[fileIndex[k]] = std::move(read[k]);
                continue;
            }
            again << files.at(static_cast<qsizetype>(k));
            againAt.push_back(fileIndex[k]);
        }
        if (!again.isEmpty()) {
            // Reasons for falling back are gathered only in this full read; a narrow failure that
            // it makes good leaves none.
            std::vector<Outcome<OrderedMap>> full = readAllMetadataBatch(again, fellBack);
            for (size_t k = 0; k < againAt.size(); ++k) out[againAt[k]] = std::move(full[k]);
        }
        return out;
    }
    for (size_t k = 0; k < fileIndex.size(); ++k) {
        Outcome<OrderedMap> &slot = out[fileIndex[k]];
        // Unlike in a narrow read, an empty map counts here as no answer.
        if (!read[k].error && !read[k].value->isEmpty()) {
            slot = std::move(read[k]);
            continue;
        }
        if (fellBack)
            *fellBack << (read[k].error ? errorText(read[k].error)
                                        : trc("ExifReaderService", "ExifTool found no metadata"));
        try {
            slot.value = exiv2_reader::readFile(files.at(static_cast<qsizetype>(k)));
        } catch (...) {
            // The slot keeps the built-in reader's error; ExifTool's own reason survives only in
            // `fellBack`.
            slot.error = std::current_exception();
        }
    }
    return out;
}

QList<QStringList> ExifReaderService::readingChunks(const QStringList &paths, int parallelism) {
    constexpr qsizetype kMaxChunk = 8;
    // At least 1, since the run size is divided by it.
    const qsizetype width = std::max(1, parallelism);
    QList<QStringList> chunks;
    for (qsizetype start = 0; start < paths.size();) {
        const qsizetype remaining = paths.size() - start;
        // Two runs per process are under way at once, so runs of a quarter of the rest keep the
        // processes busy to the end.
        const qsizetype size = std::clamp<qsizetype>((remaining + 2 * width - 1) / (2 * width), 1, kMaxChunk);
        chunks << paths.mid(start, size);
        start += size;
    }
    return chunks;
}

OrderedMap ExifReaderService::buildSummary(const OrderedMap &metadata) {
    OrderedMap summary;
    if (const QString *title = metadata.find(QStringLiteral("Image ImageDescription")))
        summary.set(QStringLiteral("Title"), *title);
    if (const QString *date = metadata.find(QStringLiteral("EXIF DateTimeOriginal")))
        summary.set(QStringLiteral("Date"), *date);
    if (const QString *author = metadata.find(QStringLiteral("Image Artist")))
        summary.set(QStringLiteral("Author"), *author);
    const QString *latitude = metadata.find(QStringLiteral("GPS GPSLatitude"));
    const QString *longitude = metadata.find(QStringLiteral("GPS GPSLongitude"));
    // Half a position is of no use, so one coordinate alone adds no entry.
    if (latitude && longitude) summary.set(QStringLiteral("GPS"), *latitude + QStringLiteral(" / ") + *longitude);
    summary.set(QStringLiteral("Tags"), QString::number(metadata.size()) + QStringLiteral(" found"));
    return summary;
}
