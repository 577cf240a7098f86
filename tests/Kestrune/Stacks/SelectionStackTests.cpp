/*
 * Checks that several selected windows of one lane can be gathered into a single stack, and that
 * the request is turned down where that is impossible. The fixture lays six windows out in one
 * lane; a test then sets the selection, asks can() whether the action is offered, calls group() to
 * perform it, and compares the column picture, the notes and the log. The two answers may differ,
 * since whether the windows fit is decided only when the action runs.
 */
#include "tests/Kestrune/Stacks/StacksFixture.hpp"

#include "KestruneRules/Groups/WindowGroups.hpp"

#include <gtest/gtest.h>

// Grouping a selection of one lane into one stack column at the place of the
// first selected column. Lane "a" holds [11] [12 15] [13] [14] [16].

namespace kestrune {
namespace {

std::string sixWindows(std::string scenario = lanesScenario) {
    const std::string last =
        R"({ "id": 14, "element": 4, "title": "four.md", "frame": [160, 120, 700, 600], "spaces": [1] })";
    // The scenario must contain this entry character for character. If find() misses it, replace()
    // gets npos as its position and throws std::out_of_range.
    scenario.replace(scenario.find(last), last.size(),
                     last + R"(,
        { "id": 15, "element": 5, "title": "five.md", "frame": [200, 140, 700, 600], "spaces": [1] },
        { "id": 16, "element": 6, "title": "six.md", "frame": [240, 160, 700, 600], "spaces": [1] })");
    return scenario;
}

class SelectionStackProgram : public StacksProgram {
public:
    explicit SelectionStackProgram(const std::string& scenario = sixWindows()) : StacksProgram(scenario) {
        // Windows 15 and 16 exist only in the extended scenario, so one passed in without them
        // cannot be laid out this way.
        columns({{"a", {{11}, {12, 15}, {13}, {14}, {16}}}}, 11);
    }
    void select(std::initializer_list<WindowNumber> ids) {
        run([&](WindowManager& wm) {
            Canvas& canvas = *canvasIn(wm);
            // Clearing first makes the listed ids the entire selection, whatever an earlier call
            // left behind.
            canvas.selection.clear();
            for (const WindowNumber id : ids) canvas.selection.toggle(id);
            return true;
        });
    }
    bool can(WindowNumber id, std::optional<std::string> display = laneDisplay) {
        return run([&](WindowManager& wm) { return wm.canGroupSelectedVerticalSplit(id, display); });
    }
    bool group(WindowNumber id, std::optional<std::string> display = laneDisplay) {
        return run([&](WindowManager& wm) { return wm.groupSelectedVerticalSplit(id, display); });
    }
};

TEST(SelectionStack, TheSelectionBecomesOneStackAtTheFirstSelectedColumn) {
    SelectionStackProgram p;
    p.edit(12, [](ManagedWindow& w) {
        // Window 12 is the anchor, being in the first selected column. Its 2000 is cut to its
        // limit of 900, and all three windows receive that width.
        w.requestedWidth = 2000;
        w.maxMain = 900.0;
    });
    // A saved width on 16 and a stack fraction on 14 are leftovers of their old columns; both must
    // be gone once the windows share the new stack.
    p.edit(16, [](ManagedWindow& w) { w.savedWidth = 300.0; });
    p.run([](WindowManager& wm) {
        LanesProgram::canvasIn(wm)->stackFraction[14] = 0.7;
        return true;
    });
    p.select({12, 14, 16});
    EXPECT_TRUE(p.can(14));
    EXPECT_TRUE(p.group(14));
    // The stack takes the place of [12 15]. Window 15 is pushed out into a column of its own, 13
    // keeps its place after it, and the emptied columns of 14 and 16 disappear.
    EXPECT_EQ(p.picture(), "[11] [12 14 16] [15] [13]") << "column 2's unselected window stands right after the stack";
    for (const WindowNumber id : {12u, 14u, 16u}) {
        const auto w = p.window(id);
        EXPECT_DOUBLE_EQ(w->requestedWidth, 900) << id << ": the anchor's width within its limits";
        EXPECT_FALSE(w->savedWidth) << id;
    }
    const auto canvas = p.canvas();
    EXPECT_FALSE(canvas->stackFraction.count(14));
    // Focus goes to the window passed to group(), not to the anchor 12.
    EXPECT_EQ(canvas->focusedWindow()->windowID, 14u) << "the window the menu was opened on";
    EXPECT_TRUE(canvas->selection.isEmpty());
    EXPECT_TRUE(p.logged("stacks: grouped selection of 3 windows into vertical split at wid=14"));
    EXPECT_FALSE(p.calls("ax.performAction").empty()) << "the window is raised";
}

TEST(SelectionStack, NotOfferedWhereNoSingleStackCanBeMade) {
    struct Case {
        const char* name;
        std::function<void(SelectionStackProgram&)> arrange;
        WindowNumber window;
        std::optional<std::string> display;
        const char* note;  // shown by the action; empty: silent
    };
    const auto selectThree = [](SelectionStackProgram& p) { p.select({12, 14, 16}); };
    const Case cases[] = {
        {"nothing selected", [](SelectionStackProgram&) {}, 14, laneDisplay, ""},
        {"one selected", [](SelectionStackProgram& p) { p.select({14}); }, 14, laneDisplay, ""},
        {"the window outside the selection", selectThree, 13, laneDisplay, ""},
        {"two lanes",
         [](SelectionStackProgram& p) {
             // Lays the same six windows out in two lanes, which puts 12 in lane "a" and 14 in
             // lane "b".
             p.columns({{"a", {{11}, {12}, {13}}}, {"b", {{14}, {15}, {16}}}}, 11);
             p.select({12, 14});
         },
         14, laneDisplay, ""},
        {"a switcher target not tiled",
         [](SelectionStackProgram& p) {
             p.edit(16, [](ManagedWindow& w) { w.minimized = true; });
             p.run([](WindowManager& wm) {
                 // The selection comes from the switcher here, not from the canvas. Window 16 is
                 // minimized, so one of its three targets has no column to be taken from, and the
                 // whole request fails.
                 StripSelection mirrored;
                 for (const WindowNumber id : {12u, 14u, 16u}) mirrored.toggle(id);
                 wm.switcherSelectionChanged(mirrored, {12, 14, 16});
                 return true;
             });
         },
         14, laneDisplay, ""},
        {"lanes off",
         [](SelectionStackProgram& p) {
             p.select({12, 14});
             p.run([](WindowManager& wm) { return (LanesProgram::canvasIn(wm)->lanesEnabled = false, true); });
         },
         14, std::nullopt, ""},
        {"the Desktop not current",
         [](SelectionStackProgram& p) {
             p.select({12, 14});
             p.world.state().displays.front().current = 2;
         },
         14, std::nullopt, ""},
        {"a group with unselected members",
         [](SelectionStackProgram& p) {
             p.run([](WindowManager& wm) {
                 Canvas& canvas = *LanesProgram::canvasIn(wm);
                 // Windows 13 and 14 form the group and only 14 is selected, so stacking it with
                 // 12 would split the group.
                 canvas.groupOf[13] = GroupID("g");
                 canvas.groupOf[14] = GroupID("g");
                 return true;
             });
             p.select({12, 14});
         },
         14, laneDisplay, "A group's windows can't stack with windows outside it."},
        {"a column that cannot fit",
         [](SelectionStackProgram& p) {
             // Two windows of at least 600 each need 1200 or more across one column, which is too
             // much for this display.
             for (WindowNumber id : {12u, 14u}) p.edit(id, [](ManagedWindow& w) { w.minCross = 600; });
             p.select({12, 14});
         },
         14, laneDisplay, "These windows cannot fit in one column"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new program for each case, so a selection, group or note from one cannot affect the
        // next.
        SelectionStackProgram p;
        c.arrange(p);
        const std::string before = p.picture();
        // Marks the one case where can() says yes and group() still says no; in all the others
        // both refuse.
        const bool fits = std::string(c.note) == "These windows cannot fit in one column";
        EXPECT_EQ(p.can(c.window, c.display), fits) << "the fit is the action's own check";
        EXPECT_FALSE(p.group(c.window, c.display));
        // A refusal must leave the columns exactly as arranged, without a half-made stack.
        EXPECT_EQ(p.picture(), before);
        if (*c.note) {
            EXPECT_EQ(p.note(), std::optional<std::string>(c.note));
        } else {
            EXPECT_FALSE(p.note()) << "silent";
        }
        EXPECT_FALSE(p.logged("stacks: grouped selection"));
    }

    // Lanes unavailable on the display: false silently.
    SelectionStackProgram old(sixWindows(lanesScenarioOn(26)));
    old.select({12, 14});
    EXPECT_FALSE(old.group(14));
    EXPECT_FALSE(old.logged("stacks: grouped selection"));
}

}  // namespace
}  // namespace kestrune
