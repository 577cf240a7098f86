/*
 * These tests move the focused strip up or down among the occupied strips and check which moves go
 * through. Each test lays strips out by hand with `orderStrips`, changes one piece of state where
 * it needs to, then calls `moveStrip` and reads the order back from the canvas. Setup goes through
 * `run`, which plays the World until it is idle, while the moves go through `now`, so they are
 * judged with only the work due at that moment. A refused move must return false, leave
 * `laneOrder` as it was and leave no action note.
 */
#include "tests/Kestrune/Lanes/LanesFixture.hpp"

#include "Kestrune/Lanes/LaneMoves.hpp"
#include "Kestrune/Lanes/StripOrdering.hpp"

#include <functional>

namespace kestrune {
namespace {

/// top (11), middle (12) and bottom (13, 14); focus on `focused`.
void orderStrips(LanesProgram& program, WindowNumber focused) {
    program.strips({{"top", {11}}, {"middle", {12}}, {"bottom", {13, 14}}}, focused);
}

bool moveStrip(LanesProgram& program, LaneDirection direction) {
    return program.now([&](WindowManager& wm) { return wm.moveFocusedStrip(direction); });
}

// Reads the strips that have tiling windows, top first. `laneIDs` reads the whole `laneOrder`
// instead, so it would also list a strip with nothing tiling in it.
std::vector<std::string> occupiedOrder(LanesProgram& program) {
    std::vector<std::string> out;
    for (const LaneID& lane : program.canvas()->occupiedLanes()) out.push_back(lane.raw);
    return out;
}

// The display is fetched in a `run` of its own, before the lambda that needs it, so the two runs
// follow one another instead of nesting.
double orderTileCross(LanesProgram& program) {
    const DisplayInfo shown = program.display();
    return program.run([&](WindowManager& wm) {
        return LaneMoves::tileCross(shown, currentLayoutConfiguration(wm.settings()));
    });
}

// Gives the window a minimum cross size 2 larger than a tile's, so it is just too tall for a strip
// that is neither first nor last. The size follows the settings of the program passed in, so it
// stays just over the limit if the layout defaults change.
void tallWindow(LanesProgram& program, WindowNumber window) {
    const double cross = orderTileCross(program) + 2;
    program.window(window)->minCross = cross;
}

TEST(StripOrdering, AStripMovesWithItsOffsetAndKeepsItsFocus) {
    LanesProgram program;
    orderStrips(program, 11);
    program.run([](WindowManager& wm) {
        Canvas& c = *LanesProgram::canvasIn(wm);
        // Different offsets, one of them negative, show whether a strip keeps its own offset or
        // takes over that of the strip it changes places with.
        c.laneScroll[LaneID("top")] = 40;
        c.laneScroll[LaneID("middle")] = -30;
        return true;
    });
    const auto scroll = [&](const char* lane) { return program.canvas()->laneScroll.at(LaneID(lane)); };
    // The move up has no strip to pass, so it is refused and the order checked next is still the
    // one laid out.
    EXPECT_FALSE(moveStrip(program, LaneDirection::up)) << "the top occupied strip";
    EXPECT_EQ(program.laneIDs(), (std::vector<std::string>{"top", "middle", "bottom"}));

    EXPECT_TRUE(moveStrip(program, LaneDirection::down));
    EXPECT_EQ(occupiedOrder(program), (std::vector<std::string>{"middle", "top", "bottom"}));
    // The strip moves as a whole: its window 11 keeps the focus and "top" stays the active strip,
    // though it is now second.
    EXPECT_EQ(program.focusedID(), 11u);
    EXPECT_EQ(program.canvas()->activeLane(), LaneID("top"));
    EXPECT_EQ(scroll("top"), 40);
    EXPECT_EQ(scroll("middle"), -30);
    // `takeNote` also clears the note, so the same check after the command sees only what the
    // command left.
    EXPECT_FALSE(program.takeNote());
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.flowAnchorID(); }), std::optional<WindowNumber>(11));

    // Goes through the command dispatcher instead of calling `moveFocusedStrip`. Moving "top" up
    // from second place also restores the order the test began with.
    EXPECT_TRUE(program.now([](WindowManager& wm) {
        return wm.performLaneCommand(CommandIdentity(CommandIdentity::Kind::moveLaneUp));
    })) << "the command reaches it";
    EXPECT_EQ(occupiedOrder(program), (std::vector<std::string>{"top", "middle", "bottom"}));
    EXPECT_FALSE(program.takeNote());
}

