/*
 * Drives locking, removing, ungrouping and splitting through a simulated window manager and checks
 * the membership table, log lines and notes they leave. Each test lays out lanes and columns,
 * writes groups or a selection straight into the canvas, runs one operation and reads the state
 * back. Group changes act on whole columns, so stacked windows are expected to move together. The
 * callback counter separates a change that was also published from one that was not. Refused
 * operations are checked for leaving the groups as they were. The last test needs no program and
 * calls the member map on a bare canvas.
 */
#include "tests/Kestrune/Stacks/StacksFixture.hpp"

#include "Kestrune/Groups/GroupOperations.hpp"
#include "KestruneRules/Groups/WindowGroups.hpp"

#include <gtest/gtest.h>

// Groups on the lanes Desktop (11 to 14). A minimap publication is seen
// through `onGroupsChanged`, which each group change calls once itself and
// every publication calls again.

namespace kestrune {
namespace {

// Wraps the fixture with short helpers that each enter the manager through run. The callback
// installed at construction captures this object, so a program must stay where it was built.
struct GroupsProgram : StacksProgram {
    GroupsProgram() {
        run([&](WindowManager& wm) { return (wm.collaborators.onGroupsChanged = [this] { ++groupsChanged; }, true); });
    }
    // Writes the membership table directly, without the operations under test, so a setup can hold
    // groups that no lock produced. Windows not listed keep the group they had.
    void group(std::initializer_list<WindowNumber> ids, const char* id, SpaceId space = 1) {
        run([&](WindowManager& wm) {
            for (WindowNumber w : ids) canvasIn(wm, space)->groupOf[w] = GroupID(id);
            return true;
        });
    }
    // Clearing first is what makes toggle mean add; an id listed twice would be toggled off again.
    void select(std::initializer_list<WindowNumber> ids) {
        run([&](WindowManager& wm) {
            canvasIn(wm)->selection.clear();
            for (WindowNumber w : ids) canvasIn(wm)->selection.toggle(w);
            return true;
        });
    }
    std::map<WindowNumber, std::string> groups(SpaceId space = 1) {
        std::map<WindowNumber, std::string> out;
        for (const auto& [w, g] : canvas(space)->groupOf) out[w] = g.raw;
        return out;
    }
    // The old note is dropped before the attempt, so whatever note() returns afterwards came from
    // this lock and not from an earlier action.
    bool lock() {
        return run([](WindowManager& wm) {
            wm.notes.lastActionNote.reset();
            return wm.lockAsGroup(canvasIn(wm), *displayInfoForUUID(wm.context().displayModel(), laneDisplay),
                                  std::nullopt);
        });
    }
    WindowGroupMenuState menu(WindowNumber id) {
        return run([&](WindowManager& wm) { return wm.groupMenuState(id); });
    }
    template <class F>
    bool onDesktop(SpaceId space, F f) {
        // The display is the lanes display whatever space is asked for. Passing space 2 therefore
        // hands the operation a canvas that this display does not currently show.
        return run([&](WindowManager& wm) {
            return f(wm, *canvasIn(wm, space), *displayInfoForUUID(wm.context().displayModel(), laneDisplay));
        });
    }
    // Builds the boundary from where the left window is at this moment, so its location is up to
    // date. A left window without a location gives false before the split is tried; a test of an
    // outdated location has to build the boundary itself.
    bool split(WindowNumber left, WindowNumber right, const char* group) {
        return run([&](WindowManager& wm) {
            const auto at = wm.groupLocation(left);
            return at && wm.splitGroup(WindowGroups::Boundary{GroupID(group), left, right, *at});
        });
    }
    // Reads the frames from the simulated world and not from the manager's model, in the world's
    // own order, so two calls can be compared directly.
    std::vector<Rect> frames() {
        std::vector<Rect> out;
        for (const auto& app : world.state().apps)
            for (const auto& w : app.windows) out.push_back(w.frame);
        return out;
    }

