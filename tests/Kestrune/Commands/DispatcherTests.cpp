/*
 * Follows a command from performCommand to its answer: the conditions that can refuse it, the
 * route to a handler, and the report through onCommandPerformed. The routing table's expectedRow
 * supplies the expected routes and answers. Outcomes are read from the log, the recorded steps,
 * the last note and performedCommands. Steps add up over the commands of one program, so checks
 * that a step is absent have to come before a command that may record it.
 */
#include "tests/Kestrune/Commands/CommandsFixture.hpp"
#include "tests/Kestrune/Commands/RoutingTable.hpp"

#include "KestruneControl/Commands/ScratchpadCommandRouting.hpp"

namespace kestrune {
namespace {

using K = CommandIdentity::Kind;

// Walks the catalogue itself, so a command added there is checked without a change here. The flag
// is false, meaning that scrolling does not flow across displays.
TEST(CommandRoute, EveryCommandOfTheCatalogueTakesItsRow) {
    for (const CommandIdentity& command : CommandIdentity::all())
        EXPECT_EQ(CommandRoute::of(command, false), expectedRow(command).route) << command.id();
}

TEST(CommandRoute, ScrollingFlowsAcrossDisplaysOnlyWhenTheModeSaysSo) {
    using H = CommandRoute::Handler;
    // The number is the direction, -1 for left and +1 for right. The last line shows that the flag
    // does not turn a window move into a flow of the focus.
    EXPECT_EQ(CommandRoute::of(K::scrollLeft, true), (CommandRoute{H::flowFocus, -1}));
    EXPECT_EQ(CommandRoute::of(K::scrollRight, true), (CommandRoute{H::flowFocus, +1}));
    EXPECT_EQ(CommandRoute::of(K::moveWindowRight, true), (CommandRoute{H::moveWindow, +1}));
}

// Each command logs its title, is reported once with its own answer, and rows
// that answer for their handler answer as the row says.
TEST(Dispatcher, EveryCommandIsLoggedReportedAndAnswersAsItsRowSays) {
    CommandsProgram program;
    program.run([](WindowManager& wm) {
        // With the scratchpad off its commands are refused without a report, and the check for one
        // report would fail on them.
        wm.settings().defaults()->setBool("labsScratchpadEnabled", true);
        return true;
    });
    for (const CommandIdentity& command : CommandIdentity::all()) {
        // One program serves the whole catalogue, so the list is emptied to count this command's
        // report alone.
        program.performedCommands.clear();
        // The bridge origin differs from the fixture's default of menu, so an origin lost on the
        // way would show.
        const bool performed = program.perform(command, CommandOrigin::bridge);
        EXPECT_TRUE(program.logged("INFO  command: " + command.displayTitle())) << command.id();
        ASSERT_EQ(program.performedCommands.size(), 1u) << command.id();
        EXPECT_EQ(program.performedCommands[0].command, command);
        EXPECT_EQ(program.performedCommands[0].performed, performed) << command.id();
        EXPECT_EQ(program.performedCommands[0].origin, CommandOrigin::bridge);
        switch (expectedRow(command).answer) {
            case Answer::always: EXPECT_TRUE(performed) << command.id(); break;
            case Answer::refused: EXPECT_FALSE(performed) << command.id(); break;
            // The answer depends on the handler and the current state, so all that can be asked is
            // that it equals the reported one, as checked above.
            case Answer::handler: break;
        }
    }
}

// Only the handlers of features still to come: the others are seen by what they do.
TEST(Dispatcher, RowsReachTheirHandlersWithWhatTheRowPasses) {
    CommandsProgram program;
    // Arrange works on the Desktop under the pointer: with nothing selected it only says so.
    EXPECT_FALSE(program.perform(K::arrangeSelectedEvenly));
    // Read right after its command, because the next command may replace the note.
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.notes.lastActionNote; }),
              "arrange: fewer than two columns to arrange");
    // The toggle asks for the overview, which this Mac refuses for want of container hosting.
    EXPECT_FALSE(program.perform(K::toggleZoomOverview));
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.notes.lastActionNote; }),
              "zoom needs container hosting (macOS 27)");
    // So does a zoom step out; a step in finds no overview.
    EXPECT_FALSE(program.perform(K::zoomOut));
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.notes.lastActionNote; }),
              "zoom needs container hosting (macOS 27)");
    EXPECT_FALSE(program.perform(K::zoomIn));
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.notes.lastActionNote; }), "not zoomed");
}

