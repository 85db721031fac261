// The help page: where it is installed, its topics, and handing it to the desktop's browser.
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
    bool OpenUrl(const QUrl& url, std::function<void()> failedLater) override {
        const std::string file = QFile::encodeName(HelpFileToOpen(url)).toStdString();
        return StartWatched({"xdg-open", file}, [failedLater](int status) {
            if (status != 0) {
                failedLater();
            }
        });
    }
};

extern "C" char** environ;

}  // namespace

QString HelpFileToOpen(const QUrl& url) {
    const QFileInfo page(url.toLocalFile());
    if (url.hasFragment()) {
        const QFileInfo topic(page.dir(), url.fragment() + QStringLiteral(".html"));
        if (topic.isFile()) {
            return topic.absoluteFilePath();
        }
    }
    return page.absoluteFilePath();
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

QString HelpAnchor(int topic) {
    const std::string_view anchor = HelpTopicAnchor(topic);
    return QString::fromLatin1(anchor.data(), static_cast<qsizetype>(anchor.size()));
}

QUrl HelpTopicUrl(const QString& helpFile, int topic) {
    QUrl url = QUrl::fromLocalFile(QFileInfo(helpFile).absoluteFilePath());
    if (const QString anchor = HelpAnchor(topic); !anchor.isEmpty()) {
        url.setFragment(anchor);
    }
    return url;
}

Help::Help(QString file, HelpBrowser& browser, platform::MessagePresenter& presenter)
    : file_(std::move(file)), browser_(browser), presenter_(presenter) {}

bool Help::Open(int topic) const {
    platform::MessagePresenter& presenter = presenter_;
    const auto failed = [&presenter] { presenter.ShowMessage(kHelpLaunchFailed); };
    if (!QFileInfo(file_).isFile() || !browser_.OpenUrl(HelpTopicUrl(file_, topic), failed)) {
        failed();
        return false;
    }
    return true;
}

void Help::InstallKey(QWidget& dialog, int templateNumber) const {
    // A plain F1 only: Shift+F1 and the others are different key sequences.
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), &dialog);
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, &dialog,
                     [this, templateNumber] { Open(kHelpTopicBase + templateNumber); });
}

}  // namespace shell
