/*
 * Checks the JSON text of the query replies from both sides. Literal strings pin what encodeRecord
 * writes: members in alphabetical order, with absent optionals either left out or, for a space's
 * name, written as null. Other records go through roundTrip, which encodes, decodes and hands the
 * result back for comparison. The remaining tests feed decodeRecord hand-written text to show
 * which gaps it tolerates and which values it refuses.
 */
#include "KestruneControl/Wire/CanvasInfo.hpp"
#include "KestruneControl/Wire/FocusedWindowReply.hpp"
#include "KestruneControl/Wire/MonitorInfo.hpp"
#include "KestruneControl/Wire/PingReply.hpp"
#include "KestruneControl/Wire/SnoozeInfo.hpp"
#include "KestruneControl/Wire/SpaceInfo.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace kestrune {
namespace {

using namespace std::chrono;

// Encodes and decodes again, so a caller comparing the result with its input covers both
// directions. The encoded text is printed when decoding fails, and T needs operator== only at the
// call site.
template <class T>
T roundTrip(const T& value) {
    const auto line = encodeRecord(value);
    EXPECT_TRUE(line);
    auto back = decodeRecord<T>(*line);
    EXPECT_TRUE(back) << *line << ": " << back.error().message();
    return *back;
}

// Uses the largest 32-bit window id and 2^63 - 1 as the space id, so narrowing either one, or
// passing the space id through a double, would show up as a changed number.
WindowInfo floating() {
    WindowInfo w;
    w.windowID = 4294967295u;
    w.app = "Notes";
    w.title = "a/b";
    w.displayUUID = "D1";
    w.spaceID = 9223372036854775807ull;
    w.isFloating = true;
    w.frame = RectDTO{10, 20, 300, 200};
    return w;
}

TEST(QueryReplies, SpaceNameIsWrittenAsNullWhenAbsent) {
    SpaceInfo space{7, "D1", 1, std::nullopt, true, 3};
    EXPECT_EQ(*encodeRecord(space),
              R"({"displayUUID":"D1","isCurrent":true,"name":null,"number":1,"spaceID":7,"windowCount":3})");
    space.name = "Mail";
    EXPECT_EQ(roundTrip(space), space);
    // Writing always gives the name member, but reading accepts text without it and yields the
    // same nullopt as null would.
    const auto missing = decodeRecord<SpaceInfo>(R"({"displayUUID":"D1","isCurrent":true,"number":1,"spaceID":7,"windowCount":3})");
    EXPECT_EQ(missing->name, std::nullopt);
}

TEST(QueryReplies, FloatingAndUnstackedWindowsCarryNoStripOrStackMembers) {
    // The index, lane and stack members are unset here and have to vanish from the text rather
    // than appear as null, unlike the space name above.
    EXPECT_EQ(*encodeRecord(floating()),
              R"({"app":"Notes","displayUUID":"D1","frame":{"height":200,"width":300,"x":10,"y":20},)"
              R"("isFloating":true,"isFocused":false,"spaceID":9223372036854775807,"title":"a/b","windowID":4294967295})");
    EXPECT_EQ(roundTrip(floating()), floating());
}

TEST(QueryReplies, ACanvasWithLanesAndStacksRoundTrips) {
    // Fills the optionals that floating() leaves empty. Zeros and false are deliberate values:
    // index 0 in a stack must come back as 0, not as absent.
    WindowInfo tiled = floating();
    tiled.isFloating = false;
    tiled.index = 1;
    tiled.canvasX = 0;
    tiled.width = 640.5;
    tiled.laneID = "lane-1";
    tiled.stackID = "S";
    tiled.stackIndex = 0;
    tiled.stackCount = 2;
    tiled.visibleFrame = RectDTO{0, 0, 640.5, 300};
    tiled.stackChrome = StackChromeInfo{12.5, RectDTO{0, 0, 650, 700}, RectDTO{640, 0, 4, 700}, std::nullopt};
    tiled.emptyClipPinned = false;
    tiled.occlusionMuted = true;
    LaneInfo lane{"lane-1", "Lane 1", 0, 0, 4294967295u, {4294967295u}, RectDTO{0, 25, 1440, 875}, 1, 875,
                  std::nullopt, "edge-packed"};
    CanvasInfo canvas{"D1", 9, "horizontal", -12.25, true, {tiled}, {floating()}, {{lane}}, "lane-1", 0};
    const CanvasList list{{canvas}};
    EXPECT_EQ(roundTrip(list), list);

    // Empty window lists are still written as [], while absent lanes drop out, so a reader can
    // tell "none" from "not applicable".
    CanvasInfo lanesOff{"D1", 9, "vertical", 0, false, {}, {}, std::nullopt, std::nullopt, std::nullopt};
    EXPECT_EQ(*encodeRecord(lanesOff),
              R"({"axis":"vertical","displayUUID":"D1","floats":[],"isCurrentSpace":false,"scrollOffset":0,"spaceID":9,"windows":[]})");
}

TEST(QueryReplies, OptionalMembersMayBeMissingOrNull) {
    const auto monitor = decodeRecord<MonitorInfo>(
        R"({"index":1,"displayUUID":"D","name":"Built-in","frame":{"x":0,"y":0,"width":1,"height":1},)"
        R"("visibleFrame":{"x":0,"y":0,"width":1,"height":1},"axis":"horizontal","isMain":true,"currentSpaceID":0,"stripFrame":null})");
    ASSERT_TRUE(monitor);
    EXPECT_EQ(monitor->stripFrame, std::nullopt);
    const auto lane = decodeRecord<LaneInfo>(
        R"({"id":"l","name":"n","index":0,"scrollOffset":0,"windowIDs":[],"band":{"x":0,"y":0,"width":1,"height":1}})");
    // The lane text stops after band, so the trailing members have to default instead of failing
    // the decode.
    ASSERT_TRUE(lane);
    EXPECT_EQ(lane->heightFraction, std::nullopt);
    EXPECT_EQ(*encodeRecord(FocusedWindowReply{}), "{}");
}

TEST(QueryReplies, RefuseWhatTheFieldCannotHold) {
    // One fault per text: a negative id, 2^32, a date without a time, a number as phase, 0 for a
    // boolean, and a missing phase.
    for (const char* text : {
             R"({"snoozes":[{"windowID":-1,"deadline":"2025-03-01T09:00:00Z","phase":"scheduled","quiet":false}]})",
             R"({"snoozes":[{"windowID":4294967296,"deadline":"2025-03-01T09:00:00Z","phase":"scheduled","quiet":false}]})",
             R"({"snoozes":[{"windowID":1,"deadline":"2025-03-01","phase":"scheduled","quiet":false}]})",
             R"({"snoozes":[{"windowID":1,"deadline":"2025-03-01T09:00:00Z","phase":3,"quiet":false}]})",
             R"({"snoozes":[{"windowID":1,"deadline":"2025-03-01T09:00:00Z","phase":"scheduled","quiet":0}]})",
             R"({"snoozes":[{"windowID":1,"deadline":"2025-03-01T09:00:00Z","quiet":false}]})",
         }) {
        EXPECT_FALSE(decodeRecord<SnoozeList>(text)) << text;
    }
    const SnoozeList snoozes{{SnoozeInfo{3, std::nullopt, std::nullopt, sys_days{2025y / March / 1} + 9h,
                                         "restoreUnconfirmed", true, "display asleep"}}};
    EXPECT_EQ(roundTrip(snoozes), snoozes);
    // 2147483648 is 2^31, one more than a signed 32-bit pid can hold.
    EXPECT_FALSE(decodeRecord<PingReply>(R"({"pong":true,"pid":2147483648,"executablePath":"","version":"1"})"));
    const VersionInfo version{"1.2.0", 42, 1, 2, "/home/u/.config/kestrune/config.toml"};
    EXPECT_EQ(*encodeRecord(version),
              R"({"build":42,"configPath":"/home/u/.config/kestrune/config.toml","configVersion":2,"protocolVersion":1,"version":"1.2.0"})");
    // JSON has no spelling for NaN, so encoding reports failure instead of writing invalid text.
    EXPECT_FALSE(encodeRecord(RectDTO{std::nan(""), 0, 0, 0}));
    // A negative width is normalised: x becomes 10 - 5 = 5 and the width 5, covering the same
    // area.
    EXPECT_EQ(RectDTO::from(Rect{{10, 10}, {-5, 4}}), (RectDTO{5, 10, 5, 4}));
}

}  // namespace
}  // namespace kestrune
