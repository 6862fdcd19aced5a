/*
 * Applies a rename rule and a metadata template to a batch of photos, or plans the same without
 * changing them. Both paths refuse unusable patterns, pair Live Photos, work out which metadata
 * must be read and end in renameInPlace, so a plan shows names made by the code that applies them.
 * An apply first locks the folders, recovers interrupted applies and opens a journal, in that
 * order, and finishes the journal once the renames are done. An apply with a destination goes to
 * copyInto instead and leaves the locking to it through a callback. The engine pointer is null
 * wherever no metadata is to be written.
 */
#include "services/apply/batch_apply_service.h"

#include "models/photo_files.h"
#include "models/shots.h"
#include "platform/errors.h"
#include "platform/folder_lock.h"
#include "services/apply/apply_pipeline.h"
#include "services/apply/copy_run.h"
#include "services/apply/file_space.h"
#include "services/apply/rename_run.h"
#include "services/apply/undo_data.h"
#include "services/exif_reader_service.h"
#include "services/exiftool/exiftool_service.h"
#include "utils/rename_pattern.h"
#include "utils/shot_names.h"
#include "utils/text.h"
#include "utils/tr.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <future>
#include <map>
#include <set>

namespace {

// Why a new name cannot be used as it is, or "" when it is a plain, visible file name in the
// photo's folder.
QString plainNameProblem(const QString &name) {
    // A slash would point into another folder, a zero character would end the path early in a
    // system call, and a leading dot would hide the photo.
    if (name.isEmpty() || name.contains(u'/') || name.contains(QChar(0)) || name.startsWith(u'.') ||
        pathtext::withoutExtension(name).isEmpty())
        return trc("BatchApply", "the new name \"%1\" is not a plain file name").arg(name);
    // A zero character is a control character too, but the test above has already answered for it.
    if (std::any_of(name.begin(), name.end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        return trc("BatchApply", "the new name \"%1\" holds a line break, a tab or another control character")
            .arg(name);
    return {};
}

// Checked for every candidate, so the plan and the apply fail alike on an over-long name.
QString lengthProblem(const QString &name) {
    // The limit counts UTF-8 bytes, not characters: 100 Japanese characters of three bytes each
    // count as 300. A name exactly at the limit passes.
    if (name.toUtf8().size() > BatchApplyService::kMaxFileNameBytes)
        return trc("BatchApply", "the new name \"%1\" is longer than the file system allows").arg(name);
    return {};
}

// The folders of the batch, each once.
QStringList foldersOf(const QList<PhotoItem> &photos) {
    QStringList paths;
    for (const PhotoItem &photo : photos) paths << photo.path;
    return foldersToLock(paths);
}

}  // namespace

// Answers with no request when nothing has to be read, a default request when the names look
// something up that their own tokens do not name, and otherwise a request for just the tags and
// lookups in use. A rule that uses only the capture time, with no template fields, gives
// captureTimeTags() and no lookups, which exifAnswersTaken() then accepts.
std::optional<MetadataRequest> BatchApplyService::metadataNeeded(const RenameConvention &convention,
                                                                 const MetadataTemplate &metadataTemplate,
                                                                 const ApplyControl &control) {
    if (!control.readMetadata) return std::nullopt;
    // The folders take the same tokens as the names.
    const QString pattern = convention.pattern() + convention.folderPattern();
    const TokenUse names = tokensUsed(pattern);
    TokenUse values;
    for (const auto &[key, value] : metadataTemplate.fields()) values += tokensUsed(value);
    const bool namesLookUp = batchNamesUsePhotoMetadata(pattern, metadataTemplate.fields());
    // Geotagging needs each photo's time and its own GPS; a place, its GPS.
    const bool position = control.geotag || ((names.place || values.place) && control.placeOf);
    // A clock shift of zero corrects nothing, so it does not cause a read on its own.
    const bool taken =
        names.taken || values.taken || (control.correctDates && control.clockShift != 0) || control.geotag;
    if (!namesLookUp && !taken && !position && !values.title && values.metadataKeys.isEmpty()) return std::nullopt;
    // A lookup that the title completes is not in the pattern's own tokens.
    if (namesLookUp && names.metadataKeys.isEmpty() && !names.title) return MetadataRequest{};
    QStringList tags = taken ? captureTimeTags() : QStringList();
    if (position) tags << positionTags();
    // Without ExifTool, the built-in reader's description becomes the title.
    if (names.title || values.title) tags << QStringLiteral("ImageDescription");
    QStringList lookups;
    // Keys are trimmed and put in lower case before they are compared, so " ISO" and "iso" make
    // one lookup, and a blank key makes none.
    for (const QString &key : (namesLookUp ? names.metadataKeys : QStringList()) + values.metadataKeys)
        if (const QString lookup = text::trim(key).toLower(); !lookup.isEmpty() && !lookups.contains(lookup))
            lookups << lookup;
    return MetadataRequest::only(tags, lookups, true);
}

// True when the capture time is all the request is after. One lookup, one tag outside
// captureTimeTags() or a date correction is enough for false, and so is having no request.
bool exifAnswersTaken(const std::optional<MetadataRequest> &request, const ApplyControl &control) {
    return request && !request->everything && request->lookups.isEmpty() &&
           !(control.correctDates && control.clockShift != 0) &&
           std::all_of(request->tags.begin(), request->tags.end(),
                       [](const QString &tag) { return captureTimeTags().contains(tag); });
}

// Decides by the name alone, without opening the file.
bool exifMayAnswerTaken(const QString &path) {
    const QString name = pathtext::baseName(path);
    return !photo_files::isRawName(name) && !photo_files::isVideoName(name);
}

// The plain-name test comes first, so a name that is both malformed and too long is reported as
// malformed.
QString newNameProblem(const QString &name) {
    const QString problem = plainNameProblem(name);
    return problem.isEmpty() ? lengthProblem(name) : problem;
}

// Passes the address of the template's fields, not a copy, so the template behind `inputs` must
// stay alive for as long as the naming uses them. The values are matched by position and must keep
// the order of the type's members.
RunNaming runNaming(const RunInputs &inputs) {
    const ApplyControl &control = inputs.control;
    return RunNaming({inputs.convention.pattern(),
                      &inputs.metadataTemplate.fields(),
                      {},
                      control.clockShift,
                      control.rawMetadata,
                      ResolutionVariant::batchApply,
                      inputs.convention.folderPattern(),
                      control.geotag,
                      control.placeOf},
                     control.correctDates);
}

// `pairs` must not be empty, since its first entry supplies the two example names; the count is
// the number of photos.
QString bothSidecarsWarning(const std::vector<QStringList> &pairs) {
    return trc("BatchApply",
               "%n photo(s) have a sidecar under each name (such as %1 and %2): both were written with the "
               "template, as other programs read one or the other",
               nullptr, int(pairs.size()))
        .arg(pathtext::baseName(pairs.front().value(0)), pathtext::baseName(pairs.front().value(1)));
}

// An override wins where it is given, else the stored setting holds. `pairsApart` works one way:
// it can switch pairing off for a run, but cannot switch it on when the settings have it off.
ApplySettings applySettings(const AppSettingsState &settings, const ApplyOverrides &overrides) {
    return {overrides.strategy.value_or(settings.mergeStrategy), overrides.rawMetadata.value_or(settings.rawMetadata),
            settings.keepPairsTogether && !overrides.pairsApart, settings.sidecarName,
            overrides.videoTimes.value_or(settings.videoTimes)};
}

BatchApplyService::BatchApplyService(std::shared_ptr<ExifToolService> exifTool,
                                     std::shared_ptr<Directories> directories, Clock clock)
    : exifTool_(std::move(exifTool)),
      directories_(std::move(directories)),
      clock_(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); })) {}

