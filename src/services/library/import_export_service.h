#pragma once

#include "models/workflow_records.h"
#include "platform/platform.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

enum class ImportItemKind { metadataTemplate, renameConvention, unknown };

// One JSON object found in an import file, with the kind of item it describes.
struct ImportPayload {
    Json object;
    ImportItemKind kind;
};

// Files that carry workflow items out of and into the program: the export file of one item, the
// ZIP archive of a whole library, and the JSON files and archives accepted for import. Stateless.
// The dialog operations must run on the UI thread; everything else is safe on any thread.
// File-system failures throw IoError; import files that cannot be understood throw StateError
// naming the file (and the archive entry).
class ImportExportService {
public:
    // Import files are small (an item is a few kilobytes); larger ones are refused, with nothing
    // imported, before they are read whole, so a small archive cannot expand into gigabytes.
    static constexpr qint64 kMaxJsonBytes = 1024 * 1024;              // one JSON file or archive entry, uncompressed
    static constexpr qint64 kMaxArchiveBytes = 64 * 1024 * 1024;      // one ZIP file
    static constexpr qint64 kMaxArchiveJsonBytes = 64 * 1024 * 1024;  // all JSON entries of one archive, uncompressed

    // Without dialogs (no GUI), the choosing operations throw StateError.
    explicit ImportExportService(std::shared_ptr<FileDialogs> dialogs);

    // The path chosen in the save dialog, or none when cancelled; it ends with one of the
    // extensions (without dots), the first added when the name typed has none of them.
    std::optional<QString> chooseSavePath(const QStringList &extensions, const QString &suggestedName,
                                          const QString &title) const;
    // The files chosen in the open dialog (JSON and ZIP), or an empty list when cancelled.
    QStringList chooseImportFiles() const;

    // Writes the object as two-space-indented UTF-8 JSON, replacing any file at the path.
    void exportSingleJson(const QString &path, const Json &object) const;
    // The export object of one item: "brantlowForgeVersion", "type", "name", "isFavorite", then
    // "pattern" or "fields".
    static Json renameExportJson(const RenameConvention &convention);
    static Json templateExportJson(const MetadataTemplate &item);
    // Writes a ZIP archive of every stored file below the library root, named by its path relative
    // to the root, bytes unchanged, in listing order; replaces any file at the path.
    void exportAllAsZip(const QString &path, const QString &libraryRoot) const;

    // The payloads of the given files in order: one per ".json" file, one per JSON entry of each
    // ".zip" archive; other files are ignored. Any file or entry that cannot be read as a JSON
    // object stops the whole load with an error.
    std::vector<ImportPayload> loadImportPayloads(const QStringList &paths) const;

    // By "type" ("metadataTemplate", "renameConvention"), else by a "fields" or "pattern" key.
    // Throws UnreadableRecordError when "type" is not text.
    static ImportItemKind detectKind(const Json &object);
    // Records built from an import object, folder path "". Missing or null keys take defaults; a
    // value of another type throws UnreadableRecordError.
    static RenameConvention toConvention(const Json &object);
    static MetadataTemplate toTemplate(const Json &object);

private:
    std::vector<ImportPayload> loadZipPayloads(const QByteArray &bytes, const QString &archiveName) const;
    FileDialogs &dialogs() const;

    std::shared_ptr<FileDialogs> dialogs_;
};
