#pragma once

// A chord-dragged window dropped onto another window's column: the cue that
// shows where it would go while the drag runs, and the drop itself, stacking
// it there or placing it beside the column when the windows cannot fit.
// Main thread.

#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/DragSessions/ChordDragState.hpp"
#include "Kestrune/TileHosting/TileHost.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Strip/ChordDropZone.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kestrune {

class Canvas;
class WindowManager;

class StackDrop {
public:
    explicit StackDrop(WindowManager& manager) : manager_(manager) {}

    /// Titles in the cue's labels are cut to this many characters.
    static constexpr std::size_t labelTitleLength = 40;
    static constexpr std::string_view splitNote = "Placed beside the column because these windows cannot fit";

    /// The cue for a target the tracking has already found droppable.
    void showDropCue(const ChordDropZone::Outcome& aim, const TileHost& host, const Canvas& canvas,
                     const DisplayInfo& display);
    /// False: the drop did not happen and the plain drop follows.
    bool perform(const ChordDragState& state, WindowNumber target, bool above, Canvas& canvas,
                 const DisplayInfo& display);

    /// The first `length` characters of a title.
    static std::string labelTitle(std::string_view title);

private:
    void hide();
    /// Where the window would stand and what the cue says; none hides the cue.
    std::optional<std::pair<Rect, std::string>> stackCue(const ChordDragState& drag, const ChordDropZone::Stack& stack,
                                                         const Canvas& canvas, const DisplayInfo& display);
    std::optional<std::pair<Rect, std::string>> stripCue(const ChordDragState& drag, const ChordDropZone::Strip& strip,
                                                         const Canvas& canvas, const DisplayInfo& display);

    WindowManager& manager_;
};

}  // namespace kestrune
