#include "app/brantlow_metadata_app.h"
#include "app/root_scaffold.h"
#include "cli/cli.h"
#include "features/main/presentation/main_screen.h"
#include "features/settings/application/app_settings_controller.h"
#include "platform/language.h"
#include "platform/widgets/gui_platform.h"
#include "services/exiftool/exiftool_service.h"
#include "state/providers.h"
#include "state/registry.h"
#include "utils/background.h"
#include "utils/tr.h"
#include "utils/widgets/notices.h"

#include <QApplication>
#include <QFileInfo>
#include <QThreadPool>
#include <cstdio>

namespace {

// A platform given on the command line (-platform offscreen) or in the environment counts too.
bool hasDisplay(const QStringList &args) {
#if defined(Q_OS_MACOS) || defined(Q_OS_WIN)
    Q_UNUSED(args);
    return true;
#else
    return args.contains(QStringLiteral("-platform")) || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#endif
}

}  // namespace

int main(int argc, char **argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    if (cli::wantsCommandLine(args)) return cli::run(argc, argv);

    if (!hasDisplay(args)) {
        std::fputs(
            "No display is available for the window: start it with `xvfb-run ./run`, "
            "or use the command line (`./run --help`).\n",
            stderr);
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Brantlow"));
    QApplication::setApplicationName(QStringLiteral("Brantlow Metadata"));
    QApplication::setApplicationVersion(QStringLiteral(BRANTLOW_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("brantlow-metadata"));

    // The language chosen in Settings, else the desktop's, from the first text on.
    Platform platform = guiPlatform();
    speak(languageFor(enumName(loadLanguageSetting(*platform.store))));

    int rc = 0;
    {
        Registry registry(std::move(platform));
        BrantlowMetadataApp shell(registry);
        shell.show();
        // So the first apply of the session does not wait for ExifTool to list its writable tags.
        auto preparing = runInBackground([tool = registry.shared(exifToolServiceProvider)] { tool->prepareWrites(); });
        // Photos opened from the desktop ("Open With", or paths on the command line). Paths that are
        // not there are named, on stderr and in the window.
        QStringList paths, missing;
        for (const QString &path : cli::windowPaths(args)) (QFileInfo::exists(path) ? paths : missing) << path;
        for (const QString &path : missing)
            std::fprintf(stderr, "brantlow-metadata: %s\n",
                         qPrintable(trc("Startup", "skipped: %1 (no such file)").arg(path)));
        if (!missing.isEmpty())
            showNotice(shell.window(), {.text = trc("Startup", "Not found: %1").arg(missing.join(QStringLiteral(", "))),
                                        .durationMs = 6000});
        if (!paths.isEmpty()) shell.window()->mainScreen()->openPaths(paths);
        rc = QApplication::exec();
        // Work still running on the pool holds services of the registry.
        waitForBackgroundWork();
    }
    return rc;
}
