/*
 * Keeps workflow records on disk as one JSON file each, where a file's place, not its content,
 * decides the record's id and folder path. Members that touch the disk begin with
 * ensureRootDirectory, which creates the root and its default folder and writes the seeds that are
 * due; they then build full paths from ids and folder paths. Loading walks the tree, parses each
 * file and sorts the records. Saving picks a name no other item holds, writes, and only then
 * deletes the earlier file. No listing is cached, so each call sees the disk as it is.
 */
#include "services/library/library_storage.h"

#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "utils/text.h"
#include "utils/tr.h"

#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Library files are a few kilobytes; anything far larger is not one of ours and is not read.
constexpr qint64 kMaxItemFileBytes = 16 * 1024 * 1024;

// Part of the layout on disk, so it is not translated. Changing it would create and seed a second
// folder beside the old one in existing libraries.
const QString kDefaultFolder = QStringLiteral("Default");

// Uses Qt's own file-name encoding, so that std::filesystem and QFile reach the same file.
// fromNative is the reverse; both rely on fs::path holding narrow strings, as on POSIX systems.
fs::path nativePath(const QString &path) { return fs::path(QFile::encodeName(path).toStdString()); }

QString fromNative(const fs::path &path) { return QFile::decodeName(QByteArray::fromStdString(path.native())); }

QString systemText(const std::error_code &ec) { return QString::fromLocal8Bit(ec.message().c_str()); }

void makeFolderIfMissing(const QString &path) {
    if (QFileInfo(path).isDir()) return;
    std::error_code ec;
    fs::create_directories(nativePath(path), ec);
    if (ec) throw IoError(trc("LibraryStorage", "Could not create folder %1: %2").arg(path, systemText(ec)));
    if (!QFileInfo(path).isDir())
        throw IoError(trc("LibraryStorage", "Could not create folder %1: a file is in the way").arg(path));
}

void removeFile(const QString &path) {
    QFile file(path);
    if (!file.remove()) throw IoError(trc("LibraryStorage", "Could not delete %1: %2").arg(path, file.errorString()));
}

// True when both paths name one file (on a file system that ignores case, "a.json" and "A.json").
bool sameFile(const QString &a, const QString &b) {
    struct stat sa, sb;
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// An id names a file inside one folder: it may never reach another one.
bool isPlainFileName(const QString &id) { return !id.contains(u'/') && !id.contains(QChar(0)); }

std::optional<QByteArray> readSmallFile(const QString &path) {
    QFile file(path);
    // Refuses a large file before reading it. The loop checks the limit again on the bytes that
    // arrive, since a file can grow meanwhile.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxItemFileBytes) return std::nullopt;
    QByteArray bytes;  // read in pieces, so the limit needs no buffer of its size
    while (bytes.size() <= kMaxItemFileBytes) {
        const QByteArray piece = file.read(64 * 1024);
        if (piece.isEmpty()) break;
        bytes += piece;
    }
    // An empty piece ends the loop at the end of the file and on a read error alike, so error()
    // tells them apart. Exactly 16,777,216 bytes are accepted; a longer file is dropped after at
    // most one 64 KiB piece past the limit.
    if (bytes.size() > kMaxItemFileBytes || file.error() != QFileDevice::NoError) return std::nullopt;
    return bytes;
}

struct FolderEntry {
    QString name;
    fs::path path;
    bool isFolder;
    bool isFile;
};

// The direct entries of a folder, sorted by name. Links are followed; a link that leads nowhere
// is neither folder nor file.
std::vector<FolderEntry> listFolder(const fs::path &dir) {
    std::vector<FolderEntry> entries;
    std::error_code ec;
    // With an error code the iterator does not throw: a failure ends the loop and is examined
    // after it. A listing that breaks off halfway therefore throws instead of returning part of
    // the folder.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        const bool isFolder = it->is_directory(typeError);
        const bool isFile = !isFolder && it->is_regular_file(typeError);
        entries.push_back({fromNative(it->path().filename()), it->path(), isFolder, isFile});
    }
    if (ec) throw IoError(trc("LibraryStorage", "Could not list %1: %2").arg(fromNative(dir), systemText(ec)));
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry &a, const FolderEntry &b) { return a.name < b.name; });
    return entries;
}

// False for a folder that is one of `ancestors` (a link back up the tree); otherwise records it.
bool enterFolder(const fs::path &dir, std::vector<fs::path> &ancestors) {
    std::error_code ec;
    // Links are resolved before comparing, because a link back up the tree has another path than
    // its target. Where that fails, the path is used as given.
    fs::path real = fs::canonical(dir, ec);
    if (ec) real = dir;
    // Nothing has been pushed here, so callers pop only after a true result.
    if (std::find(ancestors.begin(), ancestors.end(), real) != ancestors.end()) return false;
    ancestors.push_back(std::move(real));
    return true;
}

