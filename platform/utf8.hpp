// UTF-8 as the program reads and writes it: one decoder (where a character starts, how long it
// is, what it is) and one encoder.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Whether a decoder takes a surrogate (U+D800 to U+DFFF) in UTF-8's three-byte form: Windows'
// file names may hold lone ones, which the program carries in that form; anywhere else it is
// no character.
enum class Surrogates { kRejected, kAccepted };

// A character decoded from UTF-8: its code point and the count of bytes it takes; length 0
// (and code 0) when none starts there.
struct Utf8Char {
    char32_t code = 0;
    std::size_t length = 0;
};

// The character that starts at text[i]: well-formed UTF-8 only (no overlong form, nothing
// beyond U+10FFFF, no sequence cut short), surrogates as surrogates says.
Utf8Char DecodeUtf8(std::string_view text, std::size_t i,
                    Surrogates surrogates = Surrogates::kRejected);

// Length of the well-formed UTF-8 character that starts at text[i]; 0 when none starts there
// (a stray continuation byte, an overlong form, a surrogate, a sequence cut short).
std::size_t Utf8CharLength(std::string_view text, std::size_t i);

bool IsValidUtf8(std::string_view text);

// The text with every byte that starts no well-formed UTF-8 character replaced by U+FFFD.
std::string SanitizeUtf8(std::string_view text);

// Appends the code point in UTF-8's form of its length. Surrogates are encoded as they stand
// (three bytes), so a lone one in a file name survives the way back.
void AppendUtf8(std::string& out, char32_t code);

}  // namespace platform
