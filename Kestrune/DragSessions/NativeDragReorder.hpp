#pragma once

// A tiled window dragged by its own title bar: the press marked as a drag
// once it travels, the cue over another display, the strip reordered live
// once the window's centre has left its place, and its group's other members
// carried along. Also the record of a floating window dragged onto another
// display. Main thread.

#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <optional>

namespace kestrune {

class Canvas;
class ManagedWindow;
class WindowManager;

class NativeDragReorder {
public:
    explicit NativeDragReorder(WindowManager& manager) : manager_(manager) {}

    /// The centre must travel more than this along the main axis before the
    /// strip first reorders.
    static constexpr double reorderThreshold = 60;
    /// A press counts as a drag once the pointer is farther than this from it.
    static constexpr double pressTravel = 3;
    static constexpr double settleDelay = 0.1;
    /// The departure note is shown at most once in this many seconds.
    static constexpr double departureNoteInterval = 2;
    static constexpr const char* departureNote = "A window moved away and left its group.";

    void step(ManagedWindow& window, Canvas& canvas, const DisplayInfo& display, const Rect& frame);
    void migrateFloat(ManagedWindow& window, Canvas& canvas, const Rect& frame);

private:
    void settleLater(const Canvas& canvas, std::optional<WindowNumber> window);

    WindowManager& manager_;
};

}  // namespace kestrune
