/*
 * Fits each lesson of the tour to a practice situation and lists the commands the tour can name. A
 * plan function answers nullopt where its lesson cannot be practised, and otherwise a StepPlan;
 * except for the switcher's single half, the second half undoes the first, so the user ends where
 * they began. The table in lessons() ties ids and summary data to these functions, and its order
 * is the order of the script. Both the lookup by id and the command collection read that table.
 */
#include "KestruneRules/Onboarding/OnboardingScript.hpp"

namespace kestrune {

namespace {

std::optional<StepPlan> moveAlongPlan(const PracticeContext& context) {
    if (context.columns < 2) return std::nullopt;
    // The last window has no next one to go to, so the trip starts to the left: focus on column 3
    // of 3 gives scrollLeft, then scrollRight. The order of the halves matters because they are
    // credited strictly in sequence.
    if (context.focusedIsLast)
        return StepPlan{"moveAlong", "Move along the Strip", "Go to the previous window, then come back.",
                        {LessonHalf::command("scrollLeft"), LessonHalf::command("scrollRight")}};
    return StepPlan{"moveAlong", "Move along the Strip", "Go to the next window, then come back.",
                    {LessonHalf::command("scrollRight"), LessonHalf::command("scrollLeft")}};
}

std::optional<StepPlan> resizePlan(const PracticeContext& context) {
    if (!context.hasFocusedWindow) return std::nullopt;
    // A window that already fills the width can only shrink first; the width
    // commands change the height of a vertical strip's windows.
    const bool full = context.focusedFullWidth;
    std::string instruction;
    if (context.verticalStrip)
        instruction = full ? "Make this window shorter, then taller." : "Make this window taller, then shorter.";
    else
        instruction = full ? "Make this window narrower, then wider." : "Make this window wider, then narrower.";
    // The same two command ids serve a vertical strip; only the wording differs there. A window at
    // full width gets shrinkWidth then growWidth, since growing first could change nothing.
    auto first = LessonHalf::command(full ? "shrinkWidth" : "growWidth");
    auto second = LessonHalf::command(full ? "growWidth" : "shrinkWidth");
    return StepPlan{"resize", context.verticalStrip ? "Change a window's height" : "Change a window's width",
                    std::move(instruction), {std::move(first), std::move(second)}};
}

std::optional<StepPlan> overviewPlan(const PracticeContext& context) {
    if (!context.hasFocusedWindow || !context.overviewAvailable) return std::nullopt;
    // The second half waits for the overviewClosed trigger, not for another toggleZoomOverview
    // command, though the coach shows that command's keys for both halves.
    return StepPlan{"overview", "See the whole Desktop",
                    "Zoom out to every window on this Desktop, then press it again to zoom back in.",
                    {LessonHalf::command("toggleZoomOverview"),
                     LessonHalf(LessonTrigger::overviewClosed(), "toggleZoomOverview")}};
}

std::optional<StepPlan> stripsPlan(const PracticeContext& context) {
    // The test of stripMove must come before the dereferences below, which need it to hold a
    // value.
    if (context.windows < 2 || !context.hasFocusedWindow || !context.stripMove) return std::nullopt;
    if (std::holds_alternative<PracticeContext::StartBelow>(*context.stripMove))
        return StepPlan{"strips", "Start a second Strip",
                        "Move this window down into a Strip of its own, then move it back up.",
                        {LessonHalf::command("moveWindowLaneDown"), LessonHalf::command("moveWindowLaneUp")}};
    // StartBelow has returned above, so ToOther is the one alternative left and std::get cannot
    // throw. A third alternative in StripMove would need its own branch before this line. With up
    // true the halves are moveWindowLaneUp, then moveWindowLaneDown.
    const bool up = std::get<PracticeContext::ToOther>(*context.stripMove).up;
    auto there = LessonHalf::command(up ? "moveWindowLaneUp" : "moveWindowLaneDown");
    auto back = LessonHalf::command(up ? "moveWindowLaneDown" : "moveWindowLaneUp");
    return StepPlan{"strips", "Move between your Strips", "Move this window into the other Strip, then back.",
                    {std::move(there), std::move(back)}};
}

std::optional<StepPlan> switcherPlan(const PracticeContext& context) {
    if (context.windows < 2) return std::nullopt;
    return StepPlan{"switcher", "Find any window",
                    "Open the switcher, type a few letters of a window's name, then press Return.",
                    {LessonHalf(LessonTrigger::switcherCommit(), "toggleSwitcher")}};
}

}  // namespace

const std::vector<OnboardingLesson>& OnboardingScript::lessons() {
    // Built on the first call, and the language makes that initialisation thread-safe. The table
    // lives until the program ends, so pointers handed out by lesson() stay valid.
    static const std::vector<OnboardingLesson> script{
        {"moveAlong", "Move along the Strip", {"scrollLeft", "scrollRight"}, moveAlongPlan},
        {"resize", "Change a window's width", {"shrinkWidth", "growWidth"}, resizePlan},
        {"overview", "See the whole Desktop", {"toggleZoomOverview"}, overviewPlan},
        {"strips", "Start a second Strip", {"moveWindowLaneDown"}, stripsPlan},
        {"switcher", "Find any window", {"toggleSwitcher"}, switcherPlan},
    };
    return script;
}

const OnboardingLesson* OnboardingScript::lesson(std::string_view id) {
    for (const auto& candidate : lessons())
        if (candidate.id == id) return &candidate;
    return nullptr;
}

std::set<std::string> OnboardingScript::referencedCommandIDs() {
    std::set<std::string> ids;
    for (const auto& entry : lessons()) ids.insert(entry.summaryCommandIDs.begin(), entry.summaryCommandIDs.end());
    // The two probes take opposite sides of the choices that pick commands: focus on the last
    // window or not, full width or not, StartBelow or ToOther. ToOther with up false needs no
    // probe, as it names the same two commands as StartBelow. A new plan branch with a new command
    // must be reached by one of these, or its id will be absent from the result unless a summary
    // lists it.
    const PracticeContext probes[] = {
        PracticeContext(3, 3, true, true, false, false, false, PracticeContext::StartBelow{}),
        PracticeContext(3, 3, true, true, true, true, false, PracticeContext::ToOther{true}),
    };
    for (const auto& entry : lessons())
        for (const auto& probe : probes)
            if (const auto plan = entry.plan(probe))
                for (const auto& half : plan->halves) ids.insert(half.commandID);
    return ids;
}

}  // namespace kestrune
