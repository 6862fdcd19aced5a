#include "models/capture_time.h"
#include "platform/errors.h"
#include "platform/verified_copy.h"
#include "services/apply/apply_request.h"
#include "services/apply/batch_apply_service.h"
#include "services/apply/copy_run.h"
#include "services/apply/file_space.h"
#include "services/apply/import_index.h"
#include "services/apply/undo_service.h"
#include "services/exif_reader_service.h"
#include "services/file_selection_service.h"
#include "state/providers.h"
#include "support/test_support.h"
#include "utils/rename_pattern.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QtEndian>
#include <atomic>
#include <mutex>

// Copies from a card into an archive, with the real ExifTool on camera files.
namespace {

const MetadataTemplate kTemplate("t", "Card", false, "",
                                 {{"XMP.Title", "Harbour {taken:day}.{taken:month}"}, {"XMP.Creator", "Ann Lee"}});
const RenameConvention kRule("r", "Rule", "{taken:year}{taken:month}{taken:day}_{sequence:3}", false, "",
                             "{taken:year}/{taken:year}-{taken:month}-{taken:day}");

// Every file below the folder (hidden ones too), by its path relative to it, with its bytes and time.
QMap<QString, std::pair<QByteArray, qint64>> tree(const QString &dir) {
    QMap<QString, std::pair<QByteArray, qint64>> out;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        out.insert(QDir(dir).relativeFilePath(path),
                   {testing::readFile(path), QFileInfo(path).lastModified().toMSecsSinceEpoch()});
    }
    return out;
}

void setReadOnly(const QString &dir, bool readOnly) {
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QStringList paths{dir};
    while (it.hasNext()) paths << it.next();
    for (const QString &path : paths) {
        const bool folder = QFileInfo(path).isDir();
        QFile::Permissions p = QFile::ReadOwner | (folder ? QFile::ExeOwner : QFile::Permissions());
        if (!readOnly) p |= QFile::WriteOwner;
        QFile::setPermissions(path, p);
    }
}

// The disk, but one copy lands on it with a byte changed, which the read back must find.
class FlakyDisk : public DiskSpace {
public:
    explicit FlakyDisk(QString name) : name_(std::move(name)) {}
    bool readsBackAs(const QString &path, QByteArrayView expected, QByteArray &room) override {
        if (path.endsWith(name_)) {
            QByteArray bytes = testing::readFile(path);
            bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x10);
            testing::writeFile(path, bytes);
        }
        return DiskSpace::readsBackAs(path, expected, room);
    }

private:
    QString name_;
};

// The disk, but the card is pulled out (its folder renamed away) while the run looks at its photos:
// from the `after`th look on, it is gone.
class PulledCard : public DiskSpace {
public:
    PulledCard(QString card, int after) : card_(std::move(card)), after_(after) {}
    bool isPhoto(const QString &path) const override {
        if (++asked_ >= after_) std::call_once(pulled_, [this] { QDir().rename(card_, card_ + "-pulled"); });
        return DiskSpace::isPhoto(path);
    }

private:
    QString card_;
    int after_;
    mutable std::atomic<int> asked_ = 0;
    mutable std::once_flag pulled_;
};

// The disk, but moves to the names `refused` lists fail as a read-only folder makes them fail, and
// so does a move back from them once `stuck` is set.
class RefusingSpace : public DiskSpace {
public:
    QStringList refused;
    QString stuck;  // a final name that cannot be left once taken
    RenameOutcome rename(const QString &from, const QString &to, QString *error) override {
        if (refused.contains(QFileInfo(to).fileName()) || (!stuck.isEmpty() && QFileInfo(from).fileName() == stuck)) {
            *error = QStringLiteral("Read-only file system");
            return RenameOutcome::failed;
        }
        return DiskSpace::rename(from, to, error);
    }
};

// The disk, but a backup folder with room for `capacity` bytes of copies (-1: no limit).
class FullBackup : public DiskSpace {
public:
    FullBackup(QString root, qint64 room) : capacity(room), root_(std::move(root)) {}
    qint64 capacity;
    bool copyFile(const QString &from, const QString &to, QString *error, const QByteArray &expected,
                  QByteArray *sum) override {
        if (to.startsWith(root_ + "/") && capacity >= 0) {
            used_ += QFileInfo(from).size();
            if (used_ > capacity) {
                *error = QStringLiteral("No space left on device");
                return false;
            }
        }
        return DiskSpace::copyFile(from, to, error, expected, sum);
    }

private:
    QString root_;
    std::atomic<qint64> used_ = 0;
};

// The lines of the import index.
QList<QByteArray> indexLines(const QString &documents) {
    return testing::readFile(documents + "/import_index.jsonl").split('\n');
}

}  // namespace

class CopyApplyTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<testing::TestPlatform> platform;
    std::unique_ptr<Registry> registry;
    QString card, archive;

    // Copies the card into the archive, or with `inPlace` applies on the card itself.
    BatchApplyResult copy(FileSpace *files = nullptr, QStringList *others = nullptr, bool inPlace = false,
                          const RenameConvention &rule = kRule, const QStringList &backups = {}) {
        ApplyControl control;
        if (!inPlace) control.copyTo = archive;
        control.backupTo = backups;
        control.files = files;
        // Resolved here: the apply reads on several threads, and the registry is not for them.
        control.readMetadata = [reader = registry->shared(exifReaderServiceProvider)](const QStringList &paths,
                                                                                      const MetadataRequest &request) {
            return reader->readAllMetadataBatch(paths, nullptr, request);
        };
        QList<PhotoItem> items;
        for (const QString &path : FileSelectionService::photoPathsIn({card}, nullptr, true, others))
            items << PhotoItem{path, QFileInfo(path).fileName(), {}, {}, true};
        return registry->get(batchApplyServiceProvider)
            .apply(rule, MetadataMergeStrategy::mergeOverwrite, {}, items, kTemplate, control);
    }
    void add(const QString &fixture, const QString &path) {
        QDir().mkpath(QFileInfo(card + "/" + path).path());
        QVERIFY(QFile::copy(testing::fixture(fixture), card + "/" + path));
    }
    QString tag(const QString &path, const QString &name) {
        return testing::exiftool({"-s3", "-" + name, archive + "/" + path}).trimmed();
    }

