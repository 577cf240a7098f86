/*
 * Checks how the list of displays is derived from the simulated screens: frames flipped from the
 * platform's bottom-left origin to a top-left one, the strip axis, the band left for the strip,
 * and the UUIDs. Each test builds a DisplayWorld from a small JSON scenario and reads the list on
 * the process's main lane. Counts of journalled calls tell an answer from the cache apart from a
 * fresh question, and a change of the screens is what makes the model ask again.
 */
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/DisplayModel/DisplayModel.hpp"
#include "tests/Kestrune/DisplayModel/DisplayWorld.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrune {
namespace {

using testing::DisplayWorld;

// A primary of 1440 x 900 with a menu bar and a Dock, and a second display
// of 1920 x 1080 to its right, tops aligned: platform origin (1440, -180).
std::string sideBySide(const std::string& os = "15", const std::string& dock = R"({"edge": "bottom", "size": 64})",
                       const std::string& secondUUID = "B") {
    // The dock argument is spliced in as raw JSON and so has to be a whole object, while
    // secondUUID is placed between quotes here.
    return R"({"format": 1, "os": {"major": )" + os + R"(, "minor": 0},
      "displays": [
        {"id": 1, "uuid": "A", "frame": [0, 0, 1440, 900], "menuBar": 25, "dock": )" + dock + R"(, "desktops": [1]},
        {"id": 2, "uuid": ")" + secondUUID + R"(", "frame": [1440, 0, 1920, 1080], "menuBar": 25, "desktops": [2]}]})";
}

// The UUID "P" is what ties this display to a [displays.P] table in the configuration.
// std::to_string writes 1080 as 1080.000000, which is still a valid JSON number.
std::string oneDisplay(double width, double height) {
    return R"({"format": 1, "displays": [{"id": 5, "uuid": "P", "frame": [0, 0, )" + std::to_string(width) + ", " +
           std::to_string(height) + R"(], "desktops": [1]}]})";
}

std::vector<std::string> uuidsOf(const std::vector<DisplayInfo>& displays) {
    std::vector<std::string> out;
    for (const auto& display : displays) out.push_back(display.uuid);
    return out;
}

TEST(DisplayInfo, TwoScreensSideBySideAreFlippedToTopLeft) {
    DisplayWorld world(sideBySide());
    auto screens = world.run([&] { return world.host->workspace().screens(); });
    auto displays = world.all();
    ASSERT_EQ(displays.size(), 2u);

    EXPECT_EQ(displays[0].screen, screens[0]);
    EXPECT_EQ(displays[0].displayID, 1u);
    EXPECT_EQ(displays[0].uuid, "A");
    EXPECT_EQ(displays[0].frameFull, (Rect{0, 0, 1440, 900}));
    // The menu bar takes 25 from the top and the Dock 64 from the bottom: 900 - 25 - 64 = 811.
    EXPECT_EQ(displays[0].nativeVisibleFrame, (Rect{0, 25, 1440, 811}));
    EXPECT_EQ(displays[0].mainAxis, Axis(Axis::horizontal));

    EXPECT_EQ(displays[1].screen.frame, (Rect{1440, -180, 1920, 1080}));
    EXPECT_EQ(displays[1].displayID, 2u);
    EXPECT_EQ(displays[1].uuid, "B");
    // The flip measures from the primary's top edge: 900 - (-180 + 1080) = 0. Using this screen's
    // own height of 1080 would give 180 instead.
    EXPECT_EQ(displays[1].frameFull, (Rect{1440, 0, 1920, 1080}));
    EXPECT_EQ(displays[1].nativeVisibleFrame, (Rect{1440, 25, 1920, 1055}));

    // A fresh list each call, equal while nothing changed.
    EXPECT_EQ(world.all(), displays);
}

TEST(DisplayInfo, TheAxisFollowsTheShapeUnlessTheDisplaysKeySaysOtherwise) {
    struct Case {
        const char* what;
        double width, height;
        std::string config;
        Axis expected;
    };
    // Without a usable setting the strip is vertical just when the height exceeds the width, so a
    // square counts as horizontal. A setting counts if it is "horizontal" or "vertical" and stands
    // under this display's own UUID.
    const Case cases[] = {
        {"portrait, no setting", 1080, 1920, "", Axis::vertical},
        {"portrait set horizontal", 1080, 1920, "[displays.P]\naxis = \"horizontal\"\n", Axis::horizontal},
        {"landscape set vertical", 1920, 1080, "[displays.P]\naxis = \"vertical\"\n", Axis::vertical},
        {"square", 1000, 1000, "", Axis::horizontal},
        {"landscape, no setting", 1920, 1080, "", Axis::horizontal},
        {"auto counts as unset", 1080, 1920, "[displays.P]\naxis = \"auto\"\n", Axis::vertical},
        {"another word counts as unset", 1080, 1920, "[displays.P]\naxis = \"diagonal\"\n", Axis::vertical},
        {"another display's key", 1080, 1920, "[displays.Q]\naxis = \"horizontal\"\n", Axis::vertical},
    };
    for (const Case& c : cases) {
        DisplayWorld world(oneDisplay(c.width, c.height), c.config);
        auto displays = world.all();
        ASSERT_EQ(displays.size(), 1u) << c.what;
        EXPECT_EQ(displays[0].mainAxis, c.expected) << c.what;
    }
}

