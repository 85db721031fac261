// F1 help: the topic of the dialog in front, the page installed with the program, failures.
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <string>
#include <string_view>
#include <vector>

#include "resources/resource.hpp"
#include "shell/qt/about_box.hpp"
#include "shell/qt/help.hpp"
#include "shell/qt/main_dialog.hpp"
#include "shell_test_support.hpp"
#include "support/temp_tree.hpp"

using testing_support::RecordingPresenter;
using testing_support::ScopedEnv;

namespace {

// Records each page instead of starting a browser; works tells whether it "started".
class RecordingBrowser final : public shell::HelpBrowser {
public:
    bool OpenPage(const shell::HelpPage& page, std::function<void()>) override {
        opened.push_back(page);
        return works;
    }
    std::vector<shell::HelpPage> opened;
    bool works = true;
};

// The anchor of a topic in the help page; empty for a topic the page does not have.
QString TopicAnchor(int topic) {
    const std::string_view anchor = shell::HelpTopicAnchor(topic);
    return QString::fromLatin1(anchor.data(), static_cast<qsizetype>(anchor.size()));
}

// A path as the file system's bytes.
std::string Bytes(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// F1 belongs to the window that has the keyboard, as the one a person looks at does: makes
// window the active one and waits until the application agrees.
bool Activate(QWidget* window) {
    return QTest::qWaitFor([window] {
        if (QApplication::activeWindow() != window) {
            window->activateWindow();
        }
        return QApplication::activeWindow() == window;
    });
}

}  // namespace

class HelpTest : public QObject {
    Q_OBJECT

private slots:
    void everyDialogTopicHasItsSectionInThePage() {
        const QByteArray page = ReadAll(QStringLiteral(PELKOR_HELP_SOURCE));
        QVERIFY(!page.isEmpty());
        for (int dialog : {IDD_MAIN, IDD_ABOUTBOX}) {
            const QString anchor = TopicAnchor(shell::kHelpTopicBase + dialog);
            QVERIFY2(!anchor.isEmpty(), qPrintable(QString::number(dialog)));
            QVERIFY2(page.contains(("id=\"" + anchor + "\"").toUtf8()), qPrintable(anchor));
        }
        QVERIFY(TopicAnchor(shell::kHelpTopicBase + IDD_LISTVIEW).isEmpty());
    }

    void buildTreeHoldsThePageWhereTheProgramLooks() {
        const QString installed = shell::InstalledHelpFile();
        QVERIFY2(QFileInfo(installed).isFile(), qPrintable(installed));
        QCOMPARE(ReadAll(installed), ReadAll(QStringLiteral(PELKOR_HELP_SOURCE)));
    }

    void f1OpensTheTopicOfTheDialogInFront_data() {
        QTest::addColumn<bool>("about");     // the About box in front, else the main dialog
        QTest::addColumn<QString>("focus");  // the control that has the focus
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("browserWorks");
        QTest::addColumn<QString>("fragment");  // empty: the browser is not asked
        const QString main = QStringLiteral("main-dialog");
        const QString about = QStringLiteral("about-box");
        const int none = Qt::NoModifier;
        QTest::newRow("main dialog, field") << false << "IDC_INSTALL_DIR" << none << true << main;
        QTest::newRow("main dialog, Browse") << false << "IDC_BROWSE" << none << true << main;
        QTest::newRow("Shift on the main dialog")
            << false << "IDC_BROWSE" << int(Qt::ShiftModifier) << true << QString();
        QTest::newRow("Ctrl on the main dialog")
            << false << "IDC_INSTALL_DIR" << int(Qt::ControlModifier) << true << QString();
        QTest::newRow("About box") << true << "IDOK" << none << true << about;
        QTest::newRow("Ctrl on the About box")
            << true << "IDOK" << int(Qt::ControlModifier) << true << QString();
        QTest::newRow("Alt on the About box")
            << true << "IDOK" << int(Qt::AltModifier) << true << QString();
        QTest::newRow("browser fails, main dialog")
            << false << "IDC_BROWSE" << none << false << main;
        QTest::newRow("browser fails, About box") << true << "IDOK" << none << false << about;
    }

