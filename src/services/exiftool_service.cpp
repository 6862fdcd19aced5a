#include "services/exiftool_service.h"

#include "models/photo_files.h"
#include "platform/atomic_file.h"
#include "platform/posix_files.h"
#include "utils/errors.h"
#include "utils/ordered_json.h"
#include "utils/text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThread>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace {


const QString kProgramName = QStringLiteral("exiftool");
// How long "-ver" may take: ExifTool answers in a fraction of a second.
constexpr int kProbeTimeoutMs = 10000;
#ifdef Q_OS_MACOS
const QString kNoUsableBinary = QStringLiteral(
    "No usable ExifTool binary found. Install ExifTool (from exiftool.org, or with Homebrew: brew install exiftool) "
    "so that it is on your system PATH, or put the exiftool program beside this one.");
#else
const QString kNoUsableBinary = QStringLiteral(
    "No usable ExifTool binary found. Install ExifTool (on Debian and Ubuntu: sudo apt install libimage-exiftool-perl) "
    "so that it is on your system PATH, or put the exiftool program beside this one.");
#endif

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
    // Whatever is first on the search path must answer like ExifTool before it is trusted: one that
    // hangs, crashes or prints something else would fail every photo.
    if (!isBinaryUsable(first)) return std::nullopt;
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
        writeFileAtomically(destination, bytes);
    }
}

bool ExifToolService::fileAlreadyMatches(const QString &file, const QByteArray &bytes) {
    const QFileInfo info(file);
    return info.isFile() && info.size() == bytes.size();
}

bool ExifToolService::isBinaryUsable(const QString &path) {
    // A program that failed is not asked again in this run, unless it has been replaced.
    const QFileInfo file(path.contains(u'/') ? path : QStandardPaths::findExecutable(path));
    const QString key = QStringLiteral("%1 %2 %3").arg(file.absoluteFilePath(), QString::number(file.size()),
                                                       QString::number(file.lastModified().toMSecsSinceEpoch()));
    if (unusable_.contains(key)) return false;
    static const QRegularExpression version(QStringLiteral("^\\d+\\.\\d+"));
    bool usable = false;
    try {
        const ProcessResult answer =
            seams_.processes->run(path, {QStringLiteral("-ver")}, folderOf(path), {std::min(seams_.commandTimeoutMs, kProbeTimeoutMs), {}});
        usable = answer.exitCode == 0 && version.match(text::trim(answer.stdoutText)).hasMatch();
    } catch (const std::exception &) {
    }
    if (!usable) unusable_.insert(key);
    return usable;
}

// ---- Running ----

int ExifToolService::commandTimeoutFromEnvironment() {
    bool ok = false;
    const double seconds = qEnvironmentVariable("BRANTLOW_EXIFTOOL_TIMEOUT").toDouble(&ok);
    return ok && seconds > 0 ? int(std::min(seconds, 86400.0) * 1000) : 30000;
}

int ExifToolService::timeLimitFor(const QStringList &files) const {
    qint64 bytes = 0;
    for (const QString &f : files) bytes += std::max<qint64>(0, QFileInfo(f).size());
    return int(std::min<qint64>(seams_.commandTimeoutMs + bytes / (1024 * 1024) * 1000, std::numeric_limits<int>::max()));
}

int ExifToolService::configuredProcessCount() {
    bool ok = false;
    const int wanted = qEnvironmentVariable("BRANTLOW_EXIFTOOL_PROCESSES").toInt(&ok);
    if (ok && wanted > 0) return std::min(wanted, 16);
    return std::clamp(QThread::idealThreadCount(), 1, 16);
}

std::vector<std::shared_ptr<ExifToolSession>> ExifToolService::sessionsFromEnvironment() {
    if (qEnvironmentVariable("BRANTLOW_EXIFTOOL_MODE") == QLatin1String("oneshot")) return {};
    std::vector<std::shared_ptr<ExifToolSession>> sessions;
    for (int i = configuredProcessCount(); i > 0; --i) sessions.push_back(std::make_shared<ExifToolSession>());
    return sessions;
}

bool ExifToolService::perTagWritesFromEnvironment() {
    return qEnvironmentVariable("BRANTLOW_EXIFTOOL_WRITES") == QLatin1String("per-tag");
}

int ExifToolService::processCount() const {
    return seams_.sessions.empty() ? configuredProcessCount() : static_cast<int>(seams_.sessions.size());
}

