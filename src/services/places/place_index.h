#pragma once

#include "models/geo.h"

#include <QByteArray>
#include <memory>
#include <optional>
#include <vector>

// The populated places of GeoNames (1,000 inhabitants or more) with their first-level regions and
// countries, for a point's nearest place, offline. Built once from the packaged data (an index of
// cells of one degree), then answered in microseconds from any thread.
class PlaceIndex {
public:
    // The nearest place within this distance of a point; none beyond it (the open sea, a desert).
    static constexpr double kMaxDistanceMetres = 50000;

    // From the packaged data (":/places/cities.tsv", ":/places/regions.tsv"), made once and shared;
    // the first call builds it (a fifth of a second), and others wait for it.
    static std::shared_ptr<const PlaceIndex> packaged();
    // The same once built, else none (for the UI thread, which never waits).
    static std::shared_ptr<const PlaceIndex> ifLoaded();
    // From data in the same form; for tests.
    PlaceIndex(const QByteArray &cities, const QByteArray &regions);

    std::optional<Place> nearest(const GeoPoint &point) const;
    size_t size() const { return cities_.size(); }

private:
    struct City {
        float latitude, longitude;
        quint32 name;    // offset into names_
        quint16 region;  // into regions_, or 0xFFFF for none
        char country[2];
    };
    // The cells of one degree: a row from the south, a column from the antimeridian eastwards.
    static int rowOf(double latitude);
    static int columnOf(double longitude);
    const City *find(const GeoPoint &point) const;
    Place placeOf(const City &city) const;

    std::vector<City> cities_;
    QByteArray names_;  // NUL-terminated UTF-8
    std::vector<QString> regions_;
    std::vector<std::vector<quint32>> cells_;  // 180 x 360 cells of one degree
};
