/*
 * Keeps one ExifTool process alive and passes it commands over stdin, so that a command need not
 * start a process of its own. The arguments become lines first; then, under the lock, the child is
 * started if needed, gets the lines and two end markers with a fresh id, and is read until both
 * markers have come back. The lock covers the whole exchange, since process, program and counter
 * are shared and answers carry no other order. An empty result means the session gave no answer,
 * while an ExifTool failure is a normal result with its exit code.
 */
#include "services/exiftool_session.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// The first exchange must answer within this time, or the program does not speak the protocol.
constexpr int kHandshakeMs = 15000;
// Limits the wait in finish, which looks every 10 ms and so at most 300 times.
constexpr int kCloseMs = 3000;

// Writing to a pipe whose reader has died raises SIGPIPE, which by default ends the whole program.
// With the signal ignored, the write fails instead and writeAll reports it. The setting holds for
// the entire process.
void ignoreBrokenPipes() {
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

// A pipe may accept only part of the bytes, so each round goes on from `done`. False leaves an
// unknown part of the command sent, after which the stream can't be used for another.
bool writeAll(int fd, const QByteArray &bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

}  // namespace

// A child process with pipes on its three standard streams.
class ExifToolSession::Process {
public:
    // Ends the child by force; a polite end needs finish first.
    ~Process() { kill(); }

    // In each pair, index 0 is the reading end and 1 the writing end. O_CLOEXEC keeps the
    // originals out of this child and others; the copies made by dup2 on 0, 1 and 2 stay open.
    // Call it only on an object that holds no process, as it overwrites the pid and descriptors.
    bool start(const QString &program, const QStringList &args, const QString &workingDir) {
        ignoreBrokenPipes();
        int in[2], out[2], err[2];
        if (::pipe2(in, O_CLOEXEC) != 0) return false;
        if (::pipe2(out, O_CLOEXEC) != 0) {
            closeAll({in[0], in[1]});
            return false;
        }
        if (::pipe2(err, O_CLOEXEC) != 0) {
            closeAll({in[0], in[1], out[0], out[1]});
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        const QByteArray dir = QFile::encodeName(workingDir);
        // Changes the folder in the child alone; an empty name leaves it in the parent's folder.
        if (!dir.isEmpty()) posix_spawn_file_actions_addchdir_np(&actions, dir.constData());
        std::vector<QByteArray> storage;
        storage.push_back(QFile::encodeName(program));
        for (const QString &a : args) storage.push_back(a.toUtf8());
        // These pointers lead into `storage`, which must stay alive and unchanged until the spawn
        // returns.
        std::vector<char *> argv;
        for (auto &s : storage) argv.push_back(s.data());
        argv.push_back(nullptr);
        // A bare command name is looked up on the search path.
        const bool bare = !program.contains(u'/');
        const int rc = bare ? ::posix_spawnp(&pid_, storage.front().constData(), &actions, nullptr, argv.data(), environ)
                            : ::posix_spawn(&pid_, storage.front().constData(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent must drop its copies of the child's ends: while it held a writing end of
        // stdout or stderr, a dead child would never show as end of file, and a read without
        // timeout would hang.
        closeAll({in[0], out[1], err[1]});
        if (rc != 0) {
            pid_ = 0;
            closeAll({in[1], out[0], err[0]});
            return false;
        }
        stdin_ = in[1];
        stdout_ = out[0];
        stderr_ = err[0];
        return true;
    }

    bool send(const QByteArray &bytes) { return stdin_ >= 0 && writeAll(stdin_, bytes); }

    // Reads until stdout ends with `outEnd` and stderr holds `errEnd` followed by a line end.
    // False on end of file, a read error, or the timeout (negative: none).
    bool readUntil(const QByteArray &outEnd, const QRegularExpression &errEnd, QByteArray &out, QByteArray &err,
                   QRegularExpressionMatch &errMatch, int timeoutMs) {
        // Both streams are watched together, because a child blocked on a full stderr pipe would
        // never finish its stdout. The timeout starts anew at each poll, so it limits silence and
        // not the whole exchange.
        bool outDone = false, errDone = false;
        char buffer[65536];
        while (!(outDone && errDone)) {
            pollfd fds[2] = {{stdout_, POLLIN, 0}, {stderr_, POLLIN, 0}};
            const int ready = ::poll(fds, 2, timeoutMs);
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) return false;
            for (int i = 0; i < 2; ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) return false;
                QByteArray &target = i == 0 ? out : err;
                target.append(buffer, n);
                // Tests the collected bytes and not the last piece, so a marker split over two
                // reads is still found.
                if (i == 0) outDone = out.endsWith(outEnd);
                if (i == 1) {
                    // Latin-1 turns each byte into one character, so the position of the match is
                    // also a byte offset into `err`. The cut in run depends on that.
                    errMatch = errEnd.match(QString::fromLatin1(err));
                    errDone = errMatch.hasMatch();
                }
            }
        }
        return true;
    }

    // Asks the process to end, waits a little, then ends it by force.
    void finish(const QByteArray &farewell) {
        if (pid_ <= 0) return;
        send(farewell);
        closeAll({stdin_});
        stdin_ = -1;
        for (int waited = 0; waited < kCloseMs; waited += 10) {
            // Zero means still running. Once the child is reaped its pid may be given to another
            // process, so it is cleared before kill below, which then only closes the pipes.
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = 0;
                break;
            }
            ::usleep(10000);
        }
        kill();
    }

    // May be called repeatedly: the pid and descriptors are reset. The wait after the signal keeps
    // a zombie from staying behind.
    void kill() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = 0;
        }
        closeAll({stdin_, stdout_, stderr_});
        stdin_ = stdout_ = stderr_ = -1;
    }

    // Stays positive after the child dies by itself, until kill or finish; such a death shows only
    // when the next exchange fails.
    long pid() const { return pid_; }

