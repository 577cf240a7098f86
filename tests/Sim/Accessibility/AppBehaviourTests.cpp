/*
 * Runs apps that answer late, resist a size or act on their own, and checks what the program sees
 * of it through LocalHost's facades. start() builds a World and a host from one scenario text;
 * tests then write attributes, or advance the virtual clock until the script's steps fall due.
 * Results come back as fresh reads through ax, as notifications gathered in heard and as lines of
 * the World's journal. The clock begins at 1000, so a step with "at": 2 runs at 1002 and is heard
 * as @2.
 */
#include "AccessibilityFixture.hpp"

#include "Platform/Workspace/WorkspaceNotifications.hpp"

#include <functional>
#include <set>

namespace kestrune::sim {
namespace {

// An editor (frontmost) with two windows, a viewer and a terminal; the
// program's process watches through its own facades. `script` and the
// behaviours vary per test.
std::string scenarioWith(std::string_view editorBehaviour, std::string_view script) {
    // Both arguments are pasted in as raw JSON, the behaviour as an object and the script as a
    // list. Nothing is checked here, which lets the loader's test at the end pass broken ones.
    // Window 11 has the element id 7, so a test that mixes up window numbers and element ids
    // fails.
    return R"({ "format": 1,
  "displays": [ { "id": 1, "frame": [0, 0, 1440, 900], "menuBar": 25, "desktops": [1, 2], "current": 1 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor", "behaviour": )" +
           std::string(editorBehaviour) + R"(,
      "windows": [
        { "id": 11, "element": 7, "title": "notes.md", "frame": [40, 60, 900, 700], "min": [400, 300] },
        { "id": 12, "title": "todo.md", "frame": [300, 200, 500, 400] } ] },
    { "pid": 502, "bundle": "com.example.viewer", "name": "Viewer",
      "windows": [ { "id": 21, "title": "photo", "frame": [100, 100, 300, 300] } ] },
    { "pid": 503, "bundle": "com.example.term", "name": "Term", "behaviour": { "minimizeDelay": 0 },
      "windows": [ { "id": 31, "title": "shell", "frame": [500, 100, 300, 300] } ] } ],
  "script": )" + std::string(script) + R"(,
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";
}

// Holds one World, the host that serves it and what its observers heard. A test calls start()
// before anything else; until then world and host are empty and ax is null.
class AppBehaviours : public ::testing::Test {
protected:
    // May be called again within a test, as the tests with tables do for each row. ax is set anew
    // because the old pointer dies with the old host. heard is left as it was, so a caller that
    // compares it per row clears it first.
    void start(std::string_view behaviour, std::string_view script = "[]") {
        host.reset();  // a host goes before its World
        world.emplace(scenarioOf(scenarioWith(behaviour, script)));
        host.emplace(*world);
        ax = &host->accessibility();
    }
    // Runs `fn` on the program's main lane without letting the clock move
    // (running until idle would play the whole script).
    template <class F>
    auto onLaneNow(F fn) {
        // Starts empty so that a function that never ran can be told from one that did. The
        // function must return a value, which is why some callers end in `return true`, and the
        // value must be copyable, since it is copied out of the optional.
        std::optional<decltype(fn())> result;
        host->mainQueue().async([&] { result = fn(); });
        // Advancing by zero runs what is due now, including the job just queued, and leaves the
        // time as it is.
        world->advance(0);
        if (!result) throw std::runtime_error("the lane did not run");
        return *result;
    }
    void observe(Pid pid, std::initializer_list<const char*> appNames, std::initializer_list<AXElement> windows,
                 std::initializer_list<const char*> windowNames) {
        // Registers on the main lane in two jobs: first the observer, then its notifications, on
        // the application element and on each given window. A refused registration fails the test
        // here and not later as a missing line in heard.
        const AXObserverId observer = onLaneNow([&] {
            return ax->createObserver(pid, [this](AXObserverId, const AXElement& element, const std::string& name) {
                // Keeps the name, the element's id and the seconds since the World began, for
                // example "AXWindowResized 7 @0.500000". std::to_string always writes six
                // decimals, so expected lines must too.
                heard.push_back(name + " " + std::to_string(element.id) + " @" + std::to_string(world->now() - 1000));
            }).observer;
        });
        onLaneNow([&] {
            for (const char* name : appNames) EXPECT_EQ(ax->addNotification(observer, ax->application(pid), name), 0);
            for (const AXElement& window : windows)
                for (const char* name : windowNames) EXPECT_EQ(ax->addNotification(observer, window, name), 0);
            return true;
        });
    }
    // The numbers keep the app's order, frontmost first, and tests compare that order as well.
    std::vector<WindowNumber> listed(Pid pid) {
        std::vector<WindowNumber> out;
        auto windows = ax->copyAttribute(ax->application(pid), "AXWindows");
        for (const auto& element : *windows.value->array()) out.push_back(ax->windowNumber(*element.element()).number);
        return out;
    }
    // An error, such as the one a dead element gives, becomes nullopt and so fails a comparison
    // with a point instead of crashing the test.
    std::optional<Point> position(const AXElement& element) {
        auto read = ax->copyAttribute(element, "AXPosition");
        if (read.error) return std::nullopt;
        return *read.value->as<Point>();
    }
    std::optional<Size> size(const AXElement& element) {
        auto read = ax->copyAttribute(element, "AXSize");
        if (read.error) return std::nullopt;
        return *read.value->as<Size>();
    }
    // Zero stands for a failed read; the scenario gives no window that number.
    WindowNumber focusedWindow(Pid pid) {
        auto read = ax->copyAttribute(ax->application(pid), "AXFocusedWindow");
        return read.error ? 0 : ax->windowNumber(*read.value->element()).number;
    }
    Pid focusedApplication() {
        auto read = ax->copyAttribute(ax->systemWide(), "AXFocusedApplication");
        return read.error ? 0 : read.value->element()->pid;
    }
    // Keeps only the entries filed under this pid. Steps naming a window that does not exist are
    // filed under pid 0, so tests look for those with journalOf(0).
    std::vector<std::string> journalOf(Pid pid) {
        std::vector<std::string> out;
        for (const auto& entry : world->journal().entries(pid)) out.push_back(entry.text());
        return out;
    }

