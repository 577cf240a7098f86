#include "tests/Kestrune/MinimapView/MinimapLaneEditFixture.hpp"

#include <gtest/gtest.h>

#include <random>

// Random gestures on a lane board (tile edges with and without the chord,
// lane-height handles, tile drags, hovers), with the picture changed under
// some of them before the release (a desktop switch, a window closed or
// added, lanes renamed, dropped or merged into one) and the panel hidden
// under others. After every step: once the mouse is up no resize remains,
// no tile drag's zone, pill or snapshot, and with the pointer moved off the
// panel no resize cursor is asked for.

namespace kestrune {
namespace {

using Kind = PanelPointerEvent::Kind;

/// A board of `perLane.size()` lanes on desktop `desktop`, the first active;
/// window ids and lane ids carry `generation` so a change can make them new.
void layBoard(MinimapState& s, std::uint32_t desktop, const std::vector<int>& perLane, int generation) {
    s.spaceKey = SpaceKey{"D" + std::to_string(desktop), desktop};
    s.items.clear();
    s.lanes.clear();
    WindowNumber next = static_cast<WindowNumber>(1 + 100 * generation);
    for (std::size_t l = 0; l < perLane.size(); ++l) {
        std::vector<MinimapItem> items;
        for (int i = 0; i < perLane[l]; ++i) items.push_back(boardItem(next++, 288.0 * i, 288));
        MinimapLane lane = boardLane("lane" + std::to_string(generation) + "-" + std::to_string(l), items, 50, l == 0);
        lane.heightFraction = 0.5;
        lane.tagMode = LaneName::TagMode::nameOnly;
        s.lanes.push_back(lane);
        for (const auto& item : lane.items) s.items.push_back(item);
    }
    s.count = static_cast<std::int64_t>(s.items.size());
}

struct GestureSequence {
    explicit GestureSequence(std::uint32_t seed) : random(seed), seed(seed) {
        scene.model.editState([&](MinimapState& s) { layBoard(s, desktop, perLane, generation); });
        scene.rebuild();
    }

    std::mt19937 random;
    std::uint32_t seed;
    MinimapLaneScene scene;
    std::uint32_t desktop = 100;
    std::vector<int> perLane{2, 2, 2};
    int generation = 0;

    std::uint32_t roll(std::uint32_t n) { return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(random); }

    /// Where a gesture of kind `kind` starts; none when the board has no such place.
    std::optional<Point> startPoint(std::uint32_t kind) {
        const MinimapState& s = scene.model.state();
        if (s.lanes.empty()) return std::nullopt;
        const MinimapLane& lane = s.lanes[roll(static_cast<std::uint32_t>(s.lanes.size()))];
        if (kind == 1) {
            if (const PlacedNode* handle = scene.find(MinimapView::laneHeightHandleID(lane.id)))
                return Point{handle->frame.midX(), handle->frame.midY()};
            return std::nullopt;
        }
        if (lane.items.empty()) return std::nullopt;
        const MinimapItem& item = lane.items[roll(static_cast<std::uint32_t>(lane.items.size()))];
        if (kind == 0) {
            const PlacedNode* edge =
                scene.find(MinimapView::tileID(item.id) + (roll(2) ? "-edge-trailing" : "-edge-leading"));
            if (!edge || edge->frame.width() <= 0) return std::nullopt;
            return Point{edge->frame.midX(), edge->frame.midY()};
        }
        const PlacedNode* face = scene.find(MinimapView::tileFaceID(item.id));
        if (!face) return std::nullopt;
        return Point{face->frame.midX(), face->frame.midY()};
    }

    /// The picture changes under the pointer; a description for the trace.
    std::string change() {
        switch (roll(6)) {
            case 0: desktop = desktop == 100 ? 200 : 100; ++generation; break;
            case 1:
                for (int& n : perLane)
                    if (n > 1) {
                        --n;
                        break;
                    }
                break;
            case 2: ++perLane[roll(static_cast<std::uint32_t>(perLane.size()))]; break;
            case 3: ++generation; break;
            case 4:
                if (perLane.size() > 1) perLane.pop_back();
                break;
            default: perLane = perLane.size() > 1 ? std::vector<int>{4} : std::vector<int>{2, 2, 2}; break;
        }
        scene.model.editState([&](MinimapState& s) { layBoard(s, desktop, perLane, generation); });
        scene.rebuild();
        return "changed to desktop " + std::to_string(desktop) + " generation " + std::to_string(generation) + " lanes " +
               std::to_string(perLane.size());
    }

    void step(int index) {
        const std::uint32_t kind = roll(4);
        std::ostringstream trace;
        trace << "seed " << seed << " step " << index << " kind " << kind;
        const auto from = kind == 3 ? std::optional<Point>(Point{10.0 + roll(580), 10.0 + roll(220)}) : startPoint(kind);
        if (!from) return;
        const std::uint64_t modifiers = roll(3) == 0 ? MinimapLaneScene::chord : 0;
        scene.model.dragEndedForPress = false;
        scene.model.mouseDownModifiers = modifiers;
        scene.held = modifiers;
        scene.event(Kind::moved, *from);
        if (kind != 3) {
            scene.event(Kind::leftDown, *from, modifiers);
            Point at = *from;
            const int moves = 1 + static_cast<int>(roll(4));
            const int changeAt = roll(3) == 0 ? static_cast<int>(roll(static_cast<std::uint32_t>(moves))) : -1;
            for (int m = 0; m < moves; ++m) {
                at = {at.x + static_cast<double>(roll(81)) - 40, at.y + static_cast<double>(roll(41)) - 20};
                scene.event(Kind::leftDragged, at, modifiers);
                if (m == changeAt) trace << "; " << change();
                if (m == changeAt && roll(5) == 0) {
                    scene.host.cancelGestures();
                    trace << "; panel hidden";
                }
            }
            scene.event(Kind::leftUp, at, modifiers);
        }
        const auto& state = scene.view->state;
        EXPECT_FALSE(state.resizingIndex) << trace.str();
        EXPECT_FALSE(state.resizeStartExtent) << trace.str();
        EXPECT_FALSE(state.resizePreviewExtent) << trace.str();
        EXPECT_FALSE(scene.model.laneHeightDrag()) << trace.str();
        EXPECT_FALSE(scene.model.stripDrag()) << trace.str();
        // A tile drag, dropped or abandoned, leaves its zone and snapshot at rest.
        EXPECT_TRUE(std::holds_alternative<MinimapView::DragZone::Reorder>(state.boxZone)) << trace.str();
        EXPECT_FALSE(state.laneDragSnapshot) << trace.str();
        EXPECT_FALSE(state.dragPillHit) << trace.str();
        scene.event(Kind::exited, {-20, -20});
        EXPECT_FALSE(scene.model.resizeEdgeHovered) << trace.str();
        EXPECT_FALSE(scene.model.laneHeightHovered) << trace.str();
        EXPECT_TRUE(scene.callsLike("resize").empty() || kind == 0) << trace.str();
        scene.calls.clear();
        // Now and then the picture changes between gestures too.
        if (roll(4) == 0) change();
    }
};

TEST(MinimapGestureSequence, NoResizeOrResizeCursorOutlivesTheGesture) {
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        GestureSequence sequence(seed);
        for (int i = 0; i < 40; ++i) {
            sequence.step(i);
            if (::testing::Test::HasFailure()) return;
        }
    }
}

}  // namespace
}  // namespace kestrune
