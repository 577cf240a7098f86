/*
 * Writes attributes of simulated windows and checks what the window takes, when a write lands and
 * which code the caller gets. Sizes and positions are changed by the application's behaviour
 * before they are stored, so tests read them back or look at the frame in the world. Time is
 * virtual: slow applications, lag and timeouts are measured as differences of world.now(). The
 * last test loads scenario texts and checks the behaviour settings on the way in.
 */
#include "AccessibilityFixture.hpp"

#include "Sim/Accessibility/AppBehaviour.hpp"

#include <cmath>
#include <memory>
#include <limits>

namespace kestrune::sim {
namespace {

class Writes : public ::testing::Test {
protected:
    // world, host and ax are built in this order, each from the one before; moving a declaration
    // would use a member that does not exist yet.
    World world{scenarioOf(editorScenario)};
    LocalHost host{world};
    Accessibility& ax = host.accessibility();

    AXElement firstWindow(Pid pid) {
        // Needs an application with at least one listed window. The read costs the application's
        // latency, 0.3 s for pid 502, which timed tests have to count in.
        auto windows = ax.copyAttribute(ax.application(pid), "AXWindows");
        return *(*windows.value->array())[0].element();
    }
    Rect frame(WindowNumber number) { return world.window(number).window->frame; }
};

TEST(WindowPipeline, SizesPassQuantumClampShortfallAndIgnoresSize) {
    WindowState window;
    window.frame = Rect{0, 0, 640, 480};
    window.min = Size{420, 300};
    window.max = Size{1200, 850};
    AppBehaviour terminal;
    terminal.sizeQuantum = Size{10, 20};
    terminal.shortfall = Size{4, 4};
    AppBehaviour stubborn;
    stubborn.ignoresSize = true;
    // For 905x713 whole cells of 10x20 give 900x700, and 4 off each side gives 896x696. 5000x5000
    // is cut to 1200x850, then 1196x846: 850 is not a multiple of 20, so the limits come after the
    // cells. The shortfall comes last and can take a size below the minimum, as 416x296 shows.
    struct Case {
        AppBehaviour behaviour;
        Size asked;
        Size taken;
    } cases[] = {
        {{}, {905, 713}, {905, 713}},
        {terminal, {905, 713}, {896, 696}},    // cells, then 4 pt short
        {terminal, {100, 100}, {416, 296}},    // the minimum, then short of it
        {terminal, {5000, 5000}, {1196, 846}}, // the maximum
        {stubborn, {905, 713}, {640, 480}},
    };
    for (const auto& c : cases) EXPECT_EQ(takenSize(c.behaviour, window, c.asked), c.taken) << c.asked.width;
}

TEST_F(Writes, AReadBackGivesWhatTheWindowTookNotWhatWasAsked) {
    const AXElement notes = firstWindow(501);
    // The write reports success although the window takes 896x696, so the read back is how a
    // caller learns the real size.
    EXPECT_EQ(ax.setAttribute(notes, "AXSize", AXValue(Size{905, 713})), 0);
    EXPECT_EQ(ax.copyAttribute(notes, "AXSize").value, AXValue(Size{896, 696}));
    struct Case {
        Point asked;
        Point taken;
    } cases[] = {
        {{-850, 400}, {-850, 400}},  // parked nearly off screen: x is free
        {{100, 5}, {100, 25}},       // the top stays below the menu bar
        {{3000, -200}, {3000, 25}},  // off every display: the nearest one's menu bar
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ax.setAttribute(notes, "AXPosition", AXValue(c.asked)), 0);
        EXPECT_EQ(ax.copyAttribute(notes, "AXPosition").value, AXValue(c.taken)) << c.asked.x;
    }
}

TEST_F(Writes, WithEnhancedUserInterfaceOnAWriteLandsAfterTheLag) {
    const AXElement app = ax.application(501);
    const AXElement notes = firstWindow(501);
    ASSERT_EQ(ax.setAttribute(app, "AXEnhancedUserInterface", AXValue(true)), 0);
    const double start = world.now();
    // Success comes back at once, while the window is still at its old place. The checks at 0.24
    // and 0.26 s put the landing between them.
    EXPECT_EQ(ax.setAttribute(notes, "AXPosition", AXValue(Point{200, 300})), 0);
    EXPECT_EQ(frame(11).origin, (Point{40, 60}));
    world.advance(0.24);
    EXPECT_EQ(frame(11).origin, (Point{40, 60}));
    world.advance(0.02);
    EXPECT_EQ(frame(11).origin, (Point{200, 300}));
    // 0.24 + 0.02: the attribute calls themselves added no time.
    EXPECT_NEAR(world.now() - start, 0.26, 1e-9);

    // Switched off again, writes land at once.
    ASSERT_EQ(ax.setAttribute(app, "AXEnhancedUserInterface", AXValue(false)), 0);
    EXPECT_EQ(ax.setAttribute(notes, "AXPosition", AXValue(Point{300, 300})), 0);
    EXPECT_EQ(frame(11).origin, (Point{300, 300}));
}

TEST_F(Writes, AWriteOnItsWayLandsAfterTheWriterHasGone) {
    {
        // This second host exists for the block only, so its process is gone while the write is
        // still waiting for the lag.
        auto gone = std::make_unique<LocalHost>(world);
        Accessibility& access = gone->accessibility();
        ASSERT_EQ(access.setAttribute(access.application(501), "AXEnhancedUserInterface", AXValue(true)), 0);
        ASSERT_EQ(access.setAttribute(AXElement{501, 7, 0}, "AXSize", AXValue(Size{605, 505})), 0);
    }
    world.advance(0.3);
    // 605x505 becomes 600x500 in whole cells and 596x496 after the shortfall: a late write goes
    // through the same size rules.
    EXPECT_EQ(frame(11).size, (Size{596, 496}));
}

TEST_F(Writes, ASlowApplicationTimesOutOnTheVirtualClockWhileOtherLanesRun) {
    LocalHost other(world);
    std::vector<double> otherRan;
    // Falls inside the first 0.3 s call, so it can be on time only if a waiting lane lets the
    // others run.
    other.mainQueue().after(0.1, [&] { otherRan.push_back(world.now()); });
    const double start = world.now();
    struct Outcome {
        AXErr read;
        AXErr write;
        double readTook;
        double writeTook;
    };
    const Outcome outcome = onLane(host, [&] {
        const AXElement window = firstWindow(502);  // costs 0.3 s: no timeout of its own yet
        const double before = world.now();
        // Set after the window was found, so this limit covers the two calls below and not the
        // list read, which went to the application element.
        ax.setMessagingTimeout(window, 0.25);
        const AXErr read = ax.copyAttribute(window, "AXTitle").error;
        const double afterRead = world.now();
        const AXErr write = ax.setAttribute(window, "AXPosition", AXValue(Point{500, 500}));
        return Outcome{read, write, afterRead - before, world.now() - afterRead};
    });
    EXPECT_EQ(outcome.read, axError::cannotComplete);
    EXPECT_EQ(outcome.write, axError::cannotComplete);
    EXPECT_NEAR(outcome.readTook, 0.25, 1e-9);
    EXPECT_NEAR(outcome.writeTook, 0.25, 1e-9);
    ASSERT_EQ(otherRan.size(), 1u);
    EXPECT_NEAR(otherRan[0] - start, 0.1, 1e-9);  // the other lane ran during the first slow call

    // The write lands once the application gets to it, 0.05 s after the caller gave up.
    EXPECT_EQ(frame(21).origin, (Point{500, 500}));
    // List read 0.3 s, title read given up after 0.25 s, then 0.3 s from the start of the write to
    // its landing: 0.85 s. The caller left at 0.8 s, so onLane also ran what was still pending.
    EXPECT_NEAR(world.now() - start, 0.3 + 0.25 + 0.3, 1e-9);

    // An attribute with its own latency of 0 answers at once.
    const double roleStart = world.now();
    EXPECT_EQ(onLane(host, [&] { return ax.copyAttribute(firstWindow(502), "AXRole").error; }), 0);
    EXPECT_NEAR(world.now() - roleStart, 0.3, 1e-9);  // only the "AXWindows" read cost time
}

TEST_F(Writes, TimeoutsComeFromTheElementThenTheProcessThenTheKnob) {
    LocalHost second(world);
    Accessibility& ax2 = second.accessibility();
    const AXElement slow = ax.application(502);
    // Gives the code and the virtual time spent. Rounding to milliseconds allows exact comparison
    // with literals such as 0.1.
    const auto timed = [&](Accessibility& access, const AXElement& element) {
        const double before = world.now();
        const AXErr code = access.copyAttribute(element, "AXTitle").error;
        return std::pair{code, std::round((world.now() - before) * 1000) / 1000};
    };
    // A limit on the system-wide element counts for this process: 0.1 s cuts off the 0.3 s answer
    // here, while the second host still gets it.
    ASSERT_EQ(ax.setMessagingTimeout(ax.systemWide(), 0.1), 0);
    EXPECT_EQ(timed(ax, slow), (std::pair{axError::cannotComplete, 0.1}));
    EXPECT_EQ(timed(ax2, ax2.application(502)), (std::pair{axError::success, 0.3}));  // its own process-wide value

    // The element's own 0.5 s wins over the process's 0.1 s. It is a limit and not a cost, so the
    // call takes the 0.3 s of the answer.
    ASSERT_EQ(ax.setMessagingTimeout(slow, 0.5), 0);
    EXPECT_EQ(timed(ax, slow), (std::pair{axError::success, 0.3}));
    EXPECT_EQ(timed(ax, ax.application(502)), (std::pair{axError::success, 0.3}));  // equal element, same timeout
    ASSERT_EQ(ax.setMessagingTimeout(slow, 0), 0);
    EXPECT_EQ(timed(ax, slow), (std::pair{axError::cannotComplete, 0.1}));

    // Each element keeps its own value, whatever order they were set and reset in.
    const AXElement hung = ax.application(503);
    const AXElement editor = ax.application(501);
    ASSERT_EQ(ax.setMessagingTimeout(hung, 0.2), 0);
    ASSERT_EQ(ax.setMessagingTimeout(slow, 0.5), 0);
    ASSERT_EQ(ax.setMessagingTimeout(editor, 0.05), 0);
    // Resets the middle one of three. The hung application must keep its 0.2 s, and slow falls
    // back to the process's 0.1 s.
    ASSERT_EQ(ax.setMessagingTimeout(slow, 0), 0);
    EXPECT_EQ(timed(ax, hung), (std::pair{axError::cannotComplete, 0.2}));
    EXPECT_EQ(timed(ax, slow), (std::pair{axError::cannotComplete, 0.1}));
    ASSERT_EQ(ax.setMessagingTimeout(hung, 0), 0);
    EXPECT_EQ(timed(ax, hung), (std::pair{axError::cannotComplete, 0.1}));
    ASSERT_EQ(ax.setMessagingTimeout(editor, 0), 0);

    // A hung application costs the whole timeout: the process's, else the knob's.
    ASSERT_EQ(ax.setMessagingTimeout(ax.systemWide(), 0), 0);
    EXPECT_EQ(timed(ax, ax.application(503)), (std::pair{axError::cannotComplete, 6.0}));
    // ... and its writes never land. Its one window has the first id handed out.
    const AXElement stuck{503, 1, 0};
    EXPECT_EQ(timed(ax, stuck).first, axError::cannotComplete);
    EXPECT_EQ(ax.setAttribute(stuck, "AXPosition", AXValue(Point{1, 100})), axError::cannotComplete);
    // Far longer than any limit or latency used here, so a write that was merely late would have
    // landed.
    world.advance(100);
    EXPECT_EQ(frame(31).origin, (Point{100, 100}));

    EXPECT_EQ(ax.setMessagingTimeout(slow, -1), axError::illegalArgument);
    EXPECT_EQ(ax.setMessagingTimeout(slow, std::nan("")), axError::illegalArgument);
}

TEST_F(Writes, BadWritesAreRefusedAndChangeNothing) {
    const AXElement notes = firstWindow(501);
    const double inf = std::numeric_limits<double>::infinity();
    // Taken before the table runs and compared afterwards, so a refused write that still altered
    // something would show.
    const std::string before = world.describe();
    struct Case {
        AXElement element;
        const char* name;
        AXValue value;
        AXErr code;
    } cases[] = {
        {notes, "AXPosition", AXValue(Point{std::nan(""), 0}), axError::failure},
        {notes, "AXPosition", AXValue(Point{inf, 0}), axError::failure},
        {notes, "AXSize", AXValue(Size{-inf, 10}), axError::failure},
        {notes, "AXSize", AXValue(Size{-5, 10}), axError::failure},
        {notes, "AXSize", AXValue(Point{5, 10}), axError::failure},
        {notes, "AXPosition", AXValue("far left"), axError::failure},
        {notes, "AXMinimized", AXValue(1), axError::failure},
        {notes, "AXTitle", AXValue("renamed"), axError::attributeUnsupported},
        {notes, "AXNope", AXValue(true), axError::attributeUnsupported},
        {AXElement{501, 9999, 0}, "AXPosition", AXValue(Point{0, 0}), axError::invalidUIElement},
        {ax.application(99999), "AXHidden", AXValue(true), axError::invalidUIElement},
        {AXElement{0, 3, 0}, "AXFocusedApplication", AXValue(true), axError::invalidUIElement},
        {ax.systemWide(), "AXFocusedApplication", AXValue(ax.application(501)), axError::attributeUnsupported},
    };
    for (const auto& c : cases) EXPECT_EQ(ax.setAttribute(c.element, c.name, c.value), c.code) << c.name;
    // Lets anything still under way finish first; a delayed change would otherwise be missed by
    // the comparison.
    world.runUntilIdle();
    EXPECT_EQ(world.describe(), before);

    // Reads of what is not there.
    EXPECT_EQ(ax.copyAttribute(ax.application(99999), "AXWindows").error, axError::invalidUIElement);
    EXPECT_EQ(ax.copyAttribute(AXElement{501, 9999, 0}, "AXRole").error, axError::invalidUIElement);
    EXPECT_EQ(ax.copyAttribute(notes, "AXNope").error, axError::attributeUnsupported);
    EXPECT_EQ(ax.copyMultipleAttributes(AXElement{501, 9999, 0}, names({"AXRole"})).error, axError::invalidUIElement);
    EXPECT_EQ(ax.performAction(notes, "AXPress"), axError::actionUnsupported);
    EXPECT_EQ(ax.windowNumber(ax.application(99999)).error, axError::invalidUIElement);
}

}  // namespace
}  // namespace kestrune::sim

