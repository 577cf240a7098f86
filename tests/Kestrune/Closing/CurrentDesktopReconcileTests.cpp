#include "tests/Kestrune/Closing/ClosingFixture.hpp"

#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"

#include <algorithm>

namespace kestrune {
namespace {

using Ids = std::vector<WindowNumber>;

// A close recorded at 10.0 is due until 12.0, until 12.5 when the window was
// first seen missing at 11.0, and until 14.0 when first seen missing at 13.0.
TEST(CurrentDesktopReconcile, ACloseIsDueBetweenTwoAndFourSecondsAfterItStarted) {
    const AXElement element{501, 1, 0};
    const auto window = ManagedWindow::create(RunningApp{}, element, 42, "", 700);
    struct Case {
        std::optional<double> missingSince;
        double limit;
    } cases[] = {{std::nullopt, 12.0}, {11.0, 12.5}, {13.0, 14.0}, {9.0, 12.0}, {20.0, 14.0}};
    const WindowManager::PendingCloses pending{{42, {element, 10.0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        window->missingSince = c.missingSince;
        EXPECT_EQ(WindowManager::duePendingCloses(pending, {window}, c.limit - 0.001).size(), 1u);
        EXPECT_TRUE(WindowManager::duePendingCloses(pending, {window}, c.limit).empty());
    }
    window->missingSince.reset();
    // Only the same window under the same element keeps its close.
    const auto renewed = ManagedWindow::create(RunningApp{}, AXElement{501, 7, 0}, 42, "", 700);
    EXPECT_TRUE(WindowManager::duePendingCloses(pending, {renewed}, 10.0).empty());
    EXPECT_TRUE(WindowManager::duePendingCloses(pending, {}, 10.0).empty());
}

// The application keeps the window after all: reruns every 0.1 s until the
// limit, then the close is dropped and the window stays.
TEST(CurrentDesktopReconcile, AnUnresolvedCloseRerunsUntilItsLimitAndTheWindowStays) {
    ClosingProgram program;
    const auto window = program.window(43);
    const double started = program.world.now();
    program.now([&](WindowManager& wm) {
        wm.handleWindowDestroyed(window->element);
        // Only the close path lays out here: the refresh the event asked for stays away.
        wm.refreshing.refreshWork->cancel();
        wm.refreshing.refreshWork.reset();
        wm.refreshing.refreshDeadline.reset();
    });
    EXPECT_EQ(program.closeDeadline(), started + 0.1);
    const std::size_t from = program.steps.size();
    const std::int64_t generation = program.manager->model.contentGeneration;

    auto minimap = std::make_shared<MinimapController>();
    program.now([&](WindowManager& wm) { wm.collaborators.minimap = minimap; });
    const int publishedBefore = minimap->publications;
    program.world.advance(1.95);
    EXPECT_EQ(program.pending().count(43), 1u);
    // Each unresolved run asks for the content refresh and the next run.
    const std::int64_t since = program.manager->model.contentGeneration - generation;
    EXPECT_GE(since, 19);
    EXPECT_LE(since, 21);
    program.world.advance(0.1);
    EXPECT_TRUE(program.pending().empty());
    EXPECT_FALSE(program.closeDeadline());
    EXPECT_EQ(program.stripNow(displayA), (Ids{42, 43, 44, 51}));
    // Nothing visible changed in any of those runs: published, never laid out.
    EXPECT_FALSE(program.laidOut(1, from));
    EXPECT_GT(minimap->publications, publishedBefore);
    EXPECT_EQ(minimap->shownDesktops.at(displayA), (SpaceKey{displayA, 1}));
}

TEST(CurrentDesktopReconcile, OnlyTheClosingApplicationsWindowsAreJudged) {
    ClosingProgram program;
    // The editor's window vanishes without a word; only the terminal's close is heard.
    ASSERT_TRUE(program.world.closeWindow(51));
    const std::size_t from = program.steps.size();
    program.close(42);
    EXPECT_EQ(program.stripNow(displayA), (Ids{43, 44, 51}));
    EXPECT_TRUE(program.laidOut(1, from));
    // Display B shows no closing window: it is not visited.
    EXPECT_FALSE(program.logged("reconcile: space=2 apps=1"));
    EXPECT_TRUE(program.logged("reconcile: space=1 apps=1"));
}

TEST(CurrentDesktopReconcile, WhileAWindowIsSentThePendingClosesAreDropped) {
    ClosingProgram program;
    const auto window = program.window(42);
    ASSERT_TRUE(program.world.closeWindow(42));
    const std::size_t from = program.steps.size();
    program.now([&](WindowManager& wm) {
        wm.refreshing.pendingCloses[42] = {window->element, program.world.now()};
        wm.desktops.isSendingWindow = true;
        wm.reconcileCurrentDesktop();
        wm.desktops.isSendingWindow = false;
    });
    EXPECT_TRUE(program.pending().empty());
    EXPECT_EQ(program.stripNow(displayA), (Ids{42, 43, 44, 51}));
    EXPECT_EQ(program.steps.size(), from);
}

TEST(CurrentDesktopReconcile, ClosesOnlyOnDesktopsNotShownAreDroppedWhenNoneIsShown) {
    ClosingProgram program;
    // Window 44 lives on Desktop 5, behind Desktop 1.
    for (auto& window : program.world.state().apps.front().windows)
        if (window.id == 44) window.spaces = {5};
    const auto moved = program.window(44);
    program.now([&](WindowManager& wm) {
        auto& canvases = wm.model.canvases;
        std::erase(canvases.at(SpaceKey{displayA, 1})->windows, moved);
        auto hidden = std::make_shared<Canvas>(SpaceKey{displayA, 5});
        hidden->windows.push_back(moved);
        canvases[hidden->key] = hidden;
    });
    const auto kept = program.window(43);
    const auto pendOn = [&](std::vector<std::shared_ptr<ManagedWindow>> windows) {
        program.now([&](WindowManager& wm) {
            for (const auto& window : windows) wm.refreshing.pendingCloses[window->windowID] = {window->element, program.world.now()};
            wm.refreshing.pendingCloses[999] = {AXElement{501, 99, 0}, program.world.now()};
            wm.reconcileCurrentDesktop();
        });
    };

    // With a closing window on a shown Desktop, the hidden Desktop's close waits for its limit.
    pendOn({moved, kept});
    EXPECT_EQ(program.pending().count(44), 1u);
    EXPECT_EQ(program.pending().count(999), 0u);

    // With none on a shown Desktop the table empties without any further work.
    program.world.advance(2.5);
    ASSERT_TRUE(program.pending().empty());
    const std::size_t from = program.steps.size();
    pendOn({moved});
    EXPECT_TRUE(program.pending().empty());
    EXPECT_EQ(program.steps.size(), from);
    EXPECT_FALSE(program.closeDeadline());
}

TEST(CurrentDesktopReconcile, ADesktopHeldByATabDragIsReconciledButNotLaidOut) {
    ClosingProgram program;
    auto minimap = std::make_shared<MinimapController>();
    program.now([&](WindowManager& wm) {
        wm.collaborators.minimap = minimap;
        wm.tileHosting.tabDrag = TabDragHold{terminalPid, {SpaceKey{displayA, 1}}};
    });
    const std::size_t from = program.steps.size();
    program.close(42);
    EXPECT_EQ(program.stripNow(displayA), (Ids{43, 44, 51}));
    EXPECT_FALSE(program.laidOut(1, from));
    EXPECT_FALSE(minimap->shownDesktops.count(displayA)) << "not published either";
    EXPECT_TRUE(program.manager->minimapPublication.deferredMinimapDisplays.empty());
}

// Closing the focused window recentres on the new focus; closing another only
// clamps the offset.
TEST(CurrentDesktopReconcile, TheStripRecentresOnlyWhenTheFocusedWindowClosed) {
    ClosingProgram program;
    const auto focusAt = [&](std::int64_t index, double offset) {
        std::pair<WindowNumber, Pid> focused;
        program.now([&](WindowManager& wm) {
            auto canvas = wm.model.canvases.at(SpaceKey{displayA, 1});
            canvas->focusedIndex = index;
            canvas->setScrollOffset(offset);
            focused = {canvas->focusedWindow()->windowID, canvas->focusedWindow()->pid};
        });
        // The system agrees, so a refresh's focus report keeps it.
        program.world.state().frontmost = focused.second;
        program.world.app(focused.second)->focusedWindow = focused.first;
    };
    const auto state = [&] {
        return program.read([](WindowManager& wm) {
            auto canvas = wm.model.canvases.at(SpaceKey{displayA, 1});
            return std::pair(canvas->focusedWindow()->windowID, canvas->scrollOffset());
        });
    };
    const auto onScreen = [&](WindowNumber id) {
        return program.read([id](WindowManager& wm) {
            auto canvas = wm.model.canvases.at(SpaceKey{displayA, 1});
            for (const auto& window : canvas->windows)
                if (window->windowID == id) return window->canvasX - canvas->scrollOffset();
            return -1.0;
        });
    };
    // Focus on 51, laid out: closing 42 leaves it where it stood on screen.
    focusAt(3, 0);
    program.refresh();
    const double before = onScreen(51);
    program.close(42);
    EXPECT_EQ(state().first, 51u);
    EXPECT_EQ(onScreen(51), before);

    // Focus on 43 scrolled far out of bounds: its close recentres on the neighbour.
    focusAt(0, 5000);
    program.close(43);
    const auto [focused, offset] = state();
    EXPECT_EQ(focused, 44u);
    EXPECT_LT(offset, 5000.0);
    const double expected = program.read([](WindowManager& wm) {
        auto canvas = wm.model.canvases.at(SpaceKey{displayA, 1});
        const auto current = currentLayoutConfiguration(wm.settings());
        const auto display = *displayInfoForUUID(wm.context().displayModel(), displayA);
        const auto lanes = activeLaneDisplay(*canvas, display, current);
        return StripLayout::focusOffset(lanes.strip, lanes.display, laneConfiguration(*canvas, canvas->activeLane(), current));
    });
    EXPECT_EQ(offset, expected);
}

}  // namespace
}  // namespace kestrune
