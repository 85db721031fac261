// A temporary file for data too large to keep in memory, gone as soon as it is closed.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

namespace platform {

// A scratch file as opened: the file, or null and why none could be made (an errno value).
struct ScratchFile {
    std::FILE* file = nullptr;
    int error = 0;
};

// A new empty file for reading and writing in binary mode, in the system's directory for
// temporary files. It has no name another program could find, or loses it when the process
// ends however it ends, so nothing is ever left behind.
ScratchFile OpenScratchFile();

// The reads and writes of a scratch file, each returning why it failed (an errno value, EIO
// when the system names no reason) in place of leaving it in errno.

// Writes bytes at the file's position; 0 when all of them were written.
int WriteScratch(std::FILE* file, std::string_view bytes);
// Makes what was written readable from the start of the file; 0 when it is.
int RewindScratch(std::FILE* file);
// Reads up to count bytes into buffer: how many were read; none, with the reason, when
// reading fails or the file ends.
struct ScratchRead {
    std::size_t count = 0;
    int error = 0;
};
ScratchRead ReadScratch(std::FILE* file, char* buffer, std::size_t count);

}  // namespace platform
