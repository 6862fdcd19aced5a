/*
 * Keeps a crash-proof history of rename runs as JSON on disk. While a run is going, an
 * ApplyJournal appends one synced line per operation to a locked journal file; finish() turns it
 * into a record under "records", deletes the journal and rewrites last_apply.json. A run that died
 * leaves its journal behind, and recoverInterrupted() folds it into a record by comparing its
 * lines with what is on disk. The lock on the journal tells a live run from a dead one, and the
 * start time in the file names gives records their age. Journals are removed after their record is
 * written, so a failure in between loses nothing.
 */
#include "services/undo_log.h"

#include "platform/atomic_file.h"
#include "platform/posix_files.h"
#include "utils/errors.h"
#include "utils/text.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryFile>
#include <QTimeZone>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using posix_files::occupied;
using posix_files::readAll;
using posix_files::systemError;
using posix_files::writeAll;

namespace {

const QString kJournalSuffix = QStringLiteral(".journal");
// Ends the name given to a last-apply log that has no record of its own, in the place where a
// journal's name has its random tag.
const QString kLegacyTag = QStringLiteral("earlier");

QString nowUtc() { return text::isoTimestamp(std::chrono::system_clock::now(), true); }

// dump() without an indent puts everything on one line and escapes line breaks inside strings, so
// the '\n' added here ends the entry and readJournal() can split on it.
QByteArray jsonLine(const Json &object) { return QByteArray::fromStdString(object.dump()) + '\n'; }

std::optional<QString> textOf(const Json &object, const char *key);

// A missing or unknown kind reads as photo, which matches the writers: they leave the key out for
// photos unless asked for all kinds.
ApplyOperation::Kind kindOf(const Json &record) {
    return textOf(record, "kind") == QStringLiteral("sidecar") ? ApplyOperation::Kind::sidecar : ApplyOperation::Kind::photo;
}

// A key that is absent and one that holds something other than a string both give none, so callers
// need a single check.
std::optional<QString> textOf(const Json &object, const char *key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return toQString(it->get<std::string>());
}

QStringList textsOf(const Json &object, const char *key) {
    QStringList out;
    auto it = object.find(key);
    if (it != object.end() && it->is_array())
        for (const Json &item : *it)
            if (item.is_string()) out << toQString(item.get<std::string>());
    return out;
}

// Microseconds since the epoch of a time in the log's form, for ordering.
qint64 instant(const QString &iso) {
    // The first 23 characters reach the milliseconds: "2026-05-01T10:30:00.123456Z" gives
    // "2026-05-01T10:30:00.123". The text is parsed as local time and then relabelled as UTC,
    // which keeps the clock reading. Text in another form gives 0, which callers treat as unknown
    // or as oldest.
    QDateTime t = QDateTime::fromString(iso.left(23), QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    if (!t.isValid()) return 0;
    t.setTimeZone(QTimeZone::utc());
    bool digits = false;
    // The three digits after the milliseconds, 456 in the example above. A stamp that stops at
    // milliseconds has "Z" here, which is no number, and counts as 0 microseconds.
    const int micros = iso.mid(23, 3).toInt(&digits);
    return t.toMSecsSinceEpoch() * 1000 + (digits && iso.size() > 26 ? micros : 0);
}

// Orders by the start of the apply, since timestampUtc is set when it ends or is recovered. The
// last apply's log has no start, so its end stamp has to do.
qint64 orderOf(const UndoLog &log) { return instant(log.startedUtc.isEmpty() ? log.timestampUtc : log.startedUtc); }

// The record's name for an apply started then: "apply-20260501T103000123456-<tag>".
QString recordName(const QString &startedUtc, const QString &tag) {
    // The time is written at a fixed width, the last three microsecond digits padded with zeros (7
    // becomes "007"), so sorting names as text sorts them by start. pruneRecords() depends on
    // this.
    const qint64 micros = instant(startedUtc);
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(micros / 1000, QTimeZone::utc());
    return QStringLiteral("apply-%1%2-%3")
        .arg(t.toString(QStringLiteral("yyyyMMddTHHmmsszzz")), QStringLiteral("%1").arg(micros % 1000, 3, 10, QLatin1Char('0')), tag);
}

QString recordsFolder(const QString &documentsDir) { return undo_log::folder(documentsDir) + QStringLiteral("/records"); }

// The folders of the operations' photos, each once, in order.
QStringList foldersOf(const std::vector<ApplyOperation> &operations) {
    QStringList out;
    for (const ApplyOperation &op : operations) {
        const QString dir = QFileInfo(op.originalPath).absolutePath();
        if (!out.contains(dir)) out << dir;
    }
    return out;
}

// The last apply's log: the record's first four keys only.
Json lastLogJson(const UndoLog &log) {
    Json j = Json::object();
    // records() compares this stamp with those of the record files to see whether the last log
    // already has a record, so both files must be written from the same log.
    j["timestampUtc"] = toStdString(log.timestampUtc);
    j["template"] = toStdString(log.templateName);
    j["convention"] = toStdString(log.conventionName);
    j["operations"] = operationsJson(log.operations);
    return j;
}

Json recordJson(const UndoLog &log) {
    Json j = lastLogJson(log);
    j["startedUtc"] = toStdString(log.startedUtc);
    Json folders = Json::array();
    for (const QString &f : log.folders) folders.push_back(toStdString(f));
    j["folders"] = std::move(folders);
    // Written only when set; logFromJson() reads a missing key as not interrupted, and a missing
    // undoneUtc as not undone.
    if (log.interrupted) j["interrupted"] = true;
    if (!log.undoneUtc.isEmpty()) j["undoneUtc"] = toStdString(log.undoneUtc);
    return j;
}

// A record or log read from JSON; none when it is not in that form.
std::optional<UndoLog> logFromJson(const Json &json) {
    // The four keys shared by both file forms are required; the remaining ones fall back to
    // defaults, so last_apply.json and full records go through the same reader.
    if (!json.is_object()) return std::nullopt;
    UndoLog out;
    const auto stamp = textOf(json, "timestampUtc");
    const auto templateName = textOf(json, "template");
    const auto conventionName = textOf(json, "convention");
    auto operations = json.find("operations");
    if (!stamp || !templateName || !conventionName || operations == json.end() || !operations->is_array()) return std::nullopt;
    out.timestampUtc = *stamp;
    out.templateName = *templateName;
    out.conventionName = *conventionName;
    for (const Json &op : *operations) {
        const auto from = op.is_object() ? textOf(op, "originalPath") : std::nullopt;
        const auto to = op.is_object() ? textOf(op, "newPath") : std::nullopt;
        // One malformed operation rejects the whole log, so no caller works from a list with
        // entries silently left out.
        if (!from || !to) return std::nullopt;
        out.operations.push_back({*from, *to, kindOf(op)});
    }
    out.startedUtc = textOf(json, "startedUtc").value_or(QString());
    out.folders = textsOf(json, "folders");
    if (out.folders.isEmpty()) out.folders = foldersOf(out.operations);
    auto interrupted = json.find("interrupted");
    // The type is checked first because get<bool>() throws on a value that is not a boolean.
    out.interrupted = interrupted != json.end() && interrupted->is_boolean() && interrupted->get<bool>();
    out.undoneUtc = textOf(json, "undoneUtc").value_or(QString());
    return out;
}

// Sets `error` only when it returns none. read() compares that text with "not JSON" word for word,
// so the two have to change together.
std::optional<Json> readJsonFile(const QString &path, QString *error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.errorString();
        return std::nullopt;
    }
    // A record of thousands of photos is a few megabytes; anything far larger is none of ours.
    if (f.size() > 256 * 1024 * 1024) {
        *error = QStringLiteral("too large");
        return std::nullopt;
    }
    const QByteArray bytes = f.readAll();
    try {
        return parseJson(bytes);
    } catch (const Json::exception &) {
        *error = QStringLiteral("not JSON");
        return std::nullopt;
    }
}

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
    // split() gives at least one part, so this holds for an empty journal too. "H\nA\n" leaves H
    // and A; "H\nA\nB" also leaves H and A, as B never got its line break.
    lines.removeLast();  // after the last line break: empty, or a torn line
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // With exceptions turned off, bad JSON gives a discarded value that is not an object, so
        // it is counted below instead of ending the whole read.
        const Json line = Json::parse(lines.at(i).toStdString(), nullptr, false);
        if (i == 0) {
            if (!line.is_object()) {
                // A damaged header costs only the names, the start time and the folders. The
                // operations after it are still read, and the folders are then worked out from
                // them.
                ++out.damagedLines;
                continue;
            }
            out.log.templateName = textOf(line, "template").value_or(QString());
            out.log.conventionName = textOf(line, "convention").value_or(QString());
            out.log.startedUtc = textOf(line, "startedUtc").value_or(QString());
            out.log.folders = textsOf(line, "folders");
            continue;
        }
        const auto from = line.is_object() ? textOf(line, "originalPath") : std::nullopt;
        const auto to = line.is_object() ? textOf(line, "newPath") : std::nullopt;
        if (!from || !to) {
            ++out.damagedLines;
            continue;
        }
        // A later record of the same file (a rename that failed, or was put back) replaces the earlier one.
        auto same = std::find_if(out.log.operations.begin(), out.log.operations.end(),
                                 [&](const ApplyOperation &op) { return op.originalPath == *from; });
        // For example, A to B is recorded, the rename fails, and A to A is recorded: one operation
        // remains, with A as its new path.
        if (same != out.log.operations.end())
            same->newPath = *to;
        else
            out.log.operations.push_back({*from, *to, kindOf(line)});
    }
    for (ApplyOperation &op : out.log.operations) {
        // Asks the disk as it is now, so the same bytes can give another result later. If both
        // paths are occupied, the file at the new path is not taken for the renamed one.
        // Operations that did not happen stay in the list with equal paths.
        const bool renamed = op.newPath != op.originalPath && occupied(op.newPath) && !occupied(op.originalPath);
        if (!renamed) op.newPath = op.originalPath;
    }
    if (out.log.folders.isEmpty()) out.log.folders = foldersOf(out.log.operations);
    out.log.interrupted = true;
    return out;
}

