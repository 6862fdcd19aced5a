// Writes N distinct JPEG photos into a folder:
//   make_photos DIR N [WIDTH HEIGHT QUALITY]
// Without a size the photos are small (640x480). Large photos carry fine grain, as camera photos
// do, so they compress to a realistic size (12 megapixels at quality 92: about 4-5 MB).
//   make_photos --shuffle-exif FILE...
// leaves the EXIF of each JPEG as many phones write it: directory entries out of tag order, which
// ExifTool tidies with a warning whenever it writes EXIF.
#include "support/exif_faults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "--shuffle-exif") {
        for (int i = 2; i < argc; ++i) {
            QFile file(QString::fromLocal8Bit(argv[i]));
            if (!file.open(QIODevice::ReadWrite)) return 1;
            QByteArray bytes = file.readAll();
            if (!exif_faults::shuffleExifEntries(bytes) || !file.seek(0) || file.write(bytes) != bytes.size()) return 1;
        }
        return 0;
    }
    if (argc != 3 && argc != 6) {
        std::fputs("usage: make_photos DIR N [WIDTH HEIGHT QUALITY]\n", stderr);
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const int count = QString::fromLocal8Bit(argv[2]).toInt();
    const bool large = argc == 6;
    const int width = large ? QString::fromLocal8Bit(argv[3]).toInt() : 640;
    const int height = large ? QString::fromLocal8Bit(argv[4]).toInt() : 480;
    const int quality = large ? QString::fromLocal8Bit(argv[5]).toInt() : 85;
    QDir().mkpath(dir);
    for (int i = 0; i < count; ++i) {
        QImage image(width, height, QImage::Format_RGB32);
        QLinearGradient sky(0, 0, width, height);
        sky.setColorAt(0, QColor::fromHsv((i * 37) % 360, 120, 230));
        sky.setColorAt(1, QColor::fromHsv((i * 37 + 120) % 360, 180, 90));
        QPainter painter(&image);
        painter.fillRect(image.rect(), sky);
        for (int s = 0; s < 40; ++s) {
            const int x = (s * 7919 + i * 104729) % width, y = (s * 6151 + i * 1301) % height;
            painter.setBrush(QColor::fromHsv((i * 91 + s * 13) % 360, 200, 60 + s * 4));
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(QPoint(x, y), width / 12 + s * 3, height / 14 + s * 2);
        }
        painter.end();
        if (large) {
            QRandomGenerator grain(static_cast<quint32>(i + 1));
            for (int y = 0; y < height; ++y) {
                auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
                for (int x = 0; x < width; ++x) {
                    const int n = static_cast<int>(grain.bounded(48)) - 24;
                    const QRgb p = line[x];
                    line[x] =
                        qRgb(qBound(0, qRed(p) + n, 255), qBound(0, qGreen(p) + n, 255), qBound(0, qBlue(p) + n, 255));
                }
            }
        }
        const QString path = QStringLiteral("%1/IMG_%2.jpg").arg(dir).arg(1000 + i);
        if (!image.save(path, "JPEG", quality)) return 1;
    }
    return 0;
}
