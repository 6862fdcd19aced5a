#include "services/undo_log.h"

#include "utils/errors.h"
#include "utils/text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kJournalSuffix = QStringLiteral(".journal");

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Makes a new or removed entry of the folder durable.
void syncFolder(const QString &folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool writeAll(int fd, const QByteArray &bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

QByteArray jsonLine(const Json &object) { return QByteArray::fromStdString(object.dump()) + '\n'; }

std::optional<QString> textOf(const Json &object, const char *key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return toQString(it->get<std::string>());
}

// True when something (a file, a folder, a dangling link) is at the path.
bool occupied(const QString &path) {
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

struct JournalContents {
    QString templateName, conventionName;
    std::vector<ApplyOperation> operations;
};

// The journal's operations as they ended on disk. A record whose rename cannot be seen to have
// happened (power lost between the record and the rename) counts as not renamed. A torn last
// line is ignored.
std::optional<JournalContents> readJournal(int fd) {
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        bytes.append(buffer, n);
    }
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.isEmpty()) return std::nullopt;
    const Json header = Json::parse(lines.first().toStdString(), nullptr, false);
    if (!header.is_object()) return std::nullopt;
    JournalContents out{textOf(header, "template").value_or(QString()), textOf(header, "convention").value_or(QString()), {}};
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const Json line = Json::parse(lines.at(i).toStdString(), nullptr, false);
        if (!line.is_object()) continue;
        const auto from = textOf(line, "originalPath");
        const auto to = textOf(line, "newPath");
        if (!from || !to) continue;
        // A later record of the same photo (a rename that failed) replaces the earlier one.
        auto same = std::find_if(out.operations.begin(), out.operations.end(),
                                 [&](const ApplyOperation &op) { return op.originalPath == *from; });
        if (same != out.operations.end())
            same->newPath = *to;
        else
            out.operations.push_back({*from, *to});
    }
    for (ApplyOperation &op : out.operations) {
        const bool renamed = op.newPath != op.originalPath && occupied(op.newPath) && !occupied(op.originalPath);
        if (!renamed) op.newPath = op.originalPath;
    }
    return out;
}

}  // namespace

Json operationsJson(const std::vector<ApplyOperation> &operations) {
    Json records = Json::array();
    for (const auto &op : operations) {
        Json record = Json::object();
        record["originalPath"] = toStdString(op.originalPath);
        record["newPath"] = toStdString(op.newPath);
        records.push_back(std::move(record));
    }
    return records;
}

