/*
 * Keeps a Mercator view, made of a centre and a scale, and paints outlines, track, markers and
 * notes through it. Outlines and track are projected once as they are set and markers at each use,
 * so a repaint mostly scales and moves points. fit() derives the view from the track and markers
 * and sets fitted_, which makes a resize fit again. Zooming, panning and dragging clear fitted_,
 * so a view the user chose survives a resize. A change of track, markers or notes also renews the
 * accessible description.
 */
#include "utils/widgets/map_view.h"

#include "utils/widgets/theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <cmath>

namespace {

constexpr double kRad = M_PI / 180.0;
constexpr double kMaxLatitude = 85.0;  // Mercator's edge
// The closest the view zooms: about 150 m across a small map.
constexpr double kMaxScale = 2.0e6;

// A polyline's points on screen, each at least half a pixel from the one before: the outlines of
// a continent need no more at a small scale.
template <class ToScreen>
QPolygonF decimated(const QPolygonF &points, ToScreen toScreen) {
    QPolygonF out;
    out.reserve(points.size());
    for (const QPointF &p : points) {
        const QPointF s = toScreen(p);
        // Measured from the last point kept, not the last one read, so many tiny steps still add
        // up to a new point. Both axes must be close for a point to be dropped.
        if (!out.isEmpty() && std::abs(s.x() - out.last().x()) < 0.5 && std::abs(s.y() - out.last().y()) < 0.5)
            continue;
        out << s;
    }
    return out;
}

}  // namespace

MapView::MapView(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MapView"));
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Map"));
    setMinimumSize(minimumSizeHint());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    describe();
}

// The equator gives y = 0, longitude 180 gives x = 3.14 and latitude 85 gives y = 3.13, so the
// world is a square about 2π wide. The clamp keeps the logarithm finite, as it grows without bound
// towards the poles.
QPointF MapView::project(double latitude, double longitude) {
    const double lat = std::clamp(latitude, -kMaxLatitude, kMaxLatitude) * kRad;
    return {longitude * kRad, std::log(std::tan(M_PI / 4 + lat / 2))};
}

// Mercator y grows northwards and screen y downwards, hence the minus. At scale 100 in a widget
// 360 wide, a point 1 unit east of the centre lands at x = 180 + 100 = 280.
QPointF MapView::toScreen(const QPointF &m) const {
    return {width() / 2.0 + (m.x() - centre_.x()) * scale_, height() / 2.0 - (m.y() - centre_.y()) * scale_};
}

// The exact inverse of toScreen; a change to one needs the same change in the other.
QPointF MapView::toMercator(const QPointF &s) const {
    return {centre_.x() + (s.x() - width() / 2.0) / scale_, centre_.y() - (s.y() - height() / 2.0) / scale_};
}

// The outlines in Mercator, as the maps draw them: a repaint only scales and moves them.
struct MapView::ProjectedWorld {
    struct Shape {
        QRectF bounds;  // in degrees, to leave out what is not in view
        std::vector<QPolygonF> rings;
    };
    struct Line {
        QRectF bounds;
        bool border;
        QPolygonF points;
    };
    std::vector<Shape> countries;
    std::vector<Line> lines;
};

