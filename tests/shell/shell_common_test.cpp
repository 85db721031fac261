// The toolkit-free shell code both desktop programs share: the arguments text and the batch
// switch, the Browse rule, subdirectories, the message caption, the help page's address, and
// the main dialog's work over a recorded view. Cases only POSIX or only Windows can have are in
// posix/ and win32/.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/files.hpp"
#include "platform/paths.hpp"
#include "shell/batch_switch.hpp"
#include "shell/console_batch.hpp"
#include "shell/directories.hpp"
#include "shell/help.hpp"
#include "shell/help_topic.hpp"
#include "shell/list_main.hpp"
#include "shell/list_viewer.hpp"
#include "shell/message_caption.hpp"
#include "shell/placement.hpp"
#include "shell/shell_common_test_support.hpp"
#include "support/list_rules.hpp"
#include "support/run_over.hpp"
#include "support/settings_file.hpp"
#include "support/suite_files.hpp"
#include "support/system.hpp"
#include "support/temp_tree.hpp"
#include "support/test_file_system.hpp"

namespace {

using shell_test::CurrentDirectoryGuard;
using shell_test::kSep;
using shell_test::Strings;
using testing_support::RecordingEditor;
using testing_support::RecordingPresenter;
using testing_support::ScopedSettingsFile;
using testing_support::TempTree;

// The arguments text of "pelkor" started with args.
std::string TextOf(const Strings& args) {
    // The first entry stands in the program-name slot of argv, so ArgumentsText sees argc one
    // larger than the case's word count. Each pointer refers into args, which the caller holds for
    // the whole call.
    std::vector<const char*> argv = {"pelkor"};
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    // With no words, argc is 1 and the expected text is empty, as the "None" case shows.
    return shell::ArgumentsText(static_cast<int>(argv.size()), argv.data());
}

// One row of the table: args are the words after the program name, and text is the arguments text
// expected from them.
struct ArgumentsCase {
    const char* name;
    Strings args;
    std::string text;
    // PrintTo makes gtest print the case by its name in failure output instead of dumping the
    // struct's bytes.
    friend void PrintTo(const ArgumentsCase& c, std::ostream* os) { *os << c.name; }
};

class ArgumentsTextTest : public ::testing::TestWithParam<ArgumentsCase> {};

// The words are joined with one blank, then leading blanks, tabs and control characters are
// dropped. An empty first argument therefore yields "-maruhi", not " -maruhi". An inner tab and
// trailing blanks stay.
TEST_P(ArgumentsTextTest, JoinsTheArgumentsLessLeadingControlCharacters) {
    EXPECT_EQ(TextOf(GetParam().args), GetParam().text);
}

// The last lambda names each generated test after its case, so the names must be unique and valid
// as test names.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArgumentsTextTest,
    ::testing::Values(ArgumentsCase{"None", {}, ""},
                      ArgumentsCase{"OneWord", {"-maruhi"}, "-maruhi"},
                      ArgumentsCase{"WordsJoinedByOneBlank", {"-maruhi", "a", "b"}, "-maruhi a b"},
                      ArgumentsCase{"LeadingBlanksAndTabsDropped", {" \t -maruhi"}, "-maruhi"},
                      ArgumentsCase{"LeadingControlCharactersDropped", {"\x01\x1f-x"}, "-x"},
                      ArgumentsCase{"EmptyFirstArgument", {"", "-maruhi"}, "-maruhi"},
                      ArgumentsCase{"InnerTabKept", {"-maruhi\tx"}, "-maruhi\tx"},
                      ArgumentsCase{"TrailingBlanksKept", {"a "}, "a "}),
    [](const auto& info) { return std::string(info.param.name); });

// --help and --version answer only as the first word, judged as the batch switch is.
struct InformationCase {
    // The expected answer is given only by its start, so the rest of the help or version text can
    // change without breaking these cases.
    const char* name;
    Strings args;
    const char* startsWith;  // nullptr: no answer, the program goes on as before
    friend void PrintTo(const InformationCase& c, std::ostream* os) { *os << c.name; }
};

class InformationTextTest : public ::testing::TestWithParam<InformationCase> {};

