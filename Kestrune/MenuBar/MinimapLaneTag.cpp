#include "Kestrune/MenuBar/MinimapLaneTag.hpp"

#include "Kestrune/Minimap/MinimapLane.hpp"
#include "Kestrune/Minimap/MinimapModel.hpp"

#include <algorithm>

namespace kestrune {

StripMenuState MinimapLaneTag::make(const MinimapLane& lane, MinimapModel& model, const SpaceKey& key) {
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
    for (const auto& item : lane.items)
        if (item.bundleID) state.apps.push_back({*item.bundleID, item.appName});
    state.willPresentModal = [] {};
    // The model outlives every tag its panel draws.
    state.perform = [&model, key, id = lane.id](MinimapLaneAction action) {
        if (model.onLaneAction) model.onLaneAction(key, id, action);
    };
    return state;
}

ViewNode MinimapLaneTag::build(const std::string& id, std::function<bool()> chordHeld) const {
    ViewNode label;
    label.kind = ViewNode::Kind::text;
    ViewText text;
    text.runs = {TextRun{state.name, fontSize, FontWeight::medium}};
    text.maxWidth = std::max(0.0, maxWidth - 2 * padding);
    label.text = std::move(text);
    label.allowsHitTesting = false;

    ViewNode tag;
    tag.kind = ViewNode::Kind::hstack;
    tag.id = id;
    tag.padding = {0, padding, 0, padding};
    tag.fixedHeight = height;
    tag.maxWidth = std::max(0.0, maxWidth);
    tag.children.push_back(std::move(label));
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
    drag.onChanged = [chordHeld, changed = onStripDrag](const ViewDragValue&) {
        if (chordHeld && chordHeld() && changed) changed();
    };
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
