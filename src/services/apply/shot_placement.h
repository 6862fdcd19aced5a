#pragma once

#include "services/apply/apply_records.h"
#include "utils/shot_names.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class FileSpace;

// A shot about to take its names, in place or as copies in the destination.
struct ShotPlacement {
    QStringList files;  // the shot's photos where they are now, in one folder, RAW first
    QString below;      // the folder, under theirs, that the shot goes into ("" for theirs)
    QString base;       // the base name the rule gives
    QString failure;    // how a failure starts: "Rename failed for IMG_1.CR2"
    QString keptNames;  // what a failure says of a shot put back whole: "the shot keeps its names"
    // How a file is named in a message, by where it is now (for a copy: the photo on the card).
    std::function<QString(const QString &)> shown;
    // Once a free name is found and before the first move (writing the photos, making the
    // folders): false leaves the shot as it is. Called again if that name is taken meanwhile.
    std::function<bool(const QString &candidate)> beforeMoves;
    // The record of a move, and the recording of the shot's moves, together, before the first is
    // made: false when they cannot be recorded (and said so), which ends the placement.
    std::function<ApplyOperation(const ShotMove &)> operationOf;
    std::function<bool(const std::vector<ApplyOperation> &)> record;
    // Records a move that was put back.
    std::function<void(const ApplyOperation &)> putBack;
};

struct PlacedShot {
    // The moves made and kept, in order: all of the shot's, or those that could not be put back
    // after a failure (which stay as they are, recorded).
    std::vector<ApplyOperation> moved;
    QStringList warnings;
};

// Gives the shot the first base name, from the rule's on (base, base_1, base_2, ...), under which
// each of its files and each sidecar that would be taken for theirs is free, never replacing a
// file. Every move is recorded before the first is made; when one fails, the moves before it are
// put back, and a name taken meanwhile moves the shot on to the next one.
PlacedShot placeShot(FileSpace &files, const ShotPlacement &shot);
