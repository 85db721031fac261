// Finding the suite's install directory through its settings file.
#include "versionlist/install_dir.hpp"

#include <string_view>

#include "platform/dir_search.hpp"
#include "platform/paths.hpp"
#include "platform/settings.hpp"

namespace versionlist {
namespace {

constexpr std::string_view kSettingsFile = "rivazivu.ini";
constexpr std::string_view kSettingsSection = "SYSTEM";

}  // namespace

// Walks back to the character after the last separator. When what follows is "bin" in any letter
// case, that separator is erased too, so "<dir><sep>Bin" gives "<dir>". With no separator, as in
// "bin" alone, or with a trailing separator, nothing is cut.
std::string CutBinComponent(std::string path) {
    std::size_t last = path.size();
    while (last > 0 && !platform::IsPathSeparator(path[last - 1])) {
        --last;
    }
    if (last > 0 && platform::EqualsIgnoreAsciiCase(std::string_view(path).substr(last), "bin")) {
        path.erase(last - 1);
    }
    return path;
}

std::string FindInstallDir() {
    // An empty value counts as absent. An empty HOME falls through to PATH, and an empty PATH
    // falls through to the current directory.
    std::string home = platform::ReadProfileString(kSettingsFile, kSettingsSection, "HOME");
    if (!home.empty()) {
        return home;
    }
    std::string path = platform::ReadProfileString(kSettingsFile, kSettingsSection, "PATH");
    if (!path.empty()) {
        return CutBinComponent(std::move(path));
    }
    return platform::CurrentDirectory();
}

}  // namespace versionlist
