// The editor batch mode opens the list in: $PELKOR_EDITOR, else the program's own list viewer.
#include "shell/qt/list_editor.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdlib>

#include "platform/paths.hpp"
#include "platform/posix/editor.hpp"

// The list viewer's path relative to the directory of the executable; the build passes the
// one that matches its install layout.
#ifndef PELKOR_VIEWER_FROM_BINDIR
#define PELKOR_VIEWER_FROM_BINDIR "../libexec/pelkor/pelkor-viewer"
#endif

namespace shell {
namespace {

class DesktopEditor final : public platform::EditorLauncher {
public:
    bool StartEditor(const std::string& path) override {
        const char* variable = std::getenv("PELKOR_EDITOR");
        return platform::StartDetached(ListEditorCommand(variable != nullptr ? variable : "",
                                                         InstalledListViewer(),
                                                         platform::AbsolutePath(path)));
    }
};

}  // namespace

QString InstalledListViewer() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                           QStringLiteral(PELKOR_VIEWER_FROM_BINDIR));
}

std::vector<std::string> ListEditorCommand(std::string_view editorVariable, const QString& viewer,
                                           const std::string& absolutePath) {
    const QFileInfo program(viewer);
    if (platform::SplitCommandWords(editorVariable).empty() && program.isFile() &&
        program.isExecutable()) {
        return {QFile::encodeName(program.absoluteFilePath()).toStdString(), absolutePath};
    }
    return platform::EditorCommand(editorVariable, absolutePath);
}

platform::EditorLauncher& DesktopEditorLauncher() {
    static DesktopEditor editor;
    return editor;
}

}  // namespace shell
