/*
 * Drives the running application shell: theme and icon colours, navigation between screens,
 * opening web pages, and notices. Before each test init() builds a fresh platform, registry and
 * app over a temporary folder, with a fake process runner in place of the real one, so no browser
 * is started. Tests change settings or click widgets and then read the result from the palette,
 * rendered pixels, the recording clipboard or the window's notice host. The app has to go before
 * the registry it was built on, and cleanup() keeps that order, as does the test that restarts the
 * app.
 */
#include "app/brantlow_metadata_app.h"
#include "app/root_scaffold.h"
#include "features/main/presentation/main_screen.h"
#include "features/settings/application/app_settings_controller.h"
#include "state/providers.h"
#include "support/test_support.h"
#include "utils/background.h"
#include "utils/links.h"
#include "utils/widgets/notices.h"
#include "utils/widgets/theme.h"
#include "utils/widgets/web_page.h"

#include "features/workflows/presentation/workflow_library_screen.h"
#include "platform/errors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStyleOptionButton>
#include <QThread>
#include <QThreadPool>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Stands in for the system's web-page opener.
class FakeOpener final : public ProcessRunner {
public:
    // A non-zero code stands for an opener that started but failed; `cannotStart` stands for one
    // that is not there and throws instead.
    int exitCode = 0;
    bool cannotStart = false;
    int delayMs = 0;
    QStringList calls;
    ProcessResult run(const QString &program, const QStringList &args, const QString &,
                      const ProcessLimits &) override {
        // Blocks the calling thread, which lets a test change things while the opener is still
        // busy.
        QThread::msleep(static_cast<unsigned long>(delayMs));
        // Recorded before the throw, so an attempt that could not start is listed too.
        calls << program + " " + args.join(' ');
        if (cannotStart) throw IoError("No such file or directory");
        return {exitCode, {}, {}};
    }
};

// QColor::name() gives lower-case digits, while the expected values are written in upper case.
QString windowColor() { return qApp->palette().color(QPalette::Window).name().toUpper(); }

// The colours an icon is drawn in (its fully opaque pixels).
QSet<QRgb> iconColours(const QImage &image) {
    // Half-transparent edge pixels are left out, as only solid ones carry the pure colour. The
    // results have full alpha and so compare directly with QColor::rgb().
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) == 255) colours.insert(image.pixel(x, y) | 0xFF000000);
    return colours;
}

// Works from any widget, through its window. An empty string means that no notice is showing.
QString noticeText(QWidget *w) { return w->window()->findChild<NoticeHost *>()->currentText(); }

}  // namespace

class AppShellTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<testing::TestPlatform> platform;
    std::shared_ptr<FakeOpener> opener;
    std::unique_ptr<Registry> registry;
    // The app reads this through the function passed to it, so a test can change it while the app
    // runs; systemAppearanceChanged() then makes the app look again.
    bool systemDark = false;
    std::unique_ptr<BrantlowMetadataApp> app;

    AppSettingsController &settings() { return registry->get(appSettingsControllerProvider); }

