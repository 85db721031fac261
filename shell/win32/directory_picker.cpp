// The directory picker over the system's classic open-file dialog.
#include "shell/win32/directory_picker.hpp"

#include <commctrl.h>
#include <dlgs.h>

#include "shell/win32/template_dialog.hpp"

namespace shell {
namespace {

constexpr wchar_t kObjectProperty[] = L"PELKOR.CSpecFileDialog";
constexpr wchar_t kEllipsis[] = L"\u2026";

int TextWidth(HDC dc, std::wstring_view text) {
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
}

// The label drawn as one line, elided at its start, in the colours the dialog gives statics.
void PaintLabel(HWND label, HDC dc) {
    RECT area{};
    ::GetClientRect(label, &area);
    auto brush = reinterpret_cast<HBRUSH>(::SendMessageW(::GetParent(label), WM_CTLCOLORSTATIC,
                                                         reinterpret_cast<WPARAM>(dc),
                                                         reinterpret_cast<LPARAM>(label)));
    ::FillRect(dc, &area, brush != nullptr ? brush : ::GetSysColorBrush(COLOR_BTNFACE));
    const auto font = reinterpret_cast<HFONT>(::SendMessageW(label, WM_GETFONT, 0, 0));
    const HGDIOBJ previous = font != nullptr ? ::SelectObject(dc, font) : nullptr;
    ::SetBkMode(dc, TRANSPARENT);
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(label)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(label, text.data(), static_cast<int>(text.size()))));
    // A path is shown as it is: an "&" in it is no mnemonic.
    const std::wstring shown = ElideAtStart(dc, text, area.right - area.left);
    ::DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &area,
                DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    if (previous != nullptr) {
        ::SelectObject(dc, previous);
    }
}

}  // namespace

std::wstring ElideAtStart(HDC dc, const std::wstring& text, int width) {
    if (TextWidth(dc, text) <= width) {
        return text;
    }
    // The narrowest start that fits: the shorter the end, the narrower.
    std::size_t fits = text.size(), tooWide = 0;
    while (fits - tooWide > 1) {
        const std::size_t middle = tooWide + (fits - tooWide) / 2;
        if (TextWidth(dc, kEllipsis + text.substr(middle)) <= width) {
            fits = middle;
        } else {
            tooWide = middle;
        }
    }
    // Never the second half of a surrogate pair on its own.
    if (fits < text.size() && text[fits] >= 0xDC00 && text[fits] <= 0xDFFF) {
        ++fits;
    }
    return kEllipsis + text.substr(fits);
}

CSpecFileDialog::CSpecFileDialog(HWND owner, std::string labelText)
    : labelText_(std::move(labelText)), fileName_(MAX_PATH, L'\0') {
    parameters.lStructSize = sizeof parameters;
    parameters.hwndOwner = owner;
    parameters.hInstance = ::GetModuleHandleW(nullptr);
    parameters.lpstrFile = fileName_.data();
    parameters.nMaxFile = static_cast<DWORD>(fileName_.size());
    parameters.Flags = OFN_ENABLEHOOK | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    parameters.lpfnHook = HookProc;
    parameters.lCustData = reinterpret_cast<LPARAM>(this);
}

INT_PTR CSpecFileDialog::DoModal() {
    return ::GetOpenFileNameW(&parameters) ? IDOK : IDCANCEL;
}

CSpecFileDialog* CSpecFileDialog::FromHandle(HWND window) {
    return window == nullptr ? nullptr
                             : static_cast<CSpecFileDialog*>(::GetPropW(window, kObjectProperty));
}

