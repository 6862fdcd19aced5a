/*
 * Keeps the user's working list of photos as one state value: a change copies the current state,
 * alters the copy and hands it to setState. Picked, dropped and directly given files all pass
 * through addPaths, which lists them with a placeholder first and then has their metadata read in
 * chunks on a background pool. Results are matched to list entries by path, since the list may
 * change while a read is under way. Code that uses the state after a co_await first tests a
 * QPointer, because the controller may be destroyed during the wait.
 */
#include "features/photo_browser/application/photo_browser_controller.h"

#include "models/shots.h"

#include "platform/errors.h"
#include "services/exif_reader_service.h"
#include "services/file_selection_service.h"
#include "utils/background.h"
#include "utils/text.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <deque>

QList<PhotoItem> PhotoBrowserState::selectedPhotos() const {
    QList<PhotoItem> out;
    for (const auto &p : photos)
        if (p.isSelected) out << p;
    return out;
}

// An absent optional keeps the present value, so a change names just the fields it touches.
// Absence therefore cannot mean "set to nothing", which is what the two clear flags are for; they
// are applied after the values and win if a change carries both.
PhotoBrowserState PhotoBrowserState::copyWith(const PhotoBrowserChanges &c) const {
    PhotoBrowserState s = *this;
    if (c.photos) s.photos = *c.photos;
    if (c.isLoading) s.isLoading = *c.isLoading;
    if (c.isDragging) s.isDragging = *c.isDragging;
    if (c.focusedPhotoPath) s.focusedPhotoPath = c.focusedPhotoPath;
    if (c.clearFocus) s.focusedPhotoPath.reset();
    if (c.errorMessage) s.errorMessage = c.errorMessage;
    if (c.clearError) s.errorMessage.reset();
    return s;
}

bool PhotoBrowserController::isSupportedImage(const QString &path) {
    return FileSelectionService::isSupportedImage(path);
}

// onError and keepPairsTogether may be empty functions and are tested before they are called. The
// file service and the reader are used without a test, so both must be set.
PhotoBrowserController::PhotoBrowserController(std::shared_ptr<FileSelectionService> files,
                                               std::shared_ptr<ExifReaderService> reader, ErrorCallback onError,
                                               std::function<bool()> keepPairsTogether)
    : files_(std::move(files)),
      reader_(std::move(reader)),
      onError_(std::move(onError)),
      keepPairsTogether_(std::move(keepPairsTogether)) {}

QCoro::Task<> PhotoBrowserController::addPaths(QStringList paths) {
    // Starts with the paths already in the list, so photos listed earlier are skipped too. Paths
    // are compared as exact text, including letter case.
    QSet<QString> listed;
    for (const auto &p : state().photos) listed.insert(p.path);
    QStringList added;
    for (const QString &path : paths) {
        // A path given twice in one call is added once.
        if (listed.contains(path) || !isSupportedImage(path)) continue;
        listed.insert(path);
        added << path;
    }
    // With nothing new the state stays untouched, including an earlier error message.
    if (added.isEmpty()) co_return;

    QList<PhotoItem> photos = state().photos;
    photos.reserve(photos.size() + added.size());
    const OrderedMap placeholder{{QStringLiteral("Status"), kPlaceholderStatus}};  // shared by the new items
    for (const QString &path : added) photos << PhotoItem{path, pathtext::baseName(path), placeholder, {}, false};
    // The photos appear before their metadata is read. A present focus is kept: with b.jpg
    // focused, adding c.jpg leaves it on b.jpg, while with no focus it goes to c.jpg.
    setState(state().copyWith({.photos = photos,
                               .isLoading = true,
                               .focusedPhotoPath = state().focusedPhotoPath.value_or(added.first()),
                               .clearError = true}));
    QPointer<QObject> alive(this);
    auto loading = loadMetadataInOrder(added);
    co_await loading;
    if (alive) setState(state().copyWith({.isLoading = false}));
}

QCoro::Task<> PhotoBrowserController::loadMetadataInOrder(QStringList paths) {
    // Several runs of photos are read at once (as many as ExifTool runs processes); each result
    // lands in the list in the order of the paths, as if they were read one after another.
    const int width = reader_->parallelism();
    const QList<QStringList> chunks = ExifReaderService::readingChunks(paths, width);
    // Each future is kept with its paths, because landMetadata pairs outcomes and paths by index.
    std::deque<std::pair<QStringList, QFuture<std::vector<Outcome<MetadataRead>>>>> running;
    qsizetype next = 0;
    // Goes on until the last started chunk has landed; testing the unstarted chunks alone would
    // lose the reads still running. parallelism() must be at least 1, as front() below relies on
    // the inner loop having started something.
    while (next < chunks.size() || !running.empty()) {
        // Keeps up to twice the width in the queue, so the next chunk is waiting when a read ends.
        // With a width of 4 and 20 chunks, 0 to 7 start at once, and 8 starts after chunk 0 has
        // landed, even if chunk 3 was finished first.
        while (next < chunks.size() && running.size() < static_cast<size_t>(2 * width)) {
            running.emplace_back(chunks.at(next), readMetadata(chunks.at(next)));
            ++next;
        }
        // Moved into locals before pop_front destroys the entry.
        auto [chunk, reading] = std::move(running.front());
        running.pop_front();
        QPointer<QObject> alive(this);
        const auto outcomes = co_await reading;
        if (!alive) co_return;  // the list has gone with the program
        landMetadata(chunk, outcomes);
    }
}

