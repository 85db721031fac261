// Browse in the main dialog: the picker started from the field, the field rewritten only by
// Select.
#include <sys/stat.h>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <QtTest>
#include <string>
#include <vector>

#include "platform/paths.hpp"
#include "shell/qt/byte_text.hpp"
#include "shell/qt/dialog_template.hpp"
#include "shell/qt/directory_picker.hpp"
#include "shell/qt/main_dialog.hpp"
#include "shell_test_support.hpp"
#include "support/temp_tree.hpp"

using shell::CListMainDlg;
using shell::CSpecFileDialog;
using testing_support::RecordingPresenter;

namespace {

// What the picker showed when it came up.
struct PickerState {
    // Set once the step has found the picker; stays false when the modal window was something
    // else, which the step just closes.
    bool seen = false;
    QString label;
    QString browsed;
    // True only when the picker's parent widget is the main dialog and it is also modal.
    bool ownedByMain = false;
    QPoint offset;          // of the picker's top-left corner from the main dialog's
    QPoint templateOffset;  // the template's position in the picker's dialog units
};

// Opens the entry called name in the picker's directory list with Space.
void OpenEntry(CSpecFileDialog& picker, const QString& name) {
    // Entries are matched by their exact displayed text, so the ".." entry has to be listed for
    // the upward step in selectAfterOpening to work.
    auto* list = picker.findChild<QListWidget*>(QStringLiteral("directoryList"));
    const auto found = list->findItems(name, Qt::MatchExactly);
    // QVERIFY2 returns from this helper only, so a missing entry records the failure while the
    // step still goes on to end the picker and its modal loop.
    QVERIFY2(!found.isEmpty(), qPrintable(name));
    list->setCurrentItem(found.first());
    QTest::keyClick(list, Qt::Key_Space);
}

enum class End { kSelect, kCancel };

// A step that records the picker, opens the entries named in turn, then ends it.
ModalDriver::Step DrivePicker(PickerState& state, QWidget* main, QStringList open, End end) {
    // The step captures state by reference, so the PickerState has to outlive the driver's run;
    // the list of names and the ending are copied.
    return [&state, main, open, end](QWidget* window) {
        auto* picker = qobject_cast<CSpecFileDialog*>(window);
        // Any other window is closed without being recorded, which ends its modal loop; the caller
        // then finds seen still false.
        if (picker == nullptr) {
            window->close();
            return;
        }
        state.seen = true;
        state.label = picker->findChild<QLabel*>(QStringLiteral("pathLabel"))->text();
        state.browsed = picker->BrowsedDir();
        state.ownedByMain = picker->parentWidget() == main && picker->isModal();
        // The picker is a top-level window, so pos() is global; subtracting the global position of
        // the main dialog's client origin gives the offset. With the client origin at (52,60) and
        // the picker at (112,100), the offset is (60,40).
        state.offset = picker->pos() - main->mapToGlobal(QPoint(0, 0));
        // The expected offset uses the picker's own font for the base units, so it follows
        // whatever font the picker was given.
        state.templateOffset =
            shell::DialogUnitsToPixels(QRect(36, 24, 0, 0), shell::DialogBaseUnits(picker->font()))
                .topLeft();
        for (const QString& name : open) {
            OpenEntry(*picker, name);
        }
        // Clicking one of the picker's buttons is what ends it, so the modal loop started by the
        // browse click can return.
        const char* button = end == End::kSelect ? "selectButton" : "cancelButton";
        picker->findChild<QPushButton*>(QString::fromLatin1(button))->click();
    };
}

}  // namespace

class BrowseTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void selectAtOnceAppendsOneSeparator_data();
    void selectAtOnceAppendsOneSeparator();
    void selectAfterOpeningPutsTheLabelIntoTheField();
    void cancelKeepsTheFieldButTheCurrentDirectoryMoves();
    void enterOnBrowseThenEnterReturnsTheProposedDirectory();
    void pickerOpensAtItsTemplatePositionOverTheMainDialog();
    void fieldThatIsNoUtf8KeepsItsBytes();

private:
    // Created once with the test object, so every test function shares one temporary tree; init
    // may recreate its directories each time because mkpath also returns true for a directory that
    // already exists.
    QTemporaryDir scratch_;
    QString root_;
    // Holds the process directory from before each test function, for cleanup to restore.
    QString saved_;
    RecordingPresenter presenter_;
    RecordingEditor editor_;
};

