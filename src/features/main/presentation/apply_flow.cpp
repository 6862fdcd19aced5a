// The apply flow of the main screen: from Apply to the report of the outcome.
#include "features/main/presentation/main_screen.h"

#include "features/main/presentation/geotag_dialog.h"
#include "services/places/world_map.h"

#include "features/library/application/library_catalog_controller.h"
#include "features/main/presentation/apply_pieces.h"
#include "features/main/presentation/undo_flow.h"
#include "features/photo_browser/application/photo_browser_controller.h"
#include "features/settings/application/app_settings_controller.h"
#include "platform/errors.h"
#include "services/apply/apply_request.h"
#include "services/apply/batch_apply_service.h"
#include "services/apply/copy_run.h"
#include "services/exif_reader_service.h"
#include "services/file_selection_service.h"
#include "state/providers.h"
#include "utils/background.h"
#include "utils/shot_names.h"
#include "utils/text.h"
#include "utils/widgets/notices.h"
#include "utils/widgets/ui_kit.h"

#include <QApplication>
#include <QCoroFuture>
#include <QDir>
#include <QFileInfo>

// Starts the flow with the template, convention, selection and destination as they are at the
// click, and returns without waiting for it. An empty selection has to be turned away here,
// because the confirmation dialog takes its example from the first photo.
void MainScreen::applySelection() {
    const auto chosenTemplate = effectiveTemplate();
    const auto chosenConvention = effectiveConvention();
    const QList<PhotoItem> selected = photos_.state().selectedPhotos();
    if (!chosenTemplate || !chosenConvention || selected.isEmpty()) {
        showNotice(this, {.text = tr("Select photos, a metadata template, and a naming convention first."),
                          .durationMs = 4000});
        return;
    }
    focusAtApply_ = window()->focusWidget();  // before the Apply button is disabled under it
    // Stays set while confirmAndApply looks for companion files; that coroutine clears it, not
    // this method.
    preparing_ = true;
    refresh();
    confirmAndApply(*chosenConvention, selected, *chosenTemplate, copyTo_);
}

// The picker opens at the last copy folder, or at home when there is none. Cancelling it, or
// having no dialog service, keeps the current destination; the refresh and the return of the focus
// happen either way.
void MainScreen::chooseCopyFolder() {
    const auto &dialogs = registry_.platform().dialogs;
    const QString last = settings_.state().copyFolder;
    const std::optional<QString> folder =
        dialogs ? dialogs->openFolder(tr("Copy to folder"), last.isEmpty() ? QDir::homePath() : last) : std::nullopt;
    if (folder && !folder->isEmpty()) {
        // Stored absolute and cleaned, so that chooseBackupFolder can compare it as plain text:
        // "/photos/a/../b" becomes "/photos/b".
        copyTo_ = QDir::cleanPath(QFileInfo(*folder).absoluteFilePath());
        settings_.setCopyFolder(copyTo_);
    }
    refresh();
    workflowBar_->focusDestination();
}

// Adds one folder to the backup list at a time; the picker opens at the one added last.
void MainScreen::chooseBackupFolder() {
    const auto &dialogs = registry_.platform().dialogs;
    const QStringList backups = settings_.state().backupFolders;
    const std::optional<QString> folder =
        dialogs ? dialogs->openFolder(tr("Also back up to"), backups.isEmpty() ? QDir::homePath() : backups.last())
                : std::nullopt;
    if (folder && !folder->isEmpty()) {
        const QString chosen = QDir::cleanPath(QFileInfo(*folder).absoluteFilePath());
        // The copy folder itself is refused with a notice, while a folder already in the list is
        // passed over silently, so the list gets no second entry for the same path.
        if (chosen == copyTo_)
            showNotice(this,
                       {.text = tr("The backup must be another folder than %1.").arg(QDir::toNativeSeparators(copyTo_)),
                        .durationMs = 4000});
        else if (!backups.contains(chosen))
            settings_.setBackupFolders(backups + QStringList{chosen});
    }
    refresh();
    workflowBar_->focusDestination();
}

