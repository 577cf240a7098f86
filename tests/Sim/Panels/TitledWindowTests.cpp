/*
 * Drives windows from two sides and compares what comes back: `panels` makes the program's own
 * calls, while `world` plays the user and the rest of the desktop. The fixture records panel
 * events in `heard` and workspace notices in `notes`; kinds() and takeNotes() run the simulation
 * until it is idle, then hand over their record and empty it. A call to one of them before the
 * step under test therefore drops what the set-up caused, and the next call shows that step alone.
 * Panel frames have their origin at the bottom left, but clicks, drags and move commands count
 * from the top left, so y flips against the height of 900.
 */
#include "Platform/Workspace/WorkspaceNotifications.hpp"
#include "Sim/Daemon/DaemonCommands.hpp"
#include "tests/Sim/WindowServer/WindowServerFixture.hpp"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

// The program's titled windows on the simulated Mac: the style mask they are
// made with, their size, key status and its notices, miniaturising, the
// user's title-bar drags, moves and resizes, the close of a window kept on
// close, the Function flag keys carry, announcements, the program's own hide
// and activation, and the desktop icons' level.

namespace kestrune::sim {
namespace titled_window_tests {
namespace {

using Kind = PanelEvent::Kind;

// Panels of this client on the 1440 × 900 primary display (bottom-left frames).
struct TitledWindows : WindowServerTest {
    Panels& panels = host.panels();
    // Filled by the handler make() installs, in order of arrival over all panels, so a test can
    // check the order between two windows as well as within one.
    std::vector<std::pair<PanelId, PanelEvent>> heard;
    std::vector<std::string> notes;

