/*
 * Drives the stack chrome audit in a simulated world whose clock the tests advance by hand, and
 * judges it by its traces: log lines, journal entries and chrome kept or gone. A test arranges the
 * world, schedules a pass with a trigger and a delay, moves the clock past the due time and reads
 * the results. A pass that must wait comes back every 0.05 s, so most expectations are sums of
 * such steps. Journal positions are taken after scheduling, which keeps earlier reads from being
 * counted as passes.
 */
#include "tests/Kestrune/Stacks/HiddenChildFixture.hpp"
#include "tests/Kestrune/StackChrome/StackChromeItems.hpp"

#include "Kestrune/StackChrome/StackBackdropController.hpp"
#include "Kestrune/ZoomOverview/ZoomSession.hpp"

#include <gtest/gtest.h>

#include <set>

// The stack chrome audit pass: one pending pass per process, run once the
// screen is quiet, clearing the chrome of displays that show stacks, asking
// the chrome to audit itself and ending with the hidden stack audit.

namespace kestrune {
namespace {

struct AuditPassProgram : HiddenChildProgram {
    // The 40 is the retry budget: at 0.05 s a retry it gives 2 s of looking after the first pass.
    // The comma expression only gives the callback a value to return.
    void schedule(const std::string& trigger, double after) {
        now([&](WindowManager& wm) { return (wm.scheduleStackChromeAudit(trigger, after, 40), true); });
    }
    /// The passes that got as far as the hidden stack audit, by trigger.
    std::vector<std::string> audited() const {
        std::vector<std::string> out;
        // The trigger has to be the last field of the line, because everything after the nine
        // characters of " trigger=" is taken as its name.
        for (const auto& line : lines())
            if (const auto at = line.find(" trigger="); line.find("retry=") != std::string::npos)
                out.push_back(line.substr(at + 9));
        return out;
    }
    /// The passes run, as the on-screen list reads they make.
    std::size_t polls(std::size_t first = 0) const {
        std::size_t n = 0;
        // Matching the arguments as well keeps window list reads made with other options out of
        // the count.
        for (const auto& call : calls("graphics.windowList", first)) n += call.find("graphics.windowList(17, 0)") != std::string::npos;
        return n;
    }
    /// A chrome entry for stack "S" on display H.
    void chrome() {
        now([&](WindowManager& wm) {
            wm.stackBackdrops().update({overflowingStackItem("S", hostDisplay, Rect{40, 40, 500, 900},
                                                             Rect{0, 0, 1600, 1000})},
                                       hostDisplay);
            return true;
        });
    }
    bool hasChrome() {
        return now([](WindowManager& wm) { return wm.stackBackdrops().entries.count(StackID("S")) == 1; });
    }
    // Windows 11 and 12 join the same stack "S" that chrome() makes its entry for, so the two
    // calls together describe a display whose chrome belongs to a stack it shows.
    void stacked(bool lanes) {
        now([&](WindowManager&) {
            canvas->lanesEnabled = lanes;
            canvas->stackOf[11] = StackID("S");
            canvas->stackOf[12] = StackID("S");
            return true;
        });
    }
};

// The first request is due at 0.5 s. The second comes at 0.2 s and moves the pass to 1.2 s, so
// nothing has run at 1.19 s and one pass has run at 1.21 s. The last second shows that the
// replaced request never fires.
TEST(StackChromeAudit, ALaterRequestReplacesThePendingPassWithItsOwnTriggerAndDelay) {
    AuditPassProgram program;
    program.schedule("activate", 0.5);
    program.world.advance(0.2);
    program.schedule("space-change", 1.0);
    program.world.advance(0.99);
    EXPECT_TRUE(program.audited().empty());
    program.world.advance(0.02);
    EXPECT_EQ(program.audited(), std::vector<std::string>{"space-change"});
    program.world.advance(1);
    EXPECT_EQ(program.audited(), std::vector<std::string>{"space-change"});
}

TEST(StackChromeAudit, DuringADragThePassRepollsAndRunsOnceTheInputIsQuiet) {
    AuditPassProgram program;
    program.world.mouseDown(0);
    program.schedule("activate", 0.5);
    const std::size_t first = program.journalSize();
    program.world.advance(0.5 + 0.05 * 4 + 0.001);
    EXPECT_EQ(program.polls(first), 5u) << "every 0.05 s";
    EXPECT_TRUE(program.audited().empty());
    program.world.mouseUp(0);
    const double released = program.world.now();
    program.world.advance(0.15);
    EXPECT_TRUE(program.audited().empty()) << "0.15 s is not yet quiet";
    program.world.advance(0.06);
    EXPECT_EQ(program.audited(), std::vector<std::string>{"activate"}) << "the chain keeps its first trigger";
    EXPECT_GT(program.world.now() - released, 0.15);
}

// A pass that is not quiet reads the window list and the input state and
// asks nothing of the bridged operations.
TEST(StackChromeAudit, APassThatIsNotQuietOnlyReads) {
    AuditPassProgram program;
    program.world.mouseDown(0);
    program.world.advance(0.01);
    program.schedule("activate", 0.5);
    const std::size_t first = program.journalSize();
    program.world.advance(0.5);
    std::set<std::string> methods;
    const auto entries = program.world.journal().entries(program.host->pid());
    for (std::size_t i = first; i < entries.size(); ++i) methods.insert(std::string(entries[i].method));
    // Exactly one pass must have run, or the check of the method names below would hold without
    // testing anything.
    EXPECT_EQ(program.polls(first), 1u);
    for (const std::string& method : methods) EXPECT_NE(method.rfind("bridge.", 0), 0u) << method;
    program.world.mouseUp(0);
}

// After the due time 0.5 s remain, long enough for about ten more polls if a pass came back. At
// most one read is allowed rather than none, because a pass may stop before the window list or, as
// in the last row, on reading it.
TEST(StackChromeAudit, APassThatCannotLookStopsWithoutPolling) {
    using Change = std::function<void(AuditPassProgram&)>;
    const auto onManager = [](std::function<void(WindowManager&)> change) {
        // The change is captured by value because the returned function outlives the parameter.
        return [change](AuditPassProgram& p) { p.run([&](WindowManager& wm) { return (change(wm), true); }); };
    };
    const std::vector<std::pair<const char*, Change>> rows{
        {"Mission Control open", [](AuditPassProgram& p) { p.world.exposeAwake(); }},
        {"tiling paused", onManager([](WindowManager& wm) { wm.tileHosting.tilingPaused = true; })},
        {"an overview held", onManager([](WindowManager& wm) { wm.tileHosting.tileOverviewHeld = true; })},
        {"a zoom overview", onManager([](WindowManager& wm) { wm.zoom = ZoomSession{}; })},
        {"an unreadable window list",
         [](AuditPassProgram& p) { p.fault("graphics.windowList", {{"options", "17"}}, "null"); }},
    };
    for (const auto& [name, change] : rows) {
        AuditPassProgram program;
        change(program);
        program.world.advance(0.01);
        program.schedule("activate", 0.5);
        const std::size_t first = program.journalSize();
        program.world.advance(1);
        EXPECT_LE(program.polls(first), 1u) << name;
        EXPECT_TRUE(program.audited().empty()) << name;
    }
}

// Clearing needs both lanes and stacks: each of the later rows takes away one of them and the
// chrome stays. The audited trigger is checked in every row, so kept chrome cannot come from a
// pass that did not run.
TEST(StackChromeAudit, OnlyDisplaysShowingStacksHaveTheirChromeCleared) {
    struct Row {
        const char* name;
        bool lanes;
        bool stacks;
        bool cleared;
    };
    for (const Row& row : {Row{"lanes and stacks", true, true, true}, Row{"lanes off", false, true, false},
                           Row{"no stacks", true, false, false}}) {
        AuditPassProgram program;
        program.chrome();
        if (row.stacks) program.stacked(row.lanes);
        else program.now([&](WindowManager&) { return (program.canvas->lanesEnabled = row.lanes, true); });
        program.schedule("display-change", 1.5);
        program.world.advance(1.6);
        EXPECT_EQ(program.hasChrome(), !row.cleared) << row.name;
        EXPECT_EQ(program.audited(), std::vector<std::string>{"display-change"}) << row.name;
    }
}

// The set-up is that of the "lanes and stacks" row above, where the chrome is cleared. Here the
// switch alone makes the difference.
TEST(StackChromeAudit, WithTheChromeAuditSwitchedOffOnlyTheHiddenAuditRuns) {
    AuditPassProgram program;
    program.chrome();
    program.stacked(true);
    program.now([](WindowManager& wm) { return (wm.context().benchSwitches().set(BenchSwitch::chromeaudit, false), true); });
    program.schedule("activate", 0.5);
    program.world.advance(0.6);
    EXPECT_TRUE(program.hasChrome());
    EXPECT_EQ(program.audited(), std::vector<std::string>{"activate"});
}

TEST(StackChromeAudit, ChromeUndecidedThroughTheWholeBudgetIsReportedOnce) {
    AuditPassProgram program;
    program.chrome();
    // The fault below is keyed by the card's window number, so the chrome has to exist and its
    // card be looked up first.
    const auto card = program.now([](WindowManager& wm) { return *wm.stackBackdrops().cardWindow(StackID("S")); });
    program.fault("graphics.windowListEntry", {{"window", std::to_string(card)}, {"key", "kCGWindowNumber"}},
                  "missing");
    program.hideContainer();
    program.schedule("mission-control-close", 0.8);
    const std::string warning =
        "stacks: chrome audit trigger=mission-control-close undecided after 2 s (moving or unreadable)";
    // The first pass is due at 0.8 s and the 40th at 0.8 + 39 × 0.05 = 2.75 s, so at 2.76 s one
    // retry is left. The 41st pass at 2.8 s spends it and writes the warning.
    program.world.advance(0.8 + 0.05 * 39 + 0.01);
    EXPECT_EQ(program.loggedCount(warning), 0u) << "40 passes";
    program.world.advance(0.05);
    EXPECT_EQ(program.loggedCount(warning), 1u) << "the 41st";
    program.world.advance(1);
    EXPECT_EQ(program.loggedCount(warning), 1u);
}

}  // namespace
}  // namespace kestrune
