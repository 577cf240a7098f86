/*
 * Runs the window manager against a simulated Mac and checks what a publication of desktop
 * contents builds, when it happens and which naming, description and size records survive it.
 * ContentProgram starts the world from a JSON scenario; the tests change state inside run or now,
 * move the virtual clock with world.advance, and then read the model, the log or the recorded
 * steps. Some tests go through scheduleContentRefresh or publishDesktopContents, others hand
 * reconcileSpaceSet a snapshot of their own to reach states the scenario does not have.
 * SweepProgram adds a prepared snapshot and contents for the title reads, whose results are merged
 * after the clock has moved and only if the world still matches.
 */
#include "tests/Kestrune/Reconcile/ReconcileFixture.hpp"
#include "tests/Kestrune/SnapshotScroll/ActiveSceneFixture.hpp"

#include "Kestrune/DesktopNaming/AutoNameSignature.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/Minimap/MinimapController.hpp"
#include "Kestrune/Recovery/WindowStateMemory.hpp"

#include <algorithm>

namespace kestrune {
namespace {

using Ids = std::vector<WindowNumber>;

// Display A shows Desktop 1 of 1, 4 and 5 and has Safari's full-screen
// Space 3; B shows Desktop 2. The terminal's window on Desktop 1 is never managed.
constexpr const char* contentScenario = R"({ "format": 1,
  "displays": [
    { "id": 1, "uuid": "AAAAAAAA-1111", "frame": [0, 0, 1600, 1000], "menuBar": 25,
      "desktops": [1, 4, 5, { "id": 3, "type": "fullScreen" }], "current": 1 },
    { "id": 2, "uuid": "BBBBBBBB-2222", "frame": [1600, 0, 1600, 1000], "menuBar": 25, "desktops": [2], "current": 2 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 11, "element": 1, "title": "notes.md", "frame": [40, 60, 700, 600], "spaces": [1] },
        { "id": 12, "element": 2, "title": "todo.md", "frame": [800, 60, 700, 600], "spaces": [1] },
        { "id": 21, "element": 3, "title": "other.md", "frame": [1700, 60, 700, 600], "spaces": [2] } ] },
    { "pid": 502, "bundle": "com.example.terminal", "name": "Terminal",
      "windows": [ { "id": 13, "element": 1, "title": "shell", "frame": [300, 100, 600, 400], "spaces": [1] } ] },
    { "pid": 504, "bundle": "com.apple.Safari", "name": "Safari",
      "windows": [ { "id": 41, "element": 1, "title": "news", "frame": [0, 0, 1600, 1000], "spaces": [3],
                     "attributes": { "AXFullScreen": true } } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"], "screenCapture": ["org.kestrune.Kestrune"] } })";

// With both keys false the menu bar needs no contents, so a test can add one other consumer and
// see its effect alone. The text ends in a newline because some tests append a further section to
// it.
constexpr const char* menuBarOff = "[menu-bar]\nshow-desktops = false\nshow-desktop-name = false\n";

// Adds shortcuts for managing windows and reading published contents. State is reached through
// run, which hands the callback the WindowManager and passes its result back to the test.
class ContentProgram : public RecordingProgram {
public:
    explicit ContentProgram(const std::string& config = "", const std::string& scenario = contentScenario)
        : RecordingProgram(config, {}, scenario) {}

    // Counts log lines since the program started, so it tells how often a publication got as far
    // as taking a snapshot. Tests that publish more than once compare against an earlier count.
    std::size_t captures() const { return loggedCount("switcher snapshot: "); }
    /// A managed window of `pid` on the current canvas of `display`.
    std::shared_ptr<ManagedWindow> manage(Pid pid, WindowNumber id, std::uint64_t element, const char* display,
                                          bool floating = false) {
        // The application must be running in the scenario and the display must have a current
        // canvas, since both results are dereferenced without a check. The window number is not
        // looked up in the world, which lets a test manage a number such as 99 that no scenario
        // window has. The window goes to the end of the canvas's list, so the order of calls is
        // the order on the canvas.
        return run([&](WindowManager& wm) {
            auto app = host->workspace().application(pid);
            // The title is left empty here, so a title that later shows up in the contents must
            // have been read from the window. The 700 is the requested width that content entries
            // report.
            auto window = ManagedWindow::create(*app, AXElement{pid, element, 0}, id, "", 700);
            window->setFloating(floating);
            wm.currentCanvas(*displayInfoForUUID(context->displayModel(), display))->first->windows.push_back(window);
            return window;
        });
    }
    // Keeps the published order, so comparisons with the result check the order as well as the
    // members. A desktop without a record makes at() throw instead of giving an empty list.
    Ids contentOf(SpaceId space) {
        return run([&](WindowManager& wm) {
            Ids ids;
            for (const auto& window : wm.model.spaceContent.at(space).windows) ids.push_back(window.windowID);
            return ids;
        });
    }
    // Gives one name of each source: the user's for 1, an automatic one for 2 and a suggestion for
    // 7. Keys are Space numbers as text, and 7 is no desktop of the scenario, so the pruning tests
    // can use it as one that is gone.
    void nameDesktops() {
        run([](WindowManager& wm) {
            wm.desktopNames->setNames({{"1", {"Mine", DesktopNameSource::user, {}}},
                                       {"2", {"Writing", DesktopNameSource::ai, {}}},
                                       {"7", {"Gone", DesktopNameSource::suggestion, {}}}});
            return true;
        });
    }
    // Returns the keys alone, so a test sees which desktops still have a name but not what the
    // name or its source is.
    std::vector<std::string> names() {
        return run([](WindowManager& wm) {
            std::vector<std::string> keys;
            for (const auto& [key, name] : wm.desktopNames->names()) keys.push_back(key);
            return keys;
        });
    }
};

TEST(DesktopContents, EachDesktopListsItsManagedWindowsFirstAndFullScreenSpacesGetNoRecord) {
    ContentProgram program;
    // Tiled 12, then floating 11; 99 is managed but not on the desktop.
    program.manage(501, 12, 2, displayA);
    // Window 11 comes before 12 in the scenario but is managed second and floating, so the
    // scenario's order and the expected order differ.
    program.manage(501, 11, 1, displayA, true);
    program.manage(501, 99, 9, displayA);
    program.run([](WindowManager& wm) {
        wm.publishDesktopContents();
        return true;
    });

    EXPECT_EQ(program.captures(), 1u);
    // Desktops 1, 4 and 5 of display A and 2 of display B make four; the full-screen Space 3 is
    // the one left out. The empty desktops 4 and 5 still get a record.
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.model.spaceContent.size(); }), 4u);
    // 12 and 11 come from the canvas, 99 is dropped because the desktop has no such window, and
    // the terminal's unmanaged 13 follows the managed ones.
    EXPECT_EQ(program.contentOf(1), (Ids{12, 11, 13}));
    EXPECT_EQ(program.contentOf(2), (Ids{21}));
    const DesktopContent first = program.run([](WindowManager& wm) { return wm.model.spaceContent.at(1); });
    EXPECT_TRUE(first.isCurrent);
    EXPECT_EQ(first.display.uuid, displayA);
    // Both indexes count from 1: display A is monitor 1 and display B, checked below, is monitor
    // 2.
    EXPECT_EQ(first.monitorIndex, 1);
    EXPECT_EQ(first.desktopIndex, 1);
    // A managed entry is rebuilt from the window: its title read now, its width requested.
    EXPECT_EQ(first.windows[0].title, "todo.md");
    EXPECT_EQ(first.windows[0].appName, "Editor");
    EXPECT_EQ(first.windows[0].width, 700);
    // The window has no managed rectangle yet, so its height is 0 and not the 600 of its frame.
    // The width test further down sets lastManagedRect and gets that rectangle's height.
    EXPECT_EQ(first.windows[0].height, 0);
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.model.spaceContent.at(2).monitorIndex; }), 2);

    // The counts are listed by ascending Space number, not by display, which puts display B's
    // desktop 2 between 1 and 4.
    EXPECT_TRUE(program.logged("INFO  space content: 4 spaces, counts=[1: 3, 2: 1, 4: 0, 5: 0]")) << program.lastLine("space content");
    EXPECT_FALSE(program.stepsStarting("publishMenuBarState").empty());
}

