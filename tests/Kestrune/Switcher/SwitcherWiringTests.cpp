/*
 * Checks how closures on a SwitcherController's model reach the callbacks set on the controller,
 * and which calls lead to a new capture. WiredSwitcher supplies a visible controller, counts
 * captures through its utilityWindows callback and runs test code on the process's lane. Most
 * tests bind a callback on the controller, call the matching closure on the model and compare
 * capture counts at three moments of virtual time. The rest cover closures copied out of the model
 * that outlive the controller, and actions held back by a drag or a held jump key.
 */
#include "tests/Kestrune/Switcher/SwitcherModelFixture.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kestrune {
namespace {

using namespace kestrune::testing;

// A shown controller on the fixture's process that counts its captures; the
// virtual clock moves only when a test moves it.
class WiredSwitcher {
public:
    WiredSwitcher() {
        lane([&] {
            controller = SwitcherController::make(process.context.get());
            // Stands in as the capture counter: a capture asks for the utility windows, and the
            // empty list adds none. The closure holds this, so the fixture must stay where it was
            // built.
            controller->utilityWindows = [this] {
                ++captures;
                return std::vector<KestruneUtilityWindow>{};
            };
            // The flag is set directly rather than by showing the switcher, so the count still
            // starts from 0.
            controller->visible = true;
        });
    }
    ~WiredSwitcher() {
        // Releases the controller on the lane while the process is still there. Left to member
        // destruction, it would go on the test's own thread of control instead.
        lane([&] { controller.reset(); });
    }
    // Callers pass closures that write to locals by reference and read those locals right after,
    // so fn must have finished when this returns. The true is only a result for onLane to hand
    // back, and it is dropped.
    void lane(const std::function<void()>& fn) {
        sim::onLane(*process.host, [&] {
            fn();
            return true;
        }, 0);
    }
    void advance(double seconds) { process.world->advance(seconds); }
    /// The captures at once, by +0.5 s and by +1.5 s (the lane's own call
    /// moves the clock a little, so the marks sit between the follow-ups).
    std::vector<int> capturesOver(const std::function<void()>& fn) {
        // Counts are taken relative to this start, so captures from earlier rows do not leak in.
        // They are also cumulative: one capture by +0.5 s and another by +1.5 s give {0, 1, 2}.
        const int start = captures;
        lane(fn);
        std::vector<int> out{captures - start};
        advance(0.5);
        out.push_back(captures - start);
        advance(1.0);
        out.push_back(captures - start);
        return out;
    }