ProcessResult ExifToolService::run(const QStringList &arguments, const QStringList &files) {
    const QString program = ensureBinaryReady();
    const ProcessLimits limits{timeLimitFor(files), stopRequested_};
    if (!seams_.sessions.empty()) {
        size_t index = 0;
        {
            std::unique_lock lock(sessionsMutex_);
            sessionBusy_.resize(seams_.sessions.size());
            sessionFreed_.wait(lock, [this] { return std::find(sessionBusy_.begin(), sessionBusy_.end(), false) != sessionBusy_.end(); });
            index = static_cast<size_t>(std::find(sessionBusy_.begin(), sessionBusy_.end(), false) - sessionBusy_.begin());
            sessionBusy_[index] = true;
        }
        std::optional<ProcessResult> result;
        try {
            result = seams_.sessions[index]->run(program, arguments, limits);
        } catch (...) {
            result.reset();
        }
        {
            std::lock_guard lock(sessionsMutex_);
            sessionBusy_[index] = false;
        }
        sessionFreed_.notify_one();
        if (result) return *result;
    }
    return runSeparately(program, arguments, limits);
}

ProcessResult ExifToolService::runSeparately(const QString &program, const QStringList &arguments, const ProcessLimits &limits) {
    constexpr qsizetype kCommandLineBytes = 32 * 1024;
    qsizetype bytes = 0;
    for (const QString &a : arguments) bytes += a.size() * 3 + 1;
    // Long argument lists go in an argument file, when every argument can be passed exactly there.
    QByteArray lines;
    bool inFile = bytes > kCommandLineBytes;
    for (qsizetype i = 0; inFile && i < arguments.size(); ++i) {
        const auto line = ExifToolSession::argumentLine(arguments.at(i));
        if (line)
            lines += *line;
        else
            inFile = false;
    }
    ProcessResult result;
    if (!inFile) {
        result = seams_.processes->run(program, arguments, folderOf(program), limits);
    } else {
        QTemporaryFile file(QDir::tempPath() + QStringLiteral("/brantlow-exiftool-XXXXXX.args"));
        if (!file.open() || file.write(lines) != lines.size() || !file.flush())
            throw IoError(QStringLiteral("Cannot write an argument file: %1").arg(file.errorString()));
        result = seams_.processes->run(program, {QStringLiteral("-@"), file.fileName()}, folderOf(program), limits);
    }
    if (result.timedOut)
        result.stderrText = QStringLiteral("ExifTool stopped responding (no answer within %1 s)").arg((limits.timeoutMs + 999) / 1000);
    else if (result.stopped)
        result.stderrText = QStringLiteral("ExifTool was stopped before it finished");
    return result;
}

QSet<QString> ExifToolService::writableTagNames(const QString &program) {
    // Asking ExifTool loads every tag table, which takes it most of a second: the answer is kept
    // for the run, and on disk for as long as the program file stays the same.
    std::lock_guard lock(writableMutex_);
    if (auto it = writableTags_.constFind(program); it != writableTags_.constEnd()) return *it;
    const QFileInfo programFile(program.contains(u'/') ? program : QStandardPaths::findExecutable(program));
    const QString stamp = QStringLiteral("%1\n%2 %3\n").arg(programFile.absoluteFilePath(), QString::number(programFile.size()),
                                                         QString::number(programFile.lastModified().toMSecsSinceEpoch()));
    const QString support = seams_.supportDir ? seams_.supportDir() : QString();
    const QString cacheFile = support.isEmpty() ? QString() : support + QStringLiteral("/exiftool-writable-tags.txt");
    QSet<QString> names;
    static const QRegularExpression space(QStringLiteral("\\s+"));
    if (QFile cached(cacheFile); !cacheFile.isEmpty() && cached.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromUtf8(cached.readAll());
        if (text.startsWith(stamp))
            for (const QString &name : text.mid(stamp.size()).split(space, Qt::SkipEmptyParts)) names.insert(name);
    }
    if (names.isEmpty()) {
        // On failure nothing is kept: asked again next time.
        const ProcessResult listed = run({QStringLiteral("-listw")});
        const std::optional<QSet<QString>> understood = parseWritableTags(listed.stdoutText);
        if (listed.exitCode == 0 && understood) names = *understood;
        if (names.isEmpty()) {
            const QString why = listed.exitCode != 0 ? text::trim(listed.stderrText)
                                : !understood       ? QStringLiteral("its answer to -listw cannot be read")
                                                    : QStringLiteral("it listed none");
            throw StateError(QStringLiteral("ExifTool could not tell which tags it can write: %1").arg(why));
        }
        if (!cacheFile.isEmpty() && !names.isEmpty() && QDir().mkpath(support)) {
            try {
                writeFileAtomically(cacheFile, (stamp + QStringList(names.begin(), names.end()).join(u' ')).toUtf8());
            } catch (const std::exception &e) {
                // Only a cache: the list is asked for again by the next run.
                qWarning("%s", e.what());
            }
        }
    }
    writableTags_.insert(program, names);
    return names;
}

