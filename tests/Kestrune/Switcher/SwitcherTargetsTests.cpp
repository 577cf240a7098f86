/*
 * Builds small snapshots by hand and checks the flat lists that SwitcherTarget and
 * SwitcherDesktopTarget derive from them, then how SwitcherItemID compares and hashes. The helpers
 * fill in a few fields and leave the rest at their defaults. ids() reduces a target list to window
 * numbers, so one comparison covers order, length and duplicates. The tests share no state, and
 * desktops and monitors are copied into a snapshot once filled, so a later edit to the local would
 * not reach it.
 */
#include "Kestrune/Switcher/SwitcherDesktopTarget.hpp"
#include "Kestrune/Switcher/SwitcherItemID.hpp"
#include "Kestrune/Switcher/SwitcherTarget.hpp"

#include <gtest/gtest.h>

#include <set>
#include <unordered_set>

namespace switcher_targets_tests {

using namespace kestrune;

SwitcherWindow targetWindow(WindowNumber id, const std::string& appName = "App") {
    SwitcherWindow window;
    window.windowID = id;
    window.appName = appName;
    return window;
}

// The display ID is taken from the index, so monitors with different indexes also get different
// displays.
SwitcherMonitor targetMonitor(std::int64_t index, const std::string& uuid) {
    SwitcherMonitor monitor;
    monitor.index = index;
    monitor.display.uuid = uuid;
    monitor.display.displayID = static_cast<DisplayId>(index);
    return monitor;
}

std::vector<WindowNumber> ids(const std::vector<SwitcherTarget>& targets) {
    std::vector<WindowNumber> out;
    for (const SwitcherTarget& target : targets) out.push_back(target.window.windowID);
    return out;
}

constexpr WindowNumber A = 1, B = 2, C = 3, D = 4;

TEST(SwitcherTargets, ADesktopsWindowsFollowTheirLaneRowsThenItsMinimizedOnes) {
    SwitcherSnapshot snapshot;
    SwitcherMonitor monitor = targetMonitor(1, "UUID-A");
    SwitcherDesktop desktop;
    desktop.spaceID = 10;
    desktop.index = 1;
    desktop.isCurrent = true;
    // The listed order is not numeric, so a result sorted by window number would fail the checks
    // below.
    desktop.windows = {targetWindow(C), targetWindow(A), targetWindow(B), targetWindow(D)};
    desktop.minimized = {targetWindow(9)};
    monitor.desktops.push_back(desktop);
    snapshot.monitors.push_back(monitor);

    // The table gives B row 0 and A row 2, so B and A lead. C and D have no row and follow in
    // listed order, and the minimized 9 stays last.
    EXPECT_EQ(ids(SwitcherTarget::targets(snapshot, {{A, 2}, {B, 0}})), (std::vector<WindowNumber>{B, A, C, D, 9}));
    EXPECT_EQ(ids(SwitcherTarget::targets(snapshot, {})), (std::vector<WindowNumber>{C, A, B, D, 9}));
    // The table does not reorder minimized windows.
    EXPECT_EQ(ids(SwitcherTarget::targets(snapshot, {{9, 0}})), (std::vector<WindowNumber>{C, A, B, D, 9}));

    const auto targets = SwitcherTarget::targets(snapshot, {});
    // The minimized window is in this list too, so it must carry the same desktop details as the
    // others.
    for (const SwitcherTarget& target : targets) {
        EXPECT_EQ(target.desktopIndex, std::optional<std::int64_t>(1));
        EXPECT_EQ(target.spaceID, std::optional<SpaceId>(10));
        EXPECT_TRUE(target.desktopIsCurrent);
        EXPECT_FALSE(target.isFullscreen);
        EXPECT_FALSE(target.exact);
        EXPECT_EQ(target.display.uuid, "UUID-A");
        EXPECT_EQ(target.monitorIndex, 1);
    }
}

TEST(SwitcherTargets, FullScreenAndUnplacedWindowsAndMonitorOrder) {
    SwitcherSnapshot snapshot;
    SwitcherMonitor left = targetMonitor(1, "UUID-A");
    SwitcherDesktop ordinary;
    ordinary.spaceID = 10;
    ordinary.index = 1;
    ordinary.windows = {targetWindow(A), targetWindow(A)};  // listed twice: two targets
    SwitcherDesktop full;
    // The index is left unset here, and the window's target must then report no desktop index at
    // all.
    full.spaceID = 11;
    full.isFullscreen = true;
    full.isCurrent = true;
    full.windows = {targetWindow(B)};
    left.desktops = {ordinary, full};
    left.unplaced = {targetWindow(C)};
    SwitcherMonitor right = targetMonitor(2, "UUID-B");
    SwitcherDesktop other;
    other.spaceID = 20;
    other.index = 2;
    other.windows = {targetWindow(D)};
    right.desktops = {other};
    snapshot.monitors = {left, right};

    const auto targets = SwitcherTarget::targets(snapshot, {});
    // The left monitor gives its desktops in order and then its unplaced window, before the right
    // monitor starts. This has to be an ASSERT, because the lines below index into the list.
    ASSERT_EQ(ids(targets), (std::vector<WindowNumber>{A, A, B, C, D}));
    EXPECT_EQ(targets[2].desktopIndex, std::nullopt);
    EXPECT_EQ(targets[2].spaceID, std::optional<SpaceId>(11));
    EXPECT_TRUE(targets[2].isFullscreen);
    const SwitcherTarget& unplaced = targets[3];
    // An unplaced window belongs to no desktop, so the desktop fields stay empty and the flags
    // false, but it still keeps its monitor.
    EXPECT_EQ(unplaced.spaceID, std::nullopt);
    EXPECT_EQ(unplaced.desktopIndex, std::nullopt);
    EXPECT_FALSE(unplaced.desktopIsCurrent || unplaced.isFullscreen || unplaced.exact);
    EXPECT_EQ(unplaced.monitorIndex, 1);
    EXPECT_EQ(targets[4].monitorIndex, 2);
    EXPECT_EQ(targets[4].display.uuid, "UUID-B");
}

TEST(SwitcherTargets, DesktopTargetsAreEveryDesktopWithItsLabel) {
    EXPECT_TRUE(SwitcherTarget::targets({}, {}).empty());
    EXPECT_TRUE(SwitcherDesktopTarget::targets({}).empty());

    SwitcherSnapshot snapshot;
    SwitcherMonitor left = targetMonitor(1, "UUID-A");
    SwitcherDesktop notes;
    notes.spaceID = 11;
    notes.isFullscreen = true;
    // Safari appears twice and first, yet the expected label names it once and after Notes.
    notes.windows = {targetWindow(A, "Safari"), targetWindow(B, "Notes"), targetWindow(C, "Safari")};
    SwitcherDesktop empty;
    empty.spaceID = 12;
    empty.isFullscreen = true;
    // A minimized window adds no app name, so this desktop's label is the bare "Full Screen".
    empty.minimized = {targetWindow(D, "Mail")};
    left.desktops = {notes, empty};
    SwitcherMonitor right = targetMonitor(2, "UUID-B");
    SwitcherDesktop work;
    work.spaceID = 20;
    work.index = 3;
    work.isCurrent = true;
    work.customName = "  Work ";
    SwitcherDesktop plain;
    plain.spaceID = 21;
    plain.index = 3;
    // A name of only blanks counts as no name, so the label falls back to the index and reads
    // "Desktop 3". The padded name above is trimmed to "Work".
    plain.customName = " \t";
    right.desktops = {work, plain};
    snapshot.monitors = {left, right};

    const auto desktops = SwitcherDesktopTarget::targets(snapshot);
    // The loop runs to desktops.size() over arrays of four entries, so a longer list must stop the
    // test here.
    ASSERT_EQ(desktops.size(), 4u);
    const char* labels[] = {"Full Screen \u2014 Notes + Safari", "Full Screen", "Work", "Desktop 3"};
    const SpaceId spaces[] = {11, 12, 20, 21};
    for (std::size_t i = 0; i < desktops.size(); ++i) {
        EXPECT_EQ(desktops[i].displayName, labels[i]);
        EXPECT_EQ(desktops[i].spaceID, spaces[i]);
        EXPECT_EQ(desktops[i].monitorIndex, i < 2 ? 1 : 2);
        EXPECT_EQ(desktops[i].isFullscreen, i < 2);
        EXPECT_EQ(desktops[i].isCurrent, i == 2);
    }
    // A full-screen desktop has index 0 in this list, whereas a window's target on such a desktop
    // has no index.
    EXPECT_EQ(desktops[0].desktopIndex, 0);
    EXPECT_EQ(desktops[2].desktopIndex, 3);
    EXPECT_EQ(desktops[3].display.uuid, "UUID-B");
}

TEST(SwitcherItemID, AWindowAndADesktopOfOneNumberDiffer) {
    const auto window = SwitcherItemID::window(5);
    const auto desktop = SwitcherItemID::desktop(5);
    EXPECT_NE(window, desktop);
    EXPECT_EQ(window, SwitcherItemID::window(5));
    EXPECT_EQ(window.windowID(), std::optional<WindowNumber>(5));
    EXPECT_EQ(desktop.windowID(), std::nullopt);
    EXPECT_EQ(desktop.spaceID(), std::optional<SpaceId>(5));
    // Three insertions leave two items: the repeated window collapses, while the desktop with the
    // same number stays apart. The ordered set tests the ordering, the unordered one hash and
    // equality.
    EXPECT_EQ((std::set<SwitcherItemID>{window, desktop, window}).size(), 2u);
    EXPECT_EQ((std::unordered_set<SwitcherItemID>{window, desktop, window}).size(), 2u);

    // The hash feeds the case index, then the number.
    Hasher hasher;
    // A desktop is case 1, so the expected hash is fed 1 and then 5. Swapping the two calls would
    // describe a different item.
    hasher.unsignedInteger(1);
    hasher.unsignedInteger(5);
    EXPECT_EQ(std::hash<SwitcherItemID>{}(desktop), static_cast<std::size_t>(hasher.finish()));
    EXPECT_NE(std::hash<SwitcherItemID>{}(window), std::hash<SwitcherItemID>{}(desktop));
    // A desktop's number is 64 bits.
    EXPECT_NE(SwitcherItemID::desktop(5), SwitcherItemID::desktop(5 + (SpaceId{1} << 32)));
}

}  // namespace switcher_targets_tests