TEST(DesktopContents, TheRequestThatComesLastWins) {
    ContentProgram program;
    const double t0 = program.world.now();
    program.now([](WindowManager& wm) { wm.scheduleContentRefresh(0.45); });
    program.world.advance(0.1);
    program.now([](WindowManager& wm) { wm.scheduleContentRefresh(0.45); });
    // Each request raised the generation by one. The first would have been due at 0.45 s and the
    // second, made at 0.1 s, is due at 0.55 s: nothing is captured at 0.54 s and one capture is
    // there at 0.56 s.
    EXPECT_EQ(program.manager->model.contentGeneration, 2);
    program.world.advance(0.44);
    EXPECT_EQ(program.captures(), 0u);
    program.world.advance(0.02);
    EXPECT_EQ(program.captures(), 1u);
    EXPECT_NEAR(program.world.now() - t0, 0.56, 1e-9);
    program.world.advance(2);
    // The replaced request does not run late and the one that ran does not repeat.
    EXPECT_EQ(program.captures(), 1u);
}

TEST(DesktopContents, QuietTimeAndSnapshotScrollsPostponeThePublicationWithoutLimit) {
    ContentProgram program;
    // Quiet time: rechecked every 0.5 s until it has passed.
    const double t0 = program.world.now();
    program.now([&](WindowManager& wm) {
        // The request comes due at 0.45 s, finds quiet time until 1.2 s, and is looked at again at
        // 0.95 s and 1.45 s. The second recheck is the first after the quiet time, so there is no
        // capture at 1.44 s and one at 1.46 s.
        wm.context().deadlines().pollQuietUntil = t0 + 1.2;
        wm.scheduleContentRefresh(0.45);
    });
    program.world.advance(1.44);
    EXPECT_EQ(program.captures(), 0u);
    program.world.advance(0.02);
    EXPECT_EQ(program.captures(), 1u);

    // A running snapshot scroll: asked again 0.45 s later for as long as it runs.
    program.now([](WindowManager& wm) {
        putActiveScene(wm, SpaceKey{displayA, 1}, 0);
        wm.scheduleContentRefresh(0.45);
    });
    // Thirty seconds hold more than sixty retries, so a limit on their number below that would
    // show up here as a second capture.
    program.world.advance(30);
    EXPECT_EQ(program.captures(), 1u);
    program.now([](WindowManager& wm) { wm.snapshotScroll().scenes.clear(); });
    // Retries fall on multiples of 0.45 s after the request, the next one at 30.15 s. Wherever the
    // clock stands between two retries, one full interval is enough to reach the next.
    program.world.advance(0.45);
    EXPECT_EQ(program.captures(), 2u);
}