// Needs recordPath to be set. It throws when the folder cannot be created; the callers write the
// record before removing a journal, so a throw here leaves the journal in place.
void writeRecord(const UndoLog &log) {
    const QString dir = QFileInfo(log.recordPath).absolutePath();
    if (!QDir().mkpath(dir)) throw IoError(QStringLiteral("Cannot create the folder %1").arg(dir));
    writeFileAtomically(log.recordPath, storedJsonText(recordJson(log)));
}

// Marks a records folder from which older records were dropped.
const QString kPrunedMark = QStringLiteral(".pruned");

// Keeps the newest records; the older ones are dropped.
void pruneRecords(const QString &documentsDir) {
    QDir dir(recordsFolder(documentsDir));
    const QStringList names = dir.entryList({QStringLiteral("apply-*.json")}, QDir::Files, QDir::Name);
    // Names come oldest first. If kKeptRecords were 100, 102 names would lose those at 0 and 1,
    // and 100 or fewer would lose none.
    for (qsizetype i = 0; i + undo_log::kKeptRecords < names.size(); ++i) {
        dir.remove(names.at(i));
        // An empty file that outlasts the dropped records; olderRecordsDropped() looks for it. Its
        // name does not match "apply-*.json", so it is not counted as a record.
        if (!dir.exists(kPrunedMark)) QFile(dir.filePath(kPrunedMark)).open(QIODevice::WriteOnly);
    }
}

