/*
 * Judges a finished copy run from the list of card files it is handed and puts the result into
 * words, a list and JSON. The account is filled first with the copied kinds, and addLeft then
 * appends the files that stayed behind, so the report functions read a complete list. Photos,
 * videos and their companions decide the verdict, while files of kind other are merely counted and
 * explained. The sentence and the JSON both ask safeToFormat, so their verdicts agree. Nothing
 * here touches the disk.
 */
#include "services/apply/card_account.h"

#include "models/photo_files.h"
#include "utils/text.h"
#include "utils/tr.h"

#include <QDir>
#include <QLocale>
#include <QSet>
#include <algorithm>

namespace {

// Fixed to English digit grouping, so 1204 reads "1,204" whatever the user's locale.
QString count(qsizetype n) { return QLocale(QLocale::English).toString(qlonglong(n)); }

// "/Archive", "/Archive and /Backup", "/A, /B and /C"
QString joined(QStringList paths) {
    // The list is taken by value, so the account keeps its paths with forward slashes, as the JSON
    // writes them.
    for (QString &p : paths) p = QDir::toNativeSeparators(p);
    return text::listed(paths);
}

bool copiedKind(const CardFile &f) { return f.kind != CardFile::Kind::other; }

QString whyLeft(const QString &path) {
    const QString name = pathtext::baseName(path);
    // Tested on the whole path and before the name, so a file in that folder gets this reason even
    // if its name would match a later one. The slashes on both sides demand a complete folder
    // name.
    if (path.contains(QLatin1String("/CLIPINF/"), Qt::CaseInsensitive))
        return trc("CardAccount", "AVCHD clip information, which the copied clips do not need");
    if (photo_files::isSidecarName(name) || photo_files::isCompanionName(name))
        return trc("CardAccount", "no photo or video of its name was copied");
    return trc("CardAccount", "not a photo or video");
}

// These words go into the JSON, so changing one changes what its readers see.
const char *kindName(CardFile::Kind kind) {
    switch (kind) {
        case CardFile::Kind::media: return "media";
        case CardFile::Kind::companion: return "companion";
        case CardFile::Kind::other: break;
    }
    return "other";
}

}  // namespace

// One missing destination on a photo, video or companion settles it as false. Files of kind other
// are passed over, and an account with companions alone, or without destinations, also yields
// false.
bool CardAccount::safeToFormat() const {
    bool anyMedia = false;
    for (const CardFile &f : files) {
        if (!copiedKind(f)) continue;
        if (!f.missing.isEmpty()) return false;
        anyMedia = anyMedia || f.kind == CardFile::Kind::media;
    }
    return anyMedia && !destinations.isEmpty();
}

// Entries get kind other with empty in and missing lists, so adding them can't change the verdict,
// only the count of files left and the lists.
void CardAccount::addLeft(const QStringList &paths, const QStringList &unreadable) {
    QSet<QString> known;
    for (const CardFile &f : files) known.insert(f.path);
    for (const QString &path : paths)
        if (!known.contains(path)) files.push_back({path, CardFile::Kind::other, {}, {}, whyLeft(path)});
    for (const QString &path : unreadable)
        files.push_back({path, CardFile::Kind::other, {}, {}, trc("CardAccount", "its name is not valid UTF-8")});
}