private Q_SLOTS:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        platform = std::make_unique<testing::TestPlatform>(dir->path());
        opener = std::make_shared<FakeOpener>();
        // Must come before the registry is built from the platform, so that the app's process
        // calls reach the fake.
        platform->platform.processes = opener;
        registry = std::make_unique<Registry>(platform->platform);
        systemDark = false;
        app = std::make_unique<BrantlowMetadataApp>(*registry, [this] { return systemDark; });
        // The stored settings are in place before a test changes any of them.
        QCoro::waitFor(settings().loaded());
        app->show();
        QVERIFY(QTest::qWaitForWindowExposed(app->window()));
    }
    void cleanup() {
        // The app uses the registry, so it goes first; background work is waited for before the
        // registry follows.
        app.reset();
        waitForBackgroundWork();
        registry.reset();
    }

    void themeFollowsPreset_data() {
        QTest::addColumn<AppThemePreset>("preset");
        QTest::addColumn<bool>("systemIsDark");
        QTest::addColumn<QString>("window");
        QTest::newRow("system light") << AppThemePreset::system << false << "#F8FAFF";
        QTest::newRow("system dark") << AppThemePreset::system << true << "#0B0F17";
        QTest::newRow("light stays light on a dark system") << AppThemePreset::light << true << "#F8FAFF";
        QTest::newRow("dark") << AppThemePreset::dark << false << "#0B0F17";
        QTest::newRow("navy forced dark on a light system") << AppThemePreset::navyBlue << false << "#1B2B44";
        QTest::newRow("charcoal") << AppThemePreset::charcoalGray << false << "#363C46";
    }
    void themeFollowsPreset() {
        QFETCH(AppThemePreset, preset);
        QFETCH(bool, systemIsDark);
        QFETCH(QString, window);
        systemDark = systemIsDark;
        // Selects a different preset first, so that the next call is a real change in each row.
        // For "system dark" the sequence is light, then system, and the second step has to pick up
        // the new `systemDark`.
        settings().setThemePreset(preset == AppThemePreset::system ? AppThemePreset::light : AppThemePreset::system);
        settings().setThemePreset(preset);
        QCOMPARE(windowColor(), window);
        QCOMPARE(app->window()->windowTitle(), QString("Brantlow Metadata"));
    }

    // An unchecked box, a slider's track and a combo box stand out from the dialog behind them by at
    // least 3:1 in every theme.
    void controlsAreOutlinedInEveryTheme_data() {
        QTest::addColumn<AppThemePreset>("preset");
        QTest::newRow("light") << AppThemePreset::light;
        QTest::newRow("dark") << AppThemePreset::dark;
        QTest::newRow("navy blue") << AppThemePreset::navyBlue;
        QTest::newRow("charcoal gray") << AppThemePreset::charcoalGray;
    }
    void controlsAreOutlinedInEveryTheme() {
        QFETCH(AppThemePreset, preset);
        settings().setThemePreset(preset);
        QDialog dialog(app->window());
        auto *layout = new QVBoxLayout(&dialog);
        auto *box = new QCheckBox("Don't show again", &dialog);
        auto *slider = new QSlider(Qt::Horizontal, &dialog);
        auto *combo = new QComboBox(&dialog);
        combo->addItems({"Replace all metadata", "Merge & overwrite"});
        slider->setValue(slider->minimum());  // the track to the right of the handle is the empty one
        for (QWidget *w : std::initializer_list<QWidget *>{box, slider, combo}) layout->addWidget(w);
        dialog.resize(320, 200);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The colours are measured on a rendering of the dialog. The pixel at (2, 2) lies in the
        // layout's margin and so shows the plain background.
        const QImage shot = dialog.grab().toImage();
        const QColor behind = shot.pixelColor(2, 2);
        // Relative luminance as WCAG defines it: each channel is made linear and then weighted,
        // giving 0 for black and 1 for white.
        const auto luminance = [](const QColor &c) {
            auto f = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * f(c.redF()) + 0.7152 * f(c.greenF()) + 0.0722 * f(c.blueF());
        };
        // The most a region's pixels stand out from the background.
        const auto contrast = [&](const QRect &region) {
            // Equal colours give a ratio of 1, the lowest possible. Black against white gives (1 +
            // 0.05) / (0 + 0.05) = 21. The lighter colour goes on top, so light and dark themes
            // are measured alike.
            double best = 1;
            for (int y = region.top(); y <= region.bottom(); ++y)
                for (int x = region.left(); x <= region.right(); ++x) {
                    const double a = luminance(shot.pixelColor(x, y)), b = luminance(behind);
                    best = std::max(best, (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05));
                }
            return best;
        };
        // The style gives the indicator in the check box's own coordinates; adding the box's
        // position turns them into the dialog's, which the image uses.
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect indicator =
            box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).translated(box->pos());
        QVERIFY2(contrast(indicator) >= 3, qPrintable(QString::number(contrast(indicator))));
        // The right half of the slider less 4 pixels at its end: a width of 300 gives 146 columns
        // starting at the middle. The handle is at the far left and cannot supply the contrast.
        const QRect track(slider->x() + slider->width() / 2, slider->y(), slider->width() / 2 - 4, slider->height());
        QVERIFY2(contrast(track) >= 3, qPrintable(QString::number(contrast(track))));
        // Two pixels at the left edge, halfway down, catch the outline but neither the text nor
        // the arrow.
        const QRect edge(combo->x(), combo->y() + combo->height() / 2, 2, 1);
        QVERIFY2(contrast(edge) >= 3, qPrintable(QString::number(contrast(edge))));
    }

    void systemPresetFollowsAppearanceChanges() {
        QCOMPARE(windowColor(), QString("#F8FAFF"));
        systemDark = true;
        // Changing the flag alone has no effect; this call stands for the system's notification.
        app->systemAppearanceChanged();
        QCOMPARE(windowColor(), QString("#0B0F17"));
        settings().setThemePreset(AppThemePreset::light);
        systemDark = false;
        app->systemAppearanceChanged();
        QCOMPARE(windowColor(), QString("#F8FAFF"));
    }

    void themeChangeIsAnimated() {
        settings().setThemePreset(AppThemePreset::dark);
        // The old look fades out on top of the new one.
        auto fading = [this] {
            for (auto *label : app->window()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
                if (label->graphicsEffect()) return true;
            return false;
        };
        // Checked straight after the change, before events run that could move the fade on.
        QVERIFY(fading());
        QTRY_VERIFY_WITH_TIMEOUT(!fading(), 10000);
    }

    // Icons drawn in a scheme colour: the settings cards', the rename preview's, the workflow
    // search field's. In a dark theme none keeps the light theme's colour, whether the theme is
    // chosen while running or arrives with the stored settings at start-up.
    void iconsFollowTheTheme() {
        auto lightColours = [this] {
            // The search is for the light scheme's primary colour, which has no place in a dark
            // theme's icons.
            const QRgb lightPrimary = theme::buildColorScheme(false).primary.rgb();
            QStringList offenders;
            int icons = 0;
            for (QLabel *l : app->window()->findChildren<QLabel *>()) {
                if (l->pixmap().isNull() || l->graphicsEffect()) continue;  // (the fading snapshot of the old look)
                ++icons;
                if (iconColours(l->pixmap().toImage()).contains(lightPrimary))
                    offenders << l->parentWidget()->accessibleName();
            }
            for (QLineEdit *e : app->window()->findChildren<QLineEdit *>())
                for (QAction *a : e->actions())
                    if (!a->icon().isNull() && iconColours(a->icon().pixmap(18).toImage()).contains(lightPrimary))
                        offenders << e->accessibleName();
            return std::pair(icons, offenders);
        };
        // Shows that the search finds icons at all, so that an empty list of offenders later means
        // something.
        QVERIFY(lightColours().first > 5);
        QVERIFY(!lightColours().second.isEmpty());  // the light theme does show it
        settings().setThemePreset(AppThemePreset::charcoalGray);
        QCOMPARE(lightColours().second, QStringList());
        QCOMPARE(theme::current().dark, true);
        // Starts the app a second time over the same platform, and so the same settings file. The
        // old app and its background work are finished before the registry is replaced.
        app.reset();
        waitForBackgroundWork();
        registry = std::make_unique<Registry>(platform->platform);
        // The system reports light here, so the dark look can come only from the stored preset.
        app = std::make_unique<BrantlowMetadataApp>(*registry, [] { return false; });
        QCoro::waitFor(settings().loaded());
        QCOMPARE(app->preset(), AppThemePreset::charcoalGray);
        QCOMPARE(lightColours().second, QStringList());
    }

    void navigationKeepsScreens() {
        RootScaffold *w = app->window();
        // Kept to show after the round trip that the screen is the same object and was not
        // rebuilt.
        auto *main = w->mainScreen();
        QCOMPARE(w->title(), QString("Main"));
        QVERIFY(main->isActive());
        QSignalSpy spy(w, &RootScaffold::destinationChanged);
        QTest::mouseClick(w->navigationButton(1), Qt::LeftButton);
        QCOMPARE(w->title(), QString("Workflows"));
        QCOMPARE(w->findChild<QLabel *>("TopBarTitle")->text(), QString("Workflows"));
        QVERIFY(!main->isActive());
        QVERIFY(w->workflowLibraryScreen()->isVisible());
        QTest::mouseClick(w->navigationButton(2), Qt::LeftButton);
        QCOMPARE(w->title(), QString("Settings"));
        QTest::mouseClick(w->navigationButton(0), Qt::LeftButton);
        QCOMPARE(w->mainScreen(), main);
        QVERIFY(main->isActive() && main->isVisible());
        // Three clicks, to 1, 2 and back to 0, give one signal each.
        QCOMPARE(spy.count(), 3);
    }

    void documentationButtonOpensThePage() {
        QToolButton *docs = app->window()->documentationButton();
        QCOMPARE(docs->toolTip(), QString("Open documentation"));
        docs->click();
        QTRY_COMPARE(opener->calls.size(), 1);
        QCOMPARE(opener->calls.first(), webOpenerProgram() + " " + links::documentation);
        // Leaves time for a late fallback to show itself: after a successful open nothing may be
        // copied or announced.
        QTest::qWait(50);
        QCOMPARE(platform->clipboard->text(), QString());
        QCOMPARE(noticeText(docs), QString());
    }

    void failedOpenCopiesTheLink_data() {
        QTest::addColumn<bool>("cannotStart");
        QTest::newRow("opener fails") << false;
        QTest::newRow("opener missing") << true;
    }
    void failedOpenCopiesTheLink() {
        QFETCH(bool, cannotStart);
        // Any non-zero code would do. In the "opener missing" row it is not reached, because the
        // fake throws first.
        opener->exitCode = 4;
        opener->cannotStart = cannotStart;
        QCoro::waitFor(openExternalUrl(registry->platform(), app->window()->mainScreen(), "https://example.org/page"));
        QCOMPARE(platform->clipboard->text(), QString("https://example.org/page"));
        QCOMPARE(noticeText(app->window()), QString("Could not open browser. Link copied to clipboard."));
    }

    void failedOpenFromAScreenThatHasGone() {
        opener->exitCode = 1;
        opener->delayMs = 200;  // the screen goes while the opener runs
        auto *gone = new QWidget(app->window());
        gone->show();
        // The call has begun and the widget is deleted before it is awaited. The link must still
        // be copied, while no notice appears, as the screen it belonged to is gone.
        auto task = openExternalUrl(registry->platform(), gone, "https://example.org/x");
        delete gone;
        QCoro::waitFor(task);
        QCOMPARE(platform->clipboard->text(), QString("https://example.org/x"));
        QCOMPARE(noticeText(app->window()), QString());
    }

    void noticesQueueAndExpire() {
        QWidget *w = app->window();
        auto *host = w->findChild<NoticeHost *>();
        showNotice(w, {.text = "first", .durationMs = 200});
        showNotice(w, {.text = "second", .durationMs = 200});
        QCOMPARE(host->currentText(), QString("first"));
        // The count covers waiting notices only, not the one on show.
        QCOMPARE(host->pendingCount(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(host->currentText(), QString("second"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(host->currentText(), QString(), 10000);
    }

    void persistentNoticeWithAction() {
        QWidget *w = app->window();
        auto *host = w->findChild<NoticeHost *>();
        int taken = 0;
        showNotice(w, {.text = "Completed with 2 warning(s).",
                       .durationMs = 100,
                       .persistent = true,
                       .actionLabel = "View",
                       .action = [&taken] { ++taken; }});
        // Three times the given 100 ms: a persistent notice has to outlast its duration.
        QTest::qWait(300);
        QCOMPARE(host->currentText(), QString("Completed with 2 warning(s)."));
        auto *view = host->findChild<QPushButton *>();
        QVERIFY(view->isVisible());
        QCOMPARE(view->text(), QString("View"));
        // The click must run the action once and also take the notice away.
        QTest::mouseClick(view, Qt::LeftButton);
        QCOMPARE(taken, 1);
        QCOMPARE(host->currentText(), QString());
    }
};

BRANTLOW_TEST_MAIN(AppShellTest)
#include "tst_app_shell.moc"
