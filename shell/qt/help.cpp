// The Qt program's help: where its page is installed, F1 on a dialog, and the desktop's browser.
#include "shell/qt/help.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QShortcut>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QWidget>
#include <cerrno>

// The help page's path relative to the directory of the executable; the build passes the one
// that matches its install layout.
#ifndef PELKOR_HELP_FROM_BINDIR
#define PELKOR_HELP_FROM_BINDIR "../share/pelkor/help/pelkor.html"
#endif

namespace shell {
namespace {

class DesktopBrowser final : public HelpBrowser {
public:
    bool OpenPage(const HelpPage& page, std::function<void()> failedLater) override {
        const std::string file = QFile::encodeName(HelpFileToOpen(page)).toStdString();
        return StartWatched({"xdg-open", file}, [failedLater](int status) {
            if (status != 0) {
                failedLater();
            }
        });
    }
};

extern "C" char** environ;

}  // namespace

QString HelpFileToOpen(const HelpPage& page) {
    const QFileInfo file(QFile::decodeName(page.file.c_str()));
    if (!page.anchor.empty()) {
        const QFileInfo topic(
            file.dir(),
            QString::fromLatin1(page.anchor.data(), static_cast<qsizetype>(page.anchor.size())) +
                QStringLiteral(".html"));
        if (topic.isFile()) {
            return topic.absoluteFilePath();
        }
    }
    return file.absoluteFilePath();
}

bool StartWatched(const std::vector<std::string>& argv, std::function<void(int)> ended) {
    if (argv.empty()) {
        return false;
    }
    const QString found = QStandardPaths::findExecutable(QFile::decodeName(argv.front().c_str()));
    if (found.isEmpty()) {
        return false;
    }
    // Everything the children need is made before fork: between fork and exec a process
    // with threads may only call what is safe in a signal handler.
    const std::string program = QFile::encodeName(found).toStdString();
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    int status[2];
    if (::pipe2(status, O_CLOEXEC) != 0) {
        return false;
    }
    // The middle child ends at once, so the watcher becomes init's child and no one here
    // waits for it; the watcher starts the program, waits for it, and writes its status.
    const pid_t middle = ::fork();
    if (middle < 0) {
        ::close(status[0]);
        ::close(status[1]);
        return false;
    }
    if (middle == 0) {
        ::setsid();
        const pid_t watcher = ::fork();
        if (watcher != 0) {
            ::_exit(watcher < 0 ? 1 : 0);
        }
        ::close(status[0]);
        const pid_t child = ::fork();
        if (child == 0) {
            ::execve(program.c_str(), args.data(), environ);
            ::_exit(127);
        }
        int wait = 0;
        while (child > 0 && ::waitpid(child, &wait, 0) < 0 && errno == EINTR) {
        }
        const unsigned char code = child < 0         ? 127
                                   : WIFEXITED(wait) ? WEXITSTATUS(wait)
                                                     : 128 + WTERMSIG(wait);
        // Once this program has ended nobody reads; the write then fails, which is fine.
        [[maybe_unused]] const auto written = ::write(status[1], &code, 1);
        ::_exit(0);
    }
    ::close(status[1]);
    int middleStatus = 0;
    while (::waitpid(middle, &middleStatus, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(middleStatus) || WEXITSTATUS(middleStatus) != 0) {
        ::close(status[0]);
        return false;
    }
    auto* notifier =
        new QSocketNotifier(status[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                     [notifier, ended = std::move(ended)] {
                         notifier->setEnabled(false);
                         const int fd = static_cast<int>(notifier->socket());
                         unsigned char code = 0;
                         ssize_t got;
                         while ((got = ::read(fd, &code, 1)) < 0 && errno == EINTR) {
                         }
                         ::close(fd);
                         notifier->deleteLater();
                         // A watcher that ended without a word lost the program's status.
                         ended(got == 1 ? code : 127);
                     });
    return true;
}

HelpBrowser& DesktopHelpBrowser() {
    static DesktopBrowser browser;
    return browser;
}

QString InstalledHelpFile() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                           QStringLiteral(PELKOR_HELP_FROM_BINDIR));
}

void InstallHelpKey(const Help& help, QWidget& dialog, int templateNumber) {
    // A plain F1 only: Shift+F1 and the others are different key sequences.
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), &dialog);
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, &dialog,
                     [&help, templateNumber] { help.Open(kHelpTopicBase + templateNumber); });
}

}  // namespace shell
