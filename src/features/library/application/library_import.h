#pragma once

#include "services/library/import_export_service.h"
#include "services/library/library_storage.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// "<base> 2", "<base> 3", ...: the first that none of `names` has, ignoring case.
QString freeItemName(const QString &base, const QStringList &names);

// Imports the payloads of import files into one side of the library (templates or rules; items of
// the other kind are skipped). An item whose name, ignoring case, is already there (or was imported
// just before) is skipped, kept under a free name, or replaces that item, as `decide` answers. Each
// item is written straight into the library, in order; a failure stops the import, and the items
// saved before it stay. The lists are not reloaded.
class LibraryImport {
public:
    enum class Choice { skip, keepBoth, replace };
    // An item already in the library, by name and place.
    struct Known {
        QString name;
        LibraryItemPlace place;
    };
    struct Outcome {
        int imported = 0;
        int skipped = 0;
        std::optional<QString> failure;  // what stopped it
    };
    using Decide = std::function<QCoro::Task<Choice>(QString name)>;
    // Told before each item (counted from 1) when there are several.
    using Progress = std::function<void(int item, int total)>;

    LibraryImport(std::shared_ptr<TemplateStorageService> templates,
                  std::shared_ptr<RenameConventionStorageService> conventions)
        : templates_(std::move(templates)), conventions_(std::move(conventions)) {}

    QCoro::Task<Outcome> run(ImportItemKind kind, std::vector<ImportPayload> payloads, std::vector<Known> known,
                             Decide decide, Progress progress) const;

private:
    std::shared_ptr<TemplateStorageService> templates_;
    std::shared_ptr<RenameConventionStorageService> conventions_;
};