    int groupsChanged = 0;
};

TEST(Groups, LockingTakesWholeStacksIntoOneNewGroupAndMovesNothing) {
    // Picking the top, middle or last window of the stack must give the same result: with 14 it
    // touches two columns, and those hold four windows.
    for (const WindowNumber picked : {11u, 12u, 13u}) {
        SCOPED_TRACE(picked);
        GroupsProgram p;
        p.columns({{"a", {{11, 12, 13}, {14}}}}, 14);
        p.select({picked, 14});
        const auto before = p.frames();
        ASSERT_TRUE(p.lock());
        const auto groups = p.groups();
        ASSERT_EQ(groups.size(), 4u);
        const std::string id = groups.at(11);
        EXPECT_EQ(id.size(), 36u);
        // Parsing the id and printing it again must give the same text, which fails for lower-case
        // letters or for text that is no UUID.
        EXPECT_EQ(id, UUID::parse(id)->uuidString()) << "upper-case UUID text";
        for (const auto& [w, g] : groups) EXPECT_EQ(g, id) << w;
        EXPECT_EQ(p.logLines("group: locked 4 windows").size(), 1u);
        EXPECT_EQ(p.note(), "group: locked 4 windows");
        EXPECT_TRUE(p.canvas()->selection.isEmpty());
        EXPECT_EQ(p.frames(), before);
        EXPECT_GE(p.groupsChanged, 2) << "changed, then published";
    }

    // The columns of a group and an ungrouped neighbour: the neighbour joins it.
    GroupsProgram p;
    // The selection covers the whole of group g and one free column beside it. The lock then keeps
    // the id g and adds 13 to it, where the case above had no group to extend and made a new id.
    p.columns({{"a", {{11}, {12}, {13}, {14}}}}, 11);
    p.group({11, 12}, "g");
    p.select({11, 12, 13});
    ASSERT_TRUE(p.lock());
    EXPECT_EQ(p.groups(), (std::map<WindowNumber, std::string>{{11, "g"}, {12, "g"}, {13, "g"}}));
}

TEST(Groups, TheLockItemSaysWhyItCannotLockAndARefusedLockShowsTheNote) {
    // An empty title means that the menu offers no lock item at all. An empty note means that the
    // lock succeeds, so title and note together describe both how the item looks and what happens
    // when locking is tried anyway.
    struct Case {
        const char* what;
        StacksProgram::Lanes lanes;
        std::function<void(GroupsProgram&)> setUp;
        std::optional<std::string> title;
        std::optional<std::string> note;
    };
    const auto none = [](GroupsProgram&) {};
    // The float case breaks two rules at once, since 12 floats and 13 is in lane b; the expected
    // text names the float, so that check has to win over the one for lanes. Selecting 11 and 13
    // gives different reasons depending on whether they share a lane.
    const std::vector<Case> cases = {
        {"one window", {{"a", {{11}, {12}, {13}, {14}}}}, [](GroupsProgram& p) { p.select({11}); }, std::nullopt,
         "Select at least two adjacent columns to lock as a group."},
        {"nothing selected", {{"a", {{11}, {12}, {13}, {14}}}}, none, std::nullopt,
         "Select at least two adjacent columns to lock as a group."},
        {"exactly a group", {{"a", {{11}, {12}, {13}, {14}}}},
         [](GroupsProgram& p) {
             p.group({11, 12}, "g");
             p.select({11, 12});
         },
         "Lock as Group (already a group)", "These windows are already a group."},
        {"a float among them, another lane too", {{"a", {{11}, {12}}}, {"b", {{13}, {14}}}},
         [](GroupsProgram& p) {
             p.edit(12, [](ManagedWindow& w) { w.setFloating(true); });
             p.select({11, 12, 13});
         },
         "Lock as Group (floating window)", "A floating window can't join a group."},
        {"another lane", {{"a", {{11}, {12}}}, {"b", {{13}, {14}}}}, [](GroupsProgram& p) { p.select({11, 13}); },
         "Lock as Group (not one strip)", "A group is adjacent windows in one strip."},
        {"not adjacent", {{"a", {{11}, {12}, {13}, {14}}}}, [](GroupsProgram& p) { p.select({11, 13}); },
         "Lock as Group (not adjacent)", "Only adjacent columns can lock as a group."},
        {"adjacent", {{"a", {{11}, {12}, {13}, {14}}}}, [](GroupsProgram& p) { p.select({11, 12}); },
         "Lock as Group", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GroupsProgram p;
        p.columns(c.lanes, 11);
        c.setUp(p);
        const WindowGroupMenuState state = p.menu(11);
        // The menu of a selected window: 11 is in every selection but the lone ones.
        EXPECT_EQ(state.lockTitle, c.title);
        // Only the bare title allows locking; the titles with a reason in brackets, and no title,
        // must both come with canLock false.
        EXPECT_EQ(state.canLock, c.title == "Lock as Group");
        EXPECT_EQ(state.isMember, c.what == std::string("exactly a group"));
        const auto groupsBefore = p.groups();
        EXPECT_EQ(p.lock(), !c.note);
        if (c.note) {
            EXPECT_EQ(p.note(), c.note);
            EXPECT_EQ(p.logLines("group: " + *c.note).size(), 1u);
            EXPECT_EQ(p.groups(), groupsBefore);
            // Only the case that began with nothing selected may end with an empty selection; in
            // the other refusals the user's selection must survive.
            EXPECT_FALSE(p.canvas()->selection.isEmpty() && c.what != std::string("nothing selected"))
                << "a refused lock keeps the selection";
        }
    }
    GroupsProgram p;
    p.columns({{"a", {{11}, {12}, {13}, {14}}}}, 11);
    EXPECT_EQ(p.menu(99), WindowGroupMenuState{}) << "a window on no canvas";
}

// Window 14 stands right beside 13 and is selected, so only its minimized state keeps it out. The
// lock goes ahead with columns 12 and 13 instead of being refused.
TEST(Groups, ASelectedMinimizedWindowOutsideTheTouchedColumnsIsLeftOut) {
    GroupsProgram p;
    p.columns({{"a", {{11}, {12}, {13}, {14}}}}, 11);
    p.edit(14, [](ManagedWindow& w) { w.minimized = true; });
    p.select({12, 13, 14});
    ASSERT_TRUE(p.lock());
    const auto groups = p.groups();
    EXPECT_EQ(groups.size(), 2u);
    EXPECT_TRUE(groups.contains(12) && groups.contains(13));
}

TEST(Groups, RemoveAndUngroupLeaveTheSelectionAndPublishOnlyAShownDesktop) {
    GroupsProgram p;
    p.columns({{"a", {{11}, {12}, {13}, {14}}}}, 11);
    p.group({11, 12}, "g");
    p.select({13});
    EXPECT_TRUE(p.menu(11).isMember);
    // Taking 12 out of a group of two leaves 11 as its only window, and a group of one is no
    // longer reported as a membership.
    ASSERT_TRUE(p.onDesktop(1, [](WindowManager& wm, Canvas& c, const DisplayInfo& d) {
        return wm.removeFromGroup(c, d, 12);
    }));
    EXPECT_EQ(p.logLines("group: removed wid=12").size(), 1u);
    EXPECT_FALSE(p.menu(11).isMember) << "alone, it counts for nothing";
    // The second call runs only when the first returns false, so this passes only if both
    // operations refuse window 11.
    EXPECT_FALSE(p.onDesktop(1, [](WindowManager& wm, Canvas& c, const DisplayInfo& d) {
        return wm.ungroup(c, d, 11) || wm.removeFromGroup(c, d, 11);
    }));
    EXPECT_EQ(p.canvas()->selection.ids(), std::vector<std::uint32_t>{13});

    // A group on Desktop 2, which the display does not show: groups change, nothing published.
    p.run([](WindowManager& wm) {
        const RunningApp editor = *wm.context().host().workspace().application(501);
        // These windows are put straight into the model of Desktop 2, so that a group can exist on
        // a canvas which the display is not showing.
        for (WindowNumber id : {31u, 32u})
            LanesProgram::canvasIn(wm, 2)->windows.push_back(
                ManagedWindow::create(editor, AXElement{501, id, 0}, id, "", 700));
        return true;
    });
    p.group({31, 32}, "h", 2);
    // Starts the count afresh, so that the 1 expected below is the ungroup's own call with no
    // second one from a publication.
    p.groupsChanged = 0;
    ASSERT_TRUE(p.onDesktop(2, [](WindowManager& wm, Canvas& c, const DisplayInfo& d) { return wm.ungroup(c, d, 31); }));
    EXPECT_TRUE(p.groups(2).empty());
    EXPECT_EQ(p.groupsChanged, 1);
    EXPECT_EQ(p.logLines("group: ungrouped wid=31").size(), 1u);
}

// The split between 11 and 12 leaves one column on the left and two on the right. The single
// column leaves its group, while the right half gets a new id, and 13 follows 12 because they
// share a stack.
TEST(Groups, ASplitRetiresTheGroupEverywhereAndAStackMovesWhole) {
    GroupsProgram p;
    p.columns({{"a", {{11}, {12, 13}, {14}}}}, 11);
    p.group({11, 12, 13, 14}, "G");
    p.run([](WindowManager& wm) {
        // Window 77 is on no canvas but still points at G in two places, a pending departure and a
        // remembered record. If either survived, the retired id could come back with that window.
        RemovedWindowState gone;
        gone.departure = WindowGroups::Departure{GroupID("G"), 501, std::nullopt, 600};
        wm.model.removedState[77] = gone;
        WindowStateRecord remembered;
        remembered.group = "G";
        remembered.updatedAt = wm.wallSeconds();
        wm.stateMemory().entries[77] = remembered;
        return true;
    });
    ASSERT_TRUE(p.split(11, 12, "G"));
    const auto groups = p.groups();
    EXPECT_FALSE(groups.contains(11)) << "a one-column half leaves the group system";
    ASSERT_TRUE(groups.contains(12));
    EXPECT_NE(groups.at(12), "G");
    EXPECT_EQ(groups.at(13), groups.at(12));
    EXPECT_EQ(groups.at(14), groups.at(12));
    p.run([](WindowManager& wm) {
        EXPECT_FALSE(wm.model.removedState.at(77).departure);
        // Goes through every remembered record, not only 77, since no record may still name the
        // retired group.
        for (const auto& [id, record] : wm.stateMemory().entries) EXPECT_NE(record.group, "G") << id;
        return true;
    });
    EXPECT_EQ(p.logLines("group: split boundary=11:12 retired=G departures=1").size(), 1u);

    // Two columns: both halves alone.
    const std::string second = groups.at(12);
    // The boundary names the new group's id, as G no longer exists. Windows 12 and 13 are two
    // windows but one column, so both halves have a single column and all three windows leave.
    ASSERT_TRUE(p.split(12, 14, second.c_str()));
    EXPECT_TRUE(p.groups().empty());
}

TEST(Groups, EveryRefusedSplitIsSilent) {
    struct Case {
        const char* what;
        StacksProgram::Lanes lanes;
        std::function<bool(GroupsProgram&)> split;
    };
    // Windows 11, 12 and 13 are in G in every case, and each case breaks one condition. Splitting
    // at 14 fails because 14 is outside G; 12 and 13 are both members but lie in different lanes;
    // 11 and 13 share a lane but have 12 between them.
    const std::vector<Case> cases = {
        {"tiling paused", {{"a", {{11}, {12}, {13}, {14}}}},
         [](GroupsProgram& p) {
             p.run([](WindowManager& wm) { return (wm.tileHosting.tilingPaused = true, true); });
             return p.split(11, 12, "G");
         }},
        {"not a member", {{"a", {{11}, {12}, {13}, {14}}}}, [](GroupsProgram& p) { return p.split(14, 11, "G"); }},
        {"offered before the window moved lane", {{"a", {{11}, {12}, {13}, {14}}}},
         [](GroupsProgram& p) {
             return p.run([](WindowManager& wm) {
                 WindowGroups::Location stale{laneDisplay, 1, "elsewhere"};
                 return wm.splitGroup(WindowGroups::Boundary{GroupID("G"), 11, 12, stale});
             });
         }},
        {"two lanes", {{"a", {{11}, {12}}}, {"b", {{13}, {14}}}}, [](GroupsProgram& p) { return p.split(12, 13, "G"); }},
        {"not adjacent", {{"a", {{11}, {12}, {13}, {14}}}}, [](GroupsProgram& p) { return p.split(11, 13, "G"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GroupsProgram p;
        p.columns(c.lanes, 11);
        p.group({11, 12, 13}, "G");
        const auto before = p.groups();
        EXPECT_FALSE(c.split(p));
        EXPECT_EQ(p.groups(), before);
        // A refusal is meant to leave no trace, so the log is searched for any split line and not
        // just for the successful one.
        EXPECT_TRUE(p.logLines("group: split").empty());
    }
}

TEST(Groups, TheQueriesMapMembersToTheirColumnsAcrossCanvases) {
    GroupsProgram p;
    p.columns({{"a", {{11, 12}, {13}, {14}}}}, 11);
    p.group({11, 12, 13}, "g");
    const auto map = p.run([](WindowManager& wm) { return wm.groupPresentation(); });
    const GroupID g("g");
    // Each record holds the group, the window that names the column and the one that names the
    // next column. Next follows the strip and not the group: 13 points at 14, which has no group,
    // so a next value alone does not prove that a link belongs there.
    EXPECT_EQ(map, (std::map<WindowNumber, WindowGroups::Member>{
                       {11, {g, 11, 13}}, {12, {g, 11, 13}}, {13, {g, 13, 14}}}));
    EXPECT_EQ(p.run([](WindowManager& wm) { return wm.groupLocation(13); }),
              (WindowGroups::Location{laneDisplay, 1, "a"}));
    EXPECT_EQ(p.run([](WindowManager& wm) { return wm.windowGroup(12); }), g);
    EXPECT_EQ(p.run([](WindowManager& wm) { return wm.windowGroup(14); }), std::nullopt);

    // On no canvas: the remembered group, three days at most.
    for (const double age : {100.0, 259300.0}) {
        // Three days are 259200 seconds. A record 100 seconds old still gives its group, while one
        // of 259300 seconds is 100 past the limit and gives none. The age is taken from the
        // manager's own clock.
        p.run([&](WindowManager& wm) {
            WindowStateRecord record;
            record.group = "r";
            record.updatedAt = wm.wallSeconds() - age;
            wm.stateMemory().entries[555] = record;
            return true;
        });
        EXPECT_EQ(p.run([](WindowManager& wm) { return wm.windowGroup(555); }),
                  age < 259200 ? std::optional(GroupID("r")) : std::nullopt);
    }
}

TEST(Groups, TheMemberMapGathersAStackTheStripHoldsApart) {
    // Windows 1 and 3 share a stack the order keeps apart; a float (5) and a
    // window of a lone group (6) have no member record.
    auto canvas = std::make_shared<Canvas>(SpaceKey{"D", 1});
    for (WindowNumber id = 1; id <= 6; ++id) {
        RunningApp app;
        app.pid = 700;
        canvas->windows.push_back(ManagedWindow::create(app, AXElement{app.pid, id, 0}, id, "w", 600));
    }
    // Ids start at 1, so index 4 is window 5.
    canvas->windows[4]->setFloating(true);
    canvas->stackOf[1] = StackID("s");
    canvas->stackOf[3] = StackID("s");
    for (WindowNumber id : {1, 2, 3, 4, 5}) canvas->groupOf[id] = GroupID("g");
    canvas->groupOf[6] = GroupID("lone");
    const GroupID g("g");
    // The stack gathers where its later window stands, giving the columns 2, 1 with 3, 4 and 6. So
    // 2 is followed by 1, and both 1 and 3 are followed by 4. The float 5 is no column of the
    // strip: 4 passes over it to 6, and 5 gets a record of its own without a next. Window 6 is
    // alone in its group and gets no record, though it still counts as the column after 4.
    EXPECT_EQ(GroupOperations::memberMap(*canvas), (std::map<WindowNumber, WindowGroups::Member>{
                                                       {1, {g, 1, 4}},
                                                       {2, {g, 2, 1}},
                                                       {3, {g, 1, 4}},
                                                       {4, {g, 4, 6}},
                                                       {5, {g, 5, std::nullopt}},
                                                   }));
}

}  // namespace
}  // namespace kestrune
