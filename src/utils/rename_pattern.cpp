/*
 * Fills the tokens of rename patterns, folder patterns and metadata values, and tells beforehand
 * which tokens a text uses. Names go through fillPattern in ordered passes, and text from titles,
 * metadata and places is made file-name safe; values go through resolveValueTokens in one pass and
 * take such text as it is. Both share the first-match metadata search and call themselves to fill
 * a fallback that holds tokens. Folder patterns are checked, split at slashes and filled level by
 * level. Fixed sample data at the end supplies example inputs.
 */
#include "utils/rename_pattern.h"

#include "utils/text.h"
#include "utils/tr.h"

#include <QRegularExpression>
#include <charconv>
#include <optional>

namespace {

// The bound keeps a huge width in a pattern from building a huge string. Digits are never cut: at
// width 3, with the bound no lower, 7 becomes 007 while 1234 stays whole.
QString padded(qint64 number, qint64 width) {
    const QString digits = QString::number(number);
    const qint64 bounded = std::min(width, kMaxSequenceWidth);
    return digits.size() >= bounded ? digits : QString(bounded - digits.size(), u'0') + digits;
}

// The width of "{sequence:<digits>}": 3 where the digits do not fit in a 64-bit integer.
qint64 parseWidth(QStringView digits) {
    const QByteArray ascii = digits.toLatin1();
    qint64 width = 0;
    const auto [end, ec] = std::from_chars(ascii.constData(), ascii.constData() + ascii.size(), width);
    // The token expressions let only digits through, so the failure to expect is overflow: a width
    // of twenty nines falls back to 3.
    if (ec != std::errc() || end != ascii.constData() + ascii.size()) return 3;
    return width;
}

// A "{metadata:<key>}" token's key and, after "|", the text for when the key finds nothing.
std::pair<QString, std::optional<QString>> splitLookup(const QString &token) {
    // Only the first bar splits: "a|b|c" gives the key "a" and the fallback "b|c". A bar with
    // nothing after it gives an empty fallback, which is not the same as none: lookUp then yields
    // an empty text instead of the key.
    const qsizetype bar = token.indexOf(u'|');
    if (bar < 0) return {token, std::nullopt};
    return {token.left(bar), token.mid(bar + 1)};
}

// The first entry whose lower-cased key contains the name (an exact key or one ending in " name"
// contains it too); the first match wins, also when its value is blank.
const OrderedMap::Entry *findEntry(const OrderedMap &metadata, const QString &name) {
    // The name must come in lower case, as only the entry's key is lowered here. Order decides
    // between several matches: in the sample metadata "model" finds "camera model" before
    // "lensmodel".
    for (const auto &entry : metadata)
        if (entry.first.toLower().contains(name)) return &entry;
    return nullptr;
}
std::optional<QString> find(const OrderedMap &metadata, const QString &name) {
    if (const auto *entry = findEntry(metadata, name)) return entry->second;
    return std::nullopt;
}

// A name's lookup: the value found, made file-name safe; when none (or a blank one) is, the text
// after "|" given to `fillFallback`, else the key itself.
template <class FillFallback>
QString lookUp(const OrderedMap &metadata, const QString &token, FillFallback fillFallback) {
    const auto [key, fallback] = splitLookup(token);
    const QString name = text::trim(key).toLower();
    // An empty name has to be kept from the search, since every key contains the empty text and
    // the first entry would win.
    const std::optional<QString> found = name.isEmpty() ? std::nullopt : find(metadata, name);
    // With a fallback, a value of only spaces counts as not found. Without one, a key that finds
    // nothing stands in for itself: "{metadata:city}" leaves "city".
    if (fallback && (!found || text::trim(*found).isEmpty())) return text::sanitizeNamePart(fillFallback(*fallback));
    if (name.isEmpty()) return {};
    return text::sanitizeNamePart(found && !found->isEmpty() ? *found : name);
}

// Replaces every match in one pass; replacements are never scanned again.
template <class Replace>
QString replaceMatches(const QString &input, const QRegularExpression &re, Replace replace) {
    QString out;
    qsizetype last = 0;
    auto it = re.globalMatch(input);
    while (it.hasNext()) {
        const auto m = it.next();
        // Copies the text between the previous match and this one; the tail after the last match,
        // or the whole input when there was none, follows the loop.
        out += QStringView(input).mid(last, m.capturedStart() - last);
        out += replace(m);
        last = m.capturedEnd();
    }
    out += QStringView(input).mid(last);
    return out;
}

QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// One part of a date-time, padded as the date tokens write it.
QString datePart(const QDateTime &when, QStringView part) {
    // Any word not tested for below is taken as the second, so callers must pass one of the six
    // part names.
    const QDate date = when.date();
    const QTime time = when.time();
    if (part == u"year") return QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
    if (part == u"month") return two(date.month());
    if (part == u"day") return two(date.day());
    if (part == u"hour") return two(time.hour());
    if (part == u"minute") return two(time.minute());
    return two(time.second());
}

// Every token of names and values, for one pass over a value: the word decides what a token is.
// The metadata word matches in any letter case; every other word only as written.
const QRegularExpression &tokenPattern() {
    // Captures: 1 a plain word, 2 a part of the taken date, 3 a sequence width, 4 a metadata key
    // along with its fallback, 5 a place part, 6 the place's fallback. The callers tell tokens
    // apart by these numbers, so a new group must not shift them. The inner "\{[^{}]*\}" lets a
    // key or fallback hold one level of braces.
    static const QRegularExpression re(QStringLiteral(
        "\\{(?:(year|month|day|hour|minute|second|title|sequence|filename|newname)|taken:(year|month|day|hour|"
        "minute|second)|sequence:([0-9]+)|[Mm][Ee][Tt][Aa][Dd][Aa][Tt][Aa]:((?:[^{}]|\\{[^{}]*\\})+)|place:("
        "city|region|countrycode|country)(?:\\|((?:[^{}]|\\{[^{}]*\\})*))?)\\}"));
    return re;
}

// The part of a place a {place:<part>} token names, or none without a place.
std::optional<QString> placePart(const Place *place, QStringView part) {
    if (!place) return std::nullopt;
    const QString &value = part == u"city"          ? place->city
                           : part == u"region"      ? place->region
                           : part == u"countrycode" ? place->countryCode
                                                    : place->country;
    // An empty part counts as none, so that the token's fallback gets its turn.
    if (value.isEmpty()) return std::nullopt;
    return value;
}

// The pattern with every token replaced; `lookUp` gives the value of each "{metadata:<key>}".
template <class LookUp>
QString fillPattern(const QString &pattern, const QDateTime &dateTime, const QDateTime &taken, const QString &title,
                    qint64 sequence, LookUp lookUp, const QString &extension, const Place *place) {
    static const QRegularExpression sequenceWidth(QStringLiteral("\\{sequence:([0-9]+)\\}"));
    // A fallback may hold tokens of its own, one level deep. Looked-up values and places go in in
    // one pass: neither is read again.
    static const QRegularExpression lookupToken(
        QStringLiteral(
            "\\{(?:metadata:((?:[^{}]|\\{[^{}]*\\})+)|place:(city|region|countrycode|country)(?:\\|((?:[^{}]|"
            "\\{[^{}]*\\})*))?)\\}"),
        QRegularExpression::CaseInsensitiveOption);

    // The passes build on each other. Dates, title and sequence are filled throughout the text,
    // also inside fallbacks: in 2026 "{metadata:iso|{year}}" is "{metadata:iso|2026}" by the time
    // the lookup pass sees it. That pass comes last and its results are not scanned again.
    QString name = pattern;
    for (const char *part : {"year", "month", "hour", "minute", "second", "day"})
        name.replace(u'{' + QLatin1String(part) + u'}', datePart(dateTime, QString::fromLatin1(part)));
    for (const char *part : {"year", "month", "day", "hour", "minute", "second"})
        name.replace(QStringLiteral("{taken:") + QLatin1String(part) + u'}',
                     datePart(taken, QString::fromLatin1(part)));
    name.replace(QStringLiteral("{title}"), text::sanitizeNamePart(title));
    name = replaceMatches(name, sequenceWidth, [&](const QRegularExpressionMatch &m) {
        return padded(sequence, parseWidth(m.capturedView(1)));
    });
    name.replace(QStringLiteral("{sequence}"), QString::number(sequence));
    const auto fillFallback = [&](const QString &fallback) {
        // The extension is left empty here, as the outer call adds it once at the end of the whole
        // name.
        return fallback.contains(u'{') ? fillPattern(fallback, dateTime, taken, title, sequence, lookUp, {}, place)
                                       : fallback;
    };
    name = replaceMatches(name, lookupToken, [&](const QRegularExpressionMatch &m) {
        // The key group needs at least one character, so an empty one means that a place token
        // matched.
        if (m.capturedLength(1) > 0) return lookUp(m.captured(1), fillFallback);
        // This expression ignores letter case, while placePart compares lower-case names.
        if (const auto value = placePart(place, m.captured(2).toLower())) return text::sanitizeNamePart(*value);
        // A place token without place or fallback leaves nothing, unlike a metadata token, which
        // leaves its key.
        return m.capturedLength(3) > 0 ? text::sanitizeNamePart(fillFallback(m.captured(3))) : QString();
    });
    // "jpg" and ".jpg" both end the name in ".jpg"; an empty extension adds no dot.
    if (!extension.isEmpty() && !extension.startsWith(u'.')) name += u'.';
    return name + extension;
}

}  // namespace

