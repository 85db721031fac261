// pelkor_open_bench: the yardstick for pelkor-list.exe's cost per definition file. "make" writes
// a suite of many definition files; "loop" does over it what each file needs at the least (the
// directory search, then per file an open, the two header fields each positioned and read,
// the close), with nothing else, for bench/win32/open_ratio.sh to compare the program with.
//   pelkor_open_bench make SUITE_DIR COUNT
//   pelkor_open_bench loop SUITE_DIR
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/suite_files.hpp"
#include "versionlist/catalogue.hpp"
#include "versionlist/definition_header.hpp"

namespace {

// Each char becomes one wchar_t of the same value, with no code-page conversion.
std::wstring Wide(std::string_view text) {
    return std::wstring(text.begin(), text.end());  // the catalogue's patterns are ASCII
}

// Seeks from the start of the file to offset, then reads count bytes into a scratch buffer that is
// thrown away. The result is true only when both calls succeed, and count must not exceed the
// buffer's 64 bytes.
bool ReadAt(HANDLE file, std::int64_t offset, std::size_t count) {
    char buffer[64];
    LARGE_INTEGER to;
    to.QuadPart = offset;
    DWORD got = 0;
    return ::SetFilePointerEx(file, to, nullptr, FILE_BEGIN) &&
           ::ReadFile(file, buffer, static_cast<DWORD>(count), &got, nullptr);
}

// gen must end in a separator, because both the patterns and the found names are appended to it
// directly. The return value is the exit code: 0 only when every found file opened and both of its
// reads succeeded.
int Loop(const std::wstring& gen) {
    std::size_t files = 0, failed = 0;
    for (std::size_t category = 0; category < versionlist::kCategoryCount; ++category) {
        const auto pattern = versionlist::ToolCatalogue[category].DefinitionPattern;
        // A category with an empty definition pattern has no files to search for.
        if (pattern.empty()) {
            continue;
        }
        WIN32_FIND_DATAW entry{};
        HANDLE search =
            ::FindFirstFileExW((gen + Wide(pattern)).c_str(), FindExInfoBasic, &entry,
                               FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
        // A search that fails, including one that matches nothing, skips its category without
        // counting as a failure.
        if (search == INVALID_HANDLE_VALUE) {
            continue;
        }
        // The name field's position depends on the category's layout, so it is looked up once per
        // search; the version field is at the same place for every category.
        const versionlist::FieldRead name =
            versionlist::NameField(versionlist::ToolCatalogue[category].Layout);
        do {
            HANDLE file = ::CreateFileW((gen + entry.cFileName).c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            // Every entry found is counted, whether or not it opens.
            ++files;
            if (file == INVALID_HANDLE_VALUE) {
                ++failed;
                // Inside a do-while, continue jumps to the FindNextFileW condition, so the search
                // goes on past a file that would not open.
                continue;
            }
            // If either read fails, the file is marked failed, but it is still closed below.
            if (!ReadAt(file, static_cast<std::int64_t>(name.offset), name.count) ||
                !ReadAt(file, static_cast<std::int64_t>(versionlist::kVersionField.offset),
                        versionlist::kVersionField.count)) {
                ++failed;
            }
            ::CloseHandle(file);
        } while (::FindNextFileW(search, &entry));
        ::FindClose(search);
    }
    std::printf("%zu definition files, %zu failed\n", files, failed);
    return failed == 0 ? 0 : 1;
}

// Removes any existing suite first, then writes count files into gen, with categories cycling by
// index. Body sizes are 1024 + (i*7919) % 15360, so they fall between 1024 and 16383 bytes; for
// example, i=1 gives 8943 and i=2 gives 1024+478=1502.
int Make(const std::filesystem::path& suite, std::size_t count) {
    std::filesystem::remove_all(suite);
    std::filesystem::create_directories(suite / "bin");
    std::filesystem::create_directories(suite / "gen");
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t category = i % versionlist::kCategoryCount;
        testing_support::WriteFileBytes(
            suite / "gen" / testing_support::NumberedDefinitionName(category, i),
            testing_support::NumberedDefinition(category, i, 1024 + (i * 7919) % 15360));
    }
    std::printf("%zu definition files in %s\n", count, (suite / "gen").string().c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "make" && argc == 4) {
        // COUNT is parsed with strtoul, so text that is not a number yields 0 and no files are
        // written.
        return Make(argv[2], std::strtoul(argv[3], nullptr, 10));
    }
    if (mode == "loop" && argc == 3) {
        // The trailing backslash lets Loop append patterns and found names without adding a
        // separator.
        std::wstring gen = std::filesystem::path(argv[2]).wstring() + L"\\gen\\";
        return Loop(gen);
    }
    // Any other mode or argument count prints the usage and exits with 2.
    std::fputs("usage: pelkor_open_bench make SUITE_DIR COUNT | loop SUITE_DIR\n", stderr);
    return 2;
}
