// What pelkor does without a window: --help and --version, and batch mode where no display is.
#include "shell/console_batch.hpp"

#include <cstdlib>
#include <cstring>

#include "cli/terminal_text.hpp"
#include "platform/console.hpp"
#include "shell/batch_switch.hpp"
#include "shell/list_main.hpp"
#include "versionlist/list_file.hpp"

namespace shell {
namespace {

// Prefixed to every stderr line through cli::MessageLine, and the first word of the --version
// line.
constexpr std::string_view kProgram = "pelkor";

// Returned whole for --help; like the --version line, it ends in a newline.
constexpr std::string_view kUsage =
    "Usage: pelkor [-maruhi]\n"
    "Show the install directory of the KOMA-R suite in a dialog; its button 表示 writes\n"
    "version.lis there, the version list of the suite, and shows it.\n"
    "\n"
    "  -maruhi    write the list without showing the dialog and open it in the editor\n"
    "             ($PELKOR_EDITOR, else the program's own list viewer); without a display\n"
    "             the list is written, its messages go to stderr, no editor is started\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Each switch counts only as the first word, exactly as written; any other word starts\n"
    "the dialog. pelkor-list(1) writes the same list from the command line.\n";

// A variable set to the empty string counts as unset, so DISPLAY= names no display.
bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// A platform that draws on a display of its own kind needs that display named.
bool NeedsDisplay(std::string_view platform) {
    // An empty name means no platform was chosen and is taken to need a display; matching is by
    // prefix, so "xcb" and "wayland-egl" need one, "offscreen" does not.
    return platform.empty() || platform.starts_with("xcb") || platform.starts_with("wayland");
}

// The main dialog as batch mode needs it without a window: the directory field's text.
class FieldOnly final : public ListMainView {
public:
    std::string InstallDirText() const override { return text_; }
    void SetInstallDirText(const std::string& text) override { text_ = text; }
    // Only an interactive run leads to the viewer (WhatFollowsRun), and batch mode never asks for
    // the picker, so both do nothing here.
    void ShowListViewer(const std::string&, const std::string&) override {}
    std::optional<std::string> RunDirectoryPicker(const std::string&) override {
        return std::nullopt;
    }

private:
    // Holds the directory OnInitDialog proposes until WriteVersionList reads it back.
    std::string text_;
};

}  // namespace

std::optional<std::string> InformationText(std::string_view argumentsText) {
    // With no blank, find gives npos and the whole text is the word: "--help x" gives "--help",
    // "--helpx" and " --help" match nothing.
    const std::string_view word = argumentsText.substr(0, argumentsText.find(' '));
    if (word == "--help") {
        return std::string(kUsage);
    }
    if (word == "--version") {
        // For example "pelkor <version> <build tag>" and a newline.
        return std::string(kProgram) + " " + std::string(versionlist::kProgramVersion) + " " +
               std::string(versionlist::kBuildTag) + "\n";
    }
    return std::nullopt;
}

bool DisplayAvailable(int argc, const char* const* argv) {
    std::string_view platform;
    // The variable is read first so that a -platform option overrides it.
    if (const char* variable = std::getenv("QT_QPA_PLATFORM"); variable != nullptr) {
        platform = variable;
    }
    // Qt takes the last -platform option given.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) {
            platform = argv[i + 1];
        }
    }
    // QT_QPA_PLATFORM=offscreen with no display variable gives true; nothing chosen and neither
    // DISPLAY nor WAYLAND_DISPLAY set gives false.
    return !NeedsDisplay(platform) || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

void StderrMessages::ShowMessage(std::string_view text) {
    platform::WriteText(platform::StandardStream::kError, cli::MessageLine(kProgram, text));
}

bool NoDisplayEditor::StartEditor(const std::string& path) {
    platform::WriteText(platform::StandardStream::kError,
                        cli::MessageLine(kProgram, "no display: the list is written to " + path +
                                                       "; the editor is not started"));
    // False because no editor started; ListMain drops the result either way.
    return false;
}

int RunBatchWithoutDisplay(platform::MessagePresenter& presenter,
                           platform::EditorLauncher& editor) {
    FieldOnly field;
    ListMain main(field, presenter, editor, platform::SystemFileSystem());
    // Proposes the install directory into field, then takes the batch path at once; OnInitDialog's
    // false (end the program) is dropped, since the exit status is 0 whatever the run's outcome.
    main.OnInitDialog(kBatchSwitch);
    return 0;
}

}  // namespace shell