QString BatchApplyService::undoLogPath() const { return undo_log::path(directories_->documentsDir()); }

// Throws for the first problem found, the name pattern before the folder pattern. Both callers do
// this before they read, lock or record anything.
void BatchApplyService::refuseBadPatterns(const RenameConvention &convention) {
    for (const QString &problem :
         {tokenProblem(convention.pattern()), folderPatternProblem(convention.folderPattern())})
        if (!problem.isEmpty())
            throw StateError(trc("BatchApply", "The rule \"%1\" cannot be used: %2").arg(convention.name(), problem));
}

// Returns nothing when the locks were not obtained, which apply() reports as stopped. Recovery
// runs with the locks held, and the caller gets them back to keep through its own work.
std::optional<std::vector<FolderLock>> BatchApplyService::lockAndRecover(const QStringList &folders,
                                                                         const ApplyControl &control) const {
    auto locks = lockFolders(folders, control.waitingForFolder, control.stopRequested);
    if (!locks) return std::nullopt;
    try {
        undo_log::recoverInterrupted(directories_->documentsDir());
    } catch (const std::exception &e) {
        // That apply keeps its journal, for the undo to report; this one has a record of its own.
        qWarning("%s", e.what());
    }
    return locks;
}

namespace {

// The control with the batch's Live Photos paired: from what was read of the photos, else asked
// of the reader for the few stills and videos whose names do not pair them.
ApplyControl withLivePairs(const ApplyControl &given, const QList<PhotoItem> &photos) {
    // Metadata already loaded is used first. Of three candidates with two loaded, one path goes to
    // the reader, and all such paths go in a single batch.
    ApplyControl control = given;
    if (!control.keepPairsTogether) return control;
    QStringList paths;
    for (const PhotoItem &p : photos) paths << p.path;
    const QStringList candidates = livePhotoCandidates(paths);
    if (candidates.isEmpty()) return control;
    QHash<QString, QString> ids;
    QStringList unread;
    for (const PhotoItem &p : photos) {
        if (!candidates.contains(p.path)) continue;
        if (p.fullMetadata.isEmpty())
            unread << p.path;
        else
            ids.insert(p.path, livePhotoIdentifier(p.fullMetadata));
    }
    if (!unread.isEmpty() && control.readMetadata) {
        const auto answers = control.readMetadata(
            unread,
            MetadataRequest::only({QStringLiteral("MediaGroupUUID"), QStringLiteral("ContentIdentifier")}, {}, false));
        // Answers belong to the paths by position, so the loop stops at the shorter of the two
        // lists. A photo whose read failed gets no entry and is looked up below as an empty
        // identifier.
        for (size_t i = 0; i < answers.size() && i < size_t(unread.size()); ++i)
            if (answers[i].value) ids.insert(unread.at(qsizetype(i)), livePhotoIdentifier(*answers[i].value));
    }
    control.livePairs = livePhotoPairs(candidates, [&](const QString &path) { return ids.value(path); });
    return control;
}

}  // namespace

