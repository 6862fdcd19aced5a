/*
 * Builds the one settings controller on first request, over the platform's own store.
 */
#include "state/providers.h"

#include "features/settings/application/app_settings_controller.h"

const Provider<AppSettingsController> appSettingsControllerProvider{
    "appSettingsControllerProvider",
    [](Registry &r) { return std::make_shared<AppSettingsController>(r.platform().store); }};
