// What pelkor does without a window: --help and --version, and batch mode where no display is.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/editor.hpp"
#include "platform/message_presenter.hpp"

namespace shell {

// The text --help or --version prints when it is the first word of the arguments text (the
// word ends at the first blank only, as for the batch switch); nothing for any other word.
std::optional<std::string> InformationText(std::string_view argumentsText);

// True when a window can be shown: a display is named (DISPLAY or WAYLAND_DISPLAY), or a Qt
// platform that needs none was chosen (QT_QPA_PLATFORM, or the -platform option in args).
bool DisplayAvailable(int argc, const char* const* argv);

// Messages as lines on stderr, "pelkor: <message>".
class StderrMessages final : public platform::MessagePresenter {
public:
    void ShowMessage(std::string_view text) override;
};

// In place of the editor where no window can be shown: says on stderr where the list is and
// that no editor is started.
class NoDisplayEditor final : public platform::EditorLauncher {
public:
    bool StartEditor(const std::string& path) override;
};

// Batch mode without a display: the list written for the proposed install directory, the
// messages on stderr, no editor. Returns the exit status, 0 as in every batch run.
int RunBatchWithoutDisplay(platform::MessagePresenter& presenter, platform::EditorLauncher& editor);

}  // namespace shell
