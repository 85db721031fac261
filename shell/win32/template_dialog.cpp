// A modal dialog over a template in the program's resources.
#include "shell/win32/template_dialog.hpp"

#include <algorithm>

#include "platform/utf8.hpp"
#include "platform/win32/wide.hpp"
#include "shell/placement.hpp"

namespace shell {
namespace {

// The messages whose result a dialog procedure returns itself; every other result goes
// through DWLP_MSGRESULT.
bool ReturnsItsResult(UINT message) {
    switch (message) {
        case WM_CHARTOITEM:
        case WM_COMPAREITEM:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
        case WM_INITDIALOG:
        case WM_QUERYDRAGICON:
        case WM_VKEYTOITEM:
            return true;
        default:
            return false;
    }
}

// The window property that leads from a dialog's window to its object.
constexpr wchar_t kObjectProperty[] = L"PELKOR.TemplateDialog";

}  // namespace

// On failure the text is sanitized and NULs are replaced, then converted again; the second
// conversion's result is not checked, so the returned text is whatever that call leaves in wide.
std::wstring WideText(std::string_view utf8) {
    std::wstring wide;
    if (!platform::win32::Widen(utf8, wide)) {
        // A NUL would cut the text short there: shown as U+FFFD like any stray byte.
        std::string clean = platform::SanitizeUtf8(utf8);
        std::replace(clean.begin(), clean.end(), '\0', '?');
        platform::win32::Widen(clean, wide);
    }
    return wide;
}

std::string WindowText(HWND window) {
    // One more character than the length leaves room for the terminating NUL that GetWindowTextW
    // writes. The resize then keeps only the characters copied, so an empty or failed read gives
    // an empty string.
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return platform::win32::Narrow(text);
}

TemplateDialog::TemplateDialog(int templateNumber, HWND owner)
    : templateNumber_(templateNumber), owner_(owner) {}

INT_PTR TemplateDialog::DoModal() {
    // A null module name gives the executable's own module, so the template is looked up in the
    // program's resources. this travels as the creation parameter and comes back as lParam of
    // WM_INITDIALOG.
    return ::DialogBoxParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateNumber_), owner_,
                             DialogProc, reinterpret_cast<LPARAM>(this));
}

void TemplateDialog::EndDialog(INT_PTR result) {
    ::EndDialog(window_, result);
}

TemplateDialog* TemplateDialog::FromHandle(HWND window) {
    return window == nullptr ? nullptr
                             : static_cast<TemplateDialog*>(::GetPropW(window, kObjectProperty));
}

INT_PTR CALLBACK TemplateDialog::DialogProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
    // The object is linked to the window twice: DWLP_USER for this procedure's own lookups, the
    // property for FromHandle. window_ is set before InitDialog so that OnInitDialog can already
    // use Handle and Item.
    if (message == WM_INITDIALOG) {
        auto* dialog = reinterpret_cast<TemplateDialog*>(lParam);
        ::SetWindowLongPtrW(window, DWLP_USER, lParam);
        ::SetPropW(window, kObjectProperty, dialog);
        dialog->window_ = window;
        return dialog->InitDialog();
    }
    // Messages that arrive before WM_INITDIALOG find 0 here and get the default handling.
    auto* dialog = reinterpret_cast<TemplateDialog*>(::GetWindowLongPtrW(window, DWLP_USER));
    if (dialog == nullptr) {
        return FALSE;  // messages before WM_INITDIALOG
    }
    if (message == WM_COMMAND) {
        const int id = LOWORD(wParam);
        const int notification = HIWORD(wParam);
        // BN_CLICKED is 0, the code a WM_COMMAND from a menu or from the Enter and Esc keys
        // carries. OK or Cancel with any other notification falls through to OnCommand.
        if (id == IDOK && notification == BN_CLICKED) {
            dialog->OnOK();
            return TRUE;
        }
        if (id == IDCANCEL && notification == BN_CLICKED) {
            dialog->OnCancel();
            return TRUE;
        }
        return dialog->OnCommand(id, notification) ? TRUE : FALSE;
    }
    // WM_NCDESTROY is the window's last message, so both links are cleared and Handle returns null
    // afterwards; OnMessage never sees it.
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(window, DWLP_USER, 0);
        ::RemovePropW(window, kObjectProperty);
        dialog->window_ = nullptr;
        return FALSE;
    }
    INT_PTR result = 0;
    // FALSE from a dialog procedure lets the dialog manager do its default processing.
    if (!dialog->OnMessage(message, wParam, lParam, result)) {
        return FALSE;
    }
    // Only the listed messages take the handler's result as the procedure's return value; for any
    // other, the result goes into DWLP_MSGRESULT and TRUE marks the message handled.
    if (ReturnsItsResult(message)) {
        return result;
    }
    ::SetWindowLongPtrW(window, DWLP_MSGRESULT, result);
    return TRUE;
}

// The rectangles before and after OnInitDialog show whether initialisation moved the dialog
// itself.
INT_PTR TemplateDialog::InitDialog() {
    RECT before{};
    ::GetWindowRect(window_, &before);
    const BOOL result = OnInitDialog();
    // If OnInitDialog destroyed the window, WM_NCDESTROY has already set window_ to null, so
    // nothing more is done.
    if (window_ == nullptr || !::IsWindow(window_)) {
        return result;
    }
    RECT after{};
    ::GetWindowRect(window_, &after);
    const LONG_PTR style = ::GetWindowLongPtrW(window_, GWL_STYLE);
    const bool placed = (style & (DS_CENTER | DS_CENTERMOUSE | DS_ABSALIGN)) != 0;
    if (!::IsWindowVisible(window_) && !placed && ::EqualRect(&before, &after)) {
        CenterWindow();
    }
    return result;
}

void TemplateDialog::CenterWindow() {
    RECT window{};
    ::GetWindowRect(window_, &window);
    // The work area is taken from the owner's monitor, or from the dialog's own monitor when there
    // is no owner.
    const HWND owner = ::GetWindow(window_, GW_OWNER);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(
        ::MonitorFromWindow(owner != nullptr ? owner : window_, MONITOR_DEFAULTTOPRIMARY),
        &monitor);
    const RECT area = monitor.rcWork;
    RECT center = area;
    // A minimised or hidden owner has no useful rectangle, so the dialog is then centred over the
    // work area instead.
    if (owner != nullptr && ::IsWindowVisible(owner) && !::IsIconic(owner)) {
        ::GetWindowRect(owner, &center);
    }
    // Converts edges to origin plus size, e.g. RECT {10, 20, 110, 70} becomes Rect {10, 20, 100,
    // 50}.
    const auto plain = [](const RECT& rect) {
        return Rect{static_cast<int>(rect.left), static_cast<int>(rect.top),
                    static_cast<int>(rect.right - rect.left),
                    static_cast<int>(rect.bottom - rect.top)};
    };
    // Inside the work area; a dialog larger than it keeps its top left corner in view.
    const Point at =
        CentredOver(static_cast<int>(window.right - window.left),
                    static_cast<int>(window.bottom - window.top), plain(center), plain(area));
    ::SetWindowPos(window_, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace shell