std::optional<QSet<QString>> ExifToolService::parseWritableTags(const QString &answer) {
    // "Writable tags:" and the names, separated by white space. Anything else is no list.
    static const QRegularExpression listing(QStringLiteral("^Writable tags:\\s+[A-Za-z0-9_\\-\\s]+$"));
    if (!listing.match(text::trim(answer)).hasMatch()) return std::nullopt;
    static const QRegularExpression space(QStringLiteral("\\s+"));
    QSet<QString> names;
    for (const QString &name : answer.mid(answer.indexOf(u':') + 1).split(space, Qt::SkipEmptyParts)) names.insert(name.toLower());
    return names;
}

void ExifToolService::prepareWrites() {
    try {
        writableTagNames(ensureBinaryReady());
    } catch (const std::exception &) {
        // The first write looks again, and reports what it finds.
    }
}

// ---- Reading ----

QStringList ExifToolService::readArguments() {
    return {QStringLiteral("-j"), QStringLiteral("-G1"), QStringLiteral("-a"), QStringLiteral("-s"),
            QStringLiteral("-ee"), QStringLiteral("-api"), QStringLiteral("RequestAll=2")};
}

OrderedMap ExifToolService::metadataMap(const Json &object) {
    OrderedMap map;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.key() == "SourceFile") continue;
        map.set(normalizeGroupKey(QString::fromStdString(it.key())), valueText(it.value()));
    }
    return map;
}

namespace {

// A RAW's metadata with its sidecar's XMP over it: a sidecar property wins over the RAW's own.
void overlaySidecar(OrderedMap &map, const OrderedMap &sidecar) {
    for (const auto &[key, value] : sidecar)
        if (key.startsWith(QLatin1String("XMP"), Qt::CaseInsensitive)) map.set(key, value);
}

StateError unreadableAnswer(const QString &detail) {
    return StateError(QStringLiteral("ExifTool gave an answer that cannot be read: ") + detail);
}

}  // namespace

MetadataPlace ExifToolService::metadataPlace(const QString &photoPath, RawMetadata raw) {
    const QString name = QFileInfo(photoPath).fileName();
    if (!photo_files::isRawName(name)) return {photoPath, {}, {}};
    if (raw == RawMetadata::sidecar && !photo_files::isDngName(name))
        return {photo_files::sidecarForWriting(photoPath), photo_files::existingSidecar(photoPath), {}};
    return {photoPath, {}, photo_files::existingSidecar(photoPath)};
}

OrderedMap ExifToolService::readMetadata(const QString &path) {
    OrderedMap map = readFile(path);
    if (const QString sidecar = metadataPlace(path, rawMetadata_).readOver; !sidecar.isEmpty()) {
        try {
            overlaySidecar(map, readFile(sidecar));
        } catch (const std::exception &) {
            // A sidecar ExifTool cannot read adds nothing: the RAW's own metadata still shows.
        }
    }
    return map;
}

OrderedMap ExifToolService::readFile(const QString &path) {
    const ProcessResult result = run(readArguments() << fileArgument(path), {path});
    if (result.exitCode != 0) throw StateError(QStringLiteral("ExifTool read failed: ") + result.stderrText);

    return parseReadAnswer(result.stdoutText);
}

OrderedMap ExifToolService::parseReadAnswer(const QString &answer) {
    // The runner has already replaced malformed UTF-8, so the parser sees valid text.
    Json json;
    try {
        json = parseJson(answer.toStdString());
    } catch (const Json::exception &) {
        throw unreadableAnswer(QStringLiteral("not JSON"));
    }
    if (!json.is_array()) throw unreadableAnswer(QStringLiteral("not a JSON array"));
    if (json.empty()) return {};
    const Json &first = json.front();
    if (!first.is_object()) throw unreadableAnswer(QStringLiteral("the first element is not an object"));
    return metadataMap(first);
}

