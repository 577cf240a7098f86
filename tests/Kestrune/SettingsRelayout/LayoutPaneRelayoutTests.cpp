/*
 * Operates the Layout tab through its accessibility actions and checks that the choice reaches the
 * stored configuration and the window frames or strip order. LayoutPaneOnManager joins a settings
 * pane to a running manager: the pane's callback calls relayoutAllCanvases, and perform then runs
 * the simulated world until it settles. Results must therefore be read after perform or another
 * run to idleness, not in between.
 */
#include "tests/Kestrune/SettingsRelayout/SettingsRelayoutFixture.hpp"

#include "Kestrune/Preferences/GeneralSettingsView.hpp"
#include "Kestrune/Preferences/PreferencesModel.hpp"
#include "Kestrune/Views/ViewHost.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The Layout tab over a started manager whose settings-changed callback
// re-lays out every canvas, as the application's does: a choice in the pane
// reaches the windows.

namespace kestrune {
namespace {

struct LayoutPaneOnManager : RelayoutProgram {
    // Declared before the pane that is built on it, so it is destroyed after the pane.
    PreferencesModel model;
    std::unique_ptr<GeneralSettingsView> pane;
    std::unique_ptr<ViewHost> view;

    explicit LayoutPaneOnManager(const std::string& config = "") : RelayoutProgram(config) {
        run([&](WindowManager& wm) {
            // The callback keeps a reference to the manager, so the pane must not outlive it.
            pane = std::make_unique<GeneralSettingsView>([&wm] { wm.relayoutAllCanvases(); }, PreferenceHooks{}, model,
                                                         context.get());
            model.setTab(PreferencesWindowController::Tab::layout);
            view = std::make_unique<ViewHost>(context->textSystem(), [] { return 0.0; });
            view->setRoot([this] { return pane->node(ViewEnvironment{}); }, GeneralSettingsView::defaultPaneWidth);
            return true;
        });
    }
    // The view's root callback reads the pane, so the view has to go first. Resetting both inside
    // run tears them down while the manager still exists, rather than later with the members.
    ~LayoutPaneOnManager() {
        run([&](WindowManager&) {
            view.reset();
            pane.reset();
            return true;
        });
    }
    // The action has to be accepted by the view; a wrong id or action fails here and not in a
    // later comparison.
    void perform(const std::string& id, const std::string& action) {
        EXPECT_TRUE(run([&](WindowManager&) { return view->performAccessibilityAction(id, action); })) << id;
        world.runUntilIdle();
    }
    Rect frame(WindowNumber window) { return world.window(window).window->frame; }
    std::vector<WindowNumber> stripOrder() {
        // canvasOn makes its own call to run, so the canvas is fetched before this one starts.
        const std::shared_ptr<Canvas> canvas = canvasOn(relayoutDisplayA);
        return run([&](WindowManager&) {
            std::vector<WindowNumber> order;
            for (const auto& window : canvas->tiledWindows()) order.push_back(window->windowID);
            return order;
        });
    }
    std::optional<WindowNumber> stripFocus() {
        const std::shared_ptr<Canvas> canvas = canvasOn(relayoutDisplayA);
        return run([&](WindowManager&) -> std::optional<WindowNumber> {
            const auto focused = canvas->focusedWindow();
            return focused ? std::optional(focused->windowID) : std::nullopt;
        });
    }
};

TEST(LayoutPaneRelayout, NewWindowsJoinWhereThePlacementPickerSays) {
    const struct {
        const char* name;
        const char* action;
        std::vector<WindowNumber> expected;  // 0: the new window
    } cases[] = {
        {"at end of strip", "select:1", {11, 12, 0}},
        {"after focused window", "select:0", {11, 0, 12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutPaneOnManager program;
        program.perform("settings.layout.newWindowPlacement", c.action);
        program.world.activate(editorPid);
        // The run to idleness after this lets the manager take up the new main window before the
        // next one opens.
        program.world.setMainWindow(editorPid, 11);
        program.world.runUntilIdle();
        // Guards the rows from agreeing by accident: were 12 focused, "after focused" would also
        // give 11, 12, new.
        ASSERT_EQ(program.stripFocus(), std::optional<WindowNumber>(11));
        sim::WindowState opened;
        opened.title = "draft.md";
        opened.frame = Rect{300, 200, 600, 500};
        opened.element = 3;
        const auto id = program.world.openWindow(editorPid, opened);
        ASSERT_TRUE(id);
        program.world.runUntilIdle();
        std::vector<WindowNumber> expected = c.expected;
        // The new window's id is known only once it is open, so the 0 in the copied row is
        // replaced here.
        for (WindowNumber& window : expected)
            if (window == 0) window = *id;
        EXPECT_EQ(program.stripOrder(), expected);
    }
}

TEST(LayoutPaneRelayout, MaximizeSoloWindowFillsTheVisibleFrame) {
    LayoutPaneOnManager program;
    ASSERT_TRUE(program.world.closeWindow(12));
    program.world.runUntilIdle();
    ASSERT_EQ(program.stripOrder(), std::vector<WindowNumber>{11});
    // The window must start clearly narrower than the display, or a width of 1600 afterwards would
    // prove nothing.
    ASSERT_LT(program.frame(11).width(), 1000.0);
    program.perform("settings.layout.maximizeSolo", "toggle");
    EXPECT_EQ(program.explicitValue("layout.maximize-solo-window"), JSONValue(true));
    // Display A is 1600 wide with no outer gap by default.
    EXPECT_DOUBLE_EQ(program.frame(11).minX(), 0.0);
    EXPECT_DOUBLE_EQ(program.frame(11).width(), 1600.0);
}

TEST(LayoutPaneRelayout, AVerticalDisplayStacksItsStripTopToBottom) {
    LayoutPaneOnManager program;
    // The control's id ends in the display's id, and its second choice, select:1, is the vertical
    // axis.
    program.perform(std::string("settings.layout.display.") + relayoutDisplayA, "select:1");
    EXPECT_EQ(program.explicitValue(std::string("displays.") + relayoutDisplayA + ".axis"), JSONValue("vertical"));
    EXPECT_EQ(program.frame(11).minX(), program.frame(12).minX());
    EXPECT_EQ(program.frame(11).width(), program.frame(12).width());
    // Strictly greater, so the frames must be apart: edges that merely touch would fail.
    EXPECT_GT(program.frame(12).minY(), program.frame(11).maxY()) << "one above the other";
}

}  // namespace
}  // namespace kestrune
