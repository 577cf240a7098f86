#pragma once

// The on-device language model over the daemon. A response is asked under a
// request number and answered later by an "lm.reply" event on the main lane
// (null when the daemon dropped its reply, and the reply here is dropped
// too); each reply runs on the queue it was asked on.

#include "Platform/LanguageModel/LanguageModel.hpp"
#include "Platform/Remote/RemoteFacades.hpp"

#include <cstdint>
#include <map>
#include <mutex>

namespace kestrune::remote {

class RemoteLanguageModel final : public LanguageModel {
public:
    explicit RemoteLanguageModel(RemoteLink& link) : link_(link) {}
    LMAvailability availability() override;
    void respond(const LMRequest& request, MainQueue& queue, Reply reply) override;

    /// An answer, on the main thread.
    void deliver(const Json& arguments);

private:
    struct Pending {
        MainQueue* queue = nullptr;
        Reply reply;
    };
    RemoteLink& link_;
    std::mutex mutex_;
    std::uint64_t lastRequest_ = 0;
    std::map<std::uint64_t, Pending> pending_;
};

}  // namespace kestrune::remote
