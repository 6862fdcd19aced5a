#include "services/exiftool/exiftool_session.h"

#include "utils/priority.h"
#include "utils/tr.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <functional>
#include <future>
#include <thread>
#ifdef __linux__
#include <sys/prctl.h>
#endif

extern char **environ;

namespace {

constexpr int kCloseMs = 3000;
const QByteArray kFarewell = QByteArrayLiteral("-stay_open\nFalse\n");

void closeAll(std::initializer_list<int> fds) {
    for (int fd : fds)
        if (fd >= 0) ::close(fd);
}

bool makePipe(int fds[2]) {
    if (::pipe(fds) != 0) return false;
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(fds[1], F_SETFD, FD_CLOEXEC);
    return true;
}

// The child's standard input is a socket, so writing to a process that has gone fails with
// EPIPE instead of raising SIGPIPE in the whole program.
bool makeInputSocket(int fds[2]) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return false;
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(fds[1], F_SETFD, FD_CLOEXEC);
#ifdef SO_NOSIGPIPE
    int on = 1;
    ::setsockopt(fds[1], SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on);
#endif
    return true;
}

bool sendAll(int fd, const QByteArray &bytes) {
#ifdef MSG_NOSIGNAL
    constexpr int kFlags = MSG_NOSIGNAL;
#else
    constexpr int kFlags = 0;
#endif
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done), kFlags);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

// Starts children from one thread that lives as long as the program. On Linux a child asks to be
// killed when the thread that started it ends, so an ExifTool never outlives the program, even one
// that crashed or was killed (ExifTool keeps reading a closed input for ever).
class Launcher {
public:
    static Launcher &instance() {
        static Launcher launcher;
        return launcher;
    }

    pid_t spawn(std::function<pid_t()> start) {
        std::packaged_task<pid_t()> task(std::move(start));
        auto result = task.get_future();
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        wake_.notify_one();
        return result.get();
    }

private:
    Launcher() : thread_([this] { loop(); }) {}
    ~Launcher() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

