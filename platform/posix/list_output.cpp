// The list file's output on POSIX: a new file beside the list that takes its name when complete;
// where none can be made there, the old list overwritten whole, under a lock; temporary files of
// runs that were killed cleared away.
#include "platform/list_output.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <random>
#include <thread>

#include "platform/paths.hpp"
#include "platform/posix/pending_file.hpp"

namespace platform::list_output {
namespace {

// How long a run waits for another run's lock on the list: others hold it only while they
// replace the list or overwrite a few KiB.
constexpr auto kLockWait = std::chrono::seconds(10);

void CloseKeepingErrno(int fd) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool Sync(int fd) {
    return ::fsync(fd) == 0 || errno == EINVAL;  // EINVAL: no syncing possible here
}

bool WriteAll(int fd, const char* data, std::size_t count, off_t offset) {
    while (count > 0) {
        const ssize_t n = ::pwrite(fd, data, count, offset);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        data += n;
        offset += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

// Every signal that can be held waits while the old list is overwritten: a run told to end at
// that moment ends once the list is whole again.
class HeldSignals {
public:
    HeldSignals() {
        sigset_t all;
        sigfillset(&all);
        ::pthread_sigmask(SIG_BLOCK, &all, &old_);
    }
    ~HeldSignals() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

private:
    sigset_t old_;
};

enum class Lock { kHeld, kBusy, kUnavailable };

// An exclusive lock on fd's file, waiting at most kLockWait for other runs to release theirs.
// kUnavailable where the file system keeps no locks.
Lock LockExclusive(int fd) {
    const auto deadline = std::chrono::steady_clock::now() + kLockWait;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            return Lock::kUnavailable;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return Lock::kBusy;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return Lock::kHeld;
}

// The regular file under path, opened (flags: O_RDONLY or O_WRONLY) without following a link
// and locked; once the lock is held it is checked to be still the file under the name, since
// another run may have replaced it meanwhile. info describes it then. -1 when there is no
// regular file, it cannot be opened, or another run holds it too long (errno EWOULDBLOCK).
int OpenLocked(const std::string& path, int flags, struct stat& info) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The type is checked before the open, so no device's driver ever runs.
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            errno = EINVAL;
            return -1;
        }
        const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            return -1;
        }
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd);
            errno = EINVAL;
            return -1;
        }
        if (LockExclusive(fd) == Lock::kBusy) {
            ::close(fd);
            errno = EWOULDBLOCK;
            return -1;
        }
        struct stat named {};
        if (::lstat(path.c_str(), &named) == 0 && SameFile(named, info) &&
            ::fstat(fd, &info) == 0) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            return fd;
        }
        ::close(fd);  // replaced in between: the new one is the list
    }
    errno = EWOULDBLOCK;
    return -1;
}

// Makes room for size bytes from the start of fd's file before any old byte is overwritten, so
// that a full disk or quota stops the write while the old list is still whole. Where the file
// system reserves nothing, the file is extended to size with zeros (cut back on failure).
bool Reserve(int fd, off_t size, off_t oldSize) {
    if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) == 0) {
        return true;
    }
    if (errno != EOPNOTSUPP && errno != ENOSYS) {
        return false;
    }
    if (size <= oldSize) {
        return true;
    }
    const std::string zeros(static_cast<std::size_t>(size - oldSize), '\0');
    if (!WriteAll(fd, zeros.data(), zeros.size(), oldSize)) {
        if (::ftruncate(fd, oldSize) != 0) {
            // Nothing more can be done: the old bytes stand, followed by zeros.
        }
        return false;
    }
    return true;
}

// Overwrites the locked list fd, of oldSize bytes, with bytes, and syncs it. Everything that
// can be found out beforehand (the file-size limit, the room on the disk) is, so that a failure
// leaves the old bytes as they were; only an I/O error of the device itself can stop the write
// half-way.
bool Overwrite(int fd, std::string_view bytes, off_t oldSize) {
    const auto size = static_cast<off_t>(bytes.size());
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        static_cast<rlim_t>(size) > limit.rlim_cur) {
        errno = EFBIG;
        return false;
    }
    HeldSignals held;
    if (!Reserve(fd, size, oldSize) || !WriteAll(fd, bytes.data(), bytes.size(), 0)) {
        return false;
    }
    // One write when the new list is at least as long as the old one; a shorter one is cut
    // to its length right after.
    return (size >= oldSize || ::ftruncate(fd, size) == 0) && Sync(fd);
}

// The list under path overwritten whole with bytes, never through a link: only a regular file
// with no other name is written, under a lock that other runs' writes and replacements honour.
bool OverwriteList(const std::string& path, std::string_view bytes) {
    struct stat info {};
    const int fd = OpenLocked(path, O_WRONLY, info);
    if (fd < 0) {
        return false;
    }
    const bool written = info.st_nlink == 1 && Overwrite(fd, bytes, info.st_size);
    return ::close(fd) == 0 && written;
}

