#include "services/exiftool_service.h"

#include "utils/errors.h"
#include "utils/text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace {

using Json = nlohmann::ordered_json;

const QString kProgramName = QStringLiteral("exiftool");
const QString kNoUsableBinary = QStringLiteral(
    "No usable ExifTool binary found. For Windows, provide either a standalone exiftool.exe OR the "
    "standard exiftool.exe + exiftool_files/ package under assets/tools/windows/, then rebuild. or "
    "install ExifTool on your system PATH.");

QString assetDirectory() { return QStringLiteral("assets/tools/" BRANTLOW_ASSET_PLATFORM "/x64"); }

// The working directory for a program: the folder holding it, or the current one for a bare name.
QString folderOf(const QString &program) {
    if (!program.contains(u'/') && !program.contains(u'\\')) return {};
    return QFileInfo(program).absolutePath();
}

// ExifTool runs in its own folder, so a relative path would name a different file there.
QString fileArgument(const QString &path) {
    return QDir::isAbsolutePath(path) ? path : QFileInfo(path).absoluteFilePath();
}

// The shortest decimal that reads back to the same double. Plain notation for magnitudes from 1e-6
// up to below 1e21, with ".0" on whole values ("1.0", "100000000000000000000.0"); outside that
// range, scientific notation with a signed exponent and no ".0" ("1e+21", "1.5e-7").
QString doubleText(double value) {
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    if (value == 0) return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    if (ec != std::errc()) return QString::number(value, 'g', 17);
    // buffer holds "[-]d[.ddd]e<sign><digits>".
    const std::string scientific(buffer, end);
    const size_t e = scientific.find('e');
    const bool negative = scientific.front() == '-';
    std::string digits;
    for (size_t i = negative ? 1 : 0; i < e; ++i)
        if (scientific[i] != '.') digits += scientific[i];
    const int exponent = std::stoi(scientific.substr(e + 1));
    const int count = static_cast<int>(digits.size());

    std::string out = negative ? "-" : "";
    if (exponent >= 21 || exponent < -6) {
        out += digits.substr(0, 1);
        if (count > 1) out += "." + digits.substr(1);
        out += exponent < 0 ? "e-" : "e+";
        out += std::to_string(std::abs(exponent));
    } else if (exponent < 0) {
        out += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    } else if (count <= exponent + 1) {
        out += digits + std::string(static_cast<size_t>(exponent + 1 - count), '0') + ".0";
    } else {
        out += digits.substr(0, static_cast<size_t>(exponent + 1)) + "." +
               digits.substr(static_cast<size_t>(exponent + 1));
    }
    return QString::fromStdString(out);
}

QString valueText(const Json &value) {
    switch (value.type()) {
    case Json::value_t::string:
        return QString::fromStdString(value.get_ref<const std::string &>());
    case Json::value_t::boolean:
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Json::value_t::number_integer:
        return QString::number(value.get<std::int64_t>());
    case Json::value_t::number_unsigned:
        return QString::number(value.get<std::uint64_t>());
    case Json::value_t::number_float:
        return doubleText(value.get<double>());
    case Json::value_t::array: {
        QStringList items;
        for (const Json &item : value) items.append(valueText(item));
        return u'[' + items.join(QStringLiteral(", ")) + u']';
    }
    case Json::value_t::object: {
        QStringList entries;
        for (auto it = value.begin(); it != value.end(); ++it)
            entries.append(QString::fromStdString(it.key()) + QStringLiteral(": ") + valueText(it.value()));
        return u'{' + entries.join(QStringLiteral(", ")) + u'}';
    }
    case Json::value_t::null:
    default:
        return QStringLiteral("null");
    }
}

}  // namespace

ExifToolService::ExifToolService(MetadataTagMapper mapper, Seams seams)
    : mapper_(std::move(mapper)), seams_(std::move(seams)) {}

// ---- Finding the program ----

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
        throw StateError(kNoUsableBinary);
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
    return first;
}

