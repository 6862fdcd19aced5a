#pragma once

#include <QString>
#include <QStringList>

// Which files are photos and which are their sidecars, by name. The one place that knows.
namespace photo_files {

// The extensions of the photos the program takes, lower case, with their dot.
const QStringList &photoExtensions();
// The same without dots, for the open dialog's filter.
QStringList dialogFilter();
// A photo's name: a supported extension in any letter case.
bool isPhotoName(const QString &fileName);
// An XMP sidecar's name: ".xmp" in any letter case.
bool isSidecarName(const QString &fileName);

}  // namespace photo_files
