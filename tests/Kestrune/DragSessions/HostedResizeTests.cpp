/*
 * Feeds pointer travel for hosted window 11 straight into `commitHostedResize` and compares the
 * places its width is kept: the real window in the world, the tile's host record and the managed
 * window's requested width. A step made during the drag also reflows the desktop and leaves a
 * settle pending, so the checks read through `now`, before that settle is due. The travel is added
 * to a native width of 800.
 */
#include "tests/Kestrune/DragSessions/ResizeSessionFixture.hpp"

#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"

#include <gtest/gtest.h>

// The managed edge resize of a hosted tile: the extent written for a pointer
// travel, the leading edge's scroll shift, small changes that write nothing,
// and the real frame taken at the release.

namespace kestrune {
namespace {

struct HostedResizeProgram : ResizeProgram {
    using ResizeProgram::ResizeProgram;
    // The host is read afresh on each call, so the travel counts from the native width the tile
    // has now. Window 11 must be hosted, since the optional is dereferenced unchecked.
    void resize(bool leading, bool finished, double travel, std::optional<Rect> start = std::nullopt) {
        now([&](WindowManager& wm) {
            const TileHost host = *wm.model.tileHosts.host(11);
            wm.commitHostedResize(11, leading, finished, start.value_or(host.presented), std::nullopt,
                                  host.native.width(), travel);
            return true;
        });
    }
    // Read with only the work due now: a run to idleness would let the
    // settle fire and clear what the step just set.
    std::optional<TileHost> host(WindowNumber wid) {
        return now([&](WindowManager& wm) { return wm.model.tileHosts.host(wid); });
    }
    // Searches only the first desktop of the host display and gives null when the window is not
    // there; callers dereference the result directly.
    std::shared_ptr<ManagedWindow> window(WindowNumber wid) {
        return now([&](WindowManager& wm) {
            for (const auto& w : wm.model.canvases.at(SpaceKey{hostDisplay, 1})->windows)
                if (w->windowID == wid) return w;
            return std::shared_ptr<ManagedWindow>{};
        });
    }
    // Comes from the simulated world and not from the model, so it shows the size the window
    // actually took.
    Rect realFrame(WindowNumber wid) {
        return now([&](WindowManager&) { return world.window(wid).window->frame; });
    }
    /// The desktop reflowed just now (its reflow throttle is armed).
    bool reflowed() {
        return now([](WindowManager& wm) { return wm.drag.reflowThrottled.count(SpaceKey{hostDisplay, 1}) == 1; });
    }
    /// The desktop's pending settle, if any.
    WorkItem settle() {
        return now([](WindowManager& wm) {
            const auto found = wm.drag.dragSettleWork.find(SpaceKey{hostDisplay, 1});
            // An empty work item stands for no settle, so a caller can test the result as a
            // condition.
            return found == wm.drag.dragSettleWork.end() ? WorkItem{} : found->second;
        });
    }
    std::size_t sizeWrites() {
        std::size_t n = 0;
        // Qualified because the `host` function above hides the base's member of that name. Both
        // strings must occur in one entry, so writes of other attributes are not counted.
        for (const auto& entry : world.journal().entries(ProgramOnWorld::host->pid()))
            if (entry.text().find("ax.setAttribute") != std::string::npos &&
                entry.text().find("\"AXSize\"") != std::string::npos)
                ++n;
        return n;
    }
};

TEST(HostedResize, TheTrailingEdgeWritesTheTravelWithinTheMinimumAndTheUsableExtent) {
    struct Case {
        double travel;
        std::optional<double> width;  // none: the usable extent
    };
    // From 800, a travel of 100 gives 900, -700 gives 100 and is raised to the minimum of 240, and
    // 5000 gives 5800 and is cut to the visible width less both outer gaps.
    for (const Case c : {Case{100, 900}, Case{-700, 240}, Case{5000, std::nullopt}}) {
        SCOPED_TRACE(c.travel);
        HostedResizeProgram program;
        const auto config = program.run([](WindowManager& wm) { return currentLayoutConfiguration(wm.settings()); });
        const double usable = program.display().visibleFrame.width() - 2 * config.outerGapHorizontal;
        const double want = c.width.value_or(usable);
        const Rect start = program.host(11)->presented;
        program.resize(false, false, c.travel);
        EXPECT_EQ(program.realFrame(11).width(), want);
        EXPECT_EQ(program.host(11)->native.width(), want);
        EXPECT_EQ(program.host(11)->presented.origin, start.origin);
        EXPECT_TRUE(program.host(11)->resizing);
        EXPECT_EQ(program.window(11)->requestedWidth, want);
        EXPECT_EQ(program.logLines("tileHost: managed resize wid=11 leading=false native=(").size(), 1u);
        EXPECT_TRUE(program.reflowed());
    }
}

TEST(HostedResize, TheLeadingEdgeGrowsShiftsTheScrollAndKeepsTheFarEdge) {
    HostedResizeProgram program;
    const Rect start = program.host(11)->presented;
    // Taken before the step, because the step itself moves the offset.
    const auto [offset, bounds] = program.run([](WindowManager& wm) {
        auto& canvas = *wm.model.canvases.at(SpaceKey{hostDisplay, 1});
        const auto display = *displayInfoForUUID(wm.context().displayModel(), hostDisplay);
        return std::pair(canvas.scrollOffset(),
                         scrollBounds(canvas, display, std::nullopt, currentLayoutConfiguration(wm.settings())));
    });
    // At the leading edge a travel of -50 widens the tile: 800 + 50 = 850. The right edge stays
    // put and the scroll offset grows by the same 50, as far as its bounds allow.
    program.resize(true, false, -50);
    EXPECT_EQ(program.realFrame(11).width(), 850);
    EXPECT_EQ(program.host(11)->presented.maxX(), start.maxX());
    EXPECT_EQ(program.canvas()->scrollOffset(), bounds.clamp(offset + 50));
}

TEST(HostedResize, AHalfPointChangeWritesNothingYetReflowsAndRearmsTheSettle) {
    HostedResizeProgram program;
    const std::size_t writes = program.sizeWrites();
    // Kept to show that the step replaces the work item instead of leaving the earlier one to
    // fire.
    const WorkItem before = program.settle();
    const double width = program.window(11)->requestedWidth;
    program.resize(false, false, 0.5);
    EXPECT_EQ(program.sizeWrites(), writes);
    EXPECT_EQ(program.window(11)->requestedWidth, width);
    EXPECT_TRUE(program.reflowed());
    const WorkItem after = program.settle();
    EXPECT_TRUE(after && !(after == before) && !after.isCancelled()) << "the settle is armed afresh";
}

// The travel asks for 800 + 200 = 1000, but the window stops at its own maximum of 850. The width
// stored is the one it kept, and the learned minimum of 900 goes because 850 contradicts it.
TEST(HostedResize, AtTheReleaseTheSizeTheWindowKeptIsStoredAndCrossedLimitsForgotten) {
    HostedResizeProgram program(resizeScenarioWithLimit(11, R"("max": [850, 2000])"));
    program.run([](WindowManager& wm) {
        for (const auto& w : wm.model.canvases.at(SpaceKey{hostDisplay, 1})->windows)
            if (w->windowID == 11) w->minMain = 900;
        return true;
    });
    program.resize(false, true, 200);
    EXPECT_EQ(program.realFrame(11).width(), 850);
    EXPECT_EQ(program.window(11)->requestedWidth, 850);
    EXPECT_EQ(program.window(11)->minMain, std::nullopt);
    EXPECT_FALSE(program.host(11)->resizing);
    EXPECT_EQ(program.logLines("finished=true").size(), 1u);
}

}  // namespace
}  // namespace kestrune
