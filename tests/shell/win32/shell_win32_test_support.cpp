// What the tests of the Windows program share.
#include "shell/win32/shell_win32_test_support.hpp"

namespace shell_test {

// One record for the whole process, made on first use; nothing here resets it between tests.
ExitRecord& LastExit() {
    static ExitRecord record;
    return record;
}

void RecordExit(UINT code) {
    ExitRecord& record = LastExit();
    ++record.calls;
    record.code = code;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND window, LPARAM) CALLBACK -> BOOL {
            // Any visible top-level window of this thread sets the flag, and the callback always
            // returns TRUE, so the walk goes on.
            if (::IsWindowVisible(window)) {
                LastExit().dialogVisible = true;
            }
            return TRUE;
        },
        0);
}

}  // namespace shell_test
