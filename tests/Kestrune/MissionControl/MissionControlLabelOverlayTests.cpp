#include "Kestrune/MissionControlLabelOverlay/MissionControlLabelOverlay.hpp"
#include "tests/Kestrune/SpaceCreator/MissionControlFixture.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace kestrune {
namespace {

struct DetectorProgram : MissionControlProgram {
    explicit DetectorProgram(int major = 27) : MissionControlProgram(major) {}
    /// Runs `fn` on the main lane without running the World to idle: the poll repeats for ever.
    template <class F>
    auto soon(F fn) {
        std::optional<decltype(fn())> result;
        host->mainQueue().async([&] { result = fn(); });
        if (!world.advanceUntil([&] { return result.has_value(); }, 60)) throw std::runtime_error("the lane did not run");
        return *result;
    }
    ~DetectorProgram() {
        soon([&] {
            overlay.reset();
            return true;
        });
    }
    /// Detection as the application asks for it with tile hosting usable.
    void start() {
        soon([&] {
            overlay = std::make_unique<MissionControlLabelOverlay>(*context);
            overlay->onMissionControlOpenChanged = [this](bool open) { reports.push_back(open); };
            overlay->detectorRequested = true;
            overlay->fastTilePolling = true;
            overlay->refreshObservation();
            return true;
        });
    }
    std::string shield() {
        return soon([&] { return MissionControlLabelOverlay::shieldDescription(*context); });
    }
    std::unique_ptr<MissionControlLabelOverlay> overlay;
    std::vector<bool> reports;
};

TEST(MissionControlDetection, ThePollReportsEachOpenAndCloseOnce) {
    DetectorProgram p;
    p.start();
    EXPECT_TRUE(p.logged("MissionControlLabelOverlay: SkyLight event 1327 re-check registered — 300 ms poll is the detector"));
    p.world.advance(1);
    EXPECT_TRUE(p.reports.empty());
    p.openMissionControl();
    // Idle (no input), the closed poll reads at most once a second.
    p.world.advance(1);
    EXPECT_EQ(p.reports, (std::vector<bool>{true}));
    EXPECT_TRUE(p.logged("MissionControlLabelOverlay: Mission Control OPENED (events so far 1)"));
    p.world.keyDown(53);
    p.world.keyUp(53);
    p.world.advance(0.6);
    EXPECT_EQ(p.reports, (std::vector<bool>{true, false}));
    EXPECT_EQ(p.overlay->generation, 2);
    EXPECT_TRUE(p.overlay->isPolling()) << "the poll stays on as the detector";
}

TEST(MissionControlDetection, Notification1327SeesTheCloseBeforeThePoll) {
    DetectorProgram p;
    p.start();
    p.openMissionControl();
    p.world.advance(1);
    ASSERT_EQ(p.reports, (std::vector<bool>{true}));
    p.world.keyDown(53);
    p.world.advance(0.001);
    EXPECT_EQ(p.reports, (std::vector<bool>{true, false}));
    EXPECT_TRUE(p.logged("MissionControlLabelOverlay: SkyLight event 1327 #2 backdrop=false"));
}

TEST(MissionControlDetection, AnOverviewAlreadyShowingIsPickedUpAndAnUnreadableListChangesNothing) {
    DetectorProgram p;
    p.openMissionControl();
    p.start();
    EXPECT_EQ(p.reports, (std::vector<bool>{true}));
    p.addFault(axFault("graphics.windowList", {}, "null"));
    p.world.keyDown(53);
    p.world.advance(1);
    EXPECT_EQ(p.reports, (std::vector<bool>{true}));
    EXPECT_TRUE(p.logged("backdrop=unreadable"));
}

TEST(MissionControlDetection, SwitchedOffWhileOpenItReportsTheCloseAndStopsPolling) {
    DetectorProgram p;
    p.start();
    p.openMissionControl();
    p.world.advance(1);
    p.soon([&] {
        p.overlay->detectorRequested = false;
        p.overlay->refreshObservation();
        return true;
    });
    EXPECT_EQ(p.reports, (std::vector<bool>{true, false}));
    EXPECT_FALSE(p.overlay->isPolling());
}

TEST(MissionControlDetection, TheShieldIsDescribedInOneLine) {
    DetectorProgram p;
    EXPECT_EQ(p.shield(), "none");
    p.openMissionControl();
    EXPECT_EQ(p.shield(), "owner=WindowManager pid=91 wid=2147483392 layer=19 name=none bounds=(0.0, 0.0, 1440.0, 900.0)");
    p.addFault(axFault("graphics.windowList", {}, "null"));
    EXPECT_EQ(p.shield(), "unreadable");
}

}  // namespace
}  // namespace kestrune