QFuture<std::vector<Outcome<PhotoBrowserController::MetadataRead>>> PhotoBrowserController::readMetadata(
    const QStringList &paths) const {
    // The task holds its own reference to the reader and a copy of the paths, not this controller,
    // so it can finish after the controller is gone.
    auto reader = reader_;
    return QtConcurrent::run(&backgroundPool(), [reader, paths] {
        std::vector<Outcome<MetadataRead>> out;
        for (auto &read : reader->readAllMetadataBatch(paths)) {
            // A failed photo becomes an outcome without a value and does not stop the rest of its
            // chunk.
            if (read.error) {
                out.push_back({std::nullopt, read.error});
                continue;
            }
            // Must come before the next line, which moves the full metadata out. Building it here
            // also keeps that work off the thread that owns the state.
            OrderedMap summary = ExifReaderService::buildSummary(*read.value);
            out.push_back({MetadataRead{std::move(*read.value), std::move(summary)}, nullptr});
        }
        return out;
    });
}

void PhotoBrowserController::landMetadata(const QStringList &paths,
                                          const std::vector<Outcome<MetadataRead>> &outcomes) {
    // One state change for the whole run, ending as landing the photos one by one would: the notice
    // shows the last failure unless a photo read after it succeeded.
    QHash<QString, const MetadataRead *> reads;
    QStringList failures;
    // Outcome i belongs to path i, so there must be at least as many outcomes as paths; at()
    // throws otherwise. The map keeps pointers into the outcomes, which the caller holds until
    // this method returns.
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const auto &outcome = outcomes.at(static_cast<size_t>(i));
        if (outcome.error)
            failures << tr("Failed to read metadata for %1: %2")
                            .arg(pathtext::baseName(paths.at(i)), errorText(outcome.error));
        else
            reads.insert(paths.at(i), &*outcome.value);
    }
    // The list as it is now: photos may have been added, removed or renamed meanwhile.
    QList<PhotoItem> photos = state().photos;
    // Photos outside this chunk get a null pointer and stay as they are. A result whose path is no
    // longer listed is dropped.
    for (auto &p : photos) {
        if (const auto *read = reads.value(p.path))
            p = p.copyWith({.metadataSummary = read->summary, .fullMetadata = read->full});
    }
    PhotoBrowserChanges changes{.photos = photos};
    // Fail, success, fail leaves the third photo's message; fail, fail, success clears the notice,
    // though both failures still go to onError_.
    if (outcomes.empty() || !outcomes.back().error)
        changes.clearError = true;
    else
        changes.errorMessage = failures.last();
    setState(state().copyWith(changes));
    if (onError_)
        for (const QString &message : failures) onError_(message);
}

void PhotoBrowserController::setError(const QString &message) {
    setState(state().copyWith({.errorMessage = message}));
    if (onError_) onError_(message);
}

QCoro::Task<> PhotoBrowserController::addDroppedFiles(QList<QUrl> items) {
    QStringList paths;
    for (const QUrl &url : items) {
        // toLocalFile gives an empty string for a URL that is not a local file, such as a web
        // link, and the item is then skipped.
        const QString path = url.toLocalFile();
        if (!path.isEmpty() && isSupportedImage(path)) paths << path;
    }
    if (paths.isEmpty()) co_return;
    auto adding = addPaths(paths);
    co_await adding;
}

// An exception from the picker becomes an error message and the list stays as it was; an empty
// choice ends without any change.
QCoro::Task<> PhotoBrowserController::pickPhotos() {
    QStringList paths;
    try {
        paths = files_->pickPhotoPaths();
    } catch (const std::exception &e) {
        setError(tr("Could not open photo picker: %1").arg(errorText(e)));
        co_return;
    }
    if (paths.isEmpty()) co_return;
    auto adding = addPaths(paths);
    co_await adding;
}

// With IMG_1.CR2, IMG_1.JPG and IMG_2.JPG listed, asking for IMG_1.JPG returns both IMG_1 files.
// Given paths are returned even if they are not in the list.
QSet<QString> PhotoBrowserController::withShots(const QStringList &paths) const {
    QSet<QString> out(paths.begin(), paths.end());
    // Asked on each call, so a changed setting counts from the next selection.
    if (!keepPairsTogether_ || !keepPairsTogether_()) return out;
    QStringList listed;
    for (const PhotoItem &p : state().photos) listed << p.path;
    // Shot members are positions in `listed`, which has the order of the photo list. One member
    // among the given paths is enough to bring in the whole shot.
    for (const Shot &shot : groupIntoShots(listed, true, livePhotoPairs(state().photos))) {
        if (shot.members.size() < 2) continue;
        const bool touched =
            std::any_of(shot.members.begin(), shot.members.end(), [&](int i) { return out.contains(listed.at(i)); });
        if (touched)
            for (int i : shot.members) out.insert(listed.at(i));
    }
    return out;
}

