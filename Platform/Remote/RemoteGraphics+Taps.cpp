#include "Platform/Remote/Codec+Windows.hpp"
#include "Platform/Remote/RemoteConnection.hpp"
#include "Platform/Remote/RemoteFacades.hpp"
#include "Platform/Threads/RunLoop.hpp"

namespace kestrune::remote {

std::optional<TapId> RemoteGraphics::createTap(EventTapLocation location, EventTapPlacement placement,
                                               EventTapOptions options, std::uint64_t mask, TapCallback callback,
                                               MainQueue& loop) {
    // An event that reaches the tap before this returns passes unseen: the
    // reader thread must not wait for a lock held across a call.
    auto tap = link_.call(std::optional<TapId>{}, "cg.createTap", location, placement, options, mask);
    if (tap) {
        std::lock_guard lock(tapsMutex_);
        taps_[tap->value] = TapEntry{std::move(callback), &loop, options == EventTapOptions::listenOnly};
    }
    return tap;
}

void RemoteGraphics::enableTap(TapId tap, bool enabled) { link_.call(nullptr, "cg.enableTap", tap, enabled); }

bool RemoteGraphics::isTapEnabled(TapId tap) { return link_.call(false, "cg.isTapEnabled", tap); }

void RemoteGraphics::releaseTap(TapId tap) {
    {
        std::lock_guard lock(tapsMutex_);
        taps_.erase(tap.value);
    }
    link_.call(nullptr, "cg.releaseTap", tap);
}

void RemoteGraphics::tapEvent(const Json& message) {
    const Json id = message.value("id", Json());
    const auto tap = decode<TapId>(message.value("tap", Json()));
    const auto type = decode<std::uint32_t>(message.value("type", Json()));
    const auto event = decode<Event>(message.value("ev", Json()));
    TapEntry entry;
    {
        std::lock_guard lock(tapsMutex_);
        auto found = taps_.find(tap.value);
        if (found == taps_.end()) {
            // A tap released meanwhile lets the event pass.
            if (!id.is_null()) link_.connection->tapReply(id, encode(event));
            return;
        }
        entry = found->second;
    }
    entry.loop->async([connection = link_.connection, entry, id, type, event] {
        auto answer = entry.callback(type, event);
        if (id.is_null()) return;  // listen-only, or a notice: no answer is awaited
        connection->tapReply(id, answer ? std::optional<Json>(encode(*answer)) : std::nullopt);
    });
}

}  // namespace kestrune::remote
