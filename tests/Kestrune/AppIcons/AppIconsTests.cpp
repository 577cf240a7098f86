/*
 * Checks how the windows of a desktop become application icons and how those icons reach the menu
 * bar and the minimap. Tests change the model inside run, now or onLane, then publish or refresh,
 * and compare what the onMenuBarState callback received with the icons the manager keeps as
 * published. Two stores feed the icons: live canvases, keyed by display and desktop, and cached
 * content, keyed by desktop alone. A whole publish delivers even an unchanged state, while a
 * refresh of one canvas delivers only a change, so many tests count deliveries as well as read
 * them.
 */
#include "tests/Kestrune/Navigation/NavigationFixture.hpp"

#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

// The application-icon strip of a desktop (menu bar and minimap), the jump a
// click on an icon makes, and the menu bar's desktop strip.

namespace kestrune {
namespace {

// Rewrites the scenario as text: display A gets desktops 1, 4 and 5 in place of 1 and a
// full-screen Space, and the other display gets 2 and 6. The searched text must match to the
// letter; if it is not found, replace throws std::out_of_range and the test fails at once.
std::string threeAndTwoScenario() {
    std::string scenario = managerScenario;
    const std::string a = "\"desktops\": [1, { \"id\": 3, \"type\": \"fullScreen\" }]";
    scenario.replace(scenario.find(a), a.size(), "\"desktops\": [1, 4, 5]");
    const std::string b = "\"desktops\": [2]";
    scenario.replace(scenario.find(b), b.size(), "\"desktops\": [2, 6]");
    return scenario;
}

class IconProgram : public NavigationProgram {
public:
    // The callback is installed in the body, after the base has started and published has been
    // constructed, so deliveries made during the base's start are not recorded. It captures this,
    // so the object has to stay where it was built.
    explicit IconProgram(const std::string& config = "") : NavigationProgram(config) {
        run([this](WindowManager& wm) {
            wm.collaborators.onMenuBarState = [this](const std::vector<MenuBarStrip::Segment>& segments) {
                published.push_back(segments);
            };
            return true;
        });
    }
    /// A window of an application without bundle id or name on display A's canvas.
    std::shared_ptr<ManagedWindow> placeNameless(WindowNumber id) {
        return run([&](WindowManager& wm) {
            RunningApp app;
            app.pid = 700;
            auto window = ManagedWindow::create(app, AXElement{700, 90, 0}, id, "", 500);
            // Appended straight to the canvas, so the window comes last in the records, behind
            // those placed earlier.
            wm.model.canvases.at(SpaceKey{displayA, 1})->windows.push_back(window);
            return window;
        });
    }
    // Reads desktop 1 of display A. With computeInView false the records leave inView empty, which
    // means unknown and not out of view.
    std::vector<AppIconWindow> records(bool computeInView, bool includeFloats) {
        return run([&](WindowManager& wm) {
            const auto display = *displayInfoForUUID(wm.context().displayModel(), displayA);
            return wm.appIconWindows(*wm.model.canvases.at(SpaceKey{displayA, 1}), display, computeInView,
                                     includeFloats);
        });
    }
    void publish() {
        run([](WindowManager& wm) {
            wm.publishMenuBarState();
            return true;
        });
    }
    std::vector<std::vector<MenuBarStrip::Segment>> published;
};

TEST(AppIcons, RecordsNameTheApplicationAndAStackCountsAsOneColumn) {
    IconProgram program;
    program.place(13, 13, displayA);
    program.place(14, 14, displayA);
    program.placeNameless(15);
    // 12, 13 and 14 stack in one column; 11 and 15 stand alone.
    program.run([](WindowManager& wm) {
        auto& canvas = *wm.model.canvases.at(SpaceKey{displayA, 1});
        // All three ids map to the same StackID, and that alone makes them one column. The records
        // then carry 12, the stack's first window, as the column id, while 11 has none.
        for (WindowNumber id : {12u, 13u, 14u}) canvas.stackOf[id] = StackID("s");
        return true;
    });
    const auto records = program.records(false, false);
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0].appKey, "com.example.editor");
    EXPECT_EQ(records[0].appName, "Editor");
    EXPECT_EQ(records[0].columnID, std::nullopt);
    for (std::size_t i = 1; i <= 3; ++i) EXPECT_EQ(records[i].columnID, std::optional<std::uint32_t>(12)) << i;
    EXPECT_EQ(records[4].appKey, "pid:700");
    EXPECT_EQ(records[4].appName, "Window");
    EXPECT_EQ(records[4].inView, std::nullopt) << "not computed";
    // Five records make three slots: 11, the column of 12, 13 and 14, and 15. There is no focused
    // window here and grouping by application is off, so the stack is what brings the number down.
    EXPECT_EQ(AppIconSlots::build(records, std::nullopt, false, false).slots.size(), 3u);
}

