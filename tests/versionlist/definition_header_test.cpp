// Decoding of the name and version fields of definition headers, both layouts.
#include "versionlist/definition_header.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/test_file_system.hpp"
#include "versionlist/readers.hpp"

namespace {

using namespace std::string_literals;
using versionlist::DefinitionLayout;
// Short names keep each case of the tables on one line.
constexpr DefinitionLayout kKoma = DefinitionLayout::kKoma;
constexpr DefinitionLayout kKpl = DefinitionLayout::kKpl;
constexpr DefinitionLayout kPlain = DefinitionLayout::kPlain;

// delivered is what the read of the field gave, possibly short or empty; expected is the name
// taken from it.
struct NameCase {
    const char* name;
    versionlist::DefinitionLayout layout;
    std::string delivered;
    std::string expected;
    // Keeps test names short: the case is named, not dumped.
    friend void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }
};

class DefinitionNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(DefinitionNameTest, TakesTheName) {
    EXPECT_EQ(versionlist::DefinitionName(GetParam().layout, GetParam().delivered),
              GetParam().expected);
}

// Cases with an embedded NUL use std::string literals, which keep every byte where a plain literal
// would stop at the NUL. The expectations show the rules: the kKoma name stops at the first blank
// and keeps NULs; the other layouts skip leading blanks and "=", stop at "=" with at most one
// blank before it dropped, and stop at a NUL; only kKpl also stops at "(". The last argument names
// each test after its case, so names must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(
    Rules, DefinitionNameTest,
    ::testing::Values(
        // ＫＯＭＡ－Ｒ layout: eight bytes up to the first blank.
        NameCase{"KomaEightCharacters", kKoma, "SH7604AB", "SH7604AB"},
        NameCase{"KomaBlankEndsIt", kKoma, "V850 XYZ", "V850"},
        NameCase{"KomaShortRead", kKoma, "H8", "H8"},
        NameCase{"KomaNulCopied", kKoma, "AB\0CD   "s, "AB\0CD"s},
        NameCase{"KomaNothingDelivered", kKoma, "", ""},
        // Other layouts.
        NameCase{"NameBlankEquals", kPlain, "TUNER-SH = tuning set", "TUNER-SH"},
        NameCase{"LeadingBlanksAndEqualsSkipped", kPlain, " == = TUNER", "TUNER"},
        NameCase{"TwoBlanksBeforeEqualsKeepOne", kPlain, "TUNER  = x", "TUNER "},
        NameCase{"EqualsWithoutBlank", kPlain, "FEL=x", "FEL"},
        NameCase{"BlanksInsideStay", kPlain, "WOH SET A\0rest"s, "WOH SET A"},
        NameCase{"RemarkKeptOutsideKpl", kPlain, "SH7000 (std)\0"s, "SH7000 (std)"},
        NameCase{"RemarkEndsKplName", kKpl, "SH7000 (std)\0"s, "SH7000 "},
        NameCase{"ParenthesisFirstInKpl", kKpl, "(remark)", ""},
        NameCase{"OnlyBlanksAndEquals", kPlain, "  ==  = ", ""},
        NameCase{"NulEndsIt", kPlain, "\0ABC"s, ""},
        NameCase{"LfFromCrLfKept", kPlain, "AB\nCD\0"s, "AB\nCD"},
        NameCase{"AllThirtyTwoBytes", kPlain, std::string(32, 'N'), std::string(32, 'N')},
        NameCase{"TrailingBlankOfTheFieldStays", kPlain, std::string(31, 'N') + " ",
                 std::string(31, 'N') + " "}),
    [](const auto& info) { return std::string(info.param.name); });

struct VersionCase {
    const char* name;
    versionlist::DefinitionLayout layout;
    std::string delivered;
    std::string expected;
    // Keeps test names short: the case is named, not dumped.
    friend void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.name; }
};

class DefinitionVersionTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(DefinitionVersionTest, TakesTheVersion) {
    EXPECT_EQ(versionlist::DefinitionVersion(GetParam().layout, GetParam().delivered),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, DefinitionVersionTest,
    ::testing::Values(VersionCase{"KomaDigits", kKoma, "0310" + std::string(12, 'z'), "V03.10"},
                      VersionCase{"KomaOneZeroZero", kKoma, "0100", "V01.00"},
                      VersionCase{"KomaShortRead", kKoma, "01", "V01.??"},
                      VersionCase{"KomaNothing", kKoma, "", "V??.??"},
                      VersionCase{"NulTerminated", kPlain, "V2.01\0SH7000"s, "V2.01"},
                      VersionCase{"SevenCharacters", kKpl, "V1.23.4\0"s, "V1.23.4"},
                      VersionCase{"NoNulInTheFirstEight", kPlain, "V1.2345678NAME", "V1.23456"},
                      VersionCase{"ShortReadWithoutNul", kPlain, "V1", "V1"},
                      VersionCase{"Empty", kPlain, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The definition line a header gives, read through the reader itself.
struct LineSink final : versionlist::RunSink {
    // Only the last line reported is kept, and its first field is not checked.
    void DefinitionLine(std::string_view, std::string_view v, std::string_view n) override {
        version = v;
        name = n;
    }
    // "(none)" shows when the reader reported no line.
    std::string version = "(none)";
    std::string name = "(none)";
};

// The header is held in memory at "/gen/d", with the directory and the name passed to the reader
// apart.
LineSink ReadHeader(const std::string& bytes, DefinitionLayout layout) {
    testing_support::TestFileSystem files;
    files.memoryFiles["/gen/d"] = bytes;
    LineSink sink;
    versionlist::ReadDefinitionHeader(files, sink, "/gen/", "d", layout);
    return sink;
}

// Every byte of the header differs, so only the right offsets and sizes give these texts.
TEST(DefinitionFields, AreReadWhereTheLayoutsPutThem) {
    // Offsets traced: kKoma takes its name from 48 and its version digits "0310" from 56; the
    // other layouts take 32 name bytes from 64 and the version from 56, which the NUL at 63 cuts
    // to seven bytes, "0310V1.". The markers at 40 and 96 would show a field read eight bytes
    // early or late.
    std::string header(128, '=');
    header.replace(40, 8, "BEFORE48");
    header.replace(48, 8, "KOMANAME");
    header.replace(56, 8, "0310V1.2");
    header[63] = '\0';  // ends the version text of the other layout
    header.replace(64, 32, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
    header.replace(96, 8, "AFTER+96");

    const LineSink koma = ReadHeader(header, kKoma);
    EXPECT_EQ(koma.name, "KOMANAME");
    EXPECT_EQ(koma.version, "V03.10");
    for (DefinitionLayout layout : {kKpl, kPlain}) {
        const LineSink other = ReadHeader(header, layout);
        // The layout number names the failing one.
        EXPECT_EQ(other.name, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345") << static_cast<int>(layout);
        EXPECT_EQ(other.version, "0310V1.") << static_cast<int>(layout);
    }
}

}  // namespace