    void f1OpensTheTopicOfTheDialogInFront() {
        QFETCH(bool, about);
        QFETCH(QString, focus);
        QFETCH(int, modifiers);
        QFETCH(bool, browserWorks);
        QFETCH(QString, fragment);
        RecordingPresenter presenter;
        RecordingBrowser browser;
        browser.works = browserWorks;
        shell::CListMainDlg main("", {.presenter = &presenter, .helpBrowser = &browser});
        main.show();
        QVERIFY(Activate(&main));
        auto pressF1 = [&](QWidget* dialog) {
            auto* control = dialog->findChild<QWidget*>(focus);
            QVERIFY2(control != nullptr, qPrintable(focus));
            control->setFocus();
            QTest::keyClick(control, Qt::Key_F1, Qt::KeyboardModifiers(modifiers));
        };
        if (about) {
            ModalDriver driver;
            driver.Then([&](QWidget* box) {
                QVERIFY(qobject_cast<shell::CAboutDlg*>(box) != nullptr);
                QVERIFY(Activate(box));
                pressF1(box);
                box->close();
            });
            driver.Start();
            main.OnSysCommand(IDM_ABOUTBOX);
            QVERIFY(driver.Done());
        } else {
            pressF1(&main);
        }
        if (fragment.isEmpty()) {
            QVERIFY(browser.opened.empty());
            QVERIFY(presenter.messages.empty());
            return;
        }
        QCOMPARE(browser.opened.size(), std::size_t{1});
        const shell::HelpPage& page = browser.opened[0];
        QCOMPARE(page.file, Bytes(shell::InstalledHelpFile()));
        QCOMPARE(QString::fromStdString(page.anchor), fragment);
        QCOMPARE(page.url, shell::FileUrl(page.file) + "#" + fragment.toStdString());
        QCOMPARE(presenter.messages, browserWorks
                                         ? std::vector<std::string>{}
                                         : std::vector<std::string>{"ﾍﾙﾌﾟの起動に失敗しました。"});
    }

    // xdg-open drops a file URL's anchor: each topic has a page of its own beside the page,
    // holding the topic's section, in the build tree as where it is installed.
    void everyTopicHasItsOwnPageBesideThePage() {
        const QDir dir = QFileInfo(shell::InstalledHelpFile()).dir();
        for (int dialog : {IDD_MAIN, IDD_ABOUTBOX}) {
            const QString anchor = TopicAnchor(shell::kHelpTopicBase + dialog);
            const QByteArray topic = ReadAll(dir.filePath(anchor + ".html"));
            QVERIFY2(topic.contains(("<section id=\"" + anchor + "\">").toUtf8()),
                     qPrintable(anchor));
            QVERIFY(topic.contains("<meta charset=\"utf-8\">"));
            QVERIFY(topic.contains("</html>"));
        }
    }

    // The desktop's browser is reached through xdg-open, here a stand-in on PATH: it gets the
    // topic's own page, and its failure (as when it finds no browser) shows the message,
    // as does its absence.
    void desktopBrowserThroughXdgOpen_data() {
        QTest::addColumn<int>("exitStatus");  // of the stand-in; -1: there is none
        QTest::addColumn<bool>("fails");
        QTest::newRow("opened") << 0 << false;
        QTest::newRow("no browser found") << 3 << true;
        QTest::newRow("no xdg-open") << -1 << true;
    }

    void desktopBrowserThroughXdgOpen() {
        QFETCH(int, exitStatus);
        QFETCH(bool, fails);
        QTemporaryDir scratch;
        const QString record = scratch.filePath(QStringLiteral("args"));
        if (exitStatus >= 0) {
            QFile script(scratch.filePath(QStringLiteral("xdg-open")));
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record.toUtf8() + "'\nexit " +
                         QByteArray::number(exitStatus) + "\n");
            script.close();
            QFile::setPermissions(script.fileName(), QFile::ReadOwner | QFile::ExeOwner);
        }
        ScopedEnv path("PATH", scratch.path().toUtf8().constData());
        RecordingPresenter presenter;
        const shell::Help help(Bytes(shell::InstalledHelpFile()), shell::DesktopHelpBrowser(),
                               presenter);
        const int topic = shell::kHelpTopicBase + IDD_ABOUTBOX;
        QCOMPARE(help.Open(topic), exitStatus >= 0);
        const std::vector<std::string> failed{"ﾍﾙﾌﾟの起動に失敗しました。"};
        if (fails) {
            QTRY_COMPARE_WITH_TIMEOUT(presenter.messages, failed, 10000);
        } else {
            // The stand-in has ended once its record is there; its status follows at once.
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(record), 10000);
            QTest::qWait(200);
            QVERIFY(presenter.messages.empty());
        }
        if (exitStatus >= 0) {
            const QString page =
                QFileInfo(shell::InstalledHelpFile()).dir().filePath(TopicAnchor(topic) + ".html");
            QTRY_COMPARE_WITH_TIMEOUT(ReadAll(record), page.toUtf8() + "\n", 10000);
        }
    }

    void missingPageShowsTheMessageWithoutStartingTheBrowser() {
        QTemporaryDir scratch;
        RecordingPresenter presenter;
        RecordingBrowser browser;
        const shell::Help help(Bytes(scratch.filePath(QStringLiteral("pelkor.html"))), browser,
                               presenter);
        QVERIFY(!help.Open(shell::kHelpTopicBase + IDD_ABOUTBOX));
        QVERIFY(browser.opened.empty());
        QCOMPARE(presenter.messages, std::vector<std::string>{"ﾍﾙﾌﾟの起動に失敗しました。"});
    }
};

QTEST_MAIN(HelpTest)
#include "help_test.moc"
