// Driving the program's modal dialogs from inside the test.
#include "shell/win32/dialog_script.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "shell/win32/directory_picker.hpp"
#include "shell/win32/message_box_presenter.hpp"
#include "shell/win32/template_dialog.hpp"

namespace shell_test {
namespace {

// Period of the thread timer. The script checks for its next window at most every 25 ms, so each
// step starts up to that long after its window appears.
constexpr UINT kTickMilliseconds = 25;

// The one script running: thread timers carry no object of their own.
DialogScript* running = nullptr;

// True only for windows of the system dialog class "#32770", which message boxes and template
// dialogs share. A longer class name is cut to 15 characters and so cannot compare equal.
bool IsDialogClass(HWND window) {
    wchar_t name[16] = {};
    ::GetClassNameW(window, name, 16);
    return std::wstring_view(name) == L"#32770";
}

// Returns the first visible top-level dialog of the calling thread that match accepts, or null.
// Windows of other threads are never seen, so the script only finds dialogs run by the thread that
// runs the test.
template <typename Match>
HWND FindThreadDialog(Match match) {
    struct Search {
        Match match;
        HWND found = nullptr;
    } search{match};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND window, LPARAM data) CALLBACK -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            if (IsDialogClass(window) && ::IsWindowVisible(window) && s->match(window)) {
                s->found = window;
                // Returning FALSE stops the enumeration at the first hit.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Ends every dialog of the thread, message boxes and the picker included.
void EndEveryDialog() {
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND window, LPARAM) CALLBACK -> BOOL {
            // Every dialog of the thread gets IDCANCEL, so each pending DoModal or message box
            // returns and the test can go on to fail instead of hanging.
            if (IsDialogClass(window)) {
                ::EndDialog(window, IDCANCEL);
            }
            return TRUE;
        },
        0);
}

}  // namespace

// Only one script may live at a time, because Tick reaches it through the single running pointer.
// A thread timer with no window is dispatched by whichever message loop the thread is in, modal
// loops included.
DialogScript::DialogScript(std::chrono::seconds limit)
    : deadline_(std::chrono::steady_clock::now() + limit) {
    running = this;
    timer_ = ::SetTimer(nullptr, 0, kTickMilliseconds, Tick);
}

// Clearing running makes any tick still queued after destruction do nothing.
DialogScript::~DialogScript() {
    ::KillTimer(nullptr, timer_);
    running = nullptr;
}

// Steps run strictly in the order added. Returning *this lets the calls be chained.
DialogScript& DialogScript::Then(std::string name, Find find, Act act) {
    steps_.push_back(Step{std::move(name), std::move(find), std::move(act)});
    return *this;
}

void CALLBACK DialogScript::Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (running != nullptr) {
        running->OnTick();
    }
}

// After a timeout, every later tick ends dialogs again, so a dialog that opens afterwards is
// closed too.
void DialogScript::OnTick() {
    if (timedOut_) {
        EndEveryDialog();
        return;
    }
    if (std::chrono::steady_clock::now() > deadline_) {
        timedOut_ = true;
        // If every step ran but the deadline passes while the script still lives, the dialogs are
        // reported as still open.
        if (next_ < steps_.size()) {
            ADD_FAILURE() << "step \"" << steps_[next_].name << "\" never came";
        } else {
            ADD_FAILURE() << "the dialogs were still open after the last step";
        }
        EndEveryDialog();
        return;
    }
    // All steps are done; ticks go on harmlessly until the deadline or destruction.
    if (next_ == steps_.size()) {
        return;
    }
    const Step& step = steps_[next_];
    if (const HWND window = step.find()) {
        // Taken before it acts: an act that opens a modal dialog leaves the next steps to the
        // ticks inside it. Each step is named, so a test that hangs shows where.
        ++next_;
        // Flushed at once, so the name reaches the log even if the act then blocks.
        std::fprintf(stderr, "step: %s\n", step.name.c_str());
        std::fflush(stderr);
        step.act(window);
    }
}

// Whole-caption comparison after widening the UTF-8 text. Disabled dialogs are skipped, for
// example an owner left disabled under a modal dialog it opened.
HWND DialogWithCaption(const std::string& caption) {
    const std::wstring wanted = shell::WideText(caption);
    return FindThreadDialog([&](HWND window) {
        wchar_t text[256] = {};
        ::GetWindowTextW(window, text, 256);
        return ::IsWindowEnabled(window) && wanted == text;
    });
}

// The picker is recognised by FromHandle returning an object for it, not by its caption.
HWND Picker() {
    return FindThreadDialog([](HWND window) {
        return ::IsWindowEnabled(window) && shell::CSpecFileDialog::FromHandle(window) != nullptr;
    });
}

// Same caption as the program but no TemplateDialog object behind it. This keeps the program's own
// template dialogs with that caption from being taken for a message box.
HWND MessageBoxWindow() {
    const std::wstring caption = shell::WideText(shell::ProgramCaption());
    return FindThreadDialog([&](HWND window) {
        wchar_t text[256] = {};
        ::GetWindowTextW(window, text, 256);
        return caption == text && shell::TemplateDialog::FromHandle(window) == nullptr;
    });
}

std::string Text(HWND dialog, int id) {
    return shell::WindowText(::GetDlgItem(dialog, id));
}

// Posted, not sent, so the click runs after the act returns.
void Click(HWND dialog, int id) {
    ::PostMessageW(::GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

void Cancel(HWND dialog) {
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

// All events go in one SendInput call, so other input cannot interleave. They reach whichever
// window has the focus.
void PressKey(WORD key, bool shift) {
    std::vector<INPUT> inputs;
    const auto add = [&](WORD vk, bool up) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = vk;
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(input);
    };
    if (shift) {
        add(VK_SHIFT, false);
    }
    add(key, false);
    add(key, true);
    if (shift) {
        add(VK_SHIFT, true);
    }
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// Compares doubled centres, the sums of opposite edges, within 2. Example: left 100 and right 300
// give 400, area 0 to 401 gives 401, the difference 1 passes.
bool CentredOver(HWND window, const RECT& area) {
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return std::abs((rect.left + rect.right) - (area.left + area.right)) <= 2 &&
           std::abs((rect.top + rect.bottom) - (area.top + area.bottom)) <= 2;
}

// area is called on every look, so an owner that is still moving is followed until both settle.
DialogScript::Find CentredOverArea(DialogScript::Find find, std::function<RECT()> area) {
    return [find = std::move(find), area = std::move(area)]() -> HWND {
        const HWND window = find();
        return window != nullptr && CentredOver(window, area()) ? window : nullptr;
    };
}

// The handle is read through the reference at each call, so a value stored into the variable later
// is the one used. The variable must outlive the function.
std::function<RECT()> WindowRectOf(const HWND& window) {
    return [&window] {
        RECT rect{};
        ::GetWindowRect(window, &rect);
        return rect;
    };
}

// Falls back to the primary monitor when the window lies on none. rcWork excludes the taskbar.
RECT WorkArea(HWND window) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    ::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &info);
    return info.rcWork;
}

}  // namespace shell_test
