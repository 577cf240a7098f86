#pragma once

// The release of a tile host: its window handed back from the container to
// a normal desktop (its home, or one the caller names) at a frame on that
// desktop's display, taken out of the container and the removal read back
// from the window server. The container stays registered, hidden and empty;
// only a host handed to native full screen whose companions could not be
// confirmed is cleaned up here. Main thread.

#include "Kestrune/TileHosting/TileHost.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"

#include <functional>
#include <optional>
#include <vector>

namespace kestrune {

class WindowManager;

class TileHostRelease {
public:
    static constexpr double fullScreenReadSeconds = 0.25;
    /// An expected frame matches within this on each edge and extent.
    static constexpr double frameTolerance = 1;
    static constexpr double lenientHomeFraction = 0.6;

    explicit TileHostRelease(WindowManager& manager) : manager_(manager) {}

    /// True when the window no longer depends on a host (released and
    /// verified, or it had none); false when it stays in its container.
    bool releaseTileHost(WindowNumber window, std::optional<Rect> expectedFrame, bool lenientHome,
                         SpaceId destination, bool resolveHome, const std::function<void(WindowNumber)>& completion);

private:
    bool release(TileHost& host, std::optional<Rect> expectedFrame, bool lenientHome, SpaceId destination,
                 bool resolveHome, const std::function<void(WindowNumber)>& completion);
    /// "AXFullScreen" under the short time-out; none when unreadable.
    std::optional<bool> readFullScreen(const AXElement& element);
    /// The element still names the window.
    bool elementNames(const AXElement& element, WindowNumber window);
    bool anyFullScreen(const std::vector<SpaceId>& spaces);
    /// Marks the host for native clean-up, forgets its glide and hides its container.
    bool handOff(TileHost& host);
    void writeBack(const TileHost& host);

    WindowManager& manager_;
};

}  // namespace kestrune
