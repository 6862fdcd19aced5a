#pragma once

#include "models/ordered_map.h"
#include "models/photo_item.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// One shot of a batch: the photos of one folder whose names differ only in their extension,
// ignoring case (IMG_0001.CR2, IMG_0001.JPG, IMG_0001.HEIC), taken as one unit of naming. With
// pairs kept apart, every photo is a shot of its own.
struct Shot {
    std::vector<int> members;  // indexes into the batch: the RAW first, then the others in batch order
    int first = 0;             // the smallest index: shots are numbered in this order
};

// The shots of a batch of photo paths, in the order of their first photos. `livePairs` joins a
// video to the still of its folder it was taken with (livePhotoPairs), whatever their names.
std::vector<Shot> groupIntoShots(const QStringList &paths, bool keepPairsTogether,
                                 const QHash<QString, QString> &livePairs = {});

// A phone's Live Photo whose still and video are named apart (IMG_1234.HEIC, IMG_E1234.MOV): the
// stills (HEIC, HEIF, JPEG) and videos (MOV, MP4) of a folder that holds both kinds, each with no
// partner of the other kind under its base name. Only these are asked for their identifier.
QStringList livePhotoCandidates(const QStringList &paths);
// Apple's identifier of a Live Photo in a file's metadata: a still's MediaGroupUUID (formerly
// read as ContentIdentifier), a video's ContentIdentifier; "" for none.
QString livePhotoIdentifier(const OrderedMap &metadata);
// Each candidate video with the candidate still of its folder that carries the same identifier
// (`identifierOf` a path).
QHash<QString, QString> livePhotoPairs(const QStringList &candidates,
                                       const std::function<QString(const QString &)> &identifierOf);
// The same for photos whose metadata was read (a photo not read yet pairs with nothing).
QHash<QString, QString> livePhotoPairs(const QList<PhotoItem> &photos);

// How a shot is marked: its photos' kinds joined by "+", the RAW as "RAW" and first ("RAW+JPG",
// "RAW+JPG+HEIC"); given its members' file names, RAW first.
QString shotLabel(const QStringList &memberNames);

// A file that moves with a photo, and where to.
struct CompanionMove {
    QString from;
    QString to;
};

// The sidecars and companions that move when the shot's photos (`members`, RAW first) take the new
// base name `newBase` (a name without extension, in the same folder): each photo's
// "<file name>.xmp" to "<new file name>.xmp", the shared "<base>.xmp" to "<new base>.xmp", and each
// companion (photo_files::companionsOf) to the new base with its suffix. The shared sidecar belongs
// to the RAW (or the video): it stays where it is when a RAW or video of that base name is outside
// the shot (`isFile` tells), since that file still uses it. Only files that exist are listed.
std::vector<CompanionMove> companionMoves(const QStringList &members, const QString &newBase,
                                          const std::function<bool(const QString &)> &isFile);