// Without the Dock no Desktop is made; the only Desktop of a display is never removed.
TEST(Dispatcher, DesktopCommandsActOnTheDisplayUnderThePointer) {
    CommandsProgram program;
    // Both commands answer true although no desktop is made or removed. The answer says that the
    // command was handled; what came of it has to be read from the log.
    EXPECT_TRUE(program.perform(K::newDesktop));
    EXPECT_TRUE(program.logged("createDesktop: no new Space on display AAAAAAAA"));
    EXPECT_TRUE(program.perform(K::closeDesktop));
    EXPECT_FALSE(program.logged("removeDesktop:"));
}

TEST(Dispatcher, BeforeStartACommandIsRefusedWithNothingSetUp) {
    CommandsProgram program("", false);
    // Sent so that the last check has something to catch: had this toggle run, border.enabled
    // would be set explicitly in the config.
    program.perform(K::toggleBorder, CommandOrigin::hotkey);
    EXPECT_FALSE(program.perform(K::scrollRight, CommandOrigin::hotkey));
    const std::string title = CommandIdentity(K::scrollRight).displayTitle();
    EXPECT_TRUE(program.logged("WARN  command " + title + " ignored \u2014 not started (AX?)"))
        << program.lastLine("not started");
    // The refusal line also contains the word command, but without the colon, so this matches just
    // the line of a dispatched command.
    EXPECT_FALSE(program.logged("command: "));
    EXPECT_TRUE(program.performedCommands.empty());
    // This refusal comes before any layout edit, so neither end of one is recorded. With tiling
    // off, in the next test, both are.
    EXPECT_FALSE(program.stepped("beginLayoutEdit"));
    EXPECT_FALSE(program.stepped("endLayoutEdit"));
    const auto border = ConfigKeyPath::get(program.context->configStore().config, "border.enabled");
    // An entry is expected even for a key that nobody has set; explicit_ tells a default from a
    // written value.
    EXPECT_FALSE(border->explicit_);
}

TEST(Dispatcher, WhileTilingIsOffACommandClosesItsEditButIsNotReported) {
    CommandsProgram program;
    program.run([](WindowManager& wm) {
        wm.tileHosting.tilingPaused = true;
        // Neither the hotkey origin used below nor programmatic, so the last check can tell a
        // restored origin from one left over or reset.
        wm.focus.commandOrigin = CommandOrigin::bridge;
        return true;
    });
    EXPECT_FALSE(program.perform(K::retile, CommandOrigin::hotkey));
    const std::string title = CommandIdentity(K::retile).displayTitle();
    EXPECT_TRUE(program.logged("INFO  command " + title + " ignored \u2014 tiling is off"))
        << program.lastLine("tiling is off");
    // An edit is begun although the command is refused, so this path has to end it too. The absent
    // refresh shows that no retile took place.
    EXPECT_TRUE(program.stepped("beginLayoutEdit"));
    EXPECT_TRUE(program.stepped("endLayoutEdit"));
    EXPECT_FALSE(program.stepped("refresh"));
    EXPECT_TRUE(program.performedCommands.empty());
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.focus.commandOrigin; }), CommandOrigin::bridge);
}

TEST(Dispatcher, ATabDragRefusesCommandsWithANoteTheNextCommandClears) {
    CommandsProgram program;
    program.run([](WindowManager& wm) {
        wm.tileHosting.tabDrag = TabDragHold{501, {SpaceKey{displayA, 1}}};
        return true;
    });
    // Even a border toggle, which moves no window, is refused while the hold lasts.
    EXPECT_FALSE(program.perform(K::toggleBorder));
    const std::string title = CommandIdentity(K::toggleBorder).displayTitle();
    EXPECT_TRUE(program.logged("INFO  command " + title + " ignored \u2014 tab drag held"))
        << program.lastLine("tab drag held");
    EXPECT_EQ(program.note(), "a tab drag is in progress");
    EXPECT_TRUE(program.performedCommands.empty());
    program.run([](WindowManager& wm) {
        wm.tileHosting.tabDrag.reset();
        return true;
    });
    EXPECT_TRUE(program.perform(K::toggleBorder));
    // The border toggle leaves no note of its own, so an empty note means that the one about the
    // drag was cleared.
    EXPECT_EQ(program.note(), std::nullopt);
}