QString applyRenamePattern(const QString &pattern, const QDateTime &dateTime, const QString &title, qint64 sequence,
                           const OrderedMap &metadata, const QString &extension, const QDateTime &taken,
                           const Place *place) {
    return fillPattern(
        pattern, dateTime, taken, title, sequence,
        [&](const QString &key, auto fillFallback) { return lookUp(metadata, key, fillFallback); }, extension, place);
}

namespace {

// A folder level as a file system takes it: no separators or characters other systems refuse, no
// control characters, no leading dots (a hidden folder) and no surrounding spaces.
QString safeFolderLevel(const QString &level) {
    QString out;
    for (QChar c : level) {
        if (c.category() == QChar::Other_Control)
            continue;
        else if (QStringLiteral("\\/:*?\"<>|").contains(c))
            out += u'_';
        else
            out += c;
    }
    // Spaces go first so that dots behind them are reached, and again after the dots, which may
    // have hidden one: " ..my:trip " becomes "my_trip", and ". trip" becomes "trip".
    out = text::trim(out);
    while (out.startsWith(u'.')) out.remove(0, 1);
    return text::trim(out);
}

// Only exactly one or two dots count, with surrounding spaces ignored; "..." is not such a level.
bool dotLevel(const QString &level) {
    const QString trimmed = text::trim(level);
    return trimmed == QLatin1String(".") || trimmed == QLatin1String("..");
}

}  // namespace