std::vector<Outcome<OrderedMap>> ExifToolService::readMetadataBatch(const QStringList &paths) {
    auto oneByOne = [&] {
        std::vector<Outcome<OrderedMap>> out;
        for (const QString &path : paths) {
            try {
                out.push_back({readMetadata(path), nullptr});
            } catch (...) {
                out.push_back({std::nullopt, std::current_exception()});
            }
        }
        return out;
    };
    if (paths.size() < 2) return oneByOne();
    // The photos, then the sidecars of those that have one.
    QStringList files, read = paths;
    std::vector<qsizetype> sidecarOf(static_cast<size_t>(paths.size()), -1);
    const RawMetadata raw = rawMetadata_;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (const QString sidecar = metadataPlace(paths.at(i), raw).readOver; !sidecar.isEmpty()) {
            sidecarOf[static_cast<size_t>(i)] = read.size();
            read << sidecar;
        }
    }
    for (const QString &path : read) files << fileArgument(path);
    const ProcessResult result = run(readArguments() + files, read);
    if (result.timedOut || result.stopped) {
        // No photo is read again: ExifTool would hang or be stopped once more.
        std::vector<Outcome<OrderedMap>> out;
        for (qsizetype i = 0; i < paths.size(); ++i)
            out.push_back({std::nullopt, std::make_exception_ptr(StateError(QStringLiteral("ExifTool read failed: ") + result.stderrText))});
        return out;
    }
    // With several files ExifTool sums up on its error output ("    3 image files read"); anything
    // more means a file needs a look of its own.
    static const QRegularExpression summary(QStringLiteral("^ *\\d+ image files read\\n?$"));
    if (result.exitCode != 0 || !summary.match(result.stderrText).hasMatch()) return oneByOne();
    Json json;
    try {
        json = parseJson(result.stdoutText.toStdString());
    } catch (const Json::exception &) {
        return oneByOne();
    }
    if (!json.is_array() || json.size() != static_cast<size_t>(read.size())) return oneByOne();
    std::vector<OrderedMap> maps;
    for (qsizetype i = 0; i < read.size(); ++i) {
        const Json &item = json[static_cast<size_t>(i)];
        auto source = item.is_object() ? item.find("SourceFile") : item.end();
        if (source == item.end() || !source->is_string() || QString::fromStdString(source->get<std::string>()) != files.at(i))
            return oneByOne();
        OrderedMap map = metadataMap(item);
        // The file's place in the command, which a photo read alone always has as 0.
        if (map.contains(QStringLiteral("ExifTool:FileSequence"))) map.set(QStringLiteral("ExifTool:FileSequence"), QStringLiteral("0"));
        maps.push_back(std::move(map));
    }
    std::vector<Outcome<OrderedMap>> out;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        OrderedMap &map = maps[static_cast<size_t>(i)];
        if (const qsizetype s = sidecarOf[static_cast<size_t>(i)]; s >= 0) overlaySidecar(map, maps[static_cast<size_t>(s)]);
        out.push_back({std::move(map), nullptr});
    }
    return out;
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

// One tag write of a template, or a field that is skipped with a warning.
struct ExifToolService::PlannedWrite {
    QString tag;          // empty for a skipped field
    QStringList values;   // the whole value, or a list tag's items
    bool isList = false;
    QString skipWarning;
};

namespace {

QString tagName(const QString &tag) {
    QString name = tag.mid(tag.lastIndexOf(u':') + 1).toLower();
    if (name.endsWith(u'#')) name.chop(1);
    return name;
}

// The family of a tag's group as far as one tag can be spelled in several: "XMP-dc" and "XMP"
// both name XMP tags; "IFD0" and "EXIF" both name EXIF tags. Two tag names of one name may write
// the same tag of the file when their families are equal or either has none.
QString groupFamily(const QString &tag) {
    const qsizetype colon = tag.indexOf(u':');
    if (colon < 0) return {};
    const QString group = tag.left(colon).toLower();
    if (group.startsWith(QLatin1String("xmp"))) return QStringLiteral("xmp");
    if (MetadataTagMapper::isExifTag(tag)) return QStringLiteral("exif");
    return group;
}

// Values that no argument line carries exactly (a "$" or "@" with a line break), which could also
// be too long for a command line, go to ExifTool in files of their own ("-TAG<=FILE"). The files
// live as long as this.
class ValueFiles {
public:
    // The argument that sets the tag to the value.
    QString argument(const QString &tag, const QString &value) {
        const QString plain = u'-' + tag + u'=' + value;
        if (ExifToolSession::argumentLine(plain)) return plain;
        auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/brantlow-value-XXXXXX.txt"));
        const QByteArray bytes = value.toUtf8();
        if (!file->open() || file->write(bytes) != bytes.size() || !file->flush())
            throw IoError(QStringLiteral("Cannot write a value file: %1").arg(file->errorString()));
        const QString path = file->fileName();
        files_.push_back(std::move(file));
        return u'-' + tag + QStringLiteral("<=") + path;
    }

