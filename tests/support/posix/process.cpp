// Child processes through fork and exec.
#include "support/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace testing_support {
namespace {

// Must run right after the failing call, while errno still describes it.
[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

}  // namespace

struct ChildProcess::State {
    pid_t pid = -1;
    int outFd = -1;
    int errFd = -1;
    int timeoutSeconds = 30;
    // Set by Wait, so the destructor kills and reaps only a child that was never waited for.
    bool waited = false;
};

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const ProcessOptions& options)
    : state_(std::make_unique<State>()) {
    state_->timeoutSeconds = options.timeoutSeconds;
    pid_t& pid = state_->pid;
    int outPipe[2], errPipe[2];
    // O_CLOEXEC keeps these descriptors out of the executed program; dup2 onto 1 and 2 clears the
    // flag on the copies the child keeps.
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) {
        Fail("pipe");
    }
    if (options.stdoutIsTerminal) {
        // The terminal's master side takes the place of the pipe's reading end.
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
            Fail("posix_openpt");
        }
        const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (slave < 0) {
            Fail("open pts");
        }
        // Raw mode turns off output processing such as turning a newline into CR-LF, so the parent
        // reads the child's bytes unchanged.
        termios raw{};
        ::tcgetattr(slave, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(slave, TCSANOW, &raw);
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        // From here on outPipe[1] is the terminal's slave side, which the child gets as stdout and
        // the parent closes after fork.
        outPipe[0] = master;
        outPipe[1] = slave;
    }
    // Everything the child needs is made before fork.
    std::vector<char*> args;
    for (const auto& arg : argv) {
        // execv takes non-const char*; the pointers stay valid because argv outlives the fork and
        // exec.
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    pid = ::fork();
    if (pid < 0) {
        Fail("fork");
    }
    if (pid == 0) {
        // In the child: stdin from /dev/null, stdout to the pipe or terminal, stderr to stderrFd
        // when it is not negative, else to the error pipe.
        const int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, 0);
        ::dup2(outPipe[1], 1);
        ::dup2(options.stderrFd >= 0 ? options.stderrFd : errPipe[1], 2);
        // Closing after dup2 leaves the child without that descriptor at all, so its writes there
        // fail with EBADF.
        if (options.closeStdout) {
            ::close(1);
        }
        if (options.closeStderr) {
            ::close(2);
        }
        // putenv keeps the pointer itself; the strings belong to options, which the child's copied
        // memory holds until exec or _exit.
        for (const auto& assignment : options.extraEnv) {
            ::putenv(const_cast<char*>(assignment.c_str()));
        }
        // Exit status 126 marks a failed chdir and 127 a failed execv, the shell's usual codes for
        // these cases.
        if (!options.workingDirectory.empty() && ::chdir(options.workingDirectory.c_str()) != 0) {
            ::_exit(126);
        }
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    // The parent keeps only the reading ends; with its own write ends closed, reads see end of
    // file once every holder of the write ends has closed them.
    state_->outFd = outPipe[0];
    state_->errFd = errPipe[0];
}

// Kills and reaps a child that was never waited for, so no running process or zombie outlives the
// object.
ChildProcess::~ChildProcess() {
    if (!state_->waited) {
        Kill(SIGKILL);
        Wait();
    }
}

void ChildProcess::Kill(int signal) {
    ::kill(state_->pid, signal);
}

int ChildProcess::Id() const {
    return state_->pid;
}

ProcessResult ChildProcess::Wait() {
    ProcessResult result;
    state_->waited = true;
    const pid_t pid = state_->pid;
    // One deadline for the whole of Wait, counted from this call, not from the child's start.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(state_->timeoutSeconds);
    pollfd fds[2] = {{state_->outFd, POLLIN, 0}, {state_->errFd, POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        // When time is up the child is killed and reading stops; exitStatus stays -1 below because
        // timedOut is set.
        if (left <= 0) {
            result.timedOut = true;
            ::kill(pid, SIGKILL);
            break;
        }
        // A failed poll other than an interruption ends reading early.
        if (::poll(fds, 2, static_cast<int>(left)) < 0 && errno != EINTR) {
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // Hangup and error count as readable so that the read below sees end of file or the
            // error and closes the stream; a closed entry has fd -1, which poll ignores.
            if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                char chunk[4096];
                const ssize_t n = ::read(fds[i].fd, chunk, sizeof chunk);
                if (n > 0) {
                    sinks[i]->append(chunk, static_cast<std::size_t>(n));
                } else if (n == 0 || errno != EINTR) {  // a terminal's end is EIO
                    ::close(fds[i].fd);
                    fds[i].fd = -1;
                    --open;
                }
            }
        }
    }
    // Streams still open after a timeout or a poll failure are closed here.
    for (auto& fd : fds) {
        if (fd.fd >= 0) {
            ::close(fd.fd);
        }
    }
    int status = 0;
    // Retries only on EINTR; this also reaps a child killed for its timeout.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A killed child reports WIFSIGNALED instead, so after a timeout signal is 9 and exitStatus
    // stays -1.
    if (!result.timedOut && WIFEXITED(status)) {
        result.exitStatus = WEXITSTATUS(status);
    }
    if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

}  // namespace testing_support
