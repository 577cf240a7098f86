#include "Kestrune/SkyLight/WindowServerNotifications.hpp"

#include "Kestrune/SkyLight/WindowMovePayload.hpp"
#include "KestruneRules/Membership/CurrentSpaceChange.hpp"

#include <cassert>
#include <vector>

namespace kestrune {

NotifyProc WindowServerNotifications::currentDesktopNotifyProc() {
    return [weak = weak_from_this(), &mainQueue = mainQueue_](std::uint32_t, std::span<const std::uint8_t> data) {
        if (data.empty()) return;
        // Copied first: the window server owns the bytes only for this call.
        const std::vector<std::uint8_t> bytes(data.begin(), data.end());
        const auto change = CurrentSpaceChange::decode(bytes);
        if (!change) return;
        mainQueue.async([weak, change = *change] {
            if (auto self = weak.lock()) self->deliverCurrentDesktopChange(change.space, change.becameCurrent);
        });
    };
}

NotifyProc WindowServerNotifications::missionControlRecheckNotifyProc() {
    return [weak = weak_from_this(), &mainQueue = mainQueue_](std::uint32_t, std::span<const std::uint8_t>) {
        mainQueue.async([weak] {
            if (auto self = weak.lock()) self->deliverMissionControlRecheck();
        });
    };
}

NotifyProc WindowServerNotifications::windowMoveNotifyProc() {
    return [weak = weak_from_this(), &mainQueue = mainQueue_](std::uint32_t, std::span<const std::uint8_t> data) {
        const auto window = WindowMovePayload::decode(data);
        if (!window) return;
        auto self = weak.lock();
        if (!self) return;
        {
            std::lock_guard lock(self->pendingMutex_);
            // One queued hop per window, however many moves arrive meanwhile.
            if (!self->pendingWindowMoveEvents_.insert(*window).second) return;
        }
        mainQueue.async([weak, window = *window] {
            if (auto self = weak.lock()) self->deliverWindowMove(window);
        });
    };
}

void WindowServerNotifications::deliverCurrentDesktopChange(SpaceId space, bool becameCurrent) {
    assert(mainQueue_.isCurrent());
    if (currentDesktopHandler) currentDesktopHandler(space, becameCurrent);
}

void WindowServerNotifications::deliverMissionControlRecheck() {
    assert(mainQueue_.isCurrent());
    if (missionControlRecheckHandler) missionControlRecheckHandler();
}

void WindowServerNotifications::deliverWindowMove(WindowNumber window) {
    assert(mainQueue_.isCurrent());
    {
        // Taken out before the handler runs, so a move during it queues a new hop.
        std::lock_guard lock(pendingMutex_);
        pendingWindowMoveEvents_.erase(window);
    }
    if (moveHandler && moveWindow == window) moveHandler(window);
}

std::set<WindowNumber> WindowServerNotifications::pendingWindowMoveEvents() const {
    std::lock_guard lock(pendingMutex_);
    return pendingWindowMoveEvents_;
}

}  // namespace kestrune
