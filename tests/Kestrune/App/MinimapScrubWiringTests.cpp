/*
 * Runs the launched delegate against simulated displays and compares what the minimap's model
 * holds with what the window manager and the names store say. The scrub test drags on the bar at
 * its laid-out place, then reads scroll offset and focus back from the canvas, the published state
 * and the focus query. The Desktop tests take the rename action out of the pill's menu and run it
 * on the main queue with scripted alert answers, and compare two window counts. Objects of the
 * delegate are read on its lane, and simulated time has to be advanced after an input before its
 * effect is read.
 */
#include "tests/Kestrune/App/AppDelegateFixture.hpp"

#include "Kestrune/DesktopNaming/DesktopNamesStore.hpp"
#include "Kestrune/Minimap/DesktopItemMenu.hpp"
#include "Kestrune/Minimap/MinimapController.hpp"
#include "Kestrune/Minimap/MinimapHostingView.hpp"
#include "Kestrune/Minimap/ScrollPanel.hpp"
#include "Kestrune/MinimapView/MinimapView.hpp"

#include <gtest/gtest.h>

// The launched program's minimap on a strip wider than its display: the
// published state reaches the display's panel as its root view, and the
// user's drag along the scrub bar scrolls the manager's strip. Then its
// Desktops: the pill menu's rename dialog and the other Desktop's count.

