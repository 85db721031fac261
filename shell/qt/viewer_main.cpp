// pelkor-viewer: the list viewer as a program of its own, which batch mode opens the list in.
#include <QApplication>
#include <string>

#include "platform/console.hpp"
#include "shell/qt/list_app.hpp"
#include "shell/qt/list_viewer.hpp"
#include "shell/qt/message_box_presenter.hpp"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // Qt has taken its own options out of argv; what is left is the list's path.
    if (argc != 2) {
        platform::WriteText(platform::StandardStream::kError,
                            "Usage: pelkor-viewer LIST_FILE\n"
                            "Show a version list as pelkor shows it after 表示.\n");
        return 2;
    }
    shell::SetUpApplication();
    shell::MessageBoxPresenter messages;
    // The path's bytes are the file system's, whatever the locale makes of them.
    shell::CListViewDlg viewer(std::string(argv[1]), messages);
    viewer.DoModal();
    return 0;
}
