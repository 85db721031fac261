// UTF-8 and UTF-16 at the system's boundary, and paths beyond MAX_PATH.
#include "platform/win32/wide.hpp"

#include "platform/utf8.hpp"

namespace platform::win32 {
namespace {

// Paths at least this long get the \\?\ prefix: MAX_PATH counts the final NUL, and a
// directory's path must leave room for an 8.3 name (12 characters) below it.
constexpr std::size_t kLongPath = MAX_PATH - 12;

bool StartsWith(std::wstring_view text, std::wstring_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::string Narrow(std::wstring_view wide) {
    std::string out;
    out.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size(); ++i) {
        char32_t c = wide[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
            wide[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
            ++i;
        }
        platform::AppendUtf8(out, c);
    }
    return out;
}

bool Widen(std::string_view utf8, std::wstring& wide) {
    wide.clear();
    wide.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        if (utf8[i] == '\0') {
            return false;
        }
        const Utf8Char decoded = DecodeUtf8(utf8, i, Surrogates::kAccepted);
        if (decoded.length == 0) {
            return false;
        }
        char32_t c = decoded.code;
        if (c >= 0x10000) {
            c -= 0x10000;
            wide.push_back(static_cast<wchar_t>(0xD800 + (c >> 10)));
            wide.push_back(static_cast<wchar_t>(0xDC00 + (c & 0x3FF)));
        } else {
            // A lone surrogate stands for itself; a pair written as two three-byte forms
            // gives the same units as its four-byte form.
            wide.push_back(static_cast<wchar_t>(c));
        }
        i += decoded.length;
    }
    return true;
}

bool SystemPath(std::string_view utf8, std::wstring& path) {
    if (!Widen(utf8, path)) {
        return false;
    }
    if (path.size() < kLongPath || StartsWith(path, L"\\\\?\\") || StartsWith(path, L"\\\\.\\")) {
        return true;
    }
    // The system's own resolution against the current directory, as it would do for the
    // path without the prefix: separators, "." and ".." components.
    const std::wstring full = GrowingBuffer([&](wchar_t* buffer, DWORD size) {
        return ::GetFullPathNameW(path.c_str(), size, buffer, nullptr);
    });
    LiteralPath(full, path);
    return true;
}

bool LiteralPath(const std::wstring& full, std::wstring& path) {
    if (StartsWith(full, L"\\\\?\\") || StartsWith(full, L"\\\\.\\")) {
        path = full;
    } else if (StartsWith(full, L"\\\\")) {
        path = L"\\\\?\\UNC\\" + full.substr(2);
    } else if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\') {
        path = L"\\\\?\\" + full;
    } else {
        return false;
    }
    return true;
}

std::wstring CommandLine(const std::vector<std::wstring>& arguments) {
    std::wstring line;
    for (const std::wstring& argument : arguments) {
        if (!line.empty()) {
            line.push_back(L' ');
        }
        line.push_back(L'"');
        std::size_t backslashes = 0;
        for (wchar_t c : argument) {
            if (c == L'\\') {
                ++backslashes;
                continue;
            }
            line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
            backslashes = 0;
            line.push_back(c);
        }
        line.append(backslashes * 2, L'\\');
        line.push_back(L'"');
    }
    return line;
}

}  // namespace platform::win32
