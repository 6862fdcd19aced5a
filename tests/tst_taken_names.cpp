/*
 * Runs plan and apply of the batch service on real image files in a temporary folder, then checks
 * the file names, warnings and tags that result, the tags being read back through ExifTool. Photos
 * are handed over bare, so each date and value has to come through the read callback that
 * reading() puts in the control, or from the file itself. The callback logs what it is asked,
 * which lets tests also check how little was read. Where a test compares plan with apply on the
 * same photos, plan runs first, because apply renames the files.
 */
#include "models/capture_time.h"
#include "services/apply/batch_apply_service.h"
#include "services/exif_reader_service.h"
#include "state/providers.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

// Names and template values from when the photos were taken, on real files read by the real
// ExifTool, as the command line gives them (without their metadata).
namespace {

RenameConvention rule(const QString &pattern) { return RenameConvention("r", "Rule", pattern, false, ""); }
// The pattern carries no extension; the photo keeps its own. {sequence:3} pads to three digits, so
// the first photo of a batch taken on 5 March 2014 becomes 2014-03-05_001.jpg.
const QString kByDate = "{taken:year}-{taken:month}-{taken:day}_{sequence:3}";
const MetadataTemplate kTemplate("t", "Travel", false, "", {{"XMP.Title", "Harbour at dusk"}});

// Sorted by name, so expected lists must be written in that order and not in batch order.
// Subfolders are left out.
QStringList filesIn(const QString &dir) { return QDir(dir).entryList(QDir::Files, QDir::Name); }

// -s3 makes ExifTool print the bare value without the tag's name, and trimmed() drops the line
// end, so the result can be compared with plain text.
QString tag(const QString &tagName, const QString &path) {
    return testing::exiftool({"-s3", "-" + tagName, path}).trimmed();
}

}  // namespace

class TakenNamesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // Declared between dir and registry: members are destroyed in reverse order, so the registry
    // goes first, then the platform it was built on, then the temporary folder.
    std::unique_ptr<testing::TestPlatform> platform;
    std::unique_ptr<Registry> registry;
    QString photos;
    // Guards requests and asked while reads run in parallel. Tests look at both lists without the
    // lock, but only once plan or apply has returned.
    QMutex mutex;
    // One entry for each call of the read callback, whereas asked gets one for each path in the
    // call. Both grow over all runs of a test until it clears them.
    QList<MetadataRequest> requests;
    QStringList asked;  // the photos asked of ExifTool

    // Looked up anew at each call, so it follows the registry that init() puts in place.
    BatchApplyService &service() { return registry->get(batchApplyServiceProvider); }

    // Reads as the command line does; `full` reads everything whatever is asked.
    ApplyControl reading(bool full = false) {
        ApplyControl control;
        // (The reader is made here: the reads run on several threads at once.)
        control.readMetadata = [this, full, reader = registry->shared(exifReaderServiceProvider)](
                                   const QStringList &paths, const MetadataRequest &request) {
            {
                // The lock covers just the two lists and is released before the slow read below,
                // so parallel reads stay parallel.
                QMutexLocker locker(&mutex);
                requests << request;
                asked << paths;
            }
            // The log above holds the request as the service made it, even when full replaces it
            // here with a default one that reads everything.
            return reader->readAllMetadataBatch(paths, nullptr, full ? MetadataRequest{} : request);
        };
        return control;
    }
    // A real photo, tagged with ExifTool's arguments, given bare.
    PhotoItem photo(const QString &name, const QStringList &tags = {}) {
        const QString path = photos + "/" + name;
        // A file that is already there is kept, so calling this again with the same name only adds
        // tags.
        if (!QFileInfo::exists(path)) testing::writeImage(path);
        // Without -overwrite_original ExifTool would leave a backup beside the photo, and
        // filesIn() would list it as one more file.
        if (!tags.isEmpty()) testing::exiftool(QStringList{"-q", "-overwrite_original"} + tags + QStringList{path});
        return bare(path);
    }
    static PhotoItem bare(const QString &path) { return PhotoItem{path, QFileInfo(path).fileName(), {}, {}, true}; }
    static void setFileTime(const QString &path, const QDateTime &when) {
        QFile file(path);
        // setFileTime() needs an open file, and ReadWrite opens it without cutting its content.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so rows may all use the name
    // IMG_1.jpg and start with empty logs.
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        platform = std::make_unique<testing::TestPlatform>(dir->path());
        registry = std::make_unique<Registry>(platform->platform);
        photos = dir->filePath("photos");
        QDir().mkpath(photos);
        requests.clear();
        asked.clear();
    }

    void capturedNames_data() {
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<QString>("shift");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("fileTime");
        QTest::addColumn<bool>("askedExifTool");  // else the photo's EXIF answered
        // DateTimeOriginal wins, giving 2014-03-05 and not 2015-01-01. It is found in the photo's
        // own EXIF, so ExifTool is not asked.
        QTest::newRow("DateTimeOriginal before CreateDate")
            << QStringList{"-DateTimeOriginal=2014:03:05 14:22:01", "-CreateDate=2015:01:01 00:00:00"} << ""
            << "2014-03-05_001.jpg" << false << false;
        // The zeros are present but are no date, so the search goes on to CreateDate, and that
        // step takes a request to ExifTool.
        QTest::newRow("a DateTimeOriginal that is no time")
            << QStringList{"-DateTimeOriginal=0000:00:00 00:00:00", "-CreateDate=2014:03:08 08:00:00"} << ""
            << "2014-03-08_001.jpg" << false << true;
        // CreateDate alone still leads to a request: only a usable DateTimeOriginal in the EXIF
        // spares it.
        QTest::newRow("CreateDate only") << QStringList{"-CreateDate=2014:03:06 09:00:00"} << ""
                                         << "2014-03-06_001.jpg" << false << true;
        QTest::newRow("XMP only") << QStringList{"-XMP-exif:DateTimeOriginal=2014:03:07 10:00:00"} << ""
                                  << "2014-03-07_001.jpg" << false << true;
        // With no tags at all the name comes from the file time that capturedNames() sets, and
        // this is the one row that expects a warning.
        QTest::newRow("neither: the file time") << QStringList{} << ""
                                                << "2011-11-11_001.jpg" << true << true;
        // 2016 is a leap year, so 29 February 23:30 plus one hour is 1 March 00:30. The shift is
        // applied before the date is split into year, month and day.
        QTest::newRow("a shift across midnight and a month end")
            << QStringList{"-DateTimeOriginal=2016:02:29 23:30:00"} << "+1:00"
            << "2016-03-01_001.jpg" << false << false;
        // 00:10 on 1 January 2015 less 45 minutes is 23:25 on 31 December 2014, so day, month and
        // year all change.
        QTest::newRow("a shift back across a year") << QStringList{"-DateTimeOriginal=2015:01:01 00:10:00"} << "-0:45"
                                                    << "2014-12-31_001.jpg" << false << false;
        QTest::newRow("a shift of days") << QStringList{"-DateTimeOriginal=2014:03:05 14:22:01"} << "+1d 0:00"
                                         << "2014-03-06_001.jpg" << false << false;
    }
    void capturedNames() {
        QFETCH(QStringList, tags);
        QFETCH(QString, shift);
        QFETCH(QString, expected);
        QFETCH(bool, fileTime);
        QFETCH(bool, askedExifTool);
        const PhotoItem item = photo("IMG_1.jpg", tags);
        // Set after photo(), since tagging rewrites the file and its time. Each row gets this
        // date, so a row that wrongly fell back to the file time would show up as 2011-11-11.
        setFileTime(item.path, QDateTime(QDate(2011, 11, 11), QTime(11, 11, 11)));
        ApplyControl control = reading();
        // The parsed result is dereferenced at once, so a shift given in a row must be one that
        // parseClockShift() accepts.
        control.clockShift = shift.isEmpty() ? 0 : *parseClockShift(shift);
        const BatchApplyResult planned = service().plan(rule(kByDate), {item}, kTemplate, control);
        const BatchApplyResult r =
            service().apply(rule(kByDate), MetadataMergeStrategy::mergeOverwrite, {}, {item}, kTemplate, control);
        QCOMPARE(filesIn(photos), QStringList{expected});
        QCOMPARE(planned.operations, r.operations);
        QCOMPARE(r.warnings,
                 fileTime ? QStringList{"no capture time in IMG_1.jpg; its file time was used"} : QStringList{});
        QCOMPARE(tag("XMP-dc:Title", photos + "/" + expected), QString("Harbour at dusk"));
        // Only the capture-time tags were asked of ExifTool, ahead of the image data, and only where
        // the photo's EXIF has no time taken.
        QCOMPARE(!requests.isEmpty(), askedExifTool);
        for (const MetadataRequest &request : requests) QVERIFY(!request.everything && request.fast);
    }

    // Two files with the same base name count as one shot. The JPEG comes first in the batch and
    // says 2019, yet the RAW's 2005-08-03 names both, and they share number 001.
    void aShotIsNamedByItsRawsTime() {
        QFile::copy(testing::fixture("raw/canon-350d.cr2"), photos + "/IMG_1.CR2");  // taken 2005-08-03
        const PhotoItem jpeg = photo("IMG_1.JPG", {"-DateTimeOriginal=2019:01:02 03:04:05"});
        // {filename} is the old name without its extension, and {sequence} without a width is not
        // padded: the caption says #1 where the file name says 001.
        const MetadataTemplate caption(
            "c", "Caption", false, "",
            {{"XMP.Description", "{filename} {taken:day}.{taken:month}.{taken:year} #{sequence}"}});
        ApplyControl control = reading();
        const BatchApplyResult r = service().apply(rule(kByDate), MetadataMergeStrategy::mergeOverwrite, {},
                                                   {jpeg, bare(photos + "/IMG_1.CR2")}, caption, control);
        QCOMPARE(r.warnings, QStringList{});
        QCOMPARE(filesIn(photos), (QStringList{"2005-08-03_001.CR2", "2005-08-03_001.JPG", "2005-08-03_001.xmp"}));
        // One resolution for the shot: the RAW's time and one number, in the sidecar and the JPEG.
        QCOMPARE(tag("XMP-dc:Description", photos + "/2005-08-03_001.JPG"), QString("IMG_1 03.08.2005 #1"));
        QCOMPARE(tag("XMP-dc:Description", photos + "/2005-08-03_001.xmp"), QString("IMG_1 03.08.2005 #1"));
    }

    void correctedDatesAreWrittenWithTheTemplate() {
        // ModifyDate differs from the other two, which shows that each date is moved from its own
        // value: 08:00 becomes 09:00 and does not take over 00:30.
        const PhotoItem jpeg = photo("a.jpg", {"-DateTimeOriginal=2016:02:29 23:30:00",
                                               "-CreateDate=2016:02:29 23:30:00", "-ModifyDate=2016:03:01 08:00:00"});
        QFile::copy(testing::fixture("raw/canon-350d.cr2"), photos + "/b.CR2");
        ApplyControl control = reading();
        control.clockShift = *parseClockShift("+1:00");
        control.correctDates = true;
        control.rawMetadata = RawMetadata::sidecar;
        const BatchApplyResult r = service().apply(rule(kByDate), MetadataMergeStrategy::mergeOverwrite, {},
                                                   {jpeg, bare(photos + "/b.CR2")}, kTemplate, control);
        QCOMPARE(r.warnings, QStringList{});
        // One write into the JPEG and one into the RAW's sidecar.
        QCOMPARE(r.metadataWrites, 2);
        // Numbers follow the batch order, not the dates: the JPEG was handed over first and has
        // 001, while the older RAW has 002.
        QCOMPARE(filesIn(photos), (QStringList{"2005-08-03_002.CR2", "2005-08-03_002.xmp", "2016-03-01_001.jpg"}));
        const QString moved = photos + "/2016-03-01_001.jpg";
        QCOMPARE(tag("EXIF:DateTimeOriginal", moved), QString("2016:03:01 00:30:00"));
        QCOMPARE(tag("EXIF:CreateDate", moved), QString("2016:03:01 00:30:00"));
        QCOMPARE(tag("EXIF:ModifyDate", moved), QString("2016:03:01 09:00:00"));
        QCOMPARE(tag("XMP-dc:Title", moved), QString("Harbour at dusk"));
        // The RAW stays as it was; its sidecar holds the corrected dates, and names it again alike.
        const QString sidecar = photos + "/2005-08-03_002.xmp";
        QCOMPARE(tag("EXIF:DateTimeOriginal", photos + "/2005-08-03_002.CR2"), QString("2005:08:03 18:59:18"));
        QCOMPARE(tag("XMP-exif:DateTimeOriginal", sidecar), QString("2005:08:03 19:59:18"));
        QCOMPARE(tag("XMP-xmp:CreateDate", sidecar), QString("2005:08:03 19:59:18"));
        QCOMPARE(tag("XMP-xmp:ModifyDate", sidecar), QString("2005:08:03 19:59:18"));
        // This control has no clock shift, so 1959 can only come from the sidecar's corrected
        // 19:59:18; the RAW itself still says 18:59:18.
        const BatchApplyResult again = service().plan(rule("{taken:hour}{taken:minute}"),
                                                      {bare(photos + "/2005-08-03_002.CR2")}, kTemplate, reading());
        QCOMPARE(QFileInfo(again.operations.front().newPath).fileName(), QString("1959.CR2"));
    }

    void valuesAreFilledForEachShot() {
        const PhotoItem a = photo("IMG_1.jpg", {"-DateTimeOriginal=2014:03:05 14:22:01", "-EXIF:Artist=Bo Ek"});
        const PhotoItem b = photo("IMG_2.jpg", {"-DateTimeOriginal=2014:03:06 09:00:00"});
        // The text after the bar is used when a photo lacks the tag, without a warning: IMG_2 has
        // no artist and gets Unknown. {metadata:lensmodel} has no such text, so it is left empty
        // and warned about once for each photo.
        const MetadataTemplate values("v", "Values", false, "",
                                      {{"XMP.Title", "Harbour, Lisbon, {taken:day}.{taken:month}.{taken:year}"},
                                       {"XMP.Description", "{filename} became {newname}"},
                                       {"XMP.Creator", "{metadata:artist|Unknown}"},
                                       {"IPTC.Headline", "Lens {metadata:lensmodel}"},
                                       {"XMP.Rights", "© 2014 Ann Lee"}});
        const BatchApplyResult planned = service().plan(rule(kByDate), {a, b}, values, reading());
        const BatchApplyResult r =
            service().apply(rule(kByDate), MetadataMergeStrategy::mergeOverwrite, {}, {a, b}, values, reading());
        QCOMPARE(planned.fields, r.fields);
        QCOMPARE(r.warnings,
                 (QStringList{"no \"lensmodel\" in the metadata of IMG_1.jpg; {metadata:lensmodel} was left empty",
                              "no \"lensmodel\" in the metadata of IMG_2.jpg; {metadata:lensmodel} was left empty"}));
        const QString first = photos + "/2014-03-05_001.jpg", second = photos + "/2014-03-06_002.jpg";
        QCOMPARE(filesIn(photos), (QStringList{"2014-03-05_001.jpg", "2014-03-06_002.jpg"}));
        QCOMPARE(tag("XMP-dc:Title", first), QString("Harbour, Lisbon, 05.03.2014"));
        QCOMPARE(tag("XMP-dc:Description", first), QString("IMG_1 became 2014-03-05_001"));
        QCOMPARE(tag("XMP-dc:Creator", first), QString("Bo Ek"));
        QCOMPARE(tag("XMP-dc:Creator", second), QString("Unknown"));
        QCOMPARE(tag("IPTC:Headline", first), QString("Lens"));  // as written, trimmed
        QCOMPARE(tag("XMP-dc:Rights", second), QString("© 2014 Ann Lee"));
        // One pair for each photo, in batch order. The key is the path before the rename, though
        // the values already contain the new name.
        QCOMPARE(r.fields.size(), size_t(2));
        QCOMPARE(r.fields[1].first, photos + "/IMG_2.jpg");
        QCOMPARE(r.fields[1].second.value("XMP.Description"), QString("IMG_2 became 2014-03-06_002"));
    }

    // The read of just what names and values need gives the names and values of the full read.
    void narrowReadsNameAsFullReads() {
        QStringList paths;
        for (const char *kind : {"camera", "raw"})
            for (const QFileInfo &file : QDir(testing::fixture(kind)).entryInfoList(QDir::Files, QDir::Name)) {
                if (file.suffix() == "md") continue;
                // The folder's name goes in front, which keeps equal file names apart and lets the
                // counts at the end filter by kind.
                const QString copy = photos + "/" + QString(kind) + "-" + file.fileName();
                QVERIFY(QFile::copy(file.filePath(), copy));
                paths << copy;
            }
        QList<PhotoItem> batch;
        for (const QString &path : paths) batch << bare(path);
        const MetadataTemplate lookups("l", "Lookups", false, "",
                                       {{"XMP.Description", "{metadata:lens} {metadata:iso|-} {metadata:exposure}"},
                                        {"XMP.Title", "{taken:hour}{taken:minute}{taken:second} {metadata:creator}"}});
        for (const QString &pattern :
             {QString("{taken:year}{taken:month}{taken:day}-{taken:hour}{taken:minute}{taken:second}_{sequence}"),
              QString("{metadata:model}_{metadata:make}_{metadata:date}_{metadata:author}_{sequence}"),
              QString("{metadata:exif}_{metadata:xmp-dc}_{sequence}"), QString("{metadata:lens}_{sequence}")}) {
            // Cleared for each pattern, so that the check below judges this pattern's reads alone.
            requests.clear();
            const BatchApplyResult narrow = service().plan(rule(pattern), batch, lookups, reading());
            bool narrowed = false;
            for (const MetadataRequest &request : requests) narrowed = narrowed || !request.everything;
            // At least one read must have been narrow; otherwise two full reads would be compared
            // and the test would show nothing.
            QVERIFY2(narrowed, qPrintable(pattern));
            const BatchApplyResult full = service().plan(rule(pattern), batch, lookups, reading(true));
            QCOMPARE(narrow.operations, full.operations);
            QCOMPARE(narrow.fields, full.fields);
            QCOMPARE(narrow.warnings, full.warnings);
        }
        // Named by when taken alone, the photos whose EXIF records it are not asked of ExifTool.
        asked.clear();
        // kTemplate has no placeholders, so the time taken is the only thing this plan needs from
        // the photos.
        const RenameConvention taken =
            rule("{taken:year}{taken:month}{taken:day}-{taken:hour}{taken:minute}_{sequence}");
        const BatchApplyResult fromExif = service().plan(taken, batch, kTemplate, reading());
        // Counted before the last plan below, whose reads would be added to asked. The RAWs are
        // still asked for; of the camera photos fewer are asked than there are.
        QCOMPARE(asked.filter("/raw-").size(), paths.filter("/raw-").size());
        QVERIFY(asked.filter("/camera-").size() < paths.filter("/camera-").size());
        QCOMPARE(fromExif.operations, service().plan(taken, batch, kTemplate, reading(true)).operations);
    }
};

BRANTLOW_TEST_MAIN(TakenNamesTest)
#include "tst_taken_names.moc"
