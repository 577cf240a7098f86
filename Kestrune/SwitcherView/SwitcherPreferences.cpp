/*
 * Tags nodes so that layout publishes their frames, and turns the published frames back into
 * values the switcher can use. A report function sets a key string and a number on a node; after
 * layout, the matching value function looks the key up in ViewPreferences, drops unmeasured frames
 * and converts the rest. The readers build on one another: the board's origin gives the strip
 * area's frame, and that gives the strip origin without which card and lane frames are not
 * returned. Nothing is stored here, so each read folds the published maps afresh.
 */
#include "Kestrune/SwitcherView/SwitcherPreferences.hpp"

#include "KestruneRules/Minimap/DesktopPreviewBoard.hpp"

#include <cmath>
#include <limits>
#include <utility>

namespace kestrune {

namespace {

using PublishedFrames = std::map<std::int64_t, Rect>;

// The pointer is borrowed from `preferences` and is good only while that map stands unchanged;
// null means nothing was published under the key.
const PublishedFrames* publishedUnder(const ViewPreferences& preferences, const std::string& key) {
    const auto found = preferences.find(key);
    return found == preferences.end() ? nullptr : &found->second;
}

// A tree under construction reports the zero rectangle or worse: such a frame
// is left out rather than guessed.
bool switcherFrameMeasured(const Rect& frame) {
    // The finite tests are needed beside the zero test, because a rectangle holding NaN never
    // equals zero and would pass. An empty frame away from the origin still counts as measured.
    return std::isfinite(frame.origin.x) && std::isfinite(frame.origin.y) && std::isfinite(frame.size.width) &&
           std::isfinite(frame.size.height) && !(frame == Rect::zero());
}

// A frame at (130, 90) less the origin (100, 40) lies at (30, 50).
Rect lessOrigin(const Rect& frame, Point origin) { return frame.offsetBy(-origin.x, -origin.y); }

// The last measured frame published under `key`, in id order.
std::optional<Rect> lastMeasured(const ViewPreferences& preferences, const std::string& key) {
    // An unmeasured frame after a measured one does not erase it.
    std::optional<Rect> last;
    if (const auto* frames = publishedUnder(preferences, key))
        for (const auto& [id, frame] : *frames)
            if (switcherFrameMeasured(frame)) last = frame;
    return last;
}

// `current` is taken by value, so callers can move their map in. Merging {2: c} into {1: a, 2: b}
// gives {1: a, 2: c}.
template <class Map>
Map mergedNextWins(Map current, const Map& next) {
    for (const auto& [key, value] : next) current.insert_or_assign(key, value);
    return current;
}

std::optional<WindowNumber> reportedWindow(std::int64_t id) {
    // Checked before the cast, since a number too large for a WindowNumber could otherwise come
    // out as some other window's.
    if (id < 0 || id > std::numeric_limits<WindowNumber>::max()) return std::nullopt;
    return static_cast<WindowNumber>(id);
}

// Zero, negative and non-finite scales become 1. DragBoxAnchors::value multiplies by this and
// lifted divides by it, so both must use the same rule to cancel out, and the division never meets
// zero.
double liftScale(double scale) { return std::isfinite(scale) && scale > 0 ? scale : 1; }

}  // namespace

std::string SwitcherSpaces::strip(std::optional<SpaceId> spaceID, std::string_view label) {
    // Space 12 gives "switcherStrip-12" whatever the label; without a Space the label "Other"
    // gives "switcherStrip-Other".
    return "switcherStrip-" + (spaceID ? std::to_string(*spaceID) : std::string(label));
}

std::string SwitcherSpaces::block(std::optional<SpaceId> spaceID, DisplayId monitor) {
    // The prefixes keep a Space and a monitor of the same number apart: "desktop-3" and "other-3".
    return spaceID ? "desktop-" + std::to_string(*spaceID) : "other-" + std::to_string(monitor);
}

void SwitcherSpaces::declareCard(ViewNode& board) {
    board.coordinateSpace = card;
    // The same string names the space and keys the published frame. The number 0 is only a
    // placeholder, as cardOrigin does not read it.
    board.publishesBounds = std::pair<std::string, std::int64_t>(card, 0);
}

Point SwitcherSpaces::cardOrigin(const ViewPreferences& preferences) {
    const auto board = lastMeasured(preferences, card);
    return board ? board->origin : Point{0, 0};
}

namespace {

// The block's strip space in the panel content: its strip area as the block
// reads it, put back where "switcherCard" lies. None before it is measured.
std::optional<Point> stripOrigin(const ViewPreferences& preferences, std::string_view block) {
    // This value already has the board's origin taken off, so it is added back to reach the space
    // in which frames are published. An area published at (120, 80) with the board at (100, 40)
    // reads as (20, 40) and returns to (120, 80).
    const Rect area = SelfCardFrameKey::value(preferences, block);
    if (area == Rect::zero()) return std::nullopt;
    const Point card = SwitcherSpaces::cardOrigin(preferences);
    return Point{area.origin.x + card.x, area.origin.y + card.y};
}

}  // namespace

std::string BoxFrameKey::key(std::string_view block) { return "BoxFrameKey-" + std::string(block); }

BoxFrameKey::Value BoxFrameKey::combine(Value current, const Value& next) {
    return mergedNextWins(std::move(current), next);
}

void BoxFrameKey::report(ViewNode& card, std::string_view block, WindowNumber window) {
    // Sets the field that DragBoxAnchors::report also sets, so of two reports on the same node the
    // later assignment stands.
    card.publishesBounds = std::pair<std::string, std::int64_t>(key(block), window);
}

BoxFrameKey::Value BoxFrameKey::value(const ViewPreferences& preferences, std::string_view block) {
    Value value = defaultValue;
    const auto strip = stripOrigin(preferences, block);
    const auto* frames = publishedUnder(preferences, key(block));
    // Without the strip's origin the frames could not be converted, so none are returned rather
    // than some in the wrong space.
    if (!strip || !frames) return value;
    for (const auto& [id, frame] : *frames) {
        const auto window = reportedWindow(id);
        // The merge rule, one entry at a time.
        if (window && switcherFrameMeasured(frame)) value.insert_or_assign(*window, lessOrigin(frame, *strip));
    }
    return value;
}

std::string LaneFrameKey::key(std::string_view block) { return "LaneFrameKey-" + std::string(block); }

LaneFrameKey::Value LaneFrameKey::combine(Value current, const Value& next) {
    return mergedNextWins(std::move(current), next);
}

void LaneFrameKey::report(ViewNode& row, std::string_view block, std::int64_t stripIndex) {
    row.publishesBounds = std::pair<std::string, std::int64_t>(key(block), stripIndex);
}

LaneFrameKey::Value LaneFrameKey::value(const ViewPreferences& preferences, std::string_view block,
                                        const std::vector<SwitcherLane>& lanes) {
    Value value = defaultValue;
    const auto strip = stripOrigin(preferences, block);
    const auto* frames = publishedUnder(preferences, key(block));
    if (!strip || !frames) return value;
    for (const auto& [index, frame] : *frames) {
        // The bounds test also covers a lane list that has become shorter since the rows reported.
        if (index < 0 || index >= static_cast<std::int64_t>(lanes.size()) || !switcherFrameMeasured(frame)) continue;
        // An index means a lane only by its place in the list, so `lanes` must be in the order the
        // rows were reported in. If two lanes share an id, the higher index wins.
        value.insert_or_assign(lanes[static_cast<std::size_t>(index)].id, lessOrigin(frame, *strip));
    }
    return value;
}

std::string SelfCardFrameKey::key(std::string_view block) { return "SelfCardFrameKey-" + std::string(block); }

void SelfCardFrameKey::report(ViewNode& stripArea, std::string_view block) {
    stripArea.publishesBounds = std::pair<std::string, std::int64_t>(key(block), 0);
}

Rect SelfCardFrameKey::value(const ViewPreferences& preferences, std::string_view block) {
    Rect value = defaultValue;
    const auto* frames = publishedUnder(preferences, key(block));
    if (!frames) return value;
    const Point origin = SwitcherSpaces::cardOrigin(preferences);
    // Each measured frame is shifted before it is combined, so the result is the last one that is
    // not zero.
    for (const auto& [id, frame] : *frames)
        if (switcherFrameMeasured(frame)) value = combine(value, lessOrigin(frame, origin));
    return value;
}

CardBoxesKey::Value CardBoxesKey::combine(Value current, const Value& next) {
    return mergedNextWins(std::move(current), next);
}

CardBoxesKey::Value CardBoxesKey::blockEntry(std::optional<SpaceId> spaceID, bool vertical,
                                             const std::vector<SwitcherWindow>& windows,
                                             const std::map<SpaceId, std::vector<SwitcherLane>>& lanes,
                                             const std::map<WindowNumber, std::int64_t>& previewLaneRows,
                                             const std::map<WindowNumber, Rect>& frames, Rect stripArea) {
    // An empty map leaves the others untouched when it is merged.
    if (!spaceID) return {};
    std::vector<WindowNumber> ids;
    ids.reserve(windows.size());
    for (const SwitcherWindow& window : windows) ids.push_back(window.windowID);
    const auto rows = DesktopPreviewBoard::rows(ids, [&](WindowNumber id) -> std::optional<std::int64_t> {
        const auto found = previewLaneRows.find(id);
        if (found == previewLaneRows.end()) return std::nullopt;
        return found->second;
    });
    const auto strips = lanes.find(*spaceID);
    // A Space listed with no lanes counts as having no strips.
    const bool hasStrips = strips != lanes.end() && !strips->second.empty();
    BlockBoxes entry{vertical, {}};
    // Windows 7 and 9 in preview rows 0 and 1 without strips leave the list empty, while in one
    // row both are listed. A card at (10, 5) in a strip area at (20, 40) is listed at (30, 45).
    if (hasStrips || rows.size() < 2)
        for (const auto& row : rows)
            for (const WindowNumber id : row)
                if (const auto frame = frames.find(id); frame != frames.end())
                    entry.boxes.push_back({id, frame->second.offsetBy(stripArea.minX(), stripArea.minY())});
    // The entry is returned even when its list is empty, so that merging it replaces the boxes
    // held before for this Space.
    return {{*spaceID, std::move(entry)}};
}

DesktopDropFrameKey::Value DesktopDropFrameKey::combine(Value current, const Value& next) {
    return mergedNextWins(std::move(current), next);
}

void DesktopDropFrameKey::reportBlock(ViewNode& block, std::optional<SpaceId> spaceID, bool isFullscreen) {
    if (!spaceID || isFullscreen) return;
    // The Space id travels as a signed number and is cast back in value.
    block.publishesBounds = std::pair<std::string, std::int64_t>(key, static_cast<std::int64_t>(*spaceID));
}

void DesktopDropFrameKey::reportChip(ViewNode& chip, SpaceId spaceID, bool isFullscreen) {
    if (isFullscreen) return;
    chip.publishesBounds = std::pair<std::string, std::int64_t>(chipKey, static_cast<std::int64_t>(spaceID));
}

DesktopDropFrameKey::Value DesktopDropFrameKey::value(const ViewPreferences& preferences) {
    Value value = defaultValue;
    const Point origin = SwitcherSpaces::cardOrigin(preferences);
    // Grows a frame about its middle: with a growth of 6, a block at y 100 and 50 high becomes y
    // 94 and 62 high, reaching from 94 to 156.
    const auto fold = [&](const char* reported, double growth) {
        const auto* frames = publishedUnder(preferences, reported);
        if (!frames) return;
        for (const auto& [id, frame] : *frames) {
            if (!switcherFrameMeasured(frame)) continue;
            Rect drop = lessOrigin(frame, origin);
            drop.origin.y -= growth;
            drop.size.height += 2 * growth;
            value.insert_or_assign(static_cast<SpaceId>(id), drop);
        }
    };
    // Blocks are folded before chips, so a Space reported by both ends up with its chip's frame.
    fold(key, blockGrowth);
    fold(chipKey, 0);
    return value;
}

DragBoxAnchors::Value DragBoxAnchors::combine(Value current, Value next) {
    // `next` is the function's own copy, which lets each box, with the whole node tree in it, be
    // moved instead of copied.
    for (auto& [window, box] : next) current.insert_or_assign(window, std::move(box));
    return current;
}

void DragBoxAnchors::report(ViewNode& card, WindowNumber window, std::optional<double> dragScale) {
    // A card at rest returns before the assignment, so a report already set on it stays in force.
    if (!dragScale) return;
    card.publishesBounds = std::pair<std::string, std::int64_t>(key, window);
}

DragBoxAnchors::Value DragBoxAnchors::value(const ViewPreferences& preferences, Value looks) {
    Value value;
    const auto* frames = publishedUnder(preferences, key);
    if (!frames) return value;
    for (const auto& [id, frame] : *frames) {
        const auto window = reportedWindow(id);
        if (!window || !switcherFrameMeasured(frame)) continue;
        // A frame whose window has no look is skipped, as there would be nothing to draw.
        const auto look = looks.find(*window);
        if (look == looks.end()) continue;
        // Moving out is sound because the published ids are unique, so no look is asked for twice.
        Box box = std::move(look->second);
        // `scale` draws about the centre and leaves the published frame unscaled.
        const double scale = liftScale(box.scale);
        const double width = frame.size.width * scale;
        const double height = frame.size.height * scale;
        // A 200 by 100 frame at (0, 0) with scale 1.1 gives a 220 by 110 anchor at (-10, -5). The
        // board's origin is not taken off, so the anchor stays in the panel content's space.
        box.anchor = {frame.midX() - width / 2, frame.midY() - height / 2, width, height};
        value.insert_or_assign(*window, std::move(box));
    }
    return value;
}

ViewNode DragBoxAnchors::lifted(const Box& box) {
    const double scale = liftScale(box.scale);
    // Undoes the scaling done in value: an anchor 220 by 110 at scale 1.1 is laid out at 200 by
    // 100 about the same centre, and the node's own scale then brings it back to the anchor. Laid
    // out at the anchor's size, it would be scaled twice.
    const double width = box.anchor.size.width / scale;
    const double height = box.anchor.size.height / scale;
    ViewNode copy = box.visual;
    // Placed, not moved: the copy stands where the card is drawn.
    copy.offsetX = 0;
    copy.offsetY = 0;
    copy.shiftX = 0;
    copy.placedAt = Rect{box.anchor.midX() - width / 2, box.anchor.midY() - height / 2, width, height};
    copy.scale = scale;
    return copy;
}

}  // namespace kestrune
