/*
 * Checks the panel that dims a hosted window from inside the window's own container: when it is
 * made, where it sits, when it goes and when it is left alone. DimProgram adds a limelight that
 * dims the display; a test changes the host record or the limelight and then calls update() to
 * have the panel brought into line. The outcome is read from two sides, the panel number in the
 * host record and the World's own record of that panel. The closing tests ask the limelight
 * controller itself for its dim level and its display panel.
 */
#include "tests/Kestrune/TileHosting/ManualHostsFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Overlays/LimelightController.hpp"

#include <gtest/gtest.h>

// The dim panel riding in a hosted window's container while the limelight
// dims its display.

namespace kestrune {
namespace {

struct DimProgram : ManualHostsProgram {
    DimProgram() {
        run([&](WindowManager& wm) {
            wm.collaborators.limelight =
                std::make_shared<LimelightController>(wm.context());
            // The limelight finds its focus candidates through this hook. The lambda holds a
            // reference to the window manager, so the manager has to be alive whenever the
            // controller calls it.
            wm.collaborators.limelight->focusCandidates = [&wm] { return wm.limelightFocusCandidates(); };
            wm.context().configStore().set("limelight.intensity", JSONValue(0.5));
            // The display is selected for dimming and no window is listed as highlighted, so
            // window 11 wants a panel from the start. The highlighted case below differs from this
            // in the third list alone.
            wm.collaborators.limelight->setEffectiveSelection({{hostDisplay}, {}, {}, false});
            return true;
        });
    }
    void update(WindowNumber window = 11) {
        run([&](WindowManager& wm) {
            wm.updateHostDimPanel(window);
            return true;
        });
    }
    // The window must have a host record. An empty result means that the record names no panel.
    std::optional<WindowNumber> dim(WindowNumber window = 11) { return host(window)->dim; }
    /// The World's record of a panel window; none once it is closed.
    std::optional<sim::PanelState> panel(WindowNumber number) {
        // The state is copied while on the lane, so a test can keep reading it after the World has
        // closed the panel.
        return onLane([&]() -> std::optional<sim::PanelState> {
            const sim::PanelState* state = world.panel(number);
            return state ? std::optional<sim::PanelState>(*state) : std::nullopt;
        });
    }
    // Stores a changed copy of the record and stops there. No panel update follows by itself, so
    // the test decides when update() gets to see the change. The window must already have a host.
    void edit(const std::function<void(WindowManager&, TileHost&)>& change, WindowNumber window = 11) {
        run([&](WindowManager& wm) {
            TileHost changed = *wm.model.tileHosts.host(window);
            change(wm, changed);
            wm.model.tileHosts.store(changed);
            return true;
        });
    }
};

TEST(HostDimPanel, ANewPanelJoinsTheContainerJustAboveTheWindowAtItsFrameAndTint) {
    DimProgram program;
    const std::size_t first = program.journalSize();
    program.update();
    const auto number = program.dim();
    ASSERT_TRUE(number);
    const TileHost host = *program.host(11);
    const auto state = program.panel(*number);
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->visible);
    // The tint is 0.92 times the intensity of 0.5 set in the constructor, that is 0.46.
    EXPECT_DOUBLE_EQ(state->window.alpha, 0.92 * 0.5);
    // Top-left in the World: the native frame itself.
    EXPECT_EQ(state->window.frame, host.native);
    EXPECT_EQ(state->window.spaces, std::vector<SpaceId>{host.space});
    bool options0 = false;
    // All bridge calls since the mark are scanned, since the one that adds the panel to the
    // container need not come first.
    for (const auto& call : program.calls("bridge.performSync", first))
        options0 |= call.find("SLSBridgedSpaceAddWindowsAndRemoveFromSpacesOperation") != std::string::npos &&
                    call.find(" 0") != std::string::npos;
    EXPECT_TRUE(options0);
    const auto order = program.onLane([&] {
        std::vector<WindowNumber> ids;
        for (const auto& ref : program.world.windowsFrontToBack()) ids.push_back(ref.window->id);
        return ids;
    });
    const auto at = std::find(order.begin(), order.end(), *number);
    // The list runs from front to back, so the entry after the panel is the window directly
    // beneath it. Both positions are checked before the second is dereferenced.
    ASSERT_NE(at, order.end());
    ASSERT_NE(at + 1, order.end());
    EXPECT_EQ(*(at + 1), 11u) << "just above the window";

