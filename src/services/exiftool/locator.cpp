#include "services/exiftool/exiftool_service.h"

#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "services/exiftool/exiftool_internal.h"
#include "utils/text.h"
#include "utils/tr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

using exiftool::folderOf;

namespace {

const QString kProgramName = QStringLiteral("exiftool");
// How long "-ver" may take: ExifTool answers in a fraction of a second.
constexpr int kProbeTimeoutMs = 10000;
#ifdef Q_OS_MACOS
//: Keep "brew install exiftool" and "exiftool" as they are
const char *const kNoUsableBinary = QT_TRANSLATE_NOOP(
    "ExifToolLocator",
    "No usable ExifTool binary found. Install ExifTool (from exiftool.org, or with Homebrew: brew install exiftool) "
    "so that it is on your system PATH, or put the exiftool program beside this one.");
#else
//: Keep "sudo apt install libimage-exiftool-perl" and "exiftool" as they are
const char *const kNoUsableBinary = QT_TRANSLATE_NOOP(
    "ExifToolLocator",
    "No usable ExifTool binary found. Install ExifTool (on Debian and Ubuntu: sudo apt install libimage-exiftool-perl) "
    "so that it is on your system PATH, or put the exiftool program beside this one.");
#endif

QString assetDirectory() { return QStringLiteral("assets/tools/" BRANTLOW_ASSET_PLATFORM "/x64"); }

}  // namespace

ExifToolService::ExifToolService(MetadataTagMapper mapper, Seams seams)
    : mapper_(std::move(mapper)), seams_(std::move(seams)), perTagWrites_(seams_.perTagWrites) {}

QString ExifToolService::ensureBinaryReady() {
    // One search at a time: concurrent first calls share the result of the first search, and two
    // threads never unpack into the same folder together.
    std::lock_guard lock(mutex_);
    if (rememberedPath_) {
        const QString path = *rememberedPath_;
        if (!path.contains(u'/') && !path.contains(u'\\')) return path;
        if (QFileInfo::exists(path)) return path;
        rememberedPath_.reset();
    }
    QString found = search();
    rememberedPath_ = found;
    return found;
}

QString ExifToolService::search() {
    if (auto path = discoverSideBySideBinary()) return *path;
    if (auto path = discoverSystemExifToolBinary()) return *path;
    try {
        return extractFromAssets();
    } catch (const std::exception &) {
        // Why unpacking failed is not shown; the text says where a program may come from.
        throw StateError(trc("ExifToolLocator", kNoUsableBinary));
    }
}

