#pragma once

#include "models/photo_item.h"
#include "utils/template_resolution.h"

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <vector>

// The names an apply gives, made in one place for the apply, its dry run, the rename preview and
// the confirmation.

// The new file name of a photo: the pattern applied with the date-time, the preview title, the
// sequence number, the photo's metadata after the template (`fields` may be null) and the
// extension of its file name.
QString newFileName(const QString &pattern, const QDateTime &when, const PhotoItem &photo, const OrderedMap *fields,
                    qint64 sequence, ResolutionVariant variant);

// The name of a shot, given by its first photo (the RAW), and that name without the extension:
// the base every photo and sidecar of the shot takes.
struct ShotName {
    QString name;
    QString base;
};
ShotName shotName(const QString &pattern, const QDateTime &when, const PhotoItem &first, const OrderedMap *fields,
                  qint64 sequence, ResolutionVariant variant);

// A file of a shot and where it goes.
struct ShotMove {
    QString from;
    QString to;
    bool sidecar = false;
};
// Where each photo of a shot (`members`, RAW first, in one folder) and each sidecar that moves
// with them go when the shot takes the base name `base`: the photos first, in order, then the
// sidecars. `isFile` tells which sidecars exist.
std::vector<ShotMove> shotMoves(const QStringList &members, const QString &base,
                                const std::function<bool(const QString &)> &isFile);
