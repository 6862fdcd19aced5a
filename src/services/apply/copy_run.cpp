#include "services/apply/copy_run.h"

#include "models/capture_time.h"
#include "models/photo_files.h"
#include "models/shots.h"
#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/folder_lock.h"
#include "platform/posix_files.h"
#include "platform/verified_copy.h"
#include "services/apply/apply_journal.h"
#include "services/apply/file_space.h"
#include "services/apply/import_index.h"
#include "services/apply/shot_placement.h"
#include "services/exiftool/exiftool_service.h"
#include "services/exiftool/shared_writes.h"
#include "services/exiv2_reader.h"
#include "utils/rename_pattern.h"
#include "utils/shot_names.h"
#include "utils/text.h"
#include "utils/tr.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSet>
#include <atomic>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <optional>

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
    bool streamed = false;  // too large to hold: copied a piece at a time
    QList<int> backups;     // the backups (by index) that do not hold it yet
    QByteArray md5Hash;     // the hash earlier versions knew it by, while an index holds such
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
    QString failure;  // the first warning that says a photo of the shot was not copied
    void noteFailure(const QString &warning) {
        warnings << warning;
        if (failure.isEmpty()) failure = warning;
    }
    std::vector<std::pair<QString, OrderedMap>> fields, tagsFound;
    std::optional<GeotagOutcome> geotag;
    std::vector<QStringList> bothSidecars;  // of a photo with a sidecar under each name
    // Photos found in the first destination that a backup lacks: filled from the copy there.
    struct Fill {
        QString source;
        ImportIndex::Entry archived;
        QList<int> backups;
    };
    std::vector<Fill> fills;
    // Each photo's destinations (0 the first, then 1 + a backup's index) holding it before the run.
    std::vector<std::pair<QString, QList<int>>> heldBefore;
    QStringList cardCompanions;  // the sidecars and companions of the shot on the card
};

// One copy run. Each shot goes through the same steps, a few shots at once on workers: its photos
// are read (`readShot`), what naming needs of their metadata read too (`readMetadata`), it is
// named, the photos already imported are set aside (`claim`), the others copied under temporary
// names and checked (`copyToTemps`, with their sidecars), written (`writeCopies`) and hashed as
// written (`hashCopies`). Then, on the run's thread and in batch order, the shot takes its names
// (`placeShotCopy`), each copy recorded and indexed.
class CopyRun {
public:
    CopyRun(const RunInputs &inputs, const CopyContext &context)
        : in_(inputs),
          control_(inputs.control),
          context_(context),
          naming_(runNaming(inputs)),
          files_(control_.files ? *control_.files : disk_) {
        if (context_.tool) writes_.emplace(*context_.tool, context_.strategy, control_.rawMetadata);
        // A photo copied is in memory anyway: its EXIF may answer for ExifTool.
        takenFromExif_ = exifAnswersTaken(context_.request, control_);
    }