    // Declared before host, so that it is destroyed after it: the host refers to this World until
    // its own end.
    std::optional<World> world;
    std::optional<LocalHost> host;
    // Points into host and owns nothing.
    Accessibility* ax = nullptr;
    // Lines in the order the callbacks ran, from all observers of the test together.
    std::vector<std::string> heard;
};

// Writes land once the app answered plus the delay its behaviour gives the
// attribute: frame writes `writeDelay`, minimise and hide `minimizeDelay`
// (0.25 s unless the app says otherwise).
TEST_F(AppBehaviours, DelayedWritesLandOnTheVirtualClock) {
    struct Case {
        const char* what;
        std::string_view behaviour;
        Pid pid;
        WindowNumber window;  // 0: the application element
        const char* attribute;
        AXValue value;
        double delay;
    };
    const Case cases[] = {
        {"position with writeDelay", R"({ "writeDelay": 0.5 })", 501, 11, "AXPosition", AXValue(Point{200, 100}), 0.5},
        {"size with writeDelay", R"({ "writeDelay": 0.5 })", 501, 11, "AXSize", AXValue(Size{600, 500}), 0.5},
        {"position by default", "{}", 501, 11, "AXPosition", AXValue(Point{200, 100}), 0},
        {"minimise by default", "{}", 501, 11, "AXMinimized", AXValue(true), 0.25},
        {"hide by default", "{}", 501, 0, "AXHidden", AXValue(true), 0.25},
        {"minimise with minimizeDelay", R"({ "minimizeDelay": 1.5 })", 501, 12, "AXMinimized", AXValue(true), 1.5},
        {"minimise with no delay", "{}", 503, 31, "AXMinimized", AXValue(true), 0},
    };
    // Each row starts a fresh World, so a write from one row cannot satisfy the next.
    for (const auto& c : cases) {
        start(c.behaviour);
        const AXElement element = c.window ? listedWindow(*ax, c.pid, c.window) : ax->application(c.pid);
        const AXResult before = ax->copyAttribute(element, c.attribute);
        // If the attribute already had the value, the checks below would pass without any write
        // landing.
        ASSERT_NE(before.value, c.value) << c.what;
        EXPECT_EQ(ax->setAttribute(element, c.attribute, c.value), 0) << c.what;
        if (c.delay > 0) {
            // Stops 0.01 s short of the delay and then crosses it. For the default of 0.25 s the
            // old value must still be read at 0.24 s and the new one at 0.25 s. Rows without delay
            // skip this and must show the value with no advance at all.
            world->advance(c.delay - 0.01);
            EXPECT_EQ(ax->copyAttribute(element, c.attribute).value, before.value) << c.what << ": not yet";
            world->advance(0.01);
        }
        EXPECT_EQ(ax->copyAttribute(element, c.attribute).value, c.value) << c.what << ": landed";
    }
}

TEST_F(AppBehaviours, AnUnhiddenAppIsListedAmongTheWindowsThatCanShowOnlyAfterItsLag) {
    // Hiding drops the windows from the list of those that can show as soon
    // as the write lands; unhiding lists them again `unhideLag` later. The
    // list of every member keeps them throughout.
    start(R"({ "minimizeDelay": 0, "unhideLag": 0.3 })");
    WindowServer& ws = host->windowServer();
    const Cid cid = ws.mainConnectionID();
    // Counts how many of the editor's two windows the window server lists on Desktop 1, so the
    // answer is 0, 1 or 2. Option 2 asks for the windows that can show and option 7 for every
    // member. The tag masks are passed by reference, so they start from zero on every call.
    const auto listed = [&](std::uint32_t options) {
        std::uint64_t set = 0, clear = 0;
        const SpaceId first[] = {1};
        std::set<std::int64_t> ids;
        if (const auto list = ws.copyWindowsWithOptionsAndTags(cid, 0, first, options, set, clear))
            for (const auto& entry : *list->asArray()) ids.insert(*entry.asInteger());
        return ids.count(11) + ids.count(12);
    };
    const AXElement app = ax->application(501);
    ASSERT_EQ(ax->setAttribute(app, "AXHidden", AXValue(true)), 0);
    // minimizeDelay is 0 here, so the write lands without the clock moving.
    world->advance(0);
    EXPECT_EQ(listed(2), 0u);
    EXPECT_EQ(listed(7), 2u);
    ASSERT_EQ(ax->setAttribute(app, "AXHidden", AXValue(false)), 0);
    world->advance(0.29);
    // The app itself is already unhidden at this point; only the list of windows that can show is
    // behind. Without this check, a late write would look the same as the lag.
    EXPECT_FALSE(world->app(501)->hidden);
    EXPECT_EQ(listed(2), 0u) << "not yet";
    world->advance(0.01);
    EXPECT_EQ(listed(2), 2u);
    EXPECT_EQ(listed(7), 2u);
}

TEST_F(AppBehaviours, AnAppThatSnapsBackTakesASmallSizeThenGrowsToItsMinimumByItself) {
    start(R"({ "snapBack": 0.5 })");
    const AXElement notes = listedWindow(*ax, 501, 11);
    observe(501, {}, {notes}, {"AXWindowResized"});
    // Below the minimum of 400 × 300 in both directions. Written through onLaneNow so that the
    // clock stays at 0 and the first report carries that time.
    onLaneNow([&] { return ax->setAttribute(notes, "AXSize", AXValue(Size{200, 150})); });
    EXPECT_EQ(size(notes), (Size{200, 150})) << "taken first";
    world->advance(0.5);
    EXPECT_EQ(size(notes), (Size{400, 300}));
    EXPECT_EQ(heard, (std::vector<std::string>{"AXWindowResized 7 @0.000000", "AXWindowResized 7 @0.500000"}));
    // The journal shows the growth as the app's own move, with the origin 40,60 kept. The
    // program's write is not among the app's entries.
    EXPECT_EQ(journalOf(501), (std::vector<std::string>{"1000.5 pid 501 app.selfMove(11, 40,60 400x300) -> moved"}));

    // A size at or above the minimum stays.
    onLaneNow([&] { return ax->setAttribute(notes, "AXSize", AXValue(Size{500, 400})); });
    // Goes well past the 0.5 s after which the app would have snapped back.
    world->advance(1);
    EXPECT_EQ(size(notes), (Size{500, 400}));
}

TEST_F(AppBehaviours, AScriptedSelfMoveIsSeenAsTheAppsOwnMove) {
    // The first step gives only a position and the second only a size; what a step leaves out
    // stays as it was. The third names a window that does not exist.
    start("{}", R"([ { "at": 2, "do": "self-move", "window": 11, "position": [120, 90] },
                     { "at": 3, "do": "self-move", "window": 11, "size": [640, 480] },
                     { "at": 4, "do": "self-move", "window": 99, "position": [0, 0] } ])");
    const AXElement notes = listedWindow(*ax, 501, 11);
    observe(501, {}, {notes}, {"AXWindowMoved", "AXWindowResized"});
    // The window server tells a connection that asked for the window too.
    std::vector<std::uint32_t> moves;
    // Notices take both calls: one names the callback and the event, the other the windows the
    // connection wants to hear about.
    onLaneNow([&] {
        WindowServer& ws = host->windowServer();
        const Cid cid = ws.mainConnectionID();
        ws.registerConnectionNotifyProc(
            cid, [&](std::uint32_t, std::span<const std::uint8_t> payload) { moves.push_back(payload[0]); },
            wsEvent::windowMoved);
        // The callback keeps just the first byte of the payload, enough to recognise a number
        // below 256 such as 11.
        const WindowNumber window = 11;
        ws.requestNotificationsForWindows(cid, std::span(&window, 1));
        return true;
    });
    // Subtracts the time already spent, so the clock stands at 1.9 however long the setup took.
    // The next advance takes it to 4.1, past all three steps.
    world->advance(1.9 - (world->now() - 1000));
    EXPECT_EQ(position(notes), (Point{40, 60}));
    world->advance(2.2);
    EXPECT_EQ(position(notes), (Point{120, 90}));
    EXPECT_EQ(size(notes), (Size{640, 480}));
    EXPECT_EQ(heard, (std::vector<std::string>{"AXWindowMoved 7 @2.000000", "AXWindowResized 7 @3.000000"}));
    // The window server reports the change of size as a move too, hence two entries. The refused
    // step adds none.
    EXPECT_EQ(moves, (std::vector<std::uint32_t>{11, 11}));
    EXPECT_EQ(journalOf(0), (std::vector<std::string>{"1004 pid 0 app.selfMove(99, 0,0 0x0) -> refused"}));
}

// A title settles late, an attribute appears, then reads of the title fail
// for a second; a step about a window that is not there changes nothing.
TEST_F(AppBehaviours, AScriptedSetChangesATitleOrAnAttributeOrMakesItsReadsFail) {
    start("{}", R"([ { "at": 2, "do": "set", "window": 11, "title": "Inbox" },
                     { "at": 3, "do": "set", "window": 11, "attribute": "AXDocument", "value": "file:///tmp/a.md" },
                     { "at": 4, "do": "set", "window": 11, "attribute": "AXTitle", "error": -25204, "for": 1 },
                     { "at": 4, "do": "set", "window": 99, "title": "gone" } ])");
    const AXElement notes = listedWindow(*ax, 501, 11);
    // Reads through the lane without moving the clock; a read that took time could run into the
    // next step.
    const auto read = [&](const char* name) { return onLaneNow([&] { return ax->copyAttribute(notes, name); }); };
    // Turns an answer into one comparable string, so a failing read, a value that is not text and
    // a real title give different results.
    const auto text = [&](const char* name) -> std::string {
        const AXResult answer = read(name);
        if (answer.error) return "error " + std::to_string(answer.error);
        return answer.value && answer.value->string() ? *answer.value->string() : "no text";
    };
    const std::string first = text("AXTitle");
    // From here the clock is stopped halfway between steps, at 2.5, 3.5, 4.5 and 5.5. The title
    // fails from 4 to 5, so the third stop falls inside that second and the fourth after it.
    world->advance(2.5 - (world->now() - 1000));
    EXPECT_NE(first, "Inbox");
    EXPECT_EQ(text("AXTitle"), "Inbox");
    world->advance(1);
    EXPECT_EQ(text("AXDocument"), "file:///tmp/a.md");
    world->advance(1);
    EXPECT_EQ(text("AXTitle"), "error -25204");
    EXPECT_EQ(text("AXDocument"), "file:///tmp/a.md") << "only the title fails";
    world->advance(1);
    EXPECT_EQ(text("AXTitle"), "Inbox") << "the failure lasted its second";
    EXPECT_EQ(journalOf(0), (std::vector<std::string>{"1004 pid 0 app.setAttribute(99, AXTitle) -> no such window"}));
}

