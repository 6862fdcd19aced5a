/*
 * Works out where a GPS track puts the selected photos and shows it as a sentence and a map while
 * the settings are still being changed. The photos are reduced once to path, capture time and own
 * GPS; after that each change of zone, gap or replace choice runs refreshMap. That reads the
 * widgets into a plan through chosen(), computes an outcome per photo and hands plan and outcomes
 * to the map. Since chosen() is also how a caller gets the plan, the preview and the result come
 * from the same reading of the widgets. The code here only computes and displays; it writes
 * nothing to the photos.
 */
#include "features/main/presentation/geotag_dialog.h"

#include "utils/shot_names.h"
#include "utils/widgets/map_view.h"
#include "utils/widgets/ui_kit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

// The capture time is asked for with a shift of 0 because geotagPreview passes the clock shift to
// the matching separately. Shifting here as well would count it twice.
std::vector<GeotagSubject> geotagSubjects(const QList<PhotoItem> &photos, RawMetadata raw) {
    std::vector<GeotagSubject> out;
    out.reserve(size_t(photos.size()));
    for (const PhotoItem &photo : photos)
        out.push_back({photo.path, shiftedCaptureTime(photo, 0, raw), photoPosition(photo.fullMetadata)});
    return out;
}

// Gives one outcome per subject, in the same order, and changes none of its arguments, so it can
// be run again on each change of the settings.
std::vector<GeotagOutcome> geotagPreview(const GeotagPlan &plan, const std::vector<GeotagSubject> &subjects,
                                         qint64 clockShift) {
    std::vector<GeotagOutcome> out;
    out.reserve(subjects.size());
    for (const GeotagSubject &s : subjects) out.push_back(geotagPhoto(plan, s.path, s.taken, clockShift, s.own));
    return out;
}

// Replaces the map's track, markers and notes together, so nothing from an earlier plan stays
// behind.
void showGeotagsOnMap(MapView *map, const GeotagPlan &plan, const std::vector<GeotagOutcome> &outcomes) {
    // The track's segments: a gap wider than the limit breaks the line, as the matching does.
    std::vector<std::vector<GeoPoint>> segments(1);
    // With a limit of 600 seconds, fixes at 0, 300 and 1200 seconds give two segments: the first
    // two points, then the last one alone, since 900 exceeds 600. A gap of exactly 600 does not
    // break the line. Fix times are in milliseconds, hence the factor of 1000. A track without
    // fixes leaves the single empty segment made above.
    for (size_t i = 0; i < plan.track.fixes.size(); ++i) {
        const TrackFix &f = plan.track.fixes[i];
        if (i > 0 && f.ms - plan.track.fixes[i - 1].ms > plan.maxGapSeconds * 1000 && !segments.back().empty())
            segments.emplace_back();
        segments.back().push_back({f.latitude, f.longitude, std::nullopt});
    }
    std::vector<MapView::Marker> markers;
    QStringList notes;
    // An outcome with a position becomes a marker, flagged when the photo kept its own GPS. One
    // without a position can't be drawn, so it becomes a note with the file name and the reason.
    for (const GeotagOutcome &g : outcomes) {
        const QString name = QFileInfo(g.path).fileName();
        if (const std::optional<GeoPoint> at = g.position())
            markers.push_back({*at, g.status == GeotagOutcome::Status::keptOwn});
        else
            notes << QStringLiteral("%1: %2").arg(name, unmatchedReason(plan.track, g.match));
    }
    map->setTrack(std::move(segments));
    map->setMarkers(std::move(markers));
    map->setNotes(notes);
}

