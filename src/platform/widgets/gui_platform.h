#pragma once

#include "platform/platform.h"

// The real platform with the system clipboard and the native file dialogs. Needs a QApplication.
Platform guiPlatform();
