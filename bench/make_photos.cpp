// Writes N small JPEG photos into a folder: make_photos DIR N
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: make_photos DIR N\n", stderr);
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const int count = QString::fromLocal8Bit(argv[2]).toInt();
    QDir().mkpath(dir);
    for (int i = 0; i < count; ++i) {
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(QColor::fromHsv((i * 37) % 360, 160, 200));
        QPainter(&image).fillRect(40 + i % 200, 40, 160, 120, QColor::fromHsv((i * 91) % 360, 200, 120));
        const QString path = QStringLiteral("%1/IMG_%2.jpg").arg(dir).arg(1000 + i);
        if (!image.save(path, "JPEG", 85)) return 1;
    }
    return 0;
}
