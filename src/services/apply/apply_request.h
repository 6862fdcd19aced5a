#pragma once

#include "models/capture_time.h"
#include "models/photo_item.h"
#include "models/workflow_records.h"
#include "services/apply/batch_apply_service.h"
#include "utils/ordered_json.h"

#include <QList>
#include <QString>
#include <memory>

class ExifReaderService;

// One apply as a front end asks for it: the window and the command line build it alike, run it
// alike and say its outcome through one summary.
struct ApplyRequest {
    RenameConvention convention;
    MetadataTemplate metadataTemplate;
    QList<PhotoItem> photos;  // photos given without their metadata are read as the run needs
    ApplySettings settings;
    ClockShift shift;
    QString copyTo;                            // "" to apply in place
    QStringList backupTo;                      // the copy's other destinations
    std::shared_ptr<const GeotagPlan> geotag;  // GPS from a track, or none

    // The control the run starts from: the settings, the clock shift and the destination, with
    // the photos read through `reader` for what their names and values use. A front end adds
    // what it follows (progress, stop, waiting, photos done, read failures).
    ApplyControl control(std::shared_ptr<ExifReaderService> reader) const;
    // Runs the apply on the calling thread (see BatchApplyService::apply).
    BatchApplyResult run(BatchApplyService &service, const ApplyProgress &progress, const ApplyControl &control) const;
};

// What an apply did, in the one sentence both front ends show: "Processed 3 photo(s): 3 metadata
// write(s), 3 rename(s)." or "Copied 2 photo(s) into /archive: 2 metadata write(s). 1 photo(s)
// already imported. 1 photo(s) could not be copied."
QString applySummaryText(const BatchApplyResult &result, const QString &copyTo);
// The same as the command line's JSON object: processed, (copyTo, copied, alreadyImported, sameOnCard,
// failedCopies,) metadataWrites, renames, operations, fields (each photo's path, its fields and,
// when the rule or the template looks anything up, tagsFound: the tag each {metadata:<key>} found,
// or null), (geotags,) warnings, and stopped when it was.
Json applySummaryJson(const BatchApplyResult &result, const QString &copyTo);
// A geotagging run's outcomes as JSON: per shot its path, taken (the camera's wall clock), zone,
// utc, status (tagged, keptOwn, unmatched), latitude, longitude, altitude (or null), and
// secondsToNearest (a track point) and reason (why it was not matched) where they apply.
Json geotagsJson(const BatchApplyResult &result);
// "Geotagged 5 photo(s). 1 kept their own GPS. 2 left without GPS (see the warnings)." or "".
QString geotagSummaryText(const BatchApplyResult &result);
