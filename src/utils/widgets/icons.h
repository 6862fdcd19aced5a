#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace icons {
// The outlined icon ":/icons/<name>.svg" drawn in one colour at the given logical size.
QPixmap tintedPixmap(const QString &name, const QColor &color, int size, qreal devicePixelRatio = 1.0);
QIcon tinted(const QString &name, const QColor &color, int size);
}  // namespace icons