// Throws IoError when a file of `bytes` cannot be written into the folder (missing and not
// creatable, not writable, full): what folding a journal there would meet, tried without keeping anything.
void probeWritable(const QString &folder, const QByteArray &bytes) {
    // Climbs to the nearest folder that exists, since the probe must not create any: with
    // "records" missing, it tries "apply_logs". The climb ends at the root, whose parent is
    // itself.
    QString existing = folder;
    while (!QFileInfo(existing).isDir() && QFileInfo(existing).dir().path() != existing) existing = QFileInfo(existing).dir().path();
    QTemporaryFile probe(existing + QStringLiteral("/.probe-XXXXXX"));
    // flush() hands Qt's buffer to the system, so a full disk shows up here and not when the file
    // is closed. The temporary file removes itself when it goes out of scope.
    if (!probe.open() || probe.write(bytes) != bytes.size() || !probe.flush())
        throw IoError(QStringLiteral("Could not write into %1: %2").arg(existing, probe.errorString()));
}

// The journals of this folder with their names, oldest first.
QFileInfoList journals(const QString &documentsDir) {
    // A journal kept as "….journal.damaged" no longer ends in the suffix, so it is not folded a
    // second time.
    return QDir(undo_log::folder(documentsDir)).entryInfoList({QStringLiteral("*") + kJournalSuffix}, QDir::Files, QDir::Name);
}

}  // namespace