// The prefix is empty at the root and otherwise ends in a slash, so a.json inside 2024 comes out
// as 2024/a.json. The ancestors are the folders now being walked, not all those seen: two sibling
// links to one outside folder are both walked, and its files appear under each.
void collectJsonFiles(const fs::path &dir, const QString &prefix, std::vector<fs::path> &ancestors, QStringList &out,
                      QStringList *unreadable) {
    for (const FolderEntry &entry : listFolder(dir)) {
        if (entry.isFolder) {
            if (!enterFolder(entry.path, ancestors)) continue;
            // A sub-folder that cannot be listed is left out, as an unreadable file is.
            try {
                collectJsonFiles(entry.path, prefix + entry.name + u'/', ancestors, out, unreadable);
            } catch (const IoError &) {
                if (unreadable) unreadable->append(fromNative(entry.path));
            }
            // Runs after a caught failure too, to keep the chain of open folders right. The failed
            // folder has added nothing to out, since listFolder throws before its first entry is
            // handled.
            ancestors.pop_back();
        } else if (entry.isFile && entry.name.toLower().endsWith(QLatin1String(".json"))) {
            out.append(prefix + entry.name);
        }
    }
}

TemplateFolderNode toTreeNode(const fs::path &dir, const QString &name, const QString &relativePath,
                              std::vector<fs::path> &ancestors) {
    TemplateFolderNode node{name, relativePath, {}};
    for (const FolderEntry &entry : listFolder(dir)) {
        if (!entry.isFolder || !enterFolder(entry.path, ancestors)) continue;
        const QString childPath = relativePath.isEmpty() ? entry.name : relativePath + u'/' + entry.name;
        try {
            node.children.push_back(toTreeNode(entry.path, entry.name, childPath, ancestors));
        } catch (const IoError &) {
            node.children.push_back({entry.name, childPath, {}});  // a folder that cannot be listed
        }
        ancestors.pop_back();
    }
    // listFolder gave code-unit order, and the stable sort keeps it among names equal in lower
    // case: B, a, b becomes a, B, b.
    std::stable_sort(
        node.children.begin(), node.children.end(),
        [](const TemplateFolderNode &a, const TemplateFolderNode &b) { return a.name.toLower() < b.name.toLower(); });
    return node;
}

