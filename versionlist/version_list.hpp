// One run of the version list: walks the install directory against the catalogue, writes
// version.lis and hands every finding and failure to a sink, in list order.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/files.hpp"
#include "versionlist/run_sink.hpp"

namespace versionlist {

// Where a run puts its list, when not simply as version.lis in the install directory. The
// list's bytes are the same wherever it goes.
struct ListOptions {
    // The list file, in place of version.lis in the install directory; empty: there.
    std::string listPath;
    // Opens the list's output for the list path in place of the file system's Create, so the
    // bytes can go where no file is (standard output); null when it cannot be opened.
    std::function<std::unique_ptr<platform::OutputFile>(const std::string& path)> openList;
    // When the install directory refuses the list (no permission, a read-only file system;
    // never when it is missing or no directory), the list goes into this directory instead,
    // under its usual name. Empty: nowhere else. Not used with listPath, the caller's choice.
    std::string fallbackDir;
};

// Writes the list for the install directory given as the directory field's text, then
// reports to sink how the run ended; what follows a good run (viewer, editor) is the
// caller's. The field's text ends at its first NUL, as a C string does, and loses one
// trailing separator.
RunResult WriteVersionList(std::string_view fieldText, RunSink& sink,
                           platform::FileSystem& files = platform::SystemFileSystem(),
                           const ListOptions& options = {});

}  // namespace versionlist
