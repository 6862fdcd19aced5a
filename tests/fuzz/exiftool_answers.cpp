// What ExifTool answers: a read's JSON (a photo's and its sidecar's, laid over each other as a
// RAW's reads are) and the list of writable tags.

#include "fuzz_input.h"
#include "platform/errors.h"
#include "services/exiftool/exiftool_service.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString answer = fuzz::text(data, size);
    try {
        ExifToolService::parseReadAnswer(answer);
    } catch (const StateError &) {}
    ExifToolService::parseWritableTags(answer);
    return 0;
}
