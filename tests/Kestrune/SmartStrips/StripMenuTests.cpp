/*
 * The tests approach the strip menu from two sides: `menuOf` asks what the menu shows for a
 * window, and `menuAct` performs an action on a lane given by its id. The usual layout has a plain
 * lane above a Smart Strip's lane, so an action can be tried on either kind. A plain strip's name
 * is then read from the canvas, and a Smart Strip's values from config.toml, decoded afresh from
 * disk. Where nothing may change, the raw file text is compared before and after, which would also
 * reveal a rewrite that decodes to the same values.
 */
#include "tests/Kestrune/SmartStrips/SmartStripsFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Store/ConfigStore.hpp"
#include "Platform/Notifications/NotificationCenter.hpp"

#include <gtest/gtest.h>

// The strip menu: what it shows for a window's strip, and its actions on the
// strip: plain names on the desktop, Smart Strip names and icons written into
// config.toml, every refusal one note.

namespace kestrune {
namespace {

const SpaceKey menuDesktop{laneDisplay, 1};

/// A plain strip "plain" above S2's lane.
void menuStrips(SmartProgram& program) { program.strips({{"plain", {11, 21}}, {stripS2, {12, 22}}}, 11); }

// Calls the manager directly for Desktop 1, with only the work due now. The action hands back no
// result, so callers judge it by the canvas, the file and the note.
void menuAct(SmartProgram& program, const MinimapLaneAction& action, const std::string& lane) {
    program.now([&](WindowManager& wm) {
        return (wm.performStripMenuAction(action, LaneID(lane), laneDisplay, 1), true);
    });
}

// Empty when the window has no strip menu. The lookup goes by window, while `menuAct` goes by
// lane, so a test must ask about a window that sits in the lane it acted on.
std::optional<StripMenuState> menuOf(SmartProgram& program, WindowNumber window) {
    return program.run([&](WindowManager& wm) { return wm.stripMenuState(window); });
}

// The name kept on the canvas, not the one shown: a lane without a stored name gives nothing here,
// although its menu may say "Strip 1".
std::optional<std::string> laneStoredName(SmartProgram& program, const std::string& lane) {
    const auto c = program.canvas();
    const auto found = c->laneNames.find(LaneID(lane));
    return found == c->laneNames.end() ? std::nullopt : std::optional(found->second);
}

// The result refers into `read`, so it is valid only as long as `read` is; a temporary passed here
// lasts to the end of the full expression. An id that is not found gives an entry with default
// values.
const SmartStripEntry& smartEntryOf(const ConfigDecodeResult& read, const std::string& id) {
    static const SmartStripEntry none;
    if (!read.config.smartStrips) return none;
    for (const auto& entry : *read.config.smartStrips)
        if (entry.id == id) return entry;
    return none;
}

TEST(StripMenuState, NoneWhereTheWindowHasNoStripMenu) {
    struct Case {
        const char* what;
        std::function<void(WindowManager&)> arrange;
    };
    // Each case takes away one condition from a window that otherwise has a menu, in a program of
    // its own.
    const std::vector<Case> cases = {
        {"tiling paused", [](WindowManager& wm) { wm.tileHosting.tilingPaused = true; }},
        {"floating", [](WindowManager& wm) { SmartProgram::windowIn(wm, 21)->setFloating(true); }},
        {"minimized", [](WindowManager& wm) { SmartProgram::windowIn(wm, 21)->minimized = true; }},
        {"hidden", [](WindowManager& wm) { SmartProgram::windowIn(wm, 21)->hiddenByApp = true; }},
        {"full screen", [](WindowManager& wm) { SmartProgram::windowIn(wm, 21)->nativeFullscreenSuspended = true; }},
        {"no strips on its display", [](WindowManager& wm) { SmartProgram::canvasIn(wm)->lanesEnabled = false; }},
        {"without its lane", [](WindowManager& wm) { SmartProgram::canvasIn(wm)->laneOf.erase(21); }},
        {"its lane not in the order", [](WindowManager& wm) {
             // Here 21 does have a lane, but one the canvas does not list; in the case before it
             // has no lane at all.
             SmartProgram::canvasIn(wm)->laneOf[21] = LaneID("elsewhere");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SmartProgram program;
        menuStrips(program);
        program.run([&](WindowManager& wm) { return (c.arrange(wm), true); });
        EXPECT_FALSE(menuOf(program, 21));
    }
}

TEST(StripMenuState, ListsEachWindowsApplicationAndTellsWhetherTheStripMayBecomeSmart) {
    SmartProgram program;
    program.strips({{"plain", {11, 21, 22}}, {stripS2, {12, 13, 14}}}, 11);
    const auto plain = menuOf(program, 21);
    ASSERT_TRUE(plain);
    // The lane is the first one and has no stored name, so the shown name and the default are the
    // same.
    EXPECT_EQ(plain->name, "Strip 1");
    EXPECT_EQ(plain->defaultName, "Strip 1");
    EXPECT_FALSE(plain->storedName);
    EXPECT_FALSE(plain->icon);
    EXPECT_EQ(plain->apps, (std::vector<LaneName::App>{
                               {"com.example.editor", "Editor"}, {"com.example.mail", "Mail"}, {"com.example.mail", "Mail"}}))
        << "one entry per window, in strip order";
    // Mail owns both the window asked about and two of the strip's three windows, so either would
    // lead to this answer.
    EXPECT_EQ(plain->preferredApp, std::optional<std::string>("com.example.mail"));
    EXPECT_TRUE(plain->canMakeSmart);

    // 12 belongs to the editor but sits in S2's lane; the menu describes the lane and not the
    // window's application.
    const auto smart = menuOf(program, 12);
    ASSERT_TRUE(smart);
    EXPECT_EQ(smart->name, "Mail");
    // The configuration gives S2 no icon, so this one does not come from the file.
    EXPECT_TRUE(smart->icon);
    EXPECT_FALSE(smart->canMakeSmart);

    // An entry for the strip that is not in effect still keeps it from being made smart.
    SmartProgram invalid(smartConfig() + "[[smart-strips]]\nid = \"0f9e8d7c-1111-4222-8333-444455556663\"\nname = \"\"\n");
    // The lane bears the id of the entry whose name is empty.
    invalid.strips({{"0f9e8d7c-1111-4222-8333-444455556663", {11, 21}}}, 11);
    const auto inactive = menuOf(invalid, 21);
    ASSERT_TRUE(inactive);
    EXPECT_FALSE(inactive->icon);
    EXPECT_FALSE(inactive->canMakeSmart);

    // The state's own action reaches the strip.
    program.run([&](WindowManager&) { return (plain->perform(MinimapLaneAction::rename("Work")), true); });
    // `perform` was given only the action, so the state itself must know which lane it was made
    // for.
    EXPECT_EQ(laneStoredName(program, "plain"), std::optional<std::string>("Work"));
}

TEST(StripMenuRename, APlainStripStoresTheTrimmedNameOrFallsBackToItsDefault) {
    struct Case {
        const char* text;
        std::optional<std::string> stored;
        std::string tag;
    };
    // "  Notes  " is stored as "Notes". The second text is all whitespace and trims to nothing, so
    // no name is stored and the tag returns to "Strip 1".
    for (const Case& c : {Case{"  Notes  ", "Notes", "Notes"}, Case{" \n\t ", std::nullopt, "Strip 1"}}) {
        SCOPED_TRACE(c.text);
        SmartProgram program;
        menuStrips(program);
        program.run([](WindowManager& wm) {
            Canvas& canvas = *SmartProgram::canvasIn(wm);
            // The lane starts with a name and a source, so that the blank rename has something to
            // remove and the other one must replace both.
            canvas.laneNames[LaneID("plain")] = "Old";
            canvas.laneNameSources[LaneID("plain")] = LaneNameSource::appDefault;
            return true;
        });
        menuAct(program, MinimapLaneAction::rename(c.text), "plain");
        const auto canvas = program.canvas();
        EXPECT_EQ(laneStoredName(program, "plain"), c.stored);
        if (c.stored)
            EXPECT_EQ(canvas->laneNameSources.at(LaneID("plain")), LaneNameSource::user);
        else
            EXPECT_FALSE(canvas->laneNameSources.contains(LaneID("plain")));
        // The tag is the name as shown, so it has a value even when no name is stored.
        EXPECT_EQ(program.run([&](WindowManager& wm) { return wm.laneTag(LaneID("plain"), *canvas).name; }), c.tag);
        EXPECT_FALSE(program.takeNote());
    }
}

TEST(StripMenuRename, AWaitingLaneBoardFollowsAPlainRenameSoTheReplayKeepsIt) {
    SmartProgram program;
    menuStrips(program);
    // Puts a board in wait for Desktop 1 by hand, still holding the earlier name "Saved". If the
    // rename changed the canvas alone, a later replay would bring "Saved" back.
    program.run([](WindowManager& wm) {
        LaneBoardRecord board;
        LaneBoardRecord::Lane lane;
        lane.id = "plain";
        lane.name = "Saved";
        // The record keeps the source as text, while the canvas uses LaneNameSource; the rename
        // has to write the text form "user" here.
        lane.nameSource = "app-default";
        lane.windowIDs = {11, 21};
        board.lanes.push_back(lane);
        wm.refreshing.pendingLaneBoards[menuDesktop] = board;
        return true;
    });
    menuAct(program, MinimapLaneAction::rename("Mine"), "plain");
    const auto board = program.run([](WindowManager& wm) { return wm.refreshing.pendingLaneBoards.at(menuDesktop); });
    EXPECT_EQ(board.lanes.at(0).name, std::optional<std::string>("Mine"));
    EXPECT_EQ(board.lanes.at(0).nameSource, std::optional<std::string>("user"));

    // Replays the copy read after the rename, so the name has to survive on the strength of what
    // the board holds.
    program.run([&](WindowManager& wm) { return (wm.replayLaneBoard(board, *SmartProgram::canvasIn(wm)), true); });
    EXPECT_EQ(laneStoredName(program, "plain"), std::optional<std::string>("Mine"));
}

TEST(StripMenuRename, ASmartStripsNameIsRewrittenInItsEntryAloneAndAnnounced) {
    // S2's entry sets an icon, a pin and a top position, and its route's match holds an extra key,
    // so an edit that dropped or reset any of them would show in the comparisons below.
    const std::string config = "[[smart-strips]]\nid = \"" + stripS2 +
                               "\"\nname = \"Mail\"\nicon = \"envelope\"\npinned = true\nreturn-position = \"top\"\n" +
                               smartStripEntry(stripS1, "Inbox") + "[[smart-strip-routes]]\nstrip = \"" + stripS2 +
                               "\"\nenabled = true\n[[smart-strip-routes.match]]\nbundle-id = \"com.example.mail\"\n" +
                               "colour = \"kept\"\n";
    SmartProgram program(config);
    menuStrips(program);
    const ConfigDecodeResult before = program.fileConfig();
    // Shared with the observer, which keeps the counter alive for as long as it is registered.
    const auto announced = std::make_shared<int>(0);
    program.run([&](WindowManager&) {
        return program.host->notificationCenter().addObserver(userDefaultsDidChangeNotification,
                                                              [announced] { ++*announced; });
    });

    // For a plain strip an empty name means going back to the default; for a Smart Strip it
    // changes nothing.
    menuAct(program, MinimapLaneAction::rename(""), stripS2);
    EXPECT_EQ(program.fileConfig(), before) << "a Smart Strip keeps a name";

    menuAct(program, MinimapLaneAction::rename("  Post  "), stripS2);
    // Moves the clock by 0, so the announcement has to arrive without any time passing.
    program.world.advance(0);
    const ConfigDecodeResult after = program.fileConfig();
    ASSERT_FALSE(after.parseFailed);
    // Built from the old entry with only the name changed, so comparing whole entries covers every
    // field the equality looks at.
    SmartStripEntry expected = smartEntryOf(before, stripS2);
    expected.name = "Post";
    EXPECT_EQ(smartEntryOf(after, stripS2), expected);
    EXPECT_EQ(smartEntryOf(after, stripS1), smartEntryOf(before, stripS1));
    EXPECT_EQ(after.config.smartStripRoutes, before.config.smartStripRoutes) << "the route's kept key too";
    // Counting began before the empty rename, so 1 also means that the empty one was not
    // announced.
    EXPECT_EQ(*announced, 1);
    EXPECT_FALSE(program.takeNote());
    EXPECT_EQ(menuOf(program, 12)->name, "Post");
}

TEST(StripMenuRename, AnEntryNotInEffectIsNotRenamed) {
    const std::string odd = "0f9e8d7c-1111-4222-8333-444455556663";
    SmartProgram program(smartConfig() + "[[smart-strips]]\nid = \"" + odd + "\"\nname = \"\"\n");
    // The lane has the id of the entry with the empty name, so the action does find a lane and an
    // entry.
    program.strips({{odd, {11, 21}}}, 11);
    const std::string before = program.fileText();
    menuAct(program, MinimapLaneAction::rename("Named"), odd);
    EXPECT_EQ(program.fileText(), before);
    // The rename must not fall back to storing a name on the lane as it would for a plain strip.
    EXPECT_FALSE(laneStoredName(program, odd));
    EXPECT_FALSE(program.takeNote());
}

TEST(StripMenuNotes, EachRefusalIsOneNoteWithItsTextAndTheFileIsLeftAlone) {
    struct Case {
        const char* what;
        std::string config;
        std::function<void(SmartProgram&)> arrange;
        MinimapLaneAction action;
        std::string lane;
        std::string note;
    };
    const std::vector<Case> cases = {
        {"an unrecognized Smart Strips value", "smart-strips = 3\n", [](SmartProgram&) {},
         MinimapLaneAction::changeIcon("star"), "plain",
         "Could not change icon: config.toml holds an unrecognized Smart Strips value that this edit would replace"},
        {"the file unparseable on disk", smartConfig(),
         [](SmartProgram& p) {
             // The program starts from a valid file, so S2 is known, and the file is broken
             // afterwards. The first line lacks a closing bracket and cannot be parsed as TOML;
             // the reload makes the store meet it before the action runs.
             p.run([](WindowManager& wm) {
                 FILE* file = std::fopen(wm.context().configStore().path().c_str(), "w");
                 std::fputs("[[smart-strips]\nid = ", file);
                 std::fclose(file);
                 wm.context().configStore().reload();
                 return true;
             });
         },
         MinimapLaneAction::rename("Post"), stripS2, "Could not rename strip: config.toml could not be written"},
        {"an icon for a plain strip without entry", smartConfig(), [](SmartProgram&) {},
         MinimapLaneAction::changeIcon("star"), "plain", "Could not change icon: the window is in no strip"},
        {"no window of that application in the strip", smartConfig(), [](SmartProgram&) {},
         MinimapLaneAction::makeSmart("Work", "com.example.other"), "plain",
         "Could not make Smart Strip: the window is in no strip"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SmartProgram program(c.config);
        menuStrips(program);
        c.arrange(program);
        // Read after the arrange step, so for the broken file the baseline is the broken text,
        // which must stay as it is.
        const std::string before = program.fileText();
        menuAct(program, c.action, c.lane);
        EXPECT_EQ(program.fileText(), before);
        EXPECT_EQ(program.takeNote(), c.note);
        // The step's text names the display as well as the note, so the note must appear once, on
        // the display the action was for.
        EXPECT_EQ(program.stepCount("showNotePanel " + std::string(laneDisplay) + " " + c.note), 1u);
        EXPECT_TRUE(program.logLines(c.note).empty()) << "a note is not logged";
    }
}

TEST(StripMenuNotes, ActionsThatDoNothingWriteAndShowNothing) {
    struct Case {
        const char* what;
        MinimapLaneAction action;
        std::string lane;
    };
    // Unlike the refusals above, these end without a note. " Mail " trims to "Mail", the name S2
    // already has, and "envelope" is the icon written in its entry below.
    const std::vector<Case> cases = {
        {"the icon it has", MinimapLaneAction::changeIcon("envelope"), stripS2},
        {"a symbol not offered", MinimapLaneAction::changeIcon("not.a.symbol"), stripS2},
        {"an application for a plain strip", MinimapLaneAction::assignApp("com.example.mail"), "plain"},
        {"an application the strip does not hold", MinimapLaneAction::assignApp("com.example.other"), stripS2},
        {"a rename to the name it shows", MinimapLaneAction::rename(" Mail "), stripS2},
        {"a lane that is not the desktop's", MinimapLaneAction::rename("X"), "nowhere"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SmartProgram program("[[smart-strips]]\nid = \"" + stripS2 + "\"\nname = \"Mail\"\nicon = \"envelope\"\n" +
                             smartRouteEntry(stripS2, "com.example.mail"));
        menuStrips(program);
        const std::string before = program.fileText();
        menuAct(program, c.action, c.lane);
        EXPECT_EQ(program.fileText(), before);
        EXPECT_FALSE(program.takeNote());
        EXPECT_EQ(program.stepCount("showNotePanel"), 0u);
    }
}

TEST(StripMenuIcon, ANewIconIsWrittenIntoTheEntry) {
    SmartProgram program;
    menuStrips(program);
    // S2's entry has no icon key at the start, so the action has to add one and not just replace a
    // value.
    menuAct(program, MinimapLaneAction::changeIcon("star"), stripS2);
    EXPECT_EQ(smartEntryOf(program.fileConfig(), stripS2).icon, std::optional<std::string>("star"));
    EXPECT_EQ(menuOf(program, 12)->icon, std::optional<std::string>("star"));
    EXPECT_FALSE(program.takeNote());
}

TEST(StripMenuEdit, OpensTheFileOnceWritingItFirstWhenMissing) {
    for (const bool labs : {true, false}) {
        SCOPED_TRACE(labs);
        // The test supplies an empty configuration, so any text found in the file later was put
        // there by the program.
        SmartProgram program("");
        menuStrips(program);
        program.setLabs(labs);
        const std::size_t start = program.journalSize();
        menuAct(program, MinimapLaneAction::edit(), "plain");
        const auto opened = program.journal("workspace.openURL", start);
        // With Labs off nothing is opened. The assertion ends the test on a wrong count, because
        // `opened[0]` is read below.
        ASSERT_EQ(opened.size(), labs ? 1u : 0u);
        if (!labs) continue;
        const std::string path = program.run([](WindowManager& wm) { return wm.context().configStore().path(); });
        EXPECT_NE(opened[0].find("file://" + path), std::string::npos) << opened[0];
        EXPECT_FALSE(program.fileText().empty()) << "written first";
        // Compares the whole list of opened addresses, so a second opening at any point in the
        // program's life would fail.
        EXPECT_EQ(program.world.state().openedURLs, std::vector<std::string>{"file://" + path});
    }
}

TEST(StripMenuNotes, ANoteFromTheCommandLineIsKeptButNotShown) {
    for (const bool commandLine : {false, true}) {
        SCOPED_TRACE(commandLine);
        SmartProgram program;
        program.run([&](WindowManager& wm) {
            // The origin is the only difference between the two rounds; the note and the display
            // are the same.
            if (commandLine) wm.focus.commandOrigin = CommandOrigin::cli;
            wm.showNote("Could not assign app: name is empty",
                        *displayInfoForUUID(wm.context().displayModel(), laneDisplay));
            return true;
        });
        // The note can be taken in both rounds; only the panel depends on where the command came
        // from.
        EXPECT_EQ(program.takeNote(), std::optional<std::string>("Could not assign app: name is empty"));
        EXPECT_EQ(program.stepCount("showNotePanel"), commandLine ? 0u : 1u);
        EXPECT_TRUE(program.logLines("Could not assign app").empty());
    }
}

}  // namespace
}  // namespace kestrune
