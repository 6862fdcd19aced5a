/*
 * Runs the catalog, template and rename controllers over real files in a temporary folder. A
 * controller begins its first load when the registry makes it, so files a test wants in that load
 * are written before the first get, and settle waits for the load to end before states are
 * compared. Saves, deletes and refreshes are coroutines driven to their end by QCoro::waitFor:
 * their results are read from state(), and failureOf turns what they throw into text. Each test
 * gets its own folder, platform and registry from init.
 */
#include "features/library/application/library_catalog_controller.h"
#include "features/rename/application/rename_library_controller.h"
#include "features/templates/application/template_library_controller.h"
#include "platform/errors.h"
#include "services/library/import_export_service.h"
#include "services/library/library_storage.h"
#include "state/providers.h"
#include "support/test_support.h"
#include "utils/background.h"

#include <QDir>
#include <QSignalSpy>
#include <QThreadPool>

using testing::readFile;
using testing::writeFile;

namespace {

// False means the load was still running after 20 seconds, so callers wrap the call in QVERIFY.
// The wait runs the event loop, which a load needs to deliver its result.
template <class Controller>
bool settle(Controller &c) {
    return QTest::qWaitFor([&] { return !c.state().isLoading; }, 20000);
}

// The text of what the task threw, or "" when it did not throw.
template <class T>
QCoro::Task<QString> failureOf(QCoro::Task<T> task) {
    // Only exceptions derived from std::exception become text; anything else passes on to the
    // awaiting caller. The task's own result is dropped.
    try {
        co_await task;
    } catch (const std::exception &e) {
        co_return errorText(e);
    }
    co_return QString();
}

// Keeps the order of the items, so comparing two lists of names checks the sorting as well as the
// content.
template <class Record>
QStringList namesOf(const std::vector<Record> &items) {
    QStringList out;
    for (const auto &item : items) out << item.name();
    return out;
}

// The id and folder stay empty because the stored text has neither; a load takes both from where
// the file lies.
QByteArray templateFile(const QString &name, bool favorite = false) {
    return storedJsonText(MetadataTemplate({}, name, favorite, {}, {}).toJson());
}

}  // namespace

class LibraryControllersTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<testing::TestPlatform> platform;
    std::unique_ptr<Registry> registry;

    QString templateRoot() const { return platform->documents + "/metadata_templates"; }
    QString conventionRoot() const { return platform->documents + "/rename_conventions"; }

    // Turns a library root into a plain file, so that every load fails; returns the undo.
    std::function<void()> blockRoot(const QString &root) {
        // The stored items are deleted along with the folder, and the undo removes just the
        // blocking file. A load after the undo therefore starts from a missing library, not from
        // the old items.
        QDir(root).removeRecursively();
        writeFile(root, "not a folder");
        return [root] { QFile::remove(root); };
    }

    // A failing refresh keeps the items and tree and sets the error; the next good one clears it.
    template <class Controller, class Items>
    void checkFailingRefresh(Controller &c, const QString &root, const QString &prefix, Items items) {
        QVERIFY(settle(c));
        // A copy, not a reference, so the refreshes below cannot change what they are compared
        // with.
        const auto before = c.state();
        // With an empty list the later comparison of names would pass even if the refresh had
        // dropped everything.
        QVERIFY(!items(before).empty());
        const auto unblock = blockRoot(root);
        QCoro::waitFor(c.refresh());
        QVERIFY(!c.state().isLoading);
        QVERIFY2(
            c.state().errorMessage && c.state().errorMessage->startsWith(prefix + "Could not create folder " + root),
            qPrintable(c.state().errorMessage.value_or("none")));
        QCOMPARE(namesOf(items(c.state())), namesOf(items(before)));

        unblock();
        // Only the error and the loading mark are checked from here on: blockRoot deleted the
        // files, so the names need not match the earlier ones.
        QCoro::waitFor(c.refresh());
        QVERIFY(!c.state().errorMessage);
        QVERIFY(!c.state().isLoading);
    }

