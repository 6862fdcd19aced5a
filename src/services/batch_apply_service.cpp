/*
 * Gives each photo of a batch its metadata and then its new name, journaling every move so that it
 * can be undone, or works out the same names without touching the disk. Both ways go through one
 * loop, which asks a file space what exists and lets it move files: the real disk for an apply, a
 * simulated one for a plan. An apply first locks the folders, turns leftover journals into logs
 * and opens its own journal, and only then writes or renames. Metadata writes run on other threads
 * ahead of the loop, but their outcomes are taken in photo order.
 */
#include "services/batch_apply_service.h"

#include "platform/file_moves.h"
#include "platform/folder_lock.h"
#include "services/exiftool_service.h"
#include "utils/errors.h"
#include "utils/rename_pattern.h"
#include "utils/template_resolution.h"
#include "utils/text.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <future>
#include <map>
#include <set>

// Where the loop asks whether a name is taken and moves files.
class BatchApplyService::FileSpace {
public:
    virtual ~FileSpace() = default;
    // Anything at the path: a file, a folder, a link.
    virtual bool exists(const QString &path) const = 0;
    // A regular file (links followed): the only thing an apply writes or renames.
    virtual bool isPhoto(const QString &path) const = 0;
    // A targetExists outcome makes the loop try the next numbered name, while failed ends the
    // attempts for that photo and reports the error text.
    virtual RenameOutcome rename(const QString &from, const QString &to, QString *error) = 0;
};

class BatchApplyService::DiskSpace final : public FileSpace {
public:
    // QFileInfo::exists follows links, so a link whose target is gone would look like a free name
    // without the second test.
    bool exists(const QString &path) const override { return QFileInfo::exists(path) || QFileInfo(path).isSymLink(); }
    bool isPhoto(const QString &path) const override { return QFileInfo(path).isFile(); }
    RenameOutcome rename(const QString &from, const QString &to, QString *error) override {
        return renameNoReplace(from, to, error);
    }
};

// The disk as it would be after the renames planned so far.
class BatchApplyService::PlannedSpace final : public FileSpace {
public:
    // Names given by planned renames come first, then names given up, then the real disk. Paths
    // are cleaned so that two spellings of one path compare equal.
    bool exists(const QString &path) const override {
        const QString p = QDir::cleanPath(path);
        if (taken_.contains(p)) return true;
        return !freed_.contains(p) && disk_.exists(p);
    }
    bool isPhoto(const QString &path) const override {
        const QString p = QDir::cleanPath(path);
        if (taken_.contains(p)) return true;
        return !freed_.contains(p) && disk_.isPhoto(p);
    }
    // After a.jpg to b.jpg, a is freed and b taken; a later c.jpg to a.jpg takes a again. The
    // source is handled before the target so that a path never ends up in both sets. The caller
    // must have asked exists first, as this never refuses.
    RenameOutcome rename(const QString &from, const QString &to, QString *) override {
        const QString f = QDir::cleanPath(from), t = QDir::cleanPath(to);
        taken_.remove(f);
        freed_.insert(f);
        freed_.remove(t);
        taken_.insert(t);
        return RenameOutcome::renamed;
    }

private:
    DiskSpace disk_;
    QSet<QString> taken_, freed_;
};

// Writes the template into the photos, a few photos ahead of the renames: as many at once as
// ExifTool runs processes. Each outcome is taken in photo order.
class BatchApplyService::MetadataWriter {
public:
    struct Outcome {
        bool wrote = false;
        QStringList warnings;
    };

    // The tool, fields and photos are kept by reference and must outlive the writer.
    MetadataWriter(ExifToolService &tool, MetadataMergeStrategy strategy, const OrderedMap &fields,
                   const QList<PhotoItem> &photos)
        : tool_(tool), strategy_(strategy), fields_(fields), photos_(photos) {}
    // Running tasks use this object and its references, so it must not go away before they end.
    // Outcomes nobody took are dropped.
    ~MetadataWriter() {
        for (auto &[i, running] : running_) running.wait();
    }

    bool started(int i) const { return running_.count(i) != 0; }

    // The check must come before emplace, which would launch a second write to the same photo even
    // when the key is already there. The async policy makes the write begin at once instead of
    // possibly waiting until its outcome is asked for.
    void start(int i) {
        if (started(i)) return;
        running_.emplace(i, std::async(std::launch::async, [this, i] { return write(photos_.at(i)); }));
    }

