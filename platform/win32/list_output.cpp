// The list file's output on Windows: a new file beside the list that takes its name when
// complete, retrying while another program reads the old one; where no file can be made there,
// the old list overwritten whole, only once the new one is complete.
#include "platform/list_output.hpp"

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>
#include <utility>

#include "platform/win32/pending_file.hpp"
#include "platform/win32/wide.hpp"

namespace platform::list_output {
namespace {

using win32::Handle;

// WriteFile takes a DWORD count; larger requests are served in parts.
constexpr std::size_t kMaxTransfer = 1u << 30;

// How long a run waits while other programs hold the old list: another run reading it back
// (--print, the viewer) or overwriting it in place holds it for milliseconds; a program that
// keeps it open longer without letting it be replaced makes the write fail.
constexpr auto kBusyWait = std::chrono::seconds(2);

bool Busy(DWORD error) {
    return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
           error == ERROR_LOCK_VIOLATION;
}

// Calls attempt until it succeeds, fails for another reason than the file being busy, or
// kBusyWait has passed.
template <typename Attempt>
bool RetryWhileBusy(Attempt attempt) {
    const auto deadline = std::chrono::steady_clock::now() + kBusyWait;
    while (!attempt()) {
        if (!Busy(::GetLastError()) || std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

bool WriteAll(HANDLE file, const char* data, std::size_t count) {
    while (count > 0) {
        DWORD written = 0;
        if (!::WriteFile(file, data, static_cast<DWORD>(std::min(count, kMaxTransfer)), &written,
                         nullptr) ||
            written == 0) {
            return false;
        }
        data += written;
        count -= written;
    }
    return true;
}

// The regular file under path, reached without following a link, with no other name (a hard
// link would carry the write into another directory's file).
bool IsSingleRegularFile(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info{};
    return ::GetFileType(file) == FILE_TYPE_DISK && ::GetFileInformationByHandle(file, &info) &&
           (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE |
                                     FILE_ATTRIBUTE_REPARSE_POINT)) == 0 &&
           info.nNumberOfLinks == 1;
}

// The list under path overwritten whole with bytes. Opened sharing only reading, so no other
// run writes or replaces it meanwhile (they wait, see RetryWhileBusy); room for the new bytes
// is reserved before the first old byte is overwritten, so a full disk leaves it as it was.
bool OverwriteList(const std::wstring& path, std::string_view bytes) {
    Handle file;
    if (!RetryWhileBusy([&] {
            file = Handle(::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
            return file.Valid();
        }) ||
        !IsSingleRegularFile(file.Get())) {
        return false;
    }
    // (A file system that reserves nothing is written all the same.)
    FILE_ALLOCATION_INFO room{};
    room.AllocationSize.QuadPart = static_cast<LONGLONG>(bytes.size());
    if (!::SetFileInformationByHandle(file.Get(), FileAllocationInfo, &room, sizeof room) &&
        (::GetLastError() == ERROR_DISK_FULL || ::GetLastError() == ERROR_HANDLE_DISK_FULL ||
         ::GetLastError() == ERROR_NOT_ENOUGH_QUOTA)) {
        return false;
    }
    LARGE_INTEGER zero{};
    return ::SetFilePointerEx(file.Get(), zero, nullptr, FILE_BEGIN) &&
           WriteAll(file.Get(), bytes.data(), bytes.size()) && ::SetEndOfFile(file.Get()) &&
           ::FlushFileBuffers(file.Get()) && ::CloseHandle(file.Release());
}

// CanWriteInPlace for a SystemPath: nobody is locked out meanwhile.
bool CanWriteSystemPathInPlace(const std::wstring& path) {
    Handle file(::CreateFileW(path.c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    return file.Valid() && IsSingleRegularFile(file.Get());
}

// The new list under a temporary name beside the old one; Close gives it the list's name.
class ReplacingOutputFile final : public OutputFile {
public:
    // keptAttributes: those of the old list that the new one takes over.
    ReplacingOutputFile(Handle file, std::wstring temporary, std::wstring path,
                        DWORD keptAttributes)
        : file_(std::move(file)),
          temporary_(std::move(temporary)),
          path_(std::move(path)),
          keptAttributes_(keptAttributes) {
        win32::RememberPendingFile(temporary_.c_str());
    }
    ~ReplacingOutputFile() override {
        if (!committed_) {
            win32::ForgetPendingFile();
            file_.Reset();
            ::DeleteFileW(temporary_.c_str());
        }
    }

    bool Write(const char* data, std::size_t count) override {
        return WriteAll(file_.Get(), data, count);
    }

    bool Close() override {
        // Written, on disk and closed before it takes the name: a run that ends at any point
        // before leaves the old list as it was. The rename replaces a link under the name,
        // never its target. It fails while another program holds the old list open, even one
        // that lets it be deleted (another run reading it back): it is tried again for a
        // moment, then fails, leaving both files.
        const bool flushed = ::FlushFileBuffers(file_.Get()) != 0;
        if (!::CloseHandle(file_.Release()) || !flushed ||
            (keptAttributes_ != 0 && !::SetFileAttributesW(temporary_.c_str(), keptAttributes_)) ||
            !RetryWhileBusy([&] {
                return ::MoveFileExW(temporary_.c_str(), path_.c_str(),
                                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
            })) {
            return false;
        }
        win32::ForgetPendingFile();
        committed_ = true;
        return true;
    }

private:
    Handle file_;
    std::wstring temporary_;
    std::wstring path_;
    DWORD keptAttributes_;
    bool committed_ = false;
};

std::wstring TemporaryName() {
    static std::mt19937_64 generator{std::random_device{}()};
    std::wstring name(kTemporaryPrefix.begin(), kTemporaryPrefix.end());
    for (std::size_t i = 0; i < kTemporaryRandomLength; ++i) {
        name += static_cast<wchar_t>(kTemporaryLetters[generator() % kTemporaryLetters.size()]);
    }
    return name;
}

// A new file beside path, created exclusively and never through a link; it may be deleted by
// name while open, which the console's control handler does. Invalid when none can be made.
Handle CreateTemporaryBeside(const std::wstring& path, std::wstring& temporary) {
    const auto separator = path.find_last_of(L"\\/");
    const std::wstring directory =
        separator == std::wstring::npos ? L"" : path.substr(0, separator + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = directory + TemporaryName();
        Handle file(::CreateFileW(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                                  nullptr));
        if (file.Valid() ||
            (::GetLastError() != ERROR_FILE_EXISTS && ::GetLastError() != ERROR_ALREADY_EXISTS)) {
            return file;
        }
    }
    return Handle();
}

// An existing list's hidden, system and archive attributes and its exclusion from indexing
// go over to the new one, as a list keeps its mode elsewhere.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

}  // namespace

Entry Inspect(const std::string& path) {
    std::wstring wide;
    if (!win32::SystemPath(path, wide)) {
        return Entry::kRefused;
    }
    // Nothing, a regular file or a link to a file under the name is replaced. A directory
    // (or a link to one) is no list, and a device would take the list somewhere else.
    const DWORD old = ::GetFileAttributesW(wide.c_str());
    if (old == INVALID_FILE_ATTRIBUTES) {
        return ::GetLastError() == ERROR_FILE_NOT_FOUND || ::GetLastError() == ERROR_PATH_NOT_FOUND
                   ? Entry::kNone
                   : Entry::kRefused;
    }
    if ((old & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
        return Entry::kRefused;
    }
    if ((old & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return Entry::kLink;
    }
    // The system neither replaces nor writes a read-only file: say so now, not after the
    // whole list has been written.
    return (old & FILE_ATTRIBUTE_READONLY) != 0 ? Entry::kRefused : Entry::kRegular;
}

std::unique_ptr<OutputFile> BeginReplacement(const std::string& path, Entry entry) {
    std::wstring wide;
    std::wstring temporary;
    if (!win32::SystemPath(path, wide)) {
        return nullptr;
    }
    Handle file = CreateTemporaryBeside(wide, temporary);
    if (!file.Valid()) {
        return nullptr;
    }
    const DWORD old =
        entry == Entry::kRegular ? ::GetFileAttributesW(wide.c_str()) : INVALID_FILE_ATTRIBUTES;
    return std::make_unique<ReplacingOutputFile>(
        std::move(file), std::move(temporary), std::move(wide),
        old != INVALID_FILE_ATTRIBUTES ? old & kKeptAttributes : 0);
}

bool CanWriteInPlace(const std::string& path) {
    std::wstring wide;
    return win32::SystemPath(path, wide) && CanWriteSystemPathInPlace(wide);
}

bool WriteInPlace(const std::string& path, std::string_view bytes) {
    std::wstring wide;
    return win32::SystemPath(path, wide) && OverwriteList(wide, bytes);
}

}  // namespace platform::list_output
