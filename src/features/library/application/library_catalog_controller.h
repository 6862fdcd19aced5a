#pragma once

#include "models/workflow_records.h"
#include "state/state_holder.h"

#include <QCoroTask>
#include <memory>
#include <optional>
#include <vector>

class TemplateStorageService;
class RenameConventionStorageService;

struct LibraryCatalogChanges {
    std::optional<bool> isLoading;
    std::optional<std::vector<MetadataTemplate>> templates;
    std::optional<std::vector<RenameConvention>> conventions;
    std::optional<QString> errorMessage;
    bool clearError = false;
};

// Every stored template and convention, in the library order, for the screens that pick from them.
struct LibraryCatalogState {
    bool isLoading = true;
    std::vector<MetadataTemplate> templates;
    std::vector<RenameConvention> conventions;
    std::optional<QString> errorMessage;

    // The error message is cleared by clearError, else replaced by a given one, else kept.
    LibraryCatalogState copyWith(const LibraryCatalogChanges &changes) const;

    friend bool operator==(const LibraryCatalogState &, const LibraryCatalogState &) = default;
};

// Preloads both libraries. Lives on the UI thread; disk work runs on the thread pool.
class LibraryCatalogController : public StateHolder<LibraryCatalogState> {
    Q_OBJECT
public:
    // Starts the first refresh without waiting for it.
    LibraryCatalogController(std::shared_ptr<TemplateStorageService> templates,
                             std::shared_ptr<RenameConventionStorageService> conventions);

    // Reloads the templates, then the conventions. A failure keeps the previous lists and sets
    // "Failed to preload data: <error>".
    QCoro::Task<> refresh();

private:
    std::shared_ptr<TemplateStorageService> templates_;
    std::shared_ptr<RenameConventionStorageService> conventions_;
};
