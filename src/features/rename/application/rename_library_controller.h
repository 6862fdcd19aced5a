#pragma once

#include "features/library/application/library_controller.h"
#include "models/workflow_records.h"
#include "services/library/library_storage.h"

#include <QString>
#include <optional>
#include <vector>

struct RenameLibraryChanges {
    std::optional<bool> isLoading;
    std::optional<TemplateFolderNode> folderTree;
    std::optional<QString> selectedFolderPath;
    std::optional<std::vector<RenameConvention>> conventions;
    std::optional<QString> searchQuery;
    std::optional<QString> errorMessage;
    bool clearError = false;
};

// The rename-rule pane of the workflow library.
struct RenameLibraryState {
    bool isLoading = true;
    std::optional<TemplateFolderNode> folderTree;
    QString selectedFolderPath;
    std::vector<RenameConvention> conventions;
    QString searchQuery;
    std::optional<QString> errorMessage;

    // The error message is cleared by clearError, else replaced by a given one, else kept.
    RenameLibraryState copyWith(const RenameLibraryChanges &changes) const;
    // All conventions in the library order, narrowed to names containing the search text.
    std::vector<RenameConvention> filteredConventions() const { return filterLibraryItems(conventions, searchQuery); }

    friend bool operator==(const RenameLibraryState &, const RenameLibraryState &) = default;
};

struct RenameLibrarySide {
    using Record = RenameConvention;
    using Storage = RenameConventionStorageService;
    using State = RenameLibraryState;
    static constexpr auto items = &RenameLibraryState::conventions;
    static constexpr const char *loadFailure = QT_TRANSLATE_NOOP("LibraryController", "Failed to load conventions: %1");
};

class RenameLibraryController : public LibraryController<RenameLibrarySide> {
    Q_OBJECT
public:
    using LibraryController::LibraryController;

    // Saves the convention into its own folder, then refreshes; returns the id it was stored under.
    QCoro::Task<QString> saveConvention(RenameConvention item, std::optional<QString> originalId = std::nullopt) {
        return save(std::move(item), std::move(originalId));
    }
    QCoro::Task<> deleteConvention(RenameConvention item) { return remove(std::move(item)); }
};
