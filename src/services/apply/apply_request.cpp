/*
 * Turns a request into the control and the call a batch apply takes, and turns the result into a
 * sentence or JSON. control() comes first; the caller may add its own callbacks to what it returns
 * and then hands it to run(), which passes it on with the request's remaining fields. The summary
 * functions read the finished BatchApplyResult and change nothing. They take copyTo as an
 * argument, because it decides between the wording for an apply in place and the one for a copy,
 * so it has to be the destination the run was given.
 */
#include "services/apply/apply_request.h"

#include "services/exif_reader_service.h"
#include "services/places/place_index.h"
#include "utils/tr.h"

#include <QDir>
#include <QHash>

// The callback takes over the reader pointer and shares in its ownership, so the control can be
// copied and used after the caller has let go of the reader. The merge strategy is not part of the
// control: run() passes it separately.
ApplyControl ApplyRequest::control(std::shared_ptr<ExifReaderService> reader) const {
    ApplyControl control;
    control.readMetadata = [reader = std::move(reader)](const QStringList &paths, const MetadataRequest &request) {
        return reader->readAllMetadataBatch(paths, nullptr, request);
    };
    control.rawMetadata = settings.rawMetadata;
    control.keepPairsTogether = settings.keepPairsTogether;
    control.clockShift = shift.seconds;
    control.correctDates = shift.correctDates;
    control.copyTo = copyTo;
    control.backupTo = backupTo;
    control.geotag = geotag;
    // The place names are loaded at the first lookup, which only a run that shows a place makes.
    control.placeOf = [](const GeoPoint &point) { return PlaceIndex::packaged()->nearest(point); };
    return control;
}

// The control is used as handed in, not built again. A change to copyTo, shift or geotag made on
// the request after control() was called therefore does not reach the run, while the convention,
// template, photos and strategy are read at this point.
BatchApplyResult ApplyRequest::run(BatchApplyService &service, const ApplyProgress &progress,
                                   const ApplyControl &control) const {
    return service.apply(convention, settings.strategy, progress, photos, metadataTemplate, control);
}

QString geotagSummaryText(const BatchApplyResult &result) {
    // Empty means that the run has no geotag outcomes at all. With outcomes but none tagged the
    // sentence still starts, as in "Geotagged 0 photo(s). 4 kept their own GPS."
    if (result.geotags.empty()) return {};
    const GeotagCounts counts = geotagCounts(result.geotags);
    QString text = trc("ApplySummary", "Geotagged %n photo(s).", nullptr, counts.tagged);
    if (counts.keptOwn > 0) text += u' ' + trc("ApplySummary", "%n kept their own GPS.", nullptr, counts.keptOwn);
    if (counts.unmatched > 0)
        text += u' ' + trc("ApplySummary", "%n left without GPS (see the warnings).", nullptr, counts.unmatched);
    return text;
}

QString applySummaryText(const BatchApplyResult &result, const QString &copyTo) {
    const QString geotags = geotagSummaryText(result);
    // Carries its own leading space, so a summary without geotagging ends at its full stop.
    const QString after = geotags.isEmpty() ? QString() : u' ' + geotags;
    const QString writes = trc("ApplySummary", "%n metadata write(s)", nullptr, result.metadataWrites);
    // Both forms fill %1 and %2 in a single arg call. With two calls in a row, a folder whose name
    // holds "%2" would have that part replaced by the write count.
    if (copyTo.isEmpty())
        //: %1 is "3 metadata write(s)", %2 is "3 rename(s)"
        return trc("ApplySummary", "Processed %n photo(s): %1, %2.", nullptr, result.processed)
                   .arg(writes, trc("ApplySummary", "%n rename(s)", nullptr, result.renames)) +
               after;
    //: %1 is a folder, %2 is "2 metadata write(s)"
    QString text = trc("ApplySummary", "Copied %n photo(s) into %1: %2.", nullptr, result.copied)
                       .arg(QDir::toNativeSeparators(copyTo), writes);
    if (result.alreadyImported > 0)
        text += u' ' + trc("ApplySummary", "%n photo(s) already imported.", nullptr, result.alreadyImported);
    if (result.sameOnCard > 0)
        text += u' ' + trc("ApplySummary",
                           "%n photo(s) skipped: the same as another photo on this card (see the warnings).", nullptr,
                           result.sameOnCard);
    if (result.failedCopies > 0)
        text += u' ' + trc("ApplySummary", "%n photo(s) could not be copied.", nullptr, result.failedCopies);
    return text + after;
}

