/*
 * Checks how a list of windows becomes a row of app icons and how many of them fit a given width.
 * build makes the slots from scratch, while rebuild updates existing ones, must reach the same
 * result and reports whether anything changed. SourceHold keeps the window list between updates:
 * canvasList is written, filled describes the change, and rebuild may rely on that description
 * when the slots follow the hold's previous fill. leadingFit measures one run of slots, and
 * menuBarFits shares a width among several.
 */
#include "KestruneRules/Minimap/AppIconSlots.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <set>

namespace app_icon_slots_tests {

using namespace kestrune;

// One string serves as both key and name, so grouping and labels follow the same value. An empty
// inView means the view is unknown, which is not the same as false.
AppIconWindow win(std::uint32_t id, std::string app, std::optional<std::uint32_t> column = std::nullopt,
                  bool floating = false, std::optional<bool> inView = std::nullopt) {
    AppIconWindow window;
    window.id = id;
    window.appKey = app;
    window.appName = app;
    window.pid = 100;
    window.columnID = column;
    window.isFloating = floating;
    window.inView = inView;
    return window;
}

// Reduces the slots to their member ids, so a comparison covers both the order of slots and the
// order inside each one.
std::vector<std::vector<std::uint32_t>> membersOf(const AppIconSlots& slots) {
    std::vector<std::vector<std::uint32_t>> out;
    for (const auto& slot : slots.slots) out.push_back(slot.members);
    return out;
}

using Members = std::vector<std::vector<std::uint32_t>>;

TEST(AppIconSlots, AnApplicationBundleIsAPathWithTheAppExtensionInAnyCase) {
    // The last path component decides. A trailing slash is ignored, a folder inside a bundle does
    // not count, and .app with nothing before the dot is not a bundle name.
    const std::pair<std::optional<std::string>, bool> cases[] = {
        {"/Applications/Editor.app", true}, {"/Applications/Tool.APP/", true}, {"Relative.App", true},
        {"/usr/bin/plain", false},          {"/Applications/.app", false},    {"/opt/app", false},
        {"/opt/Editor.apps", false},        {"/opt/Editor.app/Contents", false}, {"", false}, {std::nullopt, false}};
    for (const auto& [path, expected] : cases) EXPECT_EQ(AppIconSlots::hasApplicationBundle(path), expected) << path.value_or("none");
}

TEST(AppIconSlots, ColumnsMergeOnlyAdjacentMembersAndFloatsStandAlone) {
    // 1 and 3 share a column but 2 sits between them; the float carries a column too.
    const std::vector<AppIconWindow> windows{win(1, "a", 7), win(2, "b", 8), win(3, "a", 7), win(4, "a", 7),
                                             win(5, "c", 7, true), win(6, "c")};
    // 3 and 4 are neighbours in column 7 and merge. 6 has no column and stands alone, and the
    // float 5 goes to the end although it precedes 6 in the input.
    const auto slots = AppIconSlots::build(windows, 4, false, true);
    EXPECT_EQ(membersOf(slots), (Members{{1}, {2}, {3, 4}, {6}, {5}}));
    EXPECT_TRUE(slots.slots[2].isStack);
    EXPECT_FALSE(slots.slots[2].isGroup);
    EXPECT_EQ(slots.slots[2].representative.id, 4u) << "the focused member stands for the stack";
    EXPECT_TRUE(slots.slots[4].floatStart);
    // The table counts windows, not slots: six windows in five slots.
    EXPECT_EQ(slots.windows.size(), 6u);

    const auto withoutFloats = AppIconSlots::build(windows, std::nullopt, false, false);
    EXPECT_EQ(membersOf(withoutFloats), (Members{{1}, {2}, {3, 4}, {6}}));
    EXPECT_EQ(withoutFloats.windows.count(5), 0u) << "an excluded float is in no table";
}

TEST(AppIconSlots, ApplicationModeGroupsWhereTheApplicationFirstOccurs) {
    auto first = win(1, "a");
    // Set on window 1 alone. The slot's representative is the focused window 4, so a lane of 2 can
    // come from the first member and nowhere else.
    first.lane = 2;
    const auto slots = AppIconSlots::build({first, win(2, "b"), win(3, "c"), win(4, "a")}, 4, true, true);
    // Window 4 joins the slot that window 1 opened, although b and c sit between them. Adjacency
    // matters for columns, not in this mode.
    EXPECT_EQ(membersOf(slots), (Members{{1, 4}, {2}, {3}}));
    EXPECT_TRUE(slots.slots[0].isGroup);
    EXPECT_FALSE(slots.slots[0].isStack);
    EXPECT_EQ(slots.slots[0].representative.id, 4u);
    EXPECT_EQ(slots.slots[0].lane, 2) << "the lane stays the first member's";
    EXPECT_TRUE(AppIconSlots::build({}, std::nullopt, true, true).slots.empty());
}

TEST(AppIconSlots, ParkedSlotsAndTheDividersAroundThem) {
    // Windows 2 and 3 share column 9 and are both out of view, so they form one parked slot
    // between two that are not.
    const auto slots = AppIconSlots::build({win(1, "a", std::nullopt, false, std::nullopt), win(2, "b", 9, false, false),
                                            win(3, "b", 9, false, false), win(4, "c", std::nullopt, false, true)},
                                           std::nullopt, false, true);
    // An assertion that stops the test, because the indexing below would read past the end of a
    // shorter list.
    ASSERT_EQ(slots.slots.size(), 3u);
    EXPECT_FALSE(slots.slots[0].parked) << "an unknown view is not parked";
    EXPECT_TRUE(slots.slots[1].parked);
    // A divider marks a slot whose parked state differs from the one before it. That holds on
    // entering the parked slot and on leaving it, while the first slot has nothing to differ from.
    EXPECT_TRUE(slots.slots[1].divider);
    EXPECT_FALSE(slots.slots[2].parked);
    EXPECT_TRUE(slots.slots[2].divider);
    EXPECT_FALSE(slots.slots[0].divider);
}

TEST(AppIconSlots, ARebuildInPlaceEqualsAFreshBuildAndSaysWhetherItChanged) {
    struct Step {
        const char* name;
        std::vector<AppIconWindow> windows;
        std::optional<std::uint32_t> focused;
        bool groupByApp;
    };
    auto titled = [](AppIconWindow window, std::string title) {
        window.title = std::move(title);
        return window;
    };
    const std::vector<AppIconWindow> strip{win(1, "a"), win(2, "b", 7), win(3, "a", 7),
                                           win(4, "c", std::nullopt, true)};
    // Each step is rebuilt over what the step before left.
    const Step steps[] = {
        {"first", strip, 2, false},
        {"the same again", strip, 2, false},
        {"focus moves within the stack", strip, 3, false},
        {"a window goes out of view",
         {win(1, "a", std::nullopt, false, false), win(2, "b", 7), win(3, "a", 7), win(4, "c", std::nullopt, true)}, 3,
         false},
        {"a title changes", {titled(win(1, "a"), "a much longer title than fits in place"), win(2, "b", 7),
                             win(3, "a", 7), win(4, "c", std::nullopt, true)}, 3, false},
        {"a window leaves the middle", {win(1, "a"), win(3, "a", 7), win(4, "c", std::nullopt, true)}, 3, false},
        {"windows join at both ends", {win(0, "z"), win(1, "a"), win(3, "a", 7), win(4, "c", std::nullopt, true),
                                       win(9, "y")}, 3, false},
        {"ids out of order", {win(9, "y"), win(3, "a", 7), win(0, "z"), win(1, "a")}, std::nullopt, false},
        {"a repeated id keeps its first window", {win(5, "a"), win(2, "b"), win(5, "c")}, std::nullopt, false},
        {"grouped by application", {win(5, "a"), win(2, "b"), win(6, "a"), win(1, "b")}, 6, true},
        {"back to columns", {win(5, "a"), win(2, "b"), win(6, "a"), win(1, "b")}, 6, false},
        {"empty", {}, std::nullopt, false},
        {"filled again", strip, 1, true},
    };
    AppIconSlots slots;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const AppIconSlots fresh = AppIconSlots::build(step.windows, step.focused, step.groupByApp, true);
        // Has to be worked out before rebuild overwrites slots. It is the return value expected
        // from rebuild, for example false for the step that repeats the same input.
        const bool differs = fresh != slots;
        EXPECT_EQ(AppIconSlots::rebuild(slots, step.windows, step.focused, step.groupByApp, true), differs);
        EXPECT_EQ(slots, fresh);
    }
    // Equality with a fresh build would not show which of the two windows with id 5 was kept, so
    // the table entry is checked directly: a, not the later c.
    AppIconSlots repeated;
    AppIconSlots::rebuild(repeated, {win(5, "a"), win(2, "b"), win(5, "c")}, std::nullopt, false, true);
    EXPECT_EQ(repeated.windows.at(5).appKey, "a");
}