TEST(AppIcons, InViewFollowsTheVisibleSpanOfTheStrip) {
    IconProgram program;
    // Start and viewport as the strip rules give them for display A.
    const auto [start, viewport] = program.run([](WindowManager& wm) {
        const auto display = *displayInfoForUUID(wm.context().displayModel(), displayA);
        const auto& canvas = *wm.model.canvases.at(SpaceKey{displayA, 1});
        const auto current = currentLayoutConfiguration(wm.settings());
        const double from = scrollBounds(canvas, display, std::nullopt, current).clamp(canvas.storedScrollOffset);
        return std::pair(from, display.visibleFrame.width() - 2 * current.outerGapHorizontal);
    });
    struct Case {
        const char* name;
        std::function<void(ManagedWindow&)> arrange;
        bool inView;
    };
    // Touching an edge is not being in view. With a start of 0 and a width of 600, canvasX -600
    // puts the right edge at exactly 0 and gives false, while -300 leaves 300 inside and gives
    // true. The last two cases sit at the start, well within the span, and are still out of view
    // because of their state.
    const Case cases[] = {
        {"ends exactly at the start", [&](ManagedWindow& w) { w.canvasX = start - w.clampedRequestedWidth(); }, false},
        {"half out at the start", [&](ManagedWindow& w) { w.canvasX = start - w.clampedRequestedWidth() / 2; }, true},
        {"begins at the end", [&](ManagedWindow& w) { w.canvasX = start + viewport; }, false},
        {"parked inside", [&](ManagedWindow& w) {
             w.canvasX = start;
             w.parked = true;
         }, false},
        {"stack child without a visible part", [&](ManagedWindow& w) {
             w.canvasX = start;
             w.stackPresentation = StackLayout::ChildPlan();
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new program for each case keeps one arrangement from leaking into the next. It has the
        // same configuration as the one measured above, so start and viewport hold for it too.
        IconProgram fresh;
        fresh.run([&](WindowManager& wm) {
            for (const auto& w : wm.model.canvases.at(SpaceKey{displayA, 1})->windows)
                if (w->windowID == 12) {
                    // Clears both states that can hide a window, so that the result depends on the
                    // case's own arrangement.
                    w->parked = false;
                    w->stackPresentation.reset();
                    c.arrange(*w);
                }
            return true;
        });
        const auto records = fresh.records(true, true);
        // Window 11 is record 0 and window 12, the one arranged, is record 1.
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[1].inView, std::optional(c.inView));
    }
}

TEST(AppIcons, FloatsJoinTheMenuBarButNeverTheMinimap) {
    IconProgram program;
    program.run([](WindowManager& wm) {
        for (const auto& w : wm.model.canvases.at(SpaceKey{displayA, 1})->windows)
            if (w->windowID == 12) w->setFloating(true);
        return true;
    });
    // Both strips are made from the same canvas in one go, so the floating window is the only
    // reason for them to differ.
    const auto [menuBar, minimap] = program.run([](WindowManager& wm) {
        const auto display = *displayInfoForUUID(wm.context().displayModel(), displayA);
        auto& canvas = *wm.model.canvases.at(SpaceKey{displayA, 1});
        MinimapState state;
        wm.minimapAppIcons(state, canvas, display, false);
        AppIconSlots menuBar;
        wm.menuBarAppIcons(displayA, 1, display, true, menuBar);
        return std::pair(menuBar, state.appIconSlots);
    });
    EXPECT_EQ(menuBar.slots.size(), 2u);
    // Floating windows follow the tiled ones, and floatStart marks the slot where they begin.
    EXPECT_TRUE(menuBar.slots.back().floatStart);
    ASSERT_TRUE(minimap);
    EXPECT_EQ(minimap->slots.size(), 1u);
    // The window must be missing from the lookup by window id too, not only from the slots.
    EXPECT_EQ(minimap->windows.count(12), 0u);
}

TEST(AppIcons, AVanishedCanvasKeepsItsIconsOneSecondThenTheCachedContentShows) {
    RecordingProgram program("", {}, threeAndTwoScenario());
    program.refresh();
    std::vector<std::vector<MenuBarStrip::Segment>> published;
    const SpaceKey other{displayA, 4};
    // Desktop 4 (not current) has a canvas with window 12; its cached content knows only window 11.
    program.run([&](WindowManager& wm) {
        wm.collaborators.onMenuBarState = [&](const auto& segments) { published.push_back(segments); };
        auto canvas = std::make_shared<Canvas>(other);
        // The new canvas shares the window object with desktop 1, which keeps it as well.
        for (const auto& w : wm.model.canvases.at(SpaceKey{displayA, 1})->windows)
            if (w->windowID == 12) canvas->windows.push_back(w);
        wm.model.canvases[other] = canvas;
        DesktopContent content;
        SwitcherWindow only;
        only.app = *wm.context().host().workspace().application(501);
        only.windowID = 11;
        only.appName = "Editor";
        content.windows = {only};
        wm.model.spaceContent[4] = content;
        wm.publishMenuBarState();
        return true;
    });
    const auto iconsOfOther = [&] {
        return program.run([&](WindowManager& wm) { return wm.appIcons.publishedMenuBarIcons.at(other); });
    };
    const AppIconSlots before = iconsOfOther();
    ASSERT_EQ(before.slots.size(), 1u);
    EXPECT_EQ(before.slots[0].representative.id, 12u);
    EXPECT_EQ(before.slots[0].representative.inView, std::nullopt) << "not the current desktop";

    // Removes the canvas and publishes in one step. The cached content is there already, so
    // without the hold the icon would change to window 11 at once.
    program.now([&](WindowManager& wm) {
        wm.model.canvases.erase(other);
        wm.publishMenuBarState();
    });
    // Counted after the publish that began the hold, so that any further delivery has to come from
    // the passing of time.
    const std::size_t publishes = published.size();
    AppIconSlots held;
    program.now([&](WindowManager& wm) { held = wm.appIcons.publishedMenuBarIcons.at(other); });
    EXPECT_EQ(held, before) << "held for a second";
    program.world.advance(0.5);
    EXPECT_EQ(published.size(), publishes);
    // 0.5 and 0.6 make 1.1 seconds, just past the hold. Nobody publishes here, so the one extra
    // delivery comes from the expiry itself.
    program.world.advance(0.6);
    EXPECT_EQ(published.size(), publishes + 1) << "the hold's expiry republished";
    AppIconSlots after;
    program.now([&](WindowManager& wm) { after = wm.appIcons.publishedMenuBarIcons.at(other); });
    ASSERT_EQ(after.slots.size(), 1u);
    EXPECT_EQ(after.slots[0].representative.id, 11u);
}

TEST(AppIcons, AJumpByIconTakesTheLiveCanvasAndAWindowEntryOnlyTheCachedContent) {
    IconProgram program;
    program.run([](WindowManager& wm) {
        // Puts the focus on window 11 first, so that a jump to 12 can be seen.
        wm.model.canvases.at(SpaceKey{displayA, 1})->focusedIndex = 0;
        wm.model.spaceContent.erase(1);
        wm.jumpToWindow(1, 12, false);
        return true;
    });
    EXPECT_EQ(program.focusedID(displayA), 11u) << "no cached content: a window entry does nothing";
    program.run([](WindowManager& wm) {
        // The last argument picks the source. The test has not put the cached content back, so
        // this jump can succeed only by finding 12 on the live canvas.
        wm.jumpToWindow(1, 12, true);
        return true;
    });
    EXPECT_EQ(program.focusedID(displayA), 12u);
}

// ---- The menu bar's desktop strip.


TEST(MenuBarState, DesktopsAreNumberedAcrossDisplaysWithIconsAndCounts) {
    RecordingProgram base("", {}, threeAndTwoScenario());
    std::vector<std::vector<MenuBarStrip::Segment>> published;
    base.refresh();
    // Marks the journal before the publish, so that the count further down leaves out the reads
    // made while starting and refreshing.
    const std::size_t from = base.journalSize();
    base.run([&](WindowManager& wm) {
        wm.collaborators.onMenuBarState = [&](const auto& segments) { published.push_back(segments); };
        // Two blank windows are enough, as only their number is checked. Desktop 5 loses its entry
        // instead, and its count must then be empty rather than 0.
        wm.model.spaceContent[4].windows.resize(2);
        wm.model.spaceContent.erase(5);
        wm.publishMenuBarState();
        return true;
    });
    EXPECT_EQ(base.count("ws.copyManagedDisplaySpaces", from), 1u) << "numbers, Desktops and full-screen Spaces";
    ASSERT_EQ(published.size(), 1u);
    const auto& segments = published.back();
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0].displayUUID, displayA);
    std::vector<std::int64_t> labels, indexes;
    for (const auto& segment : segments)
        for (const auto& desktop : segment.desktops) {
            labels.push_back(desktop.label);
            indexes.push_back(desktop.index);
        }
    // The label runs on across displays while the index starts again on each: the second display's
    // first desktop has label 4 and index 1.
    EXPECT_EQ(labels, (std::vector<std::int64_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(indexes, (std::vector<std::int64_t>{1, 2, 3, 1, 2}));
    const auto& current = segments[0].desktops[0];
    EXPECT_TRUE(current.isCurrent);
    EXPECT_EQ(current.windowCount, std::optional<std::int64_t>(2));
    ASSERT_TRUE(current.slots);
    EXPECT_EQ(current.slots->slots.size(), 2u);
    EXPECT_EQ(segments[0].desktops[1].windowCount, std::optional<std::int64_t>(2)) << "from the cached content";
    EXPECT_EQ(segments[0].desktops[2].windowCount, std::nullopt) << "no cached content";

    // The next publish reads again: a Desktop added since shows.
    base.onLane([&] { return base.world.addDesktop(1); });
    base.run([](WindowManager& wm) {
        wm.publishMenuBarState();
        return true;
    });
    ASSERT_EQ(published.size(), 2u);
    ASSERT_EQ(published.back().size(), 2u);
    EXPECT_EQ(published.back()[1].desktops.size(), 3u);
    EXPECT_EQ(published.back()[1].desktops.back().label, 6);
}

TEST(MenuBarState, TheStripsTokensShowEachDisplaysCurrentDesktop) {
    // Edits text that the helper has already edited, so the search has to match the helper's
    // replacement and not the original scenario. Two desktops on each display remain.
    std::string scenario = threeAndTwoScenario();
    const std::string three = "\"desktops\": [1, 4, 5]";
    scenario.replace(scenario.find(three), three.size(), "\"desktops\": [1, 4]");
    RecordingProgram base("", {}, scenario);
    std::vector<std::vector<MenuBarStrip::Segment>> published;
    base.refresh();
    base.run([&](WindowManager& wm) {
        wm.collaborators.onMenuBarState = [&](const auto& segments) { published.push_back(segments); };
        wm.publishMenuBarState();
        return true;
    });
    ASSERT_EQ(published.size(), 1u);
    const auto tokens = MenuBarStrip::tokens(published.back());
    ASSERT_EQ(tokens.size(), 2u);
    using Emphasis = MenuBarStrip::Emphasis;
    // The first index is the display, the second the desktop on it. The numbering runs on, so
    // display B begins at 3.
    const struct {
        std::string display, label, axLabel;
        Emphasis emphasis;
    } expected[2][2] = {
        {{displayA, "1", "Desktop 1, 2 windows, current", Emphasis::current},
         {displayA, "2", "Desktop 2, empty", Emphasis::empty}},
        {{displayB, "3", "Desktop 3, 1 window, current", Emphasis::current},
         {displayB, "4", "Desktop 4, empty", Emphasis::empty}},
    };
    for (std::size_t d = 0; d < 2; ++d) {
        ASSERT_EQ(tokens[d].size(), 2u) << d;
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(tokens[d][i].displayUUID, expected[d][i].display) << d << i;
            EXPECT_EQ(tokens[d][i].label, expected[d][i].label) << d << i;
            EXPECT_EQ(tokens[d][i].axLabel, expected[d][i].axLabel) << d << i;
            EXPECT_EQ(tokens[d][i].emphasis, expected[d][i].emphasis) << d << i;
        }
    }
    // The summary counts by place within the display: the desktop labelled 3 above is "Desktop 1
    // of 2" here. The separators are written as UTF-8 bytes, and the space after each is needed,
    // because a hex escape takes in every hex digit that follows it.
    EXPECT_EQ(MenuBarStrip::summary(published.back()),
              "Monitor 1: Desktop 1 of 2 \xE2\x80\x94 2 windows  \xC2\xB7  Monitor 2: Desktop 1 of 2 \xE2\x80\x94 1 window")
        << "the place among its own display's desktops, not its number 3";
}

