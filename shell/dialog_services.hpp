// The outside services the main dialog works with, resolved once: those a caller gives (a test's
// recorders), the program's own for the rest.
#pragma once

#include "platform/editor.hpp"
#include "platform/files.hpp"
#include "platform/message_presenter.hpp"
#include "shell/help.hpp"

namespace shell {

// What the dialogs show messages through, start the editor with, write and read the list
// through, and open the help with.
struct DialogServices {
    platform::MessagePresenter& presenter;
    platform::EditorLauncher& editor;
    platform::FileSystem& fileSystem;
    HelpBrowser& helpBrowser;
};

// Services given in place of the program's own; null leaves the program's.
struct GivenServices {
    platform::MessagePresenter* presenter = nullptr;
    platform::EditorLauncher* editor = nullptr;
    platform::FileSystem* fileSystem = nullptr;
    HelpBrowser* helpBrowser = nullptr;
};

// Each service given, else the program's own.
inline DialogServices ResolveServices(const GivenServices& given, const DialogServices& own) {
    return DialogServices{
        given.presenter != nullptr ? *given.presenter : own.presenter,
        given.editor != nullptr ? *given.editor : own.editor,
        given.fileSystem != nullptr ? *given.fileSystem : own.fileSystem,
        given.helpBrowser != nullptr ? *given.helpBrowser : own.helpBrowser,
    };
}

}  // namespace shell
