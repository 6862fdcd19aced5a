/*
 * Lists old names against new ones without renaming a file. Photos are grouped into shots, the
 * first member of a shot decides its name through shotName, and the other members only add their
 * extensions to that row. shotMoves then supplies the sidecar rows.
 */
#include "utils/rename_preview.h"

#include "models/shots.h"
#include "utils/text.h"

std::vector<RenamePreviewRow> renamePreviewRows(const QList<PhotoItem> &photos, const NamingInputs &inputs,
                                                bool keepPairsTogether, int maxShots,
                                                const std::function<bool(const QString &)> &isFile) {
    QStringList paths;
    for (const PhotoItem &p : photos) paths << p.path;
    std::vector<RenamePreviewRow> rows;
    const std::vector<Shot> shots = groupIntoShots(paths, keepPairsTogether, livePhotoPairs(photos));
    // The limit counts shots, so sidecar rows can make the result longer than maxShots.
    for (size_t s = 0; s < shots.size() && int(s) < maxShots; ++s) {
        // Members are positions in photos, which paths follows one for one.
        const PhotoItem &first = photos.at(shots[s].members.front());
        const ShotName named = shotName(inputs, first, qint64(s) + 1);
        // A rule that sorts into folders shows the folders too.
        const QString into = named.folder.isEmpty() ? QString() : named.folder + u'/';
        RenamePreviewRow row{first.fileName, into + named.name};
        QStringList members{first.path};
        for (size_t m = 1; m < shots[s].members.size(); ++m) {
            const PhotoItem &other = photos.at(shots[s].members[m]);
            const QString otherExtension = pathtext::extension(other.fileName).mid(1);
            row.from += QStringLiteral(" + ") + otherExtension;
            row.to += QStringLiteral(" + ") + otherExtension;
            members << other.path;
        }
        rows.push_back(row);
        // The moves of the photos themselves are skipped, as the row above already shows them.
        for (const ShotMove &move : shotMoves(members, named.base, isFile))
            if (move.sidecar) rows.push_back({pathtext::baseName(move.from), into + pathtext::baseName(move.to), true});
    }
    return rows;
}
