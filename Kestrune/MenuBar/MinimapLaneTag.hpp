#pragma once

// A strip's name tag on its minimap row: the strip's handle there. Dragged
// with the chord held it feeds the minimap's strip reorder drag (the minimap
// reads the pointer itself); it names the strip for assistive software and
// in its help text; a click without the chord opens the strip's menu. `make`
// gives the menu state the tag shows: a Smart Strip's symbol and name in
// lilac, a plain strip's name in grey. Main thread.

#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "Kestrune/MenuBar/StripMenuState.hpp"
#include "Kestrune/Views/TextSystem.hpp"
#include "Kestrune/Views/ViewNode.hpp"

#include <functional>
#include <string>

namespace kestrune {

struct MinimapLane;
class MinimapModel;

struct MinimapLaneTag {
    StripMenuState state;
    std::string accessibleName;
    double maxWidth = 0;
    /// Each movement of a drag begun on the tag while the chord is held.
    std::function<void()> onStripDrag;
    /// Once, when a drag begun on the tag ends.
    std::function<void()> onStripDragEnd;
    /// The drag was cancelled (its tag left the tree, its panel hid): it commits nothing.
    std::function<void()> onStripDragCancel;
    /// A click while the chord is not held: the strip menu of `state` at the pointer.
    std::function<void()> openMenu;
    /// The pointer is over the tag: its plate shows. Kept by the view between builds.
    bool hovered = false;
    /// The pointer entered (true) or left the tag.
    std::function<void(bool)> onHoverChange;
    /// A left press on the tag is held: its plate shows brighter, hovered or not.
    bool pressed = false;
    /// The press began (true) or ended.
    std::function<void(bool)> onPressChange;

    static constexpr double height = 14;
    static constexpr double fontSize = 11;
    static constexpr double padding = 3;
    static constexpr double labelHeight = 12;
    /// Between a Smart Strip's symbol and its name.
    static constexpr double iconSpacing = 4;
    /// The colour of a Smart Strip's tag (`smart`), else of a plain strip's.
    static ViewColor tint(bool smart);

    /// The menu state of `lane` on desktop `key`: the model's own for the
    /// lane's first window without its preferred app, else one made from the
    /// lane whose actions go to the model's `onLaneAction` with `key`.
    static StripMenuState make(const MinimapLane& lane, MinimapModel& model, const SpaceKey& key);

    /// How wide the tag is: its natural width (the symbol, the name, the
    /// padding), never wider than `maxWidth`; a longer name is cut at its end.
    double width(const TextSystem& text) const;

    /// The tag as node `id`; `chordHeld` tells at each movement and click
    /// whether the chord is held at that moment.
    ViewNode build(const std::string& id, std::function<bool()> chordHeld) const;
};

}  // namespace kestrune
