/*
 * Exercises the edge-warp controller's direct commands on simulated displays: crossing to the next
 * display in the ring, storing a ring order, and testing an edge. Results are read from the
 * pointer, the count of posted moves, the log and the published snapshot. Crossing works with edge
 * warp off but still obeys and updates the warp gate, whereas the edge test needs the running
 * engine to show a warp.
 */
#include "tests/Kestrune/Pointer/EdgeWarpFixture.hpp"

#include <gtest/gtest.h>

namespace kestrune::testing {
namespace {

/// Display 1 ends at x 1900, display 2 starts at 1920: they never touch.
std::vector<EdgeWarpDisplay> edgeWarpGap() {
    // A gap of 20 points keeps the pointer from crossing by itself, which is the case crossAtEnd
    // exists for. Both displays are 1080 high, so a relative height and an absolute one come out
    // the same.
    return {{1, "AAAAAAAA-1111", Rect{0, 0, 1900, 1080}}, {2, "BBBBBBBB-2222", Rect{1920, 0, 1920, 1080}}};
}

TEST(EdgeWarpCross, CrossesWhereTheDisplaysDoNotTouchAndQuietsEdgeWarp) {
    // Edge warp is off: the cross works all the same.
    EdgeWarpProgram program("", edgeWarpGap());
    program.world.state().pointer = Point{1899, 540};
    bool crossed = program.run([&] { return program.controller->crossAtEnd(1, true); });
    EXPECT_TRUE(crossed);
    // The near edge of display 2 plus the inset: 1920 + 38 = 1958.
    EXPECT_EQ(program.pointer(), (Point{1958, 540})) << "band 30 + 8 inside, same height";
    EXPECT_EQ(program.logged("INFO  edge-scroll: cross 1→2 cursor→(1958,540)"), 1);
    EXPECT_EQ(program.postedMoves(), 1u);
    // The cross notes a quiet time in the gate, so the engine does not warp again straight from
    // the landing point.
    EXPECT_TRUE(program.run([&] { return program.gate->isBlocked(2); }));
    program.world.advance(0.36);
    EXPECT_FALSE(program.run([&] { return program.gate->isBlocked(2); })) << "quiet for 0.35 s";

    // Backward from the ring's first display goes to the last one.
    program.world.state().pointer = Point{10, 270};
    crossed = program.run([&] { return program.controller->crossAtEnd(1, false); });
    EXPECT_TRUE(crossed);
    // Going backward enters display 2 through its far edge, so the inset counts down from there:
    // 3840 - 38 = 3802.
    EXPECT_EQ(program.pointer(), (Point{3802, 270}));

    // Displays touching at the pointer: the system crosses itself.
    EdgeWarpProgram touching;
    touching.world.state().pointer = Point{1919, 540};
    EXPECT_FALSE(touching.run([&] { return touching.controller->crossAtEnd(1, true); }));
    EXPECT_EQ(touching.pointer(), (Point{1919, 540}));
}

TEST(EdgeWarpCross, RefusesWhatCannotCross) {
    EdgeWarpProgram program("", edgeWarpGap());
    program.world.state().pointer = Point{1899, 540};
    EXPECT_FALSE(program.run([&] { return program.controller->crossAtEnd(9, true); })) << "no such display";
    // The cross checks the same suppression as the engine, so it cannot move the pointer while a
    // send is under way.
    program.gate->beginSuppress();
    EXPECT_FALSE(program.run([&] { return program.controller->crossAtEnd(1, true); })) << "a send runs";
    program.gate->endSuppress();

    EdgeWarpProgram single("", {{1, "AAAAAAAA-1111", Rect{0, 0, 1920, 1080}}});
    EXPECT_FALSE(single.run([&] { return single.controller->crossAtEnd(1, true); }));

    // A target narrower than the inset: its far limit wins.
    EdgeWarpProgram narrow("", {{1, "AAAAAAAA-1111", Rect{0, 0, 1900, 1080}},
                                {2, "BBBBBBBB-2222", Rect{1920, 0, 30, 1080}}});
    narrow.world.state().pointer = Point{1899, 540};
    EXPECT_TRUE(narrow.run([&] { return narrow.controller->crossAtEnd(1, true); }));
    // The inset would give 1920 + 38 = 1958, outside a display that ends at 1950. The limit is
    // 1950 - 2 = 1948, which keeps the pointer on the target.
    EXPECT_EQ(narrow.pointer(), (Point{1948, 540})) << "mainMax − 2";
}

TEST(EdgeWarpCommands, SetOrderKeepsTheUsableIdsAndDumpsTheState) {
    EdgeWarpProgram program(edgeWarpOn, {{1, "AAAAAAAA-1111", Rect{0, 0, 1920, 1080}},
                                         {2, "BBBBBBBB-2222", Rect{1920, 0, 1920, 1080}},
                                         {3, "CCCCCCCC-3333", Rect{-1440, 0, 1440, 900}}});
    // A delay the registry's range check would refuse, in the configuration all the same.
    program.run([&] {
        program.settings->config()->config.mouse->edgeWarp->delay = -1.0;
        return true;
    });
    // Blanks are trimmed and a plus sign is accepted, so 2 and 3 remain. The word, the blank entry
    // and the unknown 99 are dropped. The last number is 2^32 + 1, which would turn into display 1
    // if it were cut to 32 bits.
    program.main([](EdgeWarpController& c) { c.setOrder(" 2,x, ,+3,99,4294967297"); });
    const auto order = program.run([&] {
        return program.settings->config()->value("mouse.edge-warp.order")->value.stringArrayValue();
    });
    // The order is stored as UUIDs, not as the ids typed in. Display 1 is not listed, so the ring
    // appends it after the listed ones.
    EXPECT_EQ(order, (std::vector<std::string>{"BBBBBBBB-2222", "CCCCCCCC-3333"}));
    EXPECT_EQ(program.snapshot().ring, (std::vector<DisplayId>{2, 3, 1}));
    for (const char* line : {"INFO  edge-warp state: enabled=true axis=horizontal delay=-1.0s debug=false",
                             "  display id=3 x[-1440,0] y[0,900] uuid=CCCCCCCC",
                             "  display id=1 x[0,1920] y[0,1080] uuid=AAAAAAAA",
                             "  display id=2 x[1920,3840] y[0,1080] uuid=BBBBBBBB", "  ring(order)=2 → 3 → 1"})
        EXPECT_EQ(program.logged(line), 1) << line;
    // The dump above prints the configured -1.0, while the snapshot carries the delay after it was
    // raised to 0.
    EXPECT_EQ(program.snapshot().warpDelay, 0) << "the engine uses 0";

    // No usable id: the empty order restores the left-to-right ring.
    program.main([](EdgeWarpController& c) { c.setOrder("x,,"); });
    EXPECT_EQ(program.snapshot().ring, (std::vector<DisplayId>{3, 1, 2}));
}

TEST(EdgeWarpCommands, EdgeTestMovesToTheEdgeAndReportsWhereThePointerWent) {
    EdgeWarpProgram single("", {{1, "AAAAAAAA-1111", Rect{0, 0, 1920, 1080}}});
    single.main([](EdgeWarpController& c) { c.edgeTest("right"); });
    // The command gives up before it touches the pointer, hence no posted move.
    EXPECT_EQ(single.logged("WARN  edge test: needs >= 2 displays"), 1);
    EXPECT_EQ(single.postedMoves(), 0u);

    EdgeWarpProgram program(edgeWarpOn + "delay = 0\n");
    program.applyEnabled();
    program.world.state().pointer = Point{100, 100};
    program.main([](EdgeWarpController& c) { c.edgeTest("right"); });
    // The report is logged some time after the move, so that it can tell where the pointer ended
    // up; the wait lets it come.
    program.wait(0.15);
    EXPECT_EQ(program.logged("INFO  edge test right: edge@(3839,540) before=(100,100) after=(42,540)"), 1)
        << "with no delay the engine warped from the far edge";

    // Longer than the half second for which the engine refuses to bounce back, so the first test
    // does not affect the second.
    program.wait(1);
    program.main([](EdgeWarpController& c) { c.edgeTest("up"); });
    program.wait(0.15);
    EXPECT_EQ(program.logged("edge test up: edge@(1,540)"), 1) << "any other word: the near edge";
}

}  // namespace
}  // namespace kestrune::testing