TEST(DesktopContents, NothingIsBuiltWithoutAConsumerAndAutomaticNamesGo) {
    struct Row {
        const char* what;
        std::string config;
        bool sharedSpaces;
        bool minimapShown;
        bool built;
    };
    // Unset menu-bar keys count as a consumer only when the displays have separate Spaces. A key
    // set to true, or an auto-name that really is a Boolean true, counts by itself, while the text
    // "yes" does not. One consumer is enough for the contents to be built.
    const Row rows[] = {
        {"both menu-bar keys false", menuBarOff, false, false, false},
        {"menu-bar keys unset, Spaces shared by the displays", "", true, false, false},
        {"automatic naming set but not a Boolean", std::string(menuBarOff) + "[desktops]\nauto-name = \"yes\"\n", false,
         false, false},
        {"menu-bar keys unset, separate Spaces", "", false, false, true},
        {"only the desktop name shown", "[menu-bar]\nshow-desktops = false\n", false, false, true},
        {"automatic naming explicitly on", std::string(menuBarOff) + "[desktops]\nauto-name = true\n", false, false,
         true},
        {"a shown minimap", menuBarOff, false, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ContentProgram program(row.config);
        program.world.state().separateSpaces = !row.sharedSpaces;
        program.nameDesktops();
        program.run([&](WindowManager& wm) {
            if (row.minimapShown) {
                auto minimap = std::make_shared<MinimapController>();
                minimap->update(MinimapState{}, displayA);
                // The minimap is given a state for display A and then woken there. With the menu
                // bar off it is the only consumer in its row, so the capture can be due to nothing
                // else.
                minimap->wakeIfEnabled(displayA);
                wm.collaborators.minimap = minimap;
            }
            // An empty marker record: if it is still there after a publication that built nothing,
            // the table was not cleared on the way out.
            wm.model.spaceContent[5] = DesktopContent{};
            wm.publishDesktopContents();
            return true;
        });
        EXPECT_EQ(program.captures(), row.built ? 1u : 0u);
        if (row.built) continue;
        // The table stays as it was; the naming upkeep drops every applied
        // automatic name, and the user's and the suggestion stay.
        EXPECT_EQ(program.run([](WindowManager& wm) { return wm.model.spaceContent.count(5); }), 1u);
        EXPECT_EQ(program.names(), (std::vector<std::string>{"1", "7"}));
    }
}

// The naming upkeep with automatic naming on: naming of desktops no longer
// current is cancelled unless it was asked for; the current ones are requested.
TEST(DesktopContents, AutomaticNamingCancelsWorkOfDesktopsNoLongerCurrentUnlessAskedFor) {
    ContentProgram program("[desktops]\nauto-name = true\n");
    program.run([](WindowManager& wm) {
        // All three desktops start with the same task and signature; only 5's input is marked as
        // asked for. Desktop 1 is current, while 4 and 5 are not, so 4 and 5 differ in nothing but
        // that mark.
        for (SpaceId space : {1, 4, 5}) {
            wm.autoNamer().autoNameHarvestTasks.emplace(space, Task<>{});
            wm.autoNamer().autoNameHarvestInputs[space] = {42, 0, space == 5};
            wm.autoNamer().lastAutoNameSignature[space] = 42;
        }
        wm.publishDesktopContents();
        return true;
    });
    const auto kept = program.run([](WindowManager& wm) {
        Ids ids;
        for (const auto& entry : wm.autoNamer().autoNameHarvestTasks) ids.push_back(static_cast<WindowNumber>(entry.first));
        return ids;
    });
    // 5's was asked for and stays; 1's and 2's runs, started anew, have ended.
    EXPECT_EQ(kept, (Ids{5}));
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.autoNamer().lastAutoNameSignature.count(4); }), 0u);
    // The current desktops were asked for: their inputs are new and automatic.
    const auto inputs = program.run([](WindowManager& wm) {
        std::map<SpaceId, bool> explicitInputs;
        for (const auto& [space, input] : wm.autoNamer().autoNameHarvestInputs) explicitInputs[space] = input.explicit_;
        return explicitInputs;
    });
    // Desktop 4's input went with its cancelled work. Desktop 2 had no input before, so its entry
    // proves that a new request was made for display B's current desktop as well.
    EXPECT_EQ(inputs, (std::map<SpaceId, bool>{{1, false}, {2, false}, {5, true}}));
}

