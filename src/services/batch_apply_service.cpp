#include "services/batch_apply_service.h"

#include "platform/file_moves.h"
#include "services/exiftool_service.h"
#include "utils/errors.h"
#include "utils/rename_pattern.h"
#include "utils/template_resolution.h"
#include "utils/text.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

// Where the loop asks whether a name is taken and moves files.
class BatchApplyService::FileSpace {
public:
    virtual ~FileSpace() = default;
    virtual bool exists(const QString &path) const = 0;
    virtual RenameOutcome rename(const QString &from, const QString &to, QString *error) = 0;
};

class BatchApplyService::DiskSpace final : public FileSpace {
public:
    bool exists(const QString &path) const override { return QFileInfo::exists(path); }
    RenameOutcome rename(const QString &from, const QString &to, QString *error) override {
        return renameNoReplace(from, to, error);
    }
};

// The disk as it would be after the renames planned so far.
class BatchApplyService::PlannedSpace final : public FileSpace {
public:
    bool exists(const QString &path) const override {
        const QString p = QDir::cleanPath(path);
        if (taken_.contains(p)) return true;
        return !freed_.contains(p) && QFileInfo::exists(p);
    }
    RenameOutcome rename(const QString &from, const QString &to, QString *) override {
        const QString f = QDir::cleanPath(from), t = QDir::cleanPath(to);
        taken_.remove(f);
        freed_.insert(f);
        freed_.remove(t);
        taken_.insert(t);
        return RenameOutcome::renamed;
    }

private:
    QSet<QString> taken_, freed_;
};

namespace {

// Why a new name cannot be used as it is, or "" when it is a plain file name in the photo's folder.
QString plainNameProblem(const QString &name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(u'/') ||
        name.contains(QChar(0)))
        return QStringLiteral("the new name \"%1\" is not a plain file name").arg(name);
    return {};
}

// Checked for every candidate, so the plan and the apply fail alike on an over-long name.
QString lengthProblem(const QString &name) {
    if (name.toUtf8().size() > BatchApplyService::kMaxFileNameBytes)
        return QStringLiteral("the new name \"%1\" is longer than the file system allows").arg(name);
    return {};
}

// "Trip.jpg" -> "Trip_1.jpg" -> "Trip_1_2.jpg": each suffix is added to the current candidate.
QString nextCandidate(const QString &name, int n) {
    const QString extension = pathtext::extension(name);
    return name.left(name.size() - extension.size()) + u'_' + QString::number(n) + extension;
}

}  // namespace

Json operationsJson(const std::vector<ApplyOperation> &operations) {
    Json records = Json::array();
    for (const auto &op : operations) {
        Json record = Json::object();
        record["originalPath"] = toStdString(op.originalPath);
        record["newPath"] = toStdString(op.newPath);
        records.push_back(std::move(record));
    }
    return records;
}

BatchApplyService::BatchApplyService(std::shared_ptr<ExifToolService> exifTool, std::shared_ptr<Directories> directories,
                                     Clock clock)
    : exifTool_(std::move(exifTool)), directories_(std::move(directories)),
      clock_(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); })) {}

QString BatchApplyService::undoLogPath() const {
    return QDir(directories_->documentsDir()).filePath(QStringLiteral("apply_logs/last_apply.json"));
}