    BatchApplyResult run(const QList<PhotoItem> &photos) {
        prepareDestinations();
        auto locks = context_.lock(roots());
        if (!locks) {
            removeMadeAbove();
            result_.stopped = true;
            return std::move(result_);
        }
        // Read after the recovery, which notes the copies of a killed run.
        index_.emplace(context_.documents, destination_, &result_.warnings);
        md5Hashes_ = index_->holdsMd5();
        for (Backup &b : backups_) {
            b.index = std::make_unique<ImportIndex>(context_.documents, b.root, &result_.warnings);
            md5Hashes_ = md5Hashes_ || b.index->holdsMd5();
        }
        // A photo already inside a destination is not copied into it again.
        QStringList cards;
        for (const PhotoItem &photo : photos) {
            const QStringList all = roots();
            if (const auto inside = std::find_if(all.begin(), all.end(),
                                                 [&](const QString &root) { return isInside(photo.path, root); });
                inside != all.end()) {
                result_.warnings
                    << trc("CopyRun", "Skipped %1: it lies inside the destination %2").arg(photo.path, *inside);
                continue;
            }
            batch_.push_back(photo);
            cards << photo.path;
        }
        try {
            journal_ =
                std::make_unique<ApplyJournal>(context_.documents, in_.metadataTemplate.name(), in_.convention.name(),
                                               foldersToLock(cards), destination_, roots().mid(1));
        } catch (const std::exception &e) {
            removeMadeAbove();
            throw StateError(
                trc("CopyRun", "The copy cannot be recorded for undo, so nothing was copied: %1").arg(errorText(e)));
        }
        for (const QString &f : madeAbove_) record({f, f, ApplyOperation::Kind::createdFolder});
        for (const Backup &b : backups_)
            for (const QString &f : b.madeAbove) record({f, f, ApplyOperation::Kind::createdFolder});
        shots_ = groupIntoShots(cards, control_.keepPairsTogether, control_.livePairs);
        for (const PhotoItem &photo : batch_) {
            sizes_.push_back(std::max<qint64>(0, QFileInfo(photo.path).size()));
            bytesTotal_ += sizes_.back();
        }
        copyShots();
        return finish();
    }

private:
    // The destinations as the file system knows them, made with the folders above them. A backup
    // is apart from the first destination and from the other backups.
    void prepareDestinations() {
        destination_ = prepareRoot(control_.copyTo, madeAbove_);
        for (const QString &given : control_.backupTo) {
            const QString root = canonicalDestination(given);
            for (const QString &other : roots())
                if (root == other || root.startsWith(other + u'/') || other.startsWith(root + u'/')) {
                    removeMadeAbove();
                    throw StateError(
                        trc("CopyRun",
                            "The backup folder %1 is %2 or lies inside it or around it, so nothing was copied")
                            .arg(root, other));
                }
            backups_.push_back({});
            backups_.back().root = prepareRoot(given, backups_.back().madeAbove);
        }
    }
    QString prepareRoot(const QString &given, QStringList &madeAbove) {
        const QString root = canonicalDestination(given);
        // The folders made for the destination itself are the run's too.
        for (QString f = root; !f.isEmpty() && !QFileInfo::exists(f); f = QFileInfo(f).path()) {
            madeAbove.prepend(f);
            if (f == QFileInfo(f).path()) break;
        }
        if (!QDir().mkpath(root)) {
            removeMadeAbove();
            throw StateError(trc("CopyRun", "The folder %1 cannot be made, so nothing was copied").arg(root));
        }
        if (!QFileInfo(root).isWritable()) {
            removeMadeAbove();
            throw StateError(trc("CopyRun", "The folder %1 cannot be written, so nothing was copied").arg(root));
        }
        return root;
    }
    // The first destination, then the backups.
    QStringList roots() const {
        QStringList out{destination_};
        for (const Backup &b : backups_) out << b.root;
        return out;
    }
    // A run refused after they were made leaves none of them behind.
    void removeMadeAbove() {
        for (auto it = madeAbove_.rbegin(); it != madeAbove_.rend(); ++it) QDir().rmdir(*it);
        for (const Backup &b : backups_)
            for (auto it = b.madeAbove.rbegin(); it != b.madeAbove.rend(); ++it) QDir().rmdir(*it);
    }

    // Shots are prepared ahead on workers, each made final in order, so names and numbers come as
    // in a rename. While some wait on the disk or for a shared command, the others keep ExifTool
    // busy: up to six a process while they hold little (a worker holds its shot's photos twice)
    // and are no more than kShotsAhead (a stopped run finishes them), and never fewer than two a
    // process and one more.
    void copyShots() {
        constexpr qint64 kBytesAhead = 128 * 1024 * 1024;
        constexpr size_t kShotsAhead = 16;
        const size_t width = size_t(std::max(1, context_.tool ? context_.tool->processCount() : 2));
        const size_t fewest = 2 * width + 1, most = std::max(fewest, std::min(6 * width + 1, kShotsAhead));
        const auto bytesOf = [this](size_t s) {
            qint64 bytes = 0;
            for (int i : shots_[s].members) bytes += sizes_[size_t(i)];
            return bytes;
        };
        std::deque<std::future<ShotCopy>> running;
        size_t next = 0;
        qint64 ahead = 0;  // the bytes of the shots running
        for (size_t s = 0; s < shots_.size() && !recordFailed_; ++s) {
            while (next < shots_.size() && running.size() < most &&
                   (running.size() < fewest || ahead + bytesOf(next) <= kBytesAhead) && !stopping_) {
                if (control_.stopRequested && control_.stopRequested()) {
                    stopping_ = true;
                    break;
                }
                ahead += bytesOf(next);
                running.push_back(std::async(std::launch::async, [this, n = next++] { return prepareShot(n); }));
            }
            if (running.empty()) break;
            ShotCopy shot = running.front().get();
            running.pop_front();
            ahead -= bytesOf(s);
            placeShotCopy(s, shot);
        }
        for (auto &f : running) f.wait();
    }

