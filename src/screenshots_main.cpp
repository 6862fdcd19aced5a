// Renders the window offscreen into PNG files, one per destination and theme:
//   brantlow-screenshots DIR
#include "app/brantlow_metadata_app.h"
#include "app/root_scaffold.h"
#include "features/settings/application/app_settings_controller.h"
#include "platform/widgets/gui_platform.h"
#include "state/providers.h"
#include "state/registry.h"

#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <cstdio>

namespace {

void settle(int ms = 300) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: brantlow-screenshots DIR\n", stderr);
        return 2;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(outDir);

    // A private home so the screenshots neither read nor change the user's settings.
    QTemporaryDir home;
    Platform platform = guiPlatform();
    platform.directories = fixedDirectories(home.filePath(QStringLiteral("Documents")), home.filePath(QStringLiteral("support")));
    platform.store = settingsStore(home.filePath(QStringLiteral("settings.ini")));

    int rc = 0;
    {
        Registry registry(platform);
        BrantlowMetadataApp shell(registry, [] { return false; });
        auto &settings = registry.get(appSettingsControllerProvider);
        QCoro::waitFor(settings.loaded());
        shell.window()->resize(1300, 900);
        shell.show();
        const std::pair<AppThemePreset, const char *> themes[] = {{AppThemePreset::light, "light"},
                                                                   {AppThemePreset::dark, "dark"}};
        for (const auto &[preset, themeName] : themes) {
            settings.setThemePreset(preset);
            for (int i = 0; i < 3; ++i) {
                shell.window()->selectDestination(i);
                settle();
                const QString name = QStringLiteral("%1/%2-%3.png")
                                         .arg(outDir, RootScaffold::destinationLabels().at(i).toLower(),
                                              QString::fromLatin1(themeName));
                if (!shell.window()->grab().save(name)) rc = 1;
                std::printf("%s\n", qPrintable(name));
            }
        }
        QThreadPool::globalInstance()->waitForDone();
    }
    return rc;
}
