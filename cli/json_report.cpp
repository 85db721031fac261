// JSON rendering of a run's report.
#include "cli/json_report.hpp"

#include <algorithm>
#include <cerrno>  // EIO
#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/cp932.hpp"
#include "platform/scratch_file.hpp"
#include "platform/utf8.hpp"
#include "versionlist/catalogue.hpp"

namespace cli {
namespace {

// A JSON string literal of UTF-8 text.
void AppendString(std::string& out, std::string_view utf8) {
    out.push_back('"');
    for (char c : utf8) {
        switch (c) {
            case '"':
                out.append("\\\"");
                break;
            case '\\':
                out.append("\\\\");
                break;
            case '\n':
                out.append("\\n");
                break;
            case '\r':
                out.append("\\r");
                break;
            case '\t':
                out.append("\\t");
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
                    out.append(escape);
                } else {
                    out.push_back(c);
                }
        }
    }
    out.push_back('"');
}

// File names may not be valid UTF-8, so they are sanitized before being quoted.
void AppendName(std::string& out, std::string_view fileName) {
    AppendString(out, platform::SanitizeUtf8(fileName));
}

// Texts from the suite are Shift-JIS and are converted before being quoted.
void AppendSuiteText(std::string& out, std::string_view cp932) {
    AppendString(out, platform::Cp932ToUtf8(cp932));
}

// Any value outside the four enumerators is named "unknown".
const char* OutcomeName(versionlist::RunOutcome outcome) {
    switch (outcome) {
        case versionlist::RunOutcome::kCreateFailed:
            return "create-failed";
        case versionlist::RunOutcome::kWriteFailed:
            return "write-failed";
        case versionlist::RunOutcome::kNothingFound:
            return "nothing-found";
        case versionlist::RunOutcome::kFound:
            return "found";
    }
    return "unknown";
}

std::string StringLiteral(std::string_view utf8) {
    std::string out;
    AppendString(out, utf8);
    return out;
}

std::string NameLiteral(std::string_view fileName) {
    std::string out;
    AppendName(out, fileName);
    return out;
}

std::string SuiteTextLiteral(std::string_view cp932) {
    std::string out;
    AppendSuiteText(out, cp932);
    return out;
}

// Scratch files are read back in pieces of this size.
constexpr std::size_t kCopyPiece = 64 * 1024;

}  // namespace

// The scratch file exists only once the spool has spilled.
Spool::~Spool() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

// Bytes build up in memory until the buffer reaches the limit, then all of it moves to the scratch
// file. With a limit of 1 MiB, memory holds at most one append beyond that size.
void Spool::Append(std::string_view bytes) {
    memory_.append(bytes);
    if (memory_.size() >= memoryLimit_) {
        MoveToFile();
    }
}

// Only the first failure is kept. An error number of 0 is stored as EIO, so Error() is never 0
// once the spool has failed.
void Spool::Fail(int error) {
    if (!failed_) {
        failed_ = true;
        error_ = error != 0 ? error : EIO;
    }
}

// After a failure the bytes are dropped, so memory stays bounded even though they can no longer be
// kept. The scratch file is opened on the first spill.
void Spool::MoveToFile() {
    if (failed_) {
        memory_.clear();
        return;
    }
    if (file_ == nullptr) {
        const platform::ScratchFile scratch = platform::OpenScratchFile();
        file_ = scratch.file;
        if (file_ == nullptr) {
            Fail(scratch.error);
            memory_.clear();
            return;
        }
    }
    if (const int error = platform::WriteScratch(file_, memory_); error != 0) {
        Fail(error);
    }
    // stored_ is how many bytes CopyTo must read back from the file.
    stored_ += static_cast<std::int64_t>(memory_.size());
    memory_.clear();
}

// Other's content is copied and other is left unchanged; the caller clears it. A failure in other
// makes this spool fail too, with other's error.
void Spool::Append(Spool& other) {
    other.CopyTo([&](std::string_view piece) {
        Append(piece);
        return true;
    });
    if (other.failed_ && !failed_) {
        failed_ = true;
        error_ = other.error_;
    }
}

