// pelkor-list's support-desk modes as a real process: the run's sections equal those read back
// from its list, --read and --compare with their exit statuses, matching against releases.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <random>

#include "support/list_rules.hpp"
#include "support/pelkor_list_runner.hpp"
#include "support/suite_files.hpp"
#include "support/system.hpp"
#include "support/temp_tree.hpp"
#include "versionlist/catalogue.hpp"

#ifndef PELKOR_DEMO_SUITE
#error "PELKOR_DEMO_SUITE names the demo install directory"
#endif

namespace {

using namespace testing_support;
using nlohmann::json;
using ::testing::HasSubstr;

// Parsing without exceptions returns a discarded value for bad input. EXPECT rather than ASSERT
// lets the caller go on and report its own mismatches.
json Parsed(const ProcessResult& result) {
    json document = json::parse(result.out, nullptr, false);
    EXPECT_FALSE(document.is_discarded()) << result.out << result.err;
    return document;
}

// For an install directory: the sections of the run's report, and those --read finds in the
// list the run wrote.
void ExpectRunAndReadAgree(const std::string& installDir, const std::string& listPath) {
    const ProcessResult run = RunCli({"--json", "-o", listPath, installDir});
    // Status 3, a run with failures, still writes a list, so it is accepted beside 0.
    ASSERT_TRUE(run.exitStatus == 0 || run.exitStatus == 3) << run.err;
    const json report = Parsed(run);
    const ProcessResult read = RunCli({"--read", listPath, "--json"});
    ASSERT_EQ(read.exitStatus, 0) << read.err;
    const json content = Parsed(read);
    ASSERT_TRUE(report.contains("sections"));
    EXPECT_FALSE(report["sections"].empty());
    // Only the sections, program and format version are compared; other fields of the two reports
    // may differ.
    EXPECT_EQ(report["sections"], content["sections"]);
    EXPECT_EQ(report["program"], content["program"]);
    EXPECT_EQ(report["formatVersion"], content["formatVersion"]);
}

// The bundled demo install directory, named at build time by PELKOR_DEMO_SUITE, is the one real
// suite checked this way.
TEST(Desk, DemoSuiteRunAndReadGiveTheSameSections) {
    TempTree out;
    ExpectRunAndReadAgree(PELKOR_DEMO_SUITE, out.Path("version.lis"));
}

// Texts a suite may carry: half-width kana, a trail byte 0x5C, a TAB, a line feed inside.
std::string RandomText(std::mt19937& rng, std::size_t most) {
    static const std::vector<std::string> kPieces = {"A",
                                                     "b",
                                                     "1",
                                                     ".",
                                                     " ",
                                                     "V2.10",
                                                     "\xBA\xDD",
                                                     "\x95\x5C",
                                                     "\x83\x5C",
                                                     "\t",
                                                     "\n",
                                                     "(c)",
                                                     "\x8A\xBF\x8E\x9A",
                                                     "/",
                                                     "="};
    std::string text;
    // rng() % most gives 0 to most - 1 pieces, so a text can be empty; with most 12 it has at most
    // 11 pieces.
    const std::size_t n = rng() % most;
    for (std::size_t i = 0; i < n; ++i) {
        text += kPieces[rng() % kPieces.size()];
    }
    return text;
}

TEST(Desk, GeneratedSuitesRunAndReadGiveTheSameSections) {
    // A fixed seed makes mt19937, whose sequence the standard fixes, build the same eight suites
    // on every run and every system.
    std::mt19937 rng(1919);
    for (int round = 0; round < 8; ++round) {
        TempTree suite;
        for (std::size_t c = 0; c < versionlist::kCategoryCount; ++c) {
            // Each category is left out with a chance of one half, and each non-empty tool name,
            // below, with a chance of one in three.
            if (rng() % 2 == 0) {
                continue;
            }
            const auto& row = versionlist::ToolCatalogue[c];
            for (std::string_view tool : row.Tools) {
                if (tool.empty() || rng() % 3 == 0) {
                    continue;
                }
                // Each marker text begins with X, as every tool marker in these tests does,
                // followed by random pieces.
                const std::string a = "X" + RandomText(rng, 12);
                const std::string b = "X" + RandomText(rng, 12);
                suite.WriteFile("bin/" + std::string(tool), ToolImage({a, b}));
            }
            const std::string pattern(row.DefinitionPattern);
            // The definition file is named by putting the round number in place of the pattern's
            // first '*', e.g. lkd*.kpd in round 3 gives lkd3.kpd.
            const std::string file = pattern.substr(0, pattern.find('*')) + std::to_string(round) +
                                     pattern.substr(pattern.find('*') + 1);
            // The category's layout chooses the definition builder: the Koma layout gets a name
            // and 0310, any other a version V1.<round> and a random name ending in NAME.
            suite.WriteFile(
                "gen/" + file,
                row.Layout == versionlist::DefinitionLayout::kKoma
                    ? KomaDefinition("NAME" + std::to_string(round), "0310")
                    : OtherDefinition("V1." + std::to_string(round), RandomText(rng, 6) + "NAME"));
        }
        // One converter per round, komf<round>.exe, with a single marker, so the converter part of
        // the list is never empty.
        suite.WriteFile("bin/komf" + std::to_string(round) + ".exe",
                        ToolImage({"XOMF " + RandomText(rng, 10)}));
        // Tags any failure with the round, since all rounds share one test.
        SCOPED_TRACE("round " + std::to_string(round));
        ExpectRunAndReadAgree(suite.Root(), suite.Path("version.lis"));
    }
}

TEST(Desk, ReadExitStatuses) {
    TempTree t;
    const std::string list = SmallSuiteList();
    t.WriteFile("whole.lis", list);
    // Turns each CR CR LF into CR LF: one CR is erased at at, and the search moves past the
    // remaining pair, e.g. "a\r\r\nb" becomes "a\r\nb".
    std::string crlf = list;
    for (std::size_t at = crlf.find("\r\r\n"); at != std::string::npos;
         at = crlf.find("\r\r\n", at)) {
        crlf.erase(at, 1);
        at += 2;
    }
    t.WriteFile("crlf.lis", crlf);
    t.WriteFile("mail.txt", "Hello,\nno list here.\n");

    const ProcessResult whole = RunCli({"--read", t.Path("whole.lis")});
    EXPECT_EQ(whole.exitStatus, 0) << whole.err;
    // --read prints the section heading and its indented marker as UTF-8 with line feeds, and
    // nothing on stderr.
    EXPECT_THAT(whole.out, HasSubstr("[ＫＰＬ－Ｒ]\n  XKPL-R V2.10\n"));
    EXPECT_EQ(whole.err, "");

    const ProcessResult mangled = RunCli({"--read", t.Path("crlf.lis"), "--json"});
    // A list with the wrong line ends is still read, but it exits with 3 and carries a lineEnds
    // warning.
    EXPECT_EQ(mangled.exitStatus, 3);
    const json read = Parsed(mangled);
    EXPECT_EQ(read["sections"][0]["markers"][0], "XKPL-R V2.10");
    EXPECT_EQ(read["warnings"][0]["kind"], "lineEnds");

    // A file that holds no list is trouble: status 2, an empty stdout, and the reason on stderr.
    const ProcessResult none = RunCli({"--read", t.Path("mail.txt")});
    EXPECT_EQ(none.exitStatus, 2);
    EXPECT_EQ(none.out, "");
    EXPECT_THAT(none.err, HasSubstr("no version list found"));

    // A missing file, a missing operand, and --read together with --compare all end with 2.
    EXPECT_EQ(RunCli({"--read", t.Path("missing.lis")}).exitStatus, 2);
    EXPECT_EQ(RunCli({"--read"}).exitStatus, 2);
    EXPECT_EQ(RunCli({"--read", t.Path("whole.lis"), "--compare", "a", "b"}).exitStatus, 2);
}

TEST(Desk, CompareTellsSameDifferentAndTrouble) {
    TempTree suite;
    suite.WriteFile("bin/kplr.exe", ToolImage({"XKPL-R V2.10"}));
    suite.WriteFile("gen/lkd1.kpd", OtherDefinition("V1.00", "SH7000"));
    TempTree t;
    ASSERT_EQ(RunCli({"-o", t.Path("old.lis"), suite.Root()}).exitStatus, 0);
    // The snapshot shows afterwards that comparing against a directory writes no list into it.
    const auto before = DirectoryEntries(suite.Root());

    // The install directory itself, listed in memory: same, and nothing written into it.
    const ProcessResult same = RunCli({"--compare", t.Path("old.lis"), suite.Root()});
    EXPECT_EQ(same.exitStatus, 0) << same.err;
    EXPECT_EQ(same.out, "The lists are the same.\n");
    EXPECT_EQ(DirectoryEntries(suite.Root()), before);

    // Changing one tool's marker gives status 1 and exactly one difference, described by section
    // index, kind, change, and old and new text.
    suite.WriteFile("bin/kplr.exe", ToolImage({"XKPL-R V2.11"}));
    const ProcessResult changed = RunCli({"--compare", t.Path("old.lis"), suite.Root(), "--json"});
    EXPECT_EQ(changed.exitStatus, 1) << changed.err;
    const json diff = Parsed(changed);
    EXPECT_EQ(diff["same"], false);
    ASSERT_EQ(diff["differences"].size(), 1u);
    EXPECT_EQ(diff["differences"][0], (json{{"section", 0},
                                            {"kind", "marker"},
                                            {"change", "changed"},
                                            {"old", "XKPL-R V2.10"},
                                            {"new", "XKPL-R V2.11"}}));

    // A JSON read of the old list stands for the list.
    const ProcessResult asJson = RunCli({"--read", t.Path("old.lis"), "--json"});
    // The JSON text that --read printed serves as the old list, compared with the .lis it was read
    // from.
    t.WriteFile("old.json", asJson.out);
    EXPECT_EQ(RunCli({"--compare", t.Path("old.json"), t.Path("old.lis")}).exitStatus, 0);

    t.WriteFile("nolist.txt", "nothing\n");
    // A second operand with no list in it gives 2, and the message names that file; a single
    // operand gives 2 as well.
    const ProcessResult trouble = RunCli({"--compare", t.Path("old.lis"), t.Path("nolist.txt")});
    EXPECT_EQ(trouble.exitStatus, 2);
    EXPECT_THAT(trouble.err, HasSubstr("nolist.txt"));
    EXPECT_EQ(RunCli({"--compare", t.Path("old.lis")}).exitStatus, 2);
}

// A directory of .lis files is a set of releases, each named by its file name without .lis; each
// section is matched on its own against all releases.
TEST(Desk, CompareWithReferencesNamesTheReleaseOfEverySection) {
    TempTree refs;
    refs.WriteFile("R1.0.lis", ExpectedBanner() + ExpectedProductHeading(0) +
                                   ExpectedMarkerLine("XKPL-R V1.00") + ExpectedProductHeading(2) +
                                   ExpectedMarkerLine("XKTUN-R V1.0"));
    refs.WriteFile("R2.0.lis", ExpectedBanner() + ExpectedProductHeading(0) +
                                   ExpectedMarkerLine("XKPL-R V2.00") + ExpectedProductHeading(2) +
                                   ExpectedMarkerLine("XKTUN-R V2.0"));
    TempTree t;
    // ＫＰＬ－Ｒ of release 2, ＫＴＵＮ－Ｒ of release 1: every section is known.
    t.WriteFile("mixed.lis", ExpectedBanner() + ExpectedProductHeading(0) +
                                 ExpectedMarkerLine("XKPL-R V2.00") + ExpectedProductHeading(2) +
                                 ExpectedMarkerLine("XKTUN-R V1.0"));
    // Sections from different releases still make status 0, each section reporting the release it
    // equals.
    const ProcessResult mixed = RunCli({"--compare", refs.Root(), t.Path("mixed.lis"), "--json"});
    EXPECT_EQ(mixed.exitStatus, 0) << mixed.err;
    const json m = Parsed(mixed);
    ASSERT_EQ(m["sections"].size(), 2u);
    EXPECT_EQ(m["sections"][0]["reference"], "R2.0");
    EXPECT_EQ(m["sections"][0]["same"], true);
    EXPECT_EQ(m["sections"][1]["reference"], "R1.0");

    t.WriteFile("patched.lis",
                ExpectedBanner() + ExpectedProductHeading(0) + ExpectedMarkerLine("XKPL-R V2.01"));
    // When a section matches no release, the status is 1 and the text names the nearest release,
    // its difference count and the changed marker as old -> new.
    const ProcessResult patched = RunCli({"--compare", refs.Root(), t.Path("patched.lis")});
    EXPECT_EQ(patched.exitStatus, 1) << patched.err;
    EXPECT_THAT(patched.out, HasSubstr("of no known release; nearest R1.0, 1 difference"));
    EXPECT_THAT(patched.out, HasSubstr("XKPL-R V1.00  ->  XKPL-R V2.01"));

    // A references directory that holds no .lis file at all is trouble, status 2.
    TempTree empty;
    empty.WriteFile("notes/readme.txt", "x");
    EXPECT_EQ(RunCli({"--compare", empty.Root(), t.Path("patched.lis")}).exitStatus, 2);
}

// A directory under a tool's name cannot be opened: status 3, one scanOpen record with its path
// and the same text as the failure, and section 0 still listed with an empty marker array.
TEST(Desk, RunReportCarriesFailuresAsRecords) {
    TempTree suite;
    suite.MakeDir("bin/kplr.exe");
    const ProcessResult run = RunCli({"--json", "-o", suite.Path("list.lis"), suite.Root()});
    EXPECT_EQ(run.exitStatus, 3);
    const json report = Parsed(run);
    ASSERT_EQ(report["failureRecords"].size(), 1u);
    EXPECT_EQ(report["failureRecords"][0]["kind"], "scanOpen");
    EXPECT_EQ(report["failureRecords"][0]["path"], suite.Path("bin/kplr.exe"));
    EXPECT_EQ(report["failureRecords"][0]["message"], report["failures"][0]);
    EXPECT_EQ(report["sections"][0]["markers"], json::array());
}

}  // namespace
