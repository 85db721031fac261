// The suite's settings file read as INI text, by the rules of the suite's platform: the
// program's own reader, which POSIX systems use. Where the file is looked for, and Windows'
// own profile functions: posix/ and win32/.
#include "platform/settings.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using namespace std::string_view_literals;

struct IniCase {
    const char* name;
    std::string_view text;
    std::string_view value;  // of SYSTEM/HOME
    // Keeps test names short: the case is named, not dumped.
    friend void PrintTo(const IniCase& c, std::ostream* os) { *os << c.name; }
};

class ProfileStringTest : public ::testing::TestWithParam<IniCase> {};

TEST_P(ProfileStringTest, ReadsTheValue) {
    EXPECT_EQ(platform::ProfileString(GetParam().text, "SYSTEM", "HOME"), GetParam().value);
}

// A file is read in pieces of any size: a byte at a time gives the same value, wherever a
// byte-order mark, a CR LF pair or a UTF-16 code unit is split.
TEST_P(ProfileStringTest, ReadsTheSameValueAByteAtATime) {
    platform::ProfileReader reader("SYSTEM", "HOME");
    platform::ProfileTextReader text(reader);
    bool found = false;
    for (const char c : GetParam().text) {
        if ((found = text.Take(std::string_view(&c, 1)))) {
            break;
        }
    }
    if (!found) {
        text.Finish();
    }
    EXPECT_EQ(reader.Value(), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ProfileStringTest,
    ::testing::Values(
        IniCase{"Plain", "[SYSTEM]\nHOME=/opt/koma\n", "/opt/koma"},
        IniCase{"CrLfLines", "[SYSTEM]\r\nHOME=/opt/koma\r\n", "/opt/koma"},
        IniCase{"NamesWithoutRegardToCase", "[system]\nhome=/a\n", "/a"},
        IniCase{"BlanksAroundRemoved", "[ SYSTEM ]\n  HOME  =   /a b  \n", "/a b"},
        IniCase{"OnePairOfQuotesRemoved", "[SYSTEM]\nHOME=\"\"/a\"\"\n", "\"/a\""},
        IniCase{"CommentLinesIgnored", "[SYSTEM]\n;HOME=/x\nHOME=/y\n", "/y"},
        IniCase{"OtherSectionIgnored", "[OTHER]\nHOME=/x\n[SYSTEM]\nPATH=/p\n", ""},
        IniCase{"FirstOccurrenceCounts", "[SYSTEM]\nHOME=/1\nHOME=/2\n", "/1"},
        IniCase{"EmptyValue", "[SYSTEM]\nHOME=\n", ""},
        IniCase{"EqualsInValue", "[SYSTEM]\nHOME=a=b\n", "a=b"},
        IniCase{"NoFinalNewline", "[SYSTEM]\nHOME=/z", "/z"},
        // A value is a C string to whoever reads it: it ends at its first NUL.
        IniCase{"ValueEndsAtNul", "[SYSTEM]\nHOME=/tmp/victim.txt\0/x\n"sv, "/tmp/victim.txt"},
        IniCase{"QuotedValueEndsAtNul", "[SYSTEM]\nHOME=\"/a\0b\"\n"sv, "/a"},
        IniCase{"ValueOfNulOnlyIsEmpty", "[SYSTEM]\nHOME=\0/x\n"sv, ""},
        // A key standing alone is the key with an empty value.
        IniCase{"BareKeyShadowsALaterOne", "[SYSTEM]\nHOME\nHOME=/b\n", ""},
        // Without its closing bracket a line is no section header.
        IniCase{"SectionNeedsItsBracket", "[SYSTEM\nHOME=/x\n", ""},
        IniCase{"UnclosedHeaderEndsNoSection", "[SYSTEM]\n[OTHER\nHOME=/x\n", "/x"},
        // Files as editors save them: old Mac line ends, a UTF-8 byte-order mark,
        // UTF-16LE with its mark (converted to UTF-8).
        IniCase{"CrOnlyLines", "[OTHER]\rHOME=/x\r[SYSTEM]\rHOME=/opt/koma\r", "/opt/koma"},
        IniCase{"CrOnlyLinesNoFinalLineEnd", "[SYSTEM]\rPATH=/p\rHOME=/z", "/z"},
        IniCase{"Utf8ByteOrderMark", "\xEF\xBB\xBF[SYSTEM]\r\nHOME=/opt/\xE3\x82\xB3\r\n",
                "/opt/\xE3\x82\xB3"},
        IniCase{"Utf8MarkOnlyAtTheStart", "[SYSTEM]\nHOME=\xEF\xBB\xBF/a\n", "\xEF\xBB\xBF/a"},
        IniCase{"Utf16LeByteOrderMark",
                "\xFF\xFE[\0S\0Y\0S\0T\0E\0M\0]\0\r\0\n\0H\0O\0M\0E\0=\0/\0\xB3\x30"
                "\r\0\n\0"sv,
                "/\xE3\x82\xB3"},
        IniCase{"Utf16LeCrOnlyAndASurrogatePair",
                "\xFF\xFE[\0S\0Y\0S\0T\0E\0M\0]\0\r\0H\0O\0M\0E\0=\0/\0"
                "\x3D\xD8\x00\xDE\r\0"sv,
                "/\xF0\x9F\x98\x80"},
        IniCase{"Utf16LeLoneSurrogateAndNul",
                "\xFF\xFE[\0S\0Y\0S\0T\0E\0M\0]\0\n\0H\0O\0M\0E\0=\0\x00\xDCx\0"
                "\0\0y\0"sv,
                "\xEF\xBF\xBDx"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
