/*
 * Exercises the scan that adds windows of desktops out of view to a snapshot's monitors, working
 * from the window list and a table of which window is on which Space. The fixture builds one
 * monitor with three empty desktops, runs the scan on the lane and flattens what was added into
 * "space:window" strings. Tests start from a fully trusted input and change one part, such as a
 * mapping, a callback or the trust flag, to see which placement route takes over. Windows may also
 * be dropped by their application's policy or by covering the display.
 */
#include "Kestrune/SwitcherSnapshot/SwitcherSnapshot.hpp"
#include "tests/Kestrune/AXClient/AXClientFixture.hpp"

#include <set>
#include <string>
#include <vector>

namespace kestrune {
namespace {

// One display: Desktop 1 (current), Desktop 2 and full-screen Space 9. Every
// window but Safari's is on Desktop 2, so none is on a live Space.
constexpr const char* scanScenario = R"({"format": 1,
  "displays": [{"id": 1, "uuid": "AAAA1111", "frame": [0, 0, 1440, 900],
                "desktops": [1, 2, {"id": 9, "type": "fullScreen"}], "current": 1}],
  "apps": [
    {"pid": 501, "bundle": "com.example.editor", "name": "Editor", "windows": [
      {"id": 12, "element": 1, "title": "draft", "frame": [40, 60, 900, 700], "spaces": [2]},
      {"id": 13, "element": 2, "title": "here", "frame": [40, 60, 900, 700], "spaces": [1]}]},
    {"pid": 505, "bundle": "com.example.agent", "name": "Agent", "policy": "prohibited", "windows": [
      {"id": 51, "element": 1, "title": "agent", "frame": [40, 60, 900, 700], "spaces": [2]}]},
    {"pid": 503, "bundle": "com.example.palette", "name": "Palette", "policy": "accessory", "windows": [
      {"id": 31, "element": 1, "title": "Colours", "frame": [100, 100, 600, 400], "spaces": [2]}]},
    {"pid": 506, "bundle": "com.example.cover", "name": "Cover", "windows": [
      {"id": 61, "element": 1, "title": "", "frame": [0, 0, 1440, 900], "spaces": [2]}]},
    {"pid": 504, "bundle": "com.apple.Safari", "name": "Safari", "windows": [
      {"id": 41, "element": 1, "title": "news", "frame": [0, 0, 1440, 900], "spaces": [9]}]}],
  "trust": {"accessibility": ["org.kestrune.Kestrune"], "screenCapture": ["org.kestrune.Kestrune"]}})";

struct Scan : ProgramOnWorld {
    explicit Scan(const std::string& config = "") : ProgramOnWorld(scanScenario, config) {}

    std::vector<SwitcherMonitor> monitors;
    // Window numbers listed so far. The run helper rebuilds monitors but keeps this set, so a test
    // can seed it and then read what the scan added.
    std::set<WindowNumber> seen;
    std::int64_t added = 0;

    SwitcherSnapshot::OffDesktopScan trusted() const {
        SwitcherSnapshot::OffDesktopScan scan;
        scan.membershipTrusted = true;
        scan.membership = {{12, {2}}, {13, {1}}, {51, {2}}, {31, {2}}, {61, {2}}, {41, {9}}};
        // Maps a Space to its monitor index and desktop index: Space 9 is {0, 2}, the third
        // desktop of the first monitor. The loop in run must therefore keep the order 1, 2, 9, or
        // windows would land on the wrong desktop.
        scan.spaceBins = {{1, {0, 0}}, {2, {0, 1}}, {9, {0, 2}}};
        scan.currentSpaces = {SpaceId{1}};
        return scan;
    }
    /// The windows listed, desktop by desktop, as "space:window".
    std::vector<std::string> run(const SwitcherSnapshot::OffDesktopScan& scan) {
        onLane([&] {
            SwitcherMonitor monitor;
            monitor.display = DisplayInfo::all(context->displayModel()).at(0);
            monitor.index = 1;
            for (SpaceId space : {1, 2, 9}) {
                SwitcherDesktop desktop;
                desktop.spaceID = space;
                desktop.isCurrent = space == 1;
                desktop.isFullscreen = space == 9;
                monitor.desktops.push_back(desktop);
            }
            monitors = {monitor};
            added = SwitcherSnapshot::appendOffDesktopWindows(*context, monitors, seen, scan);
            return true;
        });
        std::vector<std::string> listed;
        for (const SwitcherDesktop& desktop : monitors[0].desktops)
            for (const SwitcherWindow& window : desktop.windows)
                listed.push_back(std::to_string(desktop.spaceID) + ":" + std::to_string(window.windowID));
        return listed;
    }
};

using Listed = std::vector<std::string>;

