#include "tests/Kestrune/App/AppDelegateFixture.hpp"

#include <gtest/gtest.h>

// The pointer controllers' callbacks, the setting handlers they share with the
// preferences and the command bridge, and what the window manager's start
// brings up. The handlers are called directly on a delegate that was made but
// not launched, each call one main-queue turn with the clock held: once quick
// jump is on, a running clock would tick its poll.

namespace kestrune {
namespace {

constexpr const char* display = "HHHHHHHH-7777";

class PointerProgram : public DelegateProgram {
public:
    explicit PointerProgram(const std::string& config = "") : DelegateProgram({"kestrune"}, config) {
        create();
        now([](AppDelegate& delegate) { delegate.wirePointerControllers(); });
    }
    /// The steps `act` left, in order.
    std::vector<std::string> stepsOf(const std::function<void(AppDelegate&)>& act) {
        const std::size_t first = stepTexts().size();
        now(act);
        const auto texts = stepTexts();
        return {texts.begin() + static_cast<std::ptrdiff_t>(first), texts.end()};
    }
    /// The configuration's value for `key` and whether the file sets it.
    std::pair<JSONValue, bool> setting(const std::string& key) {
        std::pair<JSONValue, bool> answer;
        now([&](AppDelegate&) {
            if (auto reply = context->sharedConfigStore()->value(key)) answer = {reply->value, reply->explicit_};
        });
        return answer;
    }
    SpaceId currentSpace() {
        SpaceId space = 0;
        now([&](AppDelegate&) { space = context->skyLight().managedDisplayCurrentSpace(display).value_or(0); });
        return space;
    }
};

TEST(PointerWiring, EachSettingHandlerWritesItsKeyAndPushesItsSnapshot) {
    struct Case {
        const char* name;
        std::function<void(AppDelegate&)> act;
        const char* key;
        JSONValue written;
        std::vector<std::string> steps;
        /// What the controller holds afterwards, when the case reaches it.
        std::function<void(AppDelegate&)> after = nullptr;
    } cases[] = {
        {"edge warp on", [](AppDelegate& d) { d.setEdgeWarpEnabled(true); }, "mouse.edge-warp.enabled", JSONValue(true),
         {"EdgeWarpController.pushSnapshot", "EdgeWarpController.startTapThread", "EdgeWarpController.updateTapEnabled"}},
        // Off only updates the tap's state per display.
        {"edge warp off", [](AppDelegate& d) { d.setEdgeWarpEnabled(false); }, "mouse.edge-warp.enabled",
         JSONValue(false), {"EdgeWarpController.pushSnapshot", "EdgeWarpController.updateTapEnabled"}},
        {"vertical axis", [](AppDelegate& d) { d.setEdgeWarpVertical(true); }, "mouse.edge-warp.axis",
         JSONValue("vertical"), {"EdgeWarpController.pushSnapshot"}},
        {"horizontal axis", [](AppDelegate& d) { d.setEdgeWarpVertical(false); }, "mouse.edge-warp.axis",
         JSONValue("horizontal"), {"EdgeWarpController.pushSnapshot"}},
        {"drag carry", [](AppDelegate& d) { d.setEdgeWarpDragCarry(true); }, "mouse.edge-warp.drag-carries-window",
         JSONValue(true), {"EdgeWarpController.pushSnapshot"}},
        // The heartbeat, then the change reported to edge warp.
        {"edge scroll on", [](AppDelegate& d) { d.setEdgeScrollEnabled(true); }, "mouse.edge-scroll.enabled",
         JSONValue(true), {"EdgeWarpController.pushSnapshot"},
         [](AppDelegate& d) { EXPECT_TRUE(d.edgeScroll().heartbeatRunning()); }},
        {"edge scroll off", [](AppDelegate& d) { d.setEdgeScrollEnabled(false); }, "mouse.edge-scroll.enabled",
         JSONValue(false), {"EdgeWarpController.pushSnapshot"},
         [](AppDelegate& d) { EXPECT_FALSE(d.edgeScroll().heartbeatRunning()); }},
        {"chord scroll on", [](AppDelegate& d) { d.setChordScrollEnabled(true); }, "mouse.chord-scroll.enabled",
         JSONValue(true), {},
         [](const AppDelegate& d) {
             EXPECT_TRUE(d.chordScroll->engine->snapshot.get().enabled);
             EXPECT_TRUE(d.chordScroll->threadStarted());
         }},
        {"chord scroll invert", [](AppDelegate& d) { d.setChordScrollInvert(true); }, "mouse.chord-scroll.invert",
         JSONValue(true), {}, [](const AppDelegate& d) { EXPECT_EQ(d.chordScroll->engine->snapshot.get().direction, 1); }},
        // Quick jump reads its modifiers from the chord base: its labels are rebuilt.
        {"chord base", [](AppDelegate& d) { d.setChordScrollBase(ChordModifierBase::hyper); },
         "mouse.chord-scroll.base", JSONValue("hyper"), {"refreshQuickJumpLabels"},
         [](const AppDelegate& d) { EXPECT_EQ(d.chordScroll->engine->snapshot.get().base, ChordModifierBase::hyper); }},
        {"chord scroll off", [](AppDelegate& d) { d.setChordScrollEnabled(false); }, "mouse.chord-scroll.enabled",
         JSONValue(false), {}, [](const AppDelegate& d) { EXPECT_FALSE(d.chordScroll->engine->snapshot.get().enabled); }},
    };
    // One program for every case, in order: each writes its own value.
    PointerProgram program;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(program.stepsOf(c.act), c.steps);
        EXPECT_EQ(program.setting(c.key), std::pair(c.written, true));
        if (c.after) program.now([&](AppDelegate& d) { c.after(d); });
    }
}

TEST(PointerWiring, EdgeWarpDebugIsAUserDefaultAndTheHUDSwitchReachesIt) {
    PointerProgram program;
    EXPECT_EQ(program.stepsOf([](AppDelegate& d) { d.setEdgeWarpDebug(true); }),
              std::vector<std::string>{"EdgeWarpController.pushSnapshot"});
    bool debug = false;
    program.now([&](AppDelegate&) { debug = program.standardDefaults().boolForKey("edgeWarpDebug"); });
    EXPECT_TRUE(debug);
    EXPECT_FALSE(program.setting("edgeWarpDebug").second);
    EXPECT_EQ(program.stepsOf([](AppDelegate& d) { d.setShowShortcutKeys(true); }),
              std::vector<std::string>{"GhostKeysController.setShowShortcutKeys true"});
}

TEST(PointerWiring, ChordCallbacksActOnlyForThePointersDisplayAndItsCurrentSpace) {
    PointerProgram program;
    const SpaceId current = program.currentSpace();
    ASSERT_NE(current, 0u);
    const auto step = [&](const std::string& uuid, SpaceId space) {
        return program.stepsOf([&](AppDelegate& d) { d.chordScroll->onStep(-2, true, SpaceKey{uuid, space}); });
    };
    EXPECT_EQ(step(display, current), std::vector<std::string>{"chordScrollStep -2 horizontal"});
    EXPECT_TRUE(step("OTHER-DISPLAY", current).empty()) << "not the display under the pointer";
    EXPECT_TRUE(step(display, current + 100).empty()) << "a Space no longer current";

    const auto zoom = [&](SpaceId space) {
        return program.stepsOf([&](AppDelegate& d) {
            d.chordScroll->onZoom("pinch", SpaceKey{display, space}, 0.25, Point{1, 2});
        });
    };
    EXPECT_TRUE(zoom(current + 100).empty());
    EXPECT_EQ(zoom(current), std::vector<std::string>{"zoomGesture pinch none none 0.25 1.00 2.00"});
    // With the switcher up, its previous application and window go along, and
    // a gesture the zoom did not take leaves the switcher key.
    auto switcher = std::make_shared<SwitcherController>();
    switcher->visible = true;
    switcher->previousApp = 501;
    switcher->previousWindow = 11;
    program.now([&](AppDelegate& d) { d.windowManager->collaborators.switcher = switcher; });
    EXPECT_EQ(zoom(current), std::vector<std::string>{"zoomGesture pinch 501 11 0.25 1.00 2.00"});
    EXPECT_EQ(switcher->panelRaises, 1);
}

TEST(PointerWiring, EdgeScrollCallbacksReachTheManagerAndEdgeWarp) {
    PointerProgram program;
    EXPECT_EQ(program.stepsOf([](AppDelegate& d) { (void)d.edgeScroll().canScrollToward(display, true); }),
              std::vector<std::string>{std::string("canScrollToward ") + display + " end"});
    EXPECT_EQ(program.stepsOf([](AppDelegate& d) { (void)d.edgeScroll().onCrossAtEnd(2, true); }),
              std::vector<std::string>{"EdgeWarpController.crossAtEnd 2.000000 true"});
    EXPECT_EQ(program.stepsOf([](AppDelegate& d) { d.edgeWarp().onCarryWindow(); }),
              std::vector<std::string>{"edgeWarpCarry"});
    // The delegate gone, every callback does nothing and answers false.
    EdgeScrollController* scroll = nullptr;
    program.now([&](AppDelegate& d) { scroll = &d.edgeScroll(); });
    std::function<bool(const std::string&, bool)> toward = scroll->canScrollToward;
    std::function<void(const std::string&, double)> scrollBy = scroll->onScroll;
    program.onLane([&] {
        program.delegate->windowManager->collaborators = {};
        program.delegate.reset();
        scrollBy(display, 40);
        return true;
    });
    EXPECT_FALSE(program.onLane([&] { return toward(display, true); }));
}

TEST(PointerWiring, ManagerStartRunsItsStepsInOrder) {
    PointerProgram program("[mouse.edge-warp]\nenabled = true\n[mouse.edge-scroll]\nenabled = true\n");
    const auto steps = program.stepsOf([](AppDelegate& d) { d.managerStarted(); });
    const std::vector<std::string> order{"refreshQuickJumpLabels",
                                         "EdgeWarpController.pushSnapshot",
                                         "EdgeWarpController.startTapThread",
                                         "EdgeWarpController.updateTapEnabled",
                                         "ChordDragController.startTapThread",
                                         "MissionControlLabelOverlay.applyConfiguration"};
    auto at = steps.begin();
    for (const std::string& step : order) {
        at = std::find(at, steps.end(), step);
        EXPECT_NE(at, steps.end()) << step << " missing or out of order";
    }
    EXPECT_EQ(program.delegate->border->configurations, 1);
    EXPECT_TRUE(program.onLaneNow([&] { return program.delegate->edgeScroll().heartbeatRunning(); }));
    EXPECT_TRUE(program.delegate->chordScroll->threadStarted()) << "chord scroll is on unless the file turns it off";
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "OnboardingCoordinator.startOrResume fresh"), 0)
        << "no tour was asked for";
}

