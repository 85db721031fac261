// Regular files as the run takes them: nothing else under a name is ever read.
#pragma once

#include <string>
#include <string_view>

#include "platform/win32/wide.hpp"

namespace platform::win32 {

// path (UTF-8) as the wide APIs take it with its last component exactly as given: the
// directory part is made absolute by the system's own rules, the name appended to it as it
// stands, in the \\?\ form, which the system takes literally. So a name a directory search
// returned ("lkd1.kpd.", "lkd1.kpd ", "COM1.txt") opens that very entry, never the one the
// system's clean-up of a path would make of it (trailing dots and blanks dropped, device
// names). A path whose last component is "." or "..", or that the system cannot make
// absolute, is given as SystemPath gives it. False where SystemPath is false.
bool ExactSystemPath(std::string_view utf8, std::wstring& path);

// Opens path (an ExactSystemPath) for reading, sharing it with every other opener, only when
// it is a regular file: the one open never takes a directory, a path in the device namespace
// (\\.\) is never opened, and the open handle must lead to a file on a disk (a link may lead
// elsewhere). extraFlags go to CreateFileW. An invalid handle otherwise. attributes receives
// the file's attributes when given (one more question to the system, through the handle).
Handle OpenRegularFile(const std::wstring& path, DWORD extraFlags = 0, DWORD* attributes = nullptr);

// True when path (a SystemPath or ExactSystemPath) names a regular file, following links.
bool IsRegularFilePath(const std::wstring& path);

}  // namespace platform::win32
