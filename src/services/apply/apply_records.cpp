/*
 * Turns the records of applies into JSON and back, rebuilds a record from a journal's lines, and
 * looks after the folder the records are kept in. Saving goes from recordJson to a file at the
 * log's recordPath; reading goes through readJsonFile and logFromJson, which refuses a record as a
 * whole rather than return part of it. A journal is read more leniently: damaged lines are counted
 * and skipped, and the disk then decides which renames happened. The functions in undo_log are the
 * way in to the helpers above them, and the order of applies comes from their start times, to the
 * microsecond.
 */
#include "services/apply/apply_records.h"

#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/posix_files.h"
#include "services/apply/undo_data.h"
#include "utils/text.h"
#include "utils/tr.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTimeZone>
#include <algorithm>

using posix_files::occupied;

namespace {

// Stands in the name given to the last apply's log when no record carries its timestamp.
const QString kLegacyTag = QStringLiteral("earlier");

QString nowUtc() { return text::isoTimestamp(std::chrono::system_clock::now(), true); }

std::optional<QString> textOf(const Json &object, const char *key);

// These texts are what the files hold, and they are looked up both ways, by kindOf and by
// kindName. Changing one would make kindOf refuse the operations already stored under it, and with
// them their whole records.
const std::pair<ApplyOperation::Kind, const char *> kKindNames[] = {
    {ApplyOperation::Kind::photo, "photo"},
    {ApplyOperation::Kind::sidecar, "sidecar"},
    {ApplyOperation::Kind::copy, "copy"},
    {ApplyOperation::Kind::createdFolder, "createdFolder"},
    {ApplyOperation::Kind::usedFolder, "usedFolder"}};

// The operation's kind, photo when it names none; none when it names one that is not known.
std::optional<ApplyOperation::Kind> kindOf(const Json &record) {
    // operationJson leaves the key out for photos, so its absence is a valid answer and not
    // damage.
    auto it = record.find("kind");
    if (it == record.end()) return ApplyOperation::Kind::photo;
    if (!it->is_string()) return std::nullopt;
    for (const auto &[kind, text] : kKindNames)
        if (it->get<std::string>() == text) return kind;
    return std::nullopt;
}

std::optional<QString> textOf(const Json &object, const char *key) {
    // A missing key and a value of another kind look the same to the caller; where the difference
    // matters, typed() is asked first.
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return toQString(it->get<std::string>());
}

QStringList textsOf(const Json &object, const char *key) {
    QStringList out;
    auto it = object.find(key);
    // Items that are not texts are dropped without a word. logFromJson has ruled them out
    // beforehand, but the first line of a journal is read without that check.
    if (it != object.end() && it->is_array())
        for (const Json &item : *it)
            if (item.is_string()) out << toQString(item.get<std::string>());
    return out;
}

// True when the object has no `key`, or has it with a value of the kind `is` accepts (an array:
// of texts only).
bool typed(const Json &object, const char *key, bool (Json::*is)() const noexcept) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    if (!((*it).*is)()) return false;
    if (it->is_array()) return std::all_of(it->begin(), it->end(), [](const Json &item) { return item.is_string(); });
    return true;
}

// One operation of a record or journal line; none when it is not in that form.
std::optional<ApplyOperation> operationOf(const Json &record) {
    if (!record.is_object()) return std::nullopt;
    const auto from = textOf(record, "originalPath");
    const auto to = textOf(record, "newPath");
    const auto kind = kindOf(record);
    // The hashes may be missing, which reads as empty, but one of another kind refuses the
    // operation instead of passing as no hash.
    if (!from || !to || !kind || !typed(record, "sourceHash", &Json::is_string) ||
        !typed(record, "copyHash", &Json::is_string))
        return std::nullopt;
    return ApplyOperation{*from, *to, *kind, textOf(record, "sourceHash").value_or(QString()).toLatin1(),
                          textOf(record, "copyHash").value_or(QString()).toLatin1()};
}