    QStringList assignment(const QString &tag, const QStringList &values, bool isList) {
        if (!isList) return {argument(tag, values.first())};
        // The list is emptied, then each "=" adds one item. ("+=" would keep the items already in
        // the file, and a second apply would repeat every item.)
        QStringList out{u'-' + tag + u'='};
        for (const QString &item : values) out << argument(tag, item);
        return out;
    }

private:
    std::vector<std::unique_ptr<QTemporaryFile>> files_;
};

// True when all that ExifTool printed on its error output are warnings about the file itself,
// "Warning: <message> - <file>". ExifTool prints those while it rewrites the file, and they change
// no tag's outcome: the same file written tag by tag warns alike and every command still succeeds.
// Warnings about a tag or a value ("Tag 'X' is not defined") come while the new values are set up,
// name no file, and can make a command of its own fail.
bool onlyFileWarnings(const QString &errors, const QString &file) {
    const QString prefix = QStringLiteral("Warning: "), suffix = QStringLiteral(" - ") + file;
    qsizetype at = 0;
    while (at < errors.size()) {
        if (!QStringView(errors).mid(at).startsWith(prefix)) return false;
        // The file name itself may hold a line break, so the line is found by its end.
        const qsizetype end = errors.indexOf(suffix, at + prefix.size());
        if (end < 0 || QStringView(errors).mid(at, end - at).contains(u'\n')) return false;
        at = end + suffix.size();
        if (at < errors.size() && errors.at(at) != u'\n') return false;
        ++at;
    }
    return true;
}

// True when ExifTool says it changed no file ("0 image files updated", "1 image files unchanged"),
// which it does with exit code 0 when it cannot write a kind of file. Without its summary, the exit
// code alone tells.
bool leftUndone(const ProcessResult &result) {
    static const QRegularExpression changed(QStringLiteral("^\\s*[1-9]\\d* image files (updated|created)"),
                                            QRegularExpression::MultilineOption);
    static const QRegularExpression none(QStringLiteral("^\\s*0 image files (updated|created)"), QRegularExpression::MultilineOption);
    return none.match(result.stdoutText).hasMatch() && !changed.match(result.stdoutText).hasMatch();
}

// The size of a JPEG's EXIF segment (0 when it has none), or none for a file that is not a JPEG.
std::optional<qint64> jpegExifBytes(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    if (file.read(2) != QByteArray("\xFF\xD8", 2)) return std::nullopt;
    for (;;) {
        const QByteArray marker = file.read(4);
        if (marker.size() < 4 || static_cast<uchar>(marker[0]) != 0xFF) return 0;
        const uchar type = static_cast<uchar>(marker[1]);
        const qint64 length = (static_cast<uchar>(marker[2]) << 8) | static_cast<uchar>(marker[3]);
        if (type == 0xDA || type == 0xD9) return 0;  // image data: no EXIF before it
        if (type == 0xE1) {
            const QByteArray head = file.peek(6);
            if (head == QByteArray("Exif\0\0", 6)) return length;
        }
        if (!file.seek(file.pos() + length - 2)) return 0;
    }
}

}  // namespace

