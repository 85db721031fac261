// The dialogs as templates (font, texts, dialog units, nothing clipped, placement) and the
// About box, the message boxes and the list viewer on their own.
#include <QAbstractButton>
#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QtTest>
#include <string>

#include "platform/files.hpp"

#include "shell/qt/about_box.hpp"
#include "shell/qt/dialog_template.hpp"
#include "shell/qt/directory_picker.hpp"
#include "shell/qt/list_text_view.hpp"
#include "shell/qt/list_viewer.hpp"
#include "shell/qt/main_dialog.hpp"
#include "shell/qt/message_box_presenter.hpp"
#include "shell/qt/program_icon.hpp"
#include "shell_test_support.hpp"
#include "support/temp_tree.hpp"
#include "versionlist/list_file.hpp"

using shell::BaseUnits;
using shell::CAboutDlg;
using shell::CListMainDlg;
using shell::CListViewDlg;
using testing_support::RecordingPresenter;
using testing_support::TempTree;

namespace {

// Both helpers return nullptr when no child has that object name, and the tests dereference the
// result directly, so these names have to match the ones the dialogs give their controls.
QPushButton* Button(QWidget& dialog, const char* name) {
    return dialog.findChild<QPushButton*>(QString::fromLatin1(name));
}
QLabel* Label(QWidget& dialog, const char* name) {
    return dialog.findChild<QLabel*>(QString::fromLatin1(name));
}

// Every text the dialog shows, its caption included.
QStringList Texts(QWidget& dialog) {
    // findChildren searches recursively, so controls inside nested widgets count too. The caption
    // comes first, then every label, then every button.
    QStringList texts = {dialog.windowTitle()};
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        texts.append(label->text());
    }
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        texts.append(button->text());
    }
    return texts;
}

QStringList Lines(const QPlainTextEdit& field) {
    // A text that ends in a line break yields an empty last element, which is why 80 stored lines
    // give 81 entries.
    return field.toPlainText().split(QLatin1Char('\n'));
}

// The viewer of a list file holding bytes, initialised and shown.
struct Viewer {
    // The comma operator writes version.lis into the temporary tree before its path is passed on,
    // so the file exists when the dialog is built. This relies on tree and presenter being
    // declared, and therefore constructed, before dialog.
    explicit Viewer(const std::string& bytes, QWidget* owner = nullptr)
        : dialog((tree.WriteFile("version.lis", bytes), tree.Path("version.lis")), presenter,
                 platform::SystemFileSystem(), owner) {}
    TempTree tree;
    RecordingPresenter presenter;
    CListViewDlg dialog;
};

// For its lifetime, the application's style puts icons on dialog buttons.
class ButtonIconStyle {
public:
    // The current style is remembered by name, and the proxy is built on a style of that name.
    // QApplication::setStyle takes ownership of the proxy, and the destructor switches back to the
    // remembered style by name.
    ButtonIconStyle() : previous_(QApplication::style()->name()) {
        QApplication::setStyle(new Proxy(this));
    }
    ~ButtonIconStyle() { QApplication::setStyle(previous_); }
    // The proxy sets this whenever the button-icon hint is queried, so a test can tell that the
    // hint was really consulted.
    bool asked = false;

private:
    class Proxy final : public QProxyStyle {
    public:
        explicit Proxy(ButtonIconStyle* owner) : QProxyStyle(owner->previous_), owner_(owner) {}
        int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                      QStyleHintReturn* data) const override {
            // Only this hint is answered with 1, meaning buttons get icons; every other hint goes
            // to the base style unchanged.
            if (hint == SH_DialogButtonBox_ButtonsHaveIcons) {
                owner_->asked = true;
                return 1;
            }
            return QProxyStyle::styleHint(hint, option, widget, data);
        }

    private:
        ButtonIconStyle* owner_;
    };

    QString previous_;
};

}  // namespace

class DialogsTest : public QObject {
    Q_OBJECT

private slots:
    void dialogFontIsAJapaneseGothicAtNinePoints() {
        // The point size is fixed, but the family depends on which fonts are installed.
        const QFont font = shell::DialogFont();
        QCOMPARE(font.pointSize(), 9);
        const QStringList installed = QFontDatabase::families();
        const QString used = QFontInfo(font).family();
        // The preferred families are tried in order. Only when neither is installed may the
        // resolved family be any entry of DialogFontFamilies.
        if (installed.contains(QStringLiteral("ＭＳ Ｐゴシック"))) {
            QCOMPARE(used, QStringLiteral("ＭＳ Ｐゴシック"));
        } else if (installed.contains(QStringLiteral("IPAPGothic"))) {
            QCOMPARE(used, QStringLiteral("IPAPGothic"));
        } else {
            QVERIFY2(shell::DialogFontFamilies().contains(used), qPrintable(used));
        }
    }

    // No text of any dialog may come out as boxes for lack of glyphs.
    void everyTextHasGlyphsInTheDialogFont() {
        RecordingPresenter presenter;
        CListMainDlg main("", {.presenter = &presenter});
        CAboutDlg about;
        CListViewDlg viewer("/nonexistent/version.lis", presenter);
        for (QWidget* dialog : {static_cast<QWidget*>(&main), static_cast<QWidget*>(&about),
                                static_cast<QWidget*>(&viewer)}) {
            const QFontMetrics metrics(dialog->font());
            // Spaces are skipped. Every other code point must be in the dialog's own font, and a
            // failure names the code point in hex together with the text it came from.
            for (const QString& text : Texts(*dialog)) {
                for (char32_t c : text.toUcs4()) {
                    QVERIFY2(c == U' ' || metrics.inFontUcs4(c),
                             qPrintable(
                                 QStringLiteral("%1 in \"%2\"").arg(QString::number(c, 16), text)));
                }
            }
        }
    }

