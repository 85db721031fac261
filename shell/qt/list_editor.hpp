// The editor batch mode opens the list in: $PELKOR_EDITOR, else the program's own list viewer
// as a process of its own, which reads the Shift-JIS list with its CR CR LF line ends right.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "platform/editor.hpp"

namespace shell {

// The list viewer program as installed: in the program directory that belongs to the
// directory of the executable (bin/../libexec/pelkor), in the install tree and in the build
// tree alike.
QString InstalledListViewer();

// The command that opens the list at absolutePath: $PELKOR_EDITOR's words (given here as
// editorVariable) with the path appended when it names any, else the list viewer (viewer) with
// the path, else (no viewer program there) the system's editor command.
std::vector<std::string> ListEditorCommand(std::string_view editorVariable, const QString& viewer,
                                           const std::string& absolutePath);

// The launcher over ListEditorCommand, for the installed viewer and the real $PELKOR_EDITOR.
platform::EditorLauncher& DesktopEditorLauncher();

}  // namespace shell
