/*
 * Groups a batch of paths into shots and works out which side files follow a shot to a new name.
 * For stills and videos named apart, livePhotoCandidates narrows the batch and livePhotoPairs
 * matches what is left by identifier; the resulting video-to-still map lets groupIntoShots file a
 * video under its still's key. Identifier lookups and file checks come in as callbacks, so the
 * pairing and move rules hold no file access of their own.
 */
#include "models/shots.h"

#include "models/photo_files.h"
#include "utils/text.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>

namespace {

// A shot's key: its folder and lower-case base name.
QString shotKey(const QString &path) {
    const QFileInfo info(path);
    // Just the name is lower-cased: "/a/IMG_1.CR2" and "/a/img_1.jpg" both give "/a/img_1", while
    // folders that differ in case stay apart.
    return info.path() + u'/' + pathtext::withoutExtension(info.fileName()).toLower();
}

bool isLiveStill(const QString &name) {
    static const QStringList stills{".heic", ".heif", ".jpg", ".jpeg"};
    return stills.contains(pathtext::extension(name).toLower());
}

bool isLiveVideo(const QString &name) {
    static const QStringList videos{".mov", ".mp4"};
    return videos.contains(pathtext::extension(name).toLower());
}

}  // namespace

std::vector<Shot> groupIntoShots(const QStringList &paths, bool keepPairsTogether,
                                 const QHash<QString, QString> &livePairs) {
    std::vector<Shot> shots;
    QHash<QString, size_t> byName;  // folder and lower-case base name -> shot
    for (int i = 0; i < int(paths.size()); ++i) {
        // Empty for a photo without a pair, which is then keyed by its own name. A paired video
        // takes its still's key, so either may come first in the batch.
        const QString still = livePairs.value(paths.at(i));
        const QString key = shotKey(still.isEmpty() ? paths.at(i) : still);
        auto it = keepPairsTogether ? byName.constFind(key) : byName.constEnd();
        if (it == byName.constEnd()) {
            // The size before push_back is the index the new shot is about to get, so the insert
            // has to come first.
            if (keepPairsTogether) byName.insert(key, shots.size());
            shots.push_back({{i}, i});
            continue;
        }
        shots[*it].members.push_back(i);
    }
    // Runs after grouping and leaves `first` alone, so `first` need not be the front member: a JPG
    // at 0 and its RAW at 1 give members {1, 0} with first 0.
    for (Shot &shot : shots)
        std::stable_partition(shot.members.begin(), shot.members.end(),
                              [&](int i) { return photo_files::isRawName(QFileInfo(paths.at(i)).fileName()); });
    return shots;
}

QStringList livePhotoCandidates(const QStringList &paths) {
    // Per folder, the base names of its stills and of its videos.
    QHash<QString, QSet<QString>> stills, videos;
    // Both sets must be complete before the second loop, since a partner may come later in the
    // batch.
    for (const QString &path : paths) {
        const QString name = pathtext::baseName(path);
        const QString folder = QFileInfo(path).path();
        if (isLiveStill(name)) stills[folder].insert(shotKey(path));
        if (isLiveVideo(name)) videos[folder].insert(shotKey(path));
    }
    QStringList out;
    for (const QString &path : paths) {
        const QString name = pathtext::baseName(path);
        const QString folder = QFileInfo(path).path();
        if (!stills.contains(folder) || !videos.contains(folder)) continue;
        // With IMG_1.HEIC, IMG_1.MOV, IMG_2.HEIC and IMG_E2.MOV in one folder, the first two find
        // each other's key and drop out; the last two are returned.
        if ((isLiveStill(name) && !videos.value(folder).contains(shotKey(path))) ||
            (isLiveVideo(name) && !stills.value(folder).contains(shotKey(path))))
            out << path;
    }
    return out;
}

QString livePhotoIdentifier(const OrderedMap &metadata) {
    // The first matching key with a non-blank value wins, in map order; a blank one is passed
    // over. The leading colon makes the whole tag name match, whatever group stands before it.
    for (const auto &[key, value] : metadata)
        if (key.endsWith(QLatin1String(":MediaGroupUUID"), Qt::CaseInsensitive) ||
            key.endsWith(QLatin1String(":ContentIdentifier"), Qt::CaseInsensitive))
            if (!value.trimmed().isEmpty()) return value.trimmed();
    return {};
}

