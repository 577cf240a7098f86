#include "tests/Kestrune/Motion/HostGlideFixture.hpp"

#include <gtest/gtest.h>

// Glides on the virtual clock: one step per display frame, the containers'
// transforms after each frame, and where the hosts end.

namespace kestrune {
namespace {

// A navigation glide of two hosts: the parked driver of the display steps once
// per frame for the glide's 0.22 s, each container eases monotonically to its
// target, one commit is counted and each host reports its landing once.
TEST(HostGlide, AGlideStepsOncePerFrameAndLandsEveryHost) {
    HostGlideProgram program;
    std::vector<SpaceId> landed;
    const std::uint64_t before = program.now([&](WindowManager&) {
        program.glide().onLanding = [&](SpaceId space) { landed.push_back(space); };
        return program.glide().commits();
    });
    program.stageAndGlide({{0, program.plain({0, 0}, {-800, 0}, 0)}, {1, program.plain({0, 0}, {-800, 0}, 1)}});
    EXPECT_EQ(program.now([&](WindowManager&) { return program.glide().parkedDisplay(); }), DisplayId{1});
    std::vector<double> xs;
    for (int i = 0; i < 20; ++i) {
        program.world.advance(HostGlideProgram::frame);
        xs.push_back(program.offset(0).x);
        EXPECT_EQ(program.offset(0), program.offset(1)) << i;
    }
    // Eased: it starts slowly, never goes back and stops at the target.
    for (std::size_t i = 1; i < xs.size(); ++i) EXPECT_LE(xs[i], xs[i - 1]) << i;
    EXPECT_GT(xs[0], -80);
    EXPECT_EQ(xs.back(), -800);
    const auto firstAtTarget = std::find(xs.begin(), xs.end(), -800.0) - xs.begin();
    EXPECT_NEAR(static_cast<double>(firstAtTarget), 0.22 / HostGlideProgram::frame, 1.5);
    EXPECT_FALSE(program.active());
    EXPECT_EQ(program.now([&](WindowManager&) { return program.glide().commits(); }), before + 1);
    EXPECT_EQ(landed, (std::vector<SpaceId>{program.spaces[0], program.spaces[1]}));
    EXPECT_TRUE(program.logged("HOSTGLIDE done ticks=1"));
    EXPECT_TRUE(program.logged("clockTicks=0 vsync=1 hold=0"));
    // An idle parked driver makes no window-server call between glides.
    const std::size_t quiet = program.journalSize();
    program.world.advance(1);
    EXPECT_TRUE(program.writes(quiet).empty());
    const auto entries = program.world.journal().entries(program.host->pid());
    for (std::size_t i = quiet; i < entries.size(); ++i)
        EXPECT_EQ(entries[i].lane.find("kestrune.hostglide"), std::string::npos) << entries[i].text();
}

}  // namespace
}  // namespace kestrune
