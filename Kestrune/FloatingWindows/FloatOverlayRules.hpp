#pragma once

// How windows that are not managed floats meet the float host. Transient
// overlays (pop-up menus and other high windows, unmanaged windows of the
// frontmost application, Notification Center and Control Center panels, the
// program's own panels that are not hosted, a focused floating dialog) lie
// over floats in the elevated desktop: the floats they overlap leave it
// while they are there. And while floats are wanted there, the program's own
// panels above the normal layer, up to the help level, go into the float
// host too, with a plan state of their own; one that does not confirm is
// reported once and counts as an overlay until it does. The program's chrome
// (focus rings, stack chrome, the drag cue, the zoom overview's overlay) is
// neither. Main thread.

#include "Kestrune/FloatingWindows/FloatPollTick.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace kestrune {

class WindowManager;

class FloatOverlayRules {
public:
    using Overlay = FloatPollTick::WindowList::Overlay;

    /// Owners whose panels are transient above layer 0 unless they cover a whole display.
    static constexpr const char* notificationCenterOwner = "Notification Center";
    static constexpr const char* controlCenterOwner = "Control Center";
    /// Another process's window above this layer always lies over floats.
    static constexpr std::int64_t highLayer = 100;

    explicit FloatOverlayRules(WindowManager& manager) : manager_(manager) {}

    /// The windows of `windows` that a transient overlay covers; a window
    /// without an entry in `bounds` is never covered, nor is a focused
    /// floating dialog, which covers the others.
    std::set<WindowNumber> transientBlockedWindows(const std::set<WindowNumber>& windows,
                                                   const std::map<WindowNumber, Rect>& bounds,
                                                   const std::vector<Overlay>& overlays,
                                                   std::optional<WindowNumber> focused);
    /// Moves the program's own panels into or out of the float host Space
    /// `space` by their plan; with no float wanted every hosted one leaves.
    void syncFloatHostPanels(const std::vector<Overlay>& overlays, SpaceId space, bool floatsWanted, bool idle);
    /// The program's decoration windows; the zoom overview's overlay only when asked.
    std::set<WindowNumber> chromeWindows(bool withZoomOverlay);

private:
    /// Whether the panel is in `space` by its bridged read; none when the read fails.
    std::optional<bool> panelHosted(WindowNumber panel, SpaceId space);

    WindowManager& manager_;
};

}  // namespace kestrune