// Only raises the flag that the worker reads through stopRequested. The run ends in its own time
// and apply() then finishes as usual, with applying_ true until it does. A second call finds the
// flag set and does nothing.
void MainScreen::cancelApply() {
    if (!applying_ || !stopApply_ || stopApply_->load()) return;
    stopApply_->store(true);
    // showApplyProgress leaves the bar alone once the flag is set, so progress still on its way
    // does not overwrite this text.
    currentApplyFile_ = tr("Finishing the photo under way...");
    refresh();
}

// The parameters are taken by value because applySelection does not wait for this coroutine:
// references to its locals would dangle after the first suspension.
QCoro::Task<> MainScreen::confirmAndApply(RenameConvention convention, QList<PhotoItem> photos,
                                          MetadataTemplate metadataTemplate, QString copyTo) {
    QPointer<MainScreen> alive(this);
    if (settings_.state().keepPairsTogether) {
        // A shot stays whole: the photos of a picked photo's shot that are not in the list come
        // along (read as the others are), so every member takes the one new name.
        QStringList paths;
        for (const PhotoItem &p : photos) paths << p.path;
        auto finding = runInBackground([paths] { return FileSelectionService::missingShotMembers(paths); });
        auto found = co_await finding;
        if (!alive) co_return;
        QStringList extra;
        // When the lookup gives no value, the run goes on with the picked photos alone.
        if (found.value)
            for (const auto &companions : *found.value) extra << companions.members;
        if (!extra.isEmpty()) {
            // The companions have to be in the list before they can be selected, so the adding is
            // awaited first.
            auto adding = photos_.addPaths(extra);
            co_await adding;
            if (!alive) co_return;
            photos_.setSelected(extra, true);
            // Read back from the state, so that the companions come with the metadata just loaded.
            // This is the selection as it stands now, which replaces the one passed in.
            photos = photos_.state().selectedPhotos();
        }
    }
    // Cleared before the dialog opens, so that declining it leaves nothing to reset; applying_ is
    // set only in apply().
    preparing_ = false;
    refresh();
    if (settings_.state().showApplyConfirmation) {
        auto asking = showApplyConfirmationDialog(convention, photos, metadataTemplate, copyTo);
        const bool accepted = co_await asking;
        if (!alive || !accepted) co_return;
    }
    auto applying = apply(convention, photos, metadataTemplate, copyTo);
    co_await applying;
}

