/*
 * Launches the whole program on a simulated world, clicks through the Rules pane and checks what
 * becomes of real windows there. A click edits the rule store, the window manager picks the change
 * up after a delay, and the result is read from the managed window or its frame. The clock
 * therefore has to be advanced after each step, or the next one would look at a pane or a layout
 * that has not caught up.
 */
#include "tests/Kestrune/App/AppDelegateFixture.hpp"

#include "Kestrune/Preferences/PreferencesRootView.hpp"
#include "Kestrune/RulesEditorView/AppSelector.hpp"
#include "Kestrune/RulesEditorView/RulesEditorView.hpp"
#include "Kestrune/Views/ViewProbe.hpp"
#include "Kestrune/Views/ViewWindowHost.hpp"

#include <gtest/gtest.h>

// The Rules pane in a launched program: a rule made in the pane reaches the
// window manager through the store, so a window opened after it floats, and
// a width set in the pane and applied re-tiles the open window to it.

namespace kestrune {
namespace {

// Notes runs without a window, so its first one can be opened after the rule exists. The editor's
// window is the one that the rule must leave alone.
constexpr const char* rulesEndToEndScenario = R"({ "format": 1, "os": { "major": 15, "minor": 3 },
  "displays": [
    { "id": 1, "uuid": "RRRRRRRR-1111", "frame": [0, 0, 1440, 900], "menuBar": 25, "desktops": [1], "current": 1 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [ { "id": 101, "element": 1, "title": "one.md", "frame": [40, 60, 700, 600] } ] },
    { "pid": 502, "bundle": "com.apple.Terminal", "name": "Terminal",
      "windows": [ { "id": 201, "element": 1, "title": "zsh", "frame": [80, 80, 600, 500] } ] },
    { "pid": 503, "bundle": "com.example.Notes", "name": "Notes", "windows": [] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

struct RulesProgram : DelegateProgram {
    // Starts from an empty rule list, so the first rule added in the pane is at place 0.
    RulesProgram() : DelegateProgram({"kestrune"}, "rules = []\n", rulesEndToEndScenario) {
        create();
        finishLaunching();
        world.advance(1);
        onLaneNow([&] {
            delegate->preferences().show(PreferencesWindowController::Tab::rules, std::nullopt);
            return true;
        });
        // Gives the pane time to appear before a test looks for its controls.
        world.advance(0.05);
    }
    RulesEditorView& pane() { return delegate->preferences().rootView().rulesPane(); }
    // Made anew for each use, so it looks at the views as they are now and not as they were before
    // the last click.
    ViewProbe probe() {
        ViewWindowHost& window = delegate->preferences().hosting();
        return ViewProbe(window.view(), &window.focusChain());
    }
    // The result tells whether the click was carried out; the short wait lets its effects reach
    // the pane before the next step.
    bool click(const std::string& id) {
        const bool done = onLaneNow([&] { return probe().click(id); });
        world.advance(0.05);
        return done;
    }
    // Cells are named after the rule's id and not its row, so the id is looked up at the time of
    // the call. There must be a rule at that place, as at() throws otherwise.
    std::string cell(std::size_t place, const char* name) {
        return onLaneNow([&] { return RulesEditorView::cellID(delegate->rules->rules().at(place).id, name); });
    }
    /// Chooses an item of a pull-down's menu as it opens now.
    bool choose(const std::string& id, const std::string& title) {
        // Fails without a crash when the control is not there or has no menu. The menu is built by
        // the call, so it lists the applications running at that moment.
        const bool done = onLaneNow([&] {
            const PlacedNode* placed = probe().byID(id);
            return placed && placed->node->popUpMenu && placed->node->popUpMenu().choosePath({title});
        });
        world.advance(0.05);
        return done;
    }
    std::shared_ptr<ManagedWindow> managed(WindowNumber id) {
        return onLaneNow([&]() -> std::shared_ptr<ManagedWindow> {
            for (const auto& w : delegate->windowManager->allManagedWindows())
                if (w->windowID == id) return w;
            return nullptr;
        });
    }
};

TEST(RulesPaneEndToEnd, AFloatRuleMadeInThePaneFloatsAWindowOpenedAfterIt) {
    RulesProgram program;
    EXPECT_TRUE(program.click(RulesEditorView::addID));
    EXPECT_TRUE(program.choose(program.cell(0, "app") + ".menu", "Notes"));
    EXPECT_EQ(program.onLaneNow([&] { return program.delegate->rules->rules().at(0).bundleID; }), "com.example.Notes");
    EXPECT_TRUE(program.click(program.cell(0, "float")));
    // Lets the new rule reach the window manager before the window opens; the test is about a
    // window that meets the rule on arrival.
    program.world.advance(0.3);

    sim::WindowState window;
    window.title = "Groceries";
    window.frame = Rect{200, 200, 500, 400};
    // The window opens tiled or floating by the manager's decision alone, as nothing in its state
    // asks for floating.
    const auto opened = program.world.openWindow(503, window);
    ASSERT_TRUE(opened);
    program.world.advance(1);
    const auto notes = program.managed(*opened);
    ASSERT_TRUE(notes) << program.world.describe();
    EXPECT_TRUE(program.onLaneNow([&] { return notes->isFloating(); })) << program.world.describe();
    const auto editor = program.managed(101);
    ASSERT_TRUE(editor);
    EXPECT_FALSE(program.onLaneNow([&] { return editor->isFloating(); })) << "the rule is the Notes app's alone";
}

TEST(RulesPaneEndToEnd, AWidthAppliedToOpenWindowsResizesTheTerminalColumn) {
    RulesProgram program;
    EXPECT_TRUE(program.click(RulesEditorView::addID));
    program.onLaneNow([&] {
        // Enters the identifier through the rule's binding, as typing in the field would, in place
        // of choosing from the menu.
        AppSelector::type(program.pane().ruleBinding(program.delegate->rules->rules().at(0).id), "com.apple.Terminal");
        return true;
    });
    program.world.advance(0.05);
    // Checking the width box gives the rule a fraction of one half, which is where the expected
    // width comes from.
    EXPECT_TRUE(program.click(program.cell(0, "width") + ".box"));
    program.world.advance(0.3);
    // The wait before this click lets the rule arrive first; applying is the step that brings the
    // width to windows already open.
    EXPECT_TRUE(program.click(RulesEditorView::applyID));
    program.world.advance(1);
    const double width = program.world.window(201).window->frame.width();
    const double visible = program.onLaneNow([&] {
        return displayInfoForUUID(program.context->displayModel(), "RRRRRRRR-1111")->nativeVisibleFrame.width();
    });
    // If the full 1440 is usable, half is 720 and anything from 708 to 732 passes, which leaves
    // room for gaps. The window's opening width of 600 would fail.
    EXPECT_NEAR(width, visible / 2, 12) << program.world.describe();
}

}  // namespace
}  // namespace kestrune
