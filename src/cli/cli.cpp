/*
 * Runs the program from a terminal. run() sets up the application object and the language, then
 * passes the arguments to the function of the named command, which parses them with parse(), works
 * through services taken from a Registry made for that one run, and returns the exit code. Results
 * go to stdout and messages to stderr through one Output, so that stdout can be read by another
 * program. wantsCommandLine() and windowPaths() decide between terminal and window and pick out
 * the paths to open. The stop flags of StopOnSignals are shared by the whole process.
 */
#include "cli/cli.h"

#include "features/library/application/library_catalog_controller.h"
#include "features/photo_browser/application/photo_browser_controller.h"
#include "features/settings/application/app_settings_controller.h"
#include "models/capture_time.h"
#include "models/workflow_records.h"
#include "platform/errors.h"
#include "platform/language.h"
#include "services/apply/apply_request.h"
#include "services/apply/batch_apply_service.h"
#include "services/apply/copy_run.h"
#include "services/apply/undo_service.h"
#include "services/exif_reader_service.h"
#include "services/exiftool/exiftool_service.h"
#include "services/file_selection_service.h"
#include "services/library/library_storage.h"
#include "services/places/place_index.h"
#include "services/places/track_loader.h"
#include "state/providers.h"
#include "utils/background.h"
#include "utils/rename_pattern.h"
#include "utils/text.h"
#include "utils/tr.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QSet>
#include <QTextStream>
#include <QThreadPool>
#include <QTimeZone>
#include <atomic>
#include <csignal>
#include <deque>
#include <functional>
#include <future>
#include <iterator>
#include <type_traits>
#include <variant>