// The references stay valid across the awaits because confirmAndApply awaits the answer and keeps
// the objects in its own frame. The answer is false when the screen is gone before the dialog can
// be built.
QCoro::Task<bool> MainScreen::showApplyConfirmationDialog(const RenameConvention &convention,
                                                          const QList<PhotoItem> &photos,
                                                          const MetadataTemplate &metadataTemplate,
                                                          const QString &copyTo) {
    QPointer<MainScreen> alive(this);
    // Every row, with a look at the disk for each photo's sidecars: off the UI thread (a card
    // reader answers slowly).
    const NamingInputs inputs = naming(&convention, &metadataTemplate, ResolutionVariant::mainScreen);
    // The settings are read here, on the UI thread, as the lambda is made; the job works on its
    // own copies of the photos and inputs.
    auto building = runInBackground([photos, inputs, pairs = settings_.state().keepPairsTogether] {
        return renamePreviewRows(photos, inputs, pairs, int(photos.size()),
                                 [](const QString &path) { return QFileInfo(path).isFile(); });
    });
    auto built = co_await building;
    if (!alive) co_return false;
    // If the rows could not be built, the dialog still opens, with no preview rows.
    const std::vector<RenamePreviewRow> rows = built.value ? std::move(*built.value) : std::vector<RenamePreviewRow>{};
    QStringList notes;
    // Backups are made only in a copy run, the same condition under which apply() hands the backup
    // folders to the request.
    if (!copyTo.isEmpty() && !settings_.state().backupFolders.isEmpty()) {
        QStringList backups;
        for (const QString &b : settings_.state().backupFolders) backups << QDir::toNativeSeparators(b);
        notes << tr("Each copy is also made in %1, read back and compared there on its own.")
                     .arg(backups.join(QStringLiteral(", ")));
    }
    // The two texts differ because a run in place clears fields in the photos themselves, which
    // Undo can put back, while a copy run leaves the photos untouched and only the copies lack
    // those fields.
    if (settings_.state().mergeStrategy == MetadataMergeStrategy::replaceAll)
        notes << (copyTo.isEmpty() ? tr("Replace all metadata: the titles, descriptions, keywords, "
                                        "creators and rights in the photos are cleared before the "
                                        "template is written. Capture times, camera and exposure "
                                        "data, GPS and other programs' edits are kept. Undo puts "
                                        "back what was cleared.")
                                   : tr("Replace all metadata: the copies keep none of the titles, "
                                        "descriptions, keywords, creators and rights of the photos, "
                                        "only the template's. Capture times, camera and exposure "
                                        "data, GPS and other programs' edits are kept."));
    if (clockShift_.seconds != 0)
        notes << (clockShift_.correctDates
                      ? tr("Capture times are shifted by %1; the dates in the photos are corrected too.")
                      : tr("Capture times are shifted by %1; the dates in the photos stay as they are."))
                     .arg(clockShiftText(clockShift_.seconds));
    // One example of the values that hold tokens, as the first photo gets them.
    QStringList example;
    const QList<std::pair<QString, QString>> values =
        templateValuesFor(photos.first(), photos, &convention, metadataTemplate);
    // The template's raw field decides, not the resulting value: a field of fixed text is left
    // out, so with one token field and one fixed field the note shows just the first.
    for (const auto &[key, value] : values)
        if (tokensUsed(metadataTemplate.fields().value(key)).any())
            example << QStringLiteral("%1 = \"%2\"").arg(key, value);
    if (!example.isEmpty()) notes << tr("%1 gets %2.").arg(photos.first().fileName, example.join(QStringLiteral(", ")));
    // "Don't show again" takes effect only when accepted.
    auto *dialog = new ConfirmApplyDialog(
        int(photos.size()), rows, convention.name(), metadataTemplate.name(), copyTo, notes,
        [this] { settings_.setShowApplyConfirmation(false); }, window());
    // The preview gets the same clock shift that apply() puts into the request, so that both work
    // from the same times.
    if (geotag_)
        dialog->showGeotags(
            *geotag_,
            geotagPreview(*geotag_, geotagSubjects(photos, settings_.state().rawMetadata), clockShift_.seconds),
            worldOutlinesIfLoaded());
    auto closing = execDialog(dialog);
    const int result = co_await closing;
    // Every result other than Accepted counts as a refusal, including closing the dialog.
    co_return result == QDialog::Accepted;
}

