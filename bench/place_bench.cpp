// Builds the packaged place index and looks up points spread over the world between 60 S and 70 N
// (most of them at sea, which searches every cell within reach). Prints, as one line of "key=value" pairs: the time to
// build the index, the time of the lookups, how many found a place, and the lookups per second.
//   place_bench [POINTS]   (10,000 by default)
#include "services/places/place_index.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <random>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int points = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    QElapsedTimer clock;
    clock.start();
    const auto index = PlaceIndex::packaged();
    const double buildMs = clock.nsecsElapsed() / 1e6;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> latitude(-60, 70), longitude(-180, 180);
    std::vector<GeoPoint> asked;
    asked.reserve(size_t(points));
    for (int i = 0; i < points; ++i) asked.push_back({latitude(random), longitude(random), std::nullopt});
    clock.restart();
    int found = 0;
    for (const GeoPoint &p : asked) found += index->nearest(p).has_value();
    const double lookupMs = clock.nsecsElapsed() / 1e6;
    std::printf("places=%zu build_ms=%.1f points=%d lookup_ms=%.1f found=%d per_second=%.0f\n", index->size(), buildMs,
                points, lookupMs, found, points / (lookupMs / 1000.0));
    return 0;
}
