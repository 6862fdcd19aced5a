#pragma once

#include "models/app_settings.h"
#include "models/metadata_request.h"
#include "platform/folder_lock.h"
#include "services/apply/batch_apply_service.h"

#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class ExifToolService;

// What a copy run takes from the apply that starts it.
struct CopyContext {
    QString documents;  // where the records and the import index are kept
    // Locks the folders against other applies once any killed one is recovered; none when asked
    // to stop while waiting.
    std::function<std::optional<std::vector<FolderLock>>(const QStringList &folders)> lock;
    ExifToolService *tool = nullptr;  // none when nothing is written
    MetadataMergeStrategy strategy = MetadataMergeStrategy::mergeOverwrite;
    std::optional<MetadataRequest> request;  // what the photos are read for, if anything
};

// Copies the photos into `inputs.control.copyTo` (below it, into the rule's folders): each photo
// is read once, copied under a temporary name, checked against what was read, given the template
// and only then its name, shot by shot in batch order. A photo whose copy is already there is not
// copied again. The photos themselves are only read. Throws before anything is copied when the
// destination cannot be made or written, or the run cannot be recorded.
BatchApplyResult copyInto(const RunInputs &inputs, const CopyContext &context, const QList<PhotoItem> &photos);

// "12.3 MB of 220.0 MB, about 8 s left": a copy run's bytes, and the time left. The pace is taken
// from the first photo done on, once a few more are and a second has passed: the run's start
// (ExifTool starting, the first reads) says nothing of the pace, so no time is told before then.
class CopyPace {
public:
    CopyPace() { clock_.start(); }
    QString text(qint64 bytesDone, qint64 bytesTotal, int photosDone) {
        return text(bytesDone, bytesTotal, photosDone, clock_.elapsed());
    }
    QString text(qint64 bytesDone, qint64 bytesTotal, int photosDone, qint64 elapsedMs);

private:
    QElapsedTimer clock_;
    qint64 firstBytes_ = -1, firstMs_ = 0;
    int firstPhotos_ = 0;
};