TEST(AppIconSlots, ARebuildAfterTheNextFillMakesOnlyTheChangedRecordsAndTheFocusAgain) {
    auto titled = [](AppIconWindow window, std::string title) {
        window.title = std::move(title);
        return window;
    };
    const std::vector<AppIconWindow> strip{win(1, "a"), win(2, "b", 7), win(3, "a", 7), win(4, "c", std::nullopt, true)};
    struct Step {
        const char* name;
        std::vector<AppIconWindow> windows;
        std::optional<std::uint32_t> focused;
        // The flag says the shape is the same as in the previous fill, and the list names the
        // indices whose records changed. {true, {}} claims that no record changed. Focus is not
        // part of the report, so rebuild has to notice a moved focus by itself, as in the second
        // and third steps.
        AppIconSlots::FillChanges changes;
    };
    // Each fill is told as a filler tells it: the indices that changed, or a new shape.
    const Step steps[] = {
        {"first", strip, 1, {false, {}}},
        {"the focus moves to a stack", strip, 3, {true, {}}},
        {"the focus moves on", strip, 4, {true, {}}},
        {"a title changes", {titled(win(1, "a"), "notes.md"), win(2, "b", 7), win(3, "a", 7),
                             win(4, "c", std::nullopt, true)}, 4, {true, {0}}},
        {"the focused window's title changes",
         {titled(win(1, "a"), "notes.md"), win(2, "b", 7), win(3, "a", 7),
          titled(win(4, "c", std::nullopt, true), "float")}, 4, {true, {3}}},
        {"the stack goes out of view",
         {titled(win(1, "a"), "notes.md"), win(2, "b", 7, false, false), win(3, "a", 7, false, false),
          titled(win(4, "c", std::nullopt, true), "float")}, 1, {true, {1, 2}}},
        {"a column changes: a new shape", {titled(win(1, "a"), "notes.md"), win(2, "b", 7, false, false),
                                           win(3, "a", 8, false, false), titled(win(4, "c", std::nullopt, true), "float")},
         1, {false, {}}},
        {"a window leaves", {win(2, "b", 7), win(3, "a", 8)}, 2, {false, {}}},
    };
    AppIconSlots::SourceHold hold;
    AppIconSlots slots;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // The list is written before filled is called, so the report describes the list just
        // stored and follows on from the fill of the step before.
        hold.canvasList() = step.windows;
        const AppIconSlots::ListFill fill = hold.filled(step.changes);
        const AppIconSlots fresh = AppIconSlots::build(step.windows, step.focused, false, true);
        const bool differs = fresh != slots;
        EXPECT_EQ(AppIconSlots::rebuild(slots, step.windows, step.focused, false, true, fill), differs);
        EXPECT_EQ(slots, fresh);
    }

    // Slots rebuilt from another fill than the one the list was written over
    // are made whole: here the change told is wrong for them, and not used.
    AppIconSlots::SourceHold first;
    first.canvasList() = strip;
    AppIconSlots elsewhere;
    // From here on, elsewhere follows the fills of first.
    AppIconSlots::rebuild(elsewhere, strip, 1, false, true, first.filled({false, {}}));
    // The copy starts with the same past as first, but the two go separate ways with the next
    // fill.
    AppIconSlots::SourceHold copy = first;
    const std::vector<AppIconWindow> retitled{titled(win(1, "a"), "x"), win(2, "b", 7), win(3, "a", 7),
                                              win(4, "c", std::nullopt, true)};
    first.canvasList() = retitled;
    // A correct report: index 0 was retitled, so elsewhere now holds the title "x" for window 1.
    AppIconSlots::rebuild(elsewhere, retitled, 1, false, true, first.filled({true, {0}}));
    copy.canvasList() = strip;
    // The copy reports no change, which is true of its own list but not of elsewhere. Believing it
    // would leave the title "x" in slots that should match strip.
    AppIconSlots::rebuild(elsewhere, strip, 1, false, true, copy.filled({true, {}}));
    EXPECT_EQ(elsewhere, AppIconSlots::build(strip, 1, false, true)) << "the copy's fill follows none of these slots";
    // Nor are slots that another grouping, or a rebuild without a fill, made last.
    AppIconSlots grouped;
    // Grouped by application, windows 1 and 3 share a slot. By column, 2 and 3 do. The next call
    // reports no change, yet slots made under the other grouping cannot be patched and must be
    // made again.
    AppIconSlots::rebuild(grouped, retitled, 1, true, true, first.filled({true, {}}));
    AppIconSlots::rebuild(grouped, retitled, 1, false, true, first.filled({true, {}}));
    EXPECT_EQ(grouped, AppIconSlots::build(retitled, 1, false, true));
    AppIconSlots unfilled;
    // Empty slots follow no fill, so they are made whole even though the report says nothing
    // changed.
    AppIconSlots::rebuild(unfilled, retitled, 1, false, true, first.filled({true, {}}));
    // Without a fill argument the slots lose their link to first and now show strip with window 4
    // focused. The next report of no change refers to the retitled list, so it cannot be applied
    // to them.
    AppIconSlots::rebuild(unfilled, strip, 4, false, true);
    AppIconSlots::rebuild(unfilled, retitled, 1, false, true, first.filled({true, {}}));
    EXPECT_EQ(unfilled, AppIconSlots::build(retitled, 1, false, true));
}

