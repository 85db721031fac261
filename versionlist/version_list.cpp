// The version list run: the catalogue walked in list order, every finding handed on.
#include "versionlist/version_list.hpp"

#include <cstddef>
#include <vector>

#include "platform/dir_search.hpp"
#include "platform/paths.hpp"
#include "versionlist/catalogue.hpp"
#include "versionlist/list_file.hpp"
#include "versionlist/readers.hpp"

namespace versionlist {
namespace {

std::string WithoutFinalSeparator(std::string dir) {
    if (!dir.empty() && platform::IsPathSeparator(dir.back())) {
        dir.pop_back();
    }
    return dir;
}

// The run behind WriteVersionList, one object per run.
class ListRun {
public:
    ListRun(RunSink& sink, platform::FileSystem& files, const ListOptions& options)
        : sink_(sink), files_(files), options_(options) {}
    RunResult WriteVersionList(std::string_view fieldText);

private:
    // Creates the list file (in the fallback directory when the install directory refuses
    // it) and writes its banner; false when it cannot be created.
    bool OpenListFile();
    std::unique_ptr<platform::OutputFile> CreateList(const std::string& path);
    void ListCategory(std::size_t category);
    void ListConverters();
    // The first match of a tool slot that is a regular file, else the first match.
    const std::string& ToolMatch(const std::vector<std::string>& matches) const;
    // bin or gen: the directory string, ending in a separator, and whether a failure to
    // search it has been reported.
    struct SearchedDir {
        std::string path;
        bool failureReported = false;
    };

    // The directory search, its failure reported once per directory and run.
    platform::SearchResult Search(SearchedDir& dir, std::string_view pattern);
    RunResult Finish();

    RunSink& sink_;
    platform::FileSystem& files_;
    const ListOptions& options_;
    std::string InstallDir;
    std::string ListPath;
    std::unique_ptr<ListFileWriter> ListFile;  // open only during a run
    std::unique_ptr<SinkList> out_;            // the list file, then the caller's sink
    SearchedDir bin_;
    SearchedDir gen_;
    bool found_ = false;
    bool elsewhere_ = false;
};

RunResult ListRun::WriteVersionList(std::string_view fieldText) {
    // The field is read as a C string, and one trailing separator goes.
    InstallDir = WithoutFinalSeparator(std::string(fieldText.substr(0, fieldText.find('\0'))));
    const std::string separator(1, platform::kPathSeparator);
    ListPath = options_.listPath.empty() ? InstallDir + separator + std::string(kListFileName)
                                         : options_.listPath;
    if (!OpenListFile()) {
        return Finish();
    }
    bin_.path = InstallDir + separator + "bin" + separator;
    gen_.path = InstallDir + separator + "gen" + separator;
    for (std::size_t category = 0; category < ToolCatalogue.size(); ++category) {
        ListCategory(category);
    }
    ListConverters();
    return Finish();
}

std::unique_ptr<platform::OutputFile> ListRun::CreateList(const std::string& path) {
    return options_.openList ? options_.openList(path) : files_.Create(path);
}

bool ListRun::OpenListFile() {
    auto output = CreateList(ListPath);
    // A directory the user may not write (a suite installed for all users) still gets its
    // list, in the user's own folder; a missing or mistyped one gets the create error.
    const std::string separator(1, platform::kPathSeparator);
    if (!output && options_.listPath.empty() && !options_.fallbackDir.empty() &&
        files_.RefusesNewFiles(InstallDir + separator)) {
        std::string elsewhere = options_.fallbackDir;
        if (!platform::IsPathSeparator(elsewhere.back())) {
            elsewhere += separator;
        }
        elsewhere += kListFileName;
        if ((output = CreateList(elsewhere))) {
            ListPath = std::move(elsewhere);
            elsewhere_ = true;
        }
    }
    if (!output) {
        ReportError(sink_, FailureKind::kListCreate, ListPath);
        return false;
    }
    ListFile = std::make_unique<ListFileWriter>(std::move(output));
    out_ = std::make_unique<SinkList>(std::initializer_list<RunSink*>{ListFile.get(), &sink_});
    ListFile->WriteBanner();
    return true;
}

void ListRun::ListCategory(std::size_t category) {
    const ProductCategory& row = ToolCatalogue[category];
    bool heading = false;
    bool lead = false;
    // The heading stands before the section's first entry, even if that yields no line.
    const auto takeUp = [&] {
        if (!heading) {
            out_->ProductHeading(category);
            heading = true;
        }
    };
    for (std::size_t slot = 0; slot < kToolSlots; ++slot) {
        const auto matches = Search(bin_, row.Tools[slot]);
        if (matches.names.empty()) {
            continue;
        }
        const std::string& match = ToolMatch(matches.names);
        lead = lead || slot == 0;
        // A shared tool belongs to a category only when that category's lead is present.
        if (!IsSharedTool(match) || lead) {
            takeUp();
            out_->Tool(match);
            ScanVersionMarkers(files_, *out_, bin_.path, match);
        }
        found_ = true;
    }
    for (const auto& match : Search(gen_, row.DefinitionPattern).names) {
        takeUp();
        found_ = true;
        out_->Definition(match);
        ReadDefinitionHeader(files_, *out_, gen_.path, match, row.Layout);
    }
}

void ListRun::ListConverters() {
    // Converters are listed but do not count as the suite being present.
    bool heading = false;
    for (const auto& match : Search(bin_, kConverterPattern).names) {
        if (!heading) {
            out_->ConverterHeading();
            heading = true;
        }
        out_->Tool(match);
        ScanVersionMarkers(files_, *out_, bin_.path, match);
    }
}

const std::string& ListRun::ToolMatch(const std::vector<std::string>& matches) const {
    // Of several spellings of one name (or a broken link beside the tool), the one that can
    // be read is the tool.
    for (const auto& match : matches) {
        if (platform::IsRegularFile(bin_.path + match)) {
            return match;
        }
    }
    return matches.front();
}

platform::SearchResult ListRun::Search(SearchedDir& dir, std::string_view pattern) {
    if (pattern.empty()) {
        return {};  // an empty catalogue slot
    }
    platform::SearchResult result = platform::FindMatches(dir.path + std::string(pattern));
    if (result.failed && !dir.failureReported) {
        dir.failureReported = true;
        ReportError(*out_, FailureKind::kDirectorySearch, WithoutFinalSeparator(dir.path));
    }
    return result;
}

RunResult ListRun::Finish() {
    RunResult result;
    result.installDir = InstallDir;
    result.listPath = ListPath;
    result.found = found_;
    result.listElsewhere = elsewhere_;
    if (!ListFile) {
        result.outcome = RunOutcome::kCreateFailed;
    } else if (const bool complete = ListFile->Close(); !complete) {
        // A list cut short must never pass for the whole list.
        ReportError(*out_, FailureKind::kListWrite, ListPath);
        result.outcome = RunOutcome::kWriteFailed;
    } else {
        result.outcome = found_ ? RunOutcome::kFound : RunOutcome::kNothingFound;
    }
    ListFile.reset();
    sink_.Finished(result);
    return result;
}

}  // namespace

RunResult WriteVersionList(std::string_view fieldText, RunSink& sink, platform::FileSystem& files,
                           const ListOptions& options) {
    return ListRun(sink, files, options).WriteVersionList(fieldText);
}

}  // namespace versionlist
