// The application object: sets up the look every dialog shares and runs the main dialog.
#pragma once

#include <string>

#include "shell/dialog_services.hpp"

namespace shell {

// Loads Qt's own Japanese texts (context menus, standard buttons) into the application, whatever
// the system's locale, since the program's own texts are Japanese. False when Qt's catalogue
// is not installed; Qt's texts then stay English.
bool LoadQtJapanese();

// What every window of the program shares, set on the application: Qt's Japanese texts, the
// dialog font for message boxes and menus too, the program icon.
void SetUpApplication();

class CListApp {
public:
    // The services given replace the main dialog's own (see CListMainDlg).
    explicit CListApp(std::string argumentsText, const GivenServices& given = {})
        : argumentsText_(std::move(argumentsText)), given_(given) {}

    // Runs the main dialog until it closes (in batch mode: the batch run) and returns the
    // process's exit code, 0 in every case.
    int InitInstance();

private:
    std::string argumentsText_;
    GivenServices given_;
};

}  // namespace shell
