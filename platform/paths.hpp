// Paths as the system spells them, the process's current directory, and the user's folders.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The separator the system puts between path components: "/" here, "\" on Windows.
extern const char kPathSeparator;

// True for a byte that separates path components: "/"; on Windows "\" and "/".
bool IsPathSeparator(char c);

// True when the system would see all of path: a NUL byte would cut it short there, so a path
// holding one must never be handed to the system.
inline bool IsWholePath(std::string_view path) {
    return path.find('\0') == std::string_view::npos;
}

// path made absolute against the current directory, without resolving any component; an
// absolute path is returned unchanged, and so is any path when the current directory is
// unreadable.
std::string AbsolutePath(const std::string& path);

// The process's current directory, whole; empty when it cannot be read.
std::string CurrentDirectory();

// Makes path the process's current directory; false when it cannot be entered.
bool ChangeDirectory(const std::string& path);

// True when directory is there and is a directory, yet the system refuses this process new
// files in it: no permission to write there, or a read-only file system (on Windows: a probe
// file cannot be created, access denied or write-protected). False when it is missing or no
// directory, and when new files are allowed, whatever else made a create fail.
bool RefusesNewFiles(const std::string& directory);

// The user's own folder for documents, whole; empty when there is none. On Windows the
// Documents folder; elsewhere the XDG documents directory (XDG_DOCUMENTS_DIR of
// user-dirs.dirs in $XDG_CONFIG_HOME, default ~/.config) when it is set and is a directory,
// else the home directory.
std::string DocumentsDirectory();

}  // namespace platform
