#include "services/places/track_loader.h"

#include "platform/errors.h"
#include "services/exiftool/exiftool_service.h"
#include "utils/tr.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>

GpsTrack loadGpsTracks(ExifToolService &tool, const QStringList &files, QStringList *warnings) {
    QStringList arguments{QStringLiteral("-v4"), QStringLiteral("-api"), QStringLiteral("GeoMaxIntSecs=0"),
                          QStringLiteral("-api"), QStringLiteral("GeoMaxExtSecs=0")};
    QStringList absolute;
    for (const QString &file : files) {
        const QFileInfo info(file);
        if (!info.isFile())
            throw StateError(trc("TrackLoader", "No GPS track file %1").arg(QDir::toNativeSeparators(file)));
        absolute << info.absoluteFilePath();
        // The tag's form takes the name as it is (the option's would expand wildcards in it).
        arguments << QStringLiteral("-Geotag=") + absolute.last();
    }
    // A time no track holds, and nothing written anywhere but into a file of a folder of our own
    // that goes: only the load is wanted, which ExifTool describes fix by fix.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw IoError(trc("TrackLoader", "Cannot make a temporary folder: %1").arg(scratch.errorString()));
    arguments << QStringLiteral("-XMP:Geotime=1900:01:01 00:00:00Z") << QStringLiteral("-o")
              << scratch.filePath(QStringLiteral("probe.xmp"));
    const ProcessResult result = tool.run(arguments, absolute);
    if (result.timedOut || result.crashed || result.stopped)
        throw StateError(
            trc("TrackLoader", "ExifTool could not read the GPS tracks: %1").arg(result.stderrText.trimmed()));
    GpsTrack track = parseTrackLoad(result.stdoutText);
    // Why a file gave nothing, from what ExifTool says of it ("No track points found in GPS file '...'").
    static const QRegularExpression fileProblem(
        QStringLiteral("^Warning: (Error opening|No track points found in|Invalid track file|Empty track file)"
                       "[^'\\n]*'(.*)'"),
        QRegularExpression::MultilineOption);
    static const QHash<QString, const char *> why{
        {QStringLiteral("Error opening"), QT_TRANSLATE_NOOP("TrackLoader", "it cannot be opened")},
        {QStringLiteral("No track points found in"),
         QT_TRANSLATE_NOOP("TrackLoader", "it holds no track points ExifTool can read")},
        {QStringLiteral("Invalid track file"), QT_TRANSLATE_NOOP("TrackLoader", "it is not a track ExifTool can read")},
        {QStringLiteral("Empty track file"), QT_TRANSLATE_NOOP("TrackLoader", "it is empty")}};
    QStringList problems;
    for (auto it = fileProblem.globalMatch(result.stderrText); it.hasNext();) {
        const auto m = it.next();
        QString file = m.captured(2);
        if (const qsizetype cut = file.lastIndexOf(QLatin1String("' in File:")); cut >= 0) file.truncate(cut);
        problems << trc("TrackLoader", "No GPS points could be read from %1: %2")
                        .arg(QDir::toNativeSeparators(file), trc("TrackLoader", why.value(m.captured(1))));
    }
    if (warnings) *warnings << problems;
    if (track.isEmpty())
        throw StateError(
            problems.isEmpty()
                ? trc("TrackLoader", "No GPS points could be read from %1").arg(files.join(QStringLiteral(", ")))
                : problems.join(QStringLiteral("; ")));
    return track;
}
