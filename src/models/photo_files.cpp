#include "models/photo_files.h"

#include "utils/text.h"

namespace photo_files {

const QStringList &photoExtensions() {
    static const QStringList extensions{".jpg", ".jpeg", ".png", ".heic", ".heif", ".tif", ".tiff", ".webp"};
    return extensions;
}

QStringList dialogFilter() {
    QStringList out;
    for (const QString &e : photoExtensions()) out << e.mid(1);
    return out;
}

bool isPhotoName(const QString &fileName) { return photoExtensions().contains(pathtext::extension(fileName).toLower()); }

bool isSidecarName(const QString &fileName) { return pathtext::extension(fileName).toLower() == QLatin1String(".xmp"); }

}  // namespace photo_files
