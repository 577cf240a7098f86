/*
 * Presses a window's close button through the simulated accessibility client and checks the
 * world's state to see whether the window really went. The fixture builds a world from one
 * scenario, puts a client host on it and reads through that host's accessibility object. The
 * action's return code and the closing are checked apart, because a press can succeed and leave
 * the window open. The world runs until idle between a press and the look at its result.
 */
#include "AccessibilityFixture.hpp"

namespace kestrune::sim {
namespace {

// Editor's window 12 has a close button that is disabled; Drafts has unsaved work.
constexpr const char* closeScenario = R"({ "format": 1,
  "displays": [ { "id": 1, "frame": [0, 0, 1440, 900], "menuBar": 25, "desktops": [1], "current": 1 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 11, "title": "notes.md", "frame": [40, 60, 900, 700] },
        { "id": 12, "title": "locked.md", "frame": [60, 80, 900, 700],
          "children": [ { "role": "AXButton", "subrole": "AXCloseButton", "attributes": { "AXEnabled": false } } ] } ] },
    { "pid": 502, "bundle": "com.example.drafts", "name": "Drafts", "asksToSave": true,
      "windows": [ { "id": 21, "title": "draft", "frame": [100, 100, 300, 300] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

struct CloseButtons : ::testing::Test {
    // Declaration order matters: the host is built on the world, and the reference is taken from
    // the host.
    World world{scenarioOf(closeScenario)};
    LocalHost host{world};
    Accessibility& ax = host.accessibility();

    // Returns the lookup's error before the button is dereferenced, otherwise the code of the
    // press. Success means the press was accepted, not that the window closed, so callers also
    // check exists().
    AXErr pressClose(Pid pid, WindowNumber number) {
        const auto button = ax.copyAttribute(listedWindow(ax, pid, number), "AXCloseButton");
        if (button.error) return button.error;
        return ax.performAction(*button.value->element(), "AXPress");
    }
    bool exists(WindowNumber number) { return world.window(number).window != nullptr; }
};

TEST_F(CloseButtons, PressingTheCloseButtonClosesTheWindowOnlyWhenItCan) {
    EXPECT_TRUE(world.state().apps[1].asksToSave);
    struct Row {
        Pid pid;
        WindowNumber window;
        bool closes;
        const char* why;
    };
    // Taken before the loop, while window 11 is still listed. The first row closes that window,
    // and the stale element is needed afterwards.
    const AXElement notes = listedWindow(ax, 501, 11);
    for (const Row& row : {Row{501, 11, true, "a standard window's own button"},
                           Row{501, 12, false, "its close button is disabled"},
                           Row{502, 21, false, "its application asks to save"}}) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(pressClose(row.pid, row.window), axError::success);
        world.runUntilIdle();
        EXPECT_EQ(exists(row.window), !row.closes);
    }
    EXPECT_EQ(ax.windowNumber(notes).error, axError::invalidUIElement) << "the closed window's element is gone";
    // It stays until the work is saved; then the same press closes it.
    world.state().apps[1].asksToSave = false;
    // The world's state was changed in place, so this second press on window 21 meets the same
    // button with the refusal lifted.
    EXPECT_EQ(pressClose(502, 21), axError::success);
    world.runUntilIdle();
    EXPECT_FALSE(exists(21));
}

}  // namespace
}  // namespace kestrune::sim
