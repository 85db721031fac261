// POSIX paths: "/" between components, the current directory through getcwd and chdir, the
// user's documents folder as the XDG user directories name it.
#include "platform/paths.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace platform {

const char kPathSeparator = '/';

bool IsPathSeparator(char c) {
    return c == '/';
}

std::string AbsolutePath(const std::string& path) {
    if (!path.empty() && path.front() == '/') {
        return path;
    }
    const std::string current = CurrentDirectory();
    if (current.empty()) {
        return path;
    }
    if (path.empty()) {
        return current;
    }
    return current.back() == '/' ? current + path : current + "/" + path;
}

std::string CurrentDirectory() {
    std::vector<char> buffer(256);
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
            // A directory outside the process's root comes back as "(unreachable)/..." from
            // some C libraries: no path at all.
            return buffer[0] == '/' ? std::string(buffer.data()) : std::string();
        }
        if (errno != ERANGE) {
            return {};
        }
        buffer.resize(buffer.size() * 2);
    }
}

bool ChangeDirectory(const std::string& path) {
    return IsWholePath(path) && ::chdir(path.c_str()) == 0;
}

bool RefusesNewFiles(const std::string& directory) {
    struct stat info {};
    if (!IsWholePath(directory) || ::stat(directory.c_str(), &info) != 0 ||
        !S_ISDIR(info.st_mode)) {
        return false;
    }
    // A new entry needs write and search permission, judged for the effective user as the
    // create itself is.
    if (::faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) == 0) {
        return false;
    }
    return errno == EACCES || errno == EPERM || errno == EROFS;
}

namespace {

std::string EnvValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

bool IsDirectory(const std::string& path) {
    struct stat info {};
    return !path.empty() && IsWholePath(path) && ::stat(path.c_str(), &info) == 0 &&
           S_ISDIR(info.st_mode);
}

std::string HomeDirectory() {
    if (std::string home = EnvValue("HOME"); !home.empty()) {
        return home;
    }
    const struct passwd* user = ::getpwuid(::geteuid());
    return user != nullptr && user->pw_dir != nullptr ? std::string(user->pw_dir) : std::string();
}

// The small text files a desktop keeps its settings in, read whole up to a limit no real one
// comes near; only a regular file, so nothing under the name can make the program wait.
std::string ReadSmallFile(const std::string& path) {
    constexpr std::size_t kLimit = 64 * 1024;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return {};
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    std::string text;
    std::vector<char> chunk(4096);
    while (text.size() < kLimit) {
        const ssize_t n = ::read(fd, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        text.append(chunk.data(), static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

// The value of one XDG_DOCUMENTS_DIR line (after the "="): in double quotes, "$HOME/..." or an
// absolute path; empty in any other form.
std::string DocumentsValue(std::string_view quoted, const std::string& home) {
    if (quoted.size() < 2 || quoted.front() != '"') {
        return {};
    }
    std::string value;
    std::size_t i = 1;
    for (; i < quoted.size() && quoted[i] != '"'; ++i) {
        if (quoted[i] == '\\' && i + 1 < quoted.size()) {
            ++i;
        }
        value.push_back(quoted[i]);
    }
    if (i == quoted.size()) {
        return {};  // no closing quote
    }
    constexpr std::string_view kHome = "$HOME";
    if (value.rfind(kHome, 0) == 0 &&
        (value.size() == kHome.size() || value[kHome.size()] == '/')) {
        return home.empty() ? std::string() : home + value.substr(kHome.size());
    }
    return !value.empty() && value.front() == '/' ? value : std::string();
}

// XDG_DOCUMENTS_DIR of user-dirs.dirs, a file the shell reads, so its last assignment counts.
std::string XdgDocumentsDir(std::string_view dirsText, const std::string& home) {
    constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=";
    std::string documents;
    while (!dirsText.empty()) {
        const auto eol = dirsText.find('\n');
        std::string_view line = dirsText.substr(0, eol);
        dirsText.remove_prefix(eol == std::string_view::npos ? dirsText.size() : eol + 1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            line.remove_prefix(1);
        }
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
            line.remove_suffix(1);
        }
        if (line.rfind(kKey, 0) == 0) {
            documents = DocumentsValue(line.substr(kKey.size()), home);
        }
    }
    return documents;
}

}  // namespace

std::string DocumentsDirectory() {
    const std::string home = HomeDirectory();
    std::string config = EnvValue("XDG_CONFIG_HOME");
    if (config.empty() && !home.empty()) {
        config = home + "/.config";
    }
    if (!config.empty()) {
        const std::string documents =
            XdgDocumentsDir(ReadSmallFile(config + "/user-dirs.dirs"), home);
        if (IsDirectory(documents)) {
            return documents;
        }
    }
    return IsDirectory(home) ? home : std::string();
}

}  // namespace platform