std::vector<ExifToolService::PlannedWrite> ExifToolService::planWrites(const QString &program, const QString &path,
                                                                       const OrderedMap &fields, bool xmpOnly) {
    const QSet<QString> writable = writableTagNames(program);
    std::vector<PlannedWrite> plan;
    for (const auto &[key, rawValue] : fields) {
        const QString value = text::trim(rawValue);
        if (value.isEmpty()) continue;
        // ExifTool would cut such a value at a NUL or turn the characters into dots.
        if (std::any_of(value.begin(), value.end(), [](QChar c) {
                return (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c.unicode() == 0x7F;
            })) {
            plan.push_back({{}, {}, false,
                            QStringLiteral("Skipped %1 for %2: the value holds control characters (other than tabs and line "
                                           "breaks), which the photo would not keep as typed")
                                .arg(key, path)});
            continue;
        }
        const QStringList mapped = mapper_.tagsForField(key);
        QStringList tags;
        for (const QString &tag : mapped)
            if (writable.contains(tagName(tag)) && !tags.contains(tag)) tags << tag;
        if (tags.isEmpty()) {
            plan.push_back({{}, {}, false,
                            QStringLiteral("Skipped %1 for %2: %3")
                                .arg(key, path, mapped.isEmpty() ? QStringLiteral("not a plain metadata tag name")
                                                                 : QStringLiteral("ExifTool cannot write a tag of that name"))});
            continue;
        }
        if (xmpOnly) {
            // A sidecar holds XMP alone: each tag goes to its XMP place, once.
            QStringList mapped, unmapped;
            for (const QString &tag : tags) {
                const auto xmp = MetadataTagMapper::xmpEquivalent(tag);
                if (!xmp)
                    unmapped << tag;
                else if (!mapped.contains(*xmp, Qt::CaseInsensitive))
                    mapped << *xmp;
            }
            if (mapped.isEmpty()) {
                plan.push_back({{}, {}, false, QStringLiteral("Skipped %1 for %2: %3 has no XMP equivalent").arg(key, path, unmapped.join(QStringLiteral(", ")))});
                continue;
            }
            tags = mapped;
        }
        for (const QString &tag : tags) {
            if (xmpOnly && tagName(tag) == QLatin1String("flash")) {
                // XMP holds the flash as a structure: the EXIF number's bits go to its parts.
                bool number = false;
                const int flash = value.toInt(&number, 0);
                if (!number || flash < 0 || flash > 0x7F) {
                    plan.push_back({{}, {}, false, QStringLiteral("Skipped %1 for %2: XMP holds the flash by its parts, which only the EXIF number (such as 16) gives").arg(key, path)});
                    continue;
                }
                const auto yes = [](bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); };
                const std::pair<const char *, QString> parts[] = {{"FlashFired", yes(flash & 0x01)},
                                                                  {"FlashReturn", QString::number((flash >> 1) & 0x03)},
                                                                  {"FlashMode", QString::number((flash >> 3) & 0x03)},
                                                                  {"FlashFunction", yes(flash & 0x20)},
                                                                  {"FlashRedEyeMode", yes(flash & 0x40)}};
                for (const auto &[part, partValue] : parts)
                    plan.push_back({QStringLiteral("XMP-exif:") + QLatin1String(part) + QStringLiteral("#"), {partValue}, false, {}});
                continue;
            }
            if (!MetadataTagMapper::isListTag(tag)) {
                plan.push_back({tag, {value}, false, {}});
                continue;
            }
            QStringList items;
            for (const QString &item : value.split(u','))
                if (const QString trimmed = text::trim(item); !trimmed.isEmpty()) items.append(trimmed);
            if (!items.isEmpty()) plan.push_back({tag, items, true, {}});
        }
    }

    // EXIF values that would not fit in a JPEG's one EXIF segment are refused: ExifTool would
    // spread them over several segments, which other programs read only in part.
    qint64 added = 0;
    for (const PlannedWrite &w : plan)
        if (MetadataTagMapper::isExifTag(w.tag)) added += w.values.join(u',').toUtf8().size() + 13;
    const auto present = added > 0 ? jpegExifBytes(path) : std::nullopt;
    constexpr qint64 kExifSegmentBytes = 65533;
    if (present && *present + added > kExifSegmentBytes) {
        // The tags' current values give their room back when they are replaced.
        QStringList query{QStringLiteral("-j"), QStringLiteral("-b")};
        for (const PlannedWrite &w : plan)
            if (MetadataTagMapper::isExifTag(w.tag)) query << u'-' + w.tag;
        qint64 room = kExifSegmentBytes - *present;
        try {
            const ProcessResult current = run(query << fileArgument(path), {path});
            const Json json = Json::parse(current.stdoutText.toStdString(), nullptr, false);
            if (json.is_array() && !json.empty() && json.front().is_object())
                for (auto it = json.front().begin(); it != json.front().end(); ++it)
                    if (it.key() != "SourceFile") room += static_cast<qint64>(valueText(it.value()).toUtf8().size());
        } catch (const std::exception &) {
        }
        for (PlannedWrite &w : plan) {
            if (!MetadataTagMapper::isExifTag(w.tag)) continue;
            const qint64 bytes = w.values.join(u',').toUtf8().size() + 13;
            if (bytes <= room) {
                room -= bytes;
                continue;
            }
            w.skipWarning = QStringLiteral("Skipped %1 for %2: the value would make the photo's EXIF data larger than 64 KB")
                                .arg(w.tag, path);
            w.tag.clear();
        }
    }
    return plan;
}

void ExifToolService::writeTagByTag(const QString &path, const std::vector<PlannedWrite> &plan,
                                    MetadataWriteResult &result) {
    const QString file = fileArgument(path);
    QStringList reasons;             // of each tag that failed
    std::vector<qsizetype> failedAt;  // the places of their warnings
    for (const PlannedWrite &w : plan) {
        if (w.tag.isEmpty()) {
            result.warnings.append(w.skipWarning);
            continue;
        }
        QString reason;
        bool stuck = false;
        try {
            ValueFiles values;
            const QStringList arguments =
                QStringList{QStringLiteral("-overwrite_original_in_place")} + values.assignment(w.tag, w.values, w.isList) + QStringList{file};
            const ProcessResult written = run(arguments, {path});
            if (written.exitCode == 0 && !leftUndone(written)) {
                ++result.writes;
                continue;
            }
            reason = written.stderrText;
            // ExifTool hung, died or was stopped: the photo's other tags would fare no better.
            stuck = written.timedOut || written.crashed || written.stopped;
        } catch (const std::exception &e) {
            // One tag that cannot be passed to ExifTool never stops the next.
            reason = errorText(e);
        }
        failedAt.push_back(result.warnings.size());
        reasons << reason;
        result.warnings.append(QStringLiteral("Failed writing %1 for %2: %3").arg(w.tag, path, reason));
        if (stuck) return;
    }
    // Every tag failed for one cause (the file is missing, read-only, not an image): one warning says it.
    if (result.writes == 0 && reasons.size() > 1 && reasons.count(reasons.first()) == reasons.size()) {
        for (auto it = failedAt.rbegin(); it != failedAt.rend(); ++it) result.warnings.removeAt(*it);
        result.warnings.insert(failedAt.front(), QStringLiteral("Failed writing metadata for %1: %2").arg(path, reasons.first()));
    }
}

