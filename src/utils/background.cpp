#include "utils/background.h"

#include <QThread>

QThreadPool &backgroundPool() {
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        // Most of its work waits on ExifTool or the disk.
        p->setMaxThreadCount(std::max(8, 4 * QThread::idealThreadCount()));
        return p;
    }();
    return *pool;
}

void waitForBackgroundWork() {
    backgroundPool().waitForDone();
    QThreadPool::globalInstance()->waitForDone();
}
