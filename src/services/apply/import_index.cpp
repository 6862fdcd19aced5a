/*
 * Keeps a file of JSON lines that tells which photos were already copied into a destination, and
 * checks each claim against the copy itself. Opening an index loads the lines of its destination
 * into memory by photo hash; a lookup then hashes the candidate copies again, and an added copy
 * goes to the file first and to memory second. The static methods append or drop lines without an
 * open index. Whatever writes the file holds a lock file meanwhile, and a mutex guards the memory
 * shared by threads. The hash functions at the end serve both lookups and callers.
 */
#include "services/apply/import_index.h"

#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/posix_files.h"
#include "platform/verified_copy.h"
#include "services/apply/apply_records.h"
#include "utils/jpeg_layout.h"
#include "utils/ordered_json.h"
#include "utils/tr.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString indexPath(const QString &documentsDir) {
    return QDir(documentsDir).filePath(QStringLiteral("import_index.jsonl"));
}

// Held while the index is appended to or rewritten, by any process. Its file lies with the
// apply records, out of the user's sight.
class IndexLock {
public:
    explicit IndexLock(const QString &documentsDir) {
        const QString folder = undo_log::folder(documentsDir);
        QDir().mkpath(folder);
        fd_ = ::open(QFile::encodeName(folder + QStringLiteral("/import_index.lock")).constData(),
                     O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0)
            throw IoError(trc("ImportIndex", "Cannot lock the import index: %1").arg(posix_files::systemError()));
        // A signal can interrupt the wait, so it is taken up again.
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {}
    }
    // Closing the descriptor gives the lock up. Each object opens the lock file anew, so two of
    // them exclude each other within one process too: code that holds one must not call anything
    // that takes another.
    ~IndexLock() { ::close(fd_); }
    IndexLock(const IndexLock &) = delete;
    IndexLock &operator=(const IndexLock &) = delete;

private:
    int fd_ = -1;
};

// The JSON dump escapes a line break inside a path, so an entry is always exactly one line;
// `parse` and `forget` rely on that when they split at line breaks.
QByteArray lineOf(const QString &destination, const ImportIndex::Entry &entry) {
    Json line = Json::object();
    line["to"] = destination.toStdString();
    line["hash"] = entry.hash.toStdString();
    line["path"] = entry.copy.toStdString();
    line["copyHash"] = entry.copyHash.toStdString();
    return QByteArray::fromStdString(line.dump()) + '\n';
}

}  // namespace

ImportIndex::ImportIndex(const QString &documentsDir, QString destination, QStringList *warnings)
    : documents_(documentsDir), path_(indexPath(documentsDir)), destination_(std::move(destination)) {
    const std::optional<QByteArray> bytes = posix_files::readFile(path_);
    // No index file means no copies known yet, and is not worth a warning.
    if (!bytes) return;
    QList<int> bad;
    for (auto &[to, entry] : parse(*bytes, &bad))
        if (to == destination_) {
            // Only lines of this destination count here: MD5 hashes noted for another one don't
            // make its photos be hashed twice.
            holdsMd5_ = holdsMd5_ || verified_copy::kindOf(entry.hash) == SumKind::md5;
            copies_[entry.hash].push_back(std::move(entry));
        }
    if (warnings && !bad.isEmpty()) {
        QStringList numbers;
        for (int n : bad) numbers << QString::number(n);
        *warnings << trc("ImportIndex", "Skipped %n line(s) of %1 that cannot be read (line %2)", nullptr,
                         int(bad.size()))
                         .arg(path_, numbers.join(QStringLiteral(", ")));
    }
}

ImportIndex::~ImportIndex() = default;