    // Asked again with nothing moved (every limelight refresh asks): nothing is written.
    const std::size_t again = program.journalSize();
    program.update();
    EXPECT_TRUE(program.calls("panel.setFrame", again).empty());
    EXPECT_TRUE(program.calls("panel.setAlpha", again).empty());

    // A moved native frame moves the panel only.
    program.edit([](WindowManager&, TileHost& h) { h.native = h.native.offsetBy(30, 0); });
    // Marked after the edit, so what follows is the work of update() alone. The panel is already
    // in the container, so following a frame that moved by 30 needs no Space operation, and the
    // unchanged number shows that the panel was kept.
    const std::size_t moved = program.journalSize();
    program.update();
    EXPECT_EQ(program.dim(), number);
    EXPECT_TRUE(program.calls("bridge.performSync", moved).empty());
    EXPECT_EQ(program.panel(*number)->window.frame, program.host(11)->native);
}

TEST(HostDimPanel, APanelGoesWhenNotWantedAndComesBackOnScreen) {
    // Each case takes away one condition for having a panel. rewant stays empty where just the
    // removal is checked; the last case shifts the presented frame by 5000 and back again.
    struct Case {
        const char* what;
        std::function<void(DimProgram&)> unwant;
        std::function<void(DimProgram&)> rewant;
    };
    const Case cases[] = {
        {"intensity 0",
         [](DimProgram& p) {
             p.run([](WindowManager& wm) {
                 wm.context().configStore().set("limelight.intensity", JSONValue(0.0));
                 return true;
             });
         },
         {}},
        {"highlighted",
         [](DimProgram& p) {
             p.run([](WindowManager& wm) {
                 wm.collaborators.limelight->setEffectiveSelection({{hostDisplay}, {}, {11}, false});
                 return true;
             });
         },
         {}},
        {"presented off its display",
         [](DimProgram& p) { p.edit([](WindowManager&, TileHost& h) { h.presented = h.presented.offsetBy(5000, 0); }); },
         [](DimProgram& p) { p.edit([](WindowManager&, TileHost& h) { h.presented = h.presented.offsetBy(-5000, 0); }); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DimProgram program;
        program.update();
        const auto number = program.dim();
        ASSERT_TRUE(number);
        // Kept from before the change, to check afterwards that a panel which still exists has
        // left this container.
        const SpaceId space = program.host(11)->space;
        c.unwant(program);
        program.update();
        EXPECT_FALSE(program.dim());
        const auto gone = program.panel(*number);
        // A closed panel has no record, while one that still exists must be hidden and no longer
        // in the container alone. Either outcome is accepted.
        EXPECT_TRUE(!gone || (!gone->visible && gone->window.spaces != std::vector<SpaceId>{space}));
        if (c.rewant) {
            c.rewant(program);
            program.update();
            ASSERT_TRUE(program.dim());
            EXPECT_NE(program.dim(), number) << "a new panel";
        }
    }
}

// A released window leaves its container: its panel goes off the screen with it.
TEST(HostDimPanel, AReleaseOrdersThePanelOut) {
    DimProgram program;
    program.update();
    const auto number = program.dim();
    ASSERT_TRUE(number);
    ASSERT_TRUE(program.panel(*number)->visible);
    ASSERT_TRUE(program.run([](WindowManager& wm) { return wm.releaseTileHost(11); }));
    EXPECT_FALSE(program.dim());
    const auto after = program.panel(*number);
    EXPECT_TRUE(!after || !after->visible);
    // The manager's own table must be emptied along with the host record, so that no entry
    // outlives the panel's use.
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.tileHosting.dimPanels.empty(); }));
}