void MapView::setOutlines(std::shared_ptr<const WorldOutlines> outlines) {
    if (outlines == outlines_) return;
    outlines_ = std::move(outlines);
    // Projected once for all the maps that show them (a million points, about 12 ms).
    static const WorldOutlines *projectedFrom = nullptr;
    // Weak, so the projection is freed with the last map that holds it. Each map holds outlines_
    // beside world_, so while the projection lives its source does too, and the address in
    // projectedFrom cannot have passed to other outlines.
    static std::weak_ptr<const ProjectedWorld> projected;
    // Null when the outlines are others than those last projected, or when no map holds their
    // projection any more; both cases project again below.
    world_ = outlines_ && outlines_.get() == projectedFrom ? projected.lock() : nullptr;
    if (outlines_ && !world_) {
        const auto inMercator = [](const std::vector<QPointF> &degrees) {
            QPolygonF out;
            out.reserve(qsizetype(degrees.size()));
            // Outline points hold longitude in x and latitude in y, while project takes the
            // latitude first.
            for (const QPointF &d : degrees) out << project(d.y(), d.x());
            return out;
        };
        auto world = std::make_shared<ProjectedWorld>();
        world->countries.reserve(outlines_->countries.size());
        for (const WorldOutlines::Country &country : outlines_->countries) {
            ProjectedWorld::Shape shape{country.bounds, {}};
            for (const auto &ring : country.rings) shape.rings.push_back(inMercator(outlines_->ring(ring)));
            world->countries.push_back(std::move(shape));
        }
        world->lines.reserve(outlines_->arcs.size());
        for (const WorldOutlines::Arc &arc : outlines_->arcs)
            world->lines.push_back({arc.bounds, arc.border, inMercator(arc.points)});
        projectedFrom = outlines_.get();
        projected = world;
        world_ = std::move(world);
    }
    update();
}

// Replaces the whole track and refits, which discards any zoom or pan of the user's.
void MapView::setTrack(std::vector<std::vector<GeoPoint>> segments) {
    track_.clear();
    for (const auto &segment : segments) {
        QPolygonF line;
        for (const GeoPoint &g : segment) line << project(g.latitude, g.longitude);
        track_.push_back(std::move(line));
    }
    fit();
}

void MapView::setMarkers(std::vector<Marker> markers) {
    markers_ = std::move(markers);
    fit();
}

void MapView::setNotes(const QStringList &notes) {
    notes_ = notes;
    describe();
    update();
}

void MapView::fit() {
    // Inverted limits: if no point is taken, minX stays above maxX, which is how the empty case is
    // told below.
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    const auto take = [&](const QPointF &p) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    };
    for (const QPolygonF &segment : track_)
        for (const QPointF &p : segment) take(p);
    for (const Marker &m : markers_) take(project(m.at.latitude, m.at.longitude));
    if (minX > maxX) {
        // Nothing to show: the whole world.
        centre_ = {0, 0};
        // The world is 2π units across, so a widget of 360 by 240 gets min(57.3, 38.2) = 38.2 and
        // shows all of it.
        scale_ = std::max(1.0, std::min(width() / (2 * M_PI), height() / (2 * M_PI)));
    } else {
        centre_ = {(minX + maxX) / 2, (minY + maxY) / 2};
        // A lone point shows the land around it (about 100 km), a track a little more than itself.
        const double least = markers_.size() <= 1 && track_.empty() ? 0.016 : 0.0008;
        // The least span also keeps the division below from meeting zero, as one point or several
        // at one place span nothing. A lone marker in 360 by 240 gives min(295 / 0.016, 187 /
        // 0.016), a scale of about 11700.
        const double spanX = std::max(maxX - minX, least), spanY = std::max(maxY - minY, least);
        scale_ = std::min(kMaxScale, std::min(width() * 0.82 / spanX, height() * 0.78 / spanY));
    }
    fitted_ = true;
    describe();
    update();
}

void MapView::resizeEvent(QResizeEvent *) {
    if (fitted_) fit();
}

// Keeps the place under `around` where it is: the centre shifts by as much as that place moved in
// Mercator units when the scale changed. At either limit of the scale the two positions agree and
// the centre stays.
void MapView::zoomBy(double factor, QPointF around) {
    const QPointF before = toMercator(around);
    scale_ = std::clamp(scale_ * factor, 1.0, kMaxScale);
    const QPointF after = toMercator(around);
    centre_ += before - after;
    fitted_ = false;
    update();
}