// The path label as one line elided at its start (the template's static would wrap a long
// path into a second, clipped line); its text stays whole, and is the picker's result.
LRESULT CALLBACK CSpecFileDialog::LabelProc(HWND label, UINT message, WPARAM wParam, LPARAM lParam,
                                            UINT_PTR id, DWORD_PTR) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            const HDC dc = ::BeginPaint(label, &paint);
            PaintLabel(label, dc);
            ::EndPaint(label, &paint);
            return 0;
        }
        case WM_PRINTCLIENT:
            PaintLabel(label, reinterpret_cast<HDC>(wParam));
            return 0;
        case WM_SETTEXT: {
            // The static draws new text at once, wrapped; hidden from drawing meanwhile, it
            // only takes the text, which is then drawn here.
            const bool visible = ::IsWindowVisible(label) != FALSE;
            if (visible) {
                ::DefSubclassProc(label, WM_SETREDRAW, FALSE, 0);
            }
            const LRESULT result = ::DefSubclassProc(label, message, wParam, lParam);
            if (visible) {
                ::DefSubclassProc(label, WM_SETREDRAW, TRUE, 0);
                ::InvalidateRect(label, nullptr, TRUE);
            }
            return result;
        }
        case WM_NCDESTROY:
            ::RemoveWindowSubclass(label, LabelProc, id);
            break;
        default:
            break;
    }
    return ::DefSubclassProc(label, message, wParam, lParam);
}

BOOL CSpecFileDialog::OnInitDialog() {
    // The rows of the directory and drive lists at least as tall as a line of the dialog's
    // font: the system's dialog makes them as tall as its folder pictures, which at 150 % cuts
    // the names in half.
    TEXTMETRICW metrics{};
    if (const HDC dc = ::GetDC(window_)) {
        const HGDIOBJ previous =
            ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(window_, WM_GETFONT, 0, 0)));
        ::GetTextMetricsW(dc, &metrics);
        ::SelectObject(dc, previous);
        ::ReleaseDC(window_, dc);
    }
    const HWND directories = ::GetDlgItem(window_, lst2);
    const HWND drives = ::GetDlgItem(window_, cmb2);
    if (metrics.tmHeight > ::SendMessageW(directories, LB_GETITEMHEIGHT, 0, 0)) {
        ::SendMessageW(directories, LB_SETITEMHEIGHT, 0, metrics.tmHeight);
    }
    for (const WPARAM part : {static_cast<WPARAM>(-1), WPARAM{0}}) {
        if (metrics.tmHeight > ::SendMessageW(drives, CB_GETITEMHEIGHT, part, 0)) {
            ::SendMessageW(drives, CB_SETITEMHEIGHT, part, metrics.tmHeight);
        }
    }
    ::SetWindowSubclass(::GetDlgItem(window_, stc1), LabelProc, 1, 0);
    ::SetDlgItemTextW(window_, stc1, WideText(labelText_).c_str());
    // The place-holders stand where the system's dialog keeps its file list, file-type list
    // and file-name field; whatever it puts there stays out of sight.
    for (int placeHolder : {lst1, cmb1, edt1}) {
        ::ShowWindow(::GetDlgItem(window_, placeHolder), SW_HIDE);
    }
    return TRUE;
}

void CSpecFileDialog::OnOK() {
    SelectedDir = WindowText(::GetDlgItem(window_, stc1));
    ::EndDialog(window_, IDOK);
}

UINT_PTR CALLBACK CSpecFileDialog::HookProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // The system calls the hook once its own initialisation is done.
        auto* picker =
            reinterpret_cast<CSpecFileDialog*>(reinterpret_cast<OPENFILENAMEW*>(lParam)->lCustData);
        picker->window_ = window;
        ::SetPropW(window, kObjectProperty, picker);
        return picker->OnInitDialog();
    }
    CSpecFileDialog* picker = FromHandle(window);
    if (picker == nullptr) {
        return FALSE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        // From the Select button or from Enter: the command never reaches the system's dialog.
        picker->OnOK();
        return TRUE;
    }
    if (message == WM_NCDESTROY) {
        ::RemovePropW(window, kObjectProperty);
        picker->window_ = nullptr;
    }
    return FALSE;
}

}  // namespace shell
