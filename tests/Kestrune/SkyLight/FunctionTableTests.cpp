/*
 * Runs the SkyLight wrappers against a simulated system in which function names can be missing,
 * present under the other prefix, or exported by another library. A JSON fragment says which
 * symbols exist; the test calls the wrappers on the program's lane and then reads back its log and
 * its record of server calls. The results alone would not be enough: the counts show whether a
 * message was repeated, a name looked up again or the server reached at all.
 */
#include "tests/Kestrune/SkyLight/SkyLightFixture.hpp"

namespace kestrune {
namespace {

// The wrappers are called in three rounds, yet the seven missing names must give seven log lines
// in total. SLSSpaceGetType serves two wrappers and is still reported once. The answer is nullopt,
// except for an empty list from spacesForWindow and null from managedDisplaySpaces.
TEST(FunctionTable, ANameMissingUnderBothIsReportedOnceAndItsWrappersAnswerUnavailable) {
    SkyLightProgram program(R"(, "symbols": {"missing": ["SLSSpaceGetType", "SLSCopySpacesForWindows",
        "SLSCopyManagedDisplaySpaces", "SLSCopyWindowsWithOptionsAndTags", "SLSCopySpaces", "SLSSpaceCopyName",
        "SLSManagedDisplayGetCurrentSpace"]})");
    program.onLane([&] {
        SkyLight& sl = program.skyLight();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(sl.rawSpaceType(1), std::nullopt);
            EXPECT_EQ(sl.spaceType(1), std::nullopt);
            EXPECT_EQ(sl.spacesForWindow(101), std::vector<SpaceId>{});
            EXPECT_EQ(sl.managedDisplaySpaces(), nullptr);
            EXPECT_EQ(sl.windowsOnSpace(2, true), std::nullopt);
            EXPECT_EQ(sl.allSpaceIDs(), std::nullopt);
            EXPECT_EQ(sl.spaceName(2), std::nullopt);
            EXPECT_EQ(sl.managedDisplayCurrentSpace("UUID-A"), std::nullopt);
        }
        return true;
    });
    EXPECT_EQ(program.loggedCount("SkyLight: could not resolve SLSSpaceGetType/CGSSpaceGetType — that feature is "
                                  "disabled"),
              1u);
    EXPECT_EQ(program.loggedCount("SkyLight: could not resolve SLSCopySpacesForWindows/CGSCopySpacesForWindows"), 1u);
    EXPECT_EQ(program.loggedCount("SkyLight: could not resolve "), 7u);
    EXPECT_EQ(program.count("ws.spaceGetType"), 0u);
    EXPECT_EQ(program.count("ws.copySpacesForWindows"), 0u);
}

TEST(FunctionTable, ANameFoundOnlyUnderItsCGSNameIsUsedSilently) {
    SkyLightProgram program(R"(, "symbols": {"cgsOnly": ["SLSSpaceGetType"]})");
    EXPECT_EQ(program.onLane([&] { return program.skyLight().spaceType(4); }), SpaceType::fullscreen);
    EXPECT_FALSE(program.logged("could not resolve"));
    EXPECT_EQ(program.count("ws.spaceGetType"), 1u);
}

TEST(FunctionTable, AnUnopenableSkyLightStillFindsWhatTheProcessOrCoreGraphicsHas) {
    // SkyLight itself can't be opened, so the names must come from elsewhere: the type function
    // from CoreGraphics, the other from what the process has already loaded. The last spaceType(5)
    // is made before the counts are read, so a second lookup would show in them.
    SkyLightProgram program(R"(, "symbols": {"unopenable": [")" + skyLightPath +
                            R"("], "libraries": {")" + coreGraphicsPath + R"(": ["SLSSpaceGetType"]}})");
    program.onLane([&] {
        SkyLight& sl = program.skyLight();
        EXPECT_EQ(sl.spaceType(5), SpaceType::system);     // exported by CoreGraphics only
        EXPECT_EQ(sl.spacesForWindow(101), std::vector<SpaceId>{2});  // already loaded
        return true;
    });
    EXPECT_FALSE(program.logged("could not resolve"));
    // Each name is looked up once for the process.
    EXPECT_EQ(program.onLane([&] { return program.skyLight().spaceType(5); }), SpaceType::system);
    EXPECT_EQ(program.calls("ws.lookup").size(), 4u);  // default then CoreGraphics; default
    EXPECT_EQ(program.count("ws.openLibrary"), 2u);
}

