#pragma once

// Stand-ins for the seams of ExifToolService: a process runner that records what it starts and
// can send a system command to a fake, and packaged assets held in memory or mounted from folders.

#include "platform/errors.h"
#include "platform/platform.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <functional>
#include <mutex>
#include <vector>

namespace testing {

// The text form of what `call` throws, or "" when it returns.
inline QString failureText(const std::function<void()> &call) {
    try {
        call();
    } catch (const std::exception &e) {
        return errorText(e);
    }
    return {};
}

struct ProcessCall {
    QString program;
    QStringList arguments;
    QString workingDir;
};

// Runs programs for real and records each start. `redirect` maps a program name ("which") to
// another program that is run in its place.
class RecordingRunner final : public ProcessRunner {
public:
    QMap<QString, QString> redirect;

    ProcessResult run(const QString &program, const QStringList &arguments, const QString &workingDir,
                      const ProcessLimits &limits) override {
        {
            std::lock_guard lock(mutex_);
            calls_.push_back({program, arguments, workingDir});
        }
        return real_->run(redirect.value(program, program), arguments, workingDir, limits);
    }

    std::vector<ProcessCall> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    // The recorded starts of one program.
    std::vector<ProcessCall> callsOf(const QString &program) const {
        std::vector<ProcessCall> out;
        for (const ProcessCall &c : calls())
            if (c.program == program) out.push_back(c);
        return out;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        calls_.clear();
    }

private:
    std::shared_ptr<ProcessRunner> real_ = qprocessRunner();
    mutable std::mutex mutex_;
    std::vector<ProcessCall> calls_;
};

// Packaged assets: names with their bytes, and folders mounted under a name prefix.
class FakeAssets final : public AssetSource {
public:
    QMap<QString, QByteArray> files;

    // Every file below `folder` (or `folder` itself when it is a file) appears under `name`.
    void mount(const QString &name, const QString &folder) { mounts_.append({name, folder}); }

    QStringList manifest() const override {
        QStringList names = files.keys();
        for (const auto &[name, folder] : mounts_) {
            if (QFileInfo(folder).isFile()) {
                names.append(name);
                continue;
            }
            QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) names.append(name + it.next().mid(folder.size()));
        }
        return names;
    }
    QByteArray load(const QString &name) const override {
        if (files.contains(name)) return files.value(name);
        for (const auto &[prefix, folder] : mounts_) {
            if (name != prefix && !name.startsWith(prefix + '/')) continue;
            QFile f(folder + name.mid(prefix.size()));
            if (f.open(QIODevice::ReadOnly)) return f.readAll();
        }
        throw IoError("Asset not found: " + name);
    }

private:
    QList<std::pair<QString, QString>> mounts_;
};

}  // namespace testing