    // The shot's copies under temporary names, checked and written (on a worker).
    ShotCopy prepareShot(size_t s) {
        ShotCopy out;
        std::vector<int> present;
        for (int i : shots_[s].members) {
            out.bytes += sizes_[size_t(i)];
            if (files_.isPhoto(batch_[size_t(i)].path))
                present.push_back(i);
            else
                out.noteFailure(trc("CopyRun", "File not found: %1").arg(batch_[size_t(i)].path));
        }
        if (present.empty()) return out;
        {
            QStringList paths;
            for (int i : present) paths << batch_[size_t(i)].path;
            const auto isFile = [&](const QString &p) { return files_.isFile(p); };
            for (const CompanionMove &c : companionMoves(paths, QStringLiteral("x"), isFile))
                out.cardCompanions << c.from;
        }
        Read read;
        read.room = buffers_.take();
        const auto giveBack = qScopeGuard([&] {
            for (auto &r : read.photos) buffers_.give(std::move(r.second));
            buffers_.give(std::move(read.room));
        });
        readShot(present, read, out);
        readMetadata(present, read);
        const PhotoItem &namer = batch_[size_t(present.front())];
        const ShotName named = naming_.name(namer, qint64(s) + 1, in_.clock(), &out.warnings);
        out.namerName = namer.fileName;
        out.base = named.base;
        out.geotag = named.geotag;
        if (named.geotag && named.geotag->status == GeotagOutcome::Status::unmatched)
            out.warnings << geotagWarning(control_.geotag->track, *named.geotag);
        out.folder = named.folder.isEmpty() ? destination_ : destination_ + u'/' + named.folder;
        claim(read, out);
        if (read.photos.empty()) return out;
        if (!prepareFolder(out.folder, destination_, usedFolders_)) {
            out.noteFailure(
                trc("CopyRun", "Copy failed for %1: the folder %2 cannot be made").arg(namer.fileName, out.folder));
            out.failed = true;
        }
        const QString tempBase =
            out.folder + u'/' + kPartPrefix + QString::number(QRandomGenerator::global()->generate64(), 36);
        if (!out.failed) copyToTemps(tempBase, read, out);
        if (!out.failed) writeCopies(tempBase, named, read, out);
        if (!out.failed) hashCopies(read, out);
        if (!out.failed) {
            for (auto &r : read.photos) out.members.push_back(r.first);
            return out;
        }
        // Nothing of a failed shot is left, under either sidecar name the write may have made.
        for (const auto &r : read.photos)
            if (!r.first.temp.isEmpty()) QFile::remove(r.first.temp);
        for (const SidecarCopy &c : out.sidecars) QFile::remove(c.temp);
        QFile::remove(tempBase + QStringLiteral(".xmp"));
        for (const auto &r : read.photos)
            QFile::remove(tempBase + pathtext::extension(pathtext::baseName(r.first.source)) + QStringLiteral(".xmp"));
        out.sidecars.clear();
        return out;
    }

    // A shot's photos as read: each read once, then hashed, checked against the index, copied from
    // memory and compared with what the copy reads back.
    struct Read {
        std::vector<std::pair<Member, QByteArray>> photos;
        QByteArray room;  // for reading the copies back
    };

    void readShot(const std::vector<int> &present, Read &read, ShotCopy &out) {
        for (int i : present) {
            Member m{i, batch_[size_t(i)].path, {}, sizes_[size_t(i)], {}};
            if (verified_copy::streamed(m.source)) {
                // Hashed now, for the import index; copied a piece at a time later.
                const std::optional<QByteArray> hash = verified_copy::sumOfFile(m.source);
                if (md5Hashes_) m.md5Hash = verified_copy::sumOfFile(m.source, SumKind::md5).value_or("");
                if (!hash) {
                    out.noteFailure(trc("CopyRun", "Copy failed for %1: it cannot be read").arg(m.source));
                    out.failed = true;
                    continue;
                }
                m.hash = *hash;
                m.streamed = true;
                read.photos.emplace_back(std::move(m), QByteArray());
                continue;
            }
            QByteArray bytes = buffers_.take();
            if (!posix_files::readFileInto(m.source, bytes)) {
                out.noteFailure(files_.isPhoto(m.source)
                                    ? trc("CopyRun", "Copy failed for %1: it cannot be read").arg(m.source)
                                    : trc("CopyRun", "File not found: %1").arg(m.source));
                out.failed = true;
                buffers_.give(std::move(bytes));
                continue;
            }
            m.hash = ImportIndex::hashOf(bytes, &m.scanLength);
            if (md5Hashes_) m.md5Hash = ImportIndex::hashOf(bytes, nullptr, SumKind::md5);
            read.photos.emplace_back(std::move(m), std::move(bytes));
        }
    }

    // What naming needs of the photos' metadata: from a photo's own EXIF when that is enough, else
    // through the control's reader.
    void readMetadata(const std::vector<int> &present, const Read &read) {
        if (!context_.request) return;
        std::vector<int> unread;
        QStringList unreadPaths;
        for (int i : present) {
            PhotoItem &photo = batch_[size_t(i)];
            if (!photo.fullMetadata.isEmpty()) continue;
            if (takenFromExif_ && exifMayAnswerTaken(photo.path)) {
                const auto bytes = std::find_if(read.photos.begin(), read.photos.end(),
                                                [&](const auto &r) { return r.first.index == i; });
                if (bytes != read.photos.end())
                    if (std::optional<OrderedMap> taken = exiv2_reader::timeTaken(bytes->second)) {
                        photo.fullMetadata = std::move(*taken);
                        continue;
                    }
            }
            unread.push_back(i);
            unreadPaths << photo.path;
        }
        if (unread.empty()) return;
        std::vector<Outcome<OrderedMap>> answers = control_.readMetadata(unreadPaths, *context_.request);
        for (size_t k = 0; k < answers.size() && k < unread.size(); ++k) {
            PhotoItem &photo = batch_[size_t(unread[k])];
            if (answers[k].error) {
                if (control_.readFailed) control_.readFailed(photo.path, errorText(answers[k].error));
                continue;
            }
            photo.fullMetadata = std::move(*answers[k].value);
        }
    }

