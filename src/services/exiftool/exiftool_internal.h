#pragma once

// Helpers shared by the parts of the ExifTool service.

#include "utils/ordered_json.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace exiftool {

// The working directory for a program: the folder holding it, or the current one for a bare name.
inline QString folderOf(const QString &program) {
    if (!program.contains(u'/') && !program.contains(u'\\')) return {};
    return QFileInfo(program).absolutePath();
}

// ExifTool runs in its own folder, so a relative path would name a different file there.
inline QString fileArgument(const QString &path) {
    return QDir::isAbsolutePath(path) ? path : QFileInfo(path).absoluteFilePath();
}

// A value of ExifTool's JSON as the metadata map holds it: strings as they are, numbers as their
// shortest decimal ("2.8", "1.0"), lists as "[a, b]", structures as "{key: value}".
QString valueText(const Json &value);

}  // namespace exiftool
