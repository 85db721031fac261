// The definition reader over arbitrary header bytes in every category: one definition line,
// built from the fields as the text-mode rules deliver them, and never a message.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>

#include "fuzz_check.hpp"
#include "platform/cp932.hpp"
#include "support/test_file_system.hpp"
#include "support/text_mode_rules.hpp"
#include "versionlist/catalogue.hpp"
#include "versionlist/definition_header.hpp"
#include "versionlist/list_file.hpp"
#include "versionlist/readers.hpp"

namespace {

// Counts every failure the reader reports, so the test can demand that a header, whatever its
// bytes, yields none.
struct FailureCount final : versionlist::RunSink {
    void Failed(const versionlist::Failure&) override { ++count; }
    int count = 0;
};

// Cuts at the first NUL; with none, find gives npos and substr keeps the whole text, so "ab\0c"
// gives "ab" and "abc" stays "abc".
std::string UpToNul(const std::string& text) {
    return text.substr(0, text.find('\0'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    // The first bytes pick a category within the catalogue's range, and that category's layout
    // decides how the header is read; all remaining bytes become the header.
    const auto category =
        provider.ConsumeIntegralInRange<std::size_t>(0, versionlist::kCategoryCount - 1);
    const versionlist::DefinitionLayout layout = versionlist::ToolCatalogue[category].Layout;
    const std::string header = provider.ConsumeRemainingBytesAsString();

    std::string list;
    testing_support::TestFileSystem files;
    // Every file opened in this file system holds the header bytes, so reading "lkd1.kpd" under
    // the given directory reads them.
    files.everyFile = header;
    files.listInMemory = &list;
    // The list goes to the in-memory string list rather than a file.
    versionlist::ListFileWriter listFile(files.Create("version.lis"));
    FailureCount failures;
    versionlist::SinkList sinks{&listFile, &failures};
    versionlist::ReadDefinitionHeader(files, sinks, "/suite/gen/", "lkd1.kpd", layout);
    // Close must succeed before list is compared, and it must hold the whole line.
    FUZZ_CHECK(listFile.Close());
    FUZZ_CHECK(failures.count == 0);

    // Name and version are worked out again from the header through TextModeRead, the test's own
    // model of text-mode reading, as a check on what the reader wrote.
    const auto nameField = versionlist::NameField(layout);
    const std::string name = versionlist::DefinitionName(
        layout, testing_support::TextModeRead(header, static_cast<std::size_t>(nameField.offset),
                                              nameField.count));
    const std::string version =
        versionlist::DefinitionVersion(layout, testing_support::TextModeRead(header, 56, 16));
    // The name's own rules.
    FUZZ_CHECK(name.size() <= nameField.count);
    // Only the kKoma layout lets the name hold '=', NUL or a leading space, and it requires a
    // six-character version with 'V' first and '.' fourth.
    if (layout != versionlist::DefinitionLayout::kKoma) {
        FUZZ_CHECK(name.find('=') == std::string::npos);
        FUZZ_CHECK(name.find('\0') == std::string::npos);
        FUZZ_CHECK(name.empty() || (name[0] != ' ' && name[0] != '='));
        if (layout == versionlist::DefinitionLayout::kKpl) {
            FUZZ_CHECK(name.find('(') == std::string::npos);
        }
        FUZZ_CHECK(version.size() <= 8);
    } else {
        FUZZ_CHECK(name.find(' ') == std::string::npos);
        FUZZ_CHECK(version.size() == 6 && version[0] == 'V' && version[3] == '.');
    }
    // The expected line: four spaces, the file name, a tab and a space, the version, a space and a
    // tab, then the name and the CP932 bytes of "定義体]" in brackets, and CR CR LF; both fields are
    // cut at their first NUL.
    const std::string expected = "    lkd1.kpd\t " + testing_support::StoredText(UpToNul(version)) +
                                 " \t[" + testing_support::StoredText(UpToNul(name)) +
                                 platform::Utf8ToCp932("定義体]") + "\r\r\n";
    FUZZ_CHECK(list == expected);
    return 0;
}
