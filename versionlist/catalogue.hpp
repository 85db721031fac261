// The fixed catalogue of the KOMA-R suite: product families, their tools and definition files.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace versionlist {

inline constexpr std::size_t kToolSlots = 10;
inline constexpr std::size_t kCategoryCount = 6;

// How a family's definition files lay out the header fields the list takes.
enum class DefinitionLayout {
    kPlain,  // name at offset 64, 32 bytes, up to an equals sign; version a C string
    kKpl,    // as kPlain, and an opening parenthesis also ends the name
    kKoma,   // name at offset 48, 8 bytes, up to a blank; version four digits around a stop
};

struct ProductCategory {
    // Full-width name used in the section heading (UTF-8 here, CP932 in the list).
    std::string_view DisplayName;
    // File names looked for in bin; slot 0 is the lead tool, an empty slot holds "".
    std::array<std::string_view, kToolSlots> Tools;
    // Searched for in the gen directory.
    std::string_view DefinitionPattern;
    // The header layout of those definition files.
    DefinitionLayout Layout;
};

inline constexpr std::array<ProductCategory, kCategoryCount> ToolCatalogue = {{
    {"ＫＰＬ－Ｒ", {"kplr.exe", "kplmek.exe", "kplsav.exe"}, "lkd*.kpd", DefinitionLayout::kKpl},
    {"ＫＯＭＡ－Ｒ",
     {"komar.exe", "kobin.exe", "kotel.exe", "kofra.exe", "koduz.exe", "koduz2.exe", "kohim.exe",
      "kopat.exe", "korem.exe", "kowist"},
     "mkd*.kmd",
     DefinitionLayout::kKoma},
    {"ＫＴＵＮ－Ｒ",
     {"ktunr.exe", "kmuwa.exe", "ktbes.exe", "ktgol.exe"},
     "tkd*.ktd",
     DefinitionLayout::kPlain},
    {"ＫＦＥＬ－Ｒ", {"kfelr.exe", "kmuwa.exe"}, "fkd*.ktd", DefinitionLayout::kPlain},
    {"ＫＷＯＨ－Ｒ", {"kwohr.exe", "kpreb.exe", "kmuwa.exe"}, "wkd*.ktd", DefinitionLayout::kPlain},
    {"ＫＮＩＳ－Ｒ", {"knisr.exe", "kpreb.exe", "kmuwa.exe"}, "nkd*.ktd", DefinitionLayout::kPlain},
}};

// OMF converters: every entry of bin matching this pattern.
inline constexpr std::string_view kConverterPattern = "komf*.exe";

// Tools that several categories share; reported only under a category whose lead tool is
// present. Compared without regard to letter case.
bool IsSharedTool(std::string_view name);

}  // namespace versionlist
