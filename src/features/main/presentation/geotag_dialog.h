#pragma once

#include "models/app_settings.h"
#include "models/geotag.h"
#include "models/photo_item.h"
#include "models/world_outlines.h"

#include <QDialog>
#include <QList>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;
class MapView;

// What geotagging takes of a photo: its capture time (before the clock shift) and its own GPS.
struct GeotagSubject {
    QString path;
    CaptureTime taken;
    std::optional<GeoPoint> own;
};
std::vector<GeotagSubject> geotagSubjects(const QList<PhotoItem> &photos, RawMetadata raw);
// What each photo finds on the plan's track, as the run will: its instant through the plan's zone
// and the clock shift, its own GPS kept unless the plan replaces it.
std::vector<GeotagOutcome> geotagPreview(const GeotagPlan &plan, const std::vector<GeotagSubject> &subjects,
                                         qint64 clockShift);
// The map's view of those outcomes: the track, the photos placed, the others named with why.
void showGeotagsOnMap(MapView *map, const GeotagPlan &plan, const std::vector<GeotagOutcome> &outcomes);

// "GPS tracks": the tracks loaded, the zone of the camera's clock, how far from the track a photo
// may be, whether a photo's own GPS gives way, and a map of the track with the selected photos
// where it puts them (updated as the choices change).
class GeotagDialog : public QDialog {
    Q_OBJECT
public:
    // The codes it closes with besides Accepted and Rejected.
    static constexpr int kAddTrack = 2;  // "Add GPS track..."
    static constexpr int kRemove = 3;    // "Stop Geotagging"

    GeotagDialog(const GeotagPlan &plan, const QList<PhotoItem> &photos, qint64 clockShift, RawMetadata raw,
                 std::shared_ptr<const WorldOutlines> outlines, QWidget *parent);
    // The plan with the choices made.
    GeotagPlan chosen() const;

private:
    void refreshMap();

    GeotagPlan plan_;
    std::vector<GeotagSubject> subjects_;  // the selected photos, read once
    qint64 clockShift_;
    QComboBox *zone_;
    QSpinBox *gap_;
    QCheckBox *replace_;
    QLabel *summary_;
    MapView *map_;
};
