// Reads and writes of scratch files through the C library, their failures returned.
#include <cerrno>

#include "platform/scratch_file.hpp"

namespace platform {
namespace {

int LastError() {
    return errno != 0 ? errno : EIO;
}

}  // namespace

int WriteScratch(std::FILE* file, std::string_view bytes) {
    errno = 0;
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() ? 0 : LastError();
}

int RewindScratch(std::FILE* file) {
    errno = 0;
    if (std::fflush(file) != 0) {
        return LastError();
    }
    std::rewind(file);
    return 0;
}

ScratchRead ReadScratch(std::FILE* file, char* buffer, std::size_t count) {
    errno = 0;
    const std::size_t got = std::fread(buffer, 1, count, file);
    return {got, got == 0 && count > 0 ? LastError() : 0};
}

}  // namespace platform
