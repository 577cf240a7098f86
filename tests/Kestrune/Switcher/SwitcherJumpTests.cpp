/*
 * Exercises the switcher's jump mode, where typed labels pick windows, from building the labels to
 * the commit. Keys travel through the simulated keyboard to the switcher's panel, while direct
 * controller calls run on the lane. A completed label or a closing Escape is first held as pending
 * and takes effect once no key is down, which is why several tests split a press into `down` and
 * `up`. In `told`, "closed" comes before the commit.
 */
#include "tests/Kestrune/Switcher/SwitcherJumpFixture.hpp"

#include "Kestrune/Switcher/KeyablePanel.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kestrune {
namespace {

using namespace kestrune::testing;

TEST(SwitcherJump, EveryWindowIsLabelledByItsDesktopAndItsPlaceInTheLane) {
    JumpSwitcher s;
    s.open();
    // Desktop 1 is current, so its three windows get the bare letters A, S and D. The letters
    // start again on Desktop 2, whose only window carries the desktop's number as well: 2A.
    EXPECT_EQ(s.labels(), (std::map<WindowNumber, std::string>{{61, "A"}, {62, "S"}, {64, "D"}, {63, "2A"}}));
    EXPECT_EQ(s.controller->model.jumpAvailability(), "");
    // With nothing typed yet, no labelled window is ruled out.
    EXPECT_EQ(s.controller->model.jumpMatches(), (std::set<WindowNumber>{61, 62, 63, 64}));

    // Hidden, the labels go; search mode shows none.
    s.lane([&] { s.controller->hide(false, false); });
    s.open(false);
    EXPECT_TRUE(s.labels().empty());
}

TEST(SwitcherJump, FullScreenUnplacedAndTwiceNumberedDesktopsAreReachedByZero) {
    JumpSwitcher s;
    s.lane([&] {
        SwitcherController& c = *s.controller;
        // Bare windows with an id and a shared pid that the scenario does not have; the labels are
        // built from the snapshot alone.
        const auto window = [](WindowNumber id) {
            SwitcherWindow w;
            w.windowID = id;
            w.app.pid = 700;
            return w;
        };
        // Two displays whose first desktops both read as number 1, a full-screen desktop, an unplaced window.
        SwitcherSnapshot snapshot;
        // Both monitors are added before their desktops are filled in, because the code below
        // reaches them by index.
        for (const char* uuid : {"LEFT", "RIGHT"}) {
            SwitcherMonitor monitor;
            monitor.display.uuid = uuid;
            snapshot.monitors.push_back(monitor);
        }
        const auto desktop = [](SpaceId id, std::int64_t index, std::vector<SwitcherWindow> windows,
                                bool fullscreen = false) {
            SwitcherDesktop d;
            d.spaceID = id;
            d.index = index;
            d.windows = std::move(windows);
            d.isFullscreen = fullscreen;
            return d;
        };
        // Number 1 goes to the first desktop that has it, on LEFT: 1A and 1S. Full-screen window
        // 5, unplaced window 6 and window 9, whose desktop repeats number 1, share the zero group
        // in that order: 0A, 0S, 0D.
        snapshot.monitors[0].desktops = {desktop(1, 1, {window(1), window(2)}), desktop(5, 2, {window(5)}, true)};
        snapshot.monitors[0].unplaced = {window(6)};
        snapshot.monitors[1].desktops = {desktop(9, 1, {window(9)})};
        c.rebuild(snapshot, false);
        c.model.setMode(SwitcherJump::Mode::jump);
        // "NONE" matches neither display, so no desktop counts as current and even the first one
        // keeps its digit: 1A, not A.
        c.buildJumpMap("NONE", std::nullopt);
    });
    EXPECT_EQ(s.labels(), (std::map<WindowNumber, std::string>{{1, "1A"}, {2, "1S"}, {5, "0A"}, {6, "0S"}, {9, "0D"}}));
}

TEST(SwitcherJump, ALabelMovesTheCursorAtOnceAndCommitsOnlyOnceEveryKeyIsUp) {
    JumpSwitcher s;
    s.open();
    s.down(jumpKeyS);
    EXPECT_EQ(s.cursor(), SwitcherItemID::window(62));
    EXPECT_EQ(s.controller->model.jumpPrefix(), "S");
    // The label is complete, but the window is just remembered: S is still down.
    EXPECT_EQ(s.controller->pendingJumpID, std::optional<WindowNumber>(62));
    s.process.world->advance(1.5);  // held long enough to repeat
    s.down(jumpKeyD);                   // another key, held too
    EXPECT_EQ(s.cursor(), SwitcherItemID::window(62)) << "nothing typed while the label waits";
    // Releasing the label's own key is not enough. The commit waits for the last held key, so no
    // key-up is left over when the switcher closes.
    s.up(jumpKeyS);
    EXPECT_TRUE(s.told.empty()) << "D is still down";
    EXPECT_TRUE(s.controller->visible);
    s.up(jumpKeyD);
    EXPECT_EQ(s.told, (std::vector<std::string>{"closed", "commit 62"}));
    EXPECT_FALSE(s.controller->visible);
}

TEST(SwitcherJump, DigitsDeleteAndEscapeEditThePrefixBeforeAnEscapeCloses) {
    JumpSwitcher s;
    s.open();
    SwitcherModel& model = s.controller->model;
    s.press(jumpKey2);
    EXPECT_EQ(model.jumpPrefix(), "2");
    // Window 63 is the only one on Desktop 2, so the digit alone narrows the matches to it.
    EXPECT_EQ(model.jumpMatches(), (std::set<WindowNumber>{63}));
    // No label continues 2 with P. The key is reported in the status and the prefix stays as it
    // was; Delete then clears both.
    s.press(jumpKeyP);
    EXPECT_EQ(model.jumpStatus(), "No matching hint");
    EXPECT_EQ(model.jumpPrefix(), "2");
    s.press(jumpKeyDelete);
    EXPECT_EQ(model.jumpPrefix(), "");
    EXPECT_EQ(model.jumpStatus(), "");
    s.press(jumpKey2);
    s.press(jumpKeyEscape);
    EXPECT_EQ(model.jumpPrefix(), "") << "Escape only clears what was typed";
    EXPECT_TRUE(s.controller->visible);

    // Nothing typed: Escape closes on its release, focus given back.
    const std::size_t before = s.activations().size();
    s.down(jumpKeyEscape);
    EXPECT_TRUE(s.controller->visible);
    // With no prefix to clear, Escape's key-down marks the close as pending, and its release
    // carries it out.
    EXPECT_TRUE(s.controller->pendingJumpCancel);
    s.up(jumpKeyEscape);
    EXPECT_FALSE(s.controller->visible);
    const auto activated = s.activations();
    // Exactly one activation is added. It names pid 601, the application that was active before
    // the switcher opened.
    ASSERT_EQ(activated.size(), before + 1);
    EXPECT_NE(activated.back().find("601"), std::string::npos) << activated.back();
}

TEST(SwitcherJump, ModeChordsSwitchAndLabelsTakeOnlyTheQuickJumpModifiers) {
    // The quick-jump set is the chord base with its zoom modifier.
    const std::string commandOption = "[mouse.chord-scroll]\nbase = \"command-option\"\n";
    // Option as base and Shift as zoom modifier make Option-Shift the set that may be held while
    // typing a label.
    const std::string optionShift = "[mouse.chord-scroll]\nbase = \"option\"\nzoom-modifier = \"shift\"\n";
    // The three modifier masks are held with F, J and A in turn; `typed` tells whether A then
    // counts as a label.
    struct Row {
        const char* what;
        std::string config;
        std::uint32_t toSearch;  // held with F
        std::uint32_t toJump;    // held with J
        std::uint32_t label;     // held while typing A
        bool typed;
    };
    const Row rows[] = {
        {"plain", "", jumpHeldOption, jumpHeldOption, 0, true},
        {"Command chords, Shift typing", "", jumpHeldCommand, jumpHeldCommand, jumpHeldShift, true},
        {"Command-Option-Shift-J with the Option-Shift set", optionShift, jumpHeldOption, jumpHeldCommand | jumpHeldOption | jumpHeldShift, jumpHeldOption | jumpHeldShift, true},
        {"Option alone is not the set", "", jumpHeldOption, jumpHeldOption, jumpHeldOption, false},
        {"the Command-Option-Shift set", commandOption, jumpHeldOption, jumpHeldOption, jumpHeldCommand | jumpHeldOption | jumpHeldShift, true},
        {"Control beside the set", commandOption, jumpHeldOption, jumpHeldOption, jumpHeldCommand | jumpHeldOption | jumpHeldShift | jumpHeldControl, false},
    };
    for (const Row& row : rows) {
        JumpSwitcher s(row.config);
        s.open();
        SwitcherModel& model = s.controller->model;
        // A digit is typed first so that the change to search mode has a prefix to clear. Were the
        // 2 to survive, the later A would read as 2A and pick window 63 and not 61.
        s.press(jumpKey2);
        s.press(jumpKeyF, row.toSearch);
        EXPECT_EQ(model.mode(), SwitcherJump::Mode::search) << row.what;
        EXPECT_EQ(model.jumpPrefix(), "") << row.what;
        s.press(jumpKeyJ, row.toJump);
        EXPECT_EQ(model.mode(), SwitcherJump::Mode::jump) << row.what;
        s.press(jumpKeyA, row.label);
        // A refused modifier set must neither commit nor close, so nothing at all is told.
        const std::vector<std::string> told = row.typed ? std::vector<std::string>{"closed", "commit 61"}
                                                        : std::vector<std::string>{};
        EXPECT_EQ(s.told, told) << row.what;
    }
}

TEST(SwitcherJump, AWindowThatIsNoLongerTheOneLabelledIsRefusedAndTheSwitcherStaysOpen) {
    // `change` runs after the switcher has opened, so the labels were made for the state before
    // it.
    struct Row {
        const char* what;
        std::function<void(SwitcherController&)> change;
        std::string status;
    };
    // Four kinds of change count as the window being gone. A different element under the same pid
    // and window id has its own message, because the window is still listed but is not the one
    // that was labelled.
    const Row rows[] = {
        {"closed since", [](SwitcherController& c) { c.model.byID.erase(62); }, "Window is no longer available"},
        {"another process", [](SwitcherController& c) { c.model.byID.at(62).window.app.pid = 999; },
         "Window is no longer available"},
        {"another desktop", [](SwitcherController& c) { c.model.byID.at(62).spaceID = 2; },
         "Window is no longer available"},
        {"refused by the manager",
         [](SwitcherController& c) { c.quickJumpTargetIsValid = [](const SwitcherTarget&) { return false; }; },
         "Window is no longer available"},
        {"another element", [](SwitcherController& c) { c.model.byID.at(62).window.element = AXElement{602, 77}; },
         "Window identity changed"},
    };
    for (const Row& row : rows) {
        JumpSwitcher s;
        s.open();
        // Leaves a 2 in the prefix, so the checks can see that a refusal clears it.
        s.press(jumpKey2);
        s.lane([&] {
            row.change(*s.controller);
            // With no key down the commit is decided at once, inside this call.
            s.controller->commitJump(62);  // a label clicked, no key held
        });
        EXPECT_EQ(s.controller->model.jumpStatus(), row.status) << row.what;
        EXPECT_EQ(s.controller->model.jumpPrefix(), "") << row.what;
        EXPECT_TRUE(s.controller->visible) << row.what;
        EXPECT_TRUE(s.told.empty()) << row.what;
    }
}

TEST(SwitcherJump, ALayoutWithoutSomeKeysDropsTheirLabelsAndAnUnreadableOneDropsAll) {
    struct Row {
        const char* layout;
        std::string availability;
        std::size_t unavailable;
    };
    const Row rows[] = {
        {"us", "", 0},
        {"without S", "Some Jump hints unavailable for this keyboard layout", 1},
        {"unreadable", "Keyboard layout unavailable", 4},
    };
    for (const Row& row : rows) {
        // The layout types "a" from key 0 and "d" from key 2 and has nothing on key 1, where S
        // sits. Two letters reach two of Desktop 1's three windows, and Desktop 2's single window
        // still gets one, so one label is unavailable.
        JumpSwitcher s("", R"(, "keyboard": {"layouts": {"without S": {"dataLength": 1024,
                                "keys": {"0": {"0": "a"}, "2": {"0": "d"}}}}})");
        // Opened in search mode, where a layout change leaves the switcher open; in jump mode it
        // would close.
        s.open(false);
        ASSERT_TRUE(s.process.world->selectLayout(row.layout)) << row.layout;
        s.lane([&] {
            s.controller->jumpKeyboardChanged();  // search mode: read again when jump mode comes
            // Entering jump mode reads the layout selected above and builds the labels from it.
            s.controller->resetJump(SwitcherJump::Mode::jump);
        });
        EXPECT_EQ(s.controller->model.jumpAvailability(), row.availability) << row.layout;
        std::size_t unavailable = 0;
        // The comparison adds 1 for a window whose label cannot be typed. Such a window stays in
        // the map, so the size remains 4 for each layout.
        for (const auto& [window, label] : s.labels()) unavailable += label == "Unavailable";
        EXPECT_EQ(unavailable, row.unavailable) << row.layout;
        EXPECT_EQ(s.labels().size(), 4u) << row.layout;
    }
}

