#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Seams over the platform. The program uses Platform::system(); tests may replace any part.

// The application documents directory and the application support directory.
class Directories {
public:
    virtual ~Directories() = default;
    virtual QString documentsDir() const = 0;
    virtual QString supportDir() const = 0;
};

// Persistent key-value store with text, boolean, double and text-list values.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    // False when the stored data cannot be read or parsed; it then counts as empty.
    virtual bool isReadable() const = 0;
    virtual std::optional<QString> getString(const QString &key) const = 0;
    virtual std::optional<bool> getBool(const QString &key) const = 0;
    virtual std::optional<double> getDouble(const QString &key) const = 0;
    virtual std::optional<QStringList> getStringList(const QString &key) const = 0;
    // Each write returns false when it did not reach the store.
    virtual bool setString(const QString &key, const QString &value) = 0;
    virtual bool setBool(const QString &key, bool value) = 0;
    virtual bool setDouble(const QString &key, double value) = 0;
    virtual bool setStringList(const QString &key, const QStringList &value) = 0;
    virtual bool remove(const QString &key) = 0;
};

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void setText(const QString &text) = 0;
    virtual QString text() const = 0;
};

// Native open and save dialogs. Filters are extensions without dots ("json").
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The chosen files, or an empty list when cancelled.
    virtual QStringList openFiles(const QString &title, const QStringList &extensions) = 0;
    // The chosen path, or none when cancelled.
    virtual std::optional<QString> saveFile(const QString &title, const QString &suggestedName,
                                            const QStringList &extensions) = 0;
    // The chosen folder, starting at `start` when it exists; none when cancelled.
    virtual std::optional<QString> openFolder(const QString &title, const QString &start) = 0;
};

struct ProcessResult {
    int exitCode = 0;
    QString stdoutText;
    QString stderrText;
    bool crashed = false;   // ended by a signal of its own
    bool timedOut = false;  // ended for running past its time limit
    bool stopped = false;   // ended because the caller asked to stop
};

// How long a process may run. Past the limit, or once `stopRequested` says so (asked every
// 100 ms), the process is interrupted (SIGINT, which lets a program finish what it must not leave
// half done) and killed when it has not ended a few seconds later.
struct ProcessLimits {
    int timeoutMs = -1;  // none when negative
    std::function<bool()> stopRequested;
};

// Runs a program with an argument list (never through a shell) and waits for its end. Output is
// decoded as UTF-8, malformed bytes replaced. Throws IoError when the program cannot be started.
// Safe to call from any thread.
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    // An empty workingDir leaves the working directory as it is.
    virtual ProcessResult run(const QString &program, const QStringList &arguments, const QString &workingDir = {},
                              const ProcessLimits &limits = {}) = 0;
};

// How long a process may go on once asked to end with SIGINT, before it is killed.
inline constexpr int kInterruptGraceMs = 3000;

// The application's packaged assets: names like "assets/tools/linux/x64/exiftool".
class AssetSource {
public:
    virtual ~AssetSource() = default;
    virtual QStringList manifest() const = 0;
    // Throws IoError when the asset does not exist.
    virtual QByteArray load(const QString &name) const = 0;
};

// A mounted volume that holds a camera's pictures (a DCIM folder at its root): a card in a
// reader, a camera, a phone as mass storage.
struct CardVolume {
    QString name;  // its label, else its folder's name
    QString root;
    friend bool operator==(const CardVolume &, const CardVolume &) = default;
};
// The mounted volumes with a DCIM folder (QStorageInfo), the system's own left out.
std::vector<CardVolume> mountedCards();

struct Platform {
    std::shared_ptr<Directories> directories;
    std::shared_ptr<KeyValueStore> store;
    std::shared_ptr<Clipboard> clipboard;  // none without a GUI
    std::shared_ptr<FileDialogs> dialogs;  // none without a GUI
    std::shared_ptr<ProcessRunner> processes;
    std::shared_ptr<AssetSource> assets;
    // Folder of the running executable.
    std::function<QString()> executableDir;
    // The cards mounted now; asked from time to time, off the UI thread.
    std::function<std::vector<CardVolume>()> cards;

    // The real platform without GUI parts (clipboard and dialogs are left empty).
    static Platform system();
};

// Real implementations, usable on their own in tests.
std::shared_ptr<Directories> standardDirectories();
std::shared_ptr<Directories> fixedDirectories(const QString &documents, const QString &support);
// QSettings in the platform's native format; with a file path, an INI file at that path.
std::shared_ptr<KeyValueStore> settingsStore(const QString &filePath = {});
std::shared_ptr<ProcessRunner> qprocessRunner();
// Qt resources under ":/<name>".
std::shared_ptr<AssetSource> resourceAssets();