// The file holds the earlier bytes and memory the later ones, so the file is replayed first and
// memory last. A failed spool writes nothing and returns false.
bool Spool::CopyTo(const std::function<bool(std::string_view)>& write) {
    if (failed_) {
        return false;
    }
    if (stored_ > 0) {
        if (const int error = platform::RewindScratch(file_); error != 0) {
            Fail(error);
            return false;
        }
        std::string piece;
        std::vector<char> buffer(kCopyPiece);
        std::int64_t left = stored_;
        while (left > 0) {
            const std::size_t want =
                static_cast<std::size_t>(std::min<std::int64_t>(left, kCopyPiece));
            const platform::ScratchRead read = platform::ReadScratch(file_, buffer.data(), want);
            const std::size_t got = read.count;
            if (got == 0) {
                Fail(read.error);
                return false;
            }
            left -= static_cast<std::int64_t>(got);
            piece.append(buffer.data(), got);
            // Up to and including the last ASCII byte; the rest goes with the next piece.
            std::size_t cut = piece.size();
            while (cut > 0 && static_cast<unsigned char>(piece[cut - 1]) >= 0x80) {
                --cut;
            }
            if (cut > 0) {
                if (!write(std::string_view(piece).substr(0, cut))) {
                    return false;
                }
                piece.erase(0, cut);
            }
        }
        // The held-back bytes and the memory are written together in one final call.
        if (!piece.empty() || !memory_.empty()) {
            piece += memory_;
            return write(piece);
        }
        return true;
    }
    // An empty spool that never spilled returns true without calling write.
    return memory_.empty() || write(memory_);
}

// Rewinding lets the scratch file be reused from its start; with stored_ at 0, older bytes past
// the new writes are never read back. A failure is not cleared.
void Spool::Clear() {
    memory_.clear();
    if (file_ != nullptr) {
        std::rewind(file_);
    }
    stored_ = 0;
}

JsonReportWriter::JsonReportWriter(std::size_t memoryLimit)
    : body_(memoryLimit), markers_(memoryLimit), failures_(memoryLimit) {}

// The current tool and definition are held back until the next event, so MarkUnreadable and
// DefinitionLine can still change them before they are written. The counters decide where commas
// go.
void JsonReportWriter::FlushPending() {
    if (tool_) {
        body_.Append(tools_++ == 0 ? "{" : ",{");
        body_.Append("\"file\":" + NameLiteral(tool_->file) +
                     ",\"readable\":" + (tool_->readable ? "true" : "false") + ",\"markers\":[");
        body_.Append(markers_);
        body_.Append("]}");
        markers_.Clear();
        markerCount_ = 0;
        tool_.reset();
    }
    if (definition_) {
        const auto& d = *definition_;
        body_.Append(definitions_++ == 0 ? "{" : ",{");
        body_.Append(
            "\"file\":" + NameLiteral(d.file) + ",\"readable\":" + (d.readable ? "true" : "false") +
            ",\"name\":" + SuiteTextLiteral(d.name.substr(0, d.name.find('\0'))) +
            ",\"version\":" + SuiteTextLiteral(d.version.substr(0, d.version.find('\0'))) + "}");
        definition_.reset();
    }
}

// A category that never reached a definition is still closed with an empty "definitions" array.
void JsonReportWriter::CloseCategory() {
    if (categoryOpen_) {
        body_.Append(inDefinitions_ ? "]}" : "],\"definitions\":[]}");
        categoryOpen_ = false;
    }
}

// Runs only once. It closes the categories array and opens "converters" inside body; the "]" that
// WriteTo writes after body closes that array.
void JsonReportWriter::CloseCategories() {
    if (!inConverters_) {
        CloseCategory();
        body_.Append("],\"converters\":[");
        inConverters_ = true;
        tools_ = 0;
    }
}

// The category must be a valid index into ToolCatalogue, since its display name is read from
// there.
void JsonReportWriter::ProductHeading(std::size_t category) {
    FlushPending();
    CloseCategory();
    body_.Append(categories_++ == 0 ? "{" : ",{");
    body_.Append("\"index\":" + std::to_string(category) + ",\"name\":" +
                 StringLiteral(versionlist::ToolCatalogue[category].DisplayName) + ",\"tools\":[");
    categoryOpen_ = true;
    inDefinitions_ = false;
    tools_ = 0;
    current_ = Current::kNone;
}

void JsonReportWriter::ConverterHeading() {
    FlushPending();
    CloseCategories();
    current_ = Current::kNone;
}

void JsonReportWriter::Tool(std::string_view file) {
    FlushPending();
    tool_ = PendingTool{std::string(file), true};
    current_ = Current::kTool;
}

// Markers that arrive while no tool is pending, for example after a Definition, are dropped.
void JsonReportWriter::MarkerLine(std::string_view marker) {
    if (tool_) {
        markers_.Append((markerCount_++ == 0 ? "" : ",") + SuiteTextLiteral(marker));
    }
}

// The first definition of a category closes its tools array and opens its definitions.
void JsonReportWriter::Definition(std::string_view file) {
    FlushPending();
    if (!inDefinitions_) {
        body_.Append("],\"definitions\":[");
        inDefinitions_ = true;
        definitions_ = 0;
    }
    definition_ = PendingDefinition{std::string(file), {}, {}, true};
    current_ = Current::kDefinition;
}