std::vector<std::pair<QString, ImportIndex::Entry>> ImportIndex::parse(const QByteArray &bytes, QList<int> *bad) {
    std::vector<std::pair<QString, Entry>> out;
    qsizetype at = 0;
    for (int number = 1; at < bytes.size(); ++number) {
        qsizetype end = bytes.indexOf('\n', at);
        const bool cut = end < 0;  // the last line, unfinished when a kill stopped its append
        if (cut) end = bytes.size();
        const QByteArrayView line = QByteArrayView(bytes).sliced(at, end - at);
        at = end + 1;
        // Blank lines are passed over but still numbered: with a good line, a blank one and a
        // broken one, `bad` receives 3.
        if (line.trimmed().isEmpty()) continue;
        // Without exceptions, text that is not JSON gives a value that is no object, so every
        // `text` lookup below returns null and the line counts as unreadable.
        const Json entry = Json::parse(line.begin(), line.end(), nullptr, false);
        auto text = [&](const char *key) -> const Json * {
            auto it = entry.is_object() ? entry.find(key) : entry.end();
            return entry.is_object() && it != entry.end() && it->is_string() ? &*it : nullptr;
        };
        const Json *to = text("to"), *hash = text("hash"), *copy = text("path");
        // A missing "copyHash" is accepted and leaves the entry's hash empty; one that is present
        // but not a string spoils the line.
        const bool copyHashTyped = entry.is_object() && (!entry.contains("copyHash") || text("copyHash"));
        if (!to || !hash || !copy || !copyHashTyped) {
            if (bad && !cut) bad->append(number);
            continue;
        }
        const Json *copyHash = text("copyHash");
        out.emplace_back(
            QString::fromStdString(to->get<std::string>()),
            Entry{QByteArray::fromStdString(hash->get<std::string>()), QString::fromStdString(copy->get<std::string>()),
                  copyHash ? QByteArray::fromStdString(copyHash->get<std::string>()) : QByteArray()});
    }
    return out;
}

std::optional<ImportIndex::Entry> ImportIndex::find(const QByteArray &hash) const {
    // The candidates are copied out under the mutex and hashed after it is released, so reading
    // large files does not hold up `add` in other threads.
    std::vector<Entry> candidates;
    {
        QMutexLocker lock(&mutex_);
        if (auto it = copies_.constFind(hash); it != copies_.constEnd()) candidates = *it;
    }
    // Newest first, since entries are appended in the order they were noted.
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
        if (it->copyHash.isEmpty()) continue;  // what the copy held cannot be told
        // The copy is hashed with the kind of sum its stored hash has, so older MD5 entries still
        // compare. A copy that is gone gives no hash and so never matches.
        if (hashOfFile(it->copy, it->copyHash) == it->copyHash) return *it;
    }
    return std::nullopt;
}

// Compares the open file with the one now at the path by inode and device. After `forget` has
// replaced the index, the old handle would append to a file no longer reachable by name. The
// caller holds the mutex and the `IndexLock`, so the file cannot be replaced between this check
// and the append.
void ImportIndex::reopenLocked() {
    struct stat open {
    }, named{};
    if (file_.isOpen() && ::fstat(file_.handle(), &open) == 0 &&
        ::stat(QFile::encodeName(path_).constData(), &named) == 0 && open.st_ino == named.st_ino &&
        open.st_dev == named.st_dev)
        return;
    if (!file_.open(path_, AppendOnlyFile::Open::any, true))
        throw IoError(trc("ImportIndex", "Cannot write %1: %2").arg(path_, posix_files::systemError()));
}

void ImportIndex::add(const Entry &entry) {
    QMutexLocker lock(&mutex_);
    {
        const IndexLock shared(documents_);
        reopenLocked();
        if (!file_.append(lineOf(destination_, entry), AppendOnlyFile::Sync::none))
            throw IoError(trc("ImportIndex", "Cannot write %1: %2").arg(path_, posix_files::systemError()));
    }
    // Reached only once the line is in the file: when the append throws, memory does not claim the
    // copy either.
    copies_[entry.hash].push_back(entry);
}

void ImportIndex::flush() {
    QMutexLocker lock(&mutex_);
    // Nothing is open until the first `add`, and then there is nothing to bring to the disk.
    if (file_.isOpen()) ::fdatasync(file_.handle());
}