    // Declared before the controller, so it is destroyed after it; the controller is made from
    // this process's context.
    SwitcherProcess process;
    std::shared_ptr<SwitcherController> controller;
    int captures = 0;
};

// Read these as the cumulative counts from capturesOver. atOnce is {1, 1, 1}: one capture inside
// the call itself and no later one, while followUps has nothing at first and then two spaced
// captures.
const std::vector<int> none{0, 0, 0};
const std::vector<int> followUps{0, 1, 2};
const std::vector<int> atOnce{1, 1, 1};

TEST(SwitcherWiring, WindowActionsForwardThenRefreshTwiceEvenUnbound) {
    WiredSwitcher s;
    std::vector<std::string> told;
    // The returned closure takes any arguments, so one helper fits callbacks of different
    // signatures. It copies the name, because the parameter is gone by the time the callback runs,
    // but refers to the shared list.
    const auto tell = [&](std::string what) { return [&told, what](auto&&...) { told.push_back(what); }; };
    struct Row {
        const char* name;
        std::function<void(SwitcherController&)> bind;
        std::function<void(SwitcherModel&)> call;
    };
    const Row rows[] = {
        {"onCloseWindow", [&](auto& c) { c.onCloseWindow = tell("onCloseWindow"); },
         [](SwitcherModel& m) { m.onCloseWindow(4); }},
        {"onToggleFloat", [&](auto& c) { c.onToggleFloat = tell("onToggleFloat"); },
         [](SwitcherModel& m) { m.onToggleFloat(4); }},
        {"onOverride", [&](auto& c) { c.onOverride = tell("onOverride"); },
         [](SwitcherModel& m) { m.onOverride(RuleOverrideCommand{}); }},
        {"onQuitApp", [&](auto& c) { c.onQuitApp = tell("onQuitApp"); }, [](SwitcherModel& m) { m.onQuitApp(4); }},
        {"onSendToScratchpad", [&](auto& c) { c.onSendToScratchpad = tell("onSendToScratchpad"); },
         [](SwitcherModel& m) { m.onSendToScratchpad(4); }},
        {"onMinimizeWindow", [&](auto& c) { c.onMinimizeWindow = tell("onMinimizeWindow"); },
         [](SwitcherModel& m) { m.onMinimizeWindow(4); }},
        {"onGroupSelectedVerticalSplit",
         [&](auto& c) { c.onGroupSelectedVerticalSplit = tell("onGroupSelectedVerticalSplit"); },
         [](SwitcherModel& m) { m.onGroupSelectedVerticalSplit(4); }},
        {"onSend", [&](auto& c) { c.onSend = tell("onSend"); }, [](SwitcherModel& m) { m.onSend(4, -1); }},
        {"onCloseAllWindows", [&](auto& c) { c.onCloseAllWindows = tell("onCloseAllWindows"); },
         [](SwitcherModel& m) { m.onCloseAllWindows("AAAA1111-0000", 1); }},
    };
    for (const Row& row : rows) {
        // This runs before the row's callback is bound, so the two follow-ups must come from the
        // model's closure and not depend on a callback being there.
        EXPECT_EQ(s.capturesOver([&] { row.call(s.controller->model); }), followUps) << row.name << " unbound";
        told.clear();
        s.lane([&] { row.bind(*s.controller); });
        EXPECT_EQ(s.capturesOver([&] { row.call(s.controller->model); }), followUps) << row.name;
        // A single entry with the row's own name shows that the call was forwarded once and to the
        // matching callback, not to one bound by an earlier row.
        EXPECT_EQ(told, (std::vector<std::string>{row.name}));
    }
}

TEST(SwitcherWiring, AnswersDecideWhetherTheCardsAreRefreshed) {
    WiredSwitcher s;
    struct Row {
        const char* what;
        std::function<void(SwitcherController&, bool answer)> bind;
        std::function<bool(SwitcherModel&)> call;
        // The counts expected for each answer. A successful send to a desktop is followed by two
        // delayed captures, a strip reorder or lane drop captures at once whether it succeeds or
        // not only as these two fields say.
        std::vector<int> onTrue;
        std::vector<int> onFalse;
    };
    const StripReorderRequest request{};
    const LaneLayout::Destination destination{};
    const Row rows[] = {
        {"send to a desktop",
         [](auto& c, bool a) { c.onSendToDesktopBatch = [a](const auto&, SpaceId, const auto&) { return a; }; },
         [](SwitcherModel& m) { return m.onSendToDesktopBatch({4}, 2, {4}); }, followUps, none},
        {"strip reorder", [](auto& c, bool a) { c.onStripReorder = [a](const auto&, bool) { return a; }; },
         [&](SwitcherModel& m) { return m.onStripReorder(request, true); }, atOnce, none},
        {"lane drop",
         [](auto& c, bool a) {
             c.onLaneDrop = [a](const std::string&, SpaceId, WindowNumber, const auto&, std::int64_t) { return a; };
         },
         [&](SwitcherModel& m) { return m.onLaneDrop("AAAA1111-0000", 1, 4, destination, 0); }, atOnce, none},
    };
    for (const Row& row : rows)
        for (const bool answer : {true, false}) {
            s.lane([&] { row.bind(*s.controller, answer); });
            // Starts as the opposite of the expected answer, so a call that never ran would fail
            // the check below.
            bool answered = !answer;
            EXPECT_EQ(s.capturesOver([&] { answered = row.call(s.controller->model); }), answer ? row.onTrue : row.onFalse)
                << row.what << " answering " << answer;
            EXPECT_EQ(answered, answer) << row.what;
        }
    // Unbound, each answers false and refreshes nothing.
    s.lane([&] {
        s.controller->onSendToDesktopBatch = nullptr;
        s.controller->onStripReorder = nullptr;
        s.controller->onLaneDrop = nullptr;
    });
    for (const Row& row : rows) {
        bool answered = true;
        EXPECT_EQ(s.capturesOver([&] { answered = row.call(s.controller->model); }), none) << row.what << " unbound";
        EXPECT_FALSE(answered);
    }

    // No callback is bound for this one, yet a refused canvas still captures at once.
    EXPECT_EQ(s.capturesOver([&] { s.controller->model.onCanvasRefused(); }), atOnce);
    std::vector<std::string> told;
    s.lane([&] {
        SwitcherController& c = *s.controller;
        c.onSnoozeWindow = [&](WindowNumber) { told.push_back("snooze"); };
        c.onRenameDesktop = [&](SpaceId, const std::string& name) { told.push_back("rename " + name); };
        c.onClearDesktopName = [&](SpaceId) { told.push_back("clear"); };
        c.onSuggestName = [&](SpaceId) { told.push_back("suggest"); };
        c.onLaneRefused = [&](const std::string&, WindowNumber, const auto&, std::int64_t) { told.push_back("refused"); };
    });
    // These five are forwarded in call order but refresh nothing, in contrast to the window
    // actions in the test above.
    EXPECT_EQ(s.capturesOver([&] {
        SwitcherModel& m = s.controller->model;
        m.onSnoozeWindow(4);
        m.onRenameDesktop(1, "Work");
        m.onClearDesktopName(1);
        m.onSuggestName(1);
        m.onLaneRefused("AAAA1111-0000", 4, destination, 0);
    }), none);
    EXPECT_EQ(told, (std::vector<std::string>{"snooze", "rename Work", "clear", "suggest", "refused"}));
}

TEST(SwitcherWiring, AStripCentringThatTookRefreshesAndAnswersAsItsCommitDid) {
    WiredSwitcher s;
    for (const bool took : {true, false}) {
        std::optional<CenteringMode> asked;
        s.lane([&] {
            // The controller's callback returns a state holding a commit closure. The refresh
            // depends on what that commit answers later, so merely asking for the state must not
            // capture anything.
            s.controller->stripCentering = [&, took](WindowNumber) -> std::optional<StripCenteringMenuState> {
                StripCenteringMenuState state;
                state.commit = [&, took](std::optional<CenteringMode> mode) {
                    // Keeps the mode that arrives, to show that the model passes it through to the
                    // original commit unchanged.
                    asked = mode;
                    return took;
                };
                return state;
            };
        });
        bool answered = !took;
        EXPECT_EQ(s.capturesOver([&] {
            const auto state = s.controller->model.stripCentering(4);
            // A failed ASSERT leaves only this closure, not the test. answered then keeps its
            // opposite starting value, so the check after it fails as well.
            ASSERT_TRUE(state && state->commit);
            answered = state->commit(CenteringMode::alwaysCenter);
        }), took ? followUps : none);
        EXPECT_EQ(answered, took);
        EXPECT_EQ(asked, std::optional(CenteringMode::alwaysCenter));
    }
}

TEST(SwitcherWiring, WithoutTheControllerOrItsCallbackTheAnswersAreNeutral) {
    // Used for a controller with nothing bound and for one that is gone; both must give the same
    // answers. Yes-or-no questions answer false, lookups come back empty, and a lane drop is
    // allowed. blockOrder still works out a result: moving {3, 4} with a last argument of 1 turns
    // {1, 2, 3, 4} into {3, 4, 1, 2}. The last three calls have no result to compare and only need
    // to return.
    const auto check = [](SwitcherModel& m, const char* what) {
        EXPECT_EQ(m.ruleState("com.example", "title"), WindowRuleState{}) << what;
        EXPECT_FALSE(m.canSendToScratchpad(4)) << what;
        EXPECT_FALSE(m.sendSplitsGroup({4})) << what;
        EXPECT_FALSE(m.canGroupSelectedVerticalSplit(4)) << what;
        EXPECT_FALSE(m.canStripReorder(StripReorderRequest{}, true)) << what;
        EXPECT_FALSE(m.stripMenu(4) || m.stripOrder(4) || m.stripCentering(4) || m.groupMenuActions()) << what;
        EXPECT_FALSE(m.windowGroup(4)) << what;
        EXPECT_EQ(m.laneDropAdmission("AAAA1111-0000", 1, 4, {}, 0), LaneDropAdmission::allowed) << what;
        EXPECT_EQ(m.blockOrder({1, 2, 3, 4}, {3, 4}, 1), (std::vector<WindowNumber>{3, 4, 1, 2})) << what;
        m.onCloseWindow(4);
        m.onEditRules();
        m.onHideWindowPreview();
    };
    auto controller = SwitcherController::make(nullptr);
    check(controller->model, "unbound");
    // The model's closures outlive their controller here only as copies.
    SwitcherModel copies;
    // The list matches the closures that check calls, so one newly used there needs its copy here
    // too.
    copies.ruleState = controller->model.ruleState;
    copies.canSendToScratchpad = controller->model.canSendToScratchpad;
    copies.sendSplitsGroup = controller->model.sendSplitsGroup;
    copies.canGroupSelectedVerticalSplit = controller->model.canGroupSelectedVerticalSplit;
    copies.canStripReorder = controller->model.canStripReorder;
    copies.stripMenu = controller->model.stripMenu;
    copies.stripOrder = controller->model.stripOrder;
    copies.stripCentering = controller->model.stripCentering;
    copies.groupMenuActions = controller->model.groupMenuActions;
    copies.windowGroup = controller->model.windowGroup;
    copies.laneDropAdmission = controller->model.laneDropAdmission;
    copies.blockOrder = controller->model.blockOrder;
    copies.onCloseWindow = controller->model.onCloseWindow;
    copies.onEditRules = controller->model.onEditRules;
    copies.onHideWindowPreview = controller->model.onHideWindowPreview;
    // The callbacks bound from here on give answers that differ from the neutral ones. They are
    // set after the copies were taken, and the model must still find them, so its closures have to
    // look up the callback at the time of the call.
    controller->ruleState = [](const std::string&, const std::string&) { return WindowRuleState{true, true, true, true}; };
    controller->canSendToScratchpad = [](WindowNumber) { return true; };
    controller->blockOrder = [](const auto& order, const auto&, auto) { return order; };
    controller->laneDropAdmission = [](const std::string&, SpaceId, WindowNumber, const auto&, std::int64_t) {
        return LaneDropAdmission::refused;
    };
    WindowGroupMenuActions actions;
    actions.state = [](WindowNumber) { return WindowGroupMenuState{}; };
    controller->groupMenuActions = actions;
    EXPECT_EQ(controller->model.ruleState("a", "b"), (WindowRuleState{true, true, true, true}));
    EXPECT_TRUE(controller->model.canSendToScratchpad(4));
    EXPECT_EQ(controller->model.blockOrder({1, 2, 3, 4}, {3, 4}, 1), (std::vector<WindowNumber>{1, 2, 3, 4}));
    EXPECT_EQ(controller->model.laneDropAdmission("AAAA1111-0000", 1, 4, {}, 0), LaneDropAdmission::refused);
    EXPECT_TRUE(controller->model.groupMenuActions());
    // Drops the test's only reference. If a copied closure kept the controller alive, ruleState
    // would still answer with four trues and the check below would fail.
    controller.reset();
    check(copies, "gone");
}

TEST(SwitcherWiring, AFollowUpWaitsForADragAndEndsWithAHide) {
    WiredSwitcher s;
    // Inside a drag: marked, nothing captured, both times.
    s.lane([&] {
        s.controller->model.setDraggingWindow(4);
        s.controller->scheduleFollowUpRefresh();
    });
    s.advance(1.3);
    // The follow-ups came due during the drag and left only this mark, which is what lets the end
    // of the drag know that a refresh is owed.
    s.lane([&] { EXPECT_TRUE(s.controller->refreshPending); });
    EXPECT_EQ(s.captures, 0);
    // The drop: its end schedules the two it was waiting for.
    EXPECT_EQ(s.capturesOver([&] { s.controller->model.setDraggingWindow(std::nullopt); }), followUps);

    // Queued before a hide: they only clear the flag.
    s.lane([&] {
        s.controller->scheduleFollowUpRefresh();
        s.controller->hide(false, false);
        // Set by hand after the hide, so that finding it cleared later is the work of the queued
        // follow-ups and not of hide itself.
        s.controller->refreshPending = true;
    });
    s.advance(1.2);
    s.lane([&] { EXPECT_FALSE(s.controller->refreshPending); });
    // Still the two captures from the drop; the follow-ups overtaken by the hide added none.
    EXPECT_EQ(s.captures, 2);
    // Hidden: nothing is queued at all.
    s.lane([&] {
        s.controller->scheduleFollowUpRefresh();
        // With nothing queued there is nobody to clear this flag, so it must still be set after
        // two seconds. That tells this case apart from the one above, where queued follow-ups ran
        // and cleared it.
        s.controller->refreshPending = true;
    });
    s.advance(2);
    s.lane([&] { EXPECT_TRUE(s.controller->refreshPending); });
    EXPECT_EQ(s.captures, 2);
}

TEST(SwitcherWiring, EditingRulesHidesFirstOrWaitsForTheJumpKeys) {
    WiredSwitcher s;
    std::vector<std::string> told;
    s.process.world->keyDown(38);  // J, held on the keyboard
    s.lane([&] {
        SwitcherController& c = *s.controller;
        c.onClosed = [&](bool flag) { told.push_back(std::string("closed ") + (flag ? "true" : "false")); };
        c.onEditRules = [&] { told.push_back(std::string("edit rules, visible ") + (s.controller->visible ? "yes" : "no")); };
        // The held key is recorded in both places: the simulated keyboard above and the
        // controller's own set here. The release below undoes both as well.
        c.jumpDown = {38};
        c.pendingJumpID = 4;
        c.pendingJumpCancel = true;
        // With a jump key down the action is stored for the release instead of run, and the
        // pending jump is dropped so that it cannot fire as well.
        c.model.onEditRules();
        EXPECT_TRUE(c.pendingReleaseAction);
        EXPECT_FALSE(c.pendingJumpID || c.pendingJumpCancel);
        EXPECT_TRUE(told.empty()) << "a held jump key defers it";
        EXPECT_TRUE(c.visible);
    });
    s.process.world->keyUp(38);
    s.lane([&] {
        SwitcherController& c = *s.controller;
        c.jumpDown.clear();
        // Runs a copy, so the closure stays alive even if the action replaces or clears the member
        // while it runs.
        const auto release = c.pendingReleaseAction;
        release();
    });
    // The order matters: the switcher closes first, and the edit callback already sees it hidden.
    EXPECT_EQ(told, (std::vector<std::string>{"closed false", "edit rules, visible no"}));
    told.clear();
    s.lane([&] {
        // The first pass hid the switcher, so it is made visible again. No jump key is held now,
        // so the edit runs at once, and the leftover release action must be discarded rather than
        // kept for a later key release.
        s.controller->visible = true;
        s.controller->pendingReleaseAction = [] {};
        s.controller->model.onEditRules();
        EXPECT_FALSE(s.controller->pendingReleaseAction);
    });
    EXPECT_EQ(told, (std::vector<std::string>{"closed false", "edit rules, visible no"}));
}

}  // namespace
}  // namespace kestrune
