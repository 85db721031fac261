// At a scale factor of 2 on a 1366 by 768 screen, the viewer's whole window, the frame a real
// window manager (openbox) draws around it included, lies within the screen. Runs on the xcb
// platform under a virtual X server, with openbox started by the test.
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

#include "shell/qt/list_viewer.hpp"
#include "shell/qt/main_dialog.hpp"
#include "shell_test_support.hpp"
#include "support/temp_tree.hpp"

using testing_support::RecordingPresenter;

class FrameFitTest : public QObject {
    Q_OBJECT

private:
    QProcess windowManager_;
    QTemporaryDir scratch_;
    QString suite_;

    static bool Framed(const QWidget* window) {
        return window->windowHandle() != nullptr &&
               !window->windowHandle()->frameMargins().isNull();
    }

private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
            QSKIP("needs an X server, and xvfb-run was not found when the build was configured");
        }
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (openbox.isEmpty()) {
            QSKIP("needs the openbox window manager (scripts/install-deps.sh installs it)");
        }
        QVERIFY(scratch_.isValid());
        suite_ = scratch_.filePath(QStringLiteral("suite"));
        QVERIFY(CopyTree(QStringLiteral(PELKOR_DEMO_SUITE), suite_));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), scratch_.path());  // no one's own openbox settings
        windowManager_.setProcessEnvironment(env);
        windowManager_.start(openbox, {QStringLiteral("--sm-disable")});
        QVERIFY(windowManager_.waitForStarted());
        // The window manager is there once it frames a window.
        QWidget probe;
        probe.show();
        QVERIFY(QTest::qWaitFor([&] { return Framed(&probe); }, 10000));
        QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0);
    }

    void cleanupTestCase() {
        if (windowManager_.state() != QProcess::NotRunning) {
            windowManager_.terminate();
            windowManager_.waitForFinished(5000);
        }
    }

    void viewerWithItsFrameFitsTheScreen() {
        RecordingPresenter presenter;
        RecordingEditor editor;
        shell::CListMainDlg main("", {.presenter = &presenter, .editor = &editor});
        main.OnInitDialog();
        shell::PlaceDialog(main, nullptr);
        main.show();
        QVERIFY(QTest::qWaitFor([&] { return Framed(&main); }, 10000));
        main.InstallDirField()->setText(suite_);
        QRect frame;
        QRect area;
        bool framed = false;
        ModalDriver driver;
        driver.Then([&](QWidget* viewer) {
            // The window manager frames the viewer once it is mapped; the dialog then has a
            // moment to fit itself again.
            framed = QTest::qWaitFor([&] { return Framed(viewer); }, 10000);
            QTest::qWait(500);
            frame = viewer->frameGeometry();
            area = viewer->screen()->availableGeometry();
            viewer->close();
        });
        driver.Start(20000);
        main.ShowButton()->click();
        QVERIFY(driver.Done());
        QVERIFY(framed);
        QVERIFY(presenter.messages.empty());
        QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                                                      .arg(frame.x())
                                                      .arg(frame.y())
                                                      .arg(frame.width())
                                                      .arg(frame.height())
                                                      .arg(area.width())
                                                      .arg(area.height())));
    }
};

QTEST_MAIN(FrameFitTest)
#include "frame_fit_test.moc"
