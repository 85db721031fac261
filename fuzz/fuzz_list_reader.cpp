// The list reader over arbitrary bytes: it never fails, names only lines the input has, keeps
// no content when it finds no list, and a list compared with itself shows no difference.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "fuzz_check.hpp"
#include "versionlist/list_compare.hpp"
#include "versionlist/list_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const versionlist::ListReadResult result = versionlist::ReadList(bytes);
    if (!result.isList) {
        FUZZ_CHECK(result.content.sections.empty());
        return 0;
    }
    // Converted inputs can only have fewer line ends than bytes plus one line.
    const std::size_t lines =
        static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n') +
                                 std::count(bytes.begin(), bytes.end(), '\0')) +
        1;
    for (const versionlist::ReadWarning& warning : result.warnings) {
        FUZZ_CHECK(warning.line <= warning.lastLine || warning.lastLine == 0);
        FUZZ_CHECK(warning.lastLine <= lines);
        FUZZ_CHECK(!versionlist::WarningText(warning).empty());
    }
    for (const versionlist::ListSection& section : result.content.sections) {
        FUZZ_CHECK(section.section <= versionlist::kConverterSection);
    }
    FUZZ_CHECK(versionlist::CompareLists(result.content, result.content).empty());
    for (const auto& match : versionlist::MatchReleases(result.content, {result.content})) {
        FUZZ_CHECK(match.same && match.reference == 0);
    }
    return 0;
}
