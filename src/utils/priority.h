#pragma once

// The niceness of background work (preview decoding threads, ExifTool processes), so the UI
// thread is served first. Both get the same value: neither should starve the other.
inline constexpr int kBackgroundNiceness = 10;