QString ExifToolService::extractFromAssets() {
    const QByteArray program = loadAssetBytes(assetPathForCurrentPlatform());
    if (looksLikePlaceholderBinary(program)) throw StateError(QStringLiteral("Bundled ExifTool binary is a placeholder."));

    const QString support = seams_.supportDir ? seams_.supportDir() : QString();
    if (support.isEmpty()) throw IoError(QStringLiteral("No application support folder"));
    const QString target = QDir(support).filePath(QStringLiteral("tools/" BRANTLOW_ASSET_PLATFORM "-x64"));
    if (!QDir().mkpath(target)) throw IoError(QStringLiteral("Cannot create %1").arg(target));

    extractAssetBundleDirectory(assetDirectory(), target);

    const QString path = QDir(target).filePath(kProgramName);
    try {
        seams_.processes->run(QStringLiteral("chmod"), {QStringLiteral("+x"), path});
    } catch (const std::exception &) {
        // The probe below tells whether the program can run.
    }
    if (!isBinaryUsable(path)) throw StateError(QStringLiteral("Bundled ExifTool is not runnable on this platform."));
    return path;
}

QString ExifToolService::assetPathForCurrentPlatform() { return assetDirectory() + u'/' + kProgramName; }

QByteArray ExifToolService::loadAssetBytes(const QString &name) const {
    if (!seams_.assets) throw IoError(QStringLiteral("No packaged assets"));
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
    if (names.isEmpty()) throw StateError(QStringLiteral("No bundled ExifTool assets found at %1.").arg(assetDir));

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
        if (!QDir().mkpath(folder)) throw IoError(QStringLiteral("Cannot create %1").arg(folder));
        QSaveFile file(destination);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            throw IoError(QStringLiteral("Cannot write %1: %2").arg(destination, file.errorString()));
    }
}

bool ExifToolService::fileAlreadyMatches(const QString &file, const QByteArray &bytes) {
    const QFileInfo info(file);
    return info.isFile() && info.size() == bytes.size();
}

bool ExifToolService::isBinaryUsable(const QString &path) {
    try {
        return seams_.processes->run(path, {QStringLiteral("-ver")}, folderOf(path)).exitCode == 0;
    } catch (const std::exception &) {
        return false;
    }
}

// ---- Running ----

std::shared_ptr<ExifToolSession> ExifToolService::sessionFromEnvironment() {
    if (qEnvironmentVariable("BRANTLOW_EXIFTOOL_MODE") == QLatin1String("oneshot")) return nullptr;
    return std::make_shared<ExifToolSession>();
}

ProcessResult ExifToolService::run(const QStringList &arguments) {
    const QString program = ensureBinaryReady();
    if (seams_.session) {
        if (auto result = seams_.session->run(program, arguments)) return *result;
    }
    return seams_.processes->run(program, arguments, folderOf(program));
}

// ---- Reading ----

OrderedMap ExifToolService::readMetadata(const QString &path) {
    const ProcessResult result = run({QStringLiteral("-j"), QStringLiteral("-G1"), QStringLiteral("-a"),
                                      QStringLiteral("-s"), QStringLiteral("-ee"), QStringLiteral("-api"),
                                      QStringLiteral("RequestAll=2"), fileArgument(path)});
    if (result.exitCode != 0) throw StateError(QStringLiteral("ExifTool read failed: ") + result.stderrText);

    // The runner has already replaced malformed UTF-8, so the parser sees valid text.
    const Json json = Json::parse(result.stdoutText.toStdString());
    if (!json.is_array()) throw std::runtime_error("Unexpected ExifTool output: not a JSON array");
    OrderedMap map;
    if (json.empty()) return map;
    const Json &first = json.front();
    if (!first.is_object()) throw std::runtime_error("Unexpected ExifTool output: the first element is not an object");
    for (auto it = first.begin(); it != first.end(); ++it) {
        if (it.key() == "SourceFile") continue;
        map.set(normalizeGroupKey(QString::fromStdString(it.key())), valueText(it.value()));
    }
    return map;
}

QString ExifToolService::normalizeGroupKey(const QString &key) {
    const QString trimmed = text::trim(key);
    if (!trimmed.startsWith(u'[')) return trimmed;
    const qsizetype close = trimmed.indexOf(u']');
    if (close > 1 && close < trimmed.size() - 1)
        return trimmed.mid(1, close - 1) + u' ' + text::trim(trimmed.mid(close + 1));
    return trimmed;
}

