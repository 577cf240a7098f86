#include "tests/Kestrune/Switcher/SwitcherModelFixture.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kestrune {
namespace {

using namespace kestrune::testing;

// Editor (501) runs; Viewer (502) quits before the tests look.
constexpr const char* controllerScenario = R"({"format": 1,
  "displays": [{"id": 1, "uuid": "AAAA1111-0000", "frame": [0, 0, 1440, 900], "desktops": [1, 2], "current": 1}],
  "apps": [
    {"pid": 501, "bundle": "com.example.editor", "name": "Editor", "windows": [
      {"id": 11, "element": 1, "title": "notes.md", "frame": [40, 60, 900, 700], "spaces": [1]}]},
    {"pid": 502, "bundle": "com.example.viewer", "name": "Viewer", "windows": [
      {"id": 21, "element": 1, "title": "photo", "frame": [40, 60, 600, 400], "spaces": [1]}]}]})";

TEST(SwitcherController, ItIsMadeWithItsStartingValuesAndTheModelsCallbacks) {
    const auto controller = SwitcherController::make(nullptr);
    const SwitcherController& c = *controller;
    EXPECT_FALSE(c.jumpSequence || c.jumpKeyboard || c.pendingJumpID || c.pendingReleaseAction || c.previousApp ||
                 c.previousWindowID || c.windowPreview || c.mouseDownMonitor || c.floatScope);
    EXPECT_TRUE(c.frozenJumpEntries.empty() && c.frozenJumpTargets.empty() && c.frozenJumpUtilities.empty() &&
                c.jumpDown.empty() && c.panels.empty());
    EXPECT_FALSE(c.visible || c.pendingJumpCancel || c.optionHeld || c.refreshPending || c.canvasOwnsActivation);
    EXPECT_EQ(c.presentationGeneration, 0u);
    EXPECT_FALSE(c.isMinimapShown("AAAA1111-0000"));
    EXPECT_FALSE(c.onInputOwnershipChanged || c.onRestoreFocus || c.onClosed || c.onCommit || c.onReorder);

    const SwitcherModel& m = c.model;
    const std::vector<std::pair<const char*, bool>> installed = {
        {"onJumpContextChanged", bool(m.onJumpContextChanged)}, {"onDragEnded", bool(m.onDragEnded)},
        {"onCommit", bool(m.onCommit)}, {"onCommitDesktop", bool(m.onCommitDesktop)}, {"onCancel", bool(m.onCancel)},
        {"onReorder", bool(m.onReorder)}, {"onRenameDesktop", bool(m.onRenameDesktop)},
        {"onClearDesktopName", bool(m.onClearDesktopName)}, {"onSuggestName", bool(m.onSuggestName)},
        {"onCloseAllWindows", bool(m.onCloseAllWindows)}, {"onToggleFloat", bool(m.onToggleFloat)},
        {"onOverride", bool(m.onOverride)}, {"stripMenu", bool(m.stripMenu)}, {"stripOrder", bool(m.stripOrder)},
        {"stripCentering", bool(m.stripCentering)}, {"ruleState", bool(m.ruleState)},
        {"onEditRules", bool(m.onEditRules)}, {"onCloseWindow", bool(m.onCloseWindow)},
        {"onMinimizeWindow", bool(m.onMinimizeWindow)}, {"canSendToScratchpad", bool(m.canSendToScratchpad)},
        {"onSendToScratchpad", bool(m.onSendToScratchpad)}, {"onSnoozeWindow", bool(m.onSnoozeWindow)},
        {"canGroupSelectedVerticalSplit", bool(m.canGroupSelectedVerticalSplit)},
        {"groupMenuActions", bool(m.groupMenuActions)},
        {"onGroupSelectedVerticalSplit", bool(m.onGroupSelectedVerticalSplit)}, {"onQuitApp", bool(m.onQuitApp)},
        {"onSend", bool(m.onSend)}, {"onSendToDesktopBatch", bool(m.onSendToDesktopBatch)},
        {"sendSplitsGroup", bool(m.sendSplitsGroup)}, {"blockOrder", bool(m.blockOrder)},
        {"windowGroup", bool(m.windowGroup)}, {"onLaneRefused", bool(m.onLaneRefused)},
        {"onStripReorder", bool(m.onStripReorder)}, {"canStripReorder", bool(m.canStripReorder)},
        {"onLaneDrop", bool(m.onLaneDrop)}, {"laneDropAdmission", bool(m.laneDropAdmission)},
        {"onWindowHover", bool(m.onWindowHover)}, {"onHideWindowPreview", bool(m.onHideWindowPreview)},
        {"onCanvasRefused", bool(m.onCanvasRefused)}};
    for (const auto& [name, set] : installed) EXPECT_TRUE(set) << name;
    EXPECT_FALSE(m.onSelectMode || m.onJumpClick || m.onSelectionChanged) << "the show binds these";
}

