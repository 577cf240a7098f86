/*
 * Checks how stored scenes are kept, matched and ended. Scenes come either from a warm-up or from
 * sceneFor, which stores one directly with a chosen size and capture time. Abandoning an active
 * scene keeps it stored but inactive and moves the canvas back to the native offset unless tiling
 * is paused. Discarding removes the scene and leaves the canvas where the navigation put it.
 */
#include "tests/Kestrune/SnapshotScroll/SnapshotScrollFixture.hpp"

#include <gtest/gtest.h>

namespace kestrune {
namespace {

// An image that counts `megabytes` of memory and holds no pixels.
Image imageOfMegabytes(int megabytes) {
    Image image;
    image.pixelWidth = 1024;
    image.bytesPerRow = 1024;
    // The size follows from bytesPerRow times pixelHeight: 10 megabytes give 1024 * 10240 =
    // 10485760 bytes. A test can thus go over the memory budget without allocating anything like
    // it.
    image.pixelHeight = megabytes * 1024;
    return image;
}

// Stores an inactive scene under the key, replacing one already there. It has no window images, so
// the backdrop alone makes up its size.
std::shared_ptr<SnapshotScrollController::Scene> sceneFor(SnapshotProgram& program, const SpaceKey& key,
                                                          int megabytes, double capturedAt) {
    return program.at([&](WindowManager& wm) {
        const Canvas canvas(key);
        auto scene = std::make_shared<SnapshotScrollController::Scene>(
            wm.snapshotScroll(), wm.context().host().panels(), 925, canvas, program.display(),
            imageOfMegabytes(megabytes), std::map<WindowNumber, Image>{}, std::map<WindowNumber, double>{});
        scene->capturedAt = capturedAt;
        wm.snapshotScroll().scenes[key] = scene;
        return scene;
    });
}

TEST(SnapshotScenes, EvictionKeepsEachDisplaysNewestSceneWhateverItsSize) {
    SnapshotProgram program;
    const SpaceKey big{"D1", 1}, older{"D1", 2}, otherNewest{"D2", 3}, otherOld{"D2", 4};
    // The four scenes take 900 + 10 + 20 + 5 = 935 MB against a budget of 768. The newest on each
    // display are big, at time 50, and otherNewest, at 45. Both must stay, although together they
    // still take 920 MB.
    sceneFor(program, big, 900, 50);
    sceneFor(program, older, 10, 40);
    sceneFor(program, otherNewest, 20, 45);
    sceneFor(program, otherOld, 5, 10);
    program.at([](WindowManager& wm) {
        wm.snapshotScroll().evictScenes();
        return true;
    });
    std::vector<SpaceKey> kept;
    for (const auto& [key, scene] : program.snapshot().scenes) kept.push_back(key);
    EXPECT_EQ(kept, (std::vector<SpaceKey>{big, otherNewest}));
    EXPECT_TRUE(program.logged("SNAPSHOTSCROLL evicted scene space=2 (10 MB, budget 768 MB)"));
    EXPECT_TRUE(program.logged("SNAPSHOTSCROLL evicted scene space=4 (5 MB, budget 768 MB)"));
}

TEST(SnapshotScenes, QueriesWithoutAnActiveScene) {
    SnapshotProgram program;
    const SpaceKey key{displayA, 1};
    sceneFor(program, key, 1, 1);
    const double uptime = program.at([](WindowManager& wm) { return wm.context().host().processInfo().uptime(); });
    // With nothing presented yet the answer is the whole uptime, as if the last presentation had
    // been at time zero.
    EXPECT_EQ(program.snapshot().secondsSinceLastPresentation(), uptime);
    EXPECT_TRUE(program.snapshot().nativeFocusIDs().empty());
    EXPECT_FALSE(program.snapshot().isActive());
    // The false result says that the raise was not put off. None may be queued here, since there
    // is no active scene for it to wait on.
    EXPECT_FALSE(program.at([&](WindowManager& wm) { return wm.snapshotScroll().deferRaise(12, key); }));
    EXPECT_TRUE(program.snapshot().pendingRaise.empty());
}

TEST(SnapshotScenes, AReportOfTheFocusTheScrollBeganWithLeavesTheScroll) {
    SnapshotProgram program;
    program.warm();
    ASSERT_TRUE(program.navigate(700, 1));
    ASSERT_TRUE(program.scene()->active);
    // The step moved only the canvas's focus index. The application still has the window focused
    // that the scroll began with, so the focus report below names that old window and must not
    // pull the canvas back to it.
    const WindowNumber began = *program.scene()->nativeFocus;
    ASSERT_EQ(program.world.state().apps.front().focusedWindow, std::optional<WindowNumber>(began));
    program.at([](WindowManager& wm) {
        wm.handleFocusChanged(true);
        return true;
    });
    EXPECT_EQ(program.canvas()->scrollOffset(), 700);
    EXPECT_EQ(program.canvas()->focusedIndex, 1);
    EXPECT_TRUE(program.scene()->active);
}

TEST(SnapshotScenes, AScenePanelCoversTheVisibleFrame) {
    SnapshotProgram program;
    program.warm();
    const auto scene = program.scene();
    ASSERT_TRUE(scene);
    const WindowNumber number =
        program.at([&](WindowManager& wm) { return wm.context().host().panels().windowNumber(scene->panel); });
    const auto* panel = program.world.panel(number);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->window.layer, 2);
    EXPECT_EQ(panel->collection, 72u);
    EXPECT_TRUE(panel->nonActivating);
    // Bottom-left: the visible frame under the menu bar.
    EXPECT_EQ(program.at([&](WindowManager& wm) { return wm.context().host().panels().frame(scene->panel); }),
              Rect(0, 0, 1440, 900));
    // A warm-up only prepares the panel. It comes on screen when a served step makes the scene
    // active.
    EXPECT_FALSE(scene->panelVisible());
    EXPECT_EQ(scene->contentLayer->frame, Rect(0, 0, 1440, 900));
    EXPECT_EQ(scene->tiles.size(), 3u);
}

TEST(SnapshotScenes, StaleByOrderWidthMembershipOrViewportButNotByOffset) {
    struct Row {
        const char* name;
        std::function<void(Canvas&, DisplayInfo&)> change;
        bool matches;
    };
    // The offset only decides where the strip is placed, so a scene stays usable when it changes.
    // The other rows alter the tiles or the viewport that the scene was built for.
    const std::vector<Row> rows{
        {"offset", [](Canvas& c, DisplayInfo&) { c.setScrollOffset(c.scrollOffset() + 300); }, true},
        {"order", [](Canvas& c, DisplayInfo&) { std::swap(c.windows[0], c.windows[1]); }, false},
        {"width", [](Canvas& c, DisplayInfo&) { c.windows[1]->requestedWidth += 40; }, false},
        {"membership", [](Canvas& c, DisplayInfo&) { c.windows.pop_back(); }, false},
        {"viewport", [](Canvas&, DisplayInfo& d) { d.visibleFrame.size.height -= 70; }, false},
    };
    for (const Row& row : rows) {
        SnapshotProgram program;
        program.warm();
        ASSERT_TRUE(program.scene()) << row.name;
        EXPECT_EQ(program.at([&](WindowManager&) {
            auto canvas = program.canvas();
            DisplayInfo display = program.display();
            row.change(*canvas, display);
            return program.scene()->matches(*canvas, display);
        }), row.matches) << row.name;
    }
}

TEST(SnapshotScenes, AbandoningPutsTheCanvasBackWhereTheWindowsStand) {
    struct Row {
        const char* name;
        bool paused;
        bool closeNativeFocus;
        // Empty stands for the native offset, which is known only once the scene exists.
        std::optional<double> offset;
        std::int64_t focus;
    };
    // Each row first navigates to offset 900 and index 2, so those values mean that the canvas was
    // left alone. Index 0 means that focus went back to window 11, where the scroll began.
    const std::vector<Row> rows{
        {"restores", false, false, std::nullopt, 0},
        {"focus window closed", false, true, std::nullopt, 2},
        {"tiling paused", true, false, 900, 2},
    };
    for (const Row& row : rows) {
        SnapshotProgram program;
        program.warm();
        // Where the real windows stand: the strip as the refresh laid it out.
        const double native = program.scene()->nativeOffset;
        EXPECT_EQ(native, program.canvas()->scrollOffset()) << row.name;
        ASSERT_TRUE(program.navigate(900, 2)) << row.name;
        program.at([&](WindowManager& wm) {
            // A raise is queued first so that the check for an empty pendingRaise has something to
            // prove.
            wm.snapshotScroll().deferRaise(13, program.canvas()->key);
            if (row.closeNativeFocus) std::erase_if(program.canvas()->windows, [](auto& w) { return w->windowID == 11; });
            wm.tileHosting.tilingPaused = row.paused;
            wm.snapshotScroll().abandonActiveScenes();
            return true;
        });
        EXPECT_EQ(program.canvas()->scrollOffset(), row.offset.value_or(native)) << row.name;
        // A closed focus window restores the offset only: the navigation's index stays.
        EXPECT_EQ(program.canvas()->focusedIndex, row.focus) << row.name;
        EXPECT_FALSE(program.scene()->active) << row.name;
        EXPECT_TRUE(program.snapshot().pendingRaise.empty()) << row.name;
        // The strip returns to the native offset in all rows, even with tiling paused, where the
        // canvas itself stays at 900.
        EXPECT_EQ(program.scene()->strip->translationX, -program.scene()->nativeOffset) << row.name;
    }
}

TEST(SnapshotScenes, DiscardingKeepsTheCanvasAtItsNewOffset) {
    SnapshotProgram program;
    program.warm();
    ASSERT_TRUE(program.navigate(900, 2));
    program.at([&](WindowManager& wm) {
        // The preview state of one window is dropped, yet the whole scene goes with it and not
        // just that window's tile.
        wm.discardWindowPreviewState(*program.canvas()->windows[1]);
        return true;
    });
    EXPECT_FALSE(program.scene());
    EXPECT_EQ(program.canvas()->scrollOffset(), 900);
    EXPECT_FALSE(program.snapshot().isActive());
}

}  // namespace
}  // namespace kestrune
