/*
 * Keeps a durable log of an apply as lines of JSON while it runs, and turns the logs of
 * interrupted runs into undo records. ApplyJournal writes a header line on construction, appends
 * operations through record(), and ends with finish(), which saves the record before dropping the
 * journal, or with discard(). An flock on the open journal marks its run as alive:
 * recoverInterrupted skips locked journals and folds the others, while waitForRunningApplies
 * blocks on the locked ones. The record's path is derived from the journal's name and the undo
 * data's path from the record's, so a recovery reaches the same files as the run.
 */
#include "services/apply/apply_journal.h"

#include "models/photo_files.h"
#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/posix_files.h"
#include "services/apply/import_index.h"
#include "services/apply/undo_data.h"
#include "utils/ordered_json.h"
#include "utils/text.h"
#include "utils/tr.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryFile>
#include <cerrno>

using posix_files::readAll;
using posix_files::systemError;
using posix_files::writeAll;
using namespace undo_log;

namespace {

const QString kJournalSuffix = QStringLiteral(".journal");

// One object is one line: dump() without an indent adds no line breaks, and JSON escapes those
// inside strings.
QByteArray jsonLine(const Json &object) { return QByteArray::fromStdString(object.dump()) + '\n'; }

// Throws IoError when a file of `bytes` cannot be written into the folder (missing and not
// creatable, not writable, full): what folding a journal there would meet, tried without keeping anything.
void probeWritable(const QString &folder, const QByteArray &bytes) {
    // Climbs to the nearest folder that exists, since the dry run must not create the missing
    // ones. The root is its own parent, which ends the loop.
    QString existing = folder;
    while (!QFileInfo(existing).isDir() && QFileInfo(existing).dir().path() != existing)
        existing = QFileInfo(existing).dir().path();
    // QTemporaryFile deletes the probe when it goes out of scope, also when the throw below leaves
    // the function.
    QTemporaryFile probe(existing + QStringLiteral("/.probe-XXXXXX"));
    // Writes the full content, not just an empty file, so that a nearly full disk is noticed; the
    // flush brings out errors that buffering would hide.
    if (!probe.open() || probe.write(bytes) != bytes.size() || !probe.flush())
        throw IoError(trc("ApplyJournal", "Could not write into %1: %2").arg(existing, probe.errorString()));
}

// The journals of this folder with their names, oldest first.
QFileInfoList journals(const QString &documentsDir) {
    return QDir(undo_log::folder(documentsDir))
        .entryInfoList({QStringLiteral("*") + kJournalSuffix}, QDir::Files, QDir::Name);
}

// Nothing of the run is left to undo: no copy, no file moved, no metadata written.
bool leftNothing(const UndoLog &log, int damagedLines) {
    // A damaged line may have held a change, so such a journal never counts as empty. A missing
    // undo data file has size 0.
    if (damagedLines > 0 || QFileInfo(undo_data::fileOf(log.recordPath)).size() > 0) return false;
    return std::all_of(log.operations.begin(), log.operations.end(), [](const ApplyOperation &op) {
        return op.kind == ApplyOperation::Kind::createdFolder || op.kind == ApplyOperation::Kind::usedFolder ||
               (op.kind == ApplyOperation::Kind::photo && op.newPath == op.originalPath);
    });
}

// A folder the run may have made: below its destination, or below a folder of its photos.
bool isRunsFolder(const UndoLog &log, const QString &folder) {
    // The checks below compare path text: "/photos/../other" starts with "/photos/" but lies
    // elsewhere, so a path that is not in its clean form is refused.
    if (QDir::cleanPath(folder) != folder) return false;
    if (!log.copyTo.isEmpty()) return !log.destinationOf(folder).isEmpty();
    // The added slash keeps siblings apart: "/a/b2" is not below "/a/b", and neither is "/a/b"
    // itself.
    return std::any_of(log.folders.begin(), log.folders.end(),
                       [&](const QString &f) { return folder.startsWith(f + u'/'); });
}

// The folders the run made, deepest first, where they are empty.
void removeEmptyFolders(const UndoLog &log) {
    // Walks the operations backwards, so a folder recorded after its parent goes first:
    // "/d/2024/05", then "/d/2024". rmdir refuses a folder that still holds something, which keeps
    // the user's files.
    for (auto it = log.operations.rbegin(); it != log.operations.rend(); ++it)
        if (it->kind == ApplyOperation::Kind::createdFolder && isRunsFolder(log, it->newPath))
            QDir().rmdir(it->newPath);
}

// The photos a killed copy run made, for the import index.
std::vector<ImportIndex::Entry> copiesOf(const UndoLog &log, const QString &destination) {
    // Takes only copies with both hashes recorded and a media file name, and only those of the
    // given destination, because the caller adds to the index one destination at a time.
    std::vector<ImportIndex::Entry> out;
    for (const ApplyOperation &op : log.operations)
        if (op.kind == ApplyOperation::Kind::copy && !op.sourceHash.isEmpty() && !op.copyHash.isEmpty() &&
            log.destinationOf(op.newPath) == destination && photo_files::isMediaName(QFileInfo(op.newPath).fileName()))
            out.push_back({op.sourceHash, op.newPath, op.copyHash});
    return out;
}

}  // namespace