BatchApplyResult BatchApplyService::apply(const RenameConvention &convention, MetadataMergeStrategy strategy,
                                          const ProgressCallback &progress, const QList<PhotoItem> &photos,
                                          const MetadataTemplate &metadataTemplate, const ApplyControl &given) {
    refuseBadPatterns(convention);
    const ApplyControl control = withLivePairs(given, photos);
    QStringList engineWarnings;
    // Turned off when the engine cannot start or when there is nothing to write. replaceAll keeps
    // it on even with an empty template, since that strategy has work to do without fields.
    bool writeMetadata = true;
    try {
        exifTool_->ensureBinaryReady();
    } catch (const std::exception &e) {
        engineWarnings << trc("BatchApply",
                              "Metadata engine unavailable. Renames will proceed, metadata writes skipped: %1")
                              .arg(errorText(e));
        writeMetadata = false;
    }
    // A template without fields, with no dates to correct and no track, writes nothing into the
    // photos: none is written, nor kept for undo.
    if (metadataTemplate.fields().isEmpty() && strategy != MetadataMergeStrategy::replaceAll && !control.geotag &&
        !(control.correctDates && control.clockShift != 0))
        writeMetadata = false;

    // Which tags ExifTool can write is learnt, and the processes the photos can keep busy start,
    // while the folders are locked and the first photos read.
    std::future<void> preparing;
    // The future's destructor waits for the task, so each way out of this function, a throw
    // included, first waits for prepareWrites to end. The task holds its own share of the tool.
    if (writeMetadata)
        preparing =
            std::async(std::launch::async, [tool = exifTool_, n = int(photos.size())] { tool->prepareWrites(n); });
    if (!control.copyTo.isEmpty()) {
        // The callback refers to `control` in this frame, so the context must not be kept beyond
        // the copyInto call.
        const CopyContext context{
            directories_->documentsDir(), [&](const QStringList &folders) { return lockAndRecover(folders, control); },
            writeMetadata ? exifTool_.get() : nullptr, strategy, metadataNeeded(convention, metadataTemplate, control)};
        BatchApplyResult result = copyInto({convention, metadataTemplate, control, progress, clock_}, context, photos);
        result.warnings = engineWarnings + result.warnings;
        return result;
    }

    const QStringList folders = foldersOf(photos);
    auto locks = lockAndRecover(folders, control);
    // The user stopped while waiting for a folder: no journal exists yet and no photo was touched,
    // so an otherwise empty result is enough.
    if (!locks) {
        BatchApplyResult stopped;
        stopped.stopped = true;
        return stopped;
    }
    const QString documents = directories_->documentsDir();
    std::unique_ptr<ApplyJournal> journal;
    try {
        // Created after lockAndRecover, so the recovery there does not meet this run's own
        // journal, and before the first rename, so a failure here can still leave the photos as
        // they were.
        journal = std::make_unique<ApplyJournal>(documents, metadataTemplate.name(), convention.name(), folders);
    } catch (const std::exception &e) {
        throw StateError(
            trc("BatchApply", "The apply cannot be recorded for undo, so nothing was changed: %1").arg(errorText(e)));
    }

    DiskSpace disk;
    BatchApplyResult result;
    {
        // The block ends the pipeline and then the undo writer before the journal is finished. The
        // pipeline holds a pointer to the writer, so the writer must be declared first in order to
        // be destroyed last.
        undo_data::Writer undo(journal->undoDataPath());
        ApplyPipeline pipeline(writeMetadata ? exifTool_.get() : nullptr, strategy, photos, control,
                               metadataNeeded(convention, metadataTemplate, control), &undo);
        // A caller may supply its own file space in `control.files`; otherwise the real disk is
        // used. If this call throws, finish() below is not reached.
        result = renameInPlace({convention, metadataTemplate, control, progress, clock_},
                               control.files ? *control.files : disk, pipeline, journal.get());
    }
    result.warnings = engineWarnings + result.warnings;
    try {
        journal->finish(result.operations);
    } catch (const std::exception &e) {
        // The photos are already renamed: the caller must still learn their new paths. The journal
        // stays and becomes the log at the next apply.
        result.warnings << trc("BatchApply", "Undo log could not be written: %1").arg(errorText(e));
    }
    return result;
}

