// The list viewer: shows the version list just written, read back from its file (template 129).
#include "shell/qt/list_viewer.hpp"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

#include "shell/list_run.hpp"
#include "shell/qt/dialog_template.hpp"
#include "shell/qt/list_text_view.hpp"
#include "ui_list_viewer.h"

namespace shell {
namespace {

// The text field's tab stops: every 32 horizontal dialog units, eight mean character widths.
constexpr int kTabStopUnits = 32;

}  // namespace

CListViewDlg::CListViewDlg(std::string listPath, platform::MessagePresenter& presenter,
                           platform::FileSystem& fileSystem, QWidget* parent)
    : TemplateDialog(std::make_unique<Ui::CListViewDlg>(), parent),
      ui_(&FormOf<Ui::CListViewDlg>()),
      listPath_(std::move(listPath)),
      presenter_(presenter),
      fileSystem_(fileSystem) {
    SetTabStops();
    ui_->IDC_LIST_TEXT->installEventFilter(this);
    connect(ui_->IDOK, &QPushButton::clicked, this, &QDialog::accept);
    ui_->IDOK->setFocus();
}

CListViewDlg::~CListViewDlg() = default;

QPlainTextEdit* CListViewDlg::ListText() const {
    return ui_->IDC_LIST_TEXT;
}

void CListViewDlg::SetInstruction(const std::string& text) {
    ui_->labelInstruction->setText(
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

QString CListViewDlg::Instruction() const {
    return ui_->labelInstruction->text();
}

bool CListViewDlg::OnInitDialog() {
    std::string bytes;
    if (!platform::ReadTextModeFile(fileSystem_, listPath_, bytes)) {
        presenter_.ShowMessage(MessageWithPath(kViewerOpenError, listPath_));
        return true;
    }
    QString text;
    {
        std::string shown = ListDisplayText(bytes);
        std::string().swap(bytes);  // a large list is held once at a time, not three times
        text = QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
    }
    if (text.count(QLatin1Char('\n')) + 1 >= kLargeListLines) {
        UseLargeListView();
        largeText_->SetText(std::move(text));
    } else {
        ui_->IDC_LIST_TEXT->setPlainText(text);
    }
    ScrollToEnd();
    ui_->IDOK->setFocus();
    return true;
}

int CListViewDlg::DoModal() {
    OnInitDialog();
    return RunModal();
}

void CListViewDlg::SetTabStops() {
    const int distance =
        DialogUnitsToPixels(QRect(0, 0, kTabStopUnits, 0), DialogBaseUnits(font())).width();
    ui_->IDC_LIST_TEXT->setTabStopDistance(distance);
    if (largeText_ != nullptr) {
        largeText_->SetTabStopDistance(distance);
    }
}

void CListViewDlg::UseLargeListView() {
    if (largeText_ != nullptr) {
        return;
    }
    QPlainTextEdit* field = ui_->IDC_LIST_TEXT;
    largeText_ = new ListTextView(this);
    largeText_->setObjectName(QStringLiteral("largeListText"));
    largeText_->setFrameStyle(field->frameStyle());
    largeText_->setVerticalScrollBarPolicy(field->verticalScrollBarPolicy());
    largeText_->setAccessibleName(field->accessibleName());
    if (auto* title = findChild<QLabel*>(QStringLiteral("labelTitle"))) {
        title->setBuddy(largeText_);
    }
    largeText_->installEventFilter(this);
    field->hide();
    largeText_->show();
    setTabOrder(ui_->IDOK, largeText_);
    PlaceLargeListView();
    SetTabStops();
}

void CListViewDlg::PlaceLargeListView() {
    if (largeText_ != nullptr) {
        largeText_->setFont(ui_->IDC_LIST_TEXT->font());
        largeText_->setGeometry(ui_->IDC_LIST_TEXT->geometry());
    }
}

void CListViewDlg::resizeEvent(QResizeEvent* event) {
    TemplateDialog::resizeEvent(event);
    // Fitted to the screen: the text field moved and shrank, and the view goes with it.
    PlaceLargeListView();
}

void CListViewDlg::changeEvent(QEvent* event) {
    TemplateDialog::changeEvent(event);
    // Scaled down to fit the screen: the tab stops shrink with the dialog units.
    if (event->type() == QEvent::FontChange) {
        SetTabStops();
    }
}

void CListViewDlg::ScrollToEnd() {
    if (largeText_ != nullptr) {
        largeText_->SetCaret(largeText_->End());
        return;
    }
    QPlainTextEdit* text = ui_->IDC_LIST_TEXT;
    text->moveCursor(QTextCursor::End);
    text->ensureCursorVisible();
}

void CListViewDlg::showEvent(QShowEvent* event) {
    TemplateDialog::showEvent(event);
    PlaceLargeListView();
    // The field knows its visible lines only now; the caret at the end must be in view.
    ScrollToEnd();
}

bool CListViewDlg::eventFilter(QObject* watched, QEvent* event) {
    // The field takes Enter, which does nothing in a read-only text, so it never closes the
    // viewer; Esc still does.
    if ((watched == ui_->IDC_LIST_TEXT || (largeText_ != nullptr && watched == largeText_)) &&
        event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            return true;
        }
    }
    return TemplateDialog::eventFilter(watched, event);
}

}  // namespace shell
