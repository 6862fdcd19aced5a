#pragma once

#include "models/app_settings.h"
#include "models/ordered_map.h"
#include "platform/platform.h"
#include "services/exiftool_session.h"
#include "services/metadata_tag_mapper.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// The outcome of writing a template into one photo: one write per ExifTool command that
// succeeded, and the warnings in the order they arose.
struct MetadataWriteResult {
    int writes = 0;
    QStringList warnings;
};

// Finds a usable ExifTool (beside the executable, on the search path, or unpacked from the
// packaged assets), remembers it, and runs every ExifTool command of the program. Synchronous and
// safe to call from any thread.
class ExifToolService {
public:
    // Where the search looks. Tests give their own.
    struct Seams {
        std::function<QString()> executableDir;
        std::shared_ptr<AssetSource> assets;
        std::function<QString()> supportDir;
        std::shared_ptr<ProcessRunner> processes;
        // Runs commands through one long-lived ExifTool; none runs one process per command.
        std::shared_ptr<ExifToolSession> session;
    };

    // A long-lived session unless BRANTLOW_EXIFTOOL_MODE=oneshot asks for one process per command.
    static std::shared_ptr<ExifToolSession> sessionFromEnvironment();

    ExifToolService(MetadataTagMapper mapper, Seams seams);

    // The program path, searched for when none is remembered or the remembered file has gone.
    // Throws StateError when no usable copy is found.
    QString ensureBinaryReady();
    // Runs ExifTool with the arguments, in the folder that holds it, through the session when there
    // is one (a command the session cannot take runs as a process of its own). The exit code is
    // left to the caller. Throws when no ExifTool is found (StateError) or it cannot be started
    // (IoError).
    ProcessResult run(const QStringList &arguments);

    // Every tag of the file as "<Group>:<Tag>" -> text, in ExifTool's order. Throws StateError
    // "ExifTool read failed: <stderr>" on a non-zero exit code, and a parse error for output that
    // is not the expected JSON.
    OrderedMap readMetadata(const QString &path);
    // Writes each non-blank field into the file, one ExifTool command per tag; replaceAll clears
    // the file's metadata first and checks that it is gone. ExifTool's failures become warnings.
    MetadataWriteResult writeMetadata(const QString &path, MetadataMergeStrategy strategy,
                                      const OrderedMap &fields);

    const MetadataTagMapper &tagMapper() const { return mapper_; }

private:
    struct MetadataClearResult {
        bool success = false;
        QString message;
    };

    QString search();
    std::optional<QString> discoverSideBySideBinary();
    std::optional<QString> discoverSystemExifToolBinary();
    QString extractFromAssets();
    static QString assetPathForCurrentPlatform();
    QByteArray loadAssetBytes(const QString &name) const;
    static bool looksLikePlaceholderBinary(const QByteArray &bytes);
    void extractAssetBundleDirectory(const QString &assetDir, const QString &targetDir);
    static bool fileAlreadyMatches(const QString &file, const QByteArray &bytes);
    bool isBinaryUsable(const QString &path);

    MetadataClearResult clearAllMetadata(const QString &path);
    static std::optional<QString> metadataGroupName(const QString &key);
    static QString normalizeGroupKey(const QString &key);

    MetadataTagMapper mapper_;
    Seams seams_;
    std::mutex mutex_;  // guards rememberedPath_ and serialises searches
    std::optional<QString> rememberedPath_;
};