namespace undo_log {

// Deletes the files named with kPartPrefix directly in the folders the run made or used, without
// descending into others, and returns how many were deleted. A file that cannot be removed is just
// not counted.
int removeUnfinishedCopies(const UndoLog &log) {
    if (log.copyTo.isEmpty()) return 0;
    int removed = 0;
    for (const ApplyOperation &op : log.operations) {
        if ((op.kind != ApplyOperation::Kind::createdFolder && op.kind != ApplyOperation::Kind::usedFolder) ||
            !isRunsFolder(log, op.newPath))
            continue;
        const QDir folder(op.newPath);
        for (const QString &name : folder.entryList({kPartPrefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System))
            if (QFile::remove(folder.filePath(name))) ++removed;
    }
    return removed;
}

// Folds each journal without a live run into a record and returns those records. With dryRun
// nothing is changed on disk, but the same records and warnings are returned. The first journal
// that cannot be read or folded ends the call with a StateError; it stays in place for the next
// attempt, while the ones before it are already done.
Recovery recoverInterrupted(const QString &documentsDir, bool dryRun) {
    Recovery out;
    for (const QFileInfo &info : journals(documentsDir)) {
        const QByteArray name = QFile::encodeName(info.filePath());
        // The descriptor carries the lock, so it stays open until the journal has been dealt with;
        // closing it earlier would let another process take the same journal.
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT) continue;  // finished meanwhile
            throw StateError(trc("ApplyJournal", "Cannot read the journal of an interrupted apply, %1: %2")
                                 .arg(info.filePath(), systemError()));
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {  // its apply is still running
            ::close(fd);
            continue;
        }
        bool readOk = false;
        const QByteArray bytes = readAll(fd, &readOk);
        if (!readOk) {
            // Taken before close(), which may overwrite errno.
            const QString why = systemError();
            ::close(fd);
            throw StateError(trc("ApplyJournal", "Cannot read the journal of an interrupted apply, %1: %2")
                                 .arg(info.filePath(), why));
        }
        int damagedLines = 0;
        UndoLog log = parseJournal(bytes, &damagedLines);
        // The time of this recovery, not of the run; the run's own start is in startedUtc.
        log.timestampUtc = currentTimeUtc();
        if (log.startedUtc.isEmpty())  // a journal of an earlier version: its last change is near enough
            log.startedUtc = text::isoTimestamp(std::chrono::system_clock::time_point(
                                                    std::chrono::milliseconds(info.lastModified().toMSecsSinceEpoch())),
                                                true);
        // Has to give the same path as ApplyJournal::recordPath: "x.journal" becomes "x.json". If
        // the run died after saving its record but before unlinking the journal, folding then
        // replaces that record instead of adding a second one.
        log.recordPath = recordsFolderOf(documentsDir) + u'/' + info.completeBaseName() + QStringLiteral(".json");
        log.undoDataBytes = QFileInfo(undo_data::fileOf(log.recordPath)).size();
        const QString kept = info.filePath() + QStringLiteral(".damaged");
        // With nothing to undo no record is made: the journal goes, and the run is not in the
        // returned list.
        if (leftNothing(log, damagedLines)) {
            if (!dryRun) {
                // Partial copies go first, as a folder that still holds one could not be removed
                // by the next call.
                removeUnfinishedCopies(log);
                removeEmptyFolders(log);
                ::unlink(name.constData());
                QFile::remove(undo_data::fileOf(log.recordPath));
            }
            ::close(fd);
            continue;
        }
        if (damagedLines > 0)
            out.warnings << trc("ApplyJournal",
                                "The journal %1 has %n damaged line(s): its record holds every line that could be "
                                "read, and the journal is kept as %2",
                                nullptr, damagedLines)
                                .arg(info.filePath(), kept);
        if (dryRun) {
            // Folding would be refused the same way: the dry run says so too.
            try {
                // Uses the real text of the record, so the probe needs as much space as the record
                // would.
                probeWritable(QFileInfo(log.recordPath).absolutePath(), recordText(log));
            } catch (const std::exception &e) {
                ::close(fd);
                throw StateError(
                    trc("ApplyJournal", "The journal of an interrupted apply, %1, cannot be folded into its record: %2")
                        .arg(info.filePath(), errorText(e)));
            }
        } else {
            // The journal is removed only after this block has succeeded. When a step throws, it
            // is still there with all its lines, and the next recovery starts over from it.
            try {
                removeUnfinishedCopies(log);
                // The killed run's finished copies are added to the import index here, before the
                // record is saved.
                for (const QString &destination : log.destinations())
                    ImportIndex::addAll(documentsDir, destination, copiesOf(log, destination));
                saveRecord(log);
                // The newest apply's record is also the last apply's log.
                const auto all = records(documentsDir);
                // The record just saved is among those listed. When a later apply has a newer one,
                // the last log is left alone, so recovering an old run does not replace the log of
                // a later one.
                if (!all.empty() && all.back().recordPath == log.recordPath)
                    writeFileAtomically(path(documentsDir), lastLogText(log));
            } catch (const std::exception &e) {
                ::close(fd);
                throw StateError(
                    trc("ApplyJournal", "The journal of an interrupted apply, %1, cannot be folded into its record: %2")
                        .arg(info.filePath(), errorText(e)));
            }
            // The new name ends in ".journal.damaged", which the "*.journal" filter in journals()
            // does not match, so a kept journal is not folded again.
            if (damagedLines > 0)
                ::rename(name.constData(), QFile::encodeName(kept).constData());
            else
                ::unlink(name.constData());
            keepNewestRecords(documentsDir);
        }
        ::close(fd);
        out.records.push_back(std::move(log));
    }
    // Makes the removals and renames in the journal folder durable, once for all journals.
    if (!dryRun) syncFolder(folder(documentsDir));
    return out;
}

// Blocks until the applies running at the time of the call have let go of their journals. The list
// is read once, so an apply that starts later is not waited for.
void waitForRunningApplies(const QString &documentsDir, const std::function<void(const QString &folder)> &waiting) {
    for (const QFileInfo &info : journals(documentsDir)) {
        const int fd = ::open(QFile::encodeName(info.filePath()).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        // A shared lock fails while an apply holds its exclusive one, yet lets several waiters
        // through together. If it succeeds at once, no run is alive and there is nothing to wait
        // for.
        if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
            // flock is advisory, so the journal can be read while its apply holds the lock. The
            // folders come from its header; without any, the callback gets the journal's path.
            bool ok = false;
            const QByteArray bytes = readAll(fd, &ok);
            const QStringList folders = parseJournal(bytes).folders;
            if (waiting) waiting(folders.isEmpty() ? info.filePath() : folders.join(QStringLiteral(", ")));
            // A signal can interrupt the blocking call, so it is repeated on EINTR. The kernel
            // drops the lock when the apply's process ends, so a killed run does not block this
            // for good.
            while (::flock(fd, LOCK_SH) != 0 && errno == EINTR) {}
        }
        ::close(fd);
    }
}

}  // namespace undo_log