// The word must be the first one after leading blanks and tabs, and it must end at a blank or at
// the end of the text. A tab does not end it, so "--help\tx" gets no answer.
TEST_P(InformationTextTest, AnswersTheFirstWordOnly) {
    const std::optional<std::string> text = shell::InformationText(TextOf(GetParam().args));
    if (GetParam().startsWith == nullptr) {
        // gtest evaluates the streamed message only when the check fails. So *text is read only
        // when an unexpected answer is present.
        EXPECT_FALSE(text.has_value()) << *text;
        return;
    }
    // ASSERT rather than EXPECT, so the test stops before dereferencing text when no answer came.
    ASSERT_TRUE(text.has_value());
    // Compares only the first bytes, as many as the expected prefix has. A shorter answer makes
    // substr return the whole answer, and the comparison then fails without throwing.
    EXPECT_EQ(text->substr(0, std::string_view(GetParam().startsWith).size()),
              GetParam().startsWith);
    // Every answer ends in a newline.
    EXPECT_EQ(text->back(), '\n');
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InformationTextTest,
    ::testing::Values(
        InformationCase{"Help", {"--help"}, "Usage: pelkor [-maruhi]\n"},
        InformationCase{"HelpThenWords", {"--help", "x"}, "Usage: pelkor [-maruhi]\n"},
        InformationCase{"Version", {"--version"}, "pelkor V1.2 (8a21)\n"},
        InformationCase{"VersionAfterBlanks", {" \t--version"}, "pelkor V1.2 (8a21)\n"},
        InformationCase{"TabAfterHelp", {"--help\tx"}, nullptr},
        InformationCase{"HelpSecond", {"-maruhi", "--help"}, nullptr},
        InformationCase{"ShortHelp", {"-h"}, nullptr},
        InformationCase{"LongerWord", {"--helpx"}, nullptr},
        InformationCase{"Capitals", {"--VERSION"}, nullptr},
        InformationCase{"Nothing", {}, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

struct SwitchCase {
    const char* name;
    Strings args;
    bool batch;
    friend void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }
};

class BatchSwitchTest : public ::testing::TestWithParam<SwitchCase> {};

// The switch must match exactly and is case-sensitive. "-maruh", "-maruhiX" and "-maruhi12345" all
// fail. Only the first word counts, and the word ends only at a blank or at the end of the text.
TEST_P(BatchSwitchTest, FirstWordUpToABlankIsTheSwitch) {
    EXPECT_EQ(shell::IsBatchSwitch(TextOf(GetParam().args)), GetParam().batch);
}

// "BlankInsideTheArgument" gives the same joined text as two separate words, so how argv splits
// the words does not matter to the switch.
INSTANTIATE_TEST_SUITE_P(
    Cases, BatchSwitchTest,
    ::testing::Values(
        SwitchCase{"SwitchAlone", {"-maruhi"}, true},
        SwitchCase{"SwitchThenWords", {"-maruhi", "x", "y"}, true},
        SwitchCase{"BlankInsideTheArgument", {"-maruhi x"}, true},
        SwitchCase{"BlanksAndTabsBefore", {"\t \t-maruhi"}, true},
        SwitchCase{"TabAfterTheSwitch", {"-maruhi\tx"}, false},
        SwitchCase{"Capitals", {"-MARUHI"}, false}, SwitchCase{"Slash", {"/maruhi"}, false},
        SwitchCase{"SecondWord", {"x", "-maruhi"}, false},
        SwitchCase{"LongerWord", {"-maruhiX"}, false}, SwitchCase{"ShorterWord", {"-maruh"}, false},
        SwitchCase{"TwelveCharacters", {"-maruhi12345"}, false}, SwitchCase{"Nothing", {}, false},
        // Qt's own options are judged as any other word: after the switch they
        // do not stop batch mode, before it they prevent it.
        SwitchCase{"QtOptionAfter", {"-maruhi", "-platform", "offscreen"}, true},
        SwitchCase{"QtOptionBefore", {"-style", "fusion", "-maruhi"}, false},
        SwitchCase{"QtReverseBefore", {"-reverse", "-maruhi"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// commandLine is a whole command line in one string, program name included. text is what remains
// once the name and the blanks after it are dropped.
struct CommandLineCase {
    const char* name;
    std::string commandLine;
    std::string text;
    friend void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }
};

class ArgumentsFromCommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

// An unquoted name ends at a blank, tab or control character; a quoted one ends at its closing
// mark. What follows loses its leading blanks, tabs and control characters. With no closing mark
// the name swallows everything, and the result is empty.
TEST_P(ArgumentsFromCommandLineTest, DropsTheProgramNameAndTheBlanksAfterIt) {
    EXPECT_EQ(shell::ArgumentsFromCommandLine(GetParam().commandLine), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArgumentsFromCommandLineTest,
    ::testing::Values(
        CommandLineCase{"NameAlone", "pelkor.exe", ""},
        CommandLineCase{"NameThenSwitch", "pelkor.exe -maruhi", "-maruhi"},
        CommandLineCase{"QuotedNameWithBlanks", "\"C:\\Program Files\\pelkor.exe\" -maruhi x",
                        "-maruhi x"},
        // The quoted name ends at its closing mark, whatever follows it directly.
        CommandLineCase{"QuotedNameRunsToItsClosingMark", "\"a b\"-maruhi", "-maruhi"},
        CommandLineCase{"UnclosedQuote", "\"pelkor.exe -maruhi", ""},
        CommandLineCase{"TabsAndBlanksBeforeTheSwitch", "pelkor.exe \t \t-maruhi", "-maruhi"},
        CommandLineCase{"ControlCharacterEndsTheName", "pelkor.exe\x01\x1f-maruhi", "-maruhi"},
        CommandLineCase{"QuotesInTheArgumentsStay", "pelkor.exe \"-maruhi\"", "\"-maruhi\""},
        CommandLineCase{"TrailingBlanksKept", "pelkor.exe -maruhi ", "-maruhi "},
        CommandLineCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Chains both functions. The first line is batch because the doubled blank after the name is
// dropped. Kept quotes make "\"-maruhi\"" a different word. A tab after the switch spoils the
// match. In the last line the quoted word is taken as the program name, which leaves only "x".
TEST(ArgumentsFromCommandLine, IsJudgedAsTheBatchSwitchAsTyped) {
    EXPECT_TRUE(shell::IsBatchSwitch(shell::ArgumentsFromCommandLine("pelkor  -maruhi x")));
    EXPECT_FALSE(shell::IsBatchSwitch(shell::ArgumentsFromCommandLine("pelkor \"-maruhi\"")));
    EXPECT_FALSE(shell::IsBatchSwitch(shell::ArgumentsFromCommandLine("pelkor -maruhi\tx")));
    EXPECT_FALSE(shell::IsBatchSwitch(shell::ArgumentsFromCommandLine("\"-maruhi\" x")));
}

struct BrowseCase {
    const char* name;
    std::string field;
    std::string start;
    friend void PrintTo(const BrowseCase& c, std::ostream* os) { *os << c.name; }
};

class BrowseStartTextTest : public ::testing::TestWithParam<BrowseCase> {};

// Only the field's last byte is looked at. Appending happens at most once, so a field already
// ending in one or two separators is returned unchanged, and an empty field becomes a lone
// separator.
TEST_P(BrowseStartTextTest, AppendsOneSeparatorUnlessTheLastByteIsOne) {
    EXPECT_EQ(shell::BrowseStartText(GetParam().field), GetParam().start);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrowseStartTextTest,
    ::testing::Values(BrowseCase{"Empty", "", kSep}, BrowseCase{"LoneSeparator", kSep, kSep},
                      BrowseCase{"Directory", kSep + "opt", kSep + "opt" + kSep},
                      BrowseCase{"EndsInOne", kSep + "opt" + kSep, kSep + "opt" + kSep},
                      BrowseCase{"EndsInTwo", "opt" + kSep + kSep, "opt" + kSep + kSep},
                      BrowseCase{"Relative", "komar", "komar" + kSep},
                      // Only the last byte counts: a double-byte character whose second byte
                      // is the separator's gets none.
                      BrowseCase{"SecondByteOfADoubleByteCharacter", "d\x95" + kSep,
                                 "d\x95" + kSep},
                      BrowseCase{"NonUtf8Bytes", "\xff\xfe", "\xff\xfe" + kSep}),
    [](const auto& info) { return std::string(info.param.name); });

// outcome and batchMode are the inputs. after is what the shell must do once the list run is over.
struct FollowCase {
    const char* name;
    versionlist::RunOutcome outcome;
    bool batchMode;
    shell::AfterRun after;
    friend void PrintTo(const FollowCase& c, std::ostream* os) { *os << c.name; }
};

class WhatFollowsRunTest : public ::testing::TestWithParam<FollowCase> {};

// Only kFound leads anywhere: to the viewer when interactive and to the editor in batch mode. The
// other outcomes in the table lead to kNothing whatever the mode.
TEST_P(WhatFollowsRunTest, ByOutcomeAndBatchMode) {
    EXPECT_EQ(shell::WhatFollowsRun(GetParam().outcome, GetParam().batchMode), GetParam().after);
}

using shell::AfterRun;
using versionlist::RunOutcome;
// The using declarations just above only shorten these rows.
INSTANTIATE_TEST_SUITE_P(
    Cases, WhatFollowsRunTest,
    ::testing::Values(
        FollowCase{"FoundInteractive", RunOutcome::kFound, false, AfterRun::kViewer},
        FollowCase{"FoundBatch", RunOutcome::kFound, true, AfterRun::kEditor},
        FollowCase{"NothingFoundInteractive", RunOutcome::kNothingFound, false, AfterRun::kNothing},
        FollowCase{"NothingFoundBatch", RunOutcome::kNothingFound, true, AfterRun::kNothing},
        FollowCase{"CreateFailed", RunOutcome::kCreateFailed, false, AfterRun::kNothing},
        FollowCase{"WriteFailedBatch", RunOutcome::kWriteFailed, true, AfterRun::kNothing}),
    [](const auto& info) { return std::string(info.param.name); });

struct CaptionCase {
    const char* name;
    std::string path;
    std::string caption;
    friend void PrintTo(const CaptionCase& c, std::ostream* os) { *os << c.name; }
};

class MessageCaptionTest : public ::testing::TestWithParam<CaptionCase> {};

// The result is the last path component without its last extension. Capitals are kept ("PELKOR"),
// and a dot in a directory's name is ignored.
TEST_P(MessageCaptionTest, IsTheExecutablesNameWithoutExtension) {
    EXPECT_EQ(shell::MessageCaption(GetParam().path), GetParam().caption);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MessageCaptionTest,
    ::testing::Values(CaptionCase{"Installed", "/usr/bin/pelkor", "pelkor"},
                      CaptionCase{"WithExtension", "/opt/koma/PELKOR.EXE", "PELKOR"},
                      CaptionCase{"OnlyTheLastExtension", "/a/pelkor.test.bin", "pelkor.test"},
                      CaptionCase{"DotInADirectory", "/x.y/pelkor", "pelkor"},
                      CaptionCase{"NameAlone", "pelkor.exe", "pelkor"},
                      // UTF-8 bytes stay as they are, whatever the system's code page.
                      CaptionCase{"JapaneseName", "/opt/\u3041/\u3041\u30EB.exe", "\u3041\u30EB"}),
    [](const auto& info) { return std::string(info.param.name); });

// width and height are the dialog's size, over is the owner's rectangle, workArea is the area the
// dialog must stay inside, and topLeft is the expected position.
struct PlacementCase {
    const char* name;
    int width;
    int height;
    shell::Rect over;
    shell::Rect workArea;
    shell::Point topLeft;
    friend void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }
};

class CentredOverTest : public ::testing::TestWithParam<PlacementCase> {};

// Each axis is worked as (owner's left edge + right edge - dialog size) / 2 and then clamped into
// the work area. For example, x in "Centred" is (100 + 400 - 100) / 2 = 200, and y is (100 + 300 -
// 50) / 2 = 175.
TEST_P(CentredOverTest, CentresOverTheOwnerInsideTheWorkArea) {
    const PlacementCase& c = GetParam();
    const shell::Point at = shell::CentredOver(c.width, c.height, c.over, c.workArea);
    EXPECT_EQ(at.x, c.topLeft.x);
    EXPECT_EQ(at.y, c.topLeft.y);
}

// Rectangles as x, y, width, height. The screen is 800 by 600 unless a case says otherwise.
constexpr shell::Rect kScreen{0, 0, 800, 600};

// Clamping, traced. In "KeptInsideRightAndBottom", x = (650 + 750 - 300) / 2 = 550, which is
// pulled back to 800 - 300 = 500. In "LargerThanTheArea", x = (0 + 800 - 900) / 2 = -50; the
// right-side limit would be -100, yet the answer is 0, so the left and top limit wins. In the
// left-hand work area, x = (-1280 + 0 - 400) / 2 = -840 and y = (40 + 1024 - 300) / 2 = 382.
INSTANTIATE_TEST_SUITE_P(
    Cases, CentredOverTest,
    ::testing::Values(
        PlacementCase{"Centred", 100, 50, {100, 100, 300, 200}, kScreen, {200, 175}},
        PlacementCase{
            "OddDifferenceDropsTheHalfPixel", 101, 51, {0, 0, 200, 100}, kScreen, {49, 24}},
        // (800 + 100 - 301) / 2: the owner's edges summed, then halved, never the difference
        // halved on its own (which would round the other way here).
        PlacementCase{
            "LargerThanTheOwnerByAnOddCount", 301, 201, {400, 300, 100, 100}, kScreen, {299, 249}},
        PlacementCase{
            "KeptInsideRightAndBottom", 300, 300, {650, 450, 100, 100}, kScreen, {500, 300}},
        PlacementCase{"KeptInsideLeftAndTop", 300, 300, {-50, -80, 100, 100}, kScreen, {0, 0}},
        PlacementCase{"LargerThanTheAreaKeepsItsTopLeftInside", 900, 700, kScreen, kScreen, {0, 0}},
        PlacementCase{"InAWorkAreaLeftOfThePrimaryAndBelowAPanel",
                      400,
                      300,
                      {-1280, 40, 1280, 984},
                      {-1280, 40, 1280, 984},
                      {-840, 382}},
        PlacementCase{"OwnerOnAnotherScreenPullsTheDialogIntoThisOne",
                      200,
                      100,
                      {900, 100, 300, 200},
                      kScreen,
                      {600, 150}}),
    [](const auto& info) { return std::string(info.param.name); });

struct AnchorCase {
    const char* name;
    int topic;
    std::string anchor;
    friend void PrintTo(const AnchorCase& c, std::ostream* os) { *os << c.name; }
};

class HelpTopicAnchorTest : public ::testing::TestWithParam<AnchorCase> {};

// Known topic numbers map to a section anchor of the help page. Any other number gives an empty
// anchor.
TEST_P(HelpTopicAnchorTest, NamesTheDialogsSection) {
    EXPECT_EQ(shell::HelpTopicAnchor(GetParam().topic), GetParam().anchor);
}

// The bare 102, without the 0x20000 the other cases add, gives no anchor. So the lookup is keyed
// on the full topic number.
INSTANTIATE_TEST_SUITE_P(Cases, HelpTopicAnchorTest,
                         ::testing::Values(AnchorCase{"MainDialog", 0x20000 + 102, "main-dialog"},
                                           AnchorCase{"AboutBox", 0x20000 + 100, "about-box"},
                                           AnchorCase{"Viewer", 0x20000 + 129, ""},
                                           AnchorCase{"TemplateNumberAlone", 102, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

struct UrlCase {
    const char* name;
    std::string path;
    std::string url;
    friend void PrintTo(const UrlCase& c, std::ostream* os) { *os << c.name; }
};

class FileUrlTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(FileUrlTest, EncodesEverythingButUnreservedCharacters) {
    EXPECT_EQ(shell::FileUrl(GetParam().path), GetParam().url);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileUrlTest,
    ::testing::Values(UrlCase{"Plain", "/usr/share/pelkor/help/pelkor.html",
                              "file:///usr/share/pelkor/help/pelkor.html"},
                      UrlCase{"Blanks", "/opt/KOMA R/pelkor.html",
                              "file:///opt/KOMA%20R/pelkor.html"},
                      // "#" and "%" in a directory's name would end or garble the path in the URL.
                      UrlCase{"HashAndPercent", "/a#b/c%d.html", "file:///a%23b/c%25d.html"},
                      UrlCase{"Japanese", "/\u30BD/p.html", "file:///%E3%82%BD/p.html"},
                      UrlCase{"Unreserved", "/a-b_c.d~e/F9", "file:///a-b_c.d~e/F9"}),
    [](const auto& info) { return std::string(info.param.name); });

// The "#" and the anchor are added only when HelpTopicAnchor gives a non-empty anchor. An unknown
// topic leaves the bare page URL with no trailing "#".
TEST(HelpTopicUrl, PutsTheTopicsAnchorAfterThePage) {
    EXPECT_EQ(shell::HelpTopicUrl("/h/pelkor.html", 0x20000 + 102),
              "file:///h/pelkor.html#main-dialog");
    EXPECT_EQ(shell::HelpTopicUrl("/h/pelkor.html", 0x20000 + 100),
              "file:///h/pelkor.html#about-box");
    EXPECT_EQ(shell::HelpTopicUrl("/h/pelkor.html", 0x20000 + 129), "file:///h/pelkor.html");
}

// A browser that takes the page or not as told, and keeps the failure it may report later.
class ScriptedBrowser final : public shell::HelpBrowser {
public:
    // Records each page it is handed and keeps the latest failure callback. It answers with takes,
    // which acts as the browser's immediate acceptance or refusal.
    bool OpenPage(const shell::HelpPage& page, std::function<void()> failedLater) override {
        pages.push_back(page);
        later = std::move(failedLater);
        return takes;
    }
    // Starts true, so a case must opt in to a refusal.
    bool takes = true;
    std::vector<shell::HelpPage> pages;
    // Stays empty until OpenPage runs. The test calls it itself to report a failure after Open has
    // already returned.
    std::function<void()> later;
};

// The first four fields after name set the scene; the last four are what Open must answer and do.
struct HelpCase {
    const char* name;
    bool pageThere;
    bool browserTakes;
    bool failsLater;  // the program the browser started ends in failure afterwards
    int topic;
    bool opened;        // what Open answers
    bool browserAsked;  // whether the browser was given the page
    std::string anchor;
    int messages;  // how often the failure message is shown
    friend void PrintTo(const HelpCase& c, std::ostream* os) { *os << c.name; }
};

class HelpOpenTest : public ::testing::TestWithParam<HelpCase> {};

// The page lives in a fresh TempTree and is written only when pageThere, so a missing page is a
// real missing file.
TEST_P(HelpOpenTest, HandsThePageAtTheTopicToTheBrowserOrSaysItFailed) {
    const HelpCase& c = GetParam();
    TempTree tree;
    if (c.pageThere) {
        tree.WriteFile("pelkor.html", "<html></html>");
    }
    RecordingPresenter presenter;
    ScriptedBrowser browser;
    browser.takes = c.browserTakes;
    const shell::Help help(tree.Path("pelkor.html"), browser, presenter);
    // Open's answer is checked before any late failure fires. That is why "BrowserFailsLater"
    // still expects true.
    EXPECT_EQ(help.Open(c.topic), c.opened);
    if (c.failsLater) {
        // ASSERT keeps the test from calling an empty std::function, which would throw
        // std::bad_function_call.
        ASSERT_TRUE(browser.later);
        browser.later();
    }
    // ASSERT_EQ comes before pages[0] is read, so a case where the browser was never asked cannot
    // index an empty vector.
    ASSERT_EQ(browser.pages.size(), c.browserAsked ? 1u : 0u);
    if (c.browserAsked) {
        EXPECT_EQ(browser.pages[0].file, tree.Path("pelkor.html"));
        EXPECT_EQ(browser.pages[0].anchor, c.anchor);
        // Ties Open to HelpTopicUrl: the page handed over carries the same URL that function
        // builds for this path and topic.
        EXPECT_EQ(browser.pages[0].url, shell::HelpTopicUrl(tree.Path("pelkor.html"), c.topic));
    }
    // Builds the expected list as kHelpLaunchFailed repeated c.messages times. Each failure case
    // must show the message exactly once, and success must show none.
    EXPECT_EQ(presenter.messages,
              Strings(static_cast<std::size_t>(c.messages), std::string(shell::kHelpLaunchFailed)));
}

constexpr int kMainTopic = 0x20000 + 102;
constexpr int kAboutTopic = 0x20000 + 100;

// A missing page is reported without asking the browser. A refusing browser is still asked once. A
// late failure adds one message even though Open answered true.
INSTANTIATE_TEST_SUITE_P(
    Cases, HelpOpenTest,
    ::testing::Values(
        HelpCase{"Opened", true, true, false, kAboutTopic, true, true, "about-box", 0},
        HelpCase{"MainDialogsTopic", true, true, false, kMainTopic, true, true, "main-dialog", 0},
        HelpCase{"TopicThePageHasNot", true, true, false, 0x20000 + 129, true, true, "", 0},
        HelpCase{"PageMissing", false, true, false, kAboutTopic, false, false, "", 1},
        HelpCase{"BrowserRefuses", true, false, false, kAboutTopic, false, true, "about-box", 1},
        HelpCase{"BrowserFailsLater", true, true, true, kAboutTopic, true, true, "about-box", 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct ViewerTextCase {
    const char* name;
    const char* stored;  // the list file's bytes; null: there is no file
    bool failOpen;       // the file is there, but opening it fails
    std::optional<std::string> shown;
    friend void PrintTo(const ViewerTextCase& c, std::ostream* os) { *os << c.name; }
};

// shown is nullopt exactly when the list cannot be opened; otherwise it holds the text the viewer
// gets.
class LoadListTextTest : public ::testing::TestWithParam<ViewerTextCase> {};

// The viewer's text is the list as stored, each CR CR LF one line break, Shift-JIS shown as
// UTF-8; a list that cannot be opened is told with its path, and nothing is shown.
TEST_P(LoadListTextTest, ReadsTheListBackOrSaysItCannot) {
    const ViewerTextCase& c = GetParam();
    TempTree tree;
    // With stored null no file is written, so the open fails because the file is absent, not
    // because of a hook.
    if (c.stored != nullptr) {
        tree.WriteFile("version.lis", c.stored);
    }
    const std::string path = tree.Path("version.lis");
    testing_support::TestFileSystem fileSystem;
    // failOpen makes the test file system refuse the open of this path although the file exists on
    // disk.
    fileSystem.hooks[path].failOpen = c.failOpen;
    RecordingPresenter presenter;
    EXPECT_EQ(shell::LoadListText(path, fileSystem, presenter), c.shown);
    // The error message carries the list's path in brackets and ends in a newline. It is expected
    // only when nothing is shown.
    EXPECT_EQ(presenter.messages,
              c.shown ? Strings{} : Strings{"temp file[" + path + "] Open Error\n"});
}

// Each "\r\r\n" becomes one "\n", including the final one. An empty file yields an empty text
// rather than nullopt, so it is shown, not reported.
INSTANTIATE_TEST_SUITE_P(Cases, LoadListTextTest,
                         ::testing::Values(
                             // "ＫＯＭＡ" in Shift-JIS.
                             ViewerTextCase{
                                 "Lines", "\x82\x6a\x82\x6e\x82\x6c\x82\x60\r\r\nV1.2\r\r\n", false,
                                 "\xef\xbc\xab\xef\xbc\xaf\xef\xbc\xad\xef\xbc\xa1\nV1.2\n"},
                             ViewerTextCase{"Empty", "", false, ""},
                             ViewerTextCase{"Missing", nullptr, false, std::nullopt},
                             ViewerTextCase{"OpenFails", "V1.2\r\r\n", true, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

// Only names one level down are listed: "beta/inner" contributes "beta", and the file
// "aardvark.txt" is left out. A dot-named directory is included. A missing directory gives an
// empty list rather than an error.
TEST(Directories, SubdirectoriesInSearchOrderWithoutFiles) {
    TempTree tree;
    for (const char* dir : {"gamma", "Alpha", ".hidden", "beta/inner"}) {
        tree.MakeDir(dir);
    }
    tree.WriteFile("aardvark.txt", "");
    EXPECT_EQ(shell::Subdirectories(tree.Root()), (Strings{".hidden", "Alpha", "beta", "gamma"}));
    EXPECT_EQ(shell::Subdirectories(tree.Path("missing")), Strings{});
}

// CurrentDirectoryGuard puts the process back after the test changes into the tree.
TEST(StartEditorOnList, GivesTheEditorAnAbsolutePath) {
    CurrentDirectoryGuard guard;
    TempTree tree;
    ASSERT_TRUE(platform::ChangeDirectory(tree.Root()));
    RecordingEditor editor;
    // The relative "-x/version.lis" reaches the editor joined to the current directory, the tree's
    // root. The absolute path in the next call reaches it unchanged.
    EXPECT_TRUE(shell::StartEditorOnList(editor, "-x" + kSep + "version.lis"));
    EXPECT_TRUE(shell::StartEditorOnList(editor, tree.Path("abs/+x/version.lis")));
    EXPECT_EQ(editor.paths,
              (Strings{tree.Path("-x/version.lis"), tree.Path("abs/+x/version.lis")}));
}

// A main dialog that records what the shared code asks of it; the picker answers with
// pickerAnswer and notes where the process was while it ran.
class RecordedView final : public shell::ListMainView {
public:
    // The "install directory" text is just field, so tests set and read the dialog's text box
    // directly.
    std::string InstallDirText() const override { return field; }
    void SetInstallDirText(const std::string& text) override { field = text; }
    void ShowListViewer(const std::string& listPath, const std::string& instruction) override {
        viewers.push_back(listPath);
        instructions.push_back(instruction);
    }
    // Records the label and the process's current directory at the moment the picker runs. This
    // lets tests see where OnBrowse moved the process around the picker.
    std::optional<std::string> RunDirectoryPicker(const std::string& labelText) override {
        pickerLabels.push_back(labelText);
        pickerCurrentDirs.push_back(platform::CurrentDirectory());
        return pickerAnswer;
    }

    std::string field;
    Strings viewers;
    Strings instructions;
    Strings pickerLabels;
    Strings pickerCurrentDirs;
    // Left as nullopt, it plays a cancelled picker.
    std::optional<std::string> pickerAnswer;
};

class ListMainTest : public ::testing::Test {
protected:
    // suite/bin holds a tool image carrying a version marker, so a run on "suite" finds something.
    // "empty" is a directory where nothing is found.
    ListMainTest() {
        tree_.WriteFile("suite/bin/kplr.exe", testing_support::ToolImage({"XKPL-R V2.10"}));
        tree_.MakeDir("empty");
    }

    // Writes a [SYSTEM] section whose HOME value OnInitDialog takes as the proposed install
    // directory. The reset destroys the previous settings file before the next one is made.
    void Propose(const std::string& home) {
        settings_.reset();  // one file at a time
        settings_ = std::make_unique<ScopedSettingsFile>(tree_, "[SYSTEM]\nHOME=" + home + "\n");
    }

    // Members are built in declaration order and destroyed in reverse. main_ comes last because it
    // takes view_, presenter_ and editor_. guard_ comes first, so the directory is restored after
    // everything else is gone.
    CurrentDirectoryGuard guard_;
    TempTree tree_;
    std::unique_ptr<ScopedSettingsFile> settings_;
    RecordedView view_;
    RecordingPresenter presenter_;
    RecordingEditor editor_;
    shell::ListMain main_{view_, presenter_, editor_, platform::SystemFileSystem()};
};

// The switch is the second word here, so the start is interactive. OnInitDialog answers true and
// fills the field, and no list is written or shown.
TEST_F(ListMainTest, InteractiveStartProposesTheInstallDirectoryAndRunsNothing) {
    Propose(tree_.Path("suite"));
    EXPECT_TRUE(main_.OnInitDialog("-x -maruhi"));
    EXPECT_EQ(view_.field, tree_.Path("suite"));
    EXPECT_FALSE(main_.BatchMode);
    EXPECT_FALSE(tree_.Exists("suite/version.lis"));
    EXPECT_TRUE(view_.viewers.empty());
}

// In batch mode OnInitDialog answers false. The list is written inside the proposed directory,
// only the editor gets it, and the file starts with the expected banner.
TEST_F(ListMainTest, BatchStartWritesTheListAndStartsTheEditorOnly) {
    Propose(tree_.Path("suite"));
    EXPECT_FALSE(main_.OnInitDialog("-maruhi anything"));
    EXPECT_TRUE(main_.BatchMode);
    EXPECT_EQ(editor_.paths, Strings{tree_.Path("suite/version.lis")});
    EXPECT_TRUE(view_.viewers.empty());
    EXPECT_TRUE(presenter_.messages.empty());
    EXPECT_EQ(
        tree_.ReadFile("suite/version.lis").substr(0, testing_support::ExpectedBanner().size()),
        testing_support::ExpectedBanner());
}

// When nothing is found in batch mode, the not-found message is shown and the editor is never
// started.
TEST_F(ListMainTest, BatchStartWithNothingFoundShowsTheMessageAndNoEditor) {
    Propose(tree_.Path("empty"));
    EXPECT_FALSE(main_.OnInitDialog("-maruhi"));
    EXPECT_EQ(presenter_.messages, Strings{"汎用ｸﾛｽｿﾌﾄｳｪｱが見つかりませんでした。"});
    EXPECT_TRUE(editor_.paths.empty());
}

// A HOME of "-x" is relative to the current directory, "cwd". The editor still gets the absolute
// path.
TEST_F(ListMainTest, BatchOnARelativeDirectoryNamedLikeAnOption) {
    tree_.WriteFile("cwd/-x/bin/kplr.exe", testing_support::ToolImage({"XKPL-R V2.10"}));
    ASSERT_TRUE(platform::ChangeDirectory(tree_.Path("cwd")));
    Propose("-x");
    EXPECT_FALSE(main_.OnInitDialog("-maruhi"));
    EXPECT_EQ(editor_.paths, Strings{tree_.Path("cwd/-x/version.lis")});
}

TEST_F(ListMainTest, DisplayShowsTheViewerOnlyWhenTheSuiteWasFound) {
    // The trailing separator does not produce a doubled one in the list's path checked below.
    view_.field = tree_.Path("suite") + kSep;  // one trailing separator is dropped by the run
    main_.WriteVersionList();
    view_.field = tree_.Path("empty");
    main_.WriteVersionList();
    // Only the found suite opens the viewer. The empty directory instead gives the not-found
    // message, and outside batch mode the editor is never used.
    EXPECT_EQ(view_.viewers, Strings{tree_.Path("suite/version.lis")});
    EXPECT_EQ(presenter_.messages, Strings{"汎用ｸﾛｽｿﾌﾄｳｪｱが見つかりませんでした。"});
    EXPECT_TRUE(editor_.paths.empty());
}

// An empty field names the root's list file; the run is kept from creating it.
TEST_F(ListMainTest, DisplayWithAnEmptyFieldAsksForTheListAtTheRoot) {
    // failCreate refuses every create, and createRequests records the paths asked for.
    testing_support::TestFileSystem fileSystem;
    fileSystem.failCreate = true;
    shell::ListMain main(view_, presenter_, editor_, fileSystem);
    view_.field = "";
    main.WriteVersionList();
    const std::string list = kSep + "version.lis";
    // An empty field yields a separator followed by "version.lis". The create error message names
    // that same path.
    EXPECT_EQ(fileSystem.createRequests, Strings{list});
    EXPECT_EQ(presenter_.messages, Strings{"List File[" + list + "] Create Error\n"});
    EXPECT_TRUE(view_.viewers.empty());
}

// An install directory that refuses new files (the test file system refuses, as no system
// lets a test make a directory refuse its owner): the list goes into the user's documents
// folder; the viewer's instruction names that folder, and in batch mode a message names the
// list before the editor gets it.
class ListElsewhereTest : public ListMainTest {
protected:
    // These members are initialised before this body runs, so DocumentsDirectory already sees the
    // overridden HOME and XDG_CONFIG_HOME. The refused directory is listed with a trailing
    // separator.
    ListElsewhereTest() {
        tree_.MakeDir("home");
        files_.refusingDirectories = {tree_.Path("suite") + kSep};
        documents_ = platform::DocumentsDirectory();
        listPath_ = documents_ + kSep + "version.lis";
    }
    // The list lies in the documents folder, outside the temp tree, so it is removed by hand. The
    // error_code overload keeps a missing file from throwing.
    ~ListElsewhereTest() override {
        std::error_code ignored;
        std::filesystem::remove(testing_support::FsPath(listPath_), ignored);
    }

    // POSIX finds the documents folder through these; Windows has its own.
    testing_support::ScopedEnv home_{"HOME", tree_.Path("home").c_str()};
    // Points at a path the test never creates inside the tree.
    testing_support::ScopedEnv config_{"XDG_CONFIG_HOME", tree_.Path("no-config").c_str()};
    std::string documents_;
    std::string listPath_;
    testing_support::TestFileSystem files_;
    // Declared after files_, so the file system it is given is built first and outlives it.
    shell::ListMain elsewhere_{view_, presenter_, editor_, files_};
};

// The list written in the documents folder holds exactly the banner, one product heading and the
// marker line, and nothing is written into "suite". No message is shown; the instruction carries
// the news instead.
TEST_F(ListElsewhereTest, DisplayShowsTheViewerNamingTheDocumentsFolder) {
    ASSERT_FALSE(documents_.empty());
    view_.field = tree_.Path("suite");
    elsewhere_.WriteVersionList();
    EXPECT_EQ(view_.viewers, Strings{listPath_});
    EXPECT_EQ(view_.instructions,
              Strings{documents_ + " 内に \"Version.lis\" ﾌｧｲﾙを作成しました。お問い合わせに際"
                                   "のFAXまたはEmailに一緒に添付して下さい。"});
    EXPECT_TRUE(presenter_.messages.empty());
    EXPECT_EQ(testing_support::StoredBytes(listPath_),
              testing_support::ExpectedBanner() + testing_support::ExpectedProductHeading(0) +
                  testing_support::ExpectedMarkerLine("XKPL-R V2.10"));
    EXPECT_FALSE(tree_.Exists("suite/version.lis"));
}

// In batch mode the message naming the new place comes first, then the editor gets that path. No
// viewer is shown.
TEST_F(ListElsewhereTest, BatchNamesTheListAndGivesTheEditorItsPath) {
    ASSERT_FALSE(documents_.empty());
    Propose(tree_.Path("suite"));
    EXPECT_FALSE(elsewhere_.OnInitDialog("-maruhi"));
    EXPECT_EQ(presenter_.messages, Strings{"ｲﾝｽﾄｰﾙﾃﾞｨﾚｸﾄﾘに書き込めないため、ﾊﾞｰｼﾞｮﾝﾘｽﾄを " +
                                           listPath_ + " に作成しました。\n"});
    EXPECT_EQ(editor_.paths, Strings{listPath_});
    EXPECT_TRUE(view_.viewers.empty());
}

// Where the list always is, the template's instruction stays.
TEST_F(ListMainTest, DisplayKeepsTheTemplatesInstructionForTheInstallDirectory) {
    // One viewer call with an empty instruction, which leaves the template's own text.
    view_.field = tree_.Path("suite");
    main_.WriteVersionList();
    EXPECT_EQ(view_.instructions, Strings{""});
}

// The picker's label is BrowseStartText of the field. While the picker runs, the process sits in
// the field's directory, resolved from the root. The answer is written into the field exactly as
// given.
TEST_F(ListMainTest, BrowseStartsInTheFieldsDirectoryAndSelectRewritesTheField) {
    tree_.MakeDir("komar");
    ASSERT_TRUE(platform::ChangeDirectory(tree_.Root()));
    view_.field = "komar";
    view_.pickerAnswer = "/chosen/";
    main_.OnBrowse();
    EXPECT_EQ(view_.pickerLabels, Strings{"komar" + kSep});
    EXPECT_EQ(view_.pickerCurrentDirs, Strings{tree_.Path("komar")});
    EXPECT_EQ(view_.field, "/chosen/");
}

// The missing directory leaves the process where it was, though the label still names it. The
// nullopt answer, a cancel, leaves the field unchanged.
TEST_F(ListMainTest, BrowseFromAMissingDirectoryStaysWhereTheProcessIsAndCancelKeepsTheField) {
    ASSERT_TRUE(platform::ChangeDirectory(tree_.Path("empty")));
    view_.field = tree_.Path("gone");
    main_.OnBrowse();
    EXPECT_EQ(view_.pickerLabels, Strings{tree_.Path("gone") + kSep});
    EXPECT_EQ(view_.pickerCurrentDirs, Strings{tree_.Path("empty")});
    EXPECT_EQ(view_.field, tree_.Path("gone"));
}

}  // namespace