namespace cli {
namespace {

enum ExitCode { kRan = 0, kFailed = 1, kWrongUsage = 2 };

// Options Qt itself takes for the window.
const QStringList kWindowOptions{QStringLiteral("-platform"),     QStringLiteral("-style"),
                                 QStringLiteral("-reverse"),      QStringLiteral("-qwindowgeometry"),
                                 QStringLiteral("-qwindowtitle"), QStringLiteral("-qwindowicon"),
                                 QStringLiteral("-display"),      QStringLiteral("-geometry")};

//: Keep the program, command and option names (--copy-to), tokens ({taken:...}), JSON keys and values as they are
const char *const kUsage = QT_TRANSLATE_NOOP(
    "CommandLine",
    "Usage: brantlow-metadata [COMMAND] [OPTIONS]\n"
    "       brantlow-metadata [PATH...]\n"
    "\n"
    "Without a command, opens the window; with paths (photos, or folders of photos), opens it with\n"
    "those photos added, in order (a folder adds its supported photos, not recursive, in natural order;\n"
    "unsupported or missing paths are skipped).\n"
    "\n"
    "Commands:\n"
    "  list templates|conventions [--json]   List the library's metadata templates or rename rules\n"
    "  read [--json] PATH...                 Show each photo's metadata and its summary\n"
    "  apply --template T --convention C [--mode replaceAll|mergeOverwrite] [--dry-run] [--json] [--raw-metadata "
    "sidecar|file] [--no-pairs] [--time-shift SHIFT [--correct-dates]] [--video-times utc|local] [--copy-to DIR "
    "[--backup-to DIR2]...] [--geotag TRACK]... [--camera-zone ZONE] [--max-gap TIME] [--replace-gps] [--recursive] "
    "PATH...\n"
    "                                        Write a template into photos and rename them\n"
    "  undo [--dry-run] [--json]             Put back the names the newest apply not yet undone gave\n"
    "\n"
    "Options:\n"
    "  -h, --help     Show this help; after a command, that command's help\n"
    "  -v, --version  Show the version\n"
    "\n"
    "Exit codes: 0 the command ran (warnings included), 1 it could not complete, 2 wrong usage.\n");

//: Keep the program, command and option names (--copy-to), tokens ({taken:...}), JSON keys and values as they are
const char *const kListHelp = QT_TRANSLATE_NOOP(
    "CommandLine",
    "Usage: brantlow-metadata list templates|conventions [--json]\n"
    "\n"
    "Lists the metadata templates or the rename rules of the library, favourites first, then by name.\n"
    "Text: one line per item: a star for favourites, the name, its id and its folder.\n"
    "--json: an array of objects with \"id\", \"name\", \"isFavorite\", \"folderPath\" and \"fields\" or "
    "\"pattern\".\n");

//: Keep the program, command and option names (--copy-to), tokens ({taken:...}), JSON keys and values as they are
const char *const kReadHelp = QT_TRANSLATE_NOOP(
    "CommandLine",
    "Usage: brantlow-metadata read [--json] PATH...\n"
    "\n"
    "Reads every metadata tag of each photo (through ExifTool, or the built-in EXIF reader when ExifTool\n"
    "cannot be used) and its summary. A photo that cannot be read is reported on stderr and the command\n"
    "goes on; the exit code is then 1. A photo with GPS has its Position (degrees north and east) and\n"
    "its Place (the GeoNames town nearest it, within 50 km) in the summary.\n"
    "--json: an array of objects with \"path\", \"metadata\" and \"summary\".\n");

//: Keep the program, command and option names (--copy-to), tokens ({taken:...}), JSON keys and values as they are
const char *const kApplyHelp = QT_TRANSLATE_NOOP(
    "CommandLine",
    "Usage: brantlow-metadata apply --template T --convention C [--mode replaceAll|mergeOverwrite]\n"
    "                               [--raw-metadata sidecar|file] [--no-pairs] [--time-shift SHIFT\n"
    "                               [--correct-dates]] [--video-times utc|local] [--copy-to DIR\n"
    "                               [--backup-to DIR2]...] [--geotag TRACK]... [--camera-zone ZONE]\n"
    "                               [--max-gap TIME] [--replace-gps] [--recursive] [--dry-run] [--json]\n"
    "                               PATH...\n"
    "\n"
    "Writes the metadata template T into each photo and renames it by the rename rule C, never replacing\n"
    "another file. T and C name a library item by <folder>/<id>, by id, else by name (exactly, then\n"
    "ignoring case).\n"
    "PATH is a photo, a video or a folder (its supported photos and videos, RAW files included, not\n"
    "recursive, in natural order). Photos and videos of one folder whose names differ only in the\n"
    "extension (IMG_0001.CR2, IMG_0001.JPG; IMG_0001.HEIC, IMG_0001.MOV) are one shot: one name and one\n"
    "number. Sidecars (IMG_0001.xmp, IMG_0001.CR2.xmp) and companions (a video's .THM, .LRV and clip\n"
    ".XML, a photo's .WAV) move with their photos. A video's template goes into its XMP (MP4, MOV) or an\n"
    "XMP sidecar (AVI, MTS, MKV).\n"
    "\n"
    "  --mode MODE          replaceAll (clear the photo's metadata first) or mergeOverwrite; default: the\n"
    "                       write mode of the settings\n"
    "  --raw-metadata WHERE sidecar (an XMP sidecar beside the RAW, which stays untouched) or file\n"
    "                       (inside the RAW); default: the settings'. DNG is always written inside.\n"
    "  --no-pairs           Name each photo on its own, also the photos of one shot\n"
    "  --time-shift SHIFT   Move every capture time (the {taken:...} tokens) by SHIFT, for a camera whose\n"
    "                       clock was wrong: a sign, then hours and minutes, maybe seconds and days\n"
    "                       (+2:00, -0:30:15, +1d 2:00)\n"
    "  --correct-dates      With --time-shift: also move each photo's DateTimeOriginal, CreateDate and\n"
    "                       ModifyDate by SHIFT, in the same write\n"
    "  --copy-to DIR        Copy the photos into DIR (below it, into the rule's folders) and write and\n"
    "                       name the copies there; the photos themselves are only read. Each copy is\n"
    "                       read back from the disk and compared with the photo before it gets its\n"
    "                       name; photos copied into DIR before (known by their content, while the copy\n"
    "                       is there as written) are skipped. A photo that cannot be copied (gone, cut\n"
    "                       short, a full disk) is a warning and makes the exit code 1\n"
    "  --backup-to DIR2     With --copy-to, also copy into DIR2 (repeatable): the same names and folders,\n"
    "                       each copy read back and compared on its own; copies into DIR made by an\n"
    "                       earlier run fill a DIR2 that lacks them. The run ends with an account of the\n"
    "                       card: whether every photo and video is in every destination (\"safe to\n"
    "                       format\"), and each file that is not, with why\n"
    "  --video-times ZONE   utc (QuickTime times are UTC, as phones write them; shown in this machine's\n"
    "                       zone) or local (the camera's own clock); default: the settings'\n"
    "  --geotag TRACK       Write where each photo was taken from a GPS track (GPX, KML, NMEA, IGC, Garmin\n"
    "                       XML or TCX, and ExifTool's other track formats; repeatable, the tracks are\n"
    "                       joined), ExifTool interpolating between the fixes around the photo's instant\n"
    "                       in UTC: the photo's OffsetTimeOriginal where it records one, else its time\n"
    "                       in --camera-zone, then the --time-shift. GPS goes into the EXIF and the XMP\n"
    "                       of a file, into a sidecar's XMP, and is undone with the rest. A photo farther\n"
    "                       than --max-gap from the track keeps no GPS and is named in a warning\n"
    "  --camera-zone ZONE   With --geotag: the IANA time zone the camera's clock was set to\n"
    "                       (Europe/Lisbon; daylight saving by the date); default: this machine's\n"
    "  --max-gap TIME       With --geotag: how far from a track point a photo may be (300, 90s, 5m, 1h,\n"
    "                       1:30); default 5 minutes\n"
    "  --replace-gps        With --geotag: also photos that have GPS take the track's (they keep theirs)\n"
    "  --recursive          A folder brings the photos of its subfolders too (never those of DIR)\n"
    "  --dry-run            Change nothing; print the operations an apply would make\n"
    "  --json               One JSON object: processed, metadataWrites, renames, operations (each with\n"
    "                       its kind, photo or sidecar), fields (each photo's path, the template\n"
    "                       fields it gets, tokens filled in, and tagsFound: the tag each\n"
    "                       {metadata:KEY} read, or null), warnings; with --copy-to, account (safeToFormat,\n"
    "                       line, destinations, files: each with path, kind, in, missing and why); with\n"
    "                       --geotag, geotags (each shot's path, taken, zone, utc, status: tagged,\n"
    "                       keptOwn or unmatched, latitude, longitude, altitude, secondsToNearest, reason)\n"
    "\n"
    "Capture times: a photo's DateTimeOriginal, else its CreateDate, else its file's modification time\n"
    "(with a warning); the photos of a shot take the RAW's.\n"
    "\n"
    "Where a photo was taken: {place:city}, {place:region}, {place:country} and {place:countrycode} in\n"
    "names, folders and template values give the GeoNames town (1,000 inhabitants or more) nearest its\n"
    "GPS, within 50 km, or the text after \"|\" ({place:city|Unknown}).\n"
    "\n"
    "Progress goes to stderr as \"[p/n] <file name>\"; each \"<old path> -> <new path>\" line is printed as\n"
    "its file is done. Each folder is locked against other applies while this one runs: a second\n"
    "apply on the same folder waits for the first, saying so on stderr. INT, TERM or HUP finish the\n"
    "photos under way, write the undo log, print what was done and exit with 1.\n");

//: Keep the program, command and option names (--copy-to), tokens ({taken:...}), JSON keys and values as they are
const char *const kUndoHelp = QT_TRANSLATE_NOOP(
    "CommandLine",
    "Usage: brantlow-metadata undo [--names-only] [--force] [--dry-run] [--json]\n"
    "\n"
    "Undoes the newest apply not yet undone (every apply keeps a record, also one that was\n"
    "interrupted; the last 20 are kept): in reverse order, renames each photo back to its original\n"
    "path, never replacing another file, then puts back the metadata the apply's writes replaced\n"
    "(sidecars byte for byte, or removed when the apply made them). A photo changed since the apply\n"
    "keeps its metadata, with a warning. Each restored photo is read back. The next undo takes the\n"
    "apply before it. While an apply is running, waits for it and then undoes it.\n"
    "Undo of a copy run removes a copy only while it is as it was written and its original is still\n"
    "where it was copied from, as it was; any other copy is kept, with a warning.\n"
    "Prints which apply it undoes, one \"<new path> -> <original path>\" line per photo put back, then\n"
    "\"Restored <p> photo(s) and <s> sidecar(s). Put back the metadata of <m> photo(s).\" (of a copy\n"
    "run: \"Removed the copies of <p> photo(s) and <s> sidecar(s).\") and the warnings.\n"
    "\n"
    "  --names-only  Put back the names only; the metadata stays as the apply wrote it\n"
    "  --force       Put the metadata back also in photos changed since the apply, and remove copies\n"
    "                also where they changed or their originals are gone. Right after an undo that\n"
    "                kept such files, takes that apply again\n"
    "  --dry-run     Change nothing on disk; print what would happen, with each photo's tags that\n"
    "                would change (now -> before)\n"
    "  --json        One JSON object: apply, restored, restoredSidecars, removedSidecars (made by\n"
    "                the apply), restoredMetadata, removedCopies and copiesOf {photos, sidecars,\n"
    "                companions} (a copy run), kept, operations, metadata (with --dry-run:\n"
    "                [{path, tags: {TAG: [now, before]}}]), warnings\n"
    "\n"
    "Exit codes: 0 it ran (warnings included), 1 nothing can be undone, a record cannot be used, or\n"
    "a photo's metadata could not be put back (its undo data damaged, among others), 2 wrong usage.\n");

// Turns INT, TERM and HUP into a request to stop while it lives. Each handler fires once; the
// next such signal has its usual effect.
class StopOnSignals {
public:
    // The flags are static, since a signal handler has no object to work on, and may still be set
    // from an earlier use. They are cleared before the handlers go in; cleared afterwards, a
    // signal arriving in between would be lost.
    StopOnSignals() {
        stop_.store(false);
        firstSeen_.store(0);
        struct sigaction action {};
        // A handler can interrupt any code, a memory allocation included, so it only sets an
        // atomic flag. The work of stopping is left to the code that polls requested().
        action.sa_handler = [](int) { stop_.store(true); };
        sigemptyset(&action.sa_mask);
        // The reset works for each signal apart: after one INT, a second INT has its default
        // effect, while a first TERM still only sets the flag.
        action.sa_flags = SA_RESETHAND;
        for (size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &action, &saved_[i]);
    }
    // Puts back the handling found by the constructor, also for a signal whose handler has already
    // fired and been reset.
    ~StopOnSignals() {
        for (size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &saved_[i], nullptr);
    }
    StopOnSignals(const StopOnSignals &) = delete;
    StopOnSignals &operator=(const StopOnSignals &) = delete;

