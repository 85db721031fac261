// The content of a version list as a run produces it.
#include "versionlist/list_content.hpp"

#include "platform/cp932.hpp"
#include "versionlist/list_file.hpp"

namespace versionlist {
namespace {

std::string UpToNul(std::string_view text) {
    return std::string(text.substr(0, text.find('\0')));
}

}  // namespace

std::string_view SectionDisplayName(std::size_t section) {
    return section < kCategoryCount ? ToolCatalogue[section].DisplayName : "ＯＭＦコンバータ";
}

ListContentCollector::ListContentCollector() {
    content_.banner = true;
    content_.programVersion = std::string(kProgramVersion) + " " + std::string(kBuildTag);
}

void ListContentCollector::ProductHeading(std::size_t category) {
    content_.sections.push_back(ListSection{category, {}, {}});
}

void ListContentCollector::ConverterHeading() {
    content_.sections.push_back(ListSection{kConverterSection, {}, {}});
}

ListSection& ListContentCollector::Current() {
    // The run writes a heading before every entry; this only guards against a sink misused.
    if (content_.sections.empty()) {
        content_.sections.push_back(ListSection{kConverterSection, {}, {}});
    }
    return content_.sections.back();
}

void ListContentCollector::MarkerLine(std::string_view marker) {
    Current().markers.push_back(UpToNul(marker));
}

void ListContentCollector::DefinitionLine(std::string_view file, std::string_view version,
                                          std::string_view name) {
    Current().definitions.push_back(
        ListDefinition{platform::Utf8ToCp932(UpToNul(file)), UpToNul(version), UpToNul(name)});
}

}  // namespace versionlist
