/*
 * Checks the minimap's chip groups (minimized, snoozed, hidden apps and floating): when they
 * appear, how many chips they show, their texts, looks, clicks, published frames and animations.
 * ChipScene fixes the clock, time zone and locale and records the model's callbacks in calls. Its
 * edit() changes the state and settles the host, after which group() and chips() look up placed
 * nodes in the new tree. Nodes should be looked up again after each edit, since they describe the
 * layout of that moment. Tests that write view->state directly have to call settle() themselves.
 */
#include "tests/Kestrune/MinimapView/MinimapHeaderFixture.hpp"

#include "Kestrune/Views/UX.hpp"

#include <chrono>
#include <stdexcept>
#include <functional>

namespace kestrune {
namespace {

using namespace std::chrono_literals;

MinimapFloat chipFloat(WindowNumber id, bool focused = false, bool utility = false) {
    MinimapFloat f;
    f.id = id;
    f.title = "Float " + std::to_string(id);
    f.isFocused = focused;
    f.isUtility = utility;
    return f;
}

// The deadline decides the group: without one the window belongs to Minimized, with one to
// Snoozed.
MinimapMinimized chipMinimized(WindowNumber id, std::optional<std::chrono::system_clock::time_point> until = {}) {
    MinimapMinimized m;
    m.id = id;
    m.title = "Min " + std::to_string(id);
    m.snoozedUntil = until;
    return m;
}

MinimapHiddenApp chipApp(Pid pid, const std::string& name, std::int64_t windows) {
    MinimapHiddenApp app;
    app.id = pid;
    app.name = name;
    app.windowCount = windows;
    return app;
}

/// A chip slot's 18 × 18 body.
const ViewNode& bodyOf(const PlacedNode* slot) {
    // Looks at direct children only and recognises the body by its fixed width. The reference
    // belongs to the slot's tree, so use it before the next edit.
    for (const auto& child : slot->children)
        if (child.node->fixedWidth == 18.0) return *child.node;
    // Ends the test with an error instead of handing out a reference to nothing.
    throw std::runtime_error("no body");
}

/// 2026-12-29 10:00 UTC, a Tuesday.
const auto chipNow = std::chrono::system_clock::time_point{} + 1'798'538'400s;

struct ChipScene : HeaderScene {
    explicit ChipScene(Axis axis = Axis::horizontal, Size panel = {900, 104}) {
        size = panel;
        view->clock = [] { return chipNow; };
        // A fixed zone and locale keep the expected times independent of the machine.
        view->dateFormat = SnoozeDateFormat{"UTC", "en_US"};
        const auto note = [this](std::string text) { calls.push_back(std::move(text)); };
        model.onSelectFloat = [note](WindowNumber w) { note("float " + std::to_string(w)); };
        model.onSelectMinimized = [note](WindowNumber w) { note("restore " + std::to_string(w)); };
        model.onUnsnooze = [note](WindowNumber w) { note("unsnooze " + std::to_string(w)); };
        model.onUnhideApp = [note](Pid p) { note("unhide " + std::to_string(p)); };
        model.onHideWindowPreview = [note] { note("hide window preview"); };
        // The axis is set before the root is built, so the first layout already has the right
        // arrangement.
        model.editState([&](MinimapState& s) { s.axis = axis; });
        host.setRoot([this] { return view->body(size); }, size.width);
        settle();
        // Drops entries recorded while the panel settled, so tests see just their own clicks.
        calls.clear();
    }
    void edit(const std::function<void(MinimapState&)>& change) {
        model.editState(change);
        settle();
    }
    const PlacedNode* group(MinimapHeaderPart part) const { return find(MinimapView::chipGroupID(part)); }
    /// The chips of a group in order, the overflow chip included.
    std::vector<const PlacedNode*> chips(MinimapHeaderPart part) const {
        std::vector<const PlacedNode*> out;
        // Finds chips by their fixed 22 by 22 size and does not look inside one, so a chip's own
        // parts are not counted. Children are visited in order, which leaves the overflow chip
        // last.
        const std::function<void(const PlacedNode&)> walk = [&](const PlacedNode& placed) {
            for (const auto& child : placed.children) {
                if (child.node->fixedWidth == 22.0 && child.node->fixedHeight == 22.0) out.push_back(&child);
                else walk(child);
            }
        };
        // A group that is not shown yields an empty list.
        if (const auto* g = group(part)) walk(*g);
        return out;
    }
    std::string captionOf(MinimapHeaderPart part) const {
        // The caption is the group's first child. The group must be showing, as the pointer is not
        // checked.
        return group(part)->children.at(0).node->text->runs.at(0).text;
    }
};

TEST(MinimapChips, GroupsShowForTheirWindowsAndFloatingAndMinimizedAlsoForATileDrag) {
    ChipScene s;
    for (auto part : {MinimapHeaderPart::minimized, MinimapHeaderPart::snoozed, MinimapHeaderPart::hidden,
                      MinimapHeaderPart::floating})
        EXPECT_EQ(s.group(part), nullptr);

    // A tile drag brings the two drop zones, captions alone, dashed; never an empty Snoozed group.
    s.model.setDraggingIndex(0);
    s.settle();
    for (auto part : {MinimapHeaderPart::floating, MinimapHeaderPart::minimized}) {
        const auto* g = s.group(part);
        ASSERT_NE(g, nullptr);
        // One child is the caption; there are no chips beside it yet.
        EXPECT_EQ(g->children.size(), 1u);
        EXPECT_EQ(g->node->overlays.at(0).dash, (std::vector<double>{3, 2}));
    }
    EXPECT_EQ(s.captionOf(MinimapHeaderPart::floating), "FLOATING");
    EXPECT_DOUBLE_EQ(s.group(MinimapHeaderPart::floating)->children.at(0).node->text->runs.at(0).tracking, 0.4);
    EXPECT_EQ(s.group(MinimapHeaderPart::floating)->node->overlays.at(0).stroke, withOpacity(UX::amber75, 0.6));
    EXPECT_EQ(s.group(MinimapHeaderPart::snoozed), nullptr);
    EXPECT_EQ(s.group(MinimapHeaderPart::hidden), nullptr);

    // The tile over the Floating zone lights it: solid, amber fill and caption, animated.
    s.view->state.boxZone = MinimapView::DragZone::Float{};
    s.settle();
    const auto* lit = s.group(MinimapHeaderPart::floating);
    EXPECT_TRUE(lit->node->overlays.at(0).dash.empty());
    EXPECT_EQ(lit->node->overlays.at(0).stroke, UX::amber75);
    EXPECT_EQ(lit->node->backgrounds.at(0).fill, withOpacity(UX::amber, 0.18));
    EXPECT_EQ(lit->children.at(0).node->foreground, UX::amber);
    EXPECT_EQ(lit->node->styleAnimation, UX::quickEaseOut);
    // The zone the tile is not over keeps its dashes.
    EXPECT_FALSE(s.group(MinimapHeaderPart::minimized)->node->overlays.at(0).dash.empty());

    // A deadline sorts a minimized window into Snoozed only.
    s.model.setDraggingIndex(std::nullopt);
    // Ending the drag takes both steps here, as the dragged index is in the model and the zone in
    // the view.
    s.view->state.boxZone = MinimapView::DragZone::Reorder{};
    s.edit([](MinimapState& st) {
        // Window 1 has no deadline and window 2 has one an hour ahead, so each group gets one
        // chip.
        st.minimized = {chipMinimized(1), chipMinimized(2, chipNow + 1h)};
        st.hiddenApps = {chipApp(42, "Mail", 2)};
    });
    EXPECT_EQ(s.chips(MinimapHeaderPart::minimized).size(), 1u);
    EXPECT_EQ(s.chips(MinimapHeaderPart::snoozed).size(), 1u);
    EXPECT_NE(s.host.findAccessible("minimap-minimized-1"), nullptr);
    // Snoozed chips carry no identifier, so this also shows that window 2 has no chip among the
    // minimized ones.
    EXPECT_EQ(s.host.findAccessible("minimap-minimized-2"), nullptr);
    // Without floats and without a drag the group disappears again.
    EXPECT_EQ(s.group(MinimapHeaderPart::floating), nullptr);
    EXPECT_EQ(s.group(MinimapHeaderPart::minimized)->node->overlays.at(0).stroke, UX::white14);
    // Header order: minimized, snoozed, hidden.
    EXPECT_LT(s.group(MinimapHeaderPart::minimized)->frame.minX(), s.group(MinimapHeaderPart::snoozed)->frame.minX());
    EXPECT_LT(s.group(MinimapHeaderPart::snoozed)->frame.minX(), s.group(MinimapHeaderPart::hidden)->frame.minX());
}

TEST(MinimapChips, TheHighlightEasesInUnlessReduceMotionIsOn) {
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduce motion" : "motion");
        MinimapViewEnvironment environment;
        environment.reduceMotion = reduce;
        HeaderScene s;
        // The environment is given when the view is constructed, so the scene's view is replaced
        // and the root is set again for the new one.
        s.view = std::make_unique<MinimapView>(s.model, environment);
        s.host.setRoot([&s] { return s.view->body({900, 104}); }, 900);
        // The group has to be on screen before it lights up; otherwise its appearance would be
        // tested instead of the change of style.
        s.model.setDraggingIndex(0);
        s.settle();
        ASSERT_NE(s.find(MinimapView::chipGroupID(MinimapHeaderPart::floating)), nullptr);
        EXPECT_EQ(s.node(MinimapView::chipGroupID(MinimapHeaderPart::floating)).node->styleAnimation.has_value(), !reduce);
        // Moves the host's time on before the highlight, so the animation starts at 5.
        s.now = 5;
        s.view->state.boxZone = MinimapView::DragZone::Float{};
        s.settle();
        EXPECT_EQ(s.host.isAnimating(), !reduce);
        // The highlight takes no longer than 0.2 seconds.
        s.now = 5.2;
        EXPECT_FALSE(s.host.isAnimating());
    }
}

TEST(MinimapChips, HowManyChipsEachArrangementShows) {
    // If the entries exceed the places, the overflow chip takes one place itself. Six floats
    // inline with five places show 4 chips and "+2", not 5 and "+1". Stacked groups get their
    // number of places from the width.
    struct Case {
        const char* name;
        Axis axis;
        double width;
        MinimapHeaderPart part;
        int entries;
        std::size_t chips;
        std::optional<std::string> overflow;
    };
    const Case cases[] = {
        {"floating inline 5", Axis::horizontal, 900, MinimapHeaderPart::floating, 5, 5, std::nullopt},
        {"floating inline 6", Axis::horizontal, 900, MinimapHeaderPart::floating, 6, 4, "+2"},
        {"floating stacked 6", Axis::vertical, 224, MinimapHeaderPart::floating, 6, 6, std::nullopt},
        {"floating stacked 7", Axis::vertical, 224, MinimapHeaderPart::floating, 7, 5, "+2"},
        {"minimized inline 4", Axis::horizontal, 900, MinimapHeaderPart::minimized, 4, 4, std::nullopt},
        {"minimized inline 5", Axis::horizontal, 900, MinimapHeaderPart::minimized, 5, 3, "+2"},
        {"minimized 150 wide 4", Axis::vertical, 150, MinimapHeaderPart::minimized, 4, 4, std::nullopt},
        {"minimized 150 wide 5", Axis::vertical, 150, MinimapHeaderPart::minimized, 5, 3, "+2"},
        {"minimized 112 wide 4", Axis::vertical, 112, MinimapHeaderPart::minimized, 4, 2, "+2"},
        {"hidden inline 6", Axis::horizontal, 900, MinimapHeaderPart::hidden, 6, 3, "+3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The width matters for the stacked cases: four minimized windows fit at 150 points, but
        // at 112 two are shown and two are counted.
        ChipScene s(c.axis, c.axis == Axis::vertical ? Size{c.width, 500} : Size{c.width, 104});
        s.edit([&](MinimapState& st) {
            for (int i = 1; i <= c.entries; ++i) {
                if (c.part == MinimapHeaderPart::floating) st.floats.push_back(chipFloat(static_cast<WindowNumber>(i)));
                if (c.part == MinimapHeaderPart::minimized) st.minimized.push_back(chipMinimized(static_cast<WindowNumber>(i)));
                if (c.part == MinimapHeaderPart::hidden) st.hiddenApps.push_back(chipApp(i, "App " + std::to_string(i), 1));
            }
        });
        const auto chips = s.chips(c.part);
        // chips() includes the overflow chip, hence one more when a case expects it.
        ASSERT_EQ(chips.size(), c.chips + (c.overflow ? 1 : 0));
        if (c.overflow) {
            const auto& last = *chips.back();
            EXPECT_EQ(last.children.at(0).children.at(0).node->text->runs.at(0).text, *c.overflow);
        }
    }
}

TEST(MinimapChips, OverflowTooltipsAndLabels) {
    ChipScene stacked(Axis::vertical, {224, 500});
    stacked.edit([](MinimapState& st) {
        // Six places at this width, one of them for the overflow chip, so floats 6 and 7 are left
        // for the tooltip.
        for (WindowNumber i = 1; i <= 7; ++i) st.floats.push_back(chipFloat(i));
    });
    const auto* floats = stacked.chips(MinimapHeaderPart::floating).back();
    EXPECT_EQ(floats->node->helpText, "Float 6, Float 7");
    EXPECT_EQ(floats->node->accessibility.label, "2 more windows");

    ChipScene row;
    row.edit([](MinimapState& st) {
        for (WindowNumber i = 1; i <= 5; ++i) st.minimized.push_back(chipMinimized(i));
        // Starting from 10:00 on Tuesday, 14 and 15 hours reach 12:00 AM and 1:00 AM on Wednesday.
        // The text names the day because it is no longer the same one.
        for (WindowNumber i = 11; i <= 15; ++i) st.minimized.push_back(chipMinimized(i, chipNow + std::chrono::hours(i)));
        for (Pid p = 1; p <= 5; ++p) st.hiddenApps.push_back(chipApp(p, "App" + std::to_string(p), p));
    });
    // Floating titles are joined by commas; the other groups put each entry on a line of its own.
    EXPECT_EQ(row.chips(MinimapHeaderPart::minimized).back()->node->helpText, "Min 4\nMin 5");
    EXPECT_EQ(row.chips(MinimapHeaderPart::snoozed).back()->node->helpText,
              "Min 14 — returns Wed 12:00\u202fAM.\nMin 15 — returns Wed 1:00\u202fAM.");
    const auto* hidden = row.chips(MinimapHeaderPart::hidden).back();
    EXPECT_EQ(hidden->node->helpText, "App4, 4 hidden windows\nApp5, 5 hidden windows");
    // Counts applications, not their windows: two, although App4 and App5 have nine windows
    // together.
    EXPECT_EQ(hidden->node->accessibility.label, "2 more hidden apps");
}

TEST(MinimapChips, SnoozeAndHiddenTexts) {
    ChipScene s;
    EXPECT_EQ(MinimapView::hiddenAppDescription("Mail", 1), "Mail, 1 hidden window");
    EXPECT_EQ(MinimapView::hiddenAppDescription("Mail", 2), "Mail, 2 hidden windows");
    // Three hours after 10:00 is still the same day, so no weekday is given. The space before PM
    // is a narrow no-break one.
    EXPECT_EQ(s.view->snoozeDescription(chipMinimized(1, chipNow + 3h), false), "Min 1 — returns 1:00\u202fPM.");
    // The second argument adds the sentence about clicking.
    EXPECT_EQ(s.view->snoozeDescription(chipMinimized(1, chipNow + 26h), true),
              "Min 1 — returns Wed 12:00\u202fPM. Click to wake it now.");
    // Deadlines far away still format.
    EXPECT_NE(s.view->snoozeDescription(chipMinimized(1, chipNow - 24h * 365 * 30), false).find(" — returns "),
              std::string::npos);
    // 200 years ahead is about 2226, still within the range of a system clock that counts
    // nanoseconds, which ends in 2262.
    EXPECT_NE(s.view->snoozeDescription(chipMinimized(1, chipNow + 24h * 365 * 200), false).find(" — returns "),
              std::string::npos);

    s.edit([](MinimapState& st) {
        st.minimized = {chipMinimized(7, chipNow + 3h)};
        st.hiddenApps = {chipApp(42, "Mail", 3)};
    });
    const auto* snoozed = s.chips(MinimapHeaderPart::snoozed).at(0);
    EXPECT_EQ(snoozed->node->helpText, "Min 7 — returns 1:00\u202fPM. Click to wake it now.");
    // A snoozed chip reads out its whole tooltip, while the label of a hidden app below leaves out
    // the click hint.
    EXPECT_EQ(snoozed->node->accessibility.label, snoozed->node->helpText);
    EXPECT_TRUE(snoozed->node->accessibility.identifier.empty());
    const auto* app = s.chips(MinimapHeaderPart::hidden).at(0);
    EXPECT_EQ(app->node->helpText, "Mail, 3 hidden windows. Click to show Mail.");
    EXPECT_EQ(app->node->accessibility.label, "Mail, 3 hidden windows");
    // The count badge.
    const std::function<bool(const PlacedNode&)> hasThree = [&](const PlacedNode& placed) {
        if (placed.node->text && placed.node->text->runs.at(0).text == "3") return true;
        for (const auto& child : placed.children)
            if (hasThree(child)) return true;
        return false;
    };
    EXPECT_TRUE(hasThree(*app));

    // Both points are taken before the first click, so the second does not rely on nodes from
    // before it.
    const Point snoozedAt{snoozed->frame.midX(), snoozed->frame.midY()};
    const Point appAt{app->frame.midX(), app->frame.midY()};
    s.click(snoozedAt);
    s.click(appAt);
    EXPECT_EQ(s.calls, (std::vector<std::string>{"unsnooze 7", "unhide 42"}));
    s.calls.clear();
    // Assistive software's default action shows the application too.
    ASSERT_TRUE(static_cast<bool>(s.chips(MinimapHeaderPart::hidden).at(0)->node->accessibilityDefaultAction));
    // Calls the action directly, without a pointer, and expects the same result as the click.
    s.chips(MinimapHeaderPart::hidden).at(0)->node->accessibilityDefaultAction();
    EXPECT_EQ(s.calls, (std::vector<std::string>{"unhide 42"}));
}

TEST(MinimapChips, FloatingAndMinimizedChipsLookActAndReadAloud) {
    ChipScene s;
    s.edit([](MinimapState& st) {
        // One focused, one plain and one utility float, to compare the three kinds side by side.
        st.floats = {chipFloat(5, true), chipFloat(6), chipFloat(7, false, true)};
        st.minimized = {chipMinimized(9)};
        st.jumpLabels = {{5, "A"}};
        // On a display that is not active the focused chip's fill is weakened to 0.6; the end of
        // the test turns this around.
        st.isActiveDisplay = false;
    });
    const auto* focused = s.host.findAccessible("minimap-float-5");
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->node->accessibility.label, "Float 5, floating window");
    // The jump label is read out as the value, so the label itself stays the same with or without
    // it.
    EXPECT_EQ(focused->node->accessibility.value, "Quick Jump A");
    EXPECT_EQ(focused->node->accessibility.traits,
              (std::set<AccessibilityTrait>{AccessibilityTrait::button, AccessibilityTrait::selected}));
    EXPECT_FALSE(focused->node->accessibility.childrenKept);
    const auto& body = bodyOf(focused);
    EXPECT_EQ(body.backgrounds.at(0).fill, withOpacity(UX::amber, 0.6));
    EXPECT_EQ(body.overlays.at(0).stroke, (ViewColor{1, 1, 1, 0.9}));
    EXPECT_NE(s.host.findAccessible("quick-jump-badge-5-A"), nullptr);

    const auto* plain = s.host.findAccessible("minimap-float-6");
    EXPECT_EQ(plain->node->accessibility.value, "");
    EXPECT_EQ(plain->node->accessibility.traits, std::set<AccessibilityTrait>{AccessibilityTrait::button});
    EXPECT_EQ(bodyOf(plain).overlays.at(0).stroke, UX::amber75);
    EXPECT_EQ(plain->children.size(), 2u);  // the menu reporter and the body: no badge without a label
    EXPECT_TRUE(plain->node->drag.has_value());
    EXPECT_TRUE(static_cast<bool>(plain->node->contextMenu));

    const auto* utility = s.host.findAccessible("minimap-float-7");
    // A utility window can be neither dragged nor given a menu, but the click further down still
    // selects it.
    EXPECT_FALSE(utility->node->drag.has_value());
    EXPECT_FALSE(static_cast<bool>(utility->node->contextMenu));

    const auto* minimized = s.host.findAccessible("minimap-minimized-9");
    EXPECT_EQ(minimized->node->accessibility.label, "Min 9, minimized window");
    EXPECT_EQ(minimized->node->helpText, "Restore Min 9");

    // The positions are copied while the nodes are current, ahead of the clicks.
    const Point utilityAt{utility->frame.midX(), utility->frame.midY()};
    const Point minimizedAt{minimized->frame.midX(), minimized->frame.midY()};
    const Point plainAt{plain->frame.midX(), plain->frame.midY()};
    s.click(utilityAt);
    s.click(minimizedAt);
    // The context menu of a floating chip hides the window preview.
    s.send(HeaderPointer::rightDown, plainAt);
    EXPECT_EQ(s.calls, (std::vector<std::string>{"float 7", "restore 9", "hide window preview"}));

    // On the active display the focused chip's fill is whole.
    s.edit([](MinimapState& st) { st.isActiveDisplay = true; });
    // The chip is looked up again, because the earlier body describes the inactive display.
    EXPECT_EQ(bodyOf(s.host.findAccessible("minimap-float-5")).backgrounds.at(0).fill, UX::amber);
}

TEST(MinimapChips, InlineGroupsAreMeasuredAndZonesPublishedStackedOnesAreNot) {
    ChipScene row;
    row.edit([](MinimapState& st) {
        st.floats = {chipFloat(1)};
        st.minimized = {chipMinimized(2), chipMinimized(3, chipNow + 1h)};
        st.hiddenApps = {chipApp(4, "Mail", 1)};
    });
    for (auto part : {MinimapHeaderPart::minimized, MinimapHeaderPart::snoozed, MinimapHeaderPart::hidden,
                      MinimapHeaderPart::floating}) {
        // Stops here if a part was not measured, since at() on the next line would throw.
        ASSERT_TRUE(row.view->state.headerFrames.contains(part));
        EXPECT_EQ(row.view->state.headerFrames.at(part), row.group(part)->frame);
    }
    EXPECT_EQ(row.view->state.floatZoneFrame, row.group(MinimapHeaderPart::floating)->frame);
    EXPECT_EQ(row.view->state.minimizeZoneFrame, row.group(MinimapHeaderPart::minimized)->frame);
    // The zone goes with its group.
    row.edit([](MinimapState& st) { st.floats.clear(); });
    // An emptied group must reset its zone, or a drag could still hit the place where it was.
    EXPECT_EQ(row.view->state.floatZoneFrame, Rect{});

    ChipScene column(Axis::vertical, {224, 500});
    column.edit([](MinimapState& st) {
        st.floats = {chipFloat(1)};
        st.minimized = {chipMinimized(2)};
    });
    // Stacked groups stay out of the header measurements, yet the Floating zone is published for
    // drops all the same.
    EXPECT_FALSE(column.view->state.headerFrames.contains(MinimapHeaderPart::floating));
    EXPECT_FALSE(column.view->state.headerFrames.contains(MinimapHeaderPart::minimized));
    EXPECT_EQ(column.view->state.floatZoneFrame, column.group(MinimapHeaderPart::floating)->frame);
    // Stacked: the caption above its chips.
    const auto* minimized = column.group(MinimapHeaderPart::minimized);
    // The small allowance absorbs rounding where the caption and the chips touch.
    EXPECT_LT(minimized->children.at(0).frame.maxY(), minimized->children.at(1).frame.minY() + 0.01);
}

TEST(MinimapChips, ChipsKeepTheirIdentityAndNewOnesGrowIn) {
    ChipScene s;
    s.edit([](MinimapState& st) { st.floats = {chipFloat(1)}; });
    // Chip 1 has long been there by now, so an animation seen after the next edit belongs to the
    // new chip.
    s.now = 10;
    // The new window goes first and pushes chip 1 to second place. Its node is still found, as the
    // id comes from the window and not from the position.
    s.edit([](MinimapState& st) { st.floats = {chipFloat(2), chipFloat(1)}; });
    EXPECT_NE(s.find(MinimapView::floatChipID(1)), nullptr);
    const auto* added = s.find(MinimapView::floatChipID(2));
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(added->node->transition.has_value());
    EXPECT_TRUE(s.host.isAnimating());
    s.now = 11;
    // A second later the growth has ended, and the rebuild brings the tree up to that time.
    s.rebuild();
    EXPECT_FALSE(s.host.isAnimating());
}

TEST(MinimapChips, HostileTitlesAreCutAndNeverBreakTheRow) {
    ChipScene s;
    const std::string longTitle(5000, 'x');
    s.edit([&](MinimapState& st) {
        MinimapFloat f = chipFloat(1);
        f.title = longTitle;
        MinimapFloat bad = chipFloat(2);
        // These two bytes never occur in UTF-8. The length is given so that exactly two are taken.
        bad.title = std::string("\xff\xfe", 2);
        MinimapFloat empty = chipFloat(3);
        empty.title.clear();
        st.floats = {f, bad, empty};
        st.hiddenApps = {chipApp(9, std::string(3000, 'y'), 123456789)};
    });
    const auto* chip = s.host.findAccessible("minimap-float-1");
    ASSERT_NE(chip, nullptr);
    // The 5000 characters must be cut in the tooltip too, not just where the title is drawn.
    EXPECT_LT(chip->node->helpText.size(), 400u);
    // An empty title is not replaced, so the label starts with the comma.
    EXPECT_EQ(s.host.findAccessible("minimap-float-3")->node->accessibility.label, ", floating window");
    // The group has to stay inside the 900-point panel whatever the titles are.
    EXPECT_LE(s.group(MinimapHeaderPart::floating)->frame.maxX(), 900);
    // The name of 3000 characters may be cut, but the count behind it has to survive whole.
    EXPECT_NE(s.chips(MinimapHeaderPart::hidden).at(0)->node->helpText.find("123456789 hidden windows"), std::string::npos);
}

}  // namespace
}  // namespace kestrune
