// The application object: interactive start-up, and batch mode in-process and as a real
// pelkor process on the demo suite.
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <memory>
#include <string>

#include <signal.h>

#include <QDirIterator>

#include "shell/qt/list_app.hpp"
#include "shell/qt/list_editor.hpp"
#include "shell/qt/main_dialog.hpp"
#include "shell_test_support.hpp"
#include "support/list_rules.hpp"
#include "support/suite_files.hpp"
#include "support/temp_tree.hpp"
#include "versionlist/messages.hpp"

using testing_support::RecordingPresenter;
using testing_support::ScopedEnv;

namespace {

// Scans every top-level widget and returns true at the first visible one; the batch tests call it
// after InitInstance to show that batch mode left no window open.
bool AnyWindowVisible() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible()) {
            return true;
        }
    }
    return false;
}

// The environment of a session with no display at all: no X, no Wayland, no Qt platform.
QProcessEnvironment WithoutDisplay() {
    // Starts from the full current environment and removes only the three variables through which
    // Qt or a toolkit finds a display, so a child pelkor started with it has no display to use
    // while keeping WINDIR, PATH and the rest.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        env.remove(QString::fromLatin1(name));
    }
    return env;
}

// An editor stand-in that records its arguments into record, one a line.
bool WriteRecordingEditor(const QString& script, const QString& record) {
    // The script writes its arguments to "$0.tmp" and only then renames that file to record, so
    // the record appears whole in one step and a test polling for it never reads a half-written
    // list. Returns false if the script cannot be opened or made executable; the permissions are
    // owner-only.
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.tmp\"\nmv \"$0.tmp\" '" + record.toUtf8() +
               "'\n");
    file.close();
    return QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The processes running program (by its executable) with argument among their arguments.
QList<qint64> ProcessesOf(const QString& program, const QByteArray& argument) {
    // Each numeric directory under /proc is a process id; entries such as "self" fail the number
    // check and are skipped. A process matches when its exe link resolves to the same canonical
    // path as program and its NUL-separated cmdline holds argument as one whole word, so the
    // list's path inside a longer argument does not count.
    QList<qint64> found;
    const QString wanted = QFileInfo(program).canonicalFilePath();
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString dir = it.next();
        bool number = false;
        const qint64 pid = it.fileName().toLongLong(&number);
        if (!number || QFileInfo(dir + "/exe").canonicalFilePath() != wanted) {
            continue;
        }
        QFile cmdline(dir + "/cmdline");
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().split('\0').contains(argument)) {
            found.append(pid);
        }
    }
    return found;
}

}  // namespace

// QtTest runs the private slots in declaration order, initTestCase first; every test relies on the
// suite copy and the environment it sets up, and each test takes its own WINDIR directory from
// WindirFor.
class BatchModeTest : public QObject {
    Q_OBJECT

private:
    // Holds the suite copy, every windirN directory and the missing "no-config" path for the whole
    // run; it is removed with the test object.
    QTemporaryDir scratch_;
    // Left unmodified: tests that let the program write version.lis first copy it into their own
    // temporary directory.
    QString suite_;

    // A settings directory whose HOME names dir.
    QString WindirFor(const QString& dir) {
        // Shared across calls, so each call writes a fresh windir1, windir2, … and no test reads
        // settings left by another; on a failed write the result is an empty string.
        static int count = 0;
        const QString windir = scratch_.filePath(QStringLiteral("windir%1").arg(++count));
        return WriteSettings(windir, dir, QString()) ? windir : QString();
    }

private slots:
    // XDG_CONFIG_HOME is pointed at a directory that does not exist, so when WINDIR yields no
    // settings file the search cannot fall back on the real user's configuration; child processes
    // inherit it through systemEnvironment().
    void initTestCase() {
        QVERIFY(scratch_.isValid());
        suite_ = scratch_.filePath(QStringLiteral("suite"));
        QVERIFY(CopyTree(QStringLiteral(PELKOR_DEMO_SUITE), suite_));
        qputenv("XDG_CONFIG_HOME", scratch_.filePath(QStringLiteral("no-config")).toUtf8());
    }

