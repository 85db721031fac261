// The support desk's side: reading lists back (as written, and normalised as mail leaves them)
// in MB/s, and matching one list against 1,000 reference lists.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "bench/registry.hpp"
#include "versionlist/list_compare.hpp"
#include "versionlist/list_content.hpp"
#include "versionlist/list_reader.hpp"

namespace bench {
namespace {

class StringFile final : public platform::OutputFile {
public:
    explicit StringFile(std::string& bytes) : bytes_(bytes) {}
    bool Write(const char* data, std::size_t count) override {
        bytes_.append(data, count);
        return true;
    }
    bool Close() override { return true; }

private:
    std::string& bytes_;
};

// A list as the writer stores it: every section, each with `markers` marker lines and
// `definitions` definition lines, texts varied by the seed.
std::string MakeList(std::size_t markers, std::size_t definitions, unsigned seed) {
    std::string bytes;
    versionlist::ListFileWriter writer(std::make_unique<StringFile>(bytes));
    std::mt19937 rng(seed);
    writer.WriteBanner();
    for (std::size_t section = 0; section <= versionlist::kConverterSection; ++section) {
        if (section == versionlist::kConverterSection) {
            writer.ConverterHeading();
        } else {
            writer.ProductHeading(section);
        }
        for (std::size_t i = 0; i < markers; ++i) {
            writer.MarkerLine("XTOOL" + std::to_string(i) + " V" + std::to_string(rng() % 4) + "." +
                              std::to_string(rng() % 100) + " (c)1995-1999 KOMA");
        }
        if (section == versionlist::kConverterSection) {
            continue;
        }
        for (std::size_t i = 0; i < definitions; ++i) {
            writer.DefinitionLine("lkd" + std::to_string(1000 + i) + ".kpd",
                                  "V0" + std::to_string(rng() % 3) + ".10",
                                  "\x95\x5C\x8E\xA6"
                                  "DEF" +
                                      std::to_string(i));
        }
    }
    writer.Close();
    return bytes;
}

std::string Normalised(std::string bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes.compare(i, 3, "\r\r\n") == 0) {
            out.append("\r\n");
            i += 2;
        } else {
            out.push_back(bytes[i]);
        }
    }
    return out;
}

void ReadList(benchmark::State& state, const std::string* bytes) {
    for (auto _ : state) {
        auto result = versionlist::ReadList(*bytes);
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes->size()));
}

void MatchThousand(benchmark::State& state) {
    std::vector<versionlist::ListContent> references;
    for (unsigned r = 0; r < 1000; ++r) {
        references.push_back(versionlist::ReadList(MakeList(10, 20, r)).content);
    }
    // A list of no release: every section is compared with every reference.
    const versionlist::ListContent list = versionlist::ReadList(MakeList(10, 20, 5000)).content;
    for (auto _ : state) {
        auto matches = versionlist::MatchReleases(list, references);
        benchmark::DoNotOptimize(matches);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * references.size()));
}

}  // namespace

void RegisterListReaderBenchmarks(std::vector<RatioGoal>&) {
    // About 32 MiB: far more than a list ever holds, so the figure is the reader's own.
    static const std::string stored = MakeList(40000, 40000, 1);
    static const std::string crlf = Normalised(stored);
    benchmark::RegisterBenchmark("ReadList/stored", ReadList, &stored)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ReadList/crlf", ReadList, &crlf)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("MatchReleases/1000_references", MatchThousand)
        ->Unit(benchmark::kMillisecond);
}

}  // namespace bench