void PhotoBrowserController::toggleSelection(const QString &path) {
    const auto it =
        std::find_if(state().photos.begin(), state().photos.end(), [&](const PhotoItem &p) { return p.path == path; });
    if (it == state().photos.end()) return;
    // Read before setSelected, which may replace the list the iterator points into. The clicked
    // photo decides for its whole shot: if the CR2 is selected and the JPG is not, toggling the
    // JPG leaves both selected.
    const bool select = !it->isSelected;
    setSelected({path}, select);
    setState(state().copyWith({.focusedPhotoPath = path}));
}

void PhotoBrowserController::setSelected(const QStringList &paths, bool selected) {
    const QSet<QString> chosen = withShots(paths);
    QList<PhotoItem> photos = state().photos;
    bool changed = false;
    for (auto &p : photos) {
        if (!chosen.contains(p.path) || p.isSelected == selected) continue;
        p.isSelected = selected;
        changed = true;
    }
    // No state change when the photos already are as wanted or none of the paths is listed.
    if (changed) setState(state().copyWith({.photos = photos}));
}

void PhotoBrowserController::focusPhoto(const QString &path) { setState(state().copyWith({.focusedPhotoPath = path})); }

void PhotoBrowserController::selectAllPhotos() {
    // value_or evaluates photos.first() even when there is a focus, so an empty list must be ruled
    // out here.
    if (state().photos.isEmpty()) return;
    QList<PhotoItem> photos = state().photos;
    for (auto &p : photos) p.isSelected = true;
    setState(state().copyWith(
        {.photos = photos, .focusedPhotoPath = state().focusedPhotoPath.value_or(photos.first().path)}));
}

void PhotoBrowserController::clearSelection() {
    if (state().photos.isEmpty()) return;
    QList<PhotoItem> photos = state().photos;
    for (auto &p : photos) p.isSelected = false;
    setState(state().copyWith({.photos = photos}));
}

void PhotoBrowserController::removeSelectedPhotos() {
    QList<PhotoItem> kept;
    for (const auto &p : state().photos)
        if (!p.isSelected) kept << p;
    const auto &focus = state().focusedPhotoPath;
    const bool focusRemains =
        focus && std::any_of(kept.begin(), kept.end(), [&](const PhotoItem &p) { return p.path == *focus; });
    // A focus that survives, or none at all, stays as it is. Otherwise it moves to the first photo
    // left: removing the focused b from a, b, c focuses a. With no photo left it needs clearFocus,
    // since copyWith takes an absent path as "keep".
    if (!focus || focusRemains) {
        setState(state().copyWith({.photos = kept}));
    } else if (kept.isEmpty()) {
        setState(state().copyWith({.photos = kept, .clearFocus = true}));
    } else {
        setState(state().copyWith({.photos = kept, .focusedPhotoPath = kept.first().path}));
    }
}

void PhotoBrowserController::setDragging(bool value) { setState(state().copyWith({.isDragging = value})); }

void PhotoBrowserController::clearError() { setState(state().copyWith({.clearError = true})); }

void PhotoBrowserController::applyPathUpdates(const OrderedMap &updates) {
    if (updates.isEmpty()) return;
    QList<PhotoItem> photos = state().photos;
    // Each photo is looked up once, by its old path, so an exchange works: a.jpg to b.jpg together
    // with b.jpg to a.jpg swaps the two names.
    for (auto &p : photos) {
        if (const QString *to = updates.find(p.path))
            p = p.copyWith({.path = *to, .fileName = pathtext::baseName(*to)});
    }
    PhotoBrowserChanges changes{.photos = photos};
    // The focus is stored as a path, not a position, and would point at no listed photo if it did
    // not follow the rename.
    if (state().focusedPhotoPath) {
        if (const QString *to = updates.find(*state().focusedPhotoPath)) changes.focusedPhotoPath = *to;
    }
    setState(state().copyWith(changes));
}

// Unlike addPaths, this sets no placeholder: the old metadata stays visible until each chunk's new
// results land.
QCoro::Task<> PhotoBrowserController::refreshAllMetadata() {
    QStringList paths;
    for (const auto &p : state().photos) paths << p.path;
    if (paths.isEmpty()) co_return;
    setState(state().copyWith({.isLoading = true}));
    QPointer<QObject> alive(this);
    auto loading = loadMetadataInOrder(paths);
    co_await loading;
    if (alive) setState(state().copyWith({.isLoading = false}));
}
