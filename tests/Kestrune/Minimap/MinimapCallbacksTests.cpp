/*
 * Checks the callbacks a controller gives to the model of one display's minimap. A controller gets
 * its slot, and so its model, from update; the tests then set functions in the controller's
 * callbacks and call the model's counterparts, comparing what arrives and what is returned. One
 * table drives the forwarding cases through a shared list of recorded lines. The other tests cover
 * what the model answers when nothing is set or the controller has been destroyed, and the
 * filtering of drag targets by display.
 */
#include "Kestrune/Minimap/MinimapController.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrune::minimap_callbacks_tests {

constexpr const char* display = "DISPLAY-A";

// Cuts the text rather than rounding it: std::to_string writes six decimals and the first four
// characters are kept. So 0.63 gives "0.63", 0.5 gives "0.50", 12.5 gives "12.5", and 400 gives
// "400." with the point left at the end, which is why the onResize row expects that form.
std::string n(double value) { return std::to_string(value).substr(0, 4); }

// Each model callback against the controller callback it must reach: the
// table's callback records its arguments, the model's is called.
TEST(MinimapCallbacks, EveryModelCallbackReachesTheCallbackOfItsNameWithTheDisplayFirstWhereItTakesOne) {
    MinimapController controller;
    // The update creates the slot for this display. It has to come first, because at() on the next
    // line throws for a display that has no slot.
    controller.update(MinimapState{}, display);
    MinimapModel& model = *controller.slots().at(display)->model;
    // A reference, not a copy, so the rows set the controller's own callbacks. They do so after
    // the model was made, so a model that had copied the callbacks during update would still hold
    // the unset ones and record nothing.
    MinimapSlots& slots = controller.callbacks;
    std::vector<std::string> got;
    const auto note = [&](std::string line) { got.push_back(std::move(line)); };
    // A std::string, so that the expected texts can be built with +, as in d + " 2"; two plain
    // character pointers cannot be added.
    const std::string d = display;
    const SpaceKey key{d, 9};
    // Also used for group numbers, desktop indices and strip slots, which are converted to
    // WindowNumber on the way. The rows pass it only small values that are not negative; the
    // offset -1 of onSend goes through std::to_string directly.
    const auto w = [](WindowNumber window) { return std::to_string(window); };

    // wire and act are kept apart so that the table can be built without running anything. The
    // lambdas capture the test's locals by reference, and the functions that wire stores go on
    // using note and w after wire has returned, so those locals must live as long as the rows are
    // run.
    struct Row {
        const char* name;
        std::function<void()> wire;
        // Calls the model. Where the callback returns something, the row also checks the answer
        // here, so a value lost on the way back fails even if the arguments arrived.
        std::function<void()> act;
        // The line the controller's callback must record. It holds the display only where that
        // callback receives one: onMinimizeWindow(3) gives "3", while onFloatToTile(11, 2) gives
        // "DISPLAY-A 11@2". For onLaneRefused the index comes out of the destination: ToLane with
        // slot 3 and window 4 gives "DISPLAY-A 4@3".
        std::string expected;
    } rows[] = {
        {"onSnoozeWindow", [&] { slots.onSnoozeWindow = [&](const MinimapSlots::WindowIDs& ids) { note(w(ids.at(0))); }; },
         [&] { model.onSnoozeWindow(3); }, "3"},
        {"onMinimizeWindow", [&] { slots.onMinimizeWindow = [&](WindowNumber x) { note(w(x)); }; },
         [&] { model.onMinimizeWindow(3); }, "3"},
        {"onReorderBlock", [&] { slots.onReorderBlock = [&](const std::string& a, std::int64_t g) { note(a + " " + w(g)); }; },
         [&] { model.onReorderBlock(2); }, d + " 2"},
        {"onSelectBox",
         [&] { slots.onSelectBox = [&](const std::string& a, WindowNumber x, SelectionIntent) { note(a + " " + w(x)); }; },
         [&] { model.onSelectBox(4, SelectionIntent{}); }, d + " 4"},
        {"onSelectAll", [&] { slots.onSelectAll = [&](const std::string& a) { note(a); }; }, [&] { model.onSelectAll(); }, d},
        {"canGroupSelectedVerticalSplit",
         [&] { slots.canGroupSelectedVerticalSplit = [&](const std::string& a, WindowNumber x) { note(a + " " + w(x)); return true; }; },
         [&] { EXPECT_TRUE(model.canGroupSelectedVerticalSplit(5)); }, d + " 5"},
        {"onSelect", [&] { slots.onSelect = [&](const std::string& a, std::int64_t i) { note(a + " " + w(i)); }; },
         [&] { model.onSelect(1); }, d + " 1"},
        {"onUnhideApp", [&] { slots.onUnhideApp = [&](const std::string& a, Pid p) { note(a + " " + std::to_string(p)); }; },
         [&] { model.onUnhideApp(501); }, d + " 501"},
        {"onFloatToTile",
         [&] { slots.onFloatToTile = [&](const std::string& a, WindowNumber x, std::int64_t i) { note(a + " " + w(x) + "@" + w(i)); }; },
         [&] { model.onFloatToTile(11, 2); }, d + " 11@2"},
        {"onToggleFloat", [&] { slots.onToggleFloat = [&](WindowNumber x) { note(w(x)); }; }, [&] { model.onToggleFloat(6); }, "6"},
        {"ruleState",
         [&] { slots.ruleState = [&](const std::string& app, const std::string& title) { note(app + "/" + title); return WindowRuleState{true}; }; },
         [&] { EXPECT_TRUE(model.ruleState("Mail", "Inbox").appFloat); }, "Mail/Inbox"},
        {"stripHeight",
         [&] { slots.stripHeight = [&](WindowNumber x) { note(w(x)); return std::optional<StripHeightMenuState>(StripHeightMenuState{}); }; },
         [&] { EXPECT_TRUE(model.stripHeight(7)); }, "7"},
        {"canEditLaneHeight",
         [&] { slots.canEditLaneHeight = [&](const SpaceKey& k) { note(k.displayUUID + " " + std::to_string(k.spaceID)); return true; }; },
         [&] { EXPECT_TRUE(model.canEditLaneHeight(key)); }, d + " 9"},
        {"onLaneHeight: the raw fraction, then the start",
         [&] { slots.onLaneHeight = [&](const SpaceKey& k, const LaneID& l, double f, double s) { note(std::to_string(k.spaceID) + " " + l.raw + " " + n(f) + " " + n(s)); }; },
         [&] { model.onLaneHeight(key, LaneID("a"), 0.63, 0.5); }, "9 a 0.63 0.50"},
        {"onLaneFullHeight",
         [&] { slots.onLaneFullHeight = [&](const SpaceKey& k, const LaneID& l) { note(std::to_string(k.spaceID) + " " + l.raw); }; },
         [&] { model.onLaneFullHeight(key, LaneID("a")); }, "9 a"},
        {"onLaneAction",
         [&] { slots.onLaneAction = [&](const SpaceKey& k, const std::string& l, const MinimapLaneAction&) { note(std::to_string(k.spaceID) + " " + l); }; },
         [&] { model.onLaneAction(key, "b", MinimapLaneAction::rename("x")); }, "9 b"},
        {"onEditRules", [&] { slots.onEditRules = [&] { note("rules"); }; }, [&] { model.onEditRules(); }, "rules"},
        {"onSend", [&] { slots.onSend = [&](WindowNumber x, std::int64_t o) { note(w(x) + " " + std::to_string(o)); }; },
         [&] { model.onSend(3, -1); }, "3 -1"},
        {"onSendToDisplayDesktop",
         [&] { slots.onSendToDisplayDesktop = [&](WindowNumber x, SpaceId s, const std::string& a, bool c) { note(w(x) + " " + std::to_string(s) + " " + a + (c ? " current" : "")); }; },
         [&] { model.onSendToDisplayDesktop(3, 77, "OTHER", true); }, "3 77 OTHER current"},
        {"onScrub", [&] { slots.onScrub = [&](const std::string& a, double o) { note(a + " " + n(o)); }; },
         [&] { model.onScrub(12.5); }, d + " 12.5"},
        {"onReorder",
         [&] { slots.onReorder = [&](const std::string& a, std::int64_t f, std::int64_t t) { note(a + " " + w(f) + ">" + w(t)); }; },
         [&] { model.onReorder(0, 2); }, d + " 0>2"},
        {"onFocusWindow", [&] { slots.onFocusWindow = [&](const std::string& a, WindowNumber x) { note(a + " " + w(x)); }; },
         [&] { model.onFocusWindow(8); }, d + " 8"},
        {"onStripReorder",
         [&] { slots.onStripReorder = [&](const StripReorderRequest&, bool dragged) { note(dragged ? "dragged" : "menu"); return true; }; },
         [&] { EXPECT_TRUE(model.onStripReorder(StripReorderRequest{}, true)); }, "dragged"},
        {"onLaneDrop",
         [&] { slots.onLaneDrop = [&](const std::string& a, WindowNumber x, const LaneLayout::Destination& to) { note(a + " " + w(x) + (std::holds_alternative<LaneLayout::NewLaneBelow>(to) ? " below" : "")); }; },
         [&] { model.onLaneDrop(4, LaneLayout::NewLaneBelow{}); }, d + " 4 below"},
        {"onLaneRefused: the strip slot as the index",
         [&] { slots.onLaneRefused = [&](const std::string& a, WindowNumber x, const LaneLayout::Destination&, std::int64_t i) { note(a + " " + w(x) + "@" + w(i)); }; },
         [&] { model.onLaneRefused(4, LaneLayout::ToLane{LaneID("a"), 3}); }, d + " 4@3"},
        {"onResize",
         [&] { slots.onResize = [&](const std::string& a, WindowNumber x, double e, bool far) { note(a + " " + w(x) + " " + n(e) + (far ? " far" : "")); }; },
         [&] { model.onResize(3, 400, true); }, d + " 3 400. far"},
        {"onSelectDesktop", [&] { slots.onSelectDesktop = [&](const std::string& a, std::int64_t i) { note(a + " " + w(i)); }; },
         [&] { model.onSelectDesktop(2); }, d + " 2"},
        {"onCreateDesktop", [&] { slots.onCreateDesktop = [&](const std::string& a) { note(a); }; },
         [&] { model.onCreateDesktop(); }, d},
        {"onCreateDesktopOnDisplay: the display it names", [&] { slots.onCreateDesktop = [&](const std::string& a) { note(a); }; },
         [&] { model.onCreateDesktopOnDisplay("OTHER"); }, "OTHER"},
        {"onToggleScratchpad", [&] { slots.onToggleScratchpad = [&](const std::string& a) { note(a); }; },
         [&] { model.onToggleScratchpad(); }, d},
        {"onSendToScratchpad",
         [&] { slots.onSendToScratchpad = [&](const MinimapSlots::WindowIDs& ids) { note(w(ids.at(0))); }; },
         [&] { model.onSendToScratchpad(5); }, "5"},
        {"scratchpadMembers",
         [&] { slots.scratchpadMembers = [&] { note("members"); return std::vector<WindowMenuItem>(2); }; },
         [&] { EXPECT_EQ(model.scratchpadMembers().size(), 2u); }, "members"},
        {"onJumpToAppIconWindow",
         [&] { slots.onJumpToAppIconWindow = [&](SpaceId s, WindowNumber x) { note(std::to_string(s) + " " + w(x)); }; },
         [&] { model.onJumpToAppIconWindow(9, 3); }, "9 3"},
        {"onRemoveDesktop", [&] { slots.onRemoveDesktop = [&](const std::string& a, SpaceId s) { note(a + " " + std::to_string(s)); }; },
         [&] { model.onRemoveDesktop(9); }, d + " 9"},
        {"onCloseAllWindows",
         [&] { slots.onCloseAllWindows = [&](const std::string& a, SpaceId s) { note(a + " " + std::to_string(s)); }; },
         [&] { model.onCloseAllWindows(9); }, d + " 9"},
        {"onRenameDesktop",
         [&] { slots.onRenameDesktop = [&](SpaceId s, const std::string& name) { note(std::to_string(s) + " [" + name + "]"); }; },
         [&] { model.onRenameDesktop(9, " Work "); }, "9 [ Work ]"},
        {"onSuggestName", [&] { slots.onSuggestName = [&](SpaceId s) { note(std::to_string(s)); }; },
         [&] { model.onSuggestName(9); }, "9"},
        {"askDesktopName",
         [&] { slots.askDesktopName = [&](SpaceId s, const std::optional<std::string>& c) { note(std::to_string(s) + " " + c.value_or("-")); return std::optional<std::string>("New"); }; },
         [&] { EXPECT_EQ(model.askDesktopName(9, "Old"), std::optional<std::string>("New")); }, "9 Old"},
    };
    for (const Row& row : rows) {
        // Earlier rows stay wired, so only the record is reset. A model callback that reaches one
        // of those by mistake still leaves a wrong line, and one that reaches a callback not yet
        // wired leaves none. The second onCreateDesktop row simply replaces the function of the
        // first.
        got.clear();
        row.wire();
        row.act();
        // Comparing with a list of one element checks the count as well as the text: a callback
        // that is not reached, or is reached twice, fails here.
        EXPECT_EQ(got, std::vector<std::string>{row.expected}) << row.name;
    }
}

