/*
 * Writes imported templates or conventions into the library one at a time, settling name clashes
 * on the way. Payloads of the wanted kind are converted, compared with the known names, put to the
 * caller's decision on a clash, and saved in the background. The list of known names grows with
 * each save, so the items must be handled in order.
 */
#include "features/library/application/library_import.h"

#include "platform/errors.h"
#include "utils/background.h"

#include <QCoroFuture>
#include <QSet>

QString freeItemName(const QString &base, const QStringList &names) {
    // Names are compared in lower case, and the base name itself is not tried: with "trip 2" and
    // "Trip 4" taken, "Trip" gives "Trip 3".
    QSet<QString> taken;
    for (const QString &n : names) taken.insert(n.toLower());
    for (int n = 2;; ++n) {
        const QString candidate = base + u' ' + QString::number(n);
        if (!taken.contains(candidate.toLower())) return candidate;
    }
}

QCoro::Task<LibraryImport::Outcome> LibraryImport::run(ImportItemKind kind, std::vector<ImportPayload> payloads,
                                                       std::vector<Known> known, Decide decide,
                                                       Progress progress) const {
    Outcome out;
    std::vector<Json> chosen;
    for (const ImportPayload &p : payloads)
        if (p.kind == kind) chosen.push_back(p.object);
    // Payloads of the other kind count as skipped from the start; clashes the user skips are added
    // later.
    out.skipped = int(payloads.size() - chosen.size());
    const auto templates = templates_;
    const auto conventions = conventions_;
    for (size_t i = 0; i < chosen.size(); ++i) {
        if (chosen.size() > 1 && progress) progress(int(i) + 1, int(chosen.size()));
        try {
            std::optional<MetadataTemplate> t;
            std::optional<RenameConvention> c;
            QString name;
            if (kind == ImportItemKind::metadataTemplate) {
                t = ImportExportService::toTemplate(chosen[i]).copyWith({.isFavorite = false});
                name = t->name();
            } else {
                c = ImportExportService::toConvention(chosen[i]).copyWith({.isFavorite = false});
                name = c->name();
            }
            std::optional<LibraryItemPlace> replacing;
            // The iterator stays valid across the waits below: the list belongs to this coroutine
            // and grows only when nothing is replaced.
            auto clash = std::find_if(known.begin(), known.end(),
                                      [&](const Known &k) { return k.name.toLower() == name.toLower(); });
            if (clash != known.end()) {
                auto deciding = decide(name);
                const Choice choice = co_await deciding;
                if (choice == Choice::skip) {
                    ++out.skipped;
                    continue;
                }
                if (choice == Choice::keepBoth) {
                    QStringList names;
                    for (const Known &k : known) names << k.name;
                    name = freeItemName(name, names);
                    if (t) t = t->copyWith({.name = name});
                    if (c) c = c->copyWith({.name = name});
                } else {
                    replacing = clash->place;
                }
            }
            // Just one of t and c is set, and it picks the storage; an empty place saves the item
            // as a new one.
            auto saving = runInBackground([templates, conventions, t, c, replacing] {
                return t ? templates->saveImported(*t, replacing) : conventions->saveImported(*c, replacing);
            });
            auto saved = co_await saving;
            // A failed save throws here, before the name is remembered or the item counted, and
            // ends the loop in the catch below.
            const QString id = saved.take();
            // Later items of this import clash with it too.
            if (replacing)
                clash->name = name;
            else
                known.push_back({name, {id, QStringLiteral("Default")}});
            ++out.imported;
        } catch (const std::exception &e) {
            out.failure = errorText(e);
            break;
        }
    }
    co_return out;
}