namespace undo_log {

QString folder(const QString &documentsDir) { return QDir(documentsDir).filePath(QStringLiteral("apply_logs")); }

QString path(const QString &documentsDir) { return folder(documentsDir) + QStringLiteral("/last_apply.json"); }

void write(const QString &documentsDir, const QString &templateName, const QString &conventionName,
           const std::vector<ApplyOperation> &operations) {
    const QString dir = folder(documentsDir);
    if (!QDir().mkpath(dir)) throw IoError(QStringLiteral("Cannot create the folder %1").arg(dir));
    Json log = Json::object();
    log["timestampUtc"] = toStdString(text::isoTimestamp(std::chrono::system_clock::now(), true));
    log["template"] = toStdString(templateName);
    log["convention"] = toStdString(conventionName);
    log["operations"] = operationsJson(operations);
    QSaveFile file(path(documentsDir));
    if (!file.open(QIODevice::WriteOnly)) throw IoError(file.errorString());
    file.write(storedJsonText(log));
    if (!file.flush() || ::fsync(file.handle()) != 0 || !file.commit()) throw IoError(file.errorString());
    syncFolder(dir);
}

UndoLog read(const QString &documentsDir) {
    const QString file = path(documentsDir);
    QFile f(file);
    if (!f.exists()) throw StateError(QStringLiteral("No apply has been recorded yet (%1 does not exist).").arg(file));
    if (!f.open(QIODevice::ReadOnly)) throw StateError(QStringLiteral("Cannot read %1: %2").arg(file, f.errorString()));
    const QByteArray bytes = f.read(64 * 1024 * 1024);
    const Json log = Json::parse(bytes.cbegin(), bytes.cend(), nullptr, false);
    if (log.is_discarded()) throw StateError(QStringLiteral("%1 is not JSON.").arg(file));
    const QString notALog = QStringLiteral("%1 is not an undo log of this program.").arg(file);
    if (!log.is_object()) throw StateError(notALog);
    UndoLog out;
    const auto stamp = textOf(log, "timestampUtc");
    const auto templateName = textOf(log, "template");
    const auto conventionName = textOf(log, "convention");
    auto operations = log.find("operations");
    if (!stamp || !templateName || !conventionName || operations == log.end() || !operations->is_array())
        throw StateError(notALog);
    out.timestampUtc = *stamp;
    out.templateName = *templateName;
    out.conventionName = *conventionName;
    for (const Json &op : *operations) {
        const auto from = op.is_object() ? textOf(op, "originalPath") : std::nullopt;
        const auto to = op.is_object() ? textOf(op, "newPath") : std::nullopt;
        if (!from || !to) throw StateError(notALog);
        out.operations.push_back({*from, *to});
    }
    return out;
}

void recoverInterrupted(const QString &documentsDir) {
    const QString dir = folder(documentsDir);
    QFileInfoList journals = QDir(dir).entryInfoList({QStringLiteral("*") + kJournalSuffix}, QDir::Files, QDir::Time | QDir::Reversed);
    for (const QFileInfo &info : journals) {
        const QByteArray name = QFile::encodeName(info.filePath());
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {  // its apply is still running
            ::close(fd);
            continue;
        }
        const auto contents = readJournal(fd);
        try {
            if (contents) write(documentsDir, contents->templateName, contents->conventionName, contents->operations);
            ::unlink(name.constData());
        } catch (const std::exception &e) {
            qWarning("Could not recover the interrupted apply in %s: %s", name.constData(), e.what());
        }
        ::close(fd);
    }
    syncFolder(dir);
}

}  // namespace undo_log

ApplyJournal::ApplyJournal(const QString &documentsDir, const QString &templateName, const QString &conventionName)
    : documentsDir_(documentsDir), templateName_(templateName), conventionName_(conventionName) {
    const QString dir = undo_log::folder(documentsDir);
    if (!QDir().mkpath(dir)) throw IoError(QStringLiteral("Cannot create the folder %1").arg(dir));
    path_ = QStringLiteral("%1/apply-%2-%3%4")
                .arg(dir, QString::number(::getpid()), QString::number(QRandomGenerator::global()->generate64(), 36),
                     kJournalSuffix);
    fd_ = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
    if (fd_ < 0) throw IoError(QStringLiteral("Cannot create %1: %2").arg(path_, systemError()));
    ::flock(fd_, LOCK_EX | LOCK_NB);
    Json header = Json::object();
    header["template"] = toStdString(templateName);
    header["convention"] = toStdString(conventionName);
    if (!writeAll(fd_, jsonLine(header)) || ::fsync(fd_) != 0) throw IoError(QStringLiteral("Cannot write %1: %2").arg(path_, systemError()));
    syncFolder(dir);
}

ApplyJournal::~ApplyJournal() {
    if (fd_ >= 0) ::close(fd_);
}

void ApplyJournal::record(const ApplyOperation &operation) {
    Json line = Json::object();
    line["originalPath"] = toStdString(operation.originalPath);
    line["newPath"] = toStdString(operation.newPath);
    if (!writeAll(fd_, jsonLine(line)) || ::fsync(fd_) != 0)
        throw IoError(QStringLiteral("Cannot write %1: %2").arg(path_, systemError()));
}

void ApplyJournal::finish(const std::vector<ApplyOperation> &operations) {
    undo_log::write(documentsDir_, templateName_, conventionName_, operations);
    ::unlink(QFile::encodeName(path_).constData());
    ::close(fd_);
    fd_ = -1;
}
