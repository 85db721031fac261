// The program's help, whichever toolkit shows it: the page handed to a browser at a topic.
#include "shell/help.hpp"

#include "platform/dir_search.hpp"

namespace shell {

Help::Help(std::string file, HelpBrowser& browser, platform::MessagePresenter& presenter)
    : file_(std::move(file)), browser_(browser), presenter_(presenter) {}

bool Help::Open(int topic) const {
    platform::MessagePresenter& presenter = presenter_;
    const auto failed = [&presenter] { presenter.ShowMessage(kHelpLaunchFailed); };
    if (!platform::IsRegularFile(file_) ||
        !browser_.OpenPage(
            HelpPage{file_, std::string(HelpTopicAnchor(topic)), HelpTopicUrl(file_, topic)},
            failed)) {
        failed();
        return false;
    }
    return true;
}

}  // namespace shell
