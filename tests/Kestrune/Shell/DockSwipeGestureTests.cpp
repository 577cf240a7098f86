/*
 * Builds dock swipe events on simulated systems of major version 26 and 27 and checks their fields
 * and appended bytes. The scenario text sets the version and the scroll preference, and the events
 * are created on the program's lane from the host's graphics, defaults and process information.
 * Version 26 gives two plain events, while 27 gives three pairs of a record and a companion. A
 * failing graphics call must give no events at all.
 */
#include "Kestrune/Shell/DockSwipeGesture.hpp"
#include "tests/Kestrune/AXClient/AXClientFixture.hpp"

#include <gtest/gtest.h>

namespace kestrune {
namespace {

// A null pointer leaves the preference out altogether. Other text is inserted as raw JSON, so
// false becomes a boolean, while "\"yes\"" becomes a string of the wrong type.
std::string swipeScenario(int major, const char* natural) {
    std::string preferences;
    if (natural)
        preferences = std::string(R"("preferences": {"kCFPreferencesAnyApplication": {"com.apple.swipescrolldirection": )") +
                      natural + "}},";
    return R"({"format": 1, "os": {"major": )" + std::to_string(major) + "}, " + preferences + R"(
      "displays": [{"id": 1, "frame": [0, 0, 1440, 900], "desktops": [1, 2], "current": 1}]})";
}

struct SwipeProgram : ProgramOnWorld {
    SwipeProgram(int major, const char* natural = nullptr) : ProgramOnWorld(swipeScenario(major, natural)) {}
    std::optional<std::vector<Event>> events(bool forward, bool inverted) {
        return onLane([&] {
            return dockSwipeEvents(DockSwipeServices{host->graphics(), host->defaults(), host->processInfo()}, forward,
                                   inverted);
        });
    }
};

// Reads the lowest byte first: the bytes 1, 0, 0, 0 give 1, and 0, 0, 0, 4 give 0x04000000.
std::uint32_t u32At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
    return v;
}

TEST(DockSwipeGesture, UpTo26TwoPlainEventsCarryTheAmount) {
    SwipeProgram program(26, "false");  // the setting plays no part before 27
    const auto events = program.events(true, false);
    ASSERT_TRUE(events);
    ASSERT_EQ(events->size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const Event& e = (*events)[i];
        EXPECT_EQ(e.integerField(eventField::gesturePhase), i == 0 ? 1 : 4);
        EXPECT_EQ(e.doubleField(eventField::gestureSwipeProgress), 1.0);
        EXPECT_EQ(e.doubleField(eventField::gestureSwipeVelocityX), 9999.0);
        EXPECT_EQ(e.integerField(eventField::gestureEventType), 30);
        EXPECT_EQ(e.integerField(eventField::gestureHIDType), 23);
        EXPECT_EQ(e.integerField(eventField::gestureSwipeMotion), 1);
        EXPECT_EQ(e.integerField(eventField::sourceUserData), syntheticEventMarker);
    }
    // The inverted flag still turns the sign on 26, even though the preference has no influence
    // there.
    EXPECT_EQ((*program.events(true, true))[0].doubleField(eventField::gestureSwipeProgress), -1.0);
}

TEST(DockSwipeGesture, From27TheSignFollowsTheScrollSettingAndTheInvertedFlag) {
    // The amount is the expected sign for a forward swipe. An absent or non-boolean preference
    // counts as true and gives -1, false gives 1, and the inverted flag negates either: false with
    // inverted is -1 again.
    struct Case {
        const char* natural;
        bool inverted;
        double amount;
    };
    for (const Case& c : {Case{nullptr, false, -1}, Case{"true", false, -1}, Case{"false", false, 1},
                          Case{"\"yes\"", false, -1}, Case{nullptr, true, 1}, Case{"false", true, -1}}) {
        SCOPED_TRACE(std::string(c.natural ? c.natural : "absent") + (c.inverted ? " inverted" : ""));
        SwipeProgram program(27, c.natural);
        const auto events = program.events(true, c.inverted);
        ASSERT_TRUE(events);
        ASSERT_EQ(events->size(), 6u);
        for (std::size_t pair = 0; pair < 3; ++pair) {
            const Event& record = (*events)[2 * pair];
            const Event& companion = (*events)[2 * pair + 1];
            const std::int64_t phase = std::array<std::int64_t, 3>{1, 2, 4}[pair];
            EXPECT_EQ(record.integerField(eventField::gesturePhase), phase);
            // The event field holds the amount divided by 65536, while the appended record holds
            // it as a whole number. Both agree when the record is read as 16.16 fixed point, where
            // 1 stands for 1/65536.
            EXPECT_EQ(record.doubleField(eventField::gestureSwipeProgress), c.amount / 65536);
            EXPECT_EQ(companion.integerField(eventField::gestureEventType), 29);
            EXPECT_EQ(record.integerField(eventField::sourceUserData), syntheticEventMarker);
            EXPECT_EQ(companion.integerField(eventField::sourceUserData), syntheticEventMarker);
            // The 4-byte header, then the record: 68 bytes, 96 when ended.
            const auto& tail = record.appended;
            const std::size_t length = phase == 4 ? 96 : 68;
            ASSERT_EQ(tail.size(), 4 + length);
            EXPECT_EQ(tail[0], 0);
            EXPECT_EQ(tail[1], length);
            EXPECT_EQ(tail[2], 0x10);
            EXPECT_EQ(tail[3], 0x6D);
            // Offsets into the record are shifted by 4 to pass the header. The phase sits in the
            // highest byte, so phase 2 reads as 0x02000000.
            EXPECT_EQ(u32At(tail, 4 + 36), static_cast<std::uint32_t>(phase) << 24);
            EXPECT_EQ(static_cast<std::int32_t>(u32At(tail, 4 + 64)), static_cast<std::int32_t>(c.amount));
            if (phase == 4) {
                // Only the longer, ended record has room for this value. It is ±9999 × 65536 =
                // ±655294464, which still fits a signed 32-bit integer.
                EXPECT_EQ(static_cast<std::int32_t>(u32At(tail, 4 + 84)), static_cast<std::int32_t>(c.amount * 9999 * 65536));
            }
        }
    }
}

TEST(DockSwipeGesture, AnyFailureGivesNothing) {
    struct Case {
        const char* on;
        const char* effect;
    };
    for (const Case& c : {Case{"graphics.eventToData", "wrongType"}, Case{"graphics.eventToData", "null"},
                          Case{"graphics.eventFromData", "null"}, Case{"graphics.createEvent", "null"}}) {
        SCOPED_TRACE(std::string(c.on) + " " + c.effect);
        // A new program for each case, so that a fault left from one case cannot reach the next.
        SwipeProgram program(27);
        program.addFault(axFault(c.on, {}, c.effect, 1));
        EXPECT_EQ(program.events(false, false), std::nullopt);
    }
    // The older form has to follow the same rule: with one event that cannot be created, the other
    // must not be returned alone, as a gesture needs both its first and its last phase.
    SwipeProgram old(26);
    old.addFault(axFault("graphics.createEvent", {}, "null", 1));
    EXPECT_EQ(old.events(true, false), std::nullopt);
}

}  // namespace
}  // namespace kestrune