TEST(PointerWiring, ManagerStartLeavesEdgeWarpOffUnlessTheFileTurnsItOn) {
    for (const std::string& config : {std::string(), std::string("[mouse.edge-warp]\nenabled = false\n")}) {
        SCOPED_TRACE(config);
        PointerProgram program(config);
        const auto steps = program.stepsOf([](AppDelegate& d) { d.managerStarted(); });
        EXPECT_EQ(std::count(steps.begin(), steps.end(), "EdgeWarpController.startTapThread"), 0);
        EXPECT_FALSE(program.onLaneNow([&] { return program.delegate->edgeScroll().heartbeatRunning(); }));
    }
}

TEST(PointerWiring, ATourAskedForBeforeTheStartRunsAtTheStartOnce) {
    PointerProgram program;
    program.now([](AppDelegate& d) { d.tourRequestedOnStart = true; });
    auto steps = program.stepsOf([](AppDelegate& d) { d.managerStarted(); });
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "OnboardingCoordinator.startOrResume fresh"), 1);
    EXPECT_FALSE(program.delegate->tourRequestedOnStart);
    steps = program.stepsOf([](AppDelegate& d) { d.managerStarted(); });
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "OnboardingCoordinator.startOrResume fresh"), 0);
}

TEST(PointerWiring, TheLaunchHandsTheManagersStartToTheDelegate) {
    DelegateProgram program;
    program.create();
    program.finishLaunching();
    program.world.advanceUntil([&] { return program.delegate->windowManager->startup.started; }, 5);
    ASSERT_TRUE(program.delegate->windowManager->startup.started);
    EXPECT_GE(program.stepIndex("ChordDragController.startTapThread"), 0);
    EXPECT_TRUE(program.delegate->bridge->onEdgeWarpToggle != nullptr);
    EXPECT_TRUE(program.delegate->edgeScroll().onScroll != nullptr);
}

}  // namespace
}  // namespace kestrune
