// What a version list holds, as a reader recovers it: its banner, and its sections with their
// marker and definition lines, each text in the list's own bytes (Shift-JIS).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "versionlist/catalogue.hpp"
#include "versionlist/run_sink.hpp"

namespace versionlist {

// The section of the OMF converters; product sections are numbered by their catalogue row.
inline constexpr std::size_t kConverterSection = kCategoryCount;

// One definition line: the three texts in the order the line holds them.
struct ListDefinition {
    std::string file;
    std::string version;
    std::string name;

    friend bool operator==(const ListDefinition&, const ListDefinition&) = default;
};

struct ListSection {
    std::size_t section = 0;  // catalogue row 0 to 5, or kConverterSection
    std::vector<std::string> markers;
    std::vector<ListDefinition> definitions;

    friend bool operator==(const ListSection&, const ListSection&) = default;
};

struct ListContent {
    bool banner = false;         // the banner was found
    std::string programVersion;  // what the banner names after the program's file name
    std::vector<ListSection> sections;

    friend bool operator==(const ListContent&, const ListContent&) = default;
};

// The display name of a section (UTF-8): the catalogue's, or the converter section's.
std::string_view SectionDisplayName(std::size_t section);

// Collects what a run writes into its list, as the list holds it (the file names converted to
// Shift-JIS as the writer converts them), so that a run's content can be compared with what a
// reader recovers from the file.
class ListContentCollector final : public RunSink {
public:
    ListContentCollector();
    void ProductHeading(std::size_t category) override;
    void ConverterHeading() override;
    void MarkerLine(std::string_view marker) override;
    void DefinitionLine(std::string_view file, std::string_view version,
                        std::string_view name) override;

    const ListContent& Content() const { return content_; }

private:
    ListSection& Current();
    ListContent content_;
};

}  // namespace versionlist
