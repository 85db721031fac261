// pelkor: the desktop program that writes and shows the KOMA-R version list.
#include <QApplication>

#include "platform/console.hpp"
#include "shell/batch_switch.hpp"
#include "shell/console_batch.hpp"
#include "shell/qt/list_app.hpp"

int main(int argc, char** argv) {
    // The switches are judged on the command line as given, before Qt takes its options.
    std::string arguments = shell::ArgumentsText(argc, argv);
    if (const std::optional<std::string> text = shell::InformationText(arguments)) {
        return platform::WriteText(platform::StandardStream::kOutput, *text) ? 0 : 2;
    }
    // Without a display Qt could not start at all; batch mode writes the list all the same.
    if (shell::IsBatchSwitch(arguments) && !shell::DisplayAvailable(argc, argv)) {
        shell::StderrMessages messages;
        shell::NoDisplayEditor editor;
        return shell::RunBatchWithoutDisplay(messages, editor);
    }
    QApplication application(argc, argv);
#ifdef PELKOR_APP_ID
    // The desktop matches the program's windows to its installed desktop entry by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(PELKOR_APP_ID));
#endif
    shell::CListApp app(std::move(arguments));
    return app.InitInstance();
}
