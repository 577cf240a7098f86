/*
 * Starts the whole manager, lets it look up a Desktop once, changes the Desktops or displays
 * underneath it, and sends again. The second send must use the new numbering, which shows in the
 * log label when the move is bridged and in the posted shortcut keys when the window is carried.
 * Space ids stay the same through these changes while Desktop numbers shift, so a number kept from
 * before would give a wrong label or a wrong key. The final Space of the window is read from the
 * simulated world.
 */
#include "tests/Kestrune/WindowSending/SendFixture.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// What the sends read of a target Desktop (its number, its display) is kept
// between sends: here the Desktops and displays change as the simulated Mac
// changes them, with the program started and hearing what it hears, and the
// next send must name and reach the Desktop as it is now.

namespace kestrune {
namespace {

/// `sendScenario` with the program started: its observers and polls run.
struct StartedSendProgram : ProgramOnWorld {
    // The missing class has to be arranged before the manager is created, so that it starts
    // without the bridge. Startup gets up to five simulated seconds, and one more lets the work it
    // set off settle before a test acts.
    explicit StartedSendProgram(bool bridge = true) : ProgramOnWorld(sendScenario) {
        if (!bridge)
            addFault(axFault("bridge.classExists", {{"class", "SLSBridgedMoveWindowsToManagedSpaceOperation"}},
                             "missing"));
        onLane([&] {
            settings = std::make_unique<Settings>(context->sharedConfigStore(),
                                                  host->defaults().userDefaults().standard());
            manager = WindowManager::create(*context, *settings);
            manager->awaitAccessibilityTrust();
            return true;
        });
        world.advanceUntil([&] { return manager->startup.started; }, 5);
        world.advance(1.0);
        world.scheduler().setRealWaitLimit(0.01);
    }
    ~StartedSendProgram() {
        // The manager was created with a reference to the settings, so it goes first, and both go
        // on the lane where they were made.
        onLane([&] {
            manager.reset();
            settings.reset();
            return true;
        });
    }
    template <class F>
    auto run(F f) {
        return onLane([&] { return f(*manager); });
    }
    std::vector<SpaceId> spacesOf(WindowNumber id) { return world.window(id).window->spaces; }
    /// Sends `window` to `space` as a drop on a Desktop does, and lets the send end.
    bool send(WindowNumber window, SpaceId space) {
        // The two seconds pass after a refused send as well, so the caller can read log and Spaces
        // straight away in either case.
        const bool sent = run([&](WindowManager& wm) { return wm.sendToSpace(window, space); });
        world.advance(2.0);
        return sent;
    }
    /// The focused tile of the first display's shown Desktop; 0 for none.
    WindowNumber focusedTile() {
        return run([](WindowManager& wm) {
            const auto display = displayInfoForUUID(wm.context().displayModel(), sendDisplay);
            // Both dereferences rely on the first display being connected and having a canvas. The
            // test that unplugs a display removes the other one.
            const auto window = wm.currentCanvas(*display)->first->focusedWindow();
            return window ? window->windowID : WindowNumber{0};
        });
    }
    /// Key presses the program posted since `first`.
    std::vector<std::uint16_t> keys(std::size_t first = 0) const {
        std::vector<std::uint16_t> out;
        const auto& posted = world.postedEvents();
        // Key-ups and events posted elsewhere than the HID location are left out, so one shortcut
        // press counts as one entry.
        for (std::size_t i = first; i < posted.size(); ++i)
            if (posted[i].location == EventTapLocation::hid && posted[i].event.type == cgEventType::keyDown)
                out.push_back(static_cast<std::uint16_t>(posted[i].event.keyCode));
        return out;
    }
    // Takes n from 1 to 9, the length of the table. The codes are those of the digit keys and
    // aren't in sequence: 5 is 23 and 6 is 22. For n = 2 this sets hot key 119 with key code 19.
    void desktopShortcutOn(int n) {
        static constexpr std::uint16_t digits[] = {18, 19, 20, 21, 23, 22, 26, 28, 25};
        world.setSymbolicHotKey(117 + n, {true, {0xFFFF, digits[n - 1], modifierFlag::control}});
    }
    /// Opens Mission Control, makes `change` there and closes it again.
    void inMissionControl(const std::function<void()>& change) {
        // The same call opens and closes Mission Control, so the two must stay paired. The pauses
        // let the manager notice the opening, the change and the closing separately.
        world.exposeAwake();
        world.advance(0.5);
        change();
        world.advance(0.2);
        world.exposeAwake();
        world.advance(0.5);
    }

