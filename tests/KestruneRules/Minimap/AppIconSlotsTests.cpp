#include "KestruneRules/Minimap/AppIconSlots.hpp"

#include <gtest/gtest.h>

namespace app_icon_slots_tests {

using namespace kestrune;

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

std::vector<std::vector<std::uint32_t>> membersOf(const AppIconSlots& slots) {
    std::vector<std::vector<std::uint32_t>> out;
    for (const auto& slot : slots.slots) out.push_back(slot.members);
    return out;
}

using Members = std::vector<std::vector<std::uint32_t>>;

TEST(AppIconSlots, AnApplicationBundleIsAPathWithTheAppExtensionInAnyCase) {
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
    const auto slots = AppIconSlots::build(windows, 4, false, true);
    EXPECT_EQ(membersOf(slots), (Members{{1}, {2}, {3, 4}, {6}, {5}}));
    EXPECT_TRUE(slots.slots[2].isStack);
    EXPECT_FALSE(slots.slots[2].isGroup);
    EXPECT_EQ(slots.slots[2].representative.id, 4u) << "the focused member stands for the stack";
    EXPECT_TRUE(slots.slots[4].floatStart);
    EXPECT_EQ(slots.windows.size(), 6u);

    const auto withoutFloats = AppIconSlots::build(windows, std::nullopt, false, false);
    EXPECT_EQ(membersOf(withoutFloats), (Members{{1}, {2}, {3, 4}, {6}}));
    EXPECT_EQ(withoutFloats.windows.count(5), 0u) << "an excluded float is in no table";
}

TEST(AppIconSlots, ApplicationModeGroupsWhereTheApplicationFirstOccurs) {
    auto first = win(1, "a");
    first.lane = 2;
    const auto slots = AppIconSlots::build({first, win(2, "b"), win(3, "c"), win(4, "a")}, 4, true, true);
    EXPECT_EQ(membersOf(slots), (Members{{1, 4}, {2}, {3}}));
    EXPECT_TRUE(slots.slots[0].isGroup);
    EXPECT_FALSE(slots.slots[0].isStack);
    EXPECT_EQ(slots.slots[0].representative.id, 4u);
    EXPECT_EQ(slots.slots[0].lane, 2) << "the lane stays the first member's";
    EXPECT_TRUE(AppIconSlots::build({}, std::nullopt, true, true).slots.empty());
}

TEST(AppIconSlots, ParkedSlotsAndTheDividersAroundThem) {
    const auto slots = AppIconSlots::build({win(1, "a", std::nullopt, false, std::nullopt), win(2, "b", 9, false, false),
                                            win(3, "b", 9, false, false), win(4, "c", std::nullopt, false, true)},
                                           std::nullopt, false, true);
    ASSERT_EQ(slots.slots.size(), 3u);
    EXPECT_FALSE(slots.slots[0].parked) << "an unknown view is not parked";
    EXPECT_TRUE(slots.slots[1].parked);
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
        const bool differs = fresh != slots;
        EXPECT_EQ(AppIconSlots::rebuild(slots, step.windows, step.focused, step.groupByApp, true), differs);
        EXPECT_EQ(slots, fresh);
    }
    AppIconSlots repeated;
    AppIconSlots::rebuild(repeated, {win(5, "a"), win(2, "b"), win(5, "c")}, std::nullopt, false, true);
    EXPECT_EQ(repeated.windows.at(5).appKey, "a");
}

TEST(AppIconSlots, TheHoldBridgesOneSecondWithoutTheCanvas) {
    AppIconSlots::SourceHold hold;
    const std::vector<AppIconWindow> canvas{win(1, "a")};
    const std::vector<AppIconWindow> catalog{win(9, "z")};
    EXPECT_EQ(hold.withoutCanvas(catalog, 5), catalog) << "nothing held";
    hold.canvasList() = canvas;
    EXPECT_EQ(hold.withoutCanvas(catalog, 10.5), canvas);
    EXPECT_EQ(hold.expiresAt(), 11.5);
    EXPECT_EQ(hold.withoutCanvas(catalog, 11.4), canvas);
    EXPECT_EQ(hold.withoutCanvas(catalog, 11.5), catalog);
    EXPECT_EQ(hold.expiresAt(), std::nullopt);
    EXPECT_EQ(hold.withoutCanvas(catalog, 11.6), catalog) << "the hold was cleared";
    hold.canvasList().clear();
    EXPECT_EQ(hold.withoutCanvas(catalog, 12), std::vector<AppIconWindow>{}) << "an empty canvas list is held";

    hold.canvasList() = canvas;
    EXPECT_EQ(hold.withoutCanvas(catalog, 20), canvas);
    EXPECT_EQ(hold.expiresAt(), 21);
    EXPECT_TRUE(hold.canvasList() == canvas) << "the canvas back: its list again";
    EXPECT_EQ(hold.expiresAt(), std::nullopt) << "and held no longer";
    EXPECT_EQ(hold.withoutCanvas(catalog, 30.5), canvas) << "a new second from the next miss";
}

}  // namespace app_icon_slots_tests
