#pragma once

#include "models/geo.h"
#include "models/world_outlines.h"

#include <QPointF>
#include <QPolygonF>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <vector>

// A map drawn offline from the coastlines and borders given (Natural Earth): land and sea, a GPS
// track as a line, photos as points, and the photos that are not on it named beside it. It opens
// fitted to the track and points; the keys zoom (+, -), pan (the arrows) and fit again (Home, 0),
// and the wheel and a drag do the same. Its accessible description says what it shows; the list
// beside it is the accessible form of the same data.
class MapView : public QWidget {
    Q_OBJECT
public:
    struct Marker {
        GeoPoint at;
        bool own = false;  // a photo's own GPS, not the track's
    };

    explicit MapView(QWidget *parent = nullptr);

    // None draws no outlines (yet): the track and the points alone.
    void setOutlines(std::shared_ptr<const WorldOutlines> outlines);
    void setTrack(std::vector<std::vector<GeoPoint>> segments);
    void setMarkers(std::vector<Marker> markers);
    // Named beside the map: the photos that are not on it, and why.
    void setNotes(const QStringList &notes);
    // Shows all of the track and the points, with a margin.
    void fit();

    QSize sizeHint() const override { return {360, 240}; }
    QSize minimumSizeHint() const override { return {160, 120}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // Web Mercator: longitude and the stretched latitude, in radians.
    static QPointF project(double latitude, double longitude);
    QPointF toScreen(const QPointF &mercator) const;
    QPointF toMercator(const QPointF &screen) const;
    void zoomBy(double factor, QPointF around);
    void describe();

    struct ProjectedWorld;
    std::shared_ptr<const WorldOutlines> outlines_;
    std::shared_ptr<const ProjectedWorld> world_;  // the outlines projected, shared by every map
    std::vector<QPolygonF> track_;                 // projected as given
    std::vector<Marker> markers_;
    QStringList notes_;
    QPointF centre_;      // in Mercator units
    double scale_ = 100;  // pixels per Mercator unit
    bool fitted_ = false;
    QPointF dragFrom_;
};