TEST(MenuBarState, SettingsChooseWhatTheStripHolds) {
    struct Case {
        const char* name;
        std::string config;
        bool named;
        std::size_t segments;
        bool icons;
    };
    // With names only, a display gets a segment only if its current desktop has a name. Naming
    // desktop 1 therefore gives one segment for the two displays, and naming none gives an empty
    // strip.
    const Case cases[] = {
        {"both off", "[menu-bar]\nshow-desktops = false\nshow-desktop-name = false\n", true, 0, false},
        {"names only, unnamed", "[menu-bar]\nshow-desktops = false\n", false, 0, false},
        {"names only, named", "[menu-bar]\nshow-desktops = false\n", true, 1, false},
        {"icons off", "[app-icons]\nenabled = false\n", false, 2, false},
        {"everything", "", false, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IconProgram program(c.config);
        program.run([&](WindowManager& wm) {
            if (c.named && wm.desktopNames) wm.desktopNames->setName("Work", 1, DesktopNameSource::user);
            // Plants a hold for a desktop that exists, to see whether an empty publish leaves it
            // in place.
            wm.appIcons.appIconSources[SpaceKey{displayA, 1}] = {};
            return true;
        });
        program.publish();
        // An empty strip is delivered as well, so "both off" also counts one delivery.
        ASSERT_EQ(program.published.size(), 1u);
        const auto& segments = program.published.back();
        EXPECT_EQ(segments.size(), c.segments);
        bool anyIcons = false;
        for (const auto& segment : segments) {
            for (const auto& desktop : segment.desktops) anyIcons = anyIcons || desktop.slots.has_value();
            // The case's name selects these checks, as "both off" does further down, so renaming a
            // case would silently drop them. The unnamed case has no segments and never gets here.
            if (std::string(c.name).rfind("names only", 0) == 0) {
                EXPECT_TRUE(segment.fullscreen.empty());
                ASSERT_EQ(segment.desktops.size(), 1u);
                EXPECT_EQ(segment.desktops[0].name, std::optional<std::string>("Work"));
            }
        }
        EXPECT_EQ(anyIcons, c.icons);
        const auto [published, holds] = program.run([](WindowManager& wm) {
            return std::pair(wm.appIcons.publishedMenuBarIcons.size(), wm.appIcons.appIconSources.size());
        });
        EXPECT_EQ(published > 0, c.icons);
        if (std::string(c.name) == "both off") {
            EXPECT_EQ(holds, 1u) << "an empty publish keeps holds";
        }
    }
}

TEST(MenuBarState, AnUnshownDesktopLosesItsHoldAndEqualStatesStillPublish) {
    IconProgram program;
    program.run([](WindowManager& wm) {
        // No display shows a desktop 99. The publish has segments this time, so unlike the empty
        // one it clears holds of desktops that aren't in the strip.
        wm.appIcons.appIconSources[SpaceKey{displayA, 99}] = {};
        return true;
    });
    program.publish();
    program.publish();
    EXPECT_EQ(program.published.size(), 2u);
    EXPECT_EQ(program.published[0], program.published[1]);
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.appIcons.appIconSources.count(SpaceKey{displayA, 99}); }),
              0u);
}