// Closing, reincarnating and rebuilding a window's element all leave the
// element the program holds answering -25202; they differ in what is listed
// and focused afterwards.
TEST_F(AppBehaviours, AnElementGoesStaleWhenItsWindowCloses_ComesBackAsAnotherOrIsRebuilt) {
    struct Case {
        const char* step;
        std::vector<WindowNumber> listedAfter;
        WindowNumber focusedAfter;
        std::vector<std::string> heard;
    };
    // Closing leaves window 12 alone and focused. Reincarnating lists the window again as number
    // 40 after 0.3 s, in front and focused, with 17 as its new element id. Rebuilding keeps number
    // 11, its place and its focus and reports nothing, so a program learns of it only when its
    // element fails.
    const Case cases[] = {
        {R"({ "at": 1, "do": "close", "window": 11 })", {12}, 12,
         {"AXUIElementDestroyed 7 @1.000000", "AXFocusedWindowChanged 12 @1.000000"}},
        {R"({ "at": 1, "do": "reincarnate", "window": 11, "as": 40, "gap": 0.3 })", {40, 12}, 40,
         {"AXUIElementDestroyed 7 @1.000000", "AXFocusedWindowChanged 12 @1.000000", "AXWindowCreated 17 @1.300000",
          "AXFocusedWindowChanged 17 @1.300000"}},
        {R"({ "at": 1, "do": "stale-element", "window": 11 })", {11, 12}, 11, {}},
    };
    for (const auto& c : cases) {
        // start() does not clear this, so without it a row would also see the lines of the rows
        // before.
        heard.clear();
        start("{}", "[" + std::string(c.step) + "]");
        const AXElement notes = listedWindow(*ax, 501, 11);
        ASSERT_EQ(notes.id, 7u);
        observe(501, {"AXWindowCreated", "AXFocusedWindowChanged"}, {notes}, {"AXUIElementDestroyed"});
        // Long enough for the reincarnated window, which is back at 1.3.
        world->advance(2);
        EXPECT_EQ(ax->copyAttribute(notes, "AXTitle").error, axError::invalidUIElement) << c.step;
        EXPECT_EQ(ax->windowNumber(notes).error, axError::invalidUIElement) << c.step;
        EXPECT_EQ(listed(501), c.listedAfter) << c.step;
        EXPECT_EQ(focusedWindow(501), c.focusedAfter) << c.step;
        EXPECT_EQ(heard, c.heard) << c.step;
        // What is listed in the old window's place is the same window to the eye.
        const WindowNumber again = c.listedAfter.front();
        // The front window is 12 only where 11 was closed, and then there is no successor to
        // compare.
        if (again == 12) continue;
        const AXElement fresh = listedWindow(*ax, 501, again);
        // The id must be new: if 7 were handed out again, the old element would seem to come back
        // to life.
        EXPECT_NE(fresh.id, notes.id) << c.step;
        EXPECT_EQ(*ax->copyAttribute(fresh, "AXTitle").value->string(), "notes.md") << c.step;
        EXPECT_EQ(position(fresh), (Point{40, 60})) << c.step;
    }
}

