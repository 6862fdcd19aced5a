#pragma once

#include "platform/append_only_file.h"
#include "services/apply/apply_records.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace undo_log {

// The start of every temporary copy's name: hidden, and known as ours.
inline const QString kPartPrefix = QStringLiteral(".brantlow-part-");

// Removes the temporary copies a copy run left in its folders when it was killed. Returns how many.
int removeUnfinishedCopies(const UndoLog &log);

struct Recovery {
    std::vector<UndoLog> records;  // one per journal folded
    QStringList warnings;          // journals with damaged lines
};

// Folds the journal of each apply that ended without finishing (killed, power lost) into a record
// of its own, as the disk shows its renames. A journal still held by a running apply is left alone.
// Unless `dryRun` (which only tries whether they could be, and fails alike), the records are
// written, then the journals removed; a journal with lines that
// cannot be read is kept beside its record as "<journal>.damaged". A copy run's temporary copies
// are removed and its copies noted in the import index. A run that left nothing to undo (killed
// before its first rename, copy or write) leaves no record: its empty folders and its journal go.
// Throws StateError naming the journal when one cannot be read or its record cannot be written;
// those before it stay folded.
Recovery recoverInterrupted(const QString &documentsDir, bool dryRun = false);

// Waits until no apply of any process is running, telling `waiting` the folder of each one it
// waits for.
void waitForRunningApplies(const QString &documentsDir, const std::function<void(const QString &folder)> &waiting);

}  // namespace undo_log

// The append-only record of a running apply, beside the records. Each operation is written and
// flushed to disk before its rename, so whenever the run stops, the journal tells which renames
// may have happened; the file system tells which did. Held under an exclusive lock while the apply
// runs, so another run can tell a live journal from an orphaned one.
class ApplyJournal {
public:
    // Creates the journal. Throws IoError when it cannot.
    // `copyTo`: the destination of a copy run; `backupTo`: its other destinations.
    ApplyJournal(const QString &documentsDir, const QString &templateName, const QString &conventionName,
                 const QStringList &folders, const QString &copyTo = {}, const QStringList &backupTo = {});
    ~ApplyJournal();
    ApplyJournal(const ApplyJournal &) = delete;
    ApplyJournal &operator=(const ApplyJournal &) = delete;

    // Records operations that are about to happen (or that happened without a rename), all or
    // none. Throws IoError when the record cannot be made durable.
    void record(const std::vector<ApplyOperation> &operations);
    void record(const ApplyOperation &operation) { record(std::vector<ApplyOperation>{operation}); }
    // Writes the apply's record and the last apply's log, then removes the journal. Throws
    // IoError; when the record could not be written, the journal stays for the next run to fold.
    void finish(const std::vector<ApplyOperation> &operations);
    // Removes the journal of a run that changed nothing, leaving no record.
    void discard();
    // Where the apply keeps what its writes replace: beside the record it will have.
    QString undoDataPath() const;

private:
    QString recordPath() const;
    QString documentsDir_, templateName_, conventionName_, startedUtc_, copyTo_;
    QStringList folders_, backupTo_;
    QString path_;
    AppendOnlyFile file_;
};
