#pragma once

#include "models/app_settings.h"
#include "models/geotag.h"
#include "models/metadata_request.h"
#include "models/photo_item.h"
#include "models/workflow_records.h"
#include "platform/folder_lock.h"
#include "platform/platform.h"
#include "services/apply/apply_journal.h"
#include "services/apply/card_account.h"
#include "utils/background.h"
#include "utils/shot_names.h"

#include <QDateTime>
#include <QList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ExifToolService;
class FileSpace;

struct BatchApplyProgress {
    int position = 0;  // counted from 1
    int total = 0;
    QString path;
    // A copy run's bytes: of the photos done (copied or found already imported) and of them all.
    qint64 bytesDone = 0, bytesTotal = 0;
};

struct BatchApplyResult {
    int processed = 0;       // photos
    OrderedMap pathUpdates;  // a photo's old full path to its path after the apply
    int renames = 0;         // photos moved (their sidecars moved with them are not counted)
    int metadataWrites = 0;
    QStringList warnings;
    std::vector<ApplyOperation> operations;  // each photo, shot by shot, with the sidecars that moved
    // Each photo's template fields as written (or, in a plan, as they would be), by its path before
    // the apply: the template's values with their tokens filled in, and the corrected dates.
    std::vector<std::pair<QString, OrderedMap>> fields;
    // By the same paths: the tag each {metadata:<key>} of the rule and the template found in the
    // photo's shot ("" for none), so that a user can write the exact name.
    std::vector<std::pair<QString, OrderedMap>> tagsFound;
    bool stopped = false;  // asked to stop before the last photo
    // A copy run: the photos copied, those found already imported (by an earlier run), those with
    // the bytes of another photo of the card that this run copied, and those whose copy failed
    // (each named in the warnings).
    int copied = 0, alreadyImported = 0, sameOnCard = 0, failedCopies = 0;
    // A copy run: where each photo and video of the batch (and what travelled with it) is now.
    std::optional<CardAccount> account;
    // A geotagging run: each shot's instant, its match and what became of its GPS, by its first
    // photo, in the order of the batch; with the plan they were made by.
    std::vector<GeotagOutcome> geotags;
    std::shared_ptr<const GeotagPlan> geotagPlan;
};

// What a caller may follow and steer while an apply runs. Every callback runs on the applying
// thread: a caller off the UI thread must pass its updates over.
struct ApplyControl {
    // After each file is done, with its operation record: the photos of a shot, then the sidecars
    // that moved with them, shot after shot.
    std::function<void(const ApplyOperation &)> photoDone;
    // Asked between photos (and while waiting for a folder); true ends the batch once the photos
    // already under way are written and renamed.
    std::function<bool()> stopRequested;
    // Another apply holds a folder of this batch; this one waits for it.
    std::function<void(const QString &folder)> waitingForFolder;
    // For photos given without their metadata (the command line, or photos not yet read): reads
    // what the request asks of several photos, in order. The apply then reads each photo just
    // ahead of writing it, so reading and writing share the ExifTool processes; a photo that cannot
    // be read keeps its placeholders and is reported through `readFailed`. Photos are read only
    // for what their names and values use of their metadata (capture times, lookups), and not at
    // all when they use nothing of it.
    std::function<std::vector<Outcome<OrderedMap>>(const QStringList &paths, const MetadataRequest &request)>
        readMetadata;
    std::function<void(const QString &path, const QString &error)> readFailed;
    // How files travel: where a RAW's metadata is written, and whether the photos of one shot
    // (IMG_0001.CR2 and IMG_0001.JPG) take one name and one number.
    RawMetadata rawMetadata = RawMetadata::sidecar;
    bool keepPairsTogether = true;
    // Seconds added to every capture time (the {taken:*} tokens), for a camera whose clock was
    // wrong; with `correctDates`, each photo's DateTimeOriginal, CreateDate and ModifyDate move by
    // as much, in the same write as the template.
    qint64 clockShift = 0;
    bool correctDates = false;
    // Where files are looked at and moved: the disk, unless a test gives a space of its own.
    FileSpace *files = nullptr;
    // A copy run: each photo is copied into this folder (below it, into the rule's folders),
    // checked against what was read, given the template and its name there. The photos
    // themselves are only read.
    QString copyTo;
    // The copy run's other destinations: each gets the same copies under the same names, checked
    // as the first's are.
    QStringList backupTo;
    // The videos (by path) that join the still they were taken with although their names differ
    // (a phone's Live Photo); the apply finds them itself.
    QHash<QString, QString> livePairs;
    // Geotagging from a track, or none: each photo's GPS is written with its template.
    std::shared_ptr<const GeotagPlan> geotag;
    // Where a position's place name is found, for the {place:...} tokens; none gives no place.
    std::function<std::optional<Place>(const GeoPoint &)> placeOf;
};