TEST_F(AppBehaviours, ATornOffTabOpensFocusedInItsFrontmostAppAndFollowsTheDrag) {
    // The viewer takes the focus first, so the tear-off has to bring the editor back to the front
    // and the activation can be heard.
    start("{}", R"([ { "at": 1, "do": "steal-focus", "app": 502 },
                     { "at": 2, "do": "tear-off", "window": 11, "id": 50, "title": "tab",
                       "to": [600, 400], "seconds": 0.2 } ])");
    const AXElement notes = listedWindow(*ax, 501, 11);
    observe(501, {"AXWindowCreated", "AXFocusedWindowChanged", "AXApplicationActivated"}, {}, {});
    world->advance(2);
    EXPECT_EQ(focusedApplication(), 501) << "taken back from the viewer";
    EXPECT_EQ(focusedWindow(501), 50u);
    EXPECT_EQ(listed(501), (std::vector<WindowNumber>{50, 11, 12}));
    const AXElement tab = listedWindow(*ax, 501, 50);
    EXPECT_EQ(*ax->copyAttribute(tab, "AXTitle").value->string(), "tab");
    // The new window starts 30 points right of and below its parent at 40,60, and has the parent's
    // size.
    EXPECT_EQ(position(tab), (Point{70, 90})) << "where the tab was grabbed";
    EXPECT_EQ(size(tab), size(notes));
    EXPECT_EQ(world->state().mouseButtons, 1u) << "the user holds the button while dragging";
    world->advance(0.1);
    EXPECT_EQ(world->state().mouseButtons, 1u);
    // The drop is due at 2.2. The extra nanosecond keeps rounding in the summed times from leaving
    // the clock just short of it.
    world->advance(0.1 + 1e-9);
    EXPECT_EQ(position(tab), (Point{600, 400}));
    EXPECT_EQ(world->state().mouseButtons, 0u) << "let go at the drop";
    // All three reports come at the moment the tab opens; the drag itself adds none of the
    // observed kinds. The application element has id 0.
    EXPECT_EQ(heard, (std::vector<std::string>{"AXWindowCreated 17 @2.000000",
                                               "AXApplicationActivated 0 @2.000000",
                                               "AXFocusedWindowChanged 17 @2.000000"}));
    // Four steps of 0.05 s.
    const auto entries = journalOf(501);
    // Counts only the moves of window 50, since the journal of this pid holds other entries as
    // well.
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                            [](const std::string& line) { return line.find("app.selfMove(50,") != std::string::npos; }),
              4);
}

