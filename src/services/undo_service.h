#pragma once

#include "models/ordered_map.h"
#include "platform/platform.h"
#include "services/undo_log.h"

#include <QStringList>
#include <memory>

struct UndoResult {
    int restored = 0;
    std::vector<ApplyOperation> operations;  // the log's records whose names were put back, in the order done
    OrderedMap pathUpdates;                  // new path to original path
    QStringList warnings;
};

// Puts back the names of the last apply, as its undo log records them. The metadata the apply
// wrote is not restored: the log does not hold it.
class UndoService {
public:
    static inline const QString kMetadataNote = QStringLiteral("Metadata written by the apply is not restored.");

    explicit UndoService(std::shared_ptr<Directories> directories);

    // The log of the last apply (an interrupted one's journal folded in first). Throws StateError
    // when it is missing, not JSON or not in the log's form.
    UndoLog lastApply() const;

    // For the log's operations in reverse order, renames each photo whose new path differs from
    // its original path back to that path, never replacing a file, with the folders locked
    // against applies. A dry run renames nothing and reports what would happen. Throws StateError
    // when the log cannot be used; nothing is renamed then.
    UndoResult undo(bool dryRun) const;

private:
    std::shared_ptr<Directories> directories_;
};
