#pragma once

#include "models/workflow_records.h"

#include <QString>
#include <memory>
#include <vector>

struct ApplyOperation {
    QString originalPath;
    QString newPath;
    friend bool operator==(const ApplyOperation &, const ApplyOperation &) = default;
};

// Operation records as JSON: objects with "originalPath" then "newPath".
Json operationsJson(const std::vector<ApplyOperation> &operations);

// The record of the last apply: "apply_logs/last_apply.json" under the documents folder.
struct UndoLog {
    QString timestampUtc;
    QString templateName;
    QString conventionName;
    std::vector<ApplyOperation> operations;
};

namespace undo_log {

// "<documents>/apply_logs".
QString folder(const QString &documentsDir);
QString path(const QString &documentsDir);

// Replaces the log, stamped with the current time. Throws IoError.
void write(const QString &documentsDir, const QString &templateName, const QString &conventionName,
           const std::vector<ApplyOperation> &operations);

// Reads the log. Throws StateError when it is missing, not JSON or not in the log's form.
UndoLog read(const QString &documentsDir);

// Folds the journals of applies that ended without writing their log (killed, power lost) into
// the log, oldest first, so the log names every rename that happened. A journal still held by a
// running apply is left alone. Never throws; a journal that cannot be folded stays for the next try.
void recoverInterrupted(const QString &documentsDir);

}  // namespace undo_log

// The append-only record of a running apply, beside the log. Each operation is written and
// flushed to disk before its rename, so whenever the run stops, the journal tells which renames
// may have happened; the file system tells which did. Held under an exclusive lock while the apply
// runs, so another run can tell a live journal from an orphaned one.
class ApplyJournal {
public:
    // Creates the journal. Throws IoError when it cannot.
    ApplyJournal(const QString &documentsDir, const QString &templateName, const QString &conventionName);
    ~ApplyJournal();
    ApplyJournal(const ApplyJournal &) = delete;
    ApplyJournal &operator=(const ApplyJournal &) = delete;

    // Records an operation that is about to happen (or that happened without a rename).
    // Throws IoError when the record cannot be made durable.
    void record(const ApplyOperation &operation);
    // Writes the log from the records and removes the journal. Throws IoError; the journal then
    // stays, to be recovered by the next run.
    void finish(const std::vector<ApplyOperation> &operations);

private:
    QString documentsDir_, templateName_, conventionName_;
    QString path_;
    int fd_ = -1;
};
