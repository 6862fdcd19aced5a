// The records of applies and their journals, as undo reads them back.

#include "services/apply/apply_records.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray input = fuzz::bytes(data, size);
    if (const std::optional<UndoLog> record = undo_log::parseRecord(input)) {
        record->description();
        operationsJson(record->operations, true);
    }
    int damaged = 0;
    const UndoLog journal = undo_log::parseJournal(input, &damaged);
    journal.description();
    if (damaged < 0) fuzz::broken();
    return 0;
}
