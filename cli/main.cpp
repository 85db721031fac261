// pelkor-list: writes the KOMA-R version list from the command line.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/desk_json.hpp"
#include "cli/desk_modes.hpp"
#include "cli/json_report.hpp"
#include "cli/program.hpp"
#include "cli/terminal_text.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"
#include "platform/message_presenter.hpp"
#include "platform/paths.hpp"
#include "platform/process.hpp"
#include "versionlist/failure.hpp"
#include "versionlist/install_dir.hpp"
#include "versionlist/list_file.hpp"
#include "versionlist/message_sink.hpp"
#include "versionlist/messages.hpp"
#include "versionlist/report.hpp"
#include "versionlist/version_list.hpp"

namespace {

using cli::kProgram;

enum ExitStatus {
    kExitFound = 0,
    kExitNothingFound = 1,
    kExitFailure = 2,
    kExitReadFailures = 3,
};

constexpr std::string_view kUsage =
    "Usage: pelkor-list [--print | --json] [-o FILE] [INSTALL_DIR]\n"
    "Write INSTALL_DIR/version.lis, the version list of the KOMA-R suite installed there.\n"
    "Without INSTALL_DIR the install directory is taken from the suite's settings file\n"
    "rivazivu.ini (section SYSTEM, HOME or PATH), else the current directory is used.\n"
    "When INSTALL_DIR refuses new files (no permission, a read-only file system), the list\n"
    "is written as version.lis into your documents folder instead, and stderr says where.\n"
    "\n"
    "  -o FILE    write the list to FILE instead; -o - writes the list's bytes\n"
    "             (Shift-JIS, CR CR LF line ends) to standard output, no file\n"
    "  --print    also write the list to standard output (UTF-8, LF line ends)\n"
    "  --json     write a JSON report of the run to standard output\n"
    "\n"
    "Support desk: pelkor-list --read FILE [--json]\n"
    "              pelkor-list --compare OLD NEW [--json]\n"
    "              pelkor-list --compare REFERENCES_DIR LIST [--json]\n"
    "  --read FILE     show a received list (any encoding, line ends or mail quoting);\n"
    "                  exit 0 read whole, 3 read with warnings, 2 no list or unreadable\n"
    "  --compare A B   compare two lists, JSON documents or install directories, or a list\n"
    "                  with a folder of reference lists (one per release); exit 0 same,\n"
    "                  1 different, 2 trouble\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Exit status: 0 list written; 1 list written, nothing of the suite found;\n"
    "2 usage error, or the list could not be created or written;\n"
    "3 list written, but some suite file or directory could not be read.\n";

// Messages go to stderr, one line each.
class StderrPresenter final : public platform::MessagePresenter {
public:
    void ShowMessage(std::string_view text) override {
        platform::WriteText(platform::StandardStream::kError, cli::MessageLine(kProgram, text));
    }
};

// The list's bytes on standard output, exactly as the file would hold them.
class StandardOutputList final : public platform::OutputFile {
public:
    bool Write(const char* data, std::size_t count) override {
        return platform::WriteBytes(platform::StandardStream::kOutput,
                                    std::string_view(data, count))
            .Ok();
    }
    bool Close() override { return true; }
};

// What the person reads on stderr about a run: where the list went when the install directory
// refused it (before any other word on how the run ended), then each failure and the
// not-found outcome. It keeps which kinds of failure it told of, for the exit status.
class StderrReport final : public versionlist::RunSink {
public:
    void Failed(const versionlist::Failure& failure) override {
        readFailures_ = readFailures_ || versionlist::IsReadFailure(failure.kind);
        searchFailures_ =
            searchFailures_ || failure.kind == versionlist::FailureKind::kDirectorySearch;
        messages_.Failed(failure);
    }
    void Finished(const versionlist::RunResult& result) override {
        if (result.listElsewhere) {
            platform::WriteText(
                platform::StandardStream::kError,
                cli::MessageLine(kProgram,
                                 versionlist::MessageWithPath(versionlist::messages::kListElsewhere,
                                                              result.listPath)));
        }
        messages_.Finished(result);
    }

    // Some suite file or directory could not be read.
    bool ReadFailures() const { return readFailures_; }
    // bin or gen could not be searched, so the suite may be there though nothing was found.
    bool SearchFailures() const { return searchFailures_; }

private:
    StderrPresenter presenter_;
    versionlist::MessageSink messages_{presenter_};
    bool readFailures_ = false;
    bool searchFailures_ = false;
};

int Usage(std::string_view problem) {
    platform::WriteText(platform::StandardStream::kError, cli::UsageErrorText(problem));
    return kExitFailure;
}

// The list as a reader sees it: read back as text, decoded, one LF per line; on a terminal
// with its control characters shown, not obeyed.
std::string ListForPrinting(const std::string& path) {
    std::string text;
    platform::ReadTextModeFile(platform::SystemFileSystem(), path, text);
    std::string lines = versionlist::ListDisplayText(text);
    if (platform::IsTerminal(platform::StandardStream::kOutput)) {
        lines = cli::EscapeControls(lines);
    }
    return lines;
}

int ExitStatusOf(const versionlist::RunResult& result, const StderrReport& told) {
    switch (result.outcome) {
        case versionlist::RunOutcome::kCreateFailed:
        case versionlist::RunOutcome::kWriteFailed:
            return kExitFailure;
        case versionlist::RunOutcome::kNothingFound:
            // With bin or gen unsearchable the suite may well be there.
            return told.SearchFailures() ? kExitReadFailures : kExitNothingFound;
        case versionlist::RunOutcome::kFound:
            return told.ReadFailures() ? kExitReadFailures : kExitFound;
    }
    return kExitFailure;
}

}  // namespace

