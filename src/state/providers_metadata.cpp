/*
 * Builds the ExifTool service from the platform's parts, and the EXIF reader on top of that
 * service.
 */
#include "state/providers.h"

#include "services/exif_reader_service.h"
#include "services/exiftool/exiftool_service.h"

const Provider<ExifToolService> exifToolServiceProvider{
    "exifToolServiceProvider", [](Registry &r) {
        const Platform &platform = r.platform();
        // The lambda below captures this shared pointer by value, so it keeps the directories
        // alive and does not refer back to `platform`. With no directories it gives an empty path.
        std::shared_ptr<Directories> directories = platform.directories;
        return std::make_shared<ExifToolService>(
            MetadataTagMapper(),
            ExifToolService::fromEnvironment(ExifToolService::Seams{
                .executableDir = platform.executableDir,
                .assets = platform.assets,
                .supportDir = [directories] { return directories ? directories->supportDir() : QString(); },
                .processes = platform.processes,
            }));
    }};

const Provider<ExifReaderService> exifReaderServiceProvider{
    "exifReaderServiceProvider",
    [](Registry &r) { return std::make_shared<ExifReaderService>(r.shared(exifToolServiceProvider)); }};