// Creates and locks the journal, then makes its header durable before returning, so that
// operations are only ever appended after a complete header. Throws IoError when any of the
// folders or the file cannot be created or written.
ApplyJournal::ApplyJournal(const QString &documentsDir, const QString &templateName, const QString &conventionName,
                           const QStringList &folders, const QString &copyTo, const QStringList &backupTo)
    : documentsDir_(documentsDir),
      templateName_(templateName),
      conventionName_(conventionName),
      startedUtc_(currentTimeUtc()),
      copyTo_(copyTo),
      folders_(folders),
      backupTo_(backupTo) {
    const QString dir = undo_log::folder(documentsDir);
    if (!QDir().mkpath(dir) || !QDir().mkpath(recordsFolderOf(documentsDir)))
        throw IoError(trc("ApplyJournal", "Cannot create the folder %1").arg(dir));
    // The random number in base 36 keeps apart the names of runs that started at the same time.
    path_ = QStringLiteral("%1/%2%3").arg(
        dir, recordNameFor(startedUtc_, QString::number(QRandomGenerator::global()->generate64(), 36)), kJournalSuffix);
    if (!file_.open(path_, AppendOnlyFile::Open::create, true))
        throw IoError(trc("ApplyJournal", "Cannot create %1: %2").arg(path_, systemError()));
    ::flock(file_.handle(), LOCK_EX | LOCK_NB);
    Json header = Json::object();
    header["template"] = toStdString(templateName);
    header["convention"] = toStdString(conventionName);
    header["startedUtc"] = toStdString(startedUtc_);
    Json list = Json::array();
    for (const QString &f : folders) list.push_back(toStdString(f));
    header["folders"] = std::move(list);
    // copyTo and backupTo are left out of the header when empty.
    if (!copyTo.isEmpty()) header["copyTo"] = toStdString(copyTo);
    if (!backupTo.isEmpty()) {
        Json backups = Json::array();
        for (const QString &f : backupTo) backups.push_back(toStdString(f));
        header["backupTo"] = std::move(backups);
    }
    if (!file_.append(jsonLine(header), AppendOnlyFile::Sync::full)) {
        // Saved first, because the cleanup below may change errno.
        const QString why = systemError();
        // Without its header the journal is of no use, so it is removed rather than left for a
        // recovery to find.
        file_.close();
        ::unlink(QFile::encodeName(path_).constData());
        throw IoError(trc("ApplyJournal", "Cannot write %1: %2").arg(path_, why));
    }
    // Syncing the file does not cover its name in the folder; without this a power cut could lose
    // the whole journal.
    syncFolder(dir);
}