TEST(DisplayInfo, TheStripBandReachesOverTheDockFromMacOS27) {
    struct Case {
        const char* what;
        std::string os;
        std::string dock;
        Rect visible;
        Rect band;
    };
    // The band differs from the native visible frame in the first case alone: on 27 it runs over a
    // bottom Dock that stays, 900 - 25 = 875 high instead of 811. A left Dock keeps its inset on
    // 27 too, with 1440 - 80 = 1360 of width left.
    const Case cases[] = {
        {"27, bottom Dock that stays", "27", R"({"edge": "bottom", "size": 64})", {0, 25, 1440, 811},
         {0, 25, 1440, 875}},
        {"27, left Dock that stays", "27", R"({"edge": "left", "size": 80})", {80, 25, 1360, 875},
         {80, 25, 1360, 875}},
        {"27, Dock that hides", "27", R"({"edge": "left", "size": 80, "autohide": true})", {0, 25, 1440, 875},
         {0, 25, 1440, 875}},
        {"26, bottom Dock", "26", R"({"edge": "bottom", "size": 64})", {0, 25, 1440, 811}, {0, 25, 1440, 811}},
        {"26, left Dock", "26", R"({"edge": "left", "size": 80})", {80, 25, 1360, 875}, {80, 25, 1360, 875}},
    };
    for (const Case& c : cases) {
        DisplayWorld world(sideBySide(c.os, c.dock));
        auto primary = world.all().at(0);
        EXPECT_EQ(primary.nativeVisibleFrame, c.visible) << c.what;
        EXPECT_EQ(primary.visibleFrame, c.band) << c.what;
    }
}

TEST(DisplayInfo, TheDockFlagIsReadOnceAndAgainOnEveryScreenChange) {
    DisplayWorld world(sideBySide("27"));
    world.all();
    world.all();
    // Two lists were made, yet the flag was read once. The first list has to store the answer even
    // when it is false, which is why the cache is an optional.
    EXPECT_EQ(world.calls("defaults.value"), 1u);
    EXPECT_EQ(world.model().cachedDockAutoHides, false);

    world.world.setDockAutohide(true);
    world.world.runUntilIdle();
    // The second read comes from the screen change itself, as no list has been asked for since.
    EXPECT_EQ(world.calls("defaults.value"), 2u);
    EXPECT_EQ(world.model().cachedDockAutoHides, true);
    EXPECT_EQ(world.all().at(0).visibleFrame, (Rect{0, 25, 1440, 875}));
    EXPECT_EQ(world.calls("defaults.value"), 2u);

    // Before 27 nothing asks the Dock until the screens change.
    DisplayWorld older(sideBySide("26"));
    older.all();
    EXPECT_EQ(older.calls("defaults.value"), 0u);
    EXPECT_EQ(older.model().cachedDockAutoHides, std::nullopt);
}

