// The JSON forms of the support desk: a list's content, a read, a comparison and a match
// against releases (described by docs/version-list.schema.json), and the run report's sections.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/json_report.hpp"
#include "versionlist/list_compare.hpp"
#include "versionlist/list_reader.hpp"
#include "versionlist/run_sink.hpp"

namespace cli {

// The name and version of the JSON forms; the version changes when a member changes meaning or
// goes away, not when one is added.
inline constexpr std::string_view kDeskFormat = "pelkor-version-list";
inline constexpr int kDeskFormatVersion = 1;

// The members every desk output starts with: format, formatVersion, program.
nlohmann::ordered_json DeskHeader();

// A section's "section" member: its catalogue row, or "omf".
nlohmann::ordered_json SectionId(std::size_t section);

// "sections": texts decoded from Shift-JIS to UTF-8.
nlohmann::ordered_json SectionsJson(const versionlist::ListContent& content);

nlohmann::ordered_json WarningJson(const versionlist::ReadWarning& warning);

// The output of --read: header, banner, sections, warnings.
nlohmann::ordered_json ReadJson(const versionlist::ListReadResult& result);

nlohmann::ordered_json DifferenceJson(const versionlist::ListDifference& difference);

// The content of a JSON document that holds "sections" (a read, a comparison's side, a run's
// report), texts encoded back to Shift-JIS; nothing when it holds none or they are malformed.
std::optional<versionlist::ListContent> ContentFromJson(const nlohmann::json& document);

// Compact JSON text with a line end; bytes that are not UTF-8 are replaced, never thrown on.
std::string JsonText(const nlohmann::ordered_json& value);

// The members the desk adds to the run's report: program and format version, the list's
// sections as --read gives them, and the failures as records (kind, path, message). Written as
// the run's events come, within bounded memory.
class RunSectionsWriter final : public versionlist::RunSink {
public:
    explicit RunSectionsWriter(std::size_t memoryLimit = 1 << 20);

    void ProductHeading(std::size_t category) override;
    void ConverterHeading() override;
    void MarkerLine(std::string_view marker) override;
    void DefinitionLine(std::string_view file, std::string_view version,
                        std::string_view name) override;
    void Failed(const versionlist::Failure& failure) override;

    // Completes the members once the run is over; false when some of them could not be kept.
    bool Finish();
    // Writes the members, each preceded by a comma, for JsonReportWriter::WriteTo.
    bool WriteMembers(const std::function<bool(std::string_view)>& write);
    // True when some of the members could not be kept; Error() is the errno of the failure.
    bool Failed() const;
    int Error() const;

private:
    void Open(std::size_t section);
    void Close();

    Spool sections_;
    Spool definitions_;
    Spool failures_;
    bool open_ = false;
    std::size_t sectionCount_ = 0;
    std::size_t markerCount_ = 0;
    std::size_t definitionCount_ = 0;
    std::size_t failureCount_ = 0;
};

}  // namespace cli