// Runs the batch in the background and brings the screen back to rest whether it fails or ends
// normally. applying_ stays true through the reloads after the batch, so the screen counts as busy
// until its lists are up to date.
QCoro::Task<> MainScreen::apply(RenameConvention convention, QList<PhotoItem> photos, MetadataTemplate metadataTemplate,
                                QString copyTo) {
    QPointer<MainScreen> alive(this);
    applying_ = true;
    applyProgress_ = 0;
    currentApplyFile_.reset();
    applyPace_.emplace();
    // Each run gets a new flag, shared with the worker's callback, so that a stop meant for one
    // run cannot reach the next.
    stopApply_ = std::make_shared<std::atomic<bool>>(false);
    refresh();

    auto service = registry_.shared(batchApplyServiceProvider);
    // The request is filled once, before the work starts, so a destination or setting changed
    // during the run does not affect it.
    const ApplyRequest request{convention,
                               metadataTemplate,
                               photos,
                               applySettings(settings_.state()),
                               clockShift_,
                               copyTo,
                               copyTo.isEmpty() ? QStringList() : settings_.state().backupFolders,
                               geotag_};
    ApplyControl control = request.control(registry_.shared(exifReaderServiceProvider));
    control.stopRequested = [stop = stopApply_] { return stop->load(); };
    // Progress and waiting reach the bar through the UI thread.
    control.waitingForFolder = [this](const QString &folder) {
        QMetaObject::invokeMethod(
            this,
            [this, folder] {
                currentApplyFile_ = tr("Waiting for another apply in %1...").arg(folder);
                refresh();
            },
            Qt::QueuedConnection);
    };
    // Progress reaches the bar through the UI thread, at most ten times a second.
    auto progress = [this](const BatchApplyProgress &p) {
        QMetaObject::invokeMethod(
            this,
            [this, p] {
                // Only the newest report is kept; one that arrives before the timer fires replaces
                // the last. The timer is started only when idle, because restarting it on each
                // report would keep putting off its tick.
                pendingProgress_ = p;
                if (!progressTimer_->isActive()) progressTimer_->start();
            },
            Qt::QueuedConnection);
    };
    auto running =
        runInBackground([service, request, progress, control] { return request.run(*service, progress, control); });
    auto outcome = co_await running;
    if (!alive) co_return;

    if (outcome.error) {
        // Nothing was changed: the service refuses before the first photo when it cannot record.
        const QString message = tr("Apply failed: %1").arg(errorText(outcome.error));
        applying_ = false;
        applyProgress_ = 0;
        currentApplyFile_.reset();
        // The bar is refreshed before the focus is restored, since restoreFocusAfterApply gives
        // the focus only to an enabled widget. The notice comes after both because it takes the
        // focus itself.
        refresh();
        restoreFocusAfterApply();
        showNotice(this, {.text = message, .durationMs = 6000, .persistent = true, .focus = true});
        settings_.recordError(message);
        // A close asked for during the run has waited for its end, and is carried out after a
        // failure too.
        if (closeWhenApplied_) window()->close();
        co_return;
    }
    const BatchApplyResult result = std::move(*outcome.value);
    // A copy run leaves the photos as they were: the list keeps them.
    if (copyTo.isEmpty()) photos_.applyPathUpdates(result.pathUpdates);
    // The reloads are skipped when the window is about to close, as nothing would show their
    // result.
    if (!closeWhenApplied_) {
        if (copyTo.isEmpty()) {
            // This has to follow applyPathUpdates: the list must hold the new names before the
            // files are read again.
            auto reading = photos_.refreshAllMetadata();
            co_await reading;
            if (!alive) co_return;
        }
        auto reloading = catalog_.refresh();
        co_await reloading;
        if (!alive) co_return;
    }
    applying_ = false;
    applyProgress_ = 0;
    currentApplyFile_.reset();
    // A timer tick that is still due then finds nothing to show.
    pendingProgress_.reset();
    refresh();
    restoreFocusAfterApply();
    report(result, copyTo);
    // Checked again here, because a close can still be asked for while the lists reload.
    if (closeWhenApplied_) window()->close();
}

// Draws the newest stored report. A late tick, after the run has ended or been cancelled, does
// nothing. applying_ is tested before stopApply_ is dereferenced, because the flag exists only
// once a run has started.
void MainScreen::showApplyProgress() {
    if (!pendingProgress_ || !applying_ || stopApply_->load()) return;
    // Taking the report out of the member keeps a later tick from drawing it twice.
    const BatchApplyProgress p = *std::exchange(pendingProgress_, std::nullopt);
    // The lower bound of 1 avoids a division by zero when the total is 0. Photo 3 of 100 gives
    // 0.03.
    applyProgress_ = double(p.position) / std::max(1, p.total);
    currentApplyFile_ = pathtext::baseName(p.path);
    // A copy run tells the bytes and the time left: "3 of 100: IMG_0003.JPG, 12.3 MB of ...".
    if (p.bytesTotal > 0) {
        // Bytes replace the photo count as the measure, since photos differ in size: at photo 3 of
        // 100 with 50 of 200 MB done, the bar shows 0.25 and not 0.03.
        applyProgress_ = double(p.bytesDone) / double(p.bytesTotal);
        currentApplyFile_ = tr("%1 of %2: %3, %4")
                                .arg(QString::number(p.position), QString::number(p.total), *currentApplyFile_,
                                     applyPace_->text(p.bytesDone, p.bytesTotal, p.position));
    }
    const auto &photos = photos_.state().photos;
    const int selected =
        int(std::count_if(photos.begin(), photos.end(), [](const PhotoItem &x) { return x.isSelected; }));
    applyBar_->showState(false, true, applyProgress_, currentApplyFile_, selected, false);
}