QString tokenProblem(const QString &pattern) {
    // Counts the braces open at each point. "{metadata:a|{year}}" reaches 2 and passes;
    // "{metadata:a|{metadata:b|{year}}}" reaches 3, deeper than the token expressions can match. A
    // stray closing brace is ignored, so the count never drops below 0.
    int depth = 0;
    for (const QChar c : pattern) {
        if (c == u'{' && ++depth > 2)
            //: Keep {metadata:KEY|...} as it is
            return trc("RenamePattern", "a token inside a {metadata:KEY|...} fallback cannot hold another token");
        if (c == u'}' && depth > 0) --depth;
    }
    return {};
}

QString folderPatternProblem(const QString &pattern) {
    if (const QString problem = tokenProblem(pattern); !problem.isEmpty()) return problem;
    if (pattern.startsWith(u'/') || pattern.startsWith(u'\\') || pattern.startsWith(u'~'))
        return trc("RenamePattern", "a folder pattern is relative: it may not start with \"%1\"").arg(pattern.left(1));
    // An empty level, as in "a//b", is no problem here: applyFolderPattern leaves it out.
    for (const QString &level : pattern.split(u'/'))
        if (dotLevel(level)) return trc("RenamePattern", "a folder pattern may not hold a \".\" or \"..\" level");
    return {};
}

