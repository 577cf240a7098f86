/*
 * Drives begin, mostly through navigate, and checks when a scroll step is served from a scene,
 * when it is refused and which reason is logged. Most tests warm the program first so that a scene
 * exists, then move the offset and read the strip, the log and the journal of host calls.
 * Simulated time stands still between calls to advance, so log limits, animations and the warm-up
 * delay can be checked at exact instants.
 */
#include "tests/Kestrune/SnapshotScroll/SnapshotScrollFixture.hpp"

#include "Kestrune/Overlays/LimelightController.hpp"
#include "Kestrune/Store/ConfigStore.hpp"

#include <gtest/gtest.h>

namespace kestrune {
namespace {

TEST(SnapshotBegin, TheFirstBeginFindsNoSceneAndStartsACapture) {
    SnapshotProgram program;
    EXPECT_FALSE(program.begin());
    EXPECT_TRUE(program.logged("SNAPSHOTSCROLL unready display=AAAAAAAA reason=no-scene"));
    // The capture is still pending because begin runs only the work due now. The second that
    // follows lets it finish and store the scene.
    EXPECT_EQ(program.snapshot().captures.size(), 1u);
    program.world.advance(1);
    EXPECT_TRUE(program.scene());
}

TEST(SnapshotBegin, AReadySceneServesTheStepWithoutTouchingAWindow) {
    SnapshotProgram program;
    program.at([](WindowManager& wm) {
        wm.collaborators.limelight =
            std::make_shared<LimelightController>(wm.context());
        wm.context().configStore().set("limelight.intensity", JSONValue(0.5));
        return true;
    });
    program.warm();
    // Calls are counted from this mark on, so the warm-up's own captures don't spoil the zero
    // counts below.
    const std::size_t first = program.journalSize();
    ASSERT_TRUE(program.navigate(700, 1));
    EXPECT_TRUE(program.logged("SNAPSHOTSCROLL begin display=AAAAAAAA-1111"));
    EXPECT_TRUE(program.logged("SNAPSHOTSCROLL served display=AAAAAAAA offset=700 tileAge="));
    const auto scene = program.scene();
    EXPECT_TRUE(scene->active);
    EXPECT_TRUE(scene->panelVisible());
    EXPECT_EQ(scene->servedCount, 1);
    // The strip moves against the offset: scrolling to 700 shifts it by -700.
    EXPECT_EQ(scene->strip->translationX, -700);
    // Focus index 1 is window 12, which stays undimmed. Its neighbour 11 is darkened to 0.46 under
    // the intensity of 0.5 set above.
    EXPECT_EQ(scene->dims.at(12)->backgroundBlackAlpha, 0);
    EXPECT_NEAR(*scene->dims.at(11)->backgroundBlackAlpha, 0.46, 1e-9);
    // No Accessibility call, no window-server write, no capture.
    for (const char* method : {"ax.setAttribute", "ax.copyAttribute", "ax.performAction", "ws.setWindowTransform",
                               "capture.shareableContent", "capture.window"})
        EXPECT_EQ(program.calls(method, first).size(), 0u) << method;

    // The same offset again: still served, nothing logged, the settle not restarted.
    const std::size_t lines = program.loggedCount("SNAPSHOTSCROLL");
    EXPECT_TRUE(program.navigate(700, 1));
    EXPECT_EQ(program.loggedCount("SNAPSHOTSCROLL"), lines);
    EXPECT_EQ(scene->servedCount, 1);
}

TEST(SnapshotBegin, AnInactiveSceneAtTheSameOffsetIsLeftAlone) {
    SnapshotProgram program;
    program.warm();
    const std::size_t lines = program.loggedCount("SNAPSHOTSCROLL");
    // The offset passed is the one the scene already has. The false result is therefore not a
    // refusal with a reason, and no line is logged for it.
    EXPECT_FALSE(program.navigate(program.scene()->offset, 0));
    EXPECT_EQ(program.loggedCount("SNAPSHOTSCROLL"), lines);
    EXPECT_FALSE(program.scene()->active);
}

TEST(SnapshotBegin, RefusalsAreLoggedOncePerReasonEachSecondAndOnlyWhenTheOffsetMoved) {
    struct Row {
        const char* name;
        double gap;
        double secondOffset;
        std::size_t lines;
    };
    // The first refusal logs one line in each row. A second at offset 300 adds none after 0.5 s
    // but adds one after 1.5 s. With the offset still 0 nothing has moved, so even 1.5 s adds
    // none.
    const std::vector<Row> rows{{"0.5 s apart", 0.5, 300, 1}, {"1.5 s apart", 1.5, 300, 2}, {"same offset", 1.5, 0, 1}};
    for (const Row& row : rows) {
        // The refresh is left out because its own offer to the scene would be refused before the
        // first navigate, and the counts below would no longer start from nothing.
        SnapshotProgram program("", 27, false);  // previews off: refused for "previews"
        EXPECT_FALSE(program.navigate(0, 0)) << row.name;
        const double first = program.snapshot().lastUnready.at(program.canvas()->key).at;
        program.world.advance(row.gap);
        EXPECT_FALSE(program.navigate(row.secondOffset, 0)) << row.name;
        EXPECT_EQ(program.loggedCount("SNAPSHOTSCROLL unready display=AAAAAAAA reason=previews"), row.lines) << row.name;
        // A refusal that isn't logged must leave the stored time alone. If it moved the time on,
        // steps arriving faster than one a second would keep the log silent for as long as they
        // went on.
        if (row.gap < 1) {
            EXPECT_EQ(program.snapshot().lastUnready.at(program.canvas()->key).at, first) << row.name;
        }
    }
}

TEST(SnapshotBegin, TheAnimationLastsTheConfiguredNavigationTime) {
    struct Row {
        const char* value;
        double seconds;
    };
    // The time is held between 0.05 and 0.6 s: 0.01 becomes 0.05, 2 becomes 0.6 and 0.3 passes
    // unchanged. A value that is a string, or no value, gives 0.22. The inner quotes of "fast" are
    // part of the config text.
    for (const Row& row : {Row{"0.01", 0.05}, Row{"2", 0.6}, Row{"0.3", 0.3}, Row{"\"fast\"", 0.22}, Row{"", 0.22}}) {
        std::string config = std::string(snapshotConfig) + "[scrolling]\nnavigation-animation = \"glide\"\n";
        // An empty value leaves the key out of the config altogether.
        if (*row.value) config += std::string("navigation-animation-seconds = ") + row.value + "\n";
        SnapshotProgram program(config);
        program.warm();
        ASSERT_TRUE(program.navigate(700, 1)) << row.value;
        const auto& animations = program.scene()->strip->animations;
        ASSERT_TRUE(animations.count("scroll")) << row.value;
        EXPECT_DOUBLE_EQ(animations.at("scroll").duration, row.seconds) << row.value;
        EXPECT_EQ(animations.at("scroll").to, -700);
        EXPECT_TRUE(animations.at("scroll").easeOut);
    }
}

TEST(SnapshotBegin, ContinuousStepsNeitherAnimateNorMeetTheNativeKeysSwitch) {
    SnapshotProgram program(std::string(snapshotConfig) + "[scrolling]\nnavigation-animation = \"glide\"\n");
    program.warm();
    program.at([](WindowManager& wm) {
        wm.context().benchSwitches().set(BenchSwitch::nativekeys, true);
        return true;
    });
    EXPECT_FALSE(program.navigate(300, 1));
    EXPECT_TRUE(program.logged("reason=nativekeys"));
    // The switch is still on, but the third argument marks this step as continuous, which gets
    // past it. The glide is configured too, so the empty animation map shows that the strip was
    // placed at once.
    EXPECT_TRUE(program.navigate(400, 1, true));
    EXPECT_TRUE(program.scene()->strip->animations.empty());
}

TEST(SnapshotBegin, ANewStepStartsFromWhereTheStripIsOnScreen) {
    SnapshotProgram program(std::string(snapshotConfig) + "[scrolling]\nnavigation-animation = \"glide\"\n");
    program.warm();
    ASSERT_TRUE(program.navigate(700, 1));
    program.world.advance(0.1);
    // With no time configured the glide lasts 0.22 s, so after 0.1 s the strip is still between 0
    // and -700. The clock doesn't move before the next navigate, which is why its starting point
    // can be compared exactly.
    const double shown = program.at([&](WindowManager& wm) {
        return program.scene()->strip->presentationTranslationX(wm.context().host().processInfo().mediaTime());
    });
    EXPECT_LT(shown, 0);
    EXPECT_GT(shown, -700);
    ASSERT_TRUE(program.navigate(1400, 2));
    EXPECT_DOUBLE_EQ(program.scene()->strip->animations.at("scroll").from, shown);
    EXPECT_EQ(program.scene()->servedCount, 2);
}

TEST(SnapshotBegin, AMismatchLeavesAnActiveSceneAndAReadinessRefusalEndsIt) {
    SnapshotProgram program;
    program.warm();
    ASSERT_TRUE(program.navigate(700, 1));
    program.at([&](WindowManager& wm) {
        auto extra = ManagedWindow::create(*wm.context().host().workspace().application(501), AXElement{501, 9, 0}, 99,
                                           "", 500);
        // The scene was captured with windows 11, 12 and 13, so a fourth on the canvas makes it a
        // mismatch. The step is refused, but the scene stays active and no new capture starts.
        program.canvas()->windows.push_back(extra);
        return true;
    });
    EXPECT_FALSE(program.navigate(900, 1));
    EXPECT_TRUE(program.logged("reason=mismatch"));
    EXPECT_TRUE(program.scene()->active);
    EXPECT_TRUE(program.snapshot().captures.empty());

    program.at([&](WindowManager& wm) {
        // The extra window goes first, so that the canvas fits the scene again and the next
        // refusal can come only from the sending flag.
        program.canvas()->windows.pop_back();
        wm.setFlowAnchorID(13);
        // The raise waits in pendingRaise while the scene is active. When the readiness refusal
        // ends the scene the raise has to be carried out, which the single AXRaise below shows.
        wm.snapshotScroll().deferRaise(13, program.canvas()->key);
        wm.desktops.isSendingWindow = true;
        return true;
    });
    const std::size_t first = program.journalSize();
    EXPECT_FALSE(program.navigate(1100, 2));
    EXPECT_TRUE(program.logged("reason=sending"));
    EXPECT_FALSE(program.scene());
    EXPECT_TRUE(program.snapshot().pendingRaise.empty());
    EXPECT_EQ(program.callsWith("ax.performAction", "AXRaise", first).size(), 1u);
}

TEST(SnapshotBegin, AWarmUpFollowsARefreshByThreeTenthsOfASecond) {
    // The first refresh is held back so that the switch is already on when it runs.
    SnapshotProgram program(snapshotConfig, 27, false);
    // Navigation on the real windows: the refresh's own offer to the scene is
    // refused without a capture, and only the warm-up takes one.
    program.at([](WindowManager& wm) {
        wm.context().benchSwitches().set(BenchSwitch::nativekeys, true);
        return true;
    });
    program.refreshNow_();
    EXPECT_TRUE(program.logged("SNAPSHOTSCROLL unready display=AAAAAAAA reason=nativekeys"));
    const std::size_t first = program.journalSize();
    // 0.29 s is just short of the delay and 0.29 + 0.02 = 0.31 s just past it, so the two counts
    // pin it from both sides.
    program.world.advance(0.29);
    EXPECT_EQ(program.calls("capture.shareableContent", first).size(), 0u);
    program.world.advance(0.02);
    EXPECT_EQ(program.calls("capture.shareableContent", first).size(), 1u);
}

}  // namespace
}  // namespace kestrune
