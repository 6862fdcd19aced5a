/*
 * Carries workflow items between the library and files the user chooses. Exports build their whole
 * content in memory, as one JSON text or a ZIP of the library's files, and then hand it to
 * writeFileAtomically. Imports run the other way: a file is read under a size limit, archives are
 * opened entry by entry, and each JSON text passes through decodeObject and payloadOf to become a
 * payload. Payloads are gathered in a local list, so an exception on any file leaves the caller
 * with none of them. toConvention and toTemplate later turn a payload's object into a record.
 */
#include "services/library/import_export_service.h"

#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "services/library/library_storage.h"
#include "utils/text.h"
#include "utils/tr.h"

#include <zip.h>
#include <QFile>

namespace {

// Stand in for a missing name, and for a missing id when there is no name either.
const QString kImportedConvention = QStringLiteral("Imported Convention");
const QString kImportedTemplate = QStringLiteral("Imported Template");

// The end-of-central-directory record alone: an archive without entries. (libzip deletes an
// archive that ends up empty instead of writing one.)
const QByteArray kEmptyZip = QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');

// Discarding drops the archive without writing pending changes, which suits both the read-only
// import and an export abandoned by an exception.
struct ArchiveCloser {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct EntryCloser {
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};
// Sources are reference counted: this gives up one reference, and the source lives on while an
// archive still holds another.
struct SourceReleaser {
    void operator()(zip_source_t *source) const { zip_source_free(source); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveCloser>;
using EntryPtr = std::unique_ptr<zip_file_t, EntryCloser>;
using SourcePtr = std::unique_ptr<zip_source_t, SourceReleaser>;

// Copies the message before zip_error_fini releases the storage behind it. The error is used up by
// this call and must not be read afterwards.
QString zipErrorText(zip_error_t &error) {
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// Whole megabytes, rounded down: 1048576 bytes give "1".
QString megabytes(qint64 bytes) { return QString::number(bytes / (1024 * 1024)); }

// The parser's message without its "[json.exception.parse_error.101] " prefix.
QString parserText(const std::exception &e) {
    QString text = QString::fromUtf8(e.what());
    if (text.startsWith(u'[')) {
        // Skips the bracket and the space after it. A message without that closing pair is kept
        // whole.
        const qsizetype end = text.indexOf(QLatin1String("] "));
        if (end > 0) text = text.mid(end + 2);
    }
    return text;
}

Json decodeObject(const QByteArray &bytes, const QString &source) {
    Json value;
    try {
        value = parseJson(bytes);
    } catch (const Json::exception &e) {
        throw StateError(trc("ImportExport", "%1 is not valid JSON: %2").arg(source, parserText(e)));
    }
    // Valid JSON may also be an array, a number or a string; the callers look up keys, so only an
    // object goes further.
    if (!value.is_object()) throw StateError(trc("ImportExport", "%1 does not hold a JSON object").arg(source));
    return value;
}

// `source` is the name shown to the user, a file or an archive entry. An error from detectKind
// does not know it, so it is put in front here and the error becomes a StateError. An object of
// unknown kind is no error and is returned as such.
ImportPayload payloadOf(Json object, const QString &source) {
    ImportItemKind kind;
    try {
        kind = ImportExportService::detectKind(object);
    } catch (const std::exception &e) {
        throw StateError(QStringLiteral("%1: %2").arg(source, QString::fromUtf8(e.what())));
    }
    return {std::move(object), kind};
}

QString tooLarge(const QString &source, qint64 limit) {
    return trc("ImportExport", "%1 is too large to import (the limit is %2 MB)").arg(source, megabytes(limit));
}

// The whole file, refused when it is larger than `limit`.
QByteArray readImportFile(const QString &path, qint64 limit) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw IoError(trc("ImportExport", "Could not read %1: %2").arg(path, file.errorString()));
    const QString name = pathtext::baseName(path);
    // Refuses an oversized file before reading any of it. The size is only a first test, as a file
    // can grow while it is read, so the loop below counts the bytes again.
    if (file.size() > limit) throw StateError(tooLarge(name, limit));
    QByteArray bytes;  // read in pieces, so the limit needs no buffer of its size
    // Continues at exactly the limit so that one further read can tell a full file from a longer
    // one. With 1048576 bytes allowed, 16 pieces of 65536 fill the limit; a 17th read that is
    // empty accepts the file, while a single extra byte ends the loop and is refused below.
    while (bytes.size() <= limit) {
        const QByteArray piece = file.read(64 * 1024);
        if (piece.isEmpty()) break;
        bytes += piece;
    }
    // An empty piece means either the end of the file or a failed read; only the error state tells
    // them apart, and without this test a truncated file would be parsed.
    if (file.error() != QFileDevice::NoError)
        throw IoError(trc("ImportExport", "Could not read %1: %2").arg(path, file.errorString()));
    if (bytes.size() > limit) throw StateError(tooLarge(name, limit));
    return bytes;
}

// One entry's bytes, read no further than the limit whatever the archive claims.
QByteArray readEntry(zip_t *archive, zip_uint64_t index, const QString &source) {
    EntryPtr entry(zip_fopen_index(archive, index, 0));
    // When opening fails there is no entry to ask, so the reason comes from the archive; a failure
    // while reading is kept by the entry itself.
    if (!entry)
        throw StateError(
            trc("ImportExport", "%1 cannot be read: %2").arg(source, QString::fromLocal8Bit(zip_strerror(archive))));
    QByteArray bytes;
    char buffer[64 * 1024];
    zip_int64_t n;
    while ((n = zip_fread(entry.get(), buffer, sizeof buffer)) > 0) {
        // Tested before appending, so the collected bytes never pass the limit however far the
        // entry would expand.
        if (bytes.size() + n > ImportExportService::kMaxJsonBytes)
            throw StateError(tooLarge(source, ImportExportService::kMaxJsonBytes));
        bytes.append(buffer, static_cast<qsizetype>(n));
    }
    // zip_fread returns 0 at the end and a negative number on failure, such as damaged compressed
    // data.
    if (n < 0)
        throw StateError(trc("ImportExport", "%1 cannot be read: %2")
                             .arg(source, QString::fromLocal8Bit(zip_file_strerror(entry.get()))));
    return bytes;
}

// For the library's own files on export, which have no size limit here.
QByteArray readWhole(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw IoError(trc("ImportExport", "Could not read %1: %2").arg(path, file.errorString()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw IoError(trc("ImportExport", "Could not read %1: %2").arg(path, file.errorString()));
    return bytes;
}

// A ZIP archive holding the given entries in order, built in memory.
QByteArray zipArchive(const QStringList &names, const std::vector<QByteArray> &contents) {
    if (names.isEmpty()) return kEmptyZip;
    const auto fail = [](const QString &reason) {
        return IoError(trc("ImportExport", "Could not build the archive: %1").arg(reason));
    };

    zip_error_t error;
    zip_error_init(&error);
    SourcePtr buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!buffer) throw fail(zipErrorText(error));
    zip_source_keep(buffer.get());  // one reference for the archive, one to read the result
    ArchivePtr archive(zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error));
    if (!archive) {
        // A failed open takes no reference, so the one kept for the archive is given back here;
        // SourcePtr gives back the other.
        zip_source_free(buffer.get());
        throw fail(zipErrorText(error));
    }
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QByteArray &data = contents[static_cast<size_t>(i)];
        // The final 0 tells libzip not to free the data. It does not copy it either and reads it
        // only in zip_close, so `contents` must stay alive and unchanged until then.
        zip_source_t *source =
            zip_source_buffer(archive.get(), data.constData(), static_cast<zip_uint64_t>(data.size()), 0);
        if (!source) throw fail(QString::fromLocal8Bit(zip_strerror(archive.get())));
        // The archive takes over the source only on success, hence the release on failure. Without
        // an overwrite flag, a name that occurs twice is refused and fails the export.
        if (zip_file_add(archive.get(), names[i].toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            throw fail(QString::fromLocal8Bit(zip_strerror(archive.get())));
        }
    }
    // The entries are compressed and written into the buffer here, so most failures surface at
    // this call. On failure the archive is still ours and ArchivePtr discards it.
    if (zip_close(archive.get()) != 0) throw fail(QString::fromLocal8Bit(zip_strerror(archive.get())));
    archive.release();  // closed and freed by zip_close

    zip_stat_t stat;
    zip_stat_init(&stat);
    // The buffer source outlives the archive through our own reference. It must be opened before
    // it can be read, and its size now is that of the finished archive.
    if (zip_source_stat(buffer.get(), &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
        zip_source_open(buffer.get()) != 0)
        throw fail(QString::fromLocal8Bit(zip_error_strerror(zip_source_error(buffer.get()))));
    // Left unfilled because the read either overwrites every byte or comes up short and throws.
    QByteArray bytes(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip_source_read(buffer.get(), bytes.data(), stat.size);
    zip_source_close(buffer.get());
    if (read != static_cast<zip_int64_t>(stat.size)) throw fail(trc("ImportExport", "short read"));
    return bytes;
}

}  // namespace

ImportExportService::ImportExportService(std::shared_ptr<FileDialogs> dialogs) : dialogs_(std::move(dialogs)) {}

FileDialogs &ImportExportService::dialogs() const {
    if (!dialogs_) throw StateError(trc("ImportExport", "File dialogs are not available"));
    return *dialogs_;
}

// The comparison ignores letter case and the dot is added here. With "zip" as the only extension,
// "backup" becomes "backup.zip", "backup.ZIP" stays, and "backup.old" becomes "backup.old.zip". A
// cancelled dialog is passed on as none.
std::optional<QString> ImportExportService::chooseSavePath(const QStringList &extensions, const QString &suggestedName,
                                                           const QString &title) const {
    std::optional<QString> path = dialogs().saveFile(title, suggestedName, extensions);
    // A name typed without the extension gets it, so the file can be imported again.
    if (path && !path->isEmpty() && !extensions.isEmpty() &&
        std::none_of(extensions.begin(), extensions.end(),
                     [&](const QString &e) { return path->endsWith(u'.' + e, Qt::CaseInsensitive); }))
        *path += u'.' + extensions.first();
    return path;
}

QStringList ImportExportService::chooseImportFiles() const {
    return dialogs().openFiles(trc("ImportExport", "Import"), {QStringLiteral("json"), QStringLiteral("zip")});
}

void ImportExportService::exportSingleJson(const QString &path, const Json &object) const {
    writeFileAtomically(path, storedJsonText(object));
}

// "type" is what detectKind looks at first on import. No id is written, so a convention read back
// by toConvention takes its name as id.
Json ImportExportService::renameExportJson(const RenameConvention &convention) {
    Json j = Json::object();
    j["brantlowForgeVersion"] = "1.0";
    j["type"] = "renameConvention";
    j["name"] = toStdString(convention.name());
    j["isFavorite"] = convention.isFavorite();
    j["pattern"] = toStdString(convention.pattern());
    return j;
}

Json ImportExportService::templateExportJson(const MetadataTemplate &item) {
    Json j = Json::object();
    j["brantlowForgeVersion"] = "1.0";
    j["type"] = "metadataTemplate";
    j["name"] = toStdString(item.name());
    j["isFavorite"] = item.isFavorite();
    // Written even when the template has no fields, so the key is present in each exported
    // template.
    Json fields = Json::object();
    for (const auto &[key, value] : item.fields()) appendMember(fields, toStdString(key), toStdString(value));
    j["fields"] = std::move(fields);
    return j;
}

void ImportExportService::exportAllAsZip(const QString &path, const QString &libraryRoot) const {
    const QStringList names = listLibraryFiles(libraryRoot);
    // Runs parallel to `names`: the content at an index belongs to the name at that index. All
    // files are read before anything is written, so one unreadable file stops the export with the
    // target untouched.
    std::vector<QByteArray> contents;
    contents.reserve(static_cast<size_t>(names.size()));
    for (const QString &name : names) contents.push_back(readWhole(libraryRoot + u'/' + name));
    writeFileAtomically(path, zipArchive(names, contents));
}

std::vector<ImportPayload> ImportExportService::loadImportPayloads(const QStringList &paths) const {
    std::vector<ImportPayload> payloads;
    for (const QString &path : paths) {
        // The extension comes with its dot and is lowered, so "A.JSON" is accepted too.
        const QString extension = pathtext::extension(path).toLower();
        const QString name = pathtext::baseName(path);
        if (extension == QLatin1String(".json")) {
            payloads.push_back(payloadOf(decodeObject(readImportFile(path, kMaxJsonBytes), name), name));
        } else if (extension == QLatin1String(".zip")) {
            // The temporary holding the archive's bytes lives until the end of this statement,
            // which covers the whole call that reads from them.
            auto found = loadZipPayloads(readImportFile(path, kMaxArchiveBytes), name);
            std::move(found.begin(), found.end(), std::back_inserter(payloads));
        }
    }
    return payloads;
}

std::vector<ImportPayload> ImportExportService::loadZipPayloads(const QByteArray &bytes,
                                                                const QString &archiveName) const {
    // libzip takes a zero-length buffer for an empty archive; it is no archive at all.
    if (bytes.isEmpty()) throw StateError(trc("ImportExport", "%1 is not a ZIP archive").arg(archiveName));
    zip_error_t error;
    zip_error_init(&error);
    // The archive reads straight from `bytes` without a copy, so they must outlive it. There is a
    // single reference here, unlike in zipArchive: it passes to the archive on success and is
    // released by hand when opening fails.
    zip_source_t *source =
        zip_source_buffer_create(bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0, &error);
    if (!source) throw StateError(trc("ImportExport", "%1 cannot be read: %2").arg(archiveName, zipErrorText(error)));
    ArchivePtr archive(zip_open_from_source(source, ZIP_RDONLY, &error));
    if (!archive) {
        zip_source_free(source);
        throw StateError(
            trc("ImportExport", "%1 is not a readable ZIP archive: %2").arg(archiveName, zipErrorText(error)));
    }

    std::vector<ImportPayload> payloads;
    // Counts uncompressed bytes of the JSON entries. 64 entries of 1 MB each reach the limit
    // exactly and pass; one more byte in a later entry stops the load.
    qint64 total = 0;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive.get(), index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME))
            throw StateError(trc("ImportExport", "%1 is not a readable ZIP archive: %2")
                                 .arg(archiveName, QString::fromLocal8Bit(zip_strerror(archive.get()))));
        const QString entryName = QString::fromUtf8(stat.name);
        // Folder entries and other files are passed over before they are opened, so they count
        // towards no uncompressed limit.
        if (entryName.endsWith(u'/') || !entryName.toLower().endsWith(QLatin1String(".json"))) continue;

        // Errors name both archive and entry, in the form "library.zip: trip.json".
        const QString entry = archiveName + QStringLiteral(": ") + entryName;
        // A cheap refusal by the size the archive declares. That figure may be absent or wrong, so
        // readEntry still counts what it actually unpacks.
        if ((stat.valid & ZIP_STAT_SIZE) && stat.size > static_cast<zip_uint64_t>(kMaxJsonBytes))
            throw StateError(tooLarge(entry, kMaxJsonBytes));
        const QByteArray content = readEntry(archive.get(), index, entry);
        total += content.size();
        if (total > kMaxArchiveJsonBytes) throw StateError(tooLarge(archiveName, kMaxArchiveJsonBytes));
        payloads.push_back(payloadOf(decodeObject(content, entry), entry));
    }
    return payloads;
}

// A known "type" decides whatever other keys there are. A missing or unfamiliar one falls through
// to the keys, with "fields" tested first: an object holding both "fields" and "pattern" counts as
// a template, and {"type": "other", "pattern": "x"} as a convention.
ImportItemKind ImportExportService::detectKind(const Json &object) {
    const QString type = text::trim(json_read::text(object, "type").value_or(QString()));
    if (type == QLatin1String("metadataTemplate")) return ImportItemKind::metadataTemplate;
    if (type == QLatin1String("renameConvention")) return ImportItemKind::renameConvention;
    if (object.contains("fields")) return ImportItemKind::metadataTemplate;
    if (object.contains("pattern")) return ImportItemKind::renameConvention;
    return ImportItemKind::unknown;
}

// The id falls back to the name as written, while the name itself is trimmed: a lone name " Trip "
// gives the id " Trip " and the name "Trip". The defaults apply to absent values only, so an empty
// pattern stays empty.
RenameConvention ImportExportService::toConvention(const Json &object) {
    const auto name = json_read::text(object, "name");
    const auto id = json_read::text(object, "id");
    const auto pattern = json_read::text(object, "pattern");
    const auto isFavorite = json_read::boolean(object, "isFavorite");
    return RenameConvention(id.value_or(name.value_or(kImportedConvention)),
                            text::trim(name.value_or(kImportedConvention)),
                            pattern.value_or(RenameConvention::kDefaultPattern), isFavorite.value_or(false), QString());
}

MetadataTemplate ImportExportService::toTemplate(const Json &object) {
    const auto name = json_read::text(object, "name");
    const auto id = json_read::text(object, "id");
    const auto isFavorite = json_read::boolean(object, "isFavorite");
    // Not const, so that the map can be moved into the template; without "fields" the template
    // starts empty.
    auto fields = json_read::textMap(object, "fields");
    return MetadataTemplate(id.value_or(name.value_or(kImportedTemplate)), text::trim(name.value_or(kImportedTemplate)),
                            isFavorite.value_or(false), QString(), fields ? std::move(*fields) : OrderedMap());
}
