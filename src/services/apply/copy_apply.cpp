// A copy run: the photos are read, copied under temporary names into their folders of the
// destination, checked against what was read, given the template, and only then their names.

#include "models/capture_time.h"
#include "models/photo_files.h"
#include "models/shots.h"
#include "platform/atomic_file.h"
#include "platform/folder_lock.h"
#include "platform/posix_files.h"
#include "services/apply/batch_apply_service.h"
#include "services/apply/file_space.h"
#include "services/apply/import_index.h"
#include "services/apply/shot_placement.h"
#include "services/exif_reader_service.h"
#include "services/exiftool/exiftool_service.h"
#include "utils/errors.h"
#include "utils/rename_pattern.h"
#include "utils/shot_names.h"
#include "utils/text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSet>
#include <atomic>
#include <deque>
#include <future>
#include <mutex>

using undo_log::kPartPrefix;

namespace {

// Writes a new file (never replacing one) and makes it durable; a file it could not fill (a full
// disk) is removed at once.
bool writeNewFile(const QString &path, const QByteArray &bytes, QString *error) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        *error = posix_files::systemError();
        return false;
    }
    const bool ok = posix_files::writeAll(fd, bytes) && ::fdatasync(fd) == 0;
    if (!ok) *error = posix_files::systemError();
    ::close(fd);
    if (!ok) ::unlink(name.constData());
    return ok;
}

// The destination as the file system knows it (links resolved), so that the copies into it are
// known by one path however it is named: its nearest existing folder made canonical, with the
// levels still to be made below it.
QString canonicalDestination(const QString &given) {
    QString existing = QDir::cleanPath(QFileInfo(given).absoluteFilePath());
    QStringList below;
    while (!QFileInfo::exists(existing) && QFileInfo(existing).path() != existing) {
        below.prepend(QFileInfo(existing).fileName());
        existing = QFileInfo(existing).path();
    }
    const QString real = QFileInfo(existing).canonicalFilePath();
    return QDir::cleanPath((real.isEmpty() ? existing : real) + u'/' + below.join(u'/'));
}

// True when the photo lies inside the folder (through links too).
bool isInside(const QString &path, const QString &folder) {
    const QString real = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
    return !real.isEmpty() && (real == folder || real.startsWith(folder + u'/'));
}

bool syncFile(const QString &path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fdatasync(fd) == 0;
    ::close(fd);
    return ok;
}

void copyModified(const QString &from, const QString &to) {
    struct stat info {};
    if (::stat(QFile::encodeName(from).constData(), &info) != 0) return;
    const timespec times[2] = {{0, UTIME_OMIT}, info.st_mtim};
    ::utimensat(AT_FDCWD, QFile::encodeName(to).constData(), times, 0);
}

// A photo of a shot on its way: where it is read from, its bytes' hash, its temporary copy and
// the hash of that copy once written.
struct Member {
    int index = 0;
    QString source;
    QByteArray hash;
    qint64 size = 0;
    QString temp;  // empty while not copied
    QByteArray copyHash;
    qint64 scanLength = 0;  // of a JPEG's image data
};

// A sidecar copied from the card with its photos.
struct SidecarCopy {
    QString source, temp;
    QByteArray hash;  // of what was read
};

// Room for photos' bytes, used again from shot to shot.
class Buffers {
public:
    QByteArray take() {
        std::lock_guard lock(mutex_);
        if (free_.empty()) return {};
        QByteArray bytes = std::move(free_.back());
        free_.pop_back();
        return bytes;
    }
    void give(QByteArray &&bytes) {
        std::lock_guard lock(mutex_);
        free_.push_back(std::move(bytes));
    }

private:
    std::mutex mutex_;
    std::vector<QByteArray> free_;
};

// One shot's copy, made on a worker; named and made final on the applying thread.
struct ShotCopy {
    std::vector<Member> members;        // copied ones (RAW first)
    std::vector<SidecarCopy> sidecars;  // copied with them
    int imported = 0;                   // members found already imported
    qint64 bytes = 0;                   // of every member, copied or not
    QString folder, base, namerName;
    int writes = 0;
    bool failed = false;
    QStringList warnings;
    std::vector<std::pair<QString, OrderedMap>> fields;
    std::vector<QStringList> bothSidecars;  // of a photo with a sidecar under each name
};

}  // namespace