TEST(SwitcherJump, ALayoutChangeInJumpModeClosesTheSwitcherOnceTheKeysAreUp) {
    JumpSwitcher s;
    s.open();
    // A completes the label of window 61, so a commit is pending when the layout changes.
    s.down(jumpKeyA);
    s.lane([&] { s.controller->jumpKeyboardChanged(); });
    EXPECT_TRUE(s.controller->visible);
    EXPECT_FALSE(s.controller->pendingJumpID) << "the label made for the old layout is dropped";
    // The close also waits for the held key. With the pending window dropped, "closed" is told
    // without a commit.
    s.up(jumpKeyA);
    EXPECT_FALSE(s.controller->visible);
    EXPECT_EQ(s.told, (std::vector<std::string>{"closed"}));
}

TEST(SwitcherJump, LabelsFollowThePhysicalKeysOfTheLayout) {
    // A layout that types only "a", on the ANSI Q position.
    JumpSwitcher s("", R"(, "keyboard": {"layout": "qa", "layouts": {"qa": {"dataLength": 1024, "keys": {"12": {"0": "a"}}}}})");
    s.open();
    std::optional<WindowNumber> labelled;
    std::size_t unavailable = 0;
    for (const auto& [window, label] : s.labels()) {
        if (label == "A") labelled = window;
        unavailable += label == "Unavailable";
    }
    // The value is dereferenced below, so the test cannot go on without it.
    ASSERT_TRUE(labelled);
    // Four windows on two desktops with one usable letter: one window of each desktop is reached
    // and two are not.
    EXPECT_EQ(unavailable, 2u) << "one key reaches one window of each desktop";
    // Key 12 is Q on the ANSI layout but types "a" here, so it has to act as the label A.
    s.press(jumpKeyQ);
    EXPECT_EQ(s.told, (std::vector<std::string>{"closed", "commit " + std::to_string(*labelled)}));
}

