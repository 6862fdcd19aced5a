/*
 * Represents a photo as a value: an edit is a PhotoItemChanges that copyWith lays over an item to
 * produce a new one, leaving the item itself untouched.
 */
#pragma once

#include "models/ordered_map.h"

#include <QList>
#include <QString>
#include <optional>

struct PhotoItemChanges;

// One photo of the working list; `path` is its identity.
struct PhotoItem {
    QString path;
    QString fileName;
    OrderedMap metadataSummary;
    OrderedMap fullMetadata;
    bool isSelected = false;

    PhotoItem copyWith(const PhotoItemChanges &changes) const;
    friend bool operator==(const PhotoItem &, const PhotoItem &) = default;
};

// An unset field keeps the item's value; a set one replaces it, even with an empty string, an
// empty map or false.
struct PhotoItemChanges {
    std::optional<QString> path;
    std::optional<QString> fileName;
    std::optional<OrderedMap> metadataSummary;
    std::optional<OrderedMap> fullMetadata;
    std::optional<bool> isSelected;
};

inline PhotoItem PhotoItem::copyWith(const PhotoItemChanges &c) const {
    return PhotoItem{c.path.value_or(path), c.fileName.value_or(fileName), c.metadataSummary.value_or(metadataSummary),
                     c.fullMetadata.value_or(fullMetadata), c.isSelected.value_or(isSelected)};
}
