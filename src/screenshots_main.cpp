// Renders the window offscreen into PNG files, one per screen state and theme:
//   brantlow-screenshots DIR
#include "app/brantlow_metadata_app.h"
#include "app/root_scaffold.h"
#include "features/main/presentation/apply_pieces.h"
#include "features/main/presentation/geotag_dialog.h"
#include "features/main/presentation/main_screen.h"
#include "features/main/presentation/photo_view.h"
#include "features/photo_browser/application/photo_browser_controller.h"
#include "features/settings/application/app_settings_controller.h"
#include "features/settings/presentation/settings_screen.h"
#include "features/workflows/presentation/workflow_editors.h"
#include "features/workflows/presentation/workflow_library_screen.h"
#include "platform/language.h"
#include "platform/widgets/gui_platform.h"
#include "services/places/track_loader.h"
#include "services/places/world_map.h"
#include "services/thumbnail_service.h"
#include "state/providers.h"
#include "state/registry.h"
#include "utils/background.h"
#include "utils/widgets/notices.h"
#include "utils/widgets/ui_kit.h"

#include <QApplication>
#include <QComboBox>
#include <QCoroTask>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimeZone>
#include <QTimer>
#include <QToolButton>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// Runs a nested event loop for `ms`, so timers, queued signals and repaints are handled while
// main() waits; a plain sleep would hold them all up. It returns after that time whether or not
// the awaited thing has happened, so code that depends on a condition calls it in a bounded loop
// and tests the condition itself.
void settle(int ms = 300) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Real photos: painted scenes saved as JPEG, a portrait one, tagged by ExifTool; and a file that
// is not an image.
QStringList makePhotos(const QString &dir) {
    QDir().mkpath(dir);
    QStringList paths;
    const char *names[] = {"Harbour at dusk.jpg", "IMG_2041.jpg", "IMG_2042.jpg",
                           "Lighthouse.jpg",      "IMG_2044.jpg", "Market day with a rather long file name.jpg",
                           "IMG_2046.jpg",        "Portrait.jpg", "IMG_2048.jpg",
                           "Boats.jpg",           "IMG_2050.jpg"};
    // Counts the pictures painted so far; colours and the sun's place are derived from it, so
    // neighbouring thumbnails can be told apart and each run paints the same set.
    int i = 0;
    for (const char *name : names) {
        const bool portrait = QString::fromLatin1(name) == QLatin1String("Portrait.jpg");
        QImage image(portrait ? 600 : 900, portrait ? 900 : 600, QImage::Format_RGB32);
        QLinearGradient sky(0, 0, 0, image.height());
        // The remainder keeps the hue within the 0 to 359 that fromHsv accepts: picture 0 gets 190
        // at the top and 20 at the bottom, picture 6 gets 388 % 360 = 28 and 218.
        sky.setColorAt(0, QColor::fromHsv((i * 33 + 190) % 360, 120, 235));
        sky.setColorAt(1, QColor::fromHsv((i * 33 + 20) % 360, 160, 120));
        QPainter p(&image);
        p.fillRect(image.rect(), sky);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromHsv((i * 47) % 360, 90, 70));
        p.drawRect(0, image.height() * 2 / 3, image.width(), image.height() / 3);
        p.setBrush(QColor(255, 236, 170));
        // The centre moves through five places and then starts over: in a picture 900 wide it lies
        // at 225 for i = 0 and at 675 for i = 4. The height is a third of the picture's, 200 of
        // 600. The two 50s are radii.
        p.drawEllipse(QPoint(image.width() * (2 + i % 5) / 8, image.height() / 3), 50, 50);
        p.end();
        const QString path = dir + u'/' + QString::fromLatin1(name);
        image.save(path, "JPEG", 90);
        paths << path;
        ++i;
    }
    // One blocking run tags every picture, as ExifTool is given the whole folder; the damaged
    // file, the raw file and the sidecar are made later and stay untouched. -overwrite_original
    // keeps ExifTool from leaving backup copies beside the photos. The capture time is only a
    // first value: the loop below gives each photo its own.
    QProcess::execute("exiftool", {"-q", "-overwrite_original", "-Artist=Ann Lee", "-Make=Canon", "-Model=Canon EOS R6",
                                   "-DateTimeOriginal=2026:05:01 10:30:22", "-XMP-dc:Title=Evening light", dir});
    // A walk through Lisbon (see lisbonTrack): the photos a few minutes apart, the last after it,
    // and the lighthouse with its own GPS.
    for (int k = 0; k < paths.size(); ++k)
        QProcess::execute("exiftool", {"-q", "-overwrite_original",
                                       QStringLiteral("-DateTimeOriginal=2026:05:01 %1:%2:22")
                                           .arg(k == paths.size() - 1 ? 13 : 10)
                                           .arg(k * 5 % 60, 2, 10, QLatin1Char('0')),
                                       paths.at(k)});
    // EXIF holds coordinates without a sign, so the hemisphere goes into the Ref tags: 9.4989 with
    // W is the longitude -9.4989.
    QProcess::execute("exiftool", {"-q", "-overwrite_original", "-GPSLatitude=38.7804", "-GPSLatitudeRef=N",
                                   "-GPSLongitude=9.4989", "-GPSLongitudeRef=W", dir + "/Lighthouse.jpg"});
    QFile broken(dir + "/Damaged.jpg");
    broken.open(QIODevice::WriteOnly);
    broken.write("not really a JPEG");
    broken.close();
    // Goes in after the loop over `paths`, so ExifTool is not run on it. Together with the
    // insertion of the raw file below it shifts the positions that main() uses.
    paths.insert(2, dir + "/Damaged.jpg");
    // A RAW+JPEG shot with its sidecar: IMG_2041.dng beside IMG_2041.jpg.
    QFile::copy(QStringLiteral(BRANTLOW_SAMPLE_RAW), dir + "/IMG_2041.dng");
    // An XMP packet without a single property. It shares the base name of the raw file and the
    // JPEG, and is not in the returned list: it only lies beside them.
    QFile sidecar(dir + "/IMG_2041.xmp");
    sidecar.open(QIODevice::WriteOnly);
    sidecar.write(
        "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta xmlns:x='adobe:ns:meta/'/><?xpacket end='w'?>");
    sidecar.close();
    // Puts the raw file just before its JPEG. The list then has thirteen entries: Harbour at dusk,
    // IMG_2041.dng, IMG_2041.jpg, Damaged, IMG_2042 and so on. main() picks photos by position, so
    // a change of this order changes what its pictures show.
    paths.insert(paths.indexOf(dir + "/IMG_2041.jpg"), dir + "/IMG_2041.dng");
    return paths;
}

