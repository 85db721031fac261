// The desk modes: loading each side (a list in any form, a JSON document, an install directory
// listed in memory, a folder of reference lists), comparing, and showing the result as text or
// JSON. Everything the desk shows is English.
#include "cli/desk_modes.hpp"

// CLI11's file validators, which these modes do not use, would bring std::filesystem and with
// it system functions the program otherwise never imports on Windows.
#define CLI11_HAS_FILESYSTEM 0
#include <CLI/CLI.hpp>

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>

#include "cli/desk_json.hpp"
#include "cli/program.hpp"
#include "cli/terminal_text.hpp"
#include "platform/console.hpp"
#include "platform/cp932.hpp"
#include "platform/dir_search.hpp"
#include "platform/files.hpp"
#include "versionlist/failure.hpp"
#include "versionlist/list_compare.hpp"
#include "versionlist/list_reader.hpp"
#include "versionlist/version_list.hpp"

namespace cli {
namespace {

// Exit statuses of the desk modes. ReadMode alone returns kReadWithWarnings, and only when the
// list was read and printed but reading it gave warnings. Usage, unreadable sides and failed
// output all end in kTrouble.
enum DeskStatus {
    kSame = 0,
    kDifferent = 1,
    kTrouble = 2,
    kReadWithWarnings = 3,
};

using nlohmann::ordered_json;

// What one side of a comparison holds, and what reading it said.
struct Side {
    // Stays empty when error is set. MatchMode moves it out into its own vector and leaves it
    // empty there too.
    versionlist::ListContent content;
    // Each entry starts with the "side" member naming which input it came from, followed by the
    // warning's own members.
    std::vector<ordered_json> warnings;  // as in the JSON output
    std::string error;                   // empty when it could be read
};

// Prefixes the text with the program's name through MessageLine. Whether the write to standard
// error succeeds is not checked.
void Complain(std::string_view text) {
    platform::WriteText(platform::StandardStream::kError, MessageLine(kProgram, text));
}

// Returns kTrouble so that a mode can report a usage problem and exit in a single return
// statement.
int Usage(std::string_view problem) {
    platform::WriteText(platform::StandardStream::kError, UsageErrorText(problem));
    return kTrouble;
}

// On a failed write the failure is reported on standard error and false is returned. Every mode
// turns that false into kTrouble, even when the comparison itself succeeded.
bool Print(std::string_view text) {
    if (platform::WriteText(platform::StandardStream::kOutput, text)) {
        return true;
    }
    Complain("cannot write to standard output");
    return false;
}

// The names are sorted, so references are read, and their release indices assigned, in a stable
// byte order rather than the order the platform lists them.
std::vector<std::string> DirectoryEntries(const std::string& dir) {
    std::vector<std::string> names = platform::FindMatches(dir + "/*").names;
    std::sort(names.begin(), names.end());
    return names;
}

// Matching ignores ASCII case, so an entry named "BIN" or "Gen" also marks an install directory.
bool IsInstallDirectory(const std::vector<std::string>& entries) {
    return std::any_of(entries.begin(), entries.end(), [](const std::string& name) {
        return platform::EqualsIgnoreAsciiCase(name, "bin") ||
               platform::EqualsIgnoreAsciiCase(name, "gen");
    });
}

// Skips a UTF-8 byte-order mark and leading whitespace, then looks only at the first byte. Empty
// or all-whitespace input is not JSON, so it goes on to ReadList.
bool LooksLikeJson(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
    }
    const std::size_t first = bytes.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && bytes[first] == '{';
}

// "side" is put in first so it leads the member order. Because update replaces existing keys, a
// warning that carries its own "side" member overrides the label.
ordered_json WarningOf(const std::string& label, ordered_json warning) {
    ordered_json out{{"side", label}};
    out.update(warning);
    return out;
}

// A list file in any form, or a JSON document holding "sections".
Side LoadFile(const std::string& path, const std::string& label,
              versionlist::ListReadResult* read = nullptr) {
    // On every error the content stays empty and only error is set.
    Side side;
    std::string bytes;
    if (!platform::ReadBinaryFile(platform::SystemFileSystem(), path, bytes)) {
        side.error = path + ": cannot be read";
        return side;
    }
    // The JSON path is taken only when no read result is wanted, so --read always parses the bytes
    // as a list, even when they start with '{'.
    if (read == nullptr && LooksLikeJson(bytes)) {
        // With exceptions off, malformed JSON gives a discarded value instead of a throw; that is
        // turned into an error message here.
        const nlohmann::json document = nlohmann::json::parse(bytes, nullptr, false);
        if (document.is_discarded()) {
            side.error = path + ": not valid JSON";
        } else if (auto content = ContentFromJson(document)) {
            side.content = std::move(*content);
        } else {
            side.error = path + ": a JSON document without the \"sections\" of a version list";
        }
        return side;
    }
    // Anything not taken as JSON is tried as a list in any of its forms.
    versionlist::ListReadResult result = versionlist::ReadList(bytes);
    if (!result.isList) {
        side.error = path + ": " + std::string(versionlist::kNoListMessage);
        return side;
    }
    // Warnings are kept as their JSON forms labelled with the side. The text mode later prints
    // only their "message" members.
    for (const auto& w : result.warnings) {
        side.warnings.push_back(WarningOf(label, WarningJson(w)));
    }
    // Copied rather than moved, because result is still moved whole into *read below.
    side.content = result.content;
    if (read != nullptr) {
        *read = std::move(result);
    }
    return side;
}

// The run's output goes nowhere: the install directory is only listed, nothing written into
// it.
class NullOutput final : public platform::OutputFile {
public:
    // Accepts and drops every byte, so the run can never fail because writing its list failed.
    bool Write(const char*, std::size_t) override { return true; }
    bool Close() override { return true; }
};

// Strips trailing line ends and spaces, and leading spaces only; for example "  x\n" becomes "x".
// A leading line end is kept.
std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    while (!text.empty() && text.front() == ' ') {
        text.erase(0, 1);
    }
    return text;
}