    // Worked example for 6x12: x is 15*6/4=22.5, rounded to 23; y is 6*12/8=9; width is
    // 113*6/4=169.5, rounded to 170; height is 8*12/8=12. Width and height are converted on their
    // own, not from the converted corners.
    void dialogUnitsToPixels_data() {
        QTest::addColumn<QRect>("units");
        QTest::addColumn<int>("baseX");
        QTest::addColumn<int>("baseY");
        QTest::addColumn<QRect>("pixels");
        // x in quarters, y in eighths of the base units, rounded half away from zero.
        QTest::newRow("6x12") << QRect(15, 6, 113, 8) << 6 << 12 << QRect(23, 9, 170, 12);
        // Worked example for base 7x13: 15*7/4=26.25 gives 26, 6*13/8=9.75 gives 10, and
        // 113*7/4=197.75 gives 198.
        QTest::newRow("7x13") << QRect(15, 6, 113, 8) << 7 << 13 << QRect(26, 10, 198, 13);
        QTest::newRow("8x16 exact") << QRect(4, 8, 40, 16) << 8 << 16 << QRect(8, 16, 80, 32);
        QTest::newRow("zero") << QRect(0, 0, 0, 0) << 6 << 12 << QRect(0, 0, 0, 0);
        // Worked example with negative units: -3*6/4=-4.5 rounds away from zero to -5,
        // -1*12/8=-1.5 rounds to -2, 2*6/4=3, and 1*12/8=1.5 rounds to 2.
        QTest::newRow("negative") << QRect(-3, -1, 2, 1) << 6 << 12 << QRect(-5, -2, 3, 2);
    }

    void dialogUnitsToPixels() {
        QFETCH(QRect, units);
        QFETCH(int, baseX);
        QFETCH(int, baseY);
        QFETCH(QRect, pixels);
        QCOMPARE(shell::DialogUnitsToPixels(units, BaseUnits{baseX, baseY}), pixels);
    }

    void mainDialogTemplate() {
        RecordingPresenter presenter;
        CListMainDlg main("", {.presenter = &presenter});
        QCOMPARE(main.windowTitle(), QStringLiteral("KOMA-R ﾊﾞｰｼﾞｮﾝ表示"));
        QCOMPARE(Button(main, "IDOK")->text(), QStringLiteral("終了"));
        QCOMPARE(Button(main, "IDC_BROWSE")->text(), QStringLiteral("参照"));
        QCOMPARE(Button(main, "IDC_SHOW")->text(), QStringLiteral("表示"));
        QCOMPARE(Label(main, "labelInstallDir")->text(), QStringLiteral("KOMA-R ｲﾝｽﾄｰﾙﾃﾞｨﾚｸﾄﾘ"));
        QCOMPARE(Label(main, "labelInstruction")->text(),
                 QStringLiteral("KOMA-Rｲﾝｽﾄｰﾙﾃﾞｨﾚｸﾄﾘを確認し表示ﾎﾞﾀﾝをｸﾘｯｸしてください。"));
        QVERIFY(Label(main, "labelInstruction")->wordWrap());
        QVERIFY(Button(main, "IDOK")->isDefault());
        QVERIFY(main.InstallDirField()->text().isEmpty());
        // No minimize or maximize box, no resizing.
        QVERIFY(!(main.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(main.windowFlags() & Qt::WindowMaximizeButtonHint));
        // Equal minimum and maximum sizes keep the dialog from being resized.
        QCOMPARE(main.minimumSize(), main.maximumSize());

        // The expected rectangles come from the dialog's own font through the same conversion the
        // dialog uses, so they hold for any installed font.
        const BaseUnits base = shell::DialogBaseUnits(main.font());
        auto pixels = [&](int x, int y, int w, int h) {
            return shell::DialogUnitsToPixels(QRect(x, y, w, h), base);
        };
        // Controls above the instruction keep their template rectangles exactly.
        QCOMPARE(Button(main, "IDC_BROWSE")->geometry(), pixels(130, 13, 34, 14));
        QCOMPARE(Button(main, "IDC_SHOW")->geometry(), pixels(131, 39, 34, 14));
        QCOMPARE(main.InstallDirField()->geometry(), pixels(13, 15, 107, 15));
        // The rest may only have grown to fit their texts, never moved sideways or shrunk.
        const QRect exit = Button(main, "IDOK")->geometry();
        QCOMPARE(exit.x(), pixels(69, 63, 35, 14).x());
        QVERIFY(exit.y() >= pixels(69, 63, 35, 14).y());
        // The template is 185x92 dialog units; the dialog may be larger than that, but never
        // smaller.
        QVERIFY(main.width() >= pixels(0, 0, 185, 92).width());
        QVERIFY(main.height() >= pixels(0, 0, 185, 92).height());
        QCOMPARE(shell::ClippedTexts(main), QStringList());
    }

    // Every control of every template sits at its rectangle in dialog units, and the
    // picker's controls carry the numbers the platform's file dialog gives them.
    void templateRectangles_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("units");
        QTest::addColumn<int>("controlId");  // 0: none
        // Each row is named "dialog control". The control number defaults to 0 for controls that
        // carry none.
        auto row = [](const char* dialog, const char* control, QRect units, int id = 0) {
            QTest::addRow("%s %s", dialog, control)
                << QString::fromLatin1(dialog) << QString::fromLatin1(control) << units << id;
        };
        row("main", "IDOK", QRect(69, 63, 35, 14));
        row("main", "labelInstallDir", QRect(15, 6, 113, 8));
        row("main", "IDC_BROWSE", QRect(130, 13, 34, 14));
        row("main", "IDC_SHOW", QRect(131, 39, 34, 14));
        row("main", "IDC_INSTALL_DIR", QRect(13, 15, 107, 15));
        row("main", "labelInstruction", QRect(15, 37, 102, 21));
        row("about", "IDR_MAINFRAME", QRect(11, 17, 0, 0));
        row("about", "labelVersion", QRect(39, 15, 119, 8));
        row("about", "labelCopyright", QRect(37, 29, 152, 8));
        row("about", "IDOK", QRect(178, 7, 32, 14));
        row("viewer", "IDOK", QRect(195, 238, 41, 14));
        row("viewer", "IDC_LIST_TEXT", QRect(15, 24, 222, 204));
        row("viewer", "labelInstruction", QRect(16, 237, 169, 23));
        row("viewer", "labelTitle", QRect(14, 13, 138, 11));
        row("picker", "directoryCaption", QRect(9, 8, 28, 9));
        row("picker", "directoryList", QRect(8, 43, 132, 94), 1121);
        row("picker", "driveCaption", QRect(8, 143, 26, 9), 1091);
        row("picker", "driveList", QRect(8, 153, 132, 13), 1137);
        row("picker", "cancelButton", QRect(150, 27, 50, 14), 2);
        row("picker", "helpButton", QRect(150, 45, 50, 14), 1038);
        row("picker", "readOnlyCheck", QRect(150, 73, 50, 12), 1040);
        row("picker", "selectButton", QRect(150, 7, 50, 14), 1);
        row("picker", "pathLabel", QRect(9, 21, 132, 11), 1088);
    }