// With automatic naming off only explicit inputs that still describe their
// desktop's content survive.
TEST(DesktopContents, AutomaticNamingOffKeepsOnlyExplicitInputsThatAreStillCurrent) {
    ContentProgram program(menuBarOff);
    program.run([](WindowManager& wm) {
        SwitcherWindow notes;
        notes.windowID = 11;
        notes.title = "notes.md";
        // With no consumer the publication leaves this table alone, so the upkeep compares the
        // inputs with exactly what is put in here.
        wm.model.spaceContent[1].windows = {notes};
        const std::int64_t current = autoNameSignature(wm.model.spaceContent[1].windows, true);
        // A desktop without a record is treated as having an empty list. That is why 3, whose
        // input carries the signature of a one-window list, no longer matches, while 4 does.
        const std::int64_t ofNothing = autoNameSignature({}, true);
        wm.autoNamer().autoNameHarvestInputs = {{1, {current, 0, true}},   // kept
                                             {2, {current, 0, false}},  // not explicit
                                             {3, {current, 0, true}},   // content changed (none)
                                             {4, {ofNothing, 0, true}}};  // no content: an empty list
        for (SpaceId space : {1, 2, 3, 4}) wm.autoNamer().lastAutoNameSignature[space] = 1;
        // Desktop 9 has a signature but never had an input. Signatures stay only where an input
        // stays, so 9 goes together with 2 and 3.
        wm.autoNamer().lastAutoNameSignature[9] = 1;
        // Project and description belong to desktop 1, whose explicit input is kept, and are still
        // expected to go: they do not depend on a surviving input.
        wm.autoNamer().desktopProject[1] = {"kestrune", "com.example.editor"};
        wm.previews.desktopSummaries[1] = "Code.";
        wm.publishDesktopContents();
        return true;
    });
    const auto left = program.run([](WindowManager& wm) {
        Ids inputs, signatures;
        for (const auto& entry : wm.autoNamer().autoNameHarvestInputs) inputs.push_back(static_cast<WindowNumber>(entry.first));
        for (const auto& entry : wm.autoNamer().lastAutoNameSignature)
            signatures.push_back(static_cast<WindowNumber>(entry.first));
        return std::make_pair(inputs, signatures);
    });
    EXPECT_EQ(left.first, (Ids{1, 4}));
    EXPECT_EQ(left.second, (Ids{1, 4}));
    EXPECT_TRUE(program.run([](WindowManager& wm) {
        return wm.autoNamer().desktopProject.empty() && wm.previews.desktopSummaries.empty();
    }));
}

