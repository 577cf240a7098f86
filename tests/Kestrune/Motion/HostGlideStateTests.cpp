#include "tests/Kestrune/Motion/HostGlideFixture.hpp"

#include <gtest/gtest.h>

// The glide's queries, stops and riders, on a state set up by hand.

namespace kestrune {
namespace {

TEST(HostGlideState, QueriesAnswerFromTheMoveTheWrittenAndTheStagedOffsets) {
    HostGlideProgram program;
    const SpaceId host = program.spaces[0];
    program.now([&](WindowManager&) {
        HostGlide& glide = program.glide();
        EXPECT_FALSE(glide.inFlightFrame(host));
        EXPECT_FALSE(glide.position(host));
        EXPECT_FALSE(glide.target(host));
        EXPECT_FALSE(glide.isInMotion(host));
        {
            auto state = glide.locked();
            state->moves[host] = HostGlide::Move{{0, 0}, {-500, 0}};
        }
        // Moving once the lock that set the move is let go.
        EXPECT_TRUE(glide.isInMotion(host));
        // No computed offset yet: the leg's start.
        EXPECT_EQ(glide.inFlightFrame(host), (std::pair{Point{0, 0}, Point{-500, 0}}));
        EXPECT_EQ(glide.position(host), (Point{0, 0}));
        EXPECT_EQ(glide.target(host), (Point{-500, 0}));
        {
            auto state = glide.locked();
            state->current[host] = Point{-200, 0};
            state->lastWritten[host] = Point{-150, 0};
        }
        EXPECT_EQ(glide.inFlightFrame(host)->first, (Point{-200, 0}));
        // A frame computed but not yet written: still the written offset.
        EXPECT_EQ(glide.position(host), (Point{-150, 0}));
        // Staged again: the staged target until planned.
        glide.stage(host, program.plain({-150, 0}, {-900, 0}), program.screen);
        EXPECT_EQ(glide.target(host), (Point{-900, 0}));
        EXPECT_TRUE(glide.isInMotion(host));
        EXPECT_EQ(glide.halt(host), (Point{-150, 0}));
        EXPECT_FALSE(glide.staged(host));
        EXPECT_FALSE(glide.isInMotion(host));
        EXPECT_FALSE(glide.isActive());
        return true;
    });
}

// Stopping writes only a culled move's target; halting and attaching on an
// idle host only raise its generation and the rider's epoch.
TEST(HostGlideState, StopsOnAnIdleOrCulledHostAndWritesOwed) {
    HostGlideProgram program;
    const SpaceId visible = program.spaces[0];
    const SpaceId culled = program.spaces[1];
    program.now([&](WindowManager&) {
        auto state = program.glide().locked();
        state->moves[visible] = HostGlide::Move{{0, 0}, {-500, 0}};
        state->moves[culled] = HostGlide::Move{{0, 0}, {-3000, 0}, true};
        return true;
    });
    const std::size_t from = program.journalSize();
    program.now([&](WindowManager&) {
        program.glide().stopGlide(visible);
        return true;
    });
    EXPECT_TRUE(program.writes(from).empty());
    program.now([&](WindowManager&) {
        program.glide().stopGlide(culled);
        return true;
    });
    EXPECT_EQ(program.writes(from), std::vector<std::string>{"transform"});
    EXPECT_EQ(program.offset(1), (Point{-3000, 0}));

    program.now([&](WindowManager&) {
        HostGlide& glide = program.glide();
        const std::int64_t generation = glide.locked()->generationOf(visible);
        EXPECT_FALSE(glide.halt(visible));
        EXPECT_EQ(glide.locked()->generationOf(visible), generation + 1);
        HostGlide::Rider border;
        border.window = 77;
        EXPECT_FALSE(glide.attach(border, visible));
        EXPECT_EQ(glide.locked()->riderEpochs.at(77), 1);
        // Active while a host still owes a write, with every move gone.
        glide.locked()->pendingWrites[visible] = 1;
        EXPECT_TRUE(glide.isActive());
        EXPECT_TRUE(glide.isInMotion(visible));
        glide.locked()->pendingWrites[visible] = 0;
        EXPECT_FALSE(glide.isActive());
        EXPECT_FALSE(glide.isInMotion(visible));
        return true;
    });
}

// A placement that finds the host bound for its target within the
// tolerance leaves it be; otherwise the host is forgotten as by `forget`:
// its staged entry and move go, a culled move lands, its generation rises.
TEST(HostGlideState, AHostBoundForItsTargetStaysAndAnyOtherIsForgotten) {
    HostGlideProgram program;
    const SpaceId host = program.spaces[0];
    const SpaceId culled = program.spaces[1];
    program.now([&](WindowManager&) {
        HostGlide& glide = program.glide();
        const auto generation = [&] { return glide.locked()->generationOf(host); };
        // Staged: its target is asked first.
        glide.stage(host, program.plain({0, 0}, {-900, 0}), program.screen);
        std::int64_t before = generation();
        EXPECT_FALSE(glide.forgetUnlessBoundFor(host, {-899.6, 0.4}, 0.5));
        EXPECT_TRUE(glide.staged(host));
        EXPECT_EQ(generation(), before);
        EXPECT_TRUE(glide.forgetUnlessBoundFor(host, {-899.6, 0.6}, 0.5));
        EXPECT_FALSE(glide.staged(host));
        EXPECT_FALSE(glide.isInMotion(host));
        EXPECT_EQ(generation(), before + 1);
        // Moving: the move's target.
        glide.locked()->moves[host] = HostGlide::Move{{0, 0}, {-500, 0}};
        before = generation();
        EXPECT_FALSE(glide.forgetUnlessBoundFor(host, {-500, 0}, 0.5));
        EXPECT_TRUE(glide.isInMotion(host));
        EXPECT_TRUE(glide.forgetUnlessBoundFor(host, {-400, 0}, 0.5));
        EXPECT_FALSE(glide.isInMotion(host));
        EXPECT_EQ(generation(), before + 1);
        // Idle: forgotten all the same, its generation raised.
        EXPECT_TRUE(glide.forgetUnlessBoundFor(host, {0, 0}, 0.5));
        EXPECT_EQ(generation(), before + 2);
        glide.locked()->moves[culled] = HostGlide::Move{{0, 0}, {-3000, 0}, true};
        return true;
    });
    // A culled move forgotten is put at its target.
    const std::size_t from = program.journalSize();
    program.now([&](WindowManager&) { return program.glide().forgetUnlessBoundFor(culled, {-1000, 0}, 0.5); });
    EXPECT_EQ(program.writes(from), std::vector<std::string>{"transform"});
    EXPECT_EQ(program.offset(1), (Point{-3000, 0}));
}

TEST(HostGlideState, RidersFollowTheirHostOrTheirTarget) {
    HostGlide::Rider rigid;
    rigid.origin = {10, 20};
    rigid.at = {100, 0};
    EXPECT_EQ(rigid.position({50, 0}), (Point{-40, 20}));
    HostGlide::Rider towards = rigid;
    towards.target = Point{110, 20};
    towards.to = {200, 0};
    EXPECT_EQ(towards.position({150, 0}), (Point{60, 20}));
    EXPECT_EQ(towards.position({400, 0}), (Point{110, 20}));

    // A rider without a Space is moved by the window server and counts as
    // placed; one with a Space moves by that Space's transform.
    HostGlideProgram program;
    const SpaceId riderSpace = program.spaces[1];
    program.now([&](WindowManager&) {
        HostGlide::Rider panel = rigid;
        panel.window = 12;
        EXPECT_TRUE(panel.place(program.glide(), {300, 200}));
        HostGlide::Rider hosted = rigid;
        hosted.space = riderSpace;
        hosted.home = {10, 20};
        EXPECT_TRUE(hosted.place(program.glide(), {-40, 20}));
        return true;
    });
    EXPECT_EQ(program.offset(1), (Point{-50, 0}));
}

// A rider without a Space moves through SLSMoveWindow, found under its CGS
// name where the SkyLight one is missing, and counts as placed even when
// neither name resolves.
TEST(HostGlideState, ARiderWithoutASpaceMovesThroughTheWindowServerWhereItCan) {
    struct Row {
        const char* symbols;
        std::size_t moves;
    };
    for (const Row& row : {Row{"", 1}, Row{R"("symbols": { "cgsOnly": ["SLSMoveWindow"] },)", 1},
                           Row{R"("symbols": { "missing": ["SLSMoveWindow"] },)", 0}}) {
        std::string scenario = tileHostingScenario;
        const std::string format = R"("format": 1,)";
        scenario.replace(scenario.find(format), format.size(), format + " " + row.symbols);
        TileHostingProgram program({}, scenario);
        const std::size_t first = program.journalSize();
        const bool placed = program.now([&](WindowManager& wm) {
            HostGlide::Rider panel;
            panel.window = 12;
            return panel.place(wm.context().hostGlide(), {300, 200});
        });
        EXPECT_TRUE(placed) << row.symbols;
        EXPECT_EQ(program.count("ws.moveWindow", first), row.moves) << row.symbols;
    }
}

// A scrollbar rider whose clip is refused hides its Space, is logged, and
// joins the failed riders when a frame carries it.
TEST(HostGlideState, ARefusedScrollbarClipHidesItsSpace) {
    HostGlideProgram program;
    program.addFault(axFault("bridge.performSync", {{"class", "SLSBridgedSpaceSetShapeOperation"}}, "refuse:reported"));
    const SpaceId host = program.spaces[0];
    program.now([&](WindowManager&) {
        HostGlide& glide = program.glide();
        HostGlide::Rider scrollbar;
        scrollbar.window = 90;
        scrollbar.label = "scrollbar";
        scrollbar.space = program.spaces[1];
        scrollbar.clipSize = Size{8, 200};
        scrollbar.clipBounds = Rect{0, 0, 1600, 1000};
        {
            auto state = glide.locked();
            state->moves[host] = HostGlide::Move{{0, 0}, {-100, 0}};
            state->riderOrigins[90] = Point{1, 1};
        }
        std::vector<HostGlide::Write> writes{HostGlide::Write{host, {-50, 0}, 0, std::nullopt, 0, {scrollbar}}};
        HostGlide::Burst burst;
        glide.write(writes, 0, burst);
        auto state = glide.locked();
        EXPECT_TRUE(state->failedRiders.count(90));
        EXPECT_FALSE(state->riderOrigins.count(90));
        return true;
    });
    EXPECT_TRUE(program.logged("stacks: scrollbar glide clip refused wid=90"));
    EXPECT_FALSE(program.world.container(program.spaces[1])->shown);
}

}  // namespace
}  // namespace kestrune
