/*
 * Connects the program to its surroundings: folders, settings, child processes, bundled assets and
 * mounted cards. The classes stay private here; callers get them through factory functions as
 * shared pointers to their interfaces, and Platform::system() gathers the usual set. A program
 * that does not start or an asset that does not open throws IoError, while trouble with the
 * settings shows as an empty optional or false.
 */
#include "platform/platform.h"

#include "platform/errors.h"
#include "utils/tr.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QStorageInfo>
#ifdef Q_OS_UNIX
#include <unistd.h>
#include <algorithm>
#include <csignal>
#endif

namespace {

class StandardDirectories final : public Directories {
public:
    QString documentsDir() const override {
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    }
    QString supportDir() const override { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }
};

class FixedDirectories final : public Directories {
public:
    FixedDirectories(QString documents, QString support)
        : documents_(std::move(documents)), support_(std::move(support)) {}
    QString documentsDir() const override { return documents_; }
    QString supportDir() const override { return support_; }

private:
    QString documents_, support_;
};

// A fresh QSettings per call: QSettings objects are reentrant, so the store may be used from the
// loading thread and the UI thread alike.
class SettingsStore final : public KeyValueStore {
public:
    explicit SettingsStore(QString filePath) : filePath_(std::move(filePath)) {}

    bool isReadable() const override {
        auto s = open();
        return s->status() == QSettings::NoError;
    }
    std::optional<QString> getString(const QString &key) const override {
        const QVariant v = read(key);
        // Checked by type, because QVariant would turn numbers and bools into text as well. An
        // unquoted comma in an INI value makes it a list, which reads as none here.
        if (v.typeId() == QMetaType::QString) return v.toString();
        return std::nullopt;
    }
    std::optional<bool> getBool(const QString &key) const override {
        const QVariant v = read(key);
        if (v.typeId() == QMetaType::Bool) return v.toBool();
        // INI files hold a bool as text, so both forms are accepted, but in this spelling only:
        // "1" or "True" gives none.
        if (v.typeId() == QMetaType::QString) {
            if (v.toString() == QLatin1String("true")) return true;
            if (v.toString() == QLatin1String("false")) return false;
        }
        return std::nullopt;
    }
    std::optional<double> getDouble(const QString &key) const override {
        const QVariant v = read(key);
        if (!v.isValid() || v.typeId() == QMetaType::Bool || v.typeId() == QMetaType::QStringList) return std::nullopt;
        bool ok = false;
        const double d = v.toDouble(&ok);
        return ok ? std::optional<double>(d) : std::nullopt;
    }
    std::optional<QStringList> getStringList(const QString &key) const override {
        const QVariant v = read(key);
        // INI files hold a one-item list as a plain string.
        if (v.typeId() == QMetaType::QStringList || v.typeId() == QMetaType::QString) return v.toStringList();
        return std::nullopt;
    }
    bool setString(const QString &key, const QString &value) override { return write(key, value); }
    bool setBool(const QString &key, bool value) override { return write(key, value); }
    bool setDouble(const QString &key, double value) override { return write(key, value); }
    bool setStringList(const QString &key, const QStringList &value) override { return write(key, value); }
    bool remove(const QString &key) override {
        auto s = open();
        // Keys below this one go with it, as QSettings treats "a/b" as a child of "a".
        s->remove(key);
        s->sync();
        return s->status() == QSettings::NoError;
    }

private:
    std::unique_ptr<QSettings> open() const {
        // Without a path QSettings finds its place from the organization and application names,
        // which must be set by then.
        if (filePath_.isEmpty()) return std::make_unique<QSettings>();
        return std::make_unique<QSettings>(filePath_, QSettings::IniFormat);
    }
    QVariant read(const QString &key) const {
        auto s = open();
        // An unreadable store acts like an empty one: the invalid QVariant makes the getters
        // return none.
        if (s->status() != QSettings::NoError) return {};
        return s->value(key);
    }
    bool write(const QString &key, const QVariant &value) {
        auto s = open();
        s->setValue(key, value);
        // setValue() only changes memory; sync() writes it out now, so that the status returned
        // covers the disk write too.
        s->sync();
        return s->status() == QSettings::NoError;
    }

