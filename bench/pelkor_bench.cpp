// pelkor_bench: throughput of the marker scanner against a bare memchr pass, and the cost of the
// definition reader; ends with a summary of each row's ratio to its reference row.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/registry.hpp"

namespace bench {
namespace {

// Wraps one opened file so that each Read call adds to the owning CountingFileSystem's tallies;
// only a reference to the counts is held, so the file system must outlive every file it opened.
class CountingInputFile final : public platform::InputFile {
public:
    CountingInputFile(std::unique_ptr<platform::InputFile> raw, CountingFileSystem& counts)
        : raw_(std::move(raw)), counts_(counts) {}
    long Read(char* buffer, std::size_t count) override {
        long n = raw_->Read(buffer, count);
        // Every call is counted, including calls that fail or hit end of file; bytesAsked takes
        // the full request, while bytesRead adds only a positive return, so a failure (negative)
        // or end of file (0) adds nothing.
        ++counts_.reads;
        counts_.bytesAsked += static_cast<long>(count);
        counts_.bytesRead += n > 0 ? n : 0;
        return n;
    }
    // Seeks are forwarded without being counted, so the per-file figures measure reads alone.
    bool Seek(std::int64_t offset) override { return raw_->Seek(offset); }

private:
    std::unique_ptr<platform::InputFile> raw_;
    CountingFileSystem& counts_;
};

// The console table as usual; every row's throughput is kept for the summary.
class SummaryReporter final : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, so that a saved table reads as plain text.
    explicit SummaryReporter(std::vector<RatioGoal> goals)
        : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular),
          goals_(std::move(goals)) {}

    // The table is printed by the base reporter first; afterwards one per-second rate is kept per
    // row name for Finalize to divide.
    void ReportRuns(const std::vector<Run>& reports) override {
        ConsoleReporter::ReportRuns(reports);
        for (const auto& run : reports) {
            if (run.error_occurred) {
                continue;
            }
            // With repetitions the median aggregate stands for the row.
            std::string name = run.run_name.str();
            // The median and the plain iteration runs share a name here, so the same key holds
            // whichever figure stands for the row.
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type != Run::RT_Iteration && !median) {
                continue;
            }
            // Both counters are tried in this order, so a row that carries both ends up with its
            // items per second.
            for (const char* counter : {"bytes_per_second", "items_per_second"}) {
                auto it = run.counters.find(counter);
                // Once a median is recorded for a name, no later plain iteration run of that name
                // replaces it; until then, each iteration run overwrites the one before.
                if (it != run.counters.end() && (median || !medians_.count(name))) {
                    rates_[name] = it->second.value;
                    if (median) {
                        medians_[name] = true;
                    }
                }
            }
        }
    }

    // Appends the ratio table after the console output, one line per goal, in the order the goals
    // were registered.
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto& out = GetOutputStream();
        bool header = false;
        for (const auto& goal : goals_) {
            auto row = rates_.find(goal.row);
            auto reference = rates_.find(goal.reference);
            // A zero or negative reference rate is skipped as well, so the division below never
            // divides by zero.
            if (row == rates_.end() || reference == rates_.end() || reference->second <= 0) {
                continue;  // filtered out or not run
            }
            // The heading is printed only once a first ratio can be shown, so a run with no such
            // ratio prints nothing extra.
            if (!header) {
                out << "\nRatios (row over reference, per second; goal = least acceptable)\n";
                header = true;
            }
            double ratio = row->second / reference->second;
            char verdict[64] = "";
            // A goal of 0 leaves the verdict empty, so the ratio is shown for information only.
            // For example, a ratio of 1.8 against a goal of 2.0 prints "goal >= 2.00  NOT MET".
            if (goal.goal > 0) {
                std::snprintf(verdict, sizeof verdict, "goal >= %.2f  %s", goal.goal,
                              ratio >= goal.goal ? "met" : "NOT MET");
            }
            char line[512];
            std::snprintf(line, sizeof line, "  %-44s / %-40s %6.2f  %s\n", goal.row.c_str(),
                          goal.reference.c_str(), ratio, verdict);
            out << line;
        }
        out.flush();
    }

private:
    std::vector<RatioGoal> goals_;
    std::map<std::string, double> rates_;
    std::map<std::string, bool> medians_;
};

}  // namespace

std::unique_ptr<platform::InputFile> CountingFileSystem::OpenBinary(const std::string& path) {
    auto raw = platform::SystemFileSystem().OpenBinary(path);
    if (!raw) {
        return nullptr;
    }
    // Only successful opens are counted, so the per-file averages in the definition benchmark
    // divide by the files actually opened.
    ++opens;
    return std::make_unique<CountingInputFile>(std::move(raw), *this);
}

std::unique_ptr<platform::OutputFile> CountingFileSystem::Create(const std::string& path) {
    // Created files go straight to the real file system and are not counted.
    return platform::SystemFileSystem().Create(path);
}

namespace {

// Accepts and discards every write, so the list writer's formatting runs with no output behind it.
class NullOutputFile final : public platform::OutputFile {
public:
    bool Write(const char*, std::size_t) override { return true; }
    bool Close() override { return true; }
};

}  // namespace

NullListRun::NullListRun() : list_(std::make_unique<NullOutputFile>()) {}

}  // namespace bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize removes the flags the library knows; any argument left over ends the program with
    // exit code 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    // The three registration calls fill the goals before the reporter is built, because the
    // reporter keeps its own copy of them.
    std::vector<bench::RatioGoal> goals;
    bench::RegisterScannerBenchmarks(goals);
    bench::RegisterDefinitionBenchmarks(goals);
    bench::RegisterListReaderBenchmarks(goals);
    bench::SummaryReporter reporter(goals);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
