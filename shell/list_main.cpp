// What the main dialog does, whichever toolkit draws it.
#include "shell/list_main.hpp"

#include "platform/paths.hpp"
#include "shell/batch_switch.hpp"
#include "versionlist/failure.hpp"
#include "versionlist/install_dir.hpp"
#include "versionlist/message_sink.hpp"
#include "versionlist/messages.hpp"
#include "versionlist/version_list.hpp"

namespace shell {

std::string BrowseStartText(std::string fieldText) {
    // "" becomes the separator alone, "C:\x" becomes "C:\x\" and "C:\x\" stays as it is.
    if (fieldText.empty() || !platform::IsPathSeparator(fieldText.back())) {
        fieldText.push_back(platform::kPathSeparator);
    }
    return fieldText;
}

versionlist::RunResult RunWithMessages(std::string_view fieldText,
                                       platform::MessagePresenter& presenter,
                                       platform::FileSystem& fileSystem) {
    versionlist::MessageSink messages(presenter);
    versionlist::ListOptions options;
    // Where the install directory refuses the list, it is written here and the result is marked
    // listElsewhere.
    options.fallbackDir = platform::DocumentsDirectory();
    return versionlist::WriteVersionList(fieldText, messages, fileSystem, options);
}

AfterRun WhatFollowsRun(versionlist::RunOutcome outcome, bool batchMode) {
    // Every outcome but kFound, nothing found included, ends here: the run has already shown its
    // message.
    if (outcome != versionlist::RunOutcome::kFound) {
        return AfterRun::kNothing;
    }
    return batchMode ? AfterRun::kEditor : AfterRun::kViewer;
}

std::string ElsewhereInstruction(const std::string& listPath) {
    std::size_t end = listPath.size();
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

bool StartEditorOnList(platform::EditorLauncher& editor, const std::string& listPath) {
    return editor.StartEditor(platform::AbsolutePath(listPath));
}

ListMain::ListMain(ListMainView& view, platform::MessagePresenter& presenter,
                   platform::EditorLauncher& editor, platform::FileSystem& fileSystem)
    : view_(view), presenter_(presenter), editor_(editor), fileSystem_(fileSystem) {}

bool ListMain::OnInitDialog(std::string_view argumentsText) {
    // The proposal is set before the switch test so that a batch run writes the list for the
    // proposed directory.
    view_.SetInstallDirText(versionlist::FindInstallDir());
    if (!IsBatchSwitch(argumentsText)) {
        return true;
    }
    // Set before WriteVersionList, since WhatFollowsRun reads it to choose the editor over the
    // viewer.
    BatchMode = true;
    WriteVersionList();
    return false;
}

void ListMain::WriteVersionList() {
    const versionlist::RunResult run =
        RunWithMessages(view_.InstallDirText(), presenter_, fileSystem_);
    switch (WhatFollowsRun(run.outcome, BatchMode)) {
        case AfterRun::kEditor:
            if (run.listElsewhere) {
                // Shown before the editor starts, so the user learns where the list went before
                // the editor opens it.
                presenter_.ShowMessage(ElsewhereMessage(run.listPath));
            }
            StartEditorOnList(editor_, run.listPath);  // its result does not matter
            break;
        case AfterRun::kViewer:
            view_.ShowListViewer(run.listPath,
                                 run.listElsewhere ? ElsewhereInstruction(run.listPath) : "");
            break;
        case AfterRun::kNothing:
            break;
    }
}

void ListMain::OnBrowse() {
    // The same text serves as the picker's label and the directory it starts in.
    const std::string start = BrowseStartText(view_.InstallDirText());
    // A directory that cannot be entered leaves the picker where the process already is.
    platform::ChangeDirectory(start);
    if (const std::optional<std::string> selected = view_.RunDirectoryPicker(start)) {
        // A cancelled picker leaves the field as it was.
        view_.SetInstallDirText(*selected);
    }
}

}  // namespace shell
