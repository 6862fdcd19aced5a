#pragma once

#include "utils/ordered_json.h"

#include <QString>
#include <QStringList>
#include <vector>

// Where every file of a card is after a copy run, and whether the card may be formatted: each
// photo and video (and each file that travels with one) is in every destination, copied now or
// before, or it is not.
struct CardFile {
    enum class Kind { media, companion, other };
    QString path;  // on the card
    Kind kind = Kind::other;
    QStringList in;       // the destinations holding it
    QStringList missing;  // the destinations that do not
    QString why;          // why it is missing somewhere, or left on the card
};

struct CardAccount {
    QStringList destinations;
    std::vector<CardFile> files;  // the copied kinds in card order, then the files left

    // Every photo, video and travelling file is in every destination, and there is one at least.
    bool safeToFormat() const;
    // The card's files the run never took (a CLIPINF, a file that is not a photo or video, a name
    // that cannot be read), each with why, unless the account holds it already.
    void addLeft(const QStringList &paths, const QStringList &unreadable = {});
};

// "All 1,204 photos and videos of the card are in /Archive and /Backup: safe to format (3 other
// files are only on the card)", or "Not safe to format: 3 photos or videos are not in /Backup (see
// the list)".
QString cardAccountLine(const CardAccount &account);
// One line per file that is not in every destination: "IMG_1.JPG: not in /Backup (No space left on
// device)", or "INDEX.BDM: only on the card (not a photo or video)".
QStringList cardAccountList(const CardAccount &account);
// {"safeToFormat", "destinations", "files": [{"path", "kind", "in", "missing", "why"}]}
Json cardAccountJson(const CardAccount &account);
