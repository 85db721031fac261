// Comparing lists: a table of lists each one change away from a known one, and matching a list
// against the lists of releases.
#include "versionlist/list_compare.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

using versionlist::EntryChange;
using versionlist::EntryKind;
using versionlist::ListContent;
using versionlist::ListDefinition;
using versionlist::ListSection;

// The converter section's number, used both to build sections and in expectations.
constexpr std::size_t kOmf = versionlist::kConverterSection;

// Three sections, 0, 2 and the converter one; section 1 is absent so that a case can add it. Every
// case starts from a fresh copy.
ListContent Known() {
    ListContent c;
    c.banner = true;
    c.programVersion = "V1.2 (8a21)";
    c.sections = {
        ListSection{0,
                    {"XKPL-R V3.01 (c)1995", "XKPLMEK V1.10", "XKPLSAV 2.0"},
                    {ListDefinition{"lkd0001.kpd", "1.00", "STD"},
                     ListDefinition{"lkd0002.kpd", "1.10", "EXT"}}},
        ListSection{2, {"XKTUN-R V1.0", "XKMUWA V2.0"}, {}},
        ListSection{kOmf, {"XKOMF V1.00"}, {}},
    };
    return c;
}

// For markers the texts are the markers, for definitions the file names; the side an entry is
// missing from stays empty.
struct Expected {
    std::size_t section;
    EntryKind kind;
    EntryChange change;
    std::string oldText;  // marker, or the definition's file
    std::string newText;
};

struct CompareCase {
    const char* label;
    std::function<void(ListContent&)> change;
    std::vector<Expected> differences;
};

// Each case makes one edit to Known and lists the differences in the order expected. They show
// that the banner's program version and the order of markers are ignored. A marker whose version
// alone changes counts as changed, but one whose key changes is removed and added. A definition
// file differing only in letter case counts as changed. A removed section is reported before its
// entries.
const CompareCase kCases[] = {
    {"same", [](ListContent&) {}, {}},
    {"banner version only", [](ListContent& c) { c.programVersion = "V1.3 (9b00)"; }, {}},
    {"marker version",
     [](ListContent& c) { c.sections[0].markers[0] = "XKPL-R V3.02 (c)1995"; },
     {{0, EntryKind::kMarker, EntryChange::kChanged, "XKPL-R V3.01 (c)1995",
       "XKPL-R V3.02 (c)1995"}}},
    {"marker version without V",
     [](ListContent& c) { c.sections[0].markers[2] = "XKPLSAV 2.1"; },
     {{0, EntryKind::kMarker, EntryChange::kChanged, "XKPLSAV 2.0", "XKPLSAV 2.1"}}},
    {"marker removed",
     [](ListContent& c) { c.sections[1].markers.erase(c.sections[1].markers.begin() + 1); },
     {{2, EntryKind::kMarker, EntryChange::kRemoved, "XKMUWA V2.0", ""}}},
    {"marker added",
     [](ListContent& c) { c.sections[2].markers.push_back("XKOMF2 V1.00"); },
     {{kOmf, EntryKind::kMarker, EntryChange::kAdded, "", "XKOMF2 V1.00"}}},
    {"marker renamed",
     [](ListContent& c) { c.sections[1].markers[0] = "XKTUN-S V1.0"; },
     {{2, EntryKind::kMarker, EntryChange::kRemoved, "XKTUN-R V1.0", ""},
      {2, EntryKind::kMarker, EntryChange::kAdded, "", "XKTUN-S V1.0"}}},
    {"markers reordered",
     [](ListContent& c) { std::swap(c.sections[0].markers[0], c.sections[0].markers[1]); },
     {}},
    {"definition version",
     [](ListContent& c) { c.sections[0].definitions[1].version = "1.20"; },
     {{0, EntryKind::kDefinition, EntryChange::kChanged, "lkd0002.kpd", "lkd0002.kpd"}}},
    {"definition file letter case",
     [](ListContent& c) { c.sections[0].definitions[0].file = "LKD0001.KPD"; },
     {{0, EntryKind::kDefinition, EntryChange::kChanged, "lkd0001.kpd", "LKD0001.KPD"}}},
    {"definition removed",
     [](ListContent& c) { c.sections[0].definitions.erase(c.sections[0].definitions.begin()); },
     {{0, EntryKind::kDefinition, EntryChange::kRemoved, "lkd0001.kpd", ""}}},
    {"definition added",
     [](ListContent& c) {
         c.sections[0].definitions.push_back(ListDefinition{"lkd0003.kpd", "1.00", "NEW"});
     },
     {{0, EntryKind::kDefinition, EntryChange::kAdded, "", "lkd0003.kpd"}}},
    {"section added",
     [](ListContent& c) {
         // Inserted at position 1, keeping the sections in number order between 0 and 2.
         c.sections.insert(c.sections.begin() + 1, ListSection{1, {}, {}});
     },
     {{1, EntryKind::kSection, EntryChange::kAdded, "", ""}}},
    {"section removed with its entry",
     [](ListContent& c) { c.sections.pop_back(); },
     {{kOmf, EntryKind::kSection, EntryChange::kRemoved, "", ""},
      {kOmf, EntryKind::kMarker, EntryChange::kRemoved, "XKOMF V1.00", ""}}},
};

