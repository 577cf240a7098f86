/*
 * Calls writeHostedNativeFrame for a host put together by hand and checks its answer, the changed
 * host, what the manager remembers for the next attempt and the back-offs it logs. Size limits in
 * the scenario and injected faults choose the outcome. The answer is true when the placement may
 * go on, and false when a size was learned, an origin is to be retried, or the host was released
 * or backed off. Several tests write twice in one program, since the second answer depends on what
 * the first one left behind.
 */
#include "tests/Kestrune/TileHosting/TileHostingFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"

#include <gtest/gtest.h>

// The native write of a hosted window: what the application took, and what
// is learned, accepted, retried or backed off.

namespace kestrune {
namespace {

/// The fixture's scenario with window 11's (or 12's) line given extra fields.
std::string nativeScenario(WindowNumber window, const std::string& extra) {
    std::string scenario = tileHostingScenario;
    const std::string line = window == 11 ? R"("frame": [40, 60, 800, 600], "spaces": [1] })"
                                          : R"("frame": [860, 60, 700, 600], "spaces": [1] })";
    // The insertion point is two characters before the end of the match, ahead of the closing "
    // }", so "spaces": [1] } becomes "spaces": [1], "max": [780, 2000] }. The text has to equal
    // the fixture's line character for character, spaces included, because the position found is
    // used as it is.
    const auto at = scenario.find(line);
    scenario.insert(at + line.size() - 2, ", " + extra);
    return scenario;
}

// Builds its members in order of need: the host takes the window's element, and the space text
// takes the host's container. The host member is the caller's copy and the registry holds another,
// so a write may change one and not the other, and tests look at both.
struct NativeProgram : TileHostingProgram {
    explicit NativeProgram(std::string_view scenario = tileHostingScenario, WindowNumber id = 11,
                           bool admitted = true)
        : TileHostingProgram({}, scenario) {
        // The window stays out of the canvas: the refreshes a write asks for
        // run here and would lay it out as a tile of their own.
        canvas = canvasWith({});
        window = onLane([&] {
            // The element number follows from the window number, 11 giving 1 and 12 giving 2, and
            // has to agree with the scenario's numbering.
            auto app = ProgramOnWorld::host->workspace().application(501);
            return ManagedWindow::create(*app, AXElement{501, id - 10, 0}, id, "", 800);
        });
        host = onLane([&] {
            TileHost made;
            made.space = *context->spaceMover().createTileHostSpace("org.kestrune.Kestrune.tile-host.N",
                                                                    {0, 0, 1600, 1000});
            // Without admission the window stays on Desktop 1 and outside the container, and the
            // record says so too, which leaves the joining to the write.
            if (admitted) context->spaceMover().addWindowsToSpace(id, made.space);
            made.key = {hostDisplay, 1};
            made.clip = {0, 0, 1600, 1000};
            // Written out by hand and not read from the application, so these frames have to match
            // the scenario's for windows 11 and 12.
            made.native = id == 11 ? Rect{40, 60, 800, 600} : Rect{860, 60, 700, 600};
            made.windowID = id;
            made.pid = 501;
            made.element = window->element;
            made.admitted = admitted;
            manager->model.tileHosts.store(made);
            return made;
        });
        display = onLane([&] { return *displayInfoForUUID(context->displayModel(), hostDisplay); });
        space = std::to_string(host.space);
    }
    /// Also notes how soon a refresh was asked for, before it runs.
    bool write(Rect planned, bool hostAll = true) {
        return run([&](WindowManager& wm) {
            const bool goesOn = wm.writeHostedNativeFrame(*window, host, planned, planned, *canvas, display, hostAll);
            // Cleared first, so a write that asks for no refresh leaves this empty instead of
            // showing the delay of an earlier one.
            refreshAsked.reset();
            if (wm.refreshing.refreshDeadline)
                refreshAsked = *wm.refreshing.refreshDeadline - wm.context().host().processInfo().uptime();
            // Noted, and not run: a refresh would prune the host of a window no canvas lists.
            if (wm.refreshing.refreshWork) wm.refreshing.refreshWork->cancel();
            wm.refreshing.refreshWork.reset();
            wm.refreshing.refreshDeadline.reset();
            // The wakes are cancelled but their entries stay in the map, whereas the refresh
            // fields are emptied so that the next write starts with none pending.
            for (auto& [window, wake] : wm.tileHosting.tileBackoffWake) wake.cancel();
            return goesOn;
        });
    }
    std::optional<double> refreshIn() const { return refreshAsked; }
    std::optional<double> refreshAsked;
    std::vector<std::string> backOffs() { return backOffsLogged("backOffUnconfirmedPlacement"); }
    std::shared_ptr<Canvas> canvas;
    std::shared_ptr<ManagedWindow> window;
    TileHost host;
    DisplayInfo display;
    std::string space;
};

// Lies 60 to the right of window 11's first frame at the same size, so an application without
// limits can take it exactly.
constexpr Rect planned{100, 60, 800, 600};

TEST(HostedNativeWrite, ASmallShortfallIsAcceptedAndTheFrameBecomesTheHosts) {
    // The application stops at 780 of the 800 asked for. A shortfall of 20 is accepted, where one
    // of 100, in the test with a maximum of 700, is learned as a limit.
    NativeProgram program(nativeScenario(11, R"("max": [780, 2000])"));
    EXPECT_TRUE(program.write(planned));
    EXPECT_EQ(program.host.native, (Rect{100, 60, 780, 600}));
    EXPECT_TRUE(program.host.hidden) << "shown again by the placement";
    EXPECT_FALSE(program.world.container(program.host.space)->shown);
    EXPECT_TRUE(program.backOffs().empty());
    program.run([&](WindowManager& wm) {
        // The size remembered is the one asked for, 800 × 600, and not the 780 × 600 that the host
        // now records.
        EXPECT_EQ(wm.tileHosting.tileSizeAccepted.at(11), (Size{800, 600}));
        EXPECT_EQ(wm.context().hostAllCounters().fullPath, 1);
        EXPECT_GT(program.window->echoSuppressUntil, wm.context().host().processInfo().uptime());
        return true;
    });
}

TEST(HostedNativeWrite, ASizeTheApplicationInsistsOnIsLearnedOnceThenBackedOff) {
    struct Case {
        const char* limit;
        const char* learned;
        const char* refused;
    };
    // Both limits miss the asked width by 100, one below and one above. The first write learns the
    // limit and asks for a refresh at once; the second asks for 800 again, gets the same answer
    // and is backed off.
    for (const Case& c : {Case{R"("max": [700, 2000])", "tileHost: app maximum learned wid=11 main=700 (asked 800)",
                                "backOffUnconfirmedPlacement 11 native size read=700x600 want=800x600"},
                          Case{R"("min": [900, 100])", "tileHost: app minimum learned wid=11 main=900 (asked 800)",
                                "backOffUnconfirmedPlacement 11 native size read=900x600 want=800x600"}}) {
        NativeProgram program(nativeScenario(11, c.limit));
        EXPECT_FALSE(program.write(planned)) << c.limit;
        EXPECT_TRUE(program.logged(c.learned)) << c.limit;
        EXPECT_EQ(program.refreshIn(), 0.0) << c.limit;
        EXPECT_TRUE(program.backOffs().empty()) << c.limit;
        EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.tileHosting.tileShowAfterLearn.count(11) == 1; }));
        EXPECT_EQ(program.host.native, (Rect{40, 60, 800, 600})) << "the caller's copy; the registry has it";
        // The registry's width is compared with the window's last managed rectangle, as the two
        // have to agree once the learned size is stored.
        EXPECT_EQ(program.run([](WindowManager& wm) { return wm.model.tileHosts.at(11).native.width(); }),
                  program.window->lastManagedRect->width());
        EXPECT_FALSE(program.write(planned)) << c.limit;
        EXPECT_EQ(program.backOffs(), std::vector<std::string>{c.refused}) << c.limit;
    }
}

