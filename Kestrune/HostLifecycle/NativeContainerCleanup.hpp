#pragma once

// Whether a tile host handed to native full screen may be destroyed now: the
// container's record, the primary window's owner and Spaces, and every member
// the window server still counts in the container are read afresh; anything
// that cannot be read answers "ask again later" (none), never yes. The probe
// of the primary's full-screen state is kept per container across attempts
// in `nativeCleanupProbes`. Main thread.

#include "Platform/Host/Identifiers.hpp"

#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kestrune {

class WindowManager;

class NativeContainerCleanup {
public:
    /// The messaging time-out of the "AXFullScreen" read.
    static constexpr double fullScreenReadSeconds = 0.25;

    explicit NativeContainerCleanup(WindowManager& manager) : manager_(manager) {}

    /// True: destroy the container now; false: leave it; none: ask again later.
    std::optional<bool> cleanUpNativeContainers(SpaceId space, const std::string& name);
    /// The verdict for the container's primary window alone.
    std::optional<bool> staleNativeCleanupVerdict(WindowNumber wid, Pid pid, SpaceId space,
                                                  const std::vector<SpaceId>& spaces);
    /// On screen by window; an unreadable answer gives none of them.
    std::map<WindowNumber, bool> onscreenStates(std::span<const WindowNumber> windows);

private:
    /// Whether each Space's type is one the ownership rules know.
    std::vector<std::pair<SpaceId, bool>> typed(const std::vector<SpaceId>& spaces);
    bool membershipKnown(const std::vector<SpaceId>& spaces, std::optional<SpaceId> owned);
    std::optional<SpaceId> firstOfType(const std::vector<SpaceId>& spaces, std::int32_t type);
    /// The window already has a live host of its own on another Space.
    bool hasCurrentNewHost(WindowNumber wid, Pid pid, SpaceId space, const std::vector<SpaceId>& spaces);
    std::optional<bool> readFullScreen(Pid pid, WindowNumber wid);
    void logStale(SpaceId space, WindowNumber wid, const std::string& reason);

    WindowManager& manager_;
};

}  // namespace kestrune
