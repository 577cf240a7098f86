/*
 * Compares the lesson script with hand-written expectations and with a sweep of small situations.
 * A Situation supplies the practice context, a lesson's plan function turns that context into an
 * optional StepPlan, and the tests compare the result by value. The tables and the sweep address
 * lessons by position, so they depend on the order that the first test pins down. The sweep states
 * each lesson's condition a second time on its own, and ties the command ids found in plans to the
 * set the script reports.
 */
#include "KestruneRules/Onboarding/OnboardingScript.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kestrune::onboarding_script_tests {

using Move = std::optional<PracticeContext::StripMove>;

// A practice situation by name; every field says what it is.
struct Situation {
    // With these defaults all five lessons have a plan, so a case needs to name just the fields
    // that differ. Designated initializers must follow this declaration order, which is why .full
    // comes before .vertical in the tables.
    std::int64_t windows = 3;
    std::int64_t columns = 3;
    bool focus = true;
    bool overview = true;
    bool last = false;
    bool full = false;
    bool vertical = false;
    // An empty optional means that no strip move is possible. ToOther{true} stands for another
    // Strip above, ToOther{false} for one below.
    Move move = PracticeContext::StartBelow{};

    // The arguments go by position and five neighbours are plain booleans, so two swapped ones
    // would still compile and merely test the wrong situation.
    PracticeContext context() const { return PracticeContext(windows, columns, focus, overview, last, full, vertical, move); }
};

LessonHalf cmd(const std::string& id) { return LessonHalf::command(id); }

TEST(OnboardingScript, LessonsInOrderAndFoundByExactID) {
    struct Expected {
        std::string id;
        std::string summaryTitle;
        std::vector<std::string> summaryCommandIDs;
    };
    const std::vector<Expected> expected{
        {"moveAlong", "Move along the Strip", {"scrollLeft", "scrollRight"}},
        {"resize", "Change a window's width", {"shrinkWidth", "growWidth"}},
        {"overview", "See the whole Desktop", {"toggleZoomOverview"}},
        // The finish card's line whatever plan was shown.
        {"strips", "Start a second Strip", {"moveWindowLaneDown"}},
        {"switcher", "Find any window", {"toggleSwitcher"}},
    };
    const auto& lessons = OnboardingScript::lessons();
    // This check must be fatal, because the loop indexes lessons by the expected count and would
    // read past the end of a shorter list.
    ASSERT_EQ(lessons.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(lessons[i].id, expected[i].id);
        EXPECT_EQ(lessons[i].summaryTitle, expected[i].summaryTitle);
        EXPECT_EQ(lessons[i].summaryCommandIDs, expected[i].summaryCommandIDs);
        // Compares addresses: the lookup has to return the element of the shared list, not an
        // equal copy.
        EXPECT_EQ(OnboardingScript::lesson(expected[i].id), &lessons[i]);
    }
    // The real id is "resize", so a difference in case alone already means no match, reported as a
    // null pointer.
    EXPECT_EQ(OnboardingScript::lesson("Resize"), nullptr);
    EXPECT_EQ(OnboardingScript::lesson(""), nullptr);
    EXPECT_EQ(&OnboardingScript::lessons(), &lessons);  // built once
}

