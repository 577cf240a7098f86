/*
 * Checks how the client turns an application's enhanced user interface off while windows are being
 * handled and on again afterwards. Begin and end calls nest per pid in a table whose entries hold
 * the number of open levels and whether the attribute has to be turned on again. A restore that
 * fails stays in the table at level 0 as owed, and later ends or an explicit retry try it again.
 * The tests compare that table, the journalled writes, the log and the application's real state.
 */
#include "AXClientFixture.hpp"

namespace kestrune {
namespace {

using Entry = AXClient::EUISuppression;
constexpr const char* owedLine = "EUI restore failed for pid 501; owed, will retry";

// The editor starts with its enhanced user interface on.
std::string scenarioWithEUI(bool on) {
    std::string text = axClientScenario;
    const std::string name = R"("name": "Editor",)";
    // The behaviour goes in right behind the editor's name. If the scenario no longer held that
    // exact text, find would give npos and replace would throw std::out_of_range.
    text.replace(text.find(name), name.size(),
                 name + R"( "behaviour": { "enhancedUserInterface": )" + (on ? "true" : "false") + " },");
    return text;
}

// Reads the attribute through the host rather than the client, so the answer is the application's
// own state and not the client's record of it. The value is dereferenced unchecked: call it only
// when this read can succeed.
bool euiOn(ProgramOnWorld& program) {
    return program.onLane([&] {
        return *program.host->accessibility().copyAttribute(AXElement{501, 0, 0}, "AXEnhancedUserInterface").value->boolean();
    });
}

TEST(AXClientEnhancedUI, LevelsNestPerProcessAndTheLastEndRestores) {
    ProgramOnWorld program(scenarioWithEUI(true));
    const std::vector<Pid> editor{501};
    program.onLane([&] {
        program.client().beginEUISuppression(editor);
        program.client().beginEUISuppression(editor);
        program.client().endEUISuppression(editor);
        return true;
    });
    // Two begins and one end leave level 1, so the attribute stays off; the end that reaches level
    // 0 turns it on and removes the entry.
    EXPECT_EQ(program.client().euiSuppression().at(501), (Entry{1, true}));
    EXPECT_FALSE(euiOn(program));
    program.onLane([&] {
        program.client().endEUISuppression(editor);
        return true;
    });
    EXPECT_TRUE(program.client().euiSuppression().empty());
    EXPECT_TRUE(euiOn(program));
}

TEST(AXClientEnhancedUI, AnAttributeThatWasOffIsNeitherWrittenNorRestored) {
    ProgramOnWorld program(scenarioWithEUI(false));
    const std::vector<Pid> editor{501};
    program.onLane([&] {
        program.client().beginEUISuppression(editor);
        return true;
    });
    // The process is still tracked, so begin and end stay paired, but false records that there is
    // nothing to turn on again.
    EXPECT_EQ(program.client().euiSuppression().at(501), (Entry{1, false}));
    program.onLane([&] {
        program.client().endEUISuppression(editor);
        return true;
    });
    EXPECT_TRUE(program.client().euiSuppression().empty());
    EXPECT_TRUE(program.calls("ax.setAttribute").empty());
}

TEST(AXClientEnhancedUI, AReadThatTimesOutLeavesTheProcessUntracked) {
    ProgramOnWorld program(scenarioWithEUI(true));
    // The 0.3 second delay is longer than the 0.25 second timeout set on application elements. It
    // applies once, so the later read in euiOn is answered.
    program.addFault(axFault("ax.copyAttribute", {{"attribute", "AXEnhancedUserInterface"}}, "latency:0.3", 1));
    const std::vector<Pid> editor{501};
    program.onLane([&] {
        program.client().beginEUISuppression(editor);
        return true;
    });
    EXPECT_TRUE(program.client().euiSuppression().empty());
    program.onLane([&] {
        program.client().endEUISuppression(editor);
        return true;
    });
    EXPECT_TRUE(program.calls("ax.setAttribute").empty());
    EXPECT_TRUE(euiOn(program));
}

TEST(AXClientEnhancedUI, AFailedRestoreIsOwedLoggedOnceAndRetriedByLaterEnds) {
    ProgramOnWorld program(scenarioWithEUI(true));
    const std::vector<Pid> editor{501};
    const std::vector<Pid> palette{502};
    program.onLane([&] {
        program.client().beginEUISuppression(editor);
        return true;
    });
    // The restore at the end, its retry in the same call and one later retry fail.
    program.addFault(axFault("ax.setAttribute", {{"attribute", "AXEnhancedUserInterface"}}, "error:-25204", 3));
    program.onLane([&] {
        program.client().endEUISuppression(editor);
        return true;
    });
    // Level 0 with true is an owed restore: no suppression is open, yet the attribute is still to
    // be turned on.
    EXPECT_EQ(program.client().euiSuppression().at(501), (Entry{0, true}));
    EXPECT_EQ(program.loggedCount(owedLine), 1u);
    EXPECT_EQ(program.calls("ax.setAttribute").size(), 3u);  // off, restore, retry

    program.onLane([&] {
        program.client().noteOwedEUIRestore(501);  // already owed: nothing
        program.client().endEUISuppression(palette);  // another process's end retries it (fails once more)
        return true;
    });
    EXPECT_EQ(program.client().euiSuppression().at(501), (Entry{0, true}));
    program.onLane([&] {
        program.client().retryOwedEUIRestores();  // the gesture clean-up's retry succeeds
        return true;
    });
    EXPECT_TRUE(program.client().euiSuppression().empty());
    EXPECT_TRUE(euiOn(program));
    // Neither the repeated note nor the later failed retry logged the line again.
    EXPECT_EQ(program.loggedCount(owedLine), 1u);
}

TEST(AXClientEnhancedUI, BeginOnAnOwedProcessReopensItWithoutACall) {
    ProgramOnWorld program(scenarioWithEUI(false));
    const std::vector<Pid> editor{501};
    program.onLane([&] {
        // Starts from the state a failed restore leaves behind: the attribute is off and the entry
        // is {0, true}.
        program.client().noteOwedEUIRestore(501);
        return true;
    });
    EXPECT_EQ(program.loggedCount(owedLine), 1u);
    const std::size_t before = program.journalSize();
    program.onLane([&] {
        program.client().beginEUISuppression(editor);
        return true;
    });
    // The entry keeps its true from the owed restore. Had begin read the attribute again, it would
    // have found it off, recorded false, and the matching end would have restored nothing.
    EXPECT_EQ(program.client().euiSuppression().at(501), (Entry{1, true}));
    EXPECT_EQ(program.journalSize(), before);
    program.onLane([&] {
        program.client().endEUISuppression(editor);
        return true;
    });
    EXPECT_TRUE(program.client().euiSuppression().empty());
    EXPECT_TRUE(euiOn(program));  // the matching end restored it
}

}  // namespace
}  // namespace kestrune
