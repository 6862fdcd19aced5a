#pragma once

#include "models/workflow_records.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One file an apply moved (or left where it was): a photo, or a sidecar that moved with it. A copy
// run records each copy it makes (from the photo to the copy under its final name), and each
// folder it puts copies into: made by the run, or there before.
struct ApplyOperation {
    enum class Kind { photo, sidecar, copy, createdFolder, usedFolder };
    QString originalPath;
    QString newPath;
    Kind kind = Kind::photo;
    // A copy: the hash of what was read from the original (empty for a sidecar the write made,
    // whose original path is its own), and of the copy as written.
    QByteArray sourceHash, copyHash;
    friend bool operator==(const ApplyOperation &, const ApplyOperation &) = default;
};

// Operation records as JSON: objects with "originalPath" then "newPath", and "kind" ("photo",
// "sidecar", "copy", "createdFolder", "usedFolder") for every record when `allKinds`, else for all
// but photos (so a photo's record keeps the log's two keys). `stored` adds a copy's hashes.
Json operationsJson(const std::vector<ApplyOperation> &operations, bool allKinds = false, bool stored = false);
// One operation as the journal and the records store it.
Json operationJson(const ApplyOperation &operation);

// One apply as recorded for undo. Each apply, finished or interrupted, has a record of its own in
// "apply_logs/records"; "apply_logs/last_apply.json" holds the newest one in the log's own form.
struct UndoLog {
    QString timestampUtc;  // when the record was written
    QString templateName;
    QString conventionName;
    std::vector<ApplyOperation> operations;
    QString startedUtc;        // when the apply started ("" in a log of an earlier version)
    QStringList folders;       // where it renamed photos
    bool interrupted = false;  // recovered from the journal of an apply that did not finish
    QString undoneUtc;         // when it was undone; "" while it is not
    qint64 undoDataBytes = 0;  // what its undo data takes on disk (undo_data::fileOf the record)
    QString copyTo;            // where a copy run copied the photos; "" for an apply in place
    QStringList backupTo;      // the copy run's other destinations, which got the same copies
    // What its undo left as it was for a reason `undo --force` overrides (a copy changed since, a
    // photo edited since): the next `undo --force` takes this apply again.
    QStringList kept;
    QString recordPath;  // the record's file

    // "2026-05-01 10:30:00 in /photos/trip (template "Travel", rule "Date")", in local time.
    QString description() const;
    // A copy run's destinations: copyTo, then backupTo.
    QStringList destinations() const;
    // The destination a path lies in (or is), "" for none.
    QString destinationOf(const QString &path) const;
};

namespace undo_log {

inline constexpr int kKeptRecords = 20;

// "<documents>/apply_logs".
QString folder(const QString &documentsDir);
// "<documents>/apply_logs/last_apply.json".
QString path(const QString &documentsDir);

// Reads the last apply's log. Throws StateError when it is missing, not JSON or not in the log's form.
UndoLog read(const QString &documentsDir);

// A record or log from its file's bytes; none when they are not JSON in the record's form (every
// key it knows of the right type).
std::optional<UndoLog> parseRecord(const QByteArray &bytes);
// A journal from its bytes, as its renames ended on disk (a rename that cannot be seen to have
// happened counts as not made); `damagedLines` receives how many lines could not be read.
UndoLog parseJournal(const QByteArray &bytes, int *damagedLines = nullptr);

// A record file that cannot be read: its path and why.
struct Unreadable {
    QString path, why;
};

// Every recorded apply, oldest first. A last_apply.json that no record holds (written by an earlier
// version) counts as one. Records that cannot be read are left out and named in `unreadable`.
std::vector<UndoLog> records(const QString &documentsDir, std::vector<Unreadable> *unreadable = nullptr);

// Orders records by the start of their applies.
void sortOldestFirst(std::vector<UndoLog> &logs);

// True once older records were dropped to keep the last kKeptRecords.
bool olderRecordsDropped(const QString &documentsDir);

// Stamps the record as undone, with what its undo kept, in its file. Throws IoError.
void markUndone(UndoLog &log, const QStringList &kept = {});

// For the journal: the time now in the records' form, a record's file name for an apply started
// then, the records' folder, a record written (durably) and the old ones pruned, and the texts of
// a record and of the last apply's log.
QString currentTimeUtc();
// An operation's kind as records name it: "photo", "sidecar", "copy"...
const char *kindName(ApplyOperation::Kind kind);
QString recordNameFor(const QString &startedUtc, const QString &tag);
QString recordsFolderOf(const QString &documentsDir);
void saveRecord(const UndoLog &log);
void keepNewestRecords(const QString &documentsDir);
QByteArray recordText(const UndoLog &log);
QByteArray lastLogText(const UndoLog &log);

}  // namespace undo_log
