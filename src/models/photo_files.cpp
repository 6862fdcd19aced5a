#include "models/photo_files.h"

#include "platform/posix_files.h"
#include "utils/text.h"

namespace photo_files {

namespace {

// A sidecar is a regular file of its own: a link (dangling or not) is never followed, so a write
// cannot land in another folder through it.
bool isFile(const QString &path) { return posix_files::isRegularFile(path); }

// "<stem>.xmp" as it exists, in either letter case of the extension, else lower case.
QString sidecarNamed(const QString &stem) {
    const QString lower = stem + QStringLiteral(".xmp");
    if (isFile(lower)) return lower;
    const QString upper = stem + QStringLiteral(".XMP");
    return isFile(upper) ? upper : lower;
}

}  // namespace

const QStringList &rawExtensions() {
    static const QStringList extensions{".dng", ".cr2", ".cr3", ".crw", ".nef", ".nrw", ".arw", ".sr2", ".orf", ".rw2",
                                        ".raf", ".pef", ".srw", ".iiq", ".erf", ".mef", ".mos", ".mrw", ".rwl", ".x3f"};
    return extensions;
}

const QStringList &photoExtensions() {
    static const QStringList extensions =
        QStringList{".jpg", ".jpeg", ".png", ".heic", ".heif", ".tif", ".tiff", ".webp"} + rawExtensions();
    return extensions;
}

QStringList dialogFilter() {
    QStringList out;
    for (const QString &e : photoExtensions()) out << e.mid(1);
    return out;
}

bool isPhotoName(const QString &fileName) {
    return photoExtensions().contains(pathtext::extension(fileName).toLower());
}

bool isRawName(const QString &fileName) { return rawExtensions().contains(pathtext::extension(fileName).toLower()); }

bool isDngName(const QString &fileName) { return pathtext::extension(fileName).toLower() == QLatin1String(".dng"); }

bool usesSidecar(const QString &fileName, RawMetadata raw) {
    return raw == RawMetadata::sidecar && isRawName(fileName) && !isDngName(fileName);
}

bool isSidecarName(const QString &fileName) { return pathtext::extension(fileName).toLower() == QLatin1String(".xmp"); }

QString baseSidecarPath(const QString &photoPath) {
    const QString name = pathtext::baseName(photoPath);
    return sidecarNamed(photoPath.left(photoPath.size() - name.size()) + pathtext::withoutExtension(name));
}

QString nameSidecarPath(const QString &photoPath) { return sidecarNamed(photoPath); }

QStringList sidecarSpellings(const QString &stem) {
    QStringList out;
    for (int bits = 0; bits < 8; ++bits) {
        QString ext = QStringLiteral(".xmp");
        for (int i = 0; i < 3; ++i)
            if (bits & (1 << i)) ext[i + 1] = ext[i + 1].toUpper();
        out << stem + ext;
    }
    return out;
}

QString sidecarForWriting(const QString &photoPath, SidecarName name) {
    const QString base = baseSidecarPath(photoPath), named = nameSidecarPath(photoPath);
    const QString &preferred = name == SidecarName::base ? base : named;
    const QString &other = name == SidecarName::base ? named : base;
    return isFile(preferred) || !isFile(other) ? preferred : other;
}

QString secondSidecar(const QString &photoPath, SidecarName name) {
    const QString base = baseSidecarPath(photoPath), named = nameSidecarPath(photoPath);
    if (!isFile(base) || !isFile(named)) return {};
    return name == SidecarName::base ? named : base;
}

QString existingSidecar(const QString &photoPath, SidecarName name) {
    const QString sidecar = sidecarForWriting(photoPath, name);
    return isFile(sidecar) ? sidecar : QString();
}

}  // namespace photo_files
