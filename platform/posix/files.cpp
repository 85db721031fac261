// POSIX file access of the run: regular files only, and a list file that replaces the old one
// only once it is complete.
#include "platform/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/list_output.hpp"
#include "platform/paths.hpp"

namespace platform {
namespace {

class PosixInputFile final : public InputFile {
public:
    explicit PosixInputFile(int fd) : fd_(fd) {}
    ~PosixInputFile() override { ::close(fd_); }
    PosixInputFile(const PosixInputFile&) = delete;
    PosixInputFile& operator=(const PosixInputFile&) = delete;

    long Read(char* buffer, std::size_t count) override {
        ssize_t n;
        do {
            n = ::read(fd_, buffer, count);
        } while (n < 0 && errno == EINTR);
        return n < 0 ? -1 : static_cast<long>(n);
    }

    bool Seek(std::int64_t offset) override {
        return ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) != static_cast<off_t>(-1);
    }

    std::int64_t SkipHole() override {
        const off_t here = ::lseek(fd_, 0, SEEK_CUR);
        if (here < 0) {
            return 0;
        }
        off_t data = ::lseek(fd_, here, SEEK_DATA);
        if (data < 0) {
            if (errno != ENXIO) {
                ::lseek(fd_, here, SEEK_SET);
                return 0;  // the file system does not tell where its holes are
            }
            // No data after here: a hole runs to the end of the file, if here is inside it.
            struct stat info {};
            if (::fstat(fd_, &info) != 0 || info.st_size <= here ||
                ::lseek(fd_, info.st_size, SEEK_SET) < 0) {
                ::lseek(fd_, here, SEEK_SET);
                return 0;
            }
            data = info.st_size;
        }
        return static_cast<std::int64_t>(data - here);
    }

private:
    int fd_;
};

class PosixFileSystem final : public FileSystem {
public:
    std::unique_ptr<InputFile> OpenBinary(const std::string& path) override {
        // The type is checked before the open, so that the open of a device's driver never
        // runs, and again on the descriptor in case the entry changed in between. Read-only:
        // tools on read-only media or held by a running process stay readable; non-blocking
        // and no controlling terminal, whatever the entry turned into.
        struct stat info {};
        if (!IsWholePath(path) || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            return nullptr;
        }
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            return nullptr;
        }
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd);
            return nullptr;
        }
        // O_NONBLOCK has no effect on a regular file, so it can stay set.
        return std::make_unique<PosixInputFile>(fd);
    }

    std::unique_ptr<OutputFile> Create(const std::string& path) override {
        return CreateListFile(path);
    }
};

}  // namespace

FileSystem& SystemFileSystem() {
    static PosixFileSystem system;
    return system;
}

}  // namespace platform
