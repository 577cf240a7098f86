/*
 * Checks that grouped windows are kept on their Desktop and that the user is told why. Group
 * membership has two sources, the live canvas and the remembered records of windows no canvas
 * holds, and the fixture can fill either. One call only answers whether a move is forbidden;
 * another also shows the note, which is logged in every case but reaches the panel only for some
 * command origins.
 */
#include "tests/Kestrune/FloatingWindows/FloatSwitchFixture.hpp"

#include "Kestrune/Overlays/ActionNotePanel.hpp"
#include "KestruneRules/Groups/GroupID.hpp"

namespace kestrune {
namespace {

constexpr const char* groupStays = "A group stays on its Desktop. Ungroup it to move these windows.";

// 102 and 103 are one group on Desktop 1 of "1A2B3C4D"; the other display shows Desktop 12.
struct NotesProgram : FloatSwitchProgram {
    NotesProgram() {
        withCanvas([](WindowManager&, Canvas& canvas) {
            canvas.groupOf = {{102, GroupID("g")}, {103, GroupID("g")}};
            return true;
        });
    }
    bool forbids(const std::vector<WindowNumber>& ids) {
        return run([&](WindowManager& wm) { return wm.groupForbidsLeavingDesktop(ids); });
    }
    /// Windows no canvas holds whose remembered records share group "r", updated `age` seconds ago.
    void remember(std::initializer_list<WindowNumber> ids, double age) {
        // All ids get the same group, so two or more in one call become partners. The age is taken
        // off the wall clock, the time base in which records are stamped.
        run([&](WindowManager& wm) {
            for (WindowNumber id : ids) {
                WindowStateRecord record;
                record.group = "r";
                record.updatedAt = wm.wallSeconds() - age;
                wm.stateMemory().entries[id] = record;
            }
            return true;
        });
    }
};

TEST(ActionNotes, ANoteIsLoggedAndKeptAndShownOutsideCommandLineCommands) {
    for (const CommandOrigin origin : {CommandOrigin::cli, CommandOrigin::hotkey, CommandOrigin::menu}) {
        NotesProgram program;
        program.run([&](WindowManager& wm) {
            wm.focus.commandOrigin = origin;
            wm.showActionNote("Not here.", *displayInfoForUUID(wm.context().displayModel(), "5E6F7A8B-6666"));
            return true;
        });
        // A command line origin still logs and keeps the note, but its panel message stays empty.
        const bool panel = origin != CommandOrigin::cli;
        EXPECT_TRUE(program.logged("group: Not here."));
        EXPECT_EQ(program.run([](WindowManager& wm) { return wm.notes.lastActionNote; }), "Not here.");
        EXPECT_EQ(program.stepped("showNotePanel 5E6F7A8B-6666 Not here."), panel);
        EXPECT_EQ(program.context->actionNotePanel().message(), panel ? "Not here." : "");
    }
}

TEST(ActionNotes, GroupMembersStayOnTheirDesktop) {
    struct Case {
        const char* name;
        std::vector<WindowNumber> ids;
        bool forbidden;
    };
    // One member in the list is enough to forbid the move, even beside an ungrouped window such as
    // 101.
    const Case cases[] = {
        {"the whole group together", {102, 103}, true},
        {"one member alone", {103}, true},
        {"a window outside the group", {101, 201}, false},
        {"a member among others", {101, 102}, true},
        {"no window", {}, false},
        {"a window on no canvas", {999}, false},
    };
    NotesProgram program;
    for (const Case& c : cases) EXPECT_EQ(program.forbids(c.ids), c.forbidden) << c.name;

    // Its partner closed: no longer a live member.
    program.withCanvas([](WindowManager&, Canvas& canvas) {
        // Only the window goes; groupOf still maps 103 to the group. So 102 is freed because live
        // windows are counted, not map entries.
        std::erase_if(canvas.windows, [](const auto& w) { return w->windowID == 103; });
        return true;
    });
    EXPECT_FALSE(program.forbids({102}));

    // Gone from every canvas, but its remembered group is shared by a record of the last three days.
    program.remember({555, 556}, 100);
    // Three days are 259200 seconds, so these records are 100 seconds too old. They share group
    // "r" with the recent 555 and 556, yet 557 is free: its own record must be recent too.
    program.remember({557, 558}, 259300);
    EXPECT_TRUE(program.forbids({555}));
    EXPECT_FALSE(program.forbids({557}));
}

TEST(ActionNotes, TheRefusalShowsItsNoteOnTheFirstListedWindowsDisplay) {
    NotesProgram program;
    program.remember({555, 556}, 100);
    const auto refuse = [&](std::vector<WindowNumber> ids) {
        return program.run([&](WindowManager& wm) { return wm.refuseGroupLeavingDesktop(ids); });
    };
    EXPECT_FALSE(refuse({101}));
    EXPECT_FALSE(program.logged("group: "));
    // 555 is on no canvas, so the display comes from 103, the first listed window that has one.
    EXPECT_TRUE(refuse({555, 103}));
    EXPECT_TRUE(program.stepped(std::string("showNotePanel ") + minimapDisplay + " " + groupStays));

    // None of them on a canvas: the display under the pointer.
    program.run([](WindowManager& wm) { return wm.warpPointer(*displayInfoForUUID(wm.context().displayModel(), "5E6F7A8B-6666")), true; });
    // The steps are cleared but the log is not, which is why the count below is 2: one line for
    // each refusal.
    program.steps.clear();
    EXPECT_TRUE(refuse({555}));
    EXPECT_TRUE(program.stepped(std::string("showNotePanel 5E6F7A8B-6666 ") + groupStays));
    EXPECT_EQ(program.loggedCount(std::string("group: ") + groupStays), 2u);
}

}  // namespace
}  // namespace kestrune
