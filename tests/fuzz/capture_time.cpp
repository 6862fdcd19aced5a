// The capture-time reader: a photo's date tags, zones and offsets as cameras and programs write
// them (one "<tag>=<value>" per line), and the clock shifts a user types.

#include "models/capture_time.h"
#include "fuzz_input.h"
#include "models/ordered_map.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString input = fuzz::text(data, size);
    OrderedMap metadata;
    for (const QString &line : input.split(u'\n')) {
        const qsizetype at = line.indexOf(u'=');
        if (at > 0) metadata.set(line.left(at), line.mid(at + 1));
        // A date read is written back as it was read.
        const QString value = at > 0 ? line.mid(at + 1) : line;
        const QDateTime when = parseExifDateTime(value);
        if (when.isValid() && parseExifDateTime(exifDateTimeText(when)) != when) fuzz::broken();
        parseZoneOffset(value);
        shiftDateTimeText(value, 3600);
        // A shift read is written back as it was read.
        if (const std::optional<qint64> shift = parseClockShift(value);
            shift && parseClockShift(clockShiftText(*shift)) != shift)
            fuzz::broken();
    }
    captureTime(metadata, QString(), false);
    captureTime(metadata, QString(), true);
    shiftedDateFields(metadata, -5400, true);
    return 0;
}