TEST_F(AppBehaviours, AnAppStealsTheFocusAndTheProgramHearsOfIt) {
    // Window 21 belongs to the viewer, so the second step asks the editor to focus a window it
    // does not own.
    start("{}", R"([ { "at": 1, "do": "steal-focus", "app": 501, "window": 12 },
                     { "at": 2, "do": "steal-focus", "app": 501, "window": 21 } ])");
    // The editor starts in front, so without this its theft would change nothing. It comes before
    // the subscription, which therefore hears one activation and not two.
    world->activate(502);
    std::vector<Pid> activated;
    auto subscription = onLaneNow([&] {
        // The shared pointer makes the subscription copyable, as onLaneNow requires, and keeps it
        // alive until the test ends.
        return std::make_shared<WorkspaceSubscription>(host->workspace().observe(
            didActivateApplicationNotification,
            [&](const WorkspaceNotification& note) { activated.push_back(note.application->pid); }));
    });
    ASSERT_EQ(focusedApplication(), 502);
    world->advance(3);
    EXPECT_EQ(focusedApplication(), 501);
    EXPECT_EQ(focusedWindow(501), 12u);
    // Taking the focus also brings window 12 to the front of the list. The refused step at 2
    // leaves focus and order as they are.
    EXPECT_EQ(listed(501), (std::vector<WindowNumber>{12, 11}));
    EXPECT_EQ(activated, (std::vector<Pid>{501}));
    EXPECT_EQ(journalOf(501), (std::vector<std::string>{"1001 pid 501 app.stealFocus(12) -> 12",
                                                        "1002 pid 501 app.stealFocus(21) -> refused"}));
}

