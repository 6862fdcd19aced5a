#pragma once

#include "models/app_settings.h"
#include "models/geotag.h"
#include "models/metadata_request.h"
#include "models/ordered_map.h"
#include "platform/platform.h"
#include "services/exiftool/exiftool_session.h"
#include "services/metadata_tag_mapper.h"
#include "utils/background.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

// The outcome of writing a template into one photo: one write per ExifTool command that
// succeeded, and the warnings in the order they arose.
struct MetadataWriteResult {
    int writes = 0;
    QStringList warnings;
    // A RAW's sidecars under both names ("IMG_1.xmp", "IMG_1.CR2.xmp"), both written.
    QStringList bothSidecars;
};

// Where a photo's metadata lives, for the settings: the one decision that reads and writes share.
struct MetadataPlace {
    QString writeTo;   // the file its template is written into: the photo, or a RAW's XMP sidecar
    QString readOver;  // a sidecar whose XMP is read over the photo's own, or ""
    // The sidecar under the other name, when a RAW has one under each: written too, or "".
    QString alsoWriteTo;
    // A sidecar left beside a RAW whose metadata is written into the file itself, or "": other
    // programs may show the sidecar's metadata instead.
    QString sidecarBeside;
};

// Finds a usable ExifTool (beside the executable, on the search path, or unpacked from the
// packaged assets), remembers it, and runs every ExifTool command of the program. Synchronous and
// safe to call from any thread.
class ExifToolService {
public:
    // Where the search looks, and how ExifTool is run. Tests give their own.
    struct Seams {
        std::function<QString()> executableDir;
        std::shared_ptr<AssetSource> assets;
        std::function<QString()> supportDir;
        std::shared_ptr<ProcessRunner> processes;
        // Long-lived ExifTools, each taking one command at a time; none runs one process per command.
        std::vector<std::shared_ptr<ExifToolSession>> sessions;
        // How long a command may take before ExifTool counts as hung, plus one second per megabyte
        // of the files it names.
        int commandTimeoutMs = 30000;
        // One ExifTool command per tag instead of one per photo.
        bool perTagWrites = false;
        // How many commands run at once without sessions (one process each).
        int oneShotProcesses = defaultProcessCount();
    };

    // One per core, at most 16.
    static int defaultProcessCount();
    // The sessions and settings the BRANTLOW_EXIFTOOL_* variables ask for (PROCESSES: how many;
    // MODE=oneshot: one process per command; WRITES=per-tag; TIMEOUT: seconds), over `seams`.
    // Read once, where the service is built.
    static Seams fromEnvironment(Seams seams);

    ExifToolService(MetadataTagMapper mapper, Seams seams);
    // The sessions' processes are asked to end together.
    ~ExifToolService();
    ExifToolService(const ExifToolService &) = delete;
    ExifToolService &operator=(const ExifToolService &) = delete;

    // How many commands may run at once: the sessions, or in one-process-per-command mode the
    // configured count.
    int processCount() const;
    void setPerTagWrites(bool perTag) { perTagWrites_ = perTag; }
    // Asked while a command runs; true ends it (ExifTool is interrupted, so a file it rewrites is
    // finished or left as it was), as on INT or TERM. Set before the first command.
    void setStopCheck(std::function<bool()> stopRequested) { stopRequested_ = std::move(stopRequested); }

    // The program path, searched for when none is remembered or the remembered file has gone.
    // Throws StateError when no usable copy is found.
    QString ensureBinaryReady();
    // Runs ExifTool with the arguments, in the folder that holds it, through the session when there
    // is one (a command the session cannot take runs as a process of its own, with long argument
    // lists passed in an argument file). Commands from several threads run at once on the free
    // sessions, or wait for one. A command that runs past its time limit (that of `files`), dies or
    // is stopped ends ExifTool and yields a failed result saying so (exit code -1). The exit code is
    // left to the caller. Throws when no ExifTool is found (StateError) or it cannot be started (IoError).
    ProcessResult run(const QStringList &arguments, const QStringList &files = {});