// Two situations must look the same to the caller of a model: a live controller with no callbacks
// set, and a model that has outlived its controller.
TEST(MinimapCallbacks, WithTheCallbacksAbsentOrTheControllerGoneTheyDoNothingAndAnswerNeutrally) {
    std::shared_ptr<MinimapModel> model;
    {
        MinimapController controller;
        controller.update(MinimapState{}, display);
        // Shares ownership of the model, so it stays alive when the inner block destroys the
        // controller and its slots.
        model = controller.slots().at(display)->model;
        EXPECT_FALSE(model->canGroupSelectedVerticalSplit(1));
        EXPECT_FALSE(model->stripHeight(1));
        EXPECT_FALSE(model->stripMenu(1));
        // With nobody to ask, the answer equals a default-constructed state, so no rule appears to
        // apply to the window.
        EXPECT_EQ(model->ruleState("a", "b"), WindowRuleState{});
        EXPECT_TRUE(model->scratchpadMembers().empty());
        EXPECT_FALSE(model->onStripReorder(StripReorderRequest{}, true));
        // An empty optional, the same answer as when no name is given, so the caller gets no text
        // to rename with.
        EXPECT_FALSE(model->askDesktopName(1, std::nullopt));
        EXPECT_FALSE(model->groupMenuActions());
        EXPECT_TRUE(model->dragTargets().empty()) << "the offered groups of an empty list";
        // Nothing is returned here, so coming back at all is the check: an exception, such as the
        // one std::function throws when it is called empty, would fail the test.
        model->onFocusWindow(1);
        model->onLaneDrop(1, LaneLayout::NewLaneBelow{});
        // Set to answer true just before the controller goes. The false expected after the block
        // can then come only from the missing controller, not from an unset callback.
        controller.callbacks.canEditLaneHeight = [](const SpaceKey&) { return true; };
    }
    EXPECT_FALSE(model->canEditLaneHeight(SpaceKey{display, 1})) << "the controller is gone";
    // The same check without a return value: the call must end quietly although there is no
    // controller left to forward to.
    model->onSelectDesktop(1);
}

// Unlike the plain forwarding rows, this callback's result is changed on its way through the
// model: the group of the model's own display is taken out.
TEST(MinimapCallbacks, DragTargetsOfferTheOtherDisplaysGroups) {
    MinimapController controller;
    controller.update(MinimapState{}, display);
    MinimapModel& model = *controller.slots().at(display)->model;
    // Carries the same display id as the slot, which is what marks it for removal; the other group
    // differs in that id and must pass through unchanged.
    MinimapDragTargets::Group mine{display, 1, "Built-in", {{1, 1, 0, true}}};
    MinimapDragTargets::Group other{"OTHER", 2, "Studio", {{2, 1, 0, true}}};
    // Returns both groups with the model's own one first, so handing on the list as it is, or just
    // its first entry, would fail the comparison.
    controller.callbacks.dragTargets = [&] { return std::vector<MinimapDragTargets::Group>{mine, other}; };
    EXPECT_EQ(model.dragTargets(), (std::vector<MinimapDragTargets::Group>{other}));
}

}  // namespace kestrune::minimap_callbacks_tests