TEST(DesktopContents, NamingNowForgetsEarlierInputsWhateverThePublicationDoes) {
    ContentProgram program(menuBarOff);
    program.run([](WindowManager& wm) {
        // This input is explicit and matches the desktop's empty content, so the upkeep alone
        // would keep it, as it does for desktop 4 in the test before. Its absence afterwards shows
        // that autoNameNow itself forgets it, even though no contents are built.
        wm.autoNamer().autoNameHarvestInputs[1] = {autoNameSignature({}, true), 0, true};
        wm.autoNamer().lastAutoNameSignature[1] = 5;
        wm.autoNameNow();
        return true;
    });
    EXPECT_TRUE(program.run([](WindowManager& wm) {
        return wm.autoNamer().autoNameHarvestInputs.empty() && wm.autoNamer().lastAutoNameSignature.empty();
    }));
    EXPECT_EQ(program.captures(), 0u);
}

TEST(DesktopContents, DesktopsThatAreGoneLoseTheirNamingStateAndAutomaticNamesButNotTheUsers) {
    ContentProgram program("[desktops]\nauto-name = true\n");
    program.nameDesktops();
    program.run([](WindowManager& wm) {
        auto names = wm.desktopNames->names();
        // Turns 7's suggestion into an automatic name and adds a user's name for 8. Neither
        // desktop exists, so what differs between them is the source alone.
        names["7"].source = DesktopNameSource::ai;
        names["8"] = {"Kept", DesktopNameSource::user, {}};
        wm.desktopNames->setNames(std::move(names));
        // Desktop 4 exists and 7 does not. Both get the same state, so a difference afterwards
        // comes from the pruning.
        for (SpaceId space : {4, 7}) {
            wm.previews.desktopSummaries[space] = "s";
            wm.autoNamer().desktopProject[space] = {"p", ""};
            wm.autoNamer().lastAutoNameSignature[space] = 1;
            wm.autoNamer().autoNameHarvestTasks.emplace(space, Task<>{});
        }
        return true;
    });

    // A display showing only a full-screen Space may be mid-change: nothing is pruned.
    program.run([](WindowManager& wm) {
        SwitcherSnapshot partial;
        partial.monitors.resize(2);
        partial.monitors[0].desktops.emplace_back().spaceID = 1;
        SwitcherDesktop& fullScreen = partial.monitors[1].desktops.emplace_back();
        fullScreen.spaceID = 3;
        fullScreen.isFullscreen = true;
        wm.reconcileSpaceSet(partial, {{1, DesktopContent{}}});
        return true;
    });
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.autoNamer().desktopProject.count(7); }), 1u);
    EXPECT_EQ(program.names(), (std::vector<std::string>{"1", "2", "7", "8"}));
    // Holding back the pruning does not hold back the publication: the partial contents are still
    // stored and logged.
    EXPECT_TRUE(program.logged("INFO  space content: 1 spaces, counts=[1: 0]"));

    // Now both displays show an ordinary desktop and the pruning goes ahead. Only 4's project and
    // description are checked for survival, because the naming pass drops the task and signature
    // of a desktop that is neither current nor asked for.
    program.run([](WindowManager& wm) { wm.publishDesktopContents(); return true; });
    EXPECT_TRUE(program.run([](WindowManager& wm) {
        return !wm.autoNamer().desktopProject.count(7) && !wm.previews.desktopSummaries.count(7) &&
               !wm.autoNamer().lastAutoNameSignature.count(7) && !wm.autoNamer().autoNameHarvestTasks.count(7) &&
               wm.autoNamer().desktopProject.count(4) == 1 && wm.previews.desktopSummaries.count(4) == 1;
    }));
    // Desktop 2 still exists, so its automatic name stays.
    EXPECT_EQ(program.names(), (std::vector<std::string>{"1", "2", "8"}));
}

