#pragma once

// The keyboard's send commands: the focused tile to the previous, next or a
// numbered desktop, followed there when asked. They prepare the window as a
// drag's send does but never take it off its canvas themselves: the next
// reconcile pass does.

#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/ManagedWindow/ManagedWindow.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "Kestrune/WindowSending/DesktopSwitch.hpp"

#include <cstdint>
#include <string>

namespace kestrune {

class SendCommands {
public:
    explicit SendCommands(WindowManager& manager) : manager_(manager) {}

    /// Step -1 previous, +1 next; no wrap at the ends.
    bool toNeighbour(std::int64_t step, bool follow);
    bool toNumber(std::int64_t n, bool follow);
    bool sendFocusedToSpace(Canvas& canvas, const DisplayInfo& source, ManagedWindow& window, bool follow,
                            SpaceId space, const DisplayInfo& target, DesktopSwitch forward, const std::string& label);

private:
    bool toNeighbourOf(const WindowManager::CommandTarget& target, std::int64_t step, bool follow);
    bool toNumberOf(const WindowManager::CommandTarget& target, std::int64_t n, bool follow);
    bool handBackFocusIfRefused(const WindowManager::CommandTarget& target, bool sent);
    void crossDisplayRefused(const std::string& label, WindowNumber window);

    WindowManager& manager_;
};

}  // namespace kestrune
