// Scratch files on POSIX: unnamed from the start where the file system allows it.
#include "platform/scratch_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace platform {

ScratchFile OpenScratchFile() {
    const char* tmpdir = std::getenv("TMPDIR");
    const std::string directory = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
    int fd = -1;
#ifdef O_TMPFILE
    // A file that never has a name: not even a kill leaves it behind.
    fd = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
#endif
    if (fd < 0) {
        // A named file, its name removed at once.
        std::string name = directory + "/.pelkor-XXXXXX";
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) {
            return {nullptr, errno};
        }
        ::unlink(name.c_str());
    }
    std::FILE* file = ::fdopen(fd, "w+b");
    if (file == nullptr) {
        const int error = errno;
        ::close(fd);
        return {nullptr, error};
    }
    return {file, 0};
}

}  // namespace platform
