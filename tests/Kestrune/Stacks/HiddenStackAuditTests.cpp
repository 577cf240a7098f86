/*
 * Drives the audit of hidden stack children through its whole course: choosing candidates, asking
 * the window server, hiding the container again, and confirming after a delay on the simulated
 * clock. Each test arranges a HiddenChildProgram, calls audit(), advances the clock past the delay
 * where the confirmation matters, and compares log lines, bridge calls and the host record. A
 * fault or model change made before audit() affects the first check, while one made after it
 * affects only the confirmation.
 */
#include "tests/Kestrune/Stacks/HiddenChildFixture.hpp"

#include "Kestrune/Stacks/HiddenStackAudit.hpp"

#include <gtest/gtest.h>

// Hidden stack children are kept off screen: the audit re-hides a child the
// window server reports on screen and confirms it 0.12 s later, releasing
// it from hosting when it stays on screen.

namespace kestrune {
namespace {

// The line logged when a re-hide was sent without a reported refusal. It says nothing about
// success, which only the later confirmation line settles.
const std::string issued = "tileHost: hidden stack visibility retry=issued wid=11 bundle=com.example.editor trigger=activate";

TEST(HiddenStackAudit, OnlyChildrenPlannedOutOfViewInTheirOwnHiddenHostAreCandidates) {
    struct Row {
        const char* name;
        std::function<void(HiddenChildProgram&, WindowManager&)> change;
        bool candidate;
    };
    // Apart from the first, each row spoils one condition of an otherwise valid candidate, so a
    // failing row names the check that was lost.
    const std::vector<Row> rows{
        {"a hidden child", [](HiddenChildProgram&, WindowManager&) {}, true},
        {"a child that fits",
         [](HiddenChildProgram& p, WindowManager&) {
             // Visible and shape are both set here. The gliding row below sets shape alone, and
             // that already rules the child out.
             p.window->stackPresentation->visible = Rect{40, 60, 800, 600};
             p.window->stackPresentation->shape = Rect{40, 60, 800, 600};
         },
         false},
        {"a child gliding into view",
         [](HiddenChildProgram& p, WindowManager&) { p.window->stackPresentation->shape = Rect{40, 900, 800, 100}; },
         false},
        {"no stack plan", [](HiddenChildProgram& p, WindowManager&) { p.window->stackPresentation.reset(); }, false},
        {"a shown host", [](HiddenChildProgram&, WindowManager& wm) { wm.model.tileHosts.at(11).hidden = false; },
         false},
        {"a host hidden for another reason",
         [](HiddenChildProgram&, WindowManager& wm) { wm.model.tileHosts.at(11).stackHidden = false; }, false},
        {"a host not admitted",
         [](HiddenChildProgram&, WindowManager& wm) { wm.model.tileHosts.at(11).admitted = false; }, false},
        {"a host of another desktop",
         [](HiddenChildProgram&, WindowManager& wm) { wm.model.tileHosts.at(11).key.spaceID = 2; }, false},
        {"a host of another element",
         [](HiddenChildProgram&, WindowManager& wm) { wm.model.tileHosts.at(11).element.id = 9; }, false},
        {"a floating child", [](HiddenChildProgram& p, WindowManager&) { p.window->setFloating(true); }, false},
        {"a canvas whose desktop is not current",
         [](HiddenChildProgram& p, WindowManager& wm) {
             // The canvas and the host move to desktop 2 together. If only one moved, the row
             // would fail on their mismatch, as in the row about another desktop, and would not
             // reach the check for the current desktop.
             p.canvas->key.spaceID = 2;
             wm.model.tileHosts.at(11).key.spaceID = 2;
         },
         false},
    };
    for (const Row& row : rows) {
        HiddenChildProgram program;
        // The change and the query share one call on the manager, so no other work of the program
        // can run between them and repair the altered state.
        const auto found = program.now([&](WindowManager& wm) {
            row.change(program, wm);
            const auto display = *displayInfoForUUID(program.context->displayModel(), hostDisplay);
            return wm.hiddenStackAuditCandidates(program.canvas, display);
        });
        EXPECT_EQ(found.size(), row.candidate ? 1u : 0u) << row.name;
        if (row.candidate && found.size() == 1) {
            // The whole host and plan are compared, not just the id, because the confirmation
            // later depends on both being unchanged.
            EXPECT_EQ(found[0].host, program.tileHost) << row.name;
            EXPECT_EQ(found[0].plan, *program.window->stackPresentation) << row.name;
        }
        // Not a candidate: the audit neither asks the window server nor logs.
        const std::size_t first = program.journalSize();
        program.audit();
        EXPECT_EQ(program.count("graphics.describeWindows", first), row.candidate ? 1u : 0u) << row.name;
        EXPECT_EQ(program.lines().empty(), !row.candidate) << row.name;
    }
}

TEST(HiddenStackAudit, AChildReportedOffScreenIsLeftAlone) {
    HiddenChildProgram program;
    program.hideContainer();
    // Taken after hideContainer(), whose own hide would otherwise be counted as one made by the
    // audit.
    const std::size_t first = program.journalSize();
    program.audit();
    // Runs past the 0.12 s delay, so a confirmation scheduled by mistake would show up in the
    // checks below.
    program.world.advance(0.2);
    EXPECT_EQ(program.hides(first), 0u);
    EXPECT_TRUE(program.lines().empty());
}

TEST(HiddenStackAudit, AChildOnScreenIsHiddenAgainAndConfirmed) {
    HiddenChildProgram program;
    const std::size_t first = program.journalSize();
    program.audit();
    EXPECT_EQ(program.hides(first), 1u);
    EXPECT_EQ(program.lines(), std::vector<std::string>{issued});
    // 0.1 s is still short of the delay; the further 0.05 s below brings the total to 0.15 s and
    // lets the confirmation run.
    program.world.advance(0.1);
    EXPECT_EQ(program.lines().size(), 1u) << "the confirmation waits 0.12 s";
    // A fresh mark in the journal separates the confirmation's query from the one the audit made
    // at the start.
    const std::size_t confirming = program.journalSize();
    program.world.advance(0.05);
    EXPECT_EQ(program.count("graphics.describeWindows", confirming), 1u);
    EXPECT_EQ(program.lines(),
              (std::vector<std::string>{issued, "tileHost: hidden stack visibility confirmed wid=11 bundle=com.example.editor"}));
    EXPECT_TRUE(program.now([](WindowManager& wm) { return wm.model.tileHosts.contains(11); }));
}

TEST(HiddenStackAudit, AChildStillOnScreenIsReleasedFromHosting) {
    HiddenChildProgram program;
    // The answer is forced for window 11 whatever its container does, so the re-hide goes out and
    // yet the confirmation still sees the child on screen.
    program.forceOnScreen(true);
    program.audit();
    program.world.advance(0.15);
    EXPECT_EQ(program.lines(),
              (std::vector<std::string>{issued, "tileHost: hidden stack visibility refused wid=11 "
                                                "bundle=com.example.editor reason=host-remains-onscreen"}));
    // The back-off names its reason, which tells a release by this audit from one with another
    // cause.
    EXPECT_EQ(program.backOffsLogged("backOffUnconfirmedPlacement 11"),
              std::vector<std::string>{"backOffUnconfirmedPlacement 11 hidden stack still onscreen"});
}

TEST(HiddenStackAudit, AChildTheWindowServerNoLongerDescribesStaysUnconfirmed) {
    HiddenChildProgram program;
    program.audit();
    // Set after the audit, so the first read finds the child on screen as usual and only the
    // confirmation misses its entry.
    program.fault("graphics.windowListEntry", {{"window", "11"}, {"key", "kCGWindowNumber"}}, "missing");
    program.world.advance(0.15);
    EXPECT_EQ(program.lines(), (std::vector<std::string>{issued, "tileHost: hidden stack visibility unconfirmed wid=11 "
                                                                 "bundle=com.example.editor reason=onscreen-read-unknown"}));
    // An unknown answer is not taken as on screen: the child keeps its host, and no back-off is
    // made.
    EXPECT_TRUE(program.backOffsLogged().empty());
    EXPECT_TRUE(program.now([](WindowManager& wm) { return wm.model.tileHosts.contains(11); }));
}

// A refusal the window server reports is logged as one; a silent one looks
// issued. Either way the child stays on screen and is released.
TEST(HiddenStackAudit, ARefusedHideEndsInARelease) {
    // The effects differ only in the first log line. With the hide never taking hold, both reach
    // the same second line after the delay.
    for (const auto& [effect, word] : {std::pair{"refuse:reported", "refused"}, std::pair{"refuse:silent", "issued"}}) {
        HiddenChildProgram program;
        program.fault("bridge.performSync", {{"class", "SLSBridgedHideSpacesOperation"}}, effect);
        program.audit();
        program.world.advance(0.15);
        EXPECT_EQ(program.lines(),
                  (std::vector<std::string>{
                      std::string("tileHost: hidden stack visibility retry=") + word +
                          " wid=11 bundle=com.example.editor trigger=activate",
                      "tileHost: hidden stack visibility refused wid=11 bundle=com.example.editor "
                      "reason=host-remains-onscreen"}))
            << effect;
        // Released: the record stays for its container, no longer admitted,
        // and the window is an ordinary window of Desktop 1 again.
        EXPECT_FALSE(program.now([](WindowManager& wm) { return wm.model.tileHosts.at(11).admitted; })) << effect;
        // The fixture had taken the window out of space 1 and put it in the container, so finding
        // exactly space 1 here shows that the release undid both moves.
        EXPECT_EQ(program.now([&](WindowManager&) { return program.world.window(11).window->spaces; }),
                  std::vector<SpaceId>{1})
            << effect;
    }
}

TEST(HiddenStackAudit, TheInjectedRefusalNeedsBothSwitchesAndHappensOnce) {
    struct Row {
        std::map<std::string, std::string> environment;
        std::vector<std::string> words;
    };
    // With both switches the first pass is refused and the second goes through, so the injection
    // is spent after one use. With the failure switch alone it has no effect.
    const std::vector<Row> rows{
        {{{"KESTRUNE_BRIDGE", "1"}, {"KESTRUNE_FAIL_STACK_HIDE_RETRY", "1"}}, {"refused", "issued"}},
        {{{"KESTRUNE_FAIL_STACK_HIDE_RETRY", "1"}}, {"issued", "issued"}},
    };
    for (const Row& row : rows) {
        HiddenChildProgram program(row.environment);
        // Still on screen after the first re-hide, so the second pass finds it again.
        program.forceOnScreen(true);
        std::vector<std::string> words;
        for (int pass = 0; pass < 2; ++pass) {
            const std::size_t first = program.journalSize();
            program.audit();
            // No time is advanced between the passes, so the last line is the retry line just
            // written and not a confirmation.
            const auto lines = program.lines();
            const std::string& last = lines.back();
            // Skips the 6 characters of "retry=" and takes 7, the length of "refused". For
            // "issued" the seventh is the space after it, which the next line trims off.
            const std::string word = last.substr(last.find("retry=") + 6, 7);
            words.push_back(word.substr(0, word.find(' ')));
            // An injected refusal stops the hide before it reaches the bridge, so that pass must
            // leave no hide in the journal.
            EXPECT_EQ(program.hides(first), words.back() == "issued" ? 1u : 0u);
        }
        EXPECT_EQ(words, row.words);
    }
}

TEST(HiddenStackAudit, AConfirmationFindingAnythingChangedEndsSilently) {
    using Change = std::function<void(WindowManager&, ManagedWindow&)>;
    // Adapts a change to the model or to window 11 so that it runs on the manager; the rows about
    // a desktop switch and input act on the simulated world directly instead.
    const auto onManager = [](Change change) {
        return [change](HiddenChildProgram& p) {
            p.now([&](WindowManager& wm) { return (change(wm, *p.window), true); });
        };
    };
    struct Row {
        const char* name;
        std::function<void(HiddenChildProgram&)> change;
    };
    const std::vector<Row> rows{
        {"scrolled back into view", onManager([](WindowManager&, ManagedWindow& w) {
             w.stackPresentation->visible = Rect{40, 60, 800, 600};
             w.stackPresentation->shape = Rect{40, 60, 800, 600};
         })},
        {"another plan", onManager([](WindowManager&, ManagedWindow& w) { w.stackPresentation->drawn.origin.y = 1300; })},
        {"a re-created element", onManager([](WindowManager&, ManagedWindow& w) { w.element.instance += 1; })},
        {"another host", onManager([](WindowManager& wm, ManagedWindow&) { wm.model.tileHosts.at(11).space += 100; })},
        {"a shown host", onManager([](WindowManager& wm, ManagedWindow&) { wm.model.tileHosts.at(11).hidden = false; })},
        {"canvas gone", onManager([](WindowManager& wm, ManagedWindow&) { wm.model.canvases.clear(); })},
        {"tiling paused", onManager([](WindowManager& wm, ManagedWindow&) { wm.tileHosting.tilingPaused = true; })},
        {"navigation not quiet", onManager([](WindowManager& wm, ManagedWindow&) {
             wm.context().deadlines().pollQuietUntil = wm.context().host().processInfo().uptime() + 10;
         })},
        {"a desktop switch", [](HiddenChildProgram& p) { p.world.switchDesktop(2); }},
        {"input just now", [](HiddenChildProgram& p) { p.world.pressKey(0x31, 0); }},
    };
    for (const Row& row : rows) {
        HiddenChildProgram program;
        // With the child forced on screen, a confirmation that ran to its end would log a refusal
        // and back off, so silence proves that it stopped early.
        program.forceOnScreen(true);
        program.audit();
        // The change lands at 0.05 s, after the audit and before the confirmation is due; the
        // later 0.1 s carries the clock to 0.15 s.
        program.world.advance(0.05);
        row.change(program);
        const std::size_t first = program.journalSize();
        program.world.advance(0.1);
        EXPECT_EQ(program.lines().size(), 1u) << row.name;
        EXPECT_TRUE(program.backOffsLogged().empty()) << row.name;
        // No query at all: the changes are noticed before the window server is asked.
        EXPECT_EQ(program.count("graphics.describeWindows", first), 0u) << row.name;
    }
}

TEST(HiddenStackAudit, AButtonHeldDropsTheConfirmation) {
    HiddenChildProgram program;
    program.forceOnScreen(true);
    program.world.mouseDown(0);
    // The press is 0.3 s old when the audit starts and the button is still down at the
    // confirmation, so the hold is tested apart from the key press in the test above.
    program.world.advance(0.3);
    program.audit();
    program.world.advance(0.15);
    // The single line is the audit's own: a held button does not stop the re-hide, only its
    // confirmation.
    EXPECT_EQ(program.lines().size(), 1u);
    EXPECT_TRUE(program.backOffsLogged().empty());
    program.world.mouseUp(0);
}

}  // namespace
}  // namespace kestrune
