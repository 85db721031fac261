// The run's failures and its not-found outcome shown to a person, one message each.
#pragma once

#include "platform/message_presenter.hpp"
#include "versionlist/run_sink.hpp"

namespace versionlist {

// Shows each failure and the not-found outcome of a run through a presenter, as the person
// reads them.
class MessageSink final : public RunSink {
public:
    explicit MessageSink(platform::MessagePresenter& presenter) : presenter_(presenter) {}
    void Failed(const Failure& failure) override;
    void Finished(const RunResult& result) override;

private:
    platform::MessagePresenter& presenter_;
};

}  // namespace versionlist
