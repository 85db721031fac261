// pelkor-list as a real process on Windows: the settings file in the Windows directory, install
// directories no ANSI code page holds, paths beyond MAX_PATH, runs ended or run side by side,
// names the system's path clean-up would change.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/list_rules.hpp"
#include "support/pelkor_list_runner.hpp"
#include "support/suite_files.hpp"
#include "support/system.hpp"
#include "support/temp_tree.hpp"
#include "support/win32/wide_text.hpp"
#include "support/win32/windows_settings.hpp"

namespace {

using namespace testing_support;
using ::testing::HasSubstr;

TEST(PelkorListWin32, WithoutADirectoryTheSettingsFileDecides) {
    TempTree suite;
    suite.WriteFile("bin/kplr.exe", ToolImage({"XKPL-R V2.10"}));
    const ScopedWindowsSettingsFile settings("[SYSTEM]\r\nPATH=" + suite.Root() + "\\BIN\r\n");
    const auto result = RunCli({});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(suite.ReadFile("version.lis"), SmallSuiteList());
}

// A crafted settings file: HOME holds a NUL, after which a file the list must never touch.
TEST(PelkorListWin32, ASettingsValueEndsAtItsNul) {
    TempTree suite, scratch;
    suite.WriteFile("bin/kplr.exe", ToolImage({"XKPL-R V2.10"}));
    scratch.WriteFile("victim.txt", "must stay");
    const ScopedWindowsSettingsFile settings("[SYSTEM]\r\nHOME=" + suite.Root() +
                                             std::string(1, '\0') + scratch.Path("victim.txt") +
                                             "\r\n");
    const auto result = RunCli({});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(scratch.ReadFile("victim.txt"), "must stay");
    EXPECT_EQ(suite.ReadFile("version.lis"), SmallSuiteList());
}

// Japanese install directories, given on the command line and named in messages: the command
// line is read in UTF-16, and stderr carries UTF-8.
TEST(PelkorListWin32, TakesAndNamesJapaneseDirectories) {
    TempTree tree;
    tree.WriteFile("\u30B3\u30DE/bin/kplr.exe", ToolImage({"XKPL-R V2.10"}));
    tree.MakeDir("\u30B3\u30DE/bin/kplmek.exe");
    const auto result = RunCli({tree.Path("\u30B3\u30DE")});
    EXPECT_EQ(result.exitStatus, 3);
    EXPECT_EQ(result.err, StderrLine(ScanOpenError(tree.Path("\u30B3\u30DE/bin/kplmek.exe"))));
    EXPECT_EQ(tree.ReadFile("\u30B3\u30DE/version.lis"), SmallSuiteList());
}

// An install directory beyond MAX_PATH (260 characters) is listed whole.
TEST(PelkorListWin32, ListsAnInstallDirectoryBeyondMaxPath) {
    TempTree tree;
    std::string deep;
    for (int i = 0; i < 5; ++i) {
        deep += std::string(60, static_cast<char>('a' + i)) + "/";
    }
    tree.WriteFile(deep + "bin/kplr.exe", ToolImage({"XKPL-R V2.10"}));
    const std::string dir = tree.Path(deep + "suite").substr(0, tree.Path(deep).size() - 1);
    ASSERT_GT(dir.size(), 300u);
    const auto result = RunCli({"--json", dir});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(tree.ReadFile(deep + "version.lis"), SmallSuiteList());
    EXPECT_THAT(result.out, HasSubstr("\"markers\":[\"XKPL-R V2.10\"]"));
}

// A run ended half-way (TerminateProcess, as the Task Manager ends a program) leaves the
// previous list as it was. The run is held at its first message by a stderr pipe that is
// already full, then ended.
TEST(PelkorListWin32, AnEndedRunLeavesThePreviousList) {
    TempTree suite;
    suite.WriteFile("bin/kplr.exe", ToolImage({"XKPL-R V2.10"}));
    suite.MakeDir("bin/kplmek.exe");  // its open error is the first message
    suite.WriteFile("version.lis", "the previous list");

    ChildProcess child({PELKOR_LIST_EXE, suite.Root()}, With([](auto& o) { o.holdStderr = true; }));
    // The new list is begun beside the old one before the first file is scanned.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (DirectoryEntries(suite.Root()).size() < 3 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(DirectoryEntries(suite.Root()).size(), 3u)
        << "bin, version.lis and the list being written";
    child.Kill(9);
    const auto result = child.Wait();
    EXPECT_EQ(result.exitStatus, 128 + 9);
    EXPECT_EQ(suite.ReadFile("version.lis"), "the previous list");
}

// Ten runs at once over one install directory, half of them printing the list they wrote, eight
// times over. The system refuses to replace a file another program has open, even one that
// lets it be deleted: a run replacing the list while another reads it back waits for the
// reader, so every run succeeds and the list is whole (about one run in six used to end with
// the write error).
TEST(PelkorListWin32, RunsSideBySideAllWriteTheWholeList) {
    TempTree suite;
    suite.WriteFile("bin/kplr.exe", ToolImage({"XKPL-R V2.10"}));
    std::string failures;
    for (int round = 0; round < 8; ++round) {
        std::vector<std::unique_ptr<ChildProcess>> runs;
        for (int i = 0; i < 10; ++i) {
            std::vector<std::string> argv = {PELKOR_LIST_EXE};
            if (i % 2 == 0) {
                argv.push_back("--print");
            }
            argv.push_back(suite.Root());
            runs.push_back(std::make_unique<ChildProcess>(argv));
        }
        for (auto& run : runs) {
            const auto result = run->Wait();
            if (result.exitStatus != 0) {
                failures += std::to_string(result.exitStatus) + ": " + result.err;
            }
        }
        EXPECT_EQ(suite.ReadFile("version.lis"), SmallSuiteList()) << "round " << round;
    }
    EXPECT_EQ(failures, "");
    EXPECT_EQ(DirectoryEntries(suite.Root()).size(), 2u) << "bin and version.lis";
}

// Names Windows' path clean-up would change: a trailing dot or blank, which the system drops
// from a path before it opens it, so "lkd1.kpd." would open "lkd1.kpd" (its header in the
// wrong line) or nothing at all. Each such entry the search returns is opened by its exact
// name and listed with its own header, beside its namesake and alone.
TEST(PelkorListWin32, OpensNamesWithTrailingDotsAndBlanksExactly) {
    struct Entry {
        std::string name, version, nameField, shownName;
    };
    const Entry plain{"lkd1.kpd", "V1.00", "== SH7000 (std)", "SH7000 "};
    const Entry dot{"lkd1.kpd.", "V1.01", "== SH7001 (std)", "SH7001 "};
    const Entry blank{"lkd1.kpd ", "V1.02", "== SH7002 (std)", "SH7002 "};
    // In the file system's order (upper-case UTF-16: " " before ".").
    const std::vector<std::vector<Entry>> cases = {{plain, blank, dot}, {dot}, {blank}};
    for (const auto& entries : cases) {
        TempTree suite;
        suite.MakeDir("gen");
        std::string expected = ExpectedBanner() + ExpectedProductHeading(0);
        for (const Entry& entry : entries) {
            // Written through the \\?\ form, which keeps the name as it stands.
            WriteFileBytes(
                std::filesystem::path(L"\\\\?\\" + WideText(suite.Path("gen/" + entry.name))),
                OtherDefinition(entry.version, entry.nameField));
            expected += ExpectedDefinitionLine(entry.name, entry.version, entry.shownName);
        }
        const auto result = RunCli({suite.Root()});
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(suite.ReadFile("version.lis"), expected) << entries.size() << " entries";
    }
}

}  // namespace
