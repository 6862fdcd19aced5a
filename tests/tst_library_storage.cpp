/*
 * Exercises the template and rename rule stores directly against real files. The calls are
 * synchronous, so a test lays out files, loads, saves or deletes, and at once compares the
 * returned records and the files left on disk. An item's id and folder come from its file's
 * location, not from the JSON, and the stores create a missing root, its "Default" folder and the
 * default rule as they go. init gives each test an empty place and new stores; the two full-disk
 * tests build their own store on a small disk instead.
 */
#include "platform/errors.h"
#include "services/library/library_storage.h"
#include "support/test_support.h"

#include <sys/stat.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>

using testing::readFile;
using testing::writeFile;

namespace {

// Compared byte for byte, so key order, the two-space indent and the missing final line break all
// count. Changing the writer's format or the default pattern means changing this text too.
const QByteArray kDefaultConventionBytes =
    "{\n"
    "  \"name\": \"Default Pattern\",\n"
    "  \"isFavorite\": true,\n"
    "  \"pattern\": \"{year}-{month}-{day}_{sequence:3}_{metadata:author}\"\n"
    "}";

// Built without id or folder, as neither is written to the file. Comparing a file with this text
// later shows whether it was touched.
QByteArray templateFile(const QString &name, bool favorite = false) {
    return storedJsonText(MetadataTemplate({}, name, favorite, {}, {}).toJson());
}

// Every file below root, relative and sorted.
QStringList filesUnder(const QString &root) {
    QStringList out;
    // Hidden and System entries are included so that leftovers such as temporary files would show
    // up in a comparison. Linked folders are not entered, and a missing root gives an empty list.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) out << QDir(root).relativeFilePath(it.next());
    // Plain sorting by character code, which the expected lists must follow: "Trip.json" comes
    // before "Trip_1.json" because the dot sorts before the underscore.
    out.sort();
    return out;
}

QStringList namesOf(const std::vector<MetadataTemplate> &items) {
    QStringList out;
    for (const auto &t : items) out << t.name();
    return out;
}

}  // namespace

// Holds one store of each kind over the same documents folder, so both libraries lie side by side
// and a test can use either without further setup.
class LibraryStorageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    QString documents;
    std::shared_ptr<TemplateStorageService> templates;
    std::shared_ptr<RenameConventionStorageService> conventions;

    QString templateRoot() const { return documents + "/metadata_templates"; }
    QString conventionRoot() const { return documents + "/rename_conventions"; }