TEST(StripOrdering, RefusedReordersChangeNothing) {
    struct Case {
        const char* what;
        std::function<void(LanesProgram&)> arrange;
        LaneDirection direction = LaneDirection::down;
    };
    const std::vector<Case> cases = {
        {"the screen locked a moment after a read",
         [](LanesProgram& p) {
             // The session is read as active first, and the lock follows 0.1 s later. The move
             // must notice the lock and not rely on that earlier answer.
             ASSERT_TRUE(p.run([](WindowManager& wm) { return wm.isSessionActive(); }));
             p.world.advance(0.1);
             p.world.state().session.screenLocked = true;
         }},
        {"a window being sent",
         [](LanesProgram& p) { p.run([](WindowManager& wm) { return wm.desktops.isSendingWindow = true; }); }},
        {"the desktop not shown", [](LanesProgram& p) { p.world.state().displays[0].current = 2; }},
        {"strips unavailable", [](LanesProgram& p) { p.run([](WindowManager& wm) { return wm.tileHosting.tilingPaused = true; }); }},
        {"a window waiting to be re-homed",
         [](LanesProgram& p) {
             // Window 12 is in "middle", not in the strip being moved, so a pending re-home
             // elsewhere on the canvas is enough to refuse. `insert` returns a pair whose `second`
             // is true here, which gives the lambda a value for `run` to keep.
             p.run([](WindowManager& wm) { return LanesProgram::canvasIn(wm)->pendingRehome.insert(12).second; });
         }},
        {"a tall window would become a middle strip's", [](LanesProgram& p) { tallWindow(p, 11); }},
        {"a tall bottom window would become a middle strip's", [](LanesProgram& p) { tallWindow(p, 13); },
         LaneDirection::up},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LanesProgram program;
        // Focus starts in the strip that has room to move: "top" (11) for down, "bottom" (13) for
        // up. The refusal then comes from the arranged state and not from an end of the list. With
        // 11 tall, for example, the move down would give middle, top, bottom and put 11 in the
        // middle.
        orderStrips(program, c.direction == LaneDirection::down ? 11 : 13);
        c.arrange(program);
        const auto before = program.laneIDs();
        EXPECT_FALSE(moveStrip(program, c.direction));
        EXPECT_EQ(program.laneIDs(), before);
        EXPECT_FALSE(program.takeNote());
    }
}

TEST(StripOrdering, ATallWindowMayStayFirstOrLast) {
    struct Case {
        WindowNumber tall;
        LaneDirection direction;
        std::vector<std::string> after;
    };
    // Here "middle" moves past the strip at the other end from the tall one. Up gives middle, top,
    // bottom, where the tall 13 is still last; down gives top, bottom, middle, where the tall 11
    // is still first.
    for (const Case& c : {Case{13, LaneDirection::up, {"middle", "top", "bottom"}},
                          Case{11, LaneDirection::down, {"top", "bottom", "middle"}}}) {
        SCOPED_TRACE(c.tall);
        LanesProgram program;
        orderStrips(program, 12);
        tallWindow(program, c.tall);
        EXPECT_TRUE(moveStrip(program, c.direction));
        EXPECT_EQ(occupiedOrder(program), c.after);
        EXPECT_EQ(program.focusedID(), 12u);
    }
}

TEST(StripOrdering, TheFitLooksOnlyAtOccupiedMiddleStrips) {
    LanesProgram program;
    orderStrips(program, 11);
    // The tall window starts in the middle strip, so the order the desktop already has is itself
    // one that does not fit.
    tallWindow(program, 12);
    const auto fits = [&](std::vector<std::string> order) {
        std::vector<LaneID> lanes;
        for (const auto& lane : order) lanes.emplace_back(lane);
        const DisplayInfo shown = program.display();
        return program.run([&](WindowManager& wm) {
            return wm.stripOrderFits(lanes, *LanesProgram::canvasIn(wm), shown);
        });
    };
    EXPECT_FALSE(fits({"top", "middle", "bottom"}));
    EXPECT_TRUE(fits({"middle", "top", "bottom"}));
    // "middle" is third of four names, but "empty" holds no windows, so "middle" counts as the
    // last occupied strip and may hold the tall window.
    EXPECT_TRUE(fits({"top", "bottom", "middle", "empty"})) << "an empty strip does not make middle a middle strip";
}

}  // namespace
}  // namespace kestrune
