#include "tests/Kestrune/Reconcile/ReconcileFixture.hpp"
#include "tests/Kestrune/SnapshotScroll/ActiveSceneFixture.hpp"

#include "Kestrune/DesktopNaming/AutoNameSignature.hpp"
#include "Kestrune/Minimap/MinimapController.hpp"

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

constexpr const char* menuBarOff = "[menu-bar]\nshow-desktops = false\nshow-desktop-name = false\n";

class ContentProgram : public RecordingProgram {
public:
    explicit ContentProgram(const std::string& config = "") : RecordingProgram(config, {}, contentScenario) {}

    std::size_t captures() const { return loggedCount("switcher snapshot: "); }
    /// A managed window of `pid` on the current canvas of `display`.
    std::shared_ptr<ManagedWindow> manage(Pid pid, WindowNumber id, std::uint64_t element, const char* display,
                                          bool floating = false) {
        return run([&](WindowManager& wm) {
            auto app = host->workspace().application(pid);
            auto window = ManagedWindow::create(*app, AXElement{pid, element, 0}, id, "", 700);
            window->setFloating(floating);
            wm.currentCanvas(*displayInfoForUUID(context->displayModel(), display))->first->windows.push_back(window);
            return window;
        });
    }
    Ids contentOf(SpaceId space) {
        return run([&](WindowManager& wm) {
            Ids ids;
            for (const auto& window : wm.model.spaceContent.at(space).windows) ids.push_back(window.windowID);
            return ids;
        });
    }
    void nameDesktops() {
        run([](WindowManager& wm) {
            wm.desktopNames->setNames({{"1", {"Mine", DesktopNameSource::user, {}}},
                                       {"2", {"Writing", DesktopNameSource::ai, {}}},
                                       {"7", {"Gone", DesktopNameSource::suggestion, {}}}});
            return true;
        });
    }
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
    program.manage(501, 11, 1, displayA, true);
    program.manage(501, 99, 9, displayA);
    program.run([](WindowManager& wm) {
        wm.publishDesktopContents();
        return true;
    });

    EXPECT_EQ(program.captures(), 1u);
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.model.spaceContent.size(); }), 4u);
    EXPECT_EQ(program.contentOf(1), (Ids{12, 11, 13}));
    EXPECT_EQ(program.contentOf(2), (Ids{21}));
    const DesktopContent first = program.run([](WindowManager& wm) { return wm.model.spaceContent.at(1); });
    EXPECT_TRUE(first.isCurrent);
    EXPECT_EQ(first.display.uuid, displayA);
    EXPECT_EQ(first.monitorIndex, 1);
    EXPECT_EQ(first.desktopIndex, 1);
    // A managed entry is rebuilt from the window: its title read now, its width requested.
    EXPECT_EQ(first.windows[0].title, "todo.md");
    EXPECT_EQ(first.windows[0].appName, "Editor");
    EXPECT_EQ(first.windows[0].width, 700);
    EXPECT_EQ(first.windows[0].height, 0);
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.model.spaceContent.at(2).monitorIndex; }), 2);

    // Safari's window sits on the full-screen Space, which has no record, yet it was seen.
    const auto sweep = program.stepsStarting("sweepOffDesktopTitles ");
    ASSERT_EQ(sweep.size(), 1u);
    EXPECT_EQ(sweep[0].text, "sweepOffDesktopTitles spaces=4 seen=11,12,13,21,41");
    EXPECT_TRUE(program.logged("INFO  space content: 4 spaces, counts=[1: 3, 2: 1, 4: 0, 5: 0]")) << program.lastLine("space content");
    EXPECT_FALSE(program.stepsStarting("publishMenuBarState").empty());
}

TEST(DesktopContents, TheRequestThatComesLastWins) {
    ContentProgram program;
    const double t0 = program.world.now();
    program.now([](WindowManager& wm) { wm.scheduleContentRefresh(0.45); });
    program.world.advance(0.1);
    program.now([](WindowManager& wm) { wm.scheduleContentRefresh(0.45); });
    EXPECT_EQ(program.manager->model.contentGeneration, 2);
    program.world.advance(0.44);
    EXPECT_EQ(program.captures(), 0u);
    program.world.advance(0.02);
    EXPECT_EQ(program.captures(), 1u);
    EXPECT_NEAR(program.world.now() - t0, 0.56, 1e-9);
    program.world.advance(2);
    EXPECT_EQ(program.captures(), 1u);
}

TEST(DesktopContents, QuietTimeAndSnapshotScrollsPostponeThePublicationWithoutLimit) {
    ContentProgram program;
    // Quiet time: rechecked every 0.5 s until it has passed.
    const double t0 = program.world.now();
    program.now([&](WindowManager& wm) {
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
    program.world.advance(30);
    EXPECT_EQ(program.captures(), 1u);
    program.now([](WindowManager& wm) { wm.snapshotScroll().scenes.clear(); });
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
                minimap->wakeIfEnabled(displayA);
                wm.collaborators.minimap = minimap;
            }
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
        for (SpaceId space : {1, 4, 5}) {
            wm.previews.autoNameHarvestTasks.emplace(space, Task<>{});
            wm.previews.autoNameHarvestInputs[space] = {42, 0, space == 5};
            wm.previews.lastAutoNameSignature[space] = 42;
        }
        wm.publishDesktopContents();
        return true;
    });
    const auto kept = program.run([](WindowManager& wm) {
        Ids ids;
        for (const auto& entry : wm.previews.autoNameHarvestTasks) ids.push_back(static_cast<WindowNumber>(entry.first));
        return ids;
    });
    EXPECT_EQ(kept, (Ids{1, 5}));
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.previews.lastAutoNameSignature.count(4); }), 0u);
    std::vector<std::string> requested;
    for (const Step& step : program.stepsStarting("requestAutoName ")) requested.push_back(step.text);
    EXPECT_EQ(requested, (std::vector<std::string>{"requestAutoName 1 false", "requestAutoName 2 false"}));
}

