// File names and paths between the file system's bytes and the texts Qt shows.
#include "shell/qt/byte_text.hpp"

#include <cstdint>

#include "platform/utf8.hpp"

namespace shell {
namespace {

// Lone low surrogates U+DC80 to U+DCFF stand for the bytes 0x80 to 0xFF that start no
// well-formed UTF-8 character, as Python's surrogateescape has them.
constexpr char16_t kEscapeBase = 0xDC00;
constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

QString TextFromBytes(std::string_view bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    while (!bytes.empty()) {
        const platform::Utf8Char decoded = platform::DecodeUtf8(bytes, 0);
        const char32_t code = decoded.code;
        std::size_t length = decoded.length;
        if (length == 0) {
            text.append(QChar(
                static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes.front()))));
            length = 1;
        } else if (code >= 0x10000) {
            text.append(QChar(QChar::highSurrogate(code)));
            text.append(QChar(QChar::lowSurrogate(code)));
        } else {
            text.append(QChar(static_cast<char16_t>(code)));
        }
        bytes.remove_prefix(length);
    }
    return text;
}

std::string BytesFromText(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            platform::AppendUtf8(bytes, QChar::surrogateToUcs4(unit, text.at(i + 1).unicode()));
            ++i;
        } else if (unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF) {
            bytes.push_back(static_cast<char>(unit - kEscapeBase));
        } else if (QChar::isSurrogate(unit)) {
            platform::AppendUtf8(bytes, kReplacement);  // stands for no byte
        } else {
            platform::AppendUtf8(bytes, unit);
        }
    }
    return bytes;
}

}  // namespace shell
