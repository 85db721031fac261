// Running the list for a test.
#include "support/run_over.hpp"

#include <algorithm>
#include <array>

#include "support/temp_tree.hpp"
#include "versionlist/message_sink.hpp"
#include "versionlist/version_list.hpp"

namespace testing_support {

RunOverResult RunOver(const std::string& fieldText, platform::FileSystem& files,
                      const versionlist::ListOptions& options) {
    // The presenter keeps each message's text in order, and the report sink gathers the report;
    // both are handed to WriteVersionList in one sink list.
    RecordingPresenter presenter;
    versionlist::MessageSink messages(presenter);
    versionlist::ReportSink report;
    versionlist::SinkList sinks{&messages, &report};
    const versionlist::RunResult result =
        versionlist::WriteVersionList(fieldText, sinks, files, options);
    RunOverResult run;
    run.outcome = result.outcome;
    run.result = result;
    run.messages = presenter.messages;
    run.report = report.Report();
    const auto& failures = run.report.failures;
    // Each flag is worked out on its own over the same failures: readFailures by IsReadFailure on
    // the kind, searchFailures only for kDirectorySearch.
    run.readFailures = std::any_of(failures.begin(), failures.end(), [](const auto& failure) {
        return versionlist::IsReadFailure(failure.kind);
    });
    run.searchFailures = std::any_of(failures.begin(), failures.end(), [](const auto& failure) {
        return failure.kind == versionlist::FailureKind::kDirectorySearch;
    });
    // StoredBytes always reads from the system file system, even when the run was given another
    // files object.
    run.list = StoredBytes(result.listPath);
    return run;
}

std::string StoredBytes(const std::string& path) {
    std::string bytes;
    if (auto file = platform::SystemFileSystem().OpenBinary(path)) {
        std::array<char, 4096> chunk;
        long n;
        // Reads 4096-byte chunks until Read returns 0 or less; a failing read ends the loop with
        // the bytes read so far.
        while ((n = file->Read(chunk.data(), chunk.size())) > 0) {
            bytes.append(chunk.data(), static_cast<std::size_t>(n));
        }
    }
    return bytes;
}

}  // namespace testing_support