TEST(DesktopContents, AContentEntryTakesTheWindowsWidthWithinItsLimits) {
    ContentProgram program;
    auto window = program.manage(501, 11, 1, displayA);
    struct Row {
        double requested;
        std::optional<double> minMain;
        std::optional<double> maxMain;
        double width;
    };
    // The minimum is applied first, then the maximum, so with 300 requested, a minimum of 900 and
    // a maximum of 800 the result is 800. A negative request without limits gives 0.
    const Row rows[] = {
        {700, std::nullopt, std::nullopt, 700},
        {300, 400, std::nullopt, 400},
        {900, std::nullopt, 800, 800},
        {300, 900, 800, 800},
        {-50, std::nullopt, std::nullopt, 0},
    };
    for (const Row& row : rows) {
        const SwitcherWindow entry = program.run([&](WindowManager& wm) {
            window->requestedWidth = row.requested;
            window->minMain = row.minMain;
            window->maxMain = row.maxMain;
            // Only the height is taken from this rectangle. Its width of 10 lies outside every
            // expected result, so using it by mistake would fail each row.
            window->lastManagedRect = Rect(0, 0, 10, 555);
            return wm.switcherWindow(*window, std::string("given"));
        });
        EXPECT_EQ(entry.width, row.width) << row.requested;
        EXPECT_EQ(entry.height, 555);
        EXPECT_EQ(entry.title, "given");
        EXPECT_FALSE(entry.minimized || entry.isUtility || entry.snoozedUntil);
    }
}

// Descriptions of desktops not shown go once their windows are others.
TEST(DesktopContents, AnotherDesktopsDescriptionGoesWhenItsWindowsAreReplaced) {
    ContentProgram program("[desktops]\nauto-name = true\n");
    const auto windows = [](std::vector<std::pair<WindowNumber, const char*>> list) {
        DesktopContent content;
        for (const auto& [id, title] : list) {
            SwitcherWindow window;
            window.windowID = id;
            window.title = title;
            content.windows.push_back(window);
        }
        return content;
    };
    program.run([&](WindowManager& wm) {
        // Three kinds of change follow: desktop 1 gets other windows but is current, 4 keeps its
        // windows in another order with other titles, and 5 gets a new window number under the
        // same title. Only 5 loses its description, so window numbers decide, without regard to
        // order or title.
        wm.model.spaceContent = {{1, windows({{11, "a"}, {12, "b"}})}, {4, windows({{13, "c"}, {14, "d"}})},
                                 {5, windows({{15, "e"}})}};
        for (SpaceId space : {1, 4, 5}) wm.previews.desktopSummaries[space] = "Kept.";
        // Desktop 1's explicit run goes on: the naming pass leaves it alone.
        wm.autoNamer().autoNameHarvestTasks.emplace(1, Task<>{});
        wm.autoNamer().autoNameHarvestInputs[1] = {0, 0, true};
        SwitcherSnapshot snapshot;
        snapshot.monitors.resize(1);
        snapshot.monitors[0].desktops.emplace_back().spaceID = 1;
        DesktopContent current = windows({{16, "f"}});
        current.isCurrent = true;
        wm.reconcileSpaceSet(snapshot, {{1, current}, {4, windows({{14, "D"}, {13, "C"}})}, {5, windows({{17, "e"}})}});
        return true;
    });
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.previews.desktopSummaries; }),
              (std::map<SpaceId, std::string>{{1, "Kept."}, {4, "Kept."}}));
}

TEST(DesktopContents, FullHeightTilesNotYetRememberedAreSeededIntoTheStateMemory) {
    ContentProgram program;
    const auto result = program.run([](WindowManager& wm) {
        WindowStateMemory& memory = wm.stateMemory();
        // The program may have filled the memory while starting; the check for exactly two entries
        // needs it empty.
        memory.entries.clear();
        WindowStateRecord remembered;
        remembered.width = 123;
        memory.entries[33] = remembered;
        const StripLayout::Configuration layout = currentLayoutConfiguration(wm.settings());
        const DisplayInfo display = *displayInfoForUUID(wm.context().displayModel(), displayA);
        // A tile of full height fills the visible frame less the outer gap at top and bottom. The
        // heights added below test the tolerance: 1.5 short still counts as full, 2 short does
        // not.
        const double full = display.visibleFrame.size.height - 2 * layout.outerGapVertical;
        DesktopContent content;
        content.display = display;
        const auto add = [&](WindowNumber id, double height) {
            SwitcherWindow window;
            window.windowID = id;
            window.app.bundleIdentifier = "com.example.editor";
            window.width = 640;
            window.height = height;
            content.windows.push_back(window);
        };
        add(31, full - 1.5);
        add(32, full - 2);
        // Full height too, but already remembered with width 123, so seeding must not overwrite it
        // with 640.
        add(33, full);
        SwitcherSnapshot snapshot;
        wm.reconcileSpaceSet(snapshot, {{1, content}});
        return std::make_tuple(memory.entries, memory.flushPending());
    });
    const auto& [entries, flushPending] = result;
    ASSERT_EQ(entries.size(), 2u);
    const WindowStateRecord& seeded = entries.at(31);
    EXPECT_EQ(seeded.width, 640);
    EXPECT_EQ(seeded.seeded, true);
    EXPECT_EQ(seeded.bundleID, "com.example.editor");
    EXPECT_FALSE(seeded.savedWidth || seeded.isFloating || seeded.autoStretched || seeded.canvas || seeded.lane);
    EXPECT_GT(seeded.updatedAt, 1e9);
    EXPECT_EQ(entries.at(33).width, 123);
    // Seeding leaves a write of the memory outstanding, so the new record is not kept in memory
    // alone.
    EXPECT_TRUE(flushPending);
}

