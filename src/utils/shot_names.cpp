#include "utils/shot_names.h"

#include "models/photo_files.h"
#include "models/shots.h"
#include "utils/text.h"

#include <QDir>
#include <QFileInfo>

CaptureTime shiftedCaptureTime(const PhotoItem &photo, qint64 clockShift, RawMetadata raw) {
    CaptureTime taken = captureTime(photo.fullMetadata, photo.path,
                                    raw == RawMetadata::sidecar && photo_files::keepsSidecar(photo.fileName));
    taken.when = taken.when.addSecs(clockShift);
    return taken;
}

namespace {

struct Named {
    QString name;
    CaptureTime taken;
    QString title;
    QString folder;
};

Named name(const NamingInputs &inputs, const PhotoItem &photo, qint64 sequence) {
    const OrderedMap resolved = resolveTemplateMetadata(photo.fullMetadata, inputs.fields, inputs.variant);
    const QString title = previewTitle(resolved, photo.metadataSummary, photo.fileName, inputs.variant);
    const CaptureTime taken = shiftedCaptureTime(photo, inputs.clockShift, inputs.raw);
    return {applyRenamePattern(inputs.pattern, inputs.clock, title, sequence, resolved,
                               pathtext::extension(photo.fileName), taken.when),
            taken, title,
            inputs.folderPattern.isEmpty()
                ? QString()
                : applyFolderPattern(inputs.folderPattern, inputs.clock, title, sequence, resolved, taken.when)};
}

}  // namespace

QString newFileName(const NamingInputs &inputs, const PhotoItem &photo, qint64 sequence) {
    return name(inputs, photo, sequence).name;
}

ShotName shotName(const NamingInputs &inputs, const PhotoItem &first, qint64 sequence) {
    Named named = name(inputs, first, sequence);
    const QString extension = pathtext::extension(first.fileName);
    ShotName shot{named.name,
                  named.name.endsWith(extension) ? named.name.left(named.name.size() - extension.size()) : named.name,
                  named.taken,
                  {},
                  named.folder};
    shot.tokens.clock = inputs.clock;
    shot.tokens.taken = named.taken.when;
    shot.tokens.title = named.title;
    shot.tokens.sequence = sequence;
    shot.tokens.metadata = &first.fullMetadata;
    shot.tokens.fileName = pathtext::withoutExtension(first.fileName);
    return shot;
}

OrderedMap resolvedFields(const OrderedMap &fields, const ValueTokens &tokens, QStringList *missing) {
    OrderedMap out;
    QStringList notFound;
    for (const auto &[key, value] : fields) out.set(key, resolveValueTokens(value, tokens, &notFound));
    if (missing)
        for (const QString &key : notFound)
            if (!missing->contains(key)) *missing << key;
    return out;
}

QString missingKeyWarning(const QString &fileName, const QString &key) {
    return QStringLiteral("no \"%1\" in the metadata of %2; {metadata:%1} was left empty").arg(key, fileName);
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