Json geotagsJson(const BatchApplyResult &result) {
    const auto text = [](const QString &s) { return s.toStdString(); };
    Json out = Json::array();
    for (const GeotagOutcome &g : result.geotags) {
        Json item = Json::object();
        item["path"] = text(g.path);
        // Written without an offset, because it is the camera's wall clock; the zone and the UTC
        // time have keys of their own.
        item["taken"] = text(g.taken.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
        item["zone"] = text(g.time.zone);
        item["utc"] = text(g.time.utc.toString(Qt::ISODate));
        const char *status = g.status == GeotagOutcome::Status::tagged    ? "tagged"
                             : g.status == GeotagOutcome::Status::keptOwn ? "keptOwn"
                                                                          : "unmatched";
        item["status"] = status;
        // Without a position the three keys are absent. With a position that has no altitude,
        // altitude is present and null.
        if (const std::optional<GeoPoint> at = g.position()) {
            item["latitude"] = at->latitude;
            item["longitude"] = at->longitude;
            item["altitude"] = at->altitude ? Json(*at->altitude) : Json(nullptr);
        }
        // A shot that kept its own GPS gets no distance to the track. The division is done in
        // floating point, so 1500 ms becomes 1.5 and not 1.
        if (g.status != GeotagOutcome::Status::keptOwn) item["secondsToNearest"] = double(g.match.msToNearest) / 1000.0;
        // The reason is worked out from the plan's track, so a result that carries no plan gives
        // "unmatched" without one.
        if (g.status == GeotagOutcome::Status::unmatched && result.geotagPlan)
            item["reason"] = text(unmatchedReason(result.geotagPlan->track, g.match));
        out.push_back(std::move(item));
    }
    return out;
}

Json applySummaryJson(const BatchApplyResult &result, const QString &copyTo) {
    const auto text = [](const QString &s) { return s.toStdString(); };
    Json out = Json::object();
    out["processed"] = result.processed;
    // These keys are absent for an apply in place, even as zeros, so a reader of the JSON can tell
    // the two kinds of run apart by "copyTo".
    if (!copyTo.isEmpty()) {
        out["copyTo"] = text(copyTo);
        out["copied"] = result.copied;
        out["alreadyImported"] = result.alreadyImported;
        out["sameOnCard"] = result.sameOnCard;
        out["failedCopies"] = result.failedCopies;
    }
    out["metadataWrites"] = result.metadataWrites;
    out["renames"] = result.renames;
    // `allKinds` is true, so photos name their kind here too; `stored` stays false, which leaves
    // the copies' hashes out.
    out["operations"] = operationsJson(result.operations, true);
    // A tag found as its name, or null when none was.
    const auto object = [&](const OrderedMap &values, bool tags) {
        // An empty value turns into null for tags alone: an empty field stays "", since a field
        // may really be empty.
        Json map = Json::object();
        for (const auto &[key, value] : values)
            appendMember(map, text(key), tags && value.isEmpty() ? Json(nullptr) : Json(text(value)));
        return map;
    };
    // Holds pointers into result.tagsFound instead of copies, which works because the result
    // outlives this function. A photo without an entry gives a null pointer below and gets no
    // "tagsFound" key.
    QHash<QString, const OrderedMap *> tagsFound;
    for (const auto &[path, found] : result.tagsFound) tagsFound.insert(path, &found);
    Json fields = Json::array();
    for (const auto &[path, values] : result.fields) {
        Json photo = Json::object();
        photo["path"] = text(path);
        photo["fields"] = object(values, false);
        if (const OrderedMap *found = tagsFound.value(path)) photo["tagsFound"] = object(*found, true);
        fields.push_back(std::move(photo));
    }
    out["fields"] = std::move(fields);
    if (!result.geotags.empty()) out["geotags"] = geotagsJson(result);
    Json warnings = Json::array();
    for (const QString &w : result.warnings) warnings.push_back(text(w));
    out["warnings"] = std::move(warnings);
    if (result.stopped) out["stopped"] = true;
    if (result.account) out["account"] = cardAccountJson(*result.account);
    return out;
}
