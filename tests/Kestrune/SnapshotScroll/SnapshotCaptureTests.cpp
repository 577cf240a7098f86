/*
 * Follows a capture from its start, through the window images and the backdrop, to the scene it
 * stores. Faults added to the simulated host decide what the capture calls return, and advancing
 * the clock lets the work finish. An error in the shareable content or the backdrop leaves no
 * scene, while a missed window costs only its own tile's image. The counts in the log's ready line
 * tell captured, reused and missed windows apart.
 */
#include "tests/Kestrune/SnapshotScroll/SnapshotScrollFixture.hpp"

#include "Sim/Capture/LocalCapture.hpp"

#include <gtest/gtest.h>

namespace kestrune {
namespace {

// Calls startCapture directly instead of going through scheduleWarm or begin. The capture is still
// under way on return, so the caller must advance the world before looking for a scene.
void startCaptureNow(SnapshotProgram& program) {
    program.at([&](WindowManager& wm) {
        wm.snapshotScroll().startCapture(program.canvas(), program.display(), wm.context().host().processInfo().uptime());
        return true;
    });
}

TEST(SnapshotCapture, AWarmUpCapturesEveryWindowAndTheBackdropWithoutThem) {
    SnapshotProgram program;
    program.warm();
    EXPECT_TRUE(program.logged("SNAPSHOTSCROLL ready display=AAAAAAAA space=1 windows=3 captured=3 reused=0 missed=0 latency="))
        << program.lastLine("SNAPSHOTSCROLL");
    const auto scene = program.scene();
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->ids, (std::vector<WindowNumber>{11, 12, 13}));
    EXPECT_EQ(scene->scale, 2);
    EXPECT_EQ(scene->tileAt.size(), 3u);
    EXPECT_EQ(scene->scWindows.size(), 3u);
    ASSERT_TRUE(scene->tiles.at(12)->contents);
    // Tile images are in pixels, twice the width in points at scale 2. Index 1 in frames belongs
    // to window 12, the second in ids.
    EXPECT_EQ(scene->tiles.at(12)->contents->pixelWidth, static_cast<int>(std::lround(2 * scene->frames[1].size.width)));
    // The backdrop: the desktop's colour where the windows stand.
    const Image& backdrop = *scene->contentLayer->contents;
    // The visible frame of 1440 by 900 points gives 2880 by 1800 pixels at scale 2.
    ASSERT_EQ(backdrop.pixelWidth, 2880);
    ASSERT_EQ(backdrop.pixelHeight, 1800);
    // This is the first byte of pixel (300, 300), or point (150, 150), at four bytes a pixel. The
    // row step comes from bytesPerRow because rows may be longer than their pixels need.
    const std::size_t at = (static_cast<std::size_t>(300) * backdrop.bytesPerRow) + 300 * 4;
    EXPECT_EQ((*backdrop.pixels)[at], 51);
    EXPECT_EQ((*backdrop.pixels)[at + 1], 92);
    // The tiles went to the thumbnail cache too.
    EXPECT_EQ(program.at([](WindowManager& wm) { return wm.thumbnailCache().entries.size(); }), 3u);
}

TEST(SnapshotCapture, StripFramesFollowTheOuterGaps) {
    struct Row {
        const char* config;
        double x, y, height;
    };
    // The vertical gap moves a tile down by 8 and comes off the height at both ends: 900 - 2 * 8 =
    // 884. The horizontal gap only shifts x by 12, and the width stays the window's own clamped
    // width.
    for (const Row& row : {Row{"[layout]\nouter-gap-horizontal = 12\nouter-gap-vertical = 8\n", 12, 8, 884}, Row{"", 0, 0, 900}}) {
        SnapshotProgram program(std::string(snapshotConfig) + row.config);
        const auto frames = program.at([&](WindowManager& wm) {
            return wm.snapshotScroll().tileFrames(*program.canvas(), program.display());
        });
        const auto tiled = program.canvas()->tiledWindows();
        ASSERT_EQ(frames.size(), tiled.size());
        for (std::size_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(frames[i], Rect(tiled[i]->canvasX + row.x, row.y, tiled[i]->clampedRequestedWidth(), row.height))
                << row.config << i;
        }
    }
}

TEST(SnapshotCapture, ImagesAtTheSameWidthsAreReusedAndTheBackdropTakenAgain) {
    SnapshotProgram program;
    program.warm();
    // The mark comes after the warm-up, which already took the three window images. From here on
    // only the backdrop may be captured.
    const std::size_t first = program.journalSize();
    startCaptureNow(program);
    program.world.advance(1);
    EXPECT_TRUE(program.logged("windows=3 captured=0 reused=3 missed=0")) << program.lastLine("SNAPSHOTSCROLL ready");
    EXPECT_EQ(program.calls("capture.display", first).size(), 1u);
    EXPECT_EQ(program.calls("capture.window", first).size(), 0u);
}

TEST(SnapshotCapture, BlankAndMissingWindowsAreMisses) {
    SnapshotProgram program;
    program.world.setBlank(12, true);
    program.addFault(axFault("capture.window", {{"window", "13"}}, "error:-3801"));
    program.warm();
    EXPECT_TRUE(program.logged("SNAPSHOTSCROLL miss wid=12 cause=blank frac=0.0000 onscreen="))
        << program.lastLine("miss wid=12");
    EXPECT_TRUE(program.logged("PREVIEWS capture miss wid=13 single=nil"));
    EXPECT_TRUE(program.logged("SNAPSHOTSCROLL miss wid=13 cause=nil onscreen="));
    EXPECT_TRUE(program.logged("captured=1 reused=0 missed=2"));
    const auto scene = program.scene();
    ASSERT_TRUE(scene);
    // A missed window keeps its place in tiles, with no contents, but gets no entry in tileAt.
    // Code that reads tileAt must therefore allow for a window without one.
    EXPECT_FALSE(scene->tiles.at(12)->contents);
    EXPECT_FALSE(scene->tileAt.count(12));
}

TEST(SnapshotCapture, FailuresEndWithoutAScene) {
    struct Row {
        const char* name;
        const char* on;
        const char* effect;
        const char* warning;
    };
    // The text is matched as part of a line. The error rows expect the start of the error's
    // message after the colon, whereas a null result brings no error, so its row asks for the
    // fixed words alone.
    const std::vector<Row> rows{
        {"content error", "capture.shareableContent", "error:-3801", "Snapshot scroll capture unavailable: The operation"},
        {"content nil", "capture.shareableContent", "null", "Snapshot scroll capture unavailable: "},
        {"backdrop error", "capture.display", "error:-3802", "Snapshot scroll capture unavailable: The operation"},
    };
    for (const Row& row : rows) {
        // The fault is in place before the first refresh, whose layout starts the capture.
        SnapshotProgram program(snapshotConfig, 27, false);
        program.addFault(axFault(row.on, {}, row.effect));
        program.refreshNow_();
        program.world.advance(1);
        EXPECT_TRUE(program.logged(row.warning)) << row.name;
        EXPECT_FALSE(program.scene()) << row.name;
        // A failed capture has to remove its own entry too, not just leave the scene unset.
        EXPECT_TRUE(program.snapshot().captures.empty()) << row.name;
    }
}

TEST(SnapshotCapture, DuplicateOrMissingWindowsInTheContentStillBuildAScene) {
    SnapshotProgram program;
    // Window 11 is listed twice but captured once. Window 12 is absent from the content and counts
    // neither as captured nor as missed, so 2 + 0 + 0 falls one short of windows=3.
    program.addFault(axFault("capture.shareableWindow", {{"window", "11"}}, "duplicate:2"));
    program.addFault(axFault("capture.shareableWindow", {{"window", "12"}}, "drop"));
    program.warm();
    ASSERT_TRUE(program.scene());
    EXPECT_TRUE(program.logged("windows=3 captured=2 reused=0 missed=0"));
    EXPECT_FALSE(program.scene()->scWindows.count(12));
}

TEST(SnapshotCapture, AChangeDuringTheCaptureStoresNothing) {
    struct Row {
        const char* name;
        std::function<void(WindowManager&, Canvas&)> change;
    };
    const std::vector<Row> rows{
        {"window closed", [](WindowManager&, Canvas& c) { c.windows.pop_back(); }},
        {"step served", [](WindowManager& wm, Canvas&) { wm.snapshotScroll().captureEpoch += 1; }},
    };
    for (const Row& row : rows) {
        SnapshotProgram program;
        startCaptureNow(program);
        // After 0.05 s the capture is still running, so the change lands between its start and the
        // point where it would store a scene.
        program.world.advance(0.05);
        program.at([&](WindowManager& wm) {
            row.change(wm, *program.canvas());
            return true;
        });
        program.world.advance(1);
        EXPECT_FALSE(program.scene()) << row.name;
        EXPECT_FALSE(program.logged("SNAPSHOTSCROLL ready")) << row.name;
        EXPECT_TRUE(program.snapshot().captures.empty()) << row.name;
    }
}

}  // namespace
}  // namespace kestrune
