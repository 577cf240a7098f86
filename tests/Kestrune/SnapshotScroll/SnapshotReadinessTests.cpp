/*
 * Checks which reason unreadyReason gives when a canvas can't be scrolled as a snapshot, and that
 * it gives none when it can. Some rows break two rules at once to pin down which is reported
 * first. Each row gets a program of its own, so its changes never reach the next.
 */
#include "tests/Kestrune/SnapshotScroll/SnapshotScrollFixture.hpp"

#include <gtest/gtest.h>

namespace kestrune {
namespace {

// One state and the answer expected for it, where an empty reason means ready. The two flags are
// applied to the simulated world first. Then change runs on the lane, right before the check, and
// may alter the manager, the canvas and a copy of the display.
struct ReadinessRow {
    const char* name;
    int major;
    std::string config;
    std::function<void(SnapshotProgram&, WindowManager&, Canvas&, DisplayInfo&)> change;
    std::optional<std::string> reason;
    bool buttonDown = false;
    bool otherDesktop = false;
};

TEST(SnapshotReadiness, TheFirstReasonThatAppliesInOrder) {
    using P = SnapshotProgram;
    const auto floating = [](Canvas& c, std::set<WindowNumber> ids) {
        for (auto& w : c.windows)
            if (ids.count(w->windowID)) w->setFloating(true);
    };
    // The mark on a host counts only while a mouse button is down. The last two resizing rows set
    // the same mark and differ in the button alone.
    const auto resizingHost = [](WindowManager& wm) {
        TileHost host;
        host.resizing = true;
        wm.model.tileHosts[77] = host;
    };
    const std::vector<ReadinessRow> rows{
        {"ready", 27, snapshotConfig, [](P&, WindowManager&, Canvas&, DisplayInfo&) {}, std::nullopt},
        {"os", 26, snapshotConfig, [](P&, WindowManager&, Canvas&, DisplayInfo&) {}, "os"},
        {"disabled", 27, snapshotConfig,
         [](P&, WindowManager& wm, Canvas&, DisplayInfo&) { wm.context().benchSwitches().set(BenchSwitch::captures, false); },
         "disabled"},
        {"previews", 27, "", [](P&, WindowManager&, Canvas&, DisplayInfo&) {}, "previews"},
        {"overview", 27, snapshotConfig,
         [](P&, WindowManager& wm, Canvas&, DisplayInfo&) { wm.tileHosting.tileOverviewHeld = true; }, "overview"},
        {"sending", 27, snapshotConfig,
         [](P&, WindowManager& wm, Canvas&, DisplayInfo&) { wm.desktops.isSendingWindow = true; }, "sending"},
        {"portrait before the canvas", 27, snapshotConfig,
         [&](P&, WindowManager&, Canvas& c, DisplayInfo& d) {
             // Floating 12 and 13 leaves one tiled window, which by itself gives "single", as a
             // later row shows. The vertical axis has to win over it.
             d.mainAxis = Axis{Axis::vertical};
             floating(c, {12, 13});
         },
         "portrait"},
        {"one lane is not lanes", 27, snapshotConfig,
         [](P&, WindowManager&, Canvas& c, DisplayInfo&) {
             c.lanesEnabled = true;
             c.laneOrder = {LaneID::defaultLane()};
         },
         std::nullopt},
        {"single before floats", 27, snapshotConfig, [&](P&, WindowManager&, Canvas& c, DisplayInfo&) { floating(c, {12, 13}); },
         "single"},
        {"floats", 27, snapshotConfig, [&](P&, WindowManager&, Canvas& c, DisplayInfo&) { floating(c, {13}); }, "floats"},
        {"resizing with a button down", 27, snapshotConfig,
         [&](P&, WindowManager& wm, Canvas&, DisplayInfo&) { resizingHost(wm); }, "resizing", true},
        {"resizing with the buttons up", 27, snapshotConfig,
         [&](P&, WindowManager& wm, Canvas&, DisplayInfo&) { resizingHost(wm); }, std::nullopt},
        {"space", 27, snapshotConfig, [](P&, WindowManager&, Canvas&, DisplayInfo&) {}, "space", false, true},
    };
    for (const ReadinessRow& row : rows) {
        SnapshotProgram program(row.config, row.major);
        // Taken before the desktop switch, so the "space" row asks about Desktop 1's canvas while
        // Desktop 2 is showing.
        const auto desktop1 = program.canvas();
        if (row.buttonDown) program.world.state().mouseButtons = 1;
        if (row.otherDesktop) program.world.switchDesktop(2);
        const auto reason = program.at([&](WindowManager& wm) {
            auto canvas = desktop1;
            DisplayInfo display = program.display();
            row.change(program, wm, *canvas, display);
            return wm.snapshotScroll().unreadyReason(*canvas, display, wm);
        });
        EXPECT_EQ(reason, row.reason) << row.name;
    }
}

}  // namespace
}  // namespace kestrune
