#pragma once

#include "models/photo_item.h"
#include "utils/shot_names.h"

#include <QDateTime>
#include <QList>
#include <functional>
#include <vector>

// One row of a preview of new names: a shot of photos ("IMG_0001.CR2 + JPG" ->
// "2026-05-01_001.CR2 + JPG"), or a sidecar that moves with it.
struct RenamePreviewRow {
    QString from;
    QString to;
    bool sidecar = false;
};

// The rows that show the new names of `photos` (in order): one per shot, numbered shot by shot as
// the apply numbers them, each followed by the sidecars that move with it; at most `maxShots`
// shots. `isFile` tells which sidecars exist. No free-name search: the names the pattern gives,
// after the folders of the folder pattern ("2026/2026-05-01/2026-05-01_001.JPG").
std::vector<RenamePreviewRow> renamePreviewRows(const QList<PhotoItem> &photos, const NamingInputs &inputs,
                                                bool keepPairsTogether, int maxShots,
                                                const std::function<bool(const QString &)> &isFile);
