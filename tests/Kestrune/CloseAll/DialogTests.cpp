/*
 * Checks the four modal questions of the manager: closing windows, quitting apps, removing a
 * Desktop and keeping one whose windows stayed. One table-driven test compares the recorded texts
 * and buttons of each and takes the first button's answer; a second test feeds in other button
 * positions and checks what each call returns. The instantiation at the end supplies the bool
 * parameter for the whole suite, including the tests in DesktopRemovalTests.cpp.
 */
#include "tests/Kestrune/CloseAll/CloseAllFixture.hpp"

#include <functional>

namespace kestrune {
namespace {

// Alerts are recorded with their message and informative text inside quotation marks, so the
// expected texts need them too. Nothing is escaped here; a text that itself contains a quotation
// mark would need more than this.
std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// The texts of each dialog, exactly, and what its first button answers.
TEST_P(CloseAllTest, EachDialogShowsItsTextsAndButtons) {
    struct Row {
        const char* name;
        // Returns text so that yes-or-no questions and the three-way choice fit into one table;
        // `yes` and `choice` below do the conversion.
        std::function<std::string(WindowManager&)> ask;
        std::string message;
        std::string informative;
        std::string buttons;
        std::string firstAnswer;
    };
    const auto yes = [](bool answer) { return std::string(answer ? "true" : "false"); };
    const auto choice = [](RemoveDesktopChoice c) {
        return std::string(c == RemoveDesktopChoice::closeWindowsAndRemove ? "close"
                           : c == RemoveDesktopChoice::justRemove          ? "just"
                                                                            : "cancel");
    };
    // Each question appears with a count of 1 and a larger one, because titles, sentences and some
    // buttons change between singular and plural. "Close Windows & Remove" keeps its plural even
    // for one window. In the "keep" rows the first answer is "false": the call returns whether to
    // keep the Desktop, and the first button removes it.
    const std::vector<Row> rows{
        {"close one", [&](WindowManager& wm) { return yes(wm.confirmCloseWindows(1)); }, "Close this window?",
         "This closes 1 window on the Desktop. Apps with unsaved changes may ask to save.",
         R"(["Close Window", "Cancel"])", "true"},
        {"close three", [&](WindowManager& wm) { return yes(wm.confirmCloseWindows(3)); }, "Close all 3 windows?",
         "This closes 3 windows on the Desktop. Apps with unsaved changes may ask to save.",
         R"(["Close 3 Windows", "Cancel"])", "true"},
        {"quit one", [&](WindowManager& wm) { return yes(wm.confirmQuitApps(1)); }, "Quit this app?",
         "This quits the app owning the selected windows, including their windows on other Desktops. Apps with "
         "unsaved changes may ask to save.",
         R"(["Quit App", "Cancel"])", "true"},
        {"quit two", [&](WindowManager& wm) { return yes(wm.confirmQuitApps(2)); }, "Quit 2 apps?",
         "This quits all 2 apps owning the selected windows, including their windows on other Desktops. Apps with "
         "unsaved changes may ask to save.",
         R"(["Quit 2 Apps", "Cancel"])", "true"},
        {"remove with one", [&](WindowManager& wm) { return choice(wm.askRemoveDesktop(1)); }, "Remove this Desktop?",
         "This Desktop has 1 window. Close it too, or keep it — macOS moves it to another Desktop.",
         R"(["Close Windows & Remove", "Just Remove", "Cancel"])", "close"},
        {"remove with two", [&](WindowManager& wm) { return choice(wm.askRemoveDesktop(2)); },
         "Remove this Desktop?",
         "This Desktop has 2 windows. Close them too, or keep them — macOS moves them to another Desktop.",
         R"(["Close Windows & Remove", "Just Remove", "Cancel"])", "close"},
        {"keep with one", [&](WindowManager& wm) { return yes(wm.askKeepDesktop(1)); }, "A window wouldn't close",
         "1 window on this Desktop did not close — an app may be asking to save. Remove the Desktop anyway (macOS "
         "moves it to another Desktop), or keep it?",
         R"(["Remove Anyway", "Keep Desktop"])", "false"},
        {"keep with two", [&](WindowManager& wm) { return yes(wm.askKeepDesktop(2)); }, "2 windows wouldn't close",
         "2 windows on this Desktop did not close — an app may be asking to save. Remove the Desktop anyway (macOS "
         "moves them to another Desktop), or keep it?",
         R"(["Remove Anyway", "Keep Desktop"])", "false"},
    };
    CloseProgram program(GetParam());
    int presented = 0;
    program.run([&](WindowManager& wm) {
        wm.collaborators.willPresentModal = [&] { ++presented; };
        return true;
    });
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // All rows share one program and its alerts pile up, so each row checks that exactly one
        // was added and then looks at the last.
        const std::size_t before = program.alerts().size();
        // No answer is scripted in this test, so the first button is what answers.
        EXPECT_EQ(program.run(row.ask), row.firstAnswer);
        const auto alerts = program.alerts();
        // Has to be an ASSERT: with no alert recorded, back() below would read from an empty
        // vector.
        ASSERT_EQ(alerts.size(), before + 1);
        EXPECT_EQ(alerts.back().message, quoted(row.message));
        EXPECT_EQ(alerts.back().informativeText, quoted(row.informative));
        EXPECT_EQ(alerts.back().buttons, row.buttons);
    }
    EXPECT_EQ(presented, static_cast<int>(rows.size()));
    // Eight rows must give eight activations, so a dialog that skipped its activation or made two
    // would show up here.
    EXPECT_EQ(program.count("workspace.activate"), rows.size()) << "each dialog comes in front of all others";
}

TEST_P(CloseAllTest, OnlyTheFirstButtonAgrees) {
    CloseProgram program(GetParam());
    // Answers are used up in order, one per dialog, so this list must match the seven calls below.
    // The 1s decline closing and quitting, then choose "Just Remove"; 2 is "Cancel"; the last
    // three go to the two-button keep question.
    for (std::size_t button : {1, 1, 1, 2, 1, 5, 0}) program.world.scriptAlertAnswer(button);
    program.run([&](WindowManager& wm) {
        EXPECT_FALSE(wm.confirmCloseWindows(2));
        EXPECT_FALSE(wm.confirmQuitApps(2));
        EXPECT_EQ(wm.askRemoveDesktop(2), RemoveDesktopChoice::justRemove);
        EXPECT_EQ(wm.askRemoveDesktop(2), RemoveDesktopChoice::cancel);
        EXPECT_TRUE(wm.askKeepDesktop(1)) << "Keep Desktop";
        // Position 5 lies beyond the two buttons and stands for a dialog that ended without one.
        // It counts as keeping, so the Desktop is removed only on an explicit "Remove Anyway".
        EXPECT_TRUE(wm.askKeepDesktop(1)) << "ended without a button: kept";
        EXPECT_FALSE(wm.askKeepDesktop(1)) << "Remove Anyway";
        return true;
    });
}

// Without this no TEST_P of the suite would run, and a second instantiation elsewhere would run
// them all again. Each test runs twice, with the suffix "nested" for true and "held" for false.
INSTANTIATE_TEST_SUITE_P(ModalRunsMain, CloseAllTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "nested" : "held"; });

}  // namespace
}  // namespace kestrune
