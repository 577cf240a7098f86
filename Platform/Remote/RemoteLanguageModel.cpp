/*
 * Parks each reply in pending_ under a fresh number until the daemon's event brings that number
 * back. respond() and deliver() both take the entry out under mutex_ before they use it, so a
 * reply runs at most once, whichever comes first.
 */
#include "Platform/Remote/RemoteLanguageModel.hpp"

#include "Platform/Remote/Codec+LanguageModel.hpp"

namespace kestrune::remote {

LMAvailability RemoteLanguageModel::availability() {
    return link_.call(LMAvailability{false, "modelNotReady"}, "lm.availability");
}

void RemoteLanguageModel::respond(const LMRequest& request, MainQueue& queue, Reply reply) {
    std::uint64_t number = 0;
    {
        // Stored before the call, because the answer may reach the main thread before link_.call
        // returns on this one.
        std::lock_guard lock(mutex_);
        number = ++lastRequest_;
        pending_[number] = Pending{&queue, std::move(reply)};
    }
    if (link_.call(false, "lm.respond", number, request)) return;
    // The daemon is gone: the answer is an error, later, as any answer.
    Pending taken;
    {
        std::lock_guard lock(mutex_);
        const auto found = pending_.find(number);
        // deliver() has already taken this request, so there is no error to report.
        if (found == pending_.end()) return;
        taken = std::move(found->second);
        pending_.erase(found);
    }
    queue.async([reply = std::move(taken.reply)] {
        reply(LMError{"assetsUnavailable", "The simulated Mac is unavailable"});
    });
}

void RemoteLanguageModel::deliver(const Json& arguments) {
    const auto number = decode<std::uint64_t>(element(arguments, 0, 2));
    Pending taken;
    {
        std::lock_guard lock(mutex_);
        const auto found = pending_.find(number);
        if (found == pending_.end()) return;
        taken = std::move(found->second);
        pending_.erase(found);
    }
    // The entry is already erased, so the reply is destroyed uncalled.
    if (arguments[1].is_null()) return;
    auto answer = Codec<Result<std::string, LMError>>::decode(arguments[1]);
    // deliver() runs on the main queue, so a reply meant for it needs no second hop.
    if (taken.queue == link_.mainQueue) return taken.reply(std::move(answer));
    taken.queue->async([reply = std::move(taken.reply), answer = std::move(answer)]() mutable {
        reply(std::move(answer));
    });
}

}  // namespace kestrune::remote
