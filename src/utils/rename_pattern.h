#pragma once

#include "models/geo.h"
#include "models/ordered_map.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// Widths of "{sequence:<width>}" above this pad to this many digits, so no pattern can make the
// engine build a longer number than a file name can hold.
constexpr qint64 kMaxSequenceWidth = 255;

// Inputs of the previews that have no real photo.
namespace rename_samples {
// author, camera model, iso, lensmodel, datetimeoriginal, in that order.
const OrderedMap &metadata();
// 1 May 2026, 10:30 local time with the given seconds (0 on rule cards, 22 in the editor).
QDateTime date(int seconds);
// When the sample photo was taken: its "datetimeoriginal", 1 May 2026, 10:30:22.
QDateTime taken();
}  // namespace rename_samples

// Turns a naming pattern into a file name. Tokens: {year} {month} {day} {hour} {minute} {second}
// (the clock), {taken:year} ... {taken:second} (when the photo was taken), {title}
// {sequence:<width>} {sequence} {metadata:<key>} and {metadata:<key>|<text>} (the text when the key
// finds nothing; it may hold tokens, one level deep), {place:city} {place:region} {place:country}
// {place:countrycode} (where the photo was taken: nothing, or the text after "|", without a place);
// anything else stays as written. The title and inserted values are made safe for a file name; the
// static text is not. Never fails and never touches the disk.
QString applyRenamePattern(const QString &pattern, const QDateTime &dateTime, const QString &title, qint64 sequence,
                           const OrderedMap &metadata, const QString &extension,
                           const QDateTime &taken = rename_samples::taken(), const Place *place = nullptr);

// Why a pattern's tokens cannot be read as written, or "": a token inside a fallback that holds
// another token.
QString tokenProblem(const QString &pattern);

// Why a folder pattern cannot be used, or "": an absolute pattern, or a level that is "." or ".."
// (as written, or once its tokens are filled in).
QString folderPatternProblem(const QString &pattern);
// The folder a folder pattern gives, relative, its levels joined by "/": one level per "/" of the
// pattern, each filled in like a name and made file-name safe; a level that comes out empty is
// left out. Empty for an empty pattern, and for one with a problem.
QString applyFolderPattern(const QString &pattern, const QDateTime &dateTime, const QString &title, qint64 sequence,
                           const OrderedMap &metadata, const QDateTime &taken = rename_samples::taken(),
                           const Place *place = nullptr);

// What the tokens of a template value are filled with.
struct ValueTokens {
    QDateTime clock;
    QDateTime taken;
    QString title;
    qint64 sequence = 1;
    const OrderedMap *metadata = nullptr;
    QString fileName;            // {filename}: the photo's name before the apply, without extension
    QString newName;             // {newname}: its name after the apply, without extension
    std::optional<Place> place;  // the {place:...} tokens: where it was taken, when known
};

namespace rename_samples {
// What a template value's tokens are filled with for the sample photo IMG_1000.jpg: the sample
// date and capture time, "Sample 1", sequence 1, the sample map, and the name the default rule
// gives it.
ValueTokens valueTokens();
}  // namespace rename_samples

// A template value with its tokens filled in (the tokens of names, {filename} and {newname}), in one
// pass: nothing inserted is read again, and nothing is made file-name safe. A {metadata:<key>} that
// finds nothing inserts nothing, or its text, and the key goes to `missing` (without a text). A
// value without tokens comes back exactly as it is.
QString resolveValueTokens(const QString &value, const ValueTokens &tokens, QStringList *missing = nullptr);

// What a pattern or value uses, so that only what it needs is read or computed.
struct TokenUse {
    bool clock = false;
    bool taken = false;
    bool title = false;
    bool sequence = false;
    bool fileName = false;
    bool newName = false;
    bool place = false;
    QStringList metadataKeys;  // trimmed, as written
    bool any() const {
        return clock || taken || title || sequence || fileName || newName || place || !metadataKeys.isEmpty();
    }
    TokenUse &operator+=(const TokenUse &other);
};
TokenUse tokensUsed(const QString &text);

// The tag each {metadata:<key>} token of the text finds in the metadata (the first whose name
// holds the key, in any letter case), by key as written; "" for a key that finds none.
QList<std::pair<QString, QString>> metadataTagsFound(const QString &text, const OrderedMap &metadata);

// True when the pattern, filled with this title, has a "{metadata:<key>}" token to look up (also
// one that the title completes).
bool renamePatternLooksUpMetadata(const QString &pattern, const QString &title);
