/*
 * Checks which pointer events reach a panel's handler, in what order and in which coordinates. The
 * fixture shows one panel and appends whatever its handler hears to heard; input sends a mouse
 * event in top-left screen points and steps the clock, and kinds reduces the record to a sequence
 * that can be compared. Tests clear heard between phases, so an expectation covers the events
 * since then. Where the pointer rests matters, because scrolls and pinches are sent without a
 * position.
 */
#include "tests/Sim/WindowServer/WindowServerFixture.hpp"

#include <vector>

namespace kestrune::sim {
namespace panel_events_tests {
namespace {

// A panel of this client at (100, 500) bottom-left, 200 × 100: on the
// 900-point-high primary display its top-left frame is (100, 300, 200, 100).
struct PanelEvents : WindowServerTest {
    Panels& panels = host.panels();
    // Uses panels, so it must stay declared after it: members are initialised in declaration
    // order.
    PanelId panel = panels.create(PanelOptions{"Bar", {100, 500, 200, 100}, 3, 1, false});
    std::vector<PanelEvent> heard;

    PanelEvents() {
        // The pointer's routing alone: a press never makes this panel key.
        panels.setCanBecomeKey(panel, false);
        panels.orderFront(panel);
        panels.setEventHandler(panel, [this](const PanelEvent& event) {
            heard.push_back(event);
            return true;
        });
    }
    void input(std::uint32_t type, Point at) {
        world.mouseInput(type, at);
        world.advance(0.001);
    }
    std::vector<PanelEvent::Kind> kinds() const {
        std::vector<PanelEvent::Kind> out;
        for (const PanelEvent& event : heard) out.push_back(event.kind);
        return out;
    }
};

using Kind = PanelEvent::Kind;

TEST_F(PanelEvents, APressItsDragsAndItsReleaseGoToThePanelPressedWhereverThePointerGoes) {
    input(cgEventType::leftMouseDown, {150, 350});
    input(cgEventType::leftMouseDragged, {600, 700});
    input(cgEventType::leftMouseUp, {600, 700});
    input(cgEventType::leftMouseDown, {600, 700});  // not over the panel
    input(cgEventType::leftMouseUp, {600, 700});
    // Five inputs give three events: the second press and its release, outside the panel, add
    // nothing. The match must hold before heard is indexed below.
    ASSERT_EQ(kinds(), (std::vector<Kind>{Kind::leftDown, Kind::leftDragged, Kind::leftUp}));
    EXPECT_EQ(heard[0].location, (Point{50, 50})) << "in the panel's window, bottom-left";
    EXPECT_EQ(heard[0].screenLocation, (Point{150, 550}));
    EXPECT_EQ(heard[0].clickCount, 1);
    // The drag at (600, 700) is (600, 200) bottom-left; less the panel's origin (100, 500) that is
    // (500, -300), outside the panel and not clamped.
    EXPECT_EQ(heard[1].location, (Point{500, -300}));
    EXPECT_NE(world.state().frontmost, host.pid()) << "a non-activating press";
}

TEST_F(PanelEvents, MovesEntriesAndExitsFollowTheTracking) {
    input(cgEventType::mouseMoved, {150, 350});
    EXPECT_TRUE(heard.empty()) << "no tracking, no moves";
    // Takes the pointer out before tracking starts, so the next move in counts as an entry.
    input(cgEventType::mouseMoved, {700, 700});

    panels.setTracking(panel, panelTracking::enteredAndExited | panelTracking::mouseMoved |
                                  panelTracking::cursorUpdate | panelTracking::activeAlways);
    // Coming in yields entered, cursorUpdate and moved; the second move inside yields moved alone,
    // and leaving yields exited without a moved.
    input(cgEventType::mouseMoved, {150, 350});
    input(cgEventType::mouseMoved, {160, 350});
    input(cgEventType::mouseMoved, {700, 700});
    EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::entered, Kind::cursorUpdate, Kind::moved, Kind::moved, Kind::exited}));