// Microseconds since the epoch of a time in the log's form, for ordering.
qint64 instant(const QString &iso) {
    // The first 23 characters reach to the milliseconds, and the next three are the microseconds.
    // "2026-05-01T10:30:00.123456Z" gives the milliseconds up to .123, times 1000, plus 456. The
    // 456 counts only when something follows it, such as the Z.
    QDateTime t = QDateTime::fromString(iso.left(23), QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // Zero marks a time that cannot be read: such a log sorts before the others, and its
    // description shows the timestamp as it was stored.
    if (!t.isValid()) return 0;
    // The text was parsed as local time; this keeps the clock reading and declares it UTC, without
    // which each time would be off by the local offset.
    t.setTimeZone(QTimeZone::utc());
    bool digits = false;
    const int micros = iso.mid(23, 3).toInt(&digits);
    return t.toMSecsSinceEpoch() * 1000 + (digits && iso.size() > 26 ? micros : 0);
}

// A log without a start time, as lastLogJson writes it, is ordered by its timestamp instead.
qint64 orderOf(const UndoLog &log) { return instant(log.startedUtc.isEmpty() ? log.timestampUtc : log.startedUtc); }

// The record's name for an apply started then: "apply-20260501T103000123456-<tag>".
QString recordName(const QString &startedUtc, const QString &tag) {
    // The time is split into milliseconds, which Qt can format, and the remaining microseconds,
    // padded to three digits: 7 becomes 007. Names of equal width sort by time as plain text, and
    // pruneRecords depends on that.
    const qint64 micros = instant(startedUtc);
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(micros / 1000, QTimeZone::utc());
    return QStringLiteral("apply-%1%2-%3")
        .arg(t.toString(QStringLiteral("yyyyMMddTHHmmsszzz")),
             QStringLiteral("%1").arg(micros % 1000, 3, 10, QLatin1Char('0')), tag);
}

QString recordsFolder(const QString &documentsDir) {
    return undo_log::folder(documentsDir) + QStringLiteral("/records");
}

// The folders of the operations' photos, each once, in order.
QStringList foldersOf(const std::vector<ApplyOperation> &operations) {
    QStringList out;
    for (const ApplyOperation &op : operations) {
        // The folder is that of originalPath, where the file came from, whatever the operation's
        // kind.
        const QString dir = QFileInfo(op.originalPath).absolutePath();
        if (!out.contains(dir)) out << dir;
    }
    return out;
}

// The last apply's log: the record's first four keys only.
Json lastLogJson(const UndoLog &log, bool stored = false) {
    // With `stored`, the operations carry their hashes too, as a record needs; the last apply's
    // log is written without them.
    Json j = Json::object();
    j["timestampUtc"] = toStdString(log.timestampUtc);
    j["template"] = toStdString(log.templateName);
    j["convention"] = toStdString(log.conventionName);
    j["operations"] = operationsJson(log.operations, false, stored);
    return j;
}

// The start time and the folders are always written, while the later keys appear only when they
// say something. logFromJson reads a missing one as false, zero or empty, so the two functions
// must change together.
Json recordJson(const UndoLog &log) {
    Json j = lastLogJson(log, true);
    j["startedUtc"] = toStdString(log.startedUtc);
    Json folders = Json::array();
    for (const QString &f : log.folders) folders.push_back(toStdString(f));
    j["folders"] = std::move(folders);
    if (log.interrupted) j["interrupted"] = true;
    if (!log.undoneUtc.isEmpty()) j["undoneUtc"] = toStdString(log.undoneUtc);
    if (log.undoDataBytes > 0) j["undoDataBytes"] = log.undoDataBytes;
    if (!log.copyTo.isEmpty()) j["copyTo"] = toStdString(log.copyTo);
    if (!log.backupTo.isEmpty()) {
        Json backups = Json::array();
        for (const QString &path : log.backupTo) backups.push_back(toStdString(path));
        j["backupTo"] = std::move(backups);
    }
    if (!log.kept.isEmpty()) {
        Json kept = Json::array();
        for (const QString &path : log.kept) kept.push_back(toStdString(path));
        j["kept"] = std::move(kept);
    }
    return j;
}

// A record or log read from JSON; none when it is not in that form, or a key it knows holds a
// value of another kind.
std::optional<UndoLog> logFromJson(const Json &json) {
    if (!json.is_object()) return std::nullopt;
    UndoLog out;
    const auto stamp = textOf(json, "timestampUtc");
    const auto templateName = textOf(json, "template");
    const auto conventionName = textOf(json, "convention");
    auto operations = json.find("operations");
    if (!stamp || !templateName || !conventionName || operations == json.end() || !operations->is_array())
        return std::nullopt;
    // The kinds are checked before any value is taken, because json.value() throws when the key
    // holds another kind, and the callers count on getting none for a record in the wrong form.
    for (const char *key : {"startedUtc", "undoneUtc", "copyTo"})
        if (!typed(json, key, &Json::is_string)) return std::nullopt;
    if (!typed(json, "folders", &Json::is_array) || !typed(json, "kept", &Json::is_array) ||
        !typed(json, "backupTo", &Json::is_array) || !typed(json, "interrupted", &Json::is_boolean) ||
        !typed(json, "undoDataBytes", &Json::is_number_unsigned))
        return std::nullopt;
    out.timestampUtc = *stamp;
    out.templateName = *templateName;
    out.conventionName = *conventionName;
    for (const Json &record : *operations) {
        std::optional<ApplyOperation> op = operationOf(record);
        // One unreadable operation refuses the whole log; otherwise an undo would leave out a file
        // without anyone knowing.
        if (!op) return std::nullopt;
        out.operations.push_back(std::move(*op));
    }
    out.startedUtc = textOf(json, "startedUtc").value_or(QString());
    out.folders = textsOf(json, "folders");
    if (out.folders.isEmpty()) out.folders = foldersOf(out.operations);
    out.interrupted = json.value("interrupted", false);
    out.undoneUtc = textOf(json, "undoneUtc").value_or(QString());
    out.undoDataBytes = json.value("undoDataBytes", qint64(0));
    out.copyTo = textOf(json, "copyTo").value_or(QString());
    out.backupTo = textsOf(json, "backupTo");
    out.kept = textsOf(json, "kept");
    return out;
}

// Why readJsonFile could not read a file that is there but holds no JSON.
QString notJson() { return trc("ApplyRecords", "not JSON"); }

// `error` must not be null, and it is set only on failure. For bytes that do not parse it is
// exactly the text of notJson(), which undo_log::read compares with to choose its message.
std::optional<Json> readJsonFile(const QString &path, QString *error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.errorString();
        return std::nullopt;
    }
    // A record of thousands of photos is a few megabytes; anything far larger is none of ours.
    if (f.size() > 256 * 1024 * 1024) {
        *error = trc("ApplyRecords", "too large");
        return std::nullopt;
    }
    const QByteArray bytes = f.readAll();
    try {
        return parseJson(bytes);
    } catch (const Json::exception &) {
        *error = notJson();
        return std::nullopt;
    }
}