// A GPX track of a morning's walk along the river in Lisbon, 09:00 to 10:00 UTC.
QString lisbonTrack(const QString &dir) {
    QByteArray gpx = "<?xml version=\"1.0\"?><gpx version=\"1.1\"><trk><trkseg>\n";
    // Makes 61 points, one a minute, from 38.6916, -9.2160 to about 38.7065, -9.1365, with a sine
    // wave added to the latitude so that the line bends. The sums are in floating point, as each
    // starts with a decimal factor. 60 is not a valid minute, so the last point is written with
    // 09:59, the time of the one before it.
    for (int m = 0; m <= 60; ++m)
        gpx += QStringLiteral("<trkpt lat=\"%1\" lon=\"%2\"><ele>%3</ele><time>2026-05-01T09:%4:00Z</time></trkpt>\n")
                   .arg(38.6916 + 0.016 * m / 60 + 0.002 * std::sin(m / 6.0), 0, 'f', 6)
                   .arg(-9.2160 + 0.0795 * m / 60, 0, 'f', 6)
                   .arg(5 + m % 7)
                   .arg(m == 60 ? 59 : m, 2, 10, QLatin1Char('0'))
                   .toUtf8();
    gpx += "</trkseg></trk></gpx>\n";
    const QString path = dir + "/lisbon-walk.gpx";
    // The file is closed, and its buffer written out, when the function returns, so the caller can
    // load the path at once. Each theme calls this again; opening with WriteOnly empties the
    // earlier file first.
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(gpx);
    return path;
}

}  // namespace

