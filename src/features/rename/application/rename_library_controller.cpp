/*
 * Makes the pane's next state from a copy of the current one, where an unset field means
 * unchanged, so the search text is emptied by passing an empty string.
 */
#include "features/rename/application/rename_library_controller.h"

RenameLibraryState RenameLibraryState::copyWith(const RenameLibraryChanges &c) const {
    RenameLibraryState next = *this;
    if (c.isLoading) next.isLoading = *c.isLoading;
    if (c.folderTree) next.folderTree = *c.folderTree;
    if (c.selectedFolderPath) next.selectedFolderPath = *c.selectedFolderPath;
    if (c.conventions) next.conventions = *c.conventions;
    if (c.searchQuery) next.searchQuery = *c.searchQuery;
    next.errorMessage = c.clearError ? std::nullopt : c.errorMessage ? c.errorMessage : errorMessage;
    return next;
}
