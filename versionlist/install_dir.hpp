// The install directory proposed when none is given: taken from the suite's settings file.
#pragma once

#include <string>

namespace versionlist {

// The install directory proposed at start-up: HOME of the suite's settings file, else its
// PATH without a final "bin" component, else the current directory.
std::string FindInstallDir();
// PATH's rule: a final "bin" component (any letter case) after the last separator is cut off.
std::string CutBinComponent(std::string path);

}  // namespace versionlist