TEST(FunctionTable, TheConnectionIsAskedOnEachUseAndIsZeroWithoutItsFunction) {
    {
        SkyLightProgram program;
        program.onLane([&] {
            program.skyLight().spaceType(1);
            program.skyLight().spaceType(2);
            return true;
        });
        // Two wrapper calls ask for the connection twice, so it isn't kept from one call to the
        // next.
        EXPECT_EQ(program.count("ws.mainConnectionID"), 2u);
    }
    SkyLightProgram program(R"(, "symbols": {"missing": ["SLSMainConnectionID"]})");
    program.onLane([&] {
        SkyLight& sl = program.skyLight();
        EXPECT_EQ(sl.connection(), 0);
        // Calls still go out, with connection 0, which the server refuses.
        EXPECT_EQ(sl.managedDisplaySpaces(), nullptr);
        // With connection 0 both registrations fail before a call goes out, as the count of 0
        // below shows, while managedDisplaySpaces does reach the server and gets null.
        EXPECT_FALSE(sl.registerCurrentDesktopHandler([](SpaceId, bool) {}));
        EXPECT_FALSE(sl.registerMissionControlRecheckHandler([] {}));
        return true;
    });
    EXPECT_EQ(program.texts("ws.copyManagedDisplaySpaces"),
              std::vector<std::string>{"ws.copyManagedDisplaySpaces(0) -> null"});
    EXPECT_EQ(program.count("ws.mainConnectionID"), 0u);
    EXPECT_EQ(program.count("ws.registerConnectionNotifyProc"), 0u);
}

TEST(FunctionTable, TimedCallsFollowTheBenchSwitches) {
    SkyLightProgram program;
    // "navtrace": recorded under the bare name, as a window-server call on the main thread.
    program.onLane([&] {
        program.context->benchSwitches().set(BenchSwitch::navtrace, true);
        program.skyLight().spaceType(1);
        program.skyLight().allSpaceIDs();  // a plain call: not recorded
        program.context->benchSwitches().set(BenchSwitch::navtrace, false);
        return true;
    });
    const auto sites = program.context->navTrace().sites();
    ASSERT_EQ(sites.size(), 1u);
    EXPECT_EQ(sites[0].name, "SLSSpaceGetType");
    EXPECT_EQ(sites[0].kind, NavTrace::Kind::ws);
    EXPECT_TRUE(sites[0].main);
    EXPECT_EQ(sites[0].calls, 1);

    // "benchlog": the label is on the stack while the call runs, gone after it.
    program.fault("ws.spaceGetType", {}, "latency:0.5", 1);
    // The call is queued on the main queue so that the test can look while it is in progress. The
    // fault makes it last 0.5, so advancing by 0.1 leaves it running with its label on the stack;
    // runUntilIdle() then lets it finish and take the label off.
    program.host->mainQueue().async([&] {
        program.context->benchSwitches().set(BenchSwitch::benchlog, true);
        program.skyLight().spaceType(1);
    });
    program.world.advance(0.1);
    EXPECT_EQ(program.context->operationLabels().snapshot(), std::vector<std::string>{"ws:SLSSpaceGetType"});
    program.world.runUntilIdle();
    EXPECT_TRUE(program.context->operationLabels().snapshot().empty());
}

}  // namespace
}  // namespace kestrune
