// Comparison of version lists: entries paired by what stays the same across releases.
#include "versionlist/list_compare.hpp"

#include <algorithm>
#include <cstdint>

#include "platform/dir_search.hpp"

namespace versionlist {
namespace {

// True when any section of the list carries this number. A list read back may hold one number
// twice.
bool HasSection(const ListContent& list, std::size_t section) {
    return std::any_of(list.sections.begin(), list.sections.end(),
                       [section](const ListSection& s) { return s.section == section; });
}

// Pointers into every section with this number, in list order, so a section that stands twice is
// compared as one. They stay valid only while list is unchanged.
template <typename T>
std::vector<const T*> Entries(const ListContent& list, std::size_t section,
                              std::vector<T> ListSection::*member) {
    std::vector<const T*> entries;
    for (const ListSection& s : list.sections) {
        if (s.section == section) {
            for (const T& entry : s.*member) {
                entries.push_back(&entry);
            }
        }
    }
    return entries;
}

// Pairs old and new entries, first those equal, then those `alike` says belong together, each
// in list order; appends the removals and changes in old order, then the additions.
template <typename T, typename Alike, typename Make>
void Pair(const std::vector<const T*>& older, const std::vector<const T*>& newer, Alike alike,
          Make make, std::vector<ListDifference>& out) {
    // SIZE_MAX marks an old entry still without a partner; taken keeps each new entry to one
    // partner.
    std::vector<std::size_t> partner(older.size(), SIZE_MAX);
    std::vector<bool> taken(newer.size(), false);
    // Exact pairs are settled over the whole list before any loose pair. An entry therefore cannot
    // lose its identical twin to an earlier entry that is only alike.
    for (std::size_t i = 0; i < older.size(); ++i) {
        for (std::size_t j = 0; j < newer.size(); ++j) {
            if (!taken[j] && *older[i] == *newer[j]) {
                partner[i] = j;
                taken[j] = true;
                break;
            }
        }
    }
    // Only entries left unpaired by the first pass are tried here, each taking the first free new
    // entry that alike accepts.
    for (std::size_t i = 0; i < older.size(); ++i) {
        if (partner[i] != SIZE_MAX) {
            continue;
        }
        for (std::size_t j = 0; j < newer.size(); ++j) {
            if (!taken[j] && alike(*older[i], *newer[j])) {
                partner[i] = j;
                taken[j] = true;
                break;
            }
        }
    }
    for (std::size_t i = 0; i < older.size(); ++i) {
        if (partner[i] == SIZE_MAX) {
            out.push_back(make(EntryChange::kRemoved, older[i], nullptr));
        } else if (!(*older[i] == *newer[partner[i]])) {
            out.push_back(make(EntryChange::kChanged, older[i], newer[partner[i]]));
        }
    }
    // Additions follow all removals and changes, in new order.
    for (std::size_t j = 0; j < newer.size(); ++j) {
        if (!taken[j]) {
            out.push_back(make(EntryChange::kAdded, nullptr, newer[j]));
        }
    }
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

// A version word starts after a blank, with a digit, or with V or v and a digit; index 0 is never
// such a word. Example: "AB  V2 x": at i=4 'V' is followed by '2', end backs over the blanks to 2,
// and the key is "AB". Without such a word, the whole marker is the key.
std::string_view MarkerKey(std::string_view marker) {
    for (std::size_t i = 1; i < marker.size(); ++i) {
        if (marker[i - 1] != ' ' || marker[i] == ' ') {
            continue;
        }
        const bool number = IsDigit(marker[i]) || ((marker[i] == 'V' || marker[i] == 'v') &&
                                                   i + 1 < marker.size() && IsDigit(marker[i + 1]));
        if (number) {
            std::size_t end = i;
            while (end > 0 && marker[end - 1] == ' ') {
                --end;
            }
            return marker.substr(0, end);
        }
    }
    return marker;
}

std::vector<ListDifference> CompareSection(const ListContent& older, const ListContent& newer,
                                           std::size_t section) {
    std::vector<ListDifference> out;
    const bool inOld = HasSection(older, section);
    const bool inNew = HasSection(newer, section);
    // A heading standing on one side only is reported once, before the entries. Those entries are
    // still compared and all come out as additions or removals.
    if (inOld != inNew) {
        ListDifference d;
        d.section = section;
        d.kind = EntryKind::kSection;
        d.change = inNew ? EntryChange::kAdded : EntryChange::kRemoved;
        out.push_back(std::move(d));
    }
    // Markers are paired before definitions, so within a section the marker differences come
    // before the definition differences.
    Pair(
        Entries(older, section, &ListSection::markers),
        Entries(newer, section, &ListSection::markers),
        [](const std::string& a, const std::string& b) { return MarkerKey(a) == MarkerKey(b); },
        [section](EntryChange change, const std::string* a, const std::string* b) {
            ListDifference d;
            d.section = section;
            d.kind = EntryKind::kMarker;
            d.change = change;
            // The missing side of an addition or removal is left empty.
            d.oldMarker = a != nullptr ? *a : std::string();
            d.newMarker = b != nullptr ? *b : std::string();
            return d;
        },
        out);
    Pair(
        Entries(older, section, &ListSection::definitions),
        Entries(newer, section, &ListSection::definitions),
        [](const ListDefinition& a, const ListDefinition& b) {
            // The file name alone pairs definitions whose version or name changed; only ASCII
            // letters are folded.
            return platform::EqualsIgnoreAsciiCase(a.file, b.file);
        },
        [section](EntryChange change, const ListDefinition* a, const ListDefinition* b) {
            ListDifference d;
            d.section = section;
            d.kind = EntryKind::kDefinition;
            d.change = change;
            d.oldDefinition = a != nullptr ? *a : ListDefinition{};
            d.newDefinition = b != nullptr ? *b : ListDefinition{};
            return d;
        },
        out);
    return out;
}

std::vector<ListDifference> CompareLists(const ListContent& older, const ListContent& newer) {
    std::vector<ListDifference> out;
    // Sections run from 0 through kConverterSection inclusive: the catalogue rows, then the
    // converters. A section found in neither list adds nothing.
    for (std::size_t section = 0; section <= kConverterSection; ++section) {
        std::vector<ListDifference> part = CompareSection(older, newer, section);
        out.insert(out.end(), std::make_move_iterator(part.begin()),
                   std::make_move_iterator(part.end()));
    }
    return out;
}

std::vector<SectionMatch> MatchReleases(const ListContent& list,
                                        const std::vector<ListContent>& references) {
    std::vector<SectionMatch> matches;
    for (std::size_t section = 0; section <= kConverterSection; ++section) {
        // Only sections the list holds are matched, so sections found only in a reference never
        // count against it.
        if (!HasSection(list, section)) {
            continue;
        }
        SectionMatch best;
        best.section = section;
        // With no references, reference stays SIZE_MAX and same stays false.
        best.reference = references.empty() ? SIZE_MAX : 0;
        bool any = false;
        for (std::size_t r = 0; r < references.size(); ++r) {
            // The reference is the old side, so the differences read as changes from that release
            // to the list.
            std::vector<ListDifference> differences = CompareSection(references[r], list, section);
            // Only a strictly smaller count replaces the best, so the first of equal counts wins.
            // A reference without differences ends the search.
            if (!any || differences.size() < best.differences.size()) {
                any = true;
                best.reference = r;
                best.differences = std::move(differences);
                if (best.differences.empty()) {
                    break;
                }
            }
        }
        // any guards the case of no references, where differences is also empty but nothing
        // matched.
        best.same = any && best.differences.empty();
        matches.push_back(std::move(best));
    }
    return matches;
}

}  // namespace versionlist
