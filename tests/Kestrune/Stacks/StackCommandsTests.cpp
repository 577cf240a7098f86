/*
 * Sends stack commands to a program with lane "a" laid out in columns, and checks the outcome by
 * the strip's picture, the note, the log and the windows' fields. A test lays out the columns,
 * edits windows or canvas, and then issues the command, which acts on the focused window. In a
 * picture each bracket is a column and its numbers run from top to bottom. Refused commands return
 * false, and accepted ones leave one log line.
 */
#include "tests/Kestrune/Stacks/StacksFixture.hpp"

#include "KestruneRules/Groups/WindowGroups.hpp"

namespace kestrune {
namespace {

using K = CommandIdentity::Kind;

// Each case starts a new program, since set-ups such as switching lanes off would carry over to
// the next one.
TEST(StackCommands, RefusalsLeaveTheirNoteAndTheStripAsItWas) {
    struct Case {
        const char* what;
        StacksProgram::Lanes lanes;
        WindowNumber focused;
        K command;
        std::function<void(StacksProgram&)> setUp;
        std::string note;
    };
    const auto none = [](StacksProgram&) {};
    const auto lanesOff = [](StacksProgram& p) {
        p.run([&](WindowManager&) { return (p.settings->lanesExperiment = false, true); });
    };
    const std::vector<Case> cases = {
        {"leftmost", {{"a", {{11}, {12}, {13}, {14}}}}, 11, K::stackLeft, none, "no column to the left"},
        {"rightmost", {{"a", {{11}, {12}, {13}, {14}}}}, 14, K::stackRight, none, "no column to the right"},
        {"lanes off", {{"a", {{11}, {12}, {13}, {14}}}}, 12, K::stackLeft, lanesOff, "lanes inactive"},
        {"unstack alone", {{"a", {{11}, {12}, {13}, {14}}}}, 12, K::unstack, none, "window is not in a stack"},
        {"unstack, lanes off", {{"a", {{11, 12}, {13}, {14}}}}, 12, K::unstack, lanesOff, "lanes inactive"},
        {"cannot fit", {{"a", {{11}, {12}, {13}, {14}}}}, 12, K::stackLeft,
         [](StacksProgram& p) {
             // Window 12 would join 11, and two minimum heights of 600 are more than the strip's
             // 975 can hold.
             for (WindowNumber id : {11u, 12u}) p.edit(id, [](ManagedWindow& w) { w.minCross = 600; });
         },
         "These windows cannot fit in one column"},
        {"group", {{"a", {{11}, {12}, {13}, {14}}}}, 13, K::stackLeft,
         [](StacksProgram& p) {
             // The focused window 13 is in no group itself. The refusal comes from its target, the
             // column of 12, which is grouped with 11.
             p.run([](WindowManager& wm) {
                 Canvas& canvas = *LanesProgram::canvasIn(wm);
                 canvas.groupOf[11] = GroupID("g");
                 canvas.groupOf[12] = GroupID("g");
                 return true;
             });
         },
         std::string(WindowGroups::note(WindowGroups::ActionRefusal::stack))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StacksProgram p;
        p.columns(c.lanes, c.focused);
        c.setUp(p);
        // Taken after the set-up, so that only changes made by the command count as a difference.
        const std::string before = p.picture();
        EXPECT_FALSE(p.command(c.command));
        EXPECT_EQ(p.note(), c.note);
        // Folding the lanes rewrites the strips; every other refusal leaves them.
        if (c.note != "lanes inactive") {
            EXPECT_EQ(p.picture(), before);
        }
        EXPECT_TRUE(p.logLines("stacks: stack").empty());
    }
}

// A stacked window gives up its own width for the column's. Window 11 asks for 900 but is limited
// to 800, so 12 gets 800, and its saved width of 500 is dropped.
TEST(StackCommands, StackingTakesTheColumnsWidthAndLogsTheChildren) {
    // Onto a single window: its width within its learned limits.
    StacksProgram p;
    p.columns({{"a", {{11}, {12}, {13}, {14}}}}, 12);
    p.edit(11, [](ManagedWindow& w) {
        w.requestedWidth = 900;
        w.maxMain = 800;
    });
    p.edit(12, [](ManagedWindow& w) { w.savedWidth = 500; });
    ASSERT_TRUE(p.command(K::stackLeft));
    EXPECT_EQ(p.picture(), "[11 12] [13] [14]") << "the lone window's column is gone";
    EXPECT_EQ(p.window(12)->requestedWidth, 800);
    EXPECT_FALSE(p.window(12)->savedWidth);
    EXPECT_EQ(p.focusedID(), 12u);
    EXPECT_FALSE(p.canvas()->stackRevealed);
    EXPECT_EQ(p.logLines("stacks: stack left wid=12 \u2192 column of 11 (2 children)").size(), 1u);

    // Onto a stack: its remembered width; the log counts all three.
    p.edit(13, [](ManagedWindow& w) { w.requestedWidth = 640; });
    // The command takes the focused window, so focus must move to 13 before the second stacking.
    p.focusSystem(13);
    ASSERT_TRUE(p.command(K::stackLeft));
    EXPECT_EQ(p.picture(), "[11 12 13] [14]");
    const auto canvas = p.canvas();
    EXPECT_EQ(p.window(13)->requestedWidth, canvas->stackWidth.at(canvas->stackOf.at(11)));
    EXPECT_NE(p.window(13)->requestedWidth, 640);
    EXPECT_EQ(p.logLines("stacks: stack left wid=13 \u2192 column of 11 (3 children)").size(), 1u);

    // The bottom member stacked right leaves the rest of its stack in place.
    ASSERT_TRUE(p.command(K::stackRight));
    // Window 13 is still focused, and it joins the column of 14 at the bottom.
    EXPECT_EQ(p.picture(), "[11 12] [14 13]");
}

// Window 13 is hidden but stays a member of the stack, so taking 12 out of [11 12 13] leaves 11
// and 13 together and puts 12 in a column of its own right after them. Its height fractions go
// with the stack, while its requested width of 777 stays, unlike in stacking.
TEST(StackCommands, UnstackingCountsHiddenSiblingsAndKeepsTheRequestedWidth) {
    StacksProgram p;
    p.columns({{"a", {{11, 12, 13}, {14}}}}, 12);
    p.edit(12, [](ManagedWindow& w) { w.requestedWidth = 777; });
    p.run([](WindowManager& wm) {
        Canvas& canvas = *LanesProgram::canvasIn(wm);
        canvas.stackFraction[12] = 0.4;
        canvas.stackSavedFraction[12] = 0.5;
        return true;
    });
    p.hideByApp(13);
    ASSERT_TRUE(p.command(K::unstack));
    const auto canvas = p.canvas();
    std::vector<std::uint32_t> members;
    for (const auto& w : canvas->laneMembers(LaneID("a"))) members.push_back(w->windowID);
    // The columns are worked out from the lane's members and stackOf, which shows where the hidden
    // window belongs.
    EXPECT_EQ(StackEdit::columns(members, canvas->stackOf), (StackEdit::Columns{{11, 13}, {12}, {14}}));
    EXPECT_EQ(p.window(12)->requestedWidth, 777);
    EXPECT_FALSE(canvas->stackFraction.contains(12));
    EXPECT_FALSE(canvas->stackSavedFraction.contains(12));
    EXPECT_EQ(p.focusedID(), 12u);
    EXPECT_EQ(p.logLines("stacks: unstack wid=12").size(), 1u);
}

// Commands the router does not answer return false and leave the strip alone. Pausing the tiling
// then turns down a lane command too, but without a note, unlike the refusals above.
TEST(StackCommands, TheRouterAnswersOnlyLaneAndStackCommands) {
    StacksProgram p;
    p.columns({{"a", {{11, 12}, {13}, {14}}}}, 12);
    for (K kind : {K::cycleStackPresetUp, K::cycleStackPresetDown, K::toggleFullHeightInStack, K::toggleMinimap,
                   K::growWidth}) {
        SCOPED_TRACE(CommandIdentity(kind).id());
        EXPECT_FALSE(p.command(kind));
    }
    EXPECT_EQ(p.picture(), "[11 12] [13] [14]");
    p.run([](WindowManager& wm) { return (wm.tileHosting.tilingPaused = true, true); });
    EXPECT_FALSE(p.command(K::makeAllLanesFullHeight));
    EXPECT_FALSE(p.note()) << "paused: nothing recorded";
}

}  // namespace
}  // namespace kestrune
