// What every mode of pelkor-list says of itself alike: its name, its version line and how a
// usage error reads.
#pragma once

#include <string>
#include <string_view>

namespace cli {

inline constexpr std::string_view kProgram = "pelkor-list";

// "pelkor-list V1.2 (8a21)".
std::string ProgramVersionText();

// A usage error as stderr shows it: the problem after the program's name, then where help is.
std::string UsageErrorText(std::string_view problem);

}  // namespace cli