    // Each notice becomes one string: its name, then a space and the window number if it carries
    // one. Application notices carry none, so they compare as the bare name.
    TitledWindows() {
        for (const auto name : {windowDidMoveNotification, windowDidResizeNotification, applicationDidBecomeActiveNotification,
                                applicationDidHideNotification, applicationDidUnhideNotification})
            kept.push_back(host.workspace().observe(name, [this](const WorkspaceNotification& note) {
                notes.push_back(note.name + (note.window ? " " + std::to_string(*note.window) : std::string()));
            }));
    }
    // The handler goes in after orderFront, so `heard` starts with what reaches the panel from
    // then on. It captures `this` and writes to `heard`, which ties it to the life of the fixture.
    PanelId make(PanelOptions options) {
        const PanelId made = panels.create(options);
        panels.orderFront(made);
        panels.setEventHandler(made, [this, made](const PanelEvent& event) {
            heard.emplace_back(made, event);
            return true;
        });
        return made;
    }
    // Sets no `titled` flag: a closable window counts as titled, as the style mask test shows with
    // its 3. The default frame has its top edge at 500 + 200 = 700, which is y = 200 when counted
    // from the top left.
    PanelId titled(Rect frame = {100, 500, 300, 200}) {
        PanelOptions options{"Settings", frame};
        options.closable = true;
        options.miniaturizable = true;
        options.resizable = true;
        options.minContentSize = {200, 150};
        return make(options);
    }
    /// The kinds each panel heard since the last call, after the lanes ran.
    std::vector<std::pair<PanelId, Kind>> kinds() {
        world.runUntilIdle();
        std::vector<std::pair<PanelId, Kind>> out;
        // The exchange leaves `heard` empty before the loop starts, so an event is reported by one
        // call of kinds() and no later one. Just the kind is kept; a test that needs more of the
        // event has to read `heard` itself.
        for (const auto& [panel, event] : std::exchange(heard, {})) out.emplace_back(panel, event.kind);
        return out;
    }
    // Works as kinds() does, on its own record: emptying one leaves the other as it was, so a test
    // that checks both has to drain both.
    std::vector<std::string> takeNotes() {
        world.runUntilIdle();
        return std::exchange(notes, {});
    }
    // Each match overwrites the one before, so the last entry of that method wins; with no match
    // the text is empty and a find() in it fails. Call it straight after the step it should
    // describe.
    std::string journalOf(const std::string& method) {
        std::string text;
        for (const auto& entry : world.journal().entries(host.pid()))
            if (entry.method == method) text = entry.text();
        return text;
    }
    // Holds the subscriptions as long as the fixture lives. Members are destroyed in reverse
    // order, so standing last it goes before `notes`, which the callbacks write to.
    std::vector<WorkspaceSubscription> kept;
};

TEST_F(TitledWindows, TheContentLiesUnderTheTitleBarUnlessTheWindowAsksForFullSizeContent) {
    const auto options = [](bool titled, bool fullSize) {
        PanelOptions o{"Window", {100, 500, 300, 200}};
        o.titled = titled;
        o.fullSizeContentView = fullSize;
        return o;
    };
    // The origin is the bottom-left corner, so the bar shortens the height, 200 - 28 = 172, and
    // leaves y at 500.
    EXPECT_EQ(panels.contentRect(titled()), (Rect{100, 500, 300, 172})) << "the 28-point bar at the top";
    EXPECT_EQ(panels.contentRect(make(options(true, true))), (Rect{100, 500, 300, 200}));
    EXPECT_EQ(panels.contentRect(make(options(false, false))), (Rect{100, 500, 300, 200})) << "borderless";
    EXPECT_EQ(panels.contentRect(987654), Rect::zero()) << "a panel that is gone";
}

// The mask is a sum of bits: titled 1, closable 2, miniaturizable 4, resizable 8, non-activating
// 128 and full-size content 32768. Every control gives 1 + 2 + 4 + 8 = 15 though `titled` was not
// set, and full-size content on a titled window gives 32768 + 1 = 32769.
TEST_F(TitledWindows, TheStyleMaskIsJournalledAsTheBitsTheOptionsStandFor) {
    const struct {
        const char* what;
        PanelOptions options;
        const char* expected;
    } cases[] = {
        {"borderless", PanelOptions{}, "styleMask=0"},
        {"titled alone", [] { PanelOptions o; o.titled = true; return o; }(), "styleMask=1"},
        {"closable is titled too", [] { PanelOptions o; o.closable = true; return o; }(), "styleMask=3"},
        {"every control", [] { PanelOptions o; o.closable = o.miniaturizable = o.resizable = true; return o; }(), "styleMask=15"},
        {"non-activating", [] { PanelOptions o; o.nonActivating = true; return o; }(), "styleMask=128"},
        {"full-size content, kept on close, no animation", [] {
             PanelOptions o;
             o.titled = o.fullSizeContentView = o.titleHidden = o.titlebarTransparent = true;
             o.releasedWhenClosed = false;
             o.animationBehavior = 2;
             return o;
         }(), "styleMask=32769 titleHidden=true titlebarTransparent=true animationBehavior=2 releasedWhenClosed=false"},
    };
    for (const auto& c : cases) {
        panels.create(c.options);
        const std::string made = journalOf("panel.create");
        // The text around the mask makes the match exact. The closing bracket keeps "styleMask=1"
        // from matching "styleMask=15", and also fails the case if an option left at its default
        // is written after the mask.
        EXPECT_NE(made.find(std::string("acceptsMouseMoved=false ") + c.expected + ")"), std::string::npos)
            << c.what << ": " << made;
    }
}

TEST_F(TitledWindows, SetContentSizeKeepsTheTopEdgeClampsToTheMinimumAndRefusesNonFiniteSizes) {
    const PanelId window = titled();
    const WindowNumber number = panels.windowNumber(window);
    // Making the window may have left notices behind; they are dropped so that the next
    // takeNotes() holds the resize alone.
    takeNotes();
    panels.setContentSize(window, {400, 300});
    // The origin has to move down for the top to stay: 700 - 300 = 400. A resize from the program
    // therefore posts a move as well as a resize, the move first.
    EXPECT_EQ(panels.frame(window), (Rect{100, 400, 400, 300})) << "the top edge stays at 700";
    EXPECT_EQ(takeNotes(), (std::vector<std::string>{"NSWindowDidMoveNotification " + std::to_string(number),
                                                     "NSWindowDidResizeNotification " + std::to_string(number)}));
    panels.setContentSize(window, {50, 20});
    // Both sides are below the minimum of 200 × 150, so both are raised to it, and the bottom edge
    // follows: 700 - 150 = 550.
    EXPECT_EQ(panels.frame(window), (Rect{100, 550, 200, 150})) << "clamped to the minimum content size";
    // A NaN compares false with everything and so could slip through a plain range check. The
    // negative width is refused as well, not clamped to the minimum as the small size above was.
    for (const Size bad : {Size{std::nan(""), 10}, Size{std::numeric_limits<double>::infinity(), 10}, Size{-1, 10}})
        panels.setContentSize(window, bad);
    EXPECT_EQ(panels.frame(window), (Rect{100, 550, 200, 150}));
    // The journal keeps the refusal that the unchanged frame alone can't tell from a call that did
    // nothing; this reads the entry of the last bad size, the negative one.
    EXPECT_NE(journalOf("panel.setContentSize").find("-> badContent"), std::string::npos);
    panels.close(window);
    panels.setContentSize(window, {400, 300});  // gone: nothing
    EXPECT_NE(journalOf("panel.setContentSize").find("-> gone"), std::string::npos);
}

TEST_F(TitledWindows, KeyStatusMovesWithMakeKeyOrderOutCloseAndAnotherApplicationsActivation) {
    const PanelId a = titled();
    const PanelId b = titled({600, 500, 300, 200});
    kinds();
    // One window holds key status at a time. Making b key first takes it from a, so a's
    // resignedKey comes before b's becameKey.
    panels.makeKey(a);
    panels.makeKey(b);
    EXPECT_EQ(kinds(), (std::vector<std::pair<PanelId, Kind>>{
                           {a, Kind::becameKey}, {a, Kind::resignedKey}, {b, Kind::becameKey}}));
    // Ordering the key window out gives its status up without passing it on: a is still on screen
    // but hears no becameKey.
    panels.orderOut(b);
    EXPECT_EQ(kinds(), (std::vector<std::pair<PanelId, Kind>>{{b, Kind::resignedKey}}));
    EXPECT_FALSE(panels.isKey(b));

    // The program active with a key window; the user activates the editor.
    host.workspace().activate(host.pid(), 0);
    panels.makeKey(a);
    kinds();
    // Pid 10 is another application. The window stays where it is and loses key status just
    // because the program is no longer the active one.
    world.activate(10);
    EXPECT_EQ(kinds(), (std::vector<std::pair<PanelId, Kind>>{{a, Kind::resignedKey}}));

    panels.makeKey(a);
    kinds();
    panels.close(a);
    EXPECT_EQ(kinds(), (std::vector<std::pair<PanelId, Kind>>{{a, Kind::resignedKey}, {a, Kind::willClose}}))
        << "from within the close, in that order";
}

// Needs the editor active at the start, so that a change of the frontmost application can be seen.
// Both windows have their top at y = 200 from the top left: the palette covers x 600 to 800, so
// (700, 300) hits it, and (200, 300) hits the other window 100 points down, well below its title
// bar.
TEST_F(TitledWindows, AClickMakesAWindowThatMayBecomeKeyKeyAndActivatesTheProgramUnlessNonActivating) {
    world.activate(10);
    const PanelId window = titled();  // top-left 100, 200, 300 × 200
    PanelOptions floating{"Palette", {600, 500, 200, 200}};
    floating.nonActivating = true;
    const PanelId palette = make(floating);
    kinds();
    takeNotes();

    world.click({700, 300}, false, 0, 1);
    // Key status is settled before the click is delivered, so a handler that gets leftDown finds
    // its window already key.
    EXPECT_EQ(kinds(), (std::vector<std::pair<PanelId, Kind>>{
                           {palette, Kind::becameKey}, {palette, Kind::leftDown}, {palette, Kind::leftUp}}));
    EXPECT_EQ(world.state().frontmost, std::optional<Pid>(10)) << "a non-activating panel leaves the editor active";

    world.click({200, 300}, false, 0, 1);
    EXPECT_EQ(kinds(), (std::vector<std::pair<PanelId, Kind>>{{palette, Kind::resignedKey},
                                                              {window, Kind::becameKey},
                                                              {window, Kind::leftDown},
                                                              {window, Kind::leftUp}}));
    EXPECT_EQ(world.state().frontmost, std::optional<Pid>(host.pid()));
    // One notice for two clicks: the click on the palette activated nothing, the one on the titled
    // window did.
    EXPECT_EQ(takeNotes(), (std::vector<std::string>{"NSApplicationDidBecomeActiveNotification"}));

    // A panel that may not become key still gets its mouse events, and the click on it leaves key
    // status with the window that had it.
    panels.setCanBecomeKey(palette, false);
    world.click({700, 300}, false, 0, 1);
    EXPECT_EQ(kinds(), (std::vector<std::pair<PanelId, Kind>>{{palette, Kind::leftDown}, {palette, Kind::leftUp}}));
    EXPECT_TRUE(panels.isKey(window));
}

TEST_F(TitledWindows, MiniaturisingNeedsTheStyleAndTellsTheWindowBothWays) {
    const PanelId window = titled();
    const WindowNumber number = panels.windowNumber(window);
    panels.makeKey(window);
    kinds();
    // The user's verbs answer with a bool, false meaning that nothing was done. A second
    // miniaturize is refused rather than repeated, so it adds no event to the list checked below.
    EXPECT_TRUE(world.miniaturizePanel(number));
    EXPECT_TRUE(panels.isMiniaturized(window));
    EXPECT_FALSE(panels.isVisible(window));
    EXPECT_FALSE(world.miniaturizePanel(number)) << "already in the Dock";
    EXPECT_TRUE(world.deminiaturizePanel(number));
    EXPECT_TRUE(panels.isVisible(window));
    // Key status goes before the window leaves the screen and isn't given back with it: no
    // becameKey follows didDeminiaturize.
    EXPECT_EQ(kinds(), (std::vector<std::pair<PanelId, Kind>>{
                           {window, Kind::resignedKey}, {window, Kind::didMiniaturize}, {window, Kind::didDeminiaturize}}));

    // These options set no style flag, so both verbs are refused on the window's style, not on its
    // state.
    const PanelId plain = make(PanelOptions{"Plain", {100, 100, 200, 100}});
    EXPECT_FALSE(world.miniaturizePanel(panels.windowNumber(plain)));
    EXPECT_FALSE(world.userResizePanel(panels.windowNumber(plain), {300, 300})) << "not resizable";
}

TEST_F(TitledWindows, ATitleBarDragMovesTheWindowEachStepPostingTheMoveAndAPressBelowItIsTheContents) {
    const PanelId window = titled();  // top-left 100, 200
    const WindowNumber number = panels.windowNumber(window);
    kinds();
    takeNotes();
    // The press at y = 210 is 10 points below the top edge at 200, inside the 28-point bar. The
    // pointer goes 100 right and 50 down, and down lowers a bottom-left origin: x becomes 200 and
    // y 500 - 50 = 450.
    world.drag({150, 210}, {250, 260}, 0, 0);
    world.runUntilIdle();
    EXPECT_EQ(panels.frame(window), (Rect{200, 450, 300, 200}));
    auto moves = takeNotes();
    // The press made the program active first.
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.front(), "NSApplicationDidBecomeActiveNotification");
    moves.erase(moves.begin());
    // The exact number of steps in a drag is left open; two or more are enough to show that the
    // window moves along the way and not just at the release.
    EXPECT_GE(moves.size(), 2u) << "one a step";
    for (const auto& note : moves) EXPECT_EQ(note, "NSWindowDidMoveNotification " + std::to_string(number));
    for (const auto& [panel, kind] : kinds()) EXPECT_NE(kind, Kind::leftDragged) << "the title bar took the drag";

