/*
 * Checks how long the entries of a Registry live: one is built on the first get, shared by later
 * callers, and destroyed in reverse order of creation when the registry goes out of scope. The
 * first test uses two small providers that count constructions and record destructions in static
 * state, so it resets both before it starts. The other two build the application's own providers
 * over a temporary platform and look at which entries exist, how many owners a service has and
 * what reaches the settings file.
 */
#include "features/library/application/library_catalog_controller.h"
#include "features/photo_browser/application/photo_browser_controller.h"
#include "features/rename/application/rename_library_controller.h"
#include "features/settings/application/app_settings_controller.h"
#include "features/templates/application/template_library_controller.h"
#include "services/apply/batch_apply_service.h"
#include "services/exif_reader_service.h"
#include "services/exiftool/exiftool_service.h"
#include "services/file_selection_service.h"
#include "services/library/import_export_service.h"
#include "services/library/library_storage.h"
#include "utils/background.h"

#include <QThreadPool>
#include "state/providers.h"
#include "support/test_support.h"

namespace {

// The tallies are static because they are read after the registry and its instances are gone.
struct Counter {
    static inline int made = 0;
    static inline std::vector<std::string> ended;
    std::string name;
    explicit Counter(std::string n) : name(std::move(n)) { ++made; }
    ~Counter() { ended.push_back(name); }
};

const Provider<Counter> baseProvider{"baseProvider", [](Registry &) { return std::make_shared<Counter>("base"); }};
// Fetches the base entry before making its own object, so base is complete first and a reverse
// teardown has to end dependent first.
const Provider<Counter> dependentProvider{"dependentProvider", [](Registry &r) {
                                              r.get(baseProvider);
                                              return std::make_shared<Counter>("dependent");
                                          }};

}  // namespace

class RegistryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void entriesAreLazySingleAndEndInReverse() {
        Counter::made = 0;
        Counter::ended.clear();
        {
            // The inner block ends the registry before the last comparison, which reads what the
            // destructors recorded.
            Registry registry(Platform::system());
            QVERIFY(!registry.has("baseProvider"));
            Counter &dependent = registry.get(dependentProvider);
            QCOMPARE(Counter::made, 2);  // the dependency was created on the way
            QCOMPARE(&registry.get(dependentProvider), &dependent);
            registry.get(baseProvider);
            QCOMPARE(Counter::made, 2);
        }
        QCOMPARE(Counter::ended, (std::vector<std::string>{"dependent", "base"}));
    }

    void everyEntryIsCreatedOnceAndSharesItsServices() {
        QTemporaryDir dir;
        testing::TestPlatform platform(dir.path());
        {
            // Declared after dir and platform, so the services are torn down while the temporary
            // directory still exists.
            Registry registry(platform.platform);
            QVERIFY(!registry.has("exifToolServiceProvider"));
            auto &photos = registry.get(photoBrowserControllerProvider);
            // Creating the photo list created what it reads, once.
            for (const char *name : {"fileSelectionServiceProvider", "exifReaderServiceProvider",
                                     "exifToolServiceProvider", "appSettingsControllerProvider"})
                QVERIFY2(registry.has(name), name);
            QVERIFY(!registry.has("batchApplyServiceProvider"));
            registry.get(batchApplyServiceProvider);
            registry.get(importExportServiceProvider);
            registry.get(templateStorageServiceProvider);
            registry.get(renameConventionStorageServiceProvider);
            registry.get(libraryCatalogControllerProvider);
            registry.get(templateLibraryControllerProvider);
            registry.get(renameLibraryControllerProvider);
            QCOMPARE(&registry.get(photoBrowserControllerProvider), &photos);
            // The reader and the batch apply hold the one ExifTool service.
            const auto tool = registry.shared(exifToolServiceProvider);
            // The pointer returned by shared is an owner too. A service holding a private tool of
            // its own would leave the count below 4.
            QCOMPARE(tool.use_count(), 4L);  // the registry, the reader, the batch apply and this test
            // Loading is asynchronous. The load, the background work and the queued events are all
            // given time to finish before the block destroys the registry.
            QCoro::waitFor(registry.get(appSettingsControllerProvider).loaded());
            waitForBackgroundWork();
            QCoreApplication::processEvents();
        }
    }

    void settingsEntryUsesThePlatformStore() {
        QTemporaryDir dir;
        testing::TestPlatform platform(dir.path());
        Registry registry(platform.platform);
        auto &settings = registry.get(appSettingsControllerProvider);
        QCOMPARE(&registry.get(appSettingsControllerProvider), &settings);
        QCoro::waitFor(settings.loaded());
        // The file is read right after this call without waiting, so the setter must have written
        // it by the time it returns.
        settings.setThemePreset(AppThemePreset::dark);
        QVERIFY(testing::readFile(platform.settingsFile).contains("settings.theme_preset=dark"));
    }
};

BRANTLOW_TEST_MAIN(RegistryTest)
#include "tst_registry.moc"
