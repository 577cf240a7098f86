/*
 * Checks which displays are dimmed, which windows stay lit, and how the remembered focus of each
 * desktop is kept up to date. History holds one anchor window per context, and observe first
 * prunes those anchors against the current windows and then records the focus. Selection combines
 * contexts, focus and anchors into dimmed displays, spotlights and lit windows. A live transition
 * then compares the old and new focus against such a selection to decide whether a display needs
 * restacking.
 */
#include "KestruneRules/Overlays/LimelightFocus.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace limelight_focus_tests {

using namespace kestrune;
using F = LimelightFocus;
using Scope = LimelightFocusScope;
using Highlight = LimelightHighlight;
using Method = LimelightMethod;
using IDs = std::set<F::WindowID>;

// A context is a desktop, given by its display and a number. Both a1 and a5 lie on display A, so
// they are different desktops that share one spotlight.
const F::Context a1{"A", 1}, a5{"A", 5}, b2{"B", 2}, c3{"C", 3}, d9{"D", 9};

// Application 100 has windows on A and B and C, 200 on A only, 300 on B.
const std::vector<F::Window> windows{
    {10, 100, a1}, {11, 100, a1}, {12, 200, a1}, {20, 300, b2}, {21, 300, b2}, {22, 100, b2}, {30, 100, c3},
};

// Builds a focus with all three parts known; the rows with an unknown part write F::Focus out.
F::Focus focusOn(F::WindowID id, std::int32_t pid, F::Context context) { return {id, pid, context}; }

// Each anchor is filed under its window's own context, and emplace keeps the first one if two
// share a desktop.
F::History anchored(std::initializer_list<F::Window> anchors) {
    F::History history;
    for (const auto& window : anchors) history.anchors.emplace(window.context, window);
    return history;
}

TEST(LimelightFocus, SelectionDimsDisplaysAndLightsTheirSpotlights) {
    const std::set<F::Context> contexts{a1, b2, c3};
    const F::Focus focus = focusOn(10, 100, a1);
    // Global scope without a focus dims nothing by display and sets this flag instead, with or
    // without contexts.
    F::Selection nilHide;
    nilHide.needsGlobalNilHide = true;
    const struct {
        const char* what;
        std::set<F::Context> contexts;
        // Exclusion goes by display. Without A its windows 10 and 11 and its spotlight disappear,
        // while 22 and 30 of the same application stay lit on B and C.
        std::set<std::string> excluded;
        std::optional<F::Focus> focus;
        F::History history;
        // Global scope dims each display that is not excluded. Per monitor, a display needs a
        // focus or an anchor of its own, so C stays undimmed in the row that has neither there.
        Scope scope;
        // With app highlighting in global scope, pid 100 lights 10, 11, 22 and 30. Per monitor
        // each desktop follows its own spotlight: anchor 20 of pid 300 lights 20 and 21 on B, but
        // not 22 of the focused application.
        Highlight highlight;
        Method method;
        // The fields are the dimmed displays, the spotlight window of each display, the lit
        // windows and the flag for hiding globally. When a1 and a5 both have an anchor, the later
        // desktop's window 50 takes A's spotlight, but 10 stays lit as well.
        F::Selection expected;
    } cases[] = {
        {"global without focus", contexts, {}, std::nullopt, anchored({windows[3]}), Scope::global, Highlight::app,
         Method::windows, nilHide},
        {"global without focus or contexts", {}, {}, std::nullopt, {}, Scope::global, Highlight::window,
         Method::windows, nilHide},
        {"per monitor: the focus on A, an anchor on B, nothing on C", contexts, {}, focus, anchored({windows[3]}),
         Scope::perMonitor, Highlight::window, Method::windows, {{"A", "B"}, {{"A", 10}, {"B", 20}}, {10, 20}, false}},
        {"per monitor with app highlighting: each desktop's own application", contexts, {}, focus,
         anchored({windows[3]}), Scope::perMonitor, Highlight::app, Method::windows,
         {{"A", "B"}, {{"A", 10}, {"B", 20}}, {10, 11, 20, 21}, false}},
        {"per monitor, an anchor of the focused desktop gives way to the focus", contexts, {}, focus,
         anchored({windows[2]}), Scope::perMonitor, Highlight::window, Method::windows,
         {{"A"}, {{"A", 10}}, {10}, false}},
        {"per monitor without focus or anchors dims nothing", contexts, {}, std::nullopt, {}, Scope::perMonitor,
         Highlight::app, Method::windows, {}},
        {"global with app highlighting: the application lit everywhere, one spotlight", contexts, {}, focus,
         anchored({windows[3]}), Scope::global, Highlight::app, Method::windows,
         {{"A", "B", "C"}, {{"A", 10}}, {10, 11, 22, 30}, false}},
        {"backdrop turns app highlighting off", contexts, {}, focus, {}, Scope::global, Highlight::app,
         Method::backdrop, {{"A", "B", "C"}, {{"A", 10}}, {10}, false}},
        {"an excluded display holding the focus", contexts, {"A"}, focus, anchored({windows[0]}), Scope::global,
         Highlight::app, Method::windows, {{"B", "C"}, {}, {22, 30}, false}},
        {"an excluded display with an anchor, per monitor", contexts, {"B"}, focus, anchored({windows[3]}),
         Scope::perMonitor, Highlight::window, Method::windows, {{"A"}, {{"A", 10}}, {10}, false}},
        {"a focus of unknown id still dims and lights its application", contexts, {},
         F::Focus{std::nullopt, 100, a1}, {}, Scope::global, Highlight::app, Method::windows,
         {{"A", "B", "C"}, {}, {10, 11, 22, 30}, false}},
        {"a focus of unknown process lights no application", contexts, {}, F::Focus{10, std::nullopt, a1}, {},
         Scope::global, Highlight::app, Method::windows, {{"A", "B", "C"}, {{"A", 10}}, {10}, false}},
        {"a focus outside the contexts: no spotlight anywhere", contexts, {}, focusOn(90, 900, d9), {},
         Scope::global, Highlight::window, Method::windows, {{"A", "B", "C"}, {}, {}, false}},
        {"two desktops of one display: the later one's spotlight", {a1, a5}, {}, std::nullopt,
         anchored({windows[0], {50, 500, a5}}), Scope::perMonitor, Highlight::window, Method::windows,
         {{"A"}, {{"A", 50}}, {10, 50}, false}},
        {"two desktops of one display: a later one without spotlight clears nothing", {a1, a5}, {}, focus, {},
         Scope::global, Highlight::window, Method::windows, {{"A"}, {{"A", 10}}, {10}, false}},
    };
    // The same window list serves each row. Window 50 is not in it and is still lit, so window
    // highlighting does not look the anchor up there.
    for (const auto& c : cases)
        EXPECT_EQ(F::selection(c.contexts, c.excluded, windows, c.focus, c.history, c.scope, c.highlight, c.method),
                  c.expected)
            << c.what;
}

