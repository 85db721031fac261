// Text for a person on the standard streams.
#pragma once

#include <string_view>

namespace platform {

enum class StandardStream { kOutput, kError };

// How a write to a stream ended: error 0, or why it failed as an errno value (EPIPE: the
// reader is gone; ENOSPC: the disk is full; EBADF: no such stream; EIO: anything else), for
// the message that names it.
struct WriteStatus {
    int error = 0;
    bool Ok() const { return error == 0; }
    explicit operator bool() const { return Ok(); }
};

// True when the stream is a terminal (on Windows, a console).
bool IsTerminal(StandardStream stream);

// Writes UTF-8 text to the stream and flushes it: to a Windows console as UTF-16, so Japanese
// shows whatever the console's code page; everywhere else the bytes as they are. Fails when
// not all of it could be written.
WriteStatus WriteText(StandardStream stream, std::string_view utf8);

// Writes bytes to the stream as they are, to a console too, and flushes it: a file's exact
// bytes for whoever reads the stream. Fails when not all of them could be written.
WriteStatus WriteBytes(StandardStream stream, std::string_view bytes);

}  // namespace platform