void MapView::keyPressEvent(QKeyEvent *event) {
    const QPointF middle(width() / 2.0, height() / 2.0);
    // A fifth of the shorter side in pixels, turned into map units, so a step looks the same at
    // every zoom: 48 pixels in a widget of 360 by 240.
    const double step = 0.2 * std::min(width(), height()) / scale_;
    switch (event->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal: zoomBy(1.5, middle); return;
        case Qt::Key_Minus: zoomBy(1 / 1.5, middle); return;
        case Qt::Key_Left: centre_.rx() -= step; break;
        case Qt::Key_Right: centre_.rx() += step; break;
        case Qt::Key_Up: centre_.ry() += step; break;
        case Qt::Key_Down: centre_.ry() -= step; break;
        case Qt::Key_Home:
        case Qt::Key_0: fit(); return;
        // Other keys go to the base class, which leaves them unaccepted for the parent to handle.
        default: QWidget::keyPressEvent(event); return;
    }
    fitted_ = false;
    update();
}

void MapView::wheelEvent(QWheelEvent *event) {
    // One notch of a usual wheel is 120, a factor of about 1.2. Being a power, the same turn back
    // gives the inverse factor and undoes the zoom, unless a limit was met.
    zoomBy(std::pow(1.0015, event->angleDelta().y()), event->position());
    event->accept();
}

void MapView::mousePressEvent(QMouseEvent *event) {
    dragFrom_ = event->position();
    setFocus(Qt::MouseFocusReason);
}

void MapView::mouseMoveEvent(QMouseEvent *event) {
    if (!(event->buttons() & Qt::LeftButton)) return;
    const QPointF moved = event->position() - dragFrom_;
    dragFrom_ = event->position();
    // The centre moves against the pointer so that the map follows it; y is negated once more
    // because screen y points down.
    centre_ -= QPointF(moved.x() / scale_, -moved.y() / scale_);
    fitted_ = false;
    update();
}

void MapView::focusInEvent(QFocusEvent *event) {
    QWidget::focusInEvent(event);
    update();
}

void MapView::focusOutEvent(QFocusEvent *event) {
    QWidget::focusOutEvent(event);
    update();
}

// Must run after each change of track, markers or notes. Segments without points count as nothing
// shown.
void MapView::describe() {
    qsizetype points = 0;
    for (const QPolygonF &segment : track_) points += segment.size();
    if (points == 0 && markers_.empty() && notes_.isEmpty()) {
        setAccessibleDescription(tr("Nothing to show yet"));
        return;
    }
    // A sentence for each thing shown, then the keys.
    QStringList sentences;
    if (points > 0) sentences << tr("Shows a GPS track of %n points.", nullptr, int(points));
    if (!markers_.empty()) sentences << tr("%n photo(s) placed.", nullptr, int(markers_.size()));
    if (!notes_.isEmpty()) sentences << tr("%n photo(s) not on the track.", nullptr, int(notes_.size()));
    sentences << tr("Plus and minus zoom, the arrow keys move, Home fits it again.");
    setAccessibleDescription(sentences.join(u' '));
}

