// The editor command on Windows, where Notepad is the system's text editor.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The argument vector that opens path in Notepad.
std::vector<std::string> EditorCommand(const std::string& path);

}  // namespace platform
