#pragma once

#include "models/workflow_records.h"
#include "platform/platform.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

// The library order: favourites first, then by lower-cased name in code-unit order. Stable, so
// names equal in lower case keep the order they came in.
template <class Record>
void sortLibraryItems(std::vector<Record> &items) {
    std::stable_sort(items.begin(), items.end(), [](const Record &a, const Record &b) {
        if (a.isFavorite() != b.isFavorite()) return a.isFavorite();
        return a.name().toLower() < b.name().toLower();
    });
}

// Every regular file below `root`, at any depth, whose name ends with ".json" in any letter case,
// as paths relative to `root` with "/" between components. Depth first; the entries of each folder
// in code-unit order of their names. Symbolic links are followed, except to a folder's own
// ancestors. A sub-folder that cannot be listed is left out and named in `unreadable`; throws
// IoError when the root itself cannot be listed.
QStringList listLibraryFiles(const QString &root, QStringList *unreadable = nullptr);

// Where one stored item lies: its id (file name without ".json") and folder path.
struct LibraryItemPlace {
    QString id;
    QString folderPath;
};

// One library of workflow items stored as one JSON file per item below a root folder in the
// documents directory. Every operation works on the disk afresh and first makes sure the root and
// its "Default" folder exist (and the seed file, when the library has one). Stateless and safe to
// call from any thread. Failures of the file system throw IoError; a folder path that leaves the
// library throws StateError.
template <class Record>
class LibraryStorage {
public:
    // A file written into "Default" whenever it is missing, never touched once it exists.
    struct SeedFile {
        QString fileName;
        QByteArray bytes;
    };

    // `firstSeeds` go into "Default" once, when the library itself is made: one deleted later
    // stays deleted.
    LibraryStorage(std::shared_ptr<Directories> directories, QString rootName, std::optional<SeedFile> seed = {},
                   std::vector<SeedFile> firstSeeds = {});

    // The library root, after making sure it is complete.
    QString ensureRootDirectory() const;
    // Every readable item, in the library order. Files that cannot be read or understood, and
    // folders that cannot be listed, are left out (and named in `unreadable`).
    std::vector<Record> loadAll(QStringList *unreadable = nullptr) const;
    // The root's folder tree; children sorted by lower-cased name.
    TemplateFolderNode loadFolderTree() const;
    // Writes the record into its folder ("" stands for "Default", or for the root when the item
    // `originalId` lies there) under its sanitised name, or the first free "<name>_<n>" when another
    // item's file has that name. With `originalId`, the item's earlier file in that folder is removed
    // when the name changed, or rewritten in place when it differs from the sanitised name only by
    // sanitising (a hand-named file such as "Default Pattern.json"). Returns the id under which the
    // record was stored: the written file's base name.
    QString save(const Record &record, const std::optional<QString> &originalId, const QString &folderPath) const;
    // Writes an imported record without touching any other item's file: with `replacing`, into
    // that item's own file; otherwise as a new item in "Default" under the file name of its name,
    // or the first of "<that>_1", "<that>_2", ... that no file has. Returns the id stored under.
    QString saveImported(const Record &record, const std::optional<LibraryItemPlace> &replacing) const;
    // Removes "<id>.json" from the folder ("" stands for the root when the file lies there, else
    // "Default") when it exists.
    void remove(const QString &id, const QString &folderPath) const;
    // The file name (without ".json") for an item's name: sanitised as names in patterns are,
    // never empty, never hidden (no leading "."), without NUL.
    static QString fileNameFor(const QString &name);

private:
    QString folderFor(const QString &root, const QString &folderPath) const;
    // The folder of a stored item: folderFor, except that "" is the root when the item lies there.
    QString folderOfItem(const QString &root, const QString &id, const QString &folderPath) const;

    std::shared_ptr<Directories> directories_;
    QString rootName_;
    std::optional<SeedFile> seed_;
    std::vector<SeedFile> firstSeeds_;
};

extern template class LibraryStorage<MetadataTemplate>;
extern template class LibraryStorage<RenameConvention>;

// Metadata templates under "metadata_templates". A fresh library holds only the empty "Default".
class TemplateStorageService : public LibraryStorage<MetadataTemplate> {
public:
    explicit TemplateStorageService(std::shared_ptr<Directories> directories);

    std::vector<MetadataTemplate> loadAllTemplates() const { return loadAll(); }
    QString saveTemplate(const MetadataTemplate &item, const std::optional<QString> &originalId,
                         const QString &folderPath) const {
        return save(item, originalId, folderPath);
    }
    void deleteTemplate(const QString &id, const QString &folderPath) const { remove(id, folderPath); }
};

// Naming conventions under "rename_conventions". "Default/Default Pattern.json" holds the default
// convention and is written again whenever it is missing; a fresh library also gets "Date Taken"
// ({taken:year}-{taken:month}-{taken:day}_{sequence:3}), once.
class RenameConventionStorageService : public LibraryStorage<RenameConvention> {
public:
    static const QString kDefaultFileName;  // "Default Pattern.json"

    explicit RenameConventionStorageService(std::shared_ptr<Directories> directories);

    // The built-in convention (id "default-pattern"; once loaded from its file its id is
    // "Default Pattern").
    static RenameConvention defaultConvention();
    // The rule a fresh library starts with beside the default one.
    static RenameConvention dateTakenConvention();

    std::vector<RenameConvention> loadAllConventions() const { return loadAll(); }
    QString saveConvention(const RenameConvention &item, const std::optional<QString> &originalId,
                           const QString &folderPath) const {
        return save(item, originalId, folderPath);
    }
    void deleteConvention(const QString &id, const QString &folderPath) const { remove(id, folderPath); }
};
