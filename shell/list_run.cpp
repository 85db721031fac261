// The desktop programs' only calls into the version list core.
#include "shell/list_run.hpp"

#include "platform/paths.hpp"
#include "versionlist/failure.hpp"
#include "versionlist/install_dir.hpp"
#include "versionlist/list_file.hpp"
#include "versionlist/message_sink.hpp"
#include "versionlist/messages.hpp"
#include "versionlist/version_list.hpp"

namespace shell {
namespace {

// Maps the core's four outcomes one to one onto the shell's own enum.
RunOutcome FromCore(versionlist::RunOutcome outcome) {
    switch (outcome) {
        case versionlist::RunOutcome::kCreateFailed:
            return RunOutcome::kCreateFailed;
        case versionlist::RunOutcome::kWriteFailed:
            return RunOutcome::kWriteFailed;
        case versionlist::RunOutcome::kNothingFound:
            return RunOutcome::kNothingFound;
        case versionlist::RunOutcome::kFound:
            return RunOutcome::kFound;
    }
    // Reached only for a value outside the four enumerators, which then counts as a failed
    // creation.
    return RunOutcome::kCreateFailed;
}

}  // namespace

ListRun RunVersionList(std::string_view fieldText, platform::MessagePresenter& presenter,
                       platform::FileSystem& fileSystem) {
    versionlist::MessageSink messages(presenter);
    versionlist::ListOptions options;
    // The documents folder takes the list where the install directory refuses it; listElsewhere
    // then tells the caller.
    options.fallbackDir = platform::DocumentsDirectory();
    const versionlist::RunResult result =
        versionlist::WriteVersionList(fieldText, messages, fileSystem, options);
    // Only the outcome, the list's path and whether it went elsewhere are kept of the core's
    // result.
    return ListRun{FromCore(result.outcome), result.listPath, result.listElsewhere};
}

std::string ElsewhereInstruction(const std::string& listPath) {
    std::size_t end = listPath.size();
    // Walks back to just after the last separator: "D:\docs\version.lis" gives folder "D:\docs",
    // while "\version.lis" keeps "\" as its folder.
    while (end > 0 && !platform::IsPathSeparator(listPath[end - 1])) {
        --end;
    }
    // The folder without its final separator, unless that is all there is of it.
    const std::string folder = listPath.substr(0, end > 1 ? end - 1 : end);
    return versionlist::MessageWithPath(versionlist::messages::kViewerInstructionElsewhere, folder);
}

std::string ElsewhereMessage(const std::string& listPath) {
    return versionlist::MessageWithPath(versionlist::messages::kListElsewhere, listPath);
}

// Forwards to the core, which looks in the suite's settings file or falls back to the current
// directory.
std::string ProposedInstallDir() {
    return versionlist::FindInstallDir();
}

// Forwards unchanged; the bytes are those of a text-mode read, not the raw file.
std::string ListDisplayText(std::string_view textModeBytes) {
    return versionlist::ListDisplayText(textModeBytes);
}

// Forwards unchanged: the path replaces the "%s" in format.
std::string MessageWithPath(std::string_view format, std::string_view path) {
    return versionlist::MessageWithPath(format, path);
}

}  // namespace shell
