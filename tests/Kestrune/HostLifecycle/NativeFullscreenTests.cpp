/*
 * Moves windows of a tiled strip into and out of native full screen in a simulated world and
 * checks what the manager makes of it. A change goes to the world first; the manager learns of it
 * from a refresh, an event handed to it or a direct call, so each test chooses when. A suspended
 * window stays in the canvas's windows but leaves tiledWindows. Journal marks taken before a step
 * count the reads it made, which shows whether earlier answers were reused. The last test restores
 * a full-screen stack member from a saved lane record.
 */
#include "tests/Kestrune/TileHosting/HostedStripFixture.hpp"

#include "Kestrune/TileHosting/OwnedTileHostLedger.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

// Windows in native full screen: the strip keeps a suspended window's slot,
// hands its tile host off, and resumes it when it comes back.

namespace kestrune {
namespace {

// Keeps the canvas order, so comparing two results checks each window's slot as well as its
// presence.
std::vector<WindowNumber> ids(const Canvas::WindowList& windows) {
    std::vector<WindowNumber> out;
    for (const auto& w : windows) out.push_back(w->windowID);
    return out;
}

struct NativeFullscreenProgram : HostedStripProgram {
    using HostedStripProgram::HostedStripProgram;
    // Changes the world alone: the manager still holds its old view until something makes it look.
    // A failed ASSERT here returns from this helper, not from the test that called it.
    void fullScreen(WindowNumber window, bool on) {
        ASSERT_TRUE(onLane([&] { return world.setFullScreen(window, on); }));
    }
    // Searches windows and not tiledWindows, so a suspended window is found too. The model is
    // asked first whether a Desktop has a canvas, since Desktop 2 may have none. The shared
    // pointer lets a test go on inspecting a window the canvas has dropped.
    std::shared_ptr<ManagedWindow> managed(WindowNumber window) {
        for (const SpaceId desktop : {SpaceId{1}, SpaceId{2}})
            if (run([&](WindowManager& wm) { return wm.model.canvases.count(SpaceKey{hostDisplay, desktop}); }))
                for (const auto& w : canvas(desktop)->windows)
                    if (w->windowID == window) return w;
        return nullptr;
    }
};

TEST(FullscreenOwnership, AHostedWindowInFullScreenKeepsItsSlotAndIsResumedThere) {
    NativeFullscreenProgram program;
    program.refresh();
    const auto host = program.host(11);
    ASSERT_TRUE(host && host->admitted);
    // Kept by value, because the manager forgets the host once 11 is in full screen and the
    // container may be destroyed with it.
    const SpaceId container = host->space;
    const auto before = ids(program.canvas()->windows);

    program.fullScreen(11, true);
    program.refresh();
    const auto window = program.managed(11);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->nativeFullscreenSuspended);
    EXPECT_EQ(window->nativeFullscreenSpace, program.onLane([&] { return program.world.fullScreenSpaceOf(11); }));
    EXPECT_EQ(ids(program.canvas()->windows), before) << "the slot is kept";
    // The slot is held in windows while the layout goes without it: 11 is in the first list and
    // missing from the second.
    const auto tiled = ids(program.canvas()->tiledWindows());
    EXPECT_EQ(std::count(tiled.begin(), tiled.end(), 11), 0);
    // Marked for the native clean-up, or already taken by the orphan pass the
    // forgotten host scheduled, its container gone.
    const auto homes = program.run([](WindowManager& wm) { return wm.ownedTileHostLedger().homes(); });
    if (homes.count(host->name)) {
        const PlistDictionary& record = *homes.at(host->name).asDictionary();
        EXPECT_EQ(record.at("nativeCleanup"), PlistValue(true));
        EXPECT_EQ(record.at("container"), PlistValue(std::uint64_t{container}));
    } else {
        EXPECT_FALSE(program.onLane([&] { return program.world.container(container) != nullptr; }));
    }
    // Hidden, or already destroyed by the release that forgetting the host runs.
    EXPECT_NE(program.onLane([&] {
                  const auto* made = program.world.container(container);
                  return made ? std::optional(made->shown) : std::nullopt;
              }),
              std::optional(true));

