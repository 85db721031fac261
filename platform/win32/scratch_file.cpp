// Scratch files on Windows: deleted by the system when the last handle closes, a process that
// is ended included.
#include "platform/scratch_file.hpp"

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <random>
#include <string>

#include "platform/win32/wide.hpp"

namespace platform {

// Returns a stream over a new file in the temporary directory with error 0, or null with an errno
// value: ENOENT when no temporary directory is reported, EEXIST when 100 names were all taken.
ScratchFile OpenScratchFile() {
    const std::wstring directory = win32::GrowingBuffer(
        [](wchar_t* buffer, DWORD size) { return ::GetTempPathW(size, buffer); });
    if (directory.empty()) {
        return {nullptr, ENOENT};
    }
    static std::mt19937_64 generator{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::wstring path =
            directory + L"pelkor-" + std::to_wstring(generator() % 1000000000) + L".tmp";
        // Share mode 0 keeps other openers out while it is open, and the delete-on-close flag
        // removes the file when the last handle closes.
        const HANDLE handle =
            ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            if (::GetLastError() == ERROR_FILE_EXISTS) {
                continue;
            }
            // Any creation failure other than a taken name is reported as EACCES.
            return {nullptr, EACCES};
        }
        // Once this succeeds the descriptor owns the handle, so a later failure closes it with
        // _close, not CloseHandle.
        const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR | _O_BINARY);
        if (fd < 0) {
            const int error = errno;
            ::CloseHandle(handle);
            // An errno of 0 falls back to EMFILE, so a failure never reports 0.
            return {nullptr, error != 0 ? error : EMFILE};
        }
        std::FILE* file = ::_fdopen(fd, "w+b");
        if (file == nullptr) {
            const int error = errno;
            ::_close(fd);
            return {nullptr, error != 0 ? error : EMFILE};
        }
        return {file, 0};
    }
    return {nullptr, EEXIST};
}

}  // namespace platform
