// UTF-8 decoding, well-formedness and encoding.
#include "platform/utf8.hpp"

namespace platform {

// Picks the length from the lead byte: below 0x80 one byte, C2–DF two, E0–EF three, F0–F4 four.
// The lead's low bits start the code point. C0, C1 and F5–FF start nothing.
Utf8Char DecodeUtf8(std::string_view text, std::size_t i, Surrogates surrogates) {
    if (i >= text.size()) {
        return {};
    }
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t length;
    char32_t cp;
    if (c < 0x80) {
        return {c, 1};
    } else if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        cp = c & 0x07;
    } else {
        return {};
    }
    // A sequence that the end of text cuts short gives length 0, so nothing past the text is read.
    if (i + length > text.size()) {
        return {};
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto cc = static_cast<unsigned char>(text[i + k]);
        if ((cc & 0xC0) != 0x80) {
            return {};
        }
        // Each continuation byte adds six bits. For example, E2 82 AC gives 0x02, then 0x82, then
        // 0x20AC.
        cp = (cp << 6) | (cc & 0x3F);
    }
    // The C2 lower bound already keeps out two-byte overlong forms, so only three- and four-byte
    // ones are tested here. F4 90 80 80 decodes to 0x110000 and fails the range test.
    const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
    const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    if (overlong || cp > 0x10FFFF || (surrogate && surrogates == Surrogates::kRejected)) {
        return {};
    }
    return {cp, length};
}

std::size_t Utf8CharLength(std::string_view text, std::size_t i) {
    return DecodeUtf8(text, i).length;
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8CharLength(text, i);
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

std::string SanitizeUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8CharLength(text, i);
        if (length == 0) {
            out.append("\xEF\xBF\xBD");
            // Only one byte is replaced, so a good character after a bad lead byte is kept:
            // "\xC3A" becomes U+FFFD followed by "A".
            ++i;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

// The code alone picks the form. 0xE9 becomes C3 A9, and a surrogate takes the three-byte branch
// like any code below 0x10000.
void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

}  // namespace platform
