/*
 * Carries out ExifTool commands and keeps what the program reports about itself. A command goes to
 * a running session when there are any, and to a process of its own when there are none or the
 * session gives no result; both ways use the same limits. The writable tags, the groups and the
 * version are fetched by such commands too, and their parsed answers are kept in memory and in
 * support files. A listing holds its own lock while its command runs, so the session lock is taken
 * inside that one and must not be held when asking for a listing.
 */
#include "services/exiftool/exiftool_service.h"

#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "services/exiftool/exiftool_internal.h"
#include "utils/text.h"
#include "utils/tr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThread>
#include <future>

using exiftool::folderOf;

// Each whole MiB of the files together adds a second: with a base of 60000 ms, 25.5 MiB give 85000
// ms. The sum is made in 64 bits and capped, so a huge list cannot overflow the int.
int ExifToolService::timeLimitFor(const QStringList &files) const {
    qint64 bytes = 0;
    for (const QString &f : files) bytes += std::max<qint64>(0, QFileInfo(f).size());
    return int(
        std::min<qint64>(seams_.commandTimeoutMs + bytes / (1024 * 1024) * 1000, std::numeric_limits<int>::max()));
}

int ExifToolService::defaultProcessCount() { return std::clamp(QThread::idealThreadCount(), 1, 16); }

// A process count that is missing, malformed or below 1 gives the default, and one above 16 gives
// 16.
ExifToolService::Seams ExifToolService::fromEnvironment(Seams seams) {
    bool ok = false;
    const int wanted = qEnvironmentVariable("BRANTLOW_EXIFTOOL_PROCESSES").toInt(&ok);
    const int processes = ok && wanted > 0 ? std::min(wanted, 16) : defaultProcessCount();
    seams.oneShotProcesses = processes;
    seams.sessions.clear();
    // In "oneshot" mode the session list stays empty, which is what sends the commands in run() to
    // separate processes.
    if (qEnvironmentVariable("BRANTLOW_EXIFTOOL_MODE") != QLatin1String("oneshot"))
        for (int i = 0; i < processes; ++i) seams.sessions.push_back(std::make_shared<ExifToolSession>());
    seams.perTagWrites = qEnvironmentVariable("BRANTLOW_EXIFTOOL_WRITES") == QLatin1String("per-tag");
    const double seconds = qEnvironmentVariable("BRANTLOW_EXIFTOOL_TIMEOUT").toDouble(&ok);
    // The cap of 86400 s comes to 86400000 ms, which fits an int. A value that is missing,
    // malformed or not above zero keeps the limit passed in.
    if (ok && seconds > 0) seams.commandTimeoutMs = int(std::min(seconds, 86400.0) * 1000);
    return seams;
}

ExifToolService::~ExifToolService() {
    for (const std::shared_ptr<ExifToolSession> &session : seams_.sessions) session->askToClose();
}

// SharedWrites takes this as the width over which it spreads its writes.
int ExifToolService::processCount() const {
    return seams_.sessions.empty() ? seams_.oneShotProcesses : static_cast<int>(seams_.sessions.size());
}

// The files only set the time limit: the paths ExifTool is to work on must already be among the
// arguments.
ProcessResult ExifToolService::run(const QStringList &arguments, const QStringList &files) {
    const QString program = ensureBinaryReady();
    const ProcessLimits limits{timeLimitFor(files), stopRequested_};
    if (!seams_.sessions.empty()) {
        size_t index = 0;
        {
            // The lock covers only the choice of a session, so commands on different sessions run
            // side by side.
            std::unique_lock lock(sessionsMutex_);
            // Makes the flags on first use; later the size is the same and the flags of running
            // commands stay as they are.
            sessionBusy_.resize(seams_.sessions.size());
            sessionFreed_.wait(lock, [this] {
                return std::find(sessionBusy_.begin(), sessionBusy_.end(), false) != sessionBusy_.end();
            });
            index =
                static_cast<size_t>(std::find(sessionBusy_.begin(), sessionBusy_.end(), false) - sessionBusy_.begin());
            sessionBusy_[index] = true;
        }
        std::optional<ProcessResult> result;
        try {
            result = seams_.sessions[index]->run(program, arguments, limits);
        } catch (...) {
            // An exception must not leave before the busy flag is cleared, or the session would
            // stay taken for good. The command is run separately instead.
            result.reset();
        }
        {
            std::lock_guard lock(sessionsMutex_);
            sessionBusy_[index] = false;
        }
        // One freed session serves one waiting command, so waking one thread is enough.
        sessionFreed_.notify_one();
        if (result) return *result;
    }
    return runSeparately(program, arguments, limits);
}

