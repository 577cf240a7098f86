/*
 * Checks the two edits that write a Smart Strip to the configuration: promoting the strip a window
 * is in, and assigning an application to a strip. Each test builds a simulated program, lays out
 * lanes, makes the edit through the window manager, then compares the configuration file, the
 * canvas, the membership map and the log with what was there before. An accepted edit has to show
 * in the file and on the canvas together, and a refused one in neither. The order of set-up
 * matters: lanes come first, then the state under test, then the baseline.
 */
#include "tests/Kestrune/SmartStrips/SmartStripsFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Store/ConfigStore.hpp"

#include <gtest/gtest.h>

// Promoting a strip into a Smart Strip in place, and pointing an
// application's route at a Smart Strip: config.toml written and read back,
// the desktop carried over without moving a window, refusals in order.

namespace kestrune {
namespace {

const SpaceKey promotionDesktop{laneDisplay, 1};

// The key as the promotion log line spells it. It is assembled by hand, so a change to how the
// manager prints a Desktop key has to be made here too.
std::string promotionKeyText() { return "SpaceKey(displayUUID: \"" + std::string(laneDisplay) + "\", spaceID: 1)"; }

using PromotionResult = std::variant<std::string, StripEditError>;

// The strip is chosen by one of its windows, not by its lane id. The result holds the strip's id
// on success and the refusal otherwise, so a test must check which of the two it has before
// reading the id.
PromotionResult promoteIn(SmartProgram& program, WindowNumber window, const std::string& name,
                 std::optional<std::string> app = std::nullopt) {
    return program.now([&](WindowManager& wm) { return wm.promoteStrip(window, name, app); });
}

// An empty result means the edit was accepted. Passing no strip takes the application's route away
// instead of setting one.
std::optional<StripEditError> assignIn(SmartProgram& program, const std::string& bundle,
                                     std::optional<std::string> strip) {
    return program.now([&](WindowManager& wm) { return wm.assignApp(bundle, strip, promotionDesktop); });
}

/// Editor windows in "work" (named by the user), the mail windows in "mail".
void promotionStrips(SmartProgram& program) {
    // Window 22 belongs to the same application as 21 but starts in "rest", so sorting by
    // application has something to move. The name and height set below belong to the lane "mail",
    // which gives a promotion one value to drop and one to carry over.
    program.strips({{"work", {11, 12}}, {"mail", {21, 13}}, {"rest", {14, 22}}}, 21);
    program.run([](WindowManager& wm) {
        Canvas& c = *SmartProgram::canvasIn(wm);
        c.laneNames[LaneID("mail")] = "Letters";
        c.laneNameSources[LaneID("mail")] = LaneNameSource::user;
        c.laneHeight[LaneID("mail")] = 0.5;
        return true;
    });
}

// Runs every refusal against a fresh program. The first case breaks two rules at once, Labs off
// and a blank name, and expects the Labs error, which fixes the order of those two checks.
TEST(SmartPromotion, RefusalsComeInOrderAndChangeNothing) {
    struct Case {
        const char* what;
        std::string config;
        std::function<void(SmartProgram&)> arrange;
        WindowNumber window;
        std::string name;
        std::optional<std::string> app;
        StripEditError error;
    };
    // Adapts a function that returns nothing to run(), which needs a value back: the comma
    // expression calls it and yields true. The function is captured by copy because the returned
    // lambda outlives this call.
    const auto onManager = [](std::function<void(WindowManager&)> f) {
        return [f](SmartProgram& p) { p.run([&](WindowManager& wm) { return (f(wm), true); }); };
    };
    // A real no-op rather than an empty std::function, which would throw when the loop calls it.
    const auto none = [](SmartProgram&) {};
    // The blank names include Unicode spaces (no-break, ideographic, em space, line separator), so
    // a trim that knows only ASCII whitespace would let them through. Window 21 is valid in those
    // rows, which leaves the name as the only ground for refusal.
    const std::vector<Case> cases = {
        {"Labs off wins over a blank name", smartConfig(), [](SmartProgram& p) { p.setLabs(false); }, 21, "  ",
         std::nullopt, StripEditError::smartStripsOff},
        {"a blank name", smartConfig(), none, 21, " \n ", std::nullopt, StripEditError::emptyName},
        {"a name of no-break spaces", smartConfig(), none, 21, "\u00A0\u00A0", std::nullopt, StripEditError::emptyName},
        {"a name of an ideographic space", smartConfig(), none, 21, "\u3000", std::nullopt, StripEditError::emptyName},
        {"a name of an em space and a line separator", smartConfig(), none, 21, "\u2003\u2028", std::nullopt,
         StripEditError::emptyName},
        {"a window found nowhere", smartConfig(), none, 99, "Work", std::nullopt, StripEditError::notInStrip},
        {"strips unavailable", smartConfig(), onManager([](WindowManager& wm) { wm.tileHosting.tilingPaused = true; }),
         21, "Work", std::nullopt, StripEditError::stripsUnavailable},
        {"lanes off", smartConfig(), onManager([](WindowManager& wm) { SmartProgram::canvasIn(wm)->lanesEnabled = false; }),
         21, "Work", std::nullopt, StripEditError::stripsUnavailable},
        {"no lane", smartConfig(), onManager([](WindowManager& wm) { SmartProgram::canvasIn(wm)->laneOf.erase(21); }),
         21, "Work", std::nullopt, StripEditError::notInStrip},
        {"a lane not in the order", smartConfig(),
         onManager([](WindowManager& wm) { SmartProgram::canvasIn(wm)->laneOf[21] = LaneID("gone"); }), 21, "Work",
         std::nullopt, StripEditError::notInStrip},
        {"an entry with the lane's id but an invalid name", smartConfig() + "[[smart-strips]]\nid = \"mail\"\nname = \"\"\n",
         none, 21, "Work", std::nullopt, StripEditError::unrecognizedValue},
        {"an unrecognized strips value", "smart-strips = 3\n", none, 21, "Work", std::nullopt,
         StripEditError::unrecognizedValue},
        {"an unrecognized routes value with an application", "smart-strip-routes = 3\n" + smartStripEntry(stripS1, "Inbox"),
         none, 21, "Work", "com.example.mail", StripEditError::unrecognizedValue},
        {"the file unparseable", smartConfig(),
         [](SmartProgram& p) {
             // Overwrites the file with text that is not TOML, then reloads so the store has met
             // the broken file before the promotion is tried. The baseline is read afterwards, so
             // the broken text itself must survive the refusal.
             p.run([](WindowManager& wm) {
                 FILE* file = std::fopen(wm.context().configStore().path().c_str(), "w");
                 std::fputs("[[smart-strips]\nid = ", file);
                 std::fclose(file);
                 wm.context().configStore().reload();
                 return true;
             });
         },
         21, "Work", std::nullopt, StripEditError::writeFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SmartProgram program(c.config);
        promotionStrips(program);
        // Has to follow the strip layout, since several cases edit the canvas that layout creates,
        // and precede the baselines, since some cases change the lanes or the file themselves.
        c.arrange(program);
        const std::string file = program.fileText();
        const auto lanes = program.laneIDs();
        const auto membership = program.membership();
        EXPECT_EQ(promoteIn(program, c.window, c.name, c.app), PromotionResult(c.error));
        EXPECT_EQ(program.fileText(), file);
        EXPECT_EQ(program.laneIDs(), lanes);
        EXPECT_EQ(program.membership(), membership);
        // A promotion that failed late could still have marked 21 and 13 as members. The layout
        // marks none, so the map has to be empty.
        EXPECT_TRUE(program.smart().smartMembers.empty());
    }
}

// The lane's id is already that of a configured strip. The call answers with this id, and the new
// name "Other" is not written: renaming is a separate action.
TEST(SmartPromotion, AStripThatIsAlreadySmartSucceedsWithItsIdAndWritesNothing) {
    SmartProgram program;
    program.strips({{stripS2, {21, 22}}, {"plain", {11}}}, 21);
    const std::string file = program.fileText();
    EXPECT_EQ(promoteIn(program, 21, "Other"), PromotionResult(stripS2));
    EXPECT_EQ(program.fileText(), file);
}

TEST(SmartPromotion, TheStripBecomesASmartStripInPlace) {
    SmartProgram program(smartStripEntry(stripS1, "Inbox"));
    promotionStrips(program);
    // Prepares two things a promotion has to deal with besides the canvas: an open overview, which
    // it must leave, and a pending lane board that still refers to the lane by its old id.
    program.run([](WindowManager& wm) {
        wm.zoom = openOverview(promotionDesktop);
        LaneBoardRecord board;
        for (const char* id : {"work", "mail"}) {
            LaneBoardRecord::Lane lane;
            lane.id = id;
            board.lanes.push_back(lane);
        }
        wm.refreshing.pendingLaneBoards[promotionDesktop] = board;
        return true;
    });
    const auto before = program.canvas();
    // Copied by value, because canvas() gives access to the live canvas and the promotion rewrites
    // its lane order.
    const auto order = before->laneOrder;

    // The board is read at once: the next reconcile pass replays and drops it.
    LaneBoardRecord board;
    const PromotionResult promoted = program.now([&](WindowManager& wm) {
        // The padding mixes ASCII and Unicode spaces on both sides, and the file must end up with
        // plain "Mail".
        auto result = wm.promoteStrip(21, " \u00A0Mail\u3000\n", std::nullopt);
        board = wm.refreshing.pendingLaneBoards.at(promotionDesktop);
        return result;
    });
    ASSERT_TRUE(std::holds_alternative<std::string>(promoted));
    const std::string id = std::get<std::string>(promoted);
    // A lowercase UUID in text form: 32 hexadecimal digits and 4 hyphens make 36 characters.
    EXPECT_EQ(id.size(), 36u);
    EXPECT_TRUE(std::none_of(id.begin(), id.end(), [](char c) { return c >= 'A' && c <= 'Z'; }));

    const ConfigDecodeResult read = program.fileConfig();
    ASSERT_FALSE(read.parseFailed);
    ASSERT_TRUE(read.config.smartStrips);
    ASSERT_EQ(read.config.smartStrips->size(), 2u);
    // Whole entries are compared, so a further field written by the promotion, not just a wrong id
    // or name, fails the test.
    SmartStripEntry expected;
    expected.id = id;
    expected.name = "Mail";
    EXPECT_EQ(read.config.smartStrips->back(), expected) << "the id and the trimmed name only";
    EXPECT_FALSE(read.config.smartStripRoutes);

    EXPECT_EQ(program.stepCount("exitZoom Smart Strip promotion"), 1u);
    const auto c = program.canvas();
    // Only the id in the middle slot changes: work, mail, rest becomes work, the new id, rest.
    // Removing the lane and appending a new one would put it last and fail here.
    std::vector<LaneID> renamed = order;
    renamed[1] = LaneID(id);
    EXPECT_EQ(c->laneOrder, renamed) << "the strip keeps its place";
    EXPECT_EQ(program.laneOf(21), id);
    EXPECT_EQ(program.laneOf(13), id);
    EXPECT_EQ(c->laneHeight.at(LaneID(id)), 0.5);
    // The user's name "Letters" must not move to the new id. The strip's name now comes from the
    // configuration, as the tag lookup below shows by giving "Mail".
    EXPECT_FALSE(c->laneNames.contains(LaneID(id)));
    EXPECT_FALSE(c->laneNameSources.contains(LaneID(id)));
    EXPECT_EQ(program.run([&](WindowManager& wm) { return wm.laneTag(LaneID(id), *c).name; }), "Mail");
    // Every window of the promoted strip becomes a member, 13 as well as the 21 that was named in
    // the call.
    EXPECT_EQ(program.smart().smartMembers, (std::map<WindowNumber, std::string>{{13, id}, {21, id}}));
    EXPECT_EQ(board.lanes.at(0).id, "work");
    // The pending board must carry the new id, or replaying it would bring back a lane id that the
    // canvas no longer has.
    EXPECT_EQ(board.lanes.at(1).id, id);
    EXPECT_EQ(program.logLines("smart-strips: promoted lane 'mail' on " + promotionKeyText() + " \u2192 " + id + " 'Mail'")
                  .size(),
              1u);
}

// Naming an application does more than promote: it adds one route for it and sorts at once. 22
// moves over from "rest", while 14, which the route does not cover, stays there.
TEST(SmartPromotion, WithAnApplicationOneRouteIsWrittenAndItsWindowsAreSortedIn) {
    SmartProgram program(smartStripEntry(stripS1, "Inbox"));
    promotionStrips(program);
    const PromotionResult promoted = promoteIn(program, 21, "Mail", "com.example.mail");
    ASSERT_TRUE(std::holds_alternative<std::string>(promoted));
    const std::string id = std::get<std::string>(promoted);
    const ConfigDecodeResult read = program.fileConfig();
    ASSERT_TRUE(read.config.smartStripRoutes);
    ASSERT_EQ(read.config.smartStripRoutes->size(), 1u);
    EXPECT_TRUE(SmartStripConfig::appOnlyRule(read.config.smartStripRoutes->front(), "com.example.mail"));
    EXPECT_EQ(read.config.smartStripRoutes->front().strip, id);
    EXPECT_EQ(program.laneOf(22), id) << "the application's other window is sorted in";
    EXPECT_EQ(program.laneOf(14), std::optional<std::string>("rest"));
    EXPECT_EQ(program.logLines("smart-strips: sorted").size(), 1u);
}

TEST(SmartPromotion, NamesWithAnyCharactersAreWrittenAndReadBackEqual) {
    // Each name would damage the file if written without escaping: a trailing backslash could
    // swallow the closing quote, and the table header could start another entry. The name with a
    // null byte needs its length, 8, since a plain literal would stop at the null and give just
    // "nul".
    const std::vector<std::string> names = {"Say \"hi\"", "C:\\path\\", "two\nlines", std::string("nul\0byte", 8),
                                            "del\x7f", std::string(10000, 'n'), "[[smart-strips]]\nid = \"x\"",
                                            "'single' and \"\"\" triple"};
    for (const auto& name : names) {
        SCOPED_TRACE(name.substr(0, 40));
        SmartProgram program(smartStripEntry(stripS1, "Inbox"));
        promotionStrips(program);
        const PromotionResult promoted = promoteIn(program, 21, name);
        ASSERT_TRUE(std::holds_alternative<std::string>(promoted));
        const ConfigDecodeResult read = program.fileConfig();
        ASSERT_FALSE(read.parseFailed);
        ASSERT_TRUE(read.config.smartStrips);
        // One entry from the start and one added. A name that leaked out of its string as a table
        // header would change this count.
        ASSERT_EQ(read.config.smartStrips->size(), 2u);
        EXPECT_EQ(read.config.smartStrips->back().name, std::optional(name));
        EXPECT_EQ(read.config.smartStrips->back().id, std::get<std::string>(promoted));
    }
}

TEST(SmartAssignment, RefusalsChangeNothing) {
    struct Case {
        const char* what;
        std::string config;
        std::string bundle;
        std::optional<std::string> strip;
        StripEditError error;
    };
    const std::vector<Case> cases = {
        {"an empty bundle identifier", smartConfig(), "", stripS1, StripEditError::notInStrip},
        {"no such strip", smartConfig(), "com.example.mail", "0f9e8d7c-1111-4222-8333-44445555dead",
         StripEditError::notInStrip},
        {"an unrecognized routes value", "smart-strip-routes = 3\n" + smartStripEntry(stripS1, "Inbox"),
         "com.example.mail", stripS1, StripEditError::unrecognizedValue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SmartProgram program(c.config);
        promotionStrips(program);
        const std::string file = program.fileText();
        EXPECT_EQ(assignIn(program, c.bundle, c.strip), c.error);
        EXPECT_EQ(program.fileText(), file);
    }
    // Kept out of the table because it needs the switch rather than a configuration. The strip and
    // the application are both valid here, so nothing but the switch can cause the refusal.
    SmartProgram off;
    off.setLabs(false);
    EXPECT_EQ(assignIn(off, "com.example.mail", stripS1), StripEditError::smartStripsOff);
}

TEST(SmartAssignment, ASecondAssignmentRetargetsTheRouteAndNoStripRemovesIt) {
    SmartProgram program(smartStripEntry(stripS1, "Inbox") + smartStripEntry(stripS2, "Mail"));
    program.strips({{"plain", {11, 12, 13, 14, 21, 22}}}, 11);

    EXPECT_FALSE(assignIn(program, "com.example.mail", stripS1));
    EXPECT_EQ(program.laneOf(21), stripS1) << "the application is sorted";
    EXPECT_FALSE(assignIn(program, "com.example.mail", stripS2));
    auto routes = program.fileConfig().config.smartStripRoutes;
    ASSERT_TRUE(routes);
    // Still one route after two assignments: the second replaced the first for the same
    // application. Had it been appended, the older route would still be there.
    ASSERT_EQ(routes->size(), 1u);
    EXPECT_EQ(routes->front().strip, stripS2);
    EXPECT_EQ(program.laneOf(22), stripS2);

    EXPECT_FALSE(assignIn(program, "com.example.mail", std::nullopt));
    const ConfigDecodeResult read = program.fileConfig();
    EXPECT_FALSE(read.config.smartStripRoutes);
    // Removing the last route takes the key out of the file altogether rather than leaving an
    // empty list.
    EXPECT_EQ(program.fileText().find("smart-strip-routes"), std::string::npos) << "written absent";
}

TEST(SmartStripsEndToEnd, PromoteRouteRenameAndSort) {
    SmartProgram program("");
    program.strips({{"plain", {11, 12}}, {"mail", {21}}, {"rest", {13, 14, 22}}}, 11);
    const PromotionResult promoted = promoteIn(program, 21, "Post", "com.example.mail");
    ASSERT_TRUE(std::holds_alternative<std::string>(promoted));
    const std::string id = std::get<std::string>(promoted);
    EXPECT_EQ(program.laneOf(22), id);

    // Both windows are sorted back out by hand, then a new one routes in.
    program.run([&](WindowManager& wm) {
        // The lane and the membership are separate state, so putting the window back by hand means
        // changing both.
        Canvas& c = *SmartProgram::canvasIn(wm);
        c.laneOf[22] = LaneID("rest");
        wm.setSmartMembership(22, std::nullopt);
        return true;
    });
    ConfigDecodeResult read = program.fileConfig();
    ASSERT_FALSE(read.parseFailed);
    EXPECT_EQ(read.config.smartStrips->size(), 1u);
    EXPECT_EQ(read.config.smartStripRoutes->size(), 1u);
    // A decided window is answered without being looked at again, so the mark has to go before 22
    // can stand in for a new window.
    program.run([](WindowManager& wm) {
        wm.smartStrips.smartRouteDecided.erase(22);
        return true;
    });
    program.world.advance(1.6);
    (void)program.ask(22);
    (void)program.ask(22);
    EXPECT_EQ(program.laneOf(22), id) << "a window of the application routes into the strip";

    program.now([&](WindowManager& wm) {
        return (wm.performStripMenuAction(MinimapLaneAction::rename("Letters"), LaneID(id), laneDisplay, 1), true);
    });
    const ConfigDecodeResult renamed = program.fileConfig();
    // Starts from the entry as read before the rename, so the id and any other field must come
    // through unchanged and only the name may differ.
    SmartStripEntry expected = read.config.smartStrips->front();
    expected.name = "Letters";
    EXPECT_EQ(renamed.config.smartStrips->front(), expected);
    EXPECT_EQ(renamed.config.smartStripRoutes, read.config.smartStripRoutes);

    // Only the lane is changed this time and the membership is left alone. The sort below is
    // started from the lane "plain", yet has to fetch 22 out of "rest", so it is not limited to
    // the lane it was started from.
    program.run([&](WindowManager& wm) {
        SmartProgram::canvasIn(wm)->laneOf[22] = LaneID("rest");
        return true;
    });
    program.now([&](WindowManager& wm) {
        return (wm.performStripMenuAction(MinimapLaneAction::sort(), LaneID("plain"), laneDisplay, 1), true);
    });
    EXPECT_EQ(program.laneOf(22), id);
}

}  // namespace
}  // namespace kestrune
