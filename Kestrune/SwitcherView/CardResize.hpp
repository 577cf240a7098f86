#pragma once

// The card's invisible resize handles: a strip along each edge and a square
// in each corner, laid over the card. Dragging one resizes the card live and
// symmetrically about its centre (the card grows on both sides by the
// distance the pointer moves); the end of the drag writes the size to the
// settings. Their drag state lives in the root across rebuilds. Main thread.

#include "Kestrune/Switcher/SwitcherModel.hpp"
#include "Kestrune/Views/ViewNode.hpp"
#include "Platform/Graphics/InputEvents.hpp"

#include <array>
#include <functional>

namespace kestrune {

/// What a handle keeps between the changes of one drag.
struct CardResizeDrag {
    bool dragging = false;
    /// The card's size when the drag began; kept until the next drag's first change.
    double startW = 0;
    double startH = 0;
};

/// Makes a cursor the current one; unset: nothing is set.
using CardCursorSetter = std::function<void(CursorKind)>;

struct CardResizeEdge {
    enum class Edge { leading, trailing, top, bottom };
    static constexpr std::array<Edge, 4> allCases{Edge::leading, Edge::trailing, Edge::top, Edge::bottom};
    static constexpr double thickness = 16;

    SwitcherModel& model;
    Edge edge;
    /// The area the card may fill.
    Size available;
    CardResizeDrag& state;
    CardCursorSetter setCursor;
    /// `UX.accent14` in the present accent.
    ViewColor fill;

    /// The hit strip with its drag, placed along its edge of a card of that
    /// size. It goes straight into the card: a clear layer the card's size
    /// over it would take the hovers meant for the window cards.
    ViewNode handle(Size card) const;
    /// A change of the drag, `translation` in the global space.
    void dragChanged(Size translation) const;
};

struct CardResizeCorner {
    enum class Corner { topLeading, topTrailing, bottomLeading, bottomTrailing };
    static constexpr std::array<Corner, 4> allCases{Corner::topLeading, Corner::topTrailing, Corner::bottomLeading,
                                                    Corner::bottomTrailing};
    static constexpr double side = 22;

    SwitcherModel& model;
    Corner corner;
    Size available;
    CardResizeDrag& state;
    CardCursorSetter setCursor;
    ViewColor fill;
    /// The system's major version: the corner cursors come with 15.
    int osMajor = 0;

    /// The hit square with its drag, placed in its corner.
    ViewNode handle(Size card) const;
    void dragChanged(Size translation) const;
    /// The frame-resize cursor of the corner's position from macOS 15, the crosshair before.
    static CursorKind cursor(Corner corner, int osMajor);
};

/// The end of a resize drag, either kind: the drag over, no hover cursor,
/// the arrow shown and the card's size written to the settings.
void cardResizeDragEnded(SwitcherModel& model, CardResizeDrag& state, const CardCursorSetter& setCursor);

}  // namespace kestrune
