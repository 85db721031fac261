// The editor command on POSIX, which a person chooses through $PELKOR_EDITOR.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The argument vector that opens path in the editor, editorVariable standing for
// $PELKOR_EDITOR (its words as SplitCommandWords splits them, the path appended; empty or
// blank: xdg-open).
std::vector<std::string> EditorCommand(std::string_view editorVariable, const std::string& path);

}  // namespace platform