TEST(LimelightFocus, PanelsLightTheWindowAlone) {
    EXPECT_EQ(F::effectiveHighlight(Highlight::app, Method::backdrop), Highlight::window);
    EXPECT_EQ(F::effectiveHighlight(Highlight::app, Method::windows), Highlight::app);
    EXPECT_EQ(F::effectiveHighlight(Highlight::window, Method::windows), Highlight::window);
}

TEST(LimelightFocusHistory, ObservePrunesCoveredDesktopsAndAnchorsTheFocus) {
    // Anchors on A1 (window 10), B2 (window 20) and C3 (window 30); D9 is not covered.
    F::History history = anchored({windows[0], windows[3], windows[6], {90, 900, d9}});
    // An anchor survives when id, pid and desktop all match. Window 10 does; 20 now has pid 301
    // and 30 has moved to a1, so both of their anchors go. The anchor on d9 stays although 90 is
    // missing, because d9 is not covered.
    const std::vector<F::Window> now{
        {20, 301, b2},  // another process
        {30, 100, a1},  // another desktop
        {10, 100, a1},
    };
    history.observe({a1, b2, c3}, now, std::nullopt);
    EXPECT_EQ(history, anchored({windows[0], {90, 900, d9}}));

    // A window that left takes its anchor along.
    history.observe({a1, d9}, {}, std::nullopt);
    // Now d9 is covered too, and with no windows listed neither remaining anchor can match.
    EXPECT_TRUE(history.anchors.empty());

    history.observe({a1, b2}, windows, focusOn(20, 300, b2));
    EXPECT_EQ(history, anchored({windows[3]}));
    // A desktop has one anchor, so the new focus 21 replaces 20 on b2.
    history.observe({a1, b2}, windows, focusOn(21, 300, b2));
    EXPECT_EQ(history, anchored({windows[4]}));
}

