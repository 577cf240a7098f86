/*
 * Checks how the mover decides which bridged operations it may use and how it reads their answers.
 * Each gate compares method signatures and required system functions with what the system offers,
 * and a gate that stays shut keeps its operations from being sent. The tests alter the fake's
 * signatures or remove functions before the first gate is read, since the answer is then kept. The
 * sender and result tests separate an operation that failed from one that answered without a
 * usable value.
 */
#include "tests/Kestrune/SpaceMover/SpaceMoverFixture.hpp"

#include <cmath>

namespace kestrune {
namespace {

// The tests fill this by position, so the order of the fields must match both readGates and the
// expected lists of six.
struct GateReadings {
    bool floatHost, tileHost, query, cleanup, asyncMove, spaceAlpha;
    friend bool operator==(const GateReadings&, const GateReadings&) = default;
};

// Reading a gate evaluates it and may log a refusal, so calling this also produces the log lines
// that the tests count.
GateReadings readGates(MoverProgram& program) {
    return program.run([](SpaceMover& m) {
        return GateReadings{m.floatHostGate(), m.tileHostGate(), m.queryGate(),
                            m.cleanupGate(),   m.asyncMoveGate(), m.spaceAlphaGate()};
    });
}

TEST(BridgeGates, AllOpenOnAMatchingSystem) {
    MoverProgram program;
    EXPECT_EQ(readGates(program), (GateReadings{true, true, true, true, true, true}));
}

TEST(BridgeGates, AChangedCreateEncodingRefusesBothHostGatesAndLogsEachOnce) {
    MoverProgram program;
    program.bridge.methods["SLSBridgedSpaceCreateOperation"]["initWithOptions:values:"] = "@28@0:8q16@20";
    // Three rounds of reading must still log each refusal once, which shows that neither the check
    // nor the message is repeated.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(readGates(program), (GateReadings{false, false, true, true, true, true}));
    const std::string tail =
        "gate refused — SLSBridgedSpaceCreateOperation initWithOptions:values: does not match @28@0:8I16@20 on this macOS";
    EXPECT_EQ(program.loggedCount("tileHost: " + tail), 1u);
    EXPECT_EQ(program.loggedCount("floatHost: " + tail), 1u);
    EXPECT_EQ(program.loggedCount("gate refused"), 2u);
}

TEST(BridgeGates, TheLogNamesTheFirstFailingTripleOnly) {
    MoverProgram program;
    // Two signatures are broken, but the transform one is checked first and is the only one named.
    // The float host gate stays open because it depends on neither.
    program.bridge.methods.erase("SLSBridgedSpaceGetTransformOperation");
    program.bridge.methods["SLSBridgedHideSpacesOperation"]["initWithSpaces:"] = "@24@0:8^v16";
    EXPECT_EQ(readGates(program), (GateReadings{true, false, true, true, true, true}));
    EXPECT_TRUE(program.logged("tileHost: gate refused — SLSBridgedSpaceGetTransformOperation initWithSpaceID: "
                               "does not match @24@0:8Q16 on this macOS"));
    EXPECT_EQ(program.loggedCount("gate refused"), 1u);
}

// A missing function shuts a gate silently; the log line is kept for signatures that do not match.
// The alpha gate is the only one that opens without objc_msgSend.
TEST(BridgeGates, WithoutMessageSendOnlyTheAlphaGateOpensAndNothingIsLogged) {
    MoverProgram program;
    program.missing("objc_msgSend");
    EXPECT_EQ(readGates(program), (GateReadings{false, false, false, false, false, true}));
    EXPECT_EQ(program.loggedCount("gate refused"), 0u);
}

// Of the six gates, only the tile host one depends on releasing regions.
TEST(BridgeGates, WithoutReleaseRegionTheFloatHostGateStillOpens) {
    MoverProgram program;
    program.missing("CGSReleaseRegion");
    EXPECT_EQ(readGates(program), (GateReadings{true, false, true, true, true, true}));
    EXPECT_EQ(program.loggedCount("gate refused"), 0u);
}

// The first reading is final for the life of the mover, so a class that disappears later does not
// close the gate.
TEST(BridgeGates, ComputedOnceEvenWhenTheSystemChangesLater) {
    MoverProgram program;
    EXPECT_TRUE(program.run([](SpaceMover& m) { return m.queryGate(); }));
    program.bridge.methods.erase("SLSBridgedSpaceWithNameOperation");
    EXPECT_TRUE(program.run([](SpaceMover& m) { return m.queryGate(); }));
}

TEST(BridgeSenders, QueriesWithoutAResultObjectGiveNil) {
    MoverProgram program;
    const SpaceId space = program.tileHost();
    // Set after the host Space exists, with -1 so that every send of these classes is hit. The
    // operations still run in the fake, but without a result object each query must answer nil and
    // not a default such as 0.
    program.bridge.nullResult = {{std::string(bridgedClass::create), -1},
                                 {std::string(bridgedClass::getAbsoluteLevel), -1},
                                 {std::string(bridgedClass::getTransform), -1},
                                 {std::string(bridgedClass::withName), -1},
                                 {std::string(bridgedClass::copySpacesForWindows), -1}};
    program.run([&](SpaceMover& m) {
        EXPECT_EQ(m.performCreate(), std::nullopt);
        EXPECT_EQ(m.absoluteLevel(space), std::nullopt);
        EXPECT_EQ(m.readTransform(space), std::nullopt);
        EXPECT_EQ(m.spaceIDNamed("org.kestrune.Kestrune.tile-host.1"), std::nullopt);
        EXPECT_EQ(m.bridgedSpacesForWindow(101), std::nullopt);
        return true;
    });
}

TEST(BridgeSenders, AnInitThatAnswersNilOrAnOpenRefusalFailsTheSend) {
    MoverProgram program;
    const SpaceId space = program.tileHost();
    // For show, the first send fails at init, the second is refused and the third goes through.
    // The level query fails once and then reads 0, which shows that nil and level 0 are kept
    // apart.
    program.bridge.initNil = {{std::string(bridgedClass::show), 1}, {std::string(bridgedClass::getAbsoluteLevel), 1}};
    program.bridge.refused = {{std::string(bridgedClass::show), 1}};
    const SpaceId one[] = {space};
    program.run([&](SpaceMover& m) {
        EXPECT_FALSE(m.showSpaces(one));
        EXPECT_FALSE(m.showSpaces(one));
        EXPECT_TRUE(m.showSpaces(one));
        EXPECT_EQ(m.absoluteLevel(space), std::nullopt);
        EXPECT_EQ(m.absoluteLevel(space), 0);
        return true;
    });
}

TEST(BridgeSenders, AMissingClassOrGetClassEntryIsNeverSent) {
    MoverProgram program;
    program.bridge.methods.erase(std::string(bridgedClass::setAlpha));
    EXPECT_FALSE(program.run([](SpaceMover& m) { return m.performSetAlpha(5, 0.5f); }));
    // The count is zero because the send was never attempted; a refused send would have been
    // recorded.
    EXPECT_EQ(program.bridge.sent.size(), 0u);

    // A fresh program, so that the class erased above cannot be the reason this send fails.
    MoverProgram noGetClass;
    noGetClass.missing("objc_getClass");
    EXPECT_FALSE(noGetClass.run([](SpaceMover& m) { return m.performSetAlpha(5, 0.5f); }));
    EXPECT_EQ(noGetClass.bridge.sent.size(), 0u);
}

// An empty array means the window is on no Space, while nullopt means there was no usable answer.
// One bad element voids the whole array: 7 followed by the string "8" gives nullopt, not a list
// holding just 7.
TEST(BridgeResults, NumbersBecomeSpaceIdsOnlyWhenTheyAreAnArrayOfNumbers) {
    struct Row {
        const char* what;
        std::optional<PlistValue> numbers;
        std::optional<std::vector<SpaceId>> ids;
    };
    const std::vector<Row> rows = {
        {"an empty array stays empty", PlistValue(PlistArray{}), std::vector<SpaceId>{}},
        {"numbers of each kind, in order", PlistValue(PlistArray{PlistValue(std::uint64_t{7}), PlistValue(3), PlistValue(9.0)}),
         std::vector<SpaceId>{7, 3, 9}},
        {"nil", std::nullopt, std::nullopt},
        {"not an array", PlistValue("7"), std::nullopt},
        {"a string among numbers", PlistValue(PlistArray{PlistValue(std::uint64_t{7}), PlistValue("8")}), std::nullopt},
        {"a boolean", PlistValue(PlistArray{PlistValue(true)}), std::nullopt},
        {"a non-finite number", PlistValue(PlistArray{PlistValue(std::nan(""))}), std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(SpaceMover::spaceIDsFromResult(row.numbers), row.ids) << row.what;
    }
    // The same distinction through the whole send: an empty array must arrive as an empty list and
    // not as nil.
    MoverProgram program;
    program.bridge.numbers = PlistValue(PlistArray{});
    EXPECT_EQ(program.run([](SpaceMover& m) { return m.bridgedSpacesForWindow(101); }), std::vector<SpaceId>{});
}

TEST(BridgeSenders, ThePerformIsTimedUnderTheClassName) {
    MoverProgram program;
    // Tracing is turned on before the send so that its timing is recorded.
    program.context->benchSwitches().set(BenchSwitch::navtrace, true);
    program.run([](SpaceMover& m) { return m.absoluteLevel(4); });
    const auto sites = program.context->navTrace().sites();
    bool found = false;
    // The trace may hold other sites as well, so the name is searched for instead of expected at a
    // fixed place.
    for (const auto& site : sites) found |= site.name == "SLSBridgedSpaceGetAbsoluteLevelOperation";
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace kestrune
