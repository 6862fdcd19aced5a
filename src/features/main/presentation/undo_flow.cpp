/*
 * Undoes the last apply from the interface: reads its log off the GUI thread, asks the user, runs
 * the undo in the background, then hands the changed paths to the photo browser and reports the
 * result. It is a coroutine, so the window may be gone whenever it resumes; a guarded pointer is
 * checked after each wait, before the widget is used. The record path of the log the user saw is
 * carried from the question to the undo. Errors and warnings go into the settings' error record as
 * well as onto the screen.
 */
#include "features/main/presentation/undo_flow.h"

#include "features/main/presentation/apply_pieces.h"
#include "features/photo_browser/application/photo_browser_controller.h"
#include "features/settings/application/app_settings_controller.h"
#include "platform/errors.h"
#include "services/apply/undo_service.h"
#include "state/providers.h"
#include "utils/background.h"
#include "utils/tr.h"
#include "utils/widgets/notices.h"
#include "utils/widgets/ui_kit.h"

#include <QApplication>
#include <QCoroFuture>
#include <QDateTime>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The log is taken by reference, so it must live until the answer comes; the caller keeps it in
// its own coroutine frame while it waits.
QCoro::Task<bool> confirmUndo(const UndoLog &log, int metadataKept, QWidget *context) {
    // Photos, not the sidecars that moved with them.
    const auto photos = std::count_if(log.operations.begin(), log.operations.end(),
                                      [](const ApplyOperation &op) { return op.kind == ApplyOperation::Kind::photo; });
    // An apply may change a photo's metadata and leave its name, so only photos whose path differs
    // count as renamed.
    const auto renamed = std::count_if(log.operations.begin(), log.operations.end(), [](const ApplyOperation &op) {
        return op.kind == ApplyOperation::Kind::photo && op.newPath != op.originalPath;
    });
    // Two sentences, each with its own count.
    QString text =
        trc("UndoFlow", "The apply of %1 changed %n photo(s), of which %2 were renamed.", nullptr, int(photos))
            .arg(log.description(), QString::number(renamed)) +
        trc("UndoFlow",
            " Their old names will be put back, and the metadata of %n photo(s) as it was before the "
            "apply.",
            nullptr, metadataKept);
    // A copy run's undo removes what it made and leaves the photos it copied from alone.
    if (!log.copyTo.isEmpty()) {
        const auto copies = std::count_if(log.operations.begin(), log.operations.end(), [](const ApplyOperation &op) {
            return op.kind == ApplyOperation::Kind::copy;
        });
        // Replaces the text built above as a whole. Both values go into one arg call, so a %2
        // inside the description stays plain text.
        text = trc("UndoFlow",
                   "The apply of %1 made %n file(s) in %2. The copies will be removed, with the folders it "
                   "made once they are empty; a copy changed since, or whose original is no longer where it "
                   "was copied from, is kept. The photos it copied from are not touched.",
                   nullptr, int(copies))
                   .arg(log.description(), log.copyTo);
    }
    auto asking = askChoice(context, QStringLiteral("ConfirmUndoDialog"), trc("UndoFlow", "Undo last apply"), text,
                            {{trc("UndoFlow", "Cancel"), QStringLiteral("text"), 0},
                             {trc("UndoFlow", "Undo"), QStringLiteral("filled"), 1}});
    const int answer = co_await asking;
    // Only the Undo button yields 1; every other answer leaves things as they are.
    co_return answer == 1;
}

}  // namespace

// The registry is used again after each wait, so it must outlive the task. With `ask` false the
// log is not read first and no question is shown.
QCoro::Task<> undoLastApply(Registry &registry, QWidget *context, bool ask) {
    QPointer<QWidget> alive(context);
    auto &settings = registry.get(appSettingsControllerProvider);
    // Shared, because the background work holds its own reference and may still run after this
    // coroutine has returned.
    auto service =
        std::make_shared<UndoService>(registry.platform().directories, registry.shared(exifToolServiceProvider));
    // Uses the bare context pointer, so call it only after `alive` has been checked.
    auto report = [&settings, context](const QString &message) {
        settings.recordError(message);
        showNotice(context, {.text = message, .durationMs = 6000});
    };
    // An apply still running (from the command line) is waited for: it is the one to undo.
    UndoService::Waiting waiting = [alive](const QString &folder) {
        // The service may call this from the background thread, and widgets may only be touched on
        // the GUI thread, so the notice is posted there. The window is checked when the notice
        // runs, as it may have closed in between.
        QMetaObject::invokeMethod(qApp, [alive, folder] {
            if (alive)
                showNotice(alive, {.text = trc("UndoFlow", "Waiting for the apply in %1 to finish...").arg(folder),
                                   .durationMs = 4000});
        });
    };
    QString expected;  // the apply the user agreed to undo
    if (ask) {
        auto reading = runInBackground([service, waiting] {
            UndoLog log = service->lastApply(false, waiting);
            // Counted in the same background step, so the dialog has its figure ready.
            const int kept = UndoService::photosWithMetadataKept(log);
            return std::pair{std::move(log), kept};
        });
        auto read = co_await reading;
        if (!alive) co_return;
        if (read.error) {
            report(trc("UndoFlow", "Cannot undo: %1").arg(errorText(read.error)));
            co_return;
        }
        auto asking = confirmUndo(read.value->first, read.value->second, context);
        const bool confirmed = co_await asking;
        if (!alive || !confirmed) co_return;
        // Stays empty when nothing was asked, as there is then no particular apply the user agreed
        // to.
        expected = read.value->first.recordPath;
    }
    auto undoing = runInBackground([service, waiting, expected] { return service->undo({}, waiting, expected); });
    auto outcome = co_await undoing;
    if (!alive) co_return;
    if (outcome.error) {
        report(trc("UndoFlow", "Cannot undo: %1").arg(errorText(outcome.error)));
        co_return;
    }
    const UndoResult &result = *outcome.value;
    // The browser learns the new paths before the result is announced, and also when the undo
    // ended with warnings.
    registry.get(photoBrowserControllerProvider).applyPathUpdates(result.pathUpdates);
    showNotice(context, {.text = result.summary(), .durationMs = 4000});
    if (result.warnings.isEmpty()) co_return;
    settings.recordErrors(result.warnings);
    // The warnings are recorded in either case; this setting only decides between a short notice
    // and the full list.
    if (!settings.state().showFullErrorDetails) {
        showNotice(context, {.text = trc("UndoFlow", "Completed with warning(s). Details are saved in Settings."),
                             .durationMs = 4000});
        co_return;
    }
    // Copied out of the result, which ends with this coroutine, while the notice's action can be
    // used long after.
    const QStringList warnings = result.warnings;
    auto clipboard = registry.platform().clipboard;
    auto open = [context, warnings, clipboard] {
        execDialog(new ApplyWarningsDialog(warnings, clipboard, context->window()));
    };
    showNotice(context, {.text = trc("UndoFlow", "Completed with %n warning(s).", nullptr, int(warnings.size())),
                         .durationMs = 6000,
                         .persistent = true,
                         .actionLabel = trc("UndoFlow", "View"),
                         .action = open});
    // The list opens at once too. The notice was put up first and stays, and its View builds a new
    // dialog each time.
    open();
}