    program.fullScreen(11, false);
    program.refresh();
    // The pointer taken while 11 was suspended is used again: the same managed window is resumed,
    // not a new one put in its place.
    EXPECT_FALSE(window->nativeFullscreenSuspended);
    EXPECT_EQ(ids(program.canvas()->windows), before);
    const auto again = ids(program.canvas()->tiledWindows());
    EXPECT_EQ(std::count(again.begin(), again.end(), 11), 1);
}

// Counts just the reads of "AXFullScreen", since a pass may read other attributes of the same
// windows through the same call.
std::size_t fullScreenReads(NativeFullscreenProgram& program, std::size_t from) {
    std::size_t n = 0;
    for (const auto& call : program.calls("ax.copyAttribute", from))
        if (call.find("AXFullScreen") != std::string::npos) ++n;
    return n;
}

TEST(FullscreenOwnership, OwnershipFollowsOnlyTheEvidenceAtHand) {
    NativeFullscreenProgram program;
    program.refresh();
    const auto window = program.managed(12);
    ASSERT_TRUE(window);
    // Runs the ownership check for this one window, without a refresh around it. The result is
    // true while the window is suspended.
    const auto update = [&](bool readOffSpace) {
        return program.run([&](WindowManager& wm) { return wm.updateNativeFullscreenOwnership(*window, readOffSpace, false); });
    };
    // A listed full-screen Space suspends without asking Accessibility.
    program.fullScreen(12, true);
    std::size_t mark = program.journalSize();
    EXPECT_TRUE(update(false));
    EXPECT_EQ(fullScreenReads(program, mark), 0u);
    EXPECT_EQ(window->nativeFullscreenSpace, program.onLane([&] { return program.world.fullScreenSpaceOf(12); }));
    // An unreadable Space list keeps it suspended.
    program.fullScreen(12, false);
    // The count of 1 uses the fault up in the next update. That update meets the unreadable Space
    // list, the second meets the unreadable attribute, and the third gets real answers and resumes
    // the window.
    program.fault("bridge.performSync", {{"class", "SLSBridgedCopySpacesForWindowsOperation"}}, "null", 1);
    EXPECT_TRUE(update(false));
    EXPECT_TRUE(window->nativeFullscreenSuspended);
    // An "AXFullScreen" that cannot be read keeps it too.
    program.fault("ax.copyAttribute", {{"attribute", "AXFullScreen"}}, "error:-25204", 1);
    EXPECT_TRUE(update(false));
    // Back on its Desktop and answering false: resumed, in the strip again.
    EXPECT_FALSE(update(false));
    EXPECT_FALSE(window->nativeFullscreenSuspended);
    // Resuming sets its own flag and clears the remembered Space, so no stale full-screen Space
    // stays with a window that is back in the strip.
    EXPECT_TRUE(window->nativeFullscreenResumed);
    EXPECT_FALSE(window->nativeFullscreenSpace);
    // A normal window on a Desktop not shown is never read unless asked.
    program.onLane([&] { return program.world.switchDesktop(2); });
    // The mark serves both updates below. The first adds no read, so the single read counted after
    // the second belongs to readOffSpace being true.
    mark = program.journalSize();
    EXPECT_FALSE(update(false));
    EXPECT_EQ(fullScreenReads(program, mark), 0u);
    EXPECT_FALSE(update(true));
    EXPECT_EQ(fullScreenReads(program, mark), 1u);
}

/// One apply of Desktop 1, a scroll tick or in full, with only the work due now.
void applyNow(NativeFullscreenProgram& program, bool tick, double delta = 0) {
    program.now([&](WindowManager& wm) {
        auto [canvas, display] = *wm.currentCanvas(hostDisplay);
        // The delta is relative. Callers alternate 300 and -300, so each tick has a real scroll to
        // lay out and the strip does not drift from row to row.
        canvas->setScrollOffset(canvas->scrollOffset() + delta);
        // The two flags are opposites here: a tick sets the first and a full pass the second. The
        // same-turn check further down calls applyLayout itself with both clear.
        wm.applyLayout(*canvas, display, {}, tick, !tick, std::nullopt);
        return true;
    });
}

/// Journalled Accessibility calls and window Space reads from `from` on.
std::pair<std::size_t, std::size_t> ownershipReads(NativeFullscreenProgram& program, std::size_t from) {
    std::size_t ax = 0;
    std::size_t spaces = 0;
    // The qualified name is needed because the strip fixture's host(window) hides the base's host
    // member.
    const auto entries = program.world.journal().entries(program.ProgramOnWorld::host->pid());
    for (std::size_t i = from; i < entries.size(); ++i) {
        if (entries[i].method.rfind("ax.", 0) == 0) ++ax;
        if (entries[i].text().find("SLSBridgedCopySpacesForWindows") != std::string::npos) ++spaces;
    }
    return {ax, spaces};
}

TEST(FullscreenOwnership, ATickDecidesOnTheLastUpkeepsAnswersUntilSomethingCouldChangeThem) {
    NativeFullscreenProgram program;
    program.refresh();
    // This tick may still read. It leaves the held answers in place, so the next one can be
    // required to read nothing at all.
    applyNow(program, true);
    std::size_t from = program.journalSize();
    applyNow(program, true, 300);
    EXPECT_EQ(ownershipReads(program, from), (std::pair<std::size_t, std::size_t>(0, 0))) << "no event since";

    // The strip's manager is not started here: each event is handed to the
    // handler that hears it.
    struct Row {
        const char* what;
        std::function<void(WindowManager&)> hear;
        std::size_t reads;
        std::optional<std::size_t> heard = std::nullopt;
    };
    // The events come from 13 alone, yet 4 reads are expected after most of them: one for each of
    // the four windows in the strip, because such an event lets go of all the answers.
    const AXElement element = program.managed(13)->element;
    const std::vector<Row> rows = {
        {"a window's notification",
         [&](WindowManager& wm) { wm.handleWindowEvent(*AXEvent::of("AXWindowMiniaturized", 501, element)); }, 4},
        // A move or resize tells of its own window alone, and the move's own
        // check reads it again for the passes that follow.
        {"a window's move",
         [&](WindowManager& wm) { wm.handleWindowEvent(*AXEvent::of("AXWindowMoved", 501, element)); }, 0, 1},
        {"the display's current Desktop arrived at", [](WindowManager& wm) { wm.currentDesktopEvent(1, true); }, 4},
        {"the active Desktop changed", [](WindowManager& wm) { wm.activeDesktopChanged(); }, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Marked anew before the event, before the first tick and before the second, so each count
        // covers one step. For the move that gives 1 while handling it, then 0, then 0.
        from = program.journalSize();
        program.now([&](WindowManager& wm) {
            row.hear(wm);
            return true;
        });
        const std::size_t heard = fullScreenReads(program, from);
        from = program.journalSize();
        applyNow(program, true, -300);
        EXPECT_EQ(fullScreenReads(program, from), row.reads) << "the upkeep reads again what the event let go";
        if (row.heard) {
            EXPECT_EQ(heard, *row.heard);
        }
        from = program.journalSize();
        applyNow(program, true, 300);
        // Looks at every Accessibility call and not just the full-screen reads, so the second tick
        // must not touch the windows through Accessibility at all.
        EXPECT_EQ(ownershipReads(program, from).first, 0u) << "and the next tick nothing";
    }

    // A full pass reads afresh, unless it follows the upkeep within one turn
    // of the main queue; the desktop-copy repairs of its placement read
    // afresh either way.
    std::size_t passes[3] = {};
    from = program.journalSize();
    applyNow(program, false);
    passes[0] = fullScreenReads(program, from);
    // Both passes run inside one closure and so in one turn of the main queue. The first starts
    // that turn and reads afresh; the second follows it and can use its answers.
    program.now([&](WindowManager& wm) {
        auto [canvas, display] = *wm.currentCanvas(hostDisplay);
        for (std::size_t* reads : {&passes[1], &passes[2]}) {
            from = program.journalSize();
            wm.applyLayout(*canvas, display, {}, false, false, std::nullopt);
            *reads = fullScreenReads(program, from);
        }
        return true;
    });
    // This bound comes first because the counts are unsigned: below 4, the subtraction two lines
    // on would wrap around. If a full pass made 6 reads, the same-turn pass would make 2, those of
    // the placement repairs.
    EXPECT_GE(passes[0], 4u);
    EXPECT_EQ(passes[1], passes[0]) << "a later turn";
    EXPECT_EQ(passes[2], passes[0] - 4) << "the same turn: no upkeep read";
}

/// Ways window 12 enters native full screen while the program holds its last upkeep's answers.
struct FullScreenEntry {
    const char* what;
    std::function<void(NativeFullscreenProgram&)> enter;
};

std::vector<FullScreenEntry> fullScreenEntries() {
    return {
        {"the application's own full screen, the user straight back on the strip",
         [](NativeFullscreenProgram& program) {
             program.fullScreen(12, true);
             // Coming straight back to Desktop 1 makes its canvas current again, so the next tick
             // lays out the very strip 12 has left. The active Desktop event is what lets the held
             // answers go.
             ASSERT_TRUE(program.onLane([&] { return program.world.switchDesktop(1); }));
             program.now([](WindowManager& wm) {
                 wm.activeDesktopChanged();
                 return true;
             });
         }},
        {"a full-screen Space joined with only the window's resize heard",
         [](NativeFullscreenProgram& program) {
             // No Desktop event is handed over in this entry. The resize of 12 is the one hint the
             // manager gets, so that event alone has to make it look at 12 again.
             program.onLane([&] {
                 const SpaceId space = program.world.addFullscreenSpace(0);
                 return program.world.addWindowToSpace(12, space, true);
             });
             const AXElement element = program.managed(12)->element;
             program.now([&](WindowManager& wm) {
                 wm.handleWindowEvent(*AXEvent::of("AXWindowResized", 501, element));
                 return true;
             });
         }},
    };
}

TEST(FullscreenOwnership, AWindowThatEntersFullScreenBetweenTwoTicksIsSuspendedByTheSecond) {
    for (const FullScreenEntry& row : fullScreenEntries()) {
        SCOPED_TRACE(row.what);
        NativeFullscreenProgram program;
        program.refresh();
        // Fills the held answers while 12 is still a normal window. Without this tick the next one
        // would read anyway and the test would prove nothing about reuse.
        applyNow(program, true);
        const auto window = program.managed(12);
        ASSERT_TRUE(window);
        // Makes sure there is a host to lose, so that its absence after the tick means it was
        // forgotten.
        ASSERT_TRUE(program.host(12));
        row.enter(program);
        // A single tick has to be enough. A tick deciding on the old answers would still lay 12
        // out as a tiled window.
        applyNow(program, true, 300);
        EXPECT_TRUE(window->nativeFullscreenSuspended);
        EXPECT_TRUE(window->nativeFullscreenSpace);
        EXPECT_FALSE(program.host(12)) << "its host is forgotten with a full-screen Space listed";
        const auto tiled = ids(program.canvas()->tiledWindows());
        EXPECT_EQ(std::count(tiled.begin(), tiled.end(), 12), 0);
    }
}

// A focus move realised at once, as on a desktop laid out natively, moves no
// window between Spaces either: it decides on the answers held since the last
// upkeep, and reads again once anything may have changed one.
TEST(FullscreenOwnership, AFocusMoveDecidesOnTheHeldAnswersAndSuspendsAWindowThatEnteredFullScreenSince) {
    for (const FullScreenEntry& row : fullScreenEntries()) {
        SCOPED_TRACE(row.what);
        NativeFullscreenProgram program;
        // With coalesce off the focus move is realised at once, which is the path under test; it
        // has to be set before the refresh and the moves.
        program.now([](WindowManager& wm) {
            wm.context().benchSwitches().set(BenchSwitch::coalesce, false);
            return true;
        });
        program.refresh();
        // Past the refresh's main-queue turn: only the move's own reuse serves.
        program.world.advance(1);
        // Counts the reads of one move. The test goes one step forward and one step back, so the
        // second move is a real change of focus too.
        const auto move = [&](std::int64_t delta) {
            const std::size_t from = program.journalSize();
            program.now([&](WindowManager& wm) {
                wm.focusByIndex(delta);
                return true;
            });
            return fullScreenReads(program, from);
        };
        EXPECT_EQ(move(1), 0u) << "nothing happened since the refresh: its answers serve";
        const auto window = program.managed(12);
        ASSERT_TRUE(window);
        EXPECT_FALSE(window->nativeFullscreenSuspended);
        row.enter(program);
        // A lower bound and not an exact count, because the two entries differ in how many held
        // answers they let go: the Desktop event frees those of the whole strip, the resize that
        // of 12.
        EXPECT_GE(move(-1), 1u) << "the upkeep reads again";
        EXPECT_TRUE(window->nativeFullscreenSuspended);
        EXPECT_TRUE(window->nativeFullscreenSpace);
        const auto tiled = ids(program.canvas()->tiledWindows());
        EXPECT_EQ(std::count(tiled.begin(), tiled.end(), 12), 0);
    }
}

TEST(FullscreenOwnership, AResumedStackMemberKeepsTheFocusAndTakesItsStacksWidth) {
    NativeFullscreenProgram program;
    program.refresh();
    const auto canvas = program.canvas();
    const auto window = program.managed(12);
    program.run([&](WindowManager&) {
        // Puts 12 and 13 in one stack with its own width, so the width 12 has after resuming can
        // be traced to the stack.
        canvas->stackOf[12] = StackID("stack-a");
        canvas->stackOf[13] = StackID("stack-a");
        canvas->stackWidth[StackID("stack-a")] = 512;
        return true;
    });
    program.fullScreen(12, true);
    // Suspends 12 through the ownership check alone. A full refresh could also change the focus or
    // the widths that this test sets by hand.
    program.run([&](WindowManager& wm) { return wm.updateNativeFullscreenOwnership(*window, false, false); });
    // Focus 13 among the tiled windows that leave 12 out.
    program.run([&](WindowManager&) {
        // focusedIndex counts tiled windows. With 11, 13 and 14 tiled, 13 is at index 1; once 12
        // is back in its slot, index 1 is 12 and 13 has moved to 2. The index must therefore be
        // moved along, or the focus would jump to 12.
        const auto tiled = canvas->tiledWindows();
        for (std::size_t i = 0; i < tiled.size(); ++i)
            if (tiled[i]->windowID == 13) canvas->focusedIndex = static_cast<std::int64_t>(i);
        return true;
    });
    program.fullScreen(12, false);
    EXPECT_FALSE(program.run([&](WindowManager& wm) { return wm.updateNativeFullscreenOwnership(*window, false, false); }));
    EXPECT_EQ(program.run([&](WindowManager&) { return canvas->focusedWindow()->windowID; }), 13u);
    // The resumed window takes the 512 set for the stack, so both members ask for the same width.
    EXPECT_EQ(window->requestedWidth, 512);
}

TEST(FullscreenOwnership, ASuspendedWindowWhoseApplicationQuitIsForgotten) {
    NativeFullscreenProgram program;
    program.refresh();
    program.fullScreen(12, true);
    const auto window = program.managed(12);
    program.run([&](WindowManager& wm) { return wm.updateNativeFullscreenOwnership(*window, false, false); });
    // The whole application goes, so no event or read can report 12 leaving full screen. The
    // reconcile pass has to drop the window itself.
    program.onLane([&] { return program.world.quit(501); });
    program.run([](WindowManager& wm) {
        wm.reconcileNativeFullscreenWindows();
        return true;
    });
    EXPECT_FALSE(program.managed(12));
}

// An application that renews a window's Accessibility element while the
// window sits in full screen. The stored element is dead, so its
// "AXFullScreen" can never say false: without rebinding the window would stay
// suspended for good. The live windows of its Desktop carry the new element
// once the window is back there (a window in full screen is never live), and
// adoption binds it, once, which resumes the window in its slot.
TEST(FullscreenOwnership, ASuspendedWindowWithARenewedElementIsReboundToIt) {
    NativeFullscreenProgram program;
    program.refresh();
    program.fullScreen(12, true);
    program.refresh();
    const auto window = program.managed(12);
    ASSERT_TRUE(window && window->nativeFullscreenSuspended);
    const AXElement old = window->element;
    ASSERT_TRUE(program.onLane([&] { return program.world.renewElement(12); }));
    // The renewed element exists by now, but this refresh must not bind it: the window is still in
    // full screen and so not among the live ones.
    program.refresh();
    EXPECT_EQ(window->element, old) << "not live while in full screen";
    EXPECT_TRUE(window->nativeFullscreenSuspended);

    program.fullScreen(12, false);
    program.refresh();
    EXPECT_NE(window->element, old);
    EXPECT_EQ(window->pid, 501);
    // That the element differs from the old one would not show it works. A value for
    // "AXMinimized", whichever it is, shows that it answers.
    EXPECT_TRUE(program.run([&](WindowManager& wm) {
        return wm.context().axClient().readBool(window->element, "AXMinimized").has_value();
    })) << "bound to an element that answers";
    EXPECT_EQ(program.logLines("native fullscreen: rebound AX element wid=12").size(), 1u);
    EXPECT_FALSE(window->nativeFullscreenSuspended);
    const auto tiled = ids(program.canvas()->tiledWindows());
    EXPECT_EQ(std::count(tiled.begin(), tiled.end(), 12), 1);
    program.refresh();
    // The text stops before the window id, so a rebinding of any window would raise the count
    // above 1.
    EXPECT_EQ(program.logLines("native fullscreen: rebound AX element wid=").size(), 1u) << "bound once";
}

// The editor's four windows on Desktop 1 and the terminal's four on Desktop 2.
const std::string twoDesktopStripScenario = [] {
    std::string scenario = hostedStripScenario;
    const std::string end = R"( ] } ],
  "trust")";
    scenario.replace(scenario.find(end), end.size(), R"( ] },
    { "pid": 502, "bundle": "com.example.terminal", "name": "Terminal",
      "windows": [
        { "id": 21, "element": 1, "title": "shell", "frame": [40, 60, 700, 600], "spaces": [2] },
        { "id": 22, "element": 2, "title": "logs", "frame": [80, 80, 700, 600], "spaces": [2] },
        { "id": 23, "element": 3, "title": "top", "frame": [120, 100, 700, 600], "spaces": [2] },
        { "id": 24, "element": 4, "title": "build", "frame": [160, 120, 700, 600], "spaces": [2] } ] } ],
  "trust")");
    return scenario;
}();

