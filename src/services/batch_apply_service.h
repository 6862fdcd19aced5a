#pragma once

#include "models/app_settings.h"
#include "models/photo_item.h"
#include "models/workflow_records.h"
#include "platform/platform.h"

#include <QDateTime>
#include <QList>
#include <functional>
#include <memory>
#include <vector>

class ExifToolService;

struct BatchApplyProgress {
    int position = 0;  // counted from 1
    int total = 0;
    QString path;
};

struct ApplyOperation {
    QString originalPath;
    QString newPath;
    friend bool operator==(const ApplyOperation &, const ApplyOperation &) = default;
};

// Operation records as JSON: objects with "originalPath" then "newPath".
Json operationsJson(const std::vector<ApplyOperation> &operations);

struct BatchApplyResult {
    int processed = 0;
    OrderedMap pathUpdates;  // old full path to the path after the apply
    int renames = 0;
    int metadataWrites = 0;
    QStringList warnings;
    std::vector<ApplyOperation> operations;  // one per processed photo, in list order
};

// Carries out one apply: for each photo in order, writes the template into the file and renames
// it by the convention, never replacing another file; then writes the undo log.
class BatchApplyService {
public:
    using ProgressCallback = std::function<void(const BatchApplyProgress &)>;
    using Clock = std::function<QDateTime()>;

    static constexpr int kMaxFileNameBytes = 255;

    BatchApplyService(std::shared_ptr<ExifToolService> exifTool, std::shared_ptr<Directories> directories,
                      Clock clock = {});

    // Never fails: a failure to write the undo log is reported as a warning. Runs on the calling
    // thread, and so does `progress`: a caller off the UI thread must pass its updates over.
    BatchApplyResult apply(const RenameConvention &convention, MetadataMergeStrategy strategy,
                           const ProgressCallback &progress, const QList<PhotoItem> &photos,
                           const MetadataTemplate &metadataTemplate);

    // The names an apply would give, computed without changing anything on disk: the free-name
    // search runs against the folders as the apply would find them photo after photo. Writes
    // no metadata, so metadataWrites is 0.
    BatchApplyResult plan(const RenameConvention &convention, const QList<PhotoItem> &photos,
                          const MetadataTemplate &metadataTemplate) const;

    // The undo log's path under the documents folder.
    QString undoLogPath() const;

private:
    class FileSpace;
    class DiskSpace;
    class PlannedSpace;
    using MetadataStep = std::function<void(const PhotoItem &, BatchApplyResult &)>;

    BatchApplyResult run(const RenameConvention &convention, const QList<PhotoItem> &photos,
                         const MetadataTemplate &metadataTemplate, FileSpace &files, const MetadataStep &writeMetadata,
                         const ProgressCallback &progress) const;
    void writeUndoLog(const RenameConvention &convention, const std::vector<ApplyOperation> &operations,
                      const MetadataTemplate &metadataTemplate) const;

    std::shared_ptr<ExifToolService> exifTool_;
    std::shared_ptr<Directories> directories_;
    Clock clock_;
};
