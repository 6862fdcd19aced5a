#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Sets up Exiv2 for use from several threads (its XMP toolkit, quiet logging, the ISO base media
// formats such as CR3). Idempotent.
void initializeExiv2();

// The preview a camera embeds in a RAW file, never a development of the RAW itself: the smallest
// embedded JPEG that covers `box` in the RAW's orientation, else the largest, decoded at the size
// that covers the box and turned by the RAW's orientation. A null image when the file holds no
// usable JPEG preview or cannot be read.
QImage rawPreview(const QString &path, QSize box);
