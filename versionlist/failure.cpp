// The run's message texts.
#include "versionlist/failure.hpp"

#include "versionlist/messages.hpp"

namespace versionlist {

// Only the two list failures concern writing. Every other kind, a failed directory search
// included, counts as a failure of reading the suite.
bool IsReadFailure(FailureKind kind) {
    return kind != FailureKind::kListCreate && kind != FailureKind::kListWrite;
}

std::string_view MessageFormat(FailureKind kind) {
    // Opening a tool and searching a directory share one message.
    switch (kind) {
        case FailureKind::kScanOpen:
        case FailureKind::kDirectorySearch:
            return messages::kToolOpenError;
        case FailureKind::kScanRead:
            return messages::kToolReadError;
        case FailureKind::kDefinitionOpen:
            return messages::kDefinitionOpenError;
        case FailureKind::kDefinitionSeek:
            return messages::kDefinitionSeekError;
        case FailureKind::kDefinitionRead:
            return messages::kDefinitionReadError;
        case FailureKind::kListCreate:
            return messages::kListCreateError;
        case FailureKind::kListWrite:
            return messages::kListWriteError;
    }
    // Reached only for a value outside the enumerators, and still gives a format with one "%s" for
    // the path.
    return "[%s]\n";
}

std::string MessageText(const Failure& failure) {
    return MessageWithPath(MessageFormat(failure.kind), failure.path);
}

// Only the first "%s" is replaced, and a "%s" inside path is not scanned again. A format without
// one comes back unchanged.
std::string MessageWithPath(std::string_view format, std::string_view path) {
    std::string text(format);
    if (const auto at = text.find("%s"); at != std::string::npos) {
        text.replace(at, 2, path);
    }
    return text;
}

}  // namespace versionlist