private Q_SLOTS:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        platform = std::make_unique<testing::TestPlatform>(dir->path());
        registry = std::make_unique<Registry>(platform->platform);
    }
    void cleanup() {
        // The registry goes first, then background work it had started is waited for. The folder
        // is still there meanwhile, as dir is replaced only by the next init.
        registry.reset();
        waitForBackgroundWork();
    }

    void registryMakesEachEntryOnce() {
        // Compares the shared pointers themselves, so two equal but separate services would fail.
        // The controllers below are compared by address for the same reason.
        QCOMPARE(registry->shared(templateStorageServiceProvider), registry->shared(templateStorageServiceProvider));
        QCOMPARE(registry->shared(importExportServiceProvider), registry->shared(importExportServiceProvider));
        auto &catalog = registry->get(libraryCatalogControllerProvider);
        auto &templates = registry->get(templateLibraryControllerProvider);
        auto &rules = registry->get(renameLibraryControllerProvider);
        QCOMPARE(&catalog, &registry->get(libraryCatalogControllerProvider));
        QCOMPARE(&templates, &registry->get(templateLibraryControllerProvider));
        QCOMPARE(&rules, &registry->get(renameLibraryControllerProvider));
        QVERIFY(settle(catalog) && settle(templates) && settle(rules));

        // The queued answer comes back from chooseImportFiles only if the registry built the
        // service on this platform's dialogs.
        platform->dialogs->openAnswers.push_back({"/tmp/a.json"});
        QCOMPARE(registry->get(importExportServiceProvider).chooseImportFiles(), QStringList{"/tmp/a.json"});
    }

    void controllersLoadAtConstruction() {
        writeFile(templateRoot() + "/Clients/Portrait.json", templateFile("Portrait"));
        writeFile(templateRoot() + "/Default/Wedding.json", templateFile("Wedding", true));

        auto &catalog = registry->get(libraryCatalogControllerProvider);
        auto &templates = registry->get(templateLibraryControllerProvider);
        // Nothing has run the event loop since the two controllers were made, so the result of the
        // first load cannot have reached their states yet.
        QVERIFY(catalog.state().isLoading && catalog.state().templates.empty());
        QVERIFY(templates.state().isLoading && !templates.state().folderTree);
        QVERIFY(settle(catalog) && settle(templates));

        // Wedding is a favourite and so precedes Portrait, against the alphabet. No rule files
        // were written here: the load itself makes the two conventions, with the favourite
        // "Default Pattern" first.
        QCOMPARE(namesOf(catalog.state().templates), (QStringList{"Wedding", "Portrait"}));
        QCOMPARE(namesOf(catalog.state().conventions), (QStringList{"Default Pattern", "Date Taken"}));
        QVERIFY(!catalog.state().errorMessage);

        const auto &s = templates.state();
        QCOMPARE(namesOf(s.templates), (QStringList{"Wedding", "Portrait"}));
        QCOMPARE(s.templates[1].folderPath(), QString("Clients"));
        QVERIFY(s.folderTree);
        // The two children are Clients and Default, one for each folder written above.
        QCOMPARE(s.folderTree->children.size(), size_t(2));
        QCOMPARE(s.folderTree->children[0].relativePath, QString("Clients"));
        QCOMPARE(s.selectedFolderPath, QString());
    }

    void failingRefreshKeepsWhatWasLoaded() {
        writeFile(templateRoot() + "/Default/Portrait.json", templateFile("Portrait"));
        auto &templates = registry->get(templateLibraryControllerProvider);
        // Set without waiting for the first load, so the text has to survive that load as well as
        // the failing and the good refresh.
        templates.setSearchQuery("por");
        checkFailingRefresh(templates, templateRoot(),
                            "Failed to load templates: ", [](const TemplateLibraryState &s) { return s.templates; });
        // A failed QVERIFY inside checkFailingRefresh returns from that helper alone, so the test
        // has to stop itself here.
        if (QTest::currentTestFailed()) return;
        QCOMPARE(templates.state().searchQuery, QString("por"));
        // Needs no file of its own, since loading an empty rule library writes its ready rules and
        // the list is not empty.
        checkFailingRefresh(registry->get(renameLibraryControllerProvider), conventionRoot(),
                            "Failed to load conventions: ", [](const RenameLibraryState &s) { return s.conventions; });
        if (QTest::currentTestFailed()) return;
        // The catalog fails on either library.
        checkFailingRefresh(registry->get(libraryCatalogControllerProvider), conventionRoot(),
                            "Failed to preload data: ", [](const LibraryCatalogState &s) { return s.conventions; });
    }

    void filteredLists_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        // The states are filled in another order, so the filter has to sort too: the favourite
        // zebra first, then the others without regard to case.
        const QStringList all{"zebra", "apple", "Mountains", "Road trip", "Tripod"};
        QTest::newRow("empty") << "" << all;
        QTest::newRow("spaces only") << "   " << all;
        QTest::newRow("upper case finds names only") << "TRIP" << QStringList{"Road trip", "Tripod"};
        QTest::newRow("trimmed") << "  ZeB " << QStringList{"zebra"};
        QTest::newRow("no match") << "xyz" << QStringList{};
    }
    void filteredLists() {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        // "Mountains" holds "trip" in its pattern and field value, not in its name.
        TemplateLibraryState templates;
        templates.searchQuery = query;
        RenameLibraryState rules;
        rules.searchQuery = query;
        for (const auto &[name, favorite] : std::vector<std::pair<QString, bool>>{
                 {"Tripod", false}, {"apple", false}, {"Mountains", false}, {"zebra", true}, {"Road trip", false}}) {
            // Each template has "trip" in its field value and each rule has it in its pattern. A
            // search beyond the name would return all five for "TRIP" instead of two.
            templates.templates.emplace_back(name, name, favorite, "", OrderedMap{{"XMP.Title", "trip " + name}});
            rules.conventions.emplace_back(name, name, "{trip}_" + name, favorite, "");
        }
        QCOMPARE(namesOf(templates.filteredTemplates()), expected);
        QCOMPARE(namesOf(rules.filteredConventions()), expected);
    }

    void setSearchQueryChangesOnlyItsOwnText() {
        auto &templates = registry->get(templateLibraryControllerProvider);
        auto &rules = registry->get(renameLibraryControllerProvider);
        QVERIFY(settle(templates) && settle(rules));
        const auto before = templates.state();
        // Attached after both loads have ended, so the single count below belongs to
        // setSearchQuery.
        QSignalSpy changed(&templates, &StateNotifier::changed);
        templates.setSearchQuery("trip");
        QCOMPARE(changed.count(), 1);
        // Equality with the old state plus one changed field shows that items, tree and the rest
        // were left alone.
        QCOMPARE(templates.state(), before.copyWith({.searchQuery = QString("trip")}));
        QCOMPARE(rules.state().searchQuery, QString());
    }

    void saveAndDeleteRefreshTheirLibraryOnly() {
        auto &catalog = registry->get(libraryCatalogControllerProvider);
        auto &templates = registry->get(templateLibraryControllerProvider);
        auto &rules = registry->get(renameLibraryControllerProvider);
        QVERIFY(settle(catalog) && settle(templates) && settle(rules));

        const MetadataTemplate trip("My Trip", "My Trip", false, "", {{"XMP.Title", "Trip"}});
        QCOMPARE(QCoro::waitFor(templates.saveTemplate(trip)), QString("My_Trip"));
        // Read straight after the save without settle: the task ends only after its refresh. The
        // reloaded record has the id of its file, "My_Trip", and the empty folder has become
        // "Default".
        QCOMPARE(templates.state().templates,
                 std::vector{trip.copyWith({.id = QString("My_Trip"), .folderPath = QString("Default")})});
        // The catalog still shows its first load, because a save refreshes the controller it was
        // made through and no other.
        QVERIFY(catalog.state().templates.empty());

        QCoro::waitFor(templates.deleteTemplate(templates.state().templates[0]));
        QVERIFY(templates.state().templates.empty());
        QVERIFY(!QFile::exists(templateRoot() + "/Default/My_Trip.json"));

        // Taking the favourite mark from the default rule keeps one "Default Pattern".
        const auto defaults = rules.state().conventions.at(0);
        // Passing the old id makes this an edit in place, so the file keeps its space and does not
        // become "Default_Pattern".
        QCOMPARE(QCoro::waitFor(rules.saveConvention(defaults.copyWith({.isFavorite = false}), defaults.id())),
                 QString("Default Pattern"));
        QCOMPARE(rules.state().conventions.size(), size_t(2));
        // Counted rather than read by index: without its mark the rule no longer sorts first, and
        // "Date Taken" comes before it.
        QVERIFY(std::ranges::count(rules.state().conventions, defaults.copyWith({.isFavorite = false})) == 1);
    }

    void saveFailureReachesTheCallerWithoutRefresh() {
        auto &templates = registry->get(templateLibraryControllerProvider);
        QVERIFY(settle(templates));
        QSignalSpy changed(&templates, &StateNotifier::changed);
        const MetadataTemplate outside("A", "A", false, "../outside", {});
        QCOMPARE(QCoro::waitFor(failureOf(templates.saveTemplate(outside))),
                 QString("Bad state: Folder is outside the library: ../outside"));
        QCOMPARE(QCoro::waitFor(failureOf(templates.deleteTemplate(outside))),
                 QString("Bad state: Folder is outside the library: ../outside"));
        QCOMPARE(changed.count(), 0);
        // Seen from metadata_templates, "../outside" is a folder directly below documents, so that
        // is where a stray write would appear.
        QVERIFY(!QFile::exists(platform->documents + "/outside"));
    }

    // An import keeps the id each record was stored under, so a later "Replace" of the same
    // name removes that file, never the one the import file's "id" happens to name.
    void importedRecordsCarryTheirStoredId() {
        writeFile(templateRoot() + "/Default/Other.json", templateFile("Other"));
        auto &templates = registry->get(templateLibraryControllerProvider);
        QVERIFY(settle(templates));

        const auto first = ImportExportService::toTemplate(Json::parse(R"({"id": "Other", "name": "Trip"})"));
        const QString storedId = QCoro::waitFor(templates.saveTemplate(first));
        QCOMPARE(storedId, QString("Trip"));
        // Takes the id the save returned, "Trip", in place of the "Other" claimed by the file; the
        // replacement below passes it as the original.
        const auto saved = first.copyWith({.id = storedId});

        const auto second =
            ImportExportService::toTemplate(Json::parse(R"({"id": "Other", "name": "Trip", "fields": {"A": "b"}})"));
        QCOMPARE(QCoro::waitFor(templates.saveTemplate(second, saved.id())), QString("Trip"));
        QCOMPARE(namesOf(templates.state().templates), (QStringList{"Other", "Trip"}));
        // The new fields together with just two names show that Trip.json was rewritten, not
        // joined by a second file.
        QCOMPARE(templates.state().templates[1].fields(), (OrderedMap{{"A", "b"}}));
    }

    void controllerMayEndWhileLoading() {
        // The controller is made outside the registry so that the test can end it during its first
        // load. Nothing is compared afterwards: a resumed load that touched the dead controller
        // would show as a crash or a sanitizer report.
        for (int i = 0; i < 3; ++i) {
            auto storage = std::make_shared<TemplateStorageService>(platform->platform.directories);
            auto controller = std::make_unique<TemplateLibraryController>(storage);
            QVERIFY(controller->state().isLoading);
            controller.reset();
            waitForBackgroundWork();
            QTest::qWait(20);  // lets the dropped refresh resume and end
        }
    }
};

BRANTLOW_TEST_MAIN(LibraryControllersTest)
#include "tst_library_controllers.moc"