    // The outcome of photo i: the write started ahead, or one made now.
    Outcome take(int i) {
        auto it = running_.find(i);
        if (it == running_.end()) return write(photos_.at(i));
        Outcome outcome = it->second.get();
        running_.erase(it);
        return outcome;
    }

    // Drops the outcome of a write that no longer counts, once it has ended.
    void discard(int i) {
        if (auto it = running_.find(i); it != running_.end()) {
            it->second.wait();
            running_.erase(it);
        }
    }

private:
    // Runs on a worker thread or, when nothing was started ahead, on the loop's own. A failure
    // becomes a warning, so the photo is still renamed.
    Outcome write(const PhotoItem &photo) const {
        Outcome out;
        try {
            const MetadataWriteResult written = tool_.writeMetadata(photo.path, strategy_, fields_);
            out.wrote = written.writes > 0;
            out.warnings = written.warnings;
        } catch (const std::exception &e) {
            out.warnings << QStringLiteral("Metadata write failed for %1: %2").arg(photo.fileName, errorText(e));
        }
        return out;
    }

    ExifToolService &tool_;
    const MetadataMergeStrategy strategy_;
    const OrderedMap &fields_;
    const QList<PhotoItem> &photos_;
    // By index in the photo list. Only the loop's thread touches the map, so it needs no lock; the
    // tasks never read it.
    std::map<int, std::future<Outcome>> running_;
};

namespace {

// Why a new name cannot be used as it is, or "" when it is a plain, visible file name in the
// photo's folder.
QString plainNameProblem(const QString &name) {
    // A slash would lead to another folder, a null character would cut the path short in system
    // calls, and a leading dot hides the file on Unix.
    if (name.isEmpty() || name.contains(u'/') || name.contains(QChar(0)) || name.startsWith(u'.') ||
        pathtext::withoutExtension(name).isEmpty())
        return QStringLiteral("the new name \"%1\" is not a plain file name").arg(name);
    return {};
}

// Checked for every candidate, so the plan and the apply fail alike on an over-long name.
QString lengthProblem(const QString &name) {
    // Counted in UTF-8 bytes, not characters: "é" takes two.
    if (name.toUtf8().size() > BatchApplyService::kMaxFileNameBytes)
        return QStringLiteral("the new name \"%1\" is longer than the file system allows").arg(name);
    return {};
}

// The candidates after a taken name: "Trip.jpg" -> "Trip_1.jpg", "Trip_2.jpg", ...
QString numberedCandidate(const QString &name, int n) {
    // Always built from the unnumbered name, so the third try is "Trip_2.jpg" and not
    // "Trip_1_2.jpg".
    const QString extension = pathtext::extension(name);
    return name.left(name.size() - extension.size()) + u'_' + QString::number(n) + extension;
}

// The folders of the batch, each once, in a fixed order (so two applies never wait on each
// other's locks in turn).
QStringList foldersOf(const QList<PhotoItem> &photos) {
    std::set<QString> folders;
    for (const PhotoItem &photo : photos) {
        // Links are resolved, so a folder reached by two paths is listed once. A folder that does
        // not exist gives an empty path and is left out.
        const QString folder = QFileInfo(QFileInfo(photo.path).absolutePath()).canonicalFilePath();
        if (!folder.isEmpty()) folders.insert(folder);
    }
    return QStringList(folders.begin(), folders.end());
}

// Locks every folder, waiting for other applies. Empty when asked to stop while waiting.
std::optional<std::vector<FolderLock>> lockFolders(const QStringList &folders, const ApplyControl &control) {
    std::vector<FolderLock> locks;
    for (const QString &folder : folders) {
        FolderLock lock;
        bool told = false;
        // Tries again every 100 ms while another holder has the folder. The callback is told once
        // per folder, and a stop is looked for only while waiting.
        while (lock.tryLock(folder) == FolderLock::Outcome::busy) {
            if (!told && control.waitingForFolder) control.waitingForFolder(folder);
            told = true;
            if (control.stopRequested && control.stopRequested()) return std::nullopt;
            QThread::msleep(100);
        }
        locks.push_back(std::move(lock));
    }
    return locks;
}

}  // namespace

BatchApplyService::BatchApplyService(std::shared_ptr<ExifToolService> exifTool, std::shared_ptr<Directories> directories,
                                     Clock clock)
    : exifTool_(std::move(exifTool)), directories_(std::move(directories)),
      clock_(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); })) {}

