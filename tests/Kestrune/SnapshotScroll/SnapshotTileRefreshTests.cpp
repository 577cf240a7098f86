/*
 * Checks how thumbnails are scaled when stored and how the tiles of a scene are captured again,
 * either because they are old and near the offset or because their window lost the focus. The
 * refresh tests backdate the tile times, start a pass and then advance the World's clock, since
 * the captures finish only as time moves. The outcome is read from the tile times, from whether a
 * pass is running, and from the log line that gives the tiles taken out of those wanted.
 */
#include "tests/Kestrune/SnapshotScroll/SnapshotScrollFixture.hpp"

#include <gtest/gtest.h>

namespace kestrune {
namespace {

Image solidImage(int width, int height) {
    // The cast comes first so that the whole product, four bytes per pixel, is computed in size_t
    // and not in int.
    return Image::rgba(width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, 200));
}

TEST(SnapshotTileRefresh, ThumbnailsAreScaledToThePreviewSize) {
    struct Row {
        const char* size;
        int imageWidth;
        int stored;
    };
    // A wide image is reduced to the width of its size, but a narrow one is not enlarged: 400
    // stays 400 under "small", whose limit is 420.
    for (const Row& row : {Row{"small", 1600, 420}, Row{"small", 400, 400}, Row{"huge", 1600, 860}, Row{"xl", 1600, 1000}}) {
        // Appended in place: a chain of `+` from a literal trips a false bounds warning at -O2.
        std::string config(snapshotConfig);
        config.append("size = \"").append(row.size).append("\"\n");
        SnapshotProgram program(config);
        program.at([&](WindowManager& wm) {
            Task<> store = wm.snapshotScroll().storeThumbnail(solidImage(row.imageWidth, 100), 42);
            // The task is only started here; the advance below gives the queue the time to finish
            // it.
            store.start(wm.context().host().mainQueue());
            return true;
        });
        program.world.advance(0.1);
        const auto width = program.at([](WindowManager& wm) {
            const auto& entries = wm.thumbnailCache().entries;
            // A missing entry gives -1, which matches no row, instead of an exception from at().
            return entries.count(42) ? entries.at(42).image.pixelWidth : -1;
        });
        EXPECT_EQ(width, row.stored) << row.size << " " << row.imageWidth;
    }
}

// A ready scene, settled at the start of the strip, with every tile's time set `age` seconds back.
std::shared_ptr<SnapshotScrollController::Scene> agedScene(SnapshotProgram& program, double age) {
    program.warm();
    auto scene = program.scene();
    // Tile times are on the uptime clock, so the age is taken off that: at uptime 20 an age of 16
    // gives 4.
    const double now = program.at([](WindowManager& wm) { return wm.context().host().processInfo().uptime(); });
    for (auto& [wid, at] : scene->tileAt) at = now - age;
    return scene;
}

void refreshTiles(SnapshotProgram& program, const std::shared_ptr<SnapshotScrollController::Scene>& scene) {
    program.at([&](WindowManager& wm) {
        wm.snapshotScroll().refreshVisibleTiles(scene);
        return true;
    });
}

TEST(SnapshotTileRefresh, StaleTilesNearTheOffsetAreTakenAgainWhileTheUserIsIdle) {
    SnapshotProgram program;
    auto scene = agedScene(program, 16);
    // A copy, because the refresh overwrites the times in the scene's own map.
    const auto before = scene->tileAt;
    refreshTiles(program, scene);
    program.world.advance(10);
    EXPECT_TRUE(program.logged("SNAPSHOTSCROLL refreshed 3/3 tiles in")) << program.lastLine("refreshed");
    for (const auto& [wid, at] : scene->tileAt) EXPECT_GT(at, before.at(wid)) << wid;
}

TEST(SnapshotTileRefresh, FreshTilesAndFarTilesAreLeftAlone) {
    SnapshotProgram program;
    // Ten seconds is still fresh, while the 16 used in the other tests is stale.
    auto scene = agedScene(program, 10);
    refreshTiles(program, scene);
    EXPECT_FALSE(scene->refreshing.isRunning());
    // Far away: everything ends before one viewport width left of the offset.
    for (auto& [wid, at] : scene->tileAt) at -= 10;
    scene->offset = 10000;
    refreshTiles(program, scene);
    EXPECT_FALSE(scene->refreshing.isRunning());
    // All tiles are 20 s old by now, so only distance decides. At 1439 past the last right edge
    // that tile is still within one viewport width, and a pass starts.
    scene->offset = scene->frames.back().maxX() + 1439;
    refreshTiles(program, scene);
    EXPECT_TRUE(scene->refreshing.isRunning());
}

TEST(SnapshotTileRefresh, InputAfterTheFirstTileEndsTheRefresh) {
    SnapshotProgram program;
    auto scene = agedScene(program, 16);
    const double old = scene->tileAt.at(11);
    refreshTiles(program, scene);
    // Small steps stop the clock soon after the first tile is taken, before the second is done.
    // The bound of 2000 steps, 20 s, ends the loop if no capture comes.
    for (int i = 0; i < 2000 && scene->tileAt.at(11) == old; ++i) program.world.advance(0.01);
    ASSERT_NE(scene->tileAt.at(11), old);
    program.world.state().keyboard.lastKeyDownAt = program.world.now();
    program.world.advance(5);
    EXPECT_TRUE(program.logged("SNAPSHOTSCROLL refreshed 1/3 tiles in")) << program.lastLine("refreshed");
}

TEST(SnapshotTileRefresh, ABlankCaptureChangesNothing) {
    SnapshotProgram program;
    auto scene = agedScene(program, 16);
    const auto before = scene->tileAt;
    const Image tile = *scene->tiles.at(11)->contents;
    program.world.setBlank(11, true);
    refreshTiles(program, scene);
    program.world.advance(10);
    // The old time stays along with the old picture, so the tile still counts as stale. The other
    // two tiles are taken all the same.
    EXPECT_EQ(scene->tileAt.at(11), before.at(11));
    EXPECT_EQ(*scene->tiles.at(11)->contents, tile);
    EXPECT_TRUE(program.logged("SNAPSHOTSCROLL refreshed 2/3 tiles in"));
}

TEST(SnapshotTileRefresh, DeparturesAreTakenNewestFirst) {
    SnapshotProgram program;
    program.warm();
    program.at([&](WindowManager& wm) {
        const SpaceKey key = program.canvas()->key;
        wm.snapshotScroll().noteDeparture(key, 11);
        wm.snapshotScroll().noteDeparture(key, 12);
        wm.snapshotScroll().noteDeparture(key, 11);
        return true;
    });
    // Noting 11 again moves it to the end instead of adding a second entry. The list is worked
    // from the back, so 11 is captured before 12.
    EXPECT_EQ(program.scene()->departed, (std::vector<WindowNumber>{12, 11}));
    program.world.advance(2);
    // Cuts each departure line down to its "wid=" word, up to the next space or line end, and
    // joins them in log order, so one comparison covers both order and count.
    const std::string log = [&] {
        std::string all;
        for (const auto& line : program.context->logger().tailSnapshot())
            if (line.find("reason=departure") != std::string::npos) all += line.substr(line.find("wid="), line.find_first_of(" \n", line.find("wid=")) - line.find("wid=")) + ";";
        return all;
    }();
    EXPECT_EQ(log, "wid=11;wid=12;");
}

}  // namespace
}  // namespace kestrune