private:
    static void closeAll(std::initializer_list<int> fds) {
        for (int fd : fds)
            if (fd >= 0) ::close(fd);
    }

    pid_t pid_ = 0;
    int stdin_ = -1, stdout_ = -1, stderr_ = -1;
};

ExifToolSession::ExifToolSession() {
    // Six random digits make it unlikely that text from a photo looks like an end marker.
    nonce_ = QString::number(QRandomGenerator::global()->bounded(100000, 999999));
}

ExifToolSession::~ExifToolSession() { close(); }

// Gives the line that carries the argument exactly, or none when no line can. For example,
// -Title=a"b becomes #[CSTR]-Title=a\"b.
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
    // "-Comment= $5" matches, as the space after "=" would be lost, and is refused; "-Comment=$5"
    // goes through as it is.
    static const QRegularExpression tidied(QStringLiteral("^(-[-:\\w]+#?)(\\s+[-+<]?=|[-+<]?= )"));
    if (argument.isEmpty() || argument.front().isSpace() || argument.startsWith(u'#') || argument.contains(u'\n') ||
        argument.contains(u'\r') || tidied.match(argument).hasMatch())
        return std::nullopt;
    return argument.toUtf8() + '\n';
}

// Reuses the child only for the same program path; another path kills the old child first.
bool ExifToolSession::ensureStarted(const QString &program) {
    if (process_ && program_ == program && process_->pid() > 0) return true;
    if (process_) process_->kill();
    process_ = std::make_unique<Process>();
    program_ = program;
    const QString folder = program.contains(u'/') ? QFileInfo(program).absolutePath() : QString();
    // These options make ExifTool read arguments from stdin and wait for more after each -execute.
    if (!process_->start(program, {QStringLiteral("-stay_open"), QStringLiteral("True"), QStringLiteral("-@"), QStringLiteral("-")},
                         folder)) {
        process_.reset();
        return false;
    }
    return true;
}

// The arguments are converted before the lock and any start, so a refused one leaves the session
// untouched.
std::optional<ProcessResult> ExifToolSession::run(const QString &program, const QStringList &arguments) {
    QByteArray command;
    for (const QString &a : arguments) {
        const auto line = argumentLine(a);
        if (!line) return std::nullopt;
        command += *line;
    }
    std::lock_guard lock(mutex_);
    // Must be worked out before ensureStarted, after which it would be false every time.
    const bool fresh = !(process_ && program_ == program && process_->pid() > 0);
    if (!ensureStarted(program)) return std::nullopt;

    // With nonce 123456 and counter 7 the id is 1234567: stdout then ends with {ready1234567} and
    // stderr with {done1234567 0}, where 0 is the exit status. Both are needed, as the streams end
    // independently.
    const QString id = nonce_ + QString::number(++counter_);
    command += "-echo4\n{done" + id.toLatin1() + " ${status}}\n";
    command += "-execute" + id.toLatin1() + "\n";
    const QByteArray outEnd = "{ready" + id.toLatin1() + "}\n";
    const QRegularExpression errEnd(QStringLiteral("\\{done%1 (-?\\d+)\\}\\n$").arg(id));

    QByteArray out, err;
    QRegularExpressionMatch status;
    const bool answered = process_->send(command) &&
                          process_->readUntil(outEnd, errEnd, out, err, status, fresh ? kHandshakeMs : -1);
    // A late or half-read answer left in the pipes would be taken for the next command's, so this
    // process can't be kept.
    if (!answered) {
        // Dead, silent or speaking another protocol: start afresh next time.
        process_->kill();
        process_.reset();
        return std::nullopt;
    }
    ProcessResult result;
    result.exitCode = status.captured(1).toInt();
    result.stdoutText = QString::fromUtf8(out.left(out.size() - outEnd.size()));
    result.stderrText = QString::fromUtf8(err.left(status.capturedStart()));
    return result;
}

// Waits for a running command, as it takes the same lock. A later run starts a new process.
void ExifToolSession::close() {
    std::lock_guard lock(mutex_);
    if (!process_) return;
    process_->finish("-stay_open\nFalse\n");
    process_.reset();
}

long ExifToolSession::processId() const {
    std::lock_guard lock(mutex_);
    return process_ ? process_->pid() : 0;
}
