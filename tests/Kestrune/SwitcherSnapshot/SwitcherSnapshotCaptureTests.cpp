/*
 * Captures whole switcher snapshots from a simulated two-display world and checks where windows
 * end up: on a desktop, among its minimised ones, or unplaced under the monitor. A capture
 * combines what Accessibility lists, what the window list adds for Spaces out of view, and
 * callbacks in Inputs for full-screen Spaces, minimised windows and filters. It also keeps a cache
 * of full-screen windows in the context, so in the tests that capture more than once the order of
 * captures is part of the setup. Results are read from the snapshot, its dump and the summary line
 * in the log.
 */
#include "Kestrune/SwitcherSnapshot/SwitcherSnapshot.hpp"
#include "tests/Kestrune/AXClient/AXClientFixture.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace kestrune {
namespace {

// Display A (primary, at x 0) with Desktops 1-3; display B to its left with
// Desktop 4 and a full-screen Space 9. Editor: one window on the current
// Desktop, one on Desktop 2, one minimized. Viewer is hidden. Safari is in
// full screen on 9. Palette is an accessory with a 40-point-wide window.
std::string scenario(const std::string& extra = "") {
    // The extra text lands at the top level of the object, after trust, so it must start with a
    // comma unless it is empty.
    return R"({"format": 1,
      "displays": [
        {"id": 1, "uuid": "AAAA1111-0000", "frame": [0, 0, 1440, 900], "desktops": [1, 2, 3], "current": 1},
        {"id": 2, "uuid": "BBBB2222-0000", "frame": [-1440, 0, 1440, 900],
         "desktops": [4, {"id": 9, "type": "fullScreen"}], "current": 4}],
      "apps": [
        {"pid": 501, "bundle": "com.example.editor", "name": "Editor", "windows": [
          {"id": 11, "element": 1, "title": "notes.md", "frame": [40, 60, 900, 700], "spaces": [1]},
          {"id": 12, "element": 2, "title": "draft", "frame": [40, 60, 900, 700], "spaces": [2]},
          {"id": 13, "element": 3, "title": "old", "frame": [40, 60, 900, 700], "spaces": [1], "minimized": true}]},
        {"pid": 502, "bundle": "com.example.viewer", "name": "Viewer", "windows": [
          {"id": 21, "element": 1, "title": "photo", "frame": [-1000, 100, 600, 400], "spaces": [4]}]},
        {"pid": 504, "bundle": "com.apple.Safari", "name": "Safari", "windows": [
          {"id": 41, "element": 1, "title": "news", "frame": [-1440, 0, 1440, 900], "spaces": [9],
           "attributes": {"AXFullScreen": true}}]},
        {"pid": 503, "bundle": "com.example.palette", "name": "Palette", "policy": "accessory", "windows": [
          {"id": 31, "element": 1, "title": "Colours", "frame": [1000, 100, 40, 300], "spaces": [1]}]}],
      "trust": {"accessibility": ["org.kestrune.Kestrune"], "screenCapture": ["org.kestrune.Kestrune"]})" +
           extra + "}";
}

struct SnapshotProgram : ProgramOnWorld {
    explicit SnapshotProgram(const std::string& text = scenario()) : ProgramOnWorld(text) {}

    /// Space 9's members as the window server reports them.
    bool membersKnown = true;
    // An empty list together with membersKnown true says that the Space has no windows; with
    // membersKnown false it says nothing about them.
    std::vector<WindowNumber> fullScreenWindows = {41};

    SwitcherSnapshot::Inputs inputs() {
        SwitcherSnapshot::Inputs in;
        // The lambda reads the fields through this when it is called, so changing them also
        // affects Inputs made earlier, and Inputs must not be used after the program is gone.
        in.fullscreenDestinations = [this](const DisplayInfo& display) {
            std::vector<NativeFullscreenDestination> out;
            if (display.uuid.starts_with("BBBB")) {
                RunningApp safari;
                safari.pid = 504;
                out.push_back({9, fullScreenWindows, {safari}, false, membersKnown});
            }
            return out;
        };
        return in;
    }
    SwitcherSnapshot capture(const SwitcherSnapshot::Inputs& in) {
        return onLane([&] { return SwitcherSnapshot::capture(*context, in); });
    }
    // Returns the newest matching line from the prefix on: later matches overwrite earlier ones,
    // so after several captures the last summary is found. Without a match the result is empty.
    std::string lastLine(std::string_view prefix) const {
        std::string found;
        for (const auto& line : context->logger().tailSnapshot())
            if (auto at = line.find(prefix); at != std::string::npos) found = line.substr(at);
        while (!found.empty() && found.back() == '\n') found.pop_back();
        return found;
    }
};