BatchApplyResult BatchApplyService::run(const RenameConvention &convention, const QList<PhotoItem> &photos,
                                        const MetadataTemplate &metadataTemplate, FileSpace &files,
                                        const MetadataStep &writeMetadata, const ProgressCallback &progress) const {
    BatchApplyResult result;
    const int total = static_cast<int>(photos.size());
    for (int i = 0; i < total; ++i) {
        const PhotoItem &photo = photos.at(i);
        const int position = i + 1;
        if (!files.exists(photo.path)) {
            result.warnings << QStringLiteral("File not found: %1").arg(photo.path);
            continue;
        }
        if (progress) progress({position, total, photo.path});
        if (writeMetadata) writeMetadata(photo, result);

        const OrderedMap resolved =
            resolveTemplateMetadata(photo.fullMetadata, &metadataTemplate.fields(), ResolutionVariant::batchApply);
        const QString title =
            previewTitle(resolved, photo.metadataSummary, photo.fileName, ResolutionVariant::batchApply);
        QString name = applyRenamePattern(convention.pattern(), clock_(), title, position, resolved,
                                          pathtext::extension(photo.fileName));

        const QString source = QDir::cleanPath(photo.path);
        QString target = source;
        if (const QString problem = plainNameProblem(name); !problem.isEmpty()) {
            result.warnings << QStringLiteral("Rename failed for %1: %2").arg(photo.fileName, problem);
        } else {
            const QString folder = QFileInfo(photo.path).dir().path();
            for (int n = 1;; ++n) {
                const QString candidate = QDir::cleanPath(folder + u'/' + name);
                if (candidate == source) break;  // the photo already has that name
                if (const QString tooLong = lengthProblem(name); !tooLong.isEmpty()) {
                    result.warnings << QStringLiteral("Rename failed for %1: %2").arg(photo.fileName, tooLong);
                    break;
                }
                if (files.exists(candidate)) {
                    name = nextCandidate(name, n);
                    continue;
                }
                QString error;
                const RenameOutcome outcome = files.rename(photo.path, candidate, &error);
                if (outcome == RenameOutcome::targetExists) {  // the name was taken meanwhile
                    name = nextCandidate(name, n);
                    continue;
                }
                if (outcome == RenameOutcome::failed) {
                    result.warnings << QStringLiteral("Rename failed for %1: %2").arg(photo.fileName, error);
                } else {
                    target = candidate;
                    ++result.renames;
                }
                break;
            }
        }
        const QString original = photo.path;
        const QString updated = target == source ? photo.path : target;
        result.operations.push_back({original, updated});
        result.pathUpdates.set(original, updated);
    }
    result.processed = static_cast<int>(result.operations.size());
    return result;
}

BatchApplyResult BatchApplyService::apply(const RenameConvention &convention, MetadataMergeStrategy strategy,
                                          const ProgressCallback &progress, const QList<PhotoItem> &photos,
                                          const MetadataTemplate &metadataTemplate) {
    QStringList engineWarnings;
    bool writeMetadata = true;
    try {
        exifTool_->ensureBinaryReady();
    } catch (const std::exception &e) {
        engineWarnings << QStringLiteral("Metadata engine unavailable. Renames will proceed, metadata writes skipped: %1")
                              .arg(errorText(e));
        writeMetadata = false;
    }
    MetadataStep step;
    if (writeMetadata) {
        step = [&](const PhotoItem &photo, BatchApplyResult &result) {
            try {
                const MetadataWriteResult written = exifTool_->writeMetadata(photo.path, strategy, metadataTemplate.fields());
                if (written.writes > 0) ++result.metadataWrites;
                result.warnings << written.warnings;
            } catch (const std::exception &e) {
                result.warnings << QStringLiteral("Metadata write failed for %1: %2").arg(photo.fileName, errorText(e));
            }
        };
    }
    DiskSpace disk;
    BatchApplyResult result = run(convention, photos, metadataTemplate, disk, step, progress);
    result.warnings = engineWarnings + result.warnings;
    try {
        writeUndoLog(convention, result.operations, metadataTemplate);
    } catch (const std::exception &e) {
        // The photos are already renamed: the caller must still learn their new paths.
        result.warnings << QStringLiteral("Undo log could not be written: %1").arg(errorText(e));
    }
    return result;
}

BatchApplyResult BatchApplyService::plan(const RenameConvention &convention, const QList<PhotoItem> &photos,
                                         const MetadataTemplate &metadataTemplate) const {
    PlannedSpace planned;
    return run(convention, photos, metadataTemplate, planned, {}, {});
}

void BatchApplyService::writeUndoLog(const RenameConvention &convention, const std::vector<ApplyOperation> &operations,
                                     const MetadataTemplate &metadataTemplate) const {
    const QString path = undoLogPath();
    const QString folder = QFileInfo(path).path();
    if (!QDir().mkpath(folder)) throw IoError(QStringLiteral("Cannot create the folder %1").arg(folder));
    Json log = Json::object();
    log["timestampUtc"] = toStdString(text::isoTimestamp(std::chrono::system_clock::now(), true));
    log["template"] = toStdString(metadataTemplate.name());
    log["convention"] = toStdString(convention.name());
    log["operations"] = operationsJson(operations);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) throw IoError(file.errorString());
    file.write(storedJsonText(log));
    if (!file.commit()) throw IoError(file.errorString());
}
