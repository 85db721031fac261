// The Windows program's help: its page, installed beside the program, and the system's browser.
#pragma once

#include <string>
#include <string_view>

#include "shell/help.hpp"

namespace shell {

// The system's browser. A file URL given to the shell goes through the .html association,
// which drops the anchor; the browser registered for http URLs is given the URL itself, anchor
// and all. Without one, the page is opened through its association, at its top.
HelpBrowser& SystemHelpBrowser();

// The command line that starts a browser on url, from the command the system registers for
// it ("...\browser.exe" -osint -url "%1"): %1 and %L become the URL, %* and the other
// arguments nothing, %% a percent sign; a command without a place for the URL gets it
// appended, quoted.
std::wstring BrowserCommandLine(std::wstring_view registered, std::wstring_view url);

// The help page beside the running executable.
std::string InstalledHelpFile();

}  // namespace shell
