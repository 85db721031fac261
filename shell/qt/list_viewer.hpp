// The list viewer: shows the version list just written, read back from its file (template 129).
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "platform/files.hpp"
#include "platform/message_presenter.hpp"
#include "shell/qt/dialog_template.hpp"

class QPlainTextEdit;

namespace Ui {
class CListViewDlg;
}

namespace shell {

class ListTextView;

// A list of at least this many lines is shown in a view that lays out only the lines in sight
// (ListTextView): a text document holding every line costs seconds and hundreds of bytes per
// line beyond that. Shorter lists, all a suite normally gives, keep the text field.
inline constexpr qsizetype kLargeListLines = 20000;

class CListViewDlg : public TemplateDialog {
    Q_OBJECT

public:
    // The list file is read back through fileSystem.
    CListViewDlg(std::string listPath, platform::MessagePresenter& presenter,
                 platform::FileSystem& fileSystem = platform::SystemFileSystem(),
                 QWidget* parent = nullptr);
    ~CListViewDlg() override;

    // Fills the text field from the list file; an open failure is reported and leaves the
    // field empty. Always true: the viewer is shown either way.
    bool OnInitDialog();
    // Initialises, centres the viewer over its owner and runs it modally.
    int DoModal();

    // The text field; hidden when the list is shown in the large list's view.
    QPlainTextEdit* ListText() const;
    // The view that shows a list of kLargeListLines lines or more; none for a shorter list.
    ListTextView* LargeListText() const { return largeText_; }
    // Replaces the instruction under the list (UTF-8), for a list that is not where the
    // template's text says.
    void SetInstruction(const std::string& text);
    QString Instruction() const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ScrollToEnd();
    // Puts the large list's view in the text field's place, which it takes over.
    void UseLargeListView();
    void PlaceLargeListView();
    // Every 32 horizontal dialog units, eight mean character widths, in the dialog's font.
    void SetTabStops();

    Ui::CListViewDlg* const ui_;
    std::string listPath_;
    platform::MessagePresenter& presenter_;
    platform::FileSystem& fileSystem_;
    ListTextView* largeText_ = nullptr;
};

}  // namespace shell
