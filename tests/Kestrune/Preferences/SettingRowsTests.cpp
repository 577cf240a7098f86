/*
 * Builds setting rows in a view host and drives them through a probe that clicks, steps, drags and
 * types, then checks the bound variables and the text and frames that result. SettingRowsScene
 * holds the host and calls the test's row builder again on each rebuild, so a test changes a
 * captured variable, rebuilds and looks again. Number fields keep their editing state in a shared
 * object outside the builder, which lets typed text and focus outlast a rebuild. Two tests compare
 * a rendered column with a stored picture, and the first two need no host at all.
 */
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/Preferences/FineTuningRows.hpp"
#include "Kestrune/Preferences/GeneralSettingsView.hpp"
#include "Kestrune/Preferences/PreferencesModel.hpp"
#include "Kestrune/Preferences/SettingRows.hpp"
#include "Kestrune/Views/StepGrid.hpp"
#include "Kestrune/Views/ViewFocusChain.hpp"
#include "Kestrune/Views/ViewForm.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewProbe.hpp"
#include "Kestrune/Views/ViewSurface.hpp"
#include "Kestrune/Views/ViewStepper.hpp"
#include "Kestrune/Views/ViewTextStyle.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

// The row pieces the Settings panes share and the fine-tuning rows, built
// without a pane: each bound to a plain number and a recording apply, read
// through a view host as a user and assistive software would. And the
// decimal grid the steppers and stepped sliders move on.

namespace kestrune {
namespace {

/// A column of rows in a view host 560 wide, rebuilt from `rows` on each update.
struct SettingRowsScene {
    // The order of these members matters: host uses text, focus and probe use host, and probe also
    // points at focus. Members are built from top to bottom and destroyed in reverse, so nothing
    // is used before it exists or after it is gone.
    TextSystem text;
    ViewHost host{text, [] { return 0.0; }};
    ViewFocusChain focus{host};
    ViewProbe probe{host, &focus};
    ViewEnvironment environment;
    std::function<std::vector<ViewNode>(const ViewEnvironment&)> rows;
    static constexpr double width = 560;

