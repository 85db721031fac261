// The list reader: the writer's inverse over generated lists, and one list in the forms mail
// programs and editors make of it.
#include "versionlist/list_reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>

#include "platform/cp932.hpp"
#include "support/list_rules.hpp"
#include "support/test_file_system.hpp"
#include "versionlist/list_file.hpp"

namespace {

using namespace testing_support;
using versionlist::ListContent;
using versionlist::ListDefinition;
using versionlist::ListSection;
using versionlist::ReadWarningKind;

// Written by the real writer; what it was given, collected as the list holds it.
struct Written {
    // The writer's output, byte for byte, as it would be stored in the file.
    std::string bytes;
    // What the collector gathered from the same sink calls. The reader must give back exactly this
    // from the bytes above.
    ListContent content;
};

// One line of a section. When definition is set, the line is a definition line built from file,
// version and name; otherwise it is a marker line built from marker alone.
struct Entry {
    bool definition = false;
    std::string marker;
    std::string file, version, name;  // file in UTF-8, the others as bytes
};
// A section index and its lines in order. kConverterSection gets the converter heading; any other
// index gets a product heading.
struct Plan {
    std::size_t section;
    std::vector<Entry> entries;
};

// The banner goes to the writer directly. Every heading and line goes through SinkList, which
// passes each call to both writer and collector, so the two are never given different input. Close
// has to succeed before the bytes are complete, and the collected content is taken only after it.
Written Write(const std::vector<Plan>& plans) {
    Written w;
    versionlist::ListFileWriter writer(std::make_unique<MemoryOutputFile>(w.bytes));
    versionlist::ListContentCollector collector;
    versionlist::SinkList sinks{&writer, &collector};
    writer.WriteBanner();
    for (const Plan& plan : plans) {
        if (plan.section == versionlist::kConverterSection) {
            sinks.ConverterHeading();
        } else {
            sinks.ProductHeading(plan.section);
        }
        for (const Entry& e : plan.entries) {
            if (e.definition) {
                sinks.DefinitionLine(e.file, e.version, e.name);
            } else {
                sinks.MarkerLine(e.marker);
            }
        }
    }
    EXPECT_TRUE(writer.Close());
    w.content = collector.Content();
    return w;
}

// Collapses the warnings into a set of kinds, so two warnings of one kind count once and their
// order is dropped. The tests compare this set with an expected one.
std::set<ReadWarningKind> Kinds(const versionlist::ListReadResult& result) {
    std::set<ReadWarningKind> kinds;
    for (const auto& w : result.warnings) {
        kinds.insert(w.kind);
    }
    return kinds;
}

// Produces one line of WarningText per warning. It is appended to assertion failures so that a
// failing round shows what the reader reported.
std::string Describe(const versionlist::ListReadResult& result) {
    std::string text;
    for (const auto& w : result.warnings) {
        text += versionlist::WarningText(w) + "\n";
    }
    return text;
}

// Random bytes for a text field, without NUL, and without the CR LF pair that the stored form
// cannot tell from a line end (a CR before a line break inside the text).
std::string RandomBytes(std::mt19937& rng, std::size_t most, std::string_view avoid) {
    // A string_view over the literal stops before its terminating NUL, so NUL is never drawn. Each
    // other byte of the alphabet is equally likely.
    static constexpr std::string_view kAlphabet =
        "ABCxyz019 .-()/[]=@#\t\n\r\x5C\x81\x40\x95\x5C\x83\x5C\xB1\xDF\x1A\x7F\xFC\xE0\x82\xA0";
    std::string text;
    // The length is uniform from 0 to most inclusive, so empty fields come up too.
    const std::size_t n = std::uniform_int_distribution<std::size_t>(0, most)(rng);
    while (text.size() < n) {
        const char c =
            kAlphabet[std::uniform_int_distribution<std::size_t>(0, kAlphabet.size() - 1)(rng)];
        // A byte in avoid is drawn again rather than dropped, so the text still reaches length n.
        // Versions pass a tab here.
        if (avoid.find(c) != std::string_view::npos) {
            continue;
        }
        // Only an LF directly after a CR is redrawn. A lone CR, a lone LF and an LF after any
        // other byte still occur.
        if (c == '\n' && !text.empty() && text.back() == '\r') {
            continue;
        }
        text.push_back(c);
    }
    return text;
}

// Sections are visited from 0 through kConverterSection in ascending order, and each is skipped
// when rng() % 3 is 0. A plan can therefore be empty, and its section indices always rise.
std::vector<Plan> RandomPlans(std::mt19937& rng) {
    static const std::vector<std::string> kFiles = {"lkd0001.kpd", "MKD0002.KMD", "tkd定義.ktd",
                                                    "nkd ｶﾅ.ktd",  "fkd[1].ktd",  "wkd.ktd"};
    std::vector<Plan> plans;
    for (std::size_t section = 0; section <= versionlist::kConverterSection; ++section) {
        if (rng() % 3 == 0) {
            continue;
        }
        Plan plan{section, {}};
        // Each section gets 0 to 3 markers, each an X followed by up to 40 random bytes. Markers
        // always come before definitions within a plan.
        const std::size_t markers = rng() % 4;  // 0: a heading that stands alone
        for (std::size_t i = 0; i < markers; ++i) {
            plan.entries.push_back(Entry{false, "X" + RandomBytes(rng, 40, ""), {}, {}, {}});
        }
        // The converter section never gets definitions. The others get 0 to 2, each with a file
        // name from kFiles, a version of up to 7 bytes without tabs and a name of up to 31 bytes.
        const std::size_t definitions = section == versionlist::kConverterSection ? 0 : rng() % 3;
        for (std::size_t i = 0; i < definitions; ++i) {
            Entry e;
            e.definition = true;
            e.file = kFiles[rng() % kFiles.size()];
            e.version = RandomBytes(rng, 7, "\t");
            e.name = RandomBytes(rng, 31, "");
            plan.entries.push_back(e);
        }
        plans.push_back(plan);
    }
    return plans;
}

TEST(ListReader, ReadsBackExactlyWhatTheWriterWrote) {
    // A fixed seed makes every run draw the same 500 plans, so a failing round number can be
    // reproduced.
    std::mt19937 rng(19);
    for (int round = 0; round < 500; ++round) {
        const Written w = Write(RandomPlans(rng));
        const auto result = versionlist::ReadList(w.bytes);
        ASSERT_TRUE(result.isList);
        ASSERT_EQ(result.content, w.content) << "round " << round;
        ASSERT_TRUE(result.warnings.empty()) << "round " << round << "\n" << Describe(result);
    }
}

TEST(ListReader, KeepsLineBreaksTabsTrailBytesAndKanaInsideEntries) {
    // The input has line breaks inside a marker, a version and a name, plus a tab and raw high
    // bytes in a marker. It also has two headings with no lines under them, which must still come
    // back as sections.
    const Written w = Write({{0,
                              {{false, "XKPL-R V3.01\nsecond line", {}, {}, {}},
                               {false, "X\tT\x95\x5C\xB1\xDF", {}, {}, {}},
                               {true, {}, "lkd表.kpd", "V1\n2", "NAME\nTWO"}}},
                             {3, {}},
                             {versionlist::kConverterSection, {}}});
    const auto result = versionlist::ReadList(w.bytes);
    EXPECT_EQ(result.content, w.content);
    EXPECT_EQ(result.content.sections.size(), 3u);
    EXPECT_EQ(result.content.sections[0].markers[0], "XKPL-R V3.01\nsecond line");
    // Write never passes a program version, so this value can only come from the banner the writer
    // emits.
    EXPECT_EQ(result.content.programVersion, "V1.2 (8a21)");
    EXPECT_TRUE(result.warnings.empty()) << Describe(result);
}

// ---- One list, mangled ----

// The known list, from the format's rules, not from the writer.
std::string KnownList() {
    return ExpectedBanner() + ExpectedProductHeading(0) +
           ExpectedMarkerLine("XKPL-R V3.01 (c)1995") + ExpectedMarkerLine("XKPLMEK V1.10") +
           ExpectedDefinitionLine("lkd0001.kpd", "1.00", "\x95\x5C\x8E\xA6 \xB6\xC5") +
           ExpectedProductHeading(1) + ExpectedMarkerLine("XKOMA-R V2.00") +
           ExpectedDefinitionLine("mkd0001.kmd", "V03.10", "KOMADEF") + ExpectedConverterHeading() +
           ExpectedMarkerLine("XKOMF V1.00");
}

// The content KnownList must read back as: sections, markers and definitions in list order, with
// the banner seen and carrying its program version.
ListContent KnownContent() {
    ListContent c;
    c.banner = true;
    c.programVersion = "V1.2 (8a21)";
    c.sections = {
        ListSection{0,
                    {"XKPL-R V3.01 (c)1995", "XKPLMEK V1.10"},
                    {ListDefinition{"lkd0001.kpd", "1.00", "\x95\x5C\x8E\xA6 \xB6\xC5"}}},
        ListSection{1, {"XKOMA-R V2.00"}, {ListDefinition{"mkd0001.kmd", "V03.10", "KOMADEF"}}},
        ListSection{versionlist::kConverterSection, {"XKOMF V1.00"}, {}},
    };
    return c;
}

// Each search resumes after the text just inserted, so a replacement that contains from is never
// rescanned. For example, turning each tab of a line with two tabs into eight blanks inserts eight
// blanks twice and then stops.
std::string Replace(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Rewrites each CR CR LF as CR LF, while Lf below rewrites it as a lone LF. The mangled cases
// expect the reader to report a kLineEnds warning for either form.
std::string CrLf(std::string list) {
    return Replace(list, "\r\r\n", "\r\n");
}
std::string Lf(std::string list) {
    return Replace(list, "\r\r\n", "\n");
}

// Converts UTF-8 to UTF-16LE after an FF FE byte order mark. The lead byte alone sets the sequence
// length (below 0x80 one byte, below 0xE0 two, below 0xF0 three, else four). Continuation bytes
// are not checked, so the input has to be well-formed UTF-8.
std::string Utf16Le(std::string_view utf8) {
    std::string out = "\xFF\xFE";
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char c = utf8[i];
        char32_t code;
        std::size_t n;
        if (c < 0x80) {
            code = c, n = 1;
        } else if (c < 0xE0) {
            code = c & 0x1F, n = 2;
        } else if (c < 0xF0) {
            code = c & 0x0F, n = 3;
        } else {
            code = c & 0x07, n = 4;
        }
        for (std::size_t k = 1; k < n; ++k) {
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        i += n;
        // A code point above the BMP becomes a surrogate pair. For U+1F600, v = 0xF600, giving
        // units 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00, each written low byte first.
        if (code >= 0x10000) {
            const char32_t v = code - 0x10000;
            for (char32_t unit : {0xD800 + (v >> 10), 0xDC00 + (v & 0x3FF)}) {
                out.push_back(static_cast<char>(unit & 0xFF));
                out.push_back(static_cast<char>(unit >> 8));
            }
        } else {
            out.push_back(static_cast<char>(code & 0xFF));
            out.push_back(static_cast<char>(code >> 8));
        }
    }
    return out;
}

// Shift-JIS to ISO-2022-JP as a mail program writes it: JIS X 0208 pairs between ESC $ B and
// ESC ( B, half-width katakana between ESC ( I and ESC ( B.
std::string Iso2022Jp(std::string_view sjis) {
    std::string out;
    // Output starts in ASCII mode. The lambda writes an escape only when the mode changes, so a
    // run of kanji or of kana shares a single escape.
    enum { kAscii, kKanji, kKana } mode = kAscii;
    const auto to = [&](int m, std::string_view escape) {
        if (mode != m) {
            out.append(escape);
            mode = static_cast<decltype(mode)>(m);
        }
    };
    for (std::size_t i = 0; i < sjis.size(); ++i) {
        const unsigned char c = sjis[i];
        if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
            // Consumes the trail byte, so the input has to hold one after each lead byte.
            const unsigned char t = sjis[++i];
            // Maps a Shift-JIS pair to a JIS row and cell. For 0x95 0x5C, row = (0x95 - 0x81) * 2
            // + 0x21 = 0x49, and since 0x5C is below 0x80, cell = 0x5C - 0x1F = 0x3D. A trail byte
            // of 0x9F or more moves to the next row instead, with cell = trail - 0x7E.
            unsigned row = (c <= 0x9F ? c - 0x81 : c - 0xC1) * 2 + 0x21;
            unsigned cell;
            if (t >= 0x9F) {
                ++row;
                cell = t - 0x7E;
            } else {
                cell = t - (t >= 0x80 ? 0x20 : 0x1F);
            }
            to(kKanji, "\x1B$B");
            out.push_back(static_cast<char>(row));
            out.push_back(static_cast<char>(cell));
        } else if (c >= 0xA1 && c <= 0xDF) {
            to(kKana, "\x1B(I");
            // Half-width kana 0xA1 to 0xDF go out shifted down by 0x80, into 0x21 to 0x5F, under
            // ESC ( I.
            out.push_back(static_cast<char>(c - 0x80));
        } else {
            // Every single byte, CR and LF included, is written in ASCII mode, so no line ends
            // inside a kanji or kana run.
            if (c == '\r' || c == '\n' || mode != kAscii) {
                to(kAscii, "\x1B(B");
            }
            out.push_back(static_cast<char>(c));
        }
    }
    // The text always closes in ASCII mode, even when its last byte belonged to a kanji or kana
    // run.
    to(kAscii, "\x1B(B");
    return out;
}

// Prefixes each LF-ended line with "> ", or with a bare ">" when the line is empty. A CR before
// the LF stays at the end of its line, so CR LF input keeps its CRs.
std::string Quoted(const std::string& list) {
    std::string out;
    std::size_t start = 0;
    while (start < list.size()) {
        const std::size_t end = list.find('\n', start);
        std::string line = list.substr(start, end - start);
        out += line.empty() ? ">" : "> " + line;
        out += "\n";
        start = end + 1;
    }
    return out;
}

// The known list's line number of the first line that holds text.
std::size_t LineOf(const std::string& list, std::string_view text) {
    // Returns the 1-based number of the line holding the first match, computed as the count of LFs
    // before it plus one.
    const std::size_t at = list.find(text);
    return static_cast<std::size_t>(std::count(list.begin(), list.begin() + at, '\n')) + 1;
}

struct MangledCase {
    // Names the test instance and is what gets printed when the case fails.
    const char* label;
    // Builds the input when the test runs, not during static initialisation.
    std::function<std::string()> bytes;
    // The exact set of warning kinds the reader must report, compared through Kinds.
    std::set<ReadWarningKind> warnings;
    // Extra checks on the result; nullptr where the set of kinds says enough.
    std::function<void(const versionlist::ListReadResult&)> more;
};

const std::string kMailHead =
    "From: customer@example.jp\nSubject: version list\n\nHello, here is the list:\n\n";
const std::string kMailTail = "\n\nRegards,\nT. Yamada\n";

// Lists the forms of KnownList with the repairs the reader has to report for each. The CR LF and
// LF forms add kLineEnds and re-encodings add kEncoding. The BOM case keeps the stored line ends,
// so it expects no kLineEnds.
const MangledCase kMangled[] = {
    {"as written", [] { return KnownList(); }, {}, nullptr},
    {"crlf", [] { return CrLf(KnownList()); }, {ReadWarningKind::kLineEnds}, nullptr},
    {"lf", [] { return Lf(KnownList()); }, {ReadWarningKind::kLineEnds}, nullptr},
    {"utf8",
     [] { return platform::Cp932ToUtf8(CrLf(KnownList())); },
     {ReadWarningKind::kEncoding, ReadWarningKind::kLineEnds},
     nullptr},
    {"utf8 bom",
     [] { return "\xEF\xBB\xBF" + platform::Cp932ToUtf8(KnownList()); },
     {ReadWarningKind::kEncoding},
     nullptr},
    {"utf16le bom",
     [] { return Utf16Le(platform::Cp932ToUtf8(CrLf(KnownList()))); },
     {ReadWarningKind::kEncoding, ReadWarningKind::kLineEnds},
     nullptr},
    {"iso2022jp",
     [] { return Iso2022Jp(CrLf(KnownList())); },
     {ReadWarningKind::kEncoding, ReadWarningKind::kLineEnds},
     nullptr},
    {"quoted",
     [] { return Quoted(Lf(KnownList())); },
     {ReadWarningKind::kQuoted, ReadWarningKind::kLineEnds},
     nullptr},
    {"whole mail",
     [] { return kMailHead + Lf(KnownList()) + kMailTail; },
     {ReadWarningKind::kTextBefore, ReadWarningKind::kTextAfter, ReadWarningKind::kLineEnds},
     [](const versionlist::ListReadResult& r) {
         for (const auto& w : r.warnings) {
             if (w.kind == ReadWarningKind::kTextBefore) {
                 EXPECT_EQ(w.line, 1u);
                 EXPECT_EQ(w.lastLine, 4u);
             }
             if (w.kind == ReadWarningKind::kTextAfter) {
                 // Appends a sentinel byte 0x01 to count the list's lines. The sentinel lands on
                 // the line after the last LF, so its line number minus one is how many lines the
                 // list takes. With the 5 head lines before the list, the tail's two text lines
                 // fall 3 and 4 lines past its end.
                 const std::size_t listLines = LineOf(Lf(KnownList()) + "\x01", "\x01") - 1;
                 EXPECT_EQ(w.line, 5 + listLines + 3);
                 EXPECT_EQ(w.lastLine, 5 + listLines + 4);
             }
         }
     }},
    {"quoted whole mail in iso2022jp",
     [] { return Iso2022Jp(kMailHead + Quoted(CrLf(KnownList())) + kMailTail); },
     {ReadWarningKind::kEncoding, ReadWarningKind::kQuoted, ReadWarningKind::kTextBefore,
      ReadWarningKind::kTextAfter, ReadWarningKind::kLineEnds},
     nullptr},
    {"tabs as one blank",
     [] { return Replace(KnownList(), "\t", " "); },
     {ReadWarningKind::kTabsAsBlanks},
     nullptr},
    {"tabs expanded",
     [] { return Replace(Lf(KnownList()), "\t", "        "); },
     {ReadWarningKind::kTabsAsBlanks, ReadWarningKind::kLineEnds},
     nullptr},
};

// Lets gtest print a case by its label instead of dumping the struct's bytes.
void PrintTo(const MangledCase& c, std::ostream* os) {
    *os << c.label;
}

class MangledList : public testing::TestWithParam<MangledCase> {};

// Every form must read to KnownContent and yield exactly the listed warning kinds. Each warning
// must have non-empty text, and then more runs the case's own checks.
TEST_P(MangledList, ReadsTheSameContentAndSaysWhatItRepaired) {
    const MangledCase& c = GetParam();
    const auto result = versionlist::ReadList(c.bytes());
    ASSERT_TRUE(result.isList);
    EXPECT_EQ(result.content, KnownContent()) << Describe(result);
    EXPECT_EQ(Kinds(result), c.warnings) << Describe(result);
    for (const auto& w : result.warnings) {
        EXPECT_FALSE(versionlist::WarningText(w).empty());
    }
    if (c.more) {
        c.more(result);
    }
}

// Test names come from the labels, with every character other than a letter or digit turned into
// '_'; for example "utf8 bom" becomes utf8_bom. gtest accepts only letters, digits and underscores
// in these names.
INSTANTIATE_TEST_SUITE_P(Forms, MangledList, testing::ValuesIn(kMangled), [](const auto& info) {
    std::string name = info.param.label;
    std::replace_if(
        name.begin(), name.end(),
        [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
    return name;
});

TEST(ListReader, CutOffListKeepsWhatCameBeforeAndSaysWhere) {
    const std::string list = KnownList();
    // Cuts five bytes into the second definition's file name, leaving "mkd00". That definition and
    // everything after it are lost, so the expected content drops the converter section and
    // section 1's definition. Section 1's heading and marker stay.
    const std::size_t cut = list.find("mkd0001.kmd") + 5;
    const auto result = versionlist::ReadList(list.substr(0, cut));
    ASSERT_TRUE(result.isList);
    ListContent expected = KnownContent();
    expected.sections.pop_back();
    expected.sections.back().definitions.clear();
    EXPECT_EQ(result.content, expected);
    ASSERT_EQ(Kinds(result), std::set{ReadWarningKind::kCutOff}) << Describe(result);
    // The warning points at the cut definition line, which is found by its four leading blanks.
    EXPECT_EQ(result.warnings[0].line, LineOf(list, "    mkd0001"));
}

TEST(ListReader, CutOffAfterAMarkerWithoutItsLineEnd) {
    const std::string list = KnownList();
    // Drops the final CR CR LF, so the last marker is whole but has no line end. The content is
    // unchanged, yet the reader still reports the cut at that marker's line.
    const auto result = versionlist::ReadList(list.substr(0, list.size() - 3));
    EXPECT_EQ(result.content, KnownContent());
    ASSERT_EQ(Kinds(result), std::set{ReadWarningKind::kCutOff}) << Describe(result);
    EXPECT_EQ(result.warnings[0].line, LineOf(list, "  XKOMF"));
}

TEST(ListReader, MarkerLineBreakAfterNormalisingStaysWithItsMarker) {
    // The first marker holds a CR LF of its own. Once CrLf has turned the real line ends into CR
    // LF too, "built 1995" looks like a separate line. The reader joins it back to the marker with
    // an LF and reports a kContinuation on that line.
    const std::string list = ExpectedBanner() + ExpectedProductHeading(2) +
                             "  XKTUN-R V1.0\r\nbuilt 1995" + std::string(kEol) +
                             ExpectedMarkerLine("XKMUWA V2.0");
    const auto result = versionlist::ReadList(CrLf(list));
    ASSERT_EQ(result.content.sections.size(), 1u);
    EXPECT_EQ(result.content.sections[0].markers,
              (std::vector<std::string>{"XKTUN-R V1.0\nbuilt 1995", "XKMUWA V2.0"}));
    EXPECT_EQ(Kinds(result),
              (std::set{ReadWarningKind::kContinuation, ReadWarningKind::kLineEnds}));
    for (const auto& w : result.warnings) {
        if (w.kind == ReadWarningKind::kContinuation) {
            EXPECT_EQ(w.line, LineOf(CrLf(list), "built"));
            // The warning text also names the line before the continuation, which is the marker's
            // first line.
            EXPECT_NE(versionlist::WarningText(w).find(std::to_string(w.line - 1)),
                      std::string::npos);
        }
    }
}

TEST(ListReader, KeepsALineItCannotPlaceInAWarningNamingIt) {
    std::string list = KnownList();
    // Inserts a line that is neither heading, marker nor definition, between section 1's heading
    // and its marker.
    list.insert(list.find("  XKOMA-R"), "stray words\r\r\n");
    const auto result = versionlist::ReadList(list);
    EXPECT_EQ(result.content, KnownContent());
    ASSERT_EQ(Kinds(result), std::set{ReadWarningKind::kUnplaced});
    EXPECT_EQ(result.warnings[0].line, LineOf(list, "stray"));
    // The detail holds the line's text without its line end.
    EXPECT_EQ(result.warnings[0].detail, "stray words");
}

TEST(ListReader, ASectionWithoutBannerIsStillAList) {
    // A product heading and a marker with no banner before them.
    const auto result =
        versionlist::ReadList(ExpectedProductHeading(4) + ExpectedMarkerLine("XKWOH-R V1.0"));
    ASSERT_TRUE(result.isList);
    EXPECT_EQ(Kinds(result), std::set{ReadWarningKind::kNoBanner});
    ASSERT_EQ(result.content.sections.size(), 1u);
    EXPECT_EQ(result.content.sections[0].section, 4u);
}

TEST(ListReader, InputWithoutAListIsNoList) {
    // None of these inputs holds a heading: empty input, plain text, a marker line alone, and an
    // FF FE mark. The last string_view is built from a C string, so it ends at the embedded NUL
    // and holds just the two mark bytes.
    for (std::string_view input :
         {std::string_view(""), std::string_view("hello\r\nworld\n"),
          std::string_view("  XKPL-R V1.0\r\r\n"), std::string_view("\xFF\xFE\x00")}) {
        EXPECT_FALSE(versionlist::ReadList(input).isList) << input;
    }
}

}  // namespace
