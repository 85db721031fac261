// The Qt program's help: where its page is installed, F1 on a dialog, and the desktop's browser.
#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "shell/help.hpp"

class QWidget;

namespace shell {

// The desktop's browser, through xdg-open. xdg-open drops the anchor of a file URL, so a
// topic's own page (the anchor's name with ".html", beside the page) is handed in its place
// where there is one. xdg-open's failure (no program for HTML, none that started) counts.
HelpBrowser& DesktopHelpBrowser();

// The file xdg-open is given for a help page: the topic's own page beside the page where there
// is one, else the page itself.
QString HelpFileToOpen(const HelpPage& page);

// Starts argv (argv[0] looked up in PATH) in a session of its own, never waited for, and
// calls ended with its exit status (128 plus the signal that ended it) on the user-interface
// thread once it has ended; nothing is called if the program outlives this one. False when
// the program is not found or no process could be made.
bool StartWatched(const std::vector<std::string>& argv, std::function<void(int)> ended);

// The help page as installed: in the data directory that belongs to the directory of the
// executable (bin/../share/pelkor/help), in the install tree and in the build tree alike.
QString InstalledHelpFile();

// Makes F1, with neither Shift, Ctrl nor Alt, open the topic of dialog's template while
// dialog is the active window. help must outlive the dialog.
void InstallHelpKey(const Help& help, QWidget& dialog, int templateNumber);

}  // namespace shell