// The title sweep: windows the snapshot lists without an element are read on the sweep lane.
class SweepProgram : public ContentProgram {
public:
    explicit SweepProgram(const std::string& scenario = contentScenario) : ContentProgram("", scenario) {
        editor = manage(501, 12, 2, displayA);
        terminal = manage(502, 13, 1, displayA);
        run([&](WindowManager& wm) {
            // Each title names where it came from: "old" is the window's last known title, "swept"
            // is what a read of the simulated window returns, and "known" is the title listed in
            // the snapshot. The expected lists can thus tell which source won.
            editor->lastKnownTitle = "old todo";
            terminal->lastKnownTitle = "old shell";
            world.window(12).window->title = "swept todo";
            snapshot.monitors.resize(1);
            SwitcherDesktop& desktop = snapshot.monitors[0].desktops.emplace_back();
            desktop.spaceID = 1;
            // The terminal is listed with its element and a title of the snapshot's.
            SwitcherWindow known = wm.switcherWindow(*terminal, std::string("known shell"));
            // The editor is left out of the snapshot's desktop and appears only in the contents,
            // with neither element nor title. That is what makes the sweep read it, while the
            // terminal needs no read.
            desktop.windows = {known};
            SwitcherWindow unknown;
            unknown.app = editor->app;
            unknown.windowID = 12;
            contents[1].windows = {unknown, known};
            contents[1].isCurrent = true;
            return true;
        });
    }
    /// Starts a sweep under a new generation; true when it started.
    bool sweep(const std::function<void(WindowManager&)>& meanwhile = {}) {
        bool started = false;
        now([&](WindowManager& wm) {
            // The sweep is called directly here, without the scheduling that would raise the
            // generation, so the helper raises it. The callback runs in the same turn after the
            // start, so its changes are in place before the results are merged.
            ++wm.model.contentGeneration;
            started = wm.sweepOffDesktopTitles(snapshot, contents, {12, 13});
            if (meanwhile) meanwhile(wm);
        });
        world.advance(1);
        return started;
    }
    std::vector<std::string> titles() {
        return run([](WindowManager& wm) {
            std::vector<std::string> out;
            for (const SwitcherWindow& window : wm.model.spaceContent.at(1).windows) out.push_back(window.title);
            return out;
        });
    }

    SwitcherSnapshot snapshot;
    WindowManager::DesktopContents contents;
    std::shared_ptr<ManagedWindow> editor;
    std::shared_ptr<ManagedWindow> terminal;
};

TEST(TitleSweep, WindowsWithoutAnElementAreReadOnTheSweepLaneAndMergedIntoThePublication) {
    SweepProgram program;
    EXPECT_TRUE(program.sweep());
    // One token for the editor and none for the terminal. The count is cumulative, so the same
    // number after the second sweep means that sweep created none.
    EXPECT_EQ(program.count("ax.remoteTokenCreate"), 1u);
    EXPECT_EQ(program.titles(), (std::vector<std::string>{"swept todo", "known shell"}));
    EXPECT_EQ(program.editor->lastKnownTitle, "swept todo");
    EXPECT_EQ(program.terminal->lastKnownTitle, "known shell");
    EXPECT_TRUE(program.logged("INFO  space content: 1 spaces, counts=[1: 2]"));
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.titleSweep().pending.has_value(); }));

    // Every window known: nothing to read, and the publication still completes through the merge.
    program.snapshot.monitors[0].desktops[0].windows.push_back(
        program.run([&](WindowManager& wm) { return wm.switcherWindow(*program.editor, std::string("known todo")); }));
    EXPECT_TRUE(program.sweep());
    EXPECT_EQ(program.count("ax.remoteTokenCreate"), 1u);
    EXPECT_EQ(program.titles(), (std::vector<std::string>{"known todo", "known shell"}));
}