// The log comes without timestampUtc and recordPath, as a journal's lines hold neither.
struct JournalContents {
    UndoLog log;
    int damagedLines = 0;
};

// The journal's operations as they ended on disk. A record whose rename cannot be seen to have
// happened (power lost between the record and the rename) counts as not renamed. A torn last
// line (the run was killed while writing it) is no damage: its rename never began.
JournalContents readJournal(const QByteArray &bytes) {
    JournalContents out;
    QList<QByteArray> lines = bytes.split('\n');
    // "a\nb\n" splits into a, b and an empty piece, and "a\nb" into a and the torn b; dropping the
    // last piece is right for both. Empty input splits into one empty piece, so there is always
    // one to remove.
    lines.removeLast();  // after the last line break: empty, or a torn line
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Parsing without exceptions gives a discarded value for bad text. It is not an object, so
        // the checks below count the line as damaged.
        const Json line = Json::parse(lines.at(i).toStdString(), nullptr, false);
        if (i == 0) {
            // A damaged first line costs the names, start time and destinations, but the
            // operations after it are still read.
            if (!line.is_object()) {
                ++out.damagedLines;
                continue;
            }
            out.log.templateName = textOf(line, "template").value_or(QString());
            out.log.conventionName = textOf(line, "convention").value_or(QString());
            out.log.startedUtc = textOf(line, "startedUtc").value_or(QString());
            out.log.folders = textsOf(line, "folders");
            out.log.copyTo = textOf(line, "copyTo").value_or(QString());
            out.log.backupTo = textsOf(line, "backupTo");
            continue;
        }
        std::optional<ApplyOperation> op = operationOf(line);
        if (!op) {
            ++out.damagedLines;
            continue;
        }
        // A later record of the same file (a rename that failed, or was put back) replaces the earlier one.
        auto same = std::find_if(out.log.operations.begin(), out.log.operations.end(),
                                 [&](const ApplyOperation &o) { return o.originalPath == op->originalPath; });
        // The first entry keeps its place, kind and sourceHash. A line a.jpg to b.jpg followed by
        // a.jpg to a.jpg leaves one operation whose newPath is a.jpg, which means no rename.
        if (same != out.log.operations.end()) {
            same->newPath = op->newPath;
            same->copyHash = op->copyHash;
        } else {
            out.log.operations.push_back(std::move(*op));
        }
    }
    // This waits until all lines are read, as a later line may still change newPath. For a.jpg to
    // b.jpg, b.jpg present and a.jpg gone means renamed; in any other case newPath goes back to
    // a.jpg.
    for (ApplyOperation &op : out.log.operations) {
        if (op.kind == ApplyOperation::Kind::photo || op.kind == ApplyOperation::Kind::sidecar) {
            const bool renamed = op.newPath != op.originalPath && occupied(op.newPath) && !occupied(op.originalPath);
            if (!renamed) op.newPath = op.originalPath;
        }
    }
    // A copy or folder that never reached the disk has nothing to undo.
    std::erase_if(out.log.operations, [](const ApplyOperation &op) {
        return op.kind != ApplyOperation::Kind::photo && op.kind != ApplyOperation::Kind::sidecar &&
               !occupied(op.newPath);
    });
    // It comes after the erase, so an operation that was dropped adds no folder.
    if (out.log.folders.isEmpty()) out.log.folders = foldersOf(out.log.operations);
    out.log.interrupted = true;
    return out;
}

