/*
 * Works out what a shot is called, where it goes and what is written to its photos, all from the
 * shot's first photo. The local name function does the shared work for newFileName and shotName:
 * template overlay, title, capture time, position, then the patterns. RunNaming scans the rule and
 * template once when built; after that name is called per shot, and fields or write per photo with
 * the base name finally chosen. shotMoves turns such a base into paths. A ShotName points into the
 * first photo's metadata, so that photo must outlive it.
 */
#include "utils/shot_names.h"

#include "models/photo_files.h"
#include "models/shots.h"
#include "utils/text.h"
#include "utils/tr.h"

#include <QDir>
#include <QFileInfo>

CaptureTime shiftedCaptureTime(const PhotoItem &photo, qint64 clockShift, RawMetadata raw) {
    CaptureTime taken = captureTime(photo.fullMetadata, photo.path, photo_files::usesSidecar(photo.fileName, raw));
    // The shift is in seconds and may be negative: -3600 turns 10:30 into 09:30. Only the instant
    // moves; the other parts of the capture time, such as fromFileTime, stay.
    taken.when = taken.when.addSecs(clockShift);
    return taken;
}

namespace {

// All that one pass over a photo yields, so that the title, time and place behind a name can be
// reused for the template values without working them out again.
struct Named {
    QString name;
    CaptureTime taken;
    QString title;
    QString folder;
    std::optional<GeotagOutcome> geotag;
    std::optional<Place> place;
};

// The title and the {metadata:...} tokens of names read the metadata with the template laid over
// it, while the capture time and GPS come from the photo's own metadata.
Named name(const NamingInputs &inputs, const PhotoItem &photo, qint64 sequence) {
    const OrderedMap resolved = resolveTemplateMetadata(photo.fullMetadata, inputs.fields, inputs.variant);
    const QString title = previewTitle(resolved, photo.metadataSummary, photo.fileName, inputs.variant);
    const CaptureTime taken = shiftedCaptureTime(photo, inputs.clockShift, inputs.raw);
    Named named{{}, taken, title, {}, {}, {}};
    // Where it was taken: the track's word for its instant, else its own GPS.
    if (inputs.geotag || inputs.placeOf) {
        const std::optional<GeoPoint> own = photoPosition(photo.fullMetadata);
        std::optional<GeoPoint> position = own;
        if (inputs.geotag) {
            CaptureTime unshifted = taken;
            // geotagPhoto gets the shift as a separate argument, so it is taken off the time
            // first: with a shift of 3600, 11:30 goes back to 10:30.
            unshifted.when = taken.when.addSecs(-inputs.clockShift);
            named.geotag = geotagPhoto(*inputs.geotag, photo.path, unshifted, inputs.clockShift, own);
            // This replaces the photo's own position outright. The own GPS counts in a geotagging
            // run only through the argument passed to geotagPhoto.
            position = named.geotag->position();
        }
        if (position && inputs.placeOf) named.place = inputs.placeOf(*position);
    }
    // Points into named, so it is good only while this function runs; the place itself is returned
    // by value.
    const Place *place = named.place ? &*named.place : nullptr;
    named.name = applyRenamePattern(inputs.pattern, inputs.clock, title, sequence, resolved,
                                    pathtext::extension(photo.fileName), taken.when, place);
    if (!inputs.folderPattern.isEmpty())
        named.folder =
            applyFolderPattern(inputs.folderPattern, inputs.clock, title, sequence, resolved, taken.when, place);
    return named;
}

}  // namespace

QString newFileName(const NamingInputs &inputs, const PhotoItem &photo, qint64 sequence) {
    return name(inputs, photo, sequence).name;
}

ShotName shotName(const NamingInputs &inputs, const PhotoItem &first, qint64 sequence) {
    Named named = name(inputs, first, sequence);
    const QString extension = pathtext::extension(first.fileName);
    // "2026-05-01_001.CR2" with the extension ".CR2" gives the base "2026-05-01_001". The
    // comparison minds letter case, and a name that does not end in the extension is kept whole as
    // the base.
    ShotName shot{named.name,
                  named.name.endsWith(extension) ? named.name.left(named.name.size() - extension.size()) : named.name,
                  named.taken,
                  {},
                  named.folder,
                  named.geotag};
    shot.tokens.clock = inputs.clock;
    shot.tokens.taken = named.taken.when;
    shot.tokens.title = named.title;
    shot.tokens.sequence = sequence;
    // The photo's own metadata, not the overlay that the name was made from: a template value
    // cannot look up another value of the template. The pointer is not owned. tokens.newName stays
    // empty until RunNaming::fields sets it.
    shot.tokens.metadata = &first.fullMetadata;
    shot.tokens.fileName = pathtext::withoutExtension(first.fileName);
    shot.tokens.place = named.place;
    return shot;
}

// Every value is filled from the same tokens, so the order of the fields does not matter. Keys are
// added to what `missing` already holds, without repeats, so one list can gather several calls.
OrderedMap resolvedFields(const OrderedMap &fields, const ValueTokens &tokens, QStringList *missing) {
    OrderedMap out;
    QStringList notFound;
    for (const auto &[key, value] : fields) out.set(key, resolveValueTokens(value, tokens, &notFound));
    if (missing)
        for (const QString &key : notFound)
            if (!missing->contains(key)) *missing << key;
    return out;
}

QString missingKeyWarning(const QString &fileName, const QString &key) {
    //: Keep {metadata:%1} as it is
    return trc("ShotNames", "no \"%1\" in the metadata of %2; {metadata:%1} was left empty").arg(key, fileName);
}

QString noPlaceWarning(const QString &fileName) {
    //: Keep {place:...} as it is
    return trc("ShotNames",
               "%1 has no GPS position, or no town within 50 km of it; its {place:...} tokens were left empty")
        .arg(fileName);
}