Json operationsJson(const std::vector<ApplyOperation> &operations, bool allKinds) {
    Json records = Json::array();
    for (const auto &op : operations) {
        Json record = Json::object();
        record["originalPath"] = toStdString(op.originalPath);
        record["newPath"] = toStdString(op.newPath);
        // Photos go without a kind unless `allKinds` is set; kindOf() turns the missing key back
        // into photo.
        if (allKinds || op.kind == ApplyOperation::Kind::sidecar)
            record["kind"] = op.kind == ApplyOperation::Kind::sidecar ? "sidecar" : "photo";
        records.push_back(std::move(record));
    }
    return records;
}

QString UndoLog::description() const {
    // Shown in local time, unlike the stored stamps. When neither the start nor the end can be
    // parsed, the raw stamp is shown as it is.
    const qint64 micros = orderOf(*this);
    const QString when = micros ? QDateTime::fromMSecsSinceEpoch(micros / 1000).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                : timestampUtc;
    const QStringList shown = folders.isEmpty() ? foldersOf(operations) : folders;
    auto named = [](const QString &name) { return name.isEmpty() ? QStringLiteral("(unknown)") : u'"' + name + u'"'; };
    return QStringLiteral("%1%2 (template %3, rule %4)%5")
        .arg(when, shown.isEmpty() ? QString() : QStringLiteral(" in ") + shown.join(QStringLiteral(", ")),
             named(templateName), named(conventionName), interrupted ? QStringLiteral(", interrupted") : QString());
}