    static bool requested() { return stop_.load(); }
    // True once a stop was asked for long enough ago that a command still running counts as stuck:
    // ExifTool writes a photo in well under that time.
    static bool overdue() {
        // The grace period starts with the first call that finds the stop flag set, not with the
        // signal, because the handler records no time. If that call comes at 10,000 ms, the answer
        // is false up to 12,999 and true from 13,000.
        if (!stop_.load()) return false;
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        qint64 expected = 0;
        // Several threads may ask at once: only the first one's time replaces the 0, and the
        // others fail the exchange and use the stored time below.
        firstSeen_.compare_exchange_strong(expected, now);
        return now - firstSeen_.load() >= kGraceMs;
    }

private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
    static constexpr qint64 kGraceMs = 3000;
    static inline std::atomic<bool> stop_{false};
    static inline std::atomic<qint64> firstSeen_{0};
    struct sigaction saved_[std::size(kSignals)];
};

class Output {
public:
    Output() : out_(stdout), err_(stderr) {}
    QTextStream &out() { return out_; }
    // Prints the message and returns the exit code, so a command can report and end in one return
    // statement; failure() works the same way.
    int usage(const QString &message) {
        //: %1 is what is wrong with the command line
        err_ << "brantlow-metadata: " << trc("CommandLine", "%1 (see brantlow-metadata --help)").arg(message) << "\n";
        return kWrongUsage;
    }
    int failure(const QString &message) {
        err_ << "brantlow-metadata: " << message << "\n";
        return kFailed;
    }
    void note(const QString &message) {
        err_ << message << "\n";
        // Flushed at once: progress and waiting messages have to show while the command is still
        // busy. stdout keeps its buffer until someone flushes it.
        err_.flush();
    }
    void json(const Json &value) { out_ << QString::fromUtf8(storedJsonText(value)) << "\n"; }

private:
    QTextStream out_;
    QTextStream err_;
};

Json textMapJson(const OrderedMap &map) {
    Json j = Json::object();
    for (const auto &[k, v] : map) appendMember(j, toStdString(k), toStdString(v));
    return j;
}

// Runs the event loop until the holder's state satisfies `done`.
template <class Holder, class Pred>
void waitUntil(Holder &holder, Pred done) {
    // Asked before the loop starts: a holder that is already done may never change again, and the
    // loop would then run for ever. There is no time limit, so `done` must be a state the holder
    // is sure to reach, also when its work fails.
    if (done(holder.state())) return;
    QEventLoop loop;
    QObject::connect(&holder, &StateNotifier::changed, &loop, [&] {
        if (done(holder.state())) loop.quit();
    });
    loop.exec();
}

// Returns the error text, or nothing on success; `out` is filled only on success. The state is
// copied, so what the caller picks from it does not depend on later changes of the controller.
std::optional<QString> loadCatalog(Registry &registry, LibraryCatalogState &out) {
    auto &catalog = registry.get(libraryCatalogControllerProvider);
    waitUntil(catalog, [](const LibraryCatalogState &s) { return !s.isLoading; });
    if (catalog.state().errorMessage) return catalog.state().errorMessage;
    out = catalog.state();
    return std::nullopt;
}

// Parses a command's options; on failure or --help returns the exit code to end with.
std::optional<int> parse(QCommandLineParser &parser, const QStringList &args, const char *help, Output &io) {
    // Lets -json stand for --json. By Qt's default a single dash would start a row of one-letter
    // options, and -json would be read as -j -s -o -n.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption({{"h", "help"}, "help"});
    // parse() reports a bad option by returning false, where process() would end the program
    // itself; this way the exit code for wrong usage stays ours.
    if (!parser.parse(args)) return io.usage(parser.errorText());
    // Help is looked at before the caller checks for required options, so "apply --help" works
    // without a template. An unknown option beside --help is still an error, as it was caught
    // above.
    if (parser.isSet("help")) {
        io.out() << QCoreApplication::translate("CommandLine", help);
        return kRan;
    }
    return std::nullopt;
}

int listCommand(Registry &registry, const QStringList &args, Output &io) {
    QCommandLineParser parser;
    parser.addOption({"json", "JSON output"});
    if (auto code = parse(parser, args, kListHelp, io)) return *code;
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1 || (positional[0] != "templates" && positional[0] != "conventions"))
        return io.usage(trc("CommandLine", "list takes one of: templates, conventions"));
    const bool json = parser.isSet("json");
    // The items are collected and printed as one document at the end, so a library with no items
    // still gives a valid, empty array. In text mode each item is printed as it comes.
    Json array = Json::array();
    auto print = [&](const QString &id, const QString &name, bool favorite, const QString &folder, const char *extraKey,
                     const Json &extra) {
        if (json) {
            Json item = Json::object();
            item["id"] = toStdString(id);
            item["name"] = toStdString(name);
            item["isFavorite"] = favorite;
            item["folderPath"] = toStdString(folder);
            // The one member that differs between the two lists: "fields" holds an object for a
            // template, "pattern" a text for a rename rule.
            item[extraKey] = extra;
            array.push_back(std::move(item));
        } else {
            io.out() << (favorite ? "* " : "  ")
                     << trc("CommandLine", "%1  [id: %2] [folder: %3]").arg(name, id, folder) << "\n";
        }
    };
    QStringList unreadable;
    if (positional[0] == "templates") {
        for (const auto &t : registry.get(templateStorageServiceProvider).loadAll(&unreadable))
            print(t.id(), t.name(), t.isFavorite(), t.folderPath(), "fields", textMapJson(t.fields()));
    } else {
        for (const auto &c : registry.get(renameConventionStorageServiceProvider).loadAll(&unreadable))
            print(c.id(), c.name(), c.isFavorite(), c.folderPath(), "pattern", toStdString(c.pattern()));
    }
    // Items that cannot be read are named on stderr only: the list of the others stays usable and
    // the exit code stays 0.
    for (const QString &path : unreadable) io.note(trc("CommandLine", "could not read: %1").arg(path));
    if (json) io.json(array);
    return kRan;
}

// Works on the text of the path, so the file need not exist and links are not resolved. In /data,
// "a/../b.jpg" becomes "/data/b.jpg".
QString absolute(const QString &path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

QString oneLine(const QString &s) {
    QString t = text::trim(s);
    // The CR LF pair is replaced first, as a whole. With the single line feed first, the carriage
    // return would stay in the text and could send the terminal's cursor back to the start of the
    // line.
    return t.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ');
}

int readCommand(Registry &registry, const QStringList &args, Output &io) {
    QCommandLineParser parser;
    parser.addOption({"json", "JSON output"});
    if (auto code = parse(parser, args, kReadHelp, io)) return *code;
    const QStringList paths = parser.positionalArguments();
    if (paths.isEmpty()) return io.usage(trc("CommandLine", "read needs at least one PATH"));
    auto &reader = registry.get(exifReaderServiceProvider);
    const ApplySettings settings = applySettings(loadSettingsState(*registry.platform().store));
    // The service is shared with the reader, so these three values have to be set before the first
    // chunk is started on another thread below.
    registry.get(exifToolServiceProvider).setRawMetadata(settings.rawMetadata);
    registry.get(exifToolServiceProvider).setSidecarName(settings.sidecarName);
    registry.get(exifToolServiceProvider).setVideoTimes(settings.videoTimes);
    const bool json = parser.isSet("json");
    Json array = Json::array();
    int code = kRan;
    // Several runs of photos are read at once; each photo is printed in the order given.
    QStringList absolutePaths;
    for (const QString &given : paths) absolutePaths << absolute(given);
    // Splits the list into runs that are each read in one go. The loop below relies on the chunks
    // holding the same paths in the same order, one result for each path.
    const QList<QStringList> chunks = ExifReaderService::readingChunks(absolutePaths, reader.parallelism());
    using Chunk = std::pair<std::vector<Outcome<OrderedMap>>, QStringList>;  // the maps, and why any fell back
    std::deque<std::future<Chunk>> running;
    std::vector<Outcome<OrderedMap>> ready;
    QStringList fellBack;
    qsizetype nextChunk = 0;
    size_t nextReady = 0;
    // Results are matched to paths by position alone: each turn takes exactly one entry of
    // `ready`, also when the photo failed. A turn that skipped its entry would print every later
    // photo with its neighbour's metadata.
    for (const QString &path : absolutePaths) {
        if (nextReady == ready.size()) {
            // Tops up the chunks under way to twice the parallelism: with 4, at most 8 are started
            // ahead. The next chunks are ready while one is printed, yet a long list does not
            // start a thread for every chunk at once.
            while (nextChunk < chunks.size() && running.size() < static_cast<size_t>(2 * reader.parallelism()))
                running.push_back(std::async(std::launch::async, [&reader, chunk = chunks.at(nextChunk++)] {
                    Chunk out;
                    out.first = reader.readAllMetadataBatch(chunk, &out.second);
                    return out;
                }));
            // Waits for the oldest chunk even if a later one is done, which keeps the output in
            // the order given. get() also passes on an exception from the thread. If one leaves
            // this function, the destructors of the remaining futures wait for their threads, so
            // none goes on using `reader` after the registry is gone.
            Chunk next = running.front().get();
            running.pop_front();
            ready = std::move(next.first);
            fellBack << next.second;
            nextReady = 0;
        }
        Outcome<OrderedMap> read = std::move(ready[nextReady++]);
        // One photo that cannot be read does not end the command: it is named on stderr, left out
        // of the output, and turns the final exit code into 1.
        if (read.error) {
            io.note(trc("CommandLine", "Failed to read metadata for %1: %2")
                        .arg(pathtext::baseName(path), errorText(read.error)));
            code = kFailed;
            continue;
        }
        const OrderedMap &metadata = *read.value;
        OrderedMap summary = ExifReaderService::buildSummary(metadata);
        // Where it was taken, as degrees and as a place name (GeoNames, offline).
        if (const std::optional<GeoPoint> at = photoPosition(metadata)) {
            // The two are independent: a photo taken far out at sea has a Position but no Place,
            // because no town is near enough.
            summary.set(QStringLiteral("Position"), positionText(*at));
            if (const std::optional<Place> place = PlaceIndex::packaged()->nearest(*at))
                summary.set(QStringLiteral("Place"), placeText(*place));
        }
        if (json) {
            Json item = Json::object();
            item["path"] = toStdString(path);
            item["metadata"] = textMapJson(metadata);
            item["summary"] = textMapJson(summary);
            array.push_back(std::move(item));
            continue;
        }
        io.out() << path << "\n  " << trc("CommandLine", "Summary:") << "\n";
        for (const auto &[k, v] : summary) io.out() << "    " << k << ": " << v << "\n";
        io.out() << "  " << trc("CommandLine", "Metadata:") << "\n";
        for (const auto &[k, v] : metadata) io.out() << "    " << k << ": " << v << "\n";
    }
    if (json) io.json(array);
    // One message for the whole run, with the number of entries and only the first reason. These
    // photos were printed like the others, so the exit code does not change.
    if (!fellBack.isEmpty())
        io.note(trc("CommandLine",
                    "ExifTool could not read %n photo(s) (%1); their metadata comes from the built-in EXIF reader",
                    nullptr, int(fellBack.size()))
                    .arg(oneLine(fellBack.first())));
    return code;
}

template <class Record>
QString describe(const std::vector<Record> &items) {
    QStringList names;
    for (const auto &r : items)
        names << trc("CommandLine", "\"%1\" (id %2, folder %3)").arg(r.name(), r.id(), r.folderPath());
    // An empty library is shown as "none", so the error messages that end in this list never stop
    // at a bare colon.
    return names.isEmpty() ? trc("CommandLine", "none") : names.join(", ");
}

// An item named by "<folder>/<id>", by id, else by exact name, else by name ignoring case; none
// or several is an error. (Every text goes into the message in one pass, so a name holding "%1"
// stays as typed.)
template <class Record>
std::variant<Record, QString> pick(const std::vector<Record> &items, const QString &wanted) {
    constexpr bool isTemplate = std::is_same_v<Record, MetadataTemplate>;
    using Match = std::function<bool(const Record &)>;
    // From the strictest to the loosest, and the first rule with a match decides. If one item has
    // the id "travel" and another the name "travel", asking for "travel" gives the first; the
    // second needs its own id.
    const Match rules[] = {[&](const Record &r) { return r.folderPath() + u'/' + r.id() == wanted; },
                           [&](const Record &r) { return r.id() == wanted; },
                           [&](const Record &r) { return r.name() == wanted; },
                           [&](const Record &r) { return r.name().compare(wanted, Qt::CaseInsensitive) == 0; }};
    for (const auto &rule : rules) {
        std::vector<const Record *> found;
        for (const auto &r : items)
            if (rule(r)) found.push_back(&r);
        // A copy is returned, so the caller's item does not depend on `items` staying alive.
        if (found.size() == 1) return *found.front();
        // Several matches end the search with an error instead of trying the next rule, since a
        // looser rule could only match by something else than what was typed. Two templates named
        // "Trip" in different folders are both listed, and the user chooses by folder and id.
        if (found.size() > 1) {
            const int n = int(found.size());
            return (isTemplate ? trc("CommandLine",
                                     "metadata template \"%1\" names %n items (give <folder>/<id> to choose one); "
                                     "the library holds: %2",
                                     nullptr, n)
                               : trc("CommandLine",
                                     "rename rule \"%1\" names %n items (give <folder>/<id> to choose one); the "
                                     "library holds: %2",
                                     nullptr, n))
                .arg(wanted, describe(items));
        }
    }
    return (isTemplate ? trc("CommandLine", "no metadata template \"%1\"; the library holds: %2")
                       : trc("CommandLine", "no rename rule \"%1\"; the library holds: %2"))
        .arg(wanted, describe(items));
}

// The photos of the arguments as the photo list would take them; each skipped path is named.
QStringList photoPaths(const QStringList &given, Output &io, bool recursive = false, QStringList *others = nullptr,
                       const QStringList &skipFolders = {}, QStringList *unreadable = nullptr) {
    // Paths whose names could not be decoded are reported here and, when the caller asks, handed
    // back in `unreadable`, so that the account of a copy can count them.
    QStringList undecodable;
    const QStringList candidates =
        FileSelectionService::photoPathsIn(given, &undecodable, recursive, others, skipFolders);
    if (unreadable) *unreadable = undecodable;
    for (const QString &path : undecodable)
        io.note(trc("CommandLine", "skipped: %1 (the file name is not valid UTF-8)").arg(path));
    QStringList kept;
    QSet<QString> seen;  // real paths: a photo reached through a link to its folder is the same photo
    for (const QString &path : candidates) {
        // Empty for a file that does not exist, so the path as given stands in for it, both in the
        // test and in the set.
        const QString real = QFileInfo(path).canonicalFilePath();
        // The order of the tests decides the message: a missing file given twice is first reported
        // as missing, then as given more than once. If "link" leads to the folder "pics", then
        // pics/a.jpg and link/a.jpg have one real path and only the first is kept.
        if (seen.contains(real.isEmpty() ? path : real)) {
            io.note(trc("CommandLine", "skipped: %1 (given more than once)").arg(path));
        } else if (!QFileInfo::exists(path)) {
            io.note(trc("CommandLine", "skipped: %1 (no such file)").arg(path));
        } else if (!PhotoBrowserController::isSupportedImage(path)) {
            io.note(trc("CommandLine", "skipped: %1 (not a supported photo)").arg(path));
        } else {
            kept << path;
        }
        // Skipped paths are remembered too, so the same unsupported file is not explained twice in
        // the same words.
        seen.insert(real.isEmpty() ? path : real);
    }
    return kept;
}

// Goes from cheap checks to costly work: first the options, then the library, the rule, the photos
// and the GPS tracks, and only then the apply itself, so a mistake found on the way leaves the
// photos untouched. Mistakes on the command line end with 2; a library, rule or track that cannot
// be used ends with 1. A dry run shares all of these checks and parts from the real run only at
// plan().
int applyCommand(Registry &registry, const QStringList &args, Output &io) {
    QCommandLineParser parser;
    parser.addOption({"template", "template", "T"});
    parser.addOption({"convention", "convention", "C"});
    parser.addOption({"mode", "mode", "MODE"});
    parser.addOption({"raw-metadata", "where RAW metadata goes", "WHERE"});
    parser.addOption({"no-pairs", "each photo named on its own"});
    parser.addOption({"time-shift", "clock shift", "SHIFT"});
    parser.addOption({"correct-dates", "correct the dates in the photos"});
    parser.addOption({"copy-to", "copy into this folder", "DIR"});
    parser.addOption({"backup-to", "also copy into this folder", "DIR"});
    parser.addOption({"video-times", "how QuickTime times are read", "ZONE"});
    parser.addOption({"recursive", "folders with their subfolders"});
    parser.addOption({"geotag", "GPS track", "TRACK"});
    parser.addOption({"camera-zone", "the camera's time zone", "ZONE"});
    parser.addOption({"max-gap", "how far from a track point", "TIME"});
    parser.addOption({"replace-gps", "replace a photo's own GPS"});
    parser.addOption({"dry-run", "dry run"});
    parser.addOption({"json", "JSON output"});
    if (auto code = parse(parser, args, kApplyHelp, io)) return *code;
    if (!parser.isSet("template") || !parser.isSet("convention"))
        return io.usage(trc("CommandLine", "apply needs --template and --convention"));
    if (parser.positionalArguments().isEmpty()) return io.usage(trc("CommandLine", "apply needs at least one PATH"));

    // Only an option that was given fills its field; the others stay unset, and the stored
    // settings then count. An unknown name gives no value, which is reported as wrong usage.
    ApplyOverrides overrides;
    if (parser.isSet("mode")) {
        overrides.strategy = enumFromName<MetadataMergeStrategy>(parser.value("mode"));
        if (!overrides.strategy) return io.usage(trc("CommandLine", "--mode takes replaceAll or mergeOverwrite"));
    }
    if (parser.isSet("raw-metadata")) {
        overrides.rawMetadata = enumFromName<RawMetadata>(parser.value("raw-metadata"));
        if (!overrides.rawMetadata) return io.usage(trc("CommandLine", "--raw-metadata takes sidecar or file"));
    }
    overrides.pairsApart = parser.isSet("no-pairs");
    if (parser.isSet("video-times")) {
        overrides.videoTimes = enumFromName<VideoTimes>(parser.value("video-times"));
        if (!overrides.videoTimes) return io.usage(trc("CommandLine", "--video-times takes utc or local"));
    }
    ClockShift shift;
    if (parser.isSet("time-shift")) {
        const std::optional<qint64> seconds = parseClockShift(parser.value("time-shift"));
        if (!seconds)
            return io.usage(trc("CommandLine",
                                "--time-shift takes a sign, then hours and minutes, maybe seconds and days: "
                                "+2:00, -0:30:15, +1d 2:00 (not '%1')")
                                .arg(parser.value("time-shift")));
        // Signed seconds: +2:00 is 7200, -0:30:15 is -(1800 + 15) = -1815. Without --time-shift
        // the shift stays as ClockShift starts out.
        shift.seconds = *seconds;
    }
    if (parser.isSet("correct-dates")) {
        if (!parser.isSet("time-shift")) return io.usage(trc("CommandLine", "--correct-dates needs --time-shift"));
        shift.correctDates = true;
    }
    // Stays null without --geotag; everything below takes a null plan as "no geotagging".
    std::shared_ptr<GeotagPlan> geotag;
    if (parser.isSet("geotag")) {
        geotag = std::make_shared<GeotagPlan>();
        if (parser.isSet("camera-zone")) {
            const QByteArray zone = parser.value("camera-zone").toUtf8();
            // (Qt reads a name it does not know as a rule of its own, of no offset.)
            if (!QTimeZone::isTimeZoneIdAvailable(zone) || !QTimeZone(zone).isValid())
                return io.usage(trc("CommandLine",
                                    "--camera-zone takes an IANA time zone such as Europe/Lisbon or "
                                    "America/New_York (not '%1')")
                                    .arg(parser.value("camera-zone")));
            geotag->cameraZone = QTimeZone(zone);
        }
        if (parser.isSet("max-gap")) {
            const std::optional<qint64> seconds = parseDurationSeconds(parser.value("max-gap"));
            // Zero is refused along with text that cannot be read. When the option is missing, the
            // plan keeps the value it starts with.
            if (!seconds || *seconds <= 0)
                return io.usage(trc("CommandLine", "--max-gap takes a time such as 300, 90s, 5m, 1h or 1:30 (not '%1')")
                                    .arg(parser.value("max-gap")));
            geotag->maxGapSeconds = *seconds;
        }
        geotag->replaceGps = parser.isSet("replace-gps");
    } else {
        // Refused instead of ignored: someone who gives --max-gap without a track would otherwise
        // believe that the photos were tagged.
        for (const char *option : {"camera-zone", "max-gap", "replace-gps"})
            if (parser.isSet(option)) return io.usage(trc("CommandLine", "--%1 needs --geotag").arg(option));
    }
    // Joins the stored settings with the options of this command. From here on `run` is what
    // counts, also for the values given to the ExifTool service below.
    const ApplySettings run = applySettings(loadSettingsState(*registry.platform().store), overrides);
    LibraryCatalogState catalog;
    if (auto error = loadCatalog(registry, catalog)) return io.failure(*error);
    const auto chosenTemplate = pick(catalog.templates, parser.value("template"));
    // A wrong name is a mistake on the command line, so it ends with 2, unlike a library that
    // could not be loaded just above.
    if (auto *error = std::get_if<QString>(&chosenTemplate)) return io.usage(*error);
    const auto chosenConvention = pick(catalog.conventions, parser.value("convention"));
    if (auto *error = std::get_if<QString>(&chosenConvention)) return io.usage(*error);
    // References into chosenTemplate and chosenConvention, which have to live as long as these are
    // used.
    const auto &metadataTemplate = std::get<MetadataTemplate>(chosenTemplate);
    const auto &convention = std::get<RenameConvention>(chosenConvention);

    // Empty both when the option is missing and when it was given an empty value, so isSet() is
    // needed to tell the two apart. After the next check, an empty copyTo means an apply in place.
    const QString copyTo = parser.value("copy-to");
    if (parser.isSet("copy-to") && text::trim(copyTo).isEmpty())
        return io.usage(trc("CommandLine", "--copy-to takes a folder"));
    if (!copyTo.isEmpty() && parser.isSet("dry-run"))
        return io.usage(trc("CommandLine", "--dry-run lists renames in place; it cannot be used with --copy-to"));
    const QStringList backupTo = parser.values("backup-to");
    // A backup is a further copy made beside the one into the main destination, so it makes no
    // sense without it. Each value is then checked, because one blank folder in a row of good ones
    // would otherwise go unnoticed.
    if (!backupTo.isEmpty() && copyTo.isEmpty()) return io.usage(trc("CommandLine", "--backup-to needs --copy-to"));
    if (std::any_of(backupTo.begin(), backupTo.end(), [](const QString &d) { return text::trim(d).isEmpty(); }))
        return io.usage(trc("CommandLine", "--backup-to takes a folder"));
    // Both patterns are checked before any file is looked at. The first problem found ends the
    // command with 1: the command line was right, but the stored rule cannot be used.
    for (const QString &problem :
         {tokenProblem(convention.pattern()), folderPatternProblem(convention.folderPattern())})
        if (!problem.isEmpty())
            return io.failure(trc("CommandLine", "The rule \"%1\" cannot be used: %2").arg(convention.name(), problem));
    // The destinations are passed as folders to skip. With --recursive on /card and --copy-to
    // /card/out, the copies of an earlier run would otherwise be taken for new photos.
    QStringList others, unreadable;
    QStringList paths = photoPaths(parser.positionalArguments(), io, parser.isSet("recursive"), &others,
                                   QStringList{copyTo} + backupTo, &unreadable);
    // A copy accounts for every file of the card at its end.
    if (const int unrelated = FileSelectionService::unrelatedFiles(others); unrelated > 0 && copyTo.isEmpty())
        io.note(trc("CommandLine", "%n files that are not photos or videos were left as they are", nullptr, unrelated));
    // An apply of nothing would still replace the undo log of the last real one.
    if (paths.isEmpty()) return io.failure(trc("CommandLine", "no photos to apply"));
    if (run.keepPairsTogether) {
        // A photo given alone brings the rest of its shot, which must keep one name with it.
        QStringList complete;
        // Tells for each given photo which files of its shot were not given. They are put right
        // after that photo: IMG_0001.CR2 given alone is followed by IMG_0001.JPG.
        const auto missing = FileSelectionService::missingShotMembers(paths);
        for (const QString &path : paths) {
            complete << path;
            for (const auto &companions : missing) {
                if (companions.photo != path) continue;
                complete << companions.members;
                QStringList names;
                // The message names the sidecars as well, but only the members were added to the
                // batch: a sidecar is not a photo of its own.
                for (const QString &p : companions.members + companions.sidecars) names << pathtext::baseName(p);
                //: %1 names the files of the shot, %2 the photo given
                io.note((names.size() == 1 ? trc("CommandLine", "%1 comes with %2")
                                           //: %1 names the files of the shot, %2 the photo given
                                           : trc("CommandLine", "%1 come with %2"))
                            .arg(text::listed(names), pathtext::baseName(path)));
            }
        }
        paths = complete;
    }
    // Loaded before any photo is touched, so a track that cannot be used ends the command with
    // nothing written. Smaller problems are only noted and the run goes on.
    if (geotag) {
        QStringList problems;
        try {
            geotag->track = loadGpsTracks(registry.get(exifToolServiceProvider), parser.values("geotag"), &problems);
        } catch (const std::exception &e) {
            return io.failure(errorText(e));
        }
        for (const QString &problem : problems) io.note(problem);
    }
    auto &service = registry.get(batchApplyServiceProvider);
    const bool json = parser.isSet("json");
    // The photos are read as the photo list reads them, when their names can depend on what they
    // hold: in an apply, each just ahead of its write.
    QList<PhotoItem> batch;
    // Each item carries a placeholder status in place of its metadata, which has not been read at
    // this point.
    for (const QString &path : paths)
        batch << PhotoItem{path,
                           pathtext::baseName(path),
                           OrderedMap{{QStringLiteral("Status"), PhotoBrowserController::kPlaceholderStatus}},
                           {},
                           true};
    // Holds everything that defines this run, and the control is derived from it. The hooks added
    // to the control below hold references to `io` and `pace`, so they may be used only while this
    // function runs.
    const ApplyRequest request{convention, metadataTemplate, batch, run, shift, copyTo, backupTo, geotag};
    ApplyControl control = request.control(registry.shared(exifReaderServiceProvider));
    // The hook only passes the message on; by itself it does not change the exit code.
    control.readFailed = [&io](const QString &path, const QString &error) {
        io.note(trc("CommandLine", "Failed to read metadata for %1: %2").arg(pathtext::baseName(path), error));
    };
    // The values of this run, options included, which can differ from the stored settings. They
    // have to be set before plan() or run(), both of which may read photos through this shared
    // service.
    registry.get(exifToolServiceProvider).setRawMetadata(run.rawMetadata);
    registry.get(exifToolServiceProvider).setSidecarName(run.sidecarName);
    registry.get(exifToolServiceProvider).setVideoTimes(run.videoTimes);
    BatchApplyResult result;
    if (parser.isSet("dry-run")) {
        result = service.plan(convention, batch, metadataTemplate, control);
        if (!json) {
            // Files that keep their names are left out of the text; the JSON summary is built from
            // the whole result.
            for (const auto &op : result.operations)
                if (op.newPath != op.originalPath) io.out() << op.originalPath << " -> " << op.newPath << "\n";
            // Per shot, the instant used and where the track puts it, before anything is written.
            for (const GeotagOutcome &g : result.geotags)
                io.out() << trc("CommandLine", "geotag: %1").arg(geotagLine(geotag->track, g)) << "\n";
        }
    } else {
        // INT, TERM and HUP finish the photos under way, write the undo log and report; a second
        // one ends the program at once (the journal still records what was done).
        const StopOnSignals signals;
        // The handlers last only until the end of this block: once the run is over, the signals
        // have their former effect again, also while the report is being printed.
        control.stopRequested = [] { return StopOnSignals::requested(); };
        // A command that hangs is ended too, once the photos under way have had their time.
        registry.get(exifToolServiceProvider).setStopCheck([] { return StopOnSignals::overdue(); });
        control.waitingForFolder = [&io](const QString &folder) {
            io.note(trc("CommandLine", "Waiting for another apply in %1 to finish...").arg(folder));
        };
        // With --json, stdout must hold a single object, so the line for each file is left out and
        // only progress appears, on stderr.
        if (!json) {
            control.photoDone = [&io](const ApplyOperation &op) {
                if (op.newPath == op.originalPath) return;  // kept its name, or a sidecar a copy's write made
                io.out() << op.originalPath << " -> " << op.newPath << "\n";
                // Flushed for each file, so that the line is out as soon as the file is done, also
                // when stdout goes into a pipe or the program is ended later.
                io.out().flush();
            };
        }
        // Kept outside the progress callback because it has to remember earlier calls to work out
        // a pace; made inside, it would start afresh for each photo.
        CopyPace pace;
        try {
            result = request.run(
                service,
                [&io, &pace](const BatchApplyProgress &p) {
                    QString line =
                        QStringLiteral("[%1/%2] %3")
                            .arg(QString::number(p.position), QString::number(p.total), pathtext::baseName(p.path));
                    // The pace is shown only when the total number of bytes is known; otherwise
                    // the line is just "[3/20] IMG_0003.jpg".
                    if (p.bytesTotal > 0)
                        line += QStringLiteral(" (%1)").arg(pace.text(p.bytesDone, p.bytesTotal, p.position));
                    io.note(line);
                },
                control);
        } catch (const StateError &e) {
            // Nothing is summed up here, since there is no result to show. Other exceptions go up
            // to run(), which also ends with 1.
            return io.failure(e.message());
        }
    }

    // The batch never held the unrelated files or those with undecodable names, so they are added
    // to the account here, before it is printed in either form.
    if (result.account) result.account->addLeft(others, unreadable);
    if (json) {
        io.json(applySummaryJson(result, copyTo));
    } else {
        io.out() << applySummaryText(result, copyTo) << "\n";
        if (result.account) {
            io.out() << cardAccountLine(*result.account) << "\n";
            for (const QString &line : cardAccountList(*result.account)) io.out() << "  " << line << "\n";
        }
        for (const QString &w : result.warnings) io.out() << trc("CommandLine", "warning: %1").arg(oneLine(w)) << "\n";
    }
    // True when a photo or video reached one destination but not another: with DIR written and
    // DIR2 full, `in` holds DIR and `missing` holds DIR2. Such a run ends with 1 even if
    // failedCopies is 0. Files of the kind `other` do not count.
    const bool backupFailed =
        result.account &&
        std::any_of(result.account->files.begin(), result.account->files.end(), [](const CardFile &f) {
            return f.kind != CardFile::Kind::other && !f.missing.isEmpty() && !f.in.isEmpty();
        });
    // A run that was stopped ends with 1 even when each photo it reached went well, since the rest
    // of the list was not done.
    if (!result.stopped) return result.failedCopies > 0 || backupFailed ? kFailed : kRan;
    // The report is pushed out first, so on a terminal the closing message on stderr comes after
    // it.
    io.out().flush();
    return io.failure(
        trc("CommandLine", "stopped before the last photo: %1 of %n photo(s) processed", nullptr, int(paths.size()))
            .arg(result.processed));
}

// Undoes an apply through UndoService and prints the result as JSON or as text. Both forms are
// filled from the same UndoResult, and a dry run takes the same path with only the wording
// changed, so a new field has to be added to both.
int undoCommand(Registry &registry, const QStringList &args, Output &io) {
    QCommandLineParser parser;
    parser.addOption({"dry-run", "dry run"});
    parser.addOption({"json", "JSON output"});
    parser.addOption({"names-only", "names only"});
    parser.addOption({"force", "force"});
    if (auto code = parse(parser, args, kUndoHelp, io)) return *code;
    if (!parser.positionalArguments().isEmpty()) return io.usage(trc("CommandLine", "undo takes no paths"));
    if (parser.isSet("names-only") && parser.isSet("force"))
        return io.usage(trc("CommandLine", "--force is about metadata; --names-only leaves it alone"));
    // Built here instead of being taken from the registry; it shares the registry's ExifTool
    // service.
    const UndoService service(registry.platform().directories, registry.shared(exifToolServiceProvider));
    const UndoOptions options{
        .dryRun = parser.isSet("dry-run"), .namesOnly = parser.isSet("names-only"), .force = parser.isSet("force")};
    UndoResult result;
    try {
        // Called when another apply holds a folder. The message goes to stderr at once, since the
        // wait can be long and would look like a hang.
        result = service.undo(options, [&io](const QString &folder) {
            io.note(trc("CommandLine", "Waiting for the apply in %1 to finish...").arg(folder));
        });
    } catch (const StateError &e) {
        return io.failure(e.message());
    }
    // A failure inside the undo does not cut the report short: everything that was put back is
    // still printed, and only the exit code tells the difference.
    const int code = result.failed ? kFailed : kRan;
    // Keeps a tag that is absent, which becomes null, apart from a tag that is present with an
    // empty text.
    auto valueJson = [](const std::optional<QString> &value) { return value ? Json(toStdString(*value)) : Json(); };
    if (parser.isSet("json")) {
        Json out = Json::object();
        Json apply = Json::object();
        apply["startedUtc"] = toStdString(result.apply.startedUtc);
        apply["timestampUtc"] = toStdString(result.apply.timestampUtc);
        apply["template"] = toStdString(result.apply.templateName);
        apply["convention"] = toStdString(result.apply.conventionName);
        Json folders = Json::array();
        for (const QString &f : result.apply.folders) folders.push_back(toStdString(f));
        apply["folders"] = std::move(folders);
        apply["interrupted"] = result.apply.interrupted;
        out["apply"] = std::move(apply);
        out["restored"] = result.restored;
        out["restoredSidecars"] = result.restoredSidecars;
        out["restoredMetadata"] = result.restoredMetadata;
        out["removedSidecars"] = result.removedSidecars;
        // A copy run is known by its destination. The members about removed copies appear only
        // then, so a reader of the JSON has to expect them to be missing.
        if (!result.apply.copyTo.isEmpty()) {
            out["removedCopies"] = result.removedCopies;
            out["copiesOf"] = {{"photos", result.copiesOf.photos},
                               {"sidecars", result.copiesOf.sidecars},
                               {"companions", result.copiesOf.companions}};
        }
        Json kept = Json::array();
        for (const QString &path : result.kept) kept.push_back(toStdString(path));
        out["kept"] = std::move(kept);
        out["operations"] = operationsJson(result.operations);
        Json metadata = Json::array();
        for (const auto &[path, changes] : result.metadataChanges) {
            Json tags = Json::object();
            // The order is now, then before. A title changed by the apply from "Old" to "New"
            // gives {"Title": ["New", "Old"]}.
            for (const TagChange &c : changes)
                tags[toStdString(c.tag)] = Json::array({valueJson(c.now), valueJson(c.before)});
            Json photo = Json::object();
            photo["path"] = toStdString(path);
            photo["tags"] = std::move(tags);
            metadata.push_back(std::move(photo));
        }
        out["metadata"] = std::move(metadata);
        Json warnings = Json::array();
        for (const QString &w : result.warnings) warnings.push_back(toStdString(w));
        out["warnings"] = std::move(warnings);
        io.json(out);
        return code;
    }
    io.out() << (options.dryRun ? trc("CommandLine", "Would undo the apply of %1.")
                                : trc("CommandLine", "Undoing the apply of %1."))
                    .arg(result.apply.description())
             << "\n";
    // The arrow runs from the new path to the original, the reverse of what the apply printed. A
    // copy has no name to go back to, so it is reported as removed.
    for (const auto &op : result.operations) {
        if (op.kind == ApplyOperation::Kind::copy)
            io.out() << (options.dryRun ? trc("CommandLine", "would remove %1") : trc("CommandLine", "removed %1"))
                            .arg(op.newPath)
                     << "\n";
        else
            io.out() << op.newPath << " -> " << op.originalPath << "\n";
    }
    for (const auto &[path, changes] : result.metadataChanges) {
        io.out() << path << ":\n";
        auto shown = [](const std::optional<QString> &v) {
            // A present value is put in quotes, so an empty text shows as "" and cannot be
            // mistaken for "(none)", the absent one.
            return v ? QStringLiteral("\"%1\"").arg(oneLine(*v)) : trc("CommandLine", "(none)");
        };
        for (const TagChange &c : changes)
            io.out() << "  " << c.tag << ": " << shown(c.now) << " -> " << shown(c.before) << "\n";
    }
    io.out() << result.summary() << "\n";
    for (const QString &w : result.warnings) io.out() << trc("CommandLine", "warning: %1").arg(oneLine(w)) << "\n";
    return code;
}

}  // namespace

// Has to match the table of commands in run(): a name found only here would be sent to the command
// line and then rejected as unknown there.
const QStringList kCommands{QStringLiteral("list"), QStringLiteral("read"), QStringLiteral("apply"),
                            QStringLiteral("undo")};

// Expects the arguments without the program name. No arguments means the window. An existing
// "photos/a.jpg" opens the window, while a mistyped "aply" goes to the command line, which answers
// with wrong usage.
bool wantsCommandLine(const QStringList &args) {
    if (args.isEmpty()) return false;
    const QString &first = args.first();
    // Tested before the leading dash below, which would otherwise send "-style" to the command
    // line. Only the first argument is looked at.
    if (kWindowOptions.contains(first)) return false;
    // A first word that names no command and no file is a mistyped command, not a photo.
    return kCommands.contains(first) || first.startsWith(u'-') || !QFileInfo::exists(first);
}

// Everything that is not one of Qt's window options counts as a path: "-style Fusion a.jpg" leaves
// just "a.jpg". The paths are not checked here.
QStringList windowPaths(const QStringList &args) {
    QStringList paths;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (kWindowOptions.contains(args.at(i))) {
            // -reverse is the one option of the list without a value. When an option stands last
            // and its value is missing, the index passes the end and the loop simply stops.
            if (args.at(i) != QLatin1String("-reverse")) ++i;  // the option's value
            continue;
        }
        paths << args.at(i);
    }
    return paths;
}