TEST(OnboardingScript, PlansForEachWorkedSituation) {
    struct Case {
        const char* what;
        // Position in lessons(): 0 moveAlong, 1 resize, 2 overview, 3 strips, 4 switcher.
        std::size_t lesson;
        Situation situation;
        std::optional<StepPlan> plan;
    };
    const auto moveAlong = [](const char* instruction, const char* first, const char* second) {
        return StepPlan{"moveAlong", "Move along the Strip", instruction, {cmd(first), cmd(second)}};
    };
    // Wording and command order vary independently. A vertical Strip changes the title and
    // instruction but keeps the width commands, while a full window swaps which command comes
    // first.
    const auto resize = [](const char* title, const char* instruction, bool shrinkFirst) {
        return StepPlan{"resize", title, instruction,
                        shrinkFirst ? std::vector{cmd("shrinkWidth"), cmd("growWidth")}
                                    : std::vector{cmd("growWidth"), cmd("shrinkWidth")}};
    };
    // The second half finishes on the overviewClosed trigger, yet it still carries
    // toggleZoomOverview as the command id to go with it.
    const StepPlan overview{"overview", "See the whole Desktop",
                            "Zoom out to every window on this Desktop, then press it again to zoom back in.",
                            {cmd("toggleZoomOverview"), LessonHalf(LessonTrigger::overviewClosed(), "toggleZoomOverview")}};
    const StepPlan startBelow{"strips", "Start a second Strip",
                              "Move this window down into a Strip of its own, then move it back up.",
                              {cmd("moveWindowLaneDown"), cmd("moveWindowLaneUp")}};
    // The first half goes towards the other Strip and the second comes back: ToOther{true} gives
    // moveWindowLaneUp, then moveWindowLaneDown.
    const auto between = [](bool up) {
        return StepPlan{"strips", "Move between your Strips", "Move this window into the other Strip, then back.",
                        up ? std::vector{cmd("moveWindowLaneUp"), cmd("moveWindowLaneDown")}
                           : std::vector{cmd("moveWindowLaneDown"), cmd("moveWindowLaneUp")}};
    };
    // The one lesson with a single half, which is why the sweep below expects one half for
    // "switcher" and two elsewhere.
    const StepPlan switcher{"switcher", "Find any window",
                            "Open the switcher, type a few letters of a window's name, then press Return.",
                            {LessonHalf(LessonTrigger::switcherCommit(), "toggleSwitcher")}};

    // Most rows change one field to show which one decides. With .last the column count stays at
    // 3, so the reversed direction comes from .last alone. Six windows in one column still give no
    // plan, because moving along depends on columns and not on windows.
    const Case cases[] = {
        {"two columns, not at the end: next first", 0, {.columns = 2},
         moveAlong("Go to the next window, then come back.", "scrollRight", "scrollLeft")},
        {"at the last column: previous first", 0, {.last = true},
         moveAlong("Go to the previous window, then come back.", "scrollLeft", "scrollRight")},
        {"two columns without focus still move along", 0, {.windows = 2, .columns = 2, .focus = false},
         moveAlong("Go to the next window, then come back.", "scrollRight", "scrollLeft")},
        {"one column of many windows: nowhere to go", 0, {.windows = 6, .columns = 1}, std::nullopt},

        {"wider first", 1, {}, resize("Change a window's width", "Make this window wider, then narrower.", false)},
        {"full width shrinks first", 1, {.full = true},
         resize("Change a window's width", "Make this window narrower, then wider.", true)},
        {"vertical: taller first, same commands", 1, {.vertical = true},
         resize("Change a window's height", "Make this window taller, then shorter.", false)},
        {"vertical and full: shorter first", 1, {.full = true, .vertical = true},
         resize("Change a window's height", "Make this window shorter, then taller.", true)},
        {"no focus: nothing to resize", 1, {.focus = false}, std::nullopt},

        {"overview with focus", 2, {}, overview},
        {"overview unavailable", 2, {.overview = false}, std::nullopt},
        {"overview without focus", 2, {.focus = false}, std::nullopt},

        {"no other strip: start one below", 3, {}, startBelow},
        {"the other strip is below", 3, {.move = PracticeContext::ToOther{false}}, between(false)},
        {"the other strip is above", 3, {.move = PracticeContext::ToOther{true}}, between(true)},
        {"no strip move", 3, {.move = std::nullopt}, std::nullopt},
        {"one window cannot leave its strip", 3, {.windows = 1}, std::nullopt},
        {"strips without focus", 3, {.focus = false}, std::nullopt},

        {"two windows, no focus: the switcher", 4, {.windows = 2, .focus = false}, switcher},
        {"one window: nothing to find", 4, {.windows = 1}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Comparing the optionals covers absence and content together: an unexpected plan fails
        // against nullopt, and a missing one fails against a StepPlan.
        EXPECT_EQ(OnboardingScript::lessons()[c.lesson].plan(c.situation.context()), c.plan);
    }
}

TEST(OnboardingScript, ReferencedCommandIDsAreTheEightTheScriptNames) {
    // Compared as a whole set, so an id the script gains fails here just as one it loses does.
    const std::set<std::string> expected{"scrollLeft",         "scrollRight",        "shrinkWidth",
                                         "growWidth",          "toggleZoomOverview", "moveWindowLaneDown",
                                         "moveWindowLaneUp",   "toggleSwitcher"};
    EXPECT_EQ(OnboardingScript::referencedCommandIDs(), expected);
}

// Every lesson over every small situation, against the conditions as stated.
TEST(OnboardingScript, PlansExistExactlyWhenTheirConditionHolds) {
    const auto referenced = OnboardingScript::referencedCommandIDs();
    const Move moves[] = {std::nullopt, PracticeContext::StartBelow{}, PracticeContext::ToOther{false},
                          PracticeContext::ToOther{true}};
    // The case numbers follow the order of lessons(). The default branch judges the switcher at
    // index 4, and it would also judge a lesson appended later until that one gets its own case.
    const auto condition = [](std::size_t lesson, const PracticeContext& c) {
        switch (lesson) {
            case 0: return c.columns >= 2;
            case 1: return c.hasFocusedWindow;
            case 2: return c.hasFocusedWindow && c.overviewAvailable;
            case 3: return c.windows >= 2 && c.hasFocusedWindow && c.stripMove.has_value();
            default: return c.windows >= 2;
        }
    };
    // Counts from 0 to 3 fall on both sides of the threshold of 2. With 32 flag patterns and 4
    // moves this makes 4 * 4 * 32 * 4 = 2048 situations, including unlikely ones such as no
    // windows in three columns.
    for (std::int64_t windows = 0; windows <= 3; ++windows)
        for (std::int64_t columns = 0; columns <= 3; ++columns)
            for (int flags = 0; flags < 32; ++flags)
                for (const auto& move : moves) {
                    // Each bit of flags is one boolean, in constructor order: flags 5 is 1 + 4,
                    // which sets focus and last. Any nonzero result converts to true, so no shift
                    // is needed, but braces instead of parentheses would reject the int as a
                    // narrowing conversion.
                    const PracticeContext context(windows, columns, flags & 1, flags & 2, flags & 4, flags & 8,
                                                  flags & 16, move);
                    for (std::size_t i = 0; i < OnboardingScript::lessons().size(); ++i) {
                        const auto& lesson = OnboardingScript::lessons()[i];
                        const auto plan = lesson.plan(context);
                        // A mismatch ends the sweep at once. The printed flags number can be split
                        // back into the five booleans to repeat the situation.
                        ASSERT_EQ(plan.has_value(), condition(i, context))
                            << lesson.id << " windows " << windows << " columns " << columns << " flags " << flags;
                        if (!plan) continue;
                        EXPECT_EQ(plan->lessonID, lesson.id);
                        EXPECT_EQ(plan->halves.size(), lesson.id == "switcher" ? 1u : 2u);
                        for (const auto& half : plan->halves) {
                            EXPECT_TRUE(referenced.contains(half.commandID)) << half.commandID;
                            // get_if returns null for a trigger that is not a Command, so a half
                            // that ends on another event skips the comparison of the two ids.
                            if (const auto* command = std::get_if<LessonTrigger::Command>(&half.trigger.value)) {
                                EXPECT_EQ(command->commandID, half.commandID);
                            }
                        }
                    }
                }
}

}  // namespace kestrune::onboarding_script_tests
