// The list file's output on Windows: a new file that takes the list's name when complete, or,
// where none can be made, the old file overwritten whole while no one else may write it.
#pragma once

#include <memory>
#include <string>

#include "platform/files.hpp"
#include "platform/list_output.hpp"

namespace platform::win32 {

// FileSystem::Create of the real file system.
std::unique_ptr<OutputFile> CreateListFile(const std::string& path);

}  // namespace platform::win32