// A minimised window cannot take the focus: the app keeps the window it had,
// so the focus report of the window's later restore still comes.
TEST_F(AppBehaviours, AnAppCannotStealTheFocusForAMinimisedWindow) {
    start("{}", "[]");
    // Puts the focus on 11 explicitly, so the last check shows that it stayed there.
    ASSERT_TRUE(world->setFocusedWindow(501, 11));
    ASSERT_TRUE(world->setMinimized(12, true));
    EXPECT_FALSE(world->stealFocus(501, 12));
    EXPECT_EQ(focusedWindow(501), 11u);
}

// The kernel hands a quit app's pid to a new process: the program's old
// application element now reaches the newcomer, its old window elements stay
// dead, and only the process stamp tells the two apart.
TEST_F(AppBehaviours, AReusedPidReachesTheNewAppWhileTheOldElementsStayDead) {
    start("{}", R"([ { "at": 1, "do": "quit", "app": 501 },
                     { "at": 2, "do": "launch", "app": { "pid": 501, "bundle": "com.example.other", "name": "Other",
                       "windows": [ { "id": 60, "element": 7, "title": "other", "frame": [0, 30, 300, 200] } ] } },
                     { "at": 3, "do": "launch", "app": { "pid": 502, "name": "Clash" } } ])");
    // Both elements are taken while the first app still runs. An application element is found by
    // its pid, a window element by an id of its own, which is why they fare differently below.
    const AXElement app = ax->application(501);
    const AXElement notes = listedWindow(*ax, 501, 11);
    ProcessInfo& process = host->processInfo();
    const auto before = process.processStamp(501);
    ASSERT_TRUE(before);
    std::vector<std::string> lifecycle;
    // The subscriptions are returned and held here; dropping them would end the reports before the
    // first step.
    auto subscriptions = onLaneNow([&] {
        auto record = [&](const WorkspaceNotification& note) {
            lifecycle.push_back(note.name + " " + std::to_string(note.application->pid));
        };
        std::vector<std::shared_ptr<WorkspaceSubscription>> out;
        for (auto name : {didTerminateApplicationNotification, didLaunchApplicationNotification})
            out.push_back(std::make_shared<WorkspaceSubscription>(host->workspace().observe(name, record)));
        return out;
    });
    // Stops between the quit at 1 and the launch at 2, when nobody has the pid: the element is
    // invalid and there is no process stamp.
    world->advance(1.5);
    EXPECT_EQ(ax->copyAttribute(app, "AXTitle").error, axError::invalidUIElement);
    EXPECT_FALSE(process.processStamp(501));
    world->advance(2);

    // The very element made for the editor now answers for its successor.
    EXPECT_EQ(*ax->copyAttribute(app, "AXTitle").value->string(), "Other");
    EXPECT_EQ(ax->copyAttribute(notes, "AXTitle").error, axError::invalidUIElement);
    // The new app's scenario asks for element 7, but the id has been used in this World, so the
    // window gets a higher one. Otherwise the held element would reach a stranger's window.
    const AXElement other = listedWindow(*ax, 501, 60);
    EXPECT_GT(other.id, notes.id) << "the scenario's element id 7 is not handed out again";
    const auto after = process.processStamp(501);
    ASSERT_TRUE(after);
    // The first process dates from the start of the World and the second from the step at 2, so
    // their stamps lie two seconds apart.
    EXPECT_EQ(after->seconds, before->seconds + 2);
    EXPECT_EQ(lifecycle, (std::vector<std::string>{std::string(didTerminateApplicationNotification) + " 501",
                                                   std::string(didLaunchApplicationNotification) + " 501"}));
    // The launch at 3 asks for a pid the viewer still has. It is refused, filed under that pid,
    // and does not show up among the lifecycle notifications.
    const auto entries = journalOf(502);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NE(entries[0].find("app.launch(Clash) -> pid 502 is in use"), std::string::npos) << entries[0];
}