TEST(SwitcherController, ANewCursorClearsLeftoverLabelsThenTellsQuickJump) {
    const auto controller = SwitcherController::make(nullptr);
    std::vector<std::string> told;
    controller->onJumpLabelsChanged = [&] { told.push_back("labels"); };
    controller->onQuickJumpContextChanged = [&] { told.push_back("context"); };
    controller->model.setJumpLabels({{4, "a"}});
    controller->model.setSelectedID(SwitcherItemID::window(4));
    EXPECT_EQ(told, (std::vector<std::string>{"labels", "context"}));
    EXPECT_TRUE(controller->model.jumpLabels().empty());
    told.clear();
    controller->model.setSelectedID(SwitcherItemID::window(4));
    EXPECT_TRUE(told.empty()) << "the same item is no new context";
}

TEST(SwitcherController, AReorderIsForwardedThenRebuiltKeepingTheQuery) {
    const auto controller = SwitcherController::make(nullptr);
    std::vector<std::string> calls;
    controller->utilityWindows = [&] {
        calls.push_back("capture");
        return std::vector<KestruneUtilityWindow>{};
    };
    controller->model.setQuery("ma");
    const SwitcherReorder reorder{"AAAA1111-0000", 1, 4, std::nullopt, {5, 4}};
    controller->model.onReorder(reorder);
    EXPECT_EQ(calls, (std::vector<std::string>{"capture"})) << "unset: the rebuild alone";
    EXPECT_EQ(controller->model.query(), "ma");
    calls.clear();
    controller->onReorder = [&](const SwitcherReorder& told) {
        EXPECT_EQ(told, reorder);
        calls.push_back("reorder");
    };
    controller->model.onReorder(reorder);
    EXPECT_EQ(calls, (std::vector<std::string>{"reorder", "capture"}));
}

TEST(SwitcherController, TheEndOfADragRefreshesOnALaterTurnOnlyWhenARefreshWaited) {
    SwitcherProcess process;
    std::shared_ptr<SwitcherController> controller;
    int captures = 0;
    process.onLane([&] {
        controller = SwitcherController::make(process.context.get());
        controller->utilityWindows = [&] {
            ++captures;
            return std::vector<KestruneUtilityWindow>{};
        };
        controller->visible = true;
        return true;
    });
    const auto dragAndDrop = [&](bool pendingAfterTheStore) {
        sim::onLane(*process.host, [&] {
            controller->refreshPending = true;
            controller->model.setDraggingWindow(4);
            controller->model.setDraggingWindow(std::nullopt);
            // The block reads the flag as the turn left it.
            controller->refreshPending = pendingAfterTheStore;
            return true;
        }, 0);
    };
    dragAndDrop(false);
    process.world->advance(2);
    EXPECT_EQ(captures, 0) << "nothing waited";

    dragAndDrop(true);
    EXPECT_EQ(captures, 0);
    process.world->advance(0.39);
    EXPECT_EQ(captures, 0);
    process.world->advance(0.02);
    EXPECT_EQ(captures, 1) << "0.4 s after the turn that ended the drag";
    process.world->advance(0.8);
    EXPECT_EQ(captures, 2) << "and 1.2 s after it";
    EXPECT_FALSE(controller->refreshPending);
    process.onLane([&] {
        controller.reset();
        return true;
    });
}

