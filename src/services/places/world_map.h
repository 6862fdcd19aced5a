#pragma once

#include "models/world_outlines.h"

#include <memory>

// The packaged coastlines and borders (":/places/outlines.bin"), decoded once and shared; the first
// call decodes them, and others wait for it.
std::shared_ptr<const WorldOutlines> packagedWorldOutlines();
// The same once decoded, else none (for the UI thread, which never waits).
std::shared_ptr<const WorldOutlines> worldOutlinesIfLoaded();
