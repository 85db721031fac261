// The runtime's text-mode reading rules, over any binary file; reading a whole file.
#include <vector>

#include "platform/files.hpp"

namespace platform {
namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kCtrlZ = '\x1a';

}  // namespace

std::unique_ptr<InputFile> FileSystem::OpenText(const std::string& path) {
    auto raw = OpenBinary(path);
    if (!raw) {
        return nullptr;
    }
    return std::make_unique<TextModeFile>(std::move(raw));
}

bool TextModeFile::Seek(std::int64_t offset) {
    if (!raw_->Seek(offset)) {
        return false;
    }
    position_ = offset;
    ended_ = false;
    return true;
}

long TextModeFile::Read(char* buffer, std::size_t count) {
    if (ended_) {
        return 0;
    }
    const long taken = raw_->Read(buffer, count);
    if (taken <= 0) {
        return taken;
    }
    position_ += taken;
    const auto end = static_cast<std::size_t>(taken);
    std::size_t out = 0;
    for (std::size_t i = 0; i < end; ++i) {
        const char c = buffer[i];
        if (c == kCtrlZ) {
            ended_ = true;
            break;
        }
        if (c == kCr) {
            if (i + 1 < end) {
                if (buffer[i + 1] == kLf) {
                    continue;  // the LF that follows is delivered in its place
                }
            } else {
                // Look at the file's next byte, then put the position back so that a
                // following read starts where this one ended.
                char next = 0;
                const bool pair = raw_->Read(&next, 1) == 1 && next == kLf;
                raw_->Seek(position_);
                if (pair) {
                    break;  // the pair's LF belongs to the file's next bytes
                }
            }
        }
        buffer[out++] = c;
    }
    return static_cast<long>(out);
}

bool ReadTextModeFile(FileSystem& fileSystem, const std::string& path, std::string& text) {
    text.clear();
    auto file = fileSystem.OpenText(path);
    if (!file) {
        return false;
    }
    // The viewer shows what could be read: a failed read ends the text, as end of file does.
    ReadToEnd(*file, text);
    return true;
}

bool ReadToEnd(InputFile& file, std::string& bytes) {
    std::vector<char> chunk(64 * 1024);
    for (;;) {
        const long n = file.Read(chunk.data(), chunk.size());
        if (n <= 0) {
            return n == 0;
        }
        bytes.append(chunk.data(), static_cast<std::size_t>(n));
    }
}

bool ReadBinaryFile(FileSystem& fileSystem, const std::string& path, std::string& bytes) {
    bytes.clear();
    auto file = fileSystem.OpenBinary(path);
    return file != nullptr && ReadToEnd(*file, bytes);
}

}  // namespace platform