namespace undo_log {

QString folder(const QString &documentsDir) { return QDir(documentsDir).filePath(QStringLiteral("apply_logs")); }

QString path(const QString &documentsDir) { return folder(documentsDir) + QStringLiteral("/last_apply.json"); }

// Throws StateError when the log is missing, unreadable, not JSON or not in the expected form,
// each with its own message.
UndoLog read(const QString &documentsDir) {
    const QString file = path(documentsDir);
    if (!QFileInfo::exists(file)) throw StateError(QStringLiteral("No apply has been recorded yet (%1 does not exist).").arg(file));
    QString error;
    const auto json = readJsonFile(file, &error);
    if (!json) {
        if (error == QLatin1String("not JSON")) throw StateError(QStringLiteral("%1 is not JSON.").arg(file));
        throw StateError(QStringLiteral("Cannot read %1: %2").arg(file, error));
    }
    auto log = logFromJson(*json);
    if (!log) throw StateError(QStringLiteral("%1 is not an undo log of this program.").arg(file));
    return *log;
}

// Unreadable record files are skipped with a warning, so one bad file does not hide the others.
// `warnings` may be null.
std::vector<UndoLog> records(const QString &documentsDir, QStringList *warnings) {
    std::vector<UndoLog> out;
    QSet<QString> stamps;
    const QDir dir(recordsFolder(documentsDir));
    for (const QString &name : dir.entryList({QStringLiteral("apply-*.json")}, QDir::Files, QDir::Name)) {
        QString error;
        const auto json = readJsonFile(dir.filePath(name), &error);
        auto log = json ? logFromJson(*json) : std::nullopt;
        if (!log) {
            if (warnings) *warnings << QStringLiteral("The apply record %1 cannot be read: %2").arg(dir.filePath(name), json ? QStringLiteral("not a record") : error);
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
            if (!stamps.contains(last.timestampUtc)) {
                // No file exists at this path yet. When markUndone() writes one, it carries the
                // same timestampUtc, so the next call finds the stamp among the records and does
                // not add the last log again.
                last.recordPath = dir.filePath(recordName(last.timestampUtc, kLegacyTag) + QStringLiteral(".json"));
                out.push_back(std::move(last));
            }
        } catch (const StateError &e) {
            if (out.empty()) throw;  // the only record there is: say why it cannot be used
            if (warnings) *warnings << e.message();
        }
    }
    // The last log was appended at the end whatever its age, so the order by file name no longer
    // holds.
    sortOldestFirst(out);
    return out;
}

void sortOldestFirst(std::vector<UndoLog> &logs) {
    // Logs with equal times keep their order, and those whose time cannot be parsed count as 0 and
    // come first.
    std::stable_sort(logs.begin(), logs.end(), [](const UndoLog &a, const UndoLog &b) { return orderOf(a) < orderOf(b); });
}

// Each journal stays locked from the check until its record is written and the journal is gone,
// which keeps a second recovery off it. A failure throws and leaves that journal for another try.
// A dry run returns the same records but writes none of them.
Recovery recoverInterrupted(const QString &documentsDir, bool dryRun) {
    Recovery out;
    for (const QFileInfo &info : journals(documentsDir)) {
        const QByteArray name = QFile::encodeName(info.filePath());
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT) continue;  // finished meanwhile
            throw StateError(QStringLiteral("Cannot read the journal of an interrupted apply, %1: %2").arg(info.filePath(), systemError()));
        }
        // The running apply holds this lock through its open descriptor, and the system drops it
        // when the process ends, however it ends. Not waiting here lets recovery pass over live
        // applies.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {  // its apply is still running
            ::close(fd);
            continue;
        }
        bool readOk = false;
        const QByteArray bytes = readAll(fd, &readOk);
        if (!readOk) {
            // Taken before close(), which may overwrite errno.
            const QString why = systemError();
            ::close(fd);
            throw StateError(QStringLiteral("Cannot read the journal of an interrupted apply, %1: %2").arg(info.filePath(), why));
        }
        JournalContents contents = readJournal(bytes);
        UndoLog &log = contents.log;
        // The time of recovery, not of the apply; ordering uses startedUtc, so a late recovery
        // does not make an old apply look new.
        log.timestampUtc = nowUtc();
        if (log.startedUtc.isEmpty())  // a journal of an earlier version: its last change is near enough
            log.startedUtc = text::isoTimestamp(std::chrono::system_clock::time_point(std::chrono::milliseconds(info.lastModified().toMSecsSinceEpoch())), true);
        // The record takes the journal's base name, so repeating a recovery that stopped halfway
        // writes the same record again and adds no second one.
        log.recordPath = recordsFolder(documentsDir) + u'/' + info.completeBaseName() + QStringLiteral(".json");
        const QString kept = info.filePath() + QStringLiteral(".damaged");
        if (contents.damagedLines > 0)
            out.warnings << QStringLiteral("The journal %1 has %2 damaged line(s): its record holds every line that could be read, and the journal is kept as %3")
                                .arg(info.filePath(), QString::number(contents.damagedLines), kept);
        if (dryRun) {
            // Folding would be refused the same way: the dry run says so too.
            try {
                probeWritable(QFileInfo(log.recordPath).absolutePath(), storedJsonText(recordJson(log)));
            } catch (const std::exception &e) {
                ::close(fd);
                throw StateError(QStringLiteral("The journal of an interrupted apply, %1, cannot be folded into its record: %2")
                                     .arg(info.filePath(), errorText(e)));
            }
        } else {
            try {
                writeRecord(log);
                // The newest apply's record is also the last apply's log.
                const auto all = records(documentsDir);
                // records() was read after the record was written and is sorted oldest first, so
                // back() is the newest. Without this check, recovering an old apply would
                // overwrite the log of a later one.
                if (!all.empty() && all.back().recordPath == log.recordPath)
                    writeFileAtomically(path(documentsDir), storedJsonText(lastLogJson(log)));
            } catch (const std::exception &e) {
                ::close(fd);
                throw StateError(QStringLiteral("The journal of an interrupted apply, %1, cannot be folded into its record: %2")
                                     .arg(info.filePath(), errorText(e)));
            }
            // Done only after both writes succeeded, since until then the journal is the only
            // complete account of the apply.
            if (contents.damagedLines > 0)
                ::rename(name.constData(), QFile::encodeName(kept).constData());
            else
                ::unlink(name.constData());
            pruneRecords(documentsDir);
        }
        ::close(fd);
        out.records.push_back(std::move(log));
    }
    if (!dryRun) syncFolder(folder(documentsDir));
    return out;
}