TEST(HostedNativeWrite, AMissedOriginIsRetriedOnceThenBackedOff) {
    NativeProgram program;
    // The window lands at y = 25 when 23 is asked for, so the same miss of 2 comes back on every
    // attempt at this frame.
    const Rect underMenuBar{100, 23, 800, 600};
    EXPECT_FALSE(program.write(underMenuBar));
    EXPECT_TRUE(program.logged("tileHost: origin retry wid=11 read=(100,25) want=(100,23)"));
    EXPECT_NEAR(*program.refreshIn(), 0.1, 1e-9);
    EXPECT_TRUE(program.backOffs().empty());
    // The repeat has to ask for the same origin: the first miss bought one retry after 0.1 s, and
    // this second one uses it up.
    EXPECT_FALSE(program.write(underMenuBar));
    EXPECT_EQ(program.backOffs(),
              std::vector<std::string>{"backOffUnconfirmedPlacement 11 native origin read=(100,25) want=(100,23)"});
    // An origin that lands clears the retry.
    EXPECT_TRUE(program.write(planned));
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.tileHosting.tileOriginRetry.empty(); }));
}

TEST(HostedNativeWrite, AStackChildsTallerAnswerIsNotedAndItsHostStaysHidden) {
    // The minimum height of 603 makes the application answer 3 more than the 600 asked for, while
    // the width and origin are the window's own.
    NativeProgram program(nativeScenario(12, R"("min": [100, 603])"), 12);
    // The canvas lists no windows, so this entry alone makes window 12 a stack child, and it has
    // to be there before the write.
    program.canvas->stackOf[12] = StackID("s");
    EXPECT_FALSE(program.write({860, 60, 700, 600}));
    EXPECT_TRUE(program.logged("tileHost: stack child height noted wid=12 cross=603 (asked 600)"));
    EXPECT_TRUE(program.host.hidden);
    EXPECT_FALSE(program.world.container(program.host.space)->shown);
    EXPECT_EQ(program.refreshIn(), 0.0);
    EXPECT_TRUE(program.backOffs().empty());
}

