// One run of the version list over a test tree, with everything it showed, reported and wrote.
#pragma once

#include <string>
#include <vector>

#include "platform/files.hpp"
#include "versionlist/report.hpp"
#include "versionlist/version_list.hpp"

namespace testing_support {

struct RunOverResult {
    versionlist::RunOutcome outcome;
    versionlist::RunResult result;
    std::vector<std::string> messages;  // as the person reads them, in order
    versionlist::RunReport report;
    // Of the report's failures: some of reading the suite; some of searching bin or gen.
    bool readFailures = false;
    bool searchFailures = false;
    std::string list;  // the list file's bytes as stored after the run; empty when none
};

// Runs the list for fieldText as the directory field's text, its messages recorded.
RunOverResult RunOver(const std::string& fieldText,
                      platform::FileSystem& files = platform::SystemFileSystem(),
                      const versionlist::ListOptions& options = {});

// The bytes of the file at path as stored; empty when it cannot be read.
std::string StoredBytes(const std::string& path);

}  // namespace testing_support
