#pragma once

// Keeping the visible floats of the current desktops in the float host, tick
// by tick: what should be hosted, held off while the picture is incomplete
// (a desktop unreadable, no window list, Mission Control, a send in flight),
// the planned moves sent as bridged operations and each confirmed by reading
// the window's Spaces back; what the host does not hold is left in the
// fallback for the plain re-raise. Also taking one window out (forgotten,
// released, full screen, scratchpad, or before a send), the membership
// verdicts that tell whether a window is in, and the dump. Main thread.

#include "Kestrune/FloatingWindows/FloatPollTick.hpp"
#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace kestrune {

class WindowManager;

class FloatHostSync {
public:
    /// Attempts of a release before it gives up.
    static constexpr int releaseAttempts = 3;
    /// Every this many syncs is idle: moves past their fast attempts are retried.
    static constexpr std::int64_t idleEvery = 20;
    /// The raw Space type of a full-screen desktop.
    static constexpr std::int32_t fullScreenSpaceType = 4;

    using Membership = std::pair<std::optional<bool>, std::optional<bool>>;

    explicit FloatHostSync(WindowManager& manager) : manager_(manager) {}

    void sync(FloatPollTick& tick);
    Membership membership(WindowNumber window, SpaceId host, std::optional<SpaceId> home);
    std::optional<bool> holds(WindowNumber window, SpaceId space);
    void release(WindowNumber window);
    bool releaseForSend(WindowNumber window, const SpaceKey& from);
    void pruneSentAway();
    std::pair<std::map<WindowNumber, Pid>, std::optional<Pid>> dialogOwners(const std::set<WindowNumber>& desired,
                                                                          std::optional<WindowNumber> focused);
    /// The reincarnated window keeps its hosting under its new number.
    void rekey(WindowNumber from, WindowNumber to);
    /// The dump's line.
    std::string dumpLine();

private:
    /// The windows of every canvas snoozed until selected.
    std::set<WindowNumber> quietWindows();

    WindowManager& manager_;
};

}  // namespace kestrune
