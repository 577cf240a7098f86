/*
 * The tests lay a program's windows out by hand, run one sort and compare what it leaves behind:
 * the lanes, the smart membership, the log and the note. A refused sort returns false, while a
 * sort that finds nothing to move still returns true, so the result alone does not tell whether a
 * window moved. Snapshots for comparison are therefore taken after the arranging and before the
 * sort. Where attribute reads matter, the journal is read from a position noted just before the
 * sort, so that reads made during setup are not counted.
 */
#include "tests/Kestrune/SmartStrips/SmartStripsFixture.hpp"

#include <gtest/gtest.h>

// Sort This Desktop: a desktop's windows go into the Smart Strips their
// routing rules choose, in one step, reading only the metadata the rules
// need; a sort that would squeeze a window into a middle lane is refused.

namespace kestrune {
namespace {

const SpaceKey sortDesktop{laneDisplay, 1};

// Spelled out by hand, since the tests look for this exact text within the sort's log line.
std::string sortKeyText() { return "SpaceKey(displayUUID: \"" + std::string(laneDisplay) + "\", spaceID: 1)"; }

/// Every window in one plain strip, focus on 12.
void sortAllInOneStrip(SmartProgram& program) { program.strips({{"plain", {11, 12, 13, 14, 21, 22}}}, 12); }

TEST(SmartSort, RefusedSortsChangeNothingAndSayNothing) {
    struct Case {
        const char* what;
        std::function<void(SmartProgram&)> arrange;
        // A case without a key of its own sorts Desktop 1; the others aim at the key their fault
        // belongs to.
        std::optional<SpaceKey> key = sortDesktop;
    };
    // Turns a change to the manager into an arrange step. `f` is captured by value because the
    // returned function stays in the table after the parameter is gone, and the comma expression
    // gives `run` a value to return.
    const auto onManager = [](std::function<void(WindowManager&)> f) {
        return [f](SmartProgram& p) { p.run([&](WindowManager& wm) { return (f(wm), true); }); };
    };
    const std::vector<Case> cases = {
        {"Labs switch off", [](SmartProgram& p) { p.setLabs(false); }},
        {"no canvas for the key", [](SmartProgram&) {}, SpaceKey{laneDisplay, 7}},
        {"a canvas whose display is gone", onManager([](WindowManager& wm) {
             // The canvas does exist under this key, so unlike the case before it the refusal has
             // to come from the missing display.
             wm.model.canvases[SpaceKey{"GONE-0000", 1}] = std::make_shared<Canvas>(SpaceKey{"GONE-0000", 1});
         }),
         SpaceKey{"GONE-0000", 1}},
        {"the screen locked a moment after a read",
         [](SmartProgram& p) {
             // The session is read as active, then locked after the clock has moved by only 0.1. A
             // sort relying on that recent answer would go ahead.
             ASSERT_TRUE(p.run([](WindowManager& wm) { return wm.isSessionActive(); }));
             p.world.advance(0.1);
             p.world.state().session.screenLocked = true;
         }},
        {"a window being sent", onManager([](WindowManager& wm) { wm.desktops.isSendingWindow = true; })},
        {"the desktop not shown", [](SmartProgram& p) { p.world.state().displays[0].current = 2; }},
        {"Space id 0", onManager([](WindowManager& wm) {
             // The canvas is entered under id 0 and its own key is changed to match, so the lookup
             // succeeds and only the id is left as a ground for refusal.
             auto moved = SmartProgram::canvasIn(wm);
             wm.model.canvases[SpaceKey{laneDisplay, 0}] = moved;
             moved->key = SpaceKey{laneDisplay, 0};
         }),
         SpaceKey{laneDisplay, 0}},
        {"strips unavailable", onManager([](WindowManager& wm) { wm.tileHosting.tilingPaused = true; })},
        {"lanes off", onManager([](WindowManager& wm) { SmartProgram::canvasIn(wm)->lanesEnabled = false; })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SmartProgram program;
        sortAllInOneStrip(program);
        c.arrange(program);
        // Taken after the arrange step, so that whatever the step itself changed is not blamed on
        // the sort.
        const auto before = program.membership();
        EXPECT_FALSE(program.sort(std::nullopt, c.key));
        EXPECT_EQ(program.membership(), before);
        EXPECT_TRUE(program.smart().smartMembers.empty());
        EXPECT_TRUE(program.logLines("smart-strips: sorted").empty());
        // These refusals leave no note, unlike the sort blocked by a window that is too tall.
        EXPECT_FALSE(program.takeNote());
    }
}

TEST(SmartSort, WindowsGoToTheirStripsWhichComeBackAtFullHeightAndFocusStays) {
    SmartProgram program;
    sortAllInOneStrip(program);
    // The new title contains "Inbox", so 21 matches route A and goes to S1; 22 keeps the title
    // "Notes", fails route A and falls through to route B and S2.
    program.world.window(21).window->title = "Inbox today";
    // The overview is opened so that the sort has a zoom to leave, which the step count below
    // expects to happen once.
    program.run([](WindowManager& wm) { return (wm.zoom = openOverview(sortDesktop), true); });

    EXPECT_TRUE(program.sort());
    EXPECT_EQ(program.stepCount("exitZoom Sort This Desktop"), 1u);
    const auto c = program.canvas();
    EXPECT_EQ(program.laneOf(21), stripS1);
    EXPECT_EQ(program.laneOf(22), stripS2);
    EXPECT_EQ(program.laneOf(11), std::optional<std::string>("plain")) << "no rule names the editor";
    for (const std::string& strip : {stripS1, stripS2}) {
        SCOPED_TRACE(strip);
        EXPECT_EQ(c->laneHeight.at(LaneID(strip)), 1.0);
        EXPECT_EQ(c->laneScroll.at(LaneID(strip)), 0.0);
    }
    const auto state = program.smart();
    EXPECT_EQ(state.smartMembers, (std::map<WindowNumber, std::string>{{21, stripS1}, {22, stripS2}}));
    // Neither strip had a lane in the starting layout, so both are expected here.
    EXPECT_EQ(state.smartReturnInsertions.at(sortDesktop), (std::set<LaneID>{LaneID(stripS1), LaneID(stripS2)}));
    EXPECT_EQ(program.rememberedStrip(22), stripS2) << "membership is mirrored into the remembered state";
    EXPECT_EQ(program.focusedID(), 12u);
    // The first count allows one sort line in all, the second fixes its wording, and the third
    // shows that the " for " ending is absent when no bundle limits the sort.
    EXPECT_EQ(program.logLines("smart-strips: sorted").size(), 1u);
    EXPECT_EQ(program.logLines("smart-strips: sorted 2 windows on " + sortKeyText()).size(), 1u);
    EXPECT_TRUE(program.logLines(" for ").empty());
}

TEST(SmartSort, OnlyTheFieldsTheCandidateRulesTestAreReadOncePerWindowAndExcludedWindowsReadNothing) {
    struct Case {
        const char* what;
        std::string config;
        // Expected title and document reads over the whole sort. They are at most 1 because 21 is
        // the one window left to test: 22 is minimized and no rule names the editor.
        std::size_t titles;
        std::size_t documents;
    };
    const std::string strips = smartStripEntry(stripS1, "Inbox") + smartStripEntry(stripS2, "Mail");
    const std::vector<Case> cases = {
        {"a title rule", smartConfig(), 1, 0},
        {"an application rule only", strips + smartRouteEntry(stripS2, "com.example.mail"), 0, 0},
        {"a folder rule", strips + "[[smart-strip-routes]]\nstrip = \"" + stripS1 +
                              "\"\n[[smart-strip-routes.match]]\nbundle-id = \"com.example.mail\"\n"
                              "document-folder = \"~/Mail\"\n",
         0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SmartProgram program(c.config);
        sortAllInOneStrip(program);
        // Minimized before the journal position is taken. Route B would otherwise claim 22, and
        // its reads would raise the counts.
        program.run([](WindowManager& wm) { return SmartProgram::windowIn(wm, 22)->minimized = true; });
        const std::size_t start = program.journalSize();
        (void)program.sort();
        std::size_t titles = 0;
        std::size_t documents = 0;
        for (const auto& call : program.journal("ax.copyAttribute", start)) {
            const bool title = call.find("AXTitle") != std::string::npos;
            const bool document = call.find("AXDocument") != std::string::npos;
            // Reads of other attributes are allowed and not counted.
            if (!title && !document) continue;
            EXPECT_EQ(call.find("element(601, 22)"), std::string::npos) << "an excluded window: " << call;
            EXPECT_EQ(call.find("element(501,"), std::string::npos) << "no rule names the editor: " << call;
            if (title) ++titles;
            if (document) ++documents;
        }
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(documents, c.documents);
        if (c.titles) {
            const auto timeouts = program.journal("ax.setMessagingTimeout", start);
            // Stops here when no timeout was set, because `front` on an empty vector is undefined.
            ASSERT_FALSE(timeouts.empty());
            EXPECT_NE(timeouts.front().find("element(601, 21), 0.25)"), std::string::npos) << timeouts.front();
        }
        EXPECT_EQ(program.laneOf(22), std::optional<std::string>("plain")) << "a minimized window stays";
    }
}

TEST(SmartSort, FloatingGroupedAndHiddenWindowsStayAndABundleLimitsTheSort) {
    // The extra route gives the editor's windows a rule too, so those that stay do so because of
    // their state and not for want of a match.
    const std::string config = smartConfig() + smartRouteEntry(stripS1, "com.example.editor");
    SmartProgram program(config);
    sortAllInOneStrip(program);
    program.run([](WindowManager& wm) {
        Canvas& c = *SmartProgram::canvasIn(wm);
        c.groupOf[13] = GroupID("G");
        c.groupOf[14] = GroupID("G");
        SmartProgram::windowIn(wm, 11)->hiddenByApp = true;
        return true;
    });
    // The limited sort comes first: the full sort below moves 12 to S1, after which its staying in
    // "plain" could no longer be seen.
    EXPECT_TRUE(program.sort("com.example.mail"));
    EXPECT_EQ(program.laneOf(22), stripS2);
    EXPECT_EQ(program.laneOf(12), std::optional<std::string>("plain")) << "another application's window";
    // The two windows are 21 and 22; with the title "Drafts", 21 also falls to route B.
    EXPECT_EQ(program.logLines("smart-strips: sorted 2 windows on " + sortKeyText() + " for com.example.mail").size(),
              1u);

    EXPECT_TRUE(program.sort());
    EXPECT_EQ(program.laneOf(12), stripS1);
    for (const WindowNumber stays : {11, 13, 14}) {
        SCOPED_TRACE(stays);
        EXPECT_EQ(program.laneOf(stays), std::optional<std::string>("plain"));
    }
}

TEST(SmartSort, AWindowLeavingItsLaneLeavesItsStackAndOneStayingKeepsIt) {
    SmartProgram program;
    // 22 starts in S2 already and 21 does not, so one sort shows both outcomes: 21 changes lane
    // and 22 keeps its place.
    program.strips({{"plain", {11, 12, 21}}, {stripS2, {13, 22}}}, 11);
    program.run([](WindowManager& wm) {
        Canvas& c = *SmartProgram::canvasIn(wm);
        // Each stack pairs an editor window with a mail window, and the sort is limited to mail,
        // so "moving" loses 21 while "staying" remains whole.
        c.stackOf[12] = c.stackOf[21] = StackID("moving");
        c.stackOf[13] = c.stackOf[22] = StackID("staying");
        c.stackFraction[21] = c.stackFraction[22] = 0.5;
        return true;
    });
    EXPECT_TRUE(program.sort("com.example.mail"));
    const auto c = program.canvas();
    EXPECT_EQ(program.laneOf(21), stripS2);
    EXPECT_FALSE(c->stackOf.contains(21));
    EXPECT_FALSE(c->stackFraction.contains(21));
    EXPECT_EQ(c->stackOf.at(22), StackID("staying"));
    EXPECT_EQ(program.smart().smartMembers.at(22), stripS2) << "a window already in its strip counts as sorted";
    // The count is 21, which moved, plus 22, which did not.
    EXPECT_EQ(program.logLines("smart-strips: sorted 2 windows").size(), 1u);
}

TEST(SmartSort, WithNothingToMoveItSucceedsSilently) {
    // The only route names an application that owns none of the windows laid out, so no window is
    // a candidate.
    SmartProgram program(smartStripEntry(stripS1, "Inbox") + smartRouteEntry(stripS1, "com.example.other"));
    sortAllInOneStrip(program);
    const auto before = program.membership();
    EXPECT_TRUE(program.sort());
    EXPECT_EQ(program.membership(), before);
    EXPECT_TRUE(program.smartLog().empty());
}

TEST(SmartSort, AWindowTooTallForAMiddleLaneBlocksTheSortWithANoteOnly) {
    // S1 returns at the top and S2 at the bottom. With 21 bound for S1 and 22 for S2, "plain"
    // would end up between them as a middle lane.
    SmartProgram program(smartConfig("top"));
    program.strips({{"plain", {11, 12, 13, 14, 21, 22}}}, 12);
    program.world.window(21).window->title = "Inbox";
    // The tile's cross size is computed from the program's own display and layout settings, so the
    // minimum set below is 50 too large whatever their values are.
    const double cross = program.run([](WindowManager& wm) {
        return LaneMoves::tileCross(*displayInfoForUUID(wm.context().displayModel(), laneDisplay),
                                    currentLayoutConfiguration(wm.settings()));
    });
    program.run([&](WindowManager& wm) { return (SmartProgram::windowIn(wm, 11)->minCross = cross + 50, true); });
    const auto before = program.membership();

    EXPECT_FALSE(program.sort());
    // Only 11 is too tall, yet 21 and 22 stay as well: the sort is refused as a whole.
    EXPECT_EQ(program.membership(), before);
    EXPECT_TRUE(program.smart().smartMembers.empty());
    EXPECT_EQ(program.stepCount("showNotePanel"), 0u);
    // The note uses the name the lane shows, "Strip 1", while the log line below uses its id,
    // 'plain'.
    EXPECT_EQ(program.takeNote(), std::optional<std::string>("Smart Strip placement blocked by Strip 1"));
    EXPECT_EQ(program.logLines("smart-strips: sort refused \u2014 wid=11 of lane 'plain' would be an incompatible "
                               "middle row")
                  .size(),
              1u);
}

TEST(SmartSort, ResortingAnApplicationRevalidatesPendingRoutesFirst) {
    SmartProgram program;
    sortAllInOneStrip(program);
    // Asked under the first rules, 21 is held, which leaves a route pending when the configuration
    // changes.
    EXPECT_EQ(program.ask(21), SmartRoute::Intake::hold);
    program.reconfigure(smartStripEntry(stripS2, "Mail") + smartRouteEntry(stripS2, "com.example.mail"));
    program.now([](WindowManager& wm) { return (wm.resortForApp("com.example.mail", sortDesktop), true); });
    // The pending route from the old rules must be given up once; the sort then places 21 by the
    // one rule that remains.
    EXPECT_EQ(program.logLines("wid=21 ordinary placement \u2014 rule changed").size(), 1u);
    EXPECT_EQ(program.laneOf(21), stripS2);
    EXPECT_EQ(program.laneOf(22), stripS2);
}

}  // namespace
}  // namespace kestrune
