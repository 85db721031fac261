// The list file in hostile places every system has: a directory under its name, an install
// directory that is missing or no directory, a disk that fills up, a close that fails. A new
// list replaces the old one only when it is complete; otherwise the old one stays as it was.
// (Pipes, sockets, devices, links, mounts and permissions: posix/.)
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/paths.hpp"
#include "support/list_rules.hpp"
#include "support/run_over.hpp"
#include "support/suite_files.hpp"
#include "support/system.hpp"
#include "support/temp_tree.hpp"
#include "support/test_file_system.hpp"

namespace {

using testing_support::ExpectedBanner;
using testing_support::ExpectedMarkerLine;
using testing_support::ExpectedProductHeading;
using testing_support::TempTree;
using versionlist::RunOutcome;

void WriteSmallSuite(const TempTree& tree) {
    tree.WriteFile("bin/kplr.exe", testing_support::ToolImage({"X kplr 1.00"}));
}

// How many entries a directory holds.
std::size_t EntriesBeside(const std::string& dir) {
    return testing_support::DirectoryEntries(dir).size();
}

struct CreateCase {
    const char* label;
    std::function<void(const TempTree&)> make;
    std::string installDir;  // relative to the tree; "" for the tree itself
};

const CreateCase kCreateCases[] = {
    {"ListNameIsDirectory", [](const TempTree& t) { t.WriteFile("version.lis/inside", "kept"); },
     ""},
    {"InstallDirMissing", [](const TempTree&) {}, "absent"},
    {"InstallDirIsRegularFile", [](const TempTree& t) { t.WriteFile("plain", "x"); }, "plain"},
};

class ListCreateTest : public testing::TestWithParam<CreateCase> {};

TEST_P(ListCreateTest, ReportsCreateErrorAndReadsNothing) {
    TempTree tree;
    WriteSmallSuite(tree);
    GetParam().make(tree);
    const std::string installDir =
        GetParam().installDir.empty() ? tree.Root() : tree.Path(GetParam().installDir);
    const std::size_t entriesBefore = EntriesBeside(tree.Root());
    testing_support::TestFileSystem files;

    auto result = testing_support::RunOver(installDir, files);

    EXPECT_EQ(result.outcome, RunOutcome::kCreateFailed);
    EXPECT_EQ(result.messages, std::vector<std::string>{testing_support::ListCreateError(
                                   installDir + platform::kPathSeparator + "version.lis")});
    EXPECT_TRUE(files.readLogs.empty()) << "no suite file is read when there is no list";
    EXPECT_EQ(EntriesBeside(tree.Root()), entriesBefore) << "a file was left or removed";
    if (tree.Exists("version.lis")) {
        EXPECT_EQ(tree.ReadFile("version.lis/inside"), "kept");
    }
}

INSTANTIATE_TEST_SUITE_P(HostilePlaces, ListCreateTest, testing::ValuesIn(kCreateCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Failures root cannot provoke with permissions, made through the file system seam while
// every other operation stays real.
TEST(ListFileSeam, UnwritableInstallDirGivesCreateError) {
    TempTree tree;
    WriteSmallSuite(tree);
    testing_support::TestFileSystem files;
    files.failCreate = true;

    auto result = testing_support::RunOver(tree.Root(), files);

    EXPECT_EQ(result.outcome, RunOutcome::kCreateFailed);
    EXPECT_EQ(result.messages,
              std::vector<std::string>{testing_support::ListCreateError(tree.Path("version.lis"))});
    EXPECT_FALSE(tree.Exists("version.lis"));
}

TEST(ListFileSeam, DiskFillingMidwayKeepsThePreviousList) {
    TempTree tree;
    WriteSmallSuite(tree);
    tree.WriteFile("version.lis", "the previous list");
    testing_support::TestFileSystem files;
    files.writeLimit = 100;

    auto result = testing_support::RunOver(tree.Root(), files);

    EXPECT_EQ(result.outcome, RunOutcome::kWriteFailed);
    EXPECT_EQ(result.messages,
              std::vector<std::string>{testing_support::ListWriteError(tree.Path("version.lis"))});
    EXPECT_EQ(result.list, "the previous list");
    EXPECT_EQ(EntriesBeside(tree.Root()), 2u) << "bin, version.lis and nothing else";
}

TEST(ListFileSeam, FailedCloseGivesWriteErrorAndKeepsThePreviousList) {
    TempTree tree;
    WriteSmallSuite(tree);
    tree.WriteFile("version.lis", "the previous list");
    testing_support::TestFileSystem files;
    files.failClose = true;

    auto result = testing_support::RunOver(tree.Root(), files);

    EXPECT_EQ(result.outcome, RunOutcome::kWriteFailed);
    EXPECT_EQ(result.messages,
              std::vector<std::string>{testing_support::ListWriteError(tree.Path("version.lis"))});
    EXPECT_EQ(result.list, "the previous list");
    EXPECT_EQ(EntriesBeside(tree.Root()), 2u);
}

// An install directory that refuses new files (no system here lets a test make one refuse its
// owner, so the test file system refuses): the list goes into the fallback folder, whole and
// byte for byte, the run says so, and nothing is reported as failed.
TEST(ListElsewhereSeam, ARefusingInstallDirSendsTheListToTheFallbackFolder) {
    TempTree tree;
    tree.WriteFile("suite/bin/kplr.exe", testing_support::ToolImage({"X kplr 1.00"}));
    tree.MakeDir("documents");
    const std::string separator(1, platform::kPathSeparator);
    testing_support::TestFileSystem files;
    files.refusingDirectories = {tree.Path("suite") + separator};
    versionlist::ListOptions options;
    options.fallbackDir = tree.Path("documents");
    const auto run = testing_support::RunOver(tree.Path("suite"), files, options);
    EXPECT_EQ(run.outcome, RunOutcome::kFound);
    EXPECT_TRUE(run.result.listElsewhere);
    EXPECT_EQ(run.result.listPath, tree.Path("documents") + separator + "version.lis");
    EXPECT_EQ(run.messages, std::vector<std::string>{});
    EXPECT_EQ(run.list,
              ExpectedBanner() + ExpectedProductHeading(0) + ExpectedMarkerLine("X kplr 1.00"));
    EXPECT_EQ(files.createRequests,
              (std::vector<std::string>{tree.Path("suite") + separator + "version.lis",
                                        run.result.listPath}));
    // Without a fallback folder the refusal is the create error, as it always was.
    const auto plain = testing_support::RunOver(tree.Path("suite"), files);
    EXPECT_EQ(plain.outcome, RunOutcome::kCreateFailed);
    EXPECT_FALSE(plain.result.listElsewhere);
    EXPECT_EQ(plain.messages, std::vector<std::string>{testing_support::ListCreateError(
                                  tree.Path("suite") + separator + "version.lis")});
}

// A list path of the caller's own, and an output of its own: the same bytes, and nothing
// created in the install directory; no fallback, since the caller chose the place.
TEST(ListOptions, TheListGoesWhereTheCallerSays) {
    TempTree tree;
    WriteSmallSuite(tree);
    const std::string expected =
        ExpectedBanner() + ExpectedProductHeading(0) + ExpectedMarkerLine("X kplr 1.00");
    versionlist::ListOptions toFile;
    toFile.listPath = tree.Path("out.lis");
    toFile.fallbackDir = tree.Path("never");
    const auto file = testing_support::RunOver(tree.Root(), platform::SystemFileSystem(), toFile);
    EXPECT_EQ(file.outcome, RunOutcome::kFound);
    EXPECT_EQ(file.result.listPath, tree.Path("out.lis"));
    EXPECT_EQ(tree.ReadFile("out.lis"), expected);
    EXPECT_FALSE(tree.Exists("version.lis"));

    std::string bytes;
    versionlist::ListOptions toMemory;
    toMemory.listPath = "-";
    toMemory.openList = [&](const std::string& path) -> std::unique_ptr<platform::OutputFile> {
        EXPECT_EQ(path, "-");
        return std::make_unique<testing_support::MemoryOutputFile>(bytes);
    };
    const auto memory =
        testing_support::RunOver(tree.Root(), platform::SystemFileSystem(), toMemory);
    EXPECT_EQ(memory.outcome, RunOutcome::kFound);
    EXPECT_EQ(bytes, expected);
    EXPECT_FALSE(tree.Exists("version.lis"));

    // A list path that cannot be created is the create error with that path.
    toFile.listPath = tree.Path("missing") + std::string(1, platform::kPathSeparator) + "x.lis";
    const auto failed = testing_support::RunOver(tree.Root(), platform::SystemFileSystem(), toFile);
    EXPECT_EQ(failed.outcome, RunOutcome::kCreateFailed);
    EXPECT_EQ(failed.messages,
              std::vector<std::string>{testing_support::ListCreateError(toFile.listPath)});
    EXPECT_FALSE(tree.Exists("never"));
}

}  // namespace
