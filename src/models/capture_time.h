#pragma once

#include "models/ordered_map.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// When a photo was taken, decided in one place for names, folders and template values.
struct CaptureTime {
    // The wall-clock time as the camera wrote it. It is held as UTC so that no zone's rules apply
    // to it: a time in an hour a daylight-saving change skips stays, and a shift adds exact hours.
    QDateTime when;
    // The zone the photo records for it (seconds east of UTC: the time's own suffix, else
    // OffsetTimeOriginal), when it records one.
    std::optional<int> offset;
    bool fromFileTime = false;  // the photo holds no capture time: its file's modification time
};

// Its DateTimeOriginal (a phone video's CreationDate), else its CreateDate, else the modification time of the file at
// `path` (its local wall-clock time and offset). Each is looked for in the EXIF, then the XMP, then a video's own
// metadata (XMP first with `sidecarFirst`: a RAW's sidecar holds what the photographer made of it). Maker notes and
// composite tags are not asked, so the order of the map does not matter.
CaptureTime captureTime(const OrderedMap &metadata, const QString &path, bool sidecarFirst = false);

// "no capture time in IMG_1.jpg; its file time was used"
QString fileTimeWarning(const QString &fileName);

// The tags a capture time is read from, and the ModifyDate that a shift corrects too (ExifTool's
// "<family 0 group>:<tag>"), for a read of just them.
const QStringList &captureTimeTags();

// The template fields that move a photo's DateTimeOriginal, CreateDate and ModifyDate by
// `seconds`: each of its EXIF and XMP copies, from its own value ("EXIF.CreateDate",
// "XMP.CreateDate"); `intoSidecar`, one XMP value per tag, the sidecar's (else the photo's).
// A tag the photo does not hold is not made.
OrderedMap shiftedDateFields(const OrderedMap &metadata, qint64 seconds, bool intoSidecar);
// A date-time text moved by `seconds`, what follows the time (sub-seconds, a zone) kept.
QString shiftDateTimeText(const QString &text, qint64 seconds);

// A clock shift chosen for an apply: seconds added to every capture time, and whether the dates
// in the photos are corrected by as much.
struct ClockShift {
    qint64 seconds = 0;
    bool correctDates = false;
    friend bool operator==(const ClockShift &, const ClockShift &) = default;
};

// A clock shift in seconds, from "+2:00", "-0:30:15", "+1d 2:00" or "-1d"; none when it is not so
// written.
std::optional<qint64> parseClockShift(const QString &text);
// How a shift is written back: "+2:00", "-0:30:15", "+1d 2:00".
QString clockShiftText(qint64 seconds);
// An EXIF date-time ("2014:03:05 14:22:01", any sub-seconds or zone after it ignored) as a wall
// clock held in UTC, or an invalid one.
QDateTime parseExifDateTime(const QString &text);
// A zone as written after a date-time's seconds (".50+09:00", "-0530", "Z") or alone
// (OffsetTimeOriginal's "+01:00"), in seconds east of UTC; none when there is none.
std::optional<int> parseZoneOffset(const QString &text);
// A date-time as EXIF writes it: "2014:03:05 14:22:01".
QString exifDateTimeText(const QDateTime &when);
