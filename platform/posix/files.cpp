// POSIX file access of the run: regular files only, and a list file that replaces the old one
// only once it is complete.
#include "platform/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>

#include "platform/paths.hpp"
#include "platform/posix/pending_file.hpp"
#include "platform/posix/regular_file.hpp"

namespace platform {
namespace {

int CloseKeepingErrno(int fd) {
    const int saved = errno;
    const int result = ::close(fd);
    errno = saved;
    return result;
}

// Reads with pread from a position of its own, and never beyond the size the file had when it
// was opened: a file that says it is empty but delivers without end (/proc/self/pagemap, 256
// GiB) or one that keeps growing is read to that size and no further.
class PosixInputFile final : public InputFile {
public:
    PosixInputFile(int fd, const struct stat& info)
        : fd_(fd),
          size_(info.st_size),
          // Only a file that stores fewer blocks than its size needs can hold a hole.
          mayHaveHoles_(static_cast<std::int64_t>(info.st_blocks) * 512 < info.st_size) {}
    ~PosixInputFile() override { ::close(fd_); }
    PosixInputFile(const PosixInputFile&) = delete;
    PosixInputFile& operator=(const PosixInputFile&) = delete;

    long Read(char* buffer, std::size_t count) override {
        if (position_ >= size_) {
            return 0;
        }
        count = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(count), size_ - position_));
        ssize_t n;
        do {
            n = ::pread(fd_, buffer, count, static_cast<off_t>(position_));
        } while (n < 0 && errno == EINTR);
        if (n < 0) {
            return -1;
        }
        position_ += n;
        return static_cast<long>(n);
    }

    bool Seek(std::int64_t offset) override {
        if (offset < 0) {
            return false;
        }
        position_ = offset;
        return true;
    }

    // The file system is asked once per stretch of data, where it starts and where the hole
    // after it begins; reads within that stretch ask nothing.
    std::int64_t SkipHole() override {
        if (!mayHaveHoles_ || position_ >= size_ || position_ < dataEnd_) {
            return 0;
        }
        const off_t here = static_cast<off_t>(position_);
        off_t data = ::lseek(fd_, here, SEEK_DATA);
        if (data < 0) {
            if (errno != ENXIO) {
                mayHaveHoles_ = false;  // the file system does not tell where its holes are
                return 0;
            }
            // No data after here: a hole to the end, unless the file has been cut short
            // since the open and here is past its end.
            struct stat now {};
            if (::fstat(fd_, &now) != 0 || now.st_size <= here) {
                return 0;
            }
            data = static_cast<off_t>(std::min<std::int64_t>(now.st_size, size_));
        }
        const std::int64_t start = std::min<std::int64_t>(data, size_);
        const off_t hole = start < size_ ? ::lseek(fd_, data, SEEK_HOLE) : -1;
        dataEnd_ = hole < 0 ? size_ : std::min<std::int64_t>(hole, size_);
        if (start <= position_) {
            return 0;
        }
        const std::int64_t passed = start - position_;
        position_ = start;
        return passed;
    }

private:
    int fd_;
    std::int64_t size_;  // as the file was opened
    std::int64_t position_ = 0;
    bool mayHaveHoles_;
    std::int64_t dataEnd_ = 0;  // where the stretch of data known to hold position_ ends
};

// Writes into an open descriptor; the list written in place when no new file could be made.
class InPlaceOutputFile : public OutputFile {
public:
    explicit InPlaceOutputFile(int fd) : fd_(fd) {}
    ~InPlaceOutputFile() override {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    InPlaceOutputFile(const InPlaceOutputFile&) = delete;
    InPlaceOutputFile& operator=(const InPlaceOutputFile&) = delete;

    bool Write(const char* data, std::size_t count) override {
        while (count > 0) {
            const ssize_t n = ::write(fd_, data, count);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return false;
            }
            data += n;
            count -= static_cast<std::size_t>(n);
        }
        return true;
    }

