/*
 * Finds the populated place near a point from tab-separated city and region data held in memory.
 * The constructor reads the regions first, so that cities can be tied to them, then files the
 * cities by one-degree cells. A query measures distances just in the cells around the point and
 * turns the closest city into a Place. The packaged index is built once and not changed
 * afterwards, so threads share it without locking.
 */
#include "services/places/place_index.h"

#include <QFile>
#include <QHash>
#include <QLocale>
#include <atomic>
#include <cmath>
#include <mutex>

namespace {

QByteArray resource(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A line's fields, split on tabs, without copying.
std::vector<QByteArrayView> fields(QByteArrayView line) {
    std::vector<QByteArrayView> out;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= line.size(); ++i)
        if (i == line.size() || line[i] == '\t') {
            out.push_back(line.sliced(start, i - start));
            start = i + 1;
        }
    return out;
}

template <class Each>
void eachLine(const QByteArray &data, Each each) {
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype end = data.indexOf('\n', start);
        if (end < 0) end = data.size();
        if (end > start) each(QByteArrayView(data).sliced(start, end - start));
        start = end + 1;
    }
}

}  // namespace

namespace {
std::once_flag built;
std::shared_ptr<const PlaceIndex> packagedIndex;
std::atomic<bool> ready = false;
}  // namespace

std::shared_ptr<const PlaceIndex> PlaceIndex::packaged() {
    std::call_once(built, [] {
        packagedIndex = std::make_shared<PlaceIndex>(resource(QStringLiteral(":/places/cities.tsv")),
                                                     resource(QStringLiteral(":/places/regions.tsv")));
        // Set last: ifLoaded reads the pointer without a lock, and seeing true guarantees that the
        // finished index is visible to it.
        ready = true;
    });
    return packagedIndex;
}

std::shared_ptr<const PlaceIndex> PlaceIndex::ifLoaded() { return ready ? packagedIndex : nullptr; }

// floor, unlike truncation, keeps the rows even across the equator: -0.5 gives row 89 and 0.5 row
// 90. Latitude 90 would give 180 and is clamped to 179.
int PlaceIndex::rowOf(double latitude) { return std::clamp(int(std::floor(latitude)) + 90, 0, 179); }

// Wraps round, so 180 and -180 share column 0; -9.1 gives -10 + 180 = 170.
int PlaceIndex::columnOf(double longitude) { return ((int(std::floor(longitude)) + 180) % 360 + 360) % 360; }

PlaceIndex::PlaceIndex(const QByteArray &cities, const QByteArray &regions) : cells_(180 * 360) {
    QHash<QByteArray, quint16> regionIndex;
    eachLine(regions, [&](QByteArrayView line) {
        const auto f = fields(line);
        // The last index given out is 0xFFFE, because 0xFFFF in a city means no region.
        if (f.size() < 2 || regions_.size() >= 0xFFFF) return;
        regionIndex.insert(f[0].toByteArray(), quint16(regions_.size()));
        regions_.push_back(QString::fromUtf8(f[1]));
    });
    cities_.reserve(size_t(cities.count('\n')) + 1);
    names_.reserve(cities.size() / 2);
    eachLine(cities, [&](QByteArrayView line) {
        const auto f = fields(line);
        if (f.size() < 5 || f[3].size() != 2) return;
        bool okLat = false, okLon = false;
        // Coordinates are whole hundred-thousandths of a degree: 3871667 is 38.71667.
        const double latitude = f[1].toInt(&okLat) / 1e5, longitude = f[2].toInt(&okLon) / 1e5;
        if (!okLat || !okLon || std::abs(latitude) > 90 || std::abs(longitude) > 180) return;
        City city{float(latitude), float(longitude), quint32(names_.size()), 0xFFFF, {f[3][0], f[3][1]}};
        // Region keys join country and region code with a dot: PT and 14 look up PT.14.
        const QByteArray code = f[3].toByteArray() + '.' + f[4].toByteArray();
        if (auto it = regionIndex.constFind(code); it != regionIndex.constEnd()) city.region = *it;
        names_.append(f[0].data(), f[0].size());
        // placeOf reads a name from its offset up to this NUL.
        names_.append('\0');
        cells_[size_t(rowOf(latitude) * 360 + columnOf(longitude))].push_back(quint32(cities_.size()));
        cities_.push_back(city);
    });
}

const PlaceIndex::City *PlaceIndex::find(const GeoPoint &point) const {
    const City *best = nullptr;
    // Starting at the limit makes it the cut-off: a city at exactly 50 km is not taken.
    double bestMetres = kMaxDistanceMetres;
    const int row = rowOf(point.latitude);
    // Cells of one degree: as many columns as the distance spans at this latitude (all of them
    // near a pole), as many rows as it spans north and south.
    constexpr double kMetresPerDegree = 111195.0;
    const int rows = int(std::ceil(kMaxDistanceMetres / kMetresPerDegree));
    // Columns narrow towards the poles, so their width is taken at the poleward side of the rows
    // scanned. At latitude 70, rows is 1, the cosine of 71 degrees is about 0.326, and 0.45 /
    // 0.326 rounds up to 2 columns on each side.
    const double shrink = std::cos(std::min(89.0, std::abs(point.latitude) + rows) * M_PI / 180.0);
    const int columns = std::min(180, int(std::ceil(kMaxDistanceMetres / (kMetresPerDegree * shrink))));
    const int column = columnOf(point.longitude);
    const bool allColumns = columns >= 180;
    for (int r = std::max(0, row - rows); r <= std::min(179, row + rows); ++r)
        for (int k = 0; k < (allColumns ? 360 : 2 * columns + 1); ++k) {
            // Adding 360 before the second remainder keeps a negative column valid: one step west
            // of column 0 is 359.
            const int c = allColumns ? k : ((column - columns + k) % 360 + 360) % 360;
            for (quint32 i : cells_[size_t(r * 360 + c)]) {
                const City &city = cities_[i];
                const double metres = distanceMetres(point, {city.latitude, city.longitude, std::nullopt});
                if (metres < bestMetres) {
                    bestMetres = metres;
                    best = &city;
                }
            }
        }
    return best;
}

Place PlaceIndex::placeOf(const City &city) const {
    Place place;
    place.city = QString::fromUtf8(names_.constData() + city.name);
    if (city.region != 0xFFFF) place.region = regions_[city.region];
    place.countryCode = QString::fromLatin1(city.country, 2);
    const QLocale::Territory territory = QLocale::codeToTerritory(place.countryCode);
    // A code that Qt does not know stands in for the country's name.
    place.country = territory == QLocale::AnyTerritory ? place.countryCode : QLocale::territoryToString(territory);
    return place;
}

std::optional<Place> PlaceIndex::nearest(const GeoPoint &point) const {
    if (const City *city = find(point)) return placeOf(*city);
    return std::nullopt;
}
