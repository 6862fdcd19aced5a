#include "models/shots.h"

#include "models/photo_files.h"
#include "utils/text.h"

#include <QFileInfo>
#include <QHash>
#include <algorithm>

std::vector<Shot> groupIntoShots(const QStringList &paths, bool keepPairsTogether) {
    std::vector<Shot> shots;
    QHash<QString, size_t> byName;  // folder and lower-case base name -> shot
    for (int i = 0; i < int(paths.size()); ++i) {
        const QFileInfo info(paths.at(i));
        const QString key = info.path() + u'/' + pathtext::withoutExtension(info.fileName()).toLower();
        auto it = keepPairsTogether ? byName.constFind(key) : byName.constEnd();
        if (it == byName.constEnd()) {
            if (keepPairsTogether) byName.insert(key, shots.size());
            shots.push_back({{i}, i});
            continue;
        }
        shots[*it].members.push_back(i);
    }
    for (Shot &shot : shots)
        std::stable_partition(shot.members.begin(), shot.members.end(),
                              [&](int i) { return photo_files::isRawName(QFileInfo(paths.at(i)).fileName()); });
    return shots;
}

QString shotLabel(const QStringList &memberNames) {
    QStringList kinds;
    for (const QString &name : memberNames) {
        QString kind =
            photo_files::isRawName(name) ? QStringLiteral("RAW") : pathtext::extension(name).mid(1).toUpper();
        if (kind == QLatin1String("JPEG")) kind = QStringLiteral("JPG");
        if (kind == QLatin1String("TIF")) kind = QStringLiteral("TIFF");
        kinds << kind;
    }
    return kinds.join(u'+');
}

std::vector<CompanionMove> companionMoves(const QStringList &members, const QString &newBase,
                                          const std::function<bool(const QString &)> &isFile) {
    std::vector<CompanionMove> moves;
    if (members.isEmpty()) return moves;
    const QString folder = QFileInfo(members.first()).path() + u'/';
    bool hasOwner = false;
    for (const QString &member : members) {
        const QString name = QFileInfo(member).fileName();
        hasOwner = hasOwner || photo_files::isRawName(name) || photo_files::isVideoName(name);
        const QString named = photo_files::nameSidecarPath(member);
        if (isFile(named))
            moves.push_back({named, folder + newBase + pathtext::extension(name) + pathtext::extension(named)});
        for (const photo_files::Companion &c : photo_files::companionsOf(member, isFile))
            if (std::none_of(moves.begin(), moves.end(), [&](const CompanionMove &m) { return m.from == c.path; }))
                moves.push_back({c.path, folder + newBase + c.suffix});
    }
    const QString shared = photo_files::baseSidecarPath(members.first());
    if (!isFile(shared)) return moves;
    if (!hasOwner) {
        // A RAW or video of this name outside the shot keeps its sidecar.
        const QString oldBase = folder + pathtext::withoutExtension(QFileInfo(members.first()).fileName());
        for (const QString &extension : photo_files::rawExtensions() + photo_files::videoExtensions())
            if (isFile(oldBase + extension) || isFile(oldBase + extension.toUpper())) return moves;
    }
    moves.push_back({shared, folder + newBase + pathtext::extension(QFileInfo(shared).fileName())});
    return moves;
}
