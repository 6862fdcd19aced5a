#pragma once

#include "models/ordered_map.h"

#include <QDateTime>
#include <QString>

// Widths of "{sequence:<width>}" above this pad to this many digits, so no pattern can make the
// engine build a longer number than a file name can hold.
constexpr qint64 kMaxSequenceWidth = 255;

// Turns a naming pattern into a file name. Tokens: {year} {month} {day} {hour} {minute} {second}
// {title} {sequence:<width>} {sequence} {metadata:<key>}; anything else stays as written. The
// title and inserted metadata values are made safe for a file name; the static text is not.
// Never fails and never touches the disk.
QString applyRenamePattern(const QString &pattern, const QDateTime &dateTime, const QString &title, qint64 sequence,
                           const OrderedMap &metadata, const QString &extension);

// True when the pattern, filled with this title, has a "{metadata:<key>}" token to look up (also
// one that the title completes).
bool renamePatternLooksUpMetadata(const QString &pattern, const QString &title);

// Inputs of the previews that have no real photo.
namespace rename_samples {
// author, camera model, iso, lensmodel, datetimeoriginal, in that order.
const OrderedMap &metadata();
// 1 May 2026, 10:30 local time with the given seconds (0 on rule cards, 22 in the editor).
QDateTime date(int seconds);
}  // namespace rename_samples
