/*
 * Sorts files into kinds by their extension and works out which sidecars and companions belong to
 * a photo or video. The kind tests look only at the name, while the sidecar functions also ask the
 * disk on every call and remember nothing, so their answer can change once a sidecar is written or
 * removed. Two candidate paths, one from the stem and one from the full file name, feed all the
 * choices of a sidecar. Companions are looked up through a test the caller passes in.
 */
#include "models/photo_files.h"

#include "platform/posix_files.h"
#include "utils/text.h"

#include <QRegularExpression>

namespace photo_files {

namespace {

// A sidecar is a regular file of its own: a link (dangling or not) is never followed, so a write
// cannot land in another folder through it.
bool isFile(const QString &path) { return posix_files::isRegularFile(path); }

// "<stem>.xmp" as it exists, in either letter case of the extension, else lower case.
QString sidecarNamed(const QString &stem) {
    // Lower case wins when both exist. The path returned may name no file, so callers that need an
    // existing one test it again.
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

const QStringList &videoExtensions() {
    static const QStringList extensions{".mp4", ".mov", ".m4v", ".3gp", ".avi", ".mts", ".m2ts", ".mkv"};
    return extensions;
}

const QStringList &mediaExtensions() {
    // Built from the RAW and video lists, so a name that passes isRawName or isVideoName also
    // passes isMediaName.
    static const QStringList extensions =
        QStringList{".jpg", ".jpeg", ".png", ".heic", ".heif", ".tif", ".tiff", ".webp"} + rawExtensions() +
        videoExtensions();
    return extensions;
}

QStringList dialogFilter() {
    QStringList out;
    // Cuts the first character, which relies on every listed extension starting with its dot.
    for (const QString &e : mediaExtensions()) out << e.mid(1);
    return out;
}

bool isMediaName(const QString &fileName) {
    return mediaExtensions().contains(pathtext::extension(fileName).toLower());
}

bool isVideoName(const QString &fileName) {
    return videoExtensions().contains(pathtext::extension(fileName).toLower());
}

bool isRawName(const QString &fileName) { return rawExtensions().contains(pathtext::extension(fileName).toLower()); }

bool isJpegName(const QString &fileName) {
    const QString extension = pathtext::extension(fileName).toLower();
    return extension == QLatin1String(".jpg") || extension == QLatin1String(".jpeg");
}

bool isDngName(const QString &fileName) { return pathtext::extension(fileName).toLower() == QLatin1String(".dng"); }

// Videos are settled first and ignore `raw`: an AVI always uses a sidecar, an MP4 never. A CR2
// follows the setting, while a DNG or JPEG gets none.
bool usesSidecar(const QString &fileName, RawMetadata raw) {
    static const QStringList quickTime{".mp4", ".mov", ".m4v", ".3gp"};
    if (isVideoName(fileName)) return !quickTime.contains(pathtext::extension(fileName).toLower());
    return raw == RawMetadata::sidecar && isRawName(fileName) && !isDngName(fileName);
}

bool isSidecarName(const QString &fileName) { return pathtext::extension(fileName).toLower() == QLatin1String(".xmp"); }

QString baseSidecarPath(const QString &photoPath) {
    const QString name = pathtext::baseName(photoPath);
    // The folder is kept as it stands and only the name loses its extension, so a dot in a
    // folder's name does no harm. IMG_1.CR2 and IMG_1.JPG in one folder share the path this gives.
    return sidecarNamed(photoPath.left(photoPath.size() - name.size()) + pathtext::withoutExtension(name));
}

QString nameSidecarPath(const QString &photoPath) { return sidecarNamed(photoPath); }

QStringList sidecarSpellings(const QString &stem) {
    QStringList out;
    // Each of the three bits raises one letter, and i + 1 steps over the dot: 0 gives ".xmp", 5
    // gives ".XmP", 7 gives ".XMP".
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
    // The other name is taken only when it alone exists. With just IMG_1.CR2.xmp on the disk,
    // asking for the base form still returns that file instead of starting a second sidecar.
    return isFile(preferred) || !isFile(other) ? preferred : other;
}

QString secondSidecar(const QString &photoPath, SidecarName name) {
    const QString base = baseSidecarPath(photoPath), named = nameSidecarPath(photoPath);
    // When both exist, sidecarForWriting returns the preferred one and this the other, so together
    // they cover the pair.
    if (!isFile(base) || !isFile(named)) return {};
    return name == SidecarName::base ? named : base;
}

QString existingSidecar(const QString &photoPath, SidecarName name) {
    const QString sidecar = sidecarForWriting(photoPath, name);
    // The path for writing may be one still to be created, which does not count here.
    return isFile(sidecar) ? sidecar : QString();
}

// Goes by the extension alone: a .wav or .xml passes whether or not a photo or video of that name
// lies beside it.
bool isCompanionName(const QString &fileName) {
    static const QStringList extensions{".thm", ".lrv", ".wav", ".xml"};
    return extensions.contains(pathtext::extension(fileName).toLower());
}

bool travelsWithPhotos(const QString &fileName) {
    return isMediaName(fileName) || isSidecarName(fileName) || isCompanionName(fileName);
}

// The parameter hides this file's own isFile, so every lookup here goes through the caller's test.
std::vector<Companion> companionsOf(const QString &path, const std::function<bool(const QString &)> &isFile) {
    std::vector<Companion> out;
    const QString name = pathtext::baseName(path);
    const QString folder = path.left(path.size() - name.size());
    const QString base = pathtext::withoutExtension(name);
    // Each in the letter case cameras write, or in lower case.
    const auto add = [&](const QString &stem, const QString &suffix) {
        // Stops at the first spelling found. On a disk that ignores letter case both would find
        // the same file, which would then be listed twice.
        for (const QString &s : {suffix.toUpper(), suffix.toLower()})
            if (isFile(folder + stem + s)) {
                // The suffix is kept in the spelling that was found, so a rename can carry it
                // over.
                out.push_back({folder + stem + s, s});
                return;
            }
    };
    if (isVideoName(name)) {
        add(base, QStringLiteral(".thm"));
        add(base, QStringLiteral(".lrv"));
        add(base, QStringLiteral("m01.xml"));
        // GoPro names the low-resolution copy of GH010001.MP4 or GX010001.MP4 GL010001.LRV.
        static const QRegularExpression goPro(QStringLiteral("^G[HX](\\d{6})$"),
                                              QRegularExpression::CaseInsensitiveOption);
        // GX010001 captures 010001 and looks for GL010001.LRV, then GL010001.lrv. The suffix stays
        // ".LRV" without the GL stem.
        if (const auto m = goPro.match(base); m.hasMatch())
            add(QStringLiteral("GL") + m.captured(1), QStringLiteral(".lrv"));
    } else if (isMediaName(name)) {
        add(base, QStringLiteral(".wav"));
    }
    return out;
}

QString videoThumbnail(const QString &videoPath) {
    if (!isVideoName(videoPath)) return {};
    // Searches the disk for all of the video's companions and takes the one whose suffix ends in
    // "thm", in either letter case.
    for (const Companion &c : companionsOf(videoPath, posix_files::isRegularFile))
        if (c.suffix.endsWith(QLatin1String("thm"), Qt::CaseInsensitive)) return c.path;
    return {};
}

}  // namespace photo_files
