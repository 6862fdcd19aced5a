/*
 * Checks how application settings are loaded, defaulted, limited, written and logged, using a real
 * INI file that is deleted before each test or data row. A test usually seeds the file with
 * store(), builds a loaded controller with controller(), changes settings through it, and then
 * compares its state with what a fresh QSettings reads, so memory and disk are checked apart.
 * Seeding has to come before the controller is built, because the stored values are picked up
 * during its load. Failed writes are tried with a store that refuses them and with a full disk.
 * The last tests cover the text form of shortcuts alone.
 */
#include "features/settings/application/app_settings_controller.h"
#include "support/test_support.h"
#include "utils/keyboard_keys.h"

#include <QSettings>
#include <QSignalSpy>

using namespace std::chrono;

namespace {

// A store whose writes fail, to see that the state keeps the new value.
class FailingStore final : public KeyValueStore {
public:
    // Claims to be readable yet returns nullopt for each read, so it looks like an empty store and
    // the state starts from defaults.
    bool isReadable() const override { return true; }
    std::optional<QString> getString(const QString &) const override { return std::nullopt; }
    std::optional<bool> getBool(const QString &) const override { return std::nullopt; }
    std::optional<double> getDouble(const QString &) const override { return std::nullopt; }
    std::optional<QStringList> getStringList(const QString &) const override { return std::nullopt; }
    // False is the failure result of the store interface. Writing and removing both give it, so no
    // setter can succeed by taking another route.
    bool setString(const QString &, const QString &) override { return false; }
    bool setBool(const QString &, bool) override { return false; }
    bool setDouble(const QString &, double) override { return false; }
    bool setStringList(const QString &, const QStringList &) override { return false; }
    bool remove(const QString &) override { return false; }
};

// Reads the arguments as local time, so an entry stamped with at(10, 30, 22, 123456) shows
// 10:30:22 in whatever time zone the tests run. The date is fixed at 1 May 2026, which the
// expected log texts repeat.
system_clock::time_point at(int hour, int minute, int second, int micros) {
    QDateTime local(QDate(2026, 5, 1), QTime(hour, minute, second));
    // QDateTime resolves only to milliseconds, so the microseconds are added after the conversion.
    // 250000 becomes .250 and 5000 becomes .005 of a second.
    return system_clock::time_point(milliseconds(local.toMSecsSinceEpoch()) + microseconds(micros));
}

}  // namespace

class SettingsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // One path serves the whole run. Controllers built within the same test therefore share their
    // data, which is how the restart checks work.
    QString file() const { return dir.filePath("settings.ini"); }

    // Returns a controller that has finished loading. An empty clock is passed on when the test
    // does not care about timestamps; tests that compare log text pass a fixed one.
    std::unique_ptr<AppSettingsController> controller(AppSettingsController::Clock clock = {}) {
        auto c = std::make_unique<AppSettingsController>(settingsStore(file()), std::move(clock));
        // Loading is asynchronous. Without this wait a test could read the state while isLoaded is
        // still false.
        QCoro::waitFor(c->loaded());
        return c;
    }
    void store(const QString &key, const QVariant &value) {
        // The local QSettings object writes its pending change when it is destroyed, so the value
        // is in the file by the time the method returns.
        QSettings s(file(), QSettings::IniFormat);
        s.setValue(key, value);
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and before each data row, so a row never sees
    // the keys seeded by the row before it.
    void init() { QFile::remove(file()); }

    void firstRunGivesDefaults() {
        // Built directly instead of through controller(), because that helper waits for the load
        // and would hide the state before it: not loaded, and no shortcuts at all.
        auto c = std::make_unique<AppSettingsController>(settingsStore(file()));
        QVERIFY(!c->state().isLoaded);
        QVERIFY(c->state().keyboardShortcuts.empty());
        QCoro::waitFor(c->loaded());
        const auto &s = c->state();
        QVERIFY(s.isLoaded);
        QCOMPARE(s.themePreset, AppThemePreset::system);
        QCOMPARE(s.mergeStrategy, MetadataMergeStrategy::mergeOverwrite);
        QCOMPARE(s.photoViewMode, PhotoViewMode::grid);
        QCOMPARE(s.photoGridSize, 220.0);
        QVERIFY(s.showApplyConfirmation);
        QVERIFY(!s.showFullErrorDetails);
        QVERIFY(s.errorLog.isEmpty());
        QVERIFY(!s.defaultTemplateId && !s.defaultConventionId);
        QCOMPARE(s.keyboardShortcuts, defaultShortcuts());
        // Comparing with defaultShortcuts() alone would still pass if a command vanished from both
        // sides, so the number of entries is pinned too.
        QCOMPARE(s.keyboardShortcuts.size(), size_t(5));
    }

    // The rows fix the order of precedence: a valid settings.theme_preset first, then
    // settings.color_theme, then settings.theme_mode, and system when nothing is stored. With
    // charcoal and light both stored, the colour theme decides and the result is charcoalGray.
    void themePresetDerivation_data() {
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<AppThemePreset>("expected");
        QTest::newRow("charcoal wins over light mode")
            << QVariantMap{{"settings.color_theme", "charcoal"}, {"settings.theme_mode", "light"}}
            << AppThemePreset::charcoalGray;
        QTest::newRow("navy") << QVariantMap{{"settings.color_theme", "navy"}} << AppThemePreset::navyBlue;
        QTest::newRow("dark mode alone") << QVariantMap{{"settings.theme_mode", "dark"}} << AppThemePreset::dark;
        QTest::newRow("light mode alone") << QVariantMap{{"settings.theme_mode", "light"}} << AppThemePreset::light;
        // Preset names are case-sensitive. "Dark" is not accepted as a preset, so the stored light
        // mode decides and the result is light, not dark.
        QTest::newRow("wrong case preset falls to derivation")
            << QVariantMap{{"settings.theme_preset", "Dark"}, {"settings.theme_mode", "light"}}
            << AppThemePreset::light;
        QTest::newRow("stored preset wins")
            << QVariantMap{{"settings.theme_preset", "navyBlue"}, {"settings.theme_mode", "light"}}
            << AppThemePreset::navyBlue;
        QTest::newRow("nothing") << QVariantMap{} << AppThemePreset::system;
    }
    void themePresetDerivation() {
        QFETCH(QVariantMap, stored);
        QFETCH(AppThemePreset, expected);
        for (auto it = stored.begin(); it != stored.end(); ++it) store(it.key(), it.value());
        auto c = controller();
        QCOMPARE(c->state().themePreset, expected);
        // A derived preset is not written back.
        QSettings s(file(), QSettings::IniFormat);
        // Where the row stored no preset, both sides are invalid variants and compare equal, which
        // shows the key is still absent. In the wrong-case row the text "Dark" has to be there
        // unchanged.
        QCOMPARE(s.value("settings.theme_preset"), stored.value("settings.theme_preset"));
    }

    // Each key is judged by itself: a value that cannot be used falls back to its default without
    // disturbing its neighbours. Here the view mode and one shortcut fall back while the merge
    // strategy, template ID and log load as stored.
    void storedValuesLoadWithFallbacks() {
        store("settings.merge_strategy", "replaceAll");
        store("settings.photo_view_mode", "List");  // wrong case: fallback
        store("settings.photo_grid_size", 100);
        store("settings.show_apply_confirmation", false);
        store("settings.show_full_error_details", "maybe");  // not a boolean: fallback
        store("settings.default_template_id", "Portrait");
        store("settings.error_log", QStringList{"b", "a"});
        // The key number 4294967309 does not fit in 32 bits, so this also shows that parsing keeps
        // the wider value. The first flag after it is the only one set.
        store("settings.shortcut.apply", "4294967309|1|0|0|0");
        store("settings.shortcut.selectAll", "97|0|1|0");  // unparsable: default
        auto c = controller();
        const auto &s = c->state();
        QCOMPARE(s.mergeStrategy, MetadataMergeStrategy::replaceAll);
        QCOMPARE(s.photoViewMode, PhotoViewMode::grid);
        // The stored 100 lies below the lower limit and is raised to 140. It is not treated as
        // invalid, which would have given the default of 220.
        QCOMPARE(s.photoGridSize, 140.0);
        QVERIFY(!s.showApplyConfirmation);
        QVERIFY(!s.showFullErrorDetails);
        QCOMPARE(s.defaultTemplateId, std::optional<QString>("Portrait"));
        QCOMPARE(s.errorLog, (QStringList{"b", "a"}));
        QCOMPARE(effectiveShortcut(s.keyboardShortcuts, PhotoShortcutCommand::apply),
                 (KeyboardShortcutBinding{keys::Enter, true, false, false, false}));
        QCOMPARE(effectiveShortcut(s.keyboardShortcuts, PhotoShortcutCommand::selectAll),
                 KeyboardShortcutBinding::defaultFor(PhotoShortcutCommand::selectAll));
        // The unparsable text stays stored until the user changes that shortcut.
        QCOMPARE(QSettings(file(), QSettings::IniFormat).value("settings.shortcut.selectAll").toString(),
                 QString("97|0|1|0"));
    }

    // The upper limit of 360 holds on both ways in: 500.5 is cut when loaded, and 400 is cut by
    // the setter before it reaches the state and the file. A value within the range keeps its
    // fraction, as 221.5 does.
    void gridSizeClamps() {
        store("settings.photo_grid_size", 500.5);
        auto c = controller();
        QCOMPARE(c->state().photoGridSize, 360.0);
        c->setPhotoGridSize(400);
        QCOMPARE(c->state().photoGridSize, 360.0);
        QCOMPARE(QSettings(file(), QSettings::IniFormat).value("settings.photo_grid_size").toDouble(), 360.0);
        c->setPhotoGridSize(221.5);
        QCOMPARE(controller()->state().photoGridSize, 221.5);
    }

    void settersWriteTheirKeysAndSurviveARestart() {
        {
            // The inner block destroys the controller before the file is read again, so what
            // follows can come only from disk, as after a restart.
            auto c = controller();
            // Attached after loading, so the signals counted below come from the setters alone.
            QSignalSpy spy(c.get(), &StateNotifier::changed);
            c->setThemePreset(AppThemePreset::charcoalGray);
            c->setMergeStrategy(MetadataMergeStrategy::replaceAll);
            c->setPhotoViewMode(PhotoViewMode::list);
            c->setShowApplyConfirmation(false);
            c->setShowFullErrorDetails(true);
            c->setDefaultConventionId(QString("Default Pattern"));
            c->setKeyboardShortcut(PhotoShortcutCommand::pickPhotos, {keys::O, false, true, false, true});
            c->setSidecarName(SidecarName::fileName);
            // Eight setters, eight signals: a change is announced once. A setter that notified
            // twice, or not at all, would show here.
            QCOMPARE(spy.count(), 8);
        }
        QSettings s(file(), QSettings::IniFormat);
        QCOMPARE(s.value("settings.theme_preset").toString(), QString("charcoalGray"));
        QCOMPARE(s.value("settings.merge_strategy").toString(), QString("replaceAll"));
        QCOMPARE(s.value("settings.photo_view_mode").toString(), QString("list"));
        QCOMPARE(s.value("settings.default_convention_id").toString(), QString("Default Pattern"));
        // The text is the key number followed by four flags in the order of the binding's fields,
        // so {O, false, true, false, true} becomes 111|0|1|0|1.
        QCOMPARE(s.value("settings.shortcut.pickPhotos").toString(), QString("111|0|1|0|1"));
        QCOMPARE(s.value("settings.sidecar_name").toString(), QString("fileName"));
        auto reloaded = controller();
        const auto &st = reloaded->state();
        QCOMPARE(st.themePreset, AppThemePreset::charcoalGray);
        QVERIFY(!st.showApplyConfirmation);
        QVERIFY(st.showFullErrorDetails);
        QCOMPARE(st.sidecarName, SidecarName::fileName);
        QCOMPARE(st.defaultConventionId, std::optional<QString>("Default Pattern"));
        QCOMPARE(effectiveShortcut(st.keyboardShortcuts, PhotoShortcutCommand::pickPhotos).serialized(),
                 QString("111|0|1|0|1"));
    }

    void emptyDefaultIdRemovesKey() {
        auto c = controller();
        c->setDefaultTemplateId(QString("Portrait"));
        QVERIFY(QSettings(file(), QSettings::IniFormat).contains("settings.default_template_id"));
        // An empty ID means "no default": the state holds no value instead of an empty string, and
        // the key leaves the file instead of being stored blank.
        c->setDefaultTemplateId(QString(""));
        QVERIFY(!c->state().defaultTemplateId);
        QVERIFY(!QSettings(file(), QSettings::IniFormat).contains("settings.default_template_id"));
    }

    void resetShortcutsRemovesEveryKey() {
        auto c = controller();
        c->setKeyboardShortcut(PhotoShortcutCommand::selectAll, {keys::Delete});
        c->setKeyboardShortcut(PhotoShortcutCommand::apply, {keys::Enter, true});
        c->resetKeyboardShortcuts();
        QCOMPARE(c->state().keyboardShortcuts, defaultShortcuts());
        QSettings s(file(), QSettings::IniFormat);
        // A reset deletes the shortcut keys instead of writing the defaults into them. The failing
        // key is used as the message, so a leftover can be identified at once.
        for (const QString &key : s.allKeys()) QVERIFY2(!key.startsWith("settings.shortcut."), qPrintable(key));
    }

    // An entry is the local timestamp, two spaces and the message. The fraction has six digits for
    // 123456 microseconds but only three for 250000, which is a whole number of milliseconds.
    void errorLogEntries() {
        auto c = controller([] { return at(10, 30, 22, 123456); });
        c->recordError("first");
        c->recordError("");  // an empty message still makes an entry
        QCOMPARE(c->state().errorLog,
                 (QStringList{"2026-05-01T10:30:22.123456  ", "2026-05-01T10:30:22.123456  first"}));

        auto whole = controller([] { return at(9, 5, 7, 250000); });
        whole->recordError(" kept as given ");
        // Three spaces follow the time: two separate it from the message and the third belongs to
        // the message, because recordError() does not trim.
        QCOMPARE(whole->state().errorLog.first(), QString("2026-05-01T09:05:07.250   kept as given "));
    }

    void errorLogKeepsTwentyNewestFirst() {
        int n = 0;
        // The clock advances one second per call, and the remainder keeps the second below 60,
        // since QTime rejects larger values. The counter is declared before the controller because
        // the lambda refers to it.
        auto c = controller([&n] { return at(10, 0, n++ % 60, 0); });
        for (int i = 1; i <= 21; ++i) c->recordError(QString("e%1").arg(i));
        const QStringList log = c->state().errorLog;
        // Twenty-one entries against a limit of twenty: e21 comes first, e2 last, and e1 has been
        // dropped.
        QCOMPARE(log.size(), 20);
        QVERIFY(log.first().endsWith("  e21"));
        QVERIFY(log.last().endsWith("  e2"));
        // Messages with commas and quotes survive the settings file.
        c->recordError("Failed writing XMP-dc:Title for /a, \"b\".jpg: error");
        // The list is stored as comma-separated text in the INI file, so a message with its own
        // commas and quotes comes back whole only if it is escaped on writing. A second controller
        // proves the round trip.
        QCOMPARE(controller()->state().errorLog, c->state().errorLog);
    }

    void clearingTheLog() {
        auto c = controller();
        c->recordError("x");
        QVERIFY(QSettings(file(), QSettings::IniFormat).contains("settings.error_log"));
        c->clearErrorLog();
        QVERIFY(c->state().errorLog.isEmpty());
        // Clearing removes the key; it does not leave an empty list in the file.
        QVERIFY(!QSettings(file(), QSettings::IniFormat).contains("settings.error_log"));
        QVERIFY(controller()->state().errorLog.isEmpty());
    }

    // Unlike recordError(), the batch form trims messages and skips those left empty. A batch with
    // nothing but blanks changes nothing and sends no signal.
    void recordErrorsBatch() {
        auto c = controller([] { return at(11, 0, 0, 5000); });
        c->recordError("old");
        QSignalSpy spy(c.get(), &StateNotifier::changed);
        c->recordErrors({"  ", "", "\n"});
        QCOMPARE(spy.count(), 0);
        c->recordErrors({" one ", "two", "", "three"});
        const QStringList log = c->state().errorLog;
        // A batch keeps its own order and goes above the older entries, so "one" is first although
        // it was not the last message given.
        QCOMPARE(log.mid(0, 3), (QStringList{"2026-05-01T11:00:00.005  one", "2026-05-01T11:00:00.005  two",
                                             "2026-05-01T11:00:00.005  three"}));
        QVERIFY(log.at(3).endsWith("  old"));

        QStringList many;
        for (int i = 0; i < 25; ++i) many << QString("w%1").arg(i);
        c->recordErrors(many);
        // When a batch alone exceeds the limit, its end is cut: of w0 to w24 the entries w0 to w19
        // stay, and the older ones are gone. Recording the same messages one by one would keep the
        // last twenty instead.
        QCOMPARE(c->state().errorLog.size(), 20);
        QVERIFY(c->state().errorLog.first().endsWith("  w0"));
        QVERIFY(c->state().errorLog.last().endsWith("  w19"));
    }

    void reconcileDefaults() {
        auto c = controller();
        c->setDefaultTemplateId(QString("Gone"));
        c->setDefaultConventionId(QString("Default Pattern"));
        QSignalSpy spy(c.get(), &StateNotifier::changed);
        // The convention names come first and the template names second. Only an ID missing from
        // its own list is cleared, so "Gone" goes and "Default Pattern" stays.
        c->reconcileDefaults({"Default Pattern"}, {"Portrait"});
        QCOMPARE(spy.count(), 1);
        QVERIFY(!c->state().defaultTemplateId);
        QCOMPARE(c->state().defaultConventionId, std::optional<QString>("Default Pattern"));
        QSettings s(file(), QSettings::IniFormat);
        QVERIFY(!s.contains("settings.default_template_id"));
        QVERIFY(s.contains("settings.default_convention_id"));
        c->reconcileDefaults({"Default Pattern"}, {"Portrait"});
        // A second call finds nothing to clear and sends no signal, so repeated calls do not cause
        // needless updates.
        QCOMPARE(spy.count(), 1);
    }

    void failedWriteKeepsValueInMemory() {
        AppSettingsController c(std::make_shared<FailingStore>());
        QCoro::waitFor(c.loaded());
        QSignalSpy failed(&c, &AppSettingsController::writeFailed);
        const QString message =
            "Settings could not be saved: settings.theme_preset could not be written to the settings file";
        // The expected warning has to be registered before the call that prints it. Qt Test also
        // fails the test if the message never arrives.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(message));
        c.setThemePreset(AppThemePreset::dark);
        QCOMPARE(c.state().themePreset, AppThemePreset::dark);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.first().first().toString(), message);
        QVERIFY(c.state().errorLog.first().endsWith("  " + message));
        // The log itself cannot be written either: reported once, not again and again.
        QTest::ignoreMessage(
            QtWarningMsg, "Settings could not be saved: settings.error_log could not be written to the settings file");
        c.recordError("boom");
        QCOMPARE(failed.count(), 2);
        // Three entries: the theme failure, "boom", and the report that the log could not be
        // written. They exist in memory only, as this store keeps nothing.
        QCOMPARE(c.state().errorLog.size(), 3);
    }

    // The settings file on a full disk stays as it was.
    void fullDiskKeepsTheSettingsFile() {
        testing::FullDisk disk;
        auto store = settingsStore(disk.path() + "/settings.conf");
        // A small value is written while there is room, giving a valid file whose exact bytes can
        // be compared later.
        QVERIFY(store->setString("settings.theme_preset", "dark"));
        const QByteArray before = testing::readFile(disk.path() + "/settings.conf");
        disk.fill();
        // The list holds 200 strings of 100 characters, at least 20000 bytes, far more than the
        // file so far. The failed write must be reported as false.
        QVERIFY(!store->setStringList("settings.error_log", QStringList(200, QString(100, 'e'))));
        disk.free();
        QCOMPARE(testing::readFile(disk.path() + "/settings.conf"), before);
        QCOMPARE(store->getString("settings.theme_preset"), std::optional<QString>("dark"));
    }

    void unparsableFileLoadsDefaults() {
        // An unclosed section header: the settings reader reports a format error.
        testing::writeFile(file(), "[General\nsettings.theme_preset=dark\nsettings.photo_view_mode=list\n");
        auto c = controller();
        QVERIFY(c->state().isLoaded);
        QCOMPARE(c->state().themePreset, AppThemePreset::system);
        QCOMPARE(c->state().photoViewMode, PhotoViewMode::grid);
    }

    // A valid text has exactly five parts and starts with a known key number. A flag is set only
    // by the exact text "1"; "true" and " 1" are accepted but read as unset, so serializing again
    // turns them into 0.
    void shortcutTextForm_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("parses");
        QTest::addColumn<QString>("reserialized");
        QTest::newRow("meta A") << "97|0|1|0|0" << true << "97|0|1|0|0";
        QTest::newRow("all flags") << "4294967423|1|1|1|1" << true << "4294967423|1|1|1|1";
        QTest::newRow("word true is false") << "97|0|true|0|0" << true << "97|0|0|0|0";
        QTest::newRow("spaced one is false") << "97|0| 1|0|0" << true << "97|0|0|0|0";
        QTest::newRow("four parts") << "97|0|1|0" << false << "";
        QTest::newRow("six parts") << "97|0|1|0|0|0" << false << "";
        QTest::newRow("not a number") << "x|0|1|0|0" << false << "";
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("spaces") << "   " << false << "";
        QTest::newRow("unknown key id") << "4294967999|0|0|0|0" << false << "";
        QTest::newRow("upper-case letter is no key id") << "65|0|1|0|0" << false << "";
    }
    void shortcutTextForm() {
        QFETCH(QString, text);
        QFETCH(bool, parses);
        QFETCH(QString, reserialized);
        const auto binding = KeyboardShortcutBinding::tryParse(text);
        QCOMPARE(binding.has_value(), parses);
        // Rows that must not parse have no binding to serialize, so their third column is left
        // unused.
        if (binding) QCOMPARE(binding->serialized(), reserialized);
    }

    // Pins the number and flags of the default bindings, in the order in which enumValues() lists
    // the commands. Reordering the enum or renumbering a key breaks this, and the same numbers are
    // what the settings file stores.
    void defaultBindingsTextForms() {
        const QStringList expected{"97|0|1|0|0", "97|0|1|0|1", "4294967423|0|0|0|0", "4294967309|0|1|0|0",
                                   "111|0|1|0|0"};
        QStringList actual;
        for (auto c : enumValues<PhotoShortcutCommand>()) actual << KeyboardShortcutBinding::defaultFor(c).serialized();
        QCOMPARE(actual, expected);
    }
};

BRANTLOW_TEST_MAIN(SettingsTest)
#include "tst_settings.moc"
