/*
 * Checks what recoverAtLaunch does with the dim ledger an earlier instance left in the user
 * defaults. A scenario starts an instance in a simulated Mac, lets it dim windows or store a
 * value, ends it by crash or quit, alters the world, then starts another instance and recovers on
 * its lane. The LimelightWorld outlives the instances, so window brightness and stored defaults
 * pass from one to the next. Results are read from the returned answer, the log, the ledger and
 * the windows' real brightness.
 */
#include "tests/Kestrune/Overlays/LimelightFixture.hpp"

#include "Kestrune/Overlays/LimelightCrashGuard.hpp"

namespace kestrune {
namespace {

// A window of the editor's pid once the editor has quit and another
// application was given its pid: the same number, another process.
sim::AppState impostorOfTheEditor() {
    sim::AppState app;
    app.pid = 501;
    app.bundle = "com.example.impostor";
    app.name = "Impostor";
    // The window reuses number 7, one that the crashed instance dimmed, so pid and window number
    // together still match the record and only the process identity tells the two apart.
    sim::WindowState window;
    window.id = 7;
    window.title = "not the one";
    window.frame = Rect{100, 100, 300, 300};
    window.spaces = {1};
    app.windows.push_back(window);
    return app;
}

TEST(LimelightLaunchRecovery, ResetsWhatACrashedInstanceLeftDarkAndKeepsOnlyTheWindowsStillThere) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> environment;
        bool sevenRefuses;
        bool editorReplaced;
        const char* line;
        bool answer;
        std::set<WindowNumber> kept;
    };
    // In each row settled plus refused is 3, one for each dimmed window, and the answer is true
    // just when no window is kept. In the replaced editor row window 7 would still refuse a write,
    // yet it counts as settled: the recorded window is gone, so nothing is owed to the new one.
    const Case cases[] = {
        {"every window settles", {}, false, false,
         "(settled 3, refused 0 kept for retry, simulated=false): []", true, {}},
        {"a window refusing 0 is still the one dimmed", {}, true, false,
         "(settled 2, refused 1 kept for retry, simulated=false): [7]", false, {7}},
        {"its pid now names another process", {}, true, true,
         "(settled 3, refused 0 kept for retry, simulated=false): []", true, {}},
        {"the fault switch", {{"KESTRUNE_LIMELIGHT_FAIL_RECOVERY", "1"}}, false, false,
         "(settled 0, refused 3 kept for retry, simulated=true): [4, 7, 9]", false, {4, 7, 9}},
        {"a fault switch not exactly 1", {{"KESTRUNE_LIMELIGHT_FAIL_RECOVERY", "yes"}}, false, false,
         "(settled 3, refused 0 kept for retry, simulated=false): []", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LimelightWorld mac;
        auto& crashed = mac.start();
        ASSERT_TRUE(crashed.dim(mac.world, {4, 7, 9}));
        mac.end(crashed, sim::ClientEnding::crash);
        // The fault comes after the dim and the crash; earlier, it would have made the dim of
        // window 7 fail as well.
        if (c.sevenRefuses) mac.addFault(axFault("ws.setWindowListBrightness", {{"window", "7"}}, "error:1001"));
        if (c.editorReplaced) {
            // The editor has to quit before pid 501 can name another process.
            ASSERT_TRUE(mac.world.quit(501));
            mac.world.advance(5);
            mac.world.launch(impostorOfTheEditor());
        }
        // Only the recovering instance gets the environment, so the fault switch cannot disturb
        // the dimming above.
        auto& next = mac.start(c.environment);
        EXPECT_EQ(next.onLane([&] { return next.limelight->recoverAtLaunch(); }), c.answer);
        EXPECT_TRUE(next.logged(std::string("Limelight: launch recovery reset recorded brightness ") + c.line));
        EXPECT_EQ(next.ledger().state.recorded, c.kept);
        // The stored copy must agree with the ledger in memory, because a later launch has nothing
        // but the stored one to retry from.
        const auto payload = LimelightWorld::stored(next);
        ASSERT_TRUE(payload);
        EXPECT_EQ(payload->recorded, c.kept);
        // Refused windows are guarded from the recovery on.
        EXPECT_EQ(next.onLane([&] { return LimelightCrashGuard::installedFor(next.context->brightnessLedgerStore()); }),
                  !c.kept.empty());
    }
}

TEST(LimelightLaunchRecovery, ALedgerOfAnotherSessionIsNeitherResetNorRewritten) {
    // Both passes change the session UUID and only the reboot changes the boot UUID too, so a new
    // login alone is enough to make the ledger foreign.
    for (const bool reboot : {false, true}) {
        SCOPED_TRACE(reboot ? "reboot" : "relogin");
        LimelightWorld mac;
        auto& crashed = mac.start();
        ASSERT_TRUE(crashed.dim(mac.world, {4, 7}));
        mac.end(crashed, sim::ClientEnding::crash);
        if (reboot) mac.world.state().session.bootUUID = "11111111-2222-3333-4444-555555555555";
        mac.world.state().session.sessionUUID = "66666666-7777-8888-9999-000000000000";
        auto& next = mac.start();
        // Taken after the start, so the count below covers only the calls made by the recovery.
        const std::size_t mark = mac.journal(next.pid()).size();
        EXPECT_TRUE(next.onLane([&] { return next.limelight->recoverAtLaunch(); }));
        EXPECT_EQ(mac.calls(next.pid(), "ws.setWindowListBrightness", mark), 0u);
        // Window 4 keeps the -0.5 of the crashed instance: a record from another session gives no
        // leave to touch a window that now bears its number.
        EXPECT_FLOAT_EQ(mac.brightness(4), -0.5f);
        EXPECT_TRUE(next.logged("(settled 0, refused 0 kept for retry, simulated=false): []"));
        const auto payload = LimelightWorld::stored(next);
        ASSERT_TRUE(payload);
        EXPECT_EQ(payload->recorded, (std::set<WindowNumber>{4, 7}));
    }
}

TEST(LimelightLaunchRecovery, AnUnreadableStoredLedgerIsSetAsideOnceAndTheNextLaunchStartsClean) {
    struct Case {
        const char* what;
        PlistValue stored;
    };
    const std::string notJSON = "{\"epoch\":";
    // 4294967296 is 2^32, one above the largest 32-bit number. The text is otherwise well-formed
    // JSON, so this row gets past the parsing that stops the truncated one.
    const std::string hugeId = R"({"epoch":")" + limelightEpoch + R"(","recorded":[4294967296],"identities":[]})";
    const Case cases[] = {
        {"not data", PlistValue(true)},
        {"not a payload", PlistValue(PlistData(notJSON.begin(), notJSON.end()))},
        {"an id outside 32 bits", PlistValue(PlistData(hugeId.begin(), hugeId.end()))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LimelightWorld mac;
        {
            auto& earlier = mac.start();
            // Stored through the earlier instance before it ends, so that the next launch finds
            // the bad value under the ledger's own key.
            LimelightWorld::store(earlier, BrightnessLedgerStore::payloadKey, c.stored);
            mac.end(earlier, sim::ClientEnding::quit);
        }
        auto& next = mac.start();
        EXPECT_FALSE(next.onLane([&] { return next.limelight->recoverAtLaunch(); }));
        EXPECT_TRUE(next.logged("Limelight: launch recovery UNKNOWN (dim ledger unreadable)"));
        EXPECT_EQ(next.loggedCount("unreadable — moved to \"limelightBrightnessRecoveryV2.unreadable\""), 1u);
        // The value set aside must equal the stored one exactly, even when it is a plain boolean,
        // so nothing of it is lost by the move.
        const auto aside = next.onLane([&] {
            return next.host->defaults().userDefaults().standard()->object("limelightBrightnessRecoveryV2.unreadable");
        });
        EXPECT_EQ(aside, c.stored);
        // This instance's dims are stored and restored as ever, so its quit succeeds.
        ASSERT_TRUE(next.dim(mac.world, {4}));
        EXPECT_TRUE(next.onLane([&] { return LimelightController::restoreBrightness(*next.context); }));
        mac.end(next, sim::ClientEnding::quit);
        // A third instance shows that the bad value no longer stands under the payload key:
        // recovery now reads a valid ledger and answers true.
        auto& last = mac.start();
        EXPECT_TRUE(last.onLane([&] { return last.limelight->recoverAtLaunch(); }));
        EXPECT_FALSE(last.logged("UNKNOWN"));
    }
}

TEST(LimelightLaunchRecovery, AnIncomparableSessionIsUnknownAndLeftUntouched) {
    LimelightWorld mac;
    {
        auto& crashed = mac.start();
        ASSERT_TRUE(crashed.dim(mac.world, {4}));
        mac.end(crashed, sim::ClientEnding::crash);
    }
    // Added only after the crash, so the ledger was recorded with a boot UUID and it is the new
    // instance that has none to compare. The ledger itself is sound, which is why it stays in
    // place and is not moved aside as an unreadable one is.
    mac.addFault(axFault("process.bootSessionUUID", {}, "missing"));
    auto& next = mac.start();
    EXPECT_FALSE(next.onLane([&] { return next.limelight->recoverAtLaunch(); }));
    EXPECT_TRUE(next.logged("Limelight: launch recovery UNKNOWN (dim ledger unreadable)"));
    EXPECT_FALSE(next.logged("moved to"));
    EXPECT_FLOAT_EQ(mac.brightness(4), -0.5f);
    // Nothing is written back from a session that cannot be compared, and a dim that cannot be recorded is refused.
    EXPECT_FALSE(next.dim(mac.world, {7}));
    EXPECT_EQ(mac.brightness(7), 0.0f);
    const auto payload = LimelightWorld::stored(next);
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->recorded, (std::set<WindowNumber>{4}));
}

TEST(LimelightLaunchRecovery, WithoutTheBrightnessFunctionThereIsNothingToRecover) {
    LimelightWorld mac;
    {
        auto& crashed = mac.start();
        ASSERT_TRUE(crashed.dim(mac.world, {4}));
        mac.end(crashed, sim::ClientEnding::crash);
    }
    // Both names have to fail, or the lookup could fall back from one to the other.
    for (const char* name : {"SLSSetWindowListBrightness", "CGSSetWindowListBrightness"})
        mac.addFault(axFault("ws.lookup", {{"name", name}}, "missing"));
    auto& next = mac.start();
    const std::size_t mark = mac.journal(next.pid()).size();
    // The answer is true although window 4 was left dark: with no function to set brightness there
    // is nothing to retry. The ledger is not saved again either, so the crashed instance's record
    // stays as it was.
    EXPECT_TRUE(next.onLane([&] { return next.limelight->recoverAtLaunch(); }));
    EXPECT_EQ(mac.calls(next.pid(), "ws.setWindowListBrightness", mark), 0u);
    EXPECT_EQ(mac.calls(next.pid(), "defaults.save", mark), 0u);
}

}  // namespace
}  // namespace kestrune