MetadataWriteResult ExifToolService::writeMetadata(const QString &photoPath, MetadataMergeStrategy strategy,
                                                   const OrderedMap &fields, RawMetadata raw) {
    const MetadataPlace place = metadataPlace(photoPath, raw);
    const bool existed = posix_files::occupied(place.writeTo);
    MetadataWriteResult result = writeInto(photoPath, place.writeTo, strategy, fields);
    if (place.writeTo != photoPath && !existed && !posix_files::occupied(place.writeTo)) {
        // The sidecar was never made: the warnings name the photo.
        for (QString &warning : result.warnings) warning.replace(place.writeTo, photoPath);
    }
    if (result.writes > 0 && !place.sidecarBeside.isEmpty())
        result.warnings << QStringLiteral("Wrote the metadata of %1 into the file; its sidecar %2 was left as it was, and other "
                                          "programs may show the sidecar's metadata instead")
                               .arg(photoPath, pathtext::baseName(place.sidecarBeside));
    return result;
}

MetadataWriteResult ExifToolService::writeInto(const QString &photoPath, const QString &path, MetadataMergeStrategy strategy,
                                               const OrderedMap &fields) {
    MetadataWriteResult result;
    const bool sidecar = path != photoPath;
    // ExifTool given a folder would rewrite every image inside it, and a pipe would hold it up. A
    // sidecar is never followed through a link, which could lead into another folder.
    if (const QFileInfo info(photoPath); info.exists() && !info.isFile()) {
        result.warnings.append(QStringLiteral("Failed writing metadata for %1: not a file").arg(photoPath));
        return result;
    }
    if (sidecar && posix_files::occupied(path) && !posix_files::isRegularFile(path)) {
        result.warnings.append(QStringLiteral("Failed writing metadata for %1: not a file").arg(path));
        return result;
    }
    if (sidecar && !QFileInfo::exists(photoPath)) {
        result.warnings.append(QStringLiteral("Failed writing metadata for %1: File not found").arg(photoPath));
        return result;
    }
    const QString program = ensureBinaryReady();  // no ExifTool at all fails the photo
    // A sidecar that is not there yet is made with the template's values alone.
    if (strategy == MetadataMergeStrategy::replaceAll && (!sidecar || QFileInfo::exists(path))) {
        const ClearKind kind = sidecar                                                   ? ClearKind::sidecar
                               : photo_files::isRawName(QFileInfo(path).fileName()) ? ClearKind::descriptive
                                                                                      : ClearKind::whole;
        const MetadataClearResult cleared = clearAllMetadata(path, kind);
        if (!cleared.success) {
            result.warnings.append(cleared.message);
            return result;
        }
    }
    const std::vector<PlannedWrite> plan = planWrites(program, path, fields, sidecar);
    if (perTagWrites_) {
        writeTagByTag(path, plan, result);
        return result;
    }

    // One command: where several writes name the same tag, only the last one is sent, as it is
    // the one that would remain after writing tag by tag. When that command fails or warns about a
    // tag, the photo is written again tag by tag, so the outcome is always that of one command per
    // tag.
    std::vector<bool> replacedLater(plan.size(), false);
    {
        // Walking back: per tag name, the group families written later, and whether a later write
        // named no group (which may write the tag of any group).
        QHash<QString, QSet<QString>> laterFamilies;
        QSet<QString> laterUngrouped;
        for (size_t i = plan.size(); i-- > 0;) {
            const PlannedWrite &w = plan[i];
            if (w.tag.isEmpty()) continue;
            const QString name = tagName(w.tag), family = groupFamily(w.tag);
            auto later = laterFamilies.constFind(name);
            replacedLater[i] = laterUngrouped.contains(name) ||
                               (later != laterFamilies.constEnd() && (family.isEmpty() || later->contains(family)));
            if (family.isEmpty()) laterUngrouped.insert(name);
            laterFamilies[name].insert(family);
        }
    }
    int writes = 0;
    for (const PlannedWrite &w : plan) writes += w.tag.isEmpty() ? 0 : 1;
    if (writes > 0) {
        ProcessResult written;
        bool clean = false;
        try {
            ValueFiles values;
            QStringList arguments{QStringLiteral("-overwrite_original_in_place")};
            for (size_t i = 0; i < plan.size(); ++i)
                if (!plan[i].tag.isEmpty() && !replacedLater[i]) arguments << values.assignment(plan[i].tag, plan[i].values, plan[i].isList);
            const QString file = fileArgument(path);
            written = run(arguments << file, {path});
            clean = written.exitCode == 0 && onlyFileWarnings(written.stderrText, file);
        } catch (const std::exception &) {
        }
        // ExifTool hung or died (tag by tag it would again, for each tag), or it warned about the
        // file and left it as it was (it cannot write this kind of file): one warning for the photo.
        if (written.timedOut || written.crashed || written.stopped || (clean && leftUndone(written))) {
            result.warnings.append(QStringLiteral("Failed writing metadata for %1: %2").arg(path, text::trim(written.stderrText)));
            return result;
        }
        if (!clean) {
            // Tag by tag, so each failing tag is named as it would be on its own.
            writeTagByTag(path, plan, result);
            return result;
        }
    }
    result.writes = writes;
    for (const PlannedWrite &w : plan)
        if (w.tag.isEmpty()) result.warnings.append(w.skipWarning);
    return result;
}