TEST(FullscreenOwnership, TheReconcilePassReadsOnlySuspendedWindowsAndThoseOfCurrentCanvases) {
    NativeFullscreenProgram program(twoDesktopStripScenario);
    // Switches the world and then refreshes, because the manager must have seen a Desktop before
    // it holds a canvas for it.
    const auto showDesktop = [&](SpaceId desktop) {
        program.onLane([&] { return program.world.switchDesktop(desktop); });
        program.refresh();
    };
    program.refresh();
    showDesktop(2);
    ASSERT_EQ(program.canvas(2)->windows.size(), 4u);
    // 21 in full screen from Desktop 2, 11 from Desktop 1; Desktop 1 shown again.
    program.fullScreen(21, true);
    program.refresh();
    showDesktop(1);
    program.fullScreen(11, true);
    program.refresh();
    showDesktop(1);
    for (const WindowNumber suspended : {11, 21}) {
        const auto window = program.managed(suspended);
        ASSERT_TRUE(window && window->nativeFullscreenSuspended) << suspended;
    }

    program.world.journal().setEnabled(true);
    const std::size_t mark = program.journalSize();
    program.run([](WindowManager& wm) {
        wm.reconcileNativeFullscreenWindows();
        return true;
    });
    // The elements every Accessibility call of the pass names.
    std::map<Pid, std::set<std::uint64_t>> read;
    const auto entries = program.world.journal().entries(program.ProgramOnWorld::host->pid());
    for (std::size_t i = mark; i < entries.size(); ++i) {
        // Calls without arguments name no element and are passed over, as are those whose first
        // argument holds something else.
        if (!entries[i].method.starts_with("ax.") || entries[i].arguments.empty()) continue;
        const auto* value = std::get_if<AXValue>(&entries[i].arguments.front().value);
        if (const AXElement* element = value ? value->element() : nullptr) read[element->pid].insert(element->id);
    }
    EXPECT_TRUE(read[501].count(1)) << "11, suspended on the current canvas";
    // The terminal's windows 21 to 24 have elements 1 to 4, so the set {1} means 21 was read and
    // 22, 23 and 24 were left alone. A 2 in it would mean the pass had read a normal window of a
    // Desktop not shown.
    EXPECT_EQ(read[502], std::set<std::uint64_t>{1}) << "of Desktop 2 (not shown) only 21, which is suspended";
}

