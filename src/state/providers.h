#pragma once

#include "state/registry.h"

class AppSettingsController;

// The registry's entries, named as the rest of the program speaks of them.
extern const Provider<AppSettingsController> appSettingsControllerProvider;
