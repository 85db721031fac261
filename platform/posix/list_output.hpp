// The list file's output on POSIX: a new file that takes the list's name when complete, or, where
// none can be made, the old file overwritten whole under a lock.
#pragma once

#include <memory>
#include <string>

#include "platform/files.hpp"
#include "platform/list_output.hpp"

namespace platform::posix {

// FileSystem::Create of the real file system.
std::unique_ptr<OutputFile> CreateListFile(const std::string& path);

}  // namespace platform::posix
