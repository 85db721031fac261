// Opening a regular file for reading on POSIX without opening anything else on the way.
#include "platform/posix/regular_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace platform::posix {
namespace {

// Hops the kernel itself follows before it gives up with ELOOP.
constexpr int kMaxLinks = 40;

void CloseKeepingErrno(int fd) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
}

bool IsRegular(const struct stat& info) {
    if (S_ISREG(info.st_mode)) {
        return true;
    }
    errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    return false;
}

// The target of the link at path, relative targets taken from the link's own directory; false
// when path is no link (any more) or cannot be read.
bool LinkTarget(const std::string& path, std::string& target) {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (n < 0) {
            return false;
        }
        if (static_cast<std::size_t>(n) < buffer.size()) {
            target.assign(buffer.data(), static_cast<std::size_t>(n));
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    if (!target.empty() && target.front() != '/') {
        const auto slash = path.rfind('/');
        if (slash != std::string::npos) {
            target = path.substr(0, slash + 1) + target;
        }
    }
    return true;
}

// Without /proc: the links at the end of the path are read and followed here, and the entry
// they lead to is opened only when it is the inode checked, with an open that follows no link
// itself: a name switched to a link meanwhile is never opened through. Between the check and
// the open only a pipe, a directory or another file can take the entry's place (a device node
// takes root to make); the caller checks the inode opened. Non-blocking, in case of a pipe.
int OpenLinkByLink(const std::string& path, const struct stat& checked) {
    std::string current = path;
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        struct stat entry {};
        if (::lstat(current.c_str(), &entry) != 0) {
            return -1;
        }
        if (S_ISLNK(entry.st_mode)) {
            std::string target;
            if (!LinkTarget(current, target)) {
                if (errno == EINVAL) {
                    continue;  // no link any more: look again
                }
                return -1;
            }
            current = std::move(target);
            continue;
        }
        if (entry.st_dev != checked.st_dev || entry.st_ino != checked.st_ino) {
            errno = ESTALE;
            return -1;
        }
        const int fd =
            ::open(current.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0 || errno != ELOOP) {
            return fd;
        }
    }
    errno = ELOOP;
    return -1;
}

}  // namespace

int OpenRegularFile(const std::string& path, struct stat& info) {
    int fd;
#ifdef O_PATH
    // An O_PATH descriptor names an inode without opening it: no driver runs, no pipe waits.
    const int inode = ::open(path.c_str(), O_PATH | O_CLOEXEC);
    if (inode < 0) {
        return -1;
    }
    if (::fstat(inode, &info) != 0 || !IsRegular(info)) {
        CloseKeepingErrno(inode);
        return -1;
    }
    fd =
        ::open(("/proc/self/fd/" + std::to_string(inode)).c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        fd = OpenLinkByLink(path, info);  // no /proc here
    }
    CloseKeepingErrno(inode);
#else
    if (::stat(path.c_str(), &info) != 0 || !IsRegular(info)) {
        return -1;
    }
    fd = OpenLinkByLink(path, info);
#endif
    if (fd < 0) {
        return -1;
    }
    // The file opened must be the one checked, still a regular file.
    struct stat opened {};
    const bool same = ::fstat(fd, &opened) == 0 && IsRegular(opened) &&
                      opened.st_dev == info.st_dev && opened.st_ino == info.st_ino;
    if (!same) {
        errno = ESTALE;
        ::close(fd);
        return -1;
    }
    info = opened;
    return fd;
}

}  // namespace platform::posix