// The new list under a temporary name beside the old one, locked for as long as it is written;
// Close gives it the list's name.
class ReplacingOutputFile final : public OutputFile {
public:
    // inPlaceFallback: the old list is a regular file, to be overwritten in place when the
    // system lets the user write it but not replace it (a sticky directory).
    ReplacingOutputFile(int fd, std::string temporary, std::string path, bool inPlaceFallback)
        : fd_(fd),
          temporary_(std::move(temporary)),
          path_(std::move(path)),
          inPlaceFallback_(inPlaceFallback) {
        posix::RememberPendingFile(temporary_.c_str());
    }
    ~ReplacingOutputFile() override {
        if (!finished_) {
            posix::ForgetPendingFile();
            ::unlink(temporary_.c_str());
        }
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    ReplacingOutputFile(const ReplacingOutputFile&) = delete;
    ReplacingOutputFile& operator=(const ReplacingOutputFile&) = delete;

    bool Write(const char* data, std::size_t count) override {
        if (!WriteAll(fd_, data, count, offset_)) {
            return false;
        }
        offset_ += static_cast<off_t>(count);
        return true;
    }

    bool Close() override {
        // Written and on disk before it takes the name: a run that ends at any point before
        // leaves the old list as it was.
        bool done = Sync(fd_) && Replace();
        if (!done && errno == EPERM && inPlaceFallback_) {
            done = WriteCompletedListInPlace();
        }
        // The temporary file stays locked until it has its name or is removed, so no other
        // run takes it for one a killed run left behind.
        if (!finished_) {
            posix::ForgetPendingFile();
            ::unlink(temporary_.c_str());
            finished_ = true;
        }
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 && done;
    }

private:
    // Renames the new list over the old one while holding the old one's lock, so that no run
    // overwriting it in place at the same moment writes into a file that loses its name.
    bool Replace() {
        struct stat info {};
        const int list = OpenLocked(path_, O_RDONLY, info);
        if (list < 0 && errno == EWOULDBLOCK) {
            return false;
        }
        // (A list the user may not read is replaced without its lock.)
        const bool renamed = ::rename(temporary_.c_str(), path_.c_str()) == 0;
        if (list >= 0) {
            CloseKeepingErrno(list);
        }
        if (renamed) {
            posix::ForgetPendingFile();
            finished_ = true;
        }
        return renamed;
    }

    // The completed list read back from the temporary file and written over the old one.
    bool WriteCompletedListInPlace() {
        if (offset_ > static_cast<off_t>(kInPlaceListLimit)) {
            return false;
        }
        std::string bytes(static_cast<std::size_t>(offset_), '\0');
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t n =
                ::pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
        return OverwriteList(path_, bytes);
    }

    int fd_;
    off_t offset_ = 0;
    std::string temporary_;
    std::string path_;
    bool inPlaceFallback_;
    bool finished_ = false;  // nothing left to remove
};

// The directory part of path, with its final "/"; empty for a bare name.
std::string DirectoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string TemporaryName() {
    static std::mt19937_64 generator{std::random_device{}()};
    std::string name(kTemporaryPrefix);
    for (std::size_t i = 0; i < kTemporaryRandomLength; ++i) {
        name += kTemporaryLetters[generator() % kTemporaryLetters.size()];
    }
    return name;
}

// A new file in directory, created exclusively and never through a link, with the mode a new
// file gets (the umask applies), and locked at once; -1 when none can be made there. A run
// clearing away stale files may take the new file for one between its creation and the lock:
// the file is then checked to be still under its name, and another name is tried if not.
int CreateTemporary(const std::string& directory, std::string& temporary) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = directory + TemporaryName();
        const int fd = ::open(temporary.c_str(),
                              O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return -1;
        }
        struct stat mine {
        }, named{};
        if ((::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) &&
            ::fstat(fd, &mine) == 0 && ::lstat(temporary.c_str(), &named) == 0 &&
            SameFile(mine, named)) {
            return fd;
        }
        ::close(fd);  // the run that took it for stale removes it
    }
    errno = EEXIST;
    return -1;
}

// Removes the temporary files that runs killed before their end left in directory: a file of
// the temporary name's exact form, regular, with one name, that no process holds locked (a
// running writer locks its temporary file from its creation to its renaming). Links and
// anything else are left alone, and so is what the user may not open or remove.
void RemoveStaleTemporaries(const std::string& directory) {
    DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
    if (dir == nullptr) {
        return;
    }
    const int at = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        struct stat before {};
        if (!IsTemporaryName(name) || ::fstatat(at, name, &before, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(before.st_mode) || before.st_nlink != 1) {
            continue;
        }
        const int fd =
            ::openat(at, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        struct stat opened {
        }, now{};
        if (::fstat(fd, &opened) == 0 && SameFile(opened, before) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(at, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(now, opened)) {
            ::unlinkat(at, name, 0);
        }
        ::close(fd);
    }
    ::closedir(dir);
}

}  // namespace

Entry Inspect(const std::string& path) {
    // Nothing, a regular file or a link under the name is replaced. A directory is no list; a
    // pipe, socket or device would take the list somewhere else or block the run.
    struct stat old {};
    if (!IsWholePath(path)) {
        return Entry::kRefused;
    }
    if (::lstat(path.c_str(), &old) != 0) {
        return errno == ENOENT ? Entry::kNone : Entry::kRefused;
    }
    return S_ISREG(old.st_mode)   ? Entry::kRegular
           : S_ISLNK(old.st_mode) ? Entry::kLink
                                  : Entry::kRefused;
}

std::unique_ptr<OutputFile> BeginReplacement(const std::string& path, Entry entry) {
    const std::string directory = DirectoryOf(path);
    RemoveStaleTemporaries(directory);
    std::string temporary;
    const int fd = CreateTemporary(directory, temporary);
    if (fd < 0) {
        return nullptr;
    }
    struct stat old {};
    const bool regular =
        entry == Entry::kRegular && ::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    if (regular) {
        // An existing list keeps its mode and, where the system allows, its owner.
        ::fchmod(fd, old.st_mode & 07777);
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // A user may not give a file away; the list is then the user's own.
        }
    }
    return std::make_unique<ReplacingOutputFile>(fd, std::move(temporary), path, regular);
}

bool CanWriteInPlace(const std::string& path) {
    // Opened for writing without O_TRUNC and closed at once: nothing changes.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    const bool fits = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1;
    ::close(fd);
    return fits;
}

bool WriteInPlace(const std::string& path, std::string_view bytes) {
    return OverwriteList(path, bytes);
}

}  // namespace platform::list_output