TEST(Dispatcher, ScratchpadCommandsWhileItIsOffAreRefusedWithANotePanelUnlessFromTheCommandLine) {
    CommandsProgram program;
    EXPECT_FALSE(program.perform(K::toggleScratchpad, CommandOrigin::cli));
    EXPECT_EQ(program.note(), ScratchpadCommandRouting::disabledMessage);
    EXPECT_TRUE(program.logged(std::string("INFO  ") + ScratchpadCommandRouting::disabledMessage));
    // Has to be checked before the hotkey command below, whose panel would be recorded in the same
    // list of steps.
    EXPECT_FALSE(program.stepped("showNotePanel"));
    EXPECT_FALSE(program.stepped("beginLayoutEdit"));
    EXPECT_TRUE(program.performedCommands.empty());

    EXPECT_FALSE(program.perform(K::moveToScratchpad, CommandOrigin::hotkey));
    EXPECT_TRUE(program.stepped(std::string("showNotePanel ") + displayA + " " +
                                ScratchpadCommandRouting::disabledMessage));
    EXPECT_FALSE(program.stepped("handleScratchpadCommand"));
}

TEST(Dispatcher, AShownScratchpadTakesItsCommandsWithoutReportingThem) {
    CommandsProgram program;
    program.run([](WindowManager& wm) {
        // No display of this Mac has this identifier, so the scratchpad counts as shown on a
        // display that is gone.
        wm.scratchpad().displayUUID = "X";
        wm.scratchpad().setVisible(true);
        return true;
    });
    // Its display is gone: refused there, not run on a Desktop.
    EXPECT_FALSE(program.perform(K::scrollLeft));
    // Without a scratchpad scrollLeft would end up in focusByIndex in this mode. Its absence shows
    // that the command stayed with the scratchpad.
    EXPECT_FALSE(program.stepped("focusByIndex"));
    EXPECT_TRUE(program.performedCommands.empty());
    EXPECT_TRUE(program.stepped("endLayoutEdit"));

    // A command leading away from it is routed as usual.
    program.perform(CommandIdentity::focusWindow(2));
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.scratchpad().visible(); }));
    // One report for two commands: the scrollLeft above was taken by the scratchpad and not
    // reported.
    ASSERT_EQ(program.performedCommands.size(), 1u);
    EXPECT_EQ(program.performedCommands[0].command, CommandIdentity::focusWindow(2));
}

TEST(Dispatcher, TheOriginIsThatOfTheCommandBeingDispatchedAndNestedCommandsRestoreIt) {
    CommandsProgram program;
    std::vector<CommandOrigin> seen;
    program.run([&](WindowManager& wm) {
        // Replaces the fixture's hook. It reads the origin from the window manager rather than
        // from its own argument, since the stored value is what is under test.
        wm.collaborators.onCommandPerformed = [&](const CommandIdentity& command, bool, CommandOrigin) {
            seen.push_back(wm.focus.commandOrigin);
            // The nested toggle calls this same hook again. Without the condition it would start
            // another toggle each time and never end.
            if (command.kind() == K::toggleBorder) {
                wm.performCommand(K::toggleLimelight, CommandOrigin::cli);
                seen.push_back(wm.focus.commandOrigin);
            }
        };
        wm.performCommand(K::toggleBorder, CommandOrigin::hotkey);
        seen.push_back(wm.focus.commandOrigin);
        return true;
    });
    // In order: the border toggle's hotkey, the nested command's cli, hotkey again once the nested
    // one has returned, and programmatic after the outer one, which is the value from before any
    // command.
    EXPECT_EQ(seen, (std::vector<CommandOrigin>{CommandOrigin::hotkey, CommandOrigin::cli, CommandOrigin::hotkey,
                                                CommandOrigin::programmatic}));
}

TEST(Dispatcher, AProgrammaticRetileTakesNoLayoutEditSnapshotButIsLogged) {
    CommandsProgram program;
    EXPECT_TRUE(program.perform(K::retile, CommandOrigin::programmatic));
    EXPECT_TRUE(program.logged("INFO  command: " + CommandIdentity(K::retile).displayTitle()));
    EXPECT_FALSE(program.stepped("beginLayoutEdit"));
    // The end is recorded once even though no edit was begun, so ending an edit cannot count on a
    // matching begin.
    EXPECT_EQ(program.stepsStarting("endLayoutEdit").size(), 1u);

    program.steps.clear();
    program.perform(K::retile, CommandOrigin::hotkey);
    EXPECT_TRUE(program.stepped("beginLayoutEdit"));
}

