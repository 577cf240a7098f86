#include "tests/Kestrune/Overlays/LimelightFixture.hpp"

namespace kestrune {
namespace {

// A session over two applications and three instances: one dims, loses a
// window and an application and crashes; the recovery instance resets what
// it left; a normal instance then finds nothing to do.
TEST(LimelightSession, NothingStaysDarkAfterACrashTheRecoveryInstanceAndANormalLaunch) {
    LimelightWorld mac;
    const std::vector<WindowNumber> editor = {4, 7, 9, 11, 12, 13};
    const std::vector<WindowNumber> viewer = {21, 22, 23, 24, 25, 26};
    std::vector<WindowNumber> all = editor;
    all.insert(all.end(), viewer.begin(), viewer.end());

    auto& first = mac.start();
    ASSERT_TRUE(first.onLane([&] { return first.limelight->recoverAtLaunch(); }));
    ASSERT_TRUE(first.dim(mac.world, editor, -0.4f, viewer));
    ASSERT_TRUE(first.dim(mac.world, all, -0.6f));
    for (const WindowNumber w : all) EXPECT_FLOAT_EQ(mac.brightness(w), -0.6f) << w;
    ASSERT_TRUE(mac.world.closeWindow(12));
    first.onLane([&] {
        first.limelight->forgetWindow(12);
        return true;
    });
    ASSERT_TRUE(mac.world.quit(502));
    // Every darkening write follows a store of the ledger made since the one before.
    bool storedSince = false;
    for (const auto& [method, text] : mac.journal(first.pid())) {
        if (method == "defaults.save" && text.find("true") != std::string::npos) storedSince = true;
        if (method != "ws.setWindowListBrightness" || text.find("-0.") == std::string::npos) continue;
        EXPECT_TRUE(storedSince) << text;
        storedSince = false;
    }
    mac.end(first, sim::ClientEnding::crash);

    auto& recovery = mac.start();
    EXPECT_TRUE(recovery.onLane([&] { return recovery.limelight->recoverAtLaunch(); }));
    EXPECT_TRUE(recovery.logged("(settled 11, refused 0 kept for retry, simulated=false): []"));
    mac.end(recovery, sim::ClientEnding::quit);

    auto& normal = mac.start();
    EXPECT_TRUE(normal.onLane([&] { return normal.limelight->recoverAtLaunch(); }));
    EXPECT_TRUE(normal.logged("(settled 0, refused 0 kept for retry, simulated=false): []"));
    for (const WindowNumber w : {4, 7, 9, 11, 13}) EXPECT_EQ(mac.brightness(w), 0.0f) << w;
    const auto payload = LimelightWorld::stored(normal);
    ASSERT_TRUE(payload);
    EXPECT_TRUE(payload->recorded.empty());
    EXPECT_TRUE(payload->identities.empty());
}

}  // namespace
}  // namespace kestrune
