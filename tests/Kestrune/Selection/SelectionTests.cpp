/*
 * Drives window selection through a simulated manager and checks both the resulting ids and how
 * often a change is announced. SelectionProgram installs counting hooks, then each test changes
 * state through its helpers and reads it back through them. Two selections are in play: the one
 * stored on the canvas, which applySelection edits, and the switcher's own, which mirror hands to
 * the manager. The tests show which of the two wins for menu actions, when each is cleared, and
 * how a selected block moves along the strip. The counters are shared by all steps of a test, so
 * expected counts add up unless a test resets them.
 */
#include "tests/Kestrune/FloatingWindows/FloatSwitchFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "KestruneRules/Groups/GroupID.hpp"

#include <gtest/gtest.h>

// The selection of the minimap commands' Desktop 1 (101 102 103 201 in strip
// order). A minimap publication of a selection change is seen through
// `onGroupsChanged`, which every such publication calls first.

namespace kestrune {
namespace {

struct SelectionProgram : FloatSwitchProgram {
    SelectionProgram() {
        // The hooks go in once the base program is built, so the counters hold only what happens
        // after this point.
        run([&](WindowManager& wm) {
            wm.collaborators.onGroupsChanged = [this] { ++publishes; };
            wm.collaborators.switcherOverlayClear = [this] { ++overlayClears; };
            return true;
        });
        // The switcher's seed depends on the pointer, so it starts at a point over Desktop 1.
        world.state().pointer = Point{700, 450};
    }
    // Takes the same path as a click in the minimap would need: a canvas, a window, an intent and
    // a display. The display lookup is dereferenced unchecked, so minimapDisplay must be in the
    // display model.
    void select(WindowNumber id, SelectionIntent intent) {
        withCanvas([&](WindowManager& wm, Canvas& canvas) {
            wm.applySelection(canvas, id, intent, *displayInfoForUUID(wm.context().displayModel(), minimapDisplay));
            return true;
        });
    }
    StripSelection selection() {
        return withCanvas([](WindowManager&, Canvas& canvas) { return canvas.selection; });
    }
    // Strip order, left as the canvas gives it. Floating windows are absent, which the select-all
    // test relies on.
    std::vector<WindowNumber> tiled() {
        return withCanvas([](WindowManager&, Canvas& canvas) {
            std::vector<WindowNumber> ids;
            for (const auto& w : canvas.tiledWindows()) ids.push_back(w->windowID);
            return ids;
        });
    }
    bool logged(std::string_view text) const {
        for (const auto& line : context->logger().tailSnapshot())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    // Hands the manager a switcher selection. The order is passed separately because menu targets
    // follow it, not the order in which the ids were toggled.
    void mirror(std::initializer_list<WindowNumber> ids, std::vector<WindowNumber> order) {
        run([&](WindowManager& wm) {
            StripSelection selection;
            for (WindowNumber id : ids) selection.toggle(id);
            wm.switcherSelectionChanged(selection, order);
            return true;
        });
    }

    int publishes = 0;
    int overlayClears = 0;
};

// A selection's ids, ascending.
std::vector<std::uint32_t> ids(std::initializer_list<std::uint32_t> list) {
    std::vector<std::uint32_t> out(list);
    std::sort(out.begin(), out.end());
    return out;
}

TEST(Selection, IntentsChangeTheCanvasSelectionAndPublishIt) {
    SelectionProgram p;
    p.select(101, SelectionIntent::toggle);
    p.select(102, SelectionIntent::toggle);
    // Toggling 101 and then 102 left 102 as the anchor, so the run covers 102, 103 and 201. 101
    // lies outside the run and stays because extending from an anchor adds to the selection. The
    // anchor itself does not move.
    p.select(201, SelectionIntent::extend);
    EXPECT_EQ(p.selection().ids(), ids({101, 102, 103, 201})) << "the run from the anchor; earlier ids stay";
    EXPECT_EQ(p.selection().anchorID(), 102u);

    p.select(102, SelectionIntent::toggle);
    EXPECT_EQ(p.selection().ids(), ids({101, 103, 201}));
    EXPECT_FALSE(p.selection().anchorID()) << "toggling the anchor off leaves none";
    // Without an anchor, extend behaves differently: it drops 101 and 201 instead of adding to
    // them, and 103 becomes the new anchor.
    p.select(103, SelectionIntent::extend);
    EXPECT_EQ(p.selection().ids(), ids({103})) << "no anchor: the window alone";
    EXPECT_EQ(p.selection().anchorID(), 103u);

    // An anchor that is no longer tiled cannot start a run.
    p.withCanvas([](WindowManager&, Canvas& canvas) {
        // 103 is still the selection's anchor at this point; only its place in the strip is lost.
        for (const auto& w : canvas.windows)
            if (w->windowID == 103) w->minimized = true;
        return true;
    });
    p.select(201, SelectionIntent::extend);
    EXPECT_EQ(p.selection().ids(), ids({201}));
    EXPECT_EQ(p.selection().anchorID(), 201u);
    // One publication for each of the six select calls so far.
    EXPECT_EQ(p.publishes, 6);

    // Replace empties the selection whichever window it names: the first call drops 201, the
    // second finds nothing left to drop.
    p.select(201, SelectionIntent::replace);
    p.select(101, SelectionIntent::replace);
    EXPECT_TRUE(p.selection().isEmpty());
    EXPECT_EQ(p.publishes, 8) << "a replace on an empty selection still publishes";

    // A window the canvas does not hold changes nothing.
    p.select(999, SelectionIntent::toggle);
    EXPECT_TRUE(p.selection().isEmpty());
    EXPECT_EQ(p.publishes, 8);
}

TEST(Selection, FinishingABatchDropsBothSelectionsOnlyWhenAsked) {
    SelectionProgram p;
    p.select(101, SelectionIntent::toggle);
    p.select(102, SelectionIntent::toggle);
    // The switcher's selection differs from the canvas's 101 and 102, so the two can be told
    // apart.
    p.mirror({101, 201}, {201, 101});
    // The comma drops whatever finishBatch gives and hands run a value to return.
    const auto finish = [&](WindowNumber anchor, bool clear) {
        p.run([&](WindowManager& wm) { return (wm.finishBatch(anchor, clear), true); });
    };
    const auto mirrored = [&] { return p.run([](WindowManager& wm) { return wm.notes.switcherSelection.has_value(); }); };
    // Discards the two publications of the toggles above. The overlay counter is not reset, so the
    // check for zero below also covers the setup.
    p.publishes = 0;
    finish(101, false);
    EXPECT_EQ(p.selection().count(), 2u);
    EXPECT_TRUE(mirrored());
    EXPECT_EQ(p.publishes + p.overlayClears, 0);

    finish(101, true);
    EXPECT_TRUE(p.selection().isEmpty());
    EXPECT_FALSE(mirrored());
    EXPECT_EQ(p.overlayClears, 1);
    EXPECT_EQ(p.publishes, 1);

    // The overlay is cleared again here although nothing was selected, which is why the count
    // below reaches 3 and not 2.
    finish(101, true);
    EXPECT_EQ(p.publishes, 1) << "an empty selection is not published again";

    // An anchor on no canvas: only the switcher's part.
    p.mirror({101}, {101});
    // No canvas holds 999, so no canvas selection can be found from it, yet the switcher's
    // selection and overlay are still cleared.
    finish(999, true);
    EXPECT_FALSE(mirrored());
    EXPECT_EQ(p.overlayClears, 3);
    EXPECT_EQ(p.publishes, 1);
}

TEST(Selection, AWindowMenuActionTakesTheSwitchersSelectionFirstAndAWindowOutsideItAlone) {
    SelectionProgram p;
    // Toggled in reverse on purpose: the result 101, 102 then proves that strip order decides.
    p.select(102, SelectionIntent::toggle);
    p.select(101, SelectionIntent::toggle);
    const auto targets = [&](WindowNumber id) {
        return p.run([&](WindowManager& wm) { return wm.menuSelectionTargets(id); });
    };
    EXPECT_EQ(targets(101), (std::vector<WindowNumber>{101, 102})) << "in strip order";
    EXPECT_EQ(targets(103), std::vector<WindowNumber>{103});

    // The switcher's order; an id that left every canvas drops out.
    p.mirror({103, 201, 999}, {201, 999, 103});
    // The switcher's order 201, 999, 103 loses 999 and becomes 201, 103. For 101, which the canvas
    // has selected but the switcher has not, the answer is 101 alone: while the switcher has a
    // selection, the canvas's is not consulted.
    EXPECT_EQ(targets(103), (std::vector<WindowNumber>{201, 103}));
    EXPECT_EQ(targets(101), std::vector<WindowNumber>{101}) << "even with a canvas selection of its own";

    // The switcher starts from the selection of the Desktop under the pointer.
    EXPECT_EQ(p.run([](WindowManager& wm) { return wm.switcherSelectionSeed(); }).ids(), ids({101, 102}));
    // Moving the pointer to this point gives an empty seed, though 101 and 102 are still selected
    // on Desktop 1.
    p.world.state().pointer = Point{2000, 450};
    EXPECT_TRUE(p.run([](WindowManager& wm) { return wm.switcherSelectionSeed(); }).isEmpty());
}

TEST(Selection, SelectAllTakesOnlyTiledWindowsAndClearPublishesOnlyAChange) {
    SelectionProgram p;
    p.withCanvas([](WindowManager&, Canvas& canvas) {
        // Floating 103 takes it out of the tiled windows but leaves it on the canvas, so
        // select-all has something to skip.
        for (const auto& w : canvas.windows)
            if (w->windowID == 103) w->setFloating(true);
        return true;
    });
    p.run([](WindowManager& wm) { return (wm.selectAllOnDesktop(minimapDisplay), true); });
    const auto tiled = p.tiled();
    EXPECT_EQ(tiled, (std::vector<WindowNumber>{101, 102, 201}));
    // Sorted because the selection reports its ids ascending, while tiled() follows the strip.
    std::vector<std::uint32_t> everyTiled(tiled.begin(), tiled.end());
    std::sort(everyTiled.begin(), everyTiled.end());
    EXPECT_EQ(p.selection().ids(), everyTiled);
    EXPECT_EQ(p.selection().anchorID(), tiled.back()) << "the last tiled window is the anchor";

    p.publishes = 0;
    p.run([](WindowManager& wm) { return (wm.clearDesktopSelection(minimapDisplay), true); });
    EXPECT_TRUE(p.selection().isEmpty());
    EXPECT_EQ(p.publishes, 1);
    // A clear with nothing selected and both calls for an unknown display must leave the count at
    // 1.
    p.run([](WindowManager& wm) {
        wm.clearDesktopSelection(minimapDisplay);
        wm.clearDesktopSelection("FFFFFFFF-0000");  // no such display
        wm.selectAllOnDesktop("FFFFFFFF-0000");
        return true;
    });
    EXPECT_EQ(p.publishes, 1);
}

TEST(Selection, TheBridgeSelectsByItsModeWord) {
    struct Row {
        const char* mode;
        std::vector<std::uint32_t> after;
    };
    // Only the exact lower-case words toggle and extend add windows. "Toggle" with a capital acts
    // like replace and empties the selection. Extending from 101 to 103 takes in 102 between them.
    for (const Row& row : {Row{"toggle", {101, 102}}, Row{"extend", {101, 102, 103}}, Row{"Toggle", {}},
                           Row{"", {}}, Row{"replace", {}}}) {
        SCOPED_TRACE(row.mode);
        SelectionProgram p;
        p.select(101, SelectionIntent::toggle);
        p.run([&](WindowManager& wm) {
            wm.bridgeSelect(minimapDisplay, std::string(row.mode) == "extend" ? 103 : 102, row.mode);
            // An unknown display is ignored; otherwise 201 would turn up in the expected ids.
            wm.bridgeSelect("FFFFFFFF-0000", 201, "toggle");
            return true;
        });
        EXPECT_EQ(p.selection().ids(), row.after);
    }
}

TEST(Selection, ABlockOfSelectedWindowsMovesToAGapWithItsGroupAndKeepsTheFocus) {
    SelectionProgram p;
    p.focusIndex(0);
    const auto reorder = [&](std::int64_t gap) {
        p.run([&](WindowManager& wm) { return (wm.minimapReorderBlock(minimapDisplay, gap), true); });
    };
    p.select(101, SelectionIntent::toggle);
    p.select(102, SelectionIntent::toggle);
    // Gap 0 lies before the first window, where the block already stands, so nothing is logged and
    // the selection is kept.
    reorder(0);
    EXPECT_EQ(p.tiled(), (std::vector<WindowNumber>{101, 102, 103, 201})) << "an unchanged order";
    EXPECT_FALSE(p.logged("minimap reorder block"));
    EXPECT_EQ(p.selection().count(), 2u);

    // Gaps are counted in the strip as it stands before the move: with four windows, gap 4 is the
    // far end. Taking out 101 and 102 leaves 103, 201, and the block is put after them.
    reorder(4);
    EXPECT_EQ(p.tiled(), (std::vector<WindowNumber>{103, 201, 101, 102}));
    EXPECT_EQ(p.focused(), 101u) << "the focused window at its new index";
    EXPECT_EQ(p.run([](WindowManager& wm) { return wm.flowAnchorID(); }), 101u);
    EXPECT_TRUE(p.logged("minimap reorder block: 2 windows \u2192 gap 4 on display 1A2B3C4D"));
    EXPECT_TRUE(p.selection().isEmpty()) << "several members clear the selection";

    // A grouped member drags its group; a block of one keeps its selection.
    p.withCanvas([](WindowManager&, Canvas& canvas) {
        canvas.groupOf = {{101, GroupID("g")}, {102, GroupID("g")}};
        return true;
    });
    p.select(102, SelectionIntent::toggle);
    // Only 102 is selected, yet 101 comes along because both are in group g. The strip goes from
    // 103, 201, 101, 102 back to its first order.
    reorder(0);
    EXPECT_EQ(p.tiled(), (std::vector<WindowNumber>{101, 102, 103, 201}));
    EXPECT_EQ(p.selection().ids(), ids({102}));

    // Switched off, nothing moves.
    p.run([](WindowManager& wm) {
        return (wm.settings().defaults()->setObject("dragReorder", false), true);
    });
    // 102 is still selected, so with the setting on this would carry 101 and 102 to the end.
    reorder(4);
    EXPECT_EQ(p.tiled(), (std::vector<WindowNumber>{101, 102, 103, 201}));
}

TEST(Selection, ABlockOrderForTheSwitcherNeverLandsInsideAnotherGroup) {
    SelectionProgram p;
    p.withCanvas([](WindowManager&, Canvas& canvas) {
        canvas.groupOf = {{102, GroupID("g")}, {103, GroupID("g")}};
        return true;
    });
    const auto order = [&](std::vector<WindowNumber> ids, std::vector<WindowNumber> moving, WindowNumber before) {
        return p.run([&](WindowManager& wm) { return wm.blockOrder(ids, moving, before); });
    };
    // Placing 201 before 103 would split group g, made of 102 and 103, so it goes in front of the
    // whole group.
    EXPECT_EQ(order({101, 102, 103, 201}, {201}, 103), (std::vector<WindowNumber>{101, 201, 102, 103}));
    EXPECT_EQ(p.tiled(), (std::vector<WindowNumber>{101, 102, 103, 201})) << "nothing in the model moves";

    // Windows on no canvas use the group remembered for them, three days at most.
    for (const double age : {100.0, 259300.0}) {
        p.run([&](WindowManager& wm) {
            for (WindowNumber id : {555u, 556u}) {
                WindowStateRecord record;
                record.group = "r";
                record.updatedAt = wm.wallSeconds() - age;
                wm.stateMemory().entries[id] = record;
            }
            return true;
        });
        const auto fresh = age < 259200;
        EXPECT_EQ(order({555, 556, 101}, {101}, 556),
                  fresh ? (std::vector<WindowNumber>{101, 555, 556}) : (std::vector<WindowNumber>{555, 101, 556}))
            << age;
    }
}

}  // namespace
}  // namespace kestrune
