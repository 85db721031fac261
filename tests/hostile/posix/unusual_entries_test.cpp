// Entries that bear a catalogue tool's, a definition file's or a converter's name but are no
// regular file: each counts as found, gets the reader's open-error message and never blocks.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/list_rules.hpp"
#include "support/posix/special_entries.hpp"
#include "support/run_over.hpp"
#include "support/suite_files.hpp"
#include "support/temp_tree.hpp"
#include "support/test_file_system.hpp"

namespace {

using testing_support::ExpectedBanner;
using testing_support::ExpectedConverterHeading;
using testing_support::ExpectedDefinitionLine;
using testing_support::ExpectedMarkerLine;
using testing_support::ExpectedProductHeading;
using testing_support::TempTree;
using versionlist::RunOutcome;

// What the entry holds when it leads to a regular file.
struct Content {
    std::string bytes;
};

struct EntryKind {
    const char* label;
    // Creates the entry at relative; content is what a readable entry leads to.
    std::function<void(const TempTree&, const std::string&, const Content&)> make;
    bool readable;
};

// Creates the directory part of relative before the FIFO and socket kinds make their entry at the
// full path; for "gen/lkd1.kpd" it creates "gen".
void EnsureParent(const TempTree& tree, const std::string& relative) {
    tree.MakeDir(relative.substr(0, relative.rfind('/')));
}

// Twelve kinds, the first ten unreadable and the last two readable; combined with the three roles
// they give thirty-six cases.
const EntryKind kKinds[] = {
    {"Directory", [](const TempTree& t, const std::string& r, const Content&) { t.MakeDir(r); },
     false},
    {"FifoWithoutWriter",
     [](const TempTree& t, const std::string& r, const Content&) {
         EnsureParent(t, r);
         // No process ever opens this FIFO for writing, so a reader that opened it for reading and
         // waited for a writer would hang the whole run instead of reporting the open error the
         // test expects.
         testing_support::MakeFifo(t.Path(r));
     },
     false},
    {"Socket",
     [](const TempTree& t, const std::string& r, const Content&) {
         EnsureParent(t, r);
         testing_support::MakeSocket(t.Path(r));
     },
     false},
    {"LinkToDirectory",
     [](const TempTree& t, const std::string& r, const Content&) {
         // The target lies under "elsewhere", which no role uses, so only the link at r bears a
         // watched name.
         t.MakeDir("elsewhere/dir");
         t.Symlink(t.Path("elsewhere/dir"), r);
     },
     false},
    {"LinkToFifo",
     [](const TempTree& t, const std::string& r, const Content&) {
         t.MakeDir("elsewhere");
         testing_support::MakeFifo(t.Path("elsewhere/fifo"));
         t.Symlink(t.Path("elsewhere/fifo"), r);
     },
     false},
    {"LinkToDevZero",
     [](const TempTree& t, const std::string& r, const Content&) { t.Symlink("/dev/zero", r); },
     false},
    {"LinkToDevUrandom",
     [](const TempTree& t, const std::string& r, const Content&) { t.Symlink("/dev/urandom", r); },
     false},
    {"LinkToDevNull",
     [](const TempTree& t, const std::string& r, const Content&) { t.Symlink("/dev/null", r); },
     false},
    {"DanglingLink",
     [](const TempTree& t, const std::string& r, const Content&) {
         // The target is under the tree root but is never created, so resolving the link fails.
         t.Symlink(t.Path("nowhere/at/all"), r);
     },
     false},
    {"LinkToItself",
     [](const TempTree& t, const std::string& r, const Content&) {
         // The target is the entry's own file name, relative to its own directory, so
         // "bin/kplr.exe" points at "kplr.exe", which is itself, and following it loops until the
         // system gives up with ELOOP.
         t.Symlink(r.substr(r.rfind('/') + 1), r);
     },
     false},
    {"LinkToRegularFile",
     [](const TempTree& t, const std::string& r, const Content& c) {
         // Both readable kinds put the content at elsewhere/real and reach it only through links,
         // so the run must follow links to list the markers.
         t.WriteFile("elsewhere/real", c.bytes);
         t.Symlink(t.Path("elsewhere/real"), r);
     },
     true},
    {"RelativeLinkChain",
     [](const TempTree& t, const std::string& r, const Content& c) {
         t.WriteFile("elsewhere/real", c.bytes);
         // Each target is relative to the directory of the link that holds it, so r resolves
         // through gen/hop to elsewhere/real in two hops; the expected list has no line for
         // gen/hop.
         t.Symlink("../elsewhere/real", "gen/hop");
         t.Symlink("../gen/hop", r);
     },
     true},
};

// Chooses which heading, which line helper and which open-error message the expected list and
// messages are built from.
enum class Role { kTool, kDefinition, kConverter };

// The companion is a regular file that is listed after the hostile entry, so its line shows that
// the run went on past the failed entry.
struct RoleCase {
    const char* label;
    Role role;
    std::string entry;      // where the hostile entry stands
    std::string companion;  // a regular file of the same kind read after it
};

const RoleCase kRoles[] = {
    {"CatalogueTool", Role::kTool, "bin/kplr.exe", "bin/kplmek.exe"},
    {"DefinitionFile", Role::kDefinition, "gen/lkd1.kpd", "gen/lkd2.kpd"},
    {"Converter", Role::kConverter, "bin/komf1.exe", "bin/komf2.exe"},
};

// Each parameter pairs one entry kind with one role, in that order, as testing::Combine yields
// them.
class SpecialEntryTest : public testing::TestWithParam<std::tuple<EntryKind, RoleCase>> {};

TEST_P(SpecialEntryTest, CountsAsFoundReportsOpenErrorAndRunGoesOn) {
    const auto& [kind, role] = GetParam();
    TempTree tree;
    // The expected list always starts with the banner, then the role's heading, then the entry's
    // line if it was readable, then the companion's line.
    std::string content, companion, expected = ExpectedBanner();
    std::vector<std::string> messages;
    const std::string path = tree.Path(role.entry);
    // All expectations are fixed before any file exists; an unreadable entry adds exactly one
    // open-error message for its path and no line.
    switch (role.role) {
        case Role::kTool:
            content = testing_support::ToolImage({"X kplr 2.00"});
            companion = testing_support::ToolImage({"X kplmek 1.00"});
            expected += ExpectedProductHeading(0);
            // For LinkToRegularFile as CatalogueTool the list is banner, heading 0, "X kplr 2.00",
            // then "X kplmek 1.00", with no messages.
            if (kind.readable) {
                expected += ExpectedMarkerLine("X kplr 2.00");
            }
            expected += ExpectedMarkerLine("X kplmek 1.00");
            if (!kind.readable) {
                messages.push_back(testing_support::ScanOpenError(path));
            }
            break;
        case Role::kDefinition:
            content = testing_support::OtherDefinition("1.50", "HOSTILE");
            companion = testing_support::OtherDefinition("2.00", "COMPANION = x");
            expected += ExpectedProductHeading(0);
            if (kind.readable) {
                expected += ExpectedDefinitionLine("lkd1.kpd", "1.50", "HOSTILE");
            }
            // The companion's name field is "COMPANION = x", but the expected line shows only
            // "COMPANION".
            expected += ExpectedDefinitionLine("lkd2.kpd", "2.00", "COMPANION");
            if (!kind.readable) {
                messages.push_back(testing_support::DefinitionOpenError(path));
            }
            break;
        case Role::kConverter:
            content = testing_support::ToolImage({"X komf1 3.00"});
            companion = testing_support::ToolImage({"X komf2 3.10"});
            // Converters come under the converter heading, not a product heading.
            expected += ExpectedConverterHeading();
            if (kind.readable) {
                expected += ExpectedMarkerLine("X komf1 3.00");
            }
            expected += ExpectedMarkerLine("X komf2 3.10");
            if (!kind.readable) {
                messages.push_back(testing_support::ScanOpenError(path));
            }
            // kNothingFound is pushed after any open error, so it is always the last message; the
            // converter lines are still listed.
            messages.push_back(
                std::string(testing_support::kNothingFound));  // converters alone are not the suite
            break;
    }
    // The entry is made before the companion, so the "elsewhere" and "gen" directories the kinds
    // create exist when the companion is written.
    kind.make(tree, role.entry, Content{content});
    tree.WriteFile(role.companion, companion);

    // No TestFileSystem is passed, so every failure here comes from real file operations.
    auto result = testing_support::RunOver(tree.Root());

    EXPECT_EQ(result.outcome,
              role.role == Role::kConverter ? RunOutcome::kNothingFound : RunOutcome::kFound);
    EXPECT_EQ(result.messages, messages);
    EXPECT_EQ(result.list, expected);
    // readFailures must be true exactly when the entry could not be read, so it follows the kind's
    // readable flag.
    EXPECT_EQ(result.readFailures, !kind.readable);
}

std::string CaseName(const testing::TestParamInfo<SpecialEntryTest::ParamType>& info) {
    // The role label comes first even though Combine puts the kind first, for example
    // "DefinitionFile_LinkToItself".
    return std::string(std::get<1>(info.param).label) + "_" + std::get<0>(info.param).label;
}

INSTANTIATE_TEST_SUITE_P(EveryKindInEveryRole, SpecialEntryTest,
                         testing::Combine(testing::ValuesIn(kKinds), testing::ValuesIn(kRoles)),
                         CaseName);

// A shared tool's name taken by a FIFO in a category without its lead: found, never opened.
TEST(SpecialEntry, SharedToolWithoutLeadIsFoundButNeverOpened) {
    TempTree tree;
    tree.MakeDir("bin");
    // No lead tool is written, so the FIFO is the only entry in bin.
    testing_support::MakeFifo(tree.Path("bin/kmuwa.exe"));
    testing_support::TestFileSystem files;

    auto result = testing_support::RunOver(tree.Root(), files);

    // The FIFO's name alone makes the outcome kFound, yet the list holds only the banner and no
    // message is raised.
    EXPECT_EQ(result.outcome, RunOutcome::kFound);
    EXPECT_TRUE(result.messages.empty());
    EXPECT_EQ(result.list, ExpectedBanner());
    // An empty readLogs shows that the run read no file through the seam, so it never tried the
    // FIFO.
    EXPECT_TRUE(files.readLogs.empty());
}

// The same FIFO under a present lead is taken up and fails to open like any other tool, once
// for each category that reports it.
TEST(SpecialEntry, SharedToolFifoUnderTwoLeadsFailsOncePerCategory) {
    TempTree tree;
    // ktunr and kfelr are the leads of the categories listed under headings 2 and 3.
    tree.WriteFile("bin/ktunr.exe", testing_support::ToolImage({"X ktunr"}));
    tree.WriteFile("bin/kfelr.exe", testing_support::ToolImage({"X kfelr"}));
    testing_support::MakeFifo(tree.Path("bin/kmuwa.exe"));

    auto result = testing_support::RunOver(tree.Root());

    const std::string fifo = tree.Path("bin/kmuwa.exe");
    EXPECT_EQ(result.outcome, RunOutcome::kFound);
    // The same open error appears twice, once for each category that takes up the shared FIFO.
    EXPECT_EQ(result.messages, (std::vector<std::string>{testing_support::ScanOpenError(fifo),
                                                         testing_support::ScanOpenError(fifo)}));
    // Neither category gets a line for kmuwa.exe; each lists only its lead's marker.
    EXPECT_EQ(result.list, ExpectedBanner() + ExpectedProductHeading(2) +
                               ExpectedMarkerLine("X ktunr") + ExpectedProductHeading(3) +
                               ExpectedMarkerLine("X kfelr"));
}

}  // namespace
