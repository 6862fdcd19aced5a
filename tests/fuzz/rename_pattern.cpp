// The rename pattern engine and template resolution. Input: the pattern, a line break, then the
// photo's metadata as "key=value" lines; the last byte picks the sequence number.

#include "utils/rename_pattern.h"
#include "fuzz_input.h"
#include "models/photo_item.h"
#include "utils/shot_names.h"
#include "utils/template_resolution.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    QStringList lines = fuzz::text(data, size).split(u'\n');
    const QString pattern = lines.takeFirst();
    OrderedMap metadata;
    for (const QString &line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        metadata.set(line.left(eq), eq < 0 ? QString() : line.mid(eq + 1));
    }
    const qint64 sequence = size > 0 ? data[size - 1] * 1031 : 1;
    const QString name = applyRenamePattern(pattern, rename_samples::date(22), metadata.value(QStringLiteral("title")),
                                            sequence, metadata, QStringLiteral(".jpg"));
    if (!name.endsWith(QStringLiteral(".jpg"))) fuzz::broken();
    renamePatternLooksUpMetadata(pattern, pattern);
    batchNamesUsePhotoMetadata(pattern, metadata);
    const PhotoItem photo{QStringLiteral("/photos/IMG_1.JPG"), QStringLiteral("IMG_1.JPG"), metadata, metadata, true};
    for (ResolutionVariant variant :
         {ResolutionVariant::previewPanel, ResolutionVariant::mainScreen, ResolutionVariant::batchApply})
        newFileName({pattern, &metadata, rename_samples::date(0), sequence, RawMetadata::sidecar, variant}, photo,
                    sequence);
    // Template values take the same tokens, and {filename} and {newname}.
    QStringList missing;
    resolveValueTokens(pattern,
                       {rename_samples::date(0), rename_samples::taken(), pattern, sequence, &metadata,
                        QStringLiteral("IMG_1"), pattern},
                       &missing);
    return 0;
}