namespace kestrune::sim {
namespace {

TEST(AccessibilityScenario, BehaviourKeysAndElementIdsAreCheckedOnLoad) {
    // Each fragment holds one bad setting, and the path must name it. ignoreSize is refused
    // because the known key is ignoresSize, and for a shared element id the error points at the
    // second window.
    struct Case {
        const char* app;
        const char* path;
    } cases[] = {
        {R"("behaviour": { "sizeQuantum": [0, 14] })", "$.apps[0].behaviour.sizeQuantum"},
        {R"("behaviour": { "shortfall": 33 })", "$.apps[0].behaviour.shortfall"},
        {R"("behaviour": { "originClamp": "dock" })", "$.apps[0].behaviour.originClamp"},
        {R"("behaviour": { "euiLag": -1 })", "$.apps[0].behaviour.euiLag"},
        {R"("behaviour": { "ignoreSize": true })", "$.apps[0].behaviour.ignoreSize"},
        {R"("windows": [ { "id": 1, "element": 4, "frame": [0, 0, 9, 9] },
                         { "id": 2, "element": 4, "frame": [0, 0, 9, 9] } ])",
         "$.apps[0].windows[1].element"},
        {R"("windows": [ { "id": 1, "element": 0, "frame": [0, 0, 9, 9] } ])", "$.apps[0].windows[0].element"},
    };
    for (const auto& c : cases) {
        const std::string text = std::string(R"({ "format": 1, "apps": [ { "bundle": "a", )") + c.app + " } ] }";
        auto scenario = Scenario::decode(text, "bad.json");
        ASSERT_FALSE(scenario) << c.app;
        EXPECT_EQ(scenario.error().path, c.path) << scenario.error().text();
    }
    // The other side of the limits: a euiLag of 0 loads where -1 does not, and the two shortfall
    // values stay apart as width 2 and height 32.
    auto good = Scenario::decode(
        R"({ "format": 1, "apps": [ { "behaviour": { "shortfall": [2, 32], "ignoresSize": false, "euiLag": 0 } } ] })",
        "good.json");
    ASSERT_TRUE(good) << good.error().text();
    EXPECT_EQ(AppBehaviour::of(good->state.apps[0]).shortfall, (Size{2, 32}));
}

}  // namespace
}  // namespace kestrune::sim
