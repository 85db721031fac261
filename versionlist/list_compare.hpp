// Two version lists compared entry by entry, and a list matched against the lists of known
// releases.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "versionlist/list_content.hpp"

namespace versionlist {

enum class EntryKind { kSection, kMarker, kDefinition };
enum class EntryChange { kAdded, kRemoved, kChanged };

// One difference; the old side is empty for an addition, the new side for a removal. A section
// difference is a heading that stands on one side only (its entries follow as entries of their
// own).
struct ListDifference {
    std::size_t section = 0;
    EntryKind kind = EntryKind::kMarker;
    EntryChange change = EntryChange::kChanged;
    std::string oldMarker;
    std::string newMarker;
    ListDefinition oldDefinition;
    ListDefinition newDefinition;

    friend bool operator==(const ListDifference&, const ListDifference&) = default;
};

// What pairs two markers: the text up to the first word that is a version number (a word
// beginning with a digit, or with V or v and a digit), without the blanks before it.
// "XKPL-R V3.01 (c)1995" gives "XKPL-R".
std::string_view MarkerKey(std::string_view marker);

// The differences of one section between two lists, in the order of the entries: markers pair
// first when their texts are equal, then by MarkerKey in list order; definitions pair first
// when equal, then by file name, ASCII letters without regard to case, in list order.
std::vector<ListDifference> CompareSection(const ListContent& older, const ListContent& newer,
                                           std::size_t section);

// The differences of every section either list holds, in section order (catalogue rows, then
// the converters).
std::vector<ListDifference> CompareLists(const ListContent& older, const ListContent& newer);

// For one section of a list: the reference that holds it unchanged, or else the one nearest to
// it (the fewest differences; the first of equals), with its differences.
struct SectionMatch {
    std::size_t section = 0;
    std::size_t reference = 0;  // index into the references; npos when there are none
    bool same = false;
    std::vector<ListDifference> differences;
};

// One match for every section the list holds, in section order.
std::vector<SectionMatch> MatchReleases(const ListContent& list,
                                        const std::vector<ListContent>& references);

}  // namespace versionlist
