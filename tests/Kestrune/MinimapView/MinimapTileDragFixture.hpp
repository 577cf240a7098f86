/*
 * Drives tile drags by pointer moves and makes their results readable as plain strings. The
 * constructor points the model's callbacks at one shared log, which keeps the order in which they
 * fire; drops and count read that log, while atRest looks at the model and the view's state. A
 * gesture has to start with press, because it lowers the ended flag of the previous press and sets
 * the modifiers that later moves pass on.
 */
#pragma once

// The lanes scene with every drop callback recorded as text, the screen
// pointer following the panel pointer (screen y grows upward), and a few
// ways to lay the board out: one strip, lanes, a vertical strip.

#include "tests/Kestrune/MinimapView/MinimapLaneEditFixture.hpp"

#include <string>
#include <vector>

namespace kestrune {

// Slot 2 of lane "b" reads "lane(b,2)", and a new lane with none after it reads "newLane(none)". A
// destination of another kind still gives a text, so it shows up in a failed comparison.
inline std::string tileDragDestination(const LaneLayout::Destination& destination) {
    if (const auto* lane = std::get_if<LaneLayout::ToLane>(&destination))
        return "lane(" + lane->lane.raw + "," + std::to_string(lane->slot) + ")";
    if (const auto* fresh = std::get_if<LaneLayout::NewLane>(&destination))
        return "newLane(" + (fresh->before ? fresh->before->raw : std::string("none")) + ")";
    return "other";
}

struct MinimapTileDragScene : MinimapLaneScene {
    MinimapTileDragScene() {
        // The callbacks hold a pointer to this scene, so it must stay where it was built; a copy's
        // callbacks would still write into the first scene's log.
        const auto note = [this](std::string text) { calls.push_back(std::move(text)); };
        model.onReorder = [note](std::int64_t from, std::int64_t to) {
            note("reorder " + std::to_string(from) + " " + std::to_string(to));
        };
        model.onReorderBlock = [note](std::int64_t gap) { note("block " + std::to_string(gap)); };
        model.onLaneDrop = [note](WindowNumber w, const LaneLayout::Destination& d) {
            note("lane drop " + std::to_string(w) + " " + tileDragDestination(d));
        };
        model.onLaneRefused = [note](WindowNumber w, const LaneLayout::Destination& d) {
            note("lane refused " + std::to_string(w) + " " + tileDragDestination(d));
        };
        model.onTileToFloat = [note](WindowNumber w) { note("float " + std::to_string(w)); };
        model.onTileToMinimize = [note](WindowNumber w) { note("minimize " + std::to_string(w)); };
        model.onSendToScratchpad = [note](WindowNumber w) { note("scratchpad " + std::to_string(w)); };
        model.onSendRefused = [note](WindowNumber w) { note("send refused " + std::to_string(w)); };
        model.onSend = [note](WindowNumber w, std::int64_t step) {
            note("send " + std::to_string(w) + " " + std::to_string(step));
        };
        model.onSendToDesktop = [note](WindowNumber w, SpaceId space) {
            note("to desktop " + std::to_string(w) + " " + std::to_string(space));
        };
        model.onFocusWindow = [note](WindowNumber w) { note("focus " + std::to_string(w)); };
        model.onSelect = [note](std::int64_t i) { note("select " + std::to_string(i)); };
        model.onSelectBox = [note](WindowNumber w, SelectionIntent intent) {
            // The intent's number picks the name, so this list has to follow the order of the
            // enumerators and cover each of them.
            const char* names[] = {"replace", "toggle", "extend"};
            note("select box " + std::to_string(w) + " " + names[static_cast<int>(intent)]);
        };
    }

    /// One strip of `items` (no lanes) over a board of extent `extent`.
    void singleStrip(std::vector<MinimapItem> items, double extent) {
        model.editState([&](MinimapState& s) {
            s.lanes.clear();
            s.lanesEnabled = false;
            s.items = std::move(items);
            s.count = static_cast<std::int64_t>(s.items.size());
            // An extent of 2000 on the 576-point board gives a scale of 576 / 2000 = 0.288, the
            // factor by which tests turn canvas distances into pointer distances.
            s.contentExtent = extent;
            s.viewportWidth = extent;
        });
        // Done last, so that tile centres asked for afterwards are those of the new strip.
        rebuild();
    }

    /// The panel pointer and the screen pointer move together.
    void move(PanelPointerEvent::Kind kind, Point p) {
        // Set before the event is sent, so a handler that reads the screen pointer finds the new
        // place. A panel y of 40 becomes 960.
        mouse = {p.x, 1000 - p.y};
        event(kind, p, model.mouseDownModifiers);
    }
    void press(Point p, std::uint64_t modifiers = 0) {
        // A drag that ended earlier leaves this flag raised, and the new press would then be
        // ignored.
        model.dragEndedForPress = false;
        model.mouseDownModifiers = modifiers;
        held = modifiers;
        move(PanelPointerEvent::Kind::leftDown, p);
    }
    /// Moves from `from` by (dx, dy) in `steps` equal moves.
    void dragBy(Point from, double dx, double dy, int steps = 4) {
        // The start itself is not sent: 288 points in four steps report 72, 144, 216 and 288, and
        // the last step lands exactly on the target.
        for (int i = 1; i <= steps; ++i)
            move(PanelPointerEvent::Kind::leftDragged, {from.x + dx * i / steps, from.y + dy * i / steps});
    }
    void release(Point p) { move(PanelPointerEvent::Kind::leftUp, p); }
    /// Press, move and release.
    void tileDrag(Point from, double dx, double dy, std::uint64_t modifiers = 0) {
        press(from, modifiers);
        dragBy(from, dx, dy);
        release({from.x + dx, from.y + dy});
    }
    Point tileCentre(WindowNumber id) const { return centre(MinimapView::tileID(id)); }
    /// The drop calls made, in order, without the bookkeeping ones.
    std::vector<std::string> drops() const {
        std::vector<std::string> out;
        // Leaves out the known bookkeeping calls instead of picking the known drops, so a callback
        // that no test expected still appears and fails the comparison. The rfind tests with
        // position 0 match a prefix, because those entries carry more text.
        for (const auto& call : calls)
            if (call != "began" && call != "ended" && call != "cursor" && call.rfind("hide", 0) != 0 &&
                call.rfind("force hide", 0) != 0 && call.rfind("hover", 0) != 0)
                out.push_back(call);
        return out;
    }
    std::size_t count(const std::string& call) const {
        return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
    }
    /// What the rest checks of a finished gesture read.
    bool atRest() const {
        // Reorder is the resting value of the zone, so it counts as no zone. The drop gap and the
        // strip snapshot are not looked at here; tests that depend on them check them separately.
        return !model.draggingIndex() && !view->state.laneDrop && !view->state.lanePreview && !model.stripDrag() &&
               !model.laneHeightDrag() && std::holds_alternative<MinimapView::DragZone::Reorder>(view->state.boxZone) &&
               model.lanePreviewHeight() == 0 && !view->state.boxDragActive;
    }
};

}  // namespace kestrune
