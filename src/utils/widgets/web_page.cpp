#include "utils/widgets/web_page.h"

#include "app/notices.h"
#include "state/registry.h"

#include <QCoroFuture>
#include <QPointer>
#include <QWidget>
#include <QtConcurrent>

QString webOpenerProgram() {
#ifdef Q_OS_MACOS
    return QStringLiteral("open");
#else
    return QStringLiteral("xdg-open");
#endif
}

QCoro::Task<> openExternalUrl(Registry &registry, QWidget *context, QString url) {
    QPointer<QWidget> asking(context);
    auto runner = registry.platform().processes;
    bool opened = false;
    try {
        auto opening = QtConcurrent::run([runner, url] { return runner->run(webOpenerProgram(), {url}); });
        const ProcessResult result = co_await opening;
        opened = result.exitCode == 0;
    } catch (const std::exception &) {
        opened = false;
    }
    if (opened) co_return;
    if (auto clipboard = registry.platform().clipboard) clipboard->setText(url);
    if (asking && asking->isVisible())
        showNotice(asking, {.text = QStringLiteral("Could not open browser. Link copied to clipboard."), .durationMs = 4000});
}
