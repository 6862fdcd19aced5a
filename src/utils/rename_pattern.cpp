#include "utils/rename_pattern.h"

#include "utils/text.h"

#include <QRegularExpression>
#include <charconv>

namespace {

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
    if (ec != std::errc() || end != ascii.constData() + ascii.size()) return 3;
    return width;
}

// First entry whose lower-cased key contains the name (an exact key or one ending in " name"
// contains it too); the first match wins.
QString lookUp(const OrderedMap &metadata, const QString &key) {
    const QString name = text::trim(key).toLower();
    if (name.isEmpty()) return {};
    for (const auto &[entryKey, value] : metadata) {
        if (entryKey.toLower().contains(name)) return text::sanitizeNamePart(value);
    }
    return text::sanitizeNamePart(name);
}

// Replaces every match in one pass; replacements are never scanned again.
template <class Replace>
QString replaceMatches(const QString &input, const QRegularExpression &re, Replace replace) {
    QString out;
    qsizetype last = 0;
    auto it = re.globalMatch(input);
    while (it.hasNext()) {
        const auto m = it.next();
        out += QStringView(input).mid(last, m.capturedStart() - last);
        out += replace(m);
        last = m.capturedEnd();
    }
    out += QStringView(input).mid(last);
    return out;
}

QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// The pattern with every token replaced; `lookUp` gives the value of each "{metadata:<key>}".
template <class LookUp>
QString fillPattern(const QString &pattern, const QDateTime &dateTime, const QString &title, qint64 sequence,
                    LookUp lookUp, const QString &extension) {
    static const QRegularExpression sequenceWidth(QStringLiteral("\\{sequence:([0-9]+)\\}"));
    static const QRegularExpression metadataToken(QStringLiteral("\\{metadata:([^}]+)\\}"),
                                                  QRegularExpression::CaseInsensitiveOption);

    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    QString name = pattern;
    name.replace(QStringLiteral("{year}"), QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0')));
    name.replace(QStringLiteral("{month}"), two(date.month()));
    name.replace(QStringLiteral("{hour}"), two(time.hour()));
    name.replace(QStringLiteral("{minute}"), two(time.minute()));
    name.replace(QStringLiteral("{second}"), two(time.second()));
    name.replace(QStringLiteral("{day}"), two(date.day()));
    name.replace(QStringLiteral("{title}"), text::sanitizeNamePart(title));
    name = replaceMatches(name, sequenceWidth, [&](const QRegularExpressionMatch &m) {
        return padded(sequence, parseWidth(m.capturedView(1)));
    });
    name.replace(QStringLiteral("{sequence}"), QString::number(sequence));
    name = replaceMatches(name, metadataToken, [&](const QRegularExpressionMatch &m) { return lookUp(m.captured(1)); });
    if (!extension.isEmpty() && !extension.startsWith(u'.')) name += u'.';
    return name + extension;
}

}  // namespace

QString applyRenamePattern(const QString &pattern, const QDateTime &dateTime, const QString &title, qint64 sequence,
                           const OrderedMap &metadata, const QString &extension) {
    return fillPattern(
        pattern, dateTime, title, sequence, [&](const QString &key) { return lookUp(metadata, key); }, extension);
}

bool renamePatternLooksUpMetadata(const QString &pattern, const QString &title) {
    // Dates and sequence numbers only ever put digits in, so any date and number will do.
    bool looksUp = false;
    fillPattern(
        pattern, rename_samples::date(0), title, 1,
        [&](const QString &) {
            looksUp = true;
            return QString();
        },
        QString());
    return looksUp;
}

namespace rename_samples {

const OrderedMap &metadata() {
    static const OrderedMap map{{QStringLiteral("author"), QStringLiteral("tobin_brantlow")},
                                {QStringLiteral("camera model"), QStringLiteral("Sony_A7R_V")},
                                {QStringLiteral("iso"), QStringLiteral("400")},
                                {QStringLiteral("lensmodel"), QStringLiteral("35mm_f1.4")},
                                {QStringLiteral("datetimeoriginal"), QStringLiteral("2026:05:01_10:30:22")}};
    return map;
}

QDateTime date(int seconds) { return QDateTime(QDate(2026, 5, 1), QTime(10, 30, seconds)); }

}  // namespace rename_samples