    bool Close() override {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

protected:
    // Forces the bytes to the disk, then closes; true only when both succeed.
    bool SyncAndClose() {
        const int fd = fd_;
        fd_ = -1;
        bool synced = ::fsync(fd) == 0 || errno == EINVAL;  // EINVAL: no syncing possible here
        return ::close(fd) == 0 && synced;
    }

private:
    int fd_;
};

// The new list under a temporary name beside the old one; Close gives it the list's name.
class ReplacingOutputFile final : public InPlaceOutputFile {
public:
    ReplacingOutputFile(int fd, std::string temporary, std::string path)
        : InPlaceOutputFile(fd), temporary_(std::move(temporary)), path_(std::move(path)) {
        posix::RememberPendingFile(temporary_.c_str());
    }
    ~ReplacingOutputFile() override {
        if (!committed_) {
            posix::ForgetPendingFile();
            ::unlink(temporary_.c_str());
        }
    }

    bool Close() override {
        // Written, on disk and closed before it takes the name: a run that ends at any point
        // before leaves the old list as it was.
        if (!SyncAndClose() || ::rename(temporary_.c_str(), path_.c_str()) != 0) {
            return false;
        }
        posix::ForgetPendingFile();
        committed_ = true;
        return true;
    }

private:
    std::string temporary_;
    std::string path_;
    bool committed_ = false;
};

// The directory part of path ("." for a bare name) and the name itself.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {".", path};
    }
    return {slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1)};
}

std::string RandomSuffix() {
    static std::mt19937_64 generator{std::random_device{}()};
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix(8, '\0');
    for (char& c : suffix) {
        c = kLetters[generator() % (sizeof kLetters - 1)];
    }
    return suffix;
}

// A new file beside path, created exclusively and never through a link, with the mode a new
// file gets (the umask applies); -1 when none can be made there.
int CreateTemporaryBeside(const std::string& path, std::string& temporary) {
    const auto [directory, name] = SplitPath(path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = (directory == "/" ? "/" : directory + "/") + "." + name + "." + RandomSuffix();
        const int fd =
            ::open(temporary.c_str(),
                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

// The existing list itself, opened for writing without following a link and emptied.
int OpenInPlace(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::ftruncate(fd, 0) != 0) {
        CloseKeepingErrno(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

class PosixFileSystem final : public FileSystem {
public:
    std::unique_ptr<InputFile> OpenBinary(const std::string& path) override {
        // Read-only: tools on read-only media or held by a running process stay readable.
        struct stat info {};
        if (!IsWholePath(path)) {
            return nullptr;
        }
        const int fd = posix::OpenRegularFile(path, info);
        if (fd < 0) {
            return nullptr;
        }
        return std::make_unique<PosixInputFile>(fd, info);
    }

    std::unique_ptr<OutputFile> Create(const std::string& path) override {
        if (!IsWholePath(path)) {
            return nullptr;
        }
        // Nothing, a regular file or a link under the name is replaced. A directory is no
        // list; a pipe, socket or device would take the list somewhere else or block the run.
        struct stat old {};
        const bool exists = ::lstat(path.c_str(), &old) == 0;
        if (!exists && errno != ENOENT) {
            return nullptr;
        }
        if (exists && !S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode)) {
            return nullptr;
        }
        std::string temporary;
        if (const int fd = CreateTemporaryBeside(path, temporary); fd >= 0) {
            if (exists && S_ISREG(old.st_mode)) {
                // An existing list keeps its mode and, where the system allows, its owner.
                ::fchmod(fd, old.st_mode & 07777);
                if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
                    // A user may not give a file away; the list is then the user's own.
                }
            }
            return std::make_unique<ReplacingOutputFile>(fd, std::move(temporary), path);
        }
        // Where no new file can be made (a directory the user may not create in, holding a
        // list the user may write), the list is rewritten in place as it always was.
        if (exists && S_ISREG(old.st_mode)) {
            if (const int fd = OpenInPlace(path); fd >= 0) {
                return std::make_unique<InPlaceOutputFile>(fd);
            }
        }
        return nullptr;
    }
};

}  // namespace

FileSystem& SystemFileSystem() {
    static PosixFileSystem system;
    return system;
}

}  // namespace platform