    // A photo is already imported while a copy an earlier run made of it is there as written: it
    // is not copied again, and a backup that lacks it is filled from that copy. (Two photos of the
    // card with the same bytes are both copied here; the placement keeps one when their whole
    // shots are alike, so a RAW+JPEG shot keeps a JPEG that is the twin of a lone one.)
    bool copiedHere(const QByteArray &hash) {
        std::lock_guard lock(copiedMutex_);
        return copiedHere_.contains(hash);
    }
    void claim(Read &read, ShotCopy &out) {
        for (size_t k = read.photos.size(); k-- > 0;) {
            Member &m = read.photos[k].first;
            QList<int> held;
            // By the hash of this version, or the one an earlier version knew it by.
            const auto find = [&](const ImportIndex &index) {
                std::optional<ImportIndex::Entry> found = index.find(m.hash);
                if (!found && !m.md5Hash.isEmpty()) found = index.find(m.md5Hash);
                return found;
            };
            for (int b = 0; b < int(backups_.size()); ++b) {
                if (find(*backups_[size_t(b)].index))
                    held << b + 1;
                else
                    m.backups << b;
            }
            std::optional<ImportIndex::Entry> archived = find(*index_);
            if (archived && copiedHere(m.hash)) archived.reset();
            if (archived) held.prepend(0);
            if (!held.isEmpty()) out.heldBefore.push_back({m.source, held});
            if (!archived) continue;
            if (!m.backups.isEmpty()) out.fills.push_back({m.source, *archived, m.backups});
            ++out.imported;
            buffers_.give(std::move(read.photos[k].second));
            read.photos.erase(read.photos.begin() + std::ptrdiff_t(k));
        }
    }

    // Makes (or notes) a copy's folder below `root`, each level recorded before it is made.
    bool prepareFolder(const QString &folder, const QString &root, QSet<QString> &used) {
        std::lock_guard lock(folderMutex_);
        if (used.contains(folder)) return true;
        QStringList missing;
        for (QString f = folder; f != root && !QFileInfo::exists(f); f = QFileInfo(f).path()) missing.prepend(f);
        if (missing.isEmpty() && !record({folder, folder, ApplyOperation::Kind::usedFolder})) return false;
        for (const QString &f : missing)
            if (!record({f, f, ApplyOperation::Kind::createdFolder}) || !QDir().mkdir(f)) return false;
        used.insert(folder);
        return true;
    }

    // Each photo written from memory under the temporary base, and read back as it was read; then
    // the photos' own sidecars, which travel with them.
    void copyToTemps(const QString &tempBase, Read &read, ShotCopy &out) {
        for (auto &[m, bytes] : read.photos) {
            const QString temp = tempBase + pathtext::extension(pathtext::baseName(m.source));
            QString error;
            if (m.streamed) {
                if (!files_.copyFile(m.source, temp, &error, m.hash)) {
                    out.noteFailure(trc("CopyRun", "Copy failed for %1: %2").arg(m.source, error));
                    out.failed = true;
                    return;
                }
                m.temp = temp;
                continue;
            }
            if (!writeNewFile(temp, bytes, &error)) {
                out.noteFailure(trc("CopyRun", "Copy failed for %1: %2").arg(m.source, error));
                out.failed = true;
                return;
            }
            m.temp = temp;
            if (!files_.readsBackAs(temp, bytes, read.room)) {
                out.noteFailure(
                    trc("CopyRun", "Copy failed for %1: the copy does not read back as the photo, so it was removed")
                        .arg(m.source));
                out.failed = true;
                return;
            }
        }
        QStringList sources;
        for (const auto &r : read.photos) sources << r.first.source;
        const auto isFile = [&](const QString &p) { return files_.isFile(p); };
        for (const CompanionMove &c : companionMoves(sources, QFileInfo(tempBase).fileName(), isFile)) {
            const QString temp = out.folder + u'/' + QFileInfo(c.to).fileName();
            QByteArray hash;
            QString error;
            if (!copyCompanion(c.from, temp, read.room, &hash, &error)) {
                out.noteFailure(trc("CopyRun", "Copy failed for %1: %2").arg(c.from, error));
                out.failed = true;
                return;
            }
            out.sidecars.push_back({c.from, temp, hash});
        }
    }