TEST(DisplayInfo, UUIDsAreCachedUntilTheScreenParametersChange) {
    DisplayWorld world(sideBySide());
    EXPECT_EQ(uuidsOf(world.all()), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(world.calls("graphics.displayUUID"), 2u);

    // The state is altered behind the program's back, with no notification, so the old UUID has to
    // persist until screenParametersChanged below.
    world.world.state().displays[1].uuid = "B2";
    EXPECT_EQ(uuidsOf(world.all()), (std::vector<std::string>{"A", "B"})) << "the cache answers";
    EXPECT_EQ(world.calls("graphics.displayUUID"), 2u);

    world.world.screenParametersChanged();
    world.world.runUntilIdle();
    // The change empties the cache without asking for the UUIDs again; the next list does that,
    // one call for each display, which brings the count from 2 to 4.
    EXPECT_TRUE(world.model().displayUUIDCache.empty());
    EXPECT_EQ(uuidsOf(world.all()), (std::vector<std::string>{"A", "B2"}));
    EXPECT_EQ(world.calls("graphics.displayUUID"), 4u);
}

TEST(DisplayInfo, ADisplayWithoutAUUIDIsMainAndAskedAgainNextTime) {
    DisplayWorld world(sideBySide("15", R"({"edge": "bottom", "size": 64})", ""));
    EXPECT_EQ(uuidsOf(world.all()), (std::vector<std::string>{"A", "Main"}));
    EXPECT_EQ(uuidsOf(world.all()), (std::vector<std::string>{"A", "Main"}));
    EXPECT_EQ(world.model().displayUUIDCache.count(2), 0u);
    EXPECT_EQ(world.calls("graphics.displayUUID"), 3u) << "A once, the second on every call";

    world.world.state().displays[1].uuid = "C";
    EXPECT_EQ(uuidsOf(world.all()), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(world.run([&] { return displayUUIDString(world.model(), 2); }), "C");
    // The list before asked once more and stored "C", so displayUUIDString was answered without a
    // call: 3 + 1 = 4.
    EXPECT_EQ(world.calls("graphics.displayUUID"), 4u) << "cached once it had one";
}

TEST(DisplayInfo, AScreenWithoutANumberIsLeftOut) {
    DisplayWorld world(sideBySide());
    ASSERT_TRUE(world.world.addFault({"workspace.screenNumber", {{"display", "1"}}, sim::FaultEffect::missing(), 1, 0,
                                      std::nullopt}));
    auto displays = world.all();
    ASSERT_EQ(displays.size(), 1u);
    // The display left is the second one, although the primary is missing from the list. Its top
    // would be 1080 - 900 = 180 if the flip took the height of the first listed display.
    EXPECT_EQ(displays[0].displayID, 2u);
    // The flip still uses the primary's height.
    EXPECT_EQ(displays[0].frameFull, (Rect{1440, 0, 1920, 1080}));
    EXPECT_FALSE(world.run([&] { return DisplayInfo::init(world.model(), Screen{}); }));
}

TEST(DisplayInfo, UnderPointerTakesTheScreenHoldingThePointerHalfOpen) {
    struct Case {
        const char* what;
        Point pointer;  // top-left
        DisplayId expected;
    };
    // The test is half-open in platform coordinates, where y grows upwards, so the lower edge is
    // inside and the upper one outside. Top-left y 1080 is platform 900 - 1080 = -180, the second
    // screen's lowest y, and counts as inside; top-left y 0 is platform 900, its upper end, and
    // does not. A pointer on no screen falls back to the first.
    const Case cases[] = {
        {"inside the primary", {100, 100}, 1},
        {"inside the second", {2000, 500}, 2},
        {"the shared edge belongs to the right-hand screen", {1440, 500}, 2},
        {"the second's right edge is outside it", {3360, 500}, 1},
        {"the second's bottom edge is inside it", {2000, 1080}, 2},
        {"below the second", {2000, 1080.5}, 1},
        {"the second's top edge is outside it", {2000, 0}, 1},
        {"just below the second's top edge", {2000, 0.5}, 2},
        {"outside every screen: the first", {-500, -500}, 1},
    };
    DisplayWorld world(sideBySide());
    for (const Case& c : cases) {
        ASSERT_EQ(world.run([&] { return world.host->graphics().warpCursor(c.pointer); }), 0) << c.what;
        auto display = world.run([&] { return DisplayInfo::underPointer(world.model()); });
        ASSERT_TRUE(display) << c.what;
        EXPECT_EQ(display->displayID, c.expected) << c.what;
    }

    // With no screens there is nothing to fall back to, so the result is empty.
    DisplayWorld empty(R"({"format": 1})");
    EXPECT_FALSE(empty.run([&] { return DisplayInfo::underPointer(empty.model()); }));
}

// One display by UUID is the record the whole list holds for it, also on a
// second screen whose flip needs the primary's height; none for a stranger.
TEST(DisplayInfo, ADisplayByUUIDIsItsRecordInTheList) {
    DisplayWorld world(sideBySide("27", R"({"edge": "bottom", "size": 64})", ""));
    const auto displays = world.all();
    ASSERT_EQ(uuidsOf(displays), (std::vector<std::string>{"A", "Main"}));
    for (const DisplayInfo& listed : displays) {
        // The name "Main" is looked up like a real UUID, so a display without one can be found
        // again by what the list calls it.
        const auto found = world.run([&] { return DisplayInfo::withUUID(world.model(), listed.uuid); });
        ASSERT_TRUE(found) << listed.uuid;
        EXPECT_EQ(*found, listed) << listed.uuid;
    }
    EXPECT_FALSE(world.run([&] { return DisplayInfo::withUUID(world.model(), "B"); }));
}

TEST(DisplayInfo, TheScreenObserverIsInstalledOnceByTheFirstList) {
    DisplayWorld world(sideBySide());
    // Making the context installs no observer; that waits until the first list is asked for.
    EXPECT_FALSE(world.model().screenChangeObserver);
    world.all();
    world.all();
    world.run([&] {
        // A direct call finds the observer in place and adds no second one, so the count below
        // stays at 1.
        DisplayInfo::observeScreenChanges(world.model());
        return true;
    });
    EXPECT_EQ(world.calls("workspace.observe"), 1u);
    EXPECT_TRUE(world.model().screenChangeObserver);
}

}  // namespace
}  // namespace kestrune