TEST(TitleSweep, OnlyTheLatestSweepOfTheLatestWorldIsMerged) {
    SweepProgram program;
    // Two in a row: the first one's results come under an older generation.
    program.now([&](WindowManager& wm) {
        ++wm.model.contentGeneration;
        wm.sweepOffDesktopTitles(program.snapshot, program.contents, {12, 13});
        ++wm.model.contentGeneration;
        wm.sweepOffDesktopTitles(program.snapshot, program.contents, {12, 13});
    });
    program.world.advance(1);
    // Both sweeps had the same snapshot and contents, so only the number of publications can show
    // that the first one's results were dropped.
    EXPECT_EQ(program.loggedCount("space content: "), 1u);

    // The window made again under the same number: its swept title is not used.
    program.run([&](WindowManager&) { return program.editor->lastKnownTitle = "old todo", true; });
    // The title is read for the element the window had at the start. With element 77 in its place
    // the result no longer belongs to the window, and the entry falls back to the last known
    // title, which was reset above because the earlier merge had overwritten it.
    EXPECT_TRUE(program.sweep([&](WindowManager&) { program.editor->element = AXElement{501, 77, 0}; }));
    EXPECT_EQ(program.titles()[0], "old todo");

    // Other visible windows, or a snapshot scroll: dropped, and published again 0.45 s later.
    const struct {
        const char* what;
        std::function<void(WindowManager&)> meanwhile;
    } rows[] = {
        {"minimised", [&](WindowManager&) { program.terminal->minimized = true; }},
        {"scroll", [](WindowManager& wm) { putActiveScene(wm, SpaceKey{displayA, 1}, 0); }},
    };
    for (const auto& row : rows) {
        // The program is shared by both rows, so each one measures from its own starting counts.
        // These sweeps use a ready-made snapshot and take none, so a further capture can only come
        // from the repeated publication.
        const std::size_t published = program.loggedCount("space content: ");
        const std::size_t captures = program.captures();
        program.now([&](WindowManager& wm) {
            ++wm.model.contentGeneration;
            wm.sweepOffDesktopTitles(program.snapshot, program.contents, {12, 13});
            row.meanwhile(wm);
        });
        // 0.4 s is long enough for the results to arrive and be dropped, but ends before the
        // repeat 0.45 s later is due.
        program.world.advance(0.4);
        EXPECT_EQ(program.loggedCount("space content: "), published) << row.what;
        program.run([&](WindowManager& wm) {
            // The state is restored before the repeat: a scroll still running would postpone it
            // again, and a terminal left minimised would carry over into the next row. The next
            // 0.1 s takes the clock past the repeat.
            wm.snapshotScroll().scenes.clear();
            program.terminal->minimized = false;
            return true;
        });
        program.world.advance(0.1);
        EXPECT_EQ(program.captures(), captures + 1) << row.what;
    }
}

TEST(TitleSweep, MinimisedWindowsAndDesktopsOutsideTheContentsAreNotSwept) {
    SweepProgram program;
    program.run([&](WindowManager&) { return program.editor->minimized = true, true; });
    // The sweep still reports that it started although it has nothing to read, because the
    // publication is completed by its merge.
    EXPECT_TRUE(program.sweep());
    EXPECT_EQ(program.count("ax.remoteTokenCreate"), 0u);
    program.run([&](WindowManager&) { return program.editor->minimized = false, true; });
    // Desktop 1 holds the editor but is no longer in the contents, and the empty desktop 4 takes
    // its place. The editor is a normal window again, so its desktop is the only reason left not
    // to read it.
    program.contents.erase(1);
    program.contents[4] = DesktopContent{};
    EXPECT_TRUE(program.sweep());
    EXPECT_EQ(program.count("ax.remoteTokenCreate"), 0u);
}

TEST(TitleSweep, WithoutTheTokenFunctionsThereIsNoSweep) {
    std::string scenario = contentScenario;
    // Replaces the scenario's last closing brace with a further section and a new brace, so the
    // symbol is reported missing while everything else stays the same.
    scenario.replace(scenario.rfind('}'), 1, R"(, "symbols": {"missing": ["_AXUIElementRemoteTokenCreate"]} })");
    SweepProgram program(scenario);
    // False means that no merge will follow: nothing is left pending and no contents are
    // published, even after the helper has moved the clock by a second.
    EXPECT_FALSE(program.sweep());
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.titleSweep().pending.has_value(); }));
    EXPECT_FALSE(program.logged("space content: "));
}

}  // namespace
}  // namespace kestrune
