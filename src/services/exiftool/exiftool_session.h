#pragma once

#include "platform/platform.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>
#include <optional>

// One long-lived ExifTool process ("-stay_open True -@ -") that takes command after command on
// its standard input. Each command yields the same exit code, output and error text as a run of
// its own would. Commands from several threads queue; one runs at a time.
class ExifToolSession {
public:
    // `handshakeMs`: how long a freshly started process may take to answer its first exchange.
    explicit ExifToolSession(int handshakeMs = 15000);
    ~ExifToolSession();
    ExifToolSession(const ExifToolSession &) = delete;
    ExifToolSession &operator=(const ExifToolSession &) = delete;

    // Runs one command through the session of `program`, starting or restarting the process
    // when needed. None when the command never reached ExifTool (the process would not start or
    // answer, or an argument cannot be passed exactly); the caller then runs it as a process of its
    // own. A process that dies during the command, answers in an unexpected form, runs past the
    // limits' time or is asked to stop is ended (interrupted first, so a file it rewrites is
    // finished or left as it was) and the result says so (crashed, timedOut, stopped); the next
    // command starts a new one. A program that never answered is not tried again.
    std::optional<ProcessResult> run(const QString &program, const QStringList &arguments,
                                     const ProcessLimits &limits = {});

    // Starts the process of `program` ahead of the first command (false when it would not start
    // or answer): its start then overlaps other work.
    bool start(const QString &program);

    // Ends the process cleanly ("-stay_open False"); the next command starts a new one.
    void close();
    // Asks the process to end, without waiting: several end at once, and close() is quick.
    void askToClose();

    // The running process, or 0 (for tests that need to end it from outside).
    long processId() const;

    // The argument-file line for one argument, or none when it cannot be passed exactly.
    static std::optional<QByteArray> argumentLine(const QString &argument);

private:
    class Process;
    bool ensureStarted(const QString &program);
    std::optional<ProcessResult> exchange(const QByteArray &arguments, const ProcessLimits &limits);

    const int handshakeMs_;
    mutable std::mutex mutex_;
    std::unique_ptr<Process> process_;
    QString program_;
    QSet<QString> silentPrograms_;
    quint64 counter_ = 0;
    QString nonce_;
};