TEST(AppIconSlots, TheHoldBridgesOneSecondWithoutTheCanvas) {
    AppIconSlots::SourceHold hold;
    const std::vector<AppIconWindow> canvas{win(1, "a")};
    const std::vector<AppIconWindow> catalog{win(9, "z")};
    EXPECT_EQ(hold.withoutCanvas(catalog, 5), catalog) << "nothing held";
    hold.canvasList() = canvas;
    // The first miss starts the second: 10.5 + 1 = 11.5. The miss at 11.4 is answered from the
    // hold and does not extend it.
    EXPECT_EQ(hold.withoutCanvas(catalog, 10.5), canvas);
    EXPECT_EQ(hold.expiresAt(), 11.5);
    EXPECT_EQ(hold.withoutCanvas(catalog, 11.4), canvas);
    // The end is exclusive, so at exactly 11.5 the held list is given up and the catalog is used.
    EXPECT_EQ(hold.withoutCanvas(catalog, 11.5), catalog);
    EXPECT_EQ(hold.expiresAt(), std::nullopt);
    EXPECT_EQ(hold.withoutCanvas(catalog, 11.6), catalog) << "the hold was cleared";
    // Calling canvasList marks a list as held even if it is then emptied. An empty canvas is thus
    // told apart from nothing held, which would return the catalog.
    hold.canvasList().clear();
    EXPECT_EQ(hold.withoutCanvas(catalog, 12), std::vector<AppIconWindow>{}) << "an empty canvas list is held";

    hold.canvasList() = canvas;
    EXPECT_EQ(hold.withoutCanvas(catalog, 20), canvas);
    EXPECT_EQ(hold.expiresAt(), 21);
    // Asking for the list is enough to end the running second, and its contents stay. The miss at
    // 30.5 therefore starts a new second, although the old one would have ended at 21.
    EXPECT_TRUE(hold.canvasList() == canvas) << "the canvas back: its list again";
    EXPECT_EQ(hold.expiresAt(), std::nullopt) << "and held no longer";
    EXPECT_EQ(hold.withoutCanvas(catalog, 30.5), canvas) << "a new second from the next miss";
}