// The file argument is ignored; Definition already recorded it.
void JsonReportWriter::DefinitionLine(std::string_view, std::string_view version,
                                      std::string_view name) {
    if (definition_) {
        definition_->version = version;
        definition_->name = name;
    }
}

// Failure messages go through NameLiteral, so they are sanitized as UTF-8, not converted from
// Shift-JIS.
void JsonReportWriter::AddFailureText(const versionlist::Failure& failure) {
    failures_.Append((failureCount_++ == 0 ? "" : ",") +
                     NameLiteral(versionlist::MessageText(failure)));
}

void JsonReportWriter::MarkUnreadable(bool definition) {
    if (definition && definition_) {
        definition_->readable = false;
    } else if (!definition && tool_) {
        tool_->readable = false;
    }
}

// A failure is always listed, but it marks something unreadable only when its kind matches the
// item being read; a scan failure during a definition leaves that definition readable.
void JsonReportWriter::Failed(const versionlist::Failure& failure) {
    AddFailureText(failure);
    switch (failure.kind) {
        case versionlist::FailureKind::kScanOpen:
        case versionlist::FailureKind::kScanRead:
            if (current_ == Current::kTool) {
                MarkUnreadable(false);
            }
            break;
        case versionlist::FailureKind::kDefinitionOpen:
        case versionlist::FailureKind::kDefinitionSeek:
        case versionlist::FailureKind::kDefinitionRead:
            if (current_ == Current::kDefinition) {
                MarkUnreadable(true);
            }
            break;
        default:
            break;
    }
}

void JsonReportWriter::Finished(const versionlist::RunResult& result) {
    result_ = result;
}

bool JsonReportWriter::UsedScratchFiles() const {
    return body_.UsesScratchFile() || markers_.UsesScratchFile() || failures_.UsesScratchFile();
}

bool JsonReportWriter::Failed() const {
    return body_.Failed() || markers_.Failed() || failures_.Failed();
}

// Reports the first failed spool in the order body, markers, failures.
int JsonReportWriter::Error() const {
    for (const Spool* spool : {&body_, &markers_, &failures_}) {
        if (spool->Failed()) {
            return spool->Error();
        }
    }
    return 0;
}

// A second call appends nothing: nothing is pending, and the categories are already closed.
bool JsonReportWriter::Finish() {
    FlushPending();
    CloseCategories();
    return !Failed();
}

// Stops at the first write that returns false. A run with no events gives
// "categories":[],"converters":[],"failures":[], because CloseCategories still adds the separating
// brackets.
bool JsonReportWriter::WriteTo(const Writer& write,
                               const std::function<bool(const Writer&)>& moreMembers) {
    if (!Finish()) {
        return false;
    }
    const std::string head = "{\"installDir\":" + NameLiteral(result_.installDir) +
                             ",\"listPath\":" + NameLiteral(result_.listPath) + ",\"outcome\":\"" +
                             OutcomeName(result_.outcome) +
                             "\",\"found\":" + (result_.found ? "true" : "false") +
                             ",\"categories\":[";
    return write(head) && body_.CopyTo(write) && write("],\"failures\":[") &&
           failures_.CopyTo(write) && write("]") && (!moreMembers || moreMembers(write)) &&
           write("}\n");
}

// The collected report is replayed event by event into one writer, and its output is gathered into
// a string.
std::string JsonReport(const versionlist::RunReport& report) {
    // The collected run told again, event by event, to the one renderer.
    JsonReportWriter writer;
    for (const auto& category : report.categories) {
        writer.ProductHeading(category.index);
        for (const auto& tool : category.tools) {
            writer.Tool(tool.file);
            for (const auto& marker : tool.markers) {
                writer.MarkerLine(marker);
            }
            if (!tool.readable) {
                writer.MarkUnreadable(false);
            }
        }
        for (const auto& definition : category.definitions) {
            writer.Definition(definition.file);
            writer.DefinitionLine(definition.file, definition.version, definition.name);
            if (!definition.readable) {
                writer.MarkUnreadable(true);
            }
        }
    }
    // Closing the categories here puts the converters in their own array, even when the report had
    // no categories.
    writer.FlushPending();
    writer.CloseCategories();
    for (const auto& tool : report.converters) {
        writer.Tool(tool.file);
        for (const auto& marker : tool.markers) {
            writer.MarkerLine(marker);
        }
        if (!tool.readable) {
            writer.MarkUnreadable(false);
        }
    }
    // Failures are only listed; the readable flags were already taken from the report.
    for (const auto& failure : report.failures) {
        writer.AddFailureText(failure);
    }
    writer.Finished(report.result);
    std::string out;
    writer.WriteTo([&](std::string_view piece) {
        out.append(piece);
        return true;
    });
    return out;
}

}  // namespace cli