// Where the run was started from (the Apply button, most often, disabled while it ran), so that
// the outcome's notice gives the focus back there.
void MainScreen::restoreFocusAfterApply() {
    // The Apply button stands in when the remembered widget has been deleted, hidden or disabled
    // during the run.
    QWidget *back = focusAtApply_ && focusAtApply_->isVisible() && focusAtApply_->isEnabled()
                        ? focusAtApply_.data()
                        : applyBar_->applyButton();
    // The button can be unavailable as well, for instance with nothing selected; the focus then
    // stays where it is.
    if (back->isVisible() && back->isEnabled()) back->setFocus(Qt::OtherFocusReason);
    focusAtApply_.clear();
}

// Builds one notice in steps, each able to override the one before: the summary, then Undo, then
// the card account. Warnings follow in a notice of their own.
void MainScreen::report(const BatchApplyResult &result, const QString &copyTo) {
    QString text = applySummaryText(result, copyTo);
    if (result.stopped) text = tr("Cancelled. ") + text;
    // The outcome takes the focus (the Apply button was disabled under it).
    Notice processed{.text = text, .durationMs = 4000, .focus = true};
    // A run that renamed, wrote and copied nothing has nothing to put back, so its notice keeps
    // the 4 seconds and gets no button.
    if (result.renames > 0 || result.metadataWrites > 0 || result.copied > 0) {
        // The names and the metadata can be put back from here, for a while.
        processed.durationMs = 10000;
        processed.actionLabel = tr("Undo");
        processed.action = [this] { undoLastApply(registry_, this, false); };
        // A second copy of the handler, which stays in place when the card's list takes over the
        // label and the action below.
        processed.undo = processed.action;
    }
    if (result.account) {
        // Whether the card may be formatted; what is not everywhere, or only on the card, is a
        // click away (undo stays in Settings).
        CardAccount account = *result.account;
        // The files left on the cards this copy took photos from.
        for (auto card = addedCards_.cbegin(); card != addedCards_.cend(); ++card)
            if (std::any_of(account.files.begin(), account.files.end(),
                            [&](const CardFile &f) { return f.path.startsWith(card.key()); }))
                account.addLeft(card->others, card->unreadable);
        // Worded only after the loop above, so that the line takes in the files left on the cards.
        processed.text += u'\n' + cardAccountLine(account);
        processed.durationMs = 10000;
        // With an empty list the Undo button set above stays; otherwise the list takes its place.
        // The text is captured by value because the button is pressed after this method has
        // returned.
        if (const QStringList list = cardAccountList(account); !list.isEmpty()) {
            processed.actionLabel = tr("See the list");
            processed.action = [this, list] {
                execDialog(new ApplyWarningsDialog(list, registry_.platform().clipboard, window(), tr("The card")));
            };
        }
    }
    showNotice(this, processed);
    if (result.warnings.isEmpty()) return;
    // The warnings are saved whichever notice follows, which is what lets the short one point to
    // Settings.
    settings_.recordErrors(result.warnings);
    if (settings_.state().showFullErrorDetails) {
        const QStringList warnings = result.warnings;
        showNotice(this, {.text = tr("Completed with %n warning(s).", nullptr, int(warnings.size())),
                          .durationMs = 6000,
                          .persistent = true,
                          .actionLabel = tr("View"),
                          .action = [this, warnings] { showApplyWarningsDialog(warnings); }});
        // With full details on, the list opens at once; the persistent notice lets it be opened
        // again after it is closed.
        showApplyWarningsDialog(warnings);
    } else {
        showNotice(this, {.text = tr("Completed with warning(s). Details are saved in Settings."), .durationMs = 4000});
    }
}

// Takes the list by value because the callers do not await it, and a reference would dangle while
// the dialog is open.
QCoro::Task<> MainScreen::showApplyWarningsDialog(QStringList warnings) {
    if (warnings.isEmpty()) co_return;
    auto *dialog = new ApplyWarningsDialog(warnings, registry_.platform().clipboard, window());
    auto closing = execDialog(dialog);
    co_await closing;
}

// Does not close the window itself: apply() does that when the run is over. The wish to close is
// noted before cancelApply, so it also counts when the run was already cancelled. With no run
// under way nothing happens and the window stays open.
void MainScreen::stopApplyAndClose() {
    if (!applying_) return;
    closeWhenApplied_ = true;
    cancelApply();
}