// Runs before every test function and every data row, so each one starts with the same
// directories, the same process directory and an empty message log.
void BrowseTest::init() {
    QVERIFY(scratch_.isValid());
    // canonicalPath resolves links in the temporary path, so root_ compares equal to what
    // QDir::currentPath reports after the picker has changed directory.
    root_ = QDir(scratch_.path()).canonicalPath();
    QVERIFY(QDir().mkpath(root_ + QStringLiteral("/komar/bin")));
    QVERIFY(QDir().mkpath(root_ + QStringLiteral("/komar/gen")));
    QVERIFY(QDir().mkpath(root_ + QStringLiteral("/elsewhere")));
    // The process directory is saved and moved to elsewhere because the picker changes it and
    // relative fields are resolved from it; cleanup puts it back.
    saved_ = QDir::currentPath();
    QVERIFY(QDir::setCurrent(root_ + QStringLiteral("/elsewhere")));
    presenter_.messages.clear();
}

void BrowseTest::cleanup() {
    QDir::setCurrent(saved_);
}

// In field and result '%' stands for root_, and current is joined to root_ unless it is "/". For
// example, "../komar/gen" typed while the process is in root/elsewhere names root/komar/gen, which
// becomes the process directory.
void BrowseTest::selectAtOnceAppendsOneSeparator_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("current");  // relative to the scratch tree
    QTest::newRow("existing directory") << "%/komar"
                                        << "%/komar/"
                                        << "komar";
    QTest::newRow("already ends in one") << "%/komar/"
                                         << "%/komar/"
                                         << "komar";
    QTest::newRow("relative to the current directory") << "../komar/gen"
                                                       << "../komar/gen/"
                                                       << "komar/gen";
    // A directory that does not exist still gets its separator in label and field, while the
    // picker's lists stay where the process already is.
    QTest::newRow("missing directory") << "%/gone"
                                       << "%/gone/"
                                       << "elsewhere";
    // An empty field gives "/" in label and field, and the process directory becomes the file
    // system root.
    QTest::newRow("empty field") << ""
                                 << "/"
                                 << "/";
}

void BrowseTest::selectAtOnceAppendsOneSeparator() {
    QFETCH(QString, field);
    QFETCH(QString, result);
    QFETCH(QString, current);
    field.replace(QLatin1Char('%'), root_);
    result.replace(QLatin1Char('%'), root_);
    // "/" is kept as an absolute path; every other row names a directory inside the scratch tree.
    current = current == QStringLiteral("/") ? current : root_ + QLatin1Char('/') + current;

    CListMainDlg main("", {.presenter = &presenter_, .editor = &editor_});
    main.show();
    main.InstallDirField()->setText(field);
    PickerState picker;
    ModalDriver driver;
    // The step is queued and started before the click, because the click opens the modal picker
    // and returns only after the step has ended it; Done then confirms that the step ran.
    driver.Then(DrivePicker(picker, &main, {}, End::kSelect));
    driver.Start();
    main.BrowseButton()->click();
    QVERIFY(driver.Done());

    QVERIFY(picker.seen);
    QVERIFY(picker.ownedByMain);
    // The label first shows the field's text as a directory; the lists show where the
    // process is.
    QCOMPARE(picker.label, result);
    QCOMPARE(picker.browsed, current);
    // Select with nothing opened copies the label, trailing separator included, into the field.
    QCOMPARE(main.InstallDirField()->text(), result);
    QCOMPARE(QDir::currentPath(), current);
    QVERIFY(presenter_.messages.empty());
}

void BrowseTest::selectAfterOpeningPutsTheLabelIntoTheField() {
    CListMainDlg main("", {.presenter = &presenter_, .editor = &editor_});
    main.show();
    main.InstallDirField()->setText(root_ + QStringLiteral("/komar"));
    PickerState picker;
    ModalDriver driver;
    // Opening bin, then "..", then gen leaves the picker in root/komar/gen; the field then gets
    // that path without a trailing separator, unlike Select at once.
    driver.Then(DrivePicker(picker, &main, {"bin", "..", "gen"}, End::kSelect));
    driver.Start();
    main.BrowseButton()->click();
    QVERIFY(driver.Done());

    const QString gen = root_ + QStringLiteral("/komar/gen");
    QCOMPARE(main.InstallDirField()->text(), gen);
    QCOMPARE(QDir::currentPath(), gen);
    // The field is replaced whole, with nothing to undo back to.
    QVERIFY(!main.InstallDirField()->isUndoAvailable());
}

void BrowseTest::cancelKeepsTheFieldButTheCurrentDirectoryMoves() {
    CListMainDlg main("", {.presenter = &presenter_, .editor = &editor_});
    main.show();
    const QString field = root_ + QStringLiteral("/komar");
    main.InstallDirField()->setText(field);
    PickerState picker;
    ModalDriver driver;
    // Opening bin moves the process directory there at once, and Cancel does not move it back;
    // only the field is kept.
    driver.Then(DrivePicker(picker, &main, {"bin"}, End::kCancel));
    driver.Start();
    main.BrowseButton()->click();
    QVERIFY(driver.Done());

    QVERIFY(picker.seen);
    QCOMPARE(main.InstallDirField()->text(), field);
    QCOMPARE(QDir::currentPath(), field + QStringLiteral("/bin"));
}

