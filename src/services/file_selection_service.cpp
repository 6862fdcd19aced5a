#include "services/file_selection_service.h"

#include "utils/errors.h"

QStringList FileSelectionService::pickPhotoPaths() {
    if (!dialogs_) throw StateError(QStringLiteral("No file dialog is available without a window."));
    QStringList paths;
    for (const QString &p : dialogs_->openFiles(QString(), {"jpg", "jpeg", "png", "heic", "tif", "tiff", "webp"}))
        if (!p.isEmpty()) paths << p;
    return paths;
}