    void templateRectangles() {
        QFETCH(QString, dialog);
        QFETCH(QString, control);
        QFETCH(QRect, units);
        QFETCH(int, controlId);
        RecordingPresenter presenter;
        CListMainDlg main("", {.presenter = &presenter});
        CAboutDlg about;
        CListViewDlg viewer("/nonexistent/version.lis", presenter);
        shell::CSpecFileDialog picker(QStringLiteral("x/"), nullptr, {QStringLiteral("/")});
        // All four dialogs are built for every row, and the row's name picks one. QHash::value
        // gives nullptr for a name that is not in the table.
        const QHash<QString, shell::TemplateDialog*> dialogs = {
            {"main", &main}, {"about", &about}, {"viewer", &viewer}, {"picker", &picker}};
        shell::TemplateDialog* shown = dialogs.value(dialog);
        auto* widget = shown->findChild<QWidget*>(control);
        QVERIFY(widget != nullptr);
        QCOMPARE(shown->TemplateUnits(*widget), units);
        // A control without the property yields an invalid QVariant, whose toInt() is 0; that is
        // why 0 in the data stands for no number.
        QCOMPARE(widget->property("controlId").toInt(), controlId);
    }

    void templateSizes() {
        RecordingPresenter presenter;
        CListMainDlg main("", {.presenter = &presenter});
        CAboutDlg about;
        CListViewDlg viewer("/nonexistent/version.lis", presenter);
        shell::CSpecFileDialog picker(QStringLiteral("x/"), nullptr, {QStringLiteral("/")});
        // Sizes are compared in dialog units, so they do not depend on the font.
        QCOMPARE(main.TemplateSize(), QSize(185, 92));
        QCOMPARE(about.TemplateSize(), QSize(217, 55));
        QCOMPARE(viewer.TemplateSize(), QSize(255, 275));
        QCOMPARE(picker.TemplateSize(), QSize(209, 177));
    }

