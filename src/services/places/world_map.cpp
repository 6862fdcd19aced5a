/*
 * Decodes the embedded outlines resource on the first request and hands the same immutable object
 * to later callers.
 */
#include "services/places/world_map.h"

#include <QFile>
#include <atomic>
#include <mutex>

namespace {
std::once_flag decoded;
std::shared_ptr<const WorldOutlines> outlines;
std::atomic<bool> ready = false;
}  // namespace

std::shared_ptr<const WorldOutlines> packagedWorldOutlines() {
    std::call_once(decoded, [] {
        QFile file(QStringLiteral(":/places/outlines.bin"));
        outlines = std::make_shared<const WorldOutlines>(
            WorldOutlines::decode(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray()));
        // Set only after `outlines` is assigned, so a thread that sees true can read the pointer
        // without the once flag.
        ready = true;
    });
    return outlines;
}

std::shared_ptr<const WorldOutlines> worldOutlinesIfLoaded() { return ready ? outlines : nullptr; }