int main(int argc, char** argv) {
    platform::PrepareProcess();
    const std::vector<std::string> arguments = platform::ProgramArguments(argc, argv);
    if (cli::IsDeskCommand(arguments)) {
        return cli::DeskMain(arguments);
    }
    bool print = false;
    bool json = false;
    bool optionsDone = false;
    const std::string* installDir = nullptr;
    const std::string* outputFile = nullptr;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view arg = arguments[i];
        if (!optionsDone && arg == "--") {
            optionsDone = true;
        } else if (!optionsDone && arg == "-o") {
            if (i + 1 == arguments.size()) {
                return Usage("option '-o' needs a file");
            }
            if (outputFile != nullptr) {
                return Usage("more than one output file given");
            }
            outputFile = &arguments[++i];
        } else if (!optionsDone && arg == "--help") {
            return platform::WriteText(platform::StandardStream::kOutput, kUsage) ? kExitFound
                                                                                  : kExitFailure;
        } else if (!optionsDone && arg == "--version") {
            const std::string version = cli::ProgramVersionText() + "\n";
            return platform::WriteText(platform::StandardStream::kOutput, version) ? kExitFound
                                                                                   : kExitFailure;
        } else if (!optionsDone && arg == "--print") {
            print = true;
        } else if (!optionsDone && arg == "--json") {
            json = true;
        } else if (!optionsDone && arg.size() > 1 && arg.front() == '-') {
            return Usage("unknown option '" + cli::EscapeControls(arg) + "'");
        } else if (installDir == nullptr) {
            installDir = &arguments[i];
        } else {
            return Usage("more than one install directory given");
        }
    }
    if (print && json) {
        return Usage("--print and --json cannot be combined");
    }
    // An empty argument is most often a variable that was never set; it would otherwise
    // name the root directory.
    if (installDir != nullptr && installDir->empty()) {
        return Usage("the install directory given is empty");
    }
    if (outputFile != nullptr && outputFile->empty()) {
        return Usage("the output file given is empty");
    }
    const bool listToOutput = outputFile != nullptr && *outputFile == "-";
    if (listToOutput && (print || json)) {
        return Usage("-o - cannot be combined with --print or --json");
    }
    const std::string directory =
        installDir != nullptr ? *installDir : versionlist::FindInstallDir();
    // Nothing found to propose (no settings, and a current directory that is gone or cannot
    // be read) would name the root directory as surely as an empty argument.
    if (directory.empty()) {
        return Usage(
            "no install directory given, and none found in rivazivu.ini or as the "
            "current directory");
    }

    StderrReport told;
    // The report is written as the run goes, within bounded memory; it reaches stdout at the
    // end, when the outcome that heads it is known.
    cli::JsonReportWriter report;
    cli::RunSectionsWriter sections;
    versionlist::SinkList sinks =
        json ? versionlist::SinkList{&told, &report, &sections} : versionlist::SinkList{&told};
    versionlist::ListOptions options;
    if (listToOutput) {
        options.listPath = "-";
        options.openList = [](const std::string&) {
            return std::make_unique<StandardOutputList>();
        };
    } else if (outputFile != nullptr) {
        options.listPath = *outputFile;
    } else {
        options.fallbackDir = platform::DocumentsDirectory();
    }
    const versionlist::RunResult result =
        versionlist::WriteVersionList(directory, sinks, platform::SystemFileSystem(), options);

    const bool listWritten = result.outcome == versionlist::RunOutcome::kFound ||
                             result.outcome == versionlist::RunOutcome::kNothingFound;
    bool outputOk = true;
    int outputError = 0;  // why a write to standard output failed
    const auto toOutput = [&](std::string_view piece) {
        const platform::WriteStatus status =
            platform::WriteText(platform::StandardStream::kOutput, piece);
        outputError = status.error;
        return status.Ok();
    };
    if (json) {
        // Not the whole report could be kept (no room for its scratch file): none of it is
        // printed, rather than a part that passes for the whole.
        outputOk =
            report.Finish() && sections.Finish() &&
            report.WriteTo(toOutput, [&sections](const cli::JsonReportWriter::Writer& write) {
                return sections.WriteMembers(write);
            });
        if (report.Failed() || sections.Failed()) {
            const int error = report.Failed() ? report.Error() : sections.Error();
            platform::WriteText(platform::StandardStream::kError,
                                std::string(kProgram) + ": cannot keep the JSON report: " +
                                    std::strerror(error) + "\n");
            return kExitFailure;
        }
    } else if (print && listWritten) {
        outputOk = toOutput(ListForPrinting(result.listPath));
    }
    if (!outputOk) {
        platform::WriteText(platform::StandardStream::kError,
                            std::string(kProgram) + ": cannot write to standard output: " +
                                std::strerror(outputError) + "\n");
        return kExitFailure;
    }
    return ExitStatusOf(result, told);
}