template <class Record>
std::optional<Record> readItem(const QString &root, const QString &relativePath) {
    const auto bytes = readSmallFile(root + u'/' + relativePath);
    if (!bytes) return std::nullopt;
    Json object;
    try {
        object = parseJson(*bytes);
    } catch (const Json::exception &) {
        return std::nullopt;
    }
    if (!object.is_object()) return std::nullopt;
    try {
        // The location overrides an id or folder path in the JSON, so a file moved by hand belongs
        // where it lies. Default/Trips/a.json gets the folder path Default/Trips; a.json in the
        // root has no slash and gets an empty one.
        const qsizetype slash = relativePath.lastIndexOf(u'/');
        return Record::fromJson(object).copyWith({
            .id = pathtext::withoutExtension(relativePath),
            .folderPath = slash < 0 ? QString() : relativePath.left(slash),
        });
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

}  // namespace

QStringList listLibraryFiles(const QString &root, QStringList *unreadable) {
    const fs::path dir = nativePath(root);
    std::vector<fs::path> ancestors;
    // The root is the first ancestor, so a link inside the library that leads back to it is not
    // followed. The list is still empty, so the result is always true.
    enterFolder(dir, ancestors);
    QStringList out;
    collectJsonFiles(dir, QString(), ancestors, out, unreadable);
    return out;
}

template <class Record>
LibraryStorage<Record>::LibraryStorage(std::shared_ptr<Directories> directories, QString rootName,
                                       std::optional<SeedFile> seed, std::vector<SeedFile> firstSeeds)
    : directories_(std::move(directories)),
      rootName_(std::move(rootName)),
      seed_(std::move(seed)),
      firstSeeds_(std::move(firstSeeds)) {}

template <class Record>
QString LibraryStorage<Record>::ensureRootDirectory() const {
    const QString documents = directories_->documentsDir();
    if (documents.isEmpty()) throw StateError(trc("LibraryStorage", "No documents folder is known"));
    const QString root = QDir::cleanPath(documents + u'/' + rootName_);
    // Has to be asked before the folder is made; afterwards the root exists and the first seeds
    // would never be written.
    const bool fresh = !QFileInfo::exists(root);
    makeFolderIfMissing(root);
    makeFolderIfMissing(root + u'/' + kDefaultFolder);
    std::vector<SeedFile> seeds;
    if (seed_) seeds.push_back(*seed_);
    if (fresh) seeds.insert(seeds.end(), firstSeeds_.begin(), firstSeeds_.end());
    for (const SeedFile &seed : seeds) {
        const QString seedPath = root + u'/' + kDefaultFolder + u'/' + seed.fileName;
        if (QFileInfo::exists(seedPath)) continue;
        try {
            writeFileAtomically(seedPath, seed.bytes);
        } catch (const std::exception &e) {
            // The library works without it (other items may be chosen); the default one is
            // written when it can be.
            qWarning("warning: %s", e.what());
        }
    }
    return root;
}

template <class Record>
QString LibraryStorage<Record>::folderFor(const QString &root, const QString &folderPath) const {
    if (folderPath.isEmpty()) return root + u'/' + kDefaultFolder;
    // cleanPath folds inner dots first, so the test sees where the path ends up: a/../b becomes b
    // and is accepted, a/../../b becomes ../b and is refused.
    const QString clean = QDir::cleanPath(folderPath);
    if (folderPath.contains(QChar(0)) || QDir::isAbsolutePath(clean) || clean == QLatin1String("..") ||
        clean.startsWith(QLatin1String("../")))
        throw StateError(trc("LibraryStorage", "Folder is outside the library: %1").arg(folderPath));
    return root + u'/' + clean;
}

template <class Record>
std::vector<Record> LibraryStorage<Record>::loadAll(QStringList *unreadable) const {
    const QString root = ensureRootDirectory();
    std::vector<Record> items;
    for (const QString &relativePath : listLibraryFiles(root, unreadable)) {
        if (auto item = readItem<Record>(root, relativePath))
            items.push_back(std::move(*item));
        else if (unreadable)
            unreadable->append(root + u'/' + relativePath);
    }
    sortLibraryItems(items);
    return items;
}

template <class Record>
TemplateFolderNode LibraryStorage<Record>::loadFolderTree() const {
    const QString root = ensureRootDirectory();
    const fs::path dir = nativePath(root);
    std::vector<fs::path> ancestors;
    enterFolder(dir, ancestors);
    return toTreeNode(dir, rootName_, QString(), ancestors);
}

// Settles what an empty folder path means for a stored item: a file in the root wins over one with
// the same id in the default folder. save and remove both ask here, so they act on the same file.
template <class Record>
QString LibraryStorage<Record>::folderOfItem(const QString &root, const QString &id, const QString &folderPath) const {
    // A loaded item's folder path "" is the root itself, where it is found there.
    if (folderPath.isEmpty() && !id.isEmpty() && isPlainFileName(id) &&
        QFileInfo::exists(root + u'/' + id + QLatin1String(".json")))
        return root;
    return folderFor(root, folderPath);
}

template <class Record>
QString LibraryStorage<Record>::save(const Record &record, const std::optional<QString> &originalId,
                                     const QString &folderPath) const {
    const QString root = ensureRootDirectory();
    const QString folder = originalId ? folderOfItem(root, *originalId, folderPath) : folderFor(root, folderPath);
    makeFolderIfMissing(folder);

    QString storedId = fileNameFor(record.name());
    QString oldPath;
    // A non-empty oldPath marks a file that may have to be deleted at the end. When the name is
    // unchanged it stays empty and the file is overwritten in place. An original id that is no
    // plain file name is ignored, so it cannot cause a deletion elsewhere.
    if (originalId && *originalId != storedId && isPlainFileName(*originalId)) {
        oldPath = folder + u'/' + *originalId + QLatin1String(".json");
        if (!QFileInfo::exists(oldPath)) {
            oldPath.clear();
        } else if (fileNameFor(*originalId) == storedId) {
            // A file whose name only differs by sanitising (the default convention's) is the same
            // item under the same name: rewrite it rather than leave a twin behind.
            storedId = *originalId;
            oldPath.clear();
        }
    }
    // Another item's file is never written over: the item takes the first free "<name>_<n>".
    auto pathOf = [&](const QString &id) { return folder + u'/' + id + QLatin1String(".json"); };
    // A new record may overwrite nothing. A stored one may overwrite its own file, known by its id
    // or, where letter case is ignored, by being the same file as oldPath.
    auto othersFile = [&](const QString &id) {
        if (!QFileInfo::exists(pathOf(id))) return false;
        if (!originalId) return true;
        return id != *originalId && !(!oldPath.isEmpty() && sameFile(oldPath, pathOf(id)));
    };
    const QString base = storedId;
    // The item's own file ends the search too: an item stored as A_1 and named A, while another
    // item holds A.json, finds A taken and comes back to A_1.
    for (int n = 1; othersFile(storedId); ++n) storedId = base + u'_' + QString::number(n);
    const QString path = pathOf(storedId);
    // The new file first: when it cannot be written, the item keeps its old one.
    writeFileAtomically(path, storedJsonText(record.toJson()));
    // On a file system that ignores case, the old name may be the file just written.
    if (!oldPath.isEmpty() && !sameFile(oldPath, path)) removeFile(oldPath);
    return storedId;
}

// Leading dots become underscores one for one, so ..a turns into __a. Different names can end up
// the same here; the callers settle that by numbering.
template <class Record>
QString LibraryStorage<Record>::fileNameFor(const QString &name) {
    QString s = text::sanitizeNamePart(name);
    s.remove(QChar(0));
    qsizetype dots = 0;
    while (dots < s.size() && s.at(dots) == u'.') ++dots;
    s.replace(0, dots, QString(dots, u'_'));
    return s.isEmpty() ? QStringLiteral("Untitled") : s;
}

template <class Record>
QString LibraryStorage<Record>::saveImported(const Record &record,
                                             const std::optional<LibraryItemPlace> &replacing) const {
    const QString root = ensureRootDirectory();
    const QByteArray bytes = storedJsonText(record.toJson());
    if (replacing) {
        if (!isPlainFileName(replacing->id) || replacing->id.isEmpty())
            throw StateError(trc("LibraryStorage", "Not an item of the library: %1").arg(replacing->id));
        // A loaded item's folder path "" is the root itself.
        const QString folder = replacing->folderPath.isEmpty() ? root : folderFor(root, replacing->folderPath);
        writeFileAtomically(folder + u'/' + replacing->id + QLatin1String(".json"), bytes);
        return replacing->id;
    }
    // ensureRootDirectory has already made this folder. Unlike in save, no file counts as the
    // item's own: with A and A_1 present, the id becomes A_2.
    const QString folder = folderFor(root, QString());
    const QString base = fileNameFor(record.name());
    QString id = base;
    for (int n = 1; QFileInfo::exists(folder + u'/' + id + QLatin1String(".json")); ++n)
        id = base + u'_' + QString::number(n);
    writeFileAtomically(folder + u'/' + id + QLatin1String(".json"), bytes);
    return id;
}

template <class Record>
void LibraryStorage<Record>::remove(const QString &id, const QString &folderPath) const {
    const QString root = ensureRootDirectory();
    const QString folder = folderOfItem(root, id, folderPath);
    // Comes after the folder is settled, so a folder path outside the library throws even with an
    // id that is ignored here. A file already gone is no error.
    if (!isPlainFileName(id)) return;
    const QString path = folder + u'/' + id + QLatin1String(".json");
    if (QFileInfo::exists(path)) removeFile(path);
}

// The member bodies are in this source file, so a further record type needs its own instantiation
// here, or code using it fails to link.
template class LibraryStorage<MetadataTemplate>;
template class LibraryStorage<RenameConvention>;

TemplateStorageService::TemplateStorageService(std::shared_ptr<Directories> directories)
    : LibraryStorage(std::move(directories), QStringLiteral("metadata_templates")) {}

const QString RenameConventionStorageService::kDefaultFileName = QStringLiteral("Default Pattern.json");

RenameConvention RenameConventionStorageService::defaultConvention() {
    return RenameConvention(QStringLiteral("default-pattern"), QStringLiteral("Default Pattern"),
                            QStringLiteral("{year}-{month}-{day}_{sequence:3}_{metadata:author}"), true, QString());
}

RenameConvention RenameConventionStorageService::dateTakenConvention() {
    return RenameConvention(QStringLiteral("date-taken"), QStringLiteral("Date Taken"),
                            QStringLiteral("{taken:year}-{taken:month}-{taken:day}_{sequence:3}"), false, QString());
}

RenameConventionStorageService::RenameConventionStorageService(std::shared_ptr<Directories> directories)
    : LibraryStorage(std::move(directories), QStringLiteral("rename_conventions"),
                     SeedFile{kDefaultFileName, storedJsonText(defaultConvention().toJson())},
                     {SeedFile{QStringLiteral("Date Taken.json"), storedJsonText(dateTakenConvention().toJson())}}) {}