// Covers the journals present when it is called; an apply started afterwards is not waited for. A
// journal that cannot be opened is passed over.
void waitForRunningApplies(const QString &documentsDir, const std::function<void(const QString &folder)> &waiting) {
    for (const QFileInfo &info : journals(documentsDir)) {
        const int fd = ::open(QFile::encodeName(info.filePath()).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        // A shared lock is refused while the apply holds its exclusive one, yet several waiters
        // can hold it together once the apply ends.
        if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
            bool ok = false;
            const QByteArray bytes = readAll(fd, &ok);
            // flock() is advisory, so the journal can be read while its apply still writes to it.
            // Only the folders are used, to tell the caller what is being waited for.
            const QStringList folders = readJournal(bytes).log.folders;
            if (waiting) waiting(folders.isEmpty() ? info.filePath() : folders.join(QStringLiteral(", ")));
            // A signal can interrupt the wait with EINTR, in which case it starts again; any other
            // error ends it.
            while (::flock(fd, LOCK_SH) != 0 && errno == EINTR) {
            }
        }
        ::close(fd);
    }
}

std::optional<UndoLog> parseRecord(const QByteArray &bytes) {
    try {
        return logFromJson(parseJson(bytes));
    } catch (const Json::exception &) {
        return std::nullopt;
    }
}

// Looks at the disk as well as the bytes, because operations whose rename cannot be seen come back
// with equal paths. `damagedLines` may be null.
UndoLog parseJournal(const QByteArray &bytes, int *damagedLines) {
    JournalContents contents = readJournal(bytes);
    if (damagedLines) *damagedLines = contents.damagedLines;
    return std::move(contents.log);
}

bool olderRecordsDropped(const QString &documentsDir) { return QFileInfo::exists(recordsFolder(documentsDir) + u'/' + kPrunedMark); }

void markUndone(UndoLog &log) {
    // Works on a copy so that a failed write leaves the caller's log as it was, still not undone.
    UndoLog marked = log;
    marked.undoneUtc = nowUtc();
    writeRecord(marked);
    log = std::move(marked);
}

}  // namespace undo_log

