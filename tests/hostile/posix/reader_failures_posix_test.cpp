// Reader failures only POSIX shows: the kernel's own read error (a sysfs file that says it
// holds 4096 bytes and fails every read with EINVAL), and a pipe put in a definition file's
// place before its open; files of the kernel's own that say they are empty and never end.
#include <unistd.h>

#include <gtest/gtest.h>

#include "hostile/reader_failure_cases.hpp"
#include "support/posix/special_entries.hpp"

namespace {

using reader_failures::CheckReaderFailure;
using reader_failures::FailureCase;
using testing_support::ExpectedBanner;
using testing_support::ExpectedProductHeading;
using testing_support::TempTree;

const std::string kDefinition = testing_support::OtherDefinition("1.00", "NAME");

const FailureCase kFailures[] = {
    {"ScannerReadFailsInTheKernel",
     [](const TempTree& t, testing_support::TestFileSystem&) {
         t.Symlink(testing_support::FileWhoseReadsFail(), "bin/kplr.exe");
     },
     [](const TempTree&) { return ExpectedProductHeading(0); },
     [](const TempTree& t) { return testing_support::ScanReadError(t.Path("bin/kplr.exe")); }},
    {"DefinitionReadFailsInTheKernel",
     [](const TempTree& t, testing_support::TestFileSystem&) {
         t.Symlink(testing_support::FileWhoseReadsFail(), "gen/lkd1.kpd");
     },
     [](const TempTree&) { return ExpectedProductHeading(0); },
     [](const TempTree& t) {
         return testing_support::DefinitionReadError(t.Path("gen/lkd1.kpd"));
     }},
};

class KernelReadFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(KernelReadFailureTest, ShowsTheMessageWritesNoLineAndTheRunGoesOn) {
    if (testing_support::FileWhoseReadsFail().empty()) {
        GTEST_SKIP() << "no file of the kernel's own fails its reads here (no sysfs, or no "
                        "loopback interface)";
    }
    CheckReaderFailure(GetParam());
}

// /proc/self/pagemap and /proc/self/mem are regular files that say they hold nothing; read on,
// pagemap delivers 8 bytes for every page of the address space, 256 GiB. The scan reads no
// more than the size a file had when it was opened: nothing, so the tool is listed without
// markers at once. (A whole pass over pagemap took 105 s of CPU.)
TEST(KernelFiles, AToolThatSaysItIsEmptyIsReadNoFurther) {
    TempTree tree;
    tree.Symlink("/proc/self/pagemap", "bin/kplr.exe");
    tree.Symlink("/proc/self/mem", "bin/komf1.exe");
    tree.Symlink("/proc/self/pagemap", "gen/lkd1.kpd");
    testing_support::TestFileSystem files;
    long bytes = 0;
    files.hooksForAll = testing_support::FileHooks{};
    files.hooksForAll->afterRead = [&](int, long count) { bytes += count > 0 ? count : 0; };

    auto result = testing_support::RunOver(tree.Root(), files);

    EXPECT_TRUE(result.messages.empty());
    EXPECT_EQ(bytes, 0);
    EXPECT_EQ(result.list, ExpectedBanner() + ExpectedProductHeading(0) +
                               testing_support::ExpectedDefinitionLine("lkd1.kpd", "", "") +
                               testing_support::ExpectedConverterHeading());
}

INSTANTIATE_TEST_SUITE_P(EveryReaderMessage, KernelReadFailureTest, testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(ChangingFiles, DefinitionReplacedByFifoBeforeTheOpenGivesOpenErrorWithoutBlocking) {
    TempTree tree;
    tree.WriteFile("gen/lkd1.kpd", kDefinition);
    testing_support::TestFileSystem files;
    const std::string path = tree.Path("gen/lkd1.kpd");
    files.hooks[path].beforeOpen = [&] {
        ::unlink(path.c_str());
        testing_support::MakeFifo(path);
    };

    auto result = testing_support::RunOver(tree.Root(), files);

    EXPECT_EQ(result.messages,
              std::vector<std::string>{testing_support::DefinitionOpenError(path)});
    EXPECT_EQ(result.list, ExpectedBanner() + ExpectedProductHeading(0));
}

}  // namespace
