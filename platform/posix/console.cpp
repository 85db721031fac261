// The standard streams on POSIX: a terminal takes UTF-8 as it is.
#include "platform/console.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace platform {
namespace {

std::FILE* StreamOf(StandardStream stream) {
    return stream == StandardStream::kOutput ? stdout : stderr;
}

}  // namespace

bool IsTerminal(StandardStream stream) {
    return ::isatty(::fileno(StreamOf(stream))) == 1;
}

WriteStatus WriteText(StandardStream stream, std::string_view utf8) {
    std::FILE* file = StreamOf(stream);
    errno = 0;
    if (std::fwrite(utf8.data(), 1, utf8.size(), file) == utf8.size() && std::fflush(file) == 0) {
        return {};
    }
    return {errno != 0 ? errno : EIO};
}

WriteStatus WriteBytes(StandardStream stream, std::string_view bytes) {
    return WriteText(stream, bytes);  // no stream here converts anything
}

}  // namespace platform
