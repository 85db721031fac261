// The settings file on POSIX: looked for in $WINDIR, the user's and the system's configuration
// directories, and read line by line within fixed limits, in the encodings Windows reads.
#include "platform/settings.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/dir_search.hpp"
#include "platform/posix/regular_file.hpp"

namespace platform {
namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

}  // namespace

std::optional<std::string> FindSettingsFile(std::string_view name) {
    std::vector<std::string> directories;
    if (auto windir = Env("WINDIR"); !windir.empty()) {
        directories.push_back(windir);
    }
    if (auto xdg = Env("XDG_CONFIG_HOME"); !xdg.empty()) {
        directories.push_back(xdg);
    } else if (auto home = Env("HOME"); !home.empty()) {
        directories.push_back(home + "/.config");
    }
    directories.push_back("/etc");
    for (auto& directory : directories) {
        if (directory.back() != '/') {
            directory.push_back('/');
        }
        // The name is matched without regard to case, as on the suite's own platform; of
        // several spellings the first regular file in search order is taken.
        for (const auto& match : FindMatches(directory + std::string(name)).names) {
            if (IsRegularFile(directory + match)) {
                return directory + match;
            }
        }
    }
    return std::nullopt;
}

std::string ReadProfileString(std::string_view fileName, std::string_view section,
                              std::string_view key) {
    const auto path = FindSettingsFile(fileName);
    if (!path) {
        return {};
    }
    // Only a regular file is opened, however its name changes meanwhile.
    struct stat info {};
    const int fd = posix::OpenRegularFile(*path, info);
    if (fd < 0) {
        return {};
    }
    // Line by line through a fixed buffer: memory stays bounded whatever the file holds.
    ProfileReader reader(section, key);
    ProfileTextReader text(reader);
    std::vector<char> chunk(16 * 1024);
    std::size_t total = 0;
    bool found = false;
    while (!found && total < kSettingsReadLimit) {
        const ssize_t n =
            ::read(fd, chunk.data(), std::min(chunk.size(), kSettingsReadLimit - total));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        total += static_cast<std::size_t>(n);
        found = text.Take(std::string_view(chunk.data(), static_cast<std::size_t>(n)));
    }
    if (!found) {
        text.Finish();
    }
    ::close(fd);
    return reader.Value();
}

}  // namespace platform
