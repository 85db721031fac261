// The run's messages, as the person reads them.
#include "versionlist/message_sink.hpp"
#include "versionlist/messages.hpp"

namespace versionlist {

void MessageSink::Failed(const Failure& failure) {
    presenter_.ShowMessage(MessageText(failure));
}

void MessageSink::Finished(const RunResult& result) {
    if (result.outcome == RunOutcome::kNothingFound) {
        presenter_.ShowMessage(messages::kNothingFound);
    }
}

}  // namespace versionlist
