// The JSON report: structure, and valid UTF-8 whatever bytes the suite's files hold.
#include "cli/json_report.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "platform/utf8.hpp"
#include "support/suite_files.hpp"
#include "support/temp_tree.hpp"
#include "versionlist/version_list.hpp"

namespace {

TEST(JsonReport, RendersTheRunDecodingSuiteTextsFromShiftJis) {
    versionlist::RunReport report;
    report.result.installDir = "/opt/koma";
    report.result.listPath = "/opt/koma/version.lis";
    report.result.outcome = versionlist::RunOutcome::kFound;
    report.result.found = true;
    versionlist::CategoryReport category;
    category.index = 2;
    category.tools.push_back({"ktunr.exe", {"XKTUN \xC3\xDD \"q\"\\"}, true});
    category.definitions.push_back({"tkd\xFF.ktd", "V1.0", "N\tA", false});
    report.categories.push_back(category);
    report.converters.push_back({"komf86.exe", {}, true});
    report.failures = {{versionlist::FailureKind::kDefinitionRead, "/opt/koma/gen/tkd\xFF.ktd"}};

    const std::string json = cli::JsonReport(report);
    EXPECT_EQ(json,
              "{\"installDir\":\"/opt/koma\",\"listPath\":\"/opt/koma/version.lis\","
              "\"outcome\":\"found\",\"found\":true,\"categories\":[{\"index\":2,"
              "\"name\":\"ＫＴＵＮ－Ｒ\",\"tools\":[{\"file\":\"ktunr.exe\",\"readable\":true,"
              "\"markers\":[\"XKTUN ﾃﾝ \\\"q\\\"\\\\\"]}],\"definitions\":[{\"file\":"
              "\"tkd\uFFFD.ktd\",\"readable\":false,\"name\":\"N\\tA\",\"version\":\"V1.0\"}]}],"
              "\"converters\":[{\"file\":\"komf86.exe\",\"readable\":true,\"markers\":[]}],"
              "\"failures\":[\" 定義体[/opt/koma/gen/tkd\uFFFD.ktd] Read Error !! \\n\"]}\n");
    EXPECT_TRUE(platform::IsValidUtf8(json));
}

TEST(JsonReport, EscapesControlBytesAndReplacesWhatIsNotShiftJis) {
    versionlist::RunReport report;
    // 0xA0 is no Shift-JIS in any system's table (0x80 is U+0080 in Windows' own).
    report.converters.push_back({"k", {std::string("X\x01\x1F\xA0", 4)}, true});
    const std::string json = cli::JsonReport(report);
    EXPECT_NE(json.find("\"X\\u0001\\u001f\uFFFD\""), std::string::npos) << json;
    EXPECT_TRUE(platform::IsValidUtf8(json));
}

// The report written as the run goes is byte for byte the report of the collected run,
// whether its spools keep everything in memory or move it to scratch files (limits of a few
// bytes), over a run with every part: categories with tools and definitions, unreadable ones,
// Shift-JIS texts, converters, failures. Every piece handed on ends in an ASCII byte, so a
// console that converts each piece never sees half a character.
TEST(JsonReportWriter, WritesAsTheRunGoesWhatTheCollectedRunGives) {
    testing_support::TempTree tree;
    tree.WriteFile("bin/kplr.exe",
                   testing_support::ToolImage({"XKPL-R \xBA\xDD V2.10", "X \x93\xFA\x96\x7B"}));
    tree.MakeDir("bin/kplmek.exe");
    tree.WriteFile("gen/lkd1.kpd", testing_support::OtherDefinition("V1.00", "SH7000"));
    tree.MakeDir("gen/lkd2.kpd");
    tree.WriteFile("bin/ktunr.exe", testing_support::ToolImage({"XKTUN"}));
    tree.WriteFile("bin/komf1.exe", testing_support::ToolImage({"X komf1", "X \x83\x41"}));
    tree.MakeDir("bin/komf2.exe");
    for (std::size_t limit : {std::size_t{1} << 20, std::size_t{1}, std::size_t{7}}) {
        versionlist::ReportSink collected;
        cli::JsonReportWriter streamed(limit);
        versionlist::SinkList sinks{&collected, &streamed};
        versionlist::WriteVersionList(tree.Root(), sinks);
        std::string json;
        bool piecesEndInAscii = true;
        ASSERT_TRUE(streamed.WriteTo([&](std::string_view piece) {
            piecesEndInAscii = piecesEndInAscii && !piece.empty() &&
                               static_cast<unsigned char>(piece.back()) < 0x80;
            json.append(piece);
            return true;
        }));
        EXPECT_EQ(json, cli::JsonReport(collected.Report())) << "memory limit " << limit;
        EXPECT_EQ(streamed.UsedScratchFiles(), limit < 100) << "memory limit " << limit;
        EXPECT_TRUE(piecesEndInAscii) << "memory limit " << limit;
        EXPECT_EQ(collected.Report().failures.size(), 3u);
    }
}

}  // namespace