// The log's recordPath must be set, since it alone says where the record goes; a record already
// there is replaced. The folder is created on the way, as the first apply finds none.
void writeRecord(const UndoLog &log) {
    const QString dir = QFileInfo(log.recordPath).absolutePath();
    if (!QDir().mkpath(dir)) throw IoError(trc("ApplyRecords", "Cannot create the folder %1").arg(dir));
    writeFileAtomically(log.recordPath, storedJsonText(recordJson(log)));
}

// Marks a records folder from which older records were dropped.
const QString kPrunedMark = QStringLiteral(".pruned");

// Keeps the newest records; the older ones are dropped.
void pruneRecords(const QString &documentsDir) {
    // Sorting by name puts the oldest first, because the names begin with the start time. If five
    // records were found and three were to be kept, the loop would drop indexes 0 and 1.
    QDir dir(recordsFolder(documentsDir));
    const QStringList names = dir.entryList({QStringLiteral("apply-*.json")}, QDir::Files, QDir::Name);
    for (qsizetype i = 0; i + undo_log::kKeptRecords < names.size(); ++i) {
        dir.remove(names.at(i));
        // The undo data of a dropped record goes with it, since nothing would lead to it any more.
        // It is removed by file name, so it has to lie in the same folder.
        dir.remove(QFileInfo(undo_data::fileOf(dir.filePath(names.at(i)))).fileName());
        // The mark outlives the records it stands for; olderRecordsDropped looks for nothing else.
        if (!dir.exists(kPrunedMark)) QFile(dir.filePath(kPrunedMark)).open(QIODevice::WriteOnly);
    }
}

}  // namespace

// The counterpart of operationOf: what is left out here, the photo kind and empty hashes, is
// filled in there.
Json operationJson(const ApplyOperation &op) {
    Json record = Json::object();
    record["originalPath"] = toStdString(op.originalPath);
    record["newPath"] = toStdString(op.newPath);
    if (op.kind != ApplyOperation::Kind::photo) record["kind"] = undo_log::kindName(op.kind);
    if (!op.sourceHash.isEmpty()) record["sourceHash"] = op.sourceHash.toStdString();
    if (!op.copyHash.isEmpty()) record["copyHash"] = op.copyHash.toStdString();
    return record;
}