// Prepares a temporary home with photos and library files, then drives one window through its
// states, theme by theme, saving a picture at each. Window, list and settings live on from one
// theme to the next, so a step that changes them has to be undone before a later picture depends
// on them. Returns 2 for a missing folder argument, otherwise `rc`.
int main(int argc, char **argv) {
    // Has to be set before QApplication is constructed, which is when Qt loads its platform
    // plugin. With this one no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Tested after QApplication has taken out the arguments that Qt itself understands, so only
    // the program's own are counted.
    if (argc < 2) {
        std::fputs("usage: brantlow-screenshots DIR [en|de|fr|pseudo]\n", stderr);
        return 2;
    }
    // The language of the screens: a catalogue, or the pseudo-language (every text longer and in
    // brackets).
    const QString language = argc > 2 ? QString::fromLatin1(argv[2]) : QStringLiteral("en");
    // The pseudo-language is not a name that speak() is given: the variable asks for it, and the
    // language spoken is English.
    if (language == QLatin1String("pseudo")) qputenv("BRANTLOW_PSEUDO_LANGUAGE", "1");
    speak(language == QLatin1String("pseudo") ? QStringLiteral("en") : language);
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(outDir);

    // A private home so the screenshots neither read nor change the user's settings.
    QTemporaryDir home;
    // Only the directories, the store and the cards are replaced below. The other parts, such as
    // the process runner and the assets, stay those of the real platform.
    Platform platform = guiPlatform();
    platform.directories =
        fixedDirectories(home.filePath(QStringLiteral("Documents")), home.filePath(QStringLiteral("support")));
    platform.store = settingsStore(home.filePath(QStringLiteral("settings.ini")));
    // A card put in the reader for one picture of each theme.
    auto cardIn = std::make_shared<std::atomic<bool>>(false);
    const QString cardRoot = home.filePath(QStringLiteral("EOS_DIGITAL"));
    QDir().mkpath(cardRoot + QStringLiteral("/DCIM/100CANON"));
    // Answers with the made-up card while the flag is set and with no card otherwise, whatever is
    // mounted on the machine. Cards are asked for off the UI thread while main() changes the flag,
    // hence the atomic; the captured shared pointer keeps it alive as long as the function.
    platform.cards = [cardIn, cardRoot] {
        return cardIn->load() ? std::vector<CardVolume>{{QStringLiteral("EOS_DIGITAL"), cardRoot}}
                              : std::vector<CardVolume>{};
    };
    // Made once and shared by all themes. Applies that are really carried out therefore work on
    // copies, so these files stay as they are.
    const QStringList photoPaths = makePhotos(home.filePath(QStringLiteral("photos")));
    // Takes a path relative to the Documents folder handed to fixedDirectories above and creates
    // the folders on the way. The file is closed when the call ends, so its content is complete
    // before the registry is created.
    auto writeLibraryFile = [&](const QString &relative, const QByteArray &json) {
        const QString path = home.filePath(QStringLiteral("Documents/") + relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(json);
    };
    // choose() finds this template by its text in the selector, a star followed by the name; the
    // star belongs to isFavorite, so a change to either field has to be followed there.
    writeLibraryFile(
        "metadata_templates/Default/Travel.json",
        R"({"name": "Travel", "isFavorite": true, "fields": {"XMP.Title": "Harbour at dusk", "XMP.Creator": "Ann Lee",
                         "XMP.Keywords": "harbour, boats, dusk", "XMP.Copyright": "© {taken:year} Ann Lee", "IPTC.Headline": "Evening light",
                         "XMP.Description": "{filename}, Lisbon, {taken:day}.{taken:month}.{taken:year}"}})");
    writeLibraryFile(
        "metadata_templates/Clients/Acme_Portrait.json",
        R"({"name": "Acme portrait session with a long name", "isFavorite": false, "fields": {"XMP.Title": "Portrait"}})");
    // The name is the default argument of choose() and must match it letter by letter.
    writeLibraryFile(
        "rename_conventions/Default/Trip.json",
        R"({"name": "Trip by date", "isFavorite": false, "pattern": "{taken:year}-{taken:month}-{taken:day}_{title}_{sequence:3}"})");
    // The only saved rule with a folder pattern, used for the copy into the archive. For a photo
    // taken on 1 May 2026 the pattern reads 2026/2026-05-01.
    writeLibraryFile(
        "rename_conventions/Default/Card.json",
        R"({"name": "Card import", "isFavorite": false, "pattern": "{taken:year}{taken:month}{taken:day}_{sequence:3}",
            "folderPattern": "{taken:year}/{taken:year}-{taken:month}-{taken:day}"})");

    // Set to 1 when a checked save fails or the warnings dialog does not come up. The run goes on
    // all the same, so one failure does not cost the remaining pictures.
    int rc = 0;
    {
        // Declared in a scope of its own, so the registry and the window are gone before the
        // platform, the temporary home and the application they were built on.
        Registry registry(platform);
        BrantlowMetadataApp shell(registry, [] { return false; });
        auto &settings = registry.get(appSettingsControllerProvider);
        auto &photos = registry.get(photoBrowserControllerProvider);
        // Runs an event loop until the coroutine is done. Without the wait the changes made below
        // could come before the stored settings are loaded.
        QCoro::waitFor(settings.loaded());
        RootScaffold *window = shell.window();
        MainScreen *main = window->mainScreen();
        shell.show();

        // Resizes, lets `setUp` change the state, waits and saves the grabbed window. The wait is
        // at least 300 + 250 ms; previews still pending add up to 50 rounds of 50 ms, so missing
        // previews delay a picture but cannot hang the run. Neither the size nor what `setUp` did
        // is put back: the next picture starts from there.
        auto shoot = [&](const QString &name, QSize size, const std::function<void()> &setUp) {
            window->resize(size);
            setUp();
            settle();
            // Wait for the previews in view.
            for (int i = 0; i < 50 && main->thumbnails().pendingCount() > 0; ++i) settle(50);
            // Gives the previews that came in last time to be painted.
            settle(250);
            const QString file = QStringLiteral("%1/%2.png").arg(outDir, name);
            if (!window->grab().save(file)) rc = 1;
            std::printf("%s\n", qPrintable(file));
        };

        // Dismisses the notice shown and every one queued behind it.
        auto clearNotices = [&] {
            // The 200 ms let the next queued notice appear before the text is tested again. The
            // limit of 20 rounds ends the loop, after about four seconds, even if notices keep
            // coming.
            for (int i = 0; i < 20 && !window->noticeHost()->currentText().isEmpty(); ++i) {
                window->noticeHost()->dismiss();
                settle(200);
            }
        };

        const std::pair<AppThemePreset, const char *> themes[] = {{AppThemePreset::light, "light"},
                                                                  {AppThemePreset::dark, "dark"},
                                                                  {AppThemePreset::navyBlue, "navy"},
                                                                  {AppThemePreset::charcoalGray, "charcoal"}};
        // Each pass expects an empty photo list, no geotag plan, no clock shift and the first
        // destination selector entry; the steps further down restore these before the pass ends.
        for (const auto &[preset, themeName] : themes) {
            const QString t = QString::fromLatin1(themeName);
            settings.setThemePreset(preset);
            settle(400);
            clearNotices();  // each theme starts without the notices the previous one left queued
            window->selectDestination(0);
            shoot("main-empty-" + t, {1300, 900}, [] {});
            const auto cardOffered = [&](bool offered) {
                // The window learns of a card only when the platform is next asked for its cards,
                // so the change is awaited by watching the button, for up to 100 rounds of 50 ms.
                // The button is looked up even while hidden, and can count as visible only while
                // the main screen is shown.
                cardIn->store(offered);
                auto *offer = main->findChild<QPushButton *>(QStringLiteral("EmptyImportCardButton"));
                for (int i = 0; i < 100 && offer->isVisible() != offered; ++i) settle(50);
            };
            shoot("main-card-offered-" + t, {1300, 900}, [&] { cardOffered(true); });
            // Takes the card out and waits for the offer to go, so that it is not in the following
            // picture.
            cardOffered(false);
            shoot("main-drag-over-" + t, {1300, 900}, [&] { photos.setDragging(true); });
            photos.setDragging(false);
            QCoro::waitFor(photos.addPaths(photoPaths));
            settings.setPhotoViewMode(PhotoViewMode::grid);
            shoot("main-grid-" + t, {1300, 900}, [&] {
                // Position 1 is IMG_2041.dng and position 4 is IMG_2042.jpg, counted with the
                // files that makePhotos() inserted.
                photos.toggleSelection(photoPaths.at(1));
                photos.toggleSelection(photoPaths.at(4));
                photos.focusPhoto(photoPaths.at(1));
            });
            shoot("main-grid-large-" + t, {1300, 900}, [&] { settings.setPhotoGridSize(360); });
            settings.setPhotoGridSize(220);
            shoot("main-list-" + t, {1300, 900}, [&] { settings.setPhotoViewMode(PhotoViewMode::list); });
            settings.setPhotoViewMode(PhotoViewMode::grid);
            shoot("main-compact-900x650-" + t, {900, 650}, [] {});
            shoot("main-1000x900-panel-below-" + t, {1000, 900}, [] {});
            shoot("main-1100x900-" + t, {1100, 900}, [] {});
            shoot("main-error-short-" + t, {1300, 900}, [&] {
                settings.setShowFullErrorDetails(false);
                // The theme is part of the name, so every pass adds a path that the list has not
                // had before.
                const QString damaged = home.filePath("photos/Also damaged " + t + ".jpg");
                // An empty file: ExifTool cannot read it, so the list reports the failure.
                QFile file(damaged);
                file.open(QIODevice::WriteOnly);
                file.close();
                QCoro::waitFor(photos.addPaths({damaged}));
            });
            shoot("main-error-full-" + t, {1300, 900}, [&] { settings.setShowFullErrorDetails(true); });
            // Back to the short form and no error, or the message would stand in the pictures that
            // follow.
            settings.setShowFullErrorDetails(false);
            photos.clearError();

            // The workflow bar, the rename preview and the apply bar.
            auto *bar = main->findChild<WorkflowBar *>();
            auto *preview = main->findChild<RenamePreviewPanel *>();
            const auto choose = [&](const QString &rule = QStringLiteral("Trip by date")) {
                // Qt emits activated() only when a user picks an entry, not when code sets the
                // index, so it is emitted by hand after setCurrentIndex() for the choice to take
                // effect as a user's would.
                QComboBox *conventions = bar->conventionSelector();
                const int index = conventions->findText(rule);
                conventions->setCurrentIndex(index);
                Q_EMIT conventions->activated(index);
                QComboBox *templates = bar->templateSelector();
                // The star is part of the entry's text, as the template is a favourite; without it
                // findText() would give -1.
                const int travel = templates->findText(QStringLiteral("\u2605 Travel"));
                templates->setCurrentIndex(travel);
                Q_EMIT templates->activated(travel);
            };
            // Needed because the loop toggles: the two photos selected for the grid picture would
            // otherwise be deselected. The first eleven of the thirteen paths without the damaged
            // one leave ten photos selected.
            photos.clearSelection();
            for (const QString &p : photoPaths.mid(0, 11))
                if (!p.endsWith(QLatin1String("Damaged.jpg"))) photos.toggleSelection(p);
            choose();
            shoot("main-apply-ready-" + t, {1300, 900}, [] {});
            // Geotagging from a track: the bar, its dialog with the map, the confirmation's list
            // and map; a photo's own position and place in the side panel.
            {
                auto plan = std::make_shared<GeotagPlan>();
                plan->track = loadGpsTracks(registry.get(exifToolServiceProvider), {lisbonTrack(home.path())}, nullptr);
                // Photo times carry no zone, while the track is in UTC. Lisbon is an hour ahead of
                // UTC in May, so a photo of 10:05:22 belongs to 09:05:22 on the track, and the one
                // of 13:50:22 falls after its end.
                plan->cameraZone = QTimeZone("Europe/Lisbon");
                main->setGeotag(plan);
                shoot("main-geotag-" + t, {1300, 900}, [] {});
                // The dialog is shown with show(), as exec() would not return until it is closed.
                // The window gets its size first because the dialog is created on top of it, and
                // the dialog is deleted at once so that the next size starts with a new one.
                const auto grabDialog = [&](const QString &name, QSize size) {
                    window->resize(size);
                    settle();
                    auto *dialog = new GeotagDialog(*plan, photos.state().selectedPhotos(), 0,
                                                    settings.state().rawMetadata, packagedWorldOutlines(), window);
                    dialog->show();
                    settle(400);
                    const QString file = QStringLiteral("%1/%2-%3.png").arg(outDir, name, t);
                    if (!dialog->grab().save(file)) rc = 1;
                    std::printf("%s\n", qPrintable(file));
                    delete dialog;
                };
                grabDialog("dialog-geotag", {1300, 900});
                grabDialog("dialog-geotag-smallest", {720, 560});
                window->resize(1300, 900);
                settle();
                // The confirmation is open once this call has returned and the events have run, so
                // it is looked for among the top-level windows by its object name. Hidden ones are
                // passed over, since a dialog answered earlier may still exist.
                main->applySelection();
                settle(800);
                for (QWidget *w : QApplication::topLevelWidgets()) {
                    if (w->objectName() != QLatin1String("ConfirmApplyDialog") || !w->isVisible()) continue;
                    const QString file = QStringLiteral("%1/dialog-confirm-geotag-%2.png").arg(outDir, t);
                    if (!w->grab().save(file)) rc = 1;
                    std::printf("%s\n", qPrintable(file));
                    // Turning the confirmation down ends the apply before it touches the shared
                    // photos.
                    static_cast<QDialog *>(w)->reject();
                }
                settle();
                // Without the plan the side panel shows the position stored in the photo itself;
                // Lighthouse.jpg is the one that was given GPS tags.
                main->setGeotag(nullptr);
                shoot("main-photo-place-" + t, {1300, 900},
                      [&] { photos.focusPhoto(home.filePath(QStringLiteral("photos/Lighthouse.jpg"))); });
            }
            // A copy into an archive with a backup, as Destination shows it.
            {
                settings.setCopyFolder(home.filePath(QStringLiteral("Archive")));
                settings.setBackupFolders({home.filePath(QStringLiteral("Backup"))});
                // Lets the selector take in the new folders before an entry is chosen by position.
                // Entry 1 is the copy into the folder; entry 0 is chosen again afterwards to leave
                // that mode. As in choose(), activated() has to be emitted by hand.
                settle();
                QComboBox *destination = bar->destinationSelector();
                destination->setCurrentIndex(1);
                Q_EMIT destination->activated(1);
                shoot("main-copy-with-backup-" + t, {1300, 900}, [] {});
                // The same at the smallest window, a clock shift set: the texts elide, none is cut.
                main->setClockShift({-(30 * 60 + 15), true});
                shoot("main-copy-with-backup-smallest-" + t, {720, 560}, [] {});
                // Takes off the shift of -(30 * 60 + 15) = -1815 seconds, which would otherwise
                // change the names in the next pictures.
                main->setClockShift({});
                window->resize(1300, 900);
                settle();
                // How a copy's outcome reads with the card's account (the layout of a long line).
                shoot("main-card-account-" + t, {1300, 900}, [&] {
                    // The text is a fixed sample; no copy has run at this point. A minute is far
                    // longer than shoot() can take, so the notice is still there when the window
                    // is grabbed, and it has to be cleared by hand afterwards.
                    showNotice(main, {.text = QStringLiteral(
                                          "Copied 1,198 photo(s) into /home/ann/Archive: 1,198 metadata write(s). 6 "
                                          "photo(s) already imported.\nNot safe to format: 3 photos or videos are "
                                          "not in /media/ann/Backup (see the list)"),
                                      .durationMs = 60000,
                                      .actionLabel = QStringLiteral("See the list"),
                                      .action = [] {}});
                });
                clearNotices();
                destination->setCurrentIndex(0);
                Q_EMIT destination->activated(0);
                settings.setBackupFolders({});
            }
            // The clock shift: its dialog, then set (the names follow it).
            {
                // Only shown and deleted, never accepted, so it sets nothing. The shift for the
                // next picture is therefore given to the main screen directly: 3600 seconds, one
                // hour.
                auto *dialog = new ClockShiftDialog(ClockShift{3600, true}, window);
                dialog->show();
                settle(400);
                const QString file = QStringLiteral("%1/dialog-clock-shift-%2.png").arg(outDir, t);
                if (!dialog->grab().save(file)) rc = 1;
                std::printf("%s\n", qPrintable(file));
                delete dialog;
            }
            main->setClockShift({3600, true});
            shoot("main-clock-shift-" + t, {1300, 900}, [] {});
            main->setClockShift({});
            // The button opens and closes the panel, which lives on between themes. It is pressed
            // only while it offers the preview, as a click on an open panel would close it.
            if (preview->findChild<QPushButton *>()->text() == QLatin1String("Preview"))
                preview->findChild<QPushButton *>()->click();
            shoot("main-preview-wide-" + t, {1300, 900}, [] {});
            // The boundary dragged down (the photos get more room), the grip holding the focus.
            shoot("main-preview-dragged-" + t, {1300, 900}, [&] {
                settings.setRenamePreviewHeight(70);
                // A widget has the keyboard focus, and is painted with it, only in the active
                // window; offscreen there is no window manager to activate one.
                QApplication::setActiveWindow(window);
                main->findChild<ResizeGrip *>()->setFocus();
            });
            // Takes the dragged height back, so it does not carry over into later pictures.
            settings.setRenamePreviewHeight(0);
            // The keys on a photo of the grid.
            shoot("main-keyboard-focus-" + t, {1300, 900}, [&] {
                main->photoView()->setFocus();
                // NoUpdate moves the current photo, which the keys act on, and leaves the
                // selection as it was.
                main->photoView()->selectionModel()->setCurrentIndex(main->photoView()->model()->index(3, 0),
                                                                     QItemSelectionModel::NoUpdate);
            });
            shoot("main-workflow-stacked-" + t, {1040, 900}, [] {});
            shoot("main-preview-compact-" + t, {900, 650}, [] {});
            shoot("main-preview-smallest-" + t, {720, 560}, [] {});
            window->resize(1300, 900);
            settle();
            // The confirmation, then an apply under way (on copies, so the next theme starts alike).
            main->applySelection();
            settle(500);
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w->objectName() != QLatin1String("ConfirmApplyDialog") || !w->isVisible()) continue;
                const QString file = QStringLiteral("%1/dialog-confirm-apply-%2.png").arg(outDir, t);
                if (!w->grab().save(file)) rc = 1;
                std::printf("%s\n", qPrintable(file));
                // Turned down here too: the apply that really runs is started further down, once
                // the list holds copies.
                static_cast<QDialog *>(w)->reject();
            }
            settle();
            // A folder for each theme, since QFile::copy() does not replace an existing file. Only
            // the listed paths are copied, so the sidecar of IMG_2041 stays behind.
            const QString copies = home.filePath("copies-" + t);
            QDir().mkpath(copies);
            QStringList copied;
            for (const QString &p : photoPaths) {
                const QString to = copies + u'/' + QFileInfo(p).fileName();
                QFile::copy(p, to);
                copied << to;
            }
            // Empties the list, including the empty file added for the error picture, so that
            // nothing but copies is left to be changed.
            photos.selectAllPhotos();
            photos.removeSelectedPhotos();
            QCoro::waitFor(photos.addPaths(copied));
            photos.selectAllPhotos();
            // With the confirmation off applySelection() starts work at once, which the short wait
            // before the next picture relies on.
            settings.setShowApplyConfirmation(false);
            settings.setShowFullErrorDetails(true);
            main->applySelection();
            settle(120);
            {
                // Grabbed directly: shoot() waits at least 550 ms, in which the apply could
                // already have ended.
                const QString file = QStringLiteral("%1/main-applying-%2.png").arg(outDir, t);
                if (!window->grab().save(file)) rc = 1;
                std::printf("%s\n", qPrintable(file));
            }
            // Waits for the apply to end, at most 1200 rounds of 50 ms, one minute.
            for (int i = 0; i < 1200 && main->isApplying(); ++i) settle(50);
            const auto warningsDialog = []() -> QDialog * {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (w->objectName() == QLatin1String("ApplyWarningsDialog") && w->isVisible())
                        return static_cast<QDialog *>(w);
                return nullptr;
            };
            // The dialog may come a little after the apply has ended, so it is given up to five
            // seconds more.
            for (int i = 0; i < 100 && !warningsDialog(); ++i) settle(50);
            settle(300);
            if (QDialog *dialog = warningsDialog()) {
                const QString file = QStringLiteral("%1/dialog-apply-warnings-%2.png").arg(outDir, t);
                if (!dialog->grab().save(file)) rc = 1;
                std::printf("%s\n", qPrintable(file));
                dialog->accept();
            } else {
                rc = 1;  // the apply of a damaged photo always warns
            }
            settings.setShowFullErrorDetails(false);
            clearNotices();
            // A copy into an archive: the destination chosen, its confirmation, then under way.
            settings.setShowApplyConfirmation(true);
            // An archive for each theme, so the copies of one pass do not meet those of another.
            settings.setCopyFolder(home.filePath(t + "/Archive"));
            settle();
            QComboBox *destination = bar->destinationSelector();
            destination->setCurrentIndex(1);
            Q_EMIT destination->activated(1);
            choose(QStringLiteral("Card import"));
            // The apply may have renamed the files, so the photos are selected as a whole and not
            // by the paths in `copied`.
            photos.selectAllPhotos();
            shoot("main-copy-to-" + t, {1300, 900}, [] {});
            main->applySelection();
            settle(500);
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w->objectName() != QLatin1String("ConfirmApplyDialog") || !w->isVisible()) continue;
                const QString file = QStringLiteral("%1/dialog-confirm-copy-%2.png").arg(outDir, t);
                if (!w->grab().save(file)) rc = 1;
                std::printf("%s\n", qPrintable(file));
                // Accepted, unlike the earlier confirmations: the next picture shows the copy at
                // work, and a new target folder is all that it fills.
                static_cast<QDialog *>(w)->accept();
            }
            settle(150);
            {
                const QString file = QStringLiteral("%1/main-copying-%2.png").arg(outDir, t);
                if (!window->grab().save(file)) rc = 1;
                std::printf("%s\n", qPrintable(file));
            }
            // The copy has to be over before the destination is changed and the photos are taken
            // out of the list.
            for (int i = 0; i < 1200 && main->isApplying(); ++i) settle(50);
            settle(300);
            clearNotices();
            destination->setCurrentIndex(0);
            Q_EMIT destination->activated(0);
            choose();
            // Leaves the list empty, which the first picture of the next theme shows.
            photos.selectAllPhotos();
            photos.removeSelectedPhotos();
            // The workflow library.
            window->selectDestination(1);
            WorkflowLibraryScreen *library = window->workflowLibraryScreen();
            settings.setDefaultTemplateId(QStringLiteral("Travel"));
            settings.setDefaultConventionId(QStringLiteral("Default Pattern"));
            library->setKind(WorkflowLibraryScreen::Kind::metadata);
            shoot("workflows-templates-" + t, {1300, 900}, [] {});
            library->setKind(WorkflowLibraryScreen::Kind::rename);
            shoot("workflows-rules-" + t, {1300, 900}, [] {});
            shoot("workflows-rules-narrow-" + t, {900, 700}, [] {});
            shoot("workflows-rules-smallest-" + t, {720, 560}, [] {});
            window->resize(1300, 900);
            library->findChild<QLineEdit *>(QStringLiteral("SearchField"))
                ->setText(QStringLiteral("nothing like this"));
            shoot("workflows-empty-search-" + t, {1300, 900}, [] {});
            // With the search still set no item would be listed, and the menu below is opened from
            // an item's button.
            library->findChild<QLineEdit *>(QStringLiteral("SearchField"))->setText(QString());
            settle();
            // The item menu, open.
            if (auto *more = library->findChild<QToolButton *>(QStringLiteral("MoreActions"))) {
                more->click();
                settle();
                if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                    // An open menu is a window of its own and does not appear in the grab of the
                    // main window. It is grabbed separately and painted in at its place, its
                    // corner mapped to the screen and from there into the window.
                    QPixmap shot = window->grab();
                    QPainter p(&shot);
                    p.drawPixmap(window->mapFromGlobal(menu->mapToGlobal(QPoint(0, 0))), menu->grab());
                    p.end();
                    const QString file = QStringLiteral("%1/workflows-item-menu-%2.png").arg(outDir, t);
                    shot.save(file);
                    std::printf("%s\n", qPrintable(file));
                    menu->close();
                    settle();
                }
            }
            // The editors and the duplicate dialog, each on its own.
            const auto shootDialog = [&](QDialog *dialog, const QString &name) {
                dialog->show();
                settle(400);
                const QString file = QStringLiteral("%1/%2-%3.png").arg(outDir, name, t);
                if (!dialog->grab().save(file)) rc = 1;
                std::printf("%s\n", qPrintable(file));
                dialog->deleteLater();
            };
            shootDialog(new RenameRuleEditorDialog(std::nullopt, window), "editor-rule-new");
            // Differs from the saved rules in its bare {year}, {month} and {day} and in the colon,
            // which Windows does not allow in file names.
            auto *ruleEditor = new RenameRuleEditorDialog(
                RenameConvention("Trip", "Trip by date", "{year}-{month}:{day}", false, ""), window);
            shootDialog(ruleEditor, "editor-rule-warnings");
            shootDialog(new RenameRuleEditorDialog(
                            RenameConvention("Card", "Card import", "{taken:year}{taken:month}{taken:day}_{sequence:3}",
                                             false, "", "{taken:year}/{taken:year}-{taken:month}-{taken:day}"),
                            window),
                        "editor-rule-folders");
            shootDialog(new MetadataTemplateEditorDialog(std::nullopt, window), "editor-template-new");
            auto *templateEditor = new MetadataTemplateEditorDialog(
                MetadataTemplate("Travel", "Travel", true, "Default",
                                 {{"XMP.Title", "Harbour at dusk"},
                                  {"XMP.Creator", "Ann Lee"},
                                  {"XMP.Description", "{filename}, {taken:day}.{taken:month}.{taken:year}"},
                                  {"EXIF.ISO", ""},
                                  {"Custom.Field", "kept"}}),
                window);
            shootDialog(templateEditor, "editor-template-editing");
            // At the smallest window the editors and the confirmation fit it, scrolling inside.
            window->resize(720, 560);
            settle();
            shootDialog(new MetadataTemplateEditorDialog(std::nullopt, window), "editor-template-smallest");
            shootDialog(new RenameRuleEditorDialog(std::nullopt, window), "editor-rule-smallest");
            {
                // Made-up rows, from IMG_0001.JPG to 2026-05-01_001.JPG up to number 12, matching
                // the count given to the dialog. No apply stands behind them.
                std::vector<RenamePreviewRow> rows;
                for (int i = 1; i <= 12; ++i)
                    rows.push_back({QStringLiteral("IMG_%1.JPG").arg(i, 4, 10, QChar(u'0')),
                                    QStringLiteral("2026-05-01_%1.JPG").arg(i, 3, 10, QChar(u'0'))});
                // The note is looked up under the main screen's context, and the English text is
                // the key: it must equal the source text there exactly, or the lookup falls back
                // to English.
                shootDialog(
                    new ConfirmApplyDialog(
                        12, rows, QStringLiteral("Trip by date"), QStringLiteral("Travel"), QString(),
                        // (The note the main screen gives, in the language shown.)
                        {QCoreApplication::translate("MainScreen",
                                                     "Replace all metadata: the titles, descriptions, keywords, "
                                                     "creators and rights in the photos are cleared before the "
                                                     "template is written. Capture times, camera and exposure "
                                                     "data, GPS and other programs' edits are kept. Undo puts "
                                                     "back what was cleared.")},
                        {}, window),
                    "dialog-confirm-apply-smallest");
            }
            window->resize(1300, 900);
            settle();
            library->setKind(WorkflowLibraryScreen::Kind::metadata);
            clearNotices();
        }
        // The settings screen.
        window->selectDestination(2);
        // A second round through the themes, after all applies are done, so that there is one to
        // undo.
        for (const auto &[preset, themeName] : themes) {
            const QString t = QString::fromLatin1(themeName);
            settings.setThemePreset(preset);
            clearNotices();
            settle(400);
            shoot("settings-wide-" + t, {1300, 900}, [] {});
            shoot("settings-narrow-" + t, {760, 900}, [] {});
            shoot("settings-smallest-" + t, {720, 560}, [] {});
            window->resize(1300, 900);
            // The undo confirmation, naming the apply and what comes back (answered No).
            for (QPushButton *b : window->settingsScreen()->findChildren<QPushButton *>())
                if (b->text() == QLatin1String("Undo Last Apply")) b->click();
            // The confirmation opens only after some work, so it gets a longer wait than the
            // others.
            settle(1500);
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w->objectName() != QLatin1String("ConfirmUndoDialog") || !w->isVisible()) continue;
                const QString file = QStringLiteral("%1/dialog-confirm-undo-%2.png").arg(outDir, t);
                if (!w->grab().save(file)) rc = 1;
                std::printf("%s\n", qPrintable(file));
                // Declining keeps the apply undoable, so the next theme can show the same
                // question.
                static_cast<QDialog *>(w)->reject();
            }
            settle();
            // Starts from an empty log, so each theme shows the same six entries, IMG_2040 to
            // IMG_2045, and no errors from the applies.
            settings.clearErrorLog();
            for (int i = 0; i < 6; ++i)
                settings.recordError(
                    QStringLiteral("Failed to read metadata for IMG_%1.jpg: Bad state: ExifTool read failed")
                        .arg(2040 + i));
            auto *section = window->settingsScreen()->findChild<SectionToggle *>(QStringLiteral("ErrorLogSection"));
            // Clicked only when closed, and closed again after the picture, so the next theme's
            // wide and narrow pictures do not show the log open.
            if (!section->isChecked()) section->click();
            shoot("settings-error-log-" + t, {1300, 900}, [] {});
            section->click();
            auto *capture = new ShortcutCaptureDialog(PhotoShortcutCommand::selectAll, window);
            capture->show();
            settle(300);
            const auto save = [&](QWidget *w, const QString &name) {
                const QString file = QStringLiteral("%1/%2-%3.png").arg(outDir, name, t);
                if (!w->grab().save(file)) rc = 1;
                std::printf("%s\n", qPrintable(file));
            };
            save(capture, "dialog-shortcut-waiting");
            QKeyEvent press(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("K"));
            // sendEvent() delivers the key press at once and to this dialog, whatever has the
            // focus, and does not take ownership, so the event may live on the stack.
            QCoreApplication::sendEvent(capture, &press);
            settle(100);
            save(capture, "dialog-shortcut-captured");
            // Deleted without being accepted, so the captured Ctrl+Shift+K is only shown.
            delete capture;
        }
        // Right to left (as -reverse lays it out): the screens mirrored, nothing overlapping.
        settings.setThemePreset(AppThemePreset::light);
        // Applies to the whole application: widgets without a direction of their own are laid out
        // again, for which the settle() gives time.
        QApplication::setLayoutDirection(Qt::RightToLeft);
        settle(400);
        const char *destinations[] = {"main", "workflows", "settings"};
        // The position in the array is also the number that selectDestination() takes, so the
        // names have to stay in this order.
        for (int destination = 0; destination < 3; ++destination) {
            window->selectDestination(destination);
            shoot(QStringLiteral("rtl-%1").arg(QLatin1String(destinations[destination])), {1300, 900}, [] {});
        }
        QApplication::setLayoutDirection(Qt::LeftToRight);
        // Has to come before the scope ends: work still running may use the registry and the
        // window, which are destroyed there, or files in the temporary home, which is removed
        // after them.
        waitForBackgroundWork();
    }
    return rc;
}