private Q_SLOTS:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        platform = std::make_unique<testing::TestPlatform>(dir->path());
        registry = std::make_unique<Registry>(platform->platform);
        card = dir->filePath("card");
        archive = dir->filePath("archive");
        // Two folders of a camera, a file name used in both, a RAW+JPEG shot with its sidecar, a
        // photo without a capture date, and files that are not photos or videos.
        add("camera/canon-rebel-t3i-makernotes-base.jpg", "DCIM/100CANON/IMG_0001.JPG");
        add("raw/canon-350d.cr2", "DCIM/100CANON/IMG_0005.CR2");
        add("camera/gopro-makernotes.jpg", "DCIM/100CANON/IMG_0005.JPG");
        testing::exiftool({"-q", "-o", card + "/DCIM/100CANON/IMG_0005.xmp", "-XMP-xmp:Rating=3",
                           card + "/DCIM/100CANON/IMG_0005.CR2"});
        testing::writeImage(card + "/DCIM/100CANON/IMG_0007.JPG");
        {
            QFile undated(card + "/DCIM/100CANON/IMG_0007.JPG");
            QVERIFY(undated.open(QIODevice::ReadWrite) &&
                    undated.setFileTime(QDateTime(QDate(2024, 2, 29), QTime(9, 0)), QFileDevice::FileModificationTime));
        }
        add("camera/canon-s30-interop-error.jpg", "DCIM/101CANON/IMG_0001.JPG");
        for (const QString other : {"DCIM/100CANON/NOTES.TXT", "DCIM/100CANON/IMG_0005.THM", "MISC/CANON.CTG"}) {
            QDir().mkpath(QFileInfo(card + "/" + other).path());
            QFile f(card + "/" + other);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("not a photo") > 0);
        }
        setReadOnly(card, true);
    }
    void cleanup() { setReadOnly(card, false); }

    void folderPatterns_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("refused");
        QTest::newRow("levels") << "{taken:year}/{taken:year}-{taken:month}-{taken:day}"
                                << "2026/2026-05-01" << false;
        QTest::newRow("static text kept with its spaces") << "Trips/{taken:year} Sea"
                                                          << "Trips/2026 Sea" << false;
        QTest::newRow("unsafe characters") << "a:b*c?/<d>|\"e\""
                                           << "a_b_c_/_d___e_" << false;
        QTest::newRow("hidden level") << ".cache/{taken:year}"
                                      << "cache/2026" << false;
        QTest::newRow("empty lookup left out") << "{metadata:nothing|}/{taken:day}"
                                               << "01" << false;
        QTest::newRow("only empty levels") << "{metadata:nothing|}//"
                                           << "" << false;
        QTest::newRow("lookup with a slash") << "{metadata:model}"
                                             << "EOS_5D_Mk_II" << false;
        QTest::newRow("parent level") << "{taken:year}/../x"
                                      << "" << true;
        QTest::newRow("dot level") << "./{taken:year}"
                                   << "" << true;
        QTest::newRow("absolute") << "/srv/{taken:year}"
                                  << "" << true;
        QTest::newRow("home") << "~/{taken:year}"
                              << "" << true;
        QTest::newRow("a lookup that spells a parent") << "{metadata:dots}"
                                                       << "" << false;
    }
    void folderPatterns() {
        QFETCH(QString, pattern);
        QFETCH(QString, folder);
        QFETCH(bool, refused);
        QCOMPARE(!folderPatternProblem(pattern).isEmpty(), refused);
        const OrderedMap metadata{{"EXIF:Model", "EOS 5D/Mk II"}, {"Dots", ".."}};
        QCOMPARE(applyFolderPattern(pattern, rename_samples::date(0), "t", 1, metadata, rename_samples::taken()),
                 folder);
    }

    // A copy refuses the names a rename in place refuses: nothing lands under such a name, in a
    // folder of its own making, or in the index.
    void aCopyRefusesTheNamesARenameRefuses_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("problem");
        QTest::newRow("a separator") << "Trip/{sequence:3}"
                                     << "is not a plain file name";
        QTest::newRow("a tab") << "Trip\t{sequence:3}"
                               << "holds a line break, a tab or another control character";
        QTest::newRow("too long") << QString(260, u'x') + "{sequence}"
                                  << "is longer than the file system allows";
    }
    void aCopyRefusesTheNamesARenameRefuses() {
        QFETCH(QString, pattern);
        QFETCH(QString, problem);
        const BatchApplyResult result = copy(nullptr, nullptr, false, RenameConvention("p", "P", pattern, false, ""));
        QCOMPARE(result.copied, 0);
        QCOMPARE(result.failedCopies, 5);  // every photo of the card
        const QStringList failures = result.warnings.filter("Copy failed for ");
        QCOMPARE(failures.size(), 4);  // one per shot
        for (const QString &warning : failures) QVERIFY2(warning.contains(problem), qPrintable(warning));
        QCOMPARE(QDir(archive).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QVERIFY(testing::readFile(platform->documents + "/import_index.jsonl").trimmed().isEmpty());
    }

    // A copy written around its image data is hashed from what surrounds it, and the hash is the
    // one its whole bytes give (by which undo and later runs check it): also when the segments
    // ahead of the image data outgrow the first read, and when the image data was changed.
    void aWrittenCopyIsHashedAsItsBytes_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("write");
        QTest::addColumn<bool>("scanChanged");
        for (const QString &name : QDir(testing::fixture("camera")).entryList({"*.jpg"}))
            QTest::newRow(qPrintable(name)) << "camera/" + name << QStringList{"-XMP-dc:Title=Harbour"} << false;
        QTest::newRow("a large preview ahead")
            << "camera/gopro-makernotes.jpg"
            << QStringList{"-Comment=" + QString(60'000, 'c'), "-XMP-dc:Description=" + QString(50'000, 'x')} << false;
        QTest::newRow("image data changed") << "camera/gopro-makernotes.jpg" << QStringList{} << true;
    }
    void aWrittenCopyIsHashedAsItsBytes() {
        QFETCH(QString, fixture);
        QFETCH(QStringList, write);
        QFETCH(bool, scanChanged);
        const QByteArray original = testing::readFile(testing::fixture(fixture));
        qint64 scanLength = 0;
        const QByteArray hash = ImportIndex::hashOf(original, &scanLength);
        QVERIFY(scanLength > 0);
        const QString copy = dir->filePath("copy.jpg");
        testing::writeFile(copy, original);
        if (!write.isEmpty()) testing::exiftool(QStringList{"-q", "-overwrite_original"} + write + QStringList{copy});
        if (scanChanged) {
            QByteArray bytes = testing::readFile(copy);
            bytes[bytes.size() - 200] = char(bytes[bytes.size() - 200] ^ 0x01);
            testing::writeFile(copy, bytes);
        }
        QVERIFY(testing::readFile(copy) != original);
        QCOMPARE(ImportIndex::hashOfCopy(copy, hash, scanLength), ImportIndex::hashOfFile(copy));
        QCOMPARE(ImportIndex::hashOfFile(copy) == hash, false);
    }

    // The whole card lands once in dated folders, named, captioned and checked; the card stays as it was.
    void aCardIsCopiedOnceIntoDatedFolders() {
        const auto before = tree(card);
        QStringList others;
        BatchApplyResult first = copy(nullptr, &others);
        QCOMPARE(FileSelectionService::unrelatedFiles(others), 2);
        QCOMPARE(first.copied, 5);
        // The sidecar went with its shot; the photo shot's .THM, the notes and the camera's file stay.
        QVERIFY(first.account);
        first.account->addLeft(others);
        QCOMPARE(cardAccountLine(*first.account),
                 QString("All 5 photos and videos of the card are in %1: safe to format (3 other files are only on "
                         "the card)")
                     .arg(archive));
        QCOMPARE(first.failedCopies, 0);
        QVERIFY2(first.warnings.contains(fileTimeWarning("IMG_0007.JPG")), qPrintable(first.warnings.join('\n')));
        QCOMPARE(tree(card), before);
        const QStringList copies = tree(archive).keys();
        QCOMPARE(copies, (QStringList{"2002/2002-10-07/20021007_004.JPG", "2005/2005-08-03/20050803_002.CR2",
                                      "2005/2005-08-03/20050803_002.JPG", "2005/2005-08-03/20050803_002.xmp",
                                      "2014/2014-03-05/20140305_001.JPG", "2024/2024-02-29/20240229_003.JPG"}));
        // The template is in every copy (the RAW's in its sidecar, which keeps what it held).
        QCOMPARE(tag("2014/2014-03-05/20140305_001.JPG", "XMP-dc:Title"), QString("Harbour 05.03"));
        QCOMPARE(tag("2005/2005-08-03/20050803_002.xmp", "XMP-dc:Creator"), QString("Ann Lee"));
        QCOMPARE(tag("2005/2005-08-03/20050803_002.xmp", "XMP-xmp:Rating"), QString("3"));
        QCOMPARE(tag("2002/2002-10-07/20021007_004.JPG", "XMP-dc:Title"), QString("Harbour 07.10"));
        // The image data is the card's.
        // A RAW is copied as it is: its metadata went into the sidecar.
        QVERIFY(testing::readFile(archive + "/2005/2005-08-03/20050803_002.CR2") ==
                testing::readFile(card + "/DCIM/100CANON/IMG_0005.CR2"));

        // Again: nothing is copied, and no record is left for undo to take.
        const BatchApplyResult second = copy();
        QCOMPARE(second.copied, 0);
        QCOMPARE(second.alreadyImported, 5);
        QCOMPARE(tree(archive).keys(), copies);

        // A photo taken since is copied; the others are not.
        setReadOnly(card, false);
        add("camera/fujifilm-dx5-minor-error.jpg", "DCIM/101CANON/IMG_0002.JPG");
        setReadOnly(card, true);
        const BatchApplyResult third = copy();
        QCOMPARE(third.copied, 1);
        QCOMPARE(third.alreadyImported, 5);
        QCOMPARE(tree(archive).size(), copies.size() + 1);

        // Undo takes the last copy run away, then the first, with the folders they made.
        const UndoService undo(platform->platform.directories, registry->shared(exifToolServiceProvider));
        QCOMPARE(undo.undo({}).removedCopies, 1);
        QCOMPARE(tree(archive).keys(), copies);
        const UndoResult all = undo.undo({});
        QCOMPARE(all.summary(), QString("Removed the copies of 5 photo(s) and 1 sidecar(s)."));
        QVERIFY(!QFileInfo::exists(archive));
        QCOMPARE(tree(card).size(), before.size() + 1);
    }

    // The index and the records of earlier versions know photos and copies by MD5 hashes: those
    // photos are still known as imported, and their copies are still undone.
    void copiesKnownByMd5HashesStayKnown() {
        QCOMPARE(copy().copied, 5);
        // Every hash this version wrote, as an earlier version wrote it.
        const QByteArray md5Like(32, '0');
        QList<std::pair<QByteArray, QByteArray>> earlier;
        for (const QString &root : {card, archive})
            for (const QString &file : FileSelectionService::photoPathsIn({root}, nullptr, true)) {
                const QByteArray now = ImportIndex::hashOfContent(file).value(),
                                 then = ImportIndex::hashOfContent(file, md5Like).value();
                QCOMPARE(then.split('-').first().size(), 32);
                earlier.append({now, then});
            }
        QDirIterator files(platform->documents, QDir::Files, QDirIterator::Subdirectories);
        int rewritten = 0;
        while (files.hasNext()) {
            const QString path = files.next();
            QByteArray text = testing::readFile(path);
            for (const auto &[now, then] : earlier) text.replace(now, then);
            if (text != testing::readFile(path)) ++rewritten;
            testing::writeFile(path, text);
        }
        QVERIFY(rewritten >= 2);  // the index and the record

        const BatchApplyResult again = copy();
        QCOMPARE(again.copied, 0);
        QCOMPARE(again.alreadyImported, 5);
        const UndoResult undone =
            UndoService(platform->platform.directories, registry->shared(exifToolServiceProvider)).undo({});
        QCOMPARE(undone.warnings, QStringList());
        QCOMPARE(undone.summary(), QString("Removed the copies of 5 photo(s) and 1 sidecar(s)."));
    }

    // A shot whose naming fails halfway is put back under its temporary names and not copied; a
    // copy that cannot be put back keeps its final name and is recorded, indexed and named as such.
    void aShotWhosePlacementFails_data() {
        QTest::addColumn<bool>("putBackFails");
        QTest::newRow("put back") << false;
        QTest::newRow("the RAW cannot be put back") << true;
    }
    void aShotWhosePlacementFails() {
        QFETCH(bool, putBackFails);
        RefusingSpace space;
        space.refused = {"20050803_002.JPG"};
        if (putBackFails) space.stuck = "20050803_002.CR2";
        const BatchApplyResult result = copy(&space);
        const QString raw = archive + "/2005/2005-08-03/20050803_002.CR2";
        const QString failure = QString(
                                    "Copy failed for IMG_0005.CR2: %1/DCIM/100CANON/IMG_0005.JPG could not be "
                                    "moved to 20050803_002.JPG: Read-only file system; %2")
                                    .arg(card, putBackFails ? QString("IMG_0005.CR2 could not be put back and is now "
                                                                      "%1 (Read-only file system)")
                                                                  .arg(raw)
                                                            : QString("nothing of the shot was copied"));
        QVERIFY2(result.warnings.contains(failure), qPrintable(result.warnings.join('\n')));
        QCOMPARE(result.copied, putBackFails ? 4 : 3);
        QCOMPARE(result.failedCopies, putBackFails ? 1 : 2);
        // Only copies under their final names are left, each in the record and the index.
        QStringList shot = tree(archive).keys().filter("2005/");
        QCOMPARE(shot, putBackFails ? QStringList{"2005/2005-08-03/20050803_002.CR2"} : QStringList());
        for (const QString &path : tree(archive).keys()) QVERIFY2(!path.contains("/."), qPrintable(path));
        const bool recorded = std::any_of(result.operations.begin(), result.operations.end(),
                                          [&](const ApplyOperation &op) { return op.newPath == raw; });
        QCOMPARE(recorded, putBackFails);
        const QList<QByteArray> lines = indexLines(platform->documents);
        QCOMPARE(
            std::count_if(lines.begin(), lines.end(), [&](const QByteArray &l) { return l.contains(raw.toUtf8()); }),
            putBackFails ? 1 : 0);

        // The next run copies what is missing, and counts the stuck RAW as imported.
        const BatchApplyResult again = copy();
        QCOMPARE(again.alreadyImported, putBackFails ? 4 : 3);
        QCOMPARE(again.copied, putBackFails ? 1 : 2);
        QCOMPARE(again.failedCopies, 0);
    }

    // Two photos of the card with the same bytes are copied once: the first in the batch, the
    // other named as its double, whichever of them was read first; not counted as imported before.
    void identicalPhotosAreCopiedOnce() {
        setReadOnly(card, false);
        add("camera/canon-rebel-t3i-makernotes-base.jpg", "DCIM/101CANON/IMG_0009.JPG");
        setReadOnly(card, true);
        const BatchApplyResult result = copy();
        QCOMPARE(result.copied, 5);
        QCOMPARE(result.alreadyImported, 0);
        QCOMPARE(result.sameOnCard, 1);
        QCOMPARE(result.failedCopies, 0);
        QVERIFY2(result.warnings.contains(
                     QString("Skipped %1/DCIM/101CANON/IMG_0009.JPG: same as IMG_0001.JPG on this card").arg(card)),
                 qPrintable(result.warnings.join('\n')));
        QVERIFY(
            applySummaryText(result, archive).contains("1 photo(s) skipped: the same as another photo on this card"));
        QVERIFY(result.pathUpdates.contains(card + "/DCIM/100CANON/IMG_0001.JPG"));
        QVERIFY(!result.pathUpdates.contains(card + "/DCIM/101CANON/IMG_0009.JPG"));
        QCOMPARE(tree(archive).keys().filter("20140305").size(), 1);
        for (const QString &path : tree(archive).keys()) QVERIFY2(!path.contains("/."), qPrintable(path));
    }

    // A RAW+JPEG shot whose JPEG has the bytes of a lone photo copied before it keeps its JPEG.
    void aShotKeepsAJpegTwinOfALonePhoto() {
        setReadOnly(card, false);
        add("camera/gopro-makernotes.jpg", "DCIM/100CANON/IMG_0002.JPG");
        setReadOnly(card, true);
        const BatchApplyResult result = copy();
        QCOMPARE(result.copied, 6);
        QCOMPARE(result.sameOnCard, 0);
        for (const char *name : {"IMG_0002.JPG", "IMG_0005.JPG", "IMG_0005.CR2"})
            QVERIFY2(result.pathUpdates.contains(card + "/DCIM/100CANON/" + name), name);
    }

    // A copy that does not read back as the photo never gets a name; the rest go on.
    void aCopyThatReadsBackWrongIsDropped() {
        FlakyDisk flaky(".CR2");
        const BatchApplyResult result = copy(&flaky);
        QCOMPARE(result.failedCopies, 2);  // the shot with the RAW fails whole
        QCOMPARE(result.copied, 3);
        QVERIFY(result.warnings.contains("Copy failed for " + card +
                                         "/DCIM/100CANON/IMG_0005.CR2: the copy does not read back as the photo, so "
                                         "it was removed"));
        for (const QString &path : tree(archive).keys()) QVERIFY2(!path.contains("20050803"), qPrintable(path));
        // Nothing temporary is left, and the next run copies the shot.
        for (const QString &path : tree(archive).keys()) QVERIFY2(!path.contains("/."), qPrintable(path));
        QCOMPARE(copy().copied, 2);
    }

    // The read back compares every byte the disk holds with what was written: in pieces for a large
    // file, up to an end that falls inside a disk block, and a file of another length never matches;
    // also where the file system cannot read past its cache (a memory file system).
    void theReadBackComparesWhatTheDiskHolds_data() {
        QTest::addColumn<bool>("inMemory");
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<qsizetype>("changedAt");  // -1: unchanged
        QTest::addColumn<qsizetype>("length");     // of the file on the disk
        QTest::addColumn<bool>("same");
        constexpr qsizetype big = 8 * 1024 * 1024 + 5000;  // past one piece
        for (const bool inMemory : {false, true}) {
            const char *where = inMemory ? ", in memory" : "";
            QTest::addRow("unchanged%s", where)
                << inMemory << qsizetype(12345) << qsizetype(-1) << qsizetype(12345) << true;
            QTest::addRow("a byte changed in the last piece%s", where) << inMemory << big << big - 3 << big << false;
            QTest::addRow("shorter on the disk%s", where)
                << inMemory << qsizetype(12345) << qsizetype(-1) << qsizetype(12344) << false;
        }
        QTest::newRow("a block's length") << false << qsizetype(8192) << qsizetype(-1) << qsizetype(8192) << true;
        QTest::newRow("empty") << false << qsizetype(0) << qsizetype(-1) << qsizetype(0) << true;
        QTest::newRow("several pieces") << false << big << qsizetype(-1) << big << true;
        QTest::newRow("the first byte changed")
            << false << qsizetype(12345) << qsizetype(0) << qsizetype(12345) << false;
        QTest::newRow("longer on the disk") << false << big << qsizetype(-1) << big + 1 << false;
    }
    void theReadBackComparesWhatTheDiskHolds() {
        QFETCH(bool, inMemory);
        QFETCH(qsizetype, size);
        QFETCH(qsizetype, changedAt);
        QFETCH(qsizetype, length);
        QFETCH(bool, same);
        std::optional<QTemporaryDir> shm;
        if (inMemory) {
            shm.emplace(QStringLiteral("/dev/shm/brantlow-XXXXXX"));
            if (!shm->isValid()) QSKIP("no /dev/shm here");
        }
        QByteArray written(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; ++i) written[i] = char(i * 7 + i / 4096);
        QByteArray onDisk = written.left(length);
        while (onDisk.size() < length) onDisk += 'x';
        if (changedAt >= 0) onDisk[changedAt] = char(onDisk[changedAt] ^ 0x40);
        const QString path = (shm ? shm->path() : dir->path()) + "/copy.bin";
        testing::writeFile(path, onDisk);
        QByteArray room;
        DiskSpace disk;
        QCOMPARE(disk.readsBackAs(path, written, room), same);
        QCOMPARE(disk.readsBackAs(path, onDisk, room), true);  // the same room serves again
        QVERIFY(!disk.readsBackAs(dir->filePath("missing.bin"), {}, room));
    }

    // A copy changed since the run is kept by undo, unless forced: by another program, or byte for
    // byte at the same size with the card's time kept, as a copy has it.
    void undoKeepsACopyChangedSince_data() {
        QTest::addColumn<bool>("sameSize");
        QTest::newRow("edited by another program") << false;
        QTest::newRow("same size, time kept") << true;
    }
    void undoKeepsACopyChangedSince() {
        QFETCH(bool, sameSize);
        QCOMPARE(copy().copied, 5);
        const QString edited = archive + "/2014/2014-03-05/20140305_001.JPG";
        if (sameSize) {
            const qint64 modified = QFileInfo(edited).lastModified().toMSecsSinceEpoch();
            QByteArray bytes = testing::readFile(edited);
            bytes[bytes.size() - 100] = char(bytes[bytes.size() - 100] ^ 0x01);
            testing::writeFile(edited, bytes);
            QFile f(edited);
            QVERIFY(f.open(QIODevice::ReadWrite) &&
                    f.setFileTime(QDateTime::fromMSecsSinceEpoch(modified), QFileDevice::FileModificationTime));
        } else {
            testing::exiftool({"-q", "-overwrite_original", "-XMP-dc:Title=Mine", edited});
        }
        const UndoService undo(platform->platform.directories, registry->shared(exifToolServiceProvider));
        const QString warning = edited + " was kept: it was changed since it was copied (undo --force removes it)";
        const UndoResult dry = undo.undo({.dryRun = true});
        QCOMPARE(dry.warnings, QStringList{QString(warning).replace("was kept", "would be kept")});
        QCOMPARE(dry.summary(),
                 QString("Would remove the copies of 4 photo(s) and 1 sidecar(s); would keep 1 (see the warnings)."));
        const UndoResult kept = undo.undo({});
        QCOMPARE(kept.removedCopies, 5);  // the other photos and the shot's sidecar
        QCOMPARE(kept.warnings, QStringList{warning});
        QCOMPARE(kept.summary(),
                 QString("Removed the copies of 4 photo(s) and 1 sidecar(s); kept 1 (see the warnings)."));
        QCOMPARE(tree(archive).keys(), QStringList{"2014/2014-03-05/20140305_001.JPG"});
        // Right after, --force takes that run again for what it kept.
        const UndoResult forced = undo.undo({.force = true});
        QCOMPARE(forced.removedCopies, 1);
        QCOMPARE(forced.warnings, QStringList{});
        QVERIFY(!QFileInfo::exists(archive));
    }

    // Formatted since: every original is gone, so every copy may be the only one. Undo keeps them
    // all and says why, its dry run alike; --force removes them.
    void undoNeverRemovesTheOnlyCopy() {
        QCOMPARE(copy().copied, 5);
        const auto copies = tree(archive);
        setReadOnly(card, false);
        QVERIFY(QDir(card).removeRecursively());
        const UndoService undo(platform->platform.directories, registry->shared(exifToolServiceProvider));
        for (const bool dryRun : {true, false}) {
            const UndoResult kept = undo.undo({.dryRun = dryRun});
            QCOMPARE(kept.removedCopies, 0);
            QCOMPARE(kept.kept.size(), 6);  // the five photos and the sidecar that holds their shot's template
            const QString jpeg = archive + "/2014/2014-03-05/20140305_001.JPG";
            QVERIFY2(kept.warnings.contains(
                         QString("%1 %2: its original is no longer on the card (%3 is gone) (undo "
                                 "--force removes it)")
                             .arg(jpeg, dryRun ? "would be kept" : "was kept", card + "/DCIM/100CANON/IMG_0001.JPG")),
                     qPrintable(kept.warnings.join('\n')));
            QCOMPARE(tree(archive), copies);
        }
        QCOMPARE(undo.undo({.force = true}).removedCopies, 6);
        QVERIFY(!QFileInfo::exists(archive));
    }

    // Card A is imported, undone; card B takes the same names; card A again is copied, not
    // "already imported" on the strength of B's files at A's old names.
    void twoCardsThatTakeTheSameNames() {
        setReadOnly(card, false);
        QVERIFY(QDir(card).removeRecursively());
        add("camera/canon-rebel-t3i-makernotes-base.jpg", "A/IMG_1.JPG");
        const QString cardA = card + "/A", cardB = card + "/B";
        testing::writeImage(cardB + "/IMG_1.JPG");
        // B's photo takes the time of A's.
        testing::exiftool(
            {"-q", "-overwrite_original", "-EXIF:DateTimeOriginal=2014:03:05 17:45:00", cardB + "/IMG_1.JPG"});
        auto copyFrom = [&](const QString &from) {
            const QString saved = card;
            card = from;
            const BatchApplyResult r = copy();
            card = saved;
            return r;
        };
        const UndoService undo(platform->platform.directories, registry->shared(exifToolServiceProvider));
        QCOMPARE(copyFrom(cardA).copied, 1);
        QCOMPARE(undo.undo({}).removedCopies, 1);
        QVERIFY2(!testing::readFile(platform->documents + "/import_index.jsonl").contains(archive.toUtf8()),
                 "undo removes the index lines of its copies");
        QCOMPARE(copyFrom(cardB).copied, 1);
        const BatchApplyResult again = copyFrom(cardA);
        QCOMPARE(again.alreadyImported, 0);
        QCOMPARE(again.copied, 1);
        QCOMPARE(tree(archive).keys(),
                 (QStringList{"2014/2014-03-05/20140305_001.JPG", "2014/2014-03-05/20140305_001_1.JPG"}));
        // A's copy replaced by another file under its name no longer counts either.
        const QString aCopy = archive + "/2014/2014-03-05/20140305_001_1.JPG";
        QVERIFY(QFile::remove(aCopy) && QFile::copy(archive + "/2014/2014-03-05/20140305_001.JPG", aCopy));
        QCOMPARE(copyFrom(cardA).copied, 1);
    }

    // Named through a link or by its real path, the archive is one: nothing is copied twice.
    void aLinkedDestinationIsTheSameArchive() {
        QVERIFY(QDir().mkpath(archive));
        const QString link = dir->filePath("archlink");
        QVERIFY(QFile::link(archive, link));
        const QString real = archive;
        archive = link;
        QCOMPARE(copy().copied, 5);
        archive = real;
        const BatchApplyResult again = copy();
        QCOMPARE(again.copied, 0);
        QCOMPARE(again.alreadyImported, 5);
    }

    // Photos that vanish during the run (the card pulled out) are not copied: each is named and
    // counted, nothing unfinished stays, and a run that copied nothing leaves no record.
    void aCardPulledOutIsAFailure() {
        PulledCard pulled(card, 2);
        const BatchApplyResult result = copy(&pulled);
        setReadOnly(card + "-pulled", false);
        QCOMPARE(result.copied + result.failedCopies, 5);
        QVERIFY2(result.failedCopies >= 4, qPrintable(result.warnings.join('\n')));
        QCOMPARE(result.warnings.filter("File not found: ").size(), result.failedCopies);
        for (const QString &path : tree(archive).keys()) QVERIFY2(!path.contains("/."), qPrintable(path));
        if (result.copied == 0) {
            QVERIFY(!QFileInfo::exists(archive));
            QVERIFY(QDir(platform->documents + "/apply_logs/records").entryList({"*.json"}).isEmpty());
        }
    }

    // A line of the index that cannot be read is skipped and named; the run goes on.
    void aDamagedIndexLineIsSkipped() {
        testing::writeFile(platform->documents + "/import_index.jsonl", "{\"to\":1}\n");
        const BatchApplyResult result = copy();
        QCOMPARE(result.copied, 5);
        QVERIFY2(result.warnings.contains("Skipped 1 line(s) of " + platform->documents +
                                          "/import_index.jsonl that cannot be read (line 1)"),
                 qPrintable(result.warnings.join('\n')));
        QCOMPARE(indexLines(platform->documents).size(), 1 + 5 + 1);  // the bad line, the copies, the end
        QCOMPARE(copy().alreadyImported, 5);
    }
    // A line a kill left unfinished at the end is cut off before the next append, not left to run
    // into it or to be skipped as damaged ever after.
    void anUnfinishedIndexLineIsCutOff() {
        testing::writeFile(platform->documents + "/import_index.jsonl", "{\"to\":\"/elsewhere\",\"ha");
        const BatchApplyResult first = copy();
        QCOMPARE(first.copied, 5);
        QCOMPARE(first.warnings.filter("Skipped").size(), 0);
        QCOMPARE(indexLines(platform->documents).size(), 5 + 1);  // the copies, the end
        QVERIFY(!testing::readFile(platform->documents + "/import_index.jsonl").contains("elsewhere"));
        const BatchApplyResult again = copy();
        QCOMPARE(again.alreadyImported, 5);
        QCOMPARE(again.warnings.filter("Skipped").size(), 0);
    }

    // An archive on the card itself: its copies are never copied again.
    void anArchiveOnTheCardIsNotCopiedAgain() {
        setReadOnly(card, false);
        archive = card + "/archive";
        QCOMPARE(copy().copied, 5);
        const auto copies = tree(archive);
        const BatchApplyResult again = copy();
        QCOMPARE(again.copied, 0);
        QCOMPARE(again.alreadyImported, 5);
        QCOMPARE(again.warnings.filter("it lies inside the destination").size(), 5);
        QCOMPARE(tree(archive), copies);
    }

    // In place, the rule's folders are made below each photo's own folder; undo puts the photos
    // back and takes the folders away.
    void inPlaceTheFoldersAreMadeBelowThePhotos() {
        setReadOnly(card, false);
        const auto before = tree(card);
        const BatchApplyResult result = copy(nullptr, nullptr, true);
        QCOMPARE(result.processed, 5);
        QCOMPARE(result.renames, 5);
        QStringList photos = tree(card).keys().filter(QRegularExpression("(JPG|CR2|xmp)$"));
        QCOMPARE(
            photos,
            (QStringList{
                "DCIM/100CANON/2005/2005-08-03/20050803_002.CR2", "DCIM/100CANON/2005/2005-08-03/20050803_002.JPG",
                "DCIM/100CANON/2005/2005-08-03/20050803_002.xmp", "DCIM/100CANON/2014/2014-03-05/20140305_001.JPG",
                "DCIM/100CANON/2024/2024-02-29/20240229_003.JPG", "DCIM/101CANON/2002/2002-10-07/20021007_004.JPG"}));
        QCOMPARE(result.pathUpdates.value(card + "/DCIM/101CANON/IMG_0001.JPG"),
                 card + "/DCIM/101CANON/2002/2002-10-07/20021007_004.JPG");
        QCOMPARE(testing::exiftool({"-s3", "-XMP-dc:Title", card + "/DCIM/100CANON/2014/2014-03-05/20140305_001.JPG"})
                     .trimmed(),
                 QString("Harbour 05.03"));

        const UndoService undo(platform->platform.directories, registry->shared(exifToolServiceProvider));
        const UndoResult undone = undo.undo({});
        QVERIFY2(undone.warnings.isEmpty(), qPrintable(undone.warnings.join('\n')));
        QCOMPARE(tree(card).keys(), before.keys());
        QCOMPARE(tree(card).value("DCIM/100CANON/IMG_0001.JPG").first,
                 before.value("DCIM/100CANON/IMG_0001.JPG").first);
        QVERIFY(!QFileInfo::exists(card + "/DCIM/100CANON/2014"));
        QVERIFY(!QFileInfo::exists(card + "/DCIM/101CANON/2002"));
    }

    // A folder pattern that climbs out of the photo's folder is refused before anything changes.
    // The time taken comes from where it is believed first: the EXIF over the XMP, and the XMP when
    // the EXIF has none.
    void timeTakenFromWhereThePhotoKeepsIt() {
        setReadOnly(card, false);
        card = dir->filePath("phone");
        testing::writeImage(card + "/both.jpg");
        testing::exiftool({"-q", "-overwrite_original", "-EXIF:DateTimeOriginal=2020:01:02 10:00:00",
                           "-XMP-exif:DateTimeOriginal=2021:03:04 10:00:00", card + "/both.jpg"});
        testing::writeImage(card + "/xmp-only.jpg");
        testing::exiftool(
            {"-q", "-overwrite_original", "-XMP-exif:DateTimeOriginal=2019:05:06 10:00:00", card + "/xmp-only.jpg"});
        const BatchApplyResult result = copy();
        QCOMPARE(result.warnings, QStringList());
        QCOMPARE(tree(archive).keys(),
                 (QStringList{"2019/2019-05-06/20190506_002.jpg", "2020/2020-01-02/20200102_001.jpg"}));
        QCOMPARE(tag("2019/2019-05-06/20190506_002.jpg", "XMP-dc:Title"), QString("Harbour 06.05"));
    }

    // A card of a camera and a phone: videos with their companions, an AVCHD tree, a Live Photo,
    // a voice memo. Copied to an archive and a backup that fills up; the backup is filled again
    // from the archive once freed; every copy byte for byte the same; undone; the card untouched.
    void aWholeCardGoesToAnArchiveAndABackup() {
        setReadOnly(card, false);
        card = dir->filePath("card2");
        const QString backup = dir->filePath("backup");
        const auto put = [&](const QString &fixture, const QString &path) { add(fixture, path); };
        // A phone's MOV, its time UTC: 23:30 on the 1st is the 2nd in Berlin.
        put("video/quicktime.mov", "DCIM/100CANON/MVI_0010.MOV");
        testing::exiftool({"-q", "-overwrite_original", "-QuickTime:CreateDate=2023:06:01 23:30:00",
                           card + "/DCIM/100CANON/MVI_0010.MOV"});
        put("camera/gopro-makernotes.jpg", "DCIM/100CANON/MVI_0010.THM");
        // A video with no time of its own takes its thumbnail's (2014:03:05).
        put("video/quicktime.mov", "DCIM/100CANON/MVI_0011.MOV");
        {
            // The movie header's creation time set to none (0).
            QByteArray movie = testing::readFile(card + "/DCIM/100CANON/MVI_0011.MOV");
            const qsizetype header = movie.indexOf("mvhd");
            QVERIFY(header > 0);
            movie.replace(header + 8, 4, QByteArray(4, '\0'));
            testing::writeFile(card + "/DCIM/100CANON/MVI_0011.MOV", movie);
        }
        put("camera/canon-rebel-t3i-makernotes-base.jpg", "DCIM/100CANON/MVI_0011.THM");
        put("camera/canon-s30-interop-error.jpg", "DCIM/100CANON/IMG_0020.JPG");
        put("video/memo.wav", "DCIM/100CANON/IMG_0020.WAV");
        put("video/quicktime.mov", "DCIM/100GOPRO/GX010001.MP4");
        testing::writeFile(card + "/DCIM/100GOPRO/GL010001.LRV", QByteArray(4096, 'l'));
        put("video/avchd.mts", "PRIVATE/AVCHD/BDMV/STREAM/00000.MTS");
        testing::writeFile(card + "/PRIVATE/AVCHD/BDMV/CLIPINF/00000.CPI", "clip information");
        put("video/quicktime.heic", "DCIM/101APPLE/IMG_1234.HEIC");
        put("video/quicktime.mov", "DCIM/101APPLE/IMG_1234.MOV");
        // Each video's bytes its own, as a camera's are.
        for (const QString video : {"DCIM/100GOPRO/GX010001.MP4", "DCIM/101APPLE/IMG_1234.MOV"})
            testing::exiftool({"-q", "-overwrite_original", "-XMP-dc:Source=" + video, card + "/" + video});
        setReadOnly(card, true);
        const auto before = tree(card);
        qputenv("TZ", "Europe/Berlin");
        const auto restoreZone = qScopeGuard([] { qunsetenv("TZ"); });

        FullBackup space(backup, 6000);
        QStringList others;
        BatchApplyResult first = copy(&space, &others, false, kRule, {backup});
        QVERIFY2(first.failedCopies == 0, qPrintable(first.warnings.join('\n')));
        QCOMPARE(first.copied, 7);
        const QStringList copies = tree(archive).keys();
        // Named by the same rules, companions with their clips, one base for the phone's pair.
        for (const QString path : {"2002/2002-10-07/20021007_001.JPG", "2002/2002-10-07/20021007_001.WAV",
                                   "2023/2023-06-02/20230602_002.MOV", "2023/2023-06-02/20230602_002.THM",
                                   "2014/2014-03-05/20140305_003.MOV", "2014/2014-03-05/20140305_003.THM",
                                   "2005/2005-08-11/20050811_004.MP4", "2005/2005-08-11/20050811_004.LRV",
                                   "2008/2008-12-31/20081231_006.MTS", "2008/2008-12-31/20081231_006.xmp"})
            QVERIFY2(copies.contains(path), qPrintable(copies.join('\n')));
        QCOMPARE(copies.filter(QRegularExpression("_005\\.(HEIC|MOV)$")).size(), 2);
        // The template: in a MOV's own XMP, in an MTS's sidecar.
        QCOMPARE(tag("2023/2023-06-02/20230602_002.MOV", "XMP-dc:Title"), QString("Harbour 02.06"));
        QCOMPARE(tag("2008/2008-12-31/20081231_006.xmp", "XMP-dc:Title"), QString("Harbour 31.12"));
        QCOMPARE(tree(card), before);
        // The backup ran out of room: the account says so and names what is missing.
        first.account->addLeft(others);
        QVERIFY(!first.account->safeToFormat());
        QVERIFY2(cardAccountLine(*first.account).startsWith("Not safe to format: "),
                 qPrintable(cardAccountLine(*first.account)));
        QVERIFY2(cardAccountLine(*first.account)
                     .endsWith(QString(" photos or videos are not in %1 (see the list)").arg(backup)),
                 qPrintable(cardAccountLine(*first.account)));
        QVERIFY(cardAccountList(*first.account).filter("No space left on device").size() > 0);
        QVERIFY(
            cardAccountList(*first.account)
                .contains(
                    card +
                    "/PRIVATE/AVCHD/BDMV/CLIPINF/00000.CPI: only on the card (AVCHD clip information, which the copied "
                    "clips do not need)"));

        // Freed: the archive is not copied again; the backup is filled from it.
        space.capacity = -1;
        others.clear();
        BatchApplyResult second = copy(&space, &others, false, kRule, {backup});
        QCOMPARE(second.copied, 0);
        QCOMPARE(second.alreadyImported, 7);
        QCOMPARE(tree(archive).keys(), copies);
        second.account->addLeft(others);
        QCOMPARE(cardAccountLine(*second.account),
                 QString("All 7 photos and videos of the card are in %1 and %2: safe to format (1 other file is only "
                         "on the card)")
                     .arg(archive, backup));
        QCOMPARE(tree(backup), tree(archive));
        QCOMPARE(tree(card), before);

        // Undo takes the filling run, then the first, from both destinations.
        const UndoService undo(platform->platform.directories, registry->shared(exifToolServiceProvider));
        QVERIFY(undo.undo({}).removedCopies > 0);
        QCOMPARE(tree(archive).keys(), copies);
        const UndoResult all = undo.undo({});
        QVERIFY2(all.warnings.isEmpty(), qPrintable(all.warnings.join('\n')));
        QVERIFY2(all.apply.description().contains(" into " + archive + " and " + backup + " ("),
                 qPrintable(all.apply.description()));
        QVERIFY(!QFileInfo::exists(archive));
        QVERIFY(!QFileInfo::exists(backup));
    }

    // A video larger than what is held in memory is hashed, copied and read back a piece at a
    // time: the same bytes in the archive and the backup (its XMP written in each), undone.
    void aLargeVideoIsCopiedAPieceAtATime() {
        setReadOnly(card, false);
        card = dir->filePath("camera");
        add("video/quicktime.mov", "DCIM/100CANON/MVI_0001.MOV");
        {
            QFile movie(card + "/DCIM/100CANON/MVI_0001.MOV");
            QVERIFY(movie.open(QIODevice::Append));
            const qint32 size = 40 * 1024 * 1024;
            QByteArray free(size, '\0');
            qToBigEndian(size, free.data());
            free.replace(4, 4, "free");
            QVERIFY(movie.write(free) == size);
        }
        QVERIFY(verified_copy::streamed(card + "/DCIM/100CANON/MVI_0001.MOV"));
        const QString backup = dir->filePath("backup");
        const BatchApplyResult result = copy(nullptr, nullptr, false, kRule, {backup});
        QVERIFY2(result.copied == 1 && result.failedCopies == 0, qPrintable(result.warnings.join('\n')));
        const QString copied = "2005/2005-08-11/20050811_001.MOV";
        QCOMPARE(tag(copied, "XMP-dc:Title"), QString("Harbour 11.08"));
        QVERIFY(testing::readFile(backup + "/" + copied) == testing::readFile(archive + "/" + copied));
        QCOMPARE(ImportIndex::hashOfFile(archive + "/" + copied),
                 verified_copy::sumOfFile(archive + "/" + copied).value_or(QByteArray()));
        const UndoService undo(platform->platform.directories, registry->shared(exifToolServiceProvider));
        const UndoResult undone = undo.undo({});
        QCOMPARE(undone.removedCopies, 2);
        QCOMPARE(undone.summary(), QString("Removed the copies of 1 photo(s)."));  // from both
        QVERIFY(!QFileInfo::exists(archive) && !QFileInfo::exists(backup));
    }

    // The time left comes from the pace once photos flow: a slow start (ExifTool starting) is
    // not taken for the pace, and nothing is told before a few photos and a second.
    void timeLeftFromThePaceOfTheCopies() {
        CopyPace pace;
        constexpr qint64 total = 60'000'000;
        // The first photo (2 MB) after 3 s of start, then 2 MB every 200 ms: 6 s in all.
        QCOMPARE(pace.text(2'000'000, total, 1, 3000), QString("2.0 MB of 60.0 MB"));
        QCOMPARE(pace.text(8'000'000, total, 4, 3600), QString("8.0 MB of 60.0 MB"));  // under a second
        QCOMPARE(pace.text(22'000'000, total, 11, 5000), QString("22.0 MB of 60.0 MB, about 3 s left"));
        QCOMPARE(pace.text(total, total, 30, 8800), QString("60.0 MB of 60.0 MB"));
        CopyPace slow;
        slow.text(1'000'000, 200'000'000, 1, 500);
        QCOMPARE(slow.text(5'000'000, 200'000'000, 5, 4500), QString("5.0 MB of 200.0 MB, about 3 min left"));
    }

    void aFolderPatternThatClimbsOutIsRefused() {
        setReadOnly(card, false);
        const auto before = tree(card);
        const RenameConvention climbing("c", "Climbing", "{sequence}", false, "", "../{taken:year}");
        QList<PhotoItem> items{PhotoItem{card + "/DCIM/100CANON/IMG_0001.JPG", "IMG_0001.JPG", {}, {}, true}};
        auto &service = registry->get(batchApplyServiceProvider);
        QVERIFY_THROWS_EXCEPTION(
            StateError, service.apply(climbing, MetadataMergeStrategy::mergeOverwrite, {}, items, kTemplate, {}));
        QVERIFY_THROWS_EXCEPTION(StateError, service.plan(climbing, items, kTemplate, {}));
        QCOMPARE(tree(card), before);
    }
};

QTEST_GUILESS_MAIN(CopyApplyTest)
#include "tst_copy_apply.moc"