// `stored` takes precedence: the form is then that of operationJson and `allKinds` has no effect.
// Without it there are no hashes, and `allKinds` decides whether photos name their kind as well.
Json operationsJson(const std::vector<ApplyOperation> &operations, bool allKinds, bool stored) {
    Json records = Json::array();
    for (const auto &op : operations) {
        Json record = Json::object();
        if (stored) {
            record = operationJson(op);
        } else {
            record["originalPath"] = toStdString(op.originalPath);
            record["newPath"] = toStdString(op.newPath);
            if (allKinds || op.kind != ApplyOperation::Kind::photo) record["kind"] = undo_log::kindName(op.kind);
        }
        records.push_back(std::move(record));
    }
    return records;
}

QStringList UndoLog::destinations() const {
    // The backups count only beside a main destination, which comes first in the list.
    if (copyTo.isEmpty()) return {};
    return QStringList{copyTo} + backupTo;
}

QString UndoLog::destinationOf(const QString &path) const {
    // The added slash keeps "/disk/out2/a.jpg" from matching the destination "/disk/out". When one
    // destination lies inside another, the one listed first wins.
    for (const QString &d : destinations())
        if (path == d || path.startsWith(d + u'/')) return d;
    return {};
}

QString UndoLog::description() const {
    // The time is stored in UTC but shown in the user's local time.
    const qint64 micros = orderOf(*this);
    const QString when =
        micros ? QDateTime::fromMSecsSinceEpoch(micros / 1000).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
               : timestampUtc;
    const QStringList shown = folders.isEmpty() ? foldersOf(operations) : folders;
    auto named = [](const QString &name) {
        return name.isEmpty() ? trc("ApplyRecords", "(unknown)") : u'"' + name + u'"';
    };
    const QString from = shown.join(QStringLiteral(", "));
    const QString templateShown = named(templateName), ruleShown = named(conventionName);
    //: %1 a date and time, %2 the folders copied from, %3 the destinations, %4 and %5 quoted names
    if (!copyTo.isEmpty())
        return (interrupted
                    ? trc("ApplyRecords", "%1 copying from %2 into %3 (template %4, rule %5), interrupted")
                    //: %1 a date and time, %2 the folders copied from, %3 the destinations, %4 and %5 quoted names
                    : trc("ApplyRecords", "%1 copying from %2 into %3 (template %4, rule %5)"))
            .arg(when, from, text::listed(destinations()), templateShown, ruleShown);
    //: %1 is a date and time, %2 the folders, %3 and %4 names in quotes
    if (!shown.isEmpty())
        return (interrupted ? trc("ApplyRecords", "%1 in %2 (template %3, rule %4), interrupted")
                            //: %1 is a date and time, %2 the folders, %3 and %4 names in quotes
                            : trc("ApplyRecords", "%1 in %2 (template %3, rule %4)"))
            .arg(when, from, templateShown, ruleShown);
    return (interrupted ? trc("ApplyRecords", "%1 (template %2, rule %3), interrupted")
                        : trc("ApplyRecords", "%1 (template %2, rule %3)"))
        .arg(when, templateShown, ruleShown);
}