// 参照 then Enter: the picker opens with the focus in its directory list, and Enter there is
// the OK command, returning the proposed directory rather than opening an entry.
void BrowseTest::enterOnBrowseThenEnterReturnsTheProposedDirectory() {
    // Settings are written under root/windir, and WINDIR points there for the rest of this test;
    // the label and field expected below hold root/komar with a separator added.
    QVERIFY(WriteSettings(root_ + QStringLiteral("/windir"), root_ + QStringLiteral("/komar"),
                          QString()));
    testing_support::ScopedEnv windir("WINDIR", qPrintable(root_ + QStringLiteral("/windir")));
    CListMainDlg main("", {.presenter = &presenter_, .editor = &editor_});
    QVERIFY(main.OnInitDialog());
    main.show();
    // Waiting for activation lets the Return below reach the main dialog's focus widget, which the
    // last check shows is the browse button.
    QVERIFY(QTest::qWaitForWindowActive(&main));
    QString focus;
    QString label;
    bool endedByEnter = false;
    ModalDriver driver;
    driver.Then([&](QWidget* window) {
        auto* picker = qobject_cast<CSpecFileDialog*>(window);
        QVERIFY(picker != nullptr);
        focus = picker->focusWidget()->objectName();
        label = picker->findChild<QLabel*>(QStringLiteral("pathLabel"))->text();
        // Return goes to whatever the picker focused first, checked afterwards to be the directory
        // list.
        QTest::keyClick(picker->focusWidget(), Qt::Key_Return);
        endedByEnter = !picker->isVisible();
        // If Return did not end the picker, the step rejects it, so the modal loop returns and the
        // check on endedByEnter can report the failure.
        if (!endedByEnter) {
            picker->reject();
        }
    });
    driver.Start();
    QTest::keyClick(main.focusWidget(), Qt::Key_Return);
    QVERIFY(driver.Done());
    QCOMPARE(focus, QStringLiteral("directoryList"));
    QVERIFY(endedByEnter);
    QCOMPARE(label, root_ + QStringLiteral("/komar/"));
    QCOMPARE(main.InstallDirField()->text(), root_ + QStringLiteral("/komar/"));
    QCOMPARE(QDir::currentPath(), root_ + QStringLiteral("/komar"));
    QCOMPARE(main.focusWidget(), main.BrowseButton());
}

void BrowseTest::pickerOpensAtItsTemplatePositionOverTheMainDialog() {
    CListMainDlg main("", {.presenter = &presenter_, .editor = &editor_});
    // Moving the main dialog away from the screen origin keeps the offset from matching by
    // coincidence.
    main.move(40, 30);
    main.show();
    PickerState picker;
    ModalDriver driver;
    driver.Then(DrivePicker(picker, &main, {}, End::kCancel));
    driver.Start();
    main.BrowseButton()->click();
    QVERIFY(driver.Done());
    // A null template offset would let two zero points compare equal, so it is ruled out first.
    QVERIFY(!picker.templateOffset.isNull());
    QCOMPARE(picker.offset, picker.templateOffset);
}

// A field naming a directory that is no UTF-8 is entered and shown with its bytes intact.
void BrowseTest::fieldThatIsNoUtf8KeepsItsBytes() {
    // The name is built as raw bytes and created with mkdir, without going through QString, so the
    // directory on disk carries exactly these bytes.
    const std::string odd = root_.toStdString() + "/\xff\xfe";
    QCOMPARE(::mkdir(odd.c_str(), 0700), 0);
    CListMainDlg main("", {.presenter = &presenter_, .editor = &editor_});
    main.show();
    main.InstallDirField()->setText(shell::TextFromBytes(odd));
    // Label and current directory are kept as byte strings, so any lossy conversion through
    // QString would show up as a mismatch.
    std::string label, current;
    ModalDriver driver;
    driver.Then([&](QWidget* window) {
        label =
            shell::BytesFromText(window->findChild<QLabel*>(QStringLiteral("pathLabel"))->text());
        // The process directory is read as bytes while the picker is still open, after it has
        // moved there.
        current = platform::CurrentDirectory();
        window->findChild<QPushButton*>(QStringLiteral("selectButton"))->click();
    });
    driver.Start();
    main.BrowseButton()->click();
    QVERIFY(driver.Done());
    QCOMPARE(label, odd + "/");
    QCOMPARE(current, odd);
    QCOMPARE(shell::BytesFromText(main.InstallDirField()->text()), odd + "/");
}

QTEST_MAIN(BrowseTest)
#include "browse_test.moc"
