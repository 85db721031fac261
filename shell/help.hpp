// The program's help, whichever toolkit shows it: the Japanese HTML page installed with the
// program, handed to a browser at the topic of the dialog in front.
#pragma once

#include <functional>
#include <string>

#include "platform/message_presenter.hpp"
#include "shell/help_topic.hpp"

namespace shell {

// What a browser is given of the help page at a topic.
struct HelpPage {
    std::string file;    // the page as installed, an absolute path
    std::string anchor;  // the topic's anchor; empty for a topic the page does not have
    std::string url;     // the page's file URL at that anchor
};

// Hands the help page to a browser; each program has the system's own, tests put a recorder in
// its place.
class HelpBrowser {
public:
    virtual ~HelpBrowser() = default;
    // False when the page could not be handed over. Where that is known only later (the program
    // that opens it fails after it started), failedLater is called then, on the user-interface
    // thread.
    virtual bool OpenPage(const HelpPage& page, std::function<void()> failedLater) = 0;
};

// The help of the program: its page, opened at a topic through a browser, with failures shown
// through a presenter.
class Help {
public:
    // file is the page as installed, an absolute path.
    Help(std::string file, HelpBrowser& browser, platform::MessagePresenter& presenter);

    // Opens the page at topic. When the page is missing or the browser cannot be started, at
    // once or later, shows kHelpLaunchFailed (the presenter must outlive what was started).
    // True when the page was handed to the browser.
    bool Open(int topic) const;

private:
    std::string file_;
    HelpBrowser& browser_;
    platform::MessagePresenter& presenter_;
};

}  // namespace shell
