#include "services/apply/copy_run.h"

#include "models/capture_time.h"
#include "models/photo_files.h"
#include "models/shots.h"
#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/folder_lock.h"
#include "platform/posix_files.h"
#include "services/apply/apply_journal.h"
#include "services/apply/file_space.h"
#include "services/apply/import_index.h"
#include "services/apply/shot_placement.h"
#include "services/exiftool/exiftool_service.h"
#include "services/exiv2_reader.h"
#include "utils/rename_pattern.h"
#include "utils/shot_names.h"
#include "utils/text.h"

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
    std::vector<std::pair<QString, OrderedMap>> fields, tagsFound;
    std::vector<QStringList> bothSidecars;  // of a photo with a sidecar under each name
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
        const std::optional<MetadataRequest> &request = context_.request;
        // When all that is read is the time taken, a photo's own EXIF that records it answers for
        // ExifTool: it is the first place believed (a RAW may have a sidecar believed first, so RAW
        // files are still read by ExifTool), and a photo copied is in memory anyway.
        takenFromExif_ = request && !request->everything && request->lookups.isEmpty() &&
                         !(control_.correctDates && control_.clockShift != 0) &&
                         std::all_of(request->tags.begin(), request->tags.end(),
                                     [](const QString &tag) { return captureTimeTags().contains(tag); });
    }

    BatchApplyResult run(const QList<PhotoItem> &photos) {
        prepareDestination();
        auto locks = context_.lock({destination_});
        if (!locks) {
            removeMadeAbove();
            result_.stopped = true;
            return std::move(result_);
        }
        // Read after the recovery, which notes the copies of a killed run.
        index_.emplace(context_.documents, destination_, &result_.warnings);
        // A photo already inside the destination is not copied into it again.
        QStringList cards;
        for (const PhotoItem &photo : photos) {
            if (isInside(photo.path, destination_)) {
                result_.warnings
                    << QStringLiteral("Skipped %1: it lies inside the destination %2").arg(photo.path, destination_);
                continue;
            }
            batch_.push_back(photo);
            cards << photo.path;
        }
        try {
            journal_ = std::make_unique<ApplyJournal>(context_.documents, in_.metadataTemplate.name(),
                                                      in_.convention.name(), foldersToLock(cards), destination_);
        } catch (const std::exception &e) {
            removeMadeAbove();
            throw StateError(
                QStringLiteral("The copy cannot be recorded for undo, so nothing was copied: %1").arg(errorText(e)));
        }
        for (const QString &f : madeAbove_) record({f, f, ApplyOperation::Kind::createdFolder});
        shots_ = groupIntoShots(cards, control_.keepPairsTogether);
        for (const PhotoItem &photo : batch_) {
            sizes_.push_back(std::max<qint64>(0, QFileInfo(photo.path).size()));
            bytesTotal_ += sizes_.back();
        }
        copyShots();
        return finish();
    }

