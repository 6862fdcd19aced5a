// Import files: a JSON file or a ZIP archive of a library (the first byte chooses), read as the
// import reads them and turned into items.

#include "fuzz_input.h"
#include "services/library/import_export_service.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static QTemporaryDir dir;
    if (size == 0) return 0;
    const QString path = dir.filePath(data[0] % 2 ? QStringLiteral("library.zip") : QStringLiteral("item.json"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        file.write(fuzz::bytes(data + 1, size - 1));
    }
    const ImportExportService service(nullptr);
    std::vector<ImportPayload> payloads;
    try {
        payloads = service.loadImportPayloads({path});
    } catch (const std::exception &) {
        return 0;
    }
    for (const ImportPayload &payload : payloads) {
        try {
            if (ImportExportService::detectKind(payload.object) == ImportItemKind::metadataTemplate)
                ImportExportService::toTemplate(payload.object);
            else
                ImportExportService::toConvention(payload.object);
        } catch (const std::exception &) {}
    }
    return 0;
}
