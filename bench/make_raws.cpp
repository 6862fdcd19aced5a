// Writes N distinct DNG files of camera size into a folder, each with a 1620x1080 JPEG preview in
// its first directory (turned by an orientation that cycles 1, 6, 3, 8) and 4000x3000 16-bit RAW
// data, about 24 MB a file:
//   make_raws DIR N
#include "support/dng_writer.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <cstdio>

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: make_raws DIR N\n", stderr);
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const int count = QString::fromLocal8Bit(argv[2]).toInt();
    QDir().mkpath(dir);
    const int orientations[] = {1, 6, 3, 8};
    for (int i = 0; i < count; ++i) {
        const int orientation = orientations[i % 4];
        const bool portrait = orientation == 6 || orientation == 8;
        QImage scene(portrait ? 1080 : 1620, portrait ? 1620 : 1080, QImage::Format_RGB32);
        QLinearGradient sky(0, 0, scene.width(), scene.height());
        sky.setColorAt(0, QColor::fromHsv((i * 37) % 360, 120, 230));
        sky.setColorAt(1, QColor::fromHsv((i * 37 + 120) % 360, 180, 90));
        QPainter painter(&scene);
        painter.fillRect(scene.rect(), sky);
        painter.fillRect(0, 0, 160, 160, QColor(230, 20, 20));
        painter.end();
        const QString path = QStringLiteral("%1/DSC_%2.dng").arg(dir).arg(1000 + i);
        if (!dng_writer::write(path, scene, {.orientation = orientation, .raw = QSize(4000, 3000)})) return 1;
    }
    return 0;
}
