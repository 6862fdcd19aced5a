/*
 * Declares the providers through which services and controllers are obtained from the registry, so
 * that code can refer to one without knowing how it is built. The definitions hold the factories,
 * and these in turn ask the registry for the entries they depend on.
 */
#pragma once

#include "state/registry.h"

// Forward declarations are enough to declare the providers; code that calls into a service or
// controller has to include that class's own header.
class AppSettingsController;
class TemplateStorageService;
class RenameConventionStorageService;
class ImportExportService;
class FileSelectionService;
class ExifToolService;
class ExifReaderService;
class BatchApplyService;
class LibraryCatalogController;
class TemplateLibraryController;
class RenameLibraryController;
class PhotoBrowserController;

// The registry's entries, named as the rest of the program speaks of them. Each is defined
// beside the others of its area (providers_*.cpp).
extern const Provider<TemplateStorageService> templateStorageServiceProvider;
extern const Provider<RenameConventionStorageService> renameConventionStorageServiceProvider;
extern const Provider<ImportExportService> importExportServiceProvider;
extern const Provider<FileSelectionService> fileSelectionServiceProvider;
extern const Provider<ExifToolService> exifToolServiceProvider;
extern const Provider<ExifReaderService> exifReaderServiceProvider;
extern const Provider<BatchApplyService> batchApplyServiceProvider;
extern const Provider<AppSettingsController> appSettingsControllerProvider;
extern const Provider<LibraryCatalogController> libraryCatalogControllerProvider;
extern const Provider<TemplateLibraryController> templateLibraryControllerProvider;
extern const Provider<RenameLibraryController> renameLibraryControllerProvider;
extern const Provider<PhotoBrowserController> photoBrowserControllerProvider;
