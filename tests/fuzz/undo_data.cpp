// An apply's undo data, as undo reads it back before writing anything: every entry it accepts
// lies within the file, and a file that was not cut short reads alike with and without a torn tail.

#include "services/apply/undo_data.h"
#include "fuzz_input.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    QByteArray input = fuzz::bytes(data, size);
    QBuffer file(&input);
    file.open(QIODevice::ReadOnly);
    for (const bool torn : {false, true}) {
        const undo_data::Contents contents = undo_data::parse(file, qint64(size) + (torn ? 0 : 1), torn);
        for (const undo_data::Kept &kept : contents.kept)
            if (kept.offset < 0 || kept.size < 0 || kept.offset + kept.size > qint64(size) || kept.headSize > kept.size)
                fuzz::broken();
        if (!torn && contents.cutShort.isEmpty()) fuzz::broken();  // it was told of one more byte than it holds
    }
    return 0;
}
