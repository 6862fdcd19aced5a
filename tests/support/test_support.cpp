/*
 * Gives tests a controlled environment: a throwaway home, scripted file dialogs, a platform with
 * replaced parts, a disk that runs full, and helpers for files, scripts and ExifTool. Dialog
 * answers are queued beforehand and used up in order, while each request is recorded for later
 * checks.
 */
#include "support/test_support.h"

#include <sys/mount.h>
#include <sys/resource.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <csignal>

namespace testing {

// The folder is static, so it lasts until the process ends and repeated calls reuse it. Call this
// early: code that has already read these variables keeps the old values.
void isolateHome() {
    static QTemporaryDir home;
    const QByteArray root = home.path().toUtf8();
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/.config");
    qputenv("XDG_DATA_HOME", root + "/.local/share");
    qputenv("XDG_CACHE_HOME", root + "/.cache");
    qputenv("XDG_RUNTIME_DIR", root + "/.runtime");
    QDir().mkpath(home.path() + "/.runtime");
    QFile::setPermissions(home.path() + "/.runtime",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QStringList ScriptedDialogs::openFiles(const QString &title, const QStringList &extensions) {
    // Recorded before the possible throw, so a failing dialog also shows up in `requests`.
    requests.push_back({title, {}, extensions});
    if (failOpen) throw std::runtime_error("dialog failed");
    if (openAnswers.empty()) return {};
    QStringList answer = openAnswers.front();
    openAnswers.pop_front();
    return answer;
}

std::optional<QString> ScriptedDialogs::saveFile(const QString &title, const QString &suggestedName,
                                                 const QStringList &extensions) {
    requests.push_back({title, suggestedName, extensions});
    if (saveAnswers.empty()) return std::nullopt;
    auto answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer;
}

std::optional<QString> ScriptedDialogs::openFolder(const QString &title, const QString &start) {
    requests.push_back({title, start, {}});
    if (folderAnswers.empty()) return std::nullopt;
    auto answer = folderAnswers.front();
    folderAnswers.pop_front();
    return answer;
}

TestPlatform::TestPlatform(const QString &root)
    : clipboard(std::make_shared<RecordingClipboard>()), dialogs(std::make_shared<ScriptedDialogs>()) {
    documents = root + "/Documents";
    support = root + "/support";
    settingsFile = root + "/settings.ini";
    // Starts from the real platform; whatever is not replaced below still acts on the system. The
    // clipboard and dialogs are shared with the members, so a test can script and inspect them.
    platform = Platform::system();
    platform.directories = fixedDirectories(documents, support);
    platform.store = settingsStore(settingsFile);
    platform.clipboard = clipboard;
    platform.dialogs = dialogs;
}

void writeImage(const QString &path, int width, int height, QColor color) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A failed check returns only from this helper by default; the calling test is marked failed
    // but runs on.
    QVERIFY2(image.save(path), qPrintable("could not write " + path));
}

FullDisk::FullDisk(Mode mode) : path_(dir_.filePath("disk")) {
    QDir().mkpath(path_);
    // Mounting needs privileges. If it fails, `mounted_` stays false and `fill` falls back to the
    // file size limit, as in the other mode.
    mounted_ =
        mode == Mode::noRoom && ::mount("tmpfs", QFile::encodeName(path_).constData(), "tmpfs", 0, "size=256k") == 0;
}

FullDisk::~FullDisk() {
    free();
    if (mounted_) ::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
}

void FullDisk::fill() {
    if (full_) return;
    full_ = true;
    if (mounted_) {
        QFile filler(path_ + "/.filler");
        filler.open(QIODevice::WriteOnly);
        const QByteArray block(4096, 'f');
        // QFile buffers writes, so the flush after each block is what reveals that the space has
        // run out.
        while (filler.write(block) == block.size() && filler.flush()) {}
        return;
    }
    ::signal(SIGXFSZ, SIG_IGN);
    // Writes beyond 16 bytes into a file now fail, throughout the process. Ignoring SIGXFSZ keeps
    // that from killing it, and the unlimited hard limit lets `free` raise the soft one again.
    const rlimit small{16, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &small);
}

void FullDisk::free() {
    if (!full_) return;
    full_ = false;
    if (mounted_) {
        QFile::remove(path_ + "/.filler");
        return;
    }
    const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &none);
}

QString exiftool(const QStringList &args) {
    QProcess p;
    p.start(QStringLiteral("exiftool"), args);
    p.waitForFinished(-1);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    // A failing run only warns; the output so far is still returned.
    if (p.exitCode() != 0)
        qWarning("exiftool %s: %s", qPrintable(args.join(' ')), p.readAllStandardError().constData());
    return out;
}

QString writeScript(const QString &dir, const QString &name, const QString &script) {
    QDir().mkpath(dir);
    const QString path = dir + "/" + name;
    writeFile(path, ("#!/bin/sh\n" + script + "\n").toUtf8());
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return path;
}

QByteArray readFile(const QString &path) {
    QFile f(path);
    // An unreadable file and an empty one give the same result.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // Aborts the whole test program, since later steps would rely on the file.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write %s", qPrintable(path));
    f.write(bytes);
}

}  // namespace testing