RunNaming::RunNaming(NamingInputs inputs, bool correctDates)
    : inputs_(std::move(inputs)), shiftDates_(correctDates && inputs_.clockShift != 0) {
    TokenUse values;
    if (inputs_.fields)
        for (const auto &[key, value] : *inputs_.fields) values += tokensUsed(value);
    // Name and folder pattern are scanned as one text, since a token in either needs the same
    // data. Template values are kept apart because {newname} matters only there.
    const TokenUse names = tokensUsed(inputs_.pattern + inputs_.folderPattern);
    takenUsed_ = names.taken || values.taken;
    newNameUsed_ = values.newName;
    looksUp_ = !names.metadataKeys.isEmpty() || !values.metadataKeys.isEmpty();
    placeUsed_ = names.place || values.place;
    if (!placeUsed_) inputs_.placeOf = nullptr;  // no lookup where nothing shows a place
}

// Keys of the rule are looked up in the overlay, keys of template values in the photo's own
// metadata, as the naming itself does. When both use the same key, the rule's entry stays, even if
// it is "".
OrderedMap RunNaming::tagsFound(const PhotoItem &first) const {
    OrderedMap found;
    if (!looksUp_) return found;
    const OrderedMap resolved = resolveTemplateMetadata(first.fullMetadata, inputs_.fields, inputs_.variant);
    // A name may read a value of the template itself (its XMP.Creator as "author"): said so.
    const auto source = [&](const QString &tag) {
        if (tag.isEmpty() || first.fullMetadata.contains(tag) || !inputs_.fields) return tag;
        for (const auto &[field, value] : *inputs_.fields) {
            OrderedMap one;
            one.set(field, value);
            // Each field is laid alone over empty metadata, so a tag that appears can only come
            // from that field or its aliases. The first field that yields the tag is named.
            if (resolveTemplateMetadata({}, &one, inputs_.variant).contains(tag))
                //: %1 is a field of the template, as XMP.Creator
                return trc("ShotNames", "the template's %1").arg(field);
        }
        return tag;
    };
    for (const auto &[key, tag] : metadataTagsFound(inputs_.pattern + inputs_.folderPattern, resolved))
        found.set(key, source(tag));
    if (inputs_.fields)
        for (const auto &[field, value] : *inputs_.fields)
            for (const auto &[key, tag] : metadataTagsFound(value, first.fullMetadata))
                if (!found.contains(key)) found.set(key, tag);
    return found;
}

ShotName RunNaming::name(const PhotoItem &first, qint64 sequence, const QDateTime &clock, QStringList *warnings) const {
    // The clock goes into a copy, which leaves the shared inputs_ untouched while other threads
    // name their shots.
    NamingInputs inputs = inputs_;
    inputs.clock = clock;
    ShotName shot = shotName(inputs, first, sequence);
    if (!warnings) return shot;
    // A geotagging run needs the capture time to find the point on the track, so a file time is
    // reported even when no token shows it.
    if ((takenUsed_ || inputs_.geotag) && shot.taken.fromFileTime) *warnings << fileTimeWarning(first.fileName);
    if (placeUsed_ && !shot.tokens.place) *warnings << noPlaceWarning(first.fileName);
    if (inputs_.fields) {
        QStringList missing;
        // Only the missing keys are wanted here; the filled values are dropped, so it does no harm
        // that {newname} is still empty.
        resolvedFields(*inputs_.fields, shot.tokens, &missing);
        for (const QString &key : missing) *warnings << missingKeyWarning(first.fileName, key);
    }
    return shot;
}

OrderedMap RunNaming::fields(const PhotoItem &photo, const ShotName &shot, const QString &newBase) const {
    if (!inputs_.fields) return {};
    // A copy, because the photos of a shot share one ShotName.
    ValueTokens tokens = shot.tokens;
    tokens.newName = newBase;
    OrderedMap out = resolvedFields(*inputs_.fields, tokens);
    // Set after the template's fields, so a moved date replaces a template value under the same
    // key. The dates come from this photo, not from the shot's first one.
    if (shiftDates_)
        for (const auto &[key, value] : shiftedDateFields(photo.fullMetadata, inputs_.clockShift,
                                                          photo_files::usesSidecar(photo.fileName, inputs_.raw)))
            out.set(key, value);
    return out;
}

PhotoWrite RunNaming::write(const PhotoItem &photo, const ShotName &shot, const QString &newBase) const {
    PhotoWrite out{fields(photo, shot, newBase), std::nullopt};
    // The outcome belongs to the shot, so its RAW and JPG get the same position from the track.
    if (inputs_.geotag && shot.geotag)
        out.geotag = geotagWrite(inputs_.geotag->track, *shot.geotag, inputs_.geotag->maxGapSeconds);
    return out;
}

std::vector<ShotMove> shotMoves(const QStringList &members, const QString &base,
                                const std::function<bool(const QString &)> &isFile) {
    std::vector<ShotMove> moves;
    if (members.isEmpty()) return moves;
    // The first member's folder serves for all of them. With the base "2026-05-01_001",
    // /p/IMG_0001.CR2 goes to /p/2026-05-01_001.CR2 and /p/IMG_0001.JPG to /p/2026-05-01_001.JPG,
    // each keeping its own extension.
    const QString folder = QFileInfo(members.first()).dir().path() + u'/';
    for (const QString &member : members)
        moves.push_back(
            {member, QDir::cleanPath(folder + base + pathtext::extension(pathtext::baseName(member))), false});
    for (const CompanionMove &c : companionMoves(members, base, isFile))
        moves.push_back({c.from, QDir::cleanPath(c.to), true});
    return moves;
}
