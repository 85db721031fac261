// The JSON report of a run whose markers, names, versions, file names and paths hold arbitrary
// bytes: always one strict JSON value in well-formed UTF-8.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>

#include "cli/json_report.hpp"
#include "fuzz_check.hpp"
#include "support/strict_json.hpp"
#include "versionlist/catalogue.hpp"

namespace {

// A tool record with a file name of up to 40 arbitrary bytes, a readable flag and zero to four
// markers of up to 80 bytes each, so texts need not be valid UTF-8 or CP932.
versionlist::ToolReport Tool(FuzzedDataProvider& provider) {
    versionlist::ToolReport tool;
    tool.file = provider.ConsumeRandomLengthString(40);
    tool.readable = provider.ConsumeBool();
    std::size_t markers = provider.ConsumeIntegralInRange<std::size_t>(0, 4);
    for (std::size_t i = 0; i < markers; ++i) {
        tool.markers.push_back(provider.ConsumeRandomLengthString(80));
    }
    return tool;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    versionlist::RunReport report;
    report.result.installDir = provider.ConsumeRandomLengthString(60);
    // The list path shares the install directory's arbitrary bytes, so any byte there must be
    // escaped in both members.
    report.result.listPath = report.result.installDir + "/version.lis";
    // The outcome is any value from 0 to 3, cast to RunOutcome.
    report.result.outcome =
        static_cast<versionlist::RunOutcome>(provider.ConsumeIntegralInRange<int>(0, 3));
    report.result.found = provider.ConsumeBool();
    std::size_t categories = provider.ConsumeIntegralInRange<std::size_t>(0, 3);
    for (std::size_t c = 0; c < categories; ++c) {
        versionlist::CategoryReport category;
        // Indexes are drawn independently, so two categories of one report may share an index.
        category.index =
            provider.ConsumeIntegralInRange<std::size_t>(0, versionlist::kCategoryCount - 1);
        std::size_t tools = provider.ConsumeIntegralInRange<std::size_t>(0, 3);
        for (std::size_t t = 0; t < tools; ++t) {
            category.tools.push_back(Tool(provider));
        }
        std::size_t definitions = provider.ConsumeIntegralInRange<std::size_t>(0, 3);
        for (std::size_t d = 0; d < definitions; ++d) {
            versionlist::DefinitionReport definition;
            definition.file = provider.ConsumeRandomLengthString(40);
            definition.version = provider.ConsumeRandomLengthString(8);
            definition.name = provider.ConsumeRandomLengthString(32);
            definition.readable = provider.ConsumeBool();
            category.definitions.push_back(definition);
        }
        report.categories.push_back(category);
    }
    std::size_t converters = provider.ConsumeIntegralInRange<std::size_t>(0, 3);
    for (std::size_t i = 0; i < converters; ++i) {
        report.converters.push_back(Tool(provider));
    }
    // All bytes left go to failures, each with a kind from 0 up to kListWrite and a message of up
    // to 60 bytes.
    while (provider.remaining_bytes() > 0) {
        const auto kind =
            static_cast<versionlist::FailureKind>(provider.ConsumeIntegralInRange<int>(
                0, static_cast<int>(versionlist::FailureKind::kListWrite)));
        report.failures.push_back({kind, provider.ConsumeRandomLengthString(60)});
    }

    // JsonReport renders the collected report as JsonReportWriter would have rendered it event by
    // event, so this checks the writer's escaping and decoding as well.
    const std::string json = cli::JsonReport(report);
    if (!testing_support::IsStrictJson(json)) {
        // The offending JSON goes to stderr before the check fails, so the crash output shows what
        // was produced.
        std::fwrite(json.data(), 1, json.size(), stderr);
        // The negated string literal is false, so this check always fails and carries the text as
        // its message.
        FUZZ_CHECK(!"the report is no strict UTF-8 JSON");
    }
    return 0;
}