TEST(LimelightFocusHistory, ObserveRecordsOnlyAFocusThatIsACandidateOnACoveredDesktop) {
    // Ids 10 and 11 each appear twice with different pids. The first entry decides: 10 is first
    // listed under pid 999, so a focus with pid 100 does not match it, while 11 is first listed
    // under pid 100 and does.
    const std::vector<F::Window> repeated{{10, 999, a1}, {10, 100, a1}, {11, 100, a1}, {11, 999, a1}};
    const struct {
        const char* what;
        std::set<F::Context> contexts;
        std::vector<F::Window> windows;
        F::Focus focus;
        bool anchors;
    } cases[] = {
        {"a complete focus", {a1}, windows, focusOn(10, 100, a1), true},
        {"an unknown pid", {a1}, windows, F::Focus{10, std::nullopt, a1}, false},
        {"an unknown id", {a1}, windows, F::Focus{std::nullopt, 100, a1}, false},
        {"an unknown desktop", {a1}, windows, F::Focus{10, 100, std::nullopt}, false},
        {"not a candidate", {a1}, windows, focusOn(77, 100, a1), false},
        {"another pid than the candidate", {a1}, windows, focusOn(10, 200, a1), false},
        {"another desktop than the candidate", {a1, b2}, windows, focusOn(10, 100, b2), false},
        {"a desktop not covered", {b2}, windows, focusOn(10, 100, a1), false},
        {"the first of a repeated id counts: it differs", {a1}, repeated, focusOn(10, 100, a1), false},
        {"the first of a repeated id counts: it matches", {a1}, repeated, focusOn(11, 100, a1), true},
    };
    for (const auto& c : cases) {
        // Starts empty for each row, so an anchor found afterwards can come only from this row's
        // focus.
        F::History history;
        history.observe(c.contexts, c.windows, c.focus);
        EXPECT_EQ(!history.anchors.empty(), c.anchors) << c.what;
    }
}

TEST(LimelightFocusHistory, RemoveAndRekeyReachEveryAnchorOfTheWindow) {
    F::History history = anchored({{10, 100, a1}, {10, 100, b2}, {11, 100, c3}});
    // Window 10 is anchored on two desktops, and both anchors take the new id while keeping their
    // pid and desktop.
    history.rekey(10, 40);
    EXPECT_EQ(history, anchored({{40, 100, a1}, {40, 100, b2}, {11, 100, c3}}));
    history.remove(40);
    EXPECT_EQ(history, anchored({{11, 100, c3}}));
    // An id without an anchor changes nothing; in particular, rekey must not create an anchor for
    // 1.
    history.rekey(99, 1);
    history.remove(99);
    EXPECT_EQ(history, anchored({{11, 100, c3}}));
}

TEST(LimelightFocus, LiveTransitionRestacksOnlyWhenTheSpotlightMoved) {
    // The selection now on screen has window 10 as the spotlight on A and 20 on B.
    const F::Selection lit{{"A", "B"}, {{"A", 10}, {"B", 20}}, {10, 20}, false};
    const F::Focus focus = focusOn(10, 100, a1);
    const F::LiveTransition none;
    // The second member names the display to restack. Without it the focus is still reported as
    // live, and without a focus there is no live transition at all.
    const F::LiveTransition restack{focus, "A"};
    const F::LiveTransition stay{focus, std::nullopt};
    // Window and display decide: moving from a5 to a1 with the same window stays on A and restacks
    // nothing, while coming from b2 restacks A. A focus on window 11 gives no transition, since
    // A's spotlight is still 10.
    const struct {
        const char* what;
        std::optional<F::Focus> previous, focus;
        F::LiveTransition expected;
    } cases[] = {
        {"the same window on the same display", focus, focus, stay},
        {"the same window, another desktop and pid of the display", focusOn(10, 7, a5), focus, stay},
        {"a new window", focusOn(11, 100, a1), focus, restack},
        {"the same window, from another display", focusOn(10, 100, b2), focus, restack},
        {"no previous live focus", std::nullopt, focus, restack},
        {"a previous focus without desktop", F::Focus{10, 100, std::nullopt}, focus, restack},
        {"no spotlight on the focus's display", focus, focusOn(30, 100, c3), none},
        {"the spotlight names another window", focus, focusOn(11, 100, a1), none},
        {"no focus", focus, std::nullopt, none},
        {"a focus without id", focus, F::Focus{std::nullopt, 100, a1}, none},
        {"a focus without desktop", focus, F::Focus{10, 100, std::nullopt}, none},
    };
    for (const auto& c : cases) EXPECT_EQ(F::liveTransition(c.previous, c.focus, lit), c.expected) << c.what;
}

TEST(LimelightSettings, EnumerationsKeepTheirWordsInOrder) {
    // Both the words and their order are compared, so renaming or reordering an enumerator's raw
    // value fails here.
    EXPECT_EQ(allRawValues<LimelightMethod>(), (std::vector<std::string>{"windows", "backdrop"}));
    EXPECT_EQ(allRawValues<LimelightFocusScope>(), (std::vector<std::string>{"global", "per-monitor"}));
    EXPECT_EQ(allRawValues<LimelightHighlight>(), (std::vector<std::string>{"window", "app"}));
    EXPECT_EQ(allCases<LimelightFocusScope>()[1], LimelightFocusScope::perMonitor);
    // Parsing takes the raw word "per-monitor"; the enumerator's own spelling is not accepted.
    EXPECT_EQ(fromRawValue<LimelightFocusScope>("perMonitor"), std::nullopt);
}

}  // namespace limelight_focus_tests