private:
    // The destination as the file system knows it, made with the folders above it.
    void prepareDestination() {
        destination_ = canonicalDestination(control_.copyTo);
        // The folders made for the destination itself are the run's too.
        for (QString f = destination_; !f.isEmpty() && !QFileInfo::exists(f); f = QFileInfo(f).path()) {
            madeAbove_.prepend(f);
            if (f == QFileInfo(f).path()) break;
        }
        if (!QDir().mkpath(destination_)) {
            removeMadeAbove();
            throw StateError(QStringLiteral("The folder %1 cannot be made, so nothing was copied").arg(destination_));
        }
        if (!QFileInfo(destination_).isWritable()) {
            removeMadeAbove();
            throw StateError(
                QStringLiteral("The folder %1 cannot be written, so nothing was copied").arg(destination_));
        }
    }
    // A run refused after they were made leaves none of them behind.
    void removeMadeAbove() {
        for (auto it = madeAbove_.rbegin(); it != madeAbove_.rend(); ++it) QDir().rmdir(*it);
    }

    // Shots are prepared a few ahead, twice as many at once as ExifTool runs processes (while some
    // wait on the disk, the others keep ExifTool busy); each is made final in order, so names and
    // numbers come as in a rename.
    void copyShots() {
        const size_t width = size_t(std::max(1, context_.tool ? context_.tool->processCount() : 2));
        std::deque<std::future<ShotCopy>> running;
        size_t next = 0;
        for (size_t s = 0; s < shots_.size() && !recordFailed_; ++s) {
            while (next < shots_.size() && running.size() < 2 * width + 1 && !stopping_) {
                if (control_.stopRequested && control_.stopRequested()) {
                    stopping_ = true;
                    break;
                }
                running.push_back(std::async(std::launch::async, [this, n = next++] { return prepareShot(n); }));
            }
            if (running.empty()) break;
            ShotCopy shot = running.front().get();
            running.pop_front();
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
                out.warnings << QStringLiteral("File not found: %1").arg(batch_[size_t(i)].path);
        }
        if (present.empty()) return out;
        Read read;
        read.back = buffers_.take();
        const auto giveBack = qScopeGuard([&] {
            for (auto &r : read.photos) buffers_.give(std::move(r.second));
            buffers_.give(std::move(read.back));
        });
        readShot(present, read, out);
        readMetadata(present, read);
        const PhotoItem &namer = batch_[size_t(present.front())];
        const ShotName named = naming_.name(namer, qint64(s) + 1, in_.clock(), &out.warnings);
        out.namerName = namer.fileName;
        out.base = named.base;
        out.folder = named.folder.isEmpty() ? destination_ : destination_ + u'/' + named.folder;
        claim(read, out);
        if (read.photos.empty()) return out;
        if (!prepareFolder(out.folder)) {
            out.warnings
                << QStringLiteral("Copy failed for %1: the folder %2 cannot be made").arg(namer.fileName, out.folder);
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
    // memory and compared with what the copy reads back (into `back`).
    struct Read {
        std::vector<std::pair<Member, QByteArray>> photos;
        QByteArray back;
    };

    void readShot(const std::vector<int> &present, Read &read, ShotCopy &out) {
        for (int i : present) {
            Member m{i, batch_[size_t(i)].path, {}, sizes_[size_t(i)], {}};
            QByteArray bytes = buffers_.take();
            if (!posix_files::readFileInto(m.source, bytes)) {
                out.warnings << (files_.isPhoto(m.source)
                                     ? QStringLiteral("Copy failed for %1: it cannot be read").arg(m.source)
                                     : QStringLiteral("File not found: %1").arg(m.source));
                out.failed = true;
                buffers_.give(std::move(bytes));
                continue;
            }
            m.hash = ImportIndex::hashOf(bytes, &m.scanLength);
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
            if (takenFromExif_ && !photo_files::isRawName(photo.fileName)) {
                const auto bytes = std::find_if(read.photos.begin(), read.photos.end(),
                                                [&](const auto &r) { return r.first.index == i; });
                if (bytes != read.photos.end())
                    if (const std::optional<QString> taken = exiv2_reader::timeTaken(bytes->second);
                        taken && parseExifDateTime(*taken).isValid()) {
                        photo.fullMetadata.set(QStringLiteral("EXIF:DateTimeOriginal"), *taken);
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

    // A photo is already imported while a copy of it is there as written: it is not copied again.
    // (Two photos of the card with the same bytes are both copied here; the placement keeps one.)
    void claim(Read &read, ShotCopy &out) {
        for (size_t k = read.photos.size(); k-- > 0;) {
            if (!index_->find(read.photos[k].first.hash)) continue;
            ++out.imported;
            buffers_.give(std::move(read.photos[k].second));
            read.photos.erase(read.photos.begin() + std::ptrdiff_t(k));
        }
    }

    // Makes (or notes) a copy's folder, each level recorded before it is made.
    bool prepareFolder(const QString &folder) {
        std::lock_guard lock(folderMutex_);
        if (usedFolders_.contains(folder)) return true;
        QStringList missing;
        for (QString f = folder; f != destination_ && !QFileInfo::exists(f); f = QFileInfo(f).path())
            missing.prepend(f);
        if (missing.isEmpty() && !record({folder, folder, ApplyOperation::Kind::usedFolder})) return false;
        for (const QString &f : missing)
            if (!record({f, f, ApplyOperation::Kind::createdFolder}) || !QDir().mkdir(f)) return false;
        usedFolders_.insert(folder);
        return true;
    }

    // Each photo written from memory under the temporary base, and read back as it was read; then
    // the photos' own sidecars, which travel with them.
    void copyToTemps(const QString &tempBase, Read &read, ShotCopy &out) {
        for (auto &[m, bytes] : read.photos) {
            const QString temp = tempBase + pathtext::extension(pathtext::baseName(m.source));
            QString error;
            if (!writeNewFile(temp, bytes, &error)) {
                out.warnings << QStringLiteral("Copy failed for %1: %2").arg(m.source, error);
                out.failed = true;
                return;
            }
            m.temp = temp;
            if (!files_.readBack(temp, read.back) || read.back != bytes) {
                out.warnings << QStringLiteral(
                                    "Copy failed for %1: the copy does not read back as the photo, so it was removed")
                                    .arg(m.source);
                out.failed = true;
                return;
            }
        }
        QStringList sources;
        for (const auto &r : read.photos) sources << r.first.source;
        const auto isFile = [&](const QString &p) { return files_.isFile(p); };
        for (const CompanionMove &c : sidecarMoves(sources, QFileInfo(tempBase).fileName(), isFile)) {
            const QString temp = out.folder + u'/' + QFileInfo(c.to).fileName();
            std::optional<QByteArray> bytes = posix_files::readFile(c.from);
            QString error;
            if (!bytes || !writeNewFile(temp, *bytes, &error)) {
                out.warnings << QStringLiteral("Copy failed for %1: %2")
                                    .arg(c.from, bytes ? error : QStringLiteral("it cannot be read"));
                out.failed = true;
                return;
            }
            out.sidecars.push_back({c.from, temp, ImportIndex::hashOf(*bytes)});
        }
    }

    // The template into each copy (its warnings named by the photo, not the temporary copy), the
    // photo's time kept, and the copy synced: what the final name will hold is on the disk first.
    void writeCopies(const QString &tempBase, const ShotName &named, Read &read, ShotCopy &out) {
        const OrderedMap found = naming_.tagsFound(batch_[size_t(read.photos.front().first.index)]);
        for (auto &[m, bytes] : read.photos) {
            const PhotoItem &photo = batch_[size_t(m.index)];
            const OrderedMap fields = naming_.fields(photo, named, named.base);
            out.fields.emplace_back(photo.path, fields);
            if (!found.isEmpty()) out.tagsFound.emplace_back(photo.path, found);
            if (!context_.tool) continue;
            const QString asPhoto = pathtext::withoutExtension(photo.path);
            try {
                // The temporary copy is ours alone: replaced by the written one.
                MetadataWriteResult written =
                    context_.tool->writeMetadata(m.temp, context_.strategy, fields, control_.rawMetadata, true);
                if (written.writes > 0) ++out.writes;
                for (QString w : written.warnings) out.warnings << w.replace(tempBase, asPhoto);
                if (!written.bothSidecars.isEmpty())
                    out.bothSidecars.push_back(written.bothSidecars.replaceInStrings(tempBase, asPhoto));
            } catch (const std::exception &e) {
                out.warnings << QStringLiteral("Metadata write failed for %1: %2").arg(photo.fileName, errorText(e));
            }
            copyModified(m.source, m.temp);
            if (!syncFile(m.temp)) {
                out.warnings << QStringLiteral("Copy failed for %1: %2").arg(m.source, posix_files::systemError());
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
                out.warnings << QStringLiteral("Copy failed for %1: its copy cannot be read back").arg(m.source);
                out.failed = true;
                return;
            }
        }
    }

    // The shot's copies take their names, each recorded and indexed; whatever is not made final goes.
    void placeShotCopy(size_t s, ShotCopy &shot) {
        result_.warnings << shot.warnings;
        result_.alreadyImported += shot.imported;
        result_.metadataWrites += shot.writes;
        for (auto &f : shot.fields) result_.fields.push_back(std::move(f));
        for (auto &f : shot.tagsFound) result_.tagsFound.push_back(std::move(f));
        bothSidecars_.insert(bothSidecars_.end(), shot.bothSidecars.begin(), shot.bothSidecars.end());
        bytesDone_ += shot.bytes;
        position_ += int(shots_[s].members.size());
        int placedMembers = 0;
        // A shot whose every photo has the bytes of one this run copied before it is not copied
        // again: the first in the batch keeps the copy, whichever worker read it first.
        if (!shot.members.empty() && std::all_of(shot.members.begin(), shot.members.end(),
                                                 [&](const Member &m) { return copiedHere_.contains(m.hash); })) {
            for (const Member &m : shot.members)
                result_.warnings << QStringLiteral("Skipped %1: it is the same photo as %2, copied by this run")
                                        .arg(m.source, copiedHere_.value(m.hash));
            shot.imported += int(shot.members.size());
            result_.alreadyImported += int(shot.members.size());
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
            placement.failure = QStringLiteral("Copy failed for %1").arg(shot.namerName);
            placement.keptNames = QStringLiteral("nothing of the shot was copied");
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
                    result_.warnings << QStringLiteral(
                                            "What the copy %1 holds could not be noted, so undo will keep it (undo "
                                            "--force removes it)")
                                            .arg(m.to);
                const QByteArray written = hashed.value_or(QByteArray());
                for (const SidecarCopy &c : shot.sidecars)
                    if (c.temp == m.from)
                        return ApplyOperation{c.source, m.to, ApplyOperation::Kind::copy, c.hash, written};
                return ApplyOperation{m.to, m.to, ApplyOperation::Kind::copy, {}, written};
            };
            placement.record = [this](const ApplyOperation &op) { return record(op); };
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
                    copiedHere_.insert(op.sourceHash, op.originalPath);
                    ++placedMembers;
                    ++result_.copied;
                    ++result_.processed;
                    result_.pathUpdates.set(op.originalPath, op.newPath);
                }
                result_.operations.push_back(op);
                if (control_.photoDone) control_.photoDone(op);
            }
            if (!placed.moved.empty()) finalFolders_.insert(shot.folder);
            for (const Member &m : shot.members) QFile::remove(m.temp);
            for (const SidecarCopy &c : shot.sidecars) QFile::remove(c.temp);
        }
        // Every photo of the shot that is neither copied nor found imported could not be copied.
        result_.failedCopies += int(shots_[s].members.size()) - placedMembers - shot.imported;
        if (in_.progress)
            in_.progress({position_, int(batch_.size()), batch_[size_t(shots_[s].members.front())].path, bytesDone_,
                          bytesTotal_});
    }

    // Each copy and folder is in the journal before it is made (workers record too).
    bool record(const ApplyOperation &op) {
        std::lock_guard lock(journalMutex_);
        if (recordFailed_) return false;
        try {
            journal_->record(op);
            if (op.kind != ApplyOperation::Kind::copy) folderOps_.push_back(op);
            return true;
        } catch (const std::exception &e) {
            recordError_ = QStringLiteral("Undo log could not be written: %1; the copy stopped").arg(errorText(e));
            recordFailed_ = true;
            return false;
        }
    }

    BatchApplyResult finish() {
        if (!recordError_.isEmpty()) result_.warnings << recordError_;
        if (!bothSidecars_.empty()) result_.warnings << bothSidecarsWarning(bothSidecars_);
        for (const QString &folder : finalFolders_) syncFolder(folder);
        index_->flush();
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
            result_.warnings << QStringLiteral("Undo log could not be written: %1").arg(errorText(e));
        }
        return std::move(result_);
    }

    const RunInputs &in_;
    const ApplyControl &control_;
    const CopyContext &context_;
    const RunNaming naming_;
    DiskSpace disk_;
    FileSpace &files_;
    bool takenFromExif_ = false;
    QString destination_;
    QStringList madeAbove_;
    std::optional<ImportIndex> index_;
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
    bool stopping_ = false;
    // Shared with the workers.
    std::mutex journalMutex_, folderMutex_;
    std::atomic<bool> recordFailed_ = false;
    QString recordError_;
    std::vector<ApplyOperation> folderOps_;  // the folders the copies went into
    QSet<QString> usedFolders_;              // folders recorded for this run
    Buffers buffers_;
};

}  // namespace

BatchApplyResult copyInto(const RunInputs &inputs, const CopyContext &context, const QList<PhotoItem> &photos) {
    return CopyRun(inputs, context).run(photos);
}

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
