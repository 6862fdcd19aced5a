/*
 * Builds the next pane state from the current one and a set of optional changes; a change left
 * unset keeps the present value.
 */
#include "features/templates/application/template_library_controller.h"

TemplateLibraryState TemplateLibraryState::copyWith(const TemplateLibraryChanges &c) const {
    TemplateLibraryState next = *this;
    if (c.isLoading) next.isLoading = *c.isLoading;
    // The tree can be replaced here but not emptied.
    if (c.folderTree) next.folderTree = *c.folderTree;
    if (c.selectedFolderPath) next.selectedFolderPath = *c.selectedFolderPath;
    if (c.templates) next.templates = *c.templates;
    if (c.searchQuery) next.searchQuery = *c.searchQuery;
    next.errorMessage = c.clearError ? std::nullopt : c.errorMessage ? c.errorMessage : errorMessage;
    return next;
}
