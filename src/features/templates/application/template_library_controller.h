#pragma once

#include "features/library/application/library_controller.h"
#include "models/workflow_records.h"
#include "services/library/library_storage.h"

#include <QString>
#include <optional>
#include <vector>

struct TemplateLibraryChanges {
    std::optional<bool> isLoading;
    std::optional<TemplateFolderNode> folderTree;
    std::optional<QString> selectedFolderPath;
    std::optional<std::vector<MetadataTemplate>> templates;
    std::optional<QString> searchQuery;
    std::optional<QString> errorMessage;
    bool clearError = false;
};

// The metadata-template pane of the workflow library.
struct TemplateLibraryState {
    bool isLoading = true;
    std::optional<TemplateFolderNode> folderTree;
    QString selectedFolderPath;
    std::vector<MetadataTemplate> templates;
    QString searchQuery;
    std::optional<QString> errorMessage;

    // The error message is cleared by clearError, else replaced by a given one, else kept.
    TemplateLibraryState copyWith(const TemplateLibraryChanges &changes) const;
    // All templates in the library order, narrowed to names containing the search text.
    std::vector<MetadataTemplate> filteredTemplates() const { return filterLibraryItems(templates, searchQuery); }

    friend bool operator==(const TemplateLibraryState &, const TemplateLibraryState &) = default;
};

struct TemplateLibrarySide {
    using Record = MetadataTemplate;
    using Storage = TemplateStorageService;
    using State = TemplateLibraryState;
    static constexpr auto items = &TemplateLibraryState::templates;
    static constexpr const char *loadFailure = QT_TRANSLATE_NOOP("LibraryController", "Failed to load templates: %1");
};

class TemplateLibraryController : public LibraryController<TemplateLibrarySide> {
    Q_OBJECT
public:
    using LibraryController::LibraryController;

    // Saves the template into its own folder, then refreshes; returns the id it was stored under.
    QCoro::Task<QString> saveTemplate(MetadataTemplate item, std::optional<QString> originalId = std::nullopt) {
        return save(std::move(item), std::move(originalId));
    }
    QCoro::Task<> deleteTemplate(MetadataTemplate item) { return remove(std::move(item)); }
};