TEST(AppIconSlots, TheSpokenLabelNamesTheApplicationTitleCountAndView) {
    const auto slot = [](std::string app, std::string title, std::size_t members, bool stack, bool group, bool parked) {
        AppIconSlot s;
        s.representative.appName = std::move(app);
        s.representative.title = std::move(title);
        // Every member gets the id 1, because the label depends on how many there are and not on
        // which.
        s.members.assign(members, 1);
        s.isStack = stack;
        s.isGroup = group;
        s.parked = parked;
        return s;
    };
    struct Case {
        AppIconSlot slot;
        std::string label;
    };
    // The title is left out when it is empty or equals the application name, the count appears for
    // a stack or a group, and the view comes last.
    const Case cases[] = {
        {slot("Editor", "", 1, false, false, false), "Editor"},
        {slot("Editor", "Editor", 1, false, false, false), "Editor"},
        {slot("Editor", "notes.md", 1, false, false, false), "Editor, notes.md"},
        {slot("Editor", "notes.md", 3, true, false, false), "Editor, notes.md, 3 windows"},
        {slot("Editor", "", 3, false, true, false), "Editor, 3 windows"},
        {slot("Editor", "notes.md", 3, true, false, true), "Editor, notes.md, 3 windows, outside view"},
        {slot("Editor", "Editor", 1, false, false, true), "Editor, outside view"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.slot.accessibilityLabel(), c.label);
}

TEST(AppIconSlots, TheSpaceBeforeASlotAndTheIconLimit) {
    const auto slot = [](bool floatStart, bool divider) {
        AppIconSlot s;
        s.floatStart = floatStart;
        s.divider = divider;
        return s;
    };
    EXPECT_EQ(AppIconSlots::leadingSpace(slot(true, true), 0), 0) << "never before the first";
    // 4 is the plain gap between icons. A float start adds 5 and a divider adds 3, so both
    // together give 4 + 5 + 3 = 12.
    EXPECT_EQ(AppIconSlots::leadingSpace(slot(false, false), 1), 4);
    EXPECT_EQ(AppIconSlots::leadingSpace(slot(true, false), 2), 9);
    EXPECT_EQ(AppIconSlots::leadingSpace(slot(false, true), 2), 7);
    EXPECT_EQ(AppIconSlots::leadingSpace(slot(true, true), 3), 12);
    // The limit is held between 1 and 8, so zero and negative settings still allow one icon.
    const std::pair<std::int64_t, std::int64_t> limits[] = {{-5, 1}, {0, 1}, {1, 1}, {5, 5}, {8, 8}, {20, 8}};
    for (const auto& [given, held] : limits)
        EXPECT_EQ(AppIconSlots::clampMax(given), held) << given;
}

// Slots in view of `membersEach` windows; a float starts at each index of `floatStarts`.
AppIconSlots run(std::size_t count, std::set<std::size_t> floatStarts = {}, std::size_t membersEach = 1) {
    AppIconSlots slots;
    for (std::size_t i = 0; i < count; ++i) {
        AppIconSlot slot;
        // Members of a slot share the id i, since the fit needs their number and not their
        // identity.
        slot.members.assign(membersEach, static_cast<std::uint32_t>(i));
        slot.floatStart = floatStarts.contains(i);
        slots.slots.push_back(slot);
    }
    return slots;
}

TEST(AppIconSlots, LeadingFitTakesTheMostIconsThatFitWithTheOverflowMark) {
    using Fit = AppIconSlots::Fit;
    std::vector<std::int64_t> asked;
    // Stands in for measuring the overflow mark. The fixed width keeps the sums easy to follow,
    // and the recorded arguments show which counts were tried and in what order.
    const auto mark = [&](std::int64_t hidden) {
        asked.push_back(hidden);
        return 20.0;
    };
    // Fit lists visible slots, hidden slots, hidden windows and the width used. The limit of 20 is
    // first held to 8, which leaves 2 of the 10 slots hidden.
    EXPECT_EQ(run(10).leadingFit(20, 1000, mark), (Fit{8, 2, 2, 164})) << "8 × 14 + 7 × 4 + 4 + 20";
    EXPECT_EQ(asked, std::vector<std::int64_t>{2}) << "asked once, for the count tried";

    asked.clear();
    // Two windows in each slot keep the hidden counts apart: 3 slots but 6 windows. The mark is
    // asked for slots, as 1, 2, 3 shows; counting windows would give 2, 4, 6.
    const Fit none = run(3, {}, 2).leadingFit(8, 15, mark);
    EXPECT_EQ(none, (Fit{0, 3, 6, 0})) << "not even the mark alone fits";
    EXPECT_FALSE(none.showsOverflow());
    EXPECT_EQ(asked, (std::vector<std::int64_t>{1, 2, 3})) << "3 fits no mark; then 2, 1 and 0 visible";

    asked.clear();
    // 3 × 14 + 2 × 4 = 50, so a width that is exactly used up still fits.
    EXPECT_EQ(run(3).leadingFit(8, 50, mark), (Fit{3, 0, 0, 50})) << "all fit: no mark";
    EXPECT_TRUE(asked.empty());
    const Fit marked = run(3).leadingFit(8, 49, mark);
    EXPECT_EQ(marked, (Fit{1, 2, 2, 38})) << "14 + 4 + 20; two icons and the mark would take 56";
    EXPECT_TRUE(marked.showsOverflow());
    // With no icon before it the mark needs no gap, so 20 is enough where 24 would not fit.
    EXPECT_EQ(run(3).leadingFit(8, 20, mark), (Fit{0, 3, 3, 20})) << "the mark alone";
    EXPECT_EQ(run(3).leadingFit(0, 1000, mark), (Fit{1, 2, 2, 38})) << "a limit of 0 still tries one icon";
    // The third slot starts the floats and adds 5 to the usual 50.
    EXPECT_EQ(run(3, {2}).leadingFit(8, 55, mark), (Fit{3, 0, 0, 55})) << "the break before the first float";
    EXPECT_EQ(run(0).leadingFit(8, 100, mark), (Fit{0, 0, 0, 0}));
    // An empty run hides nothing and needs no width, so even a negative width gives zeros
    // throughout.
    EXPECT_EQ(run(0).leadingFit(8, -5, mark), (Fit{0, 0, 0, 0}));
    // No comparison with NaN holds, so neither the icons nor the mark fit, and the width used is
    // 0.
    EXPECT_EQ(run(3).leadingFit(8, std::numeric_limits<double>::quiet_NaN(), mark), (Fit{0, 3, 3, 0}));
}

TEST(AppIconSlots, TheMenuBarFitsTheCurrentRunsFirst) {
    using Fit = AppIconSlots::Fit;
    using Run = AppIconSlots::MenuBarRun;
    const auto mark = [](std::int64_t) { return 20.0; };
    // Three icons take 50; with the label 10, a run spends 60.
    const std::vector<Run> runs{{run(3), 10, false}, {run(3), 10, true}, {run(0), 10, false}, {run(3), 10, true}};
    // The second argument is the width already taken, counted against 640, so 150 is left here.
    // Current runs are served first, but each result stays at the index of its run.
    const auto fits = AppIconSlots::menuBarFits(runs, 640 - 150, 8, mark);
    // Stops the test before the indexing below if a run was dropped from the result.
    ASSERT_EQ(fits.size(), 4u);
    EXPECT_EQ(fits[1], (Fit{3, 0, 0, 50})) << "the first current run";
    EXPECT_EQ(fits[3], (Fit{3, 0, 0, 50})) << "the second: 90 left, 80 for its icons";
    EXPECT_EQ(fits[0], (Fit{0, 3, 3, 20})) << "the others after: 30 left, 20 for the mark";
    EXPECT_EQ(fits[2], (Fit{0, 0, 0, 0})) << "an empty run, at its own index";

    // A run that draws nothing spends nothing, not even its label.
    const std::vector<Run> spare{{run(3), 200, true}, {run(3), 10, false}};
    // 60 is left. The label of 200 leaves the first run no room, so it draws nothing and all 60
    // remain for the second: 10 for its label and 50 for three icons.
    const auto spent = AppIconSlots::menuBarFits(spare, 640 - 60, 8, mark);
    EXPECT_EQ(spent[0], (Fit{0, 3, 3, 0}));
    EXPECT_EQ(spent[1], (Fit{3, 0, 0, 50}));

    // 700 is more than 640, so the room left is negative, and even the current runs show no icons.
    for (const Fit& fit : AppIconSlots::menuBarFits(runs, 700, 8, mark)) EXPECT_EQ(fit.visible, 0) << "no room at all";
    EXPECT_TRUE(AppIconSlots::menuBarFits({}, 0, 8, mark).empty());
}

}  // namespace app_icon_slots_tests
