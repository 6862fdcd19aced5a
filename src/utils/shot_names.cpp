#include "utils/shot_names.h"

#include "models/shots.h"
#include "utils/rename_pattern.h"
#include "utils/text.h"

#include <QDir>
#include <QFileInfo>

QString newFileName(const QString &pattern, const QDateTime &when, const PhotoItem &photo, const OrderedMap *fields,
                    qint64 sequence, ResolutionVariant variant) {
    const OrderedMap resolved = resolveTemplateMetadata(photo.fullMetadata, fields, variant);
    const QString title = previewTitle(resolved, photo.metadataSummary, photo.fileName, variant);
    return applyRenamePattern(pattern, when, title, sequence, resolved, pathtext::extension(photo.fileName));
}

ShotName shotName(const QString &pattern, const QDateTime &when, const PhotoItem &first, const OrderedMap *fields,
                  qint64 sequence, ResolutionVariant variant) {
    const QString name = newFileName(pattern, when, first, fields, sequence, variant);
    const QString extension = pathtext::extension(first.fileName);
    return {name, name.endsWith(extension) ? name.left(name.size() - extension.size()) : name};
}

std::vector<ShotMove> shotMoves(const QStringList &members, const QString &base,
                                const std::function<bool(const QString &)> &isFile) {
    std::vector<ShotMove> moves;
    if (members.isEmpty()) return moves;
    const QString folder = QFileInfo(members.first()).dir().path() + u'/';
    for (const QString &member : members)
        moves.push_back(
            {member, QDir::cleanPath(folder + base + pathtext::extension(pathtext::baseName(member))), false});
    for (const CompanionMove &c : sidecarMoves(members, base, isFile))
        moves.push_back({c.from, QDir::cleanPath(c.to), true});
    return moves;
}
