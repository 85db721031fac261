// Reads a version list back from its bytes: the list as written, and the forms mail programs
// and editors make of it. Never gives up on a line: what it cannot place it keeps in a warning.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "versionlist/list_content.hpp"

namespace versionlist {

// What a reader repaired, guessed or could not place.
enum class ReadWarningKind {
    kEncoding,         // not Shift-JIS: detail names the encoding found and converted
    kLineEnds,         // line ends other than CR CR LF: detail names them
    kQuoted,           // every line carried an e-mail quotation mark, taken off
    kTextBefore,       // lines before the list, left out
    kTextAfter,        // lines after the list, left out
    kCutOff,           // the list ends in the middle of a line
    kTabsAsBlanks,     // a definition line whose TABs had become blanks, split at its blanks
    kContinuation,     // a line taken as the continuation of the entry above it
    kUnplaced,         // a line of no kind the list has; detail holds it
    kNoBanner,         // the list's banner is missing
    kRepeatedSection,  // a section heading that stood before
};

struct ReadWarning {
    ReadWarningKind kind;
    std::size_t line = 0;      // first line concerned, counted from 1 in the input as received
    std::size_t lastLine = 0;  // last line concerned (equal to line for one line)
    std::string detail;        // UTF-8

    friend bool operator==(const ReadWarning&, const ReadWarning&) = default;
};

struct ListReadResult {
    bool isList = false;  // a banner or a section heading was found
    ListContent content;
    std::vector<ReadWarning> warnings;
};

// The list's content from the bytes of a file. Exact for a list as written (Shift-JIS,
// CR CR LF), where a line break inside an entry is stored as CR LF; for the other forms see
// ReadWarningKind.
ListReadResult ReadList(std::string_view bytes);

// The warning as a person reads it (English, UTF-8), naming its lines.
std::string WarningText(const ReadWarning& warning);

// The text of the input that holds no version list.
inline constexpr std::string_view kNoListMessage =
    "no version list found: the input holds neither the list's banner nor any of its section "
    "headings";

}  // namespace versionlist
