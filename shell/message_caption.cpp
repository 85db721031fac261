// The caption of every message box the desktop programs show.
#include "shell/message_caption.hpp"

#include "platform/paths.hpp"

namespace shell {

std::string MessageCaption(std::string_view executablePath) {
    // By the bytes, so that a UTF-8 name stays what it is on every system: the last component,
    // less its last extension (a name that is all extension, like ".x", keeps it).
    std::size_t start = executablePath.size();
    while (start > 0 && !platform::IsPathSeparator(executablePath[start - 1])) {
        --start;
    }
    std::string_view name = executablePath.substr(start);
    if (name != "..") {
        if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos && dot > 0) {
            name = name.substr(0, dot);
        }
    }
    return std::string(name);
}

}  // namespace shell