// ---- Writing ----

MetadataWriteResult ExifToolService::writeMetadata(const QString &path, MetadataMergeStrategy strategy,
                                                   const OrderedMap &fields) {
    MetadataWriteResult result;
    // ExifTool given a folder would rewrite every image inside it, and a pipe would hold it up.
    if (const QFileInfo info(path); info.exists() && !info.isFile()) {
        result.warnings.append(QStringLiteral("Failed writing metadata for %1: not a file").arg(path));
        return result;
    }
    if (strategy == MetadataMergeStrategy::replaceAll) {
        const MetadataClearResult cleared = clearAllMetadata(path);
        if (!cleared.success) {
            result.warnings.append(cleared.message);
            return result;
        }
    }
    const QString file = fileArgument(path);
    const QString overwrite = QStringLiteral("-overwrite_original_in_place");
    for (const auto &[key, rawValue] : fields) {
        const QString value = text::trim(rawValue);
        if (value.isEmpty()) continue;
        QStringList tags = mapper_.tagsForField(key);
        if (tags.isEmpty()) {
            result.warnings.append(
                QStringLiteral("Skipped %1 for %2: not a plain metadata tag name").arg(key, path));
            continue;
        }
        tags.removeDuplicates();
        for (const QString &tag : tags) {
            QStringList arguments{overwrite};
            if (MetadataTagMapper::isListTag(tag)) {
                QStringList items;
                for (const QString &item : value.split(u','))
                    if (const QString trimmed = text::trim(item); !trimmed.isEmpty()) items.append(trimmed);
                if (items.isEmpty()) continue;
                arguments.append(u'-' + tag + u'=');
                // Each "=" after the first adds one item to the new list. ("+=" would keep the
                // items already in the file, and a second apply would repeat every item.)
                for (const QString &item : items) arguments.append(u'-' + tag + u'=' + item);
            } else {
                arguments.append(u'-' + tag + u'=' + value);
            }
            arguments.append(file);
            const ProcessResult written = run(arguments);
            if (written.exitCode == 0)
                ++result.writes;
            else
                result.warnings.append(
                    QStringLiteral("Failed writing %1 for %2: %3").arg(tag, path, written.stderrText));
        }
    }
    return result;
}

ExifToolService::MetadataClearResult ExifToolService::clearAllMetadata(const QString &path) {
    const ProcessResult cleared = run({QStringLiteral("-overwrite_original_in_place"), QStringLiteral("-all="),
                                       QStringLiteral("--icc_profile:all"), QStringLiteral("-xmp:all="),
                                       QStringLiteral("-iptc:all="), QStringLiteral("-exif:all="),
                                       fileArgument(path)});
    if (cleared.exitCode != 0)
        return {false, QStringLiteral("Failed clearing existing metadata for %1: %2").arg(path, cleared.stderrText)};

    OrderedMap after;
    try {
        after = readMetadata(path);
    } catch (const std::exception &e) {
        return {false, QStringLiteral("Metadata clear verification failed for %1: %2").arg(path, errorText(e))};
    }
    QStringList remaining;
    for (const auto &entry : after) {
        const std::optional<QString> group = metadataGroupName(entry.first);
        if (group && (*group == QLatin1String("xmp") || *group == QLatin1String("iptc") || *group == QLatin1String("exif")))
            remaining.append(entry.first);
    }
    if (remaining.isEmpty()) return {true, {}};
    return {false, QStringLiteral("Metadata clear verification failed for %1. Still present: %2 (%3 tag(s) remain).")
                       .arg(path, remaining.first(), QString::number(remaining.size()))};
}

std::optional<QString> ExifToolService::metadataGroupName(const QString &key) {
    const QString trimmed = text::trim(key);
    if (trimmed.isEmpty()) return std::nullopt;
    const qsizetype colon = trimmed.indexOf(u':');
    const qsizetype space = trimmed.indexOf(u' ');
    if (colon > 0 && (space < 0 || colon < space)) return trimmed.left(colon).toLower();
    if (space > 0) return trimmed.left(space).toLower();
    return std::nullopt;
}
