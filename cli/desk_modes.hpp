// pelkor-list's support-desk modes: --read a received list, --compare two lists (or a list with
// the lists of known releases).
#pragma once

#include <string>
#include <vector>

namespace cli {

// True when the arguments ask for a desk mode (--read or --compare before any "--").
bool IsDeskCommand(const std::vector<std::string>& arguments);

// Runs the desk mode the arguments ask for; returns the exit status. --read: 0 read whole,
// 3 read with warnings, 2 unreadable or no list. --compare: 0 same, 1 different, 2 trouble.
int DeskMain(const std::vector<std::string>& arguments);

}  // namespace cli
