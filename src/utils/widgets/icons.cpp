/*
 * Draws bundled SVG icons in one colour, either as a pixmap or wrapped in a QIcon.
 */
#include "utils/widgets/icons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

namespace icons {

QPixmap tintedPixmap(const QString &name, const QColor &color, int size, qreal dpr) {
    QPixmap pm(QSize(size, size) * dpr);
    pm.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/icons/%1.svg").arg(name));
    QPainter p(&pm);
    renderer.render(&p);
    // SourceIn keeps the drawn alpha and replaces only the colour, so smooth edges survive the
    // tint.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(pm.rect(), color);
    p.end();
    // Set after painting, so the drawing above works in real pixels.
    pm.setDevicePixelRatio(dpr);
    return pm;
}

QIcon tinted(const QString &name, const QColor &color, int size) {
    QIcon icon;
    icon.addPixmap(tintedPixmap(name, color, size, qApp ? qApp->devicePixelRatio() : 1.0));
    return icon;
}

}  // namespace icons