TEST(HostDimPanel, ADeferringSwitchHoldChangesNothing) {
    DimProgram program;
    program.update();
    const auto number = program.dim();
    ASSERT_TRUE(number);
    const SpaceId space = program.host(11)->space;
    program.run([&](WindowManager& wm) {
        TileSpaceSwitchHold hold;
        // The hold names window 11 with its present container and defers the hiding. While it
        // stands, update() must neither drop the panel nor send a Space operation, even though the
        // limelight is asked as usual.
        hold.target = 2;
        hold.hosts = {{11, space}};
        hold.deferredHide = true;
        wm.setTileSpaceSwitches({{hostDisplay, hold}});
        return true;
    });
    const std::size_t first = program.journalSize();
    program.update();
    EXPECT_EQ(program.dim(), number);
    EXPECT_TRUE(program.calls("bridge.performSync", first).empty());
    EXPECT_TRUE(program.panel(*number)->visible);
}

TEST(HostDimPanel, AnUnconfirmedMembershipWarnsAndKeepsNoPanel) {
    DimProgram program;
    // The read that confirms where the panel went is made to answer Space 1 instead of the
    // container. Membership then cannot be confirmed, so the record keeps no panel. The fault does
    // not last, which lets the second update succeed.
    program.addFault(axFault("bridge.performSync", {{"class", "SLSBridgedCopySpacesForWindowsOperation"}}, "value:[1]",
                             1));
    program.update();
    EXPECT_FALSE(program.dim());
    EXPECT_TRUE(program.logged("WARN  tileHost: dim membership unconfirmed wid=11"));
    // The next update tries again with a new panel.
    program.update();
    EXPECT_TRUE(program.dim());
}

TEST(HostDimPanel, WithoutALimelightThereIsNoPanel) {
    // The plain fixture is used because DimProgram installs a limelight in its constructor. With
    // none there, the update must still return normally and leave the record without a panel.
    ManualHostsProgram program;
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.collaborators.limelight != nullptr; }));
    program.run([](WindowManager& wm) {
        wm.updateHostDimPanel(11);
        return true;
    });
    EXPECT_FALSE(program.host(11)->dim);
}

}  // namespace
}  // namespace kestrune

namespace kestrune {
namespace {

TEST(LimelightDimLevel, TheIntensityCappedAtOneTimesPointNineTwoAndNothingWhenUnset) {
    HostedStripProgram program;
    const auto level = [&](std::optional<double> intensity) {
        return program.run([&](WindowManager& wm) {
            // The setting stays in the program's store between calls, so the unset case has to be
            // asked first: after any of the others it would find their value. The controller is
            // made anew on each call and reads what is stored by then.
            if (intensity) wm.context().configStore().set("limelight.intensity", JSONValue(*intensity));
            LimelightController limelight(wm.context());
            return limelight.configuredDimLevel();
        });
    };
    EXPECT_EQ(level(std::nullopt), 0);
    EXPECT_DOUBLE_EQ(level(0.5), 0.46);
    EXPECT_DOUBLE_EQ(level(1), 0.92);
    EXPECT_EQ(level(0), 0);
}

TEST(LimelightDimLevel, ADisplaysPanelShowsWhileItIsDimmed) {
    HostedStripProgram program;
    program.run([&](WindowManager& wm) {
        LimelightController limelight(wm.context());
        limelight.focusCandidates = [&wm] { return wm.limelightFocusCandidates(); };
        EXPECT_FALSE(limelight.dimPanelWindowNumber(hostDisplay));
        limelight.setEffectiveSelection({{hostDisplay}, {}, {}, false});
        EXPECT_TRUE(limelight.dimPanelWindowNumber(hostDisplay));
        // An empty selection names no display, so the panel number must be gone at once, within
        // the same call and with no time passing.
        limelight.setEffectiveSelection({});
        EXPECT_FALSE(limelight.dimPanelWindowNumber(hostDisplay));
        return true;
    });
}

}  // namespace
}  // namespace kestrune
