// Every failure message of the two readers, each made by an operation that really fails (or,
// where root cannot make it fail, through the seam), and files that vanish, shrink or grow
// between the directory search and the read. (A read error of the kernel's own, and a pipe put
// in a file's place: posix/.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "hostile/reader_failure_cases.hpp"
#include "support/system.hpp"

namespace {

using reader_failures::CheckReaderFailure;
using reader_failures::FailureCase;
using reader_failures::TwoEndedImage;
using testing_support::ExpectedBanner;
using testing_support::ExpectedDefinitionLine;
using testing_support::ExpectedMarkerLine;
using testing_support::ExpectedProductHeading;
using testing_support::TempTree;
using versionlist::RunOutcome;

// The definition these cases write so that a seek or read on it can be made to fail through the
// seam.
const std::string kDefinition = testing_support::OtherDefinition("1.00", "NAME");

// The directory cases fail for real; the other four cannot be made to fail by real operations when
// run as root, so they arm a numbered failure on the seam.
const FailureCase kFailures[] = {
    {"ScannerOpenFailsOnDirectory",
     [](const TempTree& t, testing_support::TestFileSystem&) { t.MakeDir("bin/kplr.exe"); },
     [](const TempTree&) { return ExpectedProductHeading(0); },
     [](const TempTree& t) { return testing_support::ScanOpenError(t.Path("bin/kplr.exe")); }},
    {"ScannerReadFailsAfterMarkersWereWritten",
     [](const TempTree& t, testing_support::TestFileSystem& f) {
         // A 1 MiB image needs more than one read, so "X first" comes in the first read and "X
         // last" would only come in a later one.
         t.WriteFile("bin/kplr.exe", TwoEndedImage(1 << 20));
         // The second read fails after the first has delivered "X first", so that line stays in
         // the list while "X last" is never reached.
         f.hooks[t.Path("bin/kplr.exe")].failReadNumber = 2;
     },
     [](const TempTree&) { return ExpectedProductHeading(0) + ExpectedMarkerLine("X first"); },
     [](const TempTree& t) { return testing_support::ScanReadError(t.Path("bin/kplr.exe")); }},
    {"DefinitionOpenFailsOnDirectory",
     [](const TempTree& t, testing_support::TestFileSystem&) { t.MakeDir("gen/lkd1.kpd"); },
     [](const TempTree&) { return ExpectedProductHeading(0); },
     [](const TempTree& t) {
         return testing_support::DefinitionOpenError(t.Path("gen/lkd1.kpd"));
     }},
    {"DefinitionNameSeekFails",
     [](const TempTree& t, testing_support::TestFileSystem& f) {
         t.WriteFile("gen/lkd1.kpd", kDefinition);
         // The first seek on a definition file is the name seek, so failing seek 1 stops the file
         // before any field is read.
         f.hooks[t.Path("gen/lkd1.kpd")].failSeekNumber = 1;
     },
     [](const TempTree&) { return ExpectedProductHeading(0); },
     [](const TempTree& t) {
         return testing_support::DefinitionSeekError(t.Path("gen/lkd1.kpd"));
     }},
    {"DefinitionVersionSeekFails",
     [](const TempTree& t, testing_support::TestFileSystem& f) {
         t.WriteFile("gen/lkd1.kpd", kDefinition);
         // Seek 2 is the version seek: the name seek has succeeded, but still no line is written.
         f.hooks[t.Path("gen/lkd1.kpd")].failSeekNumber = 2;
     },
     [](const TempTree&) { return ExpectedProductHeading(0); },
     [](const TempTree& t) {
         return testing_support::DefinitionSeekError(t.Path("gen/lkd1.kpd"));
     }},
    {"DefinitionVersionReadFails",
     [](const TempTree& t, testing_support::TestFileSystem& f) {
         t.WriteFile("gen/lkd1.kpd", kDefinition);
         // Read 2 is the version read, so the failure comes after the file was opened and partly
         // read, and still gives only the heading.
         f.hooks[t.Path("gen/lkd1.kpd")].failReadNumber = 2;
     },
     [](const TempTree&) { return ExpectedProductHeading(0); },
     [](const TempTree& t) {
         return testing_support::DefinitionReadError(t.Path("gen/lkd1.kpd"));
     }},
};

class ReaderFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(ReaderFailureTest, ShowsTheMessageWritesNoLineAndTheRunGoesOn) {
    // CheckReaderFailure also writes bin/komf1.exe and expects its marker after the failure, which
    // shows that the run goes on.
    CheckReaderFailure(GetParam());
}

// Each case is named by its label, so each label must be a distinct, valid test name.
INSTANTIATE_TEST_SUITE_P(EveryReaderMessage, ReaderFailureTest, testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.label); });

