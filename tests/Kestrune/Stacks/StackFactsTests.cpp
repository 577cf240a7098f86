/*
 * Checks the facts handed out about stacks and groups: the place and visible part of a stacked
 * window, and the extra fields of minimap items. The tests share one small lane, write the state
 * under test straight into the canvas, hosts or windows, and then ask through info() or
 * decorate(). Answers are compared with the stack id the program itself gave out, which the
 * constructor reads back once the columns are made.
 */
#include "tests/Kestrune/Stacks/StacksFixture.hpp"
#include "tests/Kestrune/StackChrome/StackChromeItems.hpp"

#include "Kestrune/StackChrome/StackBackdropController.hpp"

#include <gtest/gtest.h>

// What window queries and the minimap are told of stacks and groups.

namespace kestrune {
namespace {

/// Lane "a": the stack [11 12], then 13 and 14, which `group` locks into one group.
struct FactsProgram : StacksProgram {
    FactsProgram() {
        columns({{"a", {{11, 12}, {13}, {14}}}}, 11);
        stack = run([](WindowManager& wm) { return canvasIn(wm)->stackOf.at(11); });
    }
    void group() {
        run([](WindowManager& wm) {
            auto c = canvasIn(wm);
            c->groupOf[13] = GroupID("G");
            c->groupOf[14] = GroupID("G");
            return true;
        });
    }
    std::optional<WindowManager::StackWindowInfo> info(WindowNumber window) {
        return run([&](WindowManager& wm) { return wm.stackWindowInfo(window, *canvasIn(wm)); });
    }
    // Items start with stack index 7 and group "builder", values that the decoration would not
    // produce for this lane. A test can then tell whether a field was written, cleared or left as
    // the builder set it.
    std::vector<MinimapItem> decorate(std::vector<WindowNumber> ids) {
        std::vector<MinimapItem> items;
        for (WindowNumber id : ids) {
            MinimapItem item;
            item.id = id;
            item.stackIndex = 7;
            item.groupID = "builder";
            items.push_back(item);
        }
        // Read before: a run does not nest.
        const DisplayInfo shown = display();
        return run([&](WindowManager& wm) { return wm.decorateMinimapItems(items, *canvasIn(wm), shown); });
    }
    // Stores an admitted host that reaches past its clip: it is presented from y 500 to 1100, and
    // the clip ends at 1000. The change is applied last, so a row can override any of these
    // values.
    void host(WindowNumber window, std::function<void(TileHost&)> change) {
        run([&](WindowManager& wm) {
            TileHost made;
            made.windowID = window;
            made.key = {laneDisplay, 1};
            made.clip = Rect{0, 0, 1600, 1000};
            made.presented = Rect{100, 500, 700, 600};
            made.admitted = true;
            change(made);
            wm.model.tileHosts.store(made);
            return true;
        });
    }