// Turns each failure of the run into a "runFailure" warning for the side. A file the run cannot
// read therefore weakens the comparison instead of stopping it.
class FailureWarnings final : public versionlist::RunSink {
public:
    explicit FailureWarnings(std::vector<ordered_json>& warnings, std::string label)
        : warnings_(warnings), label_(std::move(label)) {}
    void Failed(const versionlist::Failure& failure) override {
        warnings_.push_back(ordered_json{
            {"side", label_},
            {"kind", "runFailure"},
            {"message", "could not be read: " + Trimmed(versionlist::MessageText(failure))}});
    }

private:
    // Refers to the warnings of a Side, so this sink must not outlive that Side.
    std::vector<ordered_json>& warnings_;
    std::string label_;
};

// Runs the ordinary list writer over the directory. Both sinks see the same events: the collector
// builds the content, and the other sink records failures as warnings.
Side LoadInstallDirectory(const std::string& dir, const std::string& label) {
    Side side;
    versionlist::ListContentCollector collector;
    FailureWarnings failures(side.warnings, label);
    versionlist::SinkList sinks{&collector, &failures};
    versionlist::ListOptions options;
    // The list path is set to "-" and every list opened is a NullOutput, so the run writes nothing
    // anywhere.
    options.listPath = "-";
    options.openList = [](const std::string&) { return std::make_unique<NullOutput>(); };
    const versionlist::RunResult result =
        versionlist::WriteVersionList(dir, sinks, platform::SystemFileSystem(), options);
    // Finding nothing is only a warning: the side compares as an empty list. Any outcome other
    // than found or nothing found makes the side an error.
    if (result.outcome == versionlist::RunOutcome::kNothingFound) {
        side.warnings.push_back(ordered_json{
            {"side", label},
            {"kind", "nothingFound"},
            {"message", "nothing of the suite was found in the install directory " + dir}});
    } else if (result.outcome != versionlist::RunOutcome::kFound) {
        side.error = dir + ": the install directory could not be listed";
    }
    side.content = collector.Content();
    return side;
}

// A regular file is read as a list or as JSON. Otherwise the path is listed, and it counts only
// when it holds bin or gen; anything else, including a missing path, becomes an error.
Side LoadSide(const std::string& path, const std::string& label) {
    if (platform::IsRegularFile(path)) {
        return LoadFile(path, label);
    }
    const std::vector<std::string> entries = DirectoryEntries(path);
    if (IsInstallDirectory(entries)) {
        return LoadInstallDirectory(path, label);
    }
    Side side;
    side.error = path +
                 ": neither a readable file nor an install directory (one that holds "
                 "bin or gen)";
    return side;
}

// Used in text mode only, where each warning goes to standard error as "file: message". The JSON
// forms carry warnings in their "warnings" member instead.
void ShowWarnings(const std::vector<ordered_json>& warnings, std::string_view file) {
    for (const auto& w : warnings) {
        Complain(std::string(file) + ": " + w["message"].get<std::string>());
    }
}