    void loop() {
        for (;;) {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            if (tasks_.empty()) return;
            auto task = std::move(tasks_.front());
            tasks_.pop_front();
            lock.unlock();
            task();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::packaged_task<pid_t()>> tasks_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace

// A child process with its three standard streams connected to us.
class ExifToolSession::Process {
public:
    ~Process() { kill(); }

    bool start(const QString &program, const QStringList &args, const QString &workingDir) {
        int in[2], out[2], err[2];
        if (!makeInputSocket(in)) return false;
        if (!makePipe(out)) {
            closeAll({in[0], in[1]});
            return false;
        }
        if (!makePipe(err)) {
            closeAll({in[0], in[1], out[0], out[1]});
            return false;
        }
        // Everything the child needs is prepared before the fork: after it, only system calls.
        std::vector<QByteArray> storage{QFile::encodeName(program)};
        for (const QString &a : args) storage.push_back(a.toUtf8());
        std::vector<char *> argv;
        for (auto &s : storage) argv.push_back(s.data());
        argv.push_back(nullptr);
        const QByteArray dir = QFile::encodeName(workingDir);
        const bool bare = !program.contains(u'/');  // a bare name is looked up on the search path
        const pid_t parent = ::getpid();

        pid_ = Launcher::instance().spawn([&]() -> pid_t {
            const pid_t pid = ::fork();
            if (pid != 0) return pid;
            // A group of its own: a Ctrl-C meant for the program does not cut a write short. When
            // the program ends, ExifTool gets the interrupt it handles safely: a file it is
            // rewriting in place is finished first, a half-written copy is removed.
            ::setpgid(0, 0);
            // Background work: what the window draws comes first.
            if (::nice(kBackgroundNiceness) == -1) {}
#ifdef __linux__
            ::prctl(PR_SET_PDEATHSIG, SIGINT);
            if (::getppid() != parent) ::_exit(127);
#endif
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            if (!dir.isEmpty() && ::chdir(dir.constData()) != 0) ::_exit(127);
            if (bare)
                ::execvp(argv[0], argv.data());
            else
                ::execve(argv[0], argv.data(), environ);
            ::_exit(127);
        });
        closeAll({in[0], out[1], err[1]});
        if (pid_ <= 0) {
            pid_ = 0;
            closeAll({in[1], out[0], err[0]});
            return false;
        }
        stdin_ = in[1];
        stdout_ = out[0];
        stderr_ = err[0];
        return true;
    }

    bool send(const QByteArray &bytes) { return stdin_ >= 0 && sendAll(stdin_, bytes); }

    enum class Read { done, ended, timedOut, stopped };

    // Reads until stdout ends with `outEnd` and stderr with a match of `errEnd`, within the limits.
    Read readUntil(const QByteArray &outEnd, const QRegularExpression &errEnd, QByteArray &out, QByteArray &err,
                   QRegularExpressionMatch &errMatch, const ProcessLimits &limits) {
        bool outDone = false, errDone = false;
        char buffer[65536];
        QElapsedTimer clock;
        clock.start();
        while (!(outDone && errDone)) {
            int slice = limits.stopRequested ? 100 : -1;
            if (limits.timeoutMs >= 0) {
                const qint64 left = limits.timeoutMs - clock.elapsed();
                if (left <= 0) return Read::timedOut;
                slice = int(slice < 0 ? left : std::min<qint64>(slice, left));
            }
            if (limits.stopRequested && limits.stopRequested()) return Read::stopped;
            pollfd fds[2] = {{stdout_, POLLIN, 0}, {stderr_, POLLIN, 0}};
            const int ready = ::poll(fds, 2, slice);
            if (ready < 0 && errno == EINTR) continue;
            if (ready < 0) return Read::ended;
            for (int i = 0; i < 2; ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) return Read::ended;
                if (i == 0) {
                    out.append(buffer, n);
                    outDone = out.endsWith(outEnd);
                } else {
                    err.append(buffer, n);
                    errMatch = errEnd.match(QString::fromLatin1(err));
                    errDone = errMatch.hasMatch();
                }
            }
        }
        return Read::done;
    }

    // True while the child has not ended.
    bool alive() {
        if (pid_ <= 0) return false;
        if (::waitpid(pid_, nullptr, WNOHANG) != pid_) return true;
        pid_ = 0;
        return false;
    }

    // Interrupts the process (ExifTool finishes or undoes a file it is rewriting), then ends it by
    // force when it has not gone after a grace period.
    void interrupt() {
        if (pid_ > 0) ::kill(-pid_, SIGINT);
        for (int waited = 0; waited < kInterruptGraceMs && alive(); waited += 10) ::usleep(10000);
        kill();
    }

    // Asks the process to end, without waiting for it.
    void askToEnd() {
        if (asked_ || !alive()) return;
        asked_ = true;
        send(kFarewell);
        ::shutdown(stdin_, SHUT_WR);
    }

    // Asks the process to end, waits a little (it takes a few milliseconds), then ends it by force.
    void finish() {
        askToEnd();
        for (int waited = 0; waited < kCloseMs && alive(); ++waited) ::usleep(1000);
        kill();
    }

    void kill() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = 0;
        }
        closeAll({stdin_, stdout_, stderr_});
        stdin_ = stdout_ = stderr_ = -1;
    }

    long pid() const { return pid_; }
    bool asked() const { return asked_; }

private:
    pid_t pid_ = 0;
    int stdin_ = -1, stdout_ = -1, stderr_ = -1;
    bool asked_ = false;  // to end
};

ExifToolSession::ExifToolSession(int handshakeMs)
    : handshakeMs_(handshakeMs), nonce_(QString::number(QRandomGenerator::global()->bounded(100000, 999999))) {}

ExifToolSession::~ExifToolSession() { close(); }

