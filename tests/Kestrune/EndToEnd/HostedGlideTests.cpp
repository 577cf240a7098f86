#include "tests/Kestrune/EndToEnd/EndToEndFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Minimap/MinimapController.hpp"
#include "Kestrune/Motion/DesktopTransition.hpp"
#include "Kestrune/Motion/HostGlide.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

// The typical event on a hosted strip that glides: a hot key moves focus one
// column to the right and the hosts' containers carry the strip there frame
// by frame on the display's parked glide driver, on the virtual clock.

namespace kestrune {
namespace {

constexpr double glideFrame = 1.0 / 60;

TEST(EndToEnd, OnAHostedStripTheMoveGlidesFrameByFrameAndLandsEveryHost) {
    std::string scenario = endToEndScenarioOn27();
    EndToEndProgram program("[scrolling]\nnavigation-animation = \"glide\"\n", scenario);
    // No Desktop changes here: an idle transition driver would only poll.
    program.onLane([&] {
        program.manager->desktopTransition().suspended = true;
        return true;
    });
    auto minimap = program.onLane([&] {
        auto made = std::make_shared<MinimapController>(*program.context);
        program.manager->collaborators.minimap = made;
        return made;
    });
    program.start();
    // Runs `f` on the main lane with only the work due now, so the glide's
    // frames wait for the test to advance the clock.
    const auto now = [&](auto f) {
        std::optional<decltype(f(*program.manager))> out;
        program.host->mainQueue().async([&] { out = f(*program.manager); });
        program.world.advance(0);
        return *out;
    };
    HostGlide& glide = program.context->hostGlide();
    // Every landing still reaches the handler the start installed.
    std::vector<SpaceId> landed;
    const auto before = now([&](WindowManager& wm) {
        auto installed = glide.onLanding;
        glide.onLanding = [&landed, installed](SpaceId space) {
            landed.push_back(space);
            if (installed) installed(space);
        };
        std::set<SpaceId> spaces;
        for (const auto& [wid, host] : wm.model.tileHosts.all()) spaces.insert(host.space);
        return std::pair(glide.commits(), spaces);
    });
    const std::uint64_t commits = before.first;
    const std::set<SpaceId> hosts = before.second;
    ASSERT_EQ(hosts.size(), 3u) << "each tiled window hosted";

    const KeyChord chord = program.onLane([&] {
        return program.keybindings->effectiveChords(CommandIdentity(CommandIdentity::Kind::scrollRight)).at(0);
    });
    const std::size_t journalled = program.journalSize();
    program.world.pressKey(chord.keyCode, chord.modifiers);
    ASSERT_TRUE(program.world.advanceUntil([&] { return !program.hotkeyCommands.empty(); }, 1));
    const double pressed = program.world.now();
    EXPECT_EQ(now([&](WindowManager&) { return glide.parkedDisplay(); }), std::optional<DisplayId>(1))
        << "the display's parked driver runs the glide";
    EXPECT_EQ(now([&](WindowManager&) { return glide.commits(); }), commits + 1);
    const int published = minimap->publications;

    // Ten ordinary publication requests while the glide runs, one a frame.
    int frames = 0;
    for (; frames < 10; ++frames) {
        now([&](WindowManager& wm) {
            auto [canvas, display] =
                *wm.currentCanvas(*displayInfoForUUID(wm.context().displayModel(), endToEndDisplay));
            wm.requestMinimapPublish(*canvas, display, false, false);
            return true;
        });
        program.world.advance(glideFrame);
    }
    EXPECT_TRUE(now([&](WindowManager&) { return glide.isActive(); })) << "still gliding after ten frames";
    EXPECT_EQ(minimap->publications, published) << "held while the glide runs";
    while (now([&](WindowManager&) { return glide.isActive(); }) && frames < 60) {
        program.world.advance(glideFrame);
        ++frames;
    }
    EXPECT_FALSE(now([&](WindowManager&) { return glide.isActive(); }));
    program.world.advance(0.1);
    EXPECT_EQ(minimap->publications, published + 1) << "the ten requests gave one publication";

    // The glide's writes: made on its driver's thread, at most one per host a
    // frame, one frame per display refresh for the glide's 0.22 s.
    std::map<double, std::vector<std::string>> byFrame;
    const auto entries = program.world.journal().entries(program.host->pid());
    for (std::size_t i = journalled; i < entries.size(); ++i) {
        const auto& entry = entries[i];
        if (entry.method != "bridge.performSync" || entry.text().find("SetTransform") == std::string::npos) continue;
        if (entry.lane.rfind("kestrune.hostglide", 0) != 0) continue;
        byFrame[entry.time].push_back(entry.text());
    }
    ASSERT_GE(byFrame.size(), 2u);
    for (const auto& [time, writes] : byFrame) EXPECT_LE(writes.size(), hosts.size()) << time;
    double previous = byFrame.begin()->first;
    for (auto it = std::next(byFrame.begin()); it != byFrame.end(); ++it) {
        EXPECT_NEAR(it->first - previous, glideFrame, 0.002) << "one step a frame, at " << it->first - pressed;
        previous = it->first;
    }
    const double span = byFrame.rbegin()->first - byFrame.begin()->first;
    EXPECT_NEAR(span, 0.22, 2 * glideFrame) << byFrame.size() << " frames";
    EXPECT_TRUE(program.logged("HOSTGLIDE done ticks=" + std::to_string(byFrame.size()) + " "))
        << "the run counts the frames it wrote";

    // Every host has landed at its resting offset and reported it once.
    now([&](WindowManager& wm) {
        for (const auto& [wid, host] : wm.model.tileHosts.all()) {
            const auto* container = program.world.container(host.space);
            if (!container) {
                ADD_FAILURE() << "no container for " << wid;
                continue;
            }
            EXPECT_DOUBLE_EQ(container->transform.tx, -(host.presented.minX() - host.native.minX())) << wid;
            EXPECT_DOUBLE_EQ(container->transform.ty, -(host.presented.minY() - host.native.minY())) << wid;
        }
        return true;
    });
    EXPECT_EQ(std::set<SpaceId>(landed.begin(), landed.end()), hosts);
    EXPECT_EQ(landed.size(), hosts.size()) << "one landing a host";
}

}  // namespace
}  // namespace kestrune
