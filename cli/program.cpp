// pelkor-list's name, version line and usage-error text.
#include "cli/program.hpp"

#include "versionlist/list_file.hpp"

namespace cli {

// Joins the program's name, versionlist::kProgramVersion and versionlist::kBuildTag with single
// spaces, and adds no line end.
std::string ProgramVersionText() {
    return std::string(kProgram) + " " + std::string(versionlist::kProgramVersion) + " " +
           std::string(versionlist::kBuildTag);
}

// Gives two lines, each ending in LF: for "x", "pelkor-list: x" and then "Try 'pelkor-list --help'
// for more information.".
std::string UsageErrorText(std::string_view problem) {
    return std::string(kProgram) + ": " + std::string(problem) + "\nTry '" + std::string(kProgram) +
           " --help' for more information.\n";
}

}  // namespace cli