QString BatchApplyService::undoLogPath() const { return undo_log::path(directories_->documentsDir()); }

BatchApplyResult BatchApplyService::run(const RenameConvention &convention, const QList<PhotoItem> &photos,
                                        const MetadataTemplate &metadataTemplate, FileSpace &files,
                                        MetadataWriter *writer, const ProgressCallback &progress,
                                        const ApplyControl &control, ApplyJournal *journal) const {
    BatchApplyResult result;
    const int total = static_cast<int>(photos.size());
    const int ahead = writer ? exifTool_->processCount() : 0;
    QSet<QString> renamedTo;  // names given in this batch: what is there now is not the photo once there
    bool stopping = false;
    // If a listed B.jpg is missing and A.jpg is renamed to B.jpg, a file is there when B's turn
    // comes, but it is A; without the second test it would be handled twice.
    auto isPhoto = [&](int i) {
        return files.isPhoto(photos.at(i).path) && !renamedTo.contains(QDir::cleanPath(photos.at(i).path));
    };

    for (int i = 0; i < total; ++i) {
        if (!stopping && control.stopRequested && control.stopRequested()) stopping = true;
        // Once asked to stop, only the photos already being written are finished.
        if (stopping && !(writer && writer->started(i))) {
            result.stopped = true;
            break;
        }
        if (writer && !stopping) {
            // With three processes and i at 5, photos 5, 6 and 7 are under way; the next step then
            // adds only photo 8.
            for (int j = i; j < std::min(total, i + ahead); ++j)
                if (!writer->started(j) && isPhoto(j)) writer->start(j);
        }
        const PhotoItem &photo = photos.at(i);
        // Missing photos count too: if the second of three is gone, the third still gets 3 in its
        // name.
        const int position = i + 1;
        // A photo can vanish after its write was started, for instance when it is listed twice and
        // the first turn renamed it. It gets no operation and is not counted as processed.
        if (!isPhoto(i)) {
            if (writer) writer->discard(i);
            result.warnings << QStringLiteral("File not found: %1").arg(photo.path);
            continue;
        }
        if (progress) progress({position, total, photo.path});
        if (writer) {
            MetadataWriter::Outcome written = writer->take(i);
            if (written.wrote) ++result.metadataWrites;
            result.warnings << written.warnings;
        }

        // Resolved from the metadata loaded with the photo, not from the file just written, so a
        // plan, which writes nothing, resolves the same values.
        const OrderedMap resolved =
            resolveTemplateMetadata(photo.fullMetadata, &metadataTemplate.fields(), ResolutionVariant::batchApply);
        const QString title =
            previewTitle(resolved, photo.metadataSummary, photo.fileName, ResolutionVariant::batchApply);
        const QString name = applyRenamePattern(convention.pattern(), clock_(), title, position, resolved,
                                                pathtext::extension(photo.fileName));

        const QString source = QDir::cleanPath(photo.path);
        QString target = source;
        bool recordFailed = false;
        // Called before the rename, so an interruption right after the move still leaves it on
        // record. Returns false only when the journal could not be written for this photo; without
        // a journal it is always true.
        auto record = [&](const QString &to) {
            if (!journal || recordFailed) return !recordFailed;
            try {
                journal->record({photo.path, to});
                return true;
            } catch (const std::exception &e) {
                result.warnings << QStringLiteral("Undo log could not be written: %1. %2 keeps its name.")
                                       .arg(errorText(e), photo.fileName);
                recordFailed = true;
                return false;
            }
        };
        if (const QString problem = plainNameProblem(name); !problem.isEmpty()) {
            result.warnings << QStringLiteral("Rename failed for %1: %2").arg(photo.fileName, problem);
        } else {
            const QString folder = QFileInfo(photo.path).dir().path();
            QString candidateName = name;
            // The first pass tries the name itself, then _1, _2 and so on. Every continue moves to
            // the next number, and the length check ends the search at the latest.
            for (int n = 1;; candidateName = numberedCandidate(name, n++)) {
                const QString candidate = QDir::cleanPath(folder + u'/' + candidateName);
                // Must come before the exists test, which would find the photo itself. If Trip.jpg
                // is taken and this photo is already Trip_1.jpg, it stays as it is.
                if (candidate == source) break;  // the photo already has that name
                if (const QString tooLong = lengthProblem(candidateName); !tooLong.isEmpty()) {
                    result.warnings << QStringLiteral("Rename failed for %1: %2").arg(photo.fileName, tooLong);
                    break;
                }
                // Only spares a journal record for a name plainly in use; the rename itself
                // decides, as another program may take the name in between.
                if (files.exists(candidate)) continue;
                if (!record(candidate)) break;
                QString error;
                const RenameOutcome outcome = files.rename(photo.path, candidate, &error);
                if (outcome == RenameOutcome::targetExists) continue;  // the name was taken meanwhile
                if (outcome == RenameOutcome::failed) {
                    result.warnings << QStringLiteral("Rename failed for %1: %2").arg(photo.fileName, error);
                } else {
                    target = candidate;
                    renamedTo.insert(candidate);
                    ++result.renames;
                }
                break;
            }
        }
        // An unmoved photo keeps the caller's spelling of its path, not the cleaned one, so both
        // paths are equal as text and the test below recognizes it.
        const ApplyOperation operation{photo.path, target == source ? photo.path : target};
        // Also reached after a failed rename, whose intended name is already in the journal: this
        // adds that the photo kept its old one.
        if (operation.newPath == operation.originalPath) record(operation.originalPath);
        result.operations.push_back(operation);
        result.pathUpdates.set(operation.originalPath, operation.newPath);
        if (control.photoDone) control.photoDone(operation);
        // A move that cannot be recorded could not be undone, so no new photos are begun. Those
        // already being written still get their turn.
        if (recordFailed) stopping = true;
    }
    if (stopping) result.stopped = true;
    result.processed = static_cast<int>(result.operations.size());
    return result;
}