    // The empty command line means interactive start. The driver is armed before InitInstance
    // because InitInstance returns only after the callback has clicked Exit; the field shows
    // suite_ because the settings in WINDIR name it as HOME.
    void interactiveStartShowsTheMainDialogWithTheProposal() {
        ScopedEnv windir("WINDIR", WindirFor(suite_).toUtf8().constData());
        RecordingPresenter presenter;
        RecordingEditor editor;
        QString field;
        bool focusOnBrowse = false;
        ModalDriver driver;
        driver.Then([&](QWidget* window) {
            auto* main = qobject_cast<shell::CListMainDlg*>(window);
            QVERIFY(main != nullptr);
            field = main->InstallDirField()->text();
            focusOnBrowse = main->focusWidget() == main->BrowseButton();
            main->ExitButton()->click();
        });
        driver.Start();
        shell::CListApp app("", {.presenter = &presenter, .editor = &editor});
        QCOMPARE(app.InitInstance(), 0);
        QVERIFY(driver.Done());
        QCOMPARE(field, suite_);
        QVERIFY(focusOnBrowse);
        QVERIFY(presenter.messages.empty());
        QVERIFY(editor.paths.empty());
    }

    // Qt's own texts (here the field's context menu) are Japanese like the program's, whatever
    // the locale the tests run in.
    void qtsOwnTextsAreJapanese() {
        // The locale is asserted to be C first, so Japanese menu texts can only come from the
        // program loading Japanese texts itself, not from the environment.
        QCOMPARE(QLocale::system().language(), QLocale::C);
        ScopedEnv windir("WINDIR", WindirFor(suite_).toUtf8().constData());
        RecordingPresenter presenter;
        QStringList texts;
        ModalDriver driver;
        driver.Then([&](QWidget* window) {
            auto* main = qobject_cast<shell::CListMainDlg*>(window);
            QVERIFY(main != nullptr);
            std::unique_ptr<QMenu> menu(main->InstallDirField()->createStandardContextMenu());
            for (const QAction* action : menu->actions()) {
                if (!action->isSeparator()) {
                    // An entry like "元に戻す\tCtrl+Z" is cut at the tab, so only the text is checked
                    // and the shortcut's Latin letters do not count.
                    texts.append(action->text().section(QLatin1Char('\t'), 0, 0));  // no key
                }
            }
            main->ExitButton()->click();
        });
        driver.Start();
        shell::CListApp app("", {.presenter = &presenter});
        QCOMPARE(app.InitInstance(), 0);
        QVERIFY(driver.Done());
        QVERIFY(!texts.isEmpty());
        QVERIFY2(!texts.contains(QStringLiteral("&Undo")), qPrintable(texts.join(' ')));
        for (const QString& text : texts) {
            // A character at U+3000 or above counts as Japanese: kana and kanji lie there, while
            // ASCII, accelerator marks and Latin letters lie below.
            const bool japanese = std::any_of(text.begin(), text.end(),
                                              [](QChar c) { return c.unicode() >= 0x3000; });
            QVERIFY2(japanese, qPrintable(text));
        }
    }

    // A private copy of the suite keeps suite_ clean. The extra word "x" after -maruhi still gives
    // batch mode; the driver records any window that appears, so windowShown stays false only if
    // no dialog was ever opened.
    void batchWritesTheListAndStartsTheEditor() {
        QTemporaryDir dir;
        const QString suite = dir.filePath(QStringLiteral("suite"));
        QVERIFY(CopyTree(suite_, suite));
        ScopedEnv windir("WINDIR", WindirFor(suite).toUtf8().constData());
        RecordingPresenter presenter;
        RecordingEditor editor;
        ModalDriver driver;
        bool windowShown = false;
        driver.Then([&](QWidget* window) {
            windowShown = true;
            window->close();
        });
        driver.Start();
        shell::CListApp app("-maruhi x", {.presenter = &presenter, .editor = &editor});
        QCOMPARE(app.InitInstance(), 0);
        QVERIFY(!windowShown);
        QVERIFY(!AnyWindowVisible());
        QVERIFY(presenter.messages.empty());
        const std::string list = (suite + "/version.lis").toStdString();
        QCOMPARE(editor.paths, std::vector<std::string>{list});
        QVERIFY(ReadAll(QString::fromStdString(list))
                    .startsWith(QByteArray::fromStdString(testing_support::ExpectedBanner())));
    }

