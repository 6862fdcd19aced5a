/*
 * Runs the platform's opener through `runInBackground` with the address as its single argument; a
 * run that errors or exits with anything but 0 leads to the clipboard and the notice.
 */
#include "utils/widgets/web_page.h"

#include "platform/platform.h"
#include "utils/background.h"
#include "utils/tr.h"
#include "utils/widgets/notices.h"

#include <QCoroFuture>
#include <QPointer>
#include <QWidget>

QString webOpenerProgram() {
#ifdef Q_OS_MACOS
    return QStringLiteral("open");
#else
    return QStringLiteral("xdg-open");
#endif
}

QCoro::Task<> openExternalUrl(const Platform &platform, QWidget *context, QString url) {
    // The widget may be destroyed while the coroutine is suspended; the pointer then reads null.
    QPointer<QWidget> asking(context);
    auto runner = platform.processes;
    auto opening = runInBackground([runner, url] { return runner->run(webOpenerProgram(), {url}); });
    const auto outcome = co_await opening;
    // `value` is read only after `error` is ruled out.
    if (!outcome.error && outcome.value->exitCode == 0) co_return;
    if (auto clipboard = platform.clipboard) clipboard->setText(url);
    if (asking && asking->isVisible())
        showNotice(asking,
                   {.text = trc("WebPage", "Could not open browser. Link copied to clipboard."), .durationMs = 4000});
}
