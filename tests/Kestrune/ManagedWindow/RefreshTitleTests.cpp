/*
 * Checks how a window record takes over its title from the accessibility API of a simulated Mac. A
 * test builds a program on a scenario, makes a record with a known title, and refreshes it on the
 * program's lane with a chosen time as the stamp. A fault or a changed title in the world decides
 * what the read meets.
 */
#include "Kestrune/ManagedWindow/ManagedWindow.hpp"
#include "tests/Kestrune/AXClient/AXClientFixture.hpp"

namespace kestrune {
namespace {

// The title "before" differs from what the tests expect to read, so a kept title can be told from
// a fresh one.
std::shared_ptr<ManagedWindow> notesRecord() {
    RunningApp app;
    app.pid = 501;
    return ManagedWindow::create(app, notesWindow, 11, "before", 900);
}

TEST(ManagedWindowTitle, AReadTitleReplacesTheLastAndIsStamped) {
    ProgramOnWorld program(axClientScenario);
    auto window = notesRecord();
    program.onLane([&] { return window->refreshTitle(program.client(), 1234.5); });
    EXPECT_EQ(window->lastKnownTitle, "notes.md");
    EXPECT_EQ(window->titleReadAt, 1234.5);
    // Read with the short time-out, put back to the process-wide value after.
    auto timeouts = program.calls("ax.setMessagingTimeout");
    // Stops the test when fewer than two calls were logged, since size() - 2 would wrap round to a
    // huge index.
    ASSERT_GE(timeouts.size(), 2u);
    EXPECT_NE(timeouts[timeouts.size() - 2].find("element(501, 7), 0.25)"), std::string::npos);
    EXPECT_NE(timeouts.back().find("element(501, 7), 0)"), std::string::npos);
}

TEST(ManagedWindowTitle, AnUnreadableTitleKeepsThePreviousOneAndIsStillStamped) {
    for (const char* effect : {"error:-25204", "missing", "wrongType", "error:-25202"}) {
        ProgramOnWorld program(axClientScenario);
        program.addFault(axFault("ax.copyAttribute", {{"attribute", "AXTitle"}}, effect));
        auto window = notesRecord();
        EXPECT_EQ(program.onLane([&] { return window->refreshTitle(program.client(), 77); }), "before") << effect;
        EXPECT_EQ(window->titleReadAt, 77) << effect;
    }
}

TEST(ManagedWindowTitle, TitlesOfAnyContentAreKeptAsText) {
    // 0xC3 opens a two-byte UTF-8 sequence that "(" cannot finish, and 0xFF never occurs in UTF-8.
    std::string invalid = "caf\xc3(\xff";
    // The length 14 takes in the literal's closing zero after its 13 characters, so this title
    // holds two zero bytes and survives only if carried by length.
    const std::string titles[] = {"line one\nline two\r", std::string("tab\tbell\a nul", 14) + '\0' + "after", invalid,
                                  std::string(1 << 20, 'x'), ""};
    for (const std::string& title : titles) {
        ProgramOnWorld program(axClientScenario);
        program.world.window(11).window->title = title;
        auto window = notesRecord();
        program.onLane([&] { return window->refreshTitle(program.client(), 1); });
        EXPECT_EQ(window->lastKnownTitle, title) << title.size();
        // The journal keeps one line per call whatever the title holds.
        for (const auto& line : program.world.journal().entries(program.host->pid()))
            EXPECT_EQ(line.text().find('\n'), std::string::npos);
    }
}

}  // namespace
}  // namespace kestrune