// Painted from back to front: sea, land, coasts and borders, track, markers, notes, and the frame
// last.
void MapView::paintEvent(QPaintEvent *) {
    const ColorScheme &s = theme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    QPainterPath clip;
    clip.addRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p.setClipPath(clip);
    // Sea and land in the scheme's own tones, so every theme reads.
    const QColor sea = s.dark ? theme::blend(s.primary, s.surfaceContainerLowest, 0.12)
                              : theme::blend(s.primary, s.surfaceContainerLow, 0.24);
    const QColor land = s.dark ? s.surfaceContainerHighest : s.surfaceContainerLowest;
    p.fillRect(area, sea);

    // What of the world is in view, in degrees (a margin for lines that cross the edge).
    const QPointF topLeft = toMercator({0, 0}), bottomRight = toMercator({double(width()), double(height())});
    // Undoes project's latitude, and stays within ±90 degrees even when the view reaches beyond
    // the map.
    const auto latitudeOf = [](double y) { return (2 * std::atan(std::exp(y)) - M_PI / 2) / kRad; };
    // The lower edge of the screen has the smaller latitude, so it becomes the rectangle's top;
    // this keeps the height positive for the intersects tests.
    const QRectF view(QPointF(topLeft.x() / kRad, latitudeOf(bottomRight.y())),
                      QPointF(bottomRight.x() / kRad, latitudeOf(topLeft.y())));
    const QRectF near = view.adjusted(-1, -1, 1, 1);
    const auto screenOf = [this](const QPointF &mercator) { return toScreen(mercator); };

    if (world_) {
        p.setPen(Qt::NoPen);
        p.setBrush(land);
        for (const ProjectedWorld::Shape &country : world_->countries) {
            if (!country.bounds.intersects(near)) continue;
            QPainterPath path;
            // A ring within another ring of the same country is left unfilled, as a hole.
            path.setFillRule(Qt::OddEvenFill);
            for (const QPolygonF &ring : country.rings) {
                const QPolygonF polygon = decimated(ring, screenOf);
                // Fewer than three points enclose no area: small islands drop out when zoomed far
                // out.
                if (polygon.size() > 2) path.addPolygon(polygon);
            }
            p.drawPath(path);
        }
        const QPen coast(theme::blend(s.outline, land, 0.7), 1.0);
        QPen border(s.outline, 1.0, Qt::DashLine);
        border.setDashPattern({4, 3});
        // Drawn after all the land, or a neighbour's fill would cover half of a shared border.
        for (const ProjectedWorld::Line &arc : world_->lines) {
            if (!arc.bounds.intersects(near)) continue;
            p.setPen(arc.border ? border : coast);
            p.drawPolyline(decimated(arc.points, screenOf));
        }
    }

    // The track, then the photos on it.
    QPen line(s.primary, 3.0);
    line.setCapStyle(Qt::RoundCap);
    line.setJoinStyle(Qt::RoundJoin);
    p.setPen(line);
    p.setBrush(Qt::NoBrush);
    for (const QPolygonF &segment : track_) p.drawPolyline(decimated(segment, screenOf));
    QFont small = font();
    small.setPixelSize(11);
    p.setFont(small);
    for (const Marker &m : markers_) {
        const QPointF at = toScreen(project(m.at.latitude, m.at.longitude));
        p.setPen(QPen(s.surface, 2));
        p.setBrush(m.own ? s.secondary : s.tertiary);
        p.drawEllipse(at, 6, 6);
    }

    // The photos not on the track, named in a corner.
    if (!notes_.isEmpty()) {
        const QFontMetrics metrics(small);
        // One line is held back for "and %n more". At height 240 with lines of 14 pixels, 224 / 14
        // - 1 = 15 notes fit, so 20 notes show 15 and "and 5 more". At least one note is shown
        // however low the map is.
        const int shown = std::min<int>(int(notes_.size()), std::max(1, (height() - 16) / metrics.height() - 1));
        QStringList lines = notes_.mid(0, shown);
        if (shown < notes_.size()) lines << tr("and %n more", nullptr, int(notes_.size()) - shown);
        int w = 0;
        for (QString &l : lines) {
            l = metrics.elidedText(l, Qt::ElideRight, width() / 2);
            w = std::max(w, metrics.horizontalAdvance(l));
        }
        const QRectF box(8, 8, w + 16, lines.size() * metrics.height() + 10);
        p.setPen(Qt::NoPen);
        QColor panel = s.surfaceContainerHigh;
        panel.setAlphaF(0.92f);
        p.setBrush(panel);
        p.drawRoundedRect(box, 8, 8);
        p.setPen(s.onSurface);
        // Text is placed by its baseline, hence the ascent added to each line's top.
        for (int i = 0; i < lines.size(); ++i)
            p.drawText(QPointF(box.left() + 8, box.top() + 5 + metrics.ascent() + i * metrics.height()), lines[i]);
    }

    // The frame follows the clip's own edge, which would cut into its stroke.
    p.setClipping(false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(hasFocus() ? s.primary : s.outlineVariant, hasFocus() ? 2 : 1));
    p.drawRoundedRect(area.adjusted(1, 1, -1, -1), 12, 12);
}
