// Child processes with their own mounts or user.
#include "support/posix/isolation.hpp"

#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace testing_support {
namespace {

// Appends the text for the current errno, so it must be called right after the failing call,
// before anything else can change errno.
std::string Failure(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

}  // namespace

IsolatedResult RunIsolated(const std::function<std::string()>& setup,
                           const std::function<std::string()>& body) {
    // The pipe carries one message from child to parent: a tag byte, 'Y' before body's result or
    // 'N' before setup's reason, then the text.
    int fds[2];
    if (::pipe(fds) != 0) {
        return {false, Failure("pipe"), {}};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // Writes the whole message in one call and ends the child with _exit, so the forked copy
        // never returns into the test's code nor runs its destructors or atexit handlers.
        const auto send = [&](char tag, const std::string& text) {
            const std::string message = tag + text;
            (void)!::write(fds[1], message.data(), message.size());
            ::_exit(0);
        };
        if (const std::string why = setup(); !why.empty()) {
            send('N', why);
        }
        send('Y', body());
    }
    ::close(fds[1]);
    std::string reply;
    char chunk[4096];
    ssize_t n;
    // Reads until end of file, which comes once the child's write end closes at its exit; the
    // parent closed its own write end first, else end of file would never come. Interrupted reads
    // are retried.
    while ((n = ::read(fds[0], chunk, sizeof chunk)) > 0 || (n < 0 && errno == EINTR)) {
        if (n > 0) {
            reply.append(chunk, static_cast<std::size_t>(n));
        }
    }
    ::close(fds[0]);
    ::waitpid(pid, nullptr, 0);
    // No bytes means the child ended before it sent anything, for instance by a signal in setup or
    // body.
    if (reply.empty()) {
        return {false, "the child died", {}};
    }
    // For a reply of "N" followed by a reason, why is the reason without its tag byte.
    if (reply[0] != 'Y') {
        return {false, reply.substr(1), {}};
    }
    return {true, {}, reply.substr(1)};
}

std::string EnterPrivateMounts() {
    if (::unshare(CLONE_NEWNS) != 0) {
        return Failure("unshare(CLONE_NEWNS)");
    }
    // Without making / recursively private, mounts made in the new namespace could still propagate
    // to the parent's namespace through shared mount peers.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return Failure("making / private");
    }
    return {};
}

std::string MountReadOnly(const std::string& path) {
    // A bind mount cannot be made read-only in the same call that creates it, so a second call
    // remounts the bind read-only.
    if (::mount(path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        return Failure("read-only bind mount of " + path);
    }
    return {};
}

std::string MountSmallTmpfs(const std::string& path, long sizeBytes, long inodes) {
    // MountSmallTmpfs(p, 65536, 8) passes "size=65536,mode=0777,nr_inodes=8"; mode 0777 lets any
    // user, such as one after BecomeNobody, write there.
    std::string options = "size=" + std::to_string(sizeBytes) + ",mode=0777";
    if (inodes > 0) {
        options += ",nr_inodes=" + std::to_string(inodes);
    }
    if (::mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) != 0) {
        return Failure("tmpfs of " + std::to_string(sizeBytes) + " bytes at " + path);
    }
    return {};
}

std::string BecomeNobody() {
    // Groups are dropped and set before the user, since after setuid the process may no longer
    // change its groups.
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) {
        return Failure("becoming user 65534");
    }
    return {};
}

}  // namespace testing_support
