#include "tests/Kestrune/DisplayModel/DisplayWorld.hpp"

#include "Kestrune/Pointer/EdgeScrollController.hpp"
#include "Kestrune/Pointer/WarpGate.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "Platform/Defaults/Defaults.hpp"
#include "Platform/Process/ProcessInfo.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

// Edge scroll on two displays side by side, its callbacks recorded: the
// tests place the pointer, hold buttons and keys, and call the heartbeat's
// tick directly on the virtual clock (or let the heartbeat run).

namespace kestrune::testing {
namespace {

constexpr const char* leftUUID = "AAAAAAAA-1111";
constexpr const char* rightUUID = "BBBBBBBB-2222";
// Command-Option in Carbon bits: the default chord.
constexpr std::uint32_t edgeScrollChord = 256 | 2048;
constexpr double tick = 1.0 / 60;

const char* const edgeScrollScenario = R"({ "format": 1,
  "displays": [
    { "id": 1, "uuid": "AAAAAAAA-1111", "frame": [0, 0, 1920, 1080], "menuBar": 25, "desktops": [1], "current": 1 },
    { "id": 2, "uuid": "BBBBBBBB-2222", "frame": [1920, 0, 1920, 1080], "menuBar": 25, "desktops": [2], "current": 2 } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

struct Scroll {
    std::string display;
    double delta = 0;
    friend bool operator==(const Scroll&, const Scroll&) = default;
};

struct Cross {
    DisplayId display = 0;
    bool towardMax = false;
    friend bool operator==(const Cross&, const Cross&) = default;
};

class EdgeScrollProgram : public DisplayWorld {
public:
    explicit EdgeScrollProgram(const std::string& config = "") : DisplayWorld(edgeScrollScenario, config) {
        run([&] {
            settings = std::make_unique<Settings>(context->sharedConfigStore(),
                                                  host->defaults().userDefaults().standard());
            controller = std::make_unique<EdgeScrollController>(*context, *settings, gate);
            controller->onScroll = [this](const std::string& uuid, double delta) { scrolls.push_back({uuid, delta}); };
            controller->canScrollToward = [this](const std::string&, bool) {
                ++towardAsked;
                return canScroll;
            };
            controller->onCrossAtEnd = [this](DisplayId display, bool towardMax) {
                crosses.push_back({display, towardMax});
                return crossSucceeds;
            };
            controller->onEnabledChanged = [this] { ++enabledChanges; };
            return true;
        });
    }
    ~EdgeScrollProgram() {
        now([&] {
            controller.reset();
            settings.reset();
        });
    }

    /// Runs `fn` on the lane with only the work due now: a running heartbeat
    /// never lets the World fall idle.
    template <class F>
    void now(F fn) {
        host->mainQueue().async(fn);
        world.advance(0);
    }

    void pointAt(Point point) { world.state().pointer = point; }
    /// One tick now, after `wait` seconds of virtual time.
    void tickAfter(double wait = tick) {
        world.advance(wait);
        now([&] { controller->tick(); });
    }
    double uptime() {
        double out = 0;
        now([&] { out = host->processInfo().uptime(); });
        return out;
    }
    template <class F>
    void main(F fn) {
        now([&] { fn(*controller); });
    }
    std::vector<double> deltas() const {
        std::vector<double> out;
        for (const Scroll& s : scrolls) out.push_back(s.delta);
        return out;
    }
    int logged(const std::string& text) const {
        int n = 0;
        for (const auto& line : context->logger().tailSnapshot()) n += line.find(text) != std::string::npos;
        return n;
    }

    WarpGate gate{host->processInfo()};
    std::unique_ptr<Settings> settings;
    std::unique_ptr<EdgeScrollController> controller;
    std::vector<Scroll> scrolls;
    std::vector<Cross> crosses;
    bool canScroll = true;
    bool crossSucceeds = false;
    int towardAsked = 0;
    int enabledChanges = 0;
};

const std::string sharedEdge = "[mouse.edge-warp]\nenabled = true\n";

TEST(EdgeScrollController, EachTickScrollsByTheBandDepthAndTheElapsedTime) {
    EdgeScrollProgram program;
    // 15 from display 1's right edge: 1440 pt/s for 1/60 s is 24, half of it.
    program.pointAt({1905, 500});
    program.tickAfter();
    // On the left display's left edge: the full 24 toward min.
    program.pointAt({0, 500});
    program.tickAfter();
    // A whole band inside: nothing.
    program.pointAt({30, 500});
    program.tickAfter();
    // Half a second since the last tick counts as 0.1 s: 144 at full depth.
    program.pointAt({3839, 500});
    program.tickAfter(0.5);
    ASSERT_EQ(program.scrolls.size(), 3u);
    const Scroll expected[] = {{leftUUID, 12}, {leftUUID, -24}, {rightUUID, 144 * (29.0 / 30)}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(program.scrolls[i].display, expected[i].display) << i;
        EXPECT_NEAR(program.scrolls[i].delta, expected[i].delta, 1e-6) << i;
    }
    EXPECT_EQ(program.gate.state(), WarpGate::State{}) << "edge warp is off: the gate is not touched";
    EXPECT_EQ(program.towardAsked, 0) << "no end to ask about";

    // The first tick after a start measures 1/60 s whatever the gap before it.
    program.main([](EdgeScrollController& c) { c.startHeartbeat(false); });
    program.scrolls.clear();
    program.pointAt({1905, 500});
    program.tickAfter(5);
    EXPECT_EQ(program.deltas(), (std::vector<double>{12}));

    // A held button (a drag) scrolls nothing, but the tick still counts.
    program.world.setMouseButtons(1);
    program.tickAfter();
    program.world.setMouseButtons(0);
    EXPECT_EQ(program.deltas().size(), 1u);
    EXPECT_EQ(program.controller->lastTickAt(), program.uptime());
}

TEST(EdgeScrollController, ASharedEdgeScrollsUntilTheStripsEndThenCrossesAndRests) {
    EdgeScrollProgram program(sharedEdge);
    program.pointAt({1905, 500});
    program.tickAfter();
    EXPECT_EQ(program.deltas(), (std::vector<double>{12}));
    EXPECT_DOUBLE_EQ(program.gate.state().wmWarpUntil, program.uptime() + 0.12) << "edge warps held off";
    EXPECT_TRUE(program.crosses.empty());

    // At the end: the pointer crosses, and nothing happens for 0.35 s.
    program.canScroll = false;
    program.crossSucceeds = true;
    program.tickAfter();
    EXPECT_EQ(program.crosses, (std::vector<Cross>{{1, true}}));
    EXPECT_EQ(program.controller->crossCooldownUntil(), program.uptime() + 0.35);
    program.tickAfter(0.3);
    EXPECT_EQ(program.crosses.size(), 1u);
    program.tickAfter(0.06);
    EXPECT_EQ(program.crosses.size(), 2u) << "rested";
    EXPECT_EQ(program.deltas().size(), 1u) << "no scroll at the end";

    // A cross refused at the end: nothing, and the gate is left alone.
    program.crossSucceeds = false;
    const double quietBefore = program.gate.state().wmWarpUntil;
    program.tickAfter(0.5);
    EXPECT_EQ(program.crosses.size(), 3u);
    EXPECT_EQ(program.deltas().size(), 1u);
    EXPECT_EQ(program.gate.state().wmWarpUntil, quietBefore);
}

TEST(EdgeScrollController, TheChordHeldTriesTheCrossFirst) {
    EdgeScrollProgram program(sharedEdge);
    program.world.holdModifiers(edgeScrollChord);
    program.pointAt({1925, 500});  // the right display's left edge
    program.crossSucceeds = true;
    program.tickAfter();
    EXPECT_EQ(program.crosses, (std::vector<Cross>{{2, false}}));
    EXPECT_TRUE(program.scrolls.empty()) << "crossed though the strip could scroll";

    // No cross to make: with the chord held the strip scrolls anyway.
    program.crossSucceeds = false;
    program.canScroll = false;
    program.tickAfter(0.5);
    EXPECT_EQ(program.crosses.size(), 2u);
    ASSERT_EQ(program.scrolls.size(), 1u);
    EXPECT_EQ(program.scrolls[0].display, rightUUID);
    EXPECT_LT(program.scrolls[0].delta, 0);
    EXPECT_DOUBLE_EQ(program.gate.state().wmWarpUntil, program.uptime() + 0.12);
}

TEST(EdgeScrollController, WithoutEdgeWarpOnItsAxisTheStripScrollsWhateverItsEnd) {
    for (const std::string& config :
         {std::string(), sharedEdge + "axis = \"vertical\"\n", std::string("[mouse.edge-warp]\nenabled = 1\n")}) {
        SCOPED_TRACE(config);
        EdgeScrollProgram program(config);
        program.canScroll = false;
        program.crossSucceeds = true;
        program.pointAt({1905, 500});
        program.tickAfter();
        EXPECT_EQ(program.deltas(), (std::vector<double>{12}));
        EXPECT_TRUE(program.crosses.empty());
        EXPECT_EQ(program.gate.state(), WarpGate::State{});
    }
}

TEST(EdgeScrollController, WithNoSpeedNothingScrollsButTheStripsEndStillCrosses) {
    EdgeScrollProgram program(sharedEdge + "[mouse.edge-scroll]\nmultiplier = 0\n");
    program.pointAt({1905, 500});
    program.tickAfter();
    EXPECT_TRUE(program.scrolls.empty());
    program.canScroll = false;
    program.crossSucceeds = true;
    program.tickAfter();
    EXPECT_EQ(program.crosses.size(), 1u);
}

TEST(EdgeScrollController, TheHeartbeatTicksAt60HzWhileEnabledAndNotSuspended) {
    EdgeScrollProgram program("[mouse.edge-scroll]\nenabled = true\n");
    program.pointAt({1905, 500});
    program.main([](EdgeScrollController& c) { c.applyEnabled(); });
    EXPECT_TRUE(program.controller->heartbeatRunning());
    EXPECT_EQ(program.logged("INFO  edge-scroll: heartbeat started (60Hz)"), 1);
    EXPECT_EQ(program.enabledChanges, 1);
    program.world.advance(0.1 + 1e-9);
    ASSERT_EQ(program.scrolls.size(), 6u) << "six ticks in 0.1 s";
    for (double delta : program.deltas()) EXPECT_NEAR(delta, 12, 1e-9) << "each for 1/60 s";

    program.main([](EdgeScrollController& c) { c.suspend(); });
    EXPECT_FALSE(program.controller->heartbeatRunning());
    EXPECT_FALSE(program.controller->lastTickAt());
    EXPECT_EQ(program.enabledChanges, 2);
    program.world.advance(0.5);
    EXPECT_EQ(program.scrolls.size(), 6u);
    // Suspended, a resume that forgot to clear the flag starts nothing.
    program.main([](EdgeScrollController& c) { c.applyEnabled(); });
    EXPECT_FALSE(program.controller->heartbeatRunning());
    program.main([](EdgeScrollController& c) {
        c.suspended = false;
        c.applyEnabled();
    });
    EXPECT_TRUE(program.controller->heartbeatRunning());

    EdgeScrollProgram off("[mouse.edge-scroll]\nenabled = \"yes\"\n");
    off.main([](EdgeScrollController& c) { c.applyEnabled(); });
    EXPECT_FALSE(off.controller->heartbeatRunning()) << "only a file that sets it to true turns it on";
    EXPECT_EQ(off.enabledChanges, 1);
}

TEST(EdgeScrollController, ATickFarFromEveryEdgeReadsOnlyTheButtonsThePointerAndTheDisplays) {
    EdgeScrollProgram program(sharedEdge);
    program.pointAt({960, 500});
    program.tickAfter();  // the display model's first read watches the screens
    const std::size_t from = program.world.journal().entries(program.host->pid()).size();
    program.tickAfter();
    const auto entries = program.world.journal().entries(program.host->pid());
    std::set<std::string> methods;
    for (std::size_t i = from; i < entries.size(); ++i) methods.insert(std::string(entries[i].method));
    // The clock, the buttons, the pointer, and the screens with what a
    // display record is made of.
    EXPECT_EQ(methods, (std::set<std::string>{"process.uptime", "graphics.pressedMouseButtons",
                                              "graphics.createEvent", "workspace.screens", "process.osVersion"}));
    EXPECT_TRUE(program.scrolls.empty());
    EXPECT_TRUE(program.crosses.empty());
    EXPECT_EQ(program.towardAsked, 0);
}

}  // namespace
}  // namespace kestrune::testing
