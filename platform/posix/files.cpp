// POSIX file access of the run: regular files only, and a list file that replaces the old one
// only once it is complete.
#include "platform/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/list_output.hpp"
#include "platform/paths.hpp"
#include "platform/posix/regular_file.hpp"

namespace platform {
namespace {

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
        return CreateListFile(path);
    }
};

}  // namespace

FileSystem& SystemFileSystem() {
    static PosixFileSystem system;
    return system;
}

}  // namespace platform