    // Two failures: an existing but empty directory yields the nothing-found message, while a
    // directory that does not exist makes version.lis impossible to create.
    void batchFailuresShowTheirMessageAndEndWithoutEditor_data() {
        QTest::addColumn<bool>("exists");
        QTest::newRow("nothing found") << true;
        QTest::newRow("list not creatable") << false;
    }

    void batchFailuresShowTheirMessageAndEndWithoutEditor() {
        QFETCH(bool, exists);
        QTemporaryDir dir;
        const QString install = exists ? dir.path() : dir.filePath(QStringLiteral("missing"));
        ScopedEnv windir("WINDIR", WindirFor(install).toUtf8().constData());
        RecordingPresenter presenter;
        RecordingEditor editor;
        shell::CListApp app("-maruhi", {.presenter = &presenter, .editor = &editor});
        QCOMPARE(app.InitInstance(), 0);
        // For a missing install directory the message names the full list path, e.g. "List
        // File[/tmp/x/missing/version.lis] Create Error\n", exactly once.
        const std::string expected =
            exists ? std::string(versionlist::messages::kNothingFound)
                   : "List File[" + install.toStdString() + "/version.lis] Create Error\n";
        QCOMPARE(presenter.messages, std::vector<std::string>{expected});
        QVERIFY(editor.paths.empty());
        QVERIFY(!AnyWindowVisible());
    }

    // With no display at all the list is written all the same; its messages and the note that
    // no editor is started go to stderr, and the status is 0 as ever.
    void batchWithoutDisplay_data() {
        // The found row has no fixed stderr line because it contains the list path, known only
        // once the test runs.
        QTest::addColumn<bool>("suite");  // the settings name the suite, else an empty directory
        QTest::addColumn<QString>("stderrLine");
        QTest::newRow("found") << true << QString();
        QTest::newRow("nothing found")
            << false
            << QStringLiteral("pelkor: ") + QString::fromUtf8(versionlist::messages::kNothingFound);
    }

    // The real pelkor runs without any display; PELKOR_EDITOR names a recording script so that an
    // editor started by mistake would leave a record file behind.
    void batchWithoutDisplay() {
        QFETCH(bool, suite);
        QFETCH(QString, stderrLine);
        QTemporaryDir dir;
        const QString install = dir.filePath(QStringLiteral("suite"));
        QVERIFY(suite ? CopyTree(suite_, install) : QDir().mkpath(install));
        const QString record = dir.filePath(QStringLiteral("editor-args"));
        QVERIFY(WriteRecordingEditor(dir.filePath(QStringLiteral("editor")), record));
        QProcessEnvironment env = WithoutDisplay();
        env.insert(QStringLiteral("WINDIR"), WindirFor(install));
        env.insert(QStringLiteral("PELKOR_EDITOR"), dir.filePath(QStringLiteral("editor")));
        QProcess pelkor;
        pelkor.setProcessEnvironment(env);
        pelkor.start(QStringLiteral(PELKOR_EXE), {QStringLiteral("-maruhi")});
        QVERIFY(pelkor.waitForFinished(30000));
        QCOMPARE(pelkor.exitStatus(), QProcess::NormalExit);
        QCOMPARE(pelkor.exitCode(), 0);
        const QString list = install + "/version.lis";
        QVERIFY(
            ReadAll(list).startsWith(QByteArray::fromStdString(testing_support::ExpectedBanner())));
        const QString errors = QString::fromUtf8(pelkor.readAllStandardError());
        const QString expected =
            suite ? QStringLiteral("pelkor: no display: the list is written to ") + list +
                        QStringLiteral("; the editor is not started\n")
                  : stderrLine + QLatin1Char('\n');
        QCOMPARE(errors, expected);
        QVERIFY(pelkor.readAllStandardOutput().isEmpty());
        // The editor would be detached, so absence of the record is checked only after a pause
        // long enough for the script to write it.
        QTest::qWait(300);  // an editor started would have had time to leave its record
        QVERIFY(!QFileInfo::exists(record));
    }

    // --help and --version answer as pelkor-list's do, on stdout with status 0, and need no
    // display; every other first word keeps its meaning.
    void helpAndVersionWithoutDisplay_data() {
        QTest::addColumn<QString>("option");
        QTest::newRow("--help") << QStringLiteral("--help");
        QTest::newRow("--version") << QStringLiteral("--version");
    }