TEST(FullscreenOwnership, ShowingAFullScreenSpaceAndWhichDisplaysTakeChordInput) {
    NativeFullscreenProgram program;
    program.refresh();
    std::vector<ChordInputDisplay> published;
    program.run([&](WindowManager& wm) {
        // Each call replaces the whole list, so published holds the latest state and not a
        // history.
        wm.collaborators.onChordInputDisplaysChanged = [&](const std::vector<ChordInputDisplay>& list) { published = list; };
        return true;
    });
    const auto show = [&](const std::string& display, SpaceId space) {
        return program.run([&](WindowManager& wm) { return wm.showNativeFullscreenSpace(display, space); });
    };
    program.fullScreen(12, true);
    const SpaceId full = *program.onLane([&] { return program.world.fullScreenSpaceOf(12); });
    program.run([](WindowManager& wm) {
        wm.publishChordInputDisplays();
        return true;
    });
    ASSERT_EQ(published.size(), 1u);
    // The key joins the display with the Space it shows now, so it names the full-screen Space and
    // not the Desktop that 12 came from.
    EXPECT_EQ(published[0].key, (SpaceKey{hostDisplay, full}));
    EXPECT_FALSE(published[0].acceptsInput);
    EXPECT_FALSE(show("no such display", full));
    EXPECT_FALSE(show(hostDisplay, 2)) << "a user Desktop is no full-screen destination";
    // Already shown: no switch, and the display's queued switch is dropped.
    program.run([&](WindowManager& wm) {
        // Planted by hand: a switch to Desktop 2 still queued here would later take the display
        // away from the full-screen Space just asked for.
        wm.desktops.desktopSwitchQueued[hostDisplay] = 2;
        return true;
    });
    EXPECT_TRUE(show(hostDisplay, full));
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.desktops.desktopSwitchQueued.count(hostDisplay); }), 0u);
    program.onLane([&] { return program.world.switchDesktop(1); });
    program.run([](WindowManager& wm) {
        wm.publishChordInputDisplays();
        return true;
    });
    EXPECT_TRUE(published[0].acceptsInput) << "back on Desktop 1";
}

}  // namespace
}  // namespace kestrune