TEST(MenuBarState, TheRefreshAfterAnApplyPublishesOnlyAChange) {
    IconProgram program;
    program.publish();
    const std::size_t first = program.published.size();
    // Repeats the refresh of desktop 1 alone, without the whole publish, so each call adds one
    // delivery or none.
    auto refreshA = [&] {
        program.run([](WindowManager& wm) {
            const auto display = *displayInfoForUUID(wm.context().displayModel(), displayA);
            wm.refreshMenuBarAppIcons(*wm.model.canvases.at(SpaceKey{displayA, 1}), display);
            return true;
        });
    };
    refreshA();
    EXPECT_EQ(program.published.size(), first) << "nothing changed";
    program.run([](WindowManager& wm) {
        for (const auto& w : wm.model.canvases.at(SpaceKey{displayA, 1})->windows)
            if (w->windowID == 11) w->parked = true;
        return true;
    });
    refreshA();
    ASSERT_EQ(program.published.size(), first + 1);
    // Display A, its first desktop and its first slot, which is window 11. The new state has to be
    // in what was delivered, not only in what the manager keeps.
    EXPECT_TRUE(program.published.back()[0].desktops[0].slots->slots[0].parked);
    // The refresh made its icons over those published before: a whole publish
    // of the same state makes the same strip.
    program.publish();
    ASSERT_EQ(program.published.size(), first + 2);
    EXPECT_EQ(program.published[first + 1], program.published[first]);
    // The whole publish in between must leave the refresh a current state to compare with, or this
    // call would deliver the same strip again.
    refreshA();
    EXPECT_EQ(program.published.size(), first + 2) << "nothing changed since";
}