QString applyFolderPattern(const QString &pattern, const QDateTime &dateTime, const QString &title, qint64 sequence,
                           const OrderedMap &metadata, const QDateTime &taken, const Place *place) {
    // An empty result can mean a refused pattern or one whose levels all came out empty;
    // folderPatternProblem tells the two apart.
    if (!folderPatternProblem(pattern).isEmpty()) return {};
    QStringList levels;
    // The split comes before the filling, so a slash inside a title or looked-up value cannot open
    // a new folder level.
    for (const QString &level : pattern.split(u'/')) {
        const QString filled = safeFolderLevel(fillPattern(
            level, dateTime, taken, title, sequence,
            [&](const QString &key, auto fillFallback) { return lookUp(metadata, key, fillFallback); }, {}, place));
        // Levels that end up empty are dropped: "{year}/{place:city}" without a place gives just
        // "2026".
        if (!filled.isEmpty() && !dotLevel(filled)) levels << filled;
    }
    return levels.join(u'/');
}

// Text that matches no token stays as written. Keys are added to `missing`, which may be null and
// is not cleared first, only when they find nothing or a blank value and have no fallback. A
// fallback is resolved with the same list, so a key inside it can be reported too; a place without
// a value is not.
QString resolveValueTokens(const QString &value, const ValueTokens &tokens, QStringList *missing) {
    return replaceMatches(value, tokenPattern(), [&](const QRegularExpressionMatch &m) -> QString {
        const QString word = m.captured(1);
        if (word == QLatin1String("title")) return tokens.title;
        if (word == QLatin1String("sequence")) return QString::number(tokens.sequence);
        if (word == QLatin1String("filename")) return tokens.fileName;
        if (word == QLatin1String("newname")) return tokens.newName;
        // Has to follow the tests for the other plain words, since datePart would write the
        // seconds for them.
        if (!word.isEmpty()) return datePart(tokens.clock, word);
        if (m.capturedLength(2) > 0) return datePart(tokens.taken, m.capturedView(2));
        if (m.capturedLength(3) > 0) return padded(tokens.sequence, parseWidth(m.capturedView(3)));
        if (m.capturedLength(5) > 0) {
            if (const auto part = placePart(tokens.place ? &*tokens.place : nullptr, m.capturedView(5))) return *part;
            const QString fallback = m.captured(6);
            return fallback.contains(u'{') ? resolveValueTokens(fallback, tokens, missing) : fallback;
        }
        const auto [key, fallback] = splitLookup(m.captured(4));
        const QString name = text::trim(key).toLower();
        const std::optional<QString> found =
            name.isEmpty() || !tokens.metadata ? std::nullopt : find(*tokens.metadata, name);
        if (found && !text::trim(*found).isEmpty()) return *found;
        if (fallback) return fallback->contains(u'{') ? resolveValueTokens(*fallback, tokens, missing) : *fallback;
        // Reported as typed apart from outer spaces, not in the lower case used for the search.
        if (missing && !name.isEmpty()) *missing << text::trim(key);
        return QString();
    });
}