    // The extra word "x" after the option shows that later words are ignored. The output is
    // compared with pelkor-list's own: --version must match after the program name is replaced,
    // and the help must share the two option lines while beginning with pelkor's own usage line.
    void helpAndVersionWithoutDisplay() {
        QFETCH(QString, option);
        QProcess pelkor;
        pelkor.setProcessEnvironment(WithoutDisplay());
        pelkor.start(QStringLiteral(PELKOR_EXE), {option, QStringLiteral("x")});
        QVERIFY(pelkor.waitForFinished(30000));
        QCOMPARE(pelkor.exitStatus(), QProcess::NormalExit);
        QCOMPARE(pelkor.exitCode(), 0);
        QVERIFY(pelkor.readAllStandardError().isEmpty());
        const QByteArray out = pelkor.readAllStandardOutput();
        QProcess list;
        list.start(QStringLiteral(PELKOR_LIST_EXE), {option});
        QVERIFY(list.waitForFinished(30000));
        QCOMPARE(list.exitCode(), 0);
        const QByteArray listOut = list.readAllStandardOutput();
        if (option == QStringLiteral("--version")) {
            // replace changes the array it is called on, so it works on a copy and listOut stays
            // intact for comparison.
            QCOMPARE(out, QByteArray(listOut).replace("pelkor-list ", "pelkor "));
        } else {
            QVERIFY2(out.startsWith("Usage: pelkor [-maruhi]\n"), out.constData());
            for (const QByteArray& line :
                 {QByteArray("  --help     show this help and exit\n"),
                  QByteArray("  --version  show the version and exit\n")}) {
                QVERIFY(listOut.contains(line));
                QVERIFY2(out.contains(line), out.constData());
            }
        }
    }

    // Batch mode's editor: $PELKOR_EDITOR's words when it names any, else the list viewer
    // program, else (no viewer there) the system's editor command.
    void listEditorCommand_data() {
        // A variable of only blanks and tabs counts as unset; a named command is split into words
        // and the list path is always the last word.
        QTest::addColumn<QString>("variable");
        QTest::addColumn<bool>("viewerThere");
        QTest::addColumn<QStringList>("command");  // "VIEWER" stands for the viewer's path
        const QString path = QStringLiteral("/opt/KOMA-R/version.lis");
        QTest::newRow("unset") << QString() << true << QStringList{"VIEWER", path};
        QTest::newRow("blank") << QStringLiteral(" \t") << true << QStringList{"VIEWER", path};
        QTest::newRow("named") << QStringLiteral("mousepad --disable-server") << true
                               << QStringList{"mousepad", "--disable-server", path};
        QTest::newRow("no viewer") << QString() << false << QStringList{"xdg-open", path};
    }

    void listEditorCommand() {
        QFETCH(QString, variable);
        QFETCH(bool, viewerThere);
        QFETCH(QStringList, command);
        const QString viewer =
            viewerThere ? shell::InstalledListViewer() : QStringLiteral("/nonexistent/viewer");
        const std::vector<std::string> got =
            shell::ListEditorCommand(variable.toStdString(), viewer, "/opt/KOMA-R/version.lis");
        QStringList words;
        for (const std::string& word : got) {
            words.append(QString::fromStdString(word));
        }
        // The placeholder is replaced only here because the installed viewer's path is known at
        // run time, not when the rows are built.
        command.replaceInStrings(QStringLiteral("VIEWER"), shell::InstalledListViewer());
        QCOMPARE(words, command);
    }