QString ApplyJournal::recordPath() const {
    return recordsFolderOf(documentsDir_) + u'/' + QFileInfo(path_).completeBaseName() + QStringLiteral(".json");
}

QString ApplyJournal::undoDataPath() const { return undo_data::fileOf(recordPath()); }

// Does not unlink the journal: if neither finish() nor discard() ran, it stays for
// recoverInterrupted.
ApplyJournal::~ApplyJournal() = default;

// Drops the journal and the undo data without making a record. The file is closed last, so the
// lock is held until the journal's name is gone and no recovery can pick it up in between.
void ApplyJournal::discard() {
    ::unlink(QFile::encodeName(path_).constData());
    QFile::remove(undoDataPath());
    file_.close();
}

// Appends the operations as one block, one line each, and throws IoError when that fails.
void ApplyJournal::record(const std::vector<ApplyOperation> &operations) {
    // Cut back when it cannot be written whole: a part of it would run into the next line. The
    // data sync is enough once the header is durable: it also makes the file's new length durable.
    QByteArray lines;
    for (const ApplyOperation &operation : operations) lines += jsonLine(operationJson(operation));
    if (!file_.append(lines, AppendOnlyFile::Sync::data))
        throw IoError(trc("ApplyJournal", "Cannot write %1: %2").arg(path_, systemError()));
}

// Writes the record from the operations passed in, not from the journal's lines, so the caller
// must hand over the complete list.
void ApplyJournal::finish(const std::vector<ApplyOperation> &operations) {
    UndoLog log;
    log.timestampUtc = currentTimeUtc();
    log.templateName = templateName_;
    log.conventionName = conventionName_;
    log.operations = operations;
    log.startedUtc = startedUtc_;
    log.folders = folders_;
    log.copyTo = copyTo_;
    log.backupTo = backupTo_;
    log.recordPath = recordPath();
    log.undoDataBytes = QFileInfo(undoDataPath()).size();
    // Must come before the unlink: if this throws or the process dies here, the journal still
    // describes the run and can be folded later.
    saveRecord(log);
    // The record holds the apply now: the journal may go.
    ::unlink(QFile::encodeName(path_).constData());
    file_.close();
    syncFolder(undo_log::folder(documentsDir_));
    keepNewestRecords(documentsDir_);
    // Comes last, as it repeats what the record already holds: a failure here does not cost the
    // undo record.
    writeFileAtomically(undo_log::path(documentsDir_), lastLogText(log));
}
