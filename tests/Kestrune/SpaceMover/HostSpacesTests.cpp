/*
 * Checks how host Spaces are created, shown, hidden and destroyed through the fake bridge.
 * Creation is a chain of sends in which the name and level are read back, because a send can be
 * accepted without taking effect. If any step after the create fails, the Space is destroyed again
 * and the caller gets nil, so no half-made Space is left behind. The tests also count regions made
 * against regions released and watch for the lock being entered twice.
 */
#include "tests/Kestrune/SpaceMover/SpaceMoverFixture.hpp"

#include <cmath>
#include <limits>

namespace kestrune {
namespace {

const std::string tileName = "org.kestrune.Kestrune.tile-host.7";

TEST(TileHostCreation, CreatesNamesLevelsShapesAndShowsWithAFixedNumberOfSends) {
    MoverProgram program;
    // The frame reaches the Space as a region: it is made, sent as the shape and then released,
    // and the fake keeps the rectangle.
    const auto space = program.run([](SpaceMover& m) { return m.createTileHostSpace(tileName, {10, 20, 800, 600}); });
    ASSERT_TRUE(space);
    const FakeSpace& made = program.bridge.spaces.at(*space);
    EXPECT_EQ(made.name, tileName);
    EXPECT_EQ(made.level, 0);
    EXPECT_EQ(made.shape, (Rect{10, 20, 800, 600}));
    EXPECT_TRUE(made.shown);
    // create, name, name check, level, level read-back, shape, show; one region made and released.
    EXPECT_EQ(program.bridge.sent.size(), 7u);
    EXPECT_EQ(program.bridge.regionsMade, 1u);
    EXPECT_EQ(program.bridge.regionsReleased, 1u);
    EXPECT_EQ(program.sync.reentries, 0);
}

// Each row breaks a different step after the create. Whichever it is, the result must be the same:
// nil, one destroy, no Space left and no region leaked.
TEST(TileHostCreation, EveryFailedSetupStepDestroysTheSpaceWithoutReenteringTheLock) {
    struct Row {
        const char* what;
        std::function<void(FakeBridge&)> fault;
    };
    const std::vector<Row> rows = {
        {"name refused", [](FakeBridge& b) { b.refused[std::string(bridgedClass::setName)] = 1; }},
        {"name does not stick", [](FakeBridge& b) { b.namesStick = false; }},
        {"level refused", [](FakeBridge& b) { b.refused[std::string(bridgedClass::setAbsoluteLevel)] = 1; }},
        {"level reads back 3", [](FakeBridge& b) { b.levelReads[0] = 3; }},
        {"level read-back nil", [](FakeBridge& b) { b.nullResult[std::string(bridgedClass::getAbsoluteLevel)] = 1; }},
        {"region error", [](FakeBridge& b) { b.regionFails = 1; }},
        {"no region", [](FakeBridge& b) { b.regionFails = 2; }},
        {"shape refused", [](FakeBridge& b) { b.refused[std::string(bridgedClass::setShape)] = 1; }},
        {"show refused", [](FakeBridge& b) { b.refused[std::string(bridgedClass::show)] = 1; }},
    };
    for (const Row& row : rows) {
        MoverProgram program;
        // Applied before the creation starts; a count of 1 is enough, as each setup step is sent
        // once.
        row.fault(program.bridge);
        const auto space = program.run([](SpaceMover& m) { return m.createTileHostSpace(tileName, {0, 0, 800, 600}); });
        EXPECT_EQ(space, std::nullopt) << row.what;
        EXPECT_TRUE(program.logged("tileHost: Space 1000 setup failed — destroying")) << row.what;
        EXPECT_EQ(program.bridge.count(bridgedClass::destroy), 1u) << row.what;
        EXPECT_TRUE(program.bridge.spaces.empty()) << row.what;
        // With a region error the region exists despite the bad status and must be released,
        // giving 1 and 1. When there is no region, both counts are 0.
        EXPECT_EQ(program.bridge.regionsMade, program.bridge.regionsReleased) << row.what;
        // The clean-up runs in the middle of creation, so it must not take a lock that the
        // creating call already holds.
        EXPECT_EQ(program.sync.reentries, 0) << row.what;
    }
}

TEST(TileHostCreation, RefusedCreationLogsAndSendsNothingMore) {
    MoverProgram program;
    program.bridge.initNil[std::string(bridgedClass::create)] = 1;
    EXPECT_EQ(program.run([](SpaceMover& m) { return m.createTileHostSpace(tileName, {0, 0, 10, 10}); }), std::nullopt);
    EXPECT_TRUE(program.logged("tileHost: Space create refused"));
    // The refused create itself is the one send. There is no id yet, so no destroy may follow.
    EXPECT_EQ(program.bridge.sent.size(), 1u);
}

// An empty name, a zero width or height, a null rectangle and any NaN or infinite coordinate are
// turned away before the bridge is used. They are not logged, unlike a refusal by the system.
TEST(TileHostCreation, UnusableArgumentsAnswerNilSilently) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<std::pair<std::string, Rect>> rows = {
        {"", {0, 0, 800, 600}},           {tileName, {0, 0, 0, 600}},   {tileName, {0, 0, 800, 0}},
        {tileName, Rect::null()},         {tileName, {NAN, 0, 800, 600}}, {tileName, {0, 0, inf, 600}},
        {tileName, {0, -inf, 800, 600}},
    };
    // One program serves all the rows, so the checks after the loop cover every one of them.
    MoverProgram program;
    for (const auto& [name, frame] : rows)
        EXPECT_EQ(program.run([&](SpaceMover& m) { return m.createTileHostSpace(name, frame); }), std::nullopt);
    EXPECT_TRUE(program.bridge.sent.empty());
    EXPECT_EQ(program.loggedCount("tileHost:"), 0u);
}

TEST(TileHostCreation, AClosedGateAnswersNilWithoutSending) {
    MoverProgram program;
    // Without a way to make regions the shape could never be set, so creation stops at the gate
    // and does not make a Space only to destroy it.
    program.missing("CGSNewRegionWithRect");
    EXPECT_EQ(program.run([](SpaceMover& m) { return m.createTileHostSpace(tileName, {0, 0, 10, 10}); }), std::nullopt);
    EXPECT_TRUE(program.bridge.sent.empty());
}

TEST(FloatHostCreation, IsNamedLevelledOneAndShown) {
    MoverProgram program;
    const auto space = program.run([](SpaceMover& m) { return m.createFloatHostSpace("org.kestrune.Kestrune.float-host"); });
    ASSERT_TRUE(space);
    // Level 1 puts the float host above tile hosts, which are created at level 0.
    EXPECT_EQ(program.bridge.spaces.at(*space).level, 1);
    EXPECT_TRUE(program.bridge.spaces.at(*space).shown);
}

// Both faults are silent ones: the sends succeed and only the read-back shows the problem. With
// levelReads[1] = 0 the level is stored as 1 but reported as 0. Each failure has its own log line
// here, where a tile host logs one general line.
TEST(FloatHostCreation, ASpaceThatDoesNotTakeItsNameOrLevelIsDestroyed) {
    struct Row {
        std::function<void(FakeBridge&)> fault;
        const char* line;
    };
    const std::vector<Row> rows = {
        {[](FakeBridge& b) { b.namesStick = false; }, "floatHost: Space 1000 did not take its name — destroying"},
        {[](FakeBridge& b) { b.levelReads[1] = 0; }, "floatHost: Space 1000 did not take level 1 — destroying"},
    };
    for (const Row& row : rows) {
        MoverProgram program;
        row.fault(program.bridge);
        EXPECT_EQ(program.run([](SpaceMover& m) { return m.createFloatHostSpace("f"); }), std::nullopt);
        EXPECT_TRUE(program.logged(row.line)) << row.line;
        EXPECT_TRUE(program.bridge.spaces.empty());
        EXPECT_EQ(program.sync.reentries, 0);
    }
}

TEST(HostSpaces, DestroyForgetsTheRegistryEntriesOnlyWhenSent) {
    MoverProgram program;
    const SpaceId space = program.tileHost();
    // Moving the Space gives it an entry in the registry, which the rest of the test follows.
    program.run([&](SpaceMover& m) { return m.translate(space, 5, 0); });
    // A destroy that fails at init was never sent, so the Space still exists and its entry must
    // stay.
    program.bridge.initNil[std::string(bridgedClass::destroy)] = 1;
    EXPECT_FALSE(program.run([&](SpaceMover& m) { return m.destroySpace(space); }));
    EXPECT_TRUE(program.mover->withRegistry([&](TileTransforms& r) { return r.physical.contains(space); }));
    program.bridge.refused[std::string(bridgedClass::destroy)] = 1;  // what the perform answers is not read
    EXPECT_TRUE(program.run([&](SpaceMover& m) { return m.destroySpace(space); }));
    EXPECT_FALSE(program.mover->withRegistry([&](TileTransforms& r) { return r.physical.contains(space); }));
}

TEST(HostSpaces, ShowAndHideNeedTheGateAndAtLeastOneSpace) {
    MoverProgram program;
    const SpaceId space = program.tileHost();
    const SpaceId one[] = {space};
    program.run([&](SpaceMover& m) {
        // An empty list answers false without a send, so the single send counted below is the
        // hide.
        EXPECT_FALSE(m.showSpaces({}));
        EXPECT_TRUE(m.hideSpaces(one));
        return true;
    });
    EXPECT_FALSE(program.bridge.spaces.at(space).shown);
    EXPECT_EQ(program.bridge.sent.size(), 1u);
}

}  // namespace
}  // namespace kestrune
