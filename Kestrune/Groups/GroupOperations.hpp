#pragma once

// Window groups on the manager's side: locking the selected columns as a
// group, taking one window out, ungrouping and splitting, the state of the
// window menu's group items, and the group queries the minimap and the
// switcher draw from. Membership lives in `Canvas::groupOf`; the rules are
// WindowGroups'. Each change refreshes the window state memory records and
// calls `onGroupsChanged`. Main thread only.

#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/Groups/WindowGroupMenuState.hpp"
#include "KestruneRules/Groups/WindowGroups.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <map>
#include <memory>
#include <optional>
#include <set>

namespace kestrune {

class WindowManager;

class GroupOperations {
public:
    using MemberMap = std::map<WindowNumber, WindowGroups::Member>;

    explicit GroupOperations(WindowManager& manager) : manager_(manager) {}

    WindowGroupMenuState menuState(WindowNumber window);
    WindowGroups::Formation formation(const std::set<WindowNumber>& windows, const Canvas& canvas) const;
    /// `windows` absent: the canvas's selection. True when a group was formed or joined.
    bool lock(const std::shared_ptr<Canvas>& canvas, const DisplayInfo& display,
              const std::optional<std::set<WindowNumber>>& windows);
    bool remove(Canvas& canvas, const DisplayInfo& display, WindowNumber window);
    bool ungroup(Canvas& canvas, const DisplayInfo& display, WindowNumber window);
    /// Splits the boundary's group in two; every refusal is silent.
    bool split(const WindowGroups::Boundary& boundary);

    /// Each live member's group, column head and the next column's head in its lane.
    static MemberMap memberMap(const Canvas& canvas);
    std::optional<WindowGroups::Location> location(WindowNumber window);
    /// Where a window of `canvas` is: its Desktop and, with strips on, its strip.
    static WindowGroups::Location location(const Canvas& canvas, WindowNumber window);
    /// Every canvas's member map, in canvas key order; a later canvas wins a window listed twice.
    MemberMap presentation() const;
    /// On a canvas its entry there; on none, the group remembered for it in the last three days.
    std::optional<GroupID> windowGroup(WindowNumber window);

private:
    bool showsDesktop(const Canvas& canvas, const DisplayInfo& display) const;
    GroupID newGroupID() const;

    WindowManager& manager_;
};

}  // namespace kestrune
