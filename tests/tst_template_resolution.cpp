/*
 * Checks how a template's fields are laid over a photo's metadata, and which names and titles come
 * out of the result. The tests build small ordered maps in memory and touch no files. Most pass
 * them through resolveTemplateMetadata and compare the keys, or hand the resolved map on to the
 * rename pattern or the title lookup. The three variants differ in the alias keys they add and in
 * how strictly they match a title key, so the same input is often run through more than one.
 */
#include "support/test_support.h"
#include "utils/rename_pattern.h"
#include "utils/shot_names.h"
#include "utils/template_resolution.h"

namespace {
const ResolutionVariant kPreview = ResolutionVariant::previewPanel;
const ResolutionVariant kMain = ResolutionVariant::mainScreen;
const ResolutionVariant kBatch = ResolutionVariant::batchApply;
}  // namespace

// Lets QFETCH and the data columns carry these types. The macro specialises a template of Qt's, so
// it must stand outside the unnamed namespace and before the first use of the type in a column.
Q_DECLARE_METATYPE(ResolutionVariant)
Q_DECLARE_METATYPE(OrderedMap)

class TemplateResolutionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void overlayKeysAndOrder() {
        const OrderedMap photo{{"XMP-dc:Title", "Old"}, {"Title", "photo title"}, {"EXIF:Make", "Sony"}};
        // Keys and values are trimmed. "XMP.Title" sets three keys: itself, its last segment
        // "Title" and the spaced "XMP Title". "Custom" has no dot, so its three forms are one key.
        const OrderedMap fields{{" XMP.Title ", "  Sunset "}, {"XMP.Description", "   "}, {"Custom", "x"}};
        const OrderedMap resolved = resolveTemplateMetadata(photo, &fields, kBatch);
        // A key the photo already has keeps its place; new keys are appended in order.
        QCOMPARE(resolved.keys(),
                 (QStringList{"XMP-dc:Title", "Title", "EXIF:Make", "XMP.Title", "XMP Title", "Custom"}));
        QCOMPARE(resolved.value("Title"), QString("Sunset"));
        QCOMPARE(resolved.value("XMP Title"), QString("Sunset"));
        // A key with another spelling is a different key, so the photo's tagged title survives
        // beside the template's.
        QCOMPARE(resolved.value("XMP-dc:Title"), QString("Old"));
        // The photo's own map is not changed; a blank field adds nothing.
        QCOMPARE(photo.value("Title"), QString("photo title"));
        QVERIFY(!resolved.contains("XMP.Description") && !resolved.contains("Description"));
    }

    void aliasKeysPerVariant_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<ResolutionVariant>("variant");
        QTest::addColumn<QStringList>("aliases");
        QTest::newRow("creator, preview") << "XMP.Creator" << kPreview << QStringList{"author"};
        QTest::newRow("creator, main") << "XMP.Creator" << kMain << QStringList{"author"};
        // The batch variant adds the lower-case name as well. Keys are case-sensitive, so
        // "creator" stands beside the segment "Creator", and this field yields five keys in all.
        QTest::newRow("creator, batch") << "IPTC.Creator" << kBatch << QStringList{"author", "creator"};
        QTest::newRow("headline, preview") << "XMP.Headline" << kPreview << QStringList{};
        QTest::newRow("headline, batch") << "IPTC.Headline" << kBatch << QStringList{"headline"};
        QTest::newRow("caption, main") << "IPTC.Caption" << kMain << QStringList{};
        // Only the batch variant treats a caption as a description.
        QTest::newRow("caption, batch") << "IPTC.Caption" << kBatch << QStringList{"description"};
        QTest::newRow("description, batch") << "XMP.Description" << kBatch << QStringList{"description"};
        QTest::newRow("subject, batch") << "XMP.Subject" << kBatch << QStringList{"keywords"};
        QTest::newRow("keywords, batch") << "IPTC.Keywords" << kBatch << QStringList{"keywords"};
        QTest::newRow("copyrightnotice, batch") << "IPTC.CopyrightNotice" << kBatch << QStringList{"copyright"};
        QTest::newRow("copyright, preview") << "XMP.Copyright" << kPreview << QStringList{};
    }
    void aliasKeysPerVariant() {
        QFETCH(QString, field);
        QFETCH(ResolutionVariant, variant);
        QFETCH(QStringList, aliases);
        const OrderedMap fields{{field, "v"}};
        const OrderedMap resolved = resolveTemplateMetadata({}, &fields, variant);
        // For "XMP.Creator" the segment is "Creator" and the spaced form "XMP Creator". These come
        // first in the expected order, with the aliases after them.
        const QString segment = field.section('.', -1);
        QStringList expected{field, segment, QString(field).replace('.', ' ')};
        for (const QString &a : aliases)
            if (!expected.contains(a)) expected << a;
        QCOMPARE(resolved.keys(), expected);
    }

    void captionAliasChangesOnlyTheAppliedName() {
        const OrderedMap photo{{"EXIF:Make", "Sony"}};
        const OrderedMap fields{{"IPTC.Caption", "Beach"}};
        // A metadata token with no matching key leaves its own name in the file name. That is why
        // the variants without the caption alias give the literal text "description".
        auto nameFor = [&](ResolutionVariant v) {
            return applyRenamePattern("{metadata:description}", rename_samples::date(0), "t", 1,
                                      resolveTemplateMetadata(photo, &fields, v), "");
        };
        QCOMPARE(nameFor(kBatch), QString("Beach"));
        QCOMPARE(nameFor(kMain), QString("description"));
        QCOMPARE(nameFor(kPreview), QString("description"));
    }

    void creatorGivesAuthorEverywhereUnlessThePhotoHasOneFirst() {
        const OrderedMap fields{{"XMP.Creator", "Ann Lee"}};
        for (auto v : {kPreview, kMain, kBatch}) {
            const auto resolved = resolveTemplateMetadata({{"EXIF:Make", "Sony"}}, &fields, v);
            QCOMPARE(applyRenamePattern("{metadata:author}", rename_samples::date(0), "", 1, resolved, ""),
                     QString("Ann_Lee"));
            // The token takes the first key that contains its name in any case. "Photo Author" is
            // the photo's own and stands before the appended "author" alias, so Bo wins over Ann
            // Lee. In the name above, the space became an underscore.
            const auto withAuthor = resolveTemplateMetadata({{"Photo Author", "Bo"}}, &fields, v);
            QCOMPARE(applyRenamePattern("{metadata:author}", rename_samples::date(0), "", 1, withAuthor, ""),
                     QString("Bo"));
        }
    }

    void titles_data() {
        QTest::addColumn<OrderedMap>("fields");
        QTest::addColumn<OrderedMap>("summary");
        QTest::addColumn<ResolutionVariant>("variant");
        QTest::addColumn<QString>("expected");
        // Overlaying this field sets "xmp.title", "title" and "xmp title", none of which is
        // spelled exactly like a title key.
        const OrderedMap lower{{"xmp.title", "Sunset"}};
        const OrderedMap summary{{"Title", "From EXIF"}, {"Tags", "3 found"}};
        QTest::newRow("lower-case key, batch") << lower << summary << kBatch << "Sunset";
        QTest::newRow("lower-case key, confirmation") << lower << summary << kMain << "Sunset";
        // The segment "title" is set too, but only an exact "Title" counts in the preview panel.
        QTest::newRow("lower-case key, preview falls to summary") << lower << summary << kPreview << "From EXIF";
        // With no exact title and an empty summary, the file name without its extension is what
        // remains.
        QTest::newRow("preview falls to file name") << lower << OrderedMap{} << kPreview << "IMG_0001";
        QTest::newRow("exact key, preview") << OrderedMap{{"XMP.Title", "Dusk"}} << summary << kPreview << "Dusk";
        QTest::newRow("value kept untrimmed") << OrderedMap{{"Title", "x"}} << summary << kPreview << "x";
        QTest::newRow("no template") << OrderedMap{} << summary << kBatch << "From EXIF";
    }
    void titles() {
        QFETCH(OrderedMap, fields);
        QFETCH(OrderedMap, summary);
        QFETCH(ResolutionVariant, variant);
        QFETCH(QString, expected);
        // The photo's metadata is empty here, so a title can come only from the template, the
        // summary or the file name.
        const auto resolved = resolveTemplateMetadata({}, &fields, variant);
        QCOMPARE(previewTitle(resolved, summary, "IMG_0001.JPG", variant), expected);
    }

    void titleLookupOrder() {
        // "XMP.Title" is tried exactly and then ignoring case before "Title" is tried at all.
        const OrderedMap resolved{{"Title", "plain"}, {"xmp.TITLE", "cased"}, {"XMP.Title", "  "}};
        QCOMPARE(resolvedTitle(resolved, kBatch), std::optional<QString>("cased"));
        QCOMPARE(resolvedTitle(resolved, kPreview), std::optional<QString>("plain"));
        // The value comes back with its spaces; trimming is not part of the lookup.
        const OrderedMap untrimmed{{"title", "  spaced  "}};
        QCOMPARE(resolvedTitle(untrimmed, kMain), std::optional<QString>("  spaced  "));
        QCOMPARE(resolvedTitle(untrimmed, kPreview), std::nullopt);
    }

    void batchNamesThatNeedThePhotosOwnMetadata_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<OrderedMap>("fields");
        QTest::addColumn<bool>("needed");
        const OrderedMap titled{{"XMP.Title", "Dusk"}, {"XMP.Creator", "Ann"}};
        QTest::newRow("dates and numbers") << "{year}-{month}-{day}_{sequence:3}_{sequence}" << OrderedMap{} << false;
        QTest::newRow("template title") << "{title}_{hour}" << titled << false;
        QTest::newRow("title from the photo") << "{title}" << OrderedMap{{"XMP.Creator", "Ann"}} << true;
        // A blank value counts as no title, so the photo's own could be used and has to be read.
        QTest::newRow("blank template title") << "{title}" << OrderedMap{{"XMP.Title", "  "}} << true;
        // A photo key holding "author" comes before the template's alias.
        QTest::newRow("metadata token") << "{metadata:author}" << titled << true;
        QTest::newRow("token in any case") << "{METADATA:iso}" << OrderedMap{} << true;
        // The title is put in first: "{metadata:x{title}" with "y}" becomes "{metadata:xy}", which
        // is a complete token.
        QTest::newRow("token the title completes") << "{metadata:x{title}" << OrderedMap{{"XMP.Title", "y}"}} << true;
        // Here {day} takes the only closing brace with it. What is left is "{metadata:" and
        // digits, which is not a token.
        QTest::newRow("token a date breaks") << "{metadata:{day}" << OrderedMap{} << false;
        QTest::newRow("empty token") << "{metadata:}" << OrderedMap{} << false;
    }
    void batchNamesThatNeedThePhotosOwnMetadata() {
        QFETCH(QString, pattern);
        QFETCH(OrderedMap, fields);
        QFETCH(bool, needed);
        QCOMPARE(batchNamesUsePhotoMetadata(pattern, fields), needed);
        // Only a "not needed" answer makes a promise about names. Where metadata is needed, two
        // photos may still happen to get the same name.
        if (needed) return;
        // Then two photos with unlike metadata get the same name.
        const PhotoItem bare{"/p/IMG_1.jpg", "IMG_1.jpg", {}, {}, true};
        // Path, date and number are the same for both photos, so a difference in the names could
        // come only from the metadata.
        const PhotoItem full{"/p/IMG_1.jpg",
                             "IMG_1.jpg",
                             {{"Title", "Summary"}},
                             {{"XMP.Title", "Own"}, {"Title", "Own"}, {"EXIF:Author", "Bo"}, {"x", "1"}, {"iso", "2"}},
                             true};
        for (auto when : {rename_samples::date(0), rename_samples::date(22)})
            QCOMPARE(newFileName({pattern, &fields, when, 0, RawMetadata::sidecar, kBatch}, full, 7),
                     newFileName({pattern, &fields, when, 0, RawMetadata::sidecar, kBatch}, bare, 7));
    }

    void noTemplateIsAPlainCopy() {
        const OrderedMap photo{{"A", "1"}, {"B", "2"}};
        // A null pointer means that no template is chosen, and is accepted along with an empty
        // map.
        QCOMPARE(resolveTemplateMetadata(photo, nullptr, kPreview), photo);
    }
};

BRANTLOW_TEST_MAIN(TemplateResolutionTest)
#include "tst_template_resolution.moc"