TEST(MenuBarState, IconsRefreshedOverThoseBeforeShowWhatAWholeBuildShows) {
    IconProgram program;
    program.place(13, 13, displayA);
    program.place(14, 14, displayA);
    // Gives the first refresh icons to start from, and published an entry even if the "nothing"
    // step delivers none.
    program.publish();
    const SpaceKey key{displayA, 1};
    // The icons a build from nothing makes of the canvas now, focus as the refresh takes it.
    const auto whole = [&] {
        return program.run([&](WindowManager& wm) {
            const auto display = *displayInfoForUUID(wm.context().displayModel(), displayA);
            const Canvas& canvas = *wm.model.canvases.at(key);
            std::optional<std::uint32_t> focused;
            if (const auto window = canvas.focusedWindow()) focused = window->windowID;
            // The flow anchor takes precedence over the canvas's focused window, but only if it is
            // on this canvas; an anchor elsewhere must not take the focus away here.
            if (const auto anchor = wm.flowAnchorID();
                anchor && std::any_of(canvas.windows.begin(), canvas.windows.end(),
                                      [&](const auto& window) { return window->windowID == *anchor; }))
                focused = anchor;
            return AppIconSlots::build(wm.appIconWindows(canvas, display, true, true), focused,
                                       wm.settings().appIconsGroupByApp(), true);
        });
    };
    const auto window = [](WindowManager& wm, WindowNumber id) -> ManagedWindow& {
        for (const auto& w : wm.model.canvases.at(SpaceKey{displayA, 1})->windows)
            if (w->windowID == id) return *w;
        // A step that names a window no longer on the canvas, as 11 is after it leaves, stops the
        // test instead of changing nothing unnoticed.
        throw std::logic_error("no such window");
    };
    struct Step {
        const char* name;
        std::function<void(WindowManager&)> change;
    };
    // The steps build on one another: each refresh starts from the icons the step before left, so
    // their order matters. The canvas begins as 11, 12, 13, 14, so index 2 puts the focus on 13,
    // whose title changes two steps later, and index 3 on 14, which has just been parked.
    const Step steps[] = {
        {"nothing", [](WindowManager&) {}},
        {"the focus moves", [](WindowManager& wm) { wm.model.canvases.at(SpaceKey{displayA, 1})->focusedIndex = 2; }},
        {"a title changes", [&](WindowManager& wm) { window(wm, 12).lastKnownTitle = "notes.md"; }},
        {"the focused window's title changes", [&](WindowManager& wm) { window(wm, 13).lastKnownTitle = "draft"; }},
        {"a window parks", [&](WindowManager& wm) { window(wm, 14).parked = true; }},
        {"the focus moves to the parked window",
         [](WindowManager& wm) { wm.model.canvases.at(SpaceKey{displayA, 1})->focusedIndex = 3; }},
        {"two windows stack", [](WindowManager& wm) {
             auto& canvas = *wm.model.canvases.at(SpaceKey{displayA, 1});
             for (WindowNumber id : {12u, 13u}) canvas.stackOf[id] = StackID("s");
         }},
        {"a title within the stack changes", [&](WindowManager& wm) { window(wm, 12).lastKnownTitle = "plan.md"; }},
        {"a window leaves", [](WindowManager& wm) {
             auto& windows = wm.model.canvases.at(SpaceKey{displayA, 1})->windows;
             // Erases from the vector directly and leaves focusedIndex alone. Three windows then
             // remain, and the one that joins in the next step takes index 3.
             std::erase_if(windows, [](const auto& w) { return w->windowID == 11; });
         }},
        {"a window without a bundle joins", [&](WindowManager& wm) {
             RunningApp app;
             app.pid = 700;
             wm.model.canvases.at(SpaceKey{displayA, 1})
                 ->windows.push_back(ManagedWindow::create(app, AXElement{700, 90, 0}, 15, "", 500));
         }},
        {"its application gets a name", [](WindowManager& wm) {
             RunningApp app;
             app.pid = 700;
             app.localizedName = "Tool";
             // The loop takes a reference so that the assignment swaps the canvas's own pointer.
             // The new window keeps pid and id, leaving the application's name as the difference
             // the refresh has to notice.
             for (auto& w : wm.model.canvases.at(SpaceKey{displayA, 1})->windows)
                 if (w->windowID == 15) w = ManagedWindow::create(app, AXElement{700, 90, 0}, 15, "", 500);
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        program.run([&](WindowManager& wm) {
            step.change(wm);
            const auto display = *displayInfoForUUID(wm.context().displayModel(), displayA);
            wm.refreshMenuBarAppIcons(*wm.model.canvases.at(key), display);
            return true;
        });
        const AppIconSlots expected = whole();
        EXPECT_EQ(program.run([&](WindowManager& wm) { return wm.appIcons.publishedMenuBarIcons.at(key); }), expected);
        ASSERT_FALSE(program.published.empty());
        // A refresh without a change delivers nothing, so this may be the strip of an earlier
        // step. It must match the whole build all the same, which shows that no change was missed.
        const auto& desktops = program.published.back()[0].desktops;
        const auto current = std::find_if(desktops.begin(), desktops.end(),
                                          [](const MenuBarStrip::Desktop& desktop) { return desktop.isCurrent; });
        ASSERT_NE(current, desktops.end());
        EXPECT_EQ(current->slots, std::optional(expected)) << "as delivered";
    }
}

}  // namespace
}  // namespace kestrune