using ApplyProgress = std::function<void(const BatchApplyProgress &)>;

// What a run is given, besides its photos and where it keeps its record.
struct RunInputs {
    const RenameConvention &convention;
    const MetadataTemplate &metadataTemplate;
    const ApplyControl &control;
    ApplyProgress progress;
    std::function<QDateTime()> clock;  // for the date tokens
};

// How a run names its shots and fills their fields: by its rule, template and clock shift.
RunNaming runNaming(const RunInputs &inputs);

// True when all a run reads of its photos is the time taken (no lookups, no dates to correct),
// which a photo's own EXIF answers for ExifTool where it records one: EXIF is believed first.
bool exifAnswersTaken(const std::optional<MetadataRequest> &request, const ApplyControl &control);
// The photos whose EXIF may answer so: not a RAW (whose sidecar may be believed first) nor a video.
bool exifMayAnswerTaken(const QString &path);

// "3 photo(s) have a sidecar under each name (such as IMG_1.xmp and IMG_1.CR2.xmp): both were
// written ...": said once a run, for the sidecars of each photo written under both names.
QString bothSidecarsWarning(const std::vector<QStringList> &pairs);

// Why a new file name cannot be given, in place or in a copy, or "": a name that is not a plain,
// visible file name of its folder (a separator, a leading dot, no stem, a control character), or
// one longer than a file system allows.
QString newNameProblem(const QString &name);

// A run's own choices over the settings (the command line's --mode, --raw-metadata, --no-pairs).
struct ApplyOverrides {
    std::optional<MetadataMergeStrategy> strategy;
    std::optional<RawMetadata> rawMetadata;
    std::optional<VideoTimes> videoTimes;
    bool pairsApart = false;
};

// What an apply takes from the settings and a run's overrides.
struct ApplySettings {
    MetadataMergeStrategy strategy;
    RawMetadata rawMetadata;
    bool keepPairsTogether;
    SidecarName sidecarName;
    VideoTimes videoTimes;
};
ApplySettings applySettings(const AppSettingsState &settings, const ApplyOverrides &overrides = {});

// Carries out one apply: for each photo in order, writes the template into the file and renames
// it by the convention, never replacing another file; then writes the undo log. Each folder of
// the batch is locked against other applies for the whole run, and each operation is recorded
// durably before its rename, so an interrupted run still leaves a true undo log.
class BatchApplyService {
public:
    using ProgressCallback = ApplyProgress;
    using Clock = std::function<QDateTime()>;

    static constexpr int kMaxFileNameBytes = 255;

    BatchApplyService(std::shared_ptr<ExifToolService> exifTool, std::shared_ptr<Directories> directories,
                      Clock clock = {});

    // Metadata of the next photos is written while the current one is renamed; every rename, its
    // name search and its progress report happen in photo order. Runs on the calling thread, and
    // so do the callbacks. Throws only when the apply cannot be recorded, before anything changes;
    // a log that cannot be written at the end is reported as a warning.
    BatchApplyResult apply(const RenameConvention &convention, MetadataMergeStrategy strategy,
                           const ProgressCallback &progress, const QList<PhotoItem> &photos,
                           const MetadataTemplate &metadataTemplate, const ApplyControl &control = {});

    // The names an apply would give, computed without changing anything on disk: the free-name
    // search runs against the folders as the apply would find them photo after photo. Writes
    // no metadata, so metadataWrites is 0. Photos given without their metadata are read through
    // the control as the apply reads them: only when a name can depend on what they hold.
    BatchApplyResult plan(const RenameConvention &convention, const QList<PhotoItem> &photos,
                          const MetadataTemplate &metadataTemplate, const ApplyControl &control = {}) const;

    // The undo log's path under the documents folder.
    QString undoLogPath() const;

private:
    // What the names, folders and values need of photos given without their metadata, or nothing
    // when they need none of it: the capture-time tags, the lookups of {metadata:<key>}, or, where
    // a lookup cannot be told from the pattern alone, everything.
    static std::optional<MetadataRequest> metadataNeeded(const RenameConvention &convention,
                                                         const MetadataTemplate &metadataTemplate,
                                                         const ApplyControl &control);

    // Throws before anything changes when the rule's name or folder pattern cannot be read as written.
    static void refuseBadPatterns(const RenameConvention &convention);
    // Locks the folders against other applies, then folds the journals of killed ones into their
    // records and removes their temporary copies. None when asked to stop while waiting.
    std::optional<std::vector<FolderLock>> lockAndRecover(const QStringList &folders,
                                                          const ApplyControl &control) const;

    std::shared_ptr<ExifToolService> exifTool_;
    std::shared_ptr<Directories> directories_;
    Clock clock_;
};