    // Every tag of the file as "<Group>:<Tag>" -> text, in ExifTool's order; for a RAW whose
    // metadata lives in a sidecar (metadataPlace), the sidecar's XMP over it. Throws StateError
    // "ExifTool read failed: <stderr>" on a non-zero exit code, and StateError "ExifTool gave an
    // answer that cannot be read: ..." for output that is not the expected JSON.
    // A narrow `request` reads only the tags it asks for, with the same options as the full read
    // where a tag can come from anywhere in the file; one whose lookups might also match a group
    // name reads everything.
    OrderedMap readMetadata(const QString &path, const MetadataRequest &request = {});
    // Reads several photos in one ExifTool command, with the same maps and the same failures as
    // reading each alone: when the command reports anything amiss, each photo is read again alone.
    std::vector<Outcome<OrderedMap>> readMetadataBatch(const QStringList &paths, const MetadataRequest &request = {});
    // Whether the file is a JPEG that ExifTool reads alike without "-ee" (embedded documents),
    // which then need not walk its image data. False where unsure.
    bool readsAlikeWithoutEmbedded(const QString &path);
    // Writes each non-blank field into the file; replaceAll clears the file's metadata first
    // (keeping the colour profile and the orientation) and checks that it is gone. In a RAW or DNG
    // file replaceAll clears only the descriptive metadata (XMP of the namespaces templates write,
    // IPTC, and the descriptive EXIF tags), so the camera's data stays: maker notes, the ExifIFD,
    // the image structure; in a sidecar it keeps the namespaces of other programs (develop settings).
    // All tags go in one ExifTool command; when that fails or warns about anything but the file
    // itself, the photo is written again tag by tag, so the count and the warnings are those of one
    // command per tag. A command counts only when ExifTool reports the file updated.
    // Tags that the running ExifTool does not list as writable, and those that act on the file
    // itself, are skipped with a warning. ExifTool's failures become warnings; a missing ExifTool throws.
    //
    // A RAW photo (not DNG) with `raw` sidecar has its metadata written into its XMP sidecar
    // instead (made when missing, emptied first by replaceAll), each tag at its XMP place; the RAW
    // itself is never touched. Fields with no XMP place are skipped with a warning.
    //
    // The file is rewritten in place, unless `replaceFile`: a file of the caller's own that nothing
    // else refers to may be replaced by the rewritten one, which is cheaper.
    //
    // With `geotag`, ExifTool's -geotag writes the GPS of the instant from the track in the same
    // command: into the EXIF and the XMP of a file (the XMP alone of a PNG or a video), into the
    // exif:GPS* of a sidecar.
    MetadataWriteResult writeMetadata(const QString &path, MetadataMergeStrategy strategy, const OrderedMap &fields,
                                      RawMetadata raw = RawMetadata::file, bool replaceFile = false,
                                      const GeotagWrite *geotag = nullptr);
    // Writes the same fields into several photos in shared ExifTool commands, one for the photos
    // whose commands would be the same: per photo, what writeMetadata would give, or none for a
    // photo to be written alone with writeMetadata (one that needs more than one command, and every
    // photo of a command that reports anything but warnings about its files). Written again, a
    // photo gets the same tags, so any of them may be written alone after this. `replaceFile` as
    // for writeMetadata.
    std::vector<std::optional<MetadataWriteResult>> writeMetadataShared(const QStringList &paths,
                                                                        MetadataMergeStrategy strategy,
                                                                        const OrderedMap &fields, RawMetadata raw,
                                                                        bool replaceFile = false);
    // Where a photo's metadata is written and read: a RAW (not DNG) in sidecar mode is written into
    // its sidecar (photo_files::sidecarForWriting, named as `name` says when new; both when it has
    // one under each name) and read with the sidecar's XMP over its own; every other photo, and a
    // RAW in file mode, is written and read in the file alone.
    static MetadataPlace metadataPlace(const QString &photoPath, RawMetadata raw, SidecarName name = SidecarName::base);
    // Where RAW metadata lives for reads (the settings' choice, or a run's). Sidecar until set.
    void setRawMetadata(RawMetadata raw) { rawMetadata_ = raw; }
    RawMetadata rawMetadata() const { return rawMetadata_; }
    // The name of a new sidecar, for reads and writes (the settings' choice). "IMG_1.xmp" until set.
    void setSidecarName(SidecarName name) { sidecarName_ = name; }
    SidecarName sidecarName() const { return sidecarName_; }
    // How the QuickTime times of videos are read: as UTC (the format's rule), shown in the
    // machine's zone, or as the camera's local time. UTC until set.
    void setVideoTimes(VideoTimes times) { videoTimes_ = times; }

    // The names (lower-cased, without group) of the tags the ExifTool at `program` can write,
    // asked once per program ("-listw"). Throws StateError when it cannot tell.
    QSet<QString> writableTagNames(const QString &program);
    // The lower-cased names of ExifTool's family-1 groups ("-listg1"), numbered ones with "#".
    // Throws StateError when it cannot tell.
    QSet<QString> groupNames(const QString &program);
    // The version of the ExifTool at `program` ("12.57"), asked once per program. Throws StateError
    // when it cannot tell.
    QString programVersion(const QString &program);
    // A read's answer (a JSON array whose first element is the file's tags) as a metadata map.
    // Throws StateError for anything else.
    static OrderedMap parseReadAnswer(const QString &answer);
    // The lower-cased names of an answer to "-listw", or none when it is not such a list.
    static std::optional<QSet<QString>> parseWritableTags(const QString &answer);
    // The same for an answer to "-listg1".
    static std::optional<QSet<QString>> parseGroupNames(const QString &answer);
    // An answer to "-ver" as a one-element set, or none when it is no version.
    static std::optional<QSet<QString>> parseVersion(const QString &answer);

