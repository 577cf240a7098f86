#include "Kestrune/SwitcherSnapshot/SwitcherCaptureModes.hpp"
#include "tests/Kestrune/WindowManager/WindowManagerFixture.hpp"

#include <algorithm>

namespace kestrune {
namespace {

std::size_t windowsOnDesktops(const SwitcherSnapshot& snapshot) {
    std::size_t count = 0;
    for (const auto& monitor : snapshot.monitors)
        for (const auto& desktop : monitor.desktops) count += desktop.windows.size();
    return count;
}

// Which windows the contents leave out is the content policy's verdict, asked
// through `contentFilter`; the dump asks nothing and lists every window.
TEST(SwitcherCaptureModes, DesktopContentsAskTheContentPolicyTheDumpListsEveryWindow) {
    ManagerProgram program;
    program.run([](WindowManager& manager) {
        AppRule ignoreTodo;
        ignoreTodo.bundleID = "com.example.editor";
        ignoreTodo.titleRegex = "^todo";
        ignoreTodo.isIgnored = true;
        manager.rules->setRules({ignoreTodo});
        return true;
    });
    auto manager = program.manager;
    const SwitcherSnapshot contents = program.onLane(
        [&] { return SwitcherSnapshot::capture(*program.context, SwitcherCaptureModes::desktopContents(manager)); });
    EXPECT_TRUE(program.onLane([&] { return static_cast<bool>(SwitcherCaptureModes::desktopContents(manager).contentFilter); }));
    // The title rule leaves "todo.md" out of the contents; the dump lists it.
    EXPECT_EQ(windowsOnDesktops(contents), 2u);
    EXPECT_FALSE(program.onLane([&] { return static_cast<bool>(SwitcherCaptureModes::diagnostic(manager).contentFilter); }));
    for (const auto& monitor : contents.monitors)
        for (const auto& desktop : monitor.desktops) EXPECT_FALSE(desktop.customName.has_value());
    // Display A's full-screen Space comes from the window server's list of them.
    ASSERT_FALSE(contents.monitors.empty());
    const auto& desktopsOfA = contents.monitors[0].desktops;
    EXPECT_TRUE(std::any_of(desktopsOfA.begin(), desktopsOfA.end(),
                            [](const SwitcherDesktop& desktop) { return desktop.spaceID == 3 && desktop.isFullscreen; }));

    const SwitcherSnapshot dumped = program.onLane([&] { return SwitcherCaptureModes::logDump(manager); });
    EXPECT_EQ(windowsOnDesktops(dumped), 3u);
    // The log keeps one entry per line of the message.
    EXPECT_TRUE(program.logged("INFO  switcher dump:"));
    EXPECT_TRUE(program.logged("  D1* sp=1 [2] Editor#11, Editor#12"));
}

TEST(SwitcherCaptureModes, InputsAnswerNeutrallyOnceTheManagerIsGone) {
    ManagerProgram program;
    SwitcherSnapshot::Inputs inputs =
        program.onLane([&] { return SwitcherCaptureModes::desktopContents(program.manager); });
    program.onLane([&] {
        program.manager.reset();
        return true;
    });
    EXPECT_FALSE(inputs.isManagedWindow(11));
    EXPECT_EQ(inputs.hostedHome(11), std::nullopt);
    EXPECT_EQ(inputs.isIgnored("com.example.editor", "todo.md"), std::nullopt);
    EXPECT_FALSE(inputs.contentFilter(RunningApp{}, 11, std::string("todo.md"), std::nullopt));
    EXPECT_TRUE(inputs.fullscreenDestinations(DisplayInfo{}).empty());
}

}  // namespace
}  // namespace kestrune
