#pragma once

#include "models/ordered_map.h"
#include "platform/platform.h"
#include "services/apply/apply_journal.h"

#include <QStringList>
#include <functional>
#include <memory>

struct UndoResult {
    // "Restored 39 photo(s) and 5 sidecar(s)." (the sidecars only when some moved).
    QString summary() const;

    UndoLog apply;                           // the apply undone
    int restored = 0;                        // photos given back their names
    int restoredSidecars = 0;                // sidecars moved back with them
    std::vector<ApplyOperation> operations;  // the log's records whose names were put back, in the order done
    OrderedMap pathUpdates;                  // new path to original path
    QStringList warnings;
};

// Puts back the names of recorded applies, newest first, one apply per undo. The metadata an
// apply wrote is not restored: the records do not hold it.
class UndoService {
public:
    static inline const QString kMetadataNote = QStringLiteral("Metadata written by the apply is not restored.");
    // Told the folder of an apply still running, which is waited for.
    using Waiting = std::function<void(const QString &folder)>;

    explicit UndoService(std::shared_ptr<Directories> directories);

    // The newest apply not yet undone, once running applies have ended and interrupted ones are
    // recorded (in memory only for a dry run). Throws StateError when there is none, or when the
    // journal of an interrupted apply cannot be recorded (it would be the newer apply).
    // `warnings` receives what was found amiss on the way (journals with damaged lines).
    UndoLog lastApply(bool dryRun = false, const Waiting &waiting = {}, QStringList *warnings = nullptr) const;

    // For that apply's operations in reverse order, renames each photo whose new path differs from
    // its original path back to that path, never replacing a file, with the folders locked against
    // applies; then marks the apply undone. A dry run changes nothing on disk and reports what
    // would happen. With `expectedRecord`, only that apply is undone: when a newer one has been
    // recorded meanwhile, StateError. Throws StateError when nothing can be undone.
    UndoResult undo(bool dryRun, const Waiting &waiting = {}, const QString &expectedRecord = {}) const;

private:
    std::shared_ptr<Directories> directories_;
};
