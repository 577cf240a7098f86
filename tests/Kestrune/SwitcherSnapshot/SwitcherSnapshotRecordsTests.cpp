/*
 * Checks the text and the geometry helpers of SwitcherSnapshot against hand-built snapshots, with
 * no window system behind them. Three small builders make windows, desktops and monitors; a test
 * then sets the remaining fields by hand and compares one static function's result with an exact
 * value. The label and geometry tests run tables whose first column is printed when a row fails.
 */
#include "Kestrune/SwitcherSnapshot/SwitcherSnapshot.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kestrune {
namespace {

SwitcherWindow window(const std::string& appName, WindowNumber id, bool minimized = false) {
    SwitcherWindow w;
    w.appName = appName;
    w.windowID = id;
    w.minimized = minimized;
    return w;
}

SwitcherDesktop desktop(SpaceId space, std::int64_t index, std::vector<SwitcherWindow> windows = {},
                        bool fullScreen = false) {
    SwitcherDesktop d;
    d.spaceID = space;
    d.index = index;
    d.windows = std::move(windows);
    d.isFullscreen = fullScreen;
    return d;
}

SwitcherMonitor monitor(std::int64_t index, const std::string& uuid, Rect frame = {}) {
    SwitcherMonitor m;
    m.index = index;
    m.display.uuid = uuid;
    m.display.frameFull = frame;
    return m;
}

TEST(SwitcherSnapshotLabel, OrdinaryDesktopsUseTheirNameElseTheirNumberAndFullScreenOnesTheirApps) {
    struct Row {
        const char* shows;
        SwitcherDesktop desktop;
        std::optional<std::string> customName;
        const char* label;
    };
    // Full screen with an empty window list and one minimized window, so a label that counted
    // minimized windows would show up as a wrong string.
    SwitcherDesktop minimizedOnly = desktop(7, 0, {}, true);
    minimizedOnly.minimized = {window("Notes", 3)};
    const Row rows[] = {
        {"a name is trimmed", desktop(2, 3), "  Work \n", "Work"},
        {"no name", desktop(2, 3), std::nullopt, "Desktop 3"},
        {"a name of blanks only", desktop(2, 3), " \t ", "Desktop 3"},
        {"no-break and ideographic spaces are blanks too", desktop(2, 3), "\u00A0Work\u3000", "Work"},
        {"a name of Unicode blanks only", desktop(2, 3), "\u2003\u2028", "Desktop 3"},
        {"apps once each, sorted",
         desktop(7, 0, {window("Safari", 1), window("Notes", 2), window("Safari", 3)}, true), std::nullopt,
         "Full Screen — Notes + Safari"},
        {"canonically equal names count once",
         desktop(7, 0, {window("Caf\u00e9", 1), window("Cafe\u0301", 2)}, true), std::nullopt, "Full Screen — Café"},
        {"code-point order, capitals first", desktop(7, 0, {window("mail", 1), window("Zed", 2)}, true),
         std::nullopt, "Full Screen — Zed + mail"},
        {"minimized windows do not count", minimizedOnly, std::nullopt, "Full Screen"},
    };
    // Each row is taken by value because the table is const and the custom name still has to be
    // put on the row's desktop.
    for (Row row : rows) {
        row.desktop.customName = row.customName;
        EXPECT_EQ(SwitcherSnapshot::fullScreenLabel(row.desktop), row.label) << row.shows;
    }
}

TEST(SwitcherSnapshotDump, PrintsMonitorsDesktopsAndTheNonEmptyExtraLines) {
    EXPECT_EQ(SwitcherSnapshot::dump({}), "");

    // The dump prints this UUID as 37D8832A, while the second monitor's three characters are
    // printed whole.
    SwitcherMonitor left = monitor(1, "37D8832A-2D66-02CA");
    SwitcherDesktop current = desktop(3, 1, {window("Editor", 101), window("Editor", 102)});
    current.isCurrent = true;
    current.minimized = {window("Mail", 7, true)};
    left.desktops = {current, desktop(4, 2), desktop(9, 0, {window("Safari", 55)}, true)};
    left.unplaced = {window("Notes", 8, true), window("Finder", 9)};
    SwitcherMonitor bare = monitor(2, "ABC");

    // An empty desktop still gets its line, with a count of 0 and a space after the bracket,
    // whereas the minimized and unplaced lines appear only when they have windows. The full-screen
    // desktop prints FS instead of its index 0.
    EXPECT_EQ(SwitcherSnapshot::dump(SwitcherSnapshot{{left, bare}}),
              "M1 37D8832A:\n"
              "  D1* sp=3 [2] Editor#101, Editor#102\n"
              "    minimized [1] Mail#7\n"
              "  D2  sp=4 [0] \n"
              "  FS  sp=9 [1] Safari#55\n"
              "  unplaced [2] Notes(min), Finder\n"
              "M2 ABC:");
}

TEST(SwitcherSnapshotGeometry, AFrameIsHomedOnTheMonitorHoldingMostOfIt) {
    // The displays meet at x 0: the left one spans -1440 to 0, the right one 0 to 1440.
    const std::vector<SwitcherMonitor> monitors = {monitor(1, "L", Rect{{-1440, 0}, {1440, 900}}),
                                                   monitor(2, "R", Rect{{0, 0}, {1440, 900}})};
    struct Row {
        const char* shows;
        std::optional<Rect> frame;
        std::int64_t home;
    };
    // The result is a position in the list, not the monitor's own index. The frame from -300 to
    // 100 has 300 points on the left and 100 on the right, so it gives 0; from -200 to 200 each
    // side holds 200 and the earlier monitor wins.
    const Row rows[] = {
        {"no frame", std::nullopt, 0},
        {"wholly on the right", Rect{{100, 100}, {400, 300}}, 1},
        {"mostly on the left", Rect{{-300, 0}, {400, 300}}, 0},
        {"an even split keeps the first", Rect{{-200, 0}, {400, 300}}, 0},
        {"on no display", Rect{{5000, 5000}, {400, 300}}, 0},
    };
    for (const Row& row : rows) EXPECT_EQ(SwitcherSnapshot::dominantMonitorIndex(row.frame, monitors), row.home) << row.shows;
    EXPECT_EQ(SwitcherSnapshot::dominantMonitorIndex(Rect{{1, 1}, {2, 2}}, {}), 0);
    // Filtering drops 9 but keeps the input's order and its repeated 3.
    const std::vector<SpaceId> spaces = {9, 3, 7, 3};
    EXPECT_EQ(SwitcherSnapshot::filterSpaces(spaces, {3, 7}), (std::vector<SpaceId>{3, 7, 3}));
}

}  // namespace
}  // namespace kestrune