namespace kestrune {
namespace {

// The bundles are matched to windowIDs by position. 12 is second there, so the second entry
// decides: {editor, editor} reaches it and matches, {editor} has nothing at that place, and
// {editor, other} names a different application.
LaneBoardRecord::Lane boardLane(std::vector<std::optional<std::string>> bundles) {
    LaneBoardRecord::Lane lane;
    lane.id = "default";
    lane.windowIDs = {11, 12, 13, 14};
    lane.bundleIDs = std::move(bundles);
    LaneBoardRecord::Stack stack;
    stack.id = "s";
    stack.windowIDs = {12, 13};
    stack.nativeFullscreenWindowIDs = std::vector<std::uint32_t>{12};
    lane.stacks = std::vector<LaneBoardRecord::Stack>{stack};
    return lane;
}

TEST(RetainedFullscreenMembers, AStackMemberInFullScreenComesBackSuspendedOnlyWhereItBelongs) {
    struct Case {
        const char* label;
        bool fullScreen;
        std::vector<std::optional<std::string>> bundles;
        bool restored;
        // What the restore returns, apart from whether a window came back: true means this record
        // needs no further try, even if nothing was restored, and false asks for another.
        bool answer = true;
    };
    const std::string editor = "com.example.editor";
    const std::vector<Case> cases{
        {"in full screen, same application", true, {editor, editor}, true},
        {"a bundle list shorter than the windows counts as absent", true, {editor}, false},
        {"another application recorded at its place", true, {editor, std::string("com.example.other")}, false},
        {"not in full screen but in its container, a Space of no known type: asked again", false, {editor, editor},
         false, false},
    };
    for (const Case& c : cases) {
        NativeFullscreenProgram program;
        program.refresh();
        // No refresh follows, so the manager has not suspended 12 itself. A suspended window found
        // later can only come from the restore.
        if (c.fullScreen) program.fullScreen(12, true);
        const auto canvas = program.canvas();
        const DisplayInfo display = program.display();
        // As after a relaunch: the manager does not hold the window.
        program.run([&](WindowManager&) {
            // Takes 12 out of the canvas alone; the world still has it. The restore must therefore
            // find it there and build its managed window again.
            std::erase_if(canvas->windows, [](const auto& w) { return w->windowID == 12; });
            return true;
        });
        const bool answer = program.run([&](WindowManager& wm) {
            return wm.restoreRetainedFullscreenMembers({boardLane(c.bundles)}, *canvas, display);
        });
        EXPECT_EQ(answer, c.answer) << c.label;
        const auto window = program.managed(12);
        EXPECT_EQ(window != nullptr, c.restored) << c.label;
        EXPECT_EQ(program.logged("native fullscreen: restored retained stack member wid=12"), c.restored) << c.label;
        // The cases without a restored window end here, as the rest reads fields of that window.
        if (!window) continue;
        EXPECT_TRUE(window->nativeFullscreenSuspended);
        EXPECT_EQ(window->nativeFullscreenSpace, program.onLane([&] { return program.world.fullScreenSpaceOf(12); }));
        EXPECT_GE(window->requestedWidth, 240);
        // Managed now: the next replay needs nothing.
        const std::size_t mark = program.journalSize();
        EXPECT_TRUE(program.run([&](WindowManager& wm) {
            return wm.restoreRetainedFullscreenMembers({boardLane(c.bundles)}, *canvas, display);
        }));
        EXPECT_EQ(program.journalSize(), mark);
    }
}

}  // namespace
}  // namespace kestrune