BatchApplyResult BatchApplyService::apply(const RenameConvention &convention, MetadataMergeStrategy strategy,
                                          const ProgressCallback &progress, const QList<PhotoItem> &photos,
                                          const MetadataTemplate &metadataTemplate, const ApplyControl &control) {
    QStringList engineWarnings;
    bool writeMetadata = true;
    try {
        exifTool_->ensureBinaryReady();
    } catch (const std::exception &e) {
        engineWarnings << QStringLiteral("Metadata engine unavailable. Renames will proceed, metadata writes skipped: %1")
                              .arg(errorText(e));
        writeMetadata = false;
    }

    // Held until the function returns, so the renames and the finishing of the journal all happen
    // under the locks. Stopping here leaves the photos untouched.
    auto locks = lockFolders(foldersOf(photos), control);
    if (!locks) {
        BatchApplyResult stopped;
        stopped.stopped = true;
        return stopped;
    }
    const QString documents = directories_->documentsDir();
    // Comes before this apply opens its own journal, so an interrupted one becomes a log first.
    undo_log::recoverInterrupted(documents);
    std::unique_ptr<ApplyJournal> journal;
    try {
        journal = std::make_unique<ApplyJournal>(documents, metadataTemplate.name(), convention.name());
    } catch (const std::exception &e) {
        throw StateError(QStringLiteral("The apply cannot be recorded for undo, so nothing was changed: %1").arg(errorText(e)));
    }

    DiskSpace disk;
    std::optional<MetadataWriter> writer;
    if (writeMetadata) writer.emplace(*exifTool_, strategy, metadataTemplate.fields(), photos);
    BatchApplyResult result = run(convention, photos, metadataTemplate, disk, writer ? &*writer : nullptr, progress,
                                  control, journal.get());
    // Waits for writes still running, so none is changing a photo once the journal is finished and
    // the locks are gone.
    writer.reset();
    result.warnings = engineWarnings + result.warnings;
    try {
        journal->finish(result.operations);
    } catch (const std::exception &e) {
        // The photos are already renamed: the caller must still learn their new paths. The journal
        // stays and becomes the log at the next apply.
        result.warnings << QStringLiteral("Undo log could not be written: %1").arg(errorText(e));
    }
    return result;
}

// Takes no locks and keeps no journal, so a name planned here may be taken by the time of the
// apply, which then picks the next number.
BatchApplyResult BatchApplyService::plan(const RenameConvention &convention, const QList<PhotoItem> &photos,
                                         const MetadataTemplate &metadataTemplate) const {
    PlannedSpace planned;
    return run(convention, photos, metadataTemplate, planned, nullptr, {}, {}, nullptr);
}
