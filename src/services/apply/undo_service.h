#pragma once

#include "models/ordered_map.h"
#include "platform/platform.h"
#include "services/apply/apply_journal.h"
#include "services/apply/undo_data.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class ExifToolService;

// A tag an undo changes (or would): its value now and before the apply (none: absent).
struct TagChange {
    QString tag;
    std::optional<QString> now, before;
    friend bool operator==(const TagChange &, const TagChange &) = default;
};

struct UndoResult {
    // "Restored 39 photo(s) and 5 sidecar(s). Removed the sidecar the apply created. Put back the
    // metadata of 39 photo(s)." (the sidecars only when some moved or went, the metadata unless
    // only names were undone); for a copy run "Removed the copies of 39 photo(s) and 2 sidecar(s)."
    // or, when some were kept, "...; kept 2 (see the warnings)." A dry run says "Would restore",
    // "Would remove", "Would put back", "would keep".
    QString summary() const;

    UndoLog apply;             // the apply undone
    int restored = 0;          // photos given back their names
    int restoredSidecars = 0;  // sidecars moved back with them (not those removed)
    int removedSidecars = 0;   // sidecars the apply created, removed
    int restoredMetadata = 0;  // photos given back their metadata
    int removedCopies = 0;     // a copy run's files removed, in every destination
    // Their originals: photos and videos, sidecars, and companions (THM, WAV...).
    struct {
        int photos = 0, sidecars = 0, companions = 0;
    } copiesOf;
    bool namesOnly = false;
    bool dryRun = false;
    bool failed = false;  // some photo's metadata could not be put back
    // What was left as it was for a reason --force overrides: copies, and photos edited since.
    QStringList kept;
    std::vector<ApplyOperation> operations;  // the log's records whose names were put back, in the order done
    OrderedMap pathUpdates;                  // new path to original path
    // A dry run's view of each photo's metadata: the tags that would change, by photo.
    std::vector<std::pair<QString, std::vector<TagChange>>> metadataChanges;
    QStringList warnings;
};

struct UndoOptions {
    bool dryRun = false;
    bool namesOnly = false;  // leave the metadata as it is
    // Put metadata back also where it was changed since the apply, and remove copies also where
    // they were changed since or their originals are gone. Right after an undo that kept such
    // files, takes that apply again for them.
    bool force = false;
};

// Puts back recorded applies, newest first, one apply per undo: the names, then the metadata
// their writes replaced (kept beside each record).
class UndoService {
public:
    // Told the folder of an apply still running, which is waited for.
    using Waiting = std::function<void(const QString &folder)>;

    // `exifTool` names the tags that differ (a dry run's changes, a restore that reads back wrong).
    explicit UndoService(std::shared_ptr<Directories> directories, std::shared_ptr<ExifToolService> exifTool = {});

    // The newest apply not yet undone, once running applies have ended and interrupted ones are
    // recorded (in memory only for a dry run); with `force`, the apply undone last instead while
    // its undo kept files and nothing newer waits. Throws StateError when there is none, when the
    // journal of an interrupted apply cannot be recorded (it would be the newer apply), or when a
    // record that may be newer cannot be read. `warnings` receives what was found amiss on the way
    // (journals with damaged lines).
    UndoLog lastApply(bool dryRun = false, const Waiting &waiting = {}, QStringList *warnings = nullptr,
                      bool force = false) const;
    // How many photos of the apply have their earlier metadata kept.
    static int photosWithMetadataKept(const UndoLog &apply);

    // For that apply's operations in reverse order, renames each photo whose new path differs from
    // its original path back to that path, never replacing a file, with the folders locked against
    // applies; then, newest write first, puts back what each write replaced, unless the file was
    // changed since (without `force`), and reads it back; then marks the apply undone. A dry run
    // changes nothing on disk and reports what would happen. With `expectedRecord`, only that
    // apply is undone: when a newer one has been recorded meanwhile, StateError. Throws
    // StateError when nothing can be undone.
    UndoResult undo(const UndoOptions &options, const Waiting &waiting = {}, const QString &expectedRecord = {}) const;

private:
    void restoreMetadata(const UndoOptions &options, const undo_data::Contents &kept, UndoResult &result) const;
    void removeCopies(const UndoOptions &options, UndoResult &result) const;
    std::vector<TagChange> tagChanges(const QString &name, const QByteArray &now, const QByteArray &before) const;
    std::shared_ptr<Directories> directories_;
    std::shared_ptr<ExifToolService> exifTool_;
};
