#pragma once

#include "models/ordered_map.h"
#include "models/photo_item.h"

#include <QDateTime>

#include <QString>
#include <optional>

// The three places that lay a template over a photo's metadata. They agree on the overlay and
// differ in the alias keys they add and in how they find the title.
enum class ResolutionVariant {
    previewPanel,  // no aliases beyond "author"; exact title keys
    mainScreen,    // the apply confirmation: as the preview panel, but case-insensitive title keys
    batchApply,    // more aliases ("headline", "description", ...); case-insensitive title keys
};

// A copy of the photo's metadata with each non-blank template field set under its key, its last
// segment, the key with "." turned into spaces, and the variant's alias keys. `fields` may be
// null (no template chosen).
OrderedMap resolveTemplateMetadata(const OrderedMap &photoMetadata, const OrderedMap *fields,
                                   ResolutionVariant variant);

// The first non-blank value under "XMP.Title", then "Title", as stored.
std::optional<QString> resolvedTitle(const OrderedMap &resolved, ResolutionVariant variant);

// The title a new name uses: the resolved title, else the summary's "Title", else the file
// name without its extension.
QString previewTitle(const OrderedMap &resolved, const OrderedMap &summary, const QString &fileName,
                     ResolutionVariant variant);

// False when the batch apply gives every photo the same name whatever its own metadata holds: the
// pattern looks nothing up, and uses no title or the template's "XMP.Title". Such an apply need not
// read the photos first.
bool batchNamesUsePhotoMetadata(const QString &pattern, const OrderedMap &fields);