std::optional<QByteArray> ExifToolSession::argumentLine(const QString &argument) {
    // Words that steer the argument stream itself would be taken as such.
    static const QRegularExpression control(QStringLiteral("^(-execute\\d*|-stay_open|-@)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (control.match(argument).hasMatch()) return std::nullopt;
    // Lines marked #[CSTR] carry C escapes, so line breaks, leading spaces and backslashes
    // survive; but ExifTool keeps a backslash before "$" and "@" in them. Arguments holding those
    // go as plain lines, which are exact unless they start with white space or "#", hold a line
    // break, or have white space around an "=" that ExifTool would tidy away.
    if (!argument.contains(u'$') && !argument.contains(u'@')) {
        QByteArray line = "#[CSTR]";
        for (char c : argument.toUtf8()) {
            switch (c) {
                case '\\': line += "\\\\"; break;
                case '\n': line += "\\n"; break;
                case '\r': line += "\\r"; break;
                case '\t': line += "\\t"; break;
                case '"': line += "\\\""; break;
                default: line += c;
            }
        }
        return line + '\n';
    }
    static const QRegularExpression tidied(QStringLiteral("^(-[-:\\w]+#?)(\\s+[-+<]?=|[-+<]?= )"));
    if (argument.isEmpty() || argument.front().isSpace() || argument.startsWith(u'#') || argument.contains(u'\n') ||
        argument.contains(u'\r') || tidied.match(argument).hasMatch())
        return std::nullopt;
    return argument.toUtf8() + '\n';
}

std::optional<ProcessResult> ExifToolSession::exchange(const QByteArray &arguments, const ProcessLimits &limits) {
    const QByteArray id = (nonce_ + QString::number(++counter_)).toLatin1();
    const QByteArray command = arguments + "-echo4\n{done" + id + " ${status}}\n-execute" + id + "\n";
    const QByteArray outEnd = "{ready" + id + "}\n";
    const QRegularExpression errEnd(QStringLiteral("\\{done%1 (-?\\d+)\\}\\n$").arg(QString::fromLatin1(id)));
    QByteArray out, err;
    QRegularExpressionMatch status;
    if (!process_->send(command)) {
        // Gone before the command reached it: start afresh next time.
        process_->kill();
        process_.reset();
        return std::nullopt;
    }
    const Process::Read read = process_->readUntil(outEnd, errEnd, out, err, status, limits);
    if (read != Process::Read::done) {
        // Dead, hung, stopped or speaking another protocol: it is ended, and a new one starts next time.
        process_->interrupt();
        process_.reset();
        ProcessResult failed;
        failed.exitCode = -1;
        failed.stdoutText = QString::fromUtf8(out);
        failed.crashed = read == Process::Read::ended;
        failed.timedOut = read == Process::Read::timedOut;
        failed.stopped = read == Process::Read::stopped;
        failed.stderrText =
            failed.timedOut
                ? trc("ExifToolSession", "ExifTool stopped responding (no answer within %1 s) and was restarted")
                      .arg(QString::number((limits.timeoutMs + 999) / 1000))
            : failed.stopped ? trc("ExifToolSession", "ExifTool was stopped before it finished")
                             : trc("ExifToolSession", "ExifTool stopped unexpectedly");
        return failed;
    }
    ProcessResult result;
    result.exitCode = status.captured(1).toInt();
    result.stdoutText = QString::fromUtf8(out.left(out.size() - outEnd.size()));
    result.stderrText = QString::fromUtf8(err.left(status.capturedStart()));
    return result;
}

bool ExifToolSession::ensureStarted(const QString &program) {
    if (process_ && program_ == program && !process_->asked() && process_->alive()) return true;
    if (silentPrograms_.contains(program)) return false;
    process_ = std::make_unique<Process>();
    program_ = program;
    const QString folder = program.contains(u'/') ? QFileInfo(program).absolutePath() : QString();
    if (!process_->start(
            program, {QStringLiteral("-stay_open"), QStringLiteral("True"), QStringLiteral("-@"), QStringLiteral("-")},
            folder)) {
        process_.reset();
        return false;
    }
    // A first exchange proves the program speaks the protocol.
    const auto answer = exchange("#[CSTR]-ver\n", {handshakeMs_, {}});
    if (!answer || answer->exitCode != 0) {
        silentPrograms_.insert(program);
        process_.reset();
        return false;
    }
    return true;
}

std::optional<ProcessResult> ExifToolSession::run(const QString &program, const QStringList &arguments,
                                                  const ProcessLimits &limits) {
    QByteArray command;
    for (const QString &a : arguments) {
        const auto line = argumentLine(a);
        if (!line) return std::nullopt;
        command += *line;
    }
    std::lock_guard lock(mutex_);
    if (!ensureStarted(program)) return std::nullopt;
    return exchange(command, limits);
}

bool ExifToolSession::start(const QString &program) {
    std::lock_guard lock(mutex_);
    return ensureStarted(program);
}

void ExifToolSession::askToClose() {
    std::lock_guard lock(mutex_);
    if (process_) process_->askToEnd();
}

void ExifToolSession::close() {
    std::lock_guard lock(mutex_);
    if (!process_) return;
    process_->finish();
    process_.reset();
}

long ExifToolSession::processId() const {
    std::lock_guard lock(mutex_);
    return process_ ? process_->pid() : 0;
}