void ImportIndex::addAll(const QString &documentsDir, const QString &destination, const std::vector<Entry> &entries) {
    if (entries.empty()) return;
    QByteArray lines;
    // All lines go out in one append, synced once, rather than once per copy.
    for (const Entry &entry : entries) lines += lineOf(destination, entry);
    const QString path = indexPath(documentsDir);
    const IndexLock shared(documentsDir);
    AppendOnlyFile file;
    if (!file.open(path, AppendOnlyFile::Open::any, true) || !file.append(lines, AppendOnlyFile::Sync::data))
        throw IoError(trc("ImportIndex", "Cannot write %1: %2").arg(path, posix_files::systemError()));
}

void ImportIndex::forget(const QString &documentsDir, const QSet<QString> &copies) {
    if (copies.isEmpty()) return;
    const QString path = indexPath(documentsDir);
    // Held from the read to the rewrite: a line another process appended in between would
    // otherwise be lost.
    const IndexLock shared(documentsDir);
    const std::optional<QByteArray> bytes = posix_files::readFile(path);
    if (!bytes) return;
    QByteArray kept;
    bool changed = false;
    for (const QByteArray &line : bytes->split('\n')) {
        if (line.isEmpty()) continue;
        // Lines that cannot be read stay as they are: they are not ours to drop.
        const std::vector<std::pair<QString, Entry>> entry = parse(line);
        // Matched by the copy's path exactly as stored, whatever the destination; every line
        // naming that path goes.
        if (entry.size() == 1 && copies.contains(entry.front().second.copy)) {
            changed = true;
            continue;
        }
        // A last line that was cut short gets its line break here, so the next append starts on a
        // line of its own.
        kept += line + '\n';
    }
    if (changed) writeFileAtomically(path, kept);
}

namespace {

// The kind of sum to compare with `like`: XXH64 for a new one.
SumKind kindLike(const QByteArray &like) { return like.isEmpty() ? SumKind::xxh64 : verified_copy::kindOf(like); }

}  // namespace

// For a JPEG of 1000 bytes whose image data runs from 200 to 900, `scanLength` is 700, the first
// sum covers those 700 bytes and the second the 200 before and 100 after them.
QByteArray ImportIndex::hashOf(const QByteArray &bytes, qint64 *scanLength, SumKind kind) {
    const std::optional<JpegParts> parts = jpegParts(bytes);
    if (scanLength) *scanLength = parts ? parts->scanEnd - parts->scanStart : 0;
    if (!parts) return checksumOf(kind, bytes);
    // "<image data>-<the rest>" for a JPEG.
    const QByteArrayView all(bytes);
    return checksumOf(kind, all.sliced(parts->scanStart, parts->scanEnd - parts->scanStart)) + '-' +
           checksumOf(kind, all.first(parts->scanStart), all.sliced(parts->scanEnd));
}

// Takes the part before the dash from the photo's hash and sums only the bytes around the image
// data anew. A hash without a dash is not a JPEG's, so that copy is hashed whole, as is one whose
// layout does not fit `scanLength`.
std::optional<QByteArray> ImportIndex::hashOfCopy(const QString &path, const QByteArray &originalHash,
                                                  qint64 scanLength) {
    const qsizetype dash = originalHash.indexOf('-');
    const std::optional<JpegAround> around =
        dash > 0 && posix_files::isRegularFile(path) ? jpegFileAround(path, scanLength) : std::nullopt;
    if (!around) return hashOfFile(path, originalHash);
    return originalHash.first(dash) + '-' + checksumOf(kindLike(originalHash), around->head, around->tail);
}

std::optional<QByteArray> ImportIndex::hashOfFile(const QString &path, const QByteArray &like) {
    if (!posix_files::isRegularFile(path)) return std::nullopt;
    return hashOfContent(path, like);
}

std::optional<QByteArray> ImportIndex::hashOfContent(const QString &path, const QByteArray &like) {
    // What is not a JPEG is hashed whole: a large file need not be in memory for it.
    if (verified_copy::streamed(path)) return verified_copy::sumOfFile(path, kindLike(like));
    // Read whole, because `hashOf` has to find where the image data starts and ends before it can
    // sum the two parts.
    const std::optional<QByteArray> bytes = posix_files::readFile(path);
    if (!bytes) return std::nullopt;
    return hashOf(*bytes, nullptr, kindLike(like));
}
