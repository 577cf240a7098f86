/*
 * Drives the hold on screen updates through WindowManager and reads back its state, its move mark,
 * the nesting depth and the recorded phase figures. The calls have an order: arming makes the hold
 * ready, a request engages it, and closing returns it to idle. The tests leave out or repeat steps
 * of that order, take away or fail the window server functions behind it, and end with
 * requestHostAllHold, which decides whether a host-all pass makes the request. Reads go through
 * `now`, so that looking at a hold does not let later work end it.
 */
#include "tests/Kestrune/TileHosting/TileHostingFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"

#include <gtest/gtest.h>

// The screen-update hold of hosted navigation: idle, armed, engaged.

namespace kestrune {
namespace {

struct HoldProgram : TileHostingProgram {
    explicit HoldProgram(std::string_view scenario = tileHostingScenario) : TileHostingProgram({}, scenario) {}
    using State = ScreenUpdateHold::State;
    // Runs a read through `now` and hands back its result. The manager is ignored, because the
    // readers below go through the context instead.
    template <class F>
    auto nowRead(F f) {
        return now([&](WindowManager&) { return f(); });
    }
    State state() { return nowRead([&] { return context->screenUpdateHold().state(); }); }
    bool mark() { return nowRead([&] { return context->screenUpdateHold().moveMark(); }); }
    int depth() { return nowRead([&] { return context->skyLight().updateHoldDepth(); }); }
    // Tells a phase that was not recorded (nullopt) from one recorded as zero. The tests need
    // both: a close without a request leaves "navhold" absent but writes "atomic.err" as 0.0.
    std::optional<double> phase(const char* label) {
        return nowRead([&]() -> std::optional<double> {
            const auto& ledger = context->phaseTimes().phaseTimeLedger();
            const auto found = ledger.find(label);
            return found == ledger.end() ? std::nullopt : std::optional(found->second);
        });
    }
    /// The picture the screens show.
    std::string presented() const {
        // The last entry of the log is what is on screen now; before a first presentation the
        // picture is the empty string.
        const auto& log = world.presentationLog();
        return log.empty() ? std::string() : log.back().picture;
    }
    /// Without running later work: a hold the window server would end after
    /// its time-out stays while the test looks.
    void step(const std::function<void(WindowManager&)>& f) {
        now([&](WindowManager& wm) {
            f(wm);
            return true;
        });
    }
};

TEST(ScreenUpdateHold, ARequestWhileIdleChangesNothing) {
    HoldProgram program;
    // The argument asks for the move mark. Without arming first, neither the mark nor the state
    // changes, and no phase is recorded.
    program.step([](WindowManager& wm) { wm.requestScreenUpdateHold(true); });
    EXPECT_EQ(program.state(), HoldProgram::State::idle);
    EXPECT_FALSE(program.mark());
    EXPECT_EQ(program.phase("navhold"), std::nullopt);
    EXPECT_EQ(program.count("ws.disableUpdate"), 0u);
}

TEST(ScreenUpdateHold, AnArmedHoldEngagesOnceAndTheCloseEndsIt) {
    HoldProgram program;
    // All three calls share one step. The second request finds the hold engaged, so there is one
    // disable call, a depth of 1 and a "navhold" of 1.0 rather than 2.0.
    program.step([](WindowManager& wm) {
        wm.armScreenUpdateHold();
        wm.requestScreenUpdateHold(false);
        wm.requestScreenUpdateHold(false);
    });
    EXPECT_EQ(program.state(), HoldProgram::State::engaged);
    EXPECT_FALSE(program.mark());
    EXPECT_EQ(program.phase("navhold"), 1.0);
    EXPECT_EQ(program.phase("atomic.err"), 0.0);
    EXPECT_EQ(program.depth(), 1);
    EXPECT_EQ(program.count("ws.disableUpdate"), 1u);
    program.step([](WindowManager& wm) { wm.requestScreenUpdateHold(true); });
    EXPECT_TRUE(program.mark()) << "a marked request while engaged still marks";

    // While engaged the screen shows what it showed.
    const std::string before = program.presented();
    program.step([](WindowManager& wm) {
        wm.context().axClient().setPosition(AXElement{501, 1, 0}, {300, 100});
    });
    EXPECT_EQ(program.presented(), before);
    program.step([](WindowManager& wm) { wm.closeScreenUpdateHold(); });
    EXPECT_NE(program.presented(), before);
    EXPECT_EQ(program.state(), HoldProgram::State::idle);
    EXPECT_FALSE(program.mark());
    // Depth returns to 0 with one re-enable for the one disable, however many requests were made
    // in between.
    EXPECT_EQ(program.depth(), 0);
    EXPECT_EQ(program.count("ws.reenableUpdate"), 1u);
    EXPECT_EQ(program.phase("atomic.err"), 0.0);
}

TEST(ScreenUpdateHold, ClosingAHoldNoRequestEngagedCallsNothing) {
    HoldProgram program;
    // The first close takes the hold from armed to idle and the second finds it idle. Neither may
    // re-enable updates, as nothing was disabled.
    program.step([](WindowManager& wm) {
        wm.armScreenUpdateHold();
        wm.closeScreenUpdateHold();
        wm.closeScreenUpdateHold();
    });
    EXPECT_EQ(program.state(), HoldProgram::State::idle);
    EXPECT_EQ(program.count("ws.disableUpdate") + program.count("ws.reenableUpdate"), 0u);
    EXPECT_EQ(program.phase("atomic.err"), 0.0);
    EXPECT_EQ(program.phase("navhold"), std::nullopt);
}

TEST(ScreenUpdateHold, WithoutBothFunctionsTheHoldNeverEngages) {
    // Only the re-enable missing: engaging would leave the nesting count one
    // higher for good, so neither is called.
    for (const char* missing : {"SLSDisableUpdate", "SLSReenableUpdate"}) {
        std::string scenario = tileHostingScenario;
        // Puts the new member before the scenario's last closing brace, so it lands in the
        // outermost object: `{"a": 1}` would become `{"a": 1, "symbols": { "missing":
        // ["SLSDisableUpdate"] }}`.
        scenario.insert(scenario.rfind('}'), std::string(R"(, "symbols": { "missing": [")") + missing + R"("] })");
        HoldProgram program(scenario);
        program.step([](WindowManager& wm) {
            wm.armScreenUpdateHold();
            wm.requestScreenUpdateHold(true);
        });
        // The request is counted in "navhold" and its failure in "atomic.err", but the state falls
        // back to idle, so a later close has nothing to undo.
        EXPECT_EQ(program.state(), HoldProgram::State::idle) << missing;
        EXPECT_EQ(program.phase("navhold"), 1.0) << missing;
        EXPECT_EQ(program.phase("atomic.err"), 1.0) << missing;
        EXPECT_EQ(program.depth(), 0) << missing;
        // A second request and a close after the failure must leave the depth at 0: neither raised
        // by the request nor taken below zero by the close.
        program.step([](WindowManager& wm) {
            wm.requestScreenUpdateHold(true);
            wm.closeScreenUpdateHold();
        });
        EXPECT_EQ(program.depth(), 0) << missing;
        EXPECT_EQ(program.count("ws.disableUpdate") + program.count("ws.reenableUpdate"), 0u) << missing;
        // A nested hold afterwards still holds.
        program.onLane([&] {
            // Takes and ends a hold by the nested route; the depth must come back to 0 here too.
            program.context->skyLight().withNestedUpdateHold([] {});
            return true;
        });
        EXPECT_EQ(program.depth(), 0) << missing;
    }
}

TEST(ScreenUpdateHold, AFailingDisableOrReenableIsRecorded) {
    for (const char* failing : {"ws.disableUpdate", "ws.reenableUpdate"}) {
        HoldProgram program;
        // The fault answers once with an error. In the first round it hits the disable, in the
        // second the re-enable.
        program.addFault(axFault(failing, {}, "error:-1", 1));
        program.step([](WindowManager& wm) {
            wm.armScreenUpdateHold();
            wm.requestScreenUpdateHold(false);
        });
        // A disable that reports an error still leaves the hold engaged, so the close runs its
        // usual course and the depth ends at 0. One failure of either kind gives an "atomic.err"
        // of 1.0.
        EXPECT_EQ(program.state(), HoldProgram::State::engaged) << failing;
        program.step([](WindowManager& wm) { wm.closeScreenUpdateHold(); });
        EXPECT_EQ(program.phase("atomic.err"), 1.0) << failing;
        EXPECT_EQ(program.depth(), 0) << failing;
    }
}

TEST(ScreenUpdateHold, TheHostAllPassAsksForTheHoldUnlessItGlidesAWholeDesktop) {
    struct Case {
        bool hostAll;
        std::set<WindowNumber> plannedNative;
        bool glideAllowed;
        bool requests;
    };
    // Only the first case makes no request: everything is hosted, no window is planned native and
    // gliding is allowed. Each other case changes one of these, for instance window 11 planned
    // native, and the pass asks for the hold.
    for (const Case& c : {Case{true, {}, true, false}, Case{false, {}, true, true}, Case{true, {11}, true, true},
                          Case{true, {}, false, true}}) {
        HoldProgram program;
        program.step([&](WindowManager& wm) {
            wm.armScreenUpdateHold();
            wm.requestHostAllHold(c.hostAll, c.plannedNative, c.glideAllowed);
        });
        EXPECT_EQ(program.state() == HoldProgram::State::engaged, c.requests)
            << c.hostAll << " " << c.plannedNative.size() << " " << c.glideAllowed;
        // The request the pass makes is a marked one, so mark and engagement agree in every case.
        EXPECT_EQ(program.mark(), c.requests);
    }
}

TEST(ScreenUpdateHold, TheHostAllPassDefersEdgeZonesOnceWhileNavigationReadsAreOn) {
    HoldProgram program;
    const auto [first, second, owed] = program.run([](WindowManager& wm) {
        // The result says whether this pass defers the edge zones, not whether a hold was
        // requested. The first call returns true and fills deferredEdgeZones; the second finds it
        // filled and returns false.
        const bool a = wm.requestHostAllHold(true, {}, true);
        const bool b = wm.requestHostAllHold(true, {}, true);
        return std::tuple{a, b, wm.tileHosting.deferredEdgeZones};
    });
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    // The optional must hold false, which differs from being empty: a deferral is noted, but its
    // value is still false.
    EXPECT_EQ(owed, false);
    const bool off = program.run([](WindowManager& wm) {
        // Emptied again so that the next false can come from the switched-off navigation reads
        // alone and not from the deferral noted above.
        wm.tileHosting.deferredEdgeZones.reset();
        wm.context().benchSwitches().set(BenchSwitch::navreads, false);
        return wm.requestHostAllHold(true, {}, true);
    });
    EXPECT_FALSE(off);
}

}  // namespace
}  // namespace kestrune
