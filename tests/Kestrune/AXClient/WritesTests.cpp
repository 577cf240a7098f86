/*
 * Runs the client's window writes against a simulated world and checks the calls they leave in its
 * journal. A test builds a ProgramOnWorld from a scenario, adds faults where it needs them, calls
 * the client inside onLane and then looks at the journal, the world's state or the log. A journal
 * position taken before a step marks where that step's calls begin, which keeps setup calls out of
 * the comparison. Where a whole list is expected, it is compared in order, so an extra, lost or
 * moved call fails the test.
 */
#include "AXClientFixture.hpp"

namespace kestrune {
namespace {


// The shared scenario with the attribute switched on for the editor and no lag. The name is put
// back in front of the added behaviour, so the editor keeps it. The scenario must contain the name
// exactly as spelled here: otherwise find gives npos and replace throws std::out_of_range.
std::string scenarioWithEUIOn() {
    std::string text = axClientScenario;
    const std::string name = R"("name": "Editor",)";
    text.replace(text.find(name), name.size(), name + R"( "behaviour": { "enhancedUserInterface": true, "euiLag": 0 },)");
    return text;
}

// The program's calls from `first` on, each as "method(arguments)" without time or result.
std::vector<std::string> callsSince(ProgramOnWorld& program, std::size_t first) {
    std::vector<std::string> out;
    auto entries = program.world.journal().entries(program.host->pid());
    for (std::size_t i = first; i < entries.size(); ++i) {
        // Clock reads are left out, so the expected lists hold the accessibility calls alone and
        // don't depend on how often the time is checked.
        if (entries[i].method == "process.uptime") continue;
        std::string call(entries[i].method);
        call += "(";
        for (std::size_t a = 0; a < entries[i].arguments.size(); ++a)
            call += (a ? ", " : "") + entries[i].arguments[a].text();
        out.push_back(call + ")");
    }
    return out;
}

TEST(AXClientWrites, SetFrameMakesExactlyThePartsWritesInsideTheSuppression) {
    for (bool endWithResize : {true, false}) {
        ProgramOnWorld program(scenarioWithEUIOn());
        // Fetching the application element first puts whatever that costs before `start`; the list
        // below then begins with the read of the attribute.
        program.onLane([&] { return program.client().appElement(501); });
        const std::size_t start = program.journalSize();
        program.onLane([&] {
            // The two points differ on purpose: the window goes to (500, 60), is resized there and
            // then moves to (100, 80), so the journal shows which position was written when.
            program.client().setFrame(501, notesWindow, Point{500, 60}, Point{100, 80}, Size{600, 500}, endWithResize);
            return true;
        });
        std::vector<std::string> expected{
            R"(ax.copyAttribute(element(501, 0), "AXEnhancedUserInterface"))",
            R"(ax.setAttribute(element(501, 0), "AXEnhancedUserInterface", false))",
            R"(ax.setAttribute(element(501, 7), "AXPosition", (500, 60)))",
            R"(ax.setAttribute(element(501, 7), "AXSize", {600, 500}))",
            R"(ax.setAttribute(element(501, 7), "AXPosition", (100, 80)))",
        };
        // The closing resize repeats the size already written and must still come before the
        // attribute is switched on again.
        if (endWithResize) expected.push_back(R"(ax.setAttribute(element(501, 7), "AXSize", {600, 500}))");
        expected.push_back(R"(ax.setAttribute(element(501, 0), "AXEnhancedUserInterface", true))");
        EXPECT_EQ(callsSince(program, start), expected);
        EXPECT_EQ(program.world.window(11).window->frame, Rect(100, 80, 600, 500));
        EXPECT_TRUE(program.client().euiSuppression().empty());
    }
}

TEST(AXClientWrites, InsideAnOpenLevelTheAttributeIsOnlySwitchedOffAgain) {
    ProgramOnWorld program(scenarioWithEUIOn());
    const std::vector<Pid> editor{501};
    program.onLane([&] {
        // Opens a level and leaves it open, so the attribute is already known to have been on when
        // the position is written.
        program.client().beginEUISuppression(editor);
        return true;
    });
    const std::size_t start = program.journalSize();
    program.onLane([&] {
        program.client().setPositionSuppressingEUI(501, notesWindow, Point{200, 100});
        return true;
    });
    // There is no read of the attribute and no switching on afterwards: inside the open level the
    // write only repeats the switching off, and the restore is left to the end of that level.
    EXPECT_EQ(callsSince(program, start),
              (std::vector<std::string>{R"(ax.setAttribute(element(501, 0), "AXEnhancedUserInterface", false))",
                                        R"(ax.setAttribute(element(501, 7), "AXPosition", (200, 100)))"}));
    // The write leaves the level count at 1, with the restore still due.
    EXPECT_EQ(program.client().euiSuppression().at(501), (AXClient::EUISuppression{1, true}));
}

TEST(AXClientWrites, WithTheAttributeAlreadyOffNothingIsRestored) {
    ProgramOnWorld program(axClientScenario);
    program.onLane([&] { return program.client().appElement(501); });
    const std::size_t start = program.journalSize();
    program.onLane([&] {
        program.client().setSizeThenPosition(501, notesWindow, Size{500, 400}, Point{60, 90}, Size{520, 420});
        return true;
    });
    // The read finds the attribute off, so neither a switching off nor a restore surrounds the
    // three writes. The size is written before and after the move, here with different values to
    // tell the two apart.
    EXPECT_EQ(callsSince(program, start),
              (std::vector<std::string>{R"(ax.copyAttribute(element(501, 0), "AXEnhancedUserInterface"))",
                                        R"(ax.setAttribute(element(501, 7), "AXSize", {500, 400}))",
                                        R"(ax.setAttribute(element(501, 7), "AXPosition", (60, 90)))",
                                        R"(ax.setAttribute(element(501, 7), "AXSize", {520, 420}))"}));
}

TEST(AXClientWrites, AFailedRestoreAfterAWriteIsOwed) {
    ProgramOnWorld program(scenarioWithEUIOn());
    // The fault matches the attribute whatever value is written, and it has no limit on how often
    // it applies, so the restore can't succeed on a second try.
    program.addFault(axFault("ax.setAttribute", {{"attribute", "AXEnhancedUserInterface"}}, "error:-25204"));
    program.onLane([&] {
        program.client().setSizeSuppressingEUI(501, notesWindow, Size{600, 500});
        return true;
    });
    // The count is back at 0 but the entry stays, because it is what remembers the restore still
    // owed. After a successful restore the map is empty, as the setFrame test checks.
    EXPECT_EQ(program.client().euiSuppression().at(501), (AXClient::EUISuppression{0, true}));
    EXPECT_TRUE(program.logged("EUI restore failed for pid 501; owed, will retry"));
}

TEST(AXClientWrites, APositionWriteWithReadBackStopsAtItsDeadline) {
    ProgramOnWorld program(axClientScenario);
    AXClient& client = *program.onLane([&] { return &program.client(); });
    // The window keeps its top below the menu bar: the read-back says where it went.
    auto landed = program.onLane(
        [&] { return client.setPositionReadingBack(notesWindow, Point{100, 0}, program.world.now() + 1); });
    EXPECT_EQ(landed, (Point{100, 25}));

    std::size_t before = program.journalSize();
    // The deadline is the present moment, so no time is left and not even the write is made.
    landed = program.onLane([&] { return client.setPositionReadingBack(notesWindow, Point{300, 300}, program.world.now()); });
    EXPECT_FALSE(landed);
    EXPECT_TRUE(program.calls("ax.setAttribute", before).empty());

    // A slow application uses the time up with the write: no read, and the time-out goes back to 0.
    program.addFault(axFault("ax.setAttribute", {{"attribute", "AXPosition"}}, "latency:0.5"));
    before = program.journalSize();
    // The write takes 0.5 s and the deadline is 0.2 s away, so the time is gone when the write
    // returns.
    landed = program.onLane([&] { return client.setPositionReadingBack(notesWindow, Point{300, 300}, program.world.now() + 0.2); });
    EXPECT_FALSE(landed);
    EXPECT_TRUE(program.calls("ax.copyMultipleAttributes", before).empty());
    auto timeouts = program.calls("ax.setMessagingTimeout", before);
    // One time-out is set for the write and one puts it back. Leaving early must not skip the
    // second, or the window's element would keep the short time-out for later calls.
    ASSERT_EQ(timeouts.size(), 2u);
    EXPECT_NE(timeouts[1].find("element(501, 7), 0)"), std::string::npos) << timeouts[1];
}

TEST(AXClientWrites, RaiseReturnsTheCode) {
    ProgramOnWorld program(axClientScenario);
    EXPECT_EQ(program.onLane([&] { return program.client().raise(findDialog); }), axError::success);
    EXPECT_EQ(program.world.state().zOrder.front(), 12u);
    program.addFault(axFault("ax.performAction", {{"action", "AXRaise"}}, "error:-25204"));
    // The simulated error -25204 comes back as cannotComplete, unchanged by the client.
    EXPECT_EQ(program.onLane([&] { return program.client().raise(notesWindow); }), axError::cannotComplete);
}

TEST(AXClientWrites, CloseNeedsTheCloseButtonAndASuccessfulPress) {
    ProgramOnWorld program(axClientScenario);
    EXPECT_TRUE(program.onLane([&] { return program.client().pressCloseButton(notesWindow); }));
    // Called without a start position, this looks through the whole journal. The count of 1
    // therefore has to stay 1 after the dialog's turn below.
    auto presses = program.calls("ax.performAction");
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_NE(presses[0].find("\"AXPress\""), std::string::npos);

    // The dialog has no close button: no action at all.
    EXPECT_FALSE(program.onLane([&] { return program.client().pressCloseButton(findDialog); }));
    EXPECT_EQ(program.calls("ax.performAction").size(), 1u);

    // The button is there this time but the press reports a failure, and finding the button is not
    // enough for a true answer.
    program.addFault(axFault("ax.performAction", {{"action", "AXPress"}}, "refuse:reported"));
    EXPECT_FALSE(program.onLane([&] { return program.client().pressCloseButton(notesWindow); }));
}

// The answer has three states: true, false, and nullopt when the application didn't answer in
// time. Callers can thus tell "no button" from "not known", and a time-out must not turn into
// false.
TEST(AXClientWrites, FullScreenButtonTest) {
    struct Row {
        AXElement window;
        const char* effect;
        std::optional<bool> answer;
    } rows[] = {
        {notesWindow, nullptr, true},
        {findDialog, nullptr, false},                 // lacks the attribute
        {notesWindow, "missing", false},              // no value
        {notesWindow, "error:-25204", std::nullopt},  // timed out
        {notesWindow, R"(value:"button")", false},    // not an element
    };
    for (const auto& row : rows) {
        // A new program for each row keeps one row's fault from reaching the next.
        ProgramOnWorld program(axClientScenario);
        if (row.effect) program.addFault(axFault("ax.copyAttribute", {{"attribute", "AXFullScreenButton"}}, row.effect));
        EXPECT_EQ(program.onLane([&] { return program.client().hasFullScreenButton(row.window); }), row.answer)
            << (row.effect ? row.effect : "none");
    }
}

}  // namespace
}  // namespace kestrune