    // Without "active always", only while the process is active.
    heard.clear();
    panels.setTracking(panel, panelTracking::mouseMoved);
    input(cgEventType::mouseMoved, {150, 350});
    EXPECT_TRUE(heard.empty());
}

TEST_F(PanelEvents, APanelShownUnderTheRestingPointerIsLeftByTheNextMoveOut) {
    panels.setTracking(panel, panelTracking::enteredAndExited | panelTracking::mouseMoved | panelTracking::activeAlways);
    // The constructor has already shown the panel, so it is hidden before the pointer arrives.
    // Showing it again sends no entered by itself, which is why exited comes first in the expected
    // list.
    panels.orderOut(panel);
    input(cgEventType::mouseMoved, {150, 350});
    panels.orderFront(panel);
    input(cgEventType::mouseMoved, {700, 700});
    input(cgEventType::mouseMoved, {150, 350});
    EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::exited, Kind::entered, Kind::moved}));
}

TEST_F(PanelEvents, AScrollGoesToThePanelUnderThePointer) {
    input(cgEventType::mouseMoved, {150, 350});
    world.scroll(-3, 0, false);
    world.scroll(2.5, 4, true);
    world.advance(0.001);
    ASSERT_EQ(kinds(), (std::vector<Kind>{Kind::scrollWheel, Kind::scrollWheel}));
    EXPECT_EQ(heard[0].scrollingDeltaY, -3);
    EXPECT_FALSE(heard[0].hasPreciseScrollingDeltas);
    EXPECT_EQ(heard[1].scrollingDeltaX, 4);
    EXPECT_EQ(heard[1].scrollingDeltaY, 2.5);
    EXPECT_TRUE(heard[1].hasPreciseScrollingDeltas);
}

TEST_F(PanelEvents, APinchGoesToThePanelUnderThePointerWithItsModifiers) {
    input(cgEventType::mouseMoved, {700, 700});
    world.magnify(0.5);  // over no panel
    input(cgEventType::mouseMoved, {150, 350});
    world.holdModifiers(256);  // Command, as Carbon holds it
    world.magnify(-0.25);
    world.advance(0.001);
    ASSERT_EQ(kinds(), (std::vector<Kind>{Kind::magnify}));
    EXPECT_EQ(heard[0].magnification, -0.25);
    EXPECT_EQ(heard[0].location, (Point{50, 50}));
    EXPECT_NE(heard[0].modifierFlags & modifierFlag::command, 0u);
}

TEST_F(PanelEvents, APressOnAPanelIsShownToItsProcesssLocalMonitorsFirst) {
    std::vector<std::uint32_t> seen;
    bool swallow = false;
    // Bit n of the mask selects event type n: here left press (1) and right press (3). Releases
    // are not asked for, so the right release reaches the panel without showing up in seen.
    // swallow is captured by reference, so setting it later changes this monitor's answer.
    host.graphics().addLocalMonitor((1ULL << 1) | (1ULL << 3), [&](const MonitorEvent& event) -> std::optional<MonitorEvent> {
        seen.push_back(event.type);
        if (swallow) return std::nullopt;
        return event;
    });
    input(cgEventType::rightMouseDown, {150, 350});
    input(cgEventType::rightMouseUp, {150, 350});
    EXPECT_EQ(seen, std::vector<std::uint32_t>{eventType::rightMouseDown}) << "though the process is not frontmost";
    EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::rightDown, Kind::rightUp}));

    heard.clear();
    swallow = true;
    input(cgEventType::leftMouseDown, {150, 350});
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_TRUE(heard.empty()) << "a monitor answering nothing swallows the press";

    // A closed panel's events go nowhere.
    swallow = false;
    // Ends the swallowed press before the panel closes, so the last press starts afresh.
    input(cgEventType::leftMouseUp, {150, 350});
    panels.close(panel);
    world.advance(0.001);  // its will-close
    heard.clear();
    input(cgEventType::leftMouseDown, {150, 350});
    EXPECT_TRUE(heard.empty());
}

}  // namespace
}  // namespace panel_events_tests
}  // namespace kestrune::sim
