/*
 * Runs a PhotoBrowserController on real files in a temporary folder and checks the state it
 * publishes after each call. init builds a test platform and a Registry on it, and the helpers
 * fetch the controller and its state from that Registry. add() blocks until the metadata reads are
 * over, while tests of the time in between keep the task the controller returns and wait for it
 * later. cleanup lets background work end before the Registry goes.
 */
#include "features/photo_browser/application/photo_browser_controller.h"
#include "features/settings/application/app_settings_controller.h"
#include "services/file_selection_service.h"
#include "state/providers.h"
#include "support/test_support.h"
#include "utils/background.h"

#include <QDir>
#include <QSignalSpy>
#include <QThreadPool>

namespace {

QStringList paths(const QList<PhotoItem> &photos) {
    QStringList out;
    for (const auto &p : photos) out << p.path;
    return out;
}

}  // namespace

class PhotoBrowserTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // Members are destroyed in reverse order of declaration: the registry goes before the platform
    // it was built on, and the platform before its directory.
    std::unique_ptr<testing::TestPlatform> platform;
    std::unique_ptr<Registry> registry;
    QString folder;

    PhotoBrowserController &photos() { return registry->get(photoBrowserControllerProvider); }
    // Hands out a reference, so a test that compares the state before and after a call has to copy
    // it first.
    const PhotoBrowserState &state() { return photos().state(); }
    QString image(const QString &name) {
        const QString path = folder + "/" + name;
        testing::writeImage(path);
        return path;
    }
    void add(const QStringList &list) { QCoro::waitFor(photos().addPaths(list)); }