// Tokens inside fallbacks count as used even if the outer lookup would succeed, because no
// metadata is at hand here to tell. Callers thus learn of everything that filling the text might
// need.
TokenUse tokensUsed(const QString &text) {
    TokenUse use;
    auto it = tokenPattern().globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString word = m.captured(1);
        if (word == QLatin1String("title"))
            use.title = true;
        else if (word == QLatin1String("sequence") || m.capturedLength(3) > 0)
            use.sequence = true;
        else if (word == QLatin1String("newname"))
            use.newName = true;
        else if (word == QLatin1String("filename"))
            use.fileName = true;
        else if (!word.isEmpty())
            use.clock = true;
        else if (m.capturedLength(2) > 0)
            use.taken = true;
        else if (m.capturedLength(5) > 0) {
            use.place = true;
            if (m.capturedLength(6) > 0) use += tokensUsed(m.captured(6));
        } else {
            // Only the metadata alternative is left at this point, so group 4 holds the key and
            // perhaps a fallback.
            const auto [key, fallback] = splitLookup(m.captured(4));
            use.metadataKeys << text::trim(key);
            if (fallback) use += tokensUsed(*fallback);
        }
    }
    return use;
}

// Merges what a fallback uses into the outer text's result: a flag once set stays set, and a key
// already listed is not added again.
TokenUse &TokenUse::operator+=(const TokenUse &other) {
    clock = clock || other.clock;
    taken = taken || other.taken;
    title = title || other.title;
    sequence = sequence || other.sequence;
    fileName = fileName || other.fileName;
    newName = newName || other.newName;
    place = place || other.place;
    for (const QString &key : other.metadataKeys)
        if (!metadataKeys.contains(key)) metadataKeys << key;
    return *this;
}

// Pairs each key as typed with the full name of the tag it reads, or with an empty name when no
// tag matches. It shares findEntry with the filling, so both settle on the same tag: with the
// sample metadata "model" is paired with "camera model". A tag with a blank value is still named.
QList<std::pair<QString, QString>> metadataTagsFound(const QString &text, const OrderedMap &metadata) {
    QList<std::pair<QString, QString>> found;
    for (const QString &key : tokensUsed(text).metadataKeys) {
        // A token such as "{metadata: }" has a key of only spaces, which is empty once trimmed and
        // would match the first entry.
        if (key.isEmpty()) continue;
        const auto *entry = findEntry(metadata, key.toLower());
        found.append({key, entry ? entry->first : QString()});
    }
    return found;
}

bool renamePatternLooksUpMetadata(const QString &pattern, const QString &title) {
    // Dates and sequence numbers only ever put digits in, so any date and number will do.
    bool looksUp = false;
    // Runs the real filling with a lookup that only notes that it was called, so the answer
    // follows the same passes as a rename. The title is passed along because it enters the text
    // before the lookup pass. Without a place, place fallbacks are filled, so
    // "{place:city|{metadata:iso}}" counts as looking up.
    fillPattern(
        pattern, rename_samples::date(0), rename_samples::taken(), title, 1,
        [&](const QString &, auto) {
            looksUp = true;
            return QString();
        },
        QString(), nullptr);
    return looksUp;
}

namespace rename_samples {

const OrderedMap &metadata() {
    // Static, so the pointer that valueTokens hands out stays valid after it returns.
    static const OrderedMap map{{QStringLiteral("author"), QStringLiteral("tobin_brantlow")},
                                {QStringLiteral("camera model"), QStringLiteral("Sony_A7R_V")},
                                {QStringLiteral("iso"), QStringLiteral("400")},
                                {QStringLiteral("lensmodel"), QStringLiteral("35mm_f1.4")},
                                {QStringLiteral("datetimeoriginal"), QStringLiteral("2026:05:01_10:30:22")}};
    return map;
}

// The seconds must lie in 0 to 59 for the time to be valid.
QDateTime date(int seconds) { return QDateTime(QDate(2026, 5, 1), QTime(10, 30, seconds)); }

QDateTime taken() { return date(22); }

ValueTokens valueTokens() {
    // The sample's new name comes from the real pattern code, so it follows any change there. The
    // extension is empty, as the sample file name has none either.
    const QString name = applyRenamePattern(QStringLiteral("{year}-{month}-{day}_{sequence:3}_{metadata:author}"),
                                            date(22), QStringLiteral("Sample 1"), 1, metadata(), QString());
    return {date(22), taken(), QStringLiteral("Sample 1"), 1, &metadata(), QStringLiteral("IMG_1000"), name};
}

}  // namespace rename_samples
