/*
 * Asks the manager and its query object about single windows and compares the answers with the
 * scenario. Faults replace or thin out the window lists, which separates a window that is not
 * listed from a list that could not be read. Further tests cover the shared deadline for observing
 * moves, which process owns a window, and the choice of the Desktop a hosted window returns to.
 * That choice starts from the recorded home and turns to the display lists and the window's bounds
 * when the record no longer fits.
 */
#include "tests/Kestrune/TileHosting/TileHostingFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"

#include <gtest/gtest.h>

// Single-window questions to the window server, the move-observation budget
// and the homes a hosted window is handed back to.

namespace kestrune {
namespace {

// Adds one helper that makes a query object on the lane and hands it to `f`. The object is gone
// when `f` returns, so `f` must return values and keep no reference to it.
struct QueriesProgram : TileHostingProgram {
    using TileHostingProgram::TileHostingProgram;
    template <class F>
    auto ask(F f) {
        return run([&](WindowManager& wm) {
            WindowServerWindowQueries queries = wm.windowQueries();
            return f(queries);
        });
    }
};

TEST(WindowServerQueries, AWindowIsListedWhereverItIsAndAnUnknownOneIsNot) {
    QueriesProgram program;
    struct Case {
        WindowNumber window;
        std::optional<bool> onscreen;
        std::optional<Pid> owner;
        std::optional<Rect> bounds;
    };
    // For the unknown window 999 the first answer is false and not empty: the list was read and
    // the window was not in it. An empty answer is kept for a list that could not be read.
    for (const Case& c : {Case{999, false, std::nullopt, std::nullopt},
                          Case{11, true, 501, Rect{40, 60, 800, 600}},
                          Case{13, true, 501, Rect{40, 60, 700, 600}},   // another Desktop
                          Case{14, true, 501, Rect{40, 60, 700, 600}}}) {  // minimised
        EXPECT_EQ(program.run([&](WindowManager& wm) { return wm.windowIsOnscreen(c.window); }), c.onscreen)
            << c.window;
        EXPECT_EQ(program.run([&](WindowManager& wm) { return wm.windowOwnerPID(c.window); }), c.owner) << c.window;
        EXPECT_EQ(program.run([&](WindowManager& wm) { return wm.windowServerBounds(c.window); }), c.bounds)
            << c.window;
    }
    // Each asks for the one window alone.
    for (const std::string& call : program.calls("graphics.windowList")) EXPECT_NE(call.find("(8, "), std::string::npos) << call;
}

TEST(WindowServerQueries, BoundsNeedEveryFieldAndAnUnreadableListTellsNothing) {
    QueriesProgram program;
    // The fault serves two reads, one for each of the next two questions. An entry with just a
    // number still proves that the window is listed, so the second answer is true although the
    // owner is unknown.
    program.addFault(axFault("graphics.windowList", {{"options", "8"}}, R"(value:[{"kCGWindowNumber": 21}])", 2));
    // Owner and bounds missing from the entry.
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.windowOwnerPID(21); }), std::nullopt);
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.windowIsOnscreen(21); }), true);
    // Window 11 lacks one field of its bounds and window 12 the whole dictionary. Both give no
    // bounds at all, rather than a rectangle with a height of zero.
    program.addFault(axFault("graphics.windowListEntry", {{"window", "11"}, {"key", "Height"}}, "missing"));
    program.addFault(axFault("graphics.windowListEntry", {{"window", "12"}, {"key", "kCGWindowBounds"}}, "missing"));
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.windowServerBounds(11); }), std::nullopt);
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.windowServerBounds(12); }), std::nullopt);
    // A field of the wrong kind reads as missing.
    program.addFault(axFault("graphics.windowList", {{"options", "8"}},
                             R"(value:[{"kCGWindowNumber": 13, "kCGWindowBounds": {"X": "10", "Y": 0, "Width": 10, "Height": 10}}])", 1));
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.windowServerBounds(13); }), std::nullopt);

    // Three null lists, one for each question below. Each answer is empty, including the first,
    // which would be false for a window that is merely absent.
    program.addFault(axFault("graphics.windowList", {}, "null", 3));
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.windowIsOnscreen(13); }), std::nullopt);
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.windowOwnerPID(13); }), std::nullopt);
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.windowServerBounds(13); }), std::nullopt);
}

TEST(WindowServerQueries, AHostedWindowsBoundsAreWhereItsContainerDrawsIt) {
    QueriesProgram program;
    const auto bounds = program.onLane([&] {
        SpaceMover& mover = program.context->spaceMover();
        const auto space = mover.createTileHostSpace("host.11", {0, 0, 1600, 1000});
        mover.addWindowsToSpace(11, *space);
        // Moves the container and not the window: the window's own x of 40 plus 100 gives the 140
        // expected below.
        mover.translate(*space, 100, 0);
        return program.manager->windowServerBounds(11);
    });
    EXPECT_EQ(bounds, (Rect{140, 60, 800, 600}));
}

TEST(WindowServerQueries, WaitsOfOneMainQueueTurnShareOneDeadline) {
    QueriesProgram program;
    // Both calls happen in one turn of the main queue, so the second gets the deadline of the
    // first instead of another 0.12 seconds. Braces evaluate their elements from left to right, so
    // `first` really is the earlier call.
    const auto [first, second, start] = program.ask([&](WindowServerWindowQueries& q) {
        const double now = program.host->processInfo().uptime();
        return std::tuple{q.openMoveObservationWindow(), q.openMoveObservationWindow(), now};
    });
    EXPECT_DOUBLE_EQ(first, start + 0.12);
    EXPECT_EQ(second, first);
    // Moves past the old deadline, and the next question runs in a new turn, so a new deadline is
    // counted from the new uptime.
    program.world.advance(0.5);
    const auto [next, now] = program.ask([&](WindowServerWindowQueries& q) {
        return std::pair{q.openMoveObservationWindow(), program.host->processInfo().uptime()};
    });
    EXPECT_DOUBLE_EQ(next, now + 0.12);
    EXPECT_GT(next, first);
}