    // A sidecar or companion copied and read back as it was read, with the hash of what was read.
    bool copyCompanion(const QString &from, const QString &to, QByteArray &room, QByteArray *hash, QString *error) {
        if (verified_copy::streamed(from)) return files_.copyFile(from, to, error, {}, hash);
        const std::optional<QByteArray> bytes = posix_files::readFile(from);
        if (!bytes) {
            *error = trc("CopyRun", "it cannot be read");
            return false;
        }
        if (!writeNewFile(to, *bytes, error)) return false;
        if (!files_.readsBackAs(to, *bytes, room)) {
            QFile::remove(to);
            *error = trc("CopyRun", "the copy does not read back as the file, so it was removed");
            return false;
        }
        *hash = ImportIndex::hashOf(*bytes);
        return true;
    }

    // The template into each copy (its warnings named by the photo, not the temporary copy), the
    // photo's time kept, and the copy synced: what the final name will hold is on the disk first.
    void writeCopies(const QString &tempBase, const ShotName &named, Read &read, ShotCopy &out) {
        const OrderedMap found = naming_.tagsFound(batch_[size_t(read.photos.front().first.index)]);
        for (auto &[m, bytes] : read.photos) {
            const PhotoItem &photo = batch_[size_t(m.index)];
            const PhotoWrite what = naming_.write(photo, named, named.base);
            out.fields.emplace_back(photo.path, what.fields);
            if (!found.isEmpty()) out.tagsFound.emplace_back(photo.path, found);
            if (!writes_) continue;
            const QString asPhoto = pathtext::withoutExtension(photo.path);
            try {
                // The temporary copy is ours alone: replaced by the written one.
                MetadataWriteResult written =
                    writes_->write(m.temp, what.fields, what.geotag ? &*what.geotag : nullptr);
                if (written.writes > 0) ++out.writes;
                for (QString w : written.warnings) out.warnings << w.replace(tempBase, asPhoto);
                if (!written.bothSidecars.isEmpty())
                    out.bothSidecars.push_back(written.bothSidecars.replaceInStrings(tempBase, asPhoto));
            } catch (const std::exception &e) {
                out.warnings << trc("CopyRun", "Metadata write failed for %1: %2").arg(photo.fileName, errorText(e));
            }
            copyModified(m.source, m.temp);
            if (!syncFile(m.temp)) {
                out.noteFailure(trc("CopyRun", "Copy failed for %1: %2").arg(m.source, posix_files::systemError()));
                out.failed = true;
            }
        }
    }

    // The copies as written, by which undo and later runs know them unchanged.
    void hashCopies(Read &read, ShotCopy &out) {
        for (auto &r : read.photos) {
            Member &m = r.first;
            const bool rewritten =
                context_.tool && ExifToolService::metadataPlace(m.temp, control_.rawMetadata).writeTo == m.temp;
            if (!rewritten) {
                m.copyHash = m.hash;
            } else if (std::optional<QByteArray> written = ImportIndex::hashOfCopy(m.temp, m.hash, m.scanLength)) {
                m.copyHash = *written;
            } else {
                out.noteFailure(trc("CopyRun", "Copy failed for %1: its copy cannot be read back").arg(m.source));
                out.failed = true;
                return;
            }
        }
    }

