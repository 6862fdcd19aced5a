// The import index, as a copy run and undo read it: each line is taken whole or named as one
// that cannot be read.

#include "services/apply/import_index.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray input = fuzz::bytes(data, size);
    QList<int> bad;
    const auto entries = ImportIndex::parse(input, &bad);
    const qsizetype lines = input.count('\n') + 1;
    if (qsizetype(entries.size()) + bad.size() > lines) fuzz::broken();
    for (int n : bad)
        if (n < 1 || n > lines) fuzz::broken();
    return 0;
}