    QString filePath_;
};

class QProcessRunner final : public ProcessRunner {
public:
    // Blocks the calling thread until the program ends. A negative timeoutMs sets no time limit;
    // if stopRequested is empty as well, the wait is not cut into slices.
    ProcessResult run(const QString &program, const QStringList &arguments, const QString &workingDir,
                      const ProcessLimits &limits) override {
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        if (!workingDir.isEmpty()) process.setWorkingDirectory(workingDir);
#ifdef Q_OS_UNIX
        // A group of its own, so a Ctrl-C meant for the program does not reach the child.
        process.setChildProcessModifier([] { ::setpgid(0, 0); });
#endif
        process.start();
        if (!process.waitForStarted(-1)) throw IoError(process.errorString());
        // A child that reads its standard input sees the end at once instead of waiting for input
        // that never comes.
        process.closeWriteChannel();
        ProcessResult result;
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            const bool bounded = limits.timeoutMs >= 0 || limits.stopRequested;
            int slice = bounded ? 100 : -1;
            // The slice shrinks near the deadline: a timeoutMs of 250 gives waits of about 100,
            // 100 and 50 ms, then the time is up. With no time limit, it stays at 100 ms between
            // calls of stopRequested.
            if (limits.timeoutMs >= 0) slice = int(std::clamp<qint64>(limits.timeoutMs - clock.elapsed(), 0, 100));
            if (process.waitForFinished(slice) || process.state() == QProcess::NotRunning) break;
            result.timedOut = limits.timeoutMs >= 0 && clock.elapsed() >= limits.timeoutMs;
            // The timeout wins when both apply, so at most one of the two flags is set.
            result.stopped = !result.timedOut && limits.stopRequested && limits.stopRequested();
            if (result.timedOut || result.stopped) {
                // The whole group: what the program started goes with it.
                const pid_t group = pid_t(process.processId());
                ::kill(-group, SIGINT);
                // SIGINT lets the child clean up within the grace time. SIGKILL cannot be caught
                // or ignored, so the wait after it has no limit.
                if (!process.waitForFinished(kInterruptGraceMs)) {
                    ::kill(-group, SIGKILL);
                    process.waitForFinished(-1);
                }
                break;
            }
        }
        // Read after a timeout or stop too, so the caller still gets what the program wrote up to
        // then.
        result.stdoutText = QString::fromUtf8(process.readAllStandardOutput());
        result.stderrText = QString::fromUtf8(process.readAllStandardError());
        // A crashed program has no exit code of its own: report it as a failure, and say so after
        // whatever it wrote to its error output.
        if (process.exitStatus() == QProcess::CrashExit && !result.timedOut && !result.stopped) {
            result.exitCode = -1;
            result.crashed = true;
            if (!result.stderrText.isEmpty() && !result.stderrText.endsWith(u'\n')) result.stderrText += u'\n';
            result.stderrText += trc("Platform", "%1 crashed").arg(QFileInfo(program).fileName());
        } else {
            // A run cut short gives -1 even if the child answered SIGINT with exit code 0, so it
            // does not pass for a success.
            result.exitCode = result.timedOut || result.stopped ? -1 : process.exitCode();
        }
        return result;
    }
};

class ResourceAssets final : public AssetSource {
public:
    QStringList manifest() const override {
        // Names drop the ":/" prefix, which load() puts back: ":/assets/a.png" is listed as
        // "assets/a.png".
        QStringList names;
        QDirIterator it(QStringLiteral(":/assets"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) names.append(it.next().mid(2));
        // Directory iteration promises no order; sorting gives the same list each time.
        names.sort();
        return names;
    }
    QByteArray load(const QString &name) const override {
        QFile f(QStringLiteral(":/") + name);
        if (!f.open(QIODevice::ReadOnly)) throw IoError(trc("Platform", "Asset not found: %1").arg(name));
        return f.readAll();
    }
};

}  // namespace

std::shared_ptr<Directories> standardDirectories() { return std::make_shared<StandardDirectories>(); }
std::shared_ptr<Directories> fixedDirectories(const QString &documents, const QString &support) {
    return std::make_shared<FixedDirectories>(documents, support);
}
std::shared_ptr<KeyValueStore> settingsStore(const QString &filePath) {
    return std::make_shared<SettingsStore>(filePath);
}
std::shared_ptr<ProcessRunner> qprocessRunner() { return std::make_shared<QProcessRunner>(); }
std::shared_ptr<AssetSource> resourceAssets() { return std::make_shared<ResourceAssets>(); }

// A card is known by its DCIM folder, looked for in two spellings because a case-sensitive file
// system tells them apart. The root volume is left out even if it has one.
std::vector<CardVolume> mountedCards() {
    std::vector<CardVolume> out;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady() || volume.isRoot()) continue;
        const QString root = volume.rootPath();
        if (!QFileInfo(root + QStringLiteral("/DCIM")).isDir() && !QFileInfo(root + QStringLiteral("/dcim")).isDir())
            continue;
        // Without a label, the last part of the mount path names the card: "/media/CARD" gives
        // "CARD".
        const QString label = volume.name();
        out.push_back({label.isEmpty() ? QFileInfo(root).fileName() : label, root});
    }
    return out;
}

Platform Platform::system() {
    Platform p;
    p.cards = mountedCards;
    p.directories = standardDirectories();
    p.store = settingsStore();
    p.processes = qprocessRunner();
    p.assets = resourceAssets();
    // Looked up at each call and not here, because applicationDirPath() needs the application
    // object to exist.
    p.executableDir = [] { return QCoreApplication::applicationDirPath(); };
    return p;
}