    // Finds ExifTool and learns which tags it can write, which takes it most of a second the first
    // time on a machine: for work in the background ahead of the first write. Meanwhile the first
    // `processes` long-lived processes start (a sixth of a second of work each; at most one per
    // session), so that the first writes of a run do not wait for them. Never throws.
    void prepareWrites(int processes = 0);

    const MetadataTagMapper &tagMapper() const { return mapper_; }

private:
    struct MetadataClearResult {
        bool success = false;
        QString message;
    };

    QString search();
    std::optional<QString> discoverSideBySideBinary();
    std::optional<QString> discoverSystemExifToolBinary();
    QString extractFromAssets();
    static QString assetPathForCurrentPlatform();
    QByteArray loadAssetBytes(const QString &name) const;
    static bool looksLikePlaceholderBinary(const QByteArray &bytes);
    void extractAssetBundleDirectory(const QString &assetDir, const QString &targetDir);
    static bool fileAlreadyMatches(const QString &file, const QByteArray &bytes);
    bool isBinaryUsable(const QString &path, bool trustAnswered = true);
    // The program's path, size and time: what says it is still the same program.
    static QString programStamp(const QString &program);
    // A file of the support folder; empty when there is none.
    QString supportFile(const QString &name) const;
    // Writes a cache file there; a failure only means asking ExifTool again next time.
    static void keepCache(const QString &file, const QByteArray &bytes);

    struct PlannedWrite;
    // `iptcPlace`: the file has a place for IPTC (a sidecar has none).
    std::vector<PlannedWrite> planWrites(const QString &program, const QString &path, const OrderedMap &fields,
                                         bool xmpOnly, bool iptcPlace);
    // The arguments that go with the IPTC of a write (UTF-8, marked; a digest kept true): for the
    // first command that writes IPTC (which also recodes what the file holds in another character
    // set), and for those after it.
    using IptcArguments = std::pair<QStringList, QStringList>;
    static IptcArguments iptcArguments(const QString &path, const std::vector<PlannedWrite> &plan, bool iptcCleared);
    void writeTagByTag(const QString &path, const std::vector<PlannedWrite> &plan, MetadataWriteResult &result,
                       bool replaceFile, const IptcArguments &iptc);
    ProcessResult runSeparately(const QString &program, const QStringList &arguments, const ProcessLimits &limits);
    int timeLimitFor(const QStringList &files) const;

    MetadataWriteResult writeInto(const QString &photoPath, const QString &path, MetadataMergeStrategy strategy,
                                  const OrderedMap &fields, bool replaceFile, const GeotagWrite *geotag);
    OrderedMap readFile(const QString &path, const QStringList &arguments);
    // `failure`: the message (marked with QT_TRANSLATE_NOOP in context "ExifToolRunner") for when
    // ExifTool cannot tell, with %1 for why.
    QSet<QString> listing(const QString &program, const QString &option, const QString &cacheName,
                          std::optional<QSet<QString>> (*parse)(const QString &), const char *failure);
    // What "Replace all" clears (MetadataTagMapper::replaceAllClears): in a file, or in a sidecar (its XMP).
    enum class ClearKind { file, sidecar };
    MetadataClearResult clearAllMetadata(const QString &path, ClearKind kind, bool replaceFile);
    // A clear's arguments, and the groups and keys (lower case) that may not remain after it.
    struct Clearing {
        QStringList arguments, groupsGone, keysGone;
    };
    static Clearing clearing(ClearKind kind);
    // The tags a clear should have removed that are still there, other than those named by the
    // tags written with it (lower-case names) and ExifTool's own companions of them.
    QStringList remainingAfterClear(const QString &path, ClearKind kind, const QSet<QString> &written);
    static std::optional<QString> metadataGroupName(const QString &key);
    static QString normalizeGroupKey(const QString &key);
    // The read's options and tags; the full read's for everything.
    QStringList readArguments(const MetadataRequest &request = {});
    static OrderedMap metadataMap(const nlohmann::ordered_json &object);
    // The options a read of these files takes for their videos.
    QStringList videoOptions(const QStringList &paths) const;
    // A video that records no time of its own takes its thumbnail's (.THM) EXIF times.
    void takeThumbnailTime(const QString &path, OrderedMap &map);

    MetadataTagMapper mapper_;
    Seams seams_;
    std::mutex mutex_;  // guards rememberedPath_ and unusable_, and serialises searches
    std::optional<QString> rememberedPath_;
    QSet<QString> unusable_;  // programs that failed the probe in this run, with their size and time
    std::function<bool()> stopRequested_;
    std::mutex listingsMutex_;
    QHash<QString, QSet<QString>> listings_;  // by program and option
    std::mutex sessionsMutex_;
    std::condition_variable sessionFreed_;
    std::vector<bool> sessionBusy_;
    bool perTagWrites_ = false;
    std::atomic<RawMetadata> rawMetadata_ = RawMetadata::sidecar;
    std::atomic<SidecarName> sidecarName_ = SidecarName::base;
    std::atomic<VideoTimes> videoTimes_ = VideoTimes::utc;
};
