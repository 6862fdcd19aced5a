/*
 * Renames a shot's files as a set, through the FileSpace it is given, so that they end up sharing
 * one base name. Each round of the loop builds a candidate name, refuses or skips it, runs the
 * caller's hook, records the moves and then makes them. Moves that were made gather in one list,
 * which serves both for going back after a failure and for the result. Of the callbacks,
 * `operationOf` and `record` must be set whenever a file has to move; the other three may be
 * empty.
 */
#include "services/apply/shot_placement.h"

#include "models/photo_files.h"
#include "services/apply/batch_apply_service.h"
#include "services/apply/file_space.h"
#include "utils/text.h"
#include "utils/tr.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

PlacedShot placeShot(FileSpace &files, const ShotPlacement &shot) {
    PlacedShot out;
    if (shot.files.isEmpty()) return out;
    const auto isFile = [&](const QString &path) { return files.isFile(path); };
    const auto shown = [&](const QString &path) { return shot.shown ? shot.shown(path) : path; };
    const QString below = shot.below.isEmpty() ? QString() : shot.below + u'/';
    // For photos in /p and `below` "2024" this gives "/p/2024/"; with `below` empty it gives
    // "/p/".
    const QString folder = QDir::cleanPath(QFileInfo(shot.files.first()).dir().path() + u'/' + below) + u'/';
    const bool hasRaw = std::any_of(shot.files.begin(), shot.files.end(),
                                    [](const QString &f) { return photo_files::isRawName(pathtext::baseName(f)); });
    const auto movesTo = [&](const QString &candidate) { return shotMoves(shot.files, below + candidate, isFile); };
    const auto alreadyThere = [](const ShotMove &m) { return QDir::cleanPath(m.from) == m.to; };

    std::vector<std::pair<ShotMove, ApplyOperation>> made;
    // Puts back the moves made, newest first. One that cannot go back stays made, as recorded.
    auto putBack = [&] {
        QStringList stuck;
        // Counting down keeps the lower indexes valid after an erase. The pair is copied out first
        // because `op` is still needed once its element is gone.
        for (size_t k = made.size(); k-- > 0;) {
            const auto [m, op] = made[k];
            QString error;
            if (files.rename(m.to, m.from, &error) == RenameOutcome::renamed) {
                made.erase(made.begin() + std::ptrdiff_t(k));
                if (shot.putBack) shot.putBack(op);
                continue;
            }
            // The walk is newest first, so prepending lists the stuck files in the order they were
            // moved.
            stuck.prepend(trc("ShotPlacement", "%1 could not be put back and is now %2 (%3)")
                              .arg(pathtext::baseName(shown(m.from)), m.to, error));
        }
        return stuck;
    };

    // There is no upper limit on the suffix. `made` is empty at the start of every round, since a
    // retry is allowed only then.
    for (int n = 0;; ++n) {
        const QString candidate = n == 0 ? shot.base : shot.base + u'_' + QString::number(n);
        std::vector<ShotMove> moves = movesTo(candidate);
        // The names a rename in place refuses are refused alike, for every file.
        QString problem = newNameProblem(candidate);
        for (const ShotMove &m : moves)
            if (problem.isEmpty() && !alreadyThere(m)) problem = newNameProblem(pathtext::baseName(m.to));
        // A refused name ends the placement; no suffix is tried for it.
        if (!problem.isEmpty()) {
            //: %1 is how the failure starts ("Rename failed for IMG_1.CR2"), %2 why
            out.warnings << trc("ShotPlacement", "%1: %2").arg(shot.failure, problem);
            break;
        }
        // A path that one of these moves will vacate does not count as a stranger's sidecar.
        auto ours = [&](const QString &path) {
            return std::any_of(moves.begin(), moves.end(),
                               [&](const ShotMove &m) { return QDir::cleanPath(m.from) == path; });
        };
        bool free = true;
        // A target held by another file of this same shot counts as taken too.
        for (const ShotMove &m : moves) free = free && (alreadyThere(m) || !files.exists(m.to));
        // A sidecar of another photo lying at the new names would be taken for theirs.
        QStringList strangers;
        for (const QString &file : shot.files)
            strangers << photo_files::sidecarSpellings(folder + candidate +
                                                       pathtext::extension(pathtext::baseName(file)));
        if (hasRaw) strangers << photo_files::sidecarSpellings(folder + candidate);
        for (const QString &stranger : strangers)
            free = free && (ours(QDir::cleanPath(stranger)) || !files.exists(stranger));
        if (!free) continue;
        if (shot.beforeMoves) {
            if (!shot.beforeMoves(candidate)) break;
            moves = movesTo(candidate);  // with a sidecar the write made
        }
        // One record (and one sync) for all the moves: the journal's recovery and undo pass over
        // a recorded move that was never made.
        std::vector<std::pair<ShotMove, ApplyOperation>> toMake;
        std::vector<ApplyOperation> records;
        for (const ShotMove &m : moves) {
            if (alreadyThere(m)) continue;
            toMake.emplace_back(m, shot.operationOf(m));
            records.push_back(toMake.back().second);
        }
        // With every file already in place there is nothing to record, and the round ends without
        // a move.
        if (!records.empty() && !shot.record(records)) break;
        bool retry = false;
        for (const auto &[m, op] : toMake) {
            QString error;
            const RenameOutcome outcome = files.rename(m.from, m.to, &error);
            if (outcome == RenameOutcome::renamed) {
                made.emplace_back(m, op);
                continue;
            }
            const QStringList stuck = putBack();
            // Tested after the moves were put back: if one is stuck, going on to the next name
            // would split the shot over two base names, so that case ends with a warning instead.
            if (outcome == RenameOutcome::targetExists && made.empty()) {
                retry = true;  // the name was taken meanwhile: the next one
                break;
            }
            out.warnings << trc("ShotPlacement", "%1: %2 could not be moved to %3: %4; %5")
                                .arg(shot.failure, shown(m.from), pathtext::baseName(m.to),
                                     outcome == RenameOutcome::targetExists
                                         ? trc("ShotPlacement", "the name was taken meanwhile")
                                         : error,
                                     stuck.isEmpty() ? shot.keptNames : stuck.join(QStringLiteral("; ")));
            break;
        }
        if (!retry) break;
    }
    // After a failure only the stuck moves are left here.
    for (auto &[m, op] : made) out.moved.push_back(std::move(op));
    return out;
}