TEST(SwitcherController, AQuickJumpEntryHoldsWhileItsWindowStaysWhereItWas) {
    SwitcherProcess process({}, "", controllerScenario);
    process.onLane([&] { return process.world->quit(502); });
    SwitcherTarget captured;
    captured.window = switcherWindow(11, "Editor", "notes.md", 501);
    captured.window.element = AXElement{501, 1, 0};
    captured.display.uuid = "AAAA1111-0000";
    captured.spaceID = 1;
    struct Row {
        const char* what;
        std::function<void(SwitcherController&, SwitcherTarget& captured, SwitcherTarget& current)> change;
        bool valid;
    };
    const Row rows[] = {
        {"all nine hold", [](auto&, auto&, auto&) {}, true},
        {"hidden", [](SwitcherController& c, auto&, auto&) { c.visible = false; }, false},
        {"the application quit",
         [](auto&, SwitcherTarget& a, SwitcherTarget& b) { a.window.app.pid = b.window.app.pid = 502; }, false},
        {"no current target", [](SwitcherController& c, auto&, auto&) { c.model.byID.clear(); }, false},
        {"another process", [](auto&, auto&, SwitcherTarget& b) { b.window.app.pid = 777; }, false},
        {"another Space", [](auto&, auto&, SwitcherTarget& b) { b.spaceID = 2; }, false},
        {"no Space", [](auto&, auto&, SwitcherTarget& b) { b.spaceID = std::nullopt; }, false},
        {"another display", [](auto&, auto&, SwitcherTarget& b) { b.display.uuid = "BBBB"; }, false},
        {"full screen since", [](auto&, auto&, SwitcherTarget& b) { b.isFullscreen = true; }, false},
        {"no validity callback", [](SwitcherController& c, auto&, auto&) { c.quickJumpTargetIsValid = nullptr; },
         false},
        {"the callback refuses",
         [](SwitcherController& c, auto&, auto&) { c.quickJumpTargetIsValid = [](const SwitcherTarget&) { return false; }; },
         false},
        {"the element went", [](auto&, auto&, SwitcherTarget& b) { b.window.element = std::nullopt; }, false},
        {"another element", [](auto&, auto&, SwitcherTarget& b) { b.window.element = AXElement{501, 2, 0}; }, false},
        {"neither has one",
         [](auto&, SwitcherTarget& a, SwitcherTarget& b) { a.window.element = b.window.element = std::nullopt; }, true},
    };
    for (const Row& row : rows) {
        const bool valid = process.onLane([&] {
            const auto controller = SwitcherController::make(process.context.get());
            controller->visible = true;
            controller->quickJumpTargetIsValid = [](const SwitcherTarget& target) { return target.window.windowID == 11; };
            SwitcherTarget before = captured;
            SwitcherTarget& current = controller->model.byID[11] = captured;
            current.window.title = "renamed";  // not compared
            row.change(*controller, before, current);
            return controller->quickJumpEntryValid(before, "AAAA1111-0000", 1)();
        });
        EXPECT_EQ(valid, row.valid) << row.what;
    }

    const auto [shown, hidden, gone] = process.onLane([&] {
        auto controller = SwitcherController::make(process.context.get());
        const auto active = controller->quickJumpMapActive();
        const auto entry = controller->quickJumpEntryValid(captured, "AAAA1111-0000", 1);
        const auto select = controller->quickJumpEntrySelect(11, "AAAA1111-0000", 1);
        controller->visible = true;
        const bool a = active();
        controller->visible = false;
        const bool b = active();
        controller.reset();
        select();  // harmless once the controller is gone
        return std::tuple(a, b, active() || entry());
    });
    EXPECT_TRUE(shown);
    EXPECT_FALSE(hidden);
    EXPECT_FALSE(gone);
}

}  // namespace
}  // namespace kestrune
