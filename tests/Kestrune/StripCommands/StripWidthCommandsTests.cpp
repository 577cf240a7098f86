/*
 * Runs the move, step, preset and full-width commands through the window manager and checks the
 * widths, window order and log lines they leave. WidthProgram sets up windows 11 to 14 in one
 * strip on a display with a usable width of 1440 - 2 × 16 = 1408, from which the expected numbers
 * follow. Tests set a starting width directly, then perform a command; a false result is expected
 * where there is nothing to change.
 */
#include "tests/Kestrune/Stacks/StacksFixture.hpp"

#include "Kestrune/Previews/WindowThumbnailCache.hpp"

namespace kestrune {
namespace {

using K = CommandIdentity::Kind;

/// Display L made 1440 pt wide, outer gaps of 16: a usable width of 1408.
std::string wideScenario() {
    std::string scenario = lanesScenario;
    const std::string frame = "[0, 0, 1600, 1000]";
    // If the scenario no longer holds this frame, find gives npos and replace throws, so the tests
    // can't run unnoticed at the old width.
    scenario.replace(scenario.find(frame), frame.size(), "[0, 0, 1440, 1000]");
    return scenario;
}
constexpr const char* gaps = "[layout]\nouter-gap-horizontal = 16\nouter-gap-vertical = 16\n";

struct WidthProgram : StacksProgram {
    explicit WidthProgram(const std::string& config = gaps) : StacksProgram(wideScenario(), config) {
        strips({{"a", {11, 12, 13, 14}}}, 11);
    }
    bool perform(const CommandIdentity& command) {
        return run([&](WindowManager& wm) { return wm.performRoute(CommandRoute::of(command, false), command); });
    }
    // This is the width asked for, not a laid-out frame. The window must exist, since the result
    // is dereferenced.
    double width(WindowNumber id = 11) { return window(id)->requestedWidth; }
    void setWidth(double value, WindowNumber id = 11) { edit(id, [&](ManagedWindow& w) { w.requestedWidth = value; }); }
};

TEST(MoveWindow, MovesTheTileAndWrapsAtTheEndsUnlessWrapIsOff) {
    WidthProgram p;
    p.strips({{"a", {11, 12, 13, 14}}}, 14);
    ASSERT_TRUE(p.perform(K::moveWindowRight));
    // The escape takes four hex digits, so the text reads "3→0/4": positions count from 0, and the
    // last of four wraps to the front.
    EXPECT_EQ(p.logLines("move window right 3\u21920/4: 'four.md'").size(), 1u);
    EXPECT_EQ(p.canvas()->tiledWindows().front()->windowID, 14u);
    EXPECT_EQ(p.focusedID(), 14u);

    WidthProgram off(std::string(gaps) + "[scrolling]\nwrap-at-ends = false\n");
    off.strips({{"a", {11, 12, 13, 14}}}, 14);
    EXPECT_FALSE(off.perform(K::moveWindowRight));
    EXPECT_TRUE(off.logLines("move window").empty());
    ASSERT_TRUE(off.perform(K::moveWindowLeft));
    EXPECT_EQ(off.logLines("move window left 3\u21922/4: 'four.md'").size(), 1u);
}

TEST(MoveWindow, WithAGroupOnTheCanvasTheWholeColumnMoves) {
    WidthProgram p;
    p.run([](WindowManager& wm) {
        Canvas& canvas = *LanesProgram::canvasIn(wm);
        canvas.groupOf[11] = GroupID("g");
        canvas.groupOf[12] = GroupID("g");
        return true;
    });
    // Window 11 shares its group with 12, so both pass 13 in one move and keep their order.
    ASSERT_TRUE(p.perform(K::moveWindowRight));
    EXPECT_EQ(p.logLines("move column right: 'one.md'").size(), 1u);
    EXPECT_EQ(p.picture(), "[13] [11] [12] [14]");
}

TEST(StepWidth, StepsByATenthOfTheUsableWidthBetween240AndIt) {
    WidthProgram p;
    // A step is 140.8, and 1300 + 140.8 = 1440.8 is cut to 1408.
    p.setWidth(1300);
    ASSERT_TRUE(p.perform(K::growWidth));
    EXPECT_DOUBLE_EQ(p.width(), 1408);
    EXPECT_FALSE(p.perform(K::growWidth)) << "already the usable width";
    p.setWidth(1000);
    ASSERT_TRUE(p.perform(K::shrinkWidth));
    EXPECT_DOUBLE_EQ(p.width(), 1000 - 140.8);
    // 300 - 140.8 = 159.2 is below the floor, so the width becomes 240.
    p.setWidth(300);
    ASSERT_TRUE(p.perform(K::shrinkWidth));
    EXPECT_DOUBLE_EQ(p.width(), 240);
    EXPECT_FALSE(p.perform(K::shrinkWidth));
    // A learned limit the new width goes past is dropped; the saved width is cleared.
    p.edit(11, [](ManagedWindow& w) {
        // The requested width is still 240, from which no shrink is possible. Counting from 400
        // gives 259.2, which is under the learned limit and so drops it.
        w.minMain = 400;
        w.savedWidth = 900;
    });
    ASSERT_TRUE(p.perform(K::shrinkWidth)) << "the width counts from the minimum of 400";
    EXPECT_DOUBLE_EQ(p.width(), 400 - 140.8);
    EXPECT_FALSE(p.window(11)->minMain);
    EXPECT_FALSE(p.window(11)->savedWidth);
}

TEST(SizePreset, GoesToTheNextPresetDroppingTheThumbnailAndNothingWhenAlreadyThere) {
    WidthProgram p;
    p.setWidth(500);
    // With true it stores an image first; with false it just reports whether window 11 has one.
    const auto thumbnail = [&](bool store) {
        return p.run([&](WindowManager& wm) {
            if (store) wm.thumbnailCache().store(Image{}, 11);
            return wm.thumbnailCache().entries.contains(11);
        });
    };
    ASSERT_TRUE(thumbnail(true));
    ASSERT_TRUE(p.perform(K::cycleSizePresetUp));
    // From 500 the next preset up is half the usable width, 1408 × 0.5; the one at 0.33 is already
    // below it.
    EXPECT_DOUBLE_EQ(p.width(), 704);
    EXPECT_EQ(p.logLines("size preset up wid=11 \u2192 704px 'one.md'").size(), 1u);
    EXPECT_FALSE(thumbnail(false));

    p.setWidth(1408 * 0.9);
    ASSERT_TRUE(thumbnail(true));
    EXPECT_FALSE(p.perform(K::cycleSizePresetUp)) << "the largest preset already";
    EXPECT_TRUE(thumbnail(false));
    // The count is still 1 because the refused command logged nothing.
    EXPECT_EQ(p.logLines("size preset").size(), 1u);

    ASSERT_TRUE(p.perform(K::cycleSizePresetNext));
    EXPECT_DOUBLE_EQ(p.width(), 1408 * 0.33) << "next wraps to the smallest";
    // The width is 464.64, and the log drops the fraction.
    EXPECT_EQ(p.logLines("size preset next wid=11 \u2192 464px 'one.md'").size(), 1u);
}

TEST(SizePreset, PresetsWithoutNumbersFallBackToTheDefaults) {
    // `gaps` ends inside the [layout] table, so the appended key belongs to that table.
    WidthProgram p(std::string(gaps) + "window-size-presets = [\"wide\"]\n");
    p.setWidth(500);
    ASSERT_TRUE(p.perform(K::cycleSizePresetUp));
    EXPECT_DOUBLE_EQ(p.width(), 704);
}

TEST(FullWidth, TogglesToTheUsableWidthAndBack) {
    WidthProgram p;
    p.setWidth(700);
    // The comma expression gives the callback a true result after the insert. The entry is there
    // so that the toggle can be seen to remove it.
    p.run([](WindowManager& wm) { return (LanesProgram::canvasIn(wm)->soloStretched.insert(11), true); });
    ASSERT_TRUE(p.perform(K::toggleFullWidth));
    EXPECT_DOUBLE_EQ(p.width(), 1408);
    EXPECT_EQ(p.window(11)->savedWidth, 700);
    EXPECT_FALSE(p.canvas()->soloStretched.contains(11));
    ASSERT_TRUE(p.perform(K::toggleFullWidth));
    EXPECT_DOUBLE_EQ(p.width(), 700);
    EXPECT_FALSE(p.window(11)->savedWidth);

    p.setWidth(1408);
    // A refused toggle must not save 1408 as the width to return to.
    EXPECT_FALSE(p.perform(K::toggleFullWidth)) << "already at the usable width";
    EXPECT_FALSE(p.window(11)->savedWidth);

    p.setWidth(700);
    p.edit(11, [](ManagedWindow& w) { w.savedWidth = 700; });
    EXPECT_FALSE(p.perform(K::toggleFullWidth)) << "already back at the saved width";
    // The saved width survives, because the refused toggle leaves the window as it was.
    EXPECT_EQ(p.window(11)->savedWidth, 700);
}

}  // namespace
}  // namespace kestrune