TEST(HostedNativeWrite, TheWindowMayBeSeenOnItsHomeDesktopButNoThirdSpace) {
    NativeProgram program;
    // The injected answer lists the container and Desktop 1. Desktop 1 is the home because the
    // host's key names it, so the write still goes on; with Desktop 2 in its place the window
    // counts as being on a foreign space.
    program.addFault(axFault("bridge.performSync", {{"class", "SLSBridgedCopySpacesForWindowsOperation"}},
                             ("value:[" + program.space + ", 1]").c_str(), 1));
    EXPECT_TRUE(program.write(planned));
    program.addFault(axFault("bridge.performSync", {{"class", "SLSBridgedCopySpacesForWindowsOperation"}},
                             ("value:[" + program.space + ", 2]").c_str(), 1));
    EXPECT_FALSE(program.write(planned));
    EXPECT_EQ(program.backOffs(), std::vector<std::string>{"backOffUnconfirmedPlacement 11 foreign space read=[" +
                                                           program.space + ", 2] home=1"});
}

TEST(HostedNativeWrite, AWindowNotYetInItsHostIsAdmittedFirst) {
    NativeProgram program(tileHostingScenario, 11, false);
    EXPECT_TRUE(program.write(planned));
    EXPECT_TRUE(program.host.admitted);
    // The list equals the container alone, so admission has also taken the window off Desktop 1,
    // where the scenario put it.
    EXPECT_EQ(program.world.window(11).window->spaces, std::vector<SpaceId>{program.host.space});
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.model.tileHosts.at(11).admitted; }));
}

TEST(HostedNativeWrite, AnUnreadableFrameReleasesTheHost) {
    NativeProgram program;
    // Element 1 is window 11, so the fault hits the read of the very window being written.
    program.fault("ax.copyMultipleAttributes", {{"element", "1"}}, "error:-25204", 1);
    EXPECT_FALSE(program.write(planned));
    EXPECT_TRUE(program.backOffs().empty()) << "released: native again";
}

TEST(HostedNativeWrite, AnUnreadableFrameWhoseReleaseFailsBacksOff) {
    NativeProgram program;
    program.fault("ax.copyMultipleAttributes", {{"element", "1"}}, "error:-25204", 1);
    // The release cannot list the host's members, so it keeps the host.
    program.fault("ws.copyWindowsWithOptionsAndTags", {}, "null");
    EXPECT_FALSE(program.write(planned));
    // The write answers false whether the release works or not; this line in the log, and the host
    // still being registered, tell the failure apart.
    EXPECT_EQ(program.backOffs(),
              std::vector<std::string>{"backOffUnconfirmedPlacement 11 frame unreadable, release failed"});
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.model.tileHosts.host(11).has_value(); }));
}

TEST(HostedNativeWrite, NoFrameBetweenShowsWhileTheHoldIsEngaged) {
    NativeProgram program;
    program.now([](WindowManager& wm) {
        wm.armScreenUpdateHold();
        return true;
    });
    // Gives the newest picture shown, or an empty string before the first one, so the comparisons
    // also work on an empty log.
    const auto presented = [&] {
        const auto& log = program.world.presentationLog();
        return log.empty() ? std::string() : log.back().picture;
    };
    const std::string before = presented();
    EXPECT_TRUE(program.now([&](WindowManager& wm) {
        return wm.writeHostedNativeFrame(*program.window, program.host, planned, planned, *program.canvas,
                                         program.display, true);
    }));
    EXPECT_EQ(presented(), before) << "hidden, moved and resized inside one hold";
    program.now([](WindowManager& wm) {
        wm.closeScreenUpdateHold();
        return true;
    });
    // Once the hold closes, the picture has to differ. Without this check the equal pictures above
    // could also mean that the write changed nothing.
    EXPECT_NE(presented(), before);
}

}  // namespace
}  // namespace kestrune
