// What the list file's output is the same on every system: how much a list written in place
// may hold, and the name of the new file written beside the list.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// The most a list written in place may hold: it is built in memory before the old file is
// touched. A real list is a few KiB; a longer one fails with the write error, old list intact.
inline constexpr std::size_t kInPlaceListLimit = std::size_t{4} << 20;

// The temporary file's name: this prefix and kTemporaryRandomLength lower-case letters or
// digits, 11 bytes, no longer than "version.lis", so it fits wherever the list's own path fits.
inline constexpr std::string_view kTemporaryPrefix = ".pelkor";
inline constexpr std::size_t kTemporaryRandomLength = 4;
inline constexpr std::string_view kTemporaryLetters = "abcdefghijklmnopqrstuvwxyz0123456789";

// True for a name a run gives its temporary file.
inline bool IsTemporaryName(std::string_view name) {
    return name.size() == kTemporaryPrefix.size() + kTemporaryRandomLength &&
           name.substr(0, kTemporaryPrefix.size()) == kTemporaryPrefix &&
           name.substr(kTemporaryPrefix.size()).find_first_not_of(kTemporaryLetters) ==
               std::string_view::npos;
}

}  // namespace platform
