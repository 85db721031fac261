// Special directory entries, sparse files and deep trees.
#include "support/posix/special_entries.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace testing_support {
namespace {

// Must run right after the failing call, while errno still describes it.
[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

// Removes everything below the directory open as fd.
void RemoveContents(int fd) {
    // closedir closes the descriptor fdopendir was given, so a duplicate is handed over and fd
    // stays open for the unlinkat calls below.
    int dupFd = ::dup(fd);
    DIR* dir = ::fdopendir(dupFd);
    if (dir == nullptr) {
        ::close(dupFd);
        return;
    }
    // Names are collected first and removed only after the stream is closed, so removing entries
    // never disturbs the readdir walk.
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            names.emplace_back(name);
        }
    }
    ::closedir(dir);
    for (const auto& name : names) {
        struct stat st {};
        // With AT_SYMLINK_NOFOLLOW a symbolic link to a directory counts as a plain entry and is
        // unlinked itself, never recursed into.
        if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) {
            int sub = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            // Recursion goes by descriptor, so it works below the path limit; a directory that
            // cannot be opened is still tried with AT_REMOVEDIR, which fails if it is not empty.
            if (sub >= 0) {
                RemoveContents(sub);
                ::close(sub);
            }
            ::unlinkat(fd, name.c_str(), AT_REMOVEDIR);
        } else {
            ::unlinkat(fd, name.c_str(), 0);
        }
    }
}

void WriteAll(int fd, std::string_view bytes) {
    // write may take fewer bytes than given; the loop drops what was written and continues, and a
    // return of 0 or an error throws.
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n <= 0) {
            Fail("write");
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace

void MakeFifo(const std::string& path) {
    if (::mkfifo(path.c_str(), 0644) != 0) {
        Fail("mkfifo " + path);
    }
}

bool MakeNullDevice(const std::string& path) {
    // makedev(1, 3) are the numbers Linux gives /dev/null; making a device node needs privilege,
    // so an unprivileged test gets false.
    return ::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
}

std::string FileWhoseReadsFail() {
    // A candidate counts only if it is a regular file with a positive stated size that opens, yet
    // a read at offset 0 and a pread at offset 64 both fail.
    for (const char* candidate : {"/sys/class/net/lo/speed", "/sys/class/net/lo/duplex"}) {
        struct stat info {};
        if (::stat(candidate, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) {
            continue;
        }
        const int fd = ::open(candidate, O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        char byte;
        // && short-circuits: pread runs only when the first read already failed.
        const bool fails = ::read(fd, &byte, 1) < 0 && ::pread(fd, &byte, 1, 64) < 0;
        ::close(fd);
        if (fails) {
            return candidate;
        }
    }
    return {};
}

void MakeSocket(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must hold the path and its terminating zero, which the memcpy below copies as
    // path.size() + 1 bytes.
    if (path.size() >= sizeof address.sun_path) {
        throw std::runtime_error("socket path too long: " + path);
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        Fail("socket");
    }
    // bind creates the socket's entry in the file system; closing the descriptor afterwards leaves
    // the entry in place.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        Fail("bind " + path);
    }
    ::close(fd);
}

DeepDir::DeepDir(const std::string& base, std::size_t minLength) : base_(base), path_(base) {
    int fd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        Fail("open " + base);
    }
    while (path_.size() < minLength) {
        // Components near the longest name a directory entry may have; the last one is cut
        // so that the whole path is exactly minLength bytes long.
        std::size_t room = minLength - path_.size() - 1;
        // For base "/tmp/t" (6 bytes) and minLength 500: room 493 gives a 240-byte name and a
        // 247-byte path, room 252 gives 240 and 488, room 11 gives 11 and exactly 500.
        std::string name(std::max<std::size_t>(1, std::min<std::size_t>(room, 240)), 'd');
        if (::mkdirat(fd, name.c_str(), 0755) != 0) {
            ::close(fd);
            Fail("mkdirat");
        }
        // Each level is opened relative to the one above, which is then closed, so at most two
        // descriptors are open and no call ever gets the full path.
        int sub = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        if (sub < 0) {
            Fail("openat");
        }
        fd = sub;
        components_.push_back(name);
        path_ += "/" + name;
    }
    // The leaf stays open for MakeDir and WriteFile until the destructor.
    leafFd_ = fd;
}

DeepDir::~DeepDir() {
    RemoveContents(leafFd_);
    ::close(leafFd_);
    // Walk down again from the base, then remove the chain from its bottom up.
    std::vector<int> fds;
    // fds[i] is the directory holding components_[i]; the walk stops one short of the last
    // component because that one is removed from its parent.
    fds.push_back(::open(base_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (std::size_t i = 0; i + 1 < components_.size() && fds.back() >= 0; ++i) {
        fds.push_back(
            ::openat(fds.back(), components_[i].c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    }
    // Going from the deepest pair up, each directory is empty when removed: the leaf's contents
    // went first, then each child goes before its parent.
    for (std::size_t i = fds.size(); i-- > 0;) {
        if (fds[i] >= 0) {
            ::unlinkat(fds[i], components_[i].c_str(), AT_REMOVEDIR);
            ::close(fds[i]);
        }
    }
}

void DeepDir::MakeDir(std::string_view name) const {
    // An existing directory is accepted, so several WriteFile calls may put files in the same
    // subdirectory.
    if (::mkdirat(leafFd_, std::string(name).c_str(), 0755) != 0 && errno != EEXIST) {
        Fail("mkdirat");
    }
}

void DeepDir::WriteFile(std::string_view relative, std::string_view bytes) const {
    int dirFd = leafFd_;
    std::string name(relative);
    // For "bin/x", bin is made below the leaf if needed, opened, and x is created in it; only the
    // first slash splits the name, and no deeper directories are made.
    if (auto slash = relative.find('/'); slash != std::string_view::npos) {
        MakeDir(relative.substr(0, slash));
        dirFd = ::openat(leafFd_, std::string(relative.substr(0, slash)).c_str(),
                         O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd < 0) {
            Fail("openat");
        }
        name = relative.substr(slash + 1);
    }
    int fd = ::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // The subdirectory's descriptor is closed before the error check, so it is not left open when
    // openat throws.
    if (dirFd != leafFd_) {
        ::close(dirFd);
    }
    if (fd < 0) {
        Fail("openat " + name);
    }
    WriteAll(fd, bytes);
    ::close(fd);
}

}  // namespace testing_support
