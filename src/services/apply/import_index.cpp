#include "services/apply/import_index.h"

#include "platform/posix_files.h"
#include "utils/errors.h"
#include "utils/ordered_json.h"

#include <fcntl.h>
#include <unistd.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>

ImportIndex::ImportIndex(const QString &documentsDir, QString destination)
    : path_(QDir(documentsDir).filePath(QStringLiteral("import_index.jsonl"))), destination_(std::move(destination)) {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) return;
    const std::string to = destination_.toStdString();
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        const Json entry = Json::parse(line.constData(), line.constData() + line.size(), nullptr, false);
        // A line cut short by a kill is skipped.
        if (!entry.is_object() || entry.value("to", std::string()) != to) continue;
        copies_.insert(QByteArray::fromStdString(entry.value("hash", std::string())),
                       QString::fromStdString(entry.value("path", std::string())));
    }
}

ImportIndex::~ImportIndex() {
    if (fd_ >= 0) ::close(fd_);
}

std::optional<QString> ImportIndex::find(const QByteArray &hash) const {
    const auto it = copies_.constFind(hash);
    if (it == copies_.constEnd() || !posix_files::occupied(*it)) return std::nullopt;
    return *it;
}

void ImportIndex::add(const QByteArray &hash, const QString &copy) {
    if (fd_ < 0) {
        QDir().mkpath(QFileInfo(path_).absolutePath());
        fd_ = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd_ < 0) throw IoError(QStringLiteral("Cannot write %1: %2").arg(path_, posix_files::systemError()));
    }
    Json entry = Json::object();
    entry["to"] = destination_.toStdString();
    entry["hash"] = hash.toStdString();
    entry["path"] = copy.toStdString();
    if (!posix_files::writeAll(fd_, QByteArray::fromStdString(entry.dump()) + '\n'))
        throw IoError(QStringLiteral("Cannot write %1: %2").arg(path_, posix_files::systemError()));
    copies_.insert(hash, copy);
}

void ImportIndex::flush() {
    if (fd_ >= 0) ::fdatasync(fd_);
}

QByteArray ImportIndex::hashOf(QByteArrayView bytes) {
    // Against a copy gone wrong and a photo met again, not against crafted files.
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
}
