// The program's help: a Japanese HTML page installed with the program, shown in a browser.
#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/message_presenter.hpp"
#include "shell/help_topic.hpp"

class QWidget;

namespace shell {

// Hands the help page's URL to a browser; tests put a recorder in its place.
class HelpBrowser {
public:
    virtual ~HelpBrowser() = default;
    // False when the URL could not be handed over. Where that is known only later (the
    // program that opens it fails after it started), failedLater is called then, on the
    // user-interface thread.
    virtual bool OpenUrl(const QUrl& url, std::function<void()> failedLater) = 0;
};

// The desktop's browser, through xdg-open. xdg-open drops the anchor of a file URL, so a
// topic's own page (the anchor's name with ".html", beside the page) is handed in its place
// where there is one. xdg-open's failure (no program for HTML, none that started) counts.
HelpBrowser& DesktopHelpBrowser();

// The file xdg-open is given for a help URL: the topic's own page beside the help page where
// there is one, else the help page itself.
QString HelpFileToOpen(const QUrl& url);

// Starts argv (argv[0] looked up in PATH) in a session of its own, never waited for, and
// calls ended with its exit status (128 plus the signal that ended it) on the user-interface
// thread once it has ended; nothing is called if the program outlives this one. False when
// the program is not found or no process could be made.
bool StartWatched(const std::vector<std::string>& argv, std::function<void(int)> ended);

// The help page as installed: in the data directory that belongs to the directory of the
// executable (bin/../share/pelkor/help), in the install tree and in the build tree alike.
QString InstalledHelpFile();

// The anchor of a topic in the help page; empty for a topic the page does not have.
QString HelpAnchor(int topic);

// The help page's URL, at the topic's anchor.
QUrl HelpTopicUrl(const QString& helpFile, int topic);

// The help of the program: its page, opened at a topic through a browser, with failures
// shown through a presenter.
class Help {
public:
    Help(QString file, HelpBrowser& browser, platform::MessagePresenter& presenter);

    // Opens the page at topic. When the page is missing or the browser cannot be started,
    // at once or later, shows kHelpLaunchFailed (the presenter must outlive what was started).
    // True when the page was handed to the browser.
    bool Open(int topic) const;

    // Makes F1, with neither Shift, Ctrl nor Alt, open the topic of dialog's template while
    // dialog is the active window. The help must outlive the dialog.
    void InstallKey(QWidget& dialog, int templateNumber) const;

private:
    QString file_;
    HelpBrowser& browser_;
    platform::MessagePresenter& presenter_;
};

}  // namespace shell