TEST(SwitcherJump, AKeyLetGoWhileAnotherApplicationHadTheKeyboardNoLongerHoldsTheSwitcher) {
    JumpSwitcher s;
    s.open();
    s.down(jumpKeyA);  // A's label complete, waiting for its release
    ASSERT_EQ(s.controller->pendingJumpID, std::optional<WindowNumber>(61));
    // Mail takes the keyboard while A is still down, so the release that follows goes to Mail.
    s.process.world->activate(602);
    s.process.world->advance(0.01);
    s.up(jumpKeyA);  // Mail's key-up; the switcher never sees it
    // The switcher's record of held keys is out of date from here on, which is the state under
    // test.
    EXPECT_TRUE(s.controller->jumpDown.contains(jumpKeyA));
    // The program has to be active again and its panel key before Return can reach the switcher.
    // There is one display, so the first panel is the one wanted.
    s.lane([&] {
        s.controller->context()->host().workspace().activate(s.process.host->pid(), 2);
        const auto& panel = s.controller->panels.begin()->second;
        panel->panels().makeKey(panel->id());
    });
    s.process.world->advance(0.01);
    // The old entry for A would hold the commit back for good if the record were believed. The
    // commit after Return's release shows that it is not.
    s.down(jumpKeyReturn);
    s.up(jumpKeyReturn);
    EXPECT_EQ(s.told, (std::vector<std::string>{"closed", "commit 61"}));

    // A commit asked for with no key truly held runs at once.
    JumpSwitcher t;
    t.open();
    t.lane([&] {
        t.controller->jumpDown.insert(jumpKeyD);  // down once, its key-up lost
        // Moved to window 62 so that the commit can be told apart from one on Safari's window 61.
        t.controller->model.moveCursor(62);
        t.controller->model.commitSelection();
    });
    // Checked without advancing the world: the commit ran within the lane call and did not wait
    // for a release of D.
    EXPECT_EQ(t.told, (std::vector<std::string>{"closed", "commit 62"}));
}

}  // namespace
}  // namespace kestrune