// Copies the plan and reads the photos before building the widgets. The photo list is not kept, so
// later changes to the selection don't reach an open dialog.
GeotagDialog::GeotagDialog(const GeotagPlan &plan, const QList<PhotoItem> &photos, qint64 clockShift, RawMetadata raw,
                           std::shared_ptr<const WorldOutlines> outlines, QWidget *parent)
    : QDialog(parent), plan_(plan), subjects_(geotagSubjects(photos, raw)), clockShift_(clockShift) {
    setWindowTitle(tr("GPS tracks"));
    setObjectName(QStringLiteral("GeotagDialog"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(8);
    layout->addWidget(label(tr("GPS tracks"), QStringLiteral("dialogTitle"), this));
    QStringList files;
    // The point counts are a list parallel to the files. A file with no count at its index is
    // shown with 0 points rather than read past the end.
    for (size_t i = 0; i < size_t(plan.track.files.size()); ++i)
        files << tr("%1 (%2 points)")
                     .arg(QFileInfo(plan.track.files.at(qsizetype(i))).fileName())
                     .arg(i < plan.track.counts.size() ? plan.track.counts[i] : 0);
    auto *tracks = label(files.join(QStringLiteral(", ")), QString(), this);
    tracks->setObjectName(QStringLiteral("GeotagTracks"));
    tracks->setWordWrap(true);
    layout->addWidget(tracks);
    auto *about = label(tr("Each photo is placed where the track was at the time it was taken, in UTC: "
                           "the offset the photo records, else its time in the camera's zone below, "
                           "then the clock shift."),
                        QStringLiteral("muted"), this);
    about->setWordWrap(true);
    layout->addWidget(about);

    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    auto *zoneBox = new QVBoxLayout;
    auto *zoneCaption = label(tr("Camera time zone"), QStringLiteral("muted"), this);
    zone_ = new QComboBox(this);
    zone_->setObjectName(QStringLiteral("CameraZone"));
    zone_->setAccessibleName(tr("Camera time zone"));
    zone_->setEditable(true);
    // Typed text is only a way to find a zone; without this, pressing Enter would add it to the
    // list as an entry.
    zone_->setInsertPolicy(QComboBox::NoInsert);
    for (const QByteArray &id : QTimeZone::availableTimeZoneIds()) zone_->addItem(QString::fromUtf8(id));
    // Matches inside the name too, so typing "York" finds "America/New_York", where the default
    // would need the text to start with "America".
    zone_->completer()->setFilterMode(Qt::MatchContains);
    zone_->completer()->setCompletionMode(QCompleter::PopupCompletion);
    // On an editable box this sets the text even when the list has no such entry, so a plan zone
    // that is unknown to this machine still shows.
    zone_->setCurrentText(QString::fromUtf8(plan.cameraZone.id()));
    zoneCaption->setBuddy(zone_);
    zoneBox->addWidget(zoneCaption);
    zoneBox->addWidget(zone_);
    row->addLayout(zoneBox, 2);
    auto *gapBox = new QVBoxLayout;
    auto *gapCaption = label(tr("Farthest from a track point"), QStringLiteral("muted"), this);
    gap_ = new QSpinBox(this);
    gap_->setObjectName(QStringLiteral("MaxGap"));
    gap_->setAccessibleName(tr("Farthest from a track point, in minutes"));
    gap_->setRange(1, 24 * 60);
    gap_->setSuffix(tr(" min"));
    // The box holds whole minutes from 1 to 1440. A limit of 90 seconds shows as 1 and one of 30
    // seconds is raised to 1, and chosen() then returns 60 seconds for both.
    gap_->setValue(int(std::max<qint64>(1, plan.maxGapSeconds / 60)));
    gapCaption->setBuddy(gap_);
    gapBox->addWidget(gapCaption);
    gapBox->addWidget(gap_);
    row->addLayout(gapBox, 1);
    layout->addLayout(row);
    replace_ = new QCheckBox(tr("Replace the GPS that photos already have"), this);
    replace_->setObjectName(QStringLiteral("ReplaceGps"));
    replace_->setChecked(plan.replaceGps);
    layout->addWidget(replace_);

    summary_ = label(QString(), QString(), this);
    summary_->setObjectName(QStringLiteral("GeotagSummary"));
    summary_->setWordWrap(true);
    layout->addWidget(summary_);
    map_ = new MapView(this);
    map_->setAccessibleName(tr("Map of the track and the selected photos"));
    map_->setOutlines(std::move(outlines));
    layout->addWidget(map_, 1);

    auto *buttons = new QHBoxLayout;
    QPushButton *add = button(tr("Add GPS track..."), QStringLiteral("text"), this, QStringLiteral("route"));
    QPushButton *remove = button(tr("Stop Geotagging"), QStringLiteral("text"), this);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    QPushButton *cancel = button(tr("Cancel"), QStringLiteral("text"), this);
    QPushButton *ok = button(tr("Done"), QStringLiteral("filled"), this);
    ok->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    // Closing with a code of its own emits neither accepted nor rejected, so the caller has to
    // look at the result code. The widgets keep their values, so chosen() can still be read after
    // either button.
    connect(add, &QPushButton::clicked, this, [this] { done(kAddTrack); });
    connect(remove, &QPushButton::clicked, this, [this] { done(kRemove); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // Connected only after the starting values are set and the summary and map exist. A signal
    // during the setup above would run refreshMap on pointers not yet assigned.
    connect(zone_, &QComboBox::currentTextChanged, this, &GeotagDialog::refreshMap);
    connect(gap_, &QSpinBox::valueChanged, this, &GeotagDialog::refreshMap);
    connect(replace_, &QCheckBox::toggled, this, &GeotagDialog::refreshMap);
    fitDialog(this, {720, 620});
    // Setting the starting values triggered nothing, so the first summary and map are filled in
    // here.
    refreshMap();
}

namespace {
// A zone typed or chosen: one of the list, or the one the plan had (this machine's may be named
// otherwise, "Etc/UTC").
bool knownZone(const QByteArray &zone, const GeotagPlan &plan) {
    return zone == plan.cameraZone.id() || QTimeZone::isTimeZoneIdAvailable(zone);
}
}  // namespace

// Starts from a copy of the original plan, so the track and whatever else the dialog has no field
// for carry over unchanged.
GeotagPlan GeotagDialog::chosen() const {
    GeotagPlan out = plan_;
    const QByteArray zone = zone_->currentText().trimmed().toUtf8();
    // Text that is no known zone, such as a half-typed "Europe/Ber", leaves the plan's zone in
    // place, so an invalid QTimeZone is not built from it. If the text names the plan's own zone,
    // the existing object is kept, as this machine may not be able to build it again from its id.
    if (zone != plan_.cameraZone.id() && knownZone(zone, plan_)) out.cameraZone = QTimeZone(zone);
    out.maxGapSeconds = qint64(gap_->value()) * 60;
    out.replaceGps = replace_->isChecked();
    return out;
}

// Runs on each keystroke in the zone field as well as on finished choices, so it has to cope with
// incomplete text.
void GeotagDialog::refreshMap() {
    const GeotagPlan plan = chosen();
    const std::vector<GeotagOutcome> outcomes = geotagPreview(plan, subjects_, clockShift_);
    const GeotagCounts counts = geotagCounts(outcomes);
    // chosen() has already fallen back to the plan's zone for unknown text. This repeats the test
    // only so that the summary can tell the user which zone is really used.
    const bool known = knownZone(zone_->currentText().trimmed().toUtf8(), plan_);
    // Whole sentences, each with its own count.
    QString text =
        subjects_.empty()
            ? tr("Select photos to see where the track puts them.")
            : tr("%1 of %n selected photo(s) are on the track.", nullptr, int(subjects_.size())).arg(counts.tagged);
    if (counts.keptOwn > 0) text += tr(" %n keep their own GPS.", nullptr, counts.keptOwn);
    if (!known)
        text += tr(" \"%1\" is no time zone: %2 is used.")
                    .arg(zone_->currentText(), QString::fromUtf8(plan.cameraZone.id()));
    summary_->setText(text);
    showGeotagsOnMap(map_, plan, outcomes);
}