// ---- Text forms ----

std::string SectionLabel(std::size_t section) {
    return "[" + std::string(versionlist::SectionDisplayName(section)) + "]";
}

// A text taken from the list, readable on one line: a line break inside it continues on the
// next line under the same indentation.
std::string Indented(std::string_view cp932, std::string_view indent) {
    // Converts to UTF-8 first, then inserts the indent after each line end, so a continued line
    // lines up; "A\nB" with indent "  " becomes "A\n  B".
    std::string utf8 = platform::Cp932ToUtf8(cp932);
    std::string out;
    for (char c : utf8) {
        out.push_back(c);
        if (c == '\n') {
            out.append(indent);
        }
    }
    return out;
}

// Pads a Shift-JIS text to a width in columns: in Shift-JIS a character's bytes are its
// columns (two for full width, one for half-width katakana and ASCII).
std::string Padded(std::string_view cp932, std::size_t width) {
    // The padding is counted in Shift-JIS bytes, not UTF-8 bytes, since a full-width character
    // takes 3 bytes in UTF-8 but 2 columns. For example, two full-width characters (4 bytes)
    // padded to width 6 get 2 spaces.
    std::string out = platform::Cp932ToUtf8(cp932);
    out.append(width > cp932.size() ? width - cp932.size() : 0, ' ');
    return out;
}

// The banner line appears only when the list had one. Each section is preceded by a blank line and
// lists its markers first, then its definitions in columns.
std::string ReadText(const versionlist::ListReadResult& result) {
    std::string out;
    if (result.content.banner) {
        out += "Version list of PELKOR.EXE " +
               platform::Cp932ToUtf8(result.content.programVersion) + "\n";
    }
    for (const auto& s : result.content.sections) {
        out += "\n" + SectionLabel(s.section) + "\n";
        for (const auto& marker : s.markers) {
            out += "  " + Indented(marker, "  ") + "\n";
        }
        // Column widths are worked out per section from the widest file and version in that
        // section, so columns line up only within one section.
        std::size_t fileWidth = 0;
        std::size_t versionWidth = 0;
        for (const auto& d : s.definitions) {
            fileWidth = std::max(fileWidth, d.file.size());
            versionWidth = std::max(versionWidth, d.version.size());
        }
        for (const auto& d : s.definitions) {
            out += "  " + Padded(d.file, fileWidth) + "  " + Padded(d.version, versionWidth) +
                   "  " + Indented(d.name, "  ") + "\n";
        }
    }
    return out;
}

// A whole definition on one line: file, version, then the name in brackets.
std::string DefinitionText(const versionlist::ListDefinition& d) {
    return platform::Cp932ToUtf8(d.file) + "  " + platform::Cp932ToUtf8(d.version) + "  [" +
           platform::Cp932ToUtf8(d.name) + "]";
}

