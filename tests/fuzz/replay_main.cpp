// Runs a fuzz target over its seed corpus (and any found inputs kept beside it), once each, so the
// test build replays them under its sanitizers without libFuzzer.

#include "fuzz_input.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char **argv) {
    int inputs = 0;
    for (int i = 1; i < argc; ++i) {
        QStringList files;
        const QFileInfo given(QString::fromLocal8Bit(argv[i]));
        if (given.isDir()) {
            for (const QString &name : QDir(given.filePath()).entryList(QDir::Files, QDir::Name))
                files << given.filePath() + u'/' + name;
        } else {
            files << given.filePath();
        }
        for (const QString &path : files) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
                return 1;
            }
            const QByteArray input = file.readAll();
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.constData()),
                                   static_cast<size_t>(input.size()));
            ++inputs;
        }
    }
    std::printf("%d input(s) replayed\n", inputs);
    return inputs > 0 ? 0 : 1;
}