// The lock is taken before the header is written, and the constructor returns only once header and
// folder entry are synced, so an apply starts with a journal that recovery can find and read.
ApplyJournal::ApplyJournal(const QString &documentsDir, const QString &templateName, const QString &conventionName,
                           const QStringList &folders)
    : documentsDir_(documentsDir), templateName_(templateName), conventionName_(conventionName), startedUtc_(nowUtc()),
      folders_(folders) {
    const QString dir = undo_log::folder(documentsDir);
    if (!QDir().mkpath(dir)) throw IoError(QStringLiteral("Cannot create the folder %1").arg(dir));
    // The random tag keeps two applies started in the same microsecond apart.
    path_ = QStringLiteral("%1/%2%3").arg(dir, recordName(startedUtc_, QString::number(QRandomGenerator::global()->generate64(), 36)),
                                          kJournalSuffix);
    // O_EXCL makes an existing file of that name an error instead of writing into it, and 0600
    // keeps the paths in the journal readable by its owner only.
    fd_ = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
    if (fd_ < 0) throw IoError(QStringLiteral("Cannot create %1: %2").arg(path_, systemError()));
    ::flock(fd_, LOCK_EX | LOCK_NB);
    Json header = Json::object();
    header["template"] = toStdString(templateName);
    header["convention"] = toStdString(conventionName);
    header["startedUtc"] = toStdString(startedUtc_);
    Json list = Json::array();
    for (const QString &f : folders) list.push_back(toStdString(f));
    header["folders"] = std::move(list);
    if (!writeAll(fd_, jsonLine(header)) || ::fsync(fd_) != 0) {
        // The destructor does not run when a constructor throws, so the descriptor and the
        // unusable file are cleaned up here.
        const QString why = systemError();
        ::close(fd_);
        ::unlink(QFile::encodeName(path_).constData());
        throw IoError(QStringLiteral("Cannot write %1: %2").arg(path_, why));
    }
    syncFolder(dir);
}

// Without finish(), the journal file stays on disk while closing drops its lock, which is the
// state recoverInterrupted() looks for.
ApplyJournal::~ApplyJournal() {
    if (fd_ >= 0) ::close(fd_);
}

// Call it before the rename, and again with newPath equal to originalPath if the rename fails or
// is put back. The line is synced before returning, so a rename that follows has its entry on
// disk. After a throw that no longer holds.
void ApplyJournal::record(const ApplyOperation &operation) {
    Json line = Json::object();
    line["originalPath"] = toStdString(operation.originalPath);
    line["newPath"] = toStdString(operation.newPath);
    if (operation.kind == ApplyOperation::Kind::sidecar) line["kind"] = "sidecar";
    if (!writeAll(fd_, jsonLine(line)) || ::fsync(fd_) != 0)
        throw IoError(QStringLiteral("Cannot write %1: %2").arg(path_, systemError()));
}

// The given operations go into the record as they are; the journal's lines are not read back. If
// writing the record throws, the journal stays in place, open and locked.
void ApplyJournal::finish(const std::vector<ApplyOperation> &operations) {
    UndoLog log;
    log.timestampUtc = nowUtc();
    log.templateName = templateName_;
    log.conventionName = conventionName_;
    log.operations = operations;
    log.startedUtc = startedUtc_;
    log.folders = folders_;
    log.recordPath = recordsFolder(documentsDir_) + u'/' + QFileInfo(path_).completeBaseName() + QStringLiteral(".json");
    writeRecord(log);
    // The record holds the apply now: the journal may go.
    ::unlink(QFile::encodeName(path_).constData());
    ::close(fd_);
    // Keeps the destructor from closing the descriptor a second time.
    fd_ = -1;
    syncFolder(undo_log::folder(documentsDir_));
    pruneRecords(documentsDir_);
    // Comes last: if this write fails, the apply's own record is already in place.
    writeFileAtomically(undo_log::path(documentsDir_), storedJsonText(lastLogJson(log)));
}
