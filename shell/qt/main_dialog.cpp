// The main dialog: the install directory, Browse, Display and Exit (template 102).
#include "shell/qt/main_dialog.hpp"

#include <QContextMenuEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "resources/resource.hpp"
#include "shell/qt/about_box.hpp"
#include "shell/qt/byte_text.hpp"
#include "shell/qt/dialog_template.hpp"
#include "shell/qt/directory_picker.hpp"
#include "shell/qt/help.hpp"
#include "shell/qt/list_editor.hpp"
#include "shell/qt/list_viewer.hpp"
#include "shell/qt/program_icon.hpp"
#include "ui_main_dialog.h"

namespace shell {

// main_ and help_ take their services from services_, which takes its presenter from
// messageBoxes_. Services passed in through given replace these defaults, and the help page path
// is handed over in the file system's byte encoding.
CListMainDlg::CListMainDlg(std::string argumentsText, const GivenServices& given, QWidget* parent)
    : TemplateDialog(std::make_unique<Ui::CListMainDlg>(), parent),
      ui_(&FormOf<Ui::CListMainDlg>()),
      argumentsText_(std::move(argumentsText)),
      messageBoxes_(this),
      services_(ResolveServices(given, {messageBoxes_, DesktopEditorLauncher(),
                                        platform::SystemFileSystem(), DesktopHelpBrowser()})),
      main_(*this, services_.presenter, services_.editor, services_.fileSystem),
      help_(QFile::encodeName(InstalledHelpFile()).toStdString(), services_.helpBrowser,
            services_.presenter),
      aboutItemText_(TextFromBytes(resources::LoadString(IDS_ABOUTBOX))) {
    connect(ui_->IDOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->IDC_BROWSE, &QPushButton::clicked, this, &CListMainDlg::OnBrowse);
    connect(ui_->IDC_SHOW, &QPushButton::clicked, this, &CListMainDlg::WriteVersionList);
    // Only controls that exist at this point get the filter. It lets Alt+Space be caught before
    // the focused control sees it.
    for (QWidget* control : findChildren<QWidget*>()) {
        control->installEventFilter(this);
    }
    // F1 on this dialog opens the topic of template IDD_MAIN.
    InstallHelpKey(help_, *this, IDD_MAIN);
}

CListMainDlg::~CListMainDlg() = default;

QLineEdit* CListMainDlg::InstallDirField() const {
    return ui_->IDC_INSTALL_DIR;
}
QPushButton* CListMainDlg::BrowseButton() const {
    return ui_->IDC_BROWSE;
}
QPushButton* CListMainDlg::ShowButton() const {
    return ui_->IDC_SHOW;
}
QPushButton* CListMainDlg::ExitButton() const {
    return ui_->IDOK;
}

bool CListMainDlg::OnInitDialog() {
    setWindowIcon(ProgramIcon());
    // When main_ declines, DoModal returns Accepted without ever showing the dialog.
    if (!main_.OnInitDialog(argumentsText_)) {
        return false;
    }
    // Browse holds the focus, and with it the default-button role, until Tab moves on.
    ui_->IDC_BROWSE->setFocus();
    return true;
}

int CListMainDlg::DoModal() {
    if (!OnInitDialog()) {
        return QDialog::Accepted;
    }
    return RunModal();
}

void CListMainDlg::WriteVersionList() {
    main_.WriteVersionList();
}

void CListMainDlg::OnBrowse() {
    main_.OnBrowse();
}

std::string CListMainDlg::InstallDirText() const {
    // BytesFromText undoes the TextFromBytes used in SetInstallDirText.
    return BytesFromText(ui_->IDC_INSTALL_DIR->text());
}

void CListMainDlg::SetInstallDirText(const std::string& text) {
    // The whole text is replaced, with no undo back to the old one.
    ui_->IDC_INSTALL_DIR->setText(TextFromBytes(text));
    // The cursor goes to the end so that the tail of a long path is in sight.
    ui_->IDC_INSTALL_DIR->setCursorPosition(ui_->IDC_INSTALL_DIR->text().size());
}

void CListMainDlg::ShowListViewer(const std::string& listPath, const std::string& instruction) {
    CListViewDlg viewer(listPath, services_.presenter, services_.fileSystem, this);
    // An empty instruction keeps the template's own text.
    if (!instruction.empty()) {
        viewer.SetInstruction(instruction);
    }
    viewer.DoModal();
}

std::optional<std::string> CListMainDlg::RunDirectoryPicker(const std::string& labelText) {
    CSpecFileDialog picker(TextFromBytes(labelText), this);
    // Cancelling gives nullopt, which keeps it apart from a chosen directory.
    if (picker.DoModal() != QDialog::Accepted) {
        return std::nullopt;
    }
    return BytesFromText(picker.SelectedDir);
}

void CListMainDlg::OnAbout() {
    CAboutDlg about(this);
    // F1 in the About box opens that box's own topic, not the main dialog's.
    InstallHelpKey(help_, about, IDD_ABOUTBOX);
    about.DoModal();
}

void CListMainDlg::OnSysCommand(int command) {
    // The low four bits are masked off before comparing, so a command with any of them set still
    // counts as the About item.
    if ((command & 0xFFF0) == IDM_ABOUTBOX) {
        OnAbout();
    }
}

void CListMainDlg::ShowSystemMenu(const QPoint& globalPos) {
    // With no About text loaded, no menu is shown at all.
    if (aboutItemText_.isEmpty()) {
        return;
    }
    QMenu menu(this);
    QAction* about = menu.addAction(aboutItemText_);
    about->setData(IDM_ABOUTBOX);
    // The chosen item's data holds its command, routed through OnSysCommand as a system command
    // would be.
    if (QAction* chosen = menu.exec(globalPos); chosen != nullptr) {
        OnSysCommand(chosen->data().toInt());
    }
}

void CListMainDlg::contextMenuEvent(QContextMenuEvent* event) {
    // The right button anywhere on the dialog, or the Menu key.
    ShowSystemMenu(event->globalPos());
}

bool CListMainDlg::OnKeyPress(QKeyEvent* event) {
    // Alt+Space opens the menu where a system menu would drop down, below the caption.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::AltModifier) {
        // Point (0,0) of the dialog is the top-left of its client area, just below the caption.
        ShowSystemMenu(mapToGlobal(QPoint(0, 0)));
        return true;
    }
    return false;
}

void CListMainDlg::keyPressEvent(QKeyEvent* event) {
    if (!OnKeyPress(event)) {
        TemplateDialog::keyPressEvent(event);
    }
}

bool CListMainDlg::eventFilter(QObject* watched, QEvent* event) {
    // Keys reach the focused control first; the dialog's own keys are taken before it.
    if (event->type() == QEvent::KeyPress && OnKeyPress(static_cast<QKeyEvent*>(event))) {
        return true;
    }
    return TemplateDialog::eventFilter(watched, event);
}

}  // namespace shell
