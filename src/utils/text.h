#pragma once

#include <QString>
#include <QStringList>
#include <chrono>

namespace text {

// White space as the naming rules count it: the Unicode White_Space characters and U+FEFF.
bool isSpace(QChar c);
// Removes leading and trailing white space.
QString trim(const QString &s);
// Trims, replaces \ / : * ? " < > | by "_", collapses white-space runs to one space, then
// turns spaces into "_". Shared by file names of the library and values inserted into new names.
QString sanitizeNamePart(const QString &s);

// Natural order, as file managers list names: runs of digits compare by their value ("IMG_9"
// before "IMG_10"), the rest ignoring case ("broken" before "IMG"); names equal so compare as text.
bool naturalLess(const QString &a, const QString &b);

// "a", "a and b", "a, b and c".
QString listed(const QStringList &items);

// ISO 8601 extended form with milliseconds, plus three digits of microseconds when those are
// not zero: local time without a zone designator, or UTC followed by "Z".
QString isoTimestamp(std::chrono::system_clock::time_point t, bool utc);

}  // namespace text

namespace pathtext {

// The extension of a file name from its last dot, dot included; a dot at the very start of the
// name does not begin an extension. "" when there is none.
QString extension(const QString &fileName);
// The file name without that extension.
QString withoutExtension(const QString &fileName);
// The last "/"-separated component of a path.
QString baseName(const QString &path);

}  // namespace pathtext
