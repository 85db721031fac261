// A temporary file for data too large to keep in memory, gone as soon as it is closed.
#pragma once

#include <cstdio>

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

}  // namespace platform