    void aboutBoxTemplate() {
        CAboutDlg about;
        QCOMPARE(about.windowTitle(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報 pelkor"));
        QCOMPARE(Label(about, "labelVersion")->text(), QStringLiteral("pelkor Version 1.1"));
        QVERIFY(!Label(about, "labelCopyright")->text().isEmpty());
        QCOMPARE(Button(about, "IDOK")->text(), QStringLiteral("OK"));
        QVERIFY(Button(about, "IDOK")->isDefault());
        // The icon label's pixmap has to be 32x32, and the label is placed at its template point
        // without any size of its own.
        const QPixmap icon = Label(about, "IDR_MAINFRAME")->pixmap();
        QCOMPARE(icon.size(), QSize(32, 32));
        QVERIFY(!about.windowIcon().isNull());
        const BaseUnits base = shell::DialogBaseUnits(about.font());
        QCOMPARE(Label(about, "IDR_MAINFRAME")->pos(),
                 shell::DialogUnitsToPixels(QRect(11, 17, 0, 0), base).topLeft());
        QCOMPARE(shell::ClippedTexts(about), QStringList());
    }

    // A list written elsewhere than the install directory: the instruction names its folder,
    // and a folder as long as the template's words fits as they do.
    void viewerInstructionForAListElsewhere() {
        RecordingPresenter presenter;
        CListViewDlg viewer("/home/user/Documents/version.lis", presenter);
        // The instruction names the folder of the given path, with the file name dropped, and even
        // then it must fit without clipping.
        viewer.SetInstruction(shell::ElsewhereInstruction("/home/user/Documents/version.lis"));
        QCOMPARE(Label(viewer, "labelInstruction")->text(),
                 QStringLiteral("/home/user/Documents 内に \"Version.lis\" ﾌｧｲﾙを作成しました。"
                                "お問い合わせに際のFAXまたはEmailに一緒に添付して下さい。"));
        QCOMPARE(Label(viewer, "labelTitle")->text(), QStringLiteral("ＫＯＭＡ－Ｒシリーズ"));
        QCOMPARE(shell::ClippedTexts(viewer), QStringList());
    }

    void viewerTemplate() {
        RecordingPresenter presenter;
        CListViewDlg viewer("/nonexistent/version.lis", presenter);
        QCOMPARE(viewer.windowTitle(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ表示"));
        QCOMPARE(Button(viewer, "IDOK")->text(), QStringLiteral("閉じる"));
        QVERIFY(Button(viewer, "IDOK")->isDefault());
        QCOMPARE(Label(viewer, "labelTitle")->text(), QStringLiteral("ＫＯＭＡ－Ｒシリーズ"));
        QCOMPARE(Label(viewer, "labelInstruction")->text(),
                 QStringLiteral("KOMA-R ｲﾝｽﾄｰﾙﾃﾞｨﾚｸﾄﾘ内に \"Version.lis\" ﾌｧｲﾙを作成しました。"
                                "お問い合わせに際のFAXまたはEmailに一緒に添付して下さい。"));
        QPlainTextEdit* text = viewer.ListText();
        QVERIFY(text->isReadOnly());
        QCOMPARE(text->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // Tab stops every 32 horizontal dialog units, eight mean character widths.
        const BaseUnits base = shell::DialogBaseUnits(viewer.font());
        QCOMPARE(text->tabStopDistance(), qreal(8 * base.x));
        QCOMPARE(text->geometry(), shell::DialogUnitsToPixels(QRect(15, 24, 222, 204), base));
        QCOMPARE(shell::ClippedTexts(viewer), QStringList());
    }

    // The check the template tests rely on does see a clipped text.
    void clippedTextsSeesAClippedLabel() {
        QDialog dialog;
        dialog.resize(200, 100);
        // A 30-pixel label is too narrow for its text. The 120x30 button is wide enough for its
        // two characters, so at first only "narrow" is reported.
        auto* label = new QLabel(QStringLiteral("ｲﾝｽﾄｰﾙﾃﾞｨﾚｸﾄﾘを確認してください"), &dialog);
        label->setObjectName(QStringLiteral("narrow"));
        label->setGeometry(0, 0, 30, 12);
        auto* button = new QPushButton(QStringLiteral("参照"), &dialog);
        button->setObjectName(QStringLiteral("wide"));
        button->setGeometry(0, 20, 120, 30);
        QCOMPARE(shell::ClippedTexts(dialog), QStringList{QStringLiteral("narrow")});
        // At x=190 the button reaches x=310 in a 200-pixel dialog. It counts as clipped even
        // though its own size fits its text, and the names come out in child order.
        button->setGeometry(190, 20, 120, 30);  // sticks out of the dialog
        QCOMPARE(shell::ClippedTexts(dialog),
                 (QStringList{QStringLiteral("narrow"), QStringLiteral("wide")}));
    }

    void centredOver_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("over");
        QTest::addColumn<QPoint>("topLeft");
        const QRect area(0, 0, 800, 600);
        Q_UNUSED(area);
        // Worked example: 100+(300-100)/2=200 and 100+(200-50)/2=175.
        QTest::newRow("centred") << QSize(100, 50) << QRect(100, 100, 300, 200) << QPoint(200, 175);
        // (200-101)/2=49.5 is truncated to 49, and (100-51)/2=24.5 to 24.
        QTest::newRow("odd difference truncated")
            << QSize(101, 51) << QRect(0, 0, 200, 100) << QPoint(49, 24);
        // Centring gives (550,350), whose right edge 850 passes 800. The window is pulled back to
        // 800-300=500 and 600-300=300.
        QTest::newRow("kept inside right and bottom")
            << QSize(300, 300) << QRect(650, 450, 100, 100) << QPoint(500, 300);
        // Centring gives (-150,-180), which is moved up to the area's corner (0,0).
        QTest::newRow("kept inside left and top")
            << QSize(300, 300) << QRect(-50, -80, 100, 100) << QPoint(0, 0);
        // Centring gives (-50,-50). The top-left is kept at (0,0) even though the window then
        // overhangs the area on the right and at the bottom.
        QTest::newRow("larger than the area keeps its top-left inside")
            << QSize(900, 700) << QRect(0, 0, 800, 600) << QPoint(0, 0);
    }

    void centredOver() {
        QFETCH(QSize, size);
        QFETCH(QRect, over);
        QFETCH(QPoint, topLeft);
        QCOMPARE(shell::CentredOver(size, over, QRect(0, 0, 800, 600)), topLeft);
    }

    void mainDialogIsCentredInTheWorkAreaAndAboutOverIt() {
        RecordingPresenter presenter;
        CListMainDlg main("", {.presenter = &presenter});
        shell::PlaceDialog(main, nullptr);
        main.show();
        const QRect area = main.screen()->availableGeometry();
        // A tolerance of 2 pixels in Manhattan distance allows for halving odd differences. The
        // failure message prints the frame and the work area.
        QVERIFY2((main.frameGeometry().center() - area.center()).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1,%2 %3x%4 in %5,%6 %7x%8")
                                .arg(main.frameGeometry().x())
                                .arg(main.frameGeometry().y())
                                .arg(main.frameGeometry().width())
                                .arg(main.frameGeometry().height())
                                .arg(area.x())
                                .arg(area.y())
                                .arg(area.width())
                                .arg(area.height())));

        CAboutDlg about(&main);
        // The about box is placed with the main dialog as reference, so its frame centre should
        // land on the main dialog's.
        shell::PlaceDialog(about, &main);
        QVERIFY(
            (about.frameGeometry().center() - main.frameGeometry().center()).manhattanLength() <=
            2);
    }

    // A box is a modal warning with the exclamation icon and a plain OK button, even under a
    // style that puts icons on dialog buttons (as desktop styles do with a green arrow).
    void messageBoxIsAModalWarningWithOkOnly() {
        // The proxy style stays installed until style goes out of scope at the end of this test.
        ButtonIconStyle style;
        QWidget owner;
        owner.show();
        shell::MessageBoxPresenter boxes(&owner);
        ModalDriver driver;
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        bool modal = false;
        // okHasIcon starts true and exclamation starts false, so a step that never ran fails those
        // checks instead of passing them.
        bool okHasIcon = true;
        bool exclamation = false;
        driver.Then([&](QWidget* window) {
            auto* box = qobject_cast<QMessageBox*>(window);
            QVERIFY(box != nullptr);
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttons = box->standardButtons();
            modal = box->isModal() && box->parentWidget() == &owner;
            okHasIcon = !box->button(QMessageBox::Ok)->icon().isNull();
            // The box's icon is compared pixel for pixel with the style's standard warning icon,
            // drawn at the same device-independent size.
            exclamation = box->iconPixmap().toImage() ==
                          box->style()
                              ->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, box)
                              .pixmap(box->iconPixmap().deviceIndependentSize().toSize())
                              .toImage();
            box->button(QMessageBox::Ok)->click();
        });
        driver.Start();
        // The text carries angle brackets and a trailing newline, and it is expected back from the
        // box unchanged.
        boxes.ShowMessage("List File[/x/<b>version.lis] Create Error\n");
        QVERIFY(driver.Done());
        // Named after the executable, here this test.
        QCOMPARE(title, QStringLiteral("shell_dialogs_test"));
        QCOMPARE(text, QStringLiteral("List File[/x/<b>version.lis] Create Error\n"));
        QCOMPARE(icon, QMessageBox::Warning);
        QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(modal);
        // asked proves that the hint was queried, so a plain OK button means the box turned the
        // icon off, not that the style never offered one.
        QVERIFY(style.asked);
        QVERIFY(!okHasIcon);
        QVERIFY(exclamation);
    }

    // The main dialog in batch mode is hidden; its boxes are then centred on the screen.
    void messageBoxOfAHiddenOwnerHasNoOwner() {
        QWidget hidden;
        shell::MessageBoxPresenter boxes(&hidden);
        // parent starts at &hidden, so the check passes only if the step saw a box with no parent.
        QWidget* parent = &hidden;
        ModalDriver driver;
        driver.Then([&](QWidget* window) {
            parent = window->parentWidget();
            window->close();
        });
        driver.Start();
        boxes.ShowMessage("x");
        QVERIFY(driver.Done());
        QCOMPARE(parent, nullptr);
    }

    // The desktop's icon theme gets the very pictures the program draws for itself.
    void iconThemeHoldsTheProgramsOwnIcon() {
        for (int size : {32, 48, 64}) {
            // The build supplies the theme directory as a string literal joined to this one; %1
            // appears twice, giving paths such as 32x32/apps/pelkor.png.
            const QString png =
                QStringLiteral(PELKOR_ICON_THEME_DIR "/%1x%1/apps/pelkor.png").arg(size);
            QImage themed(png);
            QVERIFY2(!themed.isNull(), qPrintable(png));
            // Both images are converted to ARGB32, so a difference in storage format alone cannot
            // fail the comparison.
            QCOMPARE(themed.convertToFormat(QImage::Format_ARGB32),
                     shell::ProgramIcon()
                         .pixmap(size, size)
                         .toImage()
                         .convertToFormat(QImage::Format_ARGB32));
        }
    }

    // Every dialog carries the program's own icon, drawn from its SVG at each size.
    void everyDialogHasTheProgramIcon() {
        const QIcon icon = shell::ProgramIcon();
        for (int size : {16, 32, 48}) {
            const QImage image = icon.pixmap(size, size).toImage();
            QCOMPARE(image.size(), QSize(size, size));
            int opaque = 0;
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    opaque += qAlpha(image.pixel(x, y)) == 255;
                }
            }
            // More than a third of the pixels must be fully opaque, so a blank or mostly
            // transparent icon fails; at 16 pixels that means more than 85 of 256.
            QVERIFY2(opaque > size * size / 3, qPrintable(QString::number(size)));
        }
        RecordingPresenter presenter;
        CListMainDlg main("", {.presenter = &presenter});
        main.OnInitDialog();
        CAboutDlg about;
        CListViewDlg viewer("/nonexistent/version.lis", presenter);
        const QImage expected = icon.pixmap(32, 32).toImage();
        for (QWidget* dialog : {static_cast<QWidget*>(&main), static_cast<QWidget*>(&about),
                                static_cast<QWidget*>(&viewer)}) {
            QCOMPARE(dialog->windowIcon().pixmap(32, 32).toImage(), expected);
        }
    }