    // The shot's copies take their names, each recorded and indexed; whatever is not made final goes.
    void placeShotCopy(size_t s, ShotCopy &shot) {
        cardCompanions_.push_back(shot.cardCompanions);
        for (const auto &[source, held] : shot.heldBefore)
            for (int d : held) held_[source].insert(d);
        result_.warnings << shot.warnings;
        result_.alreadyImported += shot.imported;
        result_.metadataWrites += shot.writes;
        for (auto &f : shot.fields) result_.fields.push_back(std::move(f));
        for (auto &f : shot.tagsFound) result_.tagsFound.push_back(std::move(f));
        if (shot.geotag && !shot.members.empty()) {  // (a shot already imported is not written)
            result_.geotags.push_back(*shot.geotag);
            result_.geotagPlan = control_.geotag;
        }
        bothSidecars_.insert(bothSidecars_.end(), shot.bothSidecars.begin(), shot.bothSidecars.end());
        bytesDone_ += shot.bytes;
        position_ += int(shots_[s].members.size());
        int placedMembers = 0;
        // A shot whose every photo has the bytes of one this run copied before it is not copied
        // again: the first in the batch keeps the copy, whichever worker read it first.
        if (!shot.members.empty() && std::all_of(shot.members.begin(), shot.members.end(),
                                                 [&](const Member &m) { return copiedHere_.contains(m.hash); })) {
            for (const Member &m : shot.members) {
                const QString twin = copiedHere_.value(m.hash);
                result_.warnings
                    << trc("CopyRun", "Skipped %1: same as %2 on this card").arg(m.source, QFileInfo(twin).fileName());
                held_[m.source] = held_.value(twin);
            }
            shot.imported += int(shot.members.size());
            result_.sameOnCard += int(shot.members.size());
            for (const Member &m : shot.members) QFile::remove(m.temp);
            for (const SidecarCopy &c : shot.sidecars) QFile::remove(c.temp);
            shot.members.clear();
        }
        if (!shot.members.empty()) {
            QStringList temps;
            for (const Member &m : shot.members) temps << m.temp;
            ShotPlacement placement;
            placement.files = temps;
            placement.base = shot.base;
            placement.failure = trc("CopyRun", "Copy failed for %1").arg(shot.namerName);
            placement.keptNames = trc("CopyRun", "nothing of the shot was copied");
            placement.shown = [&](const QString &temp) {
                for (const Member &x : shot.members)
                    if (x.temp == temp) return x.source;
                for (const SidecarCopy &c : shot.sidecars)
                    if (c.temp == temp) return c.source;
                return temp;
            };
            // Each file as recorded: where it came from (a photo or sidecar of the card, or itself
            // for a sidecar the write made) and the hashes of what was read and of the copy.
            placement.operationOf = [&](const ShotMove &m) {
                for (const Member &x : shot.members)
                    if (x.temp == m.from)
                        return ApplyOperation{x.source, m.to, ApplyOperation::Kind::copy, x.hash, x.copyHash};
                const std::optional<QByteArray> hashed = ImportIndex::hashOfFile(m.from);
                // Not noted, it cannot be told unchanged: undo keeps it rather than guess.
                if (!hashed)
                    result_.warnings << trc("CopyRun",
                                            "What the copy %1 holds could not be noted, so undo will keep it (undo "
                                            "--force removes it)")
                                            .arg(m.to);
                const QByteArray written = hashed.value_or(QByteArray());
                for (const SidecarCopy &c : shot.sidecars)
                    if (c.temp == m.from)
                        return ApplyOperation{c.source, m.to, ApplyOperation::Kind::copy, c.hash, written};
                return ApplyOperation{m.to, m.to, ApplyOperation::Kind::copy, {}, written};
            };
            placement.record = [this](const std::vector<ApplyOperation> &ops) { return record(ops); };
            const PlacedShot placed = placeShot(files_, placement);
            result_.warnings << placed.warnings;
            for (const ApplyOperation &op : placed.moved) {
                if (std::any_of(shot.members.begin(), shot.members.end(),
                                [&](const Member &x) { return x.source == op.originalPath; })) {
                    try {
                        index_->add({op.sourceHash, op.newPath, op.copyHash});
                    } catch (const std::exception &e) {
                        result_.warnings << errorText(e);
                    }
                    {
                        std::lock_guard lock(copiedMutex_);
                        copiedHere_.insert(op.sourceHash, op.originalPath);
                    }
                    ++placedMembers;
                    ++result_.copied;
                    ++result_.processed;
                    result_.pathUpdates.set(op.originalPath, op.newPath);
                }
                held_[op.originalPath].insert(0);
                result_.operations.push_back(op);
                if (control_.photoDone) control_.photoDone(op);
            }
            if (!placed.moved.empty()) finalFolders_.insert(shot.folder);
            for (const Member &m : shot.members) QFile::remove(m.temp);
            for (const SidecarCopy &c : shot.sidecars) QFile::remove(c.temp);
            backUp(shot, placed.moved);
        }
        for (const ShotCopy::Fill &fill : shot.fills) backUpFromArchive(fill);
        // Why what is not everywhere is not: the shot's first failure.
        if (!shot.failure.isEmpty())
            for (int i : shots_[s].members)
                if (!why_.contains(batch_[size_t(i)].path)) why_.insert(batch_[size_t(i)].path, shot.failure);
        // Every photo of the shot that is neither copied nor found imported could not be copied.
        result_.failedCopies += int(shots_[s].members.size()) - placedMembers - shot.imported;
        if (in_.progress)
            in_.progress({position_, int(batch_.size()), batch_[size_t(shots_[s].members.front())].path, bytesDone_,
                          bytesTotal_});
    }

    // The shot's files, as placed in the first destination, into each backup that lacks them: a
    // photo into those that lack it, its sidecars and companions into those that lack any photo of
    // the shot.
    void backUp(const ShotCopy &shot, const std::vector<ApplyOperation> &placed) {
        if (backups_.empty()) return;
        QList<int> shotBackups;
        for (const Member &m : shot.members)
            for (int b : m.backups)
                if (!shotBackups.contains(b)) shotBackups << b;
        for (const ApplyOperation &op : placed) {
            const auto member = std::find_if(shot.members.begin(), shot.members.end(),
                                             [&](const Member &m) { return m.source == op.originalPath; });
            const bool isMember = member != shot.members.end();
            for (int b : isMember ? member->backups : shotBackups) backUpFile(op.newPath, op, size_t(b), isMember);
        }
    }

