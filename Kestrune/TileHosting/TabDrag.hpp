#pragma once

// The tab-drag hold: while the user drags a tab out of a hosted window (or
// the application moves its own hosted window), that application's visible
// hosted windows stand at their real frames, members of their home desktops
// as well as their containers, behind one screen-update hold, and the held
// canvases are left alone. Two polls finish it: the landing poll confirms
// the Accessibility moves and lets screen updates flow again, the release
// poll ends the hold when the left button goes up. The hold itself is
// `WindowManager::tileHosting.tabDrag`. Main thread.

#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "Kestrune/TileHosting/TabDragHold.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Accessibility/AXElement.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

class WindowManager;

class TabDrag {
public:
    /// Share of a window's area on its display that makes it a drop target whatever covers it.
    static constexpr double minHomeFraction = 0.6;
    static constexpr double landingInterval = 0.015;
    /// Screen updates flow again at the first landing poll after this, landed or not.
    static constexpr double landingDeadline = 0.25;
    static constexpr double releaseInterval = 0.05;
    /// The refresh after release takes up what appeared during the drag.
    static constexpr double releaseRefreshDelay = 0.15;

    explicit TabDrag(WindowManager& manager) : manager_(manager) {}

    /// A read of Space ids the way an optional array prints: "Optional([5, 9])", or "nil".
    static std::string spacesRead(const std::optional<std::vector<SpaceId>>& read);

    void engage(Pid pid, WindowNumber window, std::string_view reason, bool allow, std::optional<Rect> frame);
    void engageOnFocusChange(Pid pid, const AXElement& element);
    bool holdsNativeMove(WindowNumber window, const AXElement& element, const SpaceKey& key);
    bool holdsDisplay(const std::string& displayUUID);
    void addMembership(WindowNumber window, SpaceId hostSpace, SpaceId home);

    // Landing and release (TabDrag+Release).
    void scheduleLandingPoll(double engagedAt, double deadline);
    void pollLanding(double engagedAt, double deadline);
    bool landTarget(WindowNumber window, const TabDragTarget& target);
    void abandonLanding();
    void scheduleReleasePoll();
    void pollRelease();
    void restoreExclusiveMembership(const TabDragHold& hold);

private:
    /// Lets go of the hold's screen-update hold, if it owns one.
    void releaseUpdateHold(TabDragHold& hold);

    WindowManager& manager_;
};

}  // namespace kestrune