    void aboutBoxClosesWithEnterAndEsc() {
        // A fresh about box is built for each key, so the first key's result does not carry into
        // the second.
        for (int key : {int(Qt::Key_Return), int(Qt::Key_Escape)}) {
            CAboutDlg about;
            ModalDriver driver;
            QWidget* focus = nullptr;
            driver.Then([&](QWidget* window) {
                focus = window->focusWidget();
                QTest::keyClick(window->focusWidget(), Qt::Key(key));
            });
            driver.Start();
            const int result = about.DoModal();
            QVERIFY(driver.Done());
            QCOMPARE(focus, Button(about, "IDOK"));
            // Return on the focused OK button accepts, and Esc rejects.
            QCOMPARE(result,
                     key == Qt::Key_Return ? int(QDialog::Accepted) : int(QDialog::Rejected));
        }
    }

    // The viewer shows the list as the core reads it for people; the rules themselves are
    // the core's. The file holds what the core's own cases leave out: a CR at the very end, a
    // lead byte cut off by a line end, bytes that are no CP932 at all.
    void viewerShowsTheListAsTheCoreReadsIt() {
        // Each line ends in \r\r\n. The expected literal shows each such ending becoming one line
        // break, and a CR with no line break after it, including the final one, shown as a space.
        const std::string bytes =
            "a\r\r\n\r\r\n\tx\ty\r\r\nlone\rcr\r\r\n\x82\xa0\xb1\x95\x5c\r\r\n"
            "lead\x82\r\r\n\xa0x\xfd\r\r\nend\r";
        Viewer viewer(bytes);
        viewer.dialog.OnInitDialog();
        std::string textMode;
        QVERIFY(platform::ReadTextModeFile(platform::SystemFileSystem(),
                                           viewer.tree.Path("version.lis"), textMode));
        const std::string core = versionlist::ListDisplayText(textMode);
        // Comparing with the core's own output keeps the viewer from drifting from the core, and
        // the literal below pins what the core gives for these bytes.
        QCOMPARE(viewer.dialog.ListText()->toPlainText(), QString::fromStdString(core));
        QCOMPARE(viewer.dialog.ListText()->toPlainText(),
                 QStringLiteral("a\n\n\tx\ty\nlone cr\nあｱ表\nlead\uFFFD\n\uFFFDx\uFFFD\nend "));
    }

