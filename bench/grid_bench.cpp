// Opens the window offscreen at 1300x900 with every photo of a folder, waits for the first
// screenful of previews, then scrolls the grid from top to bottom in steps. Prints, as one line
// of "key=value" pairs: the time to the first screenful, the longest stall of the UI thread (the
// lateness of a 5 ms timer) while loading and while scrolling, and the peak memory.
//   grid_bench FOLDER [MAX_SECONDS]
// BRANTLOW_PREVIEWS=naive decodes each preview at full size on the UI thread, keeping nothing.
#include "app/brantlow_metadata_app.h"
#include "app/root_scaffold.h"
#include "features/main/presentation/main_screen.h"
#include "features/main/presentation/photo_delegate.h"
#include "features/main/presentation/photo_list_model.h"
#include "features/main/presentation/photo_view.h"
#include "features/photo_browser/application/photo_browser_controller.h"
#include "features/settings/application/app_settings_controller.h"
#include "platform/widgets/gui_platform.h"
#include "services/thumbnail_service.h"
#include "state/providers.h"
#include "utils/background.h"

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <cstdio>

namespace {

// The longest time the UI thread was kept from a 5 ms timer.
class StallMeter : public QObject {
public:
    StallMeter() {
        timer_.setTimerType(Qt::PreciseTimer);
        connect(&timer_, &QTimer::timeout, this, [this] {
            const qint64 now = clock_.nsecsElapsed();
            if (last_ > 0) {
                const double late = (now - last_) / 1'000'000.0 - 5.0;
                if (late > 50 && qEnvironmentVariableIsSet("GRID_BENCH_TRACE"))
                    std::fprintf(stderr, "stall %.0f ms at %.3f s\n", late, now / 1e9);
                longest_ = std::max(longest_, late);
            }
            last_ = now;
        });
        clock_.start();
        timer_.start(5);
    }
    double takeLongest() {
        const double out = longest_;
        longest_ = 0;
        return out;
    }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    double longest_ = 0;
};

long peakMemoryKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// True when every photo in view has its preview (or its failure mark).
bool screenfulReady(MainScreen *screen) {
    PhotoListView *view = screen->photoView();
    auto *delegate = static_cast<PhotoDelegate *>(view->itemDelegate());
    if (view->model()->rowCount() == 0) return false;
    // Naive previews are decoded while the cards are drawn: once drawn, the screenful is there.
    if (qEnvironmentVariable("BRANTLOW_PREVIEWS") == QLatin1String("naive")) return true;
    const QRect viewport = view->viewport()->rect();
    const qreal dpr = view->devicePixelRatioF();
    const QModelIndex top = view->indexAt(viewport.topLeft() + QPoint(1, 1));
    for (int row = top.isValid() ? top.row() : 0; row < view->model()->rowCount(); ++row) {
        const QModelIndex index = view->model()->index(row, 0);
        const QRect cell = view->visualRect(index);
        if (cell.top() > viewport.bottom()) break;
        if (cell.bottom() < 0) continue;
        const QRect box = delegate->previewRect(cell);
        if (!screen->thumbnails().cached({index.data(PhotoListModel::PathRole).toString(),
                                          QSize(int(box.width() * dpr), int(box.height() * dpr))}))
            return false;
    }
    return true;
}

// Runs the event loop until `ready` holds (checked every 20 ms) or `ms` have passed; the loop is
// idle in between, so only the program's own work keeps the UI thread. It runs at least once, so
// what was just asked for is drawn (and its stall timed) before `ready` is asked.
template <class Ready>
bool waitUntil(Ready ready, qint64 ms) {
    QElapsedTimer clock;
    clock.start();
    do {
        if (clock.elapsed() > ms) return false;
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    } while (!ready());
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: grid_bench FOLDER [MAX_SECONDS]\n", stderr);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const double maxSeconds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toDouble() : 120;
    QTemporaryDir home;
    Platform platform = guiPlatform();
    platform.directories =
        fixedDirectories(home.filePath(QStringLiteral("Documents")), home.filePath(QStringLiteral("support")));
    platform.store = settingsStore(home.filePath(QStringLiteral("settings.ini")));
    {
        Registry registry(platform);
        BrantlowMetadataApp shell(registry, [] { return false; });
        QCoro::waitFor(registry.get(appSettingsControllerProvider).loaded());
        shell.window()->resize(1300, 900);
        shell.show();
        MainScreen *screen = shell.window()->mainScreen();
        auto &photos = registry.get(photoBrowserControllerProvider);
        // The window is open and drawn before the photos come.
        waitUntil([] { return false; }, 500);
        StallMeter stalls;
        QElapsedTimer clock;
        clock.start();
        screen->openPaths({folder});
        waitUntil([&] { return screenfulReady(screen); }, qint64(maxSeconds * 1000));
        const double firstScreenful = clock.elapsed() / 1000.0;
        const double loadingStall = stalls.takeLongest();

        QScrollBar *bar = screen->photoView()->verticalScrollBar();
        int steps = 0;
        bool finished = true;
        while (bar->value() < bar->maximum()) {
            if (clock.elapsed() > maxSeconds * 1000) {
                finished = false;
                break;
            }
            bar->setValue(bar->value() + bar->pageStep() / 2);
            ++steps;
            waitUntil([&] { return screenfulReady(screen); }, 3000);
        }
        const double scrollingStall = stalls.takeLongest();
        std::printf(
            "photos=%lld first_screenful_s=%.3f loading_stall_ms=%.1f scrolling_stall_ms=%.1f scroll_steps=%d "
            "scrolled_to_end=%d peak_mb=%.0f\n",
            static_cast<long long>(photos.state().photos.size()), firstScreenful, loadingStall, scrollingStall, steps,
            finished ? 1 : 0, peakMemoryKb() / 1024.0);
        waitForBackgroundWork();
    }
    return 0;
}
