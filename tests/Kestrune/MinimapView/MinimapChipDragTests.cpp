/*
 * Drives the drag handlers of floating and minimized chips and checks what the drag publishes and
 * which action the drop triggers. ChipDragScene replaces the model's callbacks with recorders that
 * append to calls, and writes the strip, pill and zone frames into the view's state by hand, so
 * hits follow from known numbers. A test sends change() for pointer moves and end() for the
 * release, then compares calls, the model's drop gap and the view's drag state. The last test uses
 * a plain HeaderScene instead and sends pointer input through the laid-out panel.
 */
#include "tests/Kestrune/MinimapView/MinimapHeaderFixture.hpp"

#include <cmath>
#include <limits>

namespace kestrune {
namespace {

// Position and width together fix the centre, which is what the gap under the pointer is counted
// from: 0 and 800 wide gives 400, 800 and 600 wide gives 1100.
MinimapItem dragItem(WindowNumber id, double x, double width) {
    MinimapItem item = headerItem(id, "App");
    item.canvasX = x;
    item.width = width;
    return item;
}

/// A minimap whose strip, pills and chip zones sit where the test puts them:
/// strip (100, 50, 400, 40); desktop pill 1 at (20, 10); the scratchpad pill
/// at (60, 10); the Floating zone at (300, 10). The handlers are called as
/// the chips' gesture calls them.
struct ChipDragScene : HeaderScene {
    ChipDragScene() {
        // The recorder holds a pointer to this scene and is copied into the handlers, so a scene
        // must stay where it was built.
        const auto note = [this](std::string text) { calls.push_back(std::move(text)); };
        model.onFloatToTile = [note](WindowNumber w, std::int64_t gap) {
            note("float to tile " + std::to_string(w) + " " + std::to_string(gap));
        };
        model.onMinimizedToTile = [note](WindowNumber w, std::int64_t gap) {
            note("minimized to tile " + std::to_string(w) + " " + std::to_string(gap));
        };
        model.onSend = [note](WindowNumber w, std::int64_t step) {
            note("send " + std::to_string(w) + " " + std::to_string(step));
        };
        model.onSendToScratchpad = [note](WindowNumber w) { note("scratchpad " + std::to_string(w)); };
        model.onSendToDesktop = [note](WindowNumber w, SpaceId s) {
            note("desktop " + std::to_string(w) + " " + std::to_string(s));
        };
        // The flag is read at each call, so a test can set refuseSends after the scene has been
        // built.
        model.sendRefused = [this](WindowNumber) { return refuseSends; };
        model.scratchpadSendRefused = [this](WindowNumber) { return refuseScratchpad; };
        model.setScratchpad(MinimapScratchpad{});
        model.editState([](MinimapState& s) {
            s.contentOrigin = 0;
            // The 400-point strip stands for 2000 canvas units, so one point along it is five
            // units.
            s.contentExtent = 2000;
            s.items = {dragItem(1, 0, 800), dragItem(2, 800, 600)};
        });
        place();
        // Forgets whatever the setup recorded, so that calls begins with the test's own drag.
        calls.clear();
    }
    bool refuseSends = false;
    bool refuseScratchpad = false;
    /// The frames the layout would publish, set by hand.
    void place() {
        auto& st = view->state;
        st.stripFrame = Rect{100, 50, 400, 40};
        // Pills are keyed by their index in the row. Pill 1 has its centre at (28, 18), the point
        // the tests drop on.
        st.desktopPillFrames = {{0, Rect{0, 10, 16, 16}}, {1, Rect{20, 10, 16, 16}}};
        st.desktopPillViewport = Rect{0, 0, 90, 40};
        st.scratchpadPillFrame = Rect{60, 10, 16, 16};
        // Both zones start empty, so neither is near the pointer until a test gives it a frame.
        st.floatZoneFrame = Rect{};
        st.minimizeZoneFrame = Rect{};
    }
    void change(bool floating, Point at, WindowNumber w = 7) {
        // The drag starts at the origin, which makes the translation equal to the location; a move
        // to (300, 60) therefore gives the offset 300 by 60.
        const ViewDragValue value{{0, 0}, at, {at.x, at.y}};
        if (floating) view->floatingChipDragChanged(value, w);
        else view->minimizedChipDragChanged(value, w);
    }
    void end(bool floating, Point at, WindowNumber w = 7) {
        const ViewDragValue value{{0, 0}, at, {at.x, at.y}};
        if (floating) view->floatingChipDragEnded(value, w);
        else view->minimizedChipDragEnded(value, w);
    }
    /// After every drag nothing of it is left.
    void expectAtRest() const {
        EXPECT_FALSE(model.dropGap());
        EXPECT_FALSE(model.dropFromFloat());
        EXPECT_FALSE(view->state.draggingFloatID);
        EXPECT_FALSE(view->state.draggingMinimizedID);
        EXPECT_EQ(view->state.floatDragOffset, Size{});
        EXPECT_EQ(view->state.minimizedDragOffset, Size{});
        EXPECT_FALSE(view->state.dragPillHit);
        // However many moves a drag had, its end is reported once.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "ended"), 1);
    }
};

TEST(MinimapChipDrag, TheStripGapUnderThePointer) {
    ChipDragScene s;
    // Fraction 0.5, canvas position 1000: centres 400 and 1100, so one tile before.
    EXPECT_EQ(s.view->stripDropGap({300, 60}), 1);
    EXPECT_EQ(s.view->stripDropGap({100, 60}), 0);
    // The far end is position 2000, beyond both centres, so the gap is behind the last tile.
    EXPECT_EQ(s.view->stripDropGap({500, 60}), 2);
    // A centre equal to the position does not count: 400 is at x 180.
    EXPECT_EQ(s.view->stripDropGap({180, 60}), 0);
    // A vertical strip half a point high counts as one high.
    s.model.editState([](MinimapState& st) { st.axis = Axis::vertical; });
    s.view->state.stripFrame = Rect{0, 100, 40, 0.5};
    // Half a point down a height taken as 1 is the fraction 0.5, position 1000 and gap 1. Dividing
    // by the real height of 0.5 would give position 2000 and gap 2.
    EXPECT_EQ(s.view->stripDropGap({10, 100.5}), 1);
}

TEST(MinimapChipDrag, OverTheStripTheGapIsPublishedAndTheDropBecomesATile) {
    for (const bool floating : {true, false}) {
        SCOPED_TRACE(floating ? "floating" : "minimized");
        ChipDragScene s;
        s.change(floating, {300, 60});
        EXPECT_EQ(s.model.dropGap(), 1);
        // True for minimized chips as well, despite the name.
        EXPECT_TRUE(s.model.dropFromFloat());
        EXPECT_EQ(floating ? s.view->state.draggingFloatID : s.view->state.draggingMinimizedID, 7u);
        EXPECT_EQ(floating ? s.view->state.floatDragOffset : s.view->state.minimizedDragOffset, (Size{300, 60}));
        // 20 points past the strip's end at 500, so the gap published before is withdrawn while
        // the drag goes on.
        s.change(floating, {520, 60});
        EXPECT_FALSE(s.model.dropGap());
        EXPECT_FALSE(s.model.dropFromFloat());
        // 380 of 400 points is position 1900, past both centres, hence gap 2 in the drop.
        s.change(floating, {480, 60});
        s.end(floating, {480, 60});
        // The start is reported for each of the three moves, and the end comes before the action
        // of the drop.
        EXPECT_EQ(s.calls, (std::vector<std::string>{"began", "began", "began", "ended",
                                                     (floating ? "float to tile 7 2" : "minimized to tile 7 2")}));
        s.expectAtRest();
    }
}

TEST(MinimapChipDrag, TheScratchpadPillTakesOnlyFloatingChips) {
    struct Case {
        const char* name;
        bool floating;
        bool refused;
        // Whether the pill lights up follows the refusal, but the drop does not: a refused
        // floating chip still reaches the handler. A minimized chip gets neither.
        bool lit;
        std::vector<std::string> dropped;
    };
    const Case cases[] = {
        {"floating admitted", true, false, true, {"scratchpad 7"}},
        {"floating refused", true, true, false, {"scratchpad 7"}},
        {"minimized", false, false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChipDragScene s;
        s.refuseScratchpad = c.refused;
        // The centre of the scratchpad pill. It lies above the strip, which begins at y 50, so no
        // gap may appear.
        s.change(c.floating, {68, 18});
        EXPECT_EQ(s.view->state.dragPillHit.has_value(), c.lit);
        EXPECT_FALSE(s.model.dropGap());
        EXPECT_FALSE(s.model.dropFromFloat());
        s.end(c.floating, {68, 18});
        std::vector<std::string> expected{"began", "ended"};
        expected.insert(expected.end(), c.dropped.begin(), c.dropped.end());
        EXPECT_EQ(s.calls, expected);
        s.expectAtRest();
    }
}

TEST(MinimapChipDrag, ADesktopPillNotAdmittedIsNotLitButTakesTheDrop) {
    ChipDragScene s;
    s.refuseSends = true;
    s.change(true, {28, 18});
    EXPECT_FALSE(s.view->state.dragPillHit);
    s.end(true, {28, 18});
    // Pill 1 stands for space 101, and the handler is called although sends are refused.
    EXPECT_EQ(s.calls, (std::vector<std::string>{"began", "ended", "desktop 7 101"}));

    ChipDragScene admitted;
    admitted.change(false, {28, 18});
    // Must hold before the value is read on the next line.
    ASSERT_TRUE(admitted.view->state.dragPillHit);
    EXPECT_EQ(*admitted.view->state.dragPillHit, MinimapView::PillKey::Value(MinimapView::PillKey::Own{1}));
    admitted.end(false, {28, 18});
    EXPECT_EQ(admitted.calls, (std::vector<std::string>{"began", "ended", "desktop 7 101"}));
}

TEST(MinimapChipDrag, NearAChipZoneNoPillIsHitAndTheStripStillCounts) {
    ChipDragScene s;
    // The Floating zone 12 points right of the pointer: within 16.
    s.view->state.floatZoneFrame = Rect{40, 10, 40, 20};
    s.change(true, {28, 18});
    EXPECT_FALSE(s.view->state.dragPillHit);
    // This zone ends at y 50, 10 points above the pointer. Closeness to a zone rules out pills but
    // not the strip: x 130 is position 150, before the first centre, so the gap is 0.
    s.view->state.minimizeZoneFrame = Rect{120, 40, 40, 10};
    s.change(true, {130, 60});
    EXPECT_EQ(s.model.dropGap(), 0);
    s.end(true, {130, 60});
    EXPECT_EQ(s.calls.back(), "float to tile 7 0");
}

TEST(MinimapChipDrag, PastTheStripsEndsAFloatingChipIsSentThatWay) {
    struct Case {
        bool floating;
        double x;
        std::optional<std::string> sent;
    };
    // A chip is sent once it is more than 28 points past an end: 71 and 529 count, 72 and 528 do
    // not. The step is -1 before the start and 1 after the end, and minimized chips are not sent
    // at all.
    const Case cases[] = {
        {true, 100 - 29, "send 7 -1"}, {true, 100 - 28, std::nullopt}, {true, 500 + 29, "send 7 1"},
        {true, 500 + 28, std::nullopt}, {false, 100 - 29, std::nullopt}, {false, 500 + 29, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        ChipDragScene s;
        // Below the strip, over no pill, whatever the axis: x alone decides.
        s.change(c.floating, {c.x, 150});
        s.end(c.floating, {c.x, 150});
        std::vector<std::string> expected{"began", "ended"};
        if (c.sent) expected.push_back(*c.sent);
        EXPECT_EQ(s.calls, expected);
        s.expectAtRest();
    }
}

TEST(MinimapChipDrag, LocationsOfNoNumberAreIgnored) {
    ChipDragScene s;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A move without a usable location must not start a drag, so it leaves no "began" behind
    // either.
    s.change(true, {nan, 60});
    EXPECT_FALSE(s.view->state.draggingFloatID);
    s.change(true, {300, 60});
    // The end still clears the drag, but gap 1 from the move before is not used for a drop.
    s.end(true, {std::numeric_limits<double>::infinity(), 60});
    EXPECT_EQ(s.calls, (std::vector<std::string>{"began", "ended"}));
    s.expectAtRest();
}

TEST(MinimapChipDrag, ThroughThePanelADragStartsAfterSixPointsAndATapStaysATap) {
    HeaderScene s;
    const auto note = [&s](std::string text) { s.calls.push_back(std::move(text)); };
    s.model.onSelectFloat = [note](WindowNumber w) { note("float " + std::to_string(w)); };
    s.model.onFloatToTile = [note](WindowNumber w, std::int64_t gap) {
        note("float to tile " + std::to_string(w) + " " + std::to_string(gap));
    };
    MinimapFloat chip;
    chip.id = 7;
    chip.title = "Notes";
    s.model.editState([&](MinimapState& st) {
        st.floats = {chip};
        st.contentExtent = 2000;
        st.viewportWidth = 1440;
        st.items = {dragItem(1, 0, 800), dragItem(2, 800, 600)};
    });
    // Here the frames come from the real layout, so the panel has to settle before the chip and
    // the strip can be located.
    s.settle();
    s.calls.clear();
    const auto* placed = s.host.findAccessible("minimap-float-7");
    ASSERT_NE(placed, nullptr);
    const Point at{placed->frame.midX(), placed->frame.midY()};
    // Five points: no drag, the release is a click.
    s.drag(at, 5, 0);
    EXPECT_EQ(s.calls, (std::vector<std::string>{"float 7"}));
    s.calls.clear();
    // Onto the strip's far end: a tile after both.
    const Rect strip = s.view->state.stripFrame;
    // Without a laid-out strip the target below would mean nothing.
    ASSERT_GT(strip.width(), 0);
    // Two points inside the far end keeps the pointer on the strip and beyond both tile centres.
    const Point target{strip.maxX() - 2, strip.midY()};
    s.drag(at, target.x - at.x, target.y - at.y, 4);
    ASSERT_FALSE(s.calls.empty());
    EXPECT_EQ(s.calls.back(), "float to tile 7 2");
    // Counts single entries because the number of "began" entries depends on how many moves the
    // drag is split into.
    EXPECT_EQ(std::count(s.calls.begin(), s.calls.end(), "ended"), 1);
    // The release that ends a drag must not select the chip as a click would.
    EXPECT_EQ(std::count(s.calls.begin(), s.calls.end(), "float 7"), 0);
    EXPECT_FALSE(s.model.dropGap());
    EXPECT_FALSE(s.view->state.draggingFloatID);
}

}  // namespace
}  // namespace kestrune