namespace {

// The XMP namespaces that templates write (directly, or mapped from IPTC and EXIF for sidecars).
// Other namespaces (develop settings, ratings of other programs' own, ...) are never cleared.
const QStringList &templateNamespaces() {
    static const QStringList groups{"XMP-dc", "XMP-photoshop", "XMP-iptcCore", "XMP-xmpRights",
                                    "XMP-exif",  "XMP-exifEX",     "XMP-tiff",     "XMP-xmp"};
    return groups;
}

// The EXIF tags of IFD0 that describe a photo rather than how it was taken.
const QStringList &descriptiveExifTags() {
    static const QStringList tags{"ImageDescription", "Artist", "Copyright", "XPTitle", "XPComment", "XPAuthor", "XPKeywords", "XPSubject"};
    return tags;
}

}  // namespace

ExifToolService::MetadataClearResult ExifToolService::clearAllMetadata(const QString &path, ClearKind kind) {
    QStringList arguments{QStringLiteral("-overwrite_original_in_place")};
    // Keys that may not remain, by their "<group>:" prefix or as a whole, in lower case.
    QStringList groupsGone, keysGone;
    if (kind == ClearKind::whole) {
        // The orientation is copied back in the same command: without it a portrait photo would
        // show on its side.
        arguments << QStringLiteral("-all=") << QStringLiteral("--icc_profile:all") << QStringLiteral("-xmp:all=")
                  << QStringLiteral("-iptc:all=") << QStringLiteral("-exif:all=") << QStringLiteral("-tagsFromFile")
                  << QStringLiteral("@") << QStringLiteral("-Orientation");
    } else {
        // A RAW or DNG keeps the camera's data (maker notes, the ExifIFD, the image structure) by
        // which developers render it; a sidecar keeps what other programs keep in it. Only the
        // descriptive metadata goes, and in a sidecar the orientation a program may have set stays.
        for (const QString &group : templateNamespaces()) {
            arguments << u'-' + group + QStringLiteral(":all=");
            groupsGone << group.toLower();
        }
        if (kind == ClearKind::descriptive) {
            arguments << QStringLiteral("-iptc:all=");
            groupsGone << QStringLiteral("iptc");
            for (const QString &tag : descriptiveExifTags()) {
                arguments << QStringLiteral("-IFD0:") + tag + u'=';
                keysGone << QStringLiteral("ifd0:") + tag.toLower();
            }
        } else {
            arguments << QStringLiteral("-tagsFromFile") << QStringLiteral("@") << QStringLiteral("-XMP-tiff:Orientation");
        }
    }
    const ProcessResult cleared = run(arguments << fileArgument(path), {path});
    // ("0 image files updated" is no failure here: there may have been nothing to clear.)
    if (cleared.exitCode != 0)
        return {false, QStringLiteral("Failed clearing existing metadata for %1: %2").arg(path, cleared.stderrText)};

    OrderedMap after;
    try {
        after = readFile(path);
    } catch (const std::exception &e) {
        return {false, QStringLiteral("Metadata clear verification failed for %1: %2").arg(path, errorText(e))};
    }
    QStringList remaining;
    for (const auto &entry : after) {
        if (kind == ClearKind::whole) {
            const std::optional<QString> group = metadataGroupName(entry.first);
            if (group && (*group == QLatin1String("xmp") || *group == QLatin1String("iptc") || *group == QLatin1String("exif")))
                remaining.append(entry.first);
            continue;
        }
        const QString key = entry.first.toLower();
        const QString group = key.left(key.indexOf(u':'));
        if (key == QLatin1String("xmp-tiff:orientation") && kind == ClearKind::sidecar) continue;
        if (groupsGone.contains(group) || (group.startsWith(QLatin1String("iptc")) && groupsGone.contains(QStringLiteral("iptc"))) ||
            keysGone.contains(key))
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
