#pragma once

// The panel of every floating overlay: never key and never main (the World
// has no main panels), so showing, moving or hiding it never takes focus
// from the user's application. `HUDPanel(contentRect:)` makes it with the
// standard settings, not ordered in; the two placements only move its
// origin. Main thread.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Panels/Panels.hpp"
#include "Platform/Workspace/Screen.hpp"

namespace kestrune {

class HUDPanel {
public:
    /// Non-activating style (128), buffered, not deferred; floating level 3;
    /// clear, not opaque; shadow; a floating panel that becomes key only if
    /// needed, stays on deactivate, is not movable by its background; on every
    /// Space, stationary, out of the cycle, beside full-screen windows (337);
    /// the dark appearance.
    static PanelOptions standardOptions(Rect contentRect);
    static constexpr std::int32_t floatingLevel = 3;
    static constexpr std::uint32_t standardCollection = 337;
    static constexpr const char* darkAppearance = "NSAppearanceNameDarkAqua";

    HUDPanel(Panels& panels, Rect contentRect);
    /// With the standard options changed where a panel needs other settings.
    HUDPanel(Panels& panels, const PanelOptions& options);
    ~HUDPanel();
    HUDPanel(const HUDPanel&) = delete;
    HUDPanel& operator=(const HUDPanel&) = delete;

    PanelId id() const { return id_; }
    Panels& panels() const { return panels_; }

    /// The origin that puts a w × h panel at the top centre of a visible
    /// frame (bottom-left), `inset` below its top, kept inside it; where it
    /// does not fit, its left or bottom edge lies on the frame's.
    static Point topCenterOrigin(const Rect& visible, Size size, double inset);
    /// The same at the bottom centre, `inset` above its bottom.
    static Point bottomCenterOrigin(const Rect& visible, Size size, double inset);

    void placeTopCenter(const Screen& screen, double inset);
    void placeBottomCenter(const Screen& screen, double inset);

private:
    Panels& panels_;
    PanelId id_ = 0;
};

}  // namespace kestrune