std::optional<QString> ExifToolService::discoverSideBySideBinary() {
    try {
        const QString folder = seams_.executableDir ? seams_.executableDir() : QString();
        if (folder.isEmpty()) return std::nullopt;  // an unknown folder is not the current one
        const QString path = QDir(folder).filePath(kProgramName);
        if (!QFileInfo(path).isFile()) return std::nullopt;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
        if (looksLikePlaceholderBinary(file.readAll())) return std::nullopt;
        if (!isBinaryUsable(path)) return std::nullopt;
        return path;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::optional<QString> ExifToolService::discoverSystemExifToolBinary() {
    ProcessResult result;
    try {
        result = seams_.processes->run(QStringLiteral("which"), {kProgramName});
    } catch (const std::exception &) {
        return std::nullopt;  // no "which" on this system
    }
    if (result.exitCode != 0 || text::trim(result.stdoutText).isEmpty()) return std::nullopt;
    static const QRegularExpression lineEnd(QStringLiteral("\r?\n"));
    const QString first = text::trim(result.stdoutText.split(lineEnd).first());
    if (first.isEmpty()) return std::nullopt;
    // Whatever is first on the search path must answer like ExifTool before it is trusted: one that
    // hangs, crashes or prints something else would fail every photo.
    if (!isBinaryUsable(first)) return std::nullopt;
    return first;
}

QString ExifToolService::extractFromAssets() {
    const QByteArray program = loadAssetBytes(assetPathForCurrentPlatform());
    if (looksLikePlaceholderBinary(program))
        throw StateError(trc("ExifToolLocator", "Bundled ExifTool binary is a placeholder."));

    const QString support = seams_.supportDir ? seams_.supportDir() : QString();
    if (support.isEmpty()) throw IoError(trc("ExifToolLocator", "No application support folder"));
    const QString target = QDir(support).filePath(QStringLiteral("tools/" BRANTLOW_ASSET_PLATFORM "-x64"));
    if (!QDir().mkpath(target)) throw IoError(trc("ExifToolLocator", "Cannot create %1").arg(target));

    extractAssetBundleDirectory(assetDirectory(), target);

    const QString path = QDir(target).filePath(kProgramName);
    try {
        seams_.processes->run(QStringLiteral("chmod"), {QStringLiteral("+x"), path});
    } catch (const std::exception &) {
        // The probe below tells whether the program can run.
    }
    // Unpacked files may have changed beside the program itself: always asked.
    if (!isBinaryUsable(path, false))
        throw StateError(trc("ExifToolLocator", "Bundled ExifTool is not runnable on this platform."));
    return path;
}

QString ExifToolService::assetPathForCurrentPlatform() { return assetDirectory() + u'/' + kProgramName; }

QByteArray ExifToolService::loadAssetBytes(const QString &name) const {
    if (!seams_.assets) throw IoError(trc("ExifToolLocator", "No packaged assets"));
    return seams_.assets->load(name);
}

bool ExifToolService::looksLikePlaceholderBinary(const QByteArray &bytes) {
    // Bytes above 127 cannot be part of the ASCII marker, so a plain byte search is enough.
    return bytes.isEmpty() || bytes.contains("PLACEHOLDER_BINARY");
}

void ExifToolService::extractAssetBundleDirectory(const QString &assetDir, const QString &targetDir) {
    const QString prefix = assetDir + u'/';
    QStringList names;
    for (const QString &name : seams_.assets->manifest())
        if (name == assetDir || name.startsWith(prefix)) names.append(name);
    if (names.isEmpty())
        throw StateError(trc("ExifToolLocator", "No bundled ExifTool assets found at %1.").arg(assetDir));

    for (const QString &name : names) {
        const QString relative = name == assetDir ? name.section(u'/', -1) : name.mid(prefix.size());
        const QStringList segments = relative.split(u'/', Qt::SkipEmptyParts);
        // Nothing may land outside the target folder.
        if (segments.isEmpty() || segments.contains(QStringLiteral("..")) || segments.contains(QStringLiteral(".")))
            continue;
        const QString destination = targetDir + u'/' + segments.join(u'/');
        const QByteArray bytes = loadAssetBytes(name);
        if (fileAlreadyMatches(destination, bytes)) continue;
        const QString folder = QFileInfo(destination).absolutePath();
        if (!QDir().mkpath(folder)) throw IoError(trc("ExifToolLocator", "Cannot create %1").arg(folder));
        writeFileAtomically(destination, bytes);
    }
}

bool ExifToolService::fileAlreadyMatches(const QString &file, const QByteArray &bytes) {
    const QFileInfo info(file);
    return info.isFile() && info.size() == bytes.size();
}

QString ExifToolService::programStamp(const QString &program) {
    const QFileInfo file(program.contains(u'/') ? program : QStandardPaths::findExecutable(program));
    return QStringLiteral("%1\n%2 %3")
        .arg(file.absoluteFilePath(), QString::number(file.size()),
             QString::number(file.lastModified().toMSecsSinceEpoch()));
}

QString ExifToolService::supportFile(const QString &name) const {
    const QString support = seams_.supportDir ? seams_.supportDir() : QString();
    return support.isEmpty() ? QString() : support + u'/' + name;
}

void ExifToolService::keepCache(const QString &file, const QByteArray &bytes) {
    if (file.isEmpty() || !QDir().mkpath(QFileInfo(file).path())) return;
    try {
        writeFileAtomically(file, bytes);
    } catch (const std::exception &e) {
        qWarning("%s", e.what());
    }
}

bool ExifToolService::isBinaryUsable(const QString &path, bool trustAnswered) {
    // A program that failed is not asked again in this run, unless it has been replaced; one that
    // answered is remembered across runs until it is replaced (asking takes a sixth of a second).
    const QString key = programStamp(path);
    if (unusable_.contains(key)) return false;
    const QString answered = supportFile(QStringLiteral("exiftool-answered.txt"));
    if (QFile known(answered);
        trustAnswered && !answered.isEmpty() && known.open(QIODevice::ReadOnly) && known.readAll() == key.toUtf8())
        return true;
    static const QRegularExpression version(QStringLiteral("^\\d+\\.\\d+"));
    bool usable = false;
    try {
        const ProcessResult answer = seams_.processes->run(path, {QStringLiteral("-ver")}, folderOf(path),
                                                           {std::min(seams_.commandTimeoutMs, kProbeTimeoutMs), {}});
        usable = answer.exitCode == 0 && version.match(text::trim(answer.stdoutText)).hasMatch();
    } catch (const std::exception &) {}
    if (usable)
        keepCache(answered, key.toUtf8());
    else
        unusable_.insert(key);
    return usable;
}
