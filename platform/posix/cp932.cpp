// CP932 conversion through glibc's iconv, one character at a time only where a character fails;
// without iconv's CP932 (a system installed without its converters), a best-effort fallback.
#include "platform/cp932.hpp"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

#include "platform/utf8.hpp"

namespace platform {
namespace {

class Converter {
public:
    Converter(const char* to, const char* from) : cd_(::iconv_open(to, from)) {}
    ~Converter() {
        if (Available()) {
            ::iconv_close(cd_);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // False when iconv has no such conversion here; Convert then converts nothing.
    bool Available() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts as much as it can; returns the count of input bytes consumed. Stops at the
    // first sequence that cannot be converted.
    std::size_t Convert(std::string_view in, std::string& out) {
        if (!Available()) {
            return 0;
        }
        ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        char chunk[1024];
        while (srcLeft > 0) {
            char* dst = chunk;
            std::size_t dstLeft = sizeof chunk;
            std::size_t r = ::iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            out.append(chunk, static_cast<std::size_t>(dst - chunk));
            if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
                break;
            }
        }
        return in.size() - srcLeft;
    }

private:
    iconv_t cd_;
};

Converter& ToCp932() {
    thread_local Converter converter("CP932", "UTF-8");
    return converter;
}

Converter& FromCp932() {
    thread_local Converter converter("UTF-8", "CP932");
    return converter;
}

// What CP932 shares with ASCII and its half-width katakana, the characters that need no table:
// the prefix of in that is made of them, converted, and the count of input bytes taken.
std::size_t FallbackToCp932(std::string_view utf8, std::string& out) {
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        const Utf8Char decoded = DecodeUtf8(utf8, i);
        if (decoded.length == 0 || decoded.code < 0xFF61 || decoded.code > 0xFF9F) {
            break;
        }
        out.push_back(static_cast<char>(0xA1 + (decoded.code - 0xFF61)));
        i += decoded.length;
    }
    return i;
}

std::size_t FallbackFromCp932(std::string_view cp932, std::string& out) {
    std::size_t i = 0;
    while (i < cp932.size()) {
        const auto c = static_cast<unsigned char>(cp932[i]);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c >= 0xA1 && c <= 0xDF) {
            AppendUtf8(out, 0xFF61 + (c - 0xA1));
        } else {
            break;
        }
        ++i;
    }
    return i;
}

bool IsLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

bool IsTrailByte(unsigned char c) {
    return c >= 0x40 && c <= 0xFC && c != 0x7F;
}

}  // namespace

std::string Utf8ToCp932(std::string_view utf8) {
    if (!IsValidUtf8(utf8)) {
        return std::string(utf8);
    }
    std::string out;
    out.reserve(utf8.size());
    Converter& converter = ToCp932();
    while (!utf8.empty()) {
        utf8.remove_prefix(converter.Available() ? converter.Convert(utf8, out)
                                                 : FallbackToCp932(utf8, out));
        if (!utf8.empty()) {
            out.push_back('?');
            utf8.remove_prefix(std::max<std::size_t>(1, Utf8CharLength(utf8, 0)));
        }
    }
    return out;
}

std::string Cp932ToUtf8(std::string_view cp932) {
    std::string out;
    out.reserve(cp932.size() * 3 / 2);
    Converter& converter = FromCp932();
    while (!cp932.empty()) {
        cp932.remove_prefix(converter.Available() ? converter.Convert(cp932, out)
                                                  : FallbackFromCp932(cp932, out));
        if (!cp932.empty()) {
            out.append("\xEF\xBF\xBD");  // U+FFFD
            // A lead byte with an unusable trail byte gives up the lead byte only, so the
            // trail byte (often plain ASCII) is read again on its own. Without iconv, a
            // double-byte character stands for one unknown character.
            const bool pair = !converter.Available() && cp932.size() > 1 &&
                              IsLeadByte(static_cast<unsigned char>(cp932[0])) &&
                              IsTrailByte(static_cast<unsigned char>(cp932[1]));
            cp932.remove_prefix(pair ? 2 : 1);
        }
    }
    return out;
}

}  // namespace platform