    StackID stack;
};

// Each row alters window 12, the second of its stack, and gives the visible part and the clip to
// be reported. An admitted host answers from its presented rectangle, cut by its clip and shape.
// Without such a host the last managed rectangle is used.
TEST(StackFacts, AStackedWindowReportsItsPlaceAndWhatOfItShows) {
    using Change = std::function<void(FactsProgram&)>;
    struct Row {
        const char* name;
        Change change;
        std::optional<Rect> visible;
        std::optional<Rect> clip;
    };
    const std::vector<Row> rows{
        {"a hidden container",
         [](FactsProgram& p) { p.host(12, [](TileHost& h) { h.hidden = h.stackHidden = true; }); }, std::nullopt,
         std::nullopt},
        {"a parked child", [](FactsProgram& p) { p.edit(12, [](ManagedWindow& w) { w.parked = true; }); },
         std::nullopt, std::nullopt},
        {"a clipped host", [](FactsProgram& p) { p.host(12, [](TileHost& h) { h.shape = Rect{100, 500, 700, 300}; }); },
         Rect{100, 500, 700, 300}, Rect{100, 500, 700, 300}},
        {"an unclipped host", [](FactsProgram& p) { p.host(12, [](TileHost&) {}); }, Rect{100, 500, 700, 500},
         std::nullopt},
        {"a host clipped away",
         [](FactsProgram& p) { p.host(12, [](TileHost& h) { h.shape = Rect{900, 0, 100, 100}; }); }, std::nullopt,
         Rect{900, 0, 100, 100}},
        {"no host",
         [](FactsProgram& p) {
             p.run([](WindowManager& wm) { return wm.model.tileHosts.erase(12); });
             // From 1200, 600 with a size of 700 by 600 the window would reach 1900 and 1200. Cut
             // at 1600 and 1000 it shows 400 by 400.
             p.edit(12, [](ManagedWindow& w) { w.lastManagedRect = Rect{1200, 600, 700, 600}; });
         },
         Rect{1200, 600, 400, 400}, std::nullopt},
        {"a host not admitted",
         [](FactsProgram& p) {
             p.host(12, [](TileHost& h) { h.admitted = false; });
             // The host's own rectangle is ignored here, and the small one given lies wholly on
             // the display, so it comes back uncut.
             p.edit(12, [](ManagedWindow& w) { w.lastManagedRect = Rect{10, 20, 30, 40}; });
         },
         Rect{10, 20, 30, 40}, std::nullopt},
    };
    for (const Row& row : rows) {
        FactsProgram program;
        row.change(program);
        const auto info = program.info(12);
        ASSERT_TRUE(info) << row.name;
        EXPECT_EQ(info->id, program.stack.raw) << row.name;
        // The index counts from 0, so the lower of the two windows has 1.
        EXPECT_EQ(info->index, 1) << row.name;
        EXPECT_EQ(info->count, 2) << row.name;
        EXPECT_EQ(info->visible, row.visible) << row.name;
        EXPECT_EQ(info->clip, row.clip) << row.name;
        EXPECT_FALSE(info->chrome) << row.name;
    }
}

// The expected value is what the backdrop controller says it shows, read in the same run as the
// update. Later only the lanes flag is switched off, and that alone makes window 11 report no
// stack.
TEST(StackFacts, TheStacksChromeIsReportedAsShownAndLanesOffReportNoStack) {
    FactsProgram program;
    const auto shown = program.run([&](WindowManager& wm) {
        wm.stackBackdrops().update(
            {overflowingStackItem(program.stack.raw, laneDisplay, Rect{40, 40, 500, 900}, Rect{0, 0, 1600, 1000})},
            laneDisplay);
        return wm.stackBackdrops().shown(program.stack);
    });
    ASSERT_TRUE(shown);
    EXPECT_EQ(program.info(11)->chrome, shown);
    EXPECT_FALSE(program.info(13)) << "not stacked";
    program.run([](WindowManager& wm) { return (FactsProgram::canvasIn(wm)->lanesEnabled = false, true); });
    EXPECT_FALSE(program.info(11));
}

TEST(StackFacts, MinimapItemsCarryTheirGroupLinks) {
    FactsProgram program;
    program.group();
    // The results follow the order asked for: 13, 14 and then the ungrouped 11. The group's two
    // columns form a chain, in which 13 points to 14 and 14 points to nothing.
    const auto items = program.decorate({13, 14, 11});
    const WindowGroups::Location here{laneDisplay, 1, std::string("a")};
    EXPECT_EQ(items[0].groupID, std::optional<std::string>("G"));
    EXPECT_EQ(items[0].columnID, std::optional<WindowNumber>(13));
    EXPECT_EQ(items[0].nextGroupColumnID, std::optional<WindowNumber>(14));
    EXPECT_EQ(items[0].groupLocation, here);
    EXPECT_EQ(items[1].nextGroupColumnID, std::nullopt) << "the group's last column";
    EXPECT_EQ(items[1].columnID, std::optional<WindowNumber>(14));
    // Outside every group: all four none, whatever the builder set.
    EXPECT_EQ(items[2].groupID, std::nullopt);
    EXPECT_EQ(items[2].columnID, std::nullopt);
    EXPECT_EQ(items[2].nextGroupColumnID, std::nullopt);
    EXPECT_EQ(items[2].groupLocation, std::nullopt);
}

// The two stacked items must agree on the numbers of their stack and differ only in place and
// visibility. The frame written here gives offset 30, content 1300 and, from the viewport's
// height, 975.
TEST(StackFacts, MinimapItemsOfAStackCarryItsSharesAndScroll) {
    FactsProgram program;
    program.run([&](WindowManager& wm) {
        auto c = FactsProgram::canvasIn(wm);
        StackFrame frame;
        frame.viewport = Rect{0, 25, 700, 975};
        frame.offset = 30;
        frame.content = 1300;
        c->stackFrames[program.stack] = frame;
        // The plan carries only an id and otherwise keeps its defaults, which count as out of
        // view. Window 11 gets no plan, so both ways of deciding are covered.
        StackLayout::ChildPlan outOfView;
        outOfView.id = 12;
        FactsProgram::windowIn(wm, 12)->stackPresentation = outOfView;
        // A stack without a tiled member keeps what the builder set.
        c->stackOf[99] = StackID("empty");
        return true;
    });
    const auto items = program.decorate({12, 11, 13, 99});
    const DisplayInfo display = program.display();
    const auto cross = program.run([&](WindowManager& wm) {
        return wm.stackColumnCross(program.stack, *FactsProgram::canvasIn(wm), display);
    });
    ASSERT_TRUE(cross);
    // Window 12 was asked for first, but the index follows the place in the stack and not the
    // order of the request.
    EXPECT_EQ(items[1].stackIndex, 0);
    EXPECT_EQ(items[0].stackIndex, 1);
    ASSERT_EQ(items[0].stackShares.size(), 2u);
    EXPECT_EQ(items[0].stackShares, items[1].stackShares);
    // The shares may add up to less than the column, never to more. The size is asserted first
    // because both entries are read here.
    EXPECT_LE(items[0].stackShares[0] + items[0].stackShares[1], *cross);
    EXPECT_TRUE(items[1].stackInView) << "no plan, not parked";
    EXPECT_FALSE(items[0].stackInView) << "planned out of view";
    for (const MinimapItem& item : {items[0], items[1]}) {
        EXPECT_EQ(item.stackOffset, 30);
        EXPECT_EQ(item.stackContent, 1300);
        EXPECT_EQ(item.stackViewport, 975);
    }
    // Unlike the group fields, which are cleared for an ungrouped window, the stack index keeps
    // the builder's 7 when there is no stack to describe.
    EXPECT_EQ(items[2].stackIndex, 7) << "not stacked";
    EXPECT_TRUE(items[2].stackShares.empty());
    EXPECT_EQ(items[3].stackIndex, 7);
}

}  // namespace
}  // namespace kestrune