private Q_SLOTS:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        // Only a path: the folder is not created here, so the first call of a store meets a
        // missing library.
        documents = dir->filePath("Documents");
        auto directories = fixedDirectories(documents, dir->filePath("support"));
        templates = std::make_shared<TemplateStorageService>(directories);
        conventions = std::make_shared<RenameConventionStorageService>(directories);
    }

    void freshLibraries() {
        // This load is also what creates the root and its Default folder, which the next checks
        // look at.
        QVERIFY(templates->loadAllTemplates().empty());
        // Hidden entries are listed too, so a marker file beside Default would fail the test.
        QCOMPARE(QDir(templateRoot()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"Default"});
        QVERIFY(QDir(templateRoot() + "/Default").isEmpty());
        const TemplateFolderNode defaultNode{"Default", "Default", {}};
        // The root node has the folder's own name but an empty path, since the paths of nodes are
        // relative to the root.
        QCOMPARE(templates->loadFolderTree(), (TemplateFolderNode{"metadata_templates", "", {defaultNode}}));

        const auto loaded = conventions->loadAllConventions();
        // Loading the missing rule library has just written both ready files.
        QCOMPARE(readFile(conventionRoot() + "/Default/Default Pattern.json"), kDefaultConventionBytes);
        QCOMPARE(filesUnder(conventionRoot()),
                 (QStringList{"Default/Date Taken.json", "Default/Default Pattern.json"}));
        QCOMPARE(loaded.size(), size_t(2));
        // The id keeps its space because it is the file's base name. The rule comes first as a
        // favourite, though "Date Taken" is earlier in the alphabet.
        QCOMPARE(loaded[0], RenameConvention("Default Pattern", "Default Pattern",
                                             "{year}-{month}-{day}_{sequence:3}_{metadata:author}", true, "Default"));
        QCOMPARE(loaded[1], RenameConvention("Date Taken", "Date Taken",
                                             "{taken:year}-{taken:month}-{taken:day}_{sequence:3}", false, "Default"));

        // The ready rule comes once: deleted, it stays deleted; the default one comes back.
        conventions->deleteConvention("Date Taken", "Default");
        conventions->deleteConvention("Default Pattern", "Default");
        // One rule is left of the two deleted: this load writes "Default Pattern" again but not
        // "Date Taken".
        QCOMPARE(conventions->loadAllConventions().size(), size_t(1));
        QCOMPARE(filesUnder(conventionRoot()), QStringList{"Default/Default Pattern.json"});
    }

    void rootAndDefaultAreMadeAgainWhenRemoved() {
        conventions->loadAllConventions();
        QVERIFY(QDir(conventionRoot()).removeRecursively());
        // Reading the folder tree alone is enough to bring back the root, the Default folder and
        // the default rule.
        conventions->loadFolderTree();
        QCOMPARE(readFile(conventionRoot() + "/Default/Default Pattern.json"), kDefaultConventionBytes);

        templates->saveTemplate(MetadataTemplate("A", "A", false, "", {}), std::nullopt, "");
        QVERIFY(QDir(templateRoot() + "/Default").removeRecursively());
        // Neither the item nor the Clients folder exists, so the delete has nothing to remove, yet
        // it still makes the missing Default folder again.
        templates->deleteTemplate("nothing", "Clients");
        QVERIFY(QDir(templateRoot() + "/Default").exists());
    }

    // Each row places one file and names the id and folder expected from its path. For
    // "Clients/2024/Acme_Portrait.json" the id is "Acme_Portrait" and the folder "Clients/2024"; a
    // file in the root has an empty folder.
    void idsAndFoldersComeFromTheFileLocation_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("folderPath");
        QTest::newRow("root, upper-case extension") << "Portrait.JSON"
                                                    << "Portrait"
                                                    << "";
        QTest::newRow("Default") << "Default/Trip.json"
                                 << "Trip"
                                 << "Default";
        QTest::newRow("nested") << "Clients/2024/Acme_Portrait.json"
                                << "Acme_Portrait"
                                << "Clients/2024";
        QTest::newRow("last extension only") << "a.b.json"
                                             << "a.b"
                                             << "";
        QTest::newRow("unicode and spaces") << "Été 2024/Café Noir.json"
                                            << "Café Noir"
                                            << "Été 2024";
        QTest::newRow("hidden folder") << ".archive/x.json"
                                       << "x"
                                       << ".archive";
    }
    void idsAndFoldersComeFromTheFileLocation() {
        QFETCH(QString, file);
        QFETCH(QString, id);
        QFETCH(QString, folderPath);
        // The file claims another id and folder, and both must be ignored. Its name has outer
        // spaces that must be kept, and the missing favourite mark has to load as false.
        writeFile(
            templateRoot() + "/" + file,
            R"({"id": "from-file", "folderPath": "elsewhere", "name": " Spaced ", "fields": {"XMP.Title": "T"}})");
        const auto loaded = templates->loadAllTemplates();
        QCOMPARE(loaded.size(), size_t(1));
        QCOMPARE(loaded[0], MetadataTemplate(id, " Spaced ", false, folderPath, {{"XMP.Title", "T"}}));
    }

    // Each bad file has one defect, so a newly accepted name in the result points to the check
    // that was lost. One bad file must neither stop the load nor hide the good ones.
    void unreadableFilesAreSkippedSilently() {
        const QString root = templateRoot();
        writeFile(root + "/Default/Good.json", templateFile("Good"));
        writeFile(root + "/Default/corrupt.json", "{\"name\": \"Broken\", ");
        // The byte E9 is "é" in Latin-1 but is not valid UTF-8 at this place.
        writeFile(root + "/Default/latin1.json", "{\"name\": \"Caf\xe9\", \"fields\": {}}");
        writeFile(root + "/Default/list.json", "[{\"name\": \"List\", \"fields\": {}}]");
        writeFile(root + "/Default/empty.json", "");
        writeFile(root + "/Default/no-name.json", "{\"fields\": {}}");
        writeFile(root + "/Default/no-fields.json", "{\"name\": \"NoFields\"}");
        writeFile(root + "/Default/null-fields.json", "{\"name\": \"NullFields\", \"fields\": null}");
        // Field values have to be strings; the number 100 is not converted but makes the whole
        // file unreadable.
        writeFile(root + "/Default/number-field.json", "{\"name\": \"Num\", \"fields\": {\"EXIF.ISO\": 100}}");
        // A quoted "true" is a string, not a boolean, and is not taken as one.
        writeFile(root + "/Default/quoted-bool.json",
                  "{\"name\": \"Quoted\", \"isFavorite\": \"true\", \"fields\": {}}");
        writeFile(root + "/Default/notes.txt", templateFile("Text file"));
        // A folder whose name ends in ".json" is entered like any other folder and not read as an
        // item, so Inner is found.
        QDir().mkpath(root + "/folder.json");
        writeFile(root + "/folder.json/Inner.json", templateFile("Inner"));
        // A pipe would block a reader forever; it is not a stored file.
        QCOMPARE(::mkfifo(QFile::encodeName(root + "/Default/pipe.json").constData(), 0600), 0);

        QCOMPARE(namesOf(templates->loadAllTemplates()), (QStringList{"Good", "Inner"}));
    }

    void linksAreFollowedButNeverInCircles() {
        // Lies outside the library, so its item can be reached only through the link made below.
        QTemporaryDir shared;
        writeFile(shared.filePath("Shared.json"), templateFile("Shared"));
        writeFile(templateRoot() + "/Clients/Own.json", templateFile("Own"));
        QVERIFY(QFile::link(shared.path(), templateRoot() + "/Linked"));
        // Points from inside Clients back to the root. Followed blindly, it would lead to
        // Clients/up/Clients/up and so on without end.
        QVERIFY(QFile::link(templateRoot(), templateRoot() + "/Clients/up"));

        const auto loaded = templates->loadAllTemplates();
        // Own is listed once, although the link "up" offers a second way to it.
        QCOMPARE(namesOf(loaded), (QStringList{"Own", "Shared"}));
        // The folder path uses the link's name inside the library, not the place the link points
        // to.
        QCOMPARE(loaded[1].folderPath(), QString("Linked"));
        const auto tree = templates->loadFolderTree();
        QCOMPARE(tree.children.size(), size_t(3));  // Clients (without "up"), Default, Linked
        QVERIFY(tree.children[0].children.empty());
    }

    void sortOrder() {
        for (const auto &[name, favorite] : std::vector<std::pair<QString, bool>>{
                 {"cherry", false}, {"apple", false}, {"zebra", true}, {"Banana", false}, {"Mango", true}})
            writeFile(templateRoot() + "/Default/" + name + ".json", templateFile(name, favorite));
        // Favourites come first, then the others, each group sorted without regard to case. By
        // character code Banana would come before apple.
        QCOMPARE(namesOf(templates->loadAllTemplates()), (QStringList{"Mango", "zebra", "apple", "Banana", "cherry"}));
    }

    void folderTreeOrder() {
        for (const QString folder : {"b", "A/z", "A/Y", "Default"}) QDir().mkpath(templateRoot() + "/" + folder);
        writeFile(templateRoot() + "/A/file.json", templateFile("NotANode"));
        // Folders sort without regard to case at both levels, so b comes before Default, which has
        // no special place. The file in A adds no node.
        const TemplateFolderNode expected{
            "metadata_templates",
            "",
            {{"A", "A", {{"Y", "A/Y", {}}, {"z", "A/z", {}}}}, {"b", "b", {}}, {"Default", "Default", {}}}};
        QCOMPARE(templates->loadFolderTree(), expected);
    }

    void savedFileIsTheStoredJson() {
        // The id "ignored" and the folder "Clients" in the record have no effect: the name gives
        // the file name and the folder argument gives the place.
        const MetadataTemplate item("ignored", "Client shoot: Day 2", true, "Clients",
                                    {{"XMP.Title", "Été"}, {"IPTC.Keywords", "a, b"}, {"EXIF.ISO", ""}});
        // The colon and each space become an underscore, so ": " gives two in a row. The name
        // inside the file keeps its own characters.
        QCOMPARE(templates->saveTemplate(item, std::nullopt, "Clients/2024"), QString("Client_shoot__Day_2"));
        // Fields stay in the order given, not sorted, an empty value is kept, and "É" is written
        // as UTF-8 rather than as an escape.
        QCOMPARE(readFile(templateRoot() + "/Clients/2024/Client_shoot__Day_2.json"),
                 QByteArray("{\n"
                            "  \"name\": \"Client shoot: Day 2\",\n"
                            "  \"isFavorite\": true,\n"
                            "  \"fields\": {\n"
                            "    \"XMP.Title\": \"Été\",\n"
                            "    \"IPTC.Keywords\": \"a, b\",\n"
                            "    \"EXIF.ISO\": \"\"\n"
                            "  }\n"
                            "}"));
        // An empty folder argument means Default for a new item, and an item without fields is
        // still written with an empty object, which a load requires.
        templates->saveTemplate(MetadataTemplate("x", "Empty", false, "", {}), std::nullopt, "");
        QCOMPARE(readFile(templateRoot() + "/Default/Empty.json"),
                 QByteArray("{\n  \"name\": \"Empty\",\n  \"isFavorite\": false,\n  \"fields\": {}\n}"));
    }

    // Each row lists the files before, the save, and all files after it. The original id is looked
    // up in the target folder: if found, that file is rewritten or replaced by the new name; if
    // not, the item is saved as a new one.
    void saveWithOriginalId_data() {
        QTest::addColumn<QStringList>("existing");  // files below the root, each holding its base name
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("originalId");  // "-" for a new item
        QTest::addColumn<QString>("folderPath");
        QTest::addColumn<QString>("storedId");
        QTest::addColumn<QStringList>("after");

        QTest::newRow("new item") << QStringList{} << "My Trip"
                                  << "-"
                                  << ""
                                  << "My_Trip" << QStringList{"Default/My_Trip.json"};
        // My_Trip and My_Trip_1 are both taken, so the number goes up until My_Trip_2 is free.
        QTest::newRow("another item's file name is never written over")
            << QStringList{"Default/My_Trip.json", "Default/My_Trip_1.json"} << "My_Trip"
            << "-"
            << ""
            << "My_Trip_2" << QStringList{"Default/My_Trip.json", "Default/My_Trip_1.json", "Default/My_Trip_2.json"};
        // Trip.json belongs to another item, so the renamed one becomes Trip_1, and Old.json, its
        // former file, goes.
        QTest::newRow("renamed onto another item's file")
            << QStringList{"Default/Trip.json", "Default/Old.json"} << "Trip"
            << "Old"
            << "Default"
            << "Trip_1" << QStringList{"Default/Trip.json", "Default/Trip_1.json"};
        QTest::newRow("new item never removes") << QStringList{"Default/Old.json"} << "New"
                                                << "-"
                                                << ""
                                                << "New" << QStringList{"Default/New.json", "Default/Old.json"};
        QTest::newRow("rename removes the old file") << QStringList{"Default/Portrait.json"} << "Portrait 2"
                                                     << "Portrait"
                                                     << "Default"
                                                     << "Portrait_2" << QStringList{"Default/Portrait_2.json"};
        QTest::newRow("unchanged name rewrites in place") << QStringList{"Clients/Portrait.json"} << "Portrait"
                                                          << "Portrait"
                                                          << "Clients"
                                                          << "Portrait" << QStringList{"Clients/Portrait.json"};
        QTest::newRow("old file looked for in the target folder only")
            << QStringList{"Clients/Portrait.json"} << "Portrait 2"
            << "Portrait"
            << ""
            << "Portrait_2" << QStringList{"Clients/Portrait.json", "Default/Portrait_2.json"};
        // An empty folder argument also stands for items lying in the root. Since the original is
        // found there, it stays there and is not moved to Default.
        QTest::newRow("root file is saved where it is") << QStringList{"Portrait.json"} << "Portrait"
                                                        << "Portrait"
                                                        << ""
                                                        << "Portrait" << QStringList{"Portrait.json"};
        // Portrait exists in the root and in Default; with an empty folder the root file counts as
        // the original and the one in Default is left alone.
        QTest::newRow("root file renamed in the root")
            << QStringList{"Portrait.json", "Default/Portrait.json"} << "Studio"
            << "Portrait"
            << ""
            << "Studio" << QStringList{"Default/Portrait.json", "Studio.json"};
        // The old and new names differ only in case, and exactly one file, with the new spelling,
        // must remain.
        QTest::newRow("case-only rename") << QStringList{"Default/portrait.json"} << "Portrait"
                                          << "portrait"
                                          << ""
                                          << "Portrait" << QStringList{"Default/Portrait.json"};
        // A new item of this name would get My_Rule.json. As the name is unchanged, the original
        // keeps the file name it has.
        QTest::newRow("hand-named file, same name: rewritten in place")
            << QStringList{"Default/My Rule.json"} << "My Rule"
            << "My Rule"
            << ""
            << "My Rule" << QStringList{"Default/My Rule.json"};
        QTest::newRow("hand-named file, new name: removed") << QStringList{"Default/My Rule.json"} << "Other"
                                                            << "My Rule"
                                                            << ""
                                                            << "Other" << QStringList{"Default/Other.json"};
        // No original lies in the root or Default, so this is a new item and gets the made-up file
        // name with an underscore.
        QTest::newRow("hand-named file elsewhere is not the original")
            << QStringList{"Clients/My Rule.json"} << "My Rule"
            << "My Rule"
            << ""
            << "My_Rule" << QStringList{"Clients/My Rule.json", "Default/My_Rule.json"};
        // Taken as a path from Default, this id would reach the file in Clients and remove it. It
        // matches no original, so a new item is saved.
        QTest::newRow("an id never reaches another folder")
            << QStringList{"Clients/Portrait.json"} << "X"
            << "../Clients/Portrait"
            << ""
            << "X" << QStringList{"Clients/Portrait.json", "Default/X.json"};
    }
    void saveWithOriginalId() {
        QFETCH(QStringList, existing);
        QFETCH(QString, name);
        QFETCH(QString, originalId);
        QFETCH(QString, folderPath);
        QFETCH(QString, storedId);
        QFETCH(QStringList, after);
        for (const QString &file : existing)
            writeFile(templateRoot() + "/" + file, templateFile(QFileInfo(file).completeBaseName()));

        // The record's own id is "-" for new items, which does no harm: the id is not written, and
        // the save is guided by the separate argument.
        const MetadataTemplate item(originalId, name, false, folderPath, {{"XMP.Title", "new"}});
        const auto original = originalId == "-" ? std::nullopt : std::optional<QString>(originalId);
        QCOMPARE(templates->saveTemplate(item, original, folderPath), storedId);

        QCOMPARE(filesUnder(templateRoot()), after);
        // An empty folder argument can end in two places. For "Studio" the expected list has
        // "Studio.json" without a folder, so the root is read; for "My_Trip" it has not, so
        // Default is read.
        const QString folder =
            folderPath.isEmpty() ? (after.contains(storedId + ".json") ? "." : "Default") : folderPath;
        // The rewritten item must hold the new field, which tells it apart from the file laid down
        // before the save.
        QCOMPARE(readFile(templateRoot() + "/" + folder + "/" + storedId + ".json"), storedJsonText(item.toJson()));
        // Every other item is as it was.
        for (const QString &file : existing)
            if (after.contains(file) && QFileInfo(file).completeBaseName() != storedId)
                QCOMPARE(readFile(templateRoot() + "/" + file), templateFile(QFileInfo(file).completeBaseName()));
    }

    void defaultConventionKeepsItsFileWhenEdited() {
        // The first call on a missing library writes the ready rules, then removes this one, so
        // "Default Pattern" is the only file left to follow.
        conventions->deleteConvention("Date Taken", "Default");
        const auto defaults = conventions->loadAllConventions();
        const auto unfavourite = defaults[0].copyWith({.isFavorite = false});
        QCOMPARE(conventions->saveConvention(unfavourite, defaults[0].id(), defaults[0].folderPath()),
                 QString("Default Pattern"));

        const auto loaded = conventions->loadAllConventions();
        QCOMPARE(filesUnder(conventionRoot()), QStringList{"Default/Default Pattern.json"});
        QCOMPARE(loaded.size(), size_t(1));
        // The edit survives another load: the default rule is written when its file is missing,
        // not when its content differs.
        QCOMPARE(loaded[0], unfavourite);
        QCOMPARE(readFile(conventionRoot() + "/Default/Default Pattern.json"), storedJsonText(unfavourite.toJson()));
    }

    void defaultConventionComesBackWhenRenamedOrDeleted() {
        conventions->deleteConvention("Date Taken", "Default");
        const auto defaults = conventions->loadAllConventions();
        const auto renamed = RenameConvention(defaults[0].id(), "My Rule", "{name}", true, "Default");
        conventions->saveConvention(renamed, defaults[0].id(), "Default");
        // The rename removed the old default file, and the save did not write a new one. That
        // happens at the next load.
        QCOMPARE(filesUnder(conventionRoot()), QStringList{"Default/My_Rule.json"});
        QStringList names;
        for (const auto &c : conventions->loadAllConventions()) names << c.name();
        // Both rules are favourites, so their names alone decide the order.
        QCOMPARE(names, (QStringList{"Default Pattern", "My Rule"}));

        conventions->deleteConvention("Default Pattern", "Default");
        // Checked before the next load, which would already have brought the file back.
        QVERIFY(!QFile::exists(conventionRoot() + "/Default/Default Pattern.json"));
        QCOMPARE(conventions->loadAllConventions().size(), size_t(2));
        QCOMPARE(readFile(conventionRoot() + "/Default/Default Pattern.json"), kDefaultConventionBytes);
    }

    void handEditedDefaultIsNeverRewritten() {
        // With only a name in the file, the other values take their fallbacks: no favourite mark,
        // and a pattern without the author part that the ready default rule has.
        const QByteArray mine = "{\"name\": \"Mine\"}";
        writeFile(conventionRoot() + "/Default/Default Pattern.json", mine);
        const auto loaded = conventions->loadAllConventions();
        // One item, so "Date Taken" is not added to a library that already has files of its own.
        QCOMPARE(loaded.size(), size_t(1));
        QCOMPARE(loaded[0],
                 RenameConvention("Default Pattern", "Mine", "{year}-{month}-{day}_{sequence:3}", false, "Default"));
        // Saving another rule also readies the library first, and that step must leave the
        // hand-edited bytes alone too.
        conventions->saveConvention(RenameConvention("x", "Other", "{name}", false, ""), std::nullopt, "");
        QCOMPARE(readFile(conventionRoot() + "/Default/Default Pattern.json"), mine);
    }

    void deleteLooksInTheGivenFolderOnly() {
        for (const QString file : {"Portrait.json", "Clients/Portrait.json", "Default/Keep.json"})
            writeFile(templateRoot() + "/" + file, templateFile("x"));
        templates->deleteTemplate("Missing", "Clients");          // nothing to do
        // Taken as a path from Clients, this id would delete Default/Keep.json.
        templates->deleteTemplate("../Default/Keep", "Clients");  // an id is a file name, never a path
        QCOMPARE(filesUnder(templateRoot()),
                 (QStringList{"Clients/Portrait.json", "Default/Keep.json", "Portrait.json"}));
        templates->deleteTemplate("Portrait", "Clients");
        QCOMPARE(filesUnder(templateRoot()), (QStringList{"Default/Keep.json", "Portrait.json"}));
        templates->deleteTemplate("Portrait", "");  // an item of the root, as loaded
        QCOMPARE(filesUnder(templateRoot()), (QStringList{"Default/Keep.json"}));
    }

    // A full disk fails the save and leaves every item as it was: an edit, a favourite mark, a
    // new name (whose old file goes only once the new one is written).
    void aFullDiskKeepsEveryItemAsItWas() {
        testing::FullDisk disk;
        // Its own store on the small disk, so that filling it up does not affect the folder the
        // other tests write to.
        TemplateStorageService storage(fixedDirectories(disk.path(), disk.path() + "/support"));
        const MetadataTemplate item("Trip", "Trip", false, "", {{"XMP.Title", "Harbour"}});
        // Saved while there is still room, so the failing saves below have an existing file they
        // could damage.
        QCOMPARE(storage.saveTemplate(item, std::nullopt, ""), QString("Trip"));
        const QString folder = disk.path() + "/metadata_templates/Default";
        const QByteArray before = readFile(folder + "/Trip.json");
        disk.fill();
        // The three changes are a much longer field value, a new favourite mark, and a new name
        // that needs a second file.
        const std::vector<MetadataTemplate> changes{
            MetadataTemplate("Trip", "Trip", false, "", {{"XMP.Title", QString(4096, 'x')}}),
            item.copyWith({.isFavorite = true}), item.copyWith({.name = QString("Trip 2")})};
        for (const MetadataTemplate &changed : changes) {
            try {
                storage.saveTemplate(changed, QString("Trip"), "");
                QFAIL("the save did not fail");
            } catch (const IoError &e) {
                // Only the folder is compared, because the file named in the message differs:
                // Trip.json for two of the changes, another name for the third.
                QVERIFY2(errorText(e).startsWith("Could not write " + folder + "/"), e.what());
            }
        }
        disk.free();
        QCOMPARE(readFile(folder + "/Trip.json"), before);
        // filesUnder lists hidden files as well, so a half-written or temporary file left by a
        // failed save would be found here.
        QCOMPARE(filesUnder(folder), QStringList{"Trip.json"});
    }

    // The default rule that cannot be written (a full disk, a read-only folder) is a warning: the
    // library still lists, and the rule is written once it can be.
    void defaultRuleThatCannotBeWrittenIsNoStop() {
        testing::FullDisk disk;
        RenameConventionStorageService storage(fixedDirectories(disk.path(), disk.path() + "/support"));
        // Written before the disk is filled. The library therefore exists but lacks its default
        // rule, which the load will try to write.
        writeFile(disk.path() + "/rename_conventions/Default/Other.json", R"({"name": "Other", "pattern": "{title}"})");
        disk.fill();
        // Must come before the load. The test also fails if this warning never appears, so the
        // message is required and not merely tolerated.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^warning: Could not write .*Default Pattern.json: "));
        const auto items = storage.loadAllConventions();
        QCOMPARE(items.size(), size_t(1));
        QCOMPARE(items.front().name(), QString("Other"));
        disk.free();
        // With room again the same store writes the default rule, giving two items: Other and
        // "Default Pattern".
        QCOMPARE(storage.loadAllConventions().size(), size_t(2));
    }

    // File names made from item names: never hidden, never empty, no NUL; names themselves kept.
    void fileNamesFromAnyName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::newRow("dot") << "."
                             << "_.json";
        // Both dots are replaced, not just the first, giving two underscores.
        QTest::newRow("dot dot") << ".."
                                 << "__.json";
        QTest::newRow("hidden") << ".trip"
                                << "_trip.json";
        QTest::newRow("empty") << ""
                               << "Untitled.json";
        // Three spaces give "Untitled" and not three underscores: a blank name counts as empty.
        QTest::newRow("blank") << "   "
                               << "Untitled.json";
        // The NUL is dropped, not replaced by an underscore. The name is put together from parts
        // because a plain string literal would end at the NUL.
        QTest::newRow("NUL") << QString("a") + QChar(0) + "b"
                             << "ab.json";
        QTest::newRow("plain") << "My Trip"
                               << "My_Trip.json";
    }
    void fileNamesFromAnyName() {
        QFETCH(QString, name);
        QFETCH(QString, file);
        const QString id = templates->saveTemplate(MetadataTemplate({}, name, false, {}, {}), std::nullopt, "");
        QCOMPARE(id + ".json", file);
        QCOMPARE(filesUnder(templateRoot() + "/Default"), QStringList{file});
        // The item keeps the name exactly as given, even when it is empty or has a NUL, and only
        // the file name is changed.
        QCOMPARE(templates->loadAllTemplates().front().name(), name);
    }

    // An import never writes over another item's file: a new one takes a free file name, a
    // replacement the file of the item it replaces.
    void importedItemsKeepToTheirOwnFiles() {
        // The file is called Trip but its item is called Holiday, so a match by file name alone
        // would replace the wrong item.
        writeFile(templateRoot() + "/Default/Trip.json", templateFile("Holiday"));
        writeFile(templateRoot() + "/Work/Trip.json", templateFile("Trip"));
        writeFile(templateRoot() + "/Root.json", templateFile("Root"));
        const MetadataTemplate trip({}, "Trip", false, {}, {{"XMP.Title", "imported"}});
        // Without an item to replace, the import goes to Default, where Trip.json is taken, and so
        // gets Trip_1.
        QCOMPARE(templates->saveImported(trip, std::nullopt), QString("Trip_1"));
        // The place names the item in Work, so that file is rewritten although Default has a
        // Trip.json as well.
        QCOMPARE(templates->saveImported(trip, LibraryItemPlace{"Trip", "Work"}), QString("Trip"));
        // The imported name differs from the old one in case, but a replacement keeps the file of
        // the item it replaces, here Root.json in the root.
        QCOMPARE(templates->saveImported(MetadataTemplate({}, "root", false, {}, {}), LibraryItemPlace{"Root", ""}),
                 QString("Root"));
        QCOMPARE(readFile(templateRoot() + "/Default/Trip.json"), templateFile("Holiday"));
        QVERIFY(readFile(templateRoot() + "/Work/Trip.json").contains("imported"));
        QVERIFY(readFile(templateRoot() + "/Default/Trip_1.json").contains("imported"));
        QVERIFY(readFile(templateRoot() + "/Root.json").contains("\"root\""));
        QCOMPARE(filesUnder(templateRoot()),
                 (QStringList{"Default/Trip.json", "Default/Trip_1.json", "Root.json", "Work/Trip.json"}));
        // Unlike saveTemplate, which treats an original id with a path in it as not found,
        // saveImported refuses such a place with an error.
        QVERIFY_THROWS_EXCEPTION(StateError, templates->saveImported(trip, LibraryItemPlace{"../Trip", "Work"}));
    }

    void failuresReachTheCaller() {
        const MetadataTemplate item("A", "A", false, "", {});
        // Three ways out of the library: up from the root, an absolute path, and down into a
        // folder and then further up than it went.
        for (const QString folder : {"../outside", "/tmp/abs", "a/../../outside"}) {
            QVERIFY_THROWS_EXCEPTION(StateError, templates->saveTemplate(item, std::nullopt, folder));
            QVERIFY_THROWS_EXCEPTION(StateError, templates->deleteTemplate("A", folder));
        }
        // No "outside" folder was made. The rule library is missing as well, since no call has
        // used that store yet.
        QCOMPARE(QDir(documents).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"metadata_templates"});

        // A file where a folder belongs.
        writeFile(templateRoot() + "/Clients", "not a folder");
        // Clients is a plain file, so Clients/2024 cannot be created. The path itself is allowed,
        // hence an IoError from the disk and not the StateError of a refused folder.
        QVERIFY_THROWS_EXCEPTION(IoError, templates->saveTemplate(item, std::nullopt, "Clients/2024"));
        writeFile(conventionRoot(), "not a folder");
        try {
            // A root that cannot be created stops the load with an error, while a default rule
            // that cannot be written gives just a warning.
            conventions->loadAllConventions();
            QFAIL("no error");
        } catch (const IoError &e) {
            QVERIFY2(errorText(e).startsWith("Could not create folder " + conventionRoot()), e.what());
        }
    }
};

BRANTLOW_TEST_MAIN(LibraryStorageTest)
#include "tst_library_storage.moc"
