#pragma once

#include "models/app_settings.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// Which files are photos, which of them are RAW, and which are their sidecars, by name. The one
// place that knows.
namespace photo_files {

// The extensions of the files the program takes, lower case, with their dot: the common image
// formats, the RAW formats ExifTool can write, and the videos of cameras and phones. A video is
// listed, named, copied and undone as a photo is.
const QStringList &mediaExtensions();
const QStringList &videoExtensions();
// The RAW formats among them. (".raw" is not one: the name is too generic.)
const QStringList &rawExtensions();
// The same without dots, for the open dialog's filter.
QStringList dialogFilter();
// A photo's or video's name: a supported extension in any letter case.
bool isMediaName(const QString &fileName);
bool isVideoName(const QString &fileName);
bool isRawName(const QString &fileName);
bool isJpegName(const QString &fileName);
// DNG keeps its metadata inside the file, as the format intends: it never gets a sidecar.
bool isDngName(const QString &fileName);
// A photo whose metadata lives in its sidecar: a RAW (any but DNG) while RAW metadata is kept in
// sidecars, and a video ExifTool cannot write (AVI, MTS/M2TS, MKV; MP4 and MOV hold XMP). Its
// sidecar is what is written, and what is believed first when it is read.
bool usesSidecar(const QString &fileName, RawMetadata raw);
// An XMP sidecar's name: ".xmp" in any letter case.
bool isSidecarName(const QString &fileName);

// The two forms of a photo's sidecar in its folder: "<base>.xmp" (IMG_0001.CR2 -> IMG_0001.xmp)
// and "<file name>.xmp" (IMG_0001.CR2.xmp). Each is the file that exists under that name in any
// letter case of ".xmp", else the lower-case form.
QString baseSidecarPath(const QString &photoPath);
QString nameSidecarPath(const QString &photoPath);
// "<stem>.xmp" in every letter case of ".xmp" (a sidecar of that name in any case belongs to the
// photo of that stem).
QStringList sidecarSpellings(const QString &stem);
// Where a RAW's metadata goes in sidecar mode: the sidecar that exists under either name (the one
// `name` gives when both do), else a new one named as `name` says.
QString sidecarForWriting(const QString &photoPath, SidecarName name = SidecarName::base);
// The sidecar under the other name when both exist, which is written too; "" otherwise.
QString secondSidecar(const QString &photoPath, SidecarName name = SidecarName::base);
// The sidecar whose XMP stands over the photo's own when it is read: the one the writer would use,
// when it exists; "" when none does.
QString existingSidecar(const QString &photoPath, SidecarName name = SidecarName::base);

// A file that travels with a photo or video of its folder: a video's thumbnail (.THM), GoPro's
// low-resolution copy (.LRV) and Sony's clip metadata (.XML), a photo's voice memo (.WAV).
bool isCompanionName(const QString &fileName);
// A photo's, a video's, a sidecar's or a companion's name: what an apply may move or copy.
bool travelsWithPhotos(const QString &fileName);
// The companions of the photo or video at `path` that `isFile` finds, each with what follows the
// base name in it, which a new base name keeps: "IMG_1.THM" gives ".THM", Sony's "C0001M01.XML"
// "M01.XML", GoPro's "GL010001.LRV" (beside "GX010001.MP4") ".LRV".
struct Companion {
    QString path;
    QString suffix;
};
std::vector<Companion> companionsOf(const QString &path, const std::function<bool(const QString &)> &isFile);
// A video's camera thumbnail (its .THM, a JPEG) on the disk; "" for none.
QString videoThumbnail(const QString &videoPath);

}  // namespace photo_files