    // The root function captures this, so a scene must not be copied or moved once built. rows is
    // filled in the initialiser list, before setRoot receives the function that calls it.
    explicit SettingRowsScene(std::function<std::vector<ViewNode>(const ViewEnvironment&)> build) : rows(std::move(build)) {
        host.setRoot(
            [this] {
                ViewNode column;
                column.kind = ViewNode::Kind::vstack;
                column.id = "rows";
                column.alignment = ViewNode::Alignment::topLeading;
                column.fillsWidth = true;
                column.spacing = 12;
                // Sixteen on each side leaves 560 - 32 = 528 for a row, the width the picture test
                // at the end hands to its rows.
                column.padding = EdgeInsets{16, 16, 16, 16};
                column.children = rows(environment);
                return column;
            },
            width);
        // Comes after setRoot, so the focus chain has a tree to follow.
        focus.follow();
    }
    // The id must be in the tree as last built, since the result of the lookup is dereferenced
    // without a test. The frame is the one from the latest build, so rebuild after changing a
    // captured variable.
    Rect frame(const std::string& id) const { return probe.byID(id)->frame; }
};

// The two numbers are the fewest and the most decimals shown, so this format prints whole numbers.
// The number fields below use 0 and 2, which prints 1.5 as "1.5" and 2.346 as "2.35".
NumberFormat englishWhole() { return NumberFormat{"en_US", 0, 0}; }

TEST(StepGrid, WalksHitExactDecimalsAndAStepPastABoundIsIgnored) {
    // The hover delay, 0…2 by 0.1: every value is the double of its decimal.
    const auto hover = StepGrid::of(0, 2, 0.1);
    // An ASSERT rather than an EXPECT, because the grid is dereferenced right below and an empty
    // one must end the test.
    ASSERT_TRUE(hover);
    double v = 0;
    // Each result feeds the next step, so rounding errors would pile up: adding 0.1 three times in
    // plain doubles gives 0.30000000000000004, not 0.3. The exact comparison with k / 10.0 passes
    // only if every step lands on the double nearest its decimal.
    for (int k = 1; k <= 20; ++k) {
        v = hover->stepped(v, +1);
        EXPECT_EQ(v, k / 10.0) << k;
    }
    EXPECT_EQ(hover->stepped(2, +1), 2) << "past the top";
    EXPECT_EQ(hover->stepped(0, -1), 0) << "past the bottom";
    // The warp delay from 0.35: thirty-three increments reach exactly 2.
    ViewStepper warp{"warp", {}, 0, 2, 0.05};
    v = 0.35;
    // 0.35 plus 32 steps of 0.05 is 1.95, the 33rd step gives 2, and a 34th is ignored.
    for (int k = 0; k < 32; ++k) v = warp.stepped(v, +1);
    EXPECT_EQ(v, 1.95);
    v = warp.stepped(v, +1);
    EXPECT_EQ(v, 2.0);
    EXPECT_EQ(warp.stepped(v, +1), 2.0);
    // Off the grid, the first step goes to the grid value that way.
    EXPECT_EQ(warp.stepped(0.37, +1), 0.40);
    // 0.37 lies between the grid values 0.35 and 0.40. A step goes to the neighbour in its
    // direction and does not add a full 0.05, which would give 0.42 or 0.32.
    EXPECT_EQ(warp.stepped(0.37, -1), 0.35);
    // Not a number is kept as it is shown; a slider rounds to the nearest step, then clamps.
    EXPECT_TRUE(std::isnan(warp.stepped(std::numeric_limits<double>::quiet_NaN(), +1)));
    // A half rounds up: 7.5 becomes 8.
    EXPECT_EQ(StepGrid::of(4, 200, 1)->snapped(7.5), 8);
    // In hundredths this is 33.50000001, just over the half, so it goes to 34.
    EXPECT_EQ(StepGrid::of(0, 1, 0.01)->snapped(0.3350000001), 0.34);
    // Rounding leaves 7 as it is, and the upper bound then brings it down to 1.
    EXPECT_EQ(StepGrid::of(0, 1, 0.01)->snapped(7), 1);
    EXPECT_FALSE(StepGrid::of(0, 1, 0)) << "no grid without a step";
}

TEST(SettingRows, TheDisplayRowsNumberDisplaysFromLeftToRight) {
    // Sets only the id and the frame, so the expected order and titles follow from these two
    // alone.
    const auto display = [](const char* uuid, Rect frame) {
        DisplayInfo info;
        info.uuid = uuid;
        info.frameFull = frame;
        return info;
    };
    using Row = GeneralSettingsView::DisplayRow;
    // Being a std::string, this makes each + in the table join strings; two literals could not be
    // added.
    const std::string dash = " \xE2\x80\x94 ";
    // Rows are ordered by left edge, then numbered from 1. P is listed second, but its edge at
    // -1080 is left of M's 0, so it becomes Display 1; with 1080 by 1920 it is taller than wide,
    // hence Portrait. A square counts as Landscape. B and A share the edge 0 and stay in the order
    // given, not in the order of their ids.
    const struct {
        const char* what;
        std::vector<DisplayInfo> displays;
        std::vector<Row> rows;
    } cases[] = {
        {"one", {display("A", {0, 0, 1440, 900})}, {{"A", "Display 1" + dash + "Landscape"}}},
        {"a portrait display left of the main one",
         {display("M", {0, 0, 1440, 900}), display("P", {-1080, 0, 1080, 1920})},
         {{"P", "Display 1" + dash + "Portrait"}, {"M", "Display 2" + dash + "Landscape"}}},
        {"square", {display("S", {0, 0, 1000, 1000})}, {{"S", "Display 1" + dash + "Landscape"}}},
        {"one left edge: the platform's order",
         {display("B", {0, 0, 800, 600}), display("A", {0, 600, 800, 600})},
         {{"B", "Display 1" + dash + "Landscape"}, {"A", "Display 2" + dash + "Landscape"}}},
        {"none", {}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(GeneralSettingsView::displayRows(c.displays), c.rows) << c.what;
}

TEST(SettingRows, ALongHelpWrapsAndPushesTheNextRowDownAndTheSwitchNamesItself) {
    const std::string longHelp =
        "When a Desktop holds one window, it fills the screen. Other windows join it as they open. Turn it off to "
        "keep the gaps around a lone window.";
    bool on = false;
    SettingRowsScene scene([&](const ViewEnvironment& environment) {
        std::vector<ViewNode> rows;
        // A row's parts take their ids from the row's own: "short" yields "short.title" and
        // "short.help". The short row gives the height of one line to measure the long one
        // against.
        rows.push_back(SettingRows::rowLabel("short", "Short", "One line.", 300, environment));
        rows.push_back(SettingRows::rowLabel("long", "Long", longHelp, 300, environment));
        rows.push_back(SettingRows::settingSwitch("switch", "Maximize solo window", longHelp, ViewBinding<bool>::of(on),
                                                  300, environment));
        return rows;
    });
    const Rect shortHelp = scene.frame("short.help"), wrapped = scene.frame("long.help");
    // More than twice a single line means at least three lines, so the text really wrapped at the
    // width of 300.
    EXPECT_GT(wrapped.height(), 2 * shortHelp.height()) << "several lines";
    EXPECT_LE(wrapped.width(), 300);
    EXPECT_EQ(scene.probe.text("long.help"), longHelp) << "never truncated";
    EXPECT_GE(scene.frame("switch").minY(), wrapped.maxY()) << "the next row is pushed down";
    EXPECT_EQ(scene.frame("long.help").minY() - scene.frame("long.title").maxY(), SettingRows::labelSpacing);
    const auto* toggle = scene.probe.byID("switch");
    // The switch itself carries the title and the help text, so assistive software reading only
    // the control still gets both.
    EXPECT_EQ(toggle->node->accessibility.label, "Maximize solo window");
    EXPECT_EQ(toggle->node->accessibility.hint, longHelp);
    const TextRun& help = scene.probe.byID("long.help")->node->text->runs.front();
    EXPECT_EQ(help.size, 11);
    // The binding refers to the local variable, so a click on the control changes on directly.
    EXPECT_TRUE(scene.probe.click("switch"));
    EXPECT_TRUE(on);
}

TEST(SettingRows, TheScopePickerOffersThisDisplayThenAllDisplays) {
    // Starts on all displays, so that choosing the other option below is a real change.
    MinimapScope scope = MinimapScope::all;
    SettingRowsScene scene([&](const ViewEnvironment& environment) {
        return std::vector<ViewNode>{SettingRows::scopePickerRow("scope", "Minimize affects",
                                                                 ViewBinding<MinimapScope>::of(scope),
                                                                 "Which displays the command acts on.", 400, environment)};
    });
    EXPECT_TRUE(scene.probe.byText("This display"));
    // The options sit side by side, so the smaller left edge is the one offered first.
    EXPECT_LT(scene.frame(scene.probe.byText("This display")->node->id).minX(),
              scene.frame(scene.probe.byText("All displays")->node->id).minX());
    // Options are picked by the enum's number, hence the cast.
    EXPECT_TRUE(scene.probe.select("scope.picker", static_cast<std::int64_t>(MinimapScope::perMonitor)));
    EXPECT_EQ(scope, MinimapScope::perMonitor);
    EXPECT_GT(scene.frame("scope.help").minY(), scene.frame("scope.row").maxY()) << "the help beneath";
    EXPECT_EQ(scene.probe.byID("scope.help")->node->text->runs.front().size, 11);
}

TEST(SettingRows, TheBooleanForwarderCallsOncePerChangeNeverForTheValueHeld) {
    bool value = true;
    std::vector<bool> calls;
    // The wrapper compares each write with the value held at that moment. Starting from true:
    // writing true is silent, false calls, a second false is silent, and true calls again, which
    // gives {false, true}.
    const auto forwarded =
        SettingRows::forwardingChanges(ViewBinding<bool>::of(value), [&](bool on) { calls.push_back(on); });
    forwarded.write(true);
    EXPECT_TRUE(calls.empty()) << "the initial value";
    forwarded.write(false);
    forwarded.write(false);
    forwarded.write(true);
    EXPECT_EQ(calls, (std::vector<bool>{false, true}));
    // The last write reached the wrapped variable too; forwarding does not replace storing.
    EXPECT_TRUE(value);
}

TEST(FineTuningRows, TheGapStepperShowsWholePointsAndWritesOnlyAwayFromTheStoredValue) {
    double gap = 7.9;
    double stored = 7.9;
    std::vector<std::string> calls;
    // The builder reads gap and stored each time it runs, so a new stored value reaches the row
    // only through a rebuild.
    SettingRowsScene scene([&](const ViewEnvironment& environment) {
        return std::vector<ViewNode>{FineTuningRows::gapStepper(
            "gap", "Inner gap", ViewBinding<double>::of(gap),
            [&](double v) { calls.push_back("apply " + std::to_string(static_cast<int>(v))); }, stored,
            [&] { calls.push_back("changed"); }, englishWhole(), environment)};
    });
    EXPECT_EQ(scene.probe.text("gap.value"), "7 pt") << "truncated";
    EXPECT_TRUE(scene.probe.step("gap.stepper", +1));
    // 7.9 is off the whole-point grid, so the step up goes to 8, not 8.9. As 8 differs from the
    // stored 7.9, both functions run.
    EXPECT_EQ(gap, 8);
    EXPECT_EQ(calls, (std::vector<std::string>{"apply 8", "changed"})) << "apply, then the callback";
    stored = 8;
    scene.host.rebuild();
    calls.clear();
    // A change to the stored value (a reload's) calls neither.
    gap = 9;
    scene.host.rebuild();
    // From 9 the step arrives at 8, which is the stored value: the bound number changes, but there
    // is nothing to apply.
    EXPECT_TRUE(scene.probe.step("gap.stepper", -1));
    EXPECT_EQ(gap, 8);
    EXPECT_TRUE(calls.empty());
    // 200 and 0 are the ends of the range, and each is stepped outward.
    for (const auto& [start, direction] : {std::pair{200.0, +1}, std::pair{0.0, -1}}) {
        gap = start;
        scene.host.rebuild();
        scene.probe.step("gap.stepper", direction);
        EXPECT_EQ(gap, start) << "a step past the bound is ignored";
    }
}

TEST(FineTuningRows, TheSlidersAndTheWarpDelayShowTheirValuesAndTexts) {
    double band = 7.5, delay = 0.35, sensitivity = 0.5;
    SettingRowsScene scene([&](const ViewEnvironment& environment) {
        std::vector<ViewNode> rows;
        rows.push_back(FineTuningRows::triggerBand("band", ViewBinding<double>::of(band), 4, 200, englishWhole(), 500,
                                                   environment));
        // The format passed in has no decimals, yet the row shows "0.35 s" and later "2.00 s": it
        // always keeps two places.
        rows.push_back(FineTuningRows::warpDelay("warp", ViewBinding<double>::of(delay), englishWhole(), 500,
                                                 environment));
        rows.push_back(
            FineTuningRows::navigateSensitivity("nav", ViewBinding<double>::of(sensitivity), 500, environment));
        return rows;
    });
    // The slider's text rounds 7.5 to 8, whereas the gap stepper truncates 7.9 to 7. The two rows
    // must not share one way of making whole numbers.
    EXPECT_EQ(scene.probe.text("band.value"), "8 px") << "rounded";
    EXPECT_EQ(scene.probe.text("warp.value"), "0.35 s");
    EXPECT_EQ(scene.frame("warp.valueFrame").width(), 60);
    EXPECT_EQ(scene.frame("band.valueFrame").width(), 52);
    EXPECT_TRUE(scene.probe.dragSlider("band.slider", {0.0, 0.3333}));
    EXPECT_EQ(band, std::round(band)) << "whole pixels";
    // 33 steps take 0.35 to 2; the other seven press against the bound and must leave it alone.
    for (int i = 0; i < 40; ++i) scene.probe.step("warp.stepper", +1);
    EXPECT_EQ(delay, 2.0);
    EXPECT_EQ(scene.probe.text("warp.value"), "2.00 s");
    EXPECT_TRUE(scene.probe.byText("more"));
    const struct {
        const char* id;
        const char* help;
    } helps[] = {
        {"band.help", "How close to the screen edge the pointer must be to auto-scroll. Smaller = fewer accidental "
                      "edge scrolls."},
        {"warp.help", "Seconds the pointer must stay touching an outer edge before wrapping to the next display."},
        {"nav.help", "How far to swipe to move one window. Right = more sensitive (a shorter swipe moves on)."},
    };
    for (const auto& h : helps) EXPECT_EQ(scene.probe.text(h.id), h.help) << h.id;
    EXPECT_TRUE(scene.probe.dragSlider("nav.slider", {0.5, 0.123}));
    // The drag ends at 0.123 and the value is snapped to the nearest hundredth.
    EXPECT_EQ(sensitivity, 0.12) << "on the hundredths";
}

TEST(FineTuningRows, TheMultiplierFieldCommitsTypedNumbersByItsLocale) {
    PreferencesModel model;
    // Text that is no number, and "inf", leave the stored value alone and the field shows it
    // again. "2.346" is written in full and only its display is rounded. "1.50" equals the stored
    // 1.5, so nothing is written. The comma is the decimal mark for de_DE, and the unknown locale
    // reads a point.
    const struct {
        const char* locale;
        double stored;
        const char* typed;
        double written;
        const char* shown;
    } cases[] = {
        {"en_US", 1.5, "abc", 1.5, "1.5"},
        {"en_US", 1.5, "2.346", 2.346, "2.35"},
        {"en_US", 1.5, "1.50", 1.5, "1.5"},
        {"en_US", 1.5, "inf", 1.5, "1.5"},
        {"de_DE", 1.5, "1,25", 1.25, "1,25"},
        {"xx_NOWHERE", 1.5, "3.5", 3.5, "3.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
        double multiplier = c.stored;
        int writes = 0;
        // Made outside the builder, so the typed text outlasts the rebuilds, and made anew for
        // each case, so no case starts with another's text or focus.
        const auto state = std::make_shared<PreferencesNumberField::State>();
        SettingRowsScene scene([&](const ViewEnvironment& environment) {
            return std::vector<ViewNode>{FineTuningRows::speedMultiplier(
                "speed", {[&] { return multiplier; }, [&](double v) { ++writes, multiplier = v; }}, &model, state,
                NumberFormat{c.locale, 0, 2}, 500, environment)};
        });
        EXPECT_EQ(scene.frame("speed.field").width(), 52);
        EXPECT_TRUE(scene.probe.click("speed.field"));
        for (int i = 0; i < 8; ++i) scene.probe.press(51);  // Delete: the shown text goes
        EXPECT_TRUE(scene.probe.type(c.typed));
        EXPECT_TRUE(scene.probe.pressReturn());
        EXPECT_EQ(multiplier, c.written);
        // A commit that leaves the number equal must not call the setter at all; any other commit
        // calls it exactly once.
        EXPECT_EQ(writes, c.written == c.stored ? 0 : 1);
        EXPECT_EQ(scene.probe.value("speed.field"), c.shown);
        EXPECT_TRUE(scene.probe.focused("speed.field")) << "Return keeps the focus";
    }
}

// Three number fields under one window model: what commits a field's typed
// text, what takes its focus, and an outside change while it is edited.
TEST(PreferencesNumberField, CommitsOnFocusLossTabChangeHidingAndRemoval) {
    // The fields hold a plain pointer to the model and the builder refers to the locals below. All
    // are declared before the scene, so they outlive it.
    PreferencesModel model;
    model.setIsVisible(true);
    double values[3] = {1.5, 2, 0.25};
    int writes = 0;
    // Read by the builder on each run; clearing it and rebuilding takes the last field out of the
    // tree.
    bool third = true;
    std::vector<std::shared_ptr<PreferencesNumberField::State>> states;
    for (int i = 0; i < 3; ++i) states.push_back(std::make_shared<PreferencesNumberField::State>());
    SettingRowsScene scene([&](const ViewEnvironment& environment) {
        std::vector<ViewNode> rows;
        for (int i = 0; i < (third ? 3 : 2); ++i) {
            PreferencesNumberField field;
            field.id = "field" + std::to_string(i);
            // i is captured by value because these functions are called long after the loop has
            // ended. The setter also counts, so a repeated commit would show in writes.
            field.value = {[&values, i] { return values[i]; }, [&values, &writes, i](double v) { ++writes, values[i] = v; }};
            field.format = NumberFormat{"en_US", 0, 2};
            field.model = &model;
            field.state = states[static_cast<std::size_t>(i)];
            field.width = 80;
            rows.push_back(field.node(environment));
        }
        return rows;
    });
    // Focuses the field, clears it and types, but never presses Return, so any commit seen
    // afterwards comes from the event under test. Eight deletions are more than the longest text
    // shown here needs.
    const auto typeInto = [&](const std::string& id, const std::string& text) {
        EXPECT_TRUE(scene.probe.click(id));
        for (int i = 0; i < 8; ++i) scene.probe.press(51);
        EXPECT_TRUE(scene.probe.type(text));
    };

    typeInto("field0", "3");
    EXPECT_EQ(values[0], 1.5) << "typing alone writes nothing";
    EXPECT_TRUE(scene.probe.click("field1"));
    EXPECT_EQ(values[0], 3) << "a click on another control commits";
    EXPECT_TRUE(scene.probe.focused("field1"));

    // While edited, an outside change keeps the typed text and the commit writes it.
    typeInto("field1", "4.5");
    // The commit further down puts 4.5 over this 7: while a field is being edited, the typed text
    // wins over an outside change.
    values[1] = 7;
    scene.host.rebuild();
    EXPECT_EQ(scene.probe.value("field1"), "4.5");
    model.setTab(PreferencesWindowController::Tab::advanced);
    // The model's change is followed by a rebuild before the results are checked. Hiding the
    // window and removing a field below follow the same pattern.
    scene.host.rebuild();
    EXPECT_EQ(values[1], 4.5) << "a change of tab commits";
    EXPECT_FALSE(states[1]->focused) << "and gives up the focus";

    // Not edited, the field follows the value.
    values[1] = 6;
    scene.host.rebuild();
    EXPECT_EQ(scene.probe.value("field1"), "6");

    typeInto("field2", "0.75");
    model.setIsVisible(false);
    scene.host.rebuild();
    EXPECT_EQ(values[2], 0.75) << "going off screen commits";
    EXPECT_FALSE(states[2]->focused);
    // Becoming visible again must not restore the focus, or keys would go to a field the user has
    // not clicked since.
    model.setIsVisible(true);
    scene.host.rebuild();
    EXPECT_FALSE(states[2]->focused) << "coming back gives nothing back";

    typeInto("field2", "9");
    // Taken after typing and before the removal, so the difference counts only the commit made on
    // leaving the tree. Exactly one is expected.
    const int before = writes;
    third = false;
    scene.host.rebuild();
    EXPECT_EQ(values[2], 9) << "leaving the tree commits";
    EXPECT_EQ(writes, before + 1);
}

TEST(PreferencesNumberField, AFormOfThreeFieldsOneBeingTypedIn) {
    PreferencesModel model;
    double values[3] = {1.5, 12.25, 0};
    const auto states = std::vector{std::make_shared<PreferencesNumberField::State>(),
                                    std::make_shared<PreferencesNumberField::State>(),
                                    std::make_shared<PreferencesNumberField::State>()};
    SettingRowsScene scene([&](const ViewEnvironment& environment) {
        std::vector<ViewNode> rows;
        const char* titles[] = {"Speed multiplier", "Trigger band", "Delay"};
        for (int i = 0; i < 3; ++i) {
            PreferencesNumberField field;
            field.id = "field" + std::to_string(i);
            field.value = ViewBinding<double>::of(values[i]);
            field.format = NumberFormat{"en_US", 0, 2};
            field.model = &model;
            // One state per field; a shared one would mix their typed text and focus.
            field.state = states[static_cast<std::size_t>(i)];
            rows.push_back(ViewForm::row("row" + std::to_string(i), titles[i], field.node(environment), environment));
        }
        return rows;
    });
    // The middle field keeps the focus to the end and Return is never pressed, so the picture
    // shows the uncommitted "3,5x" while the bound value stays 12.25.
    EXPECT_TRUE(scene.probe.click("field1"));
    for (int i = 0; i < 8; ++i) scene.probe.press(51);
    EXPECT_TRUE(scene.probe.type("3,5"));
    // A keystroke redraws the field alone.
    (void)scene.host.takeDamage();
    EXPECT_TRUE(scene.probe.type("x"));
    // The damage pending before this keystroke was taken and dropped above, so what is left here
    // was caused by the "x" alone.
    const auto damage = scene.host.takeDamage();
    ASSERT_TRUE(damage);
    ASSERT_EQ(damage->size(), 1u);
    const Rect field = scene.frame("field1");
    // Negative insets enlarge the field by 2 on each side, which leaves a little room for drawing
    // at its edge.
    EXPECT_TRUE(field.insetBy(-2, -2).contains(damage->front())) << "the patch lies inside the field";
    const Rect all = scene.frame("rows");
    // The column's height can be fractional; rounding up keeps the last row from being cut off.
    ViewSurface surface(Size{SettingRowsScene::width, std::ceil(all.height())}, 2);
    scene.host.render(surface);
    expectLikeGolden(surface,
                     std::filesystem::path(testSourceDir()) / "tests/Kestrune/Preferences/golden/number-fields.png");
}

TEST(FineTuningRows, APaneOfRowsLooksAsItDid) {
    double band = 24, delay = 0.35, sensitivity = 0.4, multiplier = 1.5, gap = 8;
    bool on = true;
    MinimapScope scope = MinimapScope::perMonitor;
    PreferencesModel model;
    const auto state = std::make_shared<PreferencesNumberField::State>();
    SettingRowsScene scene([&](const ViewEnvironment& environment) {
        // The column's padding of 16 on both sides taken off, which leaves 528.
        const double width = SettingRowsScene::width - 32;
        std::vector<ViewNode> rows;
        rows.push_back(SettingRows::settingSwitch(
            "switch", "Synced Strips",
            "Choosing a Strip also selects the Strip in the same position on your other displays. Keyboard focus "
            "stays where you are.",
            ViewBinding<bool>::of(on), width, environment));
        rows.push_back(SettingRows::scopePickerRow("scope", "Minimize affects", ViewBinding<MinimapScope>::of(scope),
                                                   "Which displays the command acts on.", width, environment));
        // Nothing is stepped here, so both functions stay empty, and gap doubles as the stored
        // value.
        rows.push_back(FineTuningRows::gapStepper("gap", "Inner gap", ViewBinding<double>::of(gap), {}, gap, {},
                                                  englishWhole(), environment));
        rows.push_back(FineTuningRows::navigateSensitivity("nav", ViewBinding<double>::of(sensitivity), width,
                                                           environment));
        rows.push_back(FineTuningRows::speedMultiplier("speed", ViewBinding<double>::of(multiplier), &model, state,
                                                       NumberFormat{"en_US", 0, 2}, width, environment));
        rows.push_back(FineTuningRows::triggerBand("band", ViewBinding<double>::of(band), 4, 200, englishWhole(), width,
                                                   environment));
        rows.push_back(FineTuningRows::warpDelay("warp", ViewBinding<double>::of(delay), englishWhole(), width,
                                                 environment));
        return rows;
    });
    const Rect all = scene.frame("rows");
    ViewSurface surface(Size{SettingRowsScene::width, std::ceil(all.height())}, 2);
    scene.host.render(surface);
    // Any change to the look of one of these rows, or to the spacing between them, shows up as a
    // difference from this one picture.
    expectLikeGolden(surface, std::filesystem::path(testSourceDir()) / "tests/Kestrune/Preferences/golden/setting-rows.png");
}

}  // namespace
}  // namespace kestrune
