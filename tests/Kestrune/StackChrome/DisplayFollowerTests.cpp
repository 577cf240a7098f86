/*
 * Checks the life of DisplayFollower, which runs a frame callback from a display link: when the
 * link is made, paused and invalidated, and which operation label surrounds a frame. Followers are
 * made, driven and destroyed inside program.now(), and the calls recorded by the program show what
 * reached the display link.
 */
#include "tests/Kestrune/StackChrome/StackChromeFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/StackChrome/DisplayFollower.hpp"

namespace kestrune {
namespace {

std::unique_ptr<DisplayFollower> followerOf(ChromeProgram& program, std::function<void()> onFrame) {
    Host& host = *program.host;
    return std::make_unique<DisplayFollower>(host.displayLink(), host.workspace(), host.mainQueue(),
                                             program.context->operationLabels(), std::move(onFrame));
}

TEST(StackChromeFollower, ItsLinkIsMadeOnceAndOnlyWithAMainScreen) {
    ChromeProgram program;
    std::unique_ptr<DisplayFollower> follower;
    program.now([&] { follower = followerOf(program, [] {}); });
    // The fault holds for one call, so the first start finds no screen and the next one can make
    // the link.
    program.addFault(axFault("workspace.mainScreen", {}, "null", 1));
    program.now([&] { follower->start(); });
    EXPECT_FALSE(follower->link()) << "no main screen: no link, and nothing fails";
    EXPECT_EQ(program.calls("displayLink.create").size(), 0u);

    program.now([&] {
        follower->start();
        follower->pause();
        follower->start();
    });
    EXPECT_TRUE(follower->link());
    EXPECT_FALSE(follower->isPaused());
    EXPECT_EQ(program.calls("displayLink.create").size(), 1u) << "a later start unpauses the one link";
    EXPECT_EQ(program.calls("displayLink.invalidate").size(), 0u);
    program.now([&] { follower.reset(); });
}

TEST(StackChromeFollower, WithBenchlogOnItsFrameRunsUnderItsOwnLabel) {
    ChromeProgram program;
    MainThreadOperationLabels& labels = program.context->operationLabels();
    std::vector<std::vector<std::string>> seen;
    std::unique_ptr<DisplayFollower> follower;
    program.now([&] {
        follower = followerOf(program, [&] {
            seen.push_back(labels.snapshot());
            const bool pushed = labels.push("inner");
            seen.push_back(labels.snapshot());
            // The pop depends on what push returned, so that it takes away no label but its own.
            if (pushed) labels.pop();
        });
        follower->fire();
    });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].empty()) << "benchlog off: no label";

    seen.clear();
    // The same follower is fired again after the switch changes, so the switch is read per frame
    // and not when the follower is made.
    program.context->benchSwitches().set(BenchSwitch::benchlog, true);
    program.now([&] { follower->fire(); });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::vector<std::string>{"stack chrome frame"});
    EXPECT_EQ(seen[1], (std::vector<std::string>{"stack chrome frame", "inner"}));
    EXPECT_TRUE(labels.snapshot().empty()) << "gone once the frame is done";
    program.now([&] { follower.reset(); });
}

TEST(StackChromeFollower, TheControllersFollowerGoesWithItAndItsLinkStopsTicking) {
    ChromeProgram program;
    program.now([&] { program.chrome->startFollower(); });
    program.world.advance(0.05);
    program.now([&] {
        ASSERT_TRUE(program.chrome->follower);
        EXPECT_TRUE(program.chrome->follower->isPaused()) << "a frame with nothing riding pauses it";
        // The follower was paused by its idle frame. Starting it again means the controller is
        // destroyed while the link is running.
        program.chrome->startFollower();
        program.chrome.reset();
    });
    EXPECT_EQ(program.calls("displayLink.invalidate").size(), 1u);
    // Time moves on after the controller is gone: a link that still ticked would call into a
    // destroyed follower here.
    program.world.advance(0.1);
}

}  // namespace
}  // namespace kestrune