// Files changing under the run, by real file operations made at a chosen moment.
TEST(ChangingFiles, ToolVanishingBeforeTheOpenGivesOpenError) {
    TempTree tree;
    tree.WriteFile("bin/kplr.exe", testing_support::ToolImage({"X kplr"}));
    testing_support::TestFileSystem files;
    const std::string path = tree.Path("bin/kplr.exe");
    // The hook runs after the directory search has found the file and just before the open, so the
    // open meets a missing file.
    files.hooks[path].beforeOpen = [&] { std::filesystem::remove(testing_support::FsPath(path)); };

    auto result = testing_support::RunOver(tree.Root(), files);

    EXPECT_EQ(result.outcome, RunOutcome::kFound);
    EXPECT_EQ(result.messages, std::vector<std::string>{testing_support::ScanOpenError(path)});
    EXPECT_EQ(result.list, ExpectedBanner() + ExpectedProductHeading(0));
}

TEST(ChangingFiles, ToolShrinkingDuringTheScanKeepsWhatWasRead) {
    TempTree tree;
    // 8 MiB, so the first read cannot take the whole file; the ASSERT below checks this.
    const std::size_t size = 8 << 20;
    tree.WriteFile("bin/kplr.exe", TwoEndedImage(size));
    testing_support::TestFileSystem files;
    const std::string path = tree.Path("bin/kplr.exe");
    long firstRead = 0;
    files.hooks[path].afterRead = [&](int number, long delivered) {
        if (number == 1) {
            firstRead = delivered;
            // After the first read delivers N bytes, the file is cut to N+10 bytes, so only 10
            // more bytes remain and "X last" is gone.
            std::filesystem::resize_file(testing_support::FsPath(path), delivered + 10);
        }
    };

    auto result = testing_support::RunOver(tree.Root(), files);

    // If the first read took the whole file, the resize would change nothing, so the test stops
    // here.
    ASSERT_LT(firstRead, static_cast<long>(size)) << "the scanner read the file in one go";
    EXPECT_TRUE(result.messages.empty());
    EXPECT_EQ(result.list,
              ExpectedBanner() + ExpectedProductHeading(0) + ExpectedMarkerLine("X first"));
    // A file that ends early is not an error: the scan delivers N+10 bytes in total, writes no
    // message and keeps "X first".
    EXPECT_EQ(files.readLogs[path].delivered, firstRead + 10);
}

// A file that grows while it is read is read to the size it had when it was opened, so that
// one that grows without end cannot keep the run going: what was added is for the next run.
TEST(ChangingFiles, ToolGrowingDuringTheScanIsReadToItsSizeAtTheOpen) {
    TempTree tree;
    tree.WriteFile("bin/kplr.exe", TwoEndedImage(8 << 20));
    testing_support::TestFileSystem files;
    const std::string path = tree.Path("bin/kplr.exe");
    long bytes = 0;
    files.hooks[path].afterRead = [&](int number, long delivered) {
        // Failed reads, which deliver a negative count, add nothing to the total.
        bytes += delivered > 0 ? delivered : 0;
        if (number == 1) {
            // The string is built with an explicit length of 12 so that its trailing '\0' is
            // written; a plain literal would stop before it. Without that '\0' the appended marker
            // would not be terminated.
            std::ofstream(testing_support::FsPath(path), std::ios::binary | std::ios::app)
                << std::string("@(#) Xgrown\0", 12);
        }
    };

    auto result = testing_support::RunOver(tree.Root(), files);

    EXPECT_TRUE(result.messages.empty());
    EXPECT_EQ(result.list, ExpectedBanner() + ExpectedProductHeading(0) +
                               ExpectedMarkerLine("X first") + ExpectedMarkerLine("X last"));
    // The total is exactly 8 << 20 = 8388608 bytes, the size at the open, so the 12 appended bytes
    // and "Xgrown" are never read.
    EXPECT_EQ(bytes, 8 << 20);
}

TEST(ChangingFiles, DefinitionShrunkBeforeTheReadGivesFieldsFromTheBytesLeft) {
    TempTree tree;
    tree.WriteFile("gen/lkd1.kpd", testing_support::OtherDefinition("1.23456", "NAME"));
    testing_support::TestFileSystem files;
    const std::string path = tree.Path("gen/lkd1.kpd");
    // Cut inside the version field: its first four bytes remain, the name field is gone.
    files.hooks[path].beforeOpen = [&] {
        // Cut to 60 bytes after the directory search but before the open, so the reader sees the
        // shorter file as it opens it.
        std::filesystem::resize_file(testing_support::FsPath(path), 60);
    };

    auto result = testing_support::RunOver(tree.Root(), files);

    // A definition that ends early is not an error: there is no message, the version is cut from
    // "1.23456" to "1.23", and the name is empty.
    EXPECT_TRUE(result.messages.empty());
    EXPECT_EQ(result.list, ExpectedBanner() + ExpectedProductHeading(0) +
                               ExpectedDefinitionLine("lkd1.kpd", "1.23", ""));
}

}  // namespace
