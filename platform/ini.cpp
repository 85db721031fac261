// INI text read as the suite's platform reads its settings files.
#include <algorithm>

#include "platform/dir_search.hpp"
#include "platform/settings.hpp"
#include "platform/utf8.hpp"

namespace platform {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Strips blanks from both ends, so a line of only blanks becomes empty and TakeLine passes it
// over.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// The byte-order marks looked for at the start of the text, and U+FFFD in UTF-8, which stands in
// for a broken UTF-16 surrogate.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

}  // namespace

// Fed one line at a time. Returns true once the key is found and ignores every later line, so the
// first match wins.
bool ProfileReader::TakeLine(std::string_view line) {
    if (found_) {
        return true;
    }
    line = Trim(line);
    if (line.empty() || line.front() == ';') {
        return false;
    }
    if (line.front() == '[') {
        // Without its closing bracket a line is no section header and ends no section.
        const auto close = line.find(']');
        if (close == std::string_view::npos) {
            return false;
        }
        // Only the first header naming the section opens it, compared trimmed and ignoring ASCII
        // case. Any later header closes it, even one with the same name, so with [A], [B], [a]
        // only keys under the first count. Text after the bracket is ignored.
        inSection_ =
            !sectionSeen_ && EqualsIgnoreAsciiCase(Trim(line.substr(1, close - 1)), section_);
        sectionSeen_ = sectionSeen_ || inSection_;
        return false;
    }
    if (!inSection_) {
        return false;
    }
    // A key standing alone on its line counts as the key with an empty value.
    const auto eq = line.find('=');
    // With no '=' the whole trimmed line is compared as the key.
    if (!EqualsIgnoreAsciiCase(Trim(line.substr(0, eq)), key_)) {
        return false;
    }
    std::string_view value =
        eq == std::string_view::npos ? std::string_view() : Trim(line.substr(eq + 1));
    // One pair of surrounding double quotes is removed, so "a b" in quotes gives a b. A lone quote
    // stays.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    // The value is a C string to whoever reads it: it ends at its first NUL.
    value = value.substr(0, value.find('\0'));
    value_ = std::string(value);
    found_ = true;
    return true;
}

// Takes the text in chunks of any size and returns true as soon as the key is found. When it never
// does, Finish must follow for the last line without a line end.
bool ProfileTextReader::Take(std::string_view bytes) {
    if (found_) {
        return true;
    }
    if (encoding_ == Encoding::kUnknown) {
        // The byte-order mark decides, so the first three bytes are gathered first.
        const std::size_t wanted = std::min(bytes.size(), std::size_t{3} - head_.size());
        head_.append(bytes.substr(0, wanted));
        bytes.remove_prefix(wanted);
        const bool utf16 = head_.rfind(kUtf16LeMark, 0) == 0;
        // With a first chunk of EF BB it waits for the third byte. EF BB BF settles on bytes with
        // the mark dropped, and 61 62 settles on bytes at once. A single byte always waits for a
        // second.
        if (!utf16 && head_.size() < 3 && kUtf8Mark.rfind(head_, 0) == 0) {
            return false;  // maybe a UTF-8 mark, not yet whole
        }
        if (!utf16 && head_.size() < 2) {
            return false;  // maybe a UTF-16 mark
        }
        std::string head = std::move(head_);
        head_.clear();
        if (utf16) {
            encoding_ = Encoding::kUtf16Le;
            head.erase(0, kUtf16LeMark.size());
        } else {
            encoding_ = Encoding::kBytes;
            if (head.rfind(kUtf8Mark, 0) == 0) {
                head.erase(0, kUtf8Mark.size());
            }
        }
        // The gathered head, less its mark, is fed under the settled encoding before the rest of
        // this chunk, so the bytes keep their order.
        if (Take(head)) {
            return true;
        }
    }
    if (encoding_ == Encoding::kUtf16Le) {
        return TakeUtf16(bytes);
    }
    if (encoding_ == Encoding::kBytes) {
        return TakeText(bytes);
    }
    return false;
}

bool ProfileTextReader::TakeText(std::string_view bytes) {
    for (const char c : bytes) {
        if (TakeChar(std::string_view(&c, 1))) {
            return true;
        }
    }
    return false;
}

// A byte left over from an odd-length chunk is kept in odd_ and pairs with the next chunk's first
// byte. Units are little-endian.
bool ProfileTextReader::TakeUtf16(std::string_view bytes) {
    std::string pair = std::move(odd_);
    odd_.clear();
    for (const char c : bytes) {
        pair.push_back(c);
        if (pair.size() < 2) {
            continue;
        }
        const auto unit = static_cast<char16_t>(static_cast<unsigned char>(pair[0]) |
                                                static_cast<unsigned char>(pair[1]) << 8);
        pair.clear();
        char32_t code = unit;
        // A high surrogate waits for the next unit: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200
        // = 0x1F600. Followed by anything else, it yields U+FFFD and that unit is then read on its
        // own.
        if (highSurrogate_ != 0) {
            const char16_t high = highSurrogate_;
            highSurrogate_ = 0;
            if (unit >= 0xDC00 && unit <= 0xDFFF) {
                code = 0x10000 + ((char32_t{high} - 0xD800) << 10) + (unit - 0xDC00);
            } else if (TakeChar(kReplacement)) {
                return true;
            }
        }
        if (code >= 0xD800 && code <= 0xDBFF) {
            highSurrogate_ = unit;
            continue;
        }
        // A low surrogate with no high one before it.
        if (code >= 0xDC00 && code <= 0xDFFF) {
            code = 0xFFFD;
        }
        std::string utf8;
        platform::AppendUtf8(utf8, code);
        if (TakeChar(utf8)) {
            return true;
        }
    }
    odd_ = std::move(pair);
    return false;
}

bool ProfileTextReader::TakeChar(std::string_view utf8) {
    if (utf8 == "\r" || utf8 == "\n") {
        // An empty line is passed over, so CR LF ends one line, not two.
        found_ = reader_.TakeLine(line_);
        line_.clear();
        return found_;
    }
    // A character that would pass kSettingsLineLimit is dropped whole, so a line is never cut
    // inside a character.
    if (line_.size() + utf8.size() <= kSettingsLineLimit) {
        line_.append(utf8);
    }
    return false;
}

bool ProfileTextReader::Finish() {
    if (found_) {
        return true;
    }
    if (encoding_ == Encoding::kUnknown) {
        // A file too short to tell: what there is, as bytes.
        encoding_ = Encoding::kBytes;
        std::string head = std::move(head_);
        head_.clear();
        // A head that is only the start of a UTF-8 mark is dropped. Anything else, even a lone FF,
        // is read as text.
        if (head == kUtf8Mark.substr(0, head.size()) && head.size() < kUtf8Mark.size()) {
            head.clear();
        }
        if (TakeText(head)) {
            return true;
        }
    }
    // A high surrogate at the end of the text has no partner and becomes U+FFFD.
    if (highSurrogate_ != 0) {
        highSurrogate_ = 0;
        line_.append(kReplacement);
    }
    // The last line counts even without a line end.
    found_ = !line_.empty() && reader_.TakeLine(line_);
    line_.clear();
    return found_;
}

std::string ProfileString(std::string_view iniText, std::string_view section,
                          std::string_view key) {
    ProfileReader reader(section, key);
    ProfileTextReader text(reader);
    // False here means not found yet, so Finish reads the unterminated remainder.
    if (!text.Take(iniText)) {
        text.Finish();
    }
    return reader.Value();
}

}  // namespace platform
