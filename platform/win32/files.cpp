// Windows file access of the run: regular files only, opened by their exact names, and a list
// file that replaces the old one only once it is complete.
#include "platform/files.hpp"

#include <algorithm>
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

    // Each read says where it reads (the position is kept here): one call to the system per
    // read, none per seek.
    long Read(char* buffer, std::size_t count) override {
        if (position_ >= size_) {
            return 0;
        }
        count = static_cast<std::size_t>(std::min<std::int64_t>(
            static_cast<std::int64_t>(std::min(count, kMaxTransfer)), size_ - position_));
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(position_);
        at.OffsetHigh = static_cast<DWORD>(position_ >> 32);
        DWORD got = 0;
        if (!::ReadFile(file_.Get(), buffer, static_cast<DWORD>(count), &got, &at)) {
            return ::GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
        }
        position_ += got;
        return static_cast<long>(got);
    }

    bool Seek(std::int64_t offset) override {
        if (offset < 0) {
            return false;
        }
        position_ = offset;
        return true;
    }

    // Asked only of files marked sparse: only there can a hole stand, and only there is the
    // answer to the question meaningful. (Wine answers it with success and no ranges for any
    // file, which taken at its word would pass over real data; it marks no file sparse.)
    std::int64_t SkipHole() override {
        LARGE_INTEGER size{};
        if (!sparse_ || !::GetFileSizeEx(file_.Get(), &size) || position_ >= size.QuadPart) {
            return 0;
        }
        FILE_ALLOCATED_RANGE_BUFFER query{};
        query.FileOffset.QuadPart = position_;
        query.Length.QuadPart = size.QuadPart - position_;
        FILE_ALLOCATED_RANGE_BUFFER first{};
        DWORD bytes = 0;
        if (!::DeviceIoControl(file_.Get(), FSCTL_QUERY_ALLOCATED_RANGES, &query, sizeof query,
                               &first, sizeof first, &bytes, nullptr) &&
            ::GetLastError() != ERROR_MORE_DATA) {
            return 0;  // the file system does not tell where its holes are
        }
        // No range at all: a hole runs from here to the end of the file.
        const std::int64_t data = bytes >= sizeof first ? first.FileOffset.QuadPart : size.QuadPart;
        if (data <= position_) {
            return 0;
        }
        const std::int64_t skipped = data - position_;
        position_ = data;
        return skipped;
    }

private:
    Handle file_;
    bool sparse_;
    std::int64_t size_;  // as the file was opened
    std::int64_t position_ = 0;
};

class Win32FileSystem final : public FileSystem {
public:
    // The name exactly as given (a name a search returned opens that entry), checked through
    // the one open handle: per file only the open, the reads and the close reach the system.
    std::unique_ptr<InputFile> OpenBinary(const std::string& path) override {
        std::wstring wide;
        DWORD attributes = 0;
        if (!win32::ExactSystemPath(path, wide)) {
            return nullptr;
        }
        Handle file = win32::OpenRegularFile(wide, FILE_FLAG_SEQUENTIAL_SCAN, &attributes);
        if (!file.Valid()) {
            return nullptr;
        }
        return std::make_unique<Win32InputFile>(std::move(file),
                                                (attributes & FILE_ATTRIBUTE_SPARSE_FILE) != 0);
    }

    // The same open, read by the runtime's text-mode rules (TextModeFile, which agrees with
    // the C runtime's own _read in text mode at every field size the reader asks for). A C
    // runtime descriptor over the handle would cost a question to the system of its own.
    std::unique_ptr<InputFile> OpenText(const std::string& path) override {
        std::wstring wide;
        if (!win32::ExactSystemPath(path, wide)) {
            return nullptr;
        }
        Handle file = win32::OpenRegularFile(wide);
        if (!file.Valid()) {
            return nullptr;
        }
        return std::make_unique<TextModeFile>(
            std::make_unique<Win32InputFile>(std::move(file), false));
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