// Each difference gets a mark: "+" for added, "-" for removed, "~" for any other change. For a
// section difference, every change except kAdded is worded as "only in the old list".
std::string DifferenceText(const versionlist::ListDifference& d, std::string_view indent) {
    using versionlist::EntryChange;
    using versionlist::EntryKind;
    const char* mark = d.change == EntryChange::kAdded     ? "+ "
                       : d.change == EntryChange::kRemoved ? "- "
                                                           : "~ ";
    std::string out = std::string(indent) + mark + SectionLabel(d.section) + " ";
    const auto text = [&d](bool old) {
        if (d.kind == EntryKind::kMarker) {
            return platform::Cp932ToUtf8(old ? d.oldMarker : d.newMarker);
        }
        return DefinitionText(old ? d.oldDefinition : d.newDefinition);
    };
    switch (d.kind) {
        case EntryKind::kSection:
            out += d.change == EntryChange::kAdded ? "section heading only in the new list"
                                                   : "section heading only in the old list";
            break;
        case EntryKind::kMarker:
        case EntryKind::kDefinition:
            out += d.kind == EntryKind::kMarker ? "marker " : "definition ";
            out += d.change == EntryChange::kAdded     ? text(false)
                   : d.change == EntryChange::kRemoved ? text(true)
                                                       : text(true) + "  ->  " + text(false);
            break;
    }
    // Line ends are shown as the two characters \n, so each difference stays on one output line,
    // unlike the read text, which indents continuation lines.
    std::string shown;
    for (char c : out) {
        shown += c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    return shown + "\n";
}

// Control characters are escaped only when standard output is a terminal; redirected output keeps
// the bytes unchanged.
std::string ForTerminal(std::string text) {
    return platform::IsTerminal(platform::StandardStream::kOutput) ? EscapeControls(text) : text;
}

// ---- Modes ----

int ReadMode(const std::string& path, bool json) {
    versionlist::ListReadResult result;
    // Passing a result pointer makes LoadFile skip JSON detection and hand back the whole read,
    // banner included, for either form of output.
    const Side side = LoadFile(path, "list", &result);
    if (!side.error.empty()) {
        Complain(side.error);
        return kTrouble;
    }
    // The list is printed before the warnings are shown; in JSON mode the warnings travel inside
    // ReadJson's output. Warnings are still shown when printing failed.
    const bool ok = json ? Print(JsonText(ReadJson(result))) : Print(ForTerminal(ReadText(result)));
    if (!json) {
        ShowWarnings(side.warnings, path);
    }
    if (!ok) {
        return kTrouble;
    }
    // A list read whole gives 0; warnings give 3, even though the output is complete.
    return result.warnings.empty() ? kSame : kReadWithWarnings;
}

// Warnings are concatenated in the order the sides are given, so the old side's warnings come
// before the new side's.
ordered_json WarningsJson(const std::vector<const Side*>& sides) {
    ordered_json warnings = ordered_json::array();
    for (const Side* side : sides) {
        for (const auto& w : side->warnings) {
            warnings.push_back(w);
        }
    }
    return warnings;
}

int CompareMode(const std::string& oldPath, const std::string& newPath, bool json) {
    // Both sides are loaded before either is checked; when both fail, only the old side's error is
    // reported.
    const Side older = LoadSide(oldPath, "old");
    const Side newer = LoadSide(newPath, "new");
    for (const Side* side : {&older, &newer}) {
        if (!side->error.empty()) {
            Complain(side->error);
            return kTrouble;
        }
    }
    const auto differences = versionlist::CompareLists(older.content, newer.content);
    bool ok;
    if (json) {
        ordered_json out = DeskHeader();
        out["same"] = differences.empty();
        ordered_json list = ordered_json::array();
        for (const auto& d : differences) {
            list.push_back(DifferenceJson(d));
        }
        out["differences"] = std::move(list);
        out["warnings"] = WarningsJson({&older, &newer});
        ok = Print(JsonText(out));
    } else {
        ShowWarnings(older.warnings, oldPath);
        ShowWarnings(newer.warnings, newPath);
        std::string text;
        for (const auto& d : differences) {
            text += DifferenceText(d, "");
        }
        // The summary counts the differences, as in "1 difference." or "3 differences.".
        text += differences.empty() ? "The lists are the same.\n"
                                    : std::to_string(differences.size()) + " difference" +
                                          (differences.size() == 1 ? "" : "s") + ".\n";
        ok = Print(ForTerminal(text));
    }
    if (!ok) {
        return kTrouble;
    }
    return differences.empty() ? kSame : kDifferent;
}

// Strips only the last extension: "r1.2.txt" gives "r1.2". A name whose only dot is its first
// character, such as ".x", is kept whole.
std::string ReleaseName(const std::string& file) {
    const std::size_t dot = file.rfind('.');
    return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

int MatchMode(const std::string& dir, const std::string& listPath, bool json) {
    // Loaded through LoadSide, so the list being matched may be a list file, a JSON document or an
    // install directory.
    const Side list = LoadSide(listPath, "list");
    if (!list.error.empty()) {
        Complain(list.error);
        return kTrouble;
    }
    std::vector<std::string> releases;
    std::vector<versionlist::ListContent> references;
    std::vector<Side> referenceSides;
    // Only regular files in the folder count as references; subdirectories are skipped. A
    // reference that cannot be read stops the whole mode.
    for (const std::string& name : DirectoryEntries(dir)) {
        const std::string path = dir + "/" + name;
        if (!platform::IsRegularFile(path)) {
            continue;
        }
        Side side = LoadFile(path, "reference " + ReleaseName(name));
        if (!side.error.empty()) {
            Complain(side.error);
            return kTrouble;
        }
        // releases, references and referenceSides grow together, so one index picks the same
        // reference in all three. m.reference below depends on this.
        releases.push_back(ReleaseName(name));
        references.push_back(std::move(side.content));
        // Each side keeps its warnings for the output; its content lives only in references, so it
        // is not held twice.
        side.content = {};
        referenceSides.push_back(std::move(side));
    }
    if (references.empty()) {
        Complain(dir + ": holds no reference lists");
        return kTrouble;
    }
    const auto matches = versionlist::MatchReleases(list.content, references);
    // all_of over no matches is true, so a list with no sections counts as the same as the
    // references.
    const bool allSame =
        std::all_of(matches.begin(), matches.end(), [](const auto& m) { return m.same; });
    bool ok;
    if (json) {
        ordered_json out = DeskHeader();
        out["same"] = allSame;
        ordered_json sections = ordered_json::array();
        for (const auto& m : matches) {
            ordered_json differences = ordered_json::array();
            for (const auto& d : m.differences) {
                differences.push_back(DifferenceJson(d));
            }
            sections.push_back(ordered_json{{"section", SectionId(m.section)},
                                            {"name", versionlist::SectionDisplayName(m.section)},
                                            {"reference", releases[m.reference]},
                                            {"same", m.same},
                                            {"differences", std::move(differences)}});
        }
        out["sections"] = std::move(sections);
        // The matched list's warnings come first, then each reference's in sorted-name order.
        std::vector<const Side*> sides{&list};
        for (const Side& s : referenceSides) {
            sides.push_back(&s);
        }
        out["warnings"] = WarningsJson(sides);
        ok = Print(JsonText(out));
    } else {
        ShowWarnings(list.warnings, listPath);
        std::string text;
        for (const auto& m : matches) {
            text += SectionLabel(m.section) + " ";
            if (m.same) {
                text += "same as release " + releases[m.reference] + "\n";
            } else {
                text += "of no known release; nearest " + releases[m.reference] + ", " +
                        std::to_string(m.differences.size()) + " difference" +
                        (m.differences.size() == 1 ? "" : "s") + ":\n";
                for (const auto& d : m.differences) {
                    text += DifferenceText(d, "    ");
                }
            }
        }
        ok = Print(ForTerminal(text));
    }
    if (!ok) {
        return kTrouble;
    }
    return allSame ? kSame : kDifferent;
}

}  // namespace

// Starts after the program's name. A "--" ends the search, so "--read" after it is an operand, not
// a desk command. Both "--read x" and "--read=x" are recognised.
bool IsDeskCommand(const std::vector<std::string>& arguments) {
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == "--") {
            return false;
        }
        if (arguments[i] == "--read" || arguments[i] == "--compare" ||
            arguments[i].starts_with("--read=") || arguments[i].starts_with("--compare=")) {
            return true;
        }
    }
    return false;
}

