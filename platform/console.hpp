// Text for a person on the standard streams.
#pragma once

#include <string_view>

namespace platform {

enum class StandardStream { kOutput, kError };

// True when the stream is a terminal (on Windows, a console).
bool IsTerminal(StandardStream stream);

// Writes UTF-8 text to the stream and flushes it: to a Windows console as UTF-16, so Japanese
// shows whatever the console's code page; everywhere else the bytes as they are. False when
// not all of it could be written.
bool WriteText(StandardStream stream, std::string_view utf8);

// Writes bytes to the stream as they are, to a console too, and flushes it: a file's exact
// bytes for whoever reads the stream. False when not all of them could be written.
bool WriteBytes(StandardStream stream, std::string_view bytes);

}  // namespace platform