TEST(Dispatcher, WidthCommandsMarkAResizeWhileTheFrameMeterCaptures) {
    CommandsProgram program;
    // Runs a width command and then a scroll with capturing on or off, and returns how many marks
    // the meter holds. As the width command goes first, the front mark must be its own.
    const auto marks = [&](bool capturing) {
        return program.run([&](WindowManager& wm) {
            wm.context().tileFrameMeter().setCapturing(capturing);
            wm.performCommand(K::shrinkWidth, CommandOrigin::hotkey);
            wm.performCommand(K::scrollRight, CommandOrigin::hotkey);
            return wm.context().tileFrameMeter().marks().size();
        });
    };
    // The run without capturing comes first, because both share one meter and marks from the other
    // run could still be there.
    EXPECT_EQ(marks(false), 0u);
    const std::size_t captured = marks(true);
    // At least one rather than exactly one: whether the scroll leaves a mark too is left open.
    ASSERT_GE(captured, 1u);
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.context().tileFrameMeter().marks().front().kind; }),
              "resize");
}

TEST(Dispatcher, StackHeightCommandsAlwaysAnswerFalse) {
    CommandsProgram program;
    for (K kind : {K::cycleStackPresetUp, K::cycleStackPresetDown, K::toggleFullHeightInStack})
        EXPECT_FALSE(program.perform(kind)) << toString(kind);
}

TEST(Dispatcher, AllLanesFullHeightWithLanesOffLeavesTheLanesInactiveNote) {
    CommandsProgram program;
    EXPECT_FALSE(program.perform(K::makeAllLanesFullHeight));
    EXPECT_EQ(program.note(), "lanes inactive");
}

TEST(Dispatcher, ScrollingUsesFlowFocusOnlyWhenTheModeIsExplicitlyFlow) {
    using H = CommandRoute::Handler;
    // Just the word flow selects the flow route. A missing key, another mode, an unknown word and
    // a number in place of a string all fall back to focusByIndex.
    const struct {
        const char* config;
        H handler;
    } cases[] = {
        {"[scrolling]\nmode = \"flow\"\n", H::flowFocus},
        {"", H::focusByIndex},
        {"[scrolling]\nmode = \"cycle\"\n", H::focusByIndex},
        {"[scrolling]\nmode = \"sideways\"\n", H::focusByIndex},
        {"[scrolling]\nmode = 3\n", H::focusByIndex},
    };
    for (const auto& c : cases) {
        CommandsProgram program(c.config);
        const bool flow = program.run(
            [](WindowManager& wm) { return wm.settings().scrollMode() == ScrollMode::flowAcrossMonitors; });
        // The flag read from the settings is passed on by hand, so this ties the config text to
        // the route without performing a command.
        EXPECT_EQ(CommandRoute::of(K::scrollLeft, flow), (CommandRoute{c.handler, -1})) << c.config;
    }
}

TEST(Dispatcher, AWindowNumberBeyondTheStripIsTheHandlersToRefuse) {
    CommandsProgram program;
    // Routing does not check the number. The command is dispatched and reported with performed
    // false, whereas the refusals in the tests above leave no report.
    EXPECT_FALSE(program.perform(CommandIdentity::focusWindow(12)));
    ASSERT_EQ(program.performedCommands.size(), 1u);
    EXPECT_FALSE(program.performedCommands[0].performed);
}

TEST(Dispatcher, SwitcherRowsAnswerTrueWithOrWithoutTheSwitcher) {
    CommandsProgram program;
    // First without a switcher, then with one. The answer is fixed by the row and does not say
    // whether anything was opened.
    for (K kind : {K::toggleSwitcher, K::openJump, K::toggleInfiniteCanvas}) EXPECT_TRUE(program.perform(kind));
    program.run([](WindowManager& wm) {
        wm.collaborators.switcher = SwitcherController::make(nullptr);
        return true;
    });
    for (K kind : {K::toggleSwitcher, K::cycleSwitcherPrev, K::openJump, K::toggleInfiniteCanvas})
        EXPECT_TRUE(program.perform(kind));
}

}  // namespace
}  // namespace kestrune
