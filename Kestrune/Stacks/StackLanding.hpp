#pragma once

// Where focus lands when it crosses into a lane whose remembered window is a
// stack child, the cross length a stack column has, and the stack height and
// scroll requests, which are not offered yet and only leave a note. Main
// thread only.

#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "KestruneRules/Stack/StackID.hpp"
#include "KestruneRules/Strip/WindowSizePresetCycler.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <optional>
#include <string>

namespace kestrune {

class WindowManager;

class StackLanding {
public:
    static constexpr const char* heightControlsNote = "Coming soon: stack height controls";
    static constexpr const char* scrollingNote = "Coming soon: stack scrolling";

    explicit StackLanding(WindowManager& manager) : manager_(manager) {}

    /// The child to focus for the remembered `window`: itself, or the shown
    /// child nearest it when it is scrolled out; the landing child becomes
    /// the stack's revealed one.
    WindowNumber laneCrossingLanding(WindowNumber window, Canvas& canvas, const DisplayInfo& display);
    /// The band of the stack's lane while several lanes are laid out, else
    /// the visible frame across the strip less both outer gaps (at least 1).
    std::optional<double> stackColumnCross(const StackID& stack, const Canvas& canvas,
                                           const DisplayInfo& display) const;
    /// The strip a stack column's cross extent comes from: its first member's,
    /// with more than one strip; none: the display's.
    static std::optional<LaneID> crossLane(const Canvas& canvas, const Canvas::WindowList& members);
    /// A stack column's cross extent in its strip's band, else across the display.
    double columnCross(const std::optional<Rect>& band, const DisplayInfo& display) const;
    bool cycleStackHeightPreset(WindowSizePresetCycler::Direction direction);
    bool toggleStackFullHeight();
    /// The amount is not used yet: a stack of the display's current canvas only gets the note.
    void scrollStack(const StackID& stack, const std::string& displayUUID);

private:
    /// Whether the focused tiled window is stacked; otherwise the note says why.
    bool hasStackTarget();

    WindowManager& manager_;
};

}  // namespace kestrune
