/*
 * Brings up the whole delegate in a simulated world and checks two routes through the minimap. The
 * drag test takes the pointer's route: it finds a tile's edge in the laid-out view, turns it into
 * a screen point, feeds raw mouse events there and reads the slot's drag state. The chip and strip
 * tests skip the pointer: they put recording handlers in the controller's callback table and call
 * the display model's callbacks directly, so they cover only the link between model and table. The
 * fixture's constructor has to get through launch first, because the tests reach the display's
 * slot with at().
 */
#include "tests/Kestrune/App/AppDelegateFixture.hpp"

#include "Kestrune/Minimap/MinimapController.hpp"
#include "Kestrune/Minimap/MinimapHostingView.hpp"
#include "Kestrune/Minimap/ScrollPanel.hpp"
#include "Kestrune/MinimapView/MinimapView.hpp"
#include "Platform/Graphics/EventTaps.hpp"

#include <gtest/gtest.h>

// The launched program's minimap: a tile's resize edge dragged by the user
// through the panel, with the picture under it changing before the release.

namespace kestrune {
namespace {

// Both Desktops hold two windows, so after a switch the index of a tile from Desktop 1 would still
// be in range on Desktop 2, where it names a different window.
inline constexpr const char* edgeWiringScenario = R"({ "format": 1, "os": { "major": 27 },
  "displays": [
    { "id": 1, "uuid": "EEEEEEEE-1250", "frame": [0, 0, 1600, 1000], "menuBar": 25, "desktops": [1, 2],
      "current": 1 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 11, "element": 1, "title": "one.md", "frame": [40, 60, 700, 600], "spaces": [1] },
        { "id": 12, "element": 2, "title": "two.md", "frame": [60, 80, 700, 600], "spaces": [1] },
        { "id": 21, "element": 3, "title": "three.md", "frame": [80, 100, 700, 600], "spaces": [2] },
        { "id": 22, "element": 4, "title": "four.md", "frame": [100, 120, 700, 600], "spaces": [2] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

// Must equal the uuid in the scenario above. The slots are keyed by it, and at() throws for a key
// that is not there.
constexpr const char* edgeDisplay = "EEEEEEEE-1250";

class EdgeProgram : public DelegateProgram {
public:
    EdgeProgram() : DelegateProgram({"kestrune"}, "[minimap]\nalways-show = true\n", edgeWiringScenario) {
        world.scheduler().setRealWaitLimit(0.05);
        create();
        finishLaunching();
        // Startup runs on simulated time, so the clock has to be moved until it is done, for at
        // most 5 seconds. The further second leaves time for the minimap to be published and laid
        // out before a test reads it.
        world.advanceUntil([&] { return delegate->windowManager->startup.started; }, 5);
        world.advance(1);
    }
    /// The trailing resize edge of window `id`'s tile, in global top-left
    /// coordinates; none when the panel does not show it.
    std::optional<Point> trailingEdge(WindowNumber id) {
        return onLaneNow([&]() -> std::optional<Point> {
            const auto& slots = delegate->minimap->slots();
            const auto slot = slots.find(edgeDisplay);
            // Both parts are needed below: the view gives the edge's place inside the panel, the
            // panel gives its own place on the display.
            if (slot == slots.end() || !slot->second->panel || !slot->second->view) return std::nullopt;
            const PlacedNode* edge = slot->second->view->host().find(MinimapView::tileID(id) + "-edge-trailing");
            if (!edge || edge->frame.width() <= 0) return std::nullopt;
            const Rect panel = slot->second->panel->frame();
            // The panel's frame is measured from the bottom of the display, which is 1000 points
            // high, while mouse input counts from the top. A panel with origin y 900 and height 75
            // would have its top at 1000 - 900 - 75 = 25.
            const Point topLeft{panel.origin.x, 1000 - panel.origin.y - panel.size.height};
            return Point{topLeft.x + edge->frame.midX(), topLeft.y + edge->frame.midY()};
        });
    }
    template <class F>
    auto onSlot(F fn) {
        // Runs on the lane, and at() throws if the display has no slot. The result comes back by
        // value, so return plain values from `fn` and not pointers into the slot.
        return onLaneNow([&] { return fn(*delegate->minimap->slots().at(edgeDisplay)); });
    }
};

TEST(MinimapEdgeWiring, ADesktopSwitchBeforeTheReleaseOfAnEdgeDragResizesNothingAndEndsTheInteraction) {
    EdgeProgram program;
    int resizes = 0;
    program.onLaneNow([&] {
        auto forward = program.delegate->minimapSlots.onResize;
        program.delegate->minimapSlots.onResize = [&resizes, forward](const std::string& uuid, WindowNumber w,
                                                                      double width, bool leading) {
            ++resizes;
            if (forward) forward(uuid, w, width, leading);
        };
        return true;
    });
    const auto edge = program.trailingEdge(11);
    ASSERT_TRUE(edge) << "the panel shows window 11's trailing edge";

    // The pointer rests on the edge before the press, and the hover flag is checked first. A wrong
    // point from trailingEdge() therefore shows up here and not as a drag of something else.
    program.world.userMove(*edge);
    program.world.advance(0.2);
    EXPECT_TRUE(program.onSlot([](MinimapController::Slot& slot) { return slot.model->resizeEdgeHovered; }));
    program.world.mouseInput(cgEventType::leftMouseDown, *edge);
    // Sent as single events, not with world.drag(), so the button is still down when the loop ends
    // and the Desktop can change in mid-drag. The pointer goes 10 points per frame and stops 40
    // points right of the edge.
    for (int step = 1; step <= 4; ++step) {
        program.world.mouseInput(cgEventType::leftMouseDragged, {edge->x + 10 * step, edge->y});
        program.world.advance(1.0 / 60);
    }
    // Asserted because the last checks of the test look for cleared state, which would also hold
    // if no resize had ever begun.
    ASSERT_TRUE(program.onSlot([](MinimapController::Slot& slot) { return slot.root->state.resizingIndex.has_value(); }))
        << "the drag is a resize";
    EXPECT_TRUE(program.onSlot([](MinimapController::Slot& slot) { return slot.interacting; }));

    ASSERT_TRUE(program.world.switchDesktop(2));
    program.world.advance(1);
    ASSERT_TRUE(program.trailingEdge(21)) << "the other desktop's two windows are shown";
    // The point still comes from window 11's edge as measured before the switch. The panel now
    // shows Desktop 2, so the last move and the release arrive for a tile that is no longer there.
    program.world.mouseInput(cgEventType::leftMouseDragged, {edge->x + 50, edge->y});
    program.world.mouseInput(cgEventType::leftMouseUp, {edge->x + 50, edge->y});
    program.world.advance(1);

    EXPECT_EQ(resizes, 0) << "no window is resized from the gone tile";
    // The drag leaves state in two places, the slot's `interacting` and the root's
    // `resizingIndex`, and both have to be cleared.
    EXPECT_FALSE(program.onSlot([](MinimapController::Slot& slot) { return slot.interacting; }));
    EXPECT_FALSE(program.onSlot([](MinimapController::Slot& slot) { return slot.root->state.resizingIndex.has_value(); }));
}

// The header's chips act through the delegate's slots, with their display.
TEST(MinimapChipWiring, EachChipsClickReachesItsSlotWithTheDisplay) {
    EdgeProgram program;
    std::vector<std::string> calls;
    program.now([&](AppDelegate& d) {
        // The controller's own copy of the delegate's table.
        MinimapSlots& slots = d.minimap->callbacks;
        // Makes one recorder per slot. `id` is generic because the slots pass different things:
        // window numbers for the first three, the application's pid, 501, for the last. The label
        // is captured by value, as the parameter is gone once note() returns.
        const auto note = [&](const char* what) {
            return [&calls, what](const std::string& display, auto id) {
                calls.push_back(std::string(what) + " " + display + " " + std::to_string(id));
            };
        };
        slots.onSelectFloat = note("float");
        slots.onSelectMinimized = note("minimized");
        slots.onUnsnooze = note("snoozed");
        slots.onUnhideApp = note("hidden");
        MinimapModel& model = *d.minimap->slots().at(edgeDisplay)->model;
        // The model is given an id alone and the handler expects the display as well, so the
        // display has to be added in between: 11 is recorded as "float EEEEEEEE-1250 11". The
        // handlers were swapped after launch, so the model's callbacks have to use the table as it
        // is at the call.
        model.onSelectFloat(11);
        model.onSelectMinimized(12);
        model.onUnsnooze(21);
        model.onUnhideApp(501);
    });
    const std::string at = std::string(" ") + edgeDisplay + " ";
    EXPECT_EQ(calls, (std::vector<std::string>{"float" + at + "11", "minimized" + at + "12", "snoozed" + at + "21",
                                               "hidden" + at + "501"}));
}

// The strips' handles, a float or minimised window dropped on the strip and
// the scratchpad's pill act through the delegate's slots too.
TEST(MinimapChipWiring, StripHandlesDropsAndTheScratchpadReachTheirSlots) {
    EdgeProgram program;
    std::vector<std::string> calls;
    program.now([&](AppDelegate& d) {
        MinimapSlots& slots = d.minimap->callbacks;
        // to_string writes six decimals and substr keeps the first four characters, so 0.5 is
        // recorded as "0.50" and the start 0.75 as "0.75".
        slots.onLaneHeight = [&](const SpaceKey& key, const LaneID& lane, double fraction, double start) {
            calls.push_back("height " + lane.raw + " " + key.displayUUID + " " + std::to_string(fraction).substr(0, 4) +
                            " from " + std::to_string(start).substr(0, 4));
        };
        slots.onLaneFullHeight = [&](const SpaceKey& key, const LaneID& lane) {
            calls.push_back("full " + lane.raw + " " + key.displayUUID);
        };
        slots.onFloatToTile = [&](const std::string& display, WindowNumber window, std::int64_t index) {
            calls.push_back("float " + display + " " + std::to_string(window) + "@" + std::to_string(index));
        };
        slots.onMinimizedToTile = [&](const std::string& display, WindowNumber window, std::int64_t index) {
            calls.push_back("minimized " + display + " " + std::to_string(window) + "@" + std::to_string(index));
        };
        slots.onToggleScratchpad = [&](const std::string& display) { calls.push_back("shelf " + display); };
        slots.onReturnFromScratchpad = [&](WindowNumber window) { calls.push_back("return " + std::to_string(window)); };
        slots.onReturnAllFromScratchpad = [&] { calls.push_back("return all"); };
        MinimapModel& model = *d.minimap->slots().at(edgeDisplay)->model;
        // The two strip callbacks take the display inside this key. The float, minimized and
        // scratchpad toggle callbacks below take none, and their handlers still expect it.
        const SpaceKey key{edgeDisplay, 1};
        // No strip named "a" has to exist, as the handlers above only write down what they
        // receive.
        model.onLaneHeight(key, LaneID("a"), 0.5, 0.75);
        model.onLaneFullHeight(key, LaneID("a"));
        model.onFloatToTile(11, 2);
        model.onMinimizedToTile(12, 0);
        model.onToggleScratchpad();
        model.onReturnFromScratchpad(21);
        model.onReturnAllFromScratchpad();
    });
    const std::string display = edgeDisplay;
    // Comparing whole vectors also checks the order of the calls and that no handler ran twice.
    EXPECT_EQ(calls, (std::vector<std::string>{"height a " + display + " 0.50 from 0.75", "full a " + display,
                                               "float " + display + " 11@2", "minimized " + display + " 12@0",
                                               "shelf " + display, "return 21", "return all"}));
}

}  // namespace
}  // namespace kestrune