int run(int argc, char **argv) {
    // The core application needs no display, so the commands also work over a remote shell or in a
    // scheduled job.
    QCoreApplication app(argc, argv);
    // Qt builds the standard places for settings and data from these names, so they are set before
    // anything asks for a store or a folder.
    QCoreApplication::setOrganizationName(QStringLiteral("Brantlow"));
    QCoreApplication::setApplicationName(QStringLiteral("Brantlow Metadata"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BRANTLOW_VERSION));
    QStringList args = QCoreApplication::arguments();
    // Messages and help in the chosen (or the desktop's) language; what --json prints, a machine
    // reads: it stays English.
    if (!args.contains(QStringLiteral("--json")))
        speak(languageFor(enumName(loadLanguageSetting(*Platform::system().store))));
    Output io;
    // Gives an empty text when there is no argument, where at() would fail. The empty text matches
    // no command and ends in the usage error at the bottom.
    const QString command = args.value(1);
    // Version and help are answered before a registry is made, so they work even when the library
    // or the settings cannot be read.
    if (command == QLatin1String("--version") || command == QLatin1String("-v")) {
        io.out() << "Brantlow Metadata " << BRANTLOW_VERSION << "\n";
        return kRan;
    }
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        io.out() << QCoreApplication::translate("CommandLine", kUsage);
        return kRan;
    }
    using Command = int (*)(Registry &, const QStringList &, Output &);
    const std::pair<const char *, Command> commands[] = {
        {"list", listCommand}, {"read", readCommand}, {"apply", applyCommand}, {"undo", undoCommand}};
    for (const auto &[name, handler] : commands) {
        if (command != QLatin1String(name)) continue;
        // The parser expects the program name first; the command takes its place.
        const QStringList commandArgs = args.mid(1);
        // Counts as failed until the command returns a code of its own.
        int code = kFailed;
        {
            // The registry lives only in this block, so the services are taken down while the
            // application object still exists.
            Registry registry(Platform::system());
            try {
                code = handler(registry, commandArgs, io);
            } catch (const std::exception &e) {
                // Any standard exception that a command did not handle becomes a message and exit
                // code 1. It is caught inside the block, so the flush and the wait below happen in
                // this case too.
                code = io.failure(errorText(e));
            }
            // The output is flushed before the wait, so the user sees the result without delay.
            // Background work has to end before the block does, as it may still use services of
            // the registry.
            io.out().flush();
            waitForBackgroundWork();
        }
        return code;
    }
    // Reached only when no command matched. A leading dash is called an unknown option, and
    // anything else gets the list of commands; both end with 2.
    if (command.startsWith(u'-')) return io.usage(trc("CommandLine", "unknown option '%1'").arg(command));
    return io.usage(trc("CommandLine", "'%1' is neither a command nor an existing path; the commands are %2")
                        .arg(command, kCommands.join(QStringLiteral(", "))));
}

}  // namespace cli