// The user's part of a script: a window opens in a background app without
// taking the focus, and chords go down the key path, to the program's hot key
// or, unclaimed, to the focused application.
TEST_F(AppBehaviours, AScriptOpensWindowsAndTypesChords) {
    constexpr std::uint16_t rightArrow = 124;
    // Option is 2048 and Command 256, so this is the 2304 that the script's first press gives as a
    // number.
    constexpr std::uint32_t optionCommand = carbonModifier::option | carbonModifier::command;
    // Of the three windows opened at 1, only the first can succeed: number 21 is taken and no app
    // has pid 999.
    start("{}", R"([ { "at": 1, "do": "open", "app": 502, "id": 40, "title": "new", "frame": [600, 300, 500, 400] },
                     { "at": 1, "do": "open", "app": 502, "id": 21, "frame": [0, 30, 10, 10] },
                     { "at": 1, "do": "open", "app": 999, "frame": [0, 30, 10, 10] },
                     { "at": 2, "do": "press", "key": 124, "modifiers": 2304 },
                     { "at": 3, "do": "press", "key": 124 } ])");
    observe(502, {"AXWindowCreated", "AXFocusedWindowChanged"}, {}, {});
    std::vector<std::string> keys;
    // The handler and the key are registered in one job at time 0, before the first press is due.
    onLaneNow([&] {
        host->hotKeys().installHandler({{eventClassKeyboard, hotKeyEventKind::pressed},
                                        {eventClassKeyboard, hotKeyEventKind::released}},
                                       [&](const HotKeyEvent& event) {
                                           keys.push_back(std::to_string(event.kind) + " @" +
                                                          std::to_string(world->now() - 1000));
                                           return noErr;
                                       });
        return host->hotKeys().registerHotKey(rightArrow, optionCommand, {fourCharCode("TKVH"), 1}, true).status;
    });
    world->advance(1);
    const AXElement opened = listedWindow(*ax, 502, 40);
    EXPECT_EQ(*ax->copyAttribute(opened, "AXTitle").value->string(), "new");
    EXPECT_EQ(position(opened), (Point{600, 300}));
    EXPECT_EQ(size(opened), (Size{500, 400}));
    EXPECT_EQ(listed(502), (std::vector<WindowNumber>{40, 21})) << "in front";
    EXPECT_EQ(focusedWindow(502), 21u) << "focus stays where it was";
    EXPECT_EQ(focusedApplication(), 501);
    EXPECT_EQ(heard, (std::vector<std::string>{"AXWindowCreated " + std::to_string(opened.id) + " @1.000000"}));
    // The refused window has no title in its step, so the journal shows empty brackets. A refusal
    // is still filed under the pid the step named.
    EXPECT_EQ(journalOf(502), (std::vector<std::string>{"1001 pid 502 app.openWindow(new) -> 40",
                                                        "1001 pid 502 app.openWindow() -> refused"}));
    EXPECT_EQ(journalOf(999), (std::vector<std::string>{"1001 pid 999 app.openWindow() -> refused"}));

    // Brings the clock to 3 and plays both presses. The first has a hot key and reaches the
    // handler as pressed and released; the second has none.
    world->advance(2);
    EXPECT_EQ(keys, (std::vector<std::string>{std::to_string(hotKeyEventKind::pressed) + " @2.000000",
                                              std::to_string(hotKeyEventKind::released) + " @2.000000"}));
    // Two keystrokes are one press and its release. The chord at 2 is missing here because the hot
    // key claimed it.
    ASSERT_EQ(world->strayKeystrokes().size(), 2u) << "the bare arrow went to the focused application";
    // An arrow carries the Function flag by itself, as the platform's do.
    EXPECT_EQ(world->strayKeystrokes()[0], (World::Keystroke{501, rightArrow, modifierFlag::function, true, false}));
    EXPECT_EQ(world->state().keyboard.flags, 0u) << "no modifier left held";
}