    // The window's top now lies at 900 - 650 = 250, so y = 300 is past the bar. The same gesture
    // must now reach the program as leftDragged and leave the frame alone.
    world.drag({300, 300}, {350, 350}, 0, 0);  // 50 points below its top: the content's
    world.runUntilIdle();
    EXPECT_EQ(panels.frame(window), (Rect{200, 450, 300, 200}));
    bool dragged = false;
    for (const auto& [panel, kind] : kinds()) dragged = dragged || kind == Kind::leftDragged;
    EXPECT_TRUE(dragged);
}

TEST_F(TitledWindows, TheUsersWindowVerbsAnswerAsTheStyleAllows) {
    const PanelId window = titled();
    PanelOptions bare{"Gate", {100, 100, 300, 200}};
    bare.titled = true;
    const PanelId gate = make(bare);
    const WindowNumber number = panels.windowNumber(window), gateNumber = panels.windowNumber(gate);
    // Sends the verb through the daemon's command with x and y null when the verb takes none, and
    // turns a thrown refusal into its text. Success and failure can then be compared as strings.
    const auto run = [&](WindowNumber target, const std::string& verb, remote::Json x = nullptr, remote::Json y = nullptr) {
        try {
            runWorldCommand(world, "sim.window", remote::Json::array({target, verb, x, y}));
            return std::string("ok");
        } catch (const DaemonCommandError& error) {
            return std::string(error.what());
        }
    };
    const std::string gateName = "window " + std::to_string(gateNumber);
    EXPECT_EQ(run(gateNumber, "close"), gateName + " has no close button");
    EXPECT_EQ(run(gateNumber, "miniaturize"), gateName + " cannot be miniaturized");
    EXPECT_EQ(run(gateNumber, "resize", 10, 10), gateName + " cannot be resized");
    EXPECT_EQ(run(number, "resize", 500, 400), "ok");
    EXPECT_EQ(run(number, "move", 40, 60), "ok");
    // The move names the top-left corner and comes after the resize, so y is counted with the new
    // height: 900 - 60 - 400 = 440.
    EXPECT_EQ(panels.frame(window), (Rect{40, 440, 500, 400}));
    EXPECT_EQ(run(number, "close"), "ok");
    // Called to let the simulation run before the window number is read; the events themselves are
    // not looked at.
    kinds();
    EXPECT_EQ(panels.windowNumber(window), 0u);
    EXPECT_EQ(run(number, "close"), "no window " + std::to_string(number) + " of the program");
}

TEST_F(TitledWindows, AWindowKeptOnCloseIsOrderedOutKeepingItsHandlerAndShowsAgain) {
    PanelOptions options{"Welcome", {100, 500, 300, 200}};
    options.closable = true;
    options.releasedWhenClosed = false;
    const PanelId card = make(options);
    const WindowNumber number = panels.windowNumber(card);
    kinds();
    EXPECT_TRUE(world.pressCloseButton(number));
    // The window was never key, so willClose comes without the resignedKey that closing a key
    // window puts before it.
    EXPECT_EQ(kinds(), (std::vector<std::pair<PanelId, Kind>>{{card, Kind::willClose}}));
    // Closing such a window orders it out and no more: it keeps its id, number and handler, so
    // orderFront can show it again. Just release() ends it, after which the number reads as 0.
    EXPECT_EQ(panels.windowNumber(card), number);
    EXPECT_FALSE(panels.isVisible(card));
    panels.orderFront(card);
    EXPECT_TRUE(panels.isVisible(card));
    panels.close(card);
    EXPECT_EQ(kinds(), (std::vector<std::pair<PanelId, Kind>>{{card, Kind::willClose}})) << "the handler stayed";
    panels.release(card);
    EXPECT_EQ(panels.windowNumber(card), 0u);
    EXPECT_FALSE(world.panel(number)) << "let go of: gone from the window lists";
}

TEST_F(TitledWindows, NavigationKeysCarryTheFunctionFlagAndFnAndCapsLockAreHeldModifiers) {
    const PanelId window = titled();
    host.workspace().activate(host.pid(), 0);
    panels.makeKey(window);
    kinds();
    // The arrow carries the flag with no Fn held, while the letter carries it just between
    // keyDown(63) and keyUp(63). That gives the three entries function, 0, function; Fn itself
    // adds none, as it is not heard as a keyDown.
    world.pressKey(123, 0);  // left arrow
    world.pressKey(0, 0);    // a
    world.keyDown(63);       // Fn held
    world.pressKey(0, 0);
    world.keyUp(63);
    // This test needs the modifier flags, which kinds() drops, so it runs the world until idle and
    // reads `heard` directly.
    world.runUntilIdle();
    std::vector<std::uint64_t> flags;
    for (const auto& [panel, event] : heard)
        if (event.kind == Kind::keyDown) flags.push_back(event.modifierFlags);
    EXPECT_EQ(flags, (std::vector<std::uint64_t>{modifierFlag::function, 0, modifierFlag::function}));
}

TEST_F(TitledWindows, AnnouncementsAreKeptTheLastTenAndOnesOfAGoneOrHiddenWindowReachNobody) {
    const PanelId window = titled();
    // Eleven announcements, "step 0" to "step 10", for a list that keeps ten: the oldest falls out
    // and "step 1" is left in front.
    for (int i = 0; i < 11; ++i) panels.announce(window, "step " + std::to_string(i), AnnouncementPriority::high);
    ASSERT_EQ(world.announcements().size(), 10u);
    EXPECT_EQ(world.announcements().front().text, "step 1");
    EXPECT_TRUE(world.announcements().back().delivered);
    EXPECT_NE(journalOf("panel.announce").find("\"step 10\", high) -> done"), std::string::npos);
    panels.orderOut(window);
    panels.announce(window, "hidden", AnnouncementPriority::low);
    // An announcement that reaches nobody is still added to the list, marked as not delivered; the
    // journal calls the result "gone" though the window was just ordered out.
    EXPECT_FALSE(world.announcements().back().delivered);
    EXPECT_NE(journalOf("panel.announce").find("-> gone"), std::string::npos);
}

TEST_F(TitledWindows, TheProgramsOwnHideOrdersItsWindowsOutAndBackAndItHearsBoth) {
    const PanelId shown = titled();
    const PanelId hidden = make(PanelOptions{"Off", {100, 100, 100, 100}});
    // Already off screen before the hide, so it is no part of what the hide takes, and the unhide
    // must not show it.
    panels.orderOut(hidden);
    takeNotes();
    EXPECT_TRUE(world.hideClient(host.pid()));
    EXPECT_FALSE(panels.isVisible(shown));
    EXPECT_TRUE(host.workspace().currentApplication().hidden);
    EXPECT_TRUE(world.unhideClient(host.pid()));
    EXPECT_TRUE(panels.isVisible(shown));
    EXPECT_FALSE(panels.isVisible(hidden)) << "only what the hide took comes back";
    EXPECT_EQ(takeNotes(), (std::vector<std::string>{"NSApplicationDidHideNotification", "NSApplicationDidUnhideNotification"}));
    EXPECT_FALSE(world.hideClient(10)) << "an application's hide is World::hide";
}

TEST_F(TitledWindows, TheDesktopIconsLevelLiesBelowEveryNormalWindowAndAboveTheDesktop) {
    const std::int32_t icons = host.graphics().windowLevelForKey(18);
    EXPECT_LT(icons, 0) << "below the normal windows";
    // One level above the icons is the hardest place from which to still be behind everything
    // else. The list runs front to back, so the backdrop has to be its last entry.
    PanelOptions options{"Backdrop", {0, 0, 1440, 900}, icons + 1};
    const PanelId backdrop = make(options);
    const auto front = world.windowsFrontToBack();
    ASSERT_FALSE(front.empty());
    EXPECT_EQ(front.back().window->id, panels.windowNumber(backdrop)) << "behind every application's window";
}

}  // namespace
}  // namespace titled_window_tests
}  // namespace kestrune::sim