TEST(WindowServerQueries, AWindowBelongsToItsHostsProcessOrToThisProgram) {
    QueriesProgram program;
    // A window of this program itself, which counts as belonging to the host although its process
    // is not 501.
    const WindowNumber panel = program.onLane([&] {
        Panels& panels = program.host->panels();
        const PanelId made = panels.create(PanelOptions{});
        panels.orderFront(made);
        return panels.windowNumber(made);
    });
    TileHost host;
    // The process is the one field set here, and it is enough to decide ownership. Window 999 has
    // no known owner and so belongs to no host.
    host.pid = 501;
    EXPECT_TRUE(program.ask([&](auto& q) { return q.windowBelongsToHost(11, host); }));
    EXPECT_TRUE(program.ask([&](auto& q) { return q.windowBelongsToHost(panel, host); }));
    EXPECT_FALSE(program.ask([&](auto& q) { return q.windowBelongsToHost(21, host); }));
    EXPECT_FALSE(program.ask([&](auto& q) { return q.windowBelongsToHost(999, host); }));
    // An empty list passes, since it holds no window that belongs elsewhere; a single foreign
    // window such as 21 makes the answer false.
    EXPECT_TRUE(program.ask([&](auto& q) { return q.allWindowsBelongToHost({}, host); }));
    EXPECT_TRUE(program.ask([&](auto& q) { return q.allWindowsBelongToHost({11, 12, panel}, host); }));
    EXPECT_FALSE(program.ask([&](auto& q) { return q.allWindowsBelongToHost({11, 21}, host); }));
    // Order and duplicates survive: 3, 1, 3, 2 without 1 leaves 3, 3, 2.
    const std::vector<WindowNumber> windows{3, 1, 3, 2}, other{1};
    EXPECT_EQ(WindowServerWindowQueries::windowsNotListed(windows, other), (std::vector<WindowNumber>{3, 3, 2}));
}

TEST(WindowServerQueries, TheHomeOfAHostedWindow) {
    QueriesProgram program;
    // A container is a space too, and a hosted window is listed in it. It must not be taken for
    // the window's home, so the cases below mix it in.
    const SpaceId container = program.onLane([&] {
        return *program.context->spaceMover().createTileHostSpace("host.11", {0, 0, 1600, 1000});
    });
    struct Case {
        const char* name;
        std::vector<SpaceId> spaces;
        std::string display;
        SpaceId space;
        std::optional<TileHome> home;
    };
    const std::string h = hostDisplay;
    // The recorded Desktop wins while it is still listed, even beside Desktop 2. If the display is
    // gone, the Desktop is looked for on the others, which finds 2 on H; 77 is found nowhere and
    // the record stays as it is. A listed space of 55 that no display has gives no answer.
    for (const Case& c : std::initializer_list<Case>{
             {"nothing read keeps the recorded home", {}, h, 1, TileHome{h, 1}},
             {"no user desktop among them", {container}, h, 1, TileHome{h, 1}},
             {"the recorded desktop still listed", {container, 1, 2}, h, 1, TileHome{h, 1}},
             {"moved to another desktop", {container, 2}, h, 1, TileHome{h, 2}},
             {"moved to a desktop no display lists", {container, 55}, h, 1, std::nullopt},
             {"its display gone, its desktop found", {}, "GONE", 2, TileHome{h, 2}},
             {"its display and desktop gone", {}, "GONE", 77, TileHome{"GONE", 77}}}) {
        EXPECT_EQ(program.ask([&](auto& q) { return q.resolveTileHome(c.spaces, c.display, c.space); }), c.home)
            << c.name;
    }
    // Handed back: a gone desktop falls back to where the window is seen.
    EXPECT_EQ(program.ask([&](auto& q) { return q.resolveReleaseHome(11, std::vector<SpaceId>{}, h, 2); }),
              (TileHome{h, 2}));
    // The case that kept the lost home GONE and 77 above must end somewhere real here. Window 11
    // is seen on display H, so it goes to Desktop 1.
    EXPECT_EQ(program.ask([&](auto& q) { return q.resolveReleaseHome(11, std::vector<SpaceId>{}, "GONE", 77); }),
              (TileHome{h, 1}));
    // While a display's list reads empty, ownership cannot be told.
    program.addFault(axFault("ws.copyManagedDisplaySpaces", {}, "null"));
    EXPECT_EQ(program.ask([&](auto& q) { return q.resolveReleaseHome(11, std::vector<SpaceId>{}, "GONE", 77); }),
              std::nullopt);
}

TEST(WindowServerQueries, TheHomeByBoundsIsTheDesktopOfTheFirstDisplayWhenTheWindowIsOffEveryDisplay) {
    std::string scenario = tileHostingScenario;
    // The searched text is 38 characters long, line break included, and has to match the scenario
    // exactly. If it is not found, `replace` throws instead of leaving the scenario unchanged.
    scenario.replace(scenario.find("\"desktops\": [1, 2],\n      \"current\": 1"), 38,
                     "\"desktops\": [1, 2, { \"id\": 3, \"type\": \"fullScreen\" }], \"current\": 3");
    QueriesProgram program({}, scenario);
    // Window 999 has no bounds to go by. The current space is the full-screen 3, so the answer 1
    // shows that a user Desktop is chosen over the current space.
    EXPECT_EQ(program.ask([](auto& q) { return q.homeSpaceByBounds(999); }), SpaceId{1});
}

}  // namespace
}  // namespace kestrune
