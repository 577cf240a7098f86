/*
 * Drives the decision made for a newly seen window: hold it, route it into a Smart Strip, or leave
 * it to ordinary placement. Most tests call ask() directly and move the simulated clock between
 * calls, while the last one goes through the capture of a new window. First-seen times, held
 * windows and decided windows are kept in shared state, and a window goes from held to decided
 * once. The log lines are compared as well, because they carry the rule or the reason behind each
 * outcome.
 */
#include "tests/Kestrune/SmartStrips/SmartStripsFixture.hpp"

#include <gtest/gtest.h>

// New windows of a routed application: held while their metadata settles,
// then routed into their Smart Strip without a raise, or placed ordinarily
// with the reason in the log.

namespace kestrune {
namespace {

using Intake = SmartRoute::Intake;

/// Every window in one plain strip, focus on the first.
void plainStrip(SmartProgram& program) { program.strips({{"plain", {11, 12, 13, 14, 21, 22}}}, 11); }

// The rule number counts from 1 here: the first route is logged as rule 1. The reason
// "unresolved(rule: 0)" further down counts from 0, so the two must not be mixed up.
std::string routedLine(WindowNumber id, int rule, const std::string& strip) {
    return "smart-strips: wid=" + std::to_string(id) + " rule " + std::to_string(rule) + " \u2192 " + strip +
           " on this Desktop (seated, no Kestrune raise)";
}

std::string ordinaryLine(WindowNumber id, const std::string& reason) {
    return "smart-strips: wid=" + std::to_string(id) + " ordinary placement \u2014 " + reason;
}

// With no rule that could apply, there is nothing to wait for. The answer is immediate and no
// state or log line is kept, so such windows cost nothing later.
TEST(SmartRouting, AnApplicationWithoutCandidateRulesIsPlacedOrdinarilyAtOnceAndLeavesNoTrace) {
    SmartProgram program;
    plainStrip(program);
    EXPECT_EQ(program.ask(11), Intake::ordinary);
    const auto state = program.smart();
    EXPECT_TRUE(state.smartRouteFirstSeen.empty());
    EXPECT_TRUE(state.smartRoutePending.empty());
    EXPECT_TRUE(state.smartRouteDecided.empty());
    EXPECT_TRUE(program.smartLog().empty());
}

TEST(SmartRouting, AHeldWindowIsRoutedByTheRuleItsSettledTitleMatches) {
    struct Case {
        const char* what;
        // The title the window takes on 0.8 s after the first ask; without a value the title is
        // left as it is.
        std::optional<std::string> titleAt08;
        int rule;
        const std::string& strip;
    };
    // The first rule needs "Inbox" in the title and the second does not. A title that fails to
    // match may still change, so falling through to rule 2 has to wait until 1.5 s, while a match
    // on rule 1 can route at 0.8 s.
    const std::vector<Case> cases = {
        {"a title that never contains the text: the second rule", std::nullopt, 2, stripS2},
        {"a title that turns \"Inbox\" at 0.8 s: the first rule", "Inbox", 1, stripS1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SmartProgram program;
        plainStrip(program);
        // Marks the journal's end, so the calls made while laying out the strip are not counted
        // below.
        const std::size_t start = program.journalSize();
        EXPECT_EQ(program.ask(21), Intake::hold);
        EXPECT_EQ(program.journal("ax.copyAttribute", start).size(), 1u) << "one field read per ask";
        // The timeout is lowered to 0.25 s before the read, so that a hung application cannot
        // block for long, and set to 0 afterwards, which puts the element back on the global
        // timeout.
        const auto timeouts = program.journal("ax.setMessagingTimeout", start);
        ASSERT_EQ(timeouts.size(), 2u);
        EXPECT_NE(timeouts[0].find("element(601, 21), 0.25)"), std::string::npos) << timeouts[0];
        EXPECT_NE(timeouts[1].find("element(601, 21), 0)"), std::string::npos) << timeouts[1];

        program.world.advance(0.8);
        if (c.titleAt08) program.world.window(21).window->title = *c.titleAt08;
        const Intake at08 = program.ask(21);
        if (c.titleAt08) {
            EXPECT_EQ(at08, Intake::routed);
        } else {
            EXPECT_EQ(at08, Intake::hold);
            // 0.8 + 0.7 = 1.5 s since the first ask, the point at which the title counts as
            // settled.
            program.world.advance(0.7);
            EXPECT_EQ(program.ask(21), Intake::routed);
        }
        EXPECT_EQ(program.logLines(routedLine(21, c.rule, c.strip)).size(), 1u);
        EXPECT_EQ(program.laneOf(21), c.strip);
        EXPECT_EQ(program.memberOf(21), c.strip);
        EXPECT_TRUE(program.journal("ax.performAction", start).empty()) << "no AXRaise";
        // Making a window main would bring it forward without a raise action, so this is ruled out
        // separately.
        for (const auto& set : program.journal("ax.setAttribute", start))
            EXPECT_EQ(set.find("AXMain"), std::string::npos) << set;
        EXPECT_EQ(program.focusedID(), 11u) << "the routed window is not focused";
        const auto state = program.smart();
        EXPECT_TRUE(state.smartRouteDecided.contains(21));
        EXPECT_FALSE(state.smartRoutePending.contains(21));
        // Here ordinary means that routing has nothing more to do with the window, not that it
        // leaves its strip.
        EXPECT_EQ(program.ask(21), Intake::ordinary) << "decided";
    }
}

TEST(SmartRouting, TheWaitEndsInOrdinaryPlacementWithItsReason) {
    struct Case {
        const char* what;
        std::function<void(SmartProgram&)> setUp;
        // Whether the first ask holds the window. Being in a group or on a canvas without strips
        // ends the matter at the first ask, while an unreadable title or a minimized window could
        // still change, so those get the full wait.
        bool heldFirst;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"an unreadable title",
         [](SmartProgram& p) {
             // Only the title of window 21 fails to read. The first rule then stays undecided, and
             // the window must not fall through to rule 2, because the title might have matched
             // rule 1.
             p.addFault(axFault("ax.copyAttribute", {{"window", "21"}, {"attribute", "AXTitle"}}, "error:-25204"));
         },
         true, "unresolved(rule: 0)"},
        {"a minimized window", [](SmartProgram& p) { p.window(21)->minimized = true; }, true,
         "no resolved landing canvas"},
        {"a grouped window",
         [](SmartProgram& p) {
             p.run([](WindowManager& wm) {
                 SmartProgram::canvasIn(wm)->groupOf[21] = GroupID("g");
                 SmartProgram::canvasIn(wm)->groupOf[22] = GroupID("g");
                 return true;
             });
         },
         false, "it is in a window group"},
        {"strips off on the canvas", [](SmartProgram& p) { p.canvas()->lanesEnabled = false; }, false,
         "Strips unsupported on this display"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SmartProgram program;
        plainStrip(program);
        c.setUp(program);
        if (c.heldFirst) {
            EXPECT_EQ(program.ask(21), Intake::hold);
            // Asked at 0, 1.0 and 1.5 s: still held at 1.0, and given up at 1.5.
            program.world.advance(1.0);
            EXPECT_EQ(program.ask(21), Intake::hold);
            program.world.advance(0.5);
        }
        EXPECT_EQ(program.ask(21), Intake::ordinary);
        EXPECT_EQ(program.logLines(ordinaryLine(21, c.reason)).size(), 1u);
        EXPECT_FALSE(program.memberOf(21));
        EXPECT_TRUE(program.smart().smartRouteDecided.contains(21));
    }
}

// A window without a document has no document, not one that could not be
// read: once settled, the document rule does not match and the rules after
// it still route.
TEST(SmartRouting, AWindowWithoutADocumentIsRoutedByTheRulesAfterADocumentRule) {
    // Both rules name the same application. The first also asks for a document folder and the
    // second asks for nothing more, so the logged rule number shows which of them decided.
    const std::string config = smartStripEntry(stripS1, "Inbox") + smartStripEntry(stripS2, "Mail") +
                               "[[smart-strip-routes]]\nstrip = \"" + stripS1 +
                               "\"\n[[smart-strip-routes.match]]\nbundle-id = \"com.example.mail\"\n"
                               "document-folder = \"~/Mail\"\n" +
                               smartRouteEntry(stripS2, "com.example.mail");
    SmartProgram program(config);
    plainStrip(program);
    EXPECT_EQ(program.ask(21), Intake::hold);
    program.world.advance(1.5);
    EXPECT_EQ(program.ask(21), Intake::routed);
    EXPECT_EQ(program.logLines(routedLine(21, 2, stripS2)).size(), 1u);
}

// A held window is tied to the routes it was held under. Even when a remaining rule would match
// it, the edit ends the wait in ordinary placement, and no time has to pass for that.
TEST(SmartRouting, RoutesEditedWhileAWindowIsHeldEndItsWait) {
    for (const bool candidatesLeft : {true, false}) {
        SCOPED_TRACE(candidatesLeft);
        SmartProgram program;
        plainStrip(program);
        ASSERT_EQ(program.ask(21), Intake::hold);
        program.reconfigure(smartStripEntry(stripS1, "Inbox") + smartStripEntry(stripS2, "Mail") +
                            (candidatesLeft ? smartRouteEntry(stripS2, "com.example.mail") : ""));
        EXPECT_EQ(program.ask(21), Intake::ordinary);
        EXPECT_EQ(program.logLines(ordinaryLine(21, "rule changed")).size(), 1u);
    }
}

TEST(SmartRouting, ReconfiguringRevalidatesEveryHeldWindow) {
    SmartProgram program;
    plainStrip(program);
    ASSERT_EQ(program.ask(21), Intake::hold);
    program.reconfigure(smartStripEntry(stripS2, "Mail") + smartRouteEntry(stripS2, "com.example.mail"));
    // Ends the wait without another ask for the window. An edit would otherwise leave it pending
    // until something happened to ask again.
    program.run([](WindowManager& wm) { return (wm.revalidatePendingSmartRoutes(), true); });
    EXPECT_EQ(program.logLines(ordinaryLine(21, "rule changed")).size(), 1u);
    EXPECT_TRUE(program.smart().smartRoutePending.empty());
}

TEST(SmartRouting, AReturnThatWouldMakeAMiddleRowTooLowLeavesTheCanvasAlone) {
    SmartProgram program;
    program.strips({{"upper", {11, 12}}, {"lower", {13, 14, 21, 22}}}, 11);
    // The cross size a tile gets on this display with the current layout. Asking for 10 more than
    // that gives window 13 a minimum it cannot have in a middle row.
    const double full = program.run([&](WindowManager& wm) {
        return LaneMoves::tileCross(*displayInfoForUUID(wm.context().displayModel(), laneDisplay),
                                    currentLayoutConfiguration(wm.settings()));
    });
    program.window(13)->minCross = full + 10;
    const auto before = program.membership();
    // Time before the first ask does not count. The window is still held after these 1.5 s, and
    // needs another 1.5 s from that ask.
    program.world.advance(1.5);
    ASSERT_EQ(program.ask(21), Intake::hold);
    program.world.advance(1.5);
    EXPECT_EQ(program.ask(21), Intake::ordinary);
    // The returned strip would turn "lower" from the last row into a middle one, where window 13
    // does not fit. The line names the rule and strip that were chosen before the refusal, so the
    // shared helper for ordinary lines does not fit here.
    EXPECT_EQ(program.logLines("smart-strips: wid=21 rule 2 \u2192 " + stripS2 +
                               ": ordinary placement \u2014 incompatible: wid=13 of lane 'lower' would be a middle row")
                  .size(),
              1u)
        << ::testing::PrintToString(program.smartLog());
    EXPECT_EQ(program.membership(), before);
    EXPECT_FALSE(program.memberOf(21));
    EXPECT_TRUE(program.smart().smartRouteDecided.contains(21));
}

TEST(SmartRouting, AWindowPlacedByHandIsNeverRoutedAfterwards) {
    SmartProgram program;
    plainStrip(program);
    ASSERT_EQ(program.ask(21), Intake::hold);
    program.run([&](WindowManager& wm) {
        const auto w21 = SmartProgram::windowIn(wm, 21);
        const auto w11 = SmartProgram::windowIn(wm, 11);
        // Two pending creations for each process, one with a known element and one without. Ending
        // the classification of 21 and 22 must clear both entries of process 601 and leave both of
        // 501.
        wm.model.pendingCreates = {PendingCreate{w21->element, 601, {}, 0}, PendingCreate{std::nullopt, 601, {}, 0},
                                   PendingCreate{w11->element, 501, {}, 0}, PendingCreate{std::nullopt, 501, {}, 0}};
        wm.endSmartClassification(21);
        wm.endSmartClassification(22);
        return true;
    });
    EXPECT_EQ(program.logLines("smart-strips: wid=21 classification ended \u2014 placed by you").size(), 1u);
    // 22 was never held, so there is no classification to report. It is still marked, as the last
    // asks show by placing it ordinarily.
    EXPECT_TRUE(program.logLines("wid=22 classification ended").empty()) << "never asked";
    const auto creates = program.run([](WindowManager& wm) { return wm.model.pendingCreates; });
    ASSERT_EQ(creates.size(), 2u);
    EXPECT_EQ(creates[0].pid, 501);
    EXPECT_EQ(creates[1].pid, 501);
    // Longer than the 1.5 s wait, so a window that was still being considered would be routed by
    // the next ask.
    program.world.advance(2);
    EXPECT_EQ(program.ask(21), Intake::ordinary);
    EXPECT_EQ(program.ask(22), Intake::ordinary);
    EXPECT_FALSE(program.memberOf(21));
    EXPECT_FALSE(program.memberOf(22));
}

TEST(SmartRouting, ADecidedMarkExpiresTenSecondsAfterTheFirstAsk) {
    SmartProgram program;
    plainStrip(program);
    program.run([](WindowManager& wm) {
        // 22 is decided from an ask 10.5 s ago; 12 was placed by hand, never asked.
        const double now = wm.context().host().processInfo().uptime();
        // 10.5 s is just past the ten-second limit. Window 12 gets a decided mark but no
        // first-seen time, so there is nothing to measure its age from.
        wm.smartStrips.smartRouteFirstSeen[22] = now - 10.5;
        wm.smartStrips.smartRouteDecided = {12, 22};
        return true;
    });
    EXPECT_EQ(program.ask(11), Intake::ordinary);
    EXPECT_TRUE(program.smart().smartRouteDecided.contains(22)) << "an application without candidates expires nothing";
    // Expiry happens as a side effect of asking about a window with candidate rules, and it
    // reaches other windows too: this ask about 21 clears the marks of 22.
    program.ask(21);
    const auto state = program.smart();
    EXPECT_FALSE(state.smartRouteDecided.contains(22));
    EXPECT_FALSE(state.smartRouteFirstSeen.contains(22));
    EXPECT_TRUE(state.smartRouteDecided.contains(12));
}

TEST(SmartRouting, AReincarnatedWindowKeepsItsMarksAndIsNeverRoutedAgain) {
    SmartProgram program;
    plainStrip(program);
    program.run([](WindowManager& wm) {
        SmartStripState& s = wm.smartStrips;
        wm.setSmartMembership(21, stripS2);
        s.smartBlocked.insert(21);
        s.smartFullscreenReturns.insert(21);
        s.smartRestoredMembers.insert(21);
        // Besides its marks, 21 is given a wait in progress. Taking the new id 99 must not carry
        // that wait over: the first-seen time and the pending entry go, and 99 is entered as
        // decided although 21 never was.
        s.smartRouteFirstSeen[21] = 0;
        s.smartRoutePending[21] = {};
        wm.rekeySmartRouting(21, 99);
        return true;
    });
    const auto state = program.smart();
    EXPECT_EQ(state.smartMembers, (std::map<WindowNumber, std::string>{{99, stripS2}}));
    for (const auto* marks : {&state.smartBlocked, &state.smartFullscreenReturns, &state.smartRestoredMembers})
        EXPECT_EQ(*marks, std::set<WindowNumber>{99});
    EXPECT_EQ(state.smartRouteDecided, std::set<WindowNumber>{99});
    EXPECT_TRUE(state.smartRoutePending.empty());
    EXPECT_TRUE(state.smartRouteFirstSeen.empty());
}

TEST(SmartRouting, TurningTheLabsSwitchOffDecidesHeldWindowsAndForgetsReturnsButKeepsMembers) {
    SmartProgram program;
    plainStrip(program);
    ASSERT_EQ(program.ask(21), Intake::hold);
    program.run([](WindowManager& wm) {
        wm.setSmartMembership(22, stripS2);
        // A strip waiting to be put back on this Desktop. Turning the switch off must forget it,
        // whereas the membership of 22 set above has to last.
        wm.smartStrips.smartReturnInsertions[SpaceKey{laneDisplay, 1}] = {LaneID(stripS2)};
        return true;
    });
    program.setLabs(false);
    auto state = program.smart();
    EXPECT_TRUE(state.smartRoutePending.empty());
    EXPECT_TRUE(state.smartRouteDecided.contains(21));
    EXPECT_TRUE(state.smartReturnInsertions.empty());
    EXPECT_EQ(program.memberOf(22), stripS2);
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.smartRoutesApplication("com.example.mail"); }));