namespace undo_log {

QString folder(const QString &documentsDir) { return QDir(documentsDir).filePath(QStringLiteral("apply_logs")); }

QString path(const QString &documentsDir) { return folder(documentsDir) + QStringLiteral("/last_apply.json"); }

UndoLog read(const QString &documentsDir) {
    const QString file = path(documentsDir);
    if (!QFileInfo::exists(file))
        throw StateError(trc("ApplyRecords", "No apply has been recorded yet (%1 does not exist).").arg(file));
    QString error;
    const auto json = readJsonFile(file, &error);
    if (!json) {
        // A file that holds no JSON gets a sentence of its own; a failure to open it, or a file
        // too large, is reported with its reason.
        if (error == notJson()) throw StateError(trc("ApplyRecords", "%1 is not JSON.").arg(file));
        throw StateError(trc("ApplyRecords", "Cannot read %1: %2").arg(file, error));
    }
    auto log = logFromJson(*json);
    if (!log) throw StateError(trc("ApplyRecords", "%1 is not an undo log of this program.").arg(file));
    return *log;
}

std::vector<UndoLog> records(const QString &documentsDir, std::vector<Unreadable> *unreadable) {
    std::vector<UndoLog> out;
    QSet<QString> stamps;
    const QDir dir(recordsFolder(documentsDir));
    for (const QString &name : dir.entryList({QStringLiteral("apply-*.json")}, QDir::Files, QDir::Name)) {
        QString error;
        const auto json = readJsonFile(dir.filePath(name), &error);
        auto log = json ? logFromJson(*json) : std::nullopt;
        // One bad file does not stop the others from being listed. It is reported when the caller
        // passes `unreadable`, and passed over otherwise.
        if (!log) {
            if (unreadable)
                unreadable->push_back(
                    {dir.filePath(name), json ? trc("ApplyRecords", "it is not a record of this program") : error});
            continue;
        }
        log->recordPath = dir.filePath(name);
        stamps.insert(log->timestampUtc);
        out.push_back(std::move(*log));
    }
    // The log of an apply made before records were kept.
    if (QFileInfo::exists(path(documentsDir))) {
        try {
            UndoLog last = read(documentsDir);
            // The last apply normally has a record with the same timestamp, and adding its log too
            // would list that apply twice.
            if (!stamps.contains(last.timestampUtc)) {
                // The path names a file that need not exist yet. Once markUndone saves the log
                // there, the next call finds it as a record with this timestamp and leaves the log
                // file out.
                last.recordPath = dir.filePath(recordName(last.timestampUtc, kLegacyTag) + QStringLiteral(".json"));
                out.push_back(std::move(last));
            }
        } catch (const StateError &e) {
            if (out.empty()) throw;  // the only record there is: say why it cannot be used
            if (unreadable) unreadable->push_back({path(documentsDir), e.message()});
        }
    }
    // The last apply's log was added at the end, whatever its age, and names alone do not settle
    // where it belongs.
    sortOldestFirst(out);
    return out;
}

void sortOldestFirst(std::vector<UndoLog> &logs) {
    // Logs with the same instant, including those whose time cannot be read, keep the order they
    // came in.
    std::stable_sort(logs.begin(), logs.end(),
                     [](const UndoLog &a, const UndoLog &b) { return orderOf(a) < orderOf(b); });
}

// Bytes that are not JSON and JSON in another form both give none. The log returned has no
// recordPath, so it cannot be saved until one is set.
std::optional<UndoLog> parseRecord(const QByteArray &bytes) {
    try {
        return logFromJson(parseJson(bytes));
    } catch (const Json::exception &) {
        return std::nullopt;
    }
}

UndoLog parseJournal(const QByteArray &bytes, int *damagedLines) {
    // The bytes alone do not settle the result: readJournal looks at the files they name, so the
    // same journal can give another log once those files have moved.
    JournalContents contents = readJournal(bytes);
    if (damagedLines) *damagedLines = contents.damagedLines;
    return std::move(contents.log);
}

QString currentTimeUtc() { return nowUtc(); }
const char *kindName(ApplyOperation::Kind kind) {
    for (const auto &[k, text] : kKindNames)
        if (k == kind) return text;
    // Reached only by a kind missing from the table; a new kind needs an entry there, or it would
    // be stored under this name.
    return "photo";
}
QString recordNameFor(const QString &startedUtc, const QString &tag) { return recordName(startedUtc, tag); }
QString recordsFolderOf(const QString &documentsDir) { return recordsFolder(documentsDir); }
void saveRecord(const UndoLog &log) { writeRecord(log); }
void keepNewestRecords(const QString &documentsDir) { pruneRecords(documentsDir); }
// The same bytes that saveRecord writes, for a caller that wants them without the file.
QByteArray recordText(const UndoLog &log) { return storedJsonText(recordJson(log)); }
QByteArray lastLogText(const UndoLog &log) { return storedJsonText(lastLogJson(log)); }

bool olderRecordsDropped(const QString &documentsDir) {
    return QFileInfo::exists(recordsFolder(documentsDir) + u'/' + kPrunedMark);
}

void markUndone(UndoLog &log, const QStringList &kept) {
    // The marks go on a copy, and the caller's log takes them over only after the record is
    // written. If writing throws, the log still says what the disk says.
    UndoLog marked = log;
    marked.undoneUtc = nowUtc();
    marked.kept = kept;
    writeRecord(marked);
    log = std::move(marked);
}

}  // namespace undo_log
