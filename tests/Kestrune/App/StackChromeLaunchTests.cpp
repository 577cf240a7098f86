/*
 * Runs the full program on the simulated world, draws stack chrome through the window manager and
 * then looks at the world's own containers instead of the program's records. The launch test needs
 * two programs in sequence: the second is built from the crashed first one and so meets the
 * containers it left. The cover test stays within one program and compares what chord scroll's
 * engine holds before and after a window floats.
 */
#include "tests/Kestrune/App/AppDelegateFixture.hpp"
#include "tests/Kestrune/StackChrome/StackChromeItems.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Pointer/ChordScrollController.hpp"
#include "Kestrune/Pointer/ChordScrollEngine.hpp"

#include <gtest/gtest.h>

// The stack chrome across processes and through the delegate's wiring: a
// crashed instance's chrome container goes at the next launch's clean-up,
// probes on chrome a test hands in leave no container, and a floating
// window over a stack reaches chord scroll as a cover.

namespace kestrune {
namespace {

constexpr const char* launchDisplay = "HHHHHHHH-7777";
constexpr Rect launchFrame{0, 0, 1600, 1000};

/// The chrome containers not being destroyed.
std::vector<SpaceId> liveChromeContainers(const sim::World& world) {
    // A container being destroyed can still be in the world's table, so it is left out; otherwise
    // a finished clean-up would look incomplete. The rfind at position 0 tests for the name's
    // prefix.
    std::vector<SpaceId> out;
    for (const auto& [id, container] : world.state().containers)
        if (!container.destroying && container.name.rfind("org.kestrune.Kestrune.stack-chrome.", 0) == 0)
            out.push_back(id);
    return out;
}

void launch(DelegateProgram& program) {
    program.create();
    program.finishLaunching();
    // The launch alone does not mean that the manager has started, and the tests use its backdrops
    // and windows right away.
    program.world.advanceUntil([&] { return program.delegate->windowManager->startup.started; }, 5);
}

TEST(StackChromeAcrossLaunches, ACrashedInstancesContainerGoesAtTheNextLaunchAndProbesLeaveNone) {
    DelegateProgram dead;
    launch(dead);
    const auto hosted = overflowingStackItem("a", launchDisplay, Rect{100, 40, 500, 900}, launchFrame);
    const auto framed = overflowingStackItem("b", launchDisplay, Rect{800, 40, 500, 900}, launchFrame);
    // Item "a" is drawn while hosting is still allowed, so it gets a container. Refusing hosting
    // before this call would leave nothing for the crash to strand.
    dead.now([&](AppDelegate& d) { d.windowManager->stackBackdrops().update({hosted}, launchDisplay); });
    const std::vector<SpaceId> left = liveChromeContainers(dead.world);
    ASSERT_FALSE(left.empty()) << "the card (and its scrollbar) in containers of their own";

    // Chrome framed directly is what the probes try; "restore" leaves no probe container.
    dead.now([&](AppDelegate& d) {
        // From here new chrome is framed directly: "b" is, while "a" keeps its container. That is
        // why the probe reports sid=b and not sid=a.
        dead.context->chromeHostingRefused = true;
        d.windowManager->stackBackdrops().update({hosted, framed}, launchDisplay);
        d.windowManager->stackHostProbe("host");
    });
    EXPECT_TRUE(dead.logged("stacks: host-probe sid=b window container"));
    EXPECT_FALSE(dead.logged("stacks: host-probe sid=a"));
    EXPECT_GT(liveChromeContainers(dead.world).size(), left.size());
    dead.now([&](AppDelegate& d) { d.windowManager->stackHostProbe("restore"); });
    // Equal lists, not just equal counts: "restore" takes away the probe's containers and leaves
    // those of "a".
    EXPECT_EQ(liveChromeContainers(dead.world), left);

    dead.crash();
    EXPECT_EQ(liveChromeContainers(dead.world), left) << "a crash hands nothing back";
    // Built from `dead`, so this launch finds the world as the crash left it.
    DelegateProgram next(dead, {"kestrune"});
    launch(next);
    EXPECT_TRUE(liveChromeContainers(next.world).empty());
    for (SpaceId space : left)
        EXPECT_TRUE(next.logged("INFO  stacks: destroyed a stale chrome container " + std::to_string(space) +
                                " (org.kestrune.Kestrune.stack-chrome."))
            << space;
}

TEST(StackChromeCovers, AFloatingWindowOverAStackReachesChordScrollAsACover) {
    DelegateProgram program;
    launch(program);
    // Both pushes happen in one call on the main lane, so the count before floating is a fair base
    // for the one after.
    program.now([](AppDelegate& d) {
        std::shared_ptr<ManagedWindow> floating;
        for (const auto& window : d.windowManager->allManagedWindows())
            if (window->windowID == 11) floating = window;
        ASSERT_TRUE(floating);
        d.pushStackCovers();
        const auto tiled = d.chordScroll->engine->stackCovers.get().rects;
        floating->setFloating(true);
        // A floating window must not be excluded, or the push below would leave it out of the
        // covers.
        EXPECT_FALSE(d.stackCoverExclusions().count(11));
        d.pushStackCovers();
        const auto covers = d.chordScroll->engine->stackCovers.get().rects;
        EXPECT_EQ(covers.size(), tiled.size() + 1) << "the floating window joins the covers";
        floating->setFloating(false);
    });
}

}  // namespace
}  // namespace kestrune
