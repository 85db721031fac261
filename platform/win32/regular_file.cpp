// The regular-file checks every reader and the settings file share.
#include "platform/win32/regular_file.hpp"

namespace platform::win32 {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool StartsWith(std::wstring_view text, std::wstring_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool IsNoFile(DWORD attributes) {
    return attributes == INVALID_FILE_ATTRIBUTES ||
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0;
}

// "NUL", "C:\x\COM1.txt" and the like are devices in every directory: the system's own
// resolution of the path says so ("\\.\NUL"), before anything is opened. (A \\?\ path is
// taken literally and names a file even then.)
bool NamesADevice(const std::wstring& path) {
    if (StartsWith(path, L"\\\\?\\")) {
        return false;
    }
    const std::wstring full = GrowingBuffer([&](wchar_t* buffer, DWORD size) {
        return ::GetFullPathNameW(path.c_str(), size, buffer, nullptr);
    });
    return StartsWith(full, L"\\\\.\\");
}

// The handle leads to a file on a disk, not to a directory, pipe or device.
bool IsRegularHandle(HANDLE handle, DWORD* attributes) {
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        return false;
    }
    if (attributes == nullptr) {
        return true;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
        return false;
    }
    *attributes = info.dwFileAttributes;
    return true;
}

}  // namespace

bool ExactSystemPath(std::string_view utf8, std::wstring& path) {
    std::wstring wide;
    if (!Widen(utf8, wide)) {
        return false;
    }
    if (StartsWith(wide, L"\\\\?\\") || StartsWith(wide, L"\\\\.\\")) {
        path = std::move(wide);  // literal already, or the device namespace (never opened)
        return true;
    }
    // The last component: after the last separator, or after a drive ("C:name").
    std::size_t start = wide.find_last_of(L"\\/");
    start = start == std::wstring::npos ? (wide.size() >= 2 && wide[1] == L':' ? 2 : 0) : start + 1;
    const std::wstring_view name = std::wstring_view(wide).substr(start);
    if (name.empty() || name == L"." || name == L"..") {
        return SystemPath(utf8, path);
    }
    const std::wstring directory = start == 0 ? std::wstring(L".") : wide.substr(0, start);
    std::wstring full = GrowingBuffer([&](wchar_t* buffer, DWORD size) {
        return ::GetFullPathNameW(directory.c_str(), size, buffer, nullptr);
    });
    if (full.empty()) {
        return SystemPath(utf8, path);
    }
    if (full.back() != L'\\') {
        full += L'\\';
    }
    if (!LiteralPath(full, path)) {
        return SystemPath(utf8, path);
    }
    path += name;
    return true;
}

Handle OpenRegularFile(const std::wstring& path, DWORD extraFlags, DWORD* attributes) {
    // Everything else is checked through the handle: one question to the system before the
    // open would be one more round trip per file, and the answer could be stale by the open.
    if (StartsWith(path, L"\\\\.\\") || NamesADevice(path)) {
        return Handle();
    }
    // Read access only: tools on read-only media or held by a running program stay readable.
    // Without FILE_FLAG_BACKUP_SEMANTICS the system opens no directory.
    Handle file(::CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | extraFlags, nullptr));
    if (!file.Valid() || !IsRegularHandle(file.Get(), attributes)) {
        return Handle();
    }
    return file;
}

bool IsRegularFilePath(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (NamesADevice(path) || IsNoFile(attributes)) {
        return false;
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        return true;
    }
    // A link: what it leads to decides. Opened without any access to the data, so nothing
    // is read; BACKUP_SEMANTICS lets a directory be opened, to be told apart.
    Handle target(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    DWORD targetAttributes = 0;
    return target.Valid() && IsRegularHandle(target.Get(), &targetAttributes);
}

}  // namespace platform::win32
