/*
 * Moves whole strips of a desktop, by a drag or one step at a time, and sends the outcome to the
 * model as a request. Both ways start from stripReorderDrag, which records the strips' order,
 * members and frames; stripPreview turns that snapshot and a pointer into an offset and a caret
 * position. The drawing side reads the model's stripDrag back and answers only when its space and
 * display are this block's.
 */
#include "Kestrune/SwitcherView/DesktopBlock.hpp"

#include "Kestrune/SwitcherView/SwitcherText.hpp"
#include "KestruneRules/Strip/StripReorderDrop.hpp"

#include <algorithm>

// A desktop's strips reordered: the snapshot a reorder starts from, the
// preview a drag of it shows (the moved strip's offset and the caret), the
// one-row steps of a card's strip actions, and the reorder's cancel.

namespace kestrune {

double DesktopBlock::stripDragOffset(const std::string& lane) const {
    const auto& preview = model.stripDrag();
    // Any other strip stays in place, and so does a strip with the same id on another desktop,
    // because the key must match too.
    if (!preview || preview->request.source != lane || !spaceID || !displayUUID) return 0;
    const SpaceKey& key = preview->request.key;
    return key.spaceID == *spaceID && key.displayUUID == *displayUUID ? preview->offset : 0;
}

// Refused while a card is dragged and with fewer than two strips, where no other order exists.
std::optional<StripReorderDrag> DesktopBlock::stripReorderDrag(WindowNumber window) const {
    if (!spaceID || !displayUUID || model.isDragging()) return std::nullopt;
    const std::vector<SwitcherLane>& strips = lanes();
    if (strips.size() < 2) return std::nullopt;
    const auto source = std::find_if(strips.begin(), strips.end(), [&](const SwitcherLane& lane) {
        return std::find(lane.windowIDs.begin(), lane.windowIDs.end(), window) != lane.windowIDs.end();
    });
    if (source == strips.end()) return std::nullopt;
    StripReorderDrag drag;
    for (const SwitcherLane& lane : strips) {
        // A strip not measured yet: no reorder from stale geometry.
        if (!state) return std::nullopt;
        const auto frame = state->laneFrames.find(lane.id);
        if (frame == state->laneFrames.end()) return std::nullopt;
        // Rows and visible are filled in the same pass, so one index means the same strip in both;
        // stripPreview relies on that.
        drag.rows.push_back(frame->second);
        drag.request.visible.push_back(lane.id);
        drag.request.members[lane.id] = lane.windowIDs;
    }
    drag.request.key = SpaceKey{*displayUUID, *spaceID};
    drag.request.source = source->id;
    return drag;
}

std::optional<StripReorderPreview> DesktopBlock::stripPreview(const StripReorderDrag& snapshot, Point pointer) const {
    const auto& visible = snapshot.request.visible;
    const auto source = std::find(visible.begin(), visible.end(), snapshot.request.source);
    if (source == visible.end()) return std::nullopt;
    StripReorderPreview preview;
    preview.request = snapshot.request;
    // Measured from startY, which stripReorderDrag does not set: whoever begins the drag has to
    // store the pointer's y there.
    preview.offset = pointer.y - snapshot.startY;
    const auto index = StripReorderDrop::insertion(pointer, snapshot.rows, source - visible.begin(), 0);
    // Without an insertion place the strip still follows the pointer, just with no caret.
    if (!index) return preview;
    const auto k = static_cast<std::size_t>(*index);
    // With three strips, index 1 means before the second; index 3 means after the last and leaves
    // before empty.
    preview.request.before = k < visible.size() ? std::optional<std::string>(visible[k]) : std::nullopt;
    // The caret appears only where the model's hook agrees; with no hook there is none, though the
    // offset is still returned.
    if (model.canStripReorder && model.canStripReorder(preview.request, true))
        preview.caretY = StripReorderDrop::caretY(*index, snapshot.rows);
    return preview;
}

std::optional<ViewNode> DesktopBlock::stripCaret(const std::string& id) const {
    const auto& preview = model.stripDrag();
    if (!preview || !preview->caretY || !spaceID || !displayUUID) return std::nullopt;
    if (preview->request.key.spaceID != *spaceID || preview->request.key.displayUUID != *displayUUID)
        return std::nullopt;
    ViewNode caret;
    caret.id = id + "-strip-insertion";
    caret.kind = ViewNode::Kind::box;
    caret.fillsWidth = true;
    caret.fixedHeight = 2;
    // Half the caret's height is taken off to centre it: a boundary at 50 gives a bar from 49 to
    // 51.
    caret.offsetY = *preview->caretY - 1;
    caret.zIndex = 4;
    caret.allowsHitTesting = false;
    ViewShape capsule;
    capsule.kind = ShapeKind::capsule;
    capsule.fill = accent.current();
    caret.backgrounds = {capsule};
    caret.accessibility.identifier = "switcher-strip-insertion";
    return caret;
}

void DesktopBlock::moveStrip(WindowNumber window, bool down) const {
    const auto drag = stripReorderDrag(window);
    if (!drag) return;
    // A step may yield no request, and then nothing is sent.
    const auto request = drag->request.stepped(down);
    if (request && model.onStripReorder) model.onStripReorder(*request, false);
}

void DesktopBlock::cancelStripReorder() const {
    if (state) state->stripDragSnapshot.reset();
    const auto& preview = model.stripDrag();
    // Only a preview of this space is ended, so a block that cancels does not stop a reorder on
    // another desktop.
    if (preview && spaceID && preview->request.key.spaceID == *spaceID) model.setStripDrag(std::nullopt);
}

}  // namespace kestrune