// With automatic naming off only explicit inputs that still describe their
// desktop's content survive.
TEST(DesktopContents, AutomaticNamingOffKeepsOnlyExplicitInputsThatAreStillCurrent) {
    ContentProgram program(menuBarOff);
    program.run([](WindowManager& wm) {
        SwitcherWindow notes;
        notes.windowID = 11;
        notes.title = "notes.md";
        wm.model.spaceContent[1].windows = {notes};
        const std::int64_t current = autoNameSignature(wm.model.spaceContent[1].windows, true);
        const std::int64_t ofNothing = autoNameSignature({}, true);
        wm.previews.autoNameHarvestInputs = {{1, {current, 0, true}},   // kept
                                             {2, {current, 0, false}},  // not explicit
                                             {3, {current, 0, true}},   // content changed (none)
                                             {4, {ofNothing, 0, true}}};  // no content: an empty list
        for (SpaceId space : {1, 2, 3, 4}) wm.previews.lastAutoNameSignature[space] = 1;
        wm.previews.lastAutoNameSignature[9] = 1;
        wm.previews.desktopProject[1] = "kestrune";
        wm.previews.desktopSummaries[1] = "Code.";
        wm.publishDesktopContents();
        return true;
    });
    const auto left = program.run([](WindowManager& wm) {
        Ids inputs, signatures;
        for (const auto& entry : wm.previews.autoNameHarvestInputs) inputs.push_back(static_cast<WindowNumber>(entry.first));
        for (const auto& entry : wm.previews.lastAutoNameSignature)
            signatures.push_back(static_cast<WindowNumber>(entry.first));
        return std::make_pair(inputs, signatures);
    });
    EXPECT_EQ(left.first, (Ids{1, 4}));
    EXPECT_EQ(left.second, (Ids{1, 4}));
    EXPECT_TRUE(program.run([](WindowManager& wm) {
        return wm.previews.desktopProject.empty() && wm.previews.desktopSummaries.empty();
    }));
}

TEST(DesktopContents, NamingNowForgetsEarlierInputsWhateverThePublicationDoes) {
    ContentProgram program(menuBarOff);
    program.run([](WindowManager& wm) {
        wm.previews.autoNameHarvestInputs[1] = {autoNameSignature({}, true), 0, true};
        wm.previews.lastAutoNameSignature[1] = 5;
        wm.autoNameNow();
        return true;
    });
    EXPECT_TRUE(program.run([](WindowManager& wm) {
        return wm.previews.autoNameHarvestInputs.empty() && wm.previews.lastAutoNameSignature.empty();
    }));
    EXPECT_EQ(program.captures(), 0u);
}

TEST(DesktopContents, DesktopsThatAreGoneLoseTheirNamingStateAndAutomaticNamesButNotTheUsers) {
    ContentProgram program("[desktops]\nauto-name = true\n");
    program.nameDesktops();
    program.run([](WindowManager& wm) {
        auto names = wm.desktopNames->names();
        names["7"].source = DesktopNameSource::ai;
        names["8"] = {"Kept", DesktopNameSource::user, {}};
        wm.desktopNames->setNames(std::move(names));
        for (SpaceId space : {1, 7}) {
            wm.previews.desktopSummaries[space] = "s";
            wm.previews.desktopProject[space] = "p";
            wm.previews.lastAutoNameSignature[space] = 1;
            wm.previews.autoNameHarvestTasks.emplace(space, Task<>{});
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
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.previews.desktopProject.count(7); }), 1u);
    EXPECT_EQ(program.names(), (std::vector<std::string>{"1", "2", "7", "8"}));
    EXPECT_TRUE(program.logged("INFO  space content: 1 spaces, counts=[1: 0]"));

    program.run([](WindowManager& wm) { wm.publishDesktopContents(); return true; });
    EXPECT_TRUE(program.run([](WindowManager& wm) {
        return !wm.previews.desktopProject.count(7) && !wm.previews.desktopSummaries.count(7) &&
               !wm.previews.lastAutoNameSignature.count(7) && !wm.previews.autoNameHarvestTasks.count(7) &&
               wm.previews.desktopProject.count(1) == 1;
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
            window->lastManagedRect = Rect(0, 0, 10, 555);
            return wm.switcherWindow(*window, std::string("given"));
        });
        EXPECT_EQ(entry.width, row.width) << row.requested;
        EXPECT_EQ(entry.height, 555);
        EXPECT_EQ(entry.title, "given");
        EXPECT_FALSE(entry.minimized || entry.isUtility || entry.snoozedUntil);
    }
}

}  // namespace
}  // namespace kestrune
