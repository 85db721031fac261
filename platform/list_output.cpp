// The list file's output: the way the list is written, decided the same on every system.
#include "platform/list_output.hpp"

namespace platform {
namespace {

// The list built in memory, up to kInPlaceListLimit bytes; the old file is touched only by
// Close, when the list is complete.
class InPlaceOutputFile final : public OutputFile {
public:
    explicit InPlaceOutputFile(std::string path) : path_(std::move(path)) {}

    bool Write(const char* data, std::size_t count) override {
        if (count > kInPlaceListLimit - bytes_.size()) {
            return false;
        }
        bytes_.append(data, count);
        return true;
    }

    bool Close() override { return list_output::WriteInPlace(path_, bytes_); }

private:
    std::string path_;
    std::string bytes_;
};

}  // namespace

std::unique_ptr<OutputFile> CreateListFile(const std::string& path) {
    using list_output::Entry;
    const Entry entry = list_output::Inspect(path);
    if (entry == Entry::kRefused) {
        return nullptr;
    }
    if (auto replacing = list_output::BeginReplacement(path, entry)) {
        return replacing;
    }
    // Where no new file can be made (a directory the user may not create in, or a disk out of
    // inodes, holding a list the user may write), the list is written in place, as it always
    // was, but only once complete.
    if (entry == Entry::kRegular && list_output::CanWriteInPlace(path)) {
        return std::make_unique<InPlaceOutputFile>(path);
    }
    return nullptr;
}

}  // namespace platform
