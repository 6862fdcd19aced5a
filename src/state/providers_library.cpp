/*
 * Builds the template, rename and import/export entries. The storage services take the platform's
 * directories and the import/export service its dialogs, while the controllers get their storage
 * services from the registry.
 */
#include "state/providers.h"

#include "features/library/application/library_catalog_controller.h"
#include "features/rename/application/rename_library_controller.h"
#include "features/templates/application/template_library_controller.h"
#include "services/library/import_export_service.h"
#include "services/library/library_storage.h"

// A const at namespace scope is private to its file by default; the extern declaration in the
// included header is what lets other files link to it.
const Provider<TemplateStorageService> templateStorageServiceProvider{
    "templateStorageServiceProvider",
    [](Registry &r) { return std::make_shared<TemplateStorageService>(r.platform().directories); }};

const Provider<RenameConventionStorageService> renameConventionStorageServiceProvider{
    "renameConventionStorageServiceProvider",
    [](Registry &r) { return std::make_shared<RenameConventionStorageService>(r.platform().directories); }};

const Provider<ImportExportService> importExportServiceProvider{
    "importExportServiceProvider",
    [](Registry &r) { return std::make_shared<ImportExportService>(r.platform().dialogs); }};

const Provider<LibraryCatalogController> libraryCatalogControllerProvider{
    "libraryCatalogControllerProvider", [](Registry &r) {
        // Both storages are requested through the same providers the two controllers below use,
        // rather than constructed here, so a change to either factory reaches all of them.
        return std::make_shared<LibraryCatalogController>(r.shared(templateStorageServiceProvider),
                                                          r.shared(renameConventionStorageServiceProvider));
    }};

const Provider<TemplateLibraryController> templateLibraryControllerProvider{
    "templateLibraryControllerProvider",
    [](Registry &r) { return std::make_shared<TemplateLibraryController>(r.shared(templateStorageServiceProvider)); }};

const Provider<RenameLibraryController> renameLibraryControllerProvider{
    "renameLibraryControllerProvider", [](Registry &r) {
        return std::make_shared<RenameLibraryController>(r.shared(renameConventionStorageServiceProvider));
    }};