    program.setLabs(true);
    // The routes come back with the switch, with no new configuration. The editor has no route, so
    // its answer stays false while Labs is on.
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.smartRoutesApplication("com.example.mail"); }));
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.smartRoutesApplication("com.example.editor"); }));
}

// The whole way on the simulated Mac: the capture asks, the route seats.
TEST(SmartRouting, ANewInboxWindowOpensInItsStripReturnedAtTheTopAndOtherWindowsArePlacedOrdinarily) {
    SmartProgram program(smartConfig("top"));
    plainStrip(program);
    std::uint64_t nextElement = 1000;
    // Opens a window in the simulated world, reports it to the manager as newly created, then lets
    // 2 s pass, which covers the 1.5 s a title may need to settle.
    const auto open = [&](Pid pid, const char* title) {
        sim::WindowState window;
        window.title = title;
        window.frame = Rect{300, 200, 700, 600};
        window.spaces = {1};
        // Well apart: a window's own parts take the element ids after it.
        window.element = nextElement += 100;
        const auto id = program.world.openWindow(pid, std::move(window));
        EXPECT_TRUE(id);
        program.run([&](WindowManager& wm) {
            wm.captureNewWindow(pid, AXElement{pid, program.world.window(*id).window->element, 0});
            return true;
        });
        program.world.advance(2);
        return *id;
    };
    const WindowNumber inbox = open(601, "Inbox");
    // The canvas had only "plain" until now, so the strip had to be created for this window, and
    // the "top" setting puts it first.
    EXPECT_EQ(program.laneIDs().front(), stripS1) << ::testing::PrintToString(program.smartLog());
    EXPECT_EQ(program.laneOf(inbox), stripS1);
    EXPECT_EQ(program.memberOf(inbox), stripS1);
    const auto infos = program.run([](WindowManager& wm) { return wm.canvasInfos(); });
    bool listed = false;
    // The strip must also appear in the information given out about the canvas, holding this
    // window and no other. A canvas may report no lanes, which is read as an empty list.
    for (const auto& info : infos)
        for (const auto& lane : info.lanes.value_or(std::vector<LaneInfo>{}))
            if (lane.id == stripS1 && lane.windowIDs == std::vector<std::uint32_t>{inbox}) listed = true;
    EXPECT_TRUE(listed);

    // The same path for an application without a route: the window joins the existing lane and
    // gets no membership.
    const WindowNumber other = open(501, "five.md");
    EXPECT_EQ(program.laneOf(other), "plain");
    EXPECT_FALSE(program.memberOf(other));
}

}  // namespace
}  // namespace kestrune
