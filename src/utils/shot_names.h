#pragma once

#include "models/app_settings.h"
#include "models/capture_time.h"
#include "models/geotag.h"
#include "models/photo_item.h"
#include "utils/rename_pattern.h"
#include "utils/template_resolution.h"

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The names and template values an apply gives, made in one place for the apply, its dry run, the
// rename preview, the confirmation and the side panel.

// What names and values are made from, besides the photos.
struct NamingInputs {
    QString pattern;
    const OrderedMap *fields = nullptr;  // the template's, or none
    QDateTime clock;                     // for the date tokens
    qint64 clockShift = 0;               // seconds added to every capture time
    RawMetadata raw = RawMetadata::sidecar;
    ResolutionVariant variant = ResolutionVariant::batchApply;
    QString folderPattern;  // the rule's, or none
    // Geotagging from a track, or none; and where a position's place name is found, when names,
    // folders or values need one.
    std::shared_ptr<const GeotagPlan> geotag;
    std::function<std::optional<Place>(const GeoPoint &)> placeOf;
};

// When a photo was taken, with the clock shift: a RAW kept in sidecar mode believes its sidecar.
CaptureTime shiftedCaptureTime(const PhotoItem &photo, qint64 clockShift, RawMetadata raw);

// The new file name of a photo: the pattern with the clock, the capture time, the preview title,
// the sequence number and the photo's metadata after the template, and the extension of its name.
QString newFileName(const NamingInputs &inputs, const PhotoItem &photo, qint64 sequence);

// The naming of a shot, given by its first photo (the RAW), which all its photos share: the name,
// that name without the extension (the base every photo and sidecar of the shot takes), when it
// was taken, and what the tokens of template values are filled with (but {newname}, known once a
// free name is found).
struct ShotName {
    QString name;
    QString base;
    CaptureTime taken;
    ValueTokens tokens;                   // points into `first`'s metadata; its place is the shot's
    QString folder;                       // by the folder pattern, relative ("" without one)
    std::optional<GeotagOutcome> geotag;  // with a geotagging run
};
ShotName shotName(const NamingInputs &inputs, const PhotoItem &first, qint64 sequence);

// The template's fields as the photos of a shot get them: every value with its tokens filled in
// (a value without tokens stays as it is). `missing` gets each key that found nothing, once.
OrderedMap resolvedFields(const OrderedMap &fields, const ValueTokens &tokens, QStringList *missing = nullptr);
// "no "lens" in the metadata of IMG_1.jpg; {metadata:lens} was left empty"
QString missingKeyWarning(const QString &fileName, const QString &key);
// "IMG_1.jpg has no GPS position (or no place within 50 km of it); its {place:...} tokens were left empty"
QString noPlaceWarning(const QString &fileName);

// What a photo is written with: the template's fields, and its GPS from the track.
struct PhotoWrite {
    OrderedMap fields;
    std::optional<GeotagWrite> geotag;
};

// How one run names its shots and fills the fields of their photos, with what the rule and the
// template use of the photos worked out once: for the apply in place, the copy run and the side
// panel alike. Safe to use from several threads.
class RunNaming {
public:
    // `inputs.clock` is set at each shot named. With `correctDates`, the clock shift also moves
    // each photo's capture dates, in the same write.
    explicit RunNaming(NamingInputs inputs, bool correctDates = false);
    // The naming of a shot by its first photo there, made at `clock`; `warnings` gets what it
    // leaves to say: a file time taken for the capture time (when a name or value uses it), and
    // each lookup that found nothing.
    ShotName name(const PhotoItem &first, qint64 sequence, const QDateTime &clock,
                  QStringList *warnings = nullptr) const;
    // A photo's fields as the run writes them: the template's values with the shot's tokens and
    // its new base name for {newname}, and its capture dates moved when asked.
    OrderedMap fields(const PhotoItem &photo, const ShotName &shot, const QString &newBase) const;
    // Those fields and, in a geotagging run, the GPS the shot's instant finds on the track.
    PhotoWrite write(const PhotoItem &photo, const ShotName &shot, const QString &newBase) const;
    // The tag each {metadata:<key>} of the rule and of the template finds in the shot's first photo
    // (the rule's in its metadata after the template: "the template's XMP.Creator" for a value of
    // the template), by key as written: "" for none. Empty when neither looks anything up.
    OrderedMap tagsFound(const PhotoItem &first) const;
    // True when a value holds {newname}: a photo can be written only once its free name is known.
    bool valuesNeedNewName() const { return newNameUsed_; }
    // True when names or values use where a photo was taken, or the run geotags: its position is read.
    bool usesPosition() const { return placeUsed_ || inputs_.geotag != nullptr; }
    const GeotagPlan *geotag() const { return inputs_.geotag.get(); }

private:
    NamingInputs inputs_;
    bool takenUsed_ = false, newNameUsed_ = false, shiftDates_ = false, looksUp_ = false, placeUsed_ = false;
};

// A file of a shot and where it goes.
struct ShotMove {
    QString from;
    QString to;
    bool sidecar = false;
};
// Where each photo of a shot (`members`, RAW first, in one folder) and each sidecar that moves
// with them go when the shot takes the base name `base`: the photos first, in order, then the
// sidecars. `isFile` tells which sidecars exist.
std::vector<ShotMove> shotMoves(const QStringList &members, const QString &base,
                                const std::function<bool(const QString &)> &isFile);