QString copyProgressText(qint64 bytesDone, qint64 bytesTotal, qint64 elapsedMs) {
    const auto mb = [](qint64 bytes) { return QString::number(double(bytes) / 1e6, 'f', 1); };
    QString text = QStringLiteral("%1 MB of %2 MB").arg(mb(bytesDone), mb(bytesTotal));
    if (bytesDone > 0 && bytesDone < bytesTotal && elapsedMs >= 1000) {
        const qint64 seconds = qint64(double(elapsedMs) * double(bytesTotal - bytesDone) / double(bytesDone) / 1000.0);
        text += seconds < 60 ? QStringLiteral(", about %1 s left").arg(std::max<qint64>(1, seconds))
                             : QStringLiteral(", about %1 min left").arg((seconds + 30) / 60);
    }
    return text;
}

BatchApplyResult BatchApplyService::copy(const RenameConvention &convention, MetadataMergeStrategy strategy,
                                         const ProgressCallback &progress, const QList<PhotoItem> &photos,
                                         const MetadataTemplate &metadataTemplate, const ApplyControl &control,
                                         bool writeMetadata) {
    const QString destination = canonicalDestination(control.copyTo);
    // The folders made for the destination itself are the run's too.
    QStringList madeAbove;
    for (QString f = destination; !f.isEmpty() && !QFileInfo::exists(f); f = QFileInfo(f).path()) {
        madeAbove.prepend(f);
        if (f == QFileInfo(f).path()) break;
    }
    // A run refused after they were made leaves none of them behind.
    auto removeMadeAbove = [&] {
        for (auto it = madeAbove.rbegin(); it != madeAbove.rend(); ++it) QDir().rmdir(*it);
    };
    if (!QDir().mkpath(destination)) {
        removeMadeAbove();
        throw StateError(QStringLiteral("The folder %1 cannot be made, so nothing was copied").arg(destination));
    }
    if (!QFileInfo(destination).isWritable()) {
        removeMadeAbove();
        throw StateError(QStringLiteral("The folder %1 cannot be written, so nothing was copied").arg(destination));
    }

    auto locks = lockAndRecover({destination}, control);
    if (!locks) {
        removeMadeAbove();
        BatchApplyResult stopped;
        stopped.stopped = true;
        return stopped;
    }
    BatchApplyResult result;
    const QString documents = directories_->documentsDir();
    // Read after the recovery, which notes the copies of a killed run.
    ImportIndex index(documents, destination, &result.warnings);
    // A photo already inside the destination is not copied into it again.
    QList<PhotoItem> fromCard;
    for (const PhotoItem &photo : photos) {
        if (isInside(photo.path, destination))
            result.warnings
                << QStringLiteral("Skipped %1: it lies inside the destination %2").arg(photo.path, destination);
        else
            fromCard << photo;
    }
    QStringList cards;
    for (const PhotoItem &photo : fromCard) cards << photo.path;
    std::unique_ptr<ApplyJournal> journal;
    try {
        journal = std::make_unique<ApplyJournal>(documents, metadataTemplate.name(), convention.name(),
                                                 foldersToLock(cards), destination);
    } catch (const std::exception &e) {
        removeMadeAbove();
        throw StateError(
            QStringLiteral("The copy cannot be recorded for undo, so nothing was copied: %1").arg(errorText(e)));
    }
    std::mutex journalMutex;
    std::atomic<bool> recordFailed = false;
    std::vector<ApplyOperation> folderOps;  // the folders the copies went into
    QString recordError;
    auto record = [&](const ApplyOperation &op) {
        std::lock_guard lock(journalMutex);
        if (recordFailed) return false;
        try {
            journal->record(op);
            if (op.kind != ApplyOperation::Kind::copy) folderOps.push_back(op);
            return true;
        } catch (const std::exception &e) {
            // Said at the end: workers record too.
            recordError = QStringLiteral("Undo log could not be written: %1; the copy stopped").arg(errorText(e));
            recordFailed = true;
            return false;
        }
    };
    for (const QString &f : madeAbove) record({f, f, ApplyOperation::Kind::createdFolder});

    DiskSpace disk;
    FileSpace &files = control.files ? *control.files : disk;
    ExifToolService *tool = writeMetadata ? exifTool_.get() : nullptr;

    std::vector<PhotoItem> batch(fromCard.begin(), fromCard.end());
    QStringList paths;
    for (const PhotoItem &photo : batch) paths << photo.path;
    const std::vector<Shot> shots = groupIntoShots(paths, control.keepPairsTogether);
    const std::optional<MetadataRequest> request = metadataNeeded(convention, metadataTemplate, control);
    const RunNaming naming({convention.pattern(),
                            &metadataTemplate.fields(),
                            {},
                            control.clockShift,
                            control.rawMetadata,
                            ResolutionVariant::batchApply,
                            convention.folderPattern()},
                           control.correctDates);
    const bool shiftDates = control.correctDates && control.clockShift != 0;
    // When all that is read is the time taken, a photo's own EXIF that records it answers for
    // ExifTool: it is the first place believed (a RAW may have a sidecar believed first, so RAW
    // files are still read by ExifTool), and a photo copied is in memory anyway.
    const bool takenFromExif = request && !request->everything && request->lookups.isEmpty() && !shiftDates &&
                               std::all_of(request->tags.begin(), request->tags.end(),
                                           [](const QString &tag) { return captureTimeTags().contains(tag); });
    qint64 bytesTotal = 0;
    std::vector<qint64> sizes;
    for (const PhotoItem &photo : batch) {
        sizes.push_back(std::max<qint64>(0, QFileInfo(photo.path).size()));
        bytesTotal += sizes.back();
    }

    std::mutex claimMutex, folderMutex;
    QSet<QByteArray> claimed;   // content copied or being copied in this run
    QSet<QString> usedFolders;  // folders recorded for this run
    Buffers buffers;

    // Makes (or notes) a copy's folder, each level recorded before it is made.
    auto prepareFolder = [&](const QString &folder) -> bool {
        std::lock_guard lock(folderMutex);
        if (usedFolders.contains(folder)) return true;
        QStringList missing;
        for (QString f = folder; f != destination && !QFileInfo::exists(f); f = QFileInfo(f).path()) missing.prepend(f);
        if (missing.isEmpty() && !record({folder, folder, ApplyOperation::Kind::usedFolder})) return false;
        for (const QString &f : missing)
            if (!record({f, f, ApplyOperation::Kind::createdFolder}) || !QDir().mkdir(f)) return false;
        usedFolders.insert(folder);
        return true;
    };

    // The shot's copies under temporary names, checked and written.
    auto prepare = [&](size_t s) {
        ShotCopy out;
        const Shot &shot = shots[s];
        std::vector<int> present;
        for (int i : shot.members) {
            out.bytes += sizes[size_t(i)];
            if (files.isPhoto(batch[size_t(i)].path))
                present.push_back(i);
            else
                out.warnings << QStringLiteral("File not found: %1").arg(batch[size_t(i)].path);
        }
        if (present.empty()) return out;
        // Read once: the bytes are hashed, checked against the index, copied from memory and
        // compared with what the copy reads back.
        std::vector<std::pair<Member, QByteArray>> read;
        QByteArray back = buffers.take();
        const auto giveBack = qScopeGuard([&] {
            for (auto &r : read) buffers.give(std::move(r.second));
            buffers.give(std::move(back));
        });
        for (int i : present) {
            Member m{i, batch[size_t(i)].path, {}, sizes[size_t(i)], {}};
            QByteArray bytes = buffers.take();
            if (!posix_files::readFileInto(m.source, bytes)) {
                out.warnings << (files.isPhoto(m.source)
                                     ? QStringLiteral("Copy failed for %1: it cannot be read").arg(m.source)
                                     : QStringLiteral("File not found: %1").arg(m.source));
                out.failed = true;
                buffers.give(std::move(bytes));
                continue;
            }
            m.hash = ImportIndex::hashOf(bytes, &m.scanLength);
            read.emplace_back(std::move(m), std::move(bytes));
        }
        if (request) {
            std::vector<int> unread;
            QStringList unreadPaths;
            for (int i : present) {
                PhotoItem &photo = batch[size_t(i)];
                if (!photo.fullMetadata.isEmpty()) continue;
                if (takenFromExif && !photo_files::isRawName(photo.fileName)) {
                    const auto bytes =
                        std::find_if(read.begin(), read.end(), [&](const auto &r) { return r.first.index == i; });
                    if (bytes != read.end())
                        if (const std::optional<QString> taken = ExifReaderService::exifTimeTaken(bytes->second);
                            taken && parseExifDateTime(*taken).isValid()) {
                            photo.fullMetadata.set(QStringLiteral("EXIF:DateTimeOriginal"), *taken);
                            continue;
                        }
                }
                unread.push_back(i);
                unreadPaths << photo.path;
            }
            if (!unread.empty()) {
                std::vector<Outcome<OrderedMap>> answers = control.readMetadata(unreadPaths, *request);
                for (size_t k = 0; k < answers.size() && k < unread.size(); ++k) {
                    PhotoItem &photo = batch[size_t(unread[k])];
                    if (answers[k].error) {
                        if (control.readFailed) control.readFailed(photo.path, errorText(answers[k].error));
                        continue;
                    }
                    photo.fullMetadata = std::move(*answers[k].value);
                }
            }
        }
        const PhotoItem &namer = batch[size_t(present.front())];
        const ShotName named = naming.name(namer, qint64(s) + 1, clock_(), &out.warnings);
        out.namerName = namer.fileName;
        out.base = named.base;
        out.folder = named.folder.isEmpty() ? destination : destination + u'/' + named.folder;

        // A photo is already imported while a copy of it is there as written (checked outside the
        // lock: it reads the copy), or when this run copies it already.
        std::vector<char> inIndex;
        for (const auto &r : read) inIndex.push_back(index.find(r.first.hash).has_value());
        {
            std::lock_guard lock(claimMutex);
            for (size_t k = read.size(); k-- > 0;) {
                const QByteArray &hash = read[k].first.hash;
                if (!inIndex[k] && !claimed.contains(hash)) {
                    claimed.insert(hash);
                    continue;
                }
                ++out.imported;
                buffers.give(std::move(read[k].second));
                read.erase(read.begin() + std::ptrdiff_t(k));
            }
        }
        if (read.empty()) return out;
        auto release = [&] {
            std::lock_guard lock(claimMutex);
            for (const auto &r : read) claimed.remove(r.first.hash);
        };
        if (!prepareFolder(out.folder)) {
            out.warnings
                << QStringLiteral("Copy failed for %1: the folder %2 cannot be made").arg(namer.fileName, out.folder);
            out.failed = true;
            release();
            return out;
        }
        const QString tempBase =
            out.folder + u'/' + kPartPrefix + QString::number(QRandomGenerator::global()->generate64(), 36);
        auto dropTemps = [&] {
            for (const auto &r : read)
                if (!r.first.temp.isEmpty()) QFile::remove(r.first.temp);
            for (const SidecarCopy &c : out.sidecars) QFile::remove(c.temp);
            // One the write may have made, under either name.
            QFile::remove(tempBase + QStringLiteral(".xmp"));
            for (const auto &r : read)
                QFile::remove(tempBase + pathtext::extension(pathtext::baseName(r.first.source)) +
                              QStringLiteral(".xmp"));
            out.sidecars.clear();
        };
        for (auto &[m, bytes] : read) {
            const QString temp = tempBase + pathtext::extension(pathtext::baseName(m.source));
            QString error;
            if (!writeNewFile(temp, bytes, &error)) {
                out.warnings << QStringLiteral("Copy failed for %1: %2").arg(m.source, error);
                out.failed = true;
                break;
            }
            m.temp = temp;
            if (!files.readBack(temp, back) || back != bytes) {
                out.warnings << QStringLiteral(
                                    "Copy failed for %1: the copy does not read back as the photo, so it "
                                    "was removed")
                                    .arg(m.source);
                out.failed = true;
                break;
            }
        }
        // The photos' own sidecars travel with them.
        if (!out.failed) {
            QStringList sources;
            for (const auto &r : read) sources << r.first.source;
            const auto isFile = [&](const QString &p) { return files.isFile(p); };
            for (const CompanionMove &c : sidecarMoves(sources, QFileInfo(tempBase).fileName(), isFile)) {
                const QString temp = out.folder + u'/' + QFileInfo(c.to).fileName();
                std::optional<QByteArray> bytes = posix_files::readFile(c.from);
                QString error;
                if (!bytes || !writeNewFile(temp, *bytes, &error)) {
                    out.warnings << QStringLiteral("Copy failed for %1: %2")
                                        .arg(c.from, bytes ? error : QStringLiteral("it cannot be read"));
                    out.failed = true;
                    break;
                }
                out.sidecars.push_back({c.from, temp, ImportIndex::hashOf(*bytes)});
            }
        }
        if (out.failed) {
            dropTemps();
            release();
            return out;
        }
        for (auto &[m, bytes] : read) {
            const PhotoItem &photo = batch[size_t(m.index)];
            const OrderedMap fields = naming.fields(photo, named, named.base);
            out.fields.emplace_back(photo.path, fields);
            if (!tool) continue;
            try {
                // The temporary copy is ours alone: replaced by the written one.
                MetadataWriteResult written = tool->writeMetadata(m.temp, strategy, fields, control.rawMetadata, true);
                if (written.writes > 0) ++out.writes;
                for (QString w : written.warnings)
                    out.warnings << w.replace(tempBase, pathtext::withoutExtension(photo.path));
                if (!written.bothSidecars.isEmpty())
                    out.bothSidecars.push_back(
                        written.bothSidecars.replaceInStrings(tempBase, pathtext::withoutExtension(photo.path)));
            } catch (const std::exception &e) {
                out.warnings << QStringLiteral("Metadata write failed for %1: %2").arg(photo.fileName, errorText(e));
            }
            copyModified(m.source, m.temp);
            // What the final name will hold must be on the disk before it has that name.
            if (!syncFile(m.temp)) {
                out.warnings << QStringLiteral("Copy failed for %1: %2").arg(m.source, posix_files::systemError());
                out.failed = true;
            }
        }
        // The copies as written, by which undo and later runs know them unchanged.
        for (auto &r : read) {
            Member &m = r.first;
            if (out.failed) break;
            const bool rewritten =
                tool && ExifToolService::metadataPlace(m.temp, control.rawMetadata).writeTo == m.temp;
            if (!rewritten) {
                m.copyHash = m.hash;
            } else if (std::optional<QByteArray> written = ImportIndex::hashOfCopy(m.temp, m.hash, m.scanLength)) {
                m.copyHash = *written;
            } else {
                out.warnings << QStringLiteral("Copy failed for %1: its copy cannot be read back").arg(m.source);
                out.failed = true;
            }
        }
        for (auto &r : read) out.members.push_back(r.first);
        if (out.failed) {
            dropTemps();
            out.members.clear();
            release();
        }
        return out;
    };

    // Shots are prepared a few ahead, twice as many at once as ExifTool runs processes (while some
    // wait on the disk, the others keep ExifTool busy); each is made final in order, so names and
    // numbers come as in a rename.
    const size_t width = size_t(std::max(1, tool ? tool->processCount() : 2));
    std::deque<std::future<ShotCopy>> running;
    size_t next = 0, position = 0;
    qint64 bytesDone = 0;
    bool stopping = false;
    QSet<QString> finalFolders;
    std::vector<QStringList> bothSidecars;
    for (size_t s = 0; s < shots.size() && !recordFailed; ++s) {
        while (next < shots.size() && running.size() < 2 * width + 1 && !stopping) {
            if (control.stopRequested && control.stopRequested()) {
                stopping = true;
                break;
            }
            running.push_back(std::async(std::launch::async, prepare, next++));
        }
        if (running.empty()) break;
        ShotCopy shot = running.front().get();
        running.pop_front();
        result.warnings << shot.warnings;
        result.alreadyImported += shot.imported;
        result.metadataWrites += shot.writes;
        for (auto &f : shot.fields) result.fields.push_back(std::move(f));
        bothSidecars.insert(bothSidecars.end(), shot.bothSidecars.begin(), shot.bothSidecars.end());
        bytesDone += shot.bytes;
        position += shots[s].members.size();
        int placedMembers = 0;
        if (!shot.members.empty()) {
            QStringList temps;
            for (const Member &m : shot.members) temps << m.temp;
            // Each file as recorded: where it came from (a photo or sidecar of the card, or itself
            // for a sidecar the write made) and the hashes of what was read and of the copy.
            auto operationOf = [&](const ShotMove &m) {
                for (const Member &x : shot.members)
                    if (x.temp == m.from)
                        return ApplyOperation{x.source, m.to, ApplyOperation::Kind::copy, x.hash, x.copyHash};
                for (const SidecarCopy &c : shot.sidecars)
                    if (c.temp == m.from)
                        return ApplyOperation{c.source, m.to, ApplyOperation::Kind::copy, c.hash,
                                              ImportIndex::hashOfFile(m.from).value_or(QByteArray())};
                return ApplyOperation{
                    m.to, m.to, ApplyOperation::Kind::copy, {}, ImportIndex::hashOfFile(m.from).value_or(QByteArray())};
            };
            ShotPlacement placement;
            placement.files = temps;
            placement.base = shot.base;
            placement.failure = QStringLiteral("Copy failed for %1").arg(shot.namerName);
            placement.keptNames = QStringLiteral("nothing of the shot was copied");
            placement.shown = [&](const QString &temp) {
                for (const Member &x : shot.members)
                    if (x.temp == temp) return x.source;
                for (const SidecarCopy &c : shot.sidecars)
                    if (c.temp == temp) return c.source;
                return temp;
            };
            placement.operationOf = operationOf;
            placement.record = record;
            const PlacedShot placed = placeShot(files, placement);
            result.warnings << placed.warnings;
            for (const ApplyOperation &op : placed.moved) {
                if (std::any_of(shot.members.begin(), shot.members.end(),
                                [&](const Member &x) { return x.source == op.originalPath; })) {
                    try {
                        index.add({op.sourceHash, op.newPath, op.copyHash});
                    } catch (const std::exception &e) {
                        result.warnings << errorText(e);
                    }
                    ++placedMembers;
                    ++result.copied;
                    ++result.processed;
                    result.pathUpdates.set(op.originalPath, op.newPath);
                }
                result.operations.push_back(op);
                if (control.photoDone) control.photoDone(op);
            }
            if (!placed.moved.empty()) finalFolders.insert(shot.folder);
            // Whatever was not made final goes.
            for (const Member &m : shot.members) QFile::remove(m.temp);
            for (const SidecarCopy &c : shot.sidecars) QFile::remove(c.temp);
        }
        // Every photo of the shot that is neither copied nor found imported could not be copied.
        result.failedCopies += int(shots[s].members.size()) - placedMembers - shot.imported;
        if (progress)
            progress({int(position), int(batch.size()), batch[size_t(shots[s].members.front())].path, bytesDone,
                      bytesTotal});
    }
    for (auto &f : running) f.wait();
    if (!recordError.isEmpty()) result.warnings << recordError;
    if (!bothSidecars.empty()) result.warnings << bothSidecarsWarning(bothSidecars);
    for (const QString &folder : finalFolders) syncFolder(folder);
    index.flush();
    if (stopping || recordFailed) result.stopped = true;
    // A run that copied nothing (all imported before, or every copy failed) leaves no record for
    // undo to take, nor the folders it made.
    if (result.operations.empty()) {
        for (auto it = folderOps.rbegin(); it != folderOps.rend(); ++it)
            if (it->kind == ApplyOperation::Kind::createdFolder) QDir().rmdir(it->newPath);
        journal->discard();
        return result;
    }
    try {
        std::vector<ApplyOperation> recorded = folderOps;
        recorded.insert(recorded.end(), result.operations.begin(), result.operations.end());
        journal->finish(recorded);
    } catch (const std::exception &e) {
        result.warnings << QStringLiteral("Undo log could not be written: %1").arg(errorText(e));
    }
    return result;
}
