/*
 * Reads the stored templates, then the conventions, on the thread pool and publishes them as one
 * state for the UI thread. Both lists replace the old ones in a single update at the end, so a
 * failure of either read leaves the previous pair in place.
 */
#include "features/library/application/library_catalog_controller.h"

#include "platform/errors.h"
#include "services/library/library_storage.h"
#include "utils/background.h"

#include <QCoroFuture>
#include <QPointer>

// Only the changes that are set overwrite a field: an empty vector given as a change empties the
// list, while an absent one keeps it.
LibraryCatalogState LibraryCatalogState::copyWith(const LibraryCatalogChanges &c) const {
    LibraryCatalogState next = *this;
    if (c.isLoading) next.isLoading = *c.isLoading;
    if (c.templates) next.templates = *c.templates;
    if (c.conventions) next.conventions = *c.conventions;
    next.errorMessage = c.clearError ? std::nullopt : c.errorMessage ? c.errorMessage : errorMessage;
    return next;
}

LibraryCatalogController::LibraryCatalogController(std::shared_ptr<TemplateStorageService> templates,
                                                   std::shared_ptr<RenameConventionStorageService> conventions)
    : templates_(std::move(templates)), conventions_(std::move(conventions)) {
    refresh();
}

QCoro::Task<> LibraryCatalogController::refresh() {
    // The controller can be destroyed while a read is awaited, so this is checked after each
    // await, before a member is touched.
    QPointer<QObject> alive(this);
    setState(state().copyWith({.isLoading = true, .clearError = true}));
    const auto fail = [this](const std::exception_ptr &error) {
        setState(state().copyWith(
            {.isLoading = false, .errorMessage = tr("Failed to preload data: %1").arg(errorText(error))}));
    };

    // The job holds its own shared pointer, which keeps the storage alive if the controller goes
    // first.
    const auto templateStorage = templates_;
    auto templatesJob = runInBackground([templateStorage] { return templateStorage->loadAllTemplates(); });
    auto templates = co_await templatesJob;
    if (!alive) co_return;
    if (templates.error) {
        fail(templates.error);
        co_return;
    }
    const auto conventionStorage = conventions_;
    auto conventionsJob = runInBackground([conventionStorage] { return conventionStorage->loadAllConventions(); });
    auto conventions = co_await conventionsJob;
    if (!alive) co_return;
    if (conventions.error) {
        fail(conventions.error);
        co_return;
    }
    setState(state().copyWith(
        {.isLoading = false, .templates = std::move(*templates.value), .conventions = std::move(*conventions.value)}));
}