    // A photo copied into the first destination by an earlier run, into the backups that lack it,
    // from that copy (checked as written when it was found), with its sidecars and companions there.
    void backUpFromArchive(const ShotCopy::Fill &fill) {
        const QString copy = fill.archived.copy;
        const ApplyOperation photo{fill.source, copy, ApplyOperation::Kind::copy, fill.archived.hash,
                                   fill.archived.copyHash};
        // Beside it, what goes with it: recorded as the run's own, removed by undo while unchanged.
        std::vector<ApplyOperation> beside;
        const auto isFile = [&](const QString &p) { return files_.isFile(p); };
        for (const CompanionMove &c :
             companionMoves({copy}, pathtext::withoutExtension(pathtext::baseName(copy)), isFile))
            if (const std::optional<QByteArray> hash = ImportIndex::hashOfFile(c.from))
                beside.push_back({{}, c.from, ApplyOperation::Kind::copy, {}, *hash});
        for (int b : fill.backups) {
            if (!backUpFile(copy, photo, size_t(b), true)) continue;
            for (const ApplyOperation &op : beside) backUpFile(op.newPath, op, size_t(b), false);
        }
    }

    // One file of the first destination (`from`) into backup `b` under the same name below it:
    // copied under a temporary name, read back from the disk and compared, recorded, then named.
    // `op` is how the file is recorded in the first destination; the backup's copy is recorded
    // alike (a file with no original of its own, as its own original). A photo is indexed.
    bool backUpFile(const QString &from, const ApplyOperation &op, size_t b, bool photo) {
        Backup &backup = backups_[b];
        const QString target = backup.root + from.mid(destination_.size());
        const QString folder = QFileInfo(target).path();
        const QString original = op.originalPath.isEmpty() || op.originalPath == op.newPath ? target : op.originalPath;
        const auto fail = [&](const QString &why) {
            result_.warnings << trc("CopyRun", "Backup failed for %1 into %2: %3")
                                    .arg(pathtext::baseName(original == target ? from : original), backup.root, why);
            if (original != target) why_.insert(original, why);
            return false;
        };
        if (!prepareFolder(folder, backup.root, backup.usedFolders))
            return fail(trc("CopyRun", "the folder %1 cannot be made").arg(folder));
        const QString temp = folder + u'/' + kPartPrefix +
                             QString::number(QRandomGenerator::global()->generate64(), 36) +
                             pathtext::extension(pathtext::baseName(target));
        QString error;
        if (!files_.copyFile(from, temp, &error)) return fail(error);
        copyModified(from, temp);
        const ApplyOperation copy{original, target, ApplyOperation::Kind::copy, op.sourceHash, op.copyHash};
        if (!record(copy)) {
            QFile::remove(temp);
            return fail(trc("CopyRun", "it cannot be recorded for undo"));
        }
        const RenameOutcome named = files_.rename(temp, target, &error);
        if (named != RenameOutcome::renamed) {
            QFile::remove(temp);
            return fail(named == RenameOutcome::targetExists
                            ? trc("CopyRun", "another file is named %1 there").arg(pathtext::baseName(target))
                            : error);
        }
        finalFolders_.insert(folder);
        result_.operations.push_back(copy);
        if (photo && !op.sourceHash.isEmpty()) {
            try {
                backup.index->add({op.sourceHash, target, op.copyHash});
            } catch (const std::exception &e) {
                result_.warnings << errorText(e);
            }
        }
        held_[original].insert(int(b) + 1);
        if (control_.photoDone) control_.photoDone(copy);
        return true;
    }

    // Where each photo of the batch and what travelled with it is now.
    CardAccount account() const {
        CardAccount out;
        out.destinations = roots();
        const auto place = [&](const QString &path, CardFile::Kind kind, const QSet<int> &held) {
            CardFile file{path, kind, {}, {}, {}};
            for (int d = 0; d < int(out.destinations.size()); ++d)
                (held.contains(d) ? file.in : file.missing) << out.destinations.at(d);
            if (!file.missing.isEmpty()) file.why = why_.value(path, trc("CopyRun", "the copy stopped before it"));
            out.files.push_back(std::move(file));
        };
        for (size_t s = 0; s < shots_.size(); ++s) {
            QSet<int> shotHeld;  // what every photo of the shot is in
            bool first = true;
            for (int i : shots_[s].members) {
                const QSet<int> held = held_.value(batch_[size_t(i)].path);
                place(batch_[size_t(i)].path, CardFile::Kind::media, held);
                shotHeld = first ? held : shotHeld & held;
                first = false;
            }
            if (s < cardCompanions_.size())
                for (const QString &c : cardCompanions_[s])
                    place(c, CardFile::Kind::companion, held_.contains(c) ? held_.value(c) & shotHeld : shotHeld);
        }
        return out;
    }

    // Each copy and folder is in the journal before it is made (workers record too).
    bool record(const ApplyOperation &op) { return record(std::vector<ApplyOperation>{op}); }
    bool record(const std::vector<ApplyOperation> &ops) {
        std::lock_guard lock(journalMutex_);
        if (recordFailed_) return false;
        try {
            journal_->record(ops);
            for (const ApplyOperation &op : ops)
                if (op.kind != ApplyOperation::Kind::copy) folderOps_.push_back(op);
            return true;
        } catch (const std::exception &e) {
            recordError_ = trc("CopyRun", "Undo log could not be written: %1; the copy stopped").arg(errorText(e));
            recordFailed_ = true;
            return false;
        }
    }