// Prints the label only, so failure messages name the case.
void PrintTo(const CompareCase& c, std::ostream* os) {
    *os << c.label;
}

class CompareLists : public testing::TestWithParam<CompareCase> {};

// The size is asserted first so that a mismatch stops before the elements are indexed.
TEST_P(CompareLists, FindsExactlyTheOneChange) {
    ListContent changed = Known();
    GetParam().change(changed);
    const auto differences = versionlist::CompareLists(Known(), changed);
    ASSERT_EQ(differences.size(), GetParam().differences.size());
    for (std::size_t i = 0; i < differences.size(); ++i) {
        const auto& d = differences[i];
        const auto& e = GetParam().differences[i];
        EXPECT_EQ(d.section, e.section) << i;
        EXPECT_EQ(d.kind, e.kind) << i;
        EXPECT_EQ(d.change, e.change) << i;
        // A definition difference is compared by file name, any other by marker text; the index
        // streamed after each check names the failing difference.
        EXPECT_EQ(d.kind == EntryKind::kDefinition ? d.oldDefinition.file : d.oldMarker, e.oldText)
            << i;
        EXPECT_EQ(d.kind == EntryKind::kDefinition ? d.newDefinition.file : d.newMarker, e.newText)
            << i;
    }
    // The other way round, every addition is a removal and the rest stays.
    const auto back = versionlist::CompareLists(changed, Known());
    EXPECT_EQ(back.size(), differences.size());
}

// Every character but letters and digits becomes "_", as test names allow no other: "marker
// version without V" becomes "marker_version_without_V". The cast to unsigned char keeps
// std::isalnum defined for bytes above 127.
INSTANTIATE_TEST_SUITE_P(OneChange, CompareLists, testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.label;
    for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) {
            ch = '_';
        }
    }
    return name;
});

// As the expectations show, the key runs to the first version word, without the blanks before it:
// a word of "V" or "v" followed by a digit, or one starting with a digit such as "2.0". "Ver" and
// "Vienna" are not version words.
TEST(MarkerKey, StopsAtTheFirstVersionWord) {
    EXPECT_EQ(versionlist::MarkerKey("XKPL-R V3.01 (c)1995"), "XKPL-R");
    EXPECT_EQ(versionlist::MarkerKey("XKPLSAV  2.0"), "XKPLSAV");
    EXPECT_EQ(versionlist::MarkerKey("XKOMA-R Ver v1.2"), "XKOMA-R Ver");
    EXPECT_EQ(versionlist::MarkerKey("XKOBIN2 Vienna"), "XKOBIN2 Vienna");
    EXPECT_EQ(versionlist::MarkerKey("X"), "X");
}

// Section 0 is copied from release 2, so it matches reference 1 exactly. Section 2 matches neither
// release, both of which hold the same section 2, and reference 0 is reported with the one changed
// marker. The converter section keeps XKOMF V1.00, which only release 1 holds.
TEST(MatchReleases, FindsTheReleaseOfEverySectionOrTheNearest) {
    ListContent release1 = Known();
    ListContent release2 = Known();
    release2.sections[0].markers[0] = "XKPL-R V3.02 (c)1995";
    release2.sections[2].markers[0] = "XKOMF V1.10";
    ListContent list = Known();
    list.sections[0] = release2.sections[0];      // section 0 as in release 2, the rest release 1
    list.sections[1].markers[1] = "XKMUWA V2.1";  // section 2 of no release
    const auto matches = versionlist::MatchReleases(list, {release1, release2});
    ASSERT_EQ(matches.size(), 3u);
    EXPECT_EQ(matches[0].section, 0u);
    EXPECT_EQ(matches[0].reference, 1u);
    EXPECT_TRUE(matches[0].same);
    EXPECT_EQ(matches[1].section, 2u);
    EXPECT_FALSE(matches[1].same);
    EXPECT_EQ(matches[1].reference, 0u);
    ASSERT_EQ(matches[1].differences.size(), 1u);
    EXPECT_EQ(matches[1].differences[0].newMarker, "XKMUWA V2.1");
    EXPECT_EQ(matches[2].section, kOmf);
    EXPECT_EQ(matches[2].reference, 0u);
    EXPECT_TRUE(matches[2].same);
}

// The only reference lacks sections 0 and 2, so section 0 differs by its heading, its three
// markers and its two definitions; with no references at all, a section is not the same and lists
// no differences.
TEST(MatchReleases, ASectionNoReferenceHoldsIsNearestWhereItDiffersLeast) {
    ListContent list = Known();
    ListContent withOmf;
    withOmf.sections = {ListSection{kOmf, {"XKOMF V1.00"}, {}}};
    const auto matches = versionlist::MatchReleases(list, {withOmf});
    ASSERT_EQ(matches.size(), 3u);
    EXPECT_FALSE(matches[0].same);
    EXPECT_EQ(matches[0].differences.size(), 1u + 3u + 2u);  // the heading and its entries
    EXPECT_TRUE(matches[2].same);
    EXPECT_TRUE(versionlist::MatchReleases(list, {}).front().differences.empty());
    EXPECT_FALSE(versionlist::MatchReleases(list, {}).front().same);
}

}  // namespace
