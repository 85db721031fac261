// The list file's output, the same on every system: which way the list is written, decided
// once over a few primitives each system implements (posix/, win32/list_output.cpp); how much a
// list written in place may hold; the name of the new file written beside the list.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/files.hpp"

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

// FileSystem::Create of the real file system. The list is written to a new file beside the old
// one, which takes the list's name once complete; where no file can be made there, it is built
// in memory and written over the old list at the close.
std::unique_ptr<OutputFile> CreateListFile(const std::string& path);

// The primitives CreateListFile decides over, one implementation per system.
namespace list_output {

// What stands under the list's name.
enum class Entry {
    kNone,     // nothing: a new list
    kRegular,  // a regular file: replaced, or written in place
    kLink,     // a link: replaced, never written through
    kRefused,  // anything else (a directory, device, pipe; on Windows a read-only file), or a
               // path that cannot name anything: no list is begun
};
Entry Inspect(const std::string& path);

// The new list as a new file beside the old one (which takes over an existing list's mode),
// replacing it at the close; null when no file can be made there.
std::unique_ptr<OutputFile> BeginReplacement(const std::string& path, Entry entry);

// True when the regular file under path could be overwritten in place: the user may write
// it, it is reached without a link and has no other name. Nothing is changed.
bool CanWriteInPlace(const std::string& path);

// The list under path overwritten whole with bytes, never through a link nor into a file with
// another name, excluding other runs' writes meanwhile; on every failure that can be found out
// before the first byte is overwritten, the old list stays as it was.
bool WriteInPlace(const std::string& path, std::string_view bytes);

}  // namespace list_output
}  // namespace platform