TEST(OffDesktopScan, ListsWindowsOfOtherDesktopsByOwnerAndPlacement) {
    Scan program;
    program.seen = {99};
    // Left out are 13, which is on the current Desktop, 51, whose application has the prohibited
    // policy, and 31, an accessory window that is neither managed nor of a known application.
    EXPECT_EQ(program.run(program.trusted()), (Listed{"2:12", "2:61", "9:41"}));
    EXPECT_EQ(program.added, 3);
    EXPECT_EQ(program.seen, (std::set<WindowNumber>{12, 41, 61, 99}));
    const SwitcherWindow& draft = program.monitors[0].desktops[1].windows[0];
    EXPECT_EQ(draft.title, "draft");
    EXPECT_EQ(draft.appName, "Editor");
    EXPECT_EQ(draft.width, 900);
    EXPECT_FALSE(draft.element.has_value());
    EXPECT_FALSE(draft.minimized);

    // A second pass over the same set adds nothing.
    SwitcherSnapshot::OffDesktopScan scan = program.trusted();
    std::vector<SwitcherMonitor> before = program.monitors;
    // Calls the scan directly, because run would swap in empty desktops. Here both the filled
    // desktops and the seen set carry over from the first pass.
    program.onLane([&] {
        return SwitcherSnapshot::appendOffDesktopWindows(*program.context, program.monitors, program.seen, scan);
    });
    EXPECT_EQ(program.monitors, before);
}

TEST(OffDesktopScan, AccessoryWindowsPassWhenManagedOrOfAKnownApplicationUnlessTheSettingIsExplicitlyOff) {
    struct Row {
        const char* shows;
        std::string config;
        bool managed;
        bool known;
        bool listed;
    };
    const std::string off = "[layout]\nmanage-accessory-windows = false\n";
    const std::string on = "[layout]\nmanage-accessory-windows = true\n";
    const Row rows[] = {
        {"neither managed nor known", "", false, false, false},
        {"managed", "", true, false, true},
        {"of a known application", "", false, true, true},
        {"explicitly on is like unset", on, false, true, true},
        {"explicitly off, even when managed", off, true, true, false},
    };
    for (const Row& row : rows) {
        Scan program(row.config);
        SwitcherSnapshot::OffDesktopScan scan = program.trusted();
        // In the other rows the function stays empty, which the scan takes as not managed.
        if (row.managed) scan.isManagedWindow = [](WindowNumber w) { return w == 31; };
        // Has to happen before the scan reads the set. The .second is there to give the lane call
        // a value to return.
        if (row.known)
            program.onLane([&] { return program.client().knownManageableBundles.insert("com.example.palette").second; });
        const Listed listed = program.run(scan);
        EXPECT_EQ(std::find(listed.begin(), listed.end(), "2:31") != listed.end(), row.listed) << row.shows;
    }
}

TEST(OffDesktopScan, PlacementRoutes) {
    {
        Scan program;
        SwitcherSnapshot::OffDesktopScan scan = program.trusted();
        // Window 41 is mapped to Desktop 2 as well as to full-screen Space 9, and is listed once,
        // under 9, although 2 comes first.
        scan.membership[41] = {2, 9};
        // Windows 12 and 13 lose their mapping while 61 gets an empty one; in both situations the
        // scan turns to hostedHome.
        scan.membership.erase(12);
        scan.membership.erase(13);
        scan.membership[61] = {};
        scan.hostedHome = [](WindowNumber w) -> std::optional<SpaceId> {
            if (w == 12) return 2;
            if (w == 13) return 1;    // parked out of view: its home is the current Desktop
            if (w == 61) return 404;  // not in the snapshot: left out, no other route
            return std::nullopt;
        };
        EXPECT_EQ(program.run(scan), (Listed{"1:13", "2:12", "9:41"}))
            << "a full-screen mapping wins; hosted homes only, the current Desktop too";
    }
    {
        Scan program;
        SwitcherSnapshot::OffDesktopScan scan = program.trusted();
        // The scenario itself has window 12 on Space 2, but a mapping that is present and trusted
        // is not overruled by that.
        scan.membership[12] = {404};
        EXPECT_EQ(program.run(scan), (Listed{"2:61", "9:41"})) << "mapped only to desktops of no bin";
    }
}

TEST(OffDesktopScan, WithDistrustedListsAWindowCoveringItsMonitorNeedsAccessibilityWindowsOrFullScreen) {
    {
        Scan program;
        SwitcherSnapshot::OffDesktopScan scan = program.trusted();
        scan.membershipTrusted = false;
        // Without mappings the windows are placed by other means. Window 61 measures 1440 by 900,
        // the whole display, and is dropped; 12 is just 900 by 700, and 41, equally large, is on a
        // full-screen Space.
        scan.membership.clear();
        EXPECT_EQ(program.run(scan), (Listed{"2:12", "9:41"})) << "Cover lists no Accessibility window";
    }
    {
        Scan program;
        // The error makes Cover's window count unknown rather than zero, and an unknown count is
        // no ground for dropping window 61.
        program.addFault(axFault("ax.copyAttribute", {{"app", "506"}, {"attribute", "AXWindows"}}, "error:-25204"));
        SwitcherSnapshot::OffDesktopScan scan = program.trusted();
        scan.membershipTrusted = false;
        scan.membership.clear();
        EXPECT_EQ(program.run(scan), (Listed{"2:12", "2:61", "9:41"})) << "an unreadable count does not skip it";
    }
}

TEST(OffDesktopScan, AnUnreadableWindowListAddsNothing) {
    for (const char* effect : {"null", "notArray"}) {
        Scan program;
        // Covers two kinds of failure, no list at all and a value that is not an array. Both leave
        // the seeded set as it was.
        program.addFault(axFault("graphics.windowList", {{"options", "0"}}, effect));
        program.seen = {7};
        EXPECT_TRUE(program.run(program.trusted()).empty()) << effect;
        EXPECT_EQ(program.added, 0);
        EXPECT_EQ(program.seen, (std::set<WindowNumber>{7}));
    }
}

}  // namespace
}  // namespace kestrune
