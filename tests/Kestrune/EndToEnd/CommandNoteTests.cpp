#include "tests/Kestrune/EndToEnd/EndToEndFixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A note a command leaves while it runs from the control socket comes back in
// that command's reply, once, and no note panel is shown for it; the same
// command from a hot key shows the panel.

namespace kestrune {
namespace {

constexpr const char* groupStays = "A group stays on its Desktop. Ungroup it to move these windows.";

TEST(EndToEnd, ANoteOfACommandFromTheSocketComesBackInItsReplyWithNoPanel) {
    EndToEndProgram program;
    program.start();
    std::vector<std::string> steps;
    program.onLane([&] {
        WindowManager& wm = *program.manager;
        wm.collaborators.onStep = [&](const std::string& text) { steps.push_back(text); };
        // Inside the command, as a refusal of its own would.
        wm.collaborators.onCommandPerformed = [&wm](const CommandIdentity&, bool, CommandOrigin) {
            wm.showActionNote(groupStays, *displayInfoForUUID(wm.context().displayModel(), endToEndDisplay));
        };
        return true;
    });
    const auto panelShown = [&] {
        for (const auto& step : steps)
            if (step.rfind("showNotePanel ", 0) == 0) return true;
        return false;
    };

    const auto reply = program.call("action.perform", R"({"command":"scrollRight"})");
    ASSERT_TRUE(reply);
    EXPECT_NE(reply->find(std::string(R"("note":")") + groupStays + "\""), std::string::npos) << *reply;
    EXPECT_FALSE(panelShown());
    EXPECT_TRUE(program.logged(std::string("group: ") + groupStays));
    // Handed out once: the next reply carries a note only if its command left one.
    program.onLane([&] {
        program.manager->collaborators.onCommandPerformed = nullptr;
        return true;
    });
    const auto next = program.call("action.perform", R"({"command":"scrollLeft"})");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->find("\"note\""), std::string::npos) << *next;

    program.onLane([&] {
        WindowManager& wm = *program.manager;
        wm.collaborators.onCommandPerformed = [&wm](const CommandIdentity&, bool, CommandOrigin) {
            wm.showActionNote(groupStays, *displayInfoForUUID(wm.context().displayModel(), endToEndDisplay));
        };
        wm.performCommand(CommandIdentity::fromID("scrollRight").value(), CommandOrigin::hotkey);
        return true;
    });
    EXPECT_TRUE(panelShown());
}

}  // namespace
}  // namespace kestrune
