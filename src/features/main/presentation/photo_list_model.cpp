#include "features/main/presentation/photo_list_model.h"

#include "models/shots.h"

#include <QSet>

QVariant PhotoListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= photos_.size()) return {};
    const PhotoItem &photo = photos_.at(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole: return photo.fileName;
        case Qt::AccessibleTextRole: {
            // What the cell shows: the name, the shot's badge, a missing preview, the check mark.
            QStringList parts{photo.fileName};
            if (const QString shot = shots_.value(photo.path); !shot.isEmpty()) parts << shot;
            if (previewFailed_ && previewFailed_(photo.path)) parts << tr("Preview unavailable");
            //: A photo's state, read after its name
            if (photo.isSelected) parts << tr("selected");
            return parts.join(QStringLiteral(", "));
        }
        case PathRole: return photo.path;
        case SelectedRole: return photo.isSelected;
        case ShotRole: return shots_.value(photo.path);
        default: return {};
    }
}

void PhotoListModel::reindex() {
    rows_.clear();
    rows_.reserve(photos_.size());
    for (int i = 0; i < photos_.size(); ++i) rows_.insert(photos_.at(i).path, i);
}

void PhotoListModel::markShots(bool force) {
    // The shots change only with the paths, not with what lands for them.
    QStringList paths;
    paths.reserve(photos_.size());
    for (const PhotoItem &p : photos_) paths << p.path;
    if (!force && paths == shotPaths_) return;
    shotPaths_ = paths;
    const QHash<QString, QString> before = shots_;
    shots_.clear();
    if (markShots_) {
        for (const Shot &shot : groupIntoShots(shotPaths_, true)) {
            if (shot.members.size() < 2) continue;
            QStringList names;
            for (int i : shot.members) names << photos_.at(i).fileName;
            const QString label = shotLabel(names);
            for (int i : shot.members) shots_.insert(photos_.at(i).path, label);
        }
    }
    for (int i = 0; i < photos_.size(); ++i)
        if (before.value(photos_.at(i).path) != shots_.value(photos_.at(i).path))
            Q_EMIT dataChanged(index(i), index(i));
}

void PhotoListModel::setMarkShots(bool mark) {
    if (mark == markShots_) return;
    markShots_ = mark;
    markShots(true);
}

// Signals the rows in [from, to) whose items differ from `before`, in runs.
void PhotoListModel::emitChanged(const QList<PhotoItem> &before, int from, int to) {
    int runStart = -1;
    for (int i = from; i <= to; ++i) {
        const bool changed = i < to && !(photos_.at(i) == before.at(i));
        if (changed && runStart < 0) runStart = i;
        if (!changed && runStart >= 0) {
            Q_EMIT dataChanged(index(runStart), index(i - 1));
            runStart = -1;
        }
    }
}

void PhotoListModel::setPhotos(const QList<PhotoItem> &photos) {
    // Same rows (selection, metadata, or names after an apply): changes only.
    if (photos.size() == photos_.size()) {
        const QList<PhotoItem> before = photos_;
        photos_ = photos;
        reindex();
        emitChanged(before, 0, static_cast<int>(photos_.size()));
        markShots(false);
        return;
    }
    QSet<QString> wanted;
    for (const PhotoItem &p : photos) wanted.insert(p.path);
    // Rows that went, from the end, in runs.
    for (int i = static_cast<int>(photos_.size()) - 1; i >= 0;) {
        if (wanted.contains(photos_.at(i).path)) {
            --i;
            continue;
        }
        int first = i;
        while (first > 0 && !wanted.contains(photos_.at(first - 1).path)) --first;
        beginRemoveRows({}, first, i);
        photos_.remove(first, i - first + 1);
        endRemoveRows();
        i = first - 1;
    }
    // Rows that came, in place; the rows that stayed keep their order.
    int k = 0;
    for (int i = 0; i < photos.size(); ++i) {
        if (k < photos_.size() && photos_.at(k).path == photos.at(i).path) {
            if (!(photos_.at(k) == photos.at(i))) {
                photos_[k] = photos.at(i);
                Q_EMIT dataChanged(index(k), index(k));
            }
            ++k;
            continue;
        }
        if (rows_.contains(photos.at(i).path) && k < photos_.size()) {
            // A row moved: not something the photo list does; take the new list whole.
            beginResetModel();
            photos_ = photos;
            reindex();
            endResetModel();
            markShots(false);
            return;
        }
        // A run of new rows goes in at once.
        int last = i;
        while (last + 1 < photos.size() && !rows_.contains(photos.at(last + 1).path) &&
               !(k < photos_.size() && photos_.at(k).path == photos.at(last + 1).path))
            ++last;
        beginInsertRows({}, k, k + (last - i));
        for (int j = i; j <= last; ++j) photos_.insert(k + (j - i), photos.at(j));
        endInsertRows();
        k += last - i + 1;
        i = last;
    }
    reindex();
    markShots(false);
}
