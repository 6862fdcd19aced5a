/*
 * Builds the file selection, batch apply and photo browser objects when the registry is first
 * asked for them. Batch apply and the browser entry use the same ExifTool service, so the three
 * metadata settings the browser entry copies into it, at creation and on later settings changes,
 * hold for both.
 */
#include "features/photo_browser/application/photo_browser_controller.h"
#include "features/settings/application/app_settings_controller.h"
#include "services/apply/batch_apply_service.h"
#include "services/exif_reader_service.h"
#include "services/exiftool/exiftool_service.h"
#include "services/file_selection_service.h"
#include "state/providers.h"

const Provider<FileSelectionService> fileSelectionServiceProvider{
    "fileSelectionServiceProvider",
    [](Registry &r) { return std::make_shared<FileSelectionService>(r.platform().dialogs); }};

const Provider<BatchApplyService> batchApplyServiceProvider{
    "batchApplyServiceProvider", [](Registry &r) {
        return std::make_shared<BatchApplyService>(r.shared(exifToolServiceProvider), r.platform().directories);
    }};

const Provider<PhotoBrowserController> photoBrowserControllerProvider{
    "photoBrowserControllerProvider", [](Registry &r) {
        AppSettingsController &settings = r.get(appSettingsControllerProvider);
        // The photos are read where the settings say a RAW's metadata lives.
        std::shared_ptr<ExifToolService> exifTool = r.shared(exifToolServiceProvider);
        // The signal below reports only later changes, so the current values are set by hand
        // first.
        exifTool->setRawMetadata(settings.state().rawMetadata);
        exifTool->setSidecarName(settings.state().sidecarName);
        exifTool->setVideoTimes(settings.state().videoTimes);
        // A shared pointer here would keep the service alive as long as the connection; the weak
        // one lets it go. With the settings as context, the connection ends before their reference
        // dangles.
        QObject::connect(&settings, &StateNotifier::changed, &settings, [tool = std::weak_ptr(exifTool), &settings] {
            if (const auto alive = tool.lock()) {
                alive->setRawMetadata(settings.state().rawMetadata);
                alive->setSidecarName(settings.state().sidecarName);
                alive->setVideoTimes(settings.state().videoTimes);
            }
        });
        // The settings entry was made first, so the registry ends it after this one and the
        // captured references hold until then.
        return std::make_shared<PhotoBrowserController>(
            r.shared(fileSelectionServiceProvider), r.shared(exifReaderServiceProvider),
            [&settings](const QString &message) { settings.recordError(message); },
            [&settings] { return settings.state().keepPairsTogether; });
    }};