    BatchApplyResult finish() {
        result_.account = account();
        if (!recordError_.isEmpty()) result_.warnings << recordError_;
        if (!bothSidecars_.empty()) result_.warnings << bothSidecarsWarning(bothSidecars_);
        for (const QString &folder : finalFolders_) syncFolder(folder);
        index_->flush();
        for (Backup &b : backups_) b.index->flush();
        if (stopping_ || recordFailed_) result_.stopped = true;
        // A run that copied nothing (all imported before, or every copy failed) leaves no record for
        // undo to take, nor the folders it made.
        if (result_.operations.empty()) {
            for (auto it = folderOps_.rbegin(); it != folderOps_.rend(); ++it)
                if (it->kind == ApplyOperation::Kind::createdFolder) QDir().rmdir(it->newPath);
            journal_->discard();
            return std::move(result_);
        }
        try {
            std::vector<ApplyOperation> recorded = folderOps_;
            recorded.insert(recorded.end(), result_.operations.begin(), result_.operations.end());
            journal_->finish(recorded);
        } catch (const std::exception &e) {
            result_.warnings << trc("CopyRun", "Undo log could not be written: %1").arg(errorText(e));
        }
        return std::move(result_);
    }

    const RunInputs &in_;
    const ApplyControl &control_;
    const CopyContext &context_;
    const RunNaming naming_;
    DiskSpace disk_;
    FileSpace &files_;
    std::optional<SharedWrites> writes_;  // the shots' workers share ExifTool commands
    bool takenFromExif_ = false;
    QString destination_;
    QStringList madeAbove_;
    std::optional<ImportIndex> index_;
    bool md5Hashes_ = false;  // an index knows photos by the MD5 hashes of earlier versions
    std::unique_ptr<ApplyJournal> journal_;
    std::vector<PhotoItem> batch_;  // from the card, never resized once the shots run
    std::vector<Shot> shots_;
    std::vector<qint64> sizes_;
    qint64 bytesTotal_ = 0, bytesDone_ = 0;
    int position_ = 0;
    BatchApplyResult result_;
    std::vector<QStringList> bothSidecars_;
    QSet<QString> finalFolders_;
    QHash<QByteArray, QString> copiedHere_;  // each photo copied by this run, by its bytes' hash
    std::mutex copiedMutex_;                 // for the workers' reads of copiedHere_
    bool stopping_ = false;
    // Shared with the workers.
    std::mutex journalMutex_, folderMutex_;
    std::atomic<bool> recordFailed_ = false;
    QString recordError_;
    std::vector<ApplyOperation> folderOps_;  // the folders the copies went into
    QSet<QString> usedFolders_;              // folders recorded for this run
    Buffers buffers_;
    // The backups, with what the first destination has.
    struct Backup {
        QString root;
        QStringList madeAbove;
        std::unique_ptr<ImportIndex> index;
        QSet<QString> usedFolders;
    };
    std::vector<Backup> backups_;
    // For the account: the destinations (0 the first, 1 + a backup's index) holding each file of
    // the card, why one is missing somewhere, and each placed shot's sidecars and companions.
    QHash<QString, QSet<int>> held_;
    QHash<QString, QString> why_;
    std::vector<QStringList> cardCompanions_;
};

}  // namespace

BatchApplyResult copyInto(const RunInputs &inputs, const CopyContext &context, const QList<PhotoItem> &photos) {
    return CopyRun(inputs, context).run(photos);
}

QString CopyPace::text(qint64 bytesDone, qint64 bytesTotal, int photosDone, qint64 elapsedMs) {
    const auto mb = [](qint64 bytes) { return QString::number(double(bytes) / 1e6, 'f', 1); };
    const QString text = trc("CopyRun", "%1 MB of %2 MB").arg(mb(bytesDone), mb(bytesTotal));
    if (firstBytes_ < 0) {
        if (bytesDone > 0) {
            firstBytes_ = bytesDone;
            firstMs_ = elapsedMs;
            firstPhotos_ = photosDone;
        }
        return text;
    }
    constexpr int kPhotosForAPace = 3;
    const qint64 ms = elapsedMs - firstMs_, bytes = bytesDone - firstBytes_;
    if (photosDone - firstPhotos_ >= kPhotosForAPace && ms >= 1000 && bytes > 0 && bytesDone < bytesTotal) {
        const qint64 seconds = qint64(double(ms) * double(bytesTotal - bytesDone) / double(bytes) / 1000.0);
        if (seconds < 60)
            return trc("CopyRun", "%1 MB of %2 MB, about %3 s left")
                .arg(mb(bytesDone), mb(bytesTotal), QString::number(std::max<qint64>(1, seconds)));
        return trc("CopyRun", "%1 MB of %2 MB, about %3 min left")
            .arg(mb(bytesDone), mb(bytesTotal), QString::number((seconds + 30) / 60));
    }
    return text;
}