    // Without $PELKOR_EDITOR the real program opens the list in its own list viewer, a
    // process of its own given the list's path, and does not wait for it.
    void batchOpensTheListViewerByDefault() {
        // The offscreen platform lets pelkor run without a real display, and removing
        // PELKOR_EDITOR makes it fall back on the viewer. pelkor has already exited when the
        // viewer is looked for, which shows it did not wait.
        QTemporaryDir dir;
        const QString suite = dir.filePath(QStringLiteral("suite"));
        QVERIFY(CopyTree(suite_, suite));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("WINDIR"), WindirFor(suite));
        env.remove(QStringLiteral("PELKOR_EDITOR"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess pelkor;
        pelkor.setProcessEnvironment(env);
        pelkor.start(QStringLiteral(PELKOR_EXE), {QStringLiteral("-maruhi")});
        QVERIFY(pelkor.waitForFinished(30000));
        QCOMPARE(pelkor.exitCode(), 0);
        const QString viewer = QStringLiteral(PELKOR_VIEWER_EXE);
        const QByteArray list = QFile::encodeName(suite + "/version.lis");
        QList<qint64> viewers;
        // Polls for up to ten seconds because the detached viewer may start after pelkor ends;
        // exactly one viewer must have the list's path as an argument.
        QTRY_VERIFY_WITH_TIMEOUT(!(viewers = ProcessesOf(viewer, list)).isEmpty(), 10000);
        QCOMPARE(viewers.size(), 1);
        // The viewer shows the list until a person closes it; the test ends it.
        QCOMPARE(::kill(static_cast<pid_t>(viewers.first()), SIGTERM), 0);
        QTRY_VERIFY_WITH_TIMEOUT(ProcessesOf(viewer, list).isEmpty(), 10000);
    }

    // The real program: Qt takes its -platform option after the switch has been judged.
    // The editor gets the list's absolute path, even for an install directory given relative
    // to the current directory and named like an option.
    void batchAsARealProcess_data() {
        // "-x" and "+x" are directories relative to the working directory that look like options;
        // WINDIR's settings name them in this relative form.
        QTest::addColumn<QString>("installDir");  // as the settings file names it
        QTest::newRow("absolute") << QString();
        QTest::newRow("relative, like an option") << QStringLiteral("-x");
        QTest::newRow("relative, like a plus option") << QStringLiteral("+x");
    }

    void batchAsARealProcess() {
        QFETCH(QString, installDir);
        QTemporaryDir dir;
        const QString suite =
            dir.filePath(installDir.isEmpty() ? QStringLiteral("suite") : installDir);
        QVERIFY(CopyTree(suite_, suite));
        const QString record = dir.filePath(QStringLiteral("editor-args"));
        const QString script = dir.filePath(QStringLiteral("editor"));
        {
            // Writes the same recording script as WriteRecordingEditor; the inner block closes the
            // file before its permissions are set and it is run.
            QFile file(script);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.tmp\"\nmv \"$0.tmp\" '" +
                       record.toUtf8() + "'\n");
        }
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("WINDIR"), WindirFor(installDir.isEmpty() ? suite : installDir));
        // The script path is quoted as one word and followed by a flag, so the record must show
        // "--new-window" before the list's absolute path.
        env.insert(QStringLiteral("PELKOR_EDITOR"), "'" + script + "' --new-window");
        // QT_QPA_PLATFORM asks for xcb, but the -platform offscreen arguments after -maruhi take
        // precedence, showing that Qt's options are read after the switch is judged.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));  // overridden
        QProcess pelkor;
        pelkor.setProcessEnvironment(env);
        pelkor.setWorkingDirectory(dir.path());
        pelkor.start(
            QStringLiteral(PELKOR_EXE),
            {QStringLiteral("-maruhi"), QStringLiteral("-platform"), QStringLiteral("offscreen")});
        QVERIFY(pelkor.waitForFinished(30000));
        QCOMPARE(pelkor.exitStatus(), QProcess::NormalExit);
        QCOMPARE(pelkor.exitCode(), 0);

        const QString list = suite + "/version.lis";
        QVERIFY(
            ReadAll(list).startsWith(QByteArray::fromStdString(testing_support::ExpectedBanner())));
        QByteArray args;
        // The editor is detached, so its record is polled every 20 ms for up to ten seconds rather
        // than expected at pelkor's exit.
        QDeadlineTimer deadline(10000);
        while ((args = ReadAll(record)).isEmpty() && !deadline.hasExpired()) {
            QTest::qWait(20);
        }
        QCOMPARE(args, "--new-window\n" + list.toUtf8() + "\n");
    }
};

// Creates the application object QtTest needs and runs the slots; the moc include supplies the
// Q_OBJECT code for a class defined in this .cpp.
QTEST_MAIN(BatchModeTest)
#include "batch_mode_test.moc"