int DeskMain(const std::vector<std::string>& arguments) {
    CLI::App app{"pelkor-list's support-desk modes", std::string(kProgram)};
    // Called with no arguments, set_help_flag removes CLI11's help flag, so "--help" becomes a
    // parse error.
    app.set_help_flag();
    std::string readPath;
    std::vector<std::string> comparePaths;
    bool json = false;
    CLI::Option* read = app.add_option("--read", readPath, "a received version list");
    CLI::Option* compare =
        app.add_option("--compare", comparePaths, "OLD NEW, or a folder of references and LIST")
            ->expected(2);
    read->excludes(compare);
    app.add_flag("--json", json, "JSON on standard output");
    // CLI11 takes the arguments last first, without the program's name.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend() - 1);
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& error) {
        // The parser's message may quote arguments, so control characters are escaped before it
        // reaches standard error.
        return Usage(EscapeControls(error.what()));
    }
    if (*read) {
        if (readPath.empty()) {
            return Usage("the list given is empty");
        }
        return ReadMode(readPath, json);
    }
    for (const std::string& path : comparePaths) {
        if (path.empty()) {
            return Usage("a path given to --compare is empty");
        }
    }
    const std::string& first = comparePaths.at(0);
    // The first path is treated as a folder of references only when it is not a regular file and
    // lists at least one entry without bin or gen. Files, install directories and paths that list
    // nothing go to CompareMode, where LoadSide reports any problem.
    if (!platform::IsRegularFile(first)) {
        const std::vector<std::string> entries = DirectoryEntries(first);
        if (!entries.empty() && !IsInstallDirectory(entries)) {
            return MatchMode(first, comparePaths.at(1), json);
        }
    }
    return CompareMode(first, comparePaths.at(1), json);
}

}  // namespace cli