ProcessResult ExifToolService::runSeparately(const QString &program, const QStringList &arguments,
                                             const ProcessLimits &limits) {
    constexpr qsizetype kCommandLineBytes = 32 * 1024;
    qsizetype bytes = 0;
    // A UTF-16 unit takes at most 3 bytes in UTF-8, and the terminator one more: a single argument
    // of 11000 units counts as 33001 bytes, over the limit of 32768.
    for (const QString &a : arguments) bytes += a.size() * 3 + 1;
    // Long argument lists go in an argument file, when every argument can be passed exactly there.
    QByteArray lines;
    bool inFile = bytes > kCommandLineBytes;
    for (qsizetype i = 0; inFile && i < arguments.size(); ++i) {
        // One argument without a line form puts the whole command back on the command line,
        // whatever its length.
        const auto line = ExifToolSession::argumentLine(arguments.at(i));
        if (line)
            lines += *line;
        else
            inFile = false;
    }
    ProcessResult result;
    if (!inFile) {
        result = seams_.processes->run(program, arguments, folderOf(program), limits);
    } else {
        QTemporaryFile file(QDir::tempPath() + QStringLiteral("/brantlow-exiftool-XXXXXX.args"));
        // Flushed because ExifTool opens the file by name while it is still open here. It is
        // deleted when it goes out of scope, so it has to outlast the run.
        if (!file.open() || file.write(lines) != lines.size() || !file.flush())
            throw IoError(trc("ExifToolRunner", "Cannot write an argument file: %1").arg(file.errorString()));
        result = seams_.processes->run(program, {QStringLiteral("-@"), file.fileName()}, folderOf(program), limits);
    }
    // Callers build their error messages from this text. The limit is rounded up to whole seconds:
    // 60500 ms reads as 61 s.
    if (result.timedOut)
        result.stderrText = trc("ExifToolRunner", "ExifTool stopped responding (no answer within %1 s)")
                                .arg((limits.timeoutMs + 999) / 1000);
    else if (result.stopped)
        result.stderrText = trc("ExifToolRunner", "ExifTool was stopped before it finished");
    return result;
}

QSet<QString> ExifToolService::writableTagNames(const QString &program) {
    return listing(program, QStringLiteral("-listw"), QStringLiteral("exiftool-writable-tags.txt"), parseWritableTags,
                   QT_TRANSLATE_NOOP("ExifToolRunner", "ExifTool could not tell which tags it can write: %1"));
}

QSet<QString> ExifToolService::groupNames(const QString &program) {
    return listing(program, QStringLiteral("-listg1"), QStringLiteral("exiftool-groups.txt"), parseGroupNames,
                   QT_TRANSLATE_NOOP("ExifToolRunner", "ExifTool could not tell its groups: %1"));
}

// Taking the first element needs no check, since listing() throws rather than return an empty set.
QString ExifToolService::programVersion(const QString &program) {
    return *listing(program, QStringLiteral("-ver"), QStringLiteral("exiftool-version.txt"), parseVersion,
                    QT_TRANSLATE_NOOP("ExifToolRunner", "ExifTool could not tell its version: %1"))
                .begin();
}