TEST_F(AppBehaviours, TheScenarioLoaderRefusesABadBehaviourOrScriptStepWithItsPath) {
    // The path names the smallest part that is at fault. A wrong value points at its key, as with
    // key 128. A missing key, or one the step does not know, such as "as" on a close, points at
    // the whole step, because there is no valid key to name.
    const struct {
        std::string_view behaviour;
        std::string_view script;
        const char* path;
    } cases[] = {
        {R"({ "writeDelay": -1 })", "[]", "$.apps[0].behaviour.writeDelay"},
        {R"({ "minimizeDelay": "soon" })", "[]", "$.apps[0].behaviour.minimizeDelay"},
        {R"({ "snapBack": 7200 })", "[]", "$.apps[0].behaviour.snapBack"},
        {"{}", R"({})", "$.script"},
        {"{}", R"([ { "do": "close", "window": 11 } ])", "$.script[0]"},
        {"{}", R"([ { "at": 1, "do": "explode" } ])", "$.script[0].do"},
        {"{}", R"([ { "at": 1, "do": "close", "window": 0 } ])", "$.script[0].window"},
        {"{}", R"([ { "at": 1, "do": "self-move", "window": 11 } ])", "$.script[0]"},
        {"{}", R"([ { "at": 1, "do": "self-move", "window": 11, "size": [-1, 5] } ])", "$.script[0].size"},
        {"{}", R"([ { "at": 1, "do": "close", "window": 11, "as": 3 } ])", "$.script[0]"},
        {"{}", R"([ { "at": 1, "do": "tear-off", "window": 11, "to": [1e9, 0] } ])", "$.script[0].to[0]"},
        {"{}", R"([ { "at": 1, "do": "steal-focus", "app": -4 } ])", "$.script[0].app"},
        {"{}", R"([ { "at": 1, "do": "launch", "app": { "windows": [ { "id": 5 } ] } } ])",
         "$.script[0].app.windows[0]"},
        {"{}", R"([ { "at": 1, "do": "open", "app": 502 } ])", "$.script[0]"},
        {"{}", R"([ { "at": 1, "do": "open", "app": 502, "frame": [0, 0, 10, 10], "spaces": [2] } ])", "$.script[0]"},
        {"{}", R"([ { "at": 1, "do": "open", "app": 502, "id": 0, "frame": [0, 0, 10, 10] } ])", "$.script[0].id"},
        {"{}", R"([ { "at": 1, "do": "open", "app": 502, "title": 7, "frame": [0, 0, 10, 10] } ])",
         "$.script[0].title"},
        {"{}", R"([ { "at": 1, "do": "press" } ])", "$.script[0]"},
        {"{}", R"([ { "at": 1, "do": "press", "key": 128 } ])", "$.script[0].key"},
        {"{}", R"([ { "at": 1, "do": "press", "key": 124, "modifiers": -1 } ])", "$.script[0].modifiers"},
    };
    for (const auto& c : cases) {
        // Decodes without building a World, so the error comes from the loader alone and nothing
        // of the scenario has run.
        auto scenario = Scenario::decode(scenarioWith(c.behaviour, c.script), "bad.json");
        ASSERT_FALSE(scenario) << c.path;
        EXPECT_EQ(scenario.error().path, c.path) << scenario.error().text();
    }
}

}  // namespace
}  // namespace kestrune::sim
