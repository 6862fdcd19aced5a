/*
 * Turns values into text for names and for people: cleans name parts, orders names naturally,
 * joins lists, writes timestamps and splits file names at their extension. The functions keep no
 * state between calls and build on one another. Trimming and cleaning share one test for white
 * space, and both extension functions first cut a path to its last component, so a dot in a folder
 * name does not count.
 */
#include "utils/text.h"

#include "utils/tr.h"

#include <QDateTime>
#include <QTimeZone>

namespace text {

bool isSpace(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x09 && u <= 0x0D) || u == 0x20 || u == 0x85 || u == 0xA0 || u == 0x1680 ||
           (u >= 0x2000 && u <= 0x200A) || u == 0x2028 || u == 0x2029 || u == 0x202F || u == 0x205F || u == 0x3000 ||
           u == 0xFEFF;
}

QString trim(const QString &s) {
    qsizetype start = 0;
    qsizetype end = s.size();
    while (start < end && isSpace(s.at(start))) ++start;
    while (end > start && isSpace(s.at(end - 1))) --end;
    return s.mid(start, end - start);
}

// One pass after trimming. A replaced character ends a white-space run, so "a  b" gives "a_b" but
// "a / b" gives "a___b".
QString sanitizeNamePart(const QString &s) {
    const QString trimmed = trim(s);
    QString out;
    out.reserve(trimmed.size());
    bool inSpaceRun = false;
    for (QChar c : trimmed) {
        if (isSpace(c)) {
            if (!inSpaceRun) out.append(u'_');
            inSpaceRun = true;
            continue;
        }
        inSpaceRun = false;
        switch (c.unicode()) {
            case u'\\':
            case u'/':
            case u':':
            case u'*':
            case u'?':
            case u'"':
            case u'<':
            case u'>':
            case u'|': out.append(u'_'); break;
            default: out.append(c);
        }
    }
    return out;
}

QString listed(const QStringList &items) {
    // value(0) yields the sole item, or an empty string for an empty list.
    if (items.size() < 2) return items.value(0);
    QString out = items.first();
    //: Joins the items of a list but the last: "a, b" of "a, b and c"
    const QString more = trc("Text", "%1, %2");
    // The two-argument arg() fills both places in one pass, so a "%1" inside an item stays as it
    // is.
    for (qsizetype i = 1; i + 1 < items.size(); ++i) out = more.arg(out, items.at(i));
    //: Joins the last item of a list: "a and b", "a, b and c"
    return trc("Text", "%1 and %2").arg(out, items.last());
}

bool naturalLess(const QString &a, const QString &b) {
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            qsizetype ie = i, je = j;
            while (ie < a.size() && a.at(ie).isDigit()) ++ie;
            while (je < b.size() && b.at(je).isDigit()) ++je;
            // By value: without leading zeros, the longer number is the larger.
            QStringView x = QStringView(a).mid(i, ie - i), y = QStringView(b).mid(j, je - j);
            while (x.size() > 1 && x.front() == u'0') x = x.mid(1);
            while (y.size() > 1 && y.front() == u'0') y = y.mid(1);
            if (x.size() != y.size()) return x.size() < y.size();
            if (const int c = x.compare(y); c != 0) return c < 0;
            i = ie;
            j = je;
            continue;
        }
        const QChar ca = a.at(i).toCaseFolded(), cb = b.at(j).toCaseFolded();
        if (ca != cb) return ca < cb;
        ++i;
        ++j;
    }
    // One name is a prefix of the other here, and the shorter sorts first.
    if ((i < a.size()) != (j < b.size())) return j < b.size();
    // Reached by "IMG_007" and "IMG_7", equal by value; plain text order puts "IMG_007" first and
    // keeps the sort order definite.
    return a < b;
}

QString isoTimestamp(std::chrono::system_clock::time_point t, bool utc) {
    using namespace std::chrono;
    const auto micros = duration_cast<microseconds>(t.time_since_epoch()).count();
    auto millis = micros / 1000;
    auto microRest = micros % 1000;
    // Division truncates toward zero, so times before 1970 need a borrow: -1 µs gives 0 ms and -1,
    // corrected to -1 ms and 999.
    if (microRest < 0) {
        microRest += 1000;
        millis -= 1;
    }
    const QDateTime dt = QDateTime::fromMSecsSinceEpoch(millis, utc ? QTimeZone::utc() : QTimeZone::systemTimeZone());
    QString out = dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // Padded to three digits directly after the milliseconds: .123 and 5 µs read ".123005".
    if (microRest != 0) out += QStringLiteral("%1").arg(microRest, 3, 10, QLatin1Char('0'));
    if (utc) out += u'Z';
    return out;
}

}  // namespace text

namespace pathtext {

QString baseName(const QString &path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? path : path.mid(slash + 1);
}

QString extension(const QString &fileName) {
    const QString name = baseName(fileName);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot <= 0 ? QString() : name.mid(dot);
}

QString withoutExtension(const QString &fileName) {
    const QString name = baseName(fileName);
    // The folder goes too: "dir/a.tar.gz" gives "a.tar".
    return name.left(name.size() - extension(name).size());
}

}  // namespace pathtext
