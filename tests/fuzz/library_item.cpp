// A library item file: a template or a rename rule as stored JSON. What is read is written back
// and read again unchanged.

#include "fuzz_input.h"
#include "models/workflow_records.h"
#include "utils/ordered_json.h"

namespace {

template <class Record>
void roundTrip(const Json &object) {
    std::optional<Record> record;
    try {
        record = Record::fromJson(object);
    } catch (const std::exception &) {
        return;  // not an item of this kind
    }
    // The id and the folder come from where the file lies, not from what it holds.
    const Record again = Record::fromJson(parseJson(storedJsonText(record->toJson())))
                             .copyWith({.id = record->id(), .folderPath = record->folderPath()});
    if (!(again == *record)) fuzz::broken();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Json object;
    try {
        object = parseJson(fuzz::bytes(data, size));
    } catch (const Json::exception &) {
        return 0;
    }
    if (!object.is_object()) return 0;
    roundTrip<MetadataTemplate>(object);
    roundTrip<RenameConvention>(object);
    return 0;
}
