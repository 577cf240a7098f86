/*
 * Turns a minimap lane into its name tag in three steps. `make` settles the menu state, taken from
 * the model when it answers for the lane's first window and otherwise put together from the lane
 * itself. `width` measures that state's name for layout, and `build` produces the view node with
 * its plate, hover tracker, drag and click. The presence of an icon in the state selects both the
 * colour and the room left for the name. The node's closures copy the callbacks, so they don't
 * refer back to the tag.
 */
#include "Kestrune/MenuBar/MinimapLaneTag.hpp"

#include "Kestrune/Minimap/MinimapLane.hpp"
#include "Kestrune/Minimap/MinimapModel.hpp"
#include "Kestrune/Overlays/HoverReporter.hpp"
#include "Kestrune/Views/UX.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

StripMenuState MinimapLaneTag::make(const MinimapLane& lane, MinimapModel& model, const SpaceKey& key) {
    // An empty lane, an unset `stripMenu` or an answer of nothing all fall through to the state
    // made below.
    if (!lane.items.empty() && model.stripMenu)
        if (auto answered = model.stripMenu(lane.items.front().id)) {
            answered->preferredApp.reset();
            return std::move(*answered);
        }
    StripMenuState state;
    state.name = lane.name;
    state.storedName = lane.storedName;
    state.defaultName = lane.defaultName;
    state.icon = lane.icon;
    // One entry per window in lane order, so an app with two windows is listed twice; windows
    // without a bundle ID are left out.
    for (const auto& item : lane.items)
        if (item.bundleID) state.apps.push_back({*item.bundleID, item.appName});
    state.willPresentModal = [] {};
    // The model outlives every tag its panel draws.
    state.perform = [&model, key, id = lane.id](MinimapLaneAction action) {
        // `key` and the lane's id are copies, so the lane may be gone by then; `onLaneAction` is
        // looked up when the action happens.
        if (model.onLaneAction) model.onLaneAction(key, id, action);
    };
    return state;
}

ViewColor MinimapLaneTag::tint(bool smart) {
    return smart ? ViewColor{213.0 / 255, 170.0 / 255, 1, 1} : ViewColor{194.0 / 255, 194.0 / 255, 199.0 / 255, 1};
}

double MinimapLaneTag::width(const TextSystem& text) const {
    const double name = text.measure(ViewText{{TextRun{state.name, fontSize, FontWeight::medium}}, std::nullopt}).width;
    // A name measuring 40.2 counts as 41: 47 wide without a symbol, 62 with one (11 + 4 more). A
    // measurement that isn't finite counts as 0.
    const double natural =
        (std::isfinite(name) ? std::ceil(name) : 0) + (state.icon ? fontSize + iconSpacing : 0) + 2 * padding;
    return std::max(0.0, std::min(natural, maxWidth));
}

ViewNode MinimapLaneTag::build(const std::string& id, std::function<bool()> chordHeld) const {
    // A Smart Strip shows its symbol before its name, both lilac; a plain strip its name in grey.
    const ViewColor colour = tint(state.icon.has_value());
    ViewNode row;
    row.kind = ViewNode::Kind::hstack;
    row.spacing = iconSpacing;
    row.fixedHeight = labelHeight;
    row.allowsHitTesting = false;
    // The name gets what the padding and symbol leave: at a `maxWidth` of 100 that is 94, or 79
    // beside a symbol.
    double room = maxWidth - 2 * padding;
    if (state.icon) {
        ViewNode icon;
        icon.kind = ViewNode::Kind::symbol;
        icon.symbol = *state.icon;
        icon.symbolSize = fontSize;
        icon.symbolWeight = FontWeight::medium;
        icon.foreground = colour;
        icon.accessibility.hidden = true;
        row.children.push_back(std::move(icon));
        room -= fontSize + iconSpacing;
    }
    ViewNode label;
    label.kind = ViewNode::Kind::text;
    ViewText text;
    text.runs = {TextRun{state.name, fontSize, FontWeight::medium}};
    text.maxWidth = std::max(0.0, room);
    text.lineLimit = 1;
    label.text = std::move(text);
    label.foreground = colour;
    row.children.push_back(std::move(label));

    // The button: while hovered a plate 3 points beyond the label on each
    // side and 1 above and below it, the whole 14-point rectangle its hit area.
    ViewNode tag;
    tag.kind = ViewNode::Kind::zstack;
    tag.id = id;
    tag.padding = {0, padding, 0, padding};
    tag.fixedHeight = height;
    tag.maxWidth = std::max(0.0, maxWidth);
    // A press outranks hover, so the brighter plate stays while the button is held, even with the
    // pointer outside.
    if (hovered || pressed) {
        ViewShape plate;
        plate.kind = ShapeKind::roundedRect;
        plate.cornerRadius = 4;
        plate.continuousCorners = true;
        plate.fill = pressed ? UX::white16 : UX::white10;
        tag.backgrounds = {plate};
    }
    tag.onPressChange = onPressChange;
    HoverReporter reporter;
    reporter.horizontal = true;
    reporter.onHover = onHoverChange;
    ViewNode tracker = std::move(reporter).build(id + "-hover", {0, 0});
    tracker.fillsWidth = true;
    tracker.fillsHeight = true;
    tag.children.push_back(std::move(tracker));
    tag.children.push_back(std::move(row));
    tag.helpText = state.name;
    tag.accessibility.label = accessibleName;
    tag.accessibility.traits = {AccessibilityTrait::button};
    tag.accessibility.childrenKept = false;
    tag.accessibility.identifier = id;
    ViewDrag drag;
    drag.minimumDistance = 2;
    drag.space = CoordinateSpace::named;
    drag.spaceName = "strip";
    drag.highPriority = true;
    // The chord is asked for at each movement: releasing it mid-drag stops the reports, and
    // holding it again resumes them.
    drag.onChanged = [chordHeld, changed = onStripDrag](const ViewDragValue&) {
        if (chordHeld && chordHeld() && changed) changed();
    };
    // Passed on whatever the chord's state, so an end can arrive without any `onStripDrag` before
    // it.
    drag.onEnded = [ended = onStripDragEnd](const ViewDragValue&) {
        if (ended) ended();
    };
    drag.onCancelled = [cancelled = onStripDragCancel] {
        if (cancelled) cancelled();
    };
    tag.drag = std::move(drag);
    // A click with the chord held belongs to a chord gesture.
    tag.onTap = [chordHeld, open = openMenu] {
        if (chordHeld && chordHeld()) return;
        if (open) open();
    };
    return tag;
}

}  // namespace kestrune