sim::FaultRecord readsAsHidden(const char* pid) {
    return axFault("ax.copyAttribute", {{"app", pid}, {"attribute", "AXHidden"}}, "value:true");
}

TEST(SwitcherSnapshotCapture, PlacesEveryWindowOnItsDesktopOrUnderItsMonitor) {
    SnapshotProgram program;
    // Without this, Viewer's window 21 would be listed on Desktop 4; read as hidden, the
    // application goes under its monitor instead.
    program.addFault(readsAsHidden("502"));
    const SwitcherSnapshot snapshot = program.capture(program.inputs());
    // The left display comes first; numbers follow the window server's order.
    EXPECT_EQ(SwitcherSnapshot::dump(snapshot),
              "M1 BBBB2222:\n"
              "  D4* sp=4 [0] \n"
              "  FS  sp=9 [1] Safari#41\n"
              "  unplaced [1] Viewer\n"
              "M2 AAAA1111:\n"
              "  D1* sp=1 [1] Editor#11\n"
              "  D2  sp=2 [1] Editor#12\n"
              "  D3  sp=3 [0] \n"
              "  unplaced [1] Editor(min)");
    // The 3 windows are the placed Editor#11 and the two unplaced ones, Viewer's 21 and the
    // minimised 13. The 2 of +offspace are Editor#12 and Safari#41, whose Spaces are not current
    // and which come from the window list.
    EXPECT_EQ(program.lastLine("switcher snapshot:"),
              "switcher snapshot: monitors=2 apps=3 windows=3 placed=1 unplaced=2 +offspace=2 +min=0 "
              "membership=on(5w/5s)");
    const SwitcherWindow& listed = snapshot.monitors[1].desktops[0].windows[0];
    EXPECT_TRUE(listed.element.has_value());
    EXPECT_EQ(listed.title, "notes.md");
    EXPECT_EQ(listed.width, 900);
    const SwitcherWindow& offDesktop = snapshot.monitors[1].desktops[1].windows[0];
    EXPECT_FALSE(offDesktop.element.has_value());
    EXPECT_EQ(offDesktop.title, "draft");
}

TEST(SwitcherSnapshotCapture, MinimizedWindowsGoWhereTheWindowManagerKeepsThem) {
    SnapshotProgram program;
    SwitcherSnapshot::Inputs in = program.inputs();
    // Sends 13 to Space 3 although the scenario has it on Space 1, which shows that this answer
    // decides the desktop.
    in.minimizedHome = [](WindowNumber window) { return window == 13 ? std::optional<SpaceId>(3) : std::nullopt; };
    RunningApp notes;
    notes.pid = 501;
    notes.localizedName = "Notes";
    in.minimizedEntries = [&] {
        return std::vector<SwitcherMinimizedEntry>{
            {2, notes, std::nullopt, 77, Size{500, 400}},   // listed
            {2, notes, std::nullopt, 13, std::nullopt},     // already placed
            {404, notes, std::nullopt, 78, std::nullopt}};  // no such desktop
    };
    const SwitcherSnapshot snapshot = program.capture(in);
    const auto& desktops = snapshot.monitors[1].desktops;
    ASSERT_EQ(desktops[2].minimized.size(), 1u);
    EXPECT_EQ(desktops[2].minimized[0].windowID, 13u);
    ASSERT_EQ(desktops[1].minimized.size(), 1u);
    // No title is given for window 77, so the application's name stands in for it.
    EXPECT_EQ(desktops[1].minimized[0].title, "Notes");
    EXPECT_EQ(desktops[1].minimized[0].width, 500);
    EXPECT_TRUE(snapshot.monitors[1].unplaced.empty());
    // Counts just the added entry, 77. Window 13 was placed through minimizedHome, and 78 has no
    // desktop to go to.
    EXPECT_NE(program.lastLine("switcher snapshot:").find(" +min=1 "), std::string::npos);
}

