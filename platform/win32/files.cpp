// Windows file access of the run: regular files only, text-mode reads by the C runtime itself,
// and a list file that replaces the old one only once it is complete.
#include "platform/files.hpp"

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>

#include "platform/list_output.hpp"
#include "platform/paths.hpp"
#include "platform/win32/regular_file.hpp"
#include "platform/win32/wide.hpp"
// After windows.h, which it needs.
#include <winioctl.h>

namespace platform {
namespace {

using win32::Handle;

// ReadFile and WriteFile take a DWORD count; larger requests are served in parts.
constexpr std::size_t kMaxTransfer = 1u << 30;

// Never reads beyond the size the file had when it was opened: a file that keeps growing is
// read to that size and no further.
class Win32InputFile final : public InputFile {
public:
    Win32InputFile(Handle file, bool sparse) : file_(std::move(file)), sparse_(sparse) {
        LARGE_INTEGER size{};
        size_ = ::GetFileSizeEx(file_.Get(), &size) ? size.QuadPart : INT64_MAX;
    }

    long Read(char* buffer, std::size_t count) override {
        if (position_ >= size_) {
            return 0;
        }
        count = static_cast<std::size_t>(std::min<std::int64_t>(
            static_cast<std::int64_t>(std::min(count, kMaxTransfer)), size_ - position_));
        DWORD got = 0;
        if (!::ReadFile(file_.Get(), buffer, static_cast<DWORD>(count), &got, nullptr)) {
            return ::GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
        }
        position_ += got;
        return static_cast<long>(got);
    }

    bool Seek(std::int64_t offset) override {
        LARGE_INTEGER to;
        to.QuadPart = offset;
        if (offset < 0 || !::SetFilePointerEx(file_.Get(), to, nullptr, FILE_BEGIN)) {
            return false;
        }
        position_ = offset;
        return true;
    }

    // Asked only of files marked sparse: only there can a hole stand, and only there is the
    // answer to the question meaningful. (Wine answers it with success and no ranges for any
    // file, which taken at its word would pass over real data; it marks no file sparse.)
    std::int64_t SkipHole() override {
        LARGE_INTEGER zero{}, here{}, size{};
        if (!sparse_ || !::SetFilePointerEx(file_.Get(), zero, &here, FILE_CURRENT) ||
            !::GetFileSizeEx(file_.Get(), &size) || here.QuadPart >= size.QuadPart) {
            return 0;
        }
        FILE_ALLOCATED_RANGE_BUFFER query{};
        query.FileOffset = here;
        query.Length.QuadPart = size.QuadPart - here.QuadPart;
        FILE_ALLOCATED_RANGE_BUFFER first{};
        DWORD bytes = 0;
        if (!::DeviceIoControl(file_.Get(), FSCTL_QUERY_ALLOCATED_RANGES, &query, sizeof query,
                               &first, sizeof first, &bytes, nullptr) &&
            ::GetLastError() != ERROR_MORE_DATA) {
            return 0;  // the file system does not tell where its holes are
        }
        // No range at all: a hole runs from here to the end of the file.
        LARGE_INTEGER data = bytes >= sizeof first ? first.FileOffset : size;
        if (data.QuadPart <= here.QuadPart ||
            !::SetFilePointerEx(file_.Get(), data, nullptr, FILE_BEGIN)) {
            return 0;
        }
        position_ = data.QuadPart;
        return data.QuadPart - here.QuadPart;
    }

private:
    Handle file_;
    bool sparse_;
    std::int64_t size_;  // as the file was opened
    std::int64_t position_ = 0;
};

// Reads through the C runtime's own text mode, so every field read follows its rules.
class CrtTextFile final : public InputFile {
public:
    explicit CrtTextFile(int fd) : fd_(fd) {}
    ~CrtTextFile() override { ::_close(fd_); }
    CrtTextFile(const CrtTextFile&) = delete;
    CrtTextFile& operator=(const CrtTextFile&) = delete;

    long Read(char* buffer, std::size_t count) override {
        const int n =
            ::_read(fd_, buffer, static_cast<unsigned>(std::min<std::size_t>(count, INT_MAX)));
        return n < 0 ? -1 : n;
    }

    // 64-bit positioning: _lseek would wrap silently beyond 2 GiB.
    bool Seek(std::int64_t offset) override {
        return offset >= 0 && ::_lseeki64(fd_, offset, SEEK_SET) != -1;
    }

private:
    int fd_;
};

class Win32FileSystem final : public FileSystem {
public:
    std::unique_ptr<InputFile> OpenBinary(const std::string& path) override {
        std::wstring wide;
        DWORD attributes = 0;
        if (!win32::SystemPath(path, wide)) {
            return nullptr;
        }
        Handle file = win32::OpenRegularFile(wide, FILE_FLAG_SEQUENTIAL_SCAN, &attributes);
        if (!file.Valid()) {
            return nullptr;
        }
        return std::make_unique<Win32InputFile>(std::move(file),
                                                (attributes & FILE_ATTRIBUTE_SPARSE_FILE) != 0);
    }

    // The same checked open, then the C runtime's text mode over the handle: the field reads
    // follow the runtime's own rules, whatever its default mode (_fmode) has been set to.
    std::unique_ptr<InputFile> OpenText(const std::string& path) override {
        std::wstring wide;
        if (!win32::SystemPath(path, wide)) {
            return nullptr;
        }
        Handle file = win32::OpenRegularFile(wide);
        if (!file.Valid()) {
            return nullptr;
        }
        const int fd =
            ::_open_osfhandle(reinterpret_cast<intptr_t>(file.Get()), _O_RDONLY | _O_TEXT);
        if (fd < 0) {
            return nullptr;
        }
        file.Release();  // the descriptor owns it now
        return std::make_unique<CrtTextFile>(fd);
    }

    std::unique_ptr<OutputFile> Create(const std::string& path) override {
        return CreateListFile(path);
    }
};

}  // namespace

FileSystem& SystemFileSystem() {
    static Win32FileSystem system;
    return system;
}

}  // namespace platform