namespace kestrune {
namespace {

// Four windows of 900 points need at least 3600 points side by side on a display 1600 wide, so the
// strip has somewhere to scroll.
inline constexpr const char* wideStripScenario = R"({ "format": 1, "os": { "major": 27 },
  "displays": [
    { "id": 1, "uuid": "HHHHHHHH-7777", "frame": [0, 0, 1600, 1000], "menuBar": 25, "desktops": [1, 2],
      "current": 1 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 11, "element": 1, "title": "one.md", "frame": [40, 60, 900, 600], "spaces": [1] },
        { "id": 12, "element": 2, "title": "two.md", "frame": [60, 80, 900, 600], "spaces": [1] },
        { "id": 13, "element": 3, "title": "three.md", "frame": [80, 100, 900, 600], "spaces": [1] },
        { "id": 14, "element": 4, "title": "four.md", "frame": [100, 120, 900, 600], "spaces": [1] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

constexpr const char* scrubDisplay = "HHHHHHHH-7777";

class ScrubProgram : public DelegateProgram {
public:
    ScrubProgram() : DelegateProgram({"kestrune"}, "[minimap]\nalways-show = true\n", wideStripScenario) {
        world.scheduler().setRealWaitLimit(0.05);
        create();
        finishLaunching();
        world.advanceUntil([&] { return delegate->windowManager->startup.started; }, 5);
        world.advance(1);
    }
    /// The current canvas's scroll offset and focused window.
    std::pair<double, std::optional<WindowNumber>> strip() {
        // Offset and focus are read in one lane call, so they belong to the same moment. Without a
        // current canvas the result is offset 0 and no window. The test asserts that a window is
        // there before using it.
        return onLaneNow([&] {
            std::pair<double, std::optional<WindowNumber>> out{0, std::nullopt};
            if (const auto current = delegate->windowManager->currentCanvas(scrubDisplay)) {
                out.first = current->first->scrollOffset();
                if (const auto focused = current->first->focusedWindow()) out.second = focused->windowID;
            }
            return out;
        });
    }
};

TEST(MinimapScrubWiring, ADragAlongTheScrubBarScrollsTheManagersStrip) {
    ScrubProgram program;
    // The defaults double as the failure result: if the slot, its panel or its view is missing,
    // `bar` keeps width 0 and the first assertion below stops the test.
    struct Shown {
        Rect panel;
        Rect bar;
        double extent = 0;
        bool content = false;
    };
    const Shown shown = program.onLaneNow([&] {
        Shown out;
        const auto& slots = program.delegate->minimap->slots();
        const auto slot = slots.find(scrubDisplay);
        if (slot == slots.end() || !slot->second->panel || !slot->second->view) return out;
        out.panel = slot->second->panel->frame();
        out.extent = slot->second->model->state().contentExtent;
        if (const PlacedNode* bar = slot->second->view->host().find(MinimapView::scrubBarID)) out.bar = bar->frame;
        // Looks the panel up in the simulated world by its window number, so this tells what
        // arrived on the screen side and not what the controller believes it sent.
        out.content = program.world.panel(slot->second->panel->windowNumber())->content.has_value();
        return out;
    });
    ASSERT_GT(shown.bar.width(), 0) << "the panel shows the root's scrub bar";
    EXPECT_TRUE(shown.content) << "the panel was handed the root's pixels";
    ASSERT_GT(shown.extent, 1600) << "four 900-point windows are wider than the display";

    const auto [before, focusedBefore] = program.strip();
    // Top-left global coordinates of the panel's content, on a display 1000 high.
    const Point topLeft{shown.panel.origin.x, 1000 - shown.panel.origin.y - shown.panel.size.height};
    // The press lands 20 points in from the bar's left end and halfway down its height. The bar's
    // frame is relative to the panel's content, hence the added corner.
    const Point onBar{topLeft.x + shown.bar.minX() + 20, topLeft.y + shown.bar.midY()};
    const double along = 120;
    program.world.drag(onBar, Point{onBar.x + along, onBar.y}, 0);
    program.world.advance(1);

    const auto [after, focusedAfter] = program.strip();
    // The bar's points stand for extent ÷ track canvas points; the strip
    // clamps at its end.
    EXPECT_GT(after, before + 1) << "the strip scrolled toward its end";
    // This is an upper bound because the strip may stop at its end before the drag is used up.
    // With an extent of 3640 and a bar 1200 wide, 120 points of drag could scroll at most 120 *
    // 3640 / 1200 = 364. The tiny addend absorbs rounding.
    EXPECT_LE(after, before + along * shown.extent / shown.bar.width() + 1e-6);
    ASSERT_TRUE(focusedAfter);
    // Focus follows the strip's window nearest the middle of the display.
    const auto nearest = program.onLaneNow([&] {
        std::optional<WindowNumber> out;
        const auto current = program.delegate->windowManager->currentCanvas(scrubDisplay);
        if (!current) return out;
        // The scroll offset is the canvas position at the display's left edge, and 800 is half the
        // display's 1600 points. At offset 300 the middle is at canvas position 1100.
        const double middle = current->first->scrollOffset() + 800;
        double best = 1e18;
        for (const auto& window : current->first->tiledWindows()) {
            // Measured from the window's centre. A window at canvasX 920 with width 900 has its
            // centre at 1370, which is 270 away from a middle of 1100.
            const double distance = std::abs(window->canvasX + window->clampedRequestedWidth() / 2 - middle);
            // The strict comparison keeps the earlier window when two are equally near.
            if (distance < best) {
                best = distance;
                out = window->windowID;
            }
        }
        return out;
    });
    EXPECT_EQ(focusedAfter, nearest);
    EXPECT_NE(focusedAfter, focusedBefore) << "the drag moved focus along the strip";
    // The panel highlights the window the scrub focused, as the focus query names it.
    const auto highlighted = program.onLaneNow([&] {
        // The state names the focus twice, in `focusedID` and as a flag on the items. Collecting
        // the flagged tiles also catches a highlight left on the window that had the focus before.
        const MinimapState& state = program.delegate->minimap->slots().at(scrubDisplay)->model->state();
        std::vector<WindowNumber> focusedTiles;
        for (const MinimapItem& item : state.items)
            if (item.isFocused) focusedTiles.push_back(item.id);
        return std::pair{state.focusedID, focusedTiles};
    });
    EXPECT_EQ(highlighted.first, focusedAfter);
    EXPECT_EQ(highlighted.second, std::vector<WindowNumber>{*focusedAfter});
    const auto reply = program.onLaneNow([&] { return program.delegate->windowManager->focusedWindowReply(); });
    ASSERT_TRUE(reply.window);
    EXPECT_EQ(reply.window->windowID, *focusedAfter);
    // The release has to end the drag in the model too, not only stop the scrolling.
    EXPECT_FALSE(program.onLaneNow([&] { return program.delegate->minimap->slots().at(scrubDisplay)->model->grabDragging; }));
}

// Desktop 2 is not the current one and holds a single window, 21, which is the count the last test
// expects.
inline constexpr const char* pillDesktopsScenario = R"({ "format": 1, "os": { "major": 27 },
  "displays": [
    { "id": 1, "uuid": "DDDDDDDD-1290", "frame": [0, 0, 1600, 1000], "menuBar": 25, "desktops": [1, 2],
      "current": 1 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 11, "element": 1, "title": "one.md", "frame": [40, 60, 700, 600], "spaces": [1] },
        { "id": 12, "element": 2, "title": "two.md", "frame": [60, 80, 700, 600], "spaces": [1] },
        { "id": 21, "element": 3, "title": "three.md", "frame": [80, 100, 700, 600], "spaces": [2] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

constexpr const char* pillDesktopsDisplay = "DDDDDDDD-1290";

class PillDesktopsProgram : public DelegateProgram {
public:
    explicit PillDesktopsProgram(const std::string& config, bool scratchpad = false)
        : DelegateProgram({"kestrune"}, config, pillDesktopsScenario) {
        world.scheduler().setRealWaitLimit(0.05);
        if (scratchpad) {
            // The stored defaults are read, extended and written back as one set, so the values
            // already there go along. This happens before create(), so the switch is in place when
            // the delegate is made and launched.
            DefaultsDomainValues values = world.programDefaults("org.kestrune.Kestrune");
            values["labsScratchpadEnabled"] = PlistValue(true);
            world.setProgramDefaults("org.kestrune.Kestrune", values);
        }
        create();
        finishLaunching();
        world.advanceUntil([&] { return delegate->windowManager->startup.started; }, 5);
        world.advance(1);
    }
    template <class F>
    auto onSlot(F fn) {
        return onLaneNow([&] { return fn(*delegate->minimap->slots().at(pillDesktopsDisplay)); });
    }
    /// The ids of the tiles the display's panel shows.
    std::vector<WindowNumber> shownTiles() {
        // Reads the published state in its own item order. It does not look at the laid-out view,
        // so a tile scrolled out of sight would be listed too.
        return onSlot([](MinimapController::Slot& slot) {
            std::vector<WindowNumber> ids;
            for (const MinimapItem& item : slot.model->state().items) ids.push_back(item.id);
            return ids;
        });
    }
    std::vector<sim::JournalEntry> alerts() const {
        std::vector<sim::JournalEntry> out;
        // Keeps only this program's alert calls, in journal order, so the nth entry belongs to the
        // nth rename of a test.
        for (const auto& entry : world.journal().entries(host->pid()))
            if (entry.method == "panel.runAlert") out.push_back(entry);
        return out;
    }
};

// "Rename…" runs the dialog with the stored name in its field; the
// text confirmed with "Rename" reaches the names store, trimmed there, and
// "Cancel" changes nothing.
TEST(MinimapDesktopWiring, ThePillMenusRenameAsksInAnAlertWithATextField) {
    PillDesktopsProgram program("[minimap]\nalways-show = true\n");
    // The item chosen from the open menu: its dialog runs modally on the main queue.
    const auto rename = [&] {
        // The lane is used only to pick the action, which is returned as a copy and so outlives
        // the menu built here. It stays empty if Desktop 2 or the menu item is not found.
        const auto action = program.onSlot([](MinimapController::Slot& slot) {
            std::function<void()> chosen;
            const auto& desktops = slot.model->state().desktops;
            // Searched by space id, not by position, so the order of the pills does not matter.
            const auto second = std::find_if(desktops.begin(), desktops.end(),
                                             [](const MinimapDesktop& d) { return d.spaceID == 2; });
            if (second == desktops.end()) return chosen;
            const ViewMenu menu = DesktopItemMenu::build(*second, *slot.model);
            // Matched by the full title, including the single ellipsis character. Three dots would
            // not match.
            for (const auto& item : menu.items)
                if (item.title == "Rename…") chosen = item.action;
            return chosen;
        });
        // Calling an empty function would throw, so it is checked first. A failure here returns
        // from this lambda only, and the test carries on after rename().
        ASSERT_TRUE(action);
        // Posted to the queue and not called here, so the dialog opens while the world's clock is
        // advanced. The second that follows has to cover the answer and the storing of the name.
        program.host->mainQueue().async(action);
        program.world.advance(1);
    };
    const auto stored = [&] {
        return program.onLaneNow([&] { return program.delegate->desktopNames->displayName(2); });
    };

    // The answer is scripted before the dialog opens, as nothing could supply it once the alert is
    // waiting. 0 picks the first button, "Rename", and the spaces around "Work" have to be gone
    // when the name is read back.
    program.world.scriptAlertAnswer(0, "  Work ");
    rename();
    EXPECT_EQ(stored(), std::optional<std::string>("Work"));
    // Here the button is chosen by its title, and "Mail" stands in the field when the dialog is
    // cancelled. That text must not reach the store.
    program.world.scriptAlertAnswer({std::string("Cancel"), "Mail"});
    rename();
    EXPECT_EQ(stored(), std::optional<std::string>("Work")) << "a cancelled dialog keeps the name";
    program.world.scriptAlertAnswer(0, "");
    rename();
    EXPECT_EQ(stored(), std::nullopt) << "an empty name clears it";

    const auto shown = program.alerts();
    // The cancelled dialog counts as well, so three renames make three alerts. It is an assertion
    // because the entries are indexed below.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].arguments,
              (std::vector<sim::JournalValue>{"\"Rename Desktop 2\"", "\"Leave blank to clear the custom name.\"",
                                         "[\"Rename\", \"Cancel\"]", "field=\"\""}));
    // The first rename stored "Work", so the second dialog has to open with it. The field is the
    // last argument in the journal entry.
    EXPECT_EQ(shown[1].arguments.back(), sim::JournalValue("field=\"Work\"")) << "the stored name, to edit";
    // The alert comes to the front: the program is activated first.
    bool activated = false;
    for (const auto& entry : program.world.journal().entries(program.host->pid()))
        if (entry.method == "workspace.activate") activated = true;
    EXPECT_TRUE(activated);
}

// Another Desktop's pill counts what `kestrune space list` counts for it,
// also after its windows moved into their hosts.
TEST(MinimapDesktopWiring, AnotherDesktopsPillCountsItsWindowsAsTheSpaceQueryDoes) {
    PillDesktopsProgram program("[minimap]\nalways-show = true\n");
    program.world.advance(3);
    // Both counts are taken in one lane call, so they describe the same moment.
    const auto counts = program.onLaneNow([&] {
        // Starts at -1, which no real count can be, so a Desktop 2 absent from either list fails
        // the test and is not taken for an empty one.
        std::pair<std::int64_t, std::int64_t> out{-1, -1};
        for (const SpaceInfo& info : program.delegate->windowManager->spaceInfos())
            if (info.spaceID == 2) out.first = info.windowCount;
        for (const MinimapDesktop& desktop :
             program.delegate->minimap->slots().at(pillDesktopsDisplay)->model->state().desktops)
            if (desktop.spaceID == 2) out.second = desktop.windowCount;
        return out;
    });
    // Window 21 is the only one on Desktop 2. Fixing the number first matters, as the comparison
    // below would also pass if both counts were wrong in the same way.
    EXPECT_EQ(counts.first, 1);
    EXPECT_EQ(counts.second, counts.first);
}

}  // namespace
}  // namespace kestrune
