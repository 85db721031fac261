// The list file's output on POSIX: a new file that takes the list's name when complete, or, where
// none can be made, the old file overwritten whole under a lock.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/files.hpp"

namespace platform::posix {

// The most a list written in place may hold: it is built in memory before the old file is
// touched. A real list is a few KiB; a longer one fails with the write error, old list intact.
inline constexpr std::size_t kInPlaceListLimit = std::size_t{4} << 20;

// The temporary file's name: this prefix and kTemporaryRandomLength letters or digits, no longer
// than "version.lis", so it fits wherever the list's own path fits.
inline constexpr std::string_view kTemporaryPrefix = ".pelkor";
inline constexpr std::size_t kTemporaryRandomLength = 4;

// True for a name a run gives its temporary file.
bool IsTemporaryName(std::string_view name);

// FileSystem::Create of the real file system.
std::unique_ptr<OutputFile> CreateListFile(const std::string& path);

}  // namespace platform::posix