QString cardAccountLine(const CardAccount &account) {
    qsizetype media = 0, others = 0, mediaMissing = 0, companionsMissing = 0;
    QStringList lacking;
    for (const CardFile &f : account.files) {
        if (!copiedKind(f)) {
            ++others;
            continue;
        }
        if (f.kind == CardFile::Kind::media) ++media;
        if (f.missing.isEmpty()) continue;
        // The conditional picks the counter itself, not a copy of its value, so the increment
        // lands in mediaMissing or companionsMissing.
        ++(f.kind == CardFile::Kind::media ? mediaMissing : companionsMissing);
        for (const QString &d : f.missing)
            if (!lacking.contains(d)) lacking << d;
    }
    // Names were gathered in file order; this restores the run's order. With destinations /A, /B,
    // /C, a first file lacking /C and a second lacking /A give "/A and /C".
    std::sort(lacking.begin(), lacking.end(), [&](const QString &a, const QString &b) {
        return account.destinations.indexOf(a) < account.destinations.indexOf(b);
    });
    // Carries its own leading space, so it can be appended directly, and is empty when no file was
    // left.
    const QString onlyHere =
        others == 0   ? QString()
        : others == 1 ? u' ' + trc("CardAccount", "(1 other file is only on the card)")
                      : u' ' + trc("CardAccount", "(%1 other files are only on the card)").arg(count(others));
    // Must precede the verdict: safeToFormat is false without media, and the sentences below would
    // then speak of missing files.
    if (media == 0) return trc("CardAccount", "No photos or videos on the card") + onlyHere;
    if (account.safeToFormat())
        return (media == 1 ? trc("CardAccount", "The photo or video of the card is in %1: safe to format")
                                 .arg(joined(account.destinations))
                           : trc("CardAccount", "All %1 photos and videos of the card are in %2: safe to format")
                                 .arg(count(media), joined(account.destinations))) +
               onlyHere;
    // Missing photos and videos take precedence; companions missing as well are not counted here,
    // but cardAccountList still names them.
    if (mediaMissing > 0)
        return mediaMissing == 1
                   ? trc("CardAccount", "Not safe to format: 1 photo or video is not in %1 (see the list)")
                         .arg(joined(lacking))
                   : trc("CardAccount", "Not safe to format: %1 photos or videos are not in %2 (see the list)")
                         .arg(count(mediaMissing), joined(lacking));
    return companionsMissing == 1
               ? trc("CardAccount",
                     "Not safe to format: 1 file that goes with a photo or video is not in %1 (see the list)")
                     .arg(joined(lacking))
               : trc("CardAccount",
                     "Not safe to format: %1 files that go with the photos and videos are not in %2 (see the list)")
                     .arg(count(companionsMissing), joined(lacking));
}

QStringList cardAccountList(const CardAccount &account) {
    QStringList out;
    for (const CardFile &f : account.files) {
        const QString shown = QDir::toNativeSeparators(f.path);
        // All values enter through a single arg call, so a "%2" inside a file name is not mistaken
        // for a placeholder.
        if (!copiedKind(f))
            out << trc("CardAccount", "%1: only on the card (%2)").arg(shown, f.why);
        else if (!f.missing.isEmpty())
            out << (f.why.isEmpty() ? trc("CardAccount", "%1: not in %2").arg(shown, joined(f.missing))
                                    : trc("CardAccount", "%1: not in %2 (%3)").arg(shown, joined(f.missing), f.why));
    }
    return out;
}

Json cardAccountJson(const CardAccount &account) {
    const auto list = [](const QStringList &items) {
        // Created as an array up front, so an empty list is written as [] and not null.
        Json out = Json::array();
        for (const QString &s : items) out.push_back(s.toStdString());
        return out;
    };
    Json out = Json::object();
    out["safeToFormat"] = account.safeToFormat();
    // Translated text meant for people; a program should read safeToFormat instead.
    out["line"] = cardAccountLine(account).toStdString();
    out["destinations"] = list(account.destinations);
    Json files = Json::array();
    for (const CardFile &f : account.files) {
        Json file = Json::object();
        file["path"] = f.path.toStdString();
        file["kind"] = kindName(f.kind);
        file["in"] = list(f.in);
        file["missing"] = list(f.missing);
        // The key is left out when there is no reason, whereas in and missing are present even
        // when empty.
        if (!f.why.isEmpty()) file["why"] = f.why.toStdString();
        files.push_back(std::move(file));
    }
    out["files"] = std::move(files);
    return out;
}