// Looks in memory, then in the support file, then asks the program. The lock is held throughout,
// so threads wanting the same listing wait for the first one's answer instead of asking again.
QSet<QString> ExifToolService::listing(const QString &program, const QString &option, const QString &cacheName,
                                       std::optional<QSet<QString>> (*parse)(const QString &), const char *failure) {
    // Asking ExifTool loads every tag table, which takes it most of a second: the answer is kept
    // for the run, and on disk for as long as the program file stays the same.
    std::lock_guard lock(listingsMutex_);
    const QString id = program + u'\n' + option;
    if (auto it = listings_.constFind(id); it != listings_.constEnd()) return *it;
    // The newline closes the stamp, so one that is merely the beginning of another does not match
    // it.
    const QString stamp = programStamp(program) + u'\n';
    const QString cacheFile = supportFile(cacheName);
    QSet<QString> names;
    static const QRegularExpression space(QStringLiteral("\\s+"));
    if (QFile cached(cacheFile); !cacheFile.isEmpty() && cached.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromUtf8(cached.readAll());
        if (text.startsWith(stamp))
            for (const QString &name : text.mid(stamp.size()).split(space, Qt::SkipEmptyParts)) names.insert(name);
    }
    // Still empty when the cache file is missing, carries another stamp or holds no names.
    if (names.isEmpty()) {
        // On failure nothing is kept: asked again next time.
        const ProcessResult listed = run({option});
        const std::optional<QSet<QString>> understood = parse(listed.stdoutText);
        if (listed.exitCode == 0 && understood) names = *understood;
        if (names.isEmpty()) {
            const QString why = listed.exitCode != 0 ? text::trim(listed.stderrText)
                                : !understood ? trc("ExifToolRunner", "its answer to %1 cannot be read").arg(option)
                                              : trc("ExifToolRunner", "it listed none");
            throw StateError(trc("ExifToolRunner", failure).arg(why));
        }
        keepCache(cacheFile, (stamp + QStringList(names.begin(), names.end()).join(u' ')).toUtf8());
    }
    listings_.insert(id, names);
    return names;
}

namespace {

// A heading ending in ":" and the names, separated by white space, made of `letters`. Anything else is no list.
std::optional<QSet<QString>> parseListing(const QString &answer, const QString &heading, const QString &letters) {
    // The heading is matched literally, but the letters go into the character class as they are,
    // so callers escape a hyphen themselves.
    const QRegularExpression listing(
        QStringLiteral("^%1:\\s+[%2\\s]+$").arg(QRegularExpression::escape(heading), letters));
    // The whole answer has to fit: a heading without names, or a full stop in a message among
    // them, gives nullopt.
    if (!listing.match(text::trim(answer)).hasMatch()) return std::nullopt;
    static const QRegularExpression space(QStringLiteral("\\s+"));
    QSet<QString> names;
    // Lower case lets callers compare without regard to case: "Groups in family 1:" followed by
    // "EXIF Track#" gives "exif" and "track#".
    for (const QString &name : answer.mid(answer.indexOf(u':') + 1).split(space, Qt::SkipEmptyParts))
        names.insert(name.toLower());
    return names;
}

}  // namespace

std::optional<QSet<QString>> ExifToolService::parseWritableTags(const QString &answer) {
    return parseListing(answer, QStringLiteral("Writable tags"), QStringLiteral("A-Za-z0-9_\\-"));
}

std::optional<QSet<QString>> ExifToolService::parseGroupNames(const QString &answer) {
    // Numbered groups are listed with "#" for the number ("Track#").
    return parseListing(answer, QStringLiteral("Groups in family 1"), QStringLiteral("A-Za-z0-9_\\-#"));
}

// A set of one, so that listing() can cache the version like the other answers: "12.57" is taken,
// "12.57 beta" is not.
std::optional<QSet<QString>> ExifToolService::parseVersion(const QString &answer) {
    static const QRegularExpression version(QStringLiteral("^\\d+\\.\\d+$"));
    const QString text = text::trim(answer);
    if (!version.match(text).hasMatch()) return std::nullopt;
    return QSet<QString>{text};
}

void ExifToolService::prepareWrites(int processes) {
    try {
        const QString program = ensureBinaryReady();
        // Commands take the first free session, so the first ones are started.
        std::vector<std::future<bool>> starting;  // waited for on the way out
        // The sessions start side by side while this thread fetches the tag names. An exception
        // from start() stays in its future, which is never asked for it, so it does not end the
        // preparation.
        for (size_t i = 0; i < seams_.sessions.size() && int(i) < processes; ++i)
            starting.push_back(std::async(std::launch::async,
                                          [session = seams_.sessions[i], program] { return session->start(program); }));
        writableTagNames(program);
    } catch (const std::exception &) {
        // The first write looks again, and reports what it finds.
    }
}