    std::unique_ptr<Settings> settings;
    std::shared_ptr<WindowManager> manager;
};

TEST(SendTarget, ABridgedSendNamesTheDesktopByItsNumberAfterTheDesktopsChange) {
    struct Case {
        const char* name;
        std::function<void(StartedSendProgram&)> change;
        SpaceId target;
        const char* label;
    };
    // The start is 1, 77, 3 on one display and 12 on the other, so D1 to D4. Moving 77 to index 2
    // gives 1, 3, 77, and Space 3 becomes D2. An added Desktop on the first display pushes 12 to
    // D5. Removing 77 makes 3 D2, and moving 3 to index 0 makes it D1.
    const Case cases[] = {
        {"reordered in Mission Control, then switched to",
         [](StartedSendProgram& p) {
             p.inMissionControl([&] { ASSERT_TRUE(p.world.moveDesktop(77, 2)); });
             ASSERT_TRUE(p.world.switchDesktop(77));
             p.world.advance(1.0);
         },
         3, "drag\u2192D2"},
        {"made in Mission Control",
         [](StartedSendProgram& p) { p.inMissionControl([&] { ASSERT_NE(p.world.addDesktop(0), 0u); }); }, 12,
         "drag\u2192D5"},
        {"removed in Mission Control",
         [](StartedSendProgram& p) { p.inMissionControl([&] { ASSERT_TRUE(p.world.removeDesktop(77)); }); }, 3,
         "drag\u2192D2"},
        {"moved with nothing said, the Mission Control open",
         [](StartedSendProgram& p) {
             p.world.exposeAwake();
             p.world.advance(0.5);
             ASSERT_TRUE(p.world.moveDesktop(3, 0));
         },
         3, "drag\u2192D1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartedSendProgram p;
        // A send first, so that the look-up has something kept.
        ASSERT_TRUE(p.send(102, 3));
        ASSERT_TRUE(p.logged("send drag\u2192D3 (bridged) follow=false wid=102"));
        ASSERT_EQ(p.spacesOf(102), std::vector<SpaceId>{3});
        c.change(p);
        // Window 101 hasn't been sent before, so its log line can't be confused with the earlier
        // one for 102.
        EXPECT_TRUE(p.send(101, c.target));
        EXPECT_TRUE(p.logged(std::string("send ") + c.label + " (bridged) follow=false wid=101 'one.md' \u2192 space " +
                             std::to_string(c.target) + " issued=true"));
        EXPECT_EQ(p.spacesOf(101), std::vector<SpaceId>{c.target});
    }
}

TEST(SendTarget, ACarryPressesTheKeysOfTheDesktopsAsTheyAreNow) {
    {
        SCOPED_TRACE("reordered in Mission Control");
        StartedSendProgram p(false);
        for (int n = 1; n <= 3; ++n) p.desktopShortcutOn(n);
        // Besides checking the number, this look-up comes before the reorder, so a number from the
        // old order has been read once.
        ASSERT_EQ(p.run([](WindowManager& wm) { return wm.displayForSpace(3); })->first, 3);
        p.inMissionControl([&] { ASSERT_TRUE(p.world.moveDesktop(77, 2)); });
        const WindowNumber tile = p.focusedTile();
        ASSERT_NE(tile, 0u);
        // Marks the end of the events posted so far, so the keys counted below belong to this
        // send.
        const std::size_t from = p.world.postedEvents().size();
        EXPECT_TRUE(p.send(tile, 3));
        EXPECT_EQ(p.keys(from), (std::vector<std::uint16_t>{19, 18})) << "Desktop 2 and back to Desktop 1";
        EXPECT_EQ(p.spacesOf(tile), std::vector<SpaceId>{3});
    }
    {
        SCOPED_TRACE("its display unplugged");
        StartedSendProgram p(false);
        p.desktopShortcutOn(4);
        p.desktopShortcutOn(1);
        const auto before = p.run([](WindowManager& wm) { return wm.displayForSpace(12); });
        ASSERT_TRUE(before);
        ASSERT_EQ(before->second.uuid, otherDisplay);
        // Space 12 moves to the remaining display, giving 1, 77, 3, 12. It keeps number 4, but its
        // display has changed, and a carry is possible only within one display. The keys are 21
        // for Desktop 4 and 18 for the way back to Desktop 1.
        ASSERT_TRUE(p.world.removeDisplay(2));
        p.world.advance(1.0);
        const WindowNumber tile = p.focusedTile();
        ASSERT_NE(tile, 0u);
        const std::size_t from = p.world.postedEvents().size();
        EXPECT_TRUE(p.send(tile, 12)) << "the Desktop is on the window's display now: carried, not refused";
        EXPECT_FALSE(p.logged("cross-display send"));
        EXPECT_EQ(p.keys(from), (std::vector<std::uint16_t>{21, 18}));
        EXPECT_EQ(p.spacesOf(tile), std::vector<SpaceId>{12});
    }
}

}  // namespace
}  // namespace kestrune
