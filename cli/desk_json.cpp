// The support desk's JSON forms, written and read with nlohmann/json.
#include "cli/desk_json.hpp"

#include "cli/program.hpp"

#include "platform/cp932.hpp"
#include "versionlist/failure.hpp"
#include "versionlist/list_file.hpp"

namespace cli {
namespace {

using nlohmann::ordered_json;

// Keeps the text before the first NUL; with no NUL, find returns npos and the whole text is kept.
std::string UpToNul(std::string_view text) {
    return std::string(text.substr(0, text.find('\0')));
}

// List text is CP932, while JSON strings carry UTF-8; ContentFromJson converts the other way when
// reading.
std::string Shown(std::string_view cp932) {
    return platform::Cp932ToUtf8(cp932);
}

// ordered_json keeps the members in insertion order, so every definition is written as file,
// version, name.
ordered_json DefinitionJson(const versionlist::ListDefinition& d) {
    return ordered_json{
        {"file", Shown(d.file)}, {"version", Shown(d.version)}, {"name", Shown(d.name)}};
}

const char* WarningKindName(versionlist::ReadWarningKind kind) {
    using K = versionlist::ReadWarningKind;
    switch (kind) {
        case K::kEncoding:
            return "encoding";
        case K::kLineEnds:
            return "lineEnds";
        case K::kQuoted:
            return "quoted";
        case K::kTextBefore:
            return "textBefore";
        case K::kTextAfter:
            return "textAfter";
        case K::kCutOff:
            return "cutOff";
        case K::kTabsAsBlanks:
            return "tabsAsBlanks";
        case K::kContinuation:
            return "continuation";
        case K::kUnplaced:
            return "unplaced";
        case K::kNoBanner:
            return "noBanner";
        case K::kRepeatedSection:
            return "repeatedSection";
    }
    // Reached only by a value outside the listed enumerators.
    return "other";
}

const char* FailureKindName(versionlist::FailureKind kind) {
    using K = versionlist::FailureKind;
    switch (kind) {
        case K::kScanOpen:
            return "scanOpen";
        case K::kScanRead:
            return "scanRead";
        case K::kDefinitionOpen:
            return "definitionOpen";
        case K::kDefinitionSeek:
            return "definitionSeek";
        case K::kDefinitionRead:
            return "definitionRead";
        case K::kDirectorySearch:
            return "directorySearch";
        case K::kListCreate:
            return "listCreate";
        case K::kListWrite:
            return "listWrite";
    }
    return "other";
}

}  // namespace

ordered_json DeskHeader() {
    return ordered_json{{"format", kDeskFormat},
                        {"formatVersion", kDeskFormatVersion},
                        {"program", ProgramVersionText()}};
}

// The converter section is written as the string "omf" and every other section as its number;
// ContentFromJson accepts exactly these two forms.
ordered_json SectionId(std::size_t section) {
    return section == versionlist::kConverterSection ? ordered_json("omf") : ordered_json(section);
}

ordered_json SectionsJson(const versionlist::ListContent& content) {
    ordered_json sections = ordered_json::array();
    for (const versionlist::ListSection& s : content.sections) {
        ordered_json markers = ordered_json::array();
        for (const std::string& marker : s.markers) {
            markers.push_back(Shown(marker));
        }
        ordered_json definitions = ordered_json::array();
        for (const versionlist::ListDefinition& d : s.definitions) {
            definitions.push_back(DefinitionJson(d));
        }
        sections.push_back(ordered_json{{"section", SectionId(s.section)},
                                        {"name", versionlist::SectionDisplayName(s.section)},
                                        {"markers", std::move(markers)},
                                        {"definitions", std::move(definitions)}});
    }
    return sections;
}

ordered_json WarningJson(const versionlist::ReadWarning& w) {
    ordered_json out{{"kind", WarningKindName(w.kind)}};
    // A line of 0 stands for a warning tied to no line, so both line members are left out.
    if (w.line != 0) {
        out["line"] = w.line;
        out["lastLine"] = w.lastLine;
    }
    out["message"] = versionlist::WarningText(w);
    return out;
}

ordered_json ReadJson(const versionlist::ListReadResult& result) {
    ordered_json out = DeskHeader();
    // A list without a banner gets a JSON null here rather than a missing member.
    out["banner"] = result.content.banner
                        ? ordered_json{{"program", Shown(result.content.programVersion)}}
                        : ordered_json(nullptr);
    out["sections"] = SectionsJson(result.content);
    ordered_json warnings = ordered_json::array();
    for (const auto& w : result.warnings) {
        warnings.push_back(WarningJson(w));
    }
    out["warnings"] = std::move(warnings);
    return out;
}

ordered_json DifferenceJson(const versionlist::ListDifference& d) {
    using versionlist::EntryChange;
    using versionlist::EntryKind;
    ordered_json out{{"section", SectionId(d.section)}};
    out["kind"] = d.kind == EntryKind::kSection  ? "section"
                  : d.kind == EntryKind::kMarker ? "marker"
                                                 : "definition";
    out["change"] = d.change == EntryChange::kAdded     ? "added"
                    : d.change == EntryChange::kRemoved ? "removed"
                                                        : "changed";
    // The old side is null for an added entry and the new side is null for a removed one; a
    // changed entry fills both.
    const auto side = [&d](bool old) -> ordered_json {
        const bool absent =
            old ? d.change == EntryChange::kAdded : d.change == EntryChange::kRemoved;
        if (absent) {
            return nullptr;
        }
        switch (d.kind) {
            case EntryKind::kSection:
                return std::string(versionlist::SectionDisplayName(d.section));
            case EntryKind::kMarker:
                return Shown(old ? d.oldMarker : d.newMarker);
            case EntryKind::kDefinition:
                return DefinitionJson(old ? d.oldDefinition : d.newDefinition);
        }
        return nullptr;
    };
    out["old"] = side(true);
    out["new"] = side(false);
    return out;
}

// Returns nullopt at the first structural problem, while any unknown members are ignored. A
// missing markers or definitions array leaves that list empty.
std::optional<versionlist::ListContent> ContentFromJson(const nlohmann::json& document) {
    if (!document.is_object() || !document.contains("sections") ||
        !document["sections"].is_array()) {
        return std::nullopt;
    }
    const auto text = [](const nlohmann::json& value) -> std::optional<std::string> {
        if (!value.is_string()) {
            return std::nullopt;
        }
        // The reverse of Shown: text goes back to CP932, so that a read-back list compares like
        // one read from disk.
        return platform::Utf8ToCp932(value.get<std::string>());
    };
    versionlist::ListContent content;
    if (document.contains("banner") && document["banner"].is_object() &&
        document["banner"].contains("program")) {
        content.banner = true;
        // A banner whose program is not a string still counts as a banner, but with an empty
        // version.
        content.programVersion = text(document["banner"]["program"]).value_or("");
    }
    for (const auto& s : document["sections"]) {
        if (!s.is_object() || !s.contains("section")) {
            return std::nullopt;
        }
        versionlist::ListSection section;
        const auto& id = s["section"];
        if (id.is_string() && id.get<std::string>() == "omf") {
            section.section = versionlist::kConverterSection;
        } else if (id.is_number_unsigned() && id.get<std::size_t>() < versionlist::kCategoryCount) {
            section.section = id.get<std::size_t>();
        } else {
            return std::nullopt;
        }
        if (s.contains("markers")) {
            if (!s["markers"].is_array()) {
                return std::nullopt;
            }
            for (const auto& m : s["markers"]) {
                auto marker = text(m);
                if (!marker) {
                    return std::nullopt;
                }
                section.markers.push_back(std::move(*marker));
            }
        }
        if (s.contains("definitions")) {
            if (!s["definitions"].is_array()) {
                return std::nullopt;
            }
            for (const auto& d : s["definitions"]) {
                if (!d.is_object() || !d.contains("file") || !d.contains("version") ||
                    !d.contains("name")) {
                    return std::nullopt;
                }
                auto file = text(d["file"]);
                auto version = text(d["version"]);
                auto name = text(d["name"]);
                if (!file || !version || !name) {
                    return std::nullopt;
                }
                section.definitions.push_back(versionlist::ListDefinition{
                    std::move(*file), std::move(*version), std::move(*name)});
            }
        }
        content.sections.push_back(std::move(section));
    }
    return content;
}

std::string JsonText(const ordered_json& value) {
    // The replace handler writes invalid UTF-8 as U+FFFD instead of letting dump throw; the
    // trailing newline ends the document as one text line.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// ---- The run report's members ----

namespace {

// Produces a quoted, escaped JSON string literal with no newline, for splicing into hand-built
// JSON text.
std::string Literal(const std::string& utf8) {
    return ordered_json(utf8).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

// Each of the three spools gets the same memory limit.
RunSectionsWriter::RunSectionsWriter(std::size_t memoryLimit)
    : sections_(memoryLimit), definitions_(memoryLimit), failures_(memoryLimit) {}

// Closes any section still open before starting the next one; every section except the first is
// preceded by a comma. The markers array is left open, so that MarkerLine can append to it
// directly.
void RunSectionsWriter::Open(std::size_t section) {
    Close();
    sections_.Append(std::string(sectionCount_++ == 0 ? "" : ",") +
                     "{\"section\":" + SectionId(section).dump() +
                     ",\"name\":" + Literal(std::string(versionlist::SectionDisplayName(section))) +
                     ",\"markers\":[");
    open_ = true;
    markerCount_ = 0;
    definitionCount_ = 0;
}

// Does nothing when no section is open, so calling Close or Finish twice is harmless. Definitions
// are held in their own spool until now because their array has to follow the markers array, which
// stays open until the section ends.
void RunSectionsWriter::Close() {
    if (!open_) {
        return;
    }
    sections_.Append("],\"definitions\":[");
    sections_.Append(definitions_);
    // Emptied here, so that the next section starts with no definitions.
    definitions_.Clear();
    sections_.Append("]}");
    open_ = false;
}

void RunSectionsWriter::ProductHeading(std::size_t category) {
    Open(category);
}

void RunSectionsWriter::ConverterHeading() {
    Open(versionlist::kConverterSection);
}

void RunSectionsWriter::MarkerLine(std::string_view marker) {
    // Markers arriving before the first heading are dropped.
    if (open_) {
        sections_.Append((markerCount_++ == 0 ? "" : ",") + Literal(Shown(UpToNul(marker))));
    }
}

void RunSectionsWriter::DefinitionLine(std::string_view file, std::string_view version,
                                       std::string_view name) {
    if (!open_) {
        return;
    }
    // The file name as the list holds it: converted to Shift-JIS as the writer converts it.
    const versionlist::ListDefinition d{platform::Utf8ToCp932(UpToNul(file)), UpToNul(version),
                                        UpToNul(name)};
    // The comma count restarts in each section, because Open resets definitionCount_.
    definitions_.Append((definitionCount_++ == 0 ? "" : ",") + DefinitionJson(d).dump());
}

// Failures are recorded whether or not a section is open, with the path emitted as given; any
// invalid UTF-8 in it is replaced rather than thrown on.
void RunSectionsWriter::Failed(const versionlist::Failure& failure) {
    const ordered_json record{{"kind", FailureKindName(failure.kind)},
                              {"path", failure.path},
                              {"message", versionlist::MessageText(failure)}};
    failures_.Append((failureCount_++ == 0 ? "" : ",") +
                     record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// The return value is true unless any of the three spools has failed.
bool RunSectionsWriter::Finish() {
    Close();
    return !Failed();
}

// Writes the run's members without braces; head begins with a comma, so these follow a member
// already written inside the enclosing object. The && chain stops at the first write that fails
// and returns false.
bool RunSectionsWriter::WriteMembers(const std::function<bool(std::string_view)>& write) {
    Finish();
    const std::string head = ",\"format\":" + Literal(std::string(kDeskFormat)) +
                             ",\"formatVersion\":" + std::to_string(kDeskFormatVersion) +
                             ",\"program\":" + Literal(ProgramVersionText()) + ",\"sections\":[";
    // Failed is checked again after Finish, because closing the last section may itself fail a
    // spool.
    return !Failed() && write(head) && sections_.CopyTo(write) && write("],\"failureRecords\":[") &&
           failures_.CopyTo(write) && write("]");
}

bool RunSectionsWriter::Failed() const {
    return sections_.Failed() || definitions_.Failed() || failures_.Failed();
}

// Reports the error of the first failed spool in the order sections, definitions, failures, and 0
// when none has failed.
int RunSectionsWriter::Error() const {
    for (const Spool* spool : {&sections_, &definitions_, &failures_}) {
        if (spool->Failed()) {
            return spool->Error();
        }
    }
    return 0;
}

}  // namespace cli