private Q_SLOTS:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        platform = std::make_unique<testing::TestPlatform>(dir->path());
        registry = std::make_unique<Registry>(platform->platform);
        QCoro::waitFor(registry->get(appSettingsControllerProvider).loaded());
        folder = dir->filePath("photos");
        QDir().mkpath(folder);
    }
    void cleanup() {
        // A read still running in the background could report to a controller that is gone, so the
        // wait has to come before the reset.
        waitForBackgroundWork();
        registry.reset();
    }

    // The check looks at the suffix without regard to case and at the disk, not at the content:
    // e.HEIF and f.Cr2 hold plain text and pass, while a directory named folder.jpg and a file
    // that does not exist fail.
    void supportedImages() {
        const QString jpg = image("a.JPG");
        const QString tiff = image("b.Tiff");
        testing::writeFile(folder + "/e.HEIF", "a HEIF photo, as libheif reads HEIC");
        testing::writeFile(folder + "/f.Cr2", "a RAW photo");
        testing::writeFile(folder + "/c.gif", "GIF89a");
        testing::writeFile(folder + "/d.raw", "raw");
        testing::writeFile(folder + "/.jpg", "dot file without extension");
        QDir().mkpath(folder + "/folder.jpg");
        QVERIFY(PhotoBrowserController::isSupportedImage(jpg));
        QVERIFY(PhotoBrowserController::isSupportedImage(tiff));
        QVERIFY(PhotoBrowserController::isSupportedImage(folder + "/e.HEIF"));
        QVERIFY(PhotoBrowserController::isSupportedImage(folder + "/f.Cr2"));
        for (const char *name : {"c.gif", "d.raw", ".jpg", "folder.jpg", "missing.jpg"})
            QVERIFY2(!PhotoBrowserController::isSupportedImage(folder + "/" + name), name);
        // The list mixes in refused paths and gives jpg twice; what remains is each supported
        // photo once, in the order of its first appearance.
        add({folder + "/c.gif", jpg, folder + "/folder.jpg", tiff, jpg});
        QCOMPARE(paths(state().photos), (QStringList{jpg, tiff}));
    }

    // A folder's photos come in the order a file manager shows them.
    void foldersAreInNaturalOrder() {
        // Runs of digits compare as numbers and letters without case, so IMG_9 comes before
        // IMG_10. IMG_10 and IMG_010b both hold the number 10, and there the name that ends after
        // the digits goes first. The files hold just an x, as listing does not decode them.
        for (const char *name : {"IMG_10.jpg", "IMG_9.jpg", "broken.jpg", "IMG_0.jpg", "img_2.jpg", "IMG_010b.jpg",
                                 "a1b10.jpg", "a1b9.jpg"})
            testing::writeFile(folder + "/" + name, "x");
        QStringList names;
        for (const QString &path : FileSelectionService::photoPathsIn({folder})) names << QFileInfo(path).fileName();
        QCOMPARE(names, (QStringList{"a1b9.jpg", "a1b10.jpg", "broken.jpg", "IMG_0.jpg", "img_2.jpg", "IMG_9.jpg",
                                     "IMG_10.jpg", "IMG_010b.jpg"}));
    }

    void addingReadsEachPhotoAndFocusesTheFirst() {
        const QString a = image("a.jpg"), b = image("b.png");
        // The spy is attached first because the placeholders are published before addPaths hands
        // back its task; attached later it would count 3 instead of 4.
        QSignalSpy spy(&photos(), &StateNotifier::changed);
        auto task = photos().addPaths({a, b});
        // Placeholders first, then the reads fill each item.
        QCOMPARE(state().photos.size(), 2);
        QVERIFY(state().isLoading);
        QCOMPARE(state().focusedPhotoPath, std::optional<QString>(a));
        QCOMPARE(state().photos.at(1).metadataSummary, (OrderedMap{{"Status", "Reading metadata..."}}));
        QVERIFY(state().photos.at(1).fullMetadata.isEmpty());
        QCoro::waitFor(task);
        QVERIFY(!state().isLoading);
        for (const auto &p : state().photos) {
            QVERIFY(p.fullMetadata.contains("System:FileName"));
            QCOMPARE(p.metadataSummary.value("Tags"), QString("%1 found").arg(p.fullMetadata.size()));
            QVERIFY(!p.isSelected);
        }
        QCOMPARE(state().photos.at(1).fileName, QString("b.png"));
        QCOMPARE(spy.count(), 4);  // added, two reads, loading over

        // A second batch keeps the focus.
        const QString c = image("c.jpg");
        add({c});
        QCOMPARE(state().focusedPhotoPath, std::optional<QString>(a));
    }

    void failedReadKeepsPlaceholdersAndIsLogged() {
        // Without ExifTool the built-in reader must make sense of the file, and cannot.
        QTemporaryDir emptyBin;
        // emptyBin is declared before this object and so outlives it, which keeps the search path
        // from pointing at a deleted directory.
        testing::ScopedPath hideExifTool(emptyBin.path());
        testing::writeFile(folder + "/broken.jpg", "not an image at all");
        const QString good = image("good.jpg");
        auto &settings = registry->get(appSettingsControllerProvider);
        add({folder + "/broken.jpg"});
        const PhotoItem broken = state().photos.first();
        QCOMPARE(broken.metadataSummary, (OrderedMap{{"Status", "Reading metadata..."}}));
        QVERIFY(broken.fullMetadata.isEmpty());
        QVERIFY(state().errorMessage && state().errorMessage->startsWith("Failed to read metadata for broken.jpg: "));
        // The log entry holds the message behind two spaces, so its end is compared instead of the
        // whole.
        QVERIFY(settings.state().errorLog.first().endsWith("  " + *state().errorMessage));

        // Adding only what is listed already changes nothing, not even the error.
        const PhotoBrowserState before = state();
        add({folder + "/broken.jpg"});
        QCOMPARE(state(), before);
        // A later successful read clears the message; the log keeps it.
        add({good});
        QVERIFY(!state().errorMessage);
        // A single entry also shows that adding the listed file again did not read it again, as
        // that would have logged a second failure.
        QCOMPARE(settings.state().errorLog.size(), 1);
    }

    void selectionFocusAndRemoval() {
        const QString a = image("a.jpg"), b = image("b.jpg"), c = image("c.jpg");
        add({a, b, c});
        auto &ctl = photos();
        ctl.removeSelectedPhotos();  // nothing selected: nothing changes
        QCOMPARE(state().photos.size(), 3);
        // Toggling also focuses the photo; selectAllPhotos and clearSelection leave the focus
        // where it is, as the checks on a further down show.
        ctl.toggleSelection(b);
        QCOMPARE(state().focusedPhotoPath, std::optional<QString>(b));
        QCOMPARE(paths(state().selectedPhotos()), QStringList{b});
        ctl.focusPhoto("/not/listed.jpg");  // focus does not consult the list
        QCOMPARE(state().focusedPhotoPath, std::optional<QString>("/not/listed.jpg"));
        ctl.focusPhoto(b);
        ctl.removeSelectedPhotos();  // the focused photo goes: focus moves to the first remaining
        QCOMPARE(paths(state().photos), (QStringList{a, c}));
        QCOMPARE(state().focusedPhotoPath, std::optional<QString>(a));
        ctl.selectAllPhotos();
        QCOMPARE(state().selectedPhotos().size(), 2);
        ctl.clearSelection();
        QCOMPARE(state().selectedPhotos().size(), 0);
        QCOMPARE(state().focusedPhotoPath, std::optional<QString>(a));
        ctl.selectAllPhotos();
        ctl.removeSelectedPhotos();
        QVERIFY(state().photos.isEmpty());
        QSignalSpy spy(&ctl, &StateNotifier::changed);
        ctl.selectAllPhotos();  // nothing to select: nothing happens
        ctl.clearSelection();
        QCOMPARE(spy.count(), 0);
        QVERIFY(!state().focusedPhotoPath);
        QVERIFY(QFileInfo::exists(a) && QFileInfo::exists(b));  // removing never touches files
    }

    void pathUpdatesAfterAnApply() {
        const QString a = image("a.jpg"), b = image("b.jpg");
        add({a, b});
        photos().toggleSelection(a);
        const PhotoItem before = state().photos.first();
        // Keys are old paths, values new ones. No file is renamed here: the call works on the
        // state alone, carries selection, focus and metadata over, and skips a key that is not
        // listed.
        photos().applyPathUpdates({{a, folder + "/Sunset.jpg"}, {folder + "/unknown.jpg", folder + "/x.jpg"}});
        const PhotoItem after = state().photos.first();
        QCOMPARE(after.path, folder + "/Sunset.jpg");
        QCOMPARE(after.fileName, QString("Sunset.jpg"));
        QVERIFY(after.isSelected);
        QCOMPARE(after.fullMetadata, before.fullMetadata);
        QCOMPARE(state().focusedPhotoPath, std::optional<QString>(folder + "/Sunset.jpg"));
        QCOMPARE(state().photos.at(1).path, b);
        QSignalSpy spy(&photos(), &StateNotifier::changed);
        photos().applyPathUpdates({});
        QCOMPARE(spy.count(), 0);
    }

    void readsLandOnTheListAsItIsWhenTheyEnd() {
        const QString a = image("a.jpg"), b = image("b.jpg"), c = image("c.jpg"), d = image("d.jpg");
        auto first = photos().addPaths({a, b});
        auto second = photos().addPaths({c, d});  // interleaves with the first batch
        QCOMPARE(paths(state().photos), (QStringList{a, b, c, d}));
        photos().toggleSelection(b);
        // The list shrinks from a, b, c, d to a, c, d, so c moves from index 2 to 1 while reads
        // may be running. A result filed by its old index would land on the wrong photo; b's
        // result has no photo left to go to.
        photos().removeSelectedPhotos();  // removed while its read may still run
        photos().applyPathUpdates({{d, folder + "/renamed.jpg"}});
        QCoro::waitFor(first);
        QCoro::waitFor(second);
        QCOMPARE(paths(state().photos), (QStringList{a, c, folder + "/renamed.jpg"}));
        QVERIFY(!state().photos.at(0).fullMetadata.isEmpty());
        QVERIFY(!state().photos.at(1).fullMetadata.isEmpty());
        QVERIFY(!state().isLoading);
    }

    void refreshKeepsOldMetadataUntilReread() {
        const QString a = image("a.jpg");
        add({a});
        const OrderedMap old = state().photos.first().fullMetadata;
        // Changes the file behind the controller's back; -overwrite_original keeps ExifTool from
        // leaving a backup copy beside it.
        testing::exiftool({"-overwrite_original", "-XMP-dc:Title=Fresh", a});
        auto task = photos().refreshAllMetadata();
        QVERIFY(state().isLoading);
        // A refresh keeps the old values on show, where a newly added photo shows the placeholder
        // status.
        QCOMPARE(state().photos.first().fullMetadata, old);
        QCoro::waitFor(task);
        QCOMPARE(state().photos.first().fullMetadata.value("XMP-dc:Title"), QString("Fresh"));
    }

    void pickingAndDropping() {
        const QString a = image("a.jpg"), b = image("b.jpg");
        // One answer is queued, so the second pickPhotos finds none and counts as cancelled.
        // notes.txt is not written to disk and is no photo, and it drops out of the result.
        platform->dialogs->openAnswers.push_back({a, folder + "/notes.txt"});
        QCoro::waitFor(photos().pickPhotos());
        QCOMPARE(paths(state().photos), QStringList{a});
        const auto &request = platform->dialogs->requests.back();
        for (const char *extension :
             {"jpg", "jpeg", "png", "heic", "heif", "tif", "tiff", "webp", "dng", "cr2", "cr3", "nef", "arw", "x3f"})
            QVERIFY2(request.extensions.contains(extension), extension);
        QVERIFY(!request.extensions.contains("raw"));
        QCOMPARE(request.title, QString());

        QCoro::waitFor(photos().pickPhotos());  // cancelled: nothing happens
        QCOMPARE(state().photos.size(), 1);

        // The web address is dropped. The folder expands to a.jpg, which is listed already, and
        // b.jpg, which also comes by itself, so the list grows by one.
        QCoro::waitFor(photos().addDroppedFiles(
            {QUrl("https://example.org/x.jpg"), QUrl::fromLocalFile(folder), QUrl::fromLocalFile(b)}));
        QCOMPARE(paths(state().photos), (QStringList{a, b}));

        // The failure of the dialog ends up as a message in the state instead of escaping from the
        // task, and the list stays.
        platform->dialogs->failOpen = true;
        QCoro::waitFor(photos().pickPhotos());
        QCOMPARE(state().errorMessage, std::optional<QString>("Could not open photo picker: dialog failed"));
        QCOMPARE(state().photos.size(), 2);
    }
};

BRANTLOW_TEST_MAIN(PhotoBrowserTest)
#include "tst_photo_browser.moc"