TEST(SwitcherSnapshotCapture, RuleTestsAndContentFiltersLeaveWindowsOutOnlyOnTrue) {
    enum class Test { none, ruleNoAnswer, ruleFalse, ruleTrue, filterFalseOverRuleTrue, filterTrue };
    struct Row {
        const char* shows;
        Test test;
        std::size_t onDesktops;
    };
    // Editor has two windows on desktops (one listed by Accessibility, one
    // by the window list); Viewer and Safari one each.
    const Row rows[] = {
        {"no rule test: the diagnostic mode lists everything", Test::none, 4},
        {"no answer keeps them", Test::ruleNoAnswer, 4},
        {"false keeps them", Test::ruleFalse, 4},
        {"true leaves Editor's windows out", Test::ruleTrue, 2},
        {"a content filter replaces the rule test", Test::filterFalseOverRuleTrue, 4},
        {"a content filter's true leaves them out", Test::filterTrue, 2},
    };
    for (const Row& row : rows) {
        SnapshotProgram program;
        SwitcherSnapshot::Inputs in = program.inputs();
        // Stays empty for ruleNoAnswer and filterTrue. The rule lambda holds it by reference, so
        // it has to live until the capture is done.
        std::optional<bool> ruleAnswer;
        if (row.test == Test::ruleFalse) ruleAnswer = false;
        if (row.test == Test::ruleTrue || row.test == Test::filterFalseOverRuleTrue) ruleAnswer = true;
        if (row.test != Test::none)
            in.isIgnored = [&](const auto& bundle, const auto&) {
                return bundle == "com.example.editor" ? ruleAnswer : std::nullopt;
            };
        // In filterFalseOverRuleTrue the filter says false while the rule says true, and the
        // windows stay: with a filter set, the rule's answer no longer counts.
        if (row.test == Test::filterFalseOverRuleTrue || row.test == Test::filterTrue)
            in.contentFilter = [&](const RunningApp& app, WindowNumber, const auto&, const auto&) {
                return row.test == Test::filterTrue && app.pid == 501;
            };
        const SwitcherSnapshot snapshot = program.capture(in);
        // Counts windows shown on desktops, not unplaced or minimised ones: 11, 12, 21 and 41 make
        // 4, and without Editor's 11 and 12 there are 2.
        std::size_t count = 0;
        for (const auto& monitor : snapshot.monitors)
            for (const auto& desktop : monitor.desktops) count += desktop.windows.size();
        EXPECT_EQ(count, row.onDesktops) << row.shows;
    }
}

TEST(SwitcherSnapshotCapture, UnreadablePerDesktopListsSwitchMembershipOff) {
    SnapshotProgram program(scenario(R"(, "symbols": {"missing": ["SLSCopyWindowsWithOptionsAndTags"]})"));
    const SwitcherSnapshot snapshot = program.capture(program.inputs());
    // Placement falls back on the current Desktop and on each window's own Space list.
    EXPECT_EQ(snapshot.monitors[1].desktops[0].windows.size(), 1u);
    // Window 12 on Desktop 2 and window 41 on Space 9 are both out of view, so these two
    // placements rest on the windows' own Space lists.
    EXPECT_EQ(snapshot.monitors[1].desktops[1].windows.size(), 1u);
    EXPECT_EQ(snapshot.monitors[0].desktops[1].windows.size(), 1u);
    EXPECT_NE(program.lastLine("switcher snapshot:").find(" membership=OFF"), std::string::npos)
        << program.lastLine("switcher snapshot:");
}

// Safari's full-screen Space is current, so Accessibility lists its window.
std::string fullScreenCurrent() {
    std::string text = scenario();
    const std::string from = R"("current": 4})";
    // If the scenario's spelling changes, find gives npos and replace throws out_of_range, so the
    // edit cannot be skipped unnoticed.
    text.replace(text.find(from), from.size(), R"("current": 9})");
    return text;
}

TEST(SwitcherSnapshotCapture, AWindowWhoseTitleCannotBeReadIsLeftToTheWindowList) {
    SnapshotProgram program(fullScreenCurrent());
    program.addFault(axFault("ax.copyAttribute", {{"app", "504"}, {"attribute", "AXTitle"}}, "error:-25204"));
    const SwitcherSnapshot snapshot = program.capture(program.inputs());
    const SwitcherDesktop& fullScreen = snapshot.monitors[0].desktops[1];
    ASSERT_EQ(fullScreen.windows.size(), 1u);
    EXPECT_FALSE(fullScreen.windows[0].element.has_value());
    EXPECT_EQ(fullScreen.windows[0].title, "news");
    // The 2 are Editor's 11 and the minimised 13. With Space 9 current on the left display,
    // Desktop 4 is out of view and Viewer's window is not among them.
    EXPECT_NE(program.lastLine("switcher snapshot:").find(" windows=2 "), std::string::npos)
        << program.lastLine("switcher snapshot:");
}