QHash<QString, QString> livePhotoPairs(const QStringList &candidates,
                                       const std::function<QString(const QString &)> &identifierOf) {
    // The line break in the key keeps folder "/a" with identifier "b1" apart from "/ab" with "1".
    // If two stills of a folder share an identifier, the later one replaces the earlier.
    QHash<QString, QString> stillOf;  // folder and identifier -> still
    QHash<QString, QString> out;
    // Stills are indexed before any video is looked up, so candidate order does not matter. Files
    // without an identifier are skipped, or they would all match one another.
    for (const QString &path : candidates)
        if (isLiveStill(pathtext::baseName(path)))
            if (const QString id = identifierOf(path); !id.isEmpty())
                stillOf.insert(QFileInfo(path).path() + u'\n' + id, path);
    for (const QString &path : candidates)
        if (isLiveVideo(pathtext::baseName(path)))
            if (const QString id = identifierOf(path); !id.isEmpty())
                if (const QString still = stillOf.value(QFileInfo(path).path() + u'\n' + id); !still.isEmpty())
                    out.insert(path, still);
    return out;
}

QHash<QString, QString> livePhotoPairs(const QList<PhotoItem> &photos) {
    QStringList paths;
    QHash<QString, const PhotoItem *> byPath;
    for (const PhotoItem &p : photos) {
        paths << p.path;
        // Points into `photos`, which outlives this call's use of it. Candidates are drawn from
        // these same paths, so the lookup in the callback below finds an item for each.
        byPath.insert(p.path, &p);
    }
    const QStringList candidates = livePhotoCandidates(paths);
    if (candidates.isEmpty()) return {};
    return livePhotoPairs(candidates,
                          [&](const QString &path) { return livePhotoIdentifier(byPath.value(path)->fullMetadata); });
}

QString shotLabel(const QStringList &memberNames) {
    QStringList kinds;
    for (const QString &name : memberNames) {
        // mid(1) drops the dot; the two spellings below are then merged, so a RAW with a ".jpeg"
        // gives "RAW+JPG".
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
    // Taken from the first member for the whole shot, so the members must share a folder.
    const QString folder = QFileInfo(members.first()).path() + u'/';
    bool hasOwner = false;
    for (const QString &member : members) {
        const QString name = QFileInfo(member).fileName();
        // While this stays false, no member is a RAW or video, so one found on disk further down
        // must lie outside the shot.
        hasOwner = hasOwner || photo_files::isRawName(name) || photo_files::isVideoName(name);
        // The photo's own extension stays in the sidecar's name: "IMG_1.JPG.xmp" becomes
        // "<newBase>.JPG.xmp".
        const QString named = photo_files::nameSidecarPath(member);
        if (isFile(named))
            moves.push_back({named, folder + newBase + pathtext::extension(name) + pathtext::extension(named)});
        // Members with the same base name can report the same companion; listing it twice would
        // make the second move look for a file already gone.
        for (const photo_files::Companion &c : photo_files::companionsOf(member, isFile))
            if (std::none_of(moves.begin(), moves.end(), [&](const CompanionMove &m) { return m.from == c.path; }))
                moves.push_back({c.path, folder + newBase + c.suffix});
    }
    const QString shared = photo_files::baseSidecarPath(members.first());
    if (!isFile(shared)) return moves;
    if (!hasOwner) {
        // A RAW or video of this name outside the shot keeps its sidecar.
        const QString oldBase = folder + pathtext::withoutExtension(QFileInfo(members.first()).fileName());
        // Tried as listed and in capitals. Renaming only IMG_1.JPG while IMG_1.CR2 exists returns
        // here, before the shared sidecar is added.
        for (const QString &extension : photo_files::rawExtensions() + photo_files::videoExtensions())
            if (isFile(oldBase + extension) || isFile(oldBase + extension.toUpper())) return moves;
    }
    moves.push_back({shared, folder + newBase + pathtext::extension(QFileInfo(shared).fileName())});
    return moves;
}
