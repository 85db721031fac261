// The run's report as JSON, for scripts and support tools.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "versionlist/report.hpp"
#include "versionlist/run_sink.hpp"

namespace cli {

// Bytes kept in memory up to a limit and beyond it in a scratch file, so that memory stays
// bounded whatever a run finds.
class Spool {
public:
    explicit Spool(std::size_t memoryLimit) : memoryLimit_(memoryLimit) {}
    ~Spool();
    Spool(const Spool&) = delete;
    Spool& operator=(const Spool&) = delete;

    void Append(std::string_view bytes);
    // Appends everything other holds.
    void Append(Spool& other);
    // Hands everything held to write, in pieces that each end after an ASCII byte (so that no
    // UTF-8 character is split); false when write fails or the spool has failed.
    bool CopyTo(const std::function<bool(std::string_view)>& write);
    // Empties it; the scratch file, if one was made, is reused.
    void Clear();
    // True once some bytes could not be kept (no scratch file could be made, written or read
    // back); Error() is the errno of that failure.
    bool Failed() const { return failed_; }
    int Error() const { return error_; }
    // Whether a scratch file holds some of the bytes (for the tests).
    bool UsesScratchFile() const { return file_ != nullptr; }

private:
    void MoveToFile();
    // Notes the spool's first failure; error is its errno value, 0 when none is known.
    void Fail(int error);

    std::size_t memoryLimit_;
    std::string memory_;
    std::FILE* file_ = nullptr;
    std::int64_t stored_ = 0;  // bytes in the scratch file, before those in memory
    bool failed_ = false;
    int error_ = 0;
};

// Writes the JSON report of a run as its events come, within bounded memory: the parts of the
// report are kept in spools until the run is over and its outcome, which comes first, known.
// Always valid UTF-8 JSON: texts from the suite's files are decoded from CP932, file names and
// paths keep their UTF-8, and any byte that is neither becomes U+FFFD.
class JsonReportWriter final : public versionlist::RunSink {
public:
    // memoryLimit: bytes each of the three spools keeps in memory.
    explicit JsonReportWriter(std::size_t memoryLimit = 1 << 20);

    void ProductHeading(std::size_t category) override;
    void ConverterHeading() override;
    void Tool(std::string_view file) override;
    void MarkerLine(std::string_view marker) override;
    void Definition(std::string_view file) override;
    void DefinitionLine(std::string_view file, std::string_view version,
                        std::string_view name) override;
    void Failed(const versionlist::Failure& failure) override;
    void Finished(const versionlist::RunResult& result) override;

    // Completes the report once the run is over; false when some of it could not be kept.
    bool Finish();
    // Hands the whole report to write, in pieces (finishing it first); false when write
    // failed or the report could not be kept. moreMembers, when given, writes further members
    // of the report's object (each preceded by a comma) before it closes.
    using Writer = std::function<bool(std::string_view)>;
    bool WriteTo(const Writer& write,
                 const std::function<bool(const Writer&)>& moreMembers = nullptr);
    // True when some of the report could not be kept; Error() is the errno of the failure.
    bool Failed() const;
    int Error() const;
    // Whether a spool had to use a scratch file (for the tests).
    bool UsedScratchFiles() const;

private:
    friend std::string JsonReport(const versionlist::RunReport& report);

    struct PendingTool {
        std::string file;
        bool readable = true;
    };
    struct PendingDefinition {
        std::string file;
        std::string version;
        std::string name;
        bool readable = true;
    };

    void AddFailureText(const versionlist::Failure& failure);
    void MarkUnreadable(bool definition);
    void FlushPending();
    void CloseCategory();
    void CloseCategories();

    Spool body_;      // what follows "categories":[ up to the failures
    Spool markers_;   // the markers of the tool being scanned
    Spool failures_;  // the failures' messages, comma-separated
    versionlist::RunResult result_;
    std::optional<PendingTool> tool_;
    std::optional<PendingDefinition> definition_;
    std::size_t categories_ = 0;
    std::size_t tools_ = 0;        // in the tools array open
    std::size_t definitions_ = 0;  // in the definitions array open
    std::size_t markerCount_ = 0;
    std::size_t failureCount_ = 0;
    bool categoryOpen_ = false;
    bool inDefinitions_ = false;
    bool inConverters_ = false;
    // What a reader's failure belongs to: the last tool or definition taken up.
    enum class Current { kNone, kTool, kDefinition } current_ = Current::kNone;
};

// The report of a run already collected, rendered as JsonReportWriter renders it.
std::string JsonReport(const versionlist::RunReport& report);

}  // namespace cli