    // A long list opens scrolled to its end, one line per stored line, focus on Close.
    void viewerShowsTheStoredLinesScrolledToTheEnd() {
        std::string bytes;
        for (int i = 1; i <= 80; ++i) {
            bytes += "line " + std::to_string(i) + "\t\x95\x5c\r\r\n";  // 表, second byte 0x5C
        }
        Viewer viewer(bytes);
        QVERIFY(viewer.dialog.OnInitDialog());
        viewer.dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer.dialog));
        QVERIFY(viewer.presenter.messages.empty());
        const QStringList lines = Lines(*viewer.dialog.ListText());
        QCOMPARE(lines.size(), 81);  // the text ends with a line break
        QCOMPARE(lines.first(), QStringLiteral("line 1\t表"));
        QCOMPARE(lines.at(79), QStringLiteral("line 80\t表"));
        QCOMPARE(lines.last(), QString());
        QScrollBar* bar = viewer.dialog.ListText()->verticalScrollBar();
        // A positive maximum shows that the list is taller than the field, so a value equal to the
        // maximum really means scrolled to the end and not a trivial 0.
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), bar->maximum());
        QVERIFY(viewer.dialog.ListText()->textCursor().atEnd());
        QCOMPARE(viewer.dialog.focusWidget(), Button(viewer.dialog, "IDOK"));
    }

    // No word wrap: a long line stays one line and scrolls sideways with the caret.
    void viewerScrollsLongLinesSideways() {
        Viewer viewer(std::string(400, 'x') + "\r\r\nend\r\r\n");
        viewer.dialog.OnInitDialog();
        viewer.dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer.dialog));
        QPlainTextEdit* text = viewer.dialog.ListText();
        // The blocks are the 400-character line, "end", and the empty line after the final break.
        QCOMPARE(text->document()->blockCount(), 3);
        QCOMPARE(text->horizontalScrollBar()->value(), 0);  // the caret at the end, column 0
        QTextCursor cursor = text->textCursor();
        cursor.movePosition(QTextCursor::Start);
        // Moving the caret to the end of the long first line scrolls sideways. The bar still stays
        // hidden under ScrollBarAlwaysOff.
        cursor.movePosition(QTextCursor::EndOfLine);
        text->setTextCursor(cursor);
        QVERIFY(text->horizontalScrollBar()->value() > 0);
        QVERIFY(!text->horizontalScrollBar()->isVisible());
    }

    // A screen reader announces each control with the text its label shows, as Windows names
    // a control after the static text before it: the label's text is the control's name,
    // buttons are named by their own text. A drop-down list is named by its current entry (Qt's
    // rule for every combo box), so its label comes as the labelling relation.
    void everyControlHasTheNameItsLabelShows() {
        RecordingPresenter presenter;
        CListMainDlg main("", {.presenter = &presenter});
        CListViewDlg viewer("/nonexistent/version.lis", presenter);
        shell::CSpecFileDialog picker(QStringLiteral("/"), nullptr, {QStringLiteral("/")});
        const struct {
            QWidget* control;
            QString label;  // the labelling relation; empty: none asked for
            QString name;
        } cases[] = {
            {main.InstallDirField(), QString(), QStringLiteral("KOMA-R ｲﾝｽﾄｰﾙﾃﾞｨﾚｸﾄﾘ")},
            {main.BrowseButton(), QString(), QStringLiteral("参照")},
            {main.ShowButton(), QString(), QStringLiteral("表示")},
            {main.ExitButton(), QString(), QStringLiteral("終了")},
            {viewer.ListText(), QStringLiteral("ＫＯＭＡ－Ｒシリーズ"),
             QStringLiteral("ＫＯＭＡ－Ｒシリーズ")},
            {Button(viewer, "IDOK"), QString(), QStringLiteral("閉じる")},
            {picker.findChild<QListWidget*>(QStringLiteral("directoryList")), QString(),
             QStringLiteral("ﾃﾞｨﾚｸﾄﾘ:")},
            {picker.findChild<QComboBox*>(QStringLiteral("driveList")), QStringLiteral("ﾄﾞﾗｲﾌﾞ:"),
             QStringLiteral("/")},
        };
        // The name is always checked. The labelling relation is checked only where a case gives a
        // label, and then its named labels must be exactly that one.
        for (const auto& c : cases) {
            QVERIFY(c.control != nullptr);
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(c.control);
            QVERIFY2(accessible != nullptr, qPrintable(c.control->objectName()));
            QCOMPARE(accessible->text(QAccessible::Name), c.name);
            if (!c.label.isEmpty()) {
                QStringList labels;
                for (const auto& [other, relation] : accessible->relations(QAccessible::Label)) {
                    labels.append(other->text(QAccessible::Name));
                }
                QCOMPARE(labels, QStringList{c.label});
            }
        }
    }

    // A list of kLargeListLines lines or more is shown in the large list's view, laid out only
    // where in sight: the same text, one line per stored line, the tab stops of the field,
    // scrolled to its end with the caret there and the focus on Close; shorter ones keep the
    // text field.
    void viewerShowsALargeListInTheLargeView_data() {
        QTest::addColumn<int>("lines");
        // kLargeListLines-2 lines plus the empty line after the final break give kLargeListLines-1
        // lines, one short of the threshold.
        QTest::newRow("one line short") << int(shell::kLargeListLines) - 2;
        QTest::newRow("large") << int(shell::kLargeListLines) + 5000;
    }

    void viewerShowsALargeListInTheLargeView() {
        QFETCH(int, lines);
        std::string bytes;
        for (int i = 1; i <= lines; ++i) {
            bytes += "line " + std::to_string(i) + "\t\x95\x5c\r\r\n";  // 表, second byte 0x5C
        }
        Viewer viewer(bytes);
        QVERIFY(viewer.dialog.OnInitDialog());
        viewer.dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer.dialog));
        QVERIFY(viewer.presenter.messages.empty());
        shell::ListTextView* large = viewer.dialog.LargeListText();
        // A list counts as large when its line count, including the empty line after the final
        // break, reaches kLargeListLines.
        const bool isLarge = lines + 1 >= shell::kLargeListLines;
        QCOMPARE(large != nullptr, isLarge);
        QCOMPARE(viewer.dialog.ListText()->isVisible(), !isLarge);
        QCOMPARE(viewer.dialog.focusWidget(), Button(viewer.dialog, "IDOK"));
        if (!isLarge) {
            QCOMPARE(viewer.dialog.ListText()->document()->blockCount(), lines + 1);
            return;
        }
        QVERIFY(large->isVisible());
        // The large view takes the field's rectangle, while the field itself is hidden.
        QCOMPARE(large->geometry(), viewer.dialog.ListText()->geometry());
        QCOMPARE(large->LineCount(), lines + 1);  // the text ends with a line break
        QCOMPARE(large->Line(0), QStringLiteral("line 1\t表"));
        QCOMPARE(large->Line(lines - 1), QStringLiteral("line %1\t表").arg(lines));
        QCOMPARE(large->Line(lines), QString());
        std::string textMode;
        QVERIFY(platform::ReadTextModeFile(platform::SystemFileSystem(),
                                           viewer.tree.Path("version.lis"), textMode));
        QCOMPARE(large->Text(), QString::fromStdString(versionlist::ListDisplayText(textMode)));
        QCOMPARE(large->TabStopDistance(), viewer.dialog.ListText()->tabStopDistance());
        QCOMPARE(large->Caret(), large->End());
        QScrollBar* bar = large->verticalScrollBar();
        // The vertical bar counts lines, as FirstVisibleLine matching its maximum shows, so its
        // maximum is the line count minus the lines in sight. The test assumes fewer than 100 are
        // in sight.
        QVERIFY(bar->maximum() > lines - 100);
        QCOMPARE(bar->value(), bar->maximum());
        QCOMPARE(large->FirstVisibleLine(), qsizetype(bar->maximum()));
        QVERIFY(bar->isVisible());
        QVERIFY(!large->horizontalScrollBar()->isVisible());
        // Named after the title above it, as the field is.
        QCOMPARE(QAccessible::queryAccessibleInterface(large)->text(QAccessible::Name),
                 QStringLiteral("ＫＯＭＡ－Ｒシリーズ"));
    }

    // The large list's view is a read-only text field to the keyboard: Tab reaches it, the
    // caret moves and selects, Ctrl+C copies the selection, Enter does nothing, Esc closes.
    void largeListViewKeys() {
        std::string bytes;
        // Exactly kLargeListLines stored lines give kLargeListLines+1 lines with the final empty
        // one, so the large view is used.
        for (int i = 1; i <= int(shell::kLargeListLines); ++i) {
            bytes += "line " + std::to_string(i) + "\r\r\n";
        }
        Viewer viewer(bytes);
        const QString last = QStringLiteral("line %1").arg(shell::kLargeListLines);
        QString copied;
        bool openAfterEnter = false;
        ModalDriver driver;
        driver.Then([&](QWidget* window) {
            shell::ListTextView* large = viewer.dialog.LargeListText();
            // Tab moves from the focused Close button to the large view.
            QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
            QCOMPARE(window->focusWidget(), large);
            // From the caret on the empty last line, Shift+Up selects the last stored line
            // together with its break, so the clipboard holds "line N" followed by a newline.
            QTest::keyClick(large, Qt::Key_Up, Qt::ShiftModifier);  // the caret is at the end
            QTest::keyClick(large, Qt::Key_C, Qt::ControlModifier);
            copied = QApplication::clipboard()->text();
            QTest::keyClick(large, Qt::Key_Return);
            openAfterEnter = window->isVisible();
            QTest::keyClick(large, Qt::Key_Escape);
        });
        driver.Start();
        // Esc ends the dialog with Rejected; the Return before it left the dialog open.
        QCOMPARE(viewer.dialog.DoModal(), int(QDialog::Rejected));
        QVERIFY(driver.Done());
        QVERIFY(openAfterEnter);
        QCOMPARE(copied, last + QLatin1Char('\n'));
    }

    void viewerEndsTheTextAtCtrlZ() {
        // The literal is split after \x1a because a hex escape takes every hex digit that follows,
        // so "\x1ac" would be a single escape. Everything from the Ctrl-Z on, the break after b
        // included, is dropped.
        Viewer viewer(
            "a\r\r\nb\x1a"
            "c\r\r\n");
        viewer.dialog.OnInitDialog();
        QCOMPARE(viewer.dialog.ListText()->toPlainText(), QStringLiteral("a\nb"));
    }

    void viewerOfAnEmptyFileIsEmptyWithoutMessage() {
        // An empty file is not an error: no message is recorded and the field stays empty.
        Viewer viewer("");
        viewer.dialog.OnInitDialog();
        QVERIFY(viewer.presenter.messages.empty());
        QVERIFY(viewer.dialog.ListText()->toPlainText().isEmpty());
    }

    void viewerOpenFailureIsReportedAndLeavesTheFieldEmpty() {
        TempTree tree;
        RecordingPresenter presenter;
        const std::string path = tree.Path("gone/version.lis");
        CListViewDlg viewer(path, presenter);
        // OnInitDialog still returns true when the file cannot be opened. The failure goes through
        // the presenter as one message naming the path.
        QVERIFY(viewer.OnInitDialog());
        QCOMPARE(presenter.messages,
                 std::vector<std::string>{"temp file[" + path + "] Open Error\n"});
        QVERIFY(viewer.ListText()->toPlainText().isEmpty());
    }

    // Enter in the text field does nothing; Enter on Close, and Esc anywhere, close.
    void viewerKeys() {
        Viewer viewer("a\r\r\nb\r\r\n");
        ModalDriver driver;
        bool openAfterEnterInField = false;
        driver.Then([&](QWidget* window) {
            QPlainTextEdit* field = viewer.dialog.ListText();
            field->setFocus();
            // Both the main Return key and the keypad Enter key are tried in the read-only field.
            QTest::keyClick(field, Qt::Key_Return);
            QTest::keyClick(field, Qt::Key_Enter);
            openAfterEnterInField = window->isVisible();
            QTest::keyClick(field, Qt::Key_Escape);
        });
        driver.Start();
        QCOMPARE(viewer.dialog.DoModal(), int(QDialog::Rejected));
        QVERIFY(driver.Done());
        QVERIFY(openAfterEnterInField);

        // A second viewer starts with the focus on Close, so Return there accepts it.
        Viewer second("a\r\r\n");
        ModalDriver closer;
        closer.Then(
            [](QWidget* window) { QTest::keyClick(window->focusWidget(), Qt::Key_Return); });
        closer.Start();
        QCOMPARE(second.dialog.DoModal(), int(QDialog::Accepted));
        QVERIFY(closer.Done());
    }
};

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