BatchApplyResult BatchApplyService::plan(const RenameConvention &convention, const QList<PhotoItem> &photos,
                                         const MetadataTemplate &metadataTemplate, const ApplyControl &control) const {
    refuseBadPatterns(convention);
    PlannedSpace planned;
    // Starts from an empty control and takes over just what reading and naming need, so the stop
    // and waiting callbacks, the file space and the copy destinations stay out. A new control
    // field that affects names has to be added here too, or the plan will differ from the apply.
    ApplyControl reading;
    reading.livePairs = withLivePairs(control, photos).livePairs;
    reading.readMetadata = control.readMetadata;
    reading.readFailed = control.readFailed;
    reading.keepPairsTogether = control.keepPairsTogether;
    reading.rawMetadata = control.rawMetadata;
    reading.clockShift = control.clockShift;
    reading.correctDates = control.correctDates;
    reading.geotag = control.geotag;
    reading.placeOf = control.placeOf;
    ApplyPipeline pipeline(nullptr, MetadataMergeStrategy::mergeOverwrite, photos, reading,
                           metadataNeeded(convention, metadataTemplate, reading));
    // Runs against a PlannedSpace, with no progress callback and no journal. No folder is locked,
    // so files may change between a plan and the apply that follows it.
    return renameInPlace({convention, metadataTemplate, reading, {}, clock_}, planned, pipeline, nullptr);
}
