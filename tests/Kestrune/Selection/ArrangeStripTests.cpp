/*
 * Tests arranging selected columns side by side at equal widths within the visible band.
 * ArrangeProgram wraps the fixture with short calls that select windows, run the command on the
 * canvas and read back its order, note and log. A successful arrange gathers the columns, sets
 * their widths, records the held group and clears the selection; a refusal leaves order and widths
 * alone and explains itself in the note. The last test runs the same command on a lane canvas,
 * where a column can hold several windows.
 */
#include "tests/Kestrune/FloatingWindows/FloatSwitchFixture.hpp"
#include "tests/Kestrune/Stacks/StacksFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "KestruneRules/Groups/GroupID.hpp"
#include "KestruneRules/Groups/WindowGroups.hpp"

#include <gtest/gtest.h>

#include <cmath>

// Arrange on the minimap commands' Desktop 1 (101 102 103 201 in strip order).

namespace kestrune {
namespace {

struct ArrangeProgram : FloatSwitchProgram {
    using FloatSwitchProgram::FloatSwitchProgram;

    void select(std::initializer_list<WindowNumber> ids) {
        withCanvas([&](WindowManager&, Canvas& canvas) {
            // Toggling an ID that is already selected would remove it, so the selection is emptied
            // first. The IDs in one call must differ for the same reason.
            canvas.selection.clear();
            for (WindowNumber id : ids) canvas.selection.toggle(id);
            return true;
        });
    }
    bool arrange() {
        return withCanvas([](WindowManager& wm, Canvas& canvas) {
            // The previous note is cleared so that `note` afterwards can only report what this
            // arrange said.
            wm.notes.lastActionNote.reset();
            return wm.arrangeStrip(canvas, *displayInfoForUUID(wm.context().displayModel(), minimapDisplay));
        });
    }
    // Asks for the band on the same display that `arrange` uses, so the expected widths can be
    // worked out from the manager's own figures.
    StripArrangement::Band band() {
        return run([](WindowManager& wm) {
            return wm.arrangeBand(*displayInfoForUUID(wm.context().displayModel(), minimapDisplay));
        });
    }
    std::vector<WindowNumber> tiled() {
        return withCanvas([](WindowManager&, Canvas& canvas) {
            std::vector<WindowNumber> ids;
            for (const auto& w : canvas.tiledWindows()) ids.push_back(w->windowID);
            return ids;
        });
    }
    std::optional<std::string> note() {
        return run([](WindowManager& wm) { return wm.notes.lastActionNote; });
    }
    bool logged(const std::string& text) const {
        for (const auto& line : context->logger().tailSnapshot())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST(Arrange, SelectedColumnsGatherAtTheFirstAndShareTheBand) {
    ArrangeProgram p;
    p.focusIndex(1);  // 102, outside the block
    p.select({101, 103, 201});
    p.withCanvas([](WindowManager&, Canvas& canvas) {
        // A learned maximum below the asked width enters as the maximum.
        canvas.windows[3]->requestedWidth = 900;
        canvas.windows[3]->maxMain = 500;
        // A width saved earlier must be dropped by the arrange, or a later restore could undo the
        // equal share.
        canvas.windows[0]->savedWidth = 300;
        return true;
    });
    const auto band = p.band();
    const std::size_t updates = p.stepCount("updateRecoveryCheckpoint");
    ASSERT_TRUE(p.arrange());
    // The reconcile's checkpoint update is the apply's, made once.
    EXPECT_EQ(p.stepCount("updateRecoveryCheckpoint"), updates + 1);
    // The block forms where its first column, 101, stood. 103 and 201 move up to it in strip
    // order, and the unselected 102 is pushed behind them.
    EXPECT_EQ(p.tiled(), (std::vector<WindowNumber>{101, 103, 201, 102}));
    // Three columns have two gaps between them, so those come off before dividing. The message
    // shows the width cut to whole pixels, while the columns keep the exact fraction.
    const double each = (band.usableMain - 2 * band.innerGap) / 3;
    const std::string message =
        "arrange: 3 columns at " + std::to_string(static_cast<std::int64_t>(each)) + "px each";
    EXPECT_TRUE(p.logged(message));
    EXPECT_EQ(p.note(), message);
    p.withCanvas([&](WindowManager& wm, Canvas& canvas) {
        for (const auto& w : canvas.windows) {
            // Window 102 was not selected, so its width is not part of the share.
            if (w->windowID == 102) continue;
            EXPECT_DOUBLE_EQ(w->requestedWidth, each) << w->windowID;
            EXPECT_FALSE(w->savedWidth) << w->windowID;
        }
        // The arranged columns are remembered as one held group, and the selection that named them
        // is used up.
        EXPECT_EQ(canvas.storedHeldGroup, (std::set<std::uint32_t>{101, 103, 201}));
        EXPECT_TRUE(canvas.selection.isEmpty());
        EXPECT_EQ(wm.flowAnchorID(), 101u);
        return true;
    });
    EXPECT_EQ(p.focused(), 101u) << "focus outside the block goes to its first column";

    // Focus inside the block stays.
    ArrangeProgram q;
    q.focusIndex(3);
    q.select({102, 201});
    ASSERT_TRUE(q.arrange());
    // Here the block starts at 102's place, so 101 stays in front and 103 goes behind 201.
    EXPECT_EQ(q.tiled(), (std::vector<WindowNumber>{101, 102, 201, 103}));
    EXPECT_EQ(q.focused(), 201u);
}

TEST(Arrange, RefusalsOnlySayWhyAndChangeNothing) {
    struct Row {
        const char* name;
        const char* config;
        std::vector<WindowNumber> selected;
        // Puts 101 and 102 into one group. The row selects 101 with the ungrouped 103, so a single
        // grouped window in the selection is enough for a refusal.
        bool grouped;
        std::string note;
    };
    const std::vector<Row> rows = {
        {"nothing selected", "", {}, false, "arrange: fewer than two columns to arrange"},
        {"one column", "", {102}, false, "arrange: fewer than two columns to arrange"},
        // A gap of 400 leaves room for two columns of 240 only.
        {"more than fit", "[layout]\ninner-gap = 400\n", {101, 102, 103}, false,
         "arrange: 3 columns exceed the 2 that fit"},
        {"a group member", "", {101, 103}, true, std::string(WindowGroups::note(WindowGroups::ActionRefusal::arrange))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ArrangeProgram p(row.config);
        p.withCanvas([&](WindowManager&, Canvas& canvas) {
            for (WindowNumber id : row.selected) canvas.selection.toggle(id);
            if (row.grouped) canvas.groupOf = {{101, GroupID("g")}, {102, GroupID("g")}};
            return true;
        });
        // The widths are taken before the command and compared as a whole afterwards, so a refusal
        // that had already resized one column would be noticed.
        const auto widths = p.withCanvas([](WindowManager&, Canvas& canvas) {
            std::vector<double> out;
            for (const auto& w : canvas.windows) out.push_back(w->requestedWidth);
            return out;
        });
        const std::size_t updates = p.stepCount("updateRecoveryCheckpoint");
        EXPECT_FALSE(p.arrange());
        // No apply follows: the reconcile's checkpoint update is still made.
        EXPECT_EQ(p.stepCount("updateRecoveryCheckpoint"), updates + 1);
        EXPECT_EQ(p.note(), row.note);
        EXPECT_EQ(p.tiled(), (std::vector<WindowNumber>{101, 102, 103, 201}));
        EXPECT_EQ(p.withCanvas([](WindowManager&, Canvas& canvas) {
            std::vector<double> out;
            for (const auto& w : canvas.windows) out.push_back(w->requestedWidth);
            return out;
        }), widths);
        // Only a group's refusal shows the note panel.
        EXPECT_EQ(p.stepped("showNotePanel"), row.grouped);
        if (row.grouped) {
            // The count is absent, not 0, when a group member is selected, so a caller can tell
            // this case from too small a selection.
            EXPECT_EQ(p.withCanvas([](WindowManager& wm, Canvas& canvas) { return wm.arrangeCount(canvas); }),
                      std::nullopt);
        }
    }
}

TEST(Arrange, TheBandCountsTheInnerGapOnlyWhenItIsSet) {
    // With no setting the gap is 8. A fractional gap must come through unrounded, since the column
    // widths are computed from it.
    for (const auto& [config, gap] : {std::pair<const char*, double>{"", 8}, {"[layout]\ninner-gap = 12\n", 12},
                                      {"[layout]\ninner-gap = 12.5\n", 12.5}}) {
        ArrangeProgram p(config);
        const auto band = p.band();
        EXPECT_EQ(band.innerGap, gap) << config;
        EXPECT_EQ(band.minMain, 240);
    }
    // A band of 1712 with a gap of 8 holds floor(1720 / 248) columns.
    EXPECT_EQ((StripArrangement::Band{1712, 8, 240}.maxMembers()), 6);
}

TEST(Arrange, AStackMemberArrangesItsWholeColumn) {
    StacksProgram p;
    p.columns({{"a", {{11, 12}, {13}, {14}}}}, 13);
    p.run([](WindowManager& wm) {
        Canvas& c = *LanesProgram::canvasIn(wm);
        // Window 12 is the second in its stack, so the command has to work from the selected
        // window to the column that holds it.
        c.selection.toggle(12);
        c.selection.toggle(14);
        return true;
    });
    ASSERT_TRUE(p.run([](WindowManager& wm) {
        return wm.arrangeStrip(*LanesProgram::canvasIn(wm), *displayInfoForUUID(wm.context().displayModel(), laneDisplay));
    }));
    // The stack moves as one piece and keeps its inner order, and the unselected 13 ends up behind
    // the block.
    EXPECT_EQ(p.picture(), "[11 12] [14] [13]");
    const auto c = p.canvas();
    const double width = p.window(14)->requestedWidth;
    EXPECT_EQ(p.window(11)->requestedWidth, width);
    EXPECT_EQ(p.window(12)->requestedWidth, width);
    // The width is stored both on the windows and on the stack itself; all of these must agree, or
    // the next layout could give the column a different width from its members.
    EXPECT_EQ(c->stackWidth.at(c->stackOf.at(11)), width);
    // The held set names a column by its first window, so it contains 11 although 12 was the one
    // selected.
    EXPECT_EQ(c->laneHeld.at(LaneID("a")), (std::set<std::uint32_t>{11, 14}));
}

}  // namespace
}  // namespace kestrune
