#pragma once

#include <QByteArray>
#include <QPointF>
#include <QRectF>
#include <memory>
#include <vector>

// Coastlines and borders of the countries (Natural Earth), in degrees: x east, y north.
struct WorldOutlines {
    struct Arc {
        bool border = false;  // between two countries; else a coast
        std::vector<QPointF> points;
        QRectF bounds;
    };
    struct Country {
        std::vector<std::vector<int>> rings;  // arc indices, ~i for arc i reversed
        QRectF bounds;
    };
    std::vector<Arc> arcs;
    std::vector<Country> countries;

    // From the packaged form (scripts/make-outlines); empty when the bytes are not of that form.
    static WorldOutlines decode(const QByteArray &bytes);
    // A country's ring as points, its arcs joined in order.
    std::vector<QPointF> ring(const std::vector<int> &arcIndices) const;
};