TEST(SwitcherSnapshotCapture, AFullScreenDesktopWithUnknownMembersKeepsItsRememberedWindowsWhileTheyLive) {
    SnapshotProgram program(fullScreenCurrent());
    // This capture has to list the window, because it fills the cache that the later ones draw on.
    ASSERT_EQ(program.capture(program.inputs()).monitors[0].desktops[1].windows.size(), 1u);
    EXPECT_EQ(program.context->switcherFullScreenWindowCache().size(), 1u);

    // Now neither Accessibility nor the window list shows it.
    program.addFault(axFault("ax.copyAttribute", {{"app", "504"}, {"attribute", "AXTitle"}}, "error:-25204"));
    // Both faults are needed: the first takes the window out of the Accessibility pass, the second
    // out of the window list, which leaves the cache as its source.
    program.addFault(axFault("graphics.windowListEntry", {{"window", "41"}, {"key", "kCGWindowLayer"}}, "missing"));
    program.membersKnown = false;
    program.fullScreenWindows = {};
    SwitcherSnapshot again = program.capture(program.inputs());
    ASSERT_EQ(again.monitors[0].desktops[1].windows.size(), 1u);
    // The element shows that the entry was remembered from the first capture, as a window taken
    // from the window list has none.
    EXPECT_TRUE(again.monitors[0].desktops[1].windows[0].element.has_value());

    // Known members that are empty win over the cache, and this capture then remembers nothing for
    // Space 9. The next one, with members unknown again, has nothing left to fall back on.
    program.membersKnown = true;
    EXPECT_TRUE(program.capture(program.inputs()).monitors[0].desktops[1].windows.empty());
    program.membersKnown = false;
    EXPECT_TRUE(program.capture(program.inputs()).monitors[0].desktops[1].windows.empty())
        << "the cache holds what the last capture listed";

    // A desktop that is gone leaves the cache.
    program.fullScreenWindows = {41};
    program.membersKnown = true;
    program.capture(program.inputs());
    SwitcherSnapshot::Inputs none = program.inputs();
    // An empty function reports no full-screen desktops, so Space 9 is no longer in the snapshot
    // and its entry is removed.
    none.fullscreenDestinations = {};
    program.capture(none);
    EXPECT_TRUE(program.context->switcherFullScreenWindowCache().empty());
}


TEST(SwitcherSnapshotCapture, AWindowTwoFullScreenDesktopsRememberIsListedOnce) {
    std::string text = fullScreenCurrent();
    const std::string from = R"("desktops": [1, 2, 3])";
    text.replace(text.find(from), from.size(), R"("desktops": [1, 2, 3, {"id": 8, "type": "fullScreen"}])");
    SnapshotProgram program(text);
    ASSERT_EQ(program.capture(program.inputs()).monitors[0].desktops[1].windows.size(), 1u);
    // Both desktops remember the live window, and neither pass nor server lists it now.
    auto& cache = program.context->switcherFullScreenWindowCache();
    // Sets up the clash by hand, since the capture above listed the window on Space 9 alone.
    cache[8] = cache[9];
    program.addFault(axFault("ax.copyAttribute", {{"app", "504"}, {"attribute", "AXTitle"}}, "error:-25204"));
    program.addFault(axFault("graphics.windowListEntry", {{"window", "41"}, {"key", "kCGWindowLayer"}}, "missing"));
    SwitcherSnapshot::Inputs in = program.inputs();
    // Both displays now report one full-screen Space with unknown members and no windows, which
    // sends both to the cache.
    in.fullscreenDestinations = [](const DisplayInfo& display) {
        RunningApp safari;
        safari.pid = 504;
        const SpaceId space = display.uuid.starts_with("BBBB") ? 9 : 8;
        return std::vector<NativeFullscreenDestination>{{space, {}, {safari}, false, false}};
    };
    const SwitcherSnapshot snapshot = program.capture(in);
    const auto order = SwitcherSnapshot::windowOrder(snapshot);
    EXPECT_EQ(std::count(order.begin(), order.end(), 41u), 1) << SwitcherSnapshot::dump(snapshot);
    // The left display comes first in the snapshot, so Space 9 gets the window and Space 8 goes
    // without.
    const auto& first = snapshot.monitors[0].desktops[1];
    EXPECT_EQ(first.spaceID, 9u);
    ASSERT_EQ(first.windows.size(), 1u);
    EXPECT_EQ(first.windows[0].windowID, 41u);
}

}  // namespace
}  // namespace kestrune
