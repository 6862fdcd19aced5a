#include "features/settings/application/app_settings_controller.h"
#include "state/providers.h"
#include "support/test_support.h"

namespace {

struct Counter {
    static inline int made = 0;
    static inline std::vector<std::string> ended;
    std::string name;
    explicit Counter(std::string n) : name(std::move(n)) { ++made; }
    ~Counter() { ended.push_back(name); }
};

const Provider<Counter> baseProvider{"baseProvider", [](Registry &) { return std::make_shared<Counter>("base"); }};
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

    void settingsEntryUsesThePlatformStore() {
        QTemporaryDir dir;
        testing::TestPlatform platform(dir.path());
        Registry registry(platform.platform);
        auto &settings = registry.get(appSettingsControllerProvider);
        QCOMPARE(&registry.get(appSettingsControllerProvider), &settings);
        QCoro::waitFor(settings.loaded());
        settings.setThemePreset(AppThemePreset::dark);
        QVERIFY(testing::readFile(platform.settingsFile).contains("settings.theme_preset=dark"));
    }
};

BRANTLOW_TEST_MAIN(RegistryTest)
#include "tst_registry.moc"
