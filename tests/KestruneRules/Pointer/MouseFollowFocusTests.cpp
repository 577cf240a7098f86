#include "KestruneRules/Pointer/MouseFollowFocus.hpp"

#include <gtest/gtest.h>

namespace mouse_follow_focus_tests {

using namespace kestrune;

TEST(MouseFollowFocus, TargetsTheMiddleOfTheOnScreenPartUnlessThePointerIsThere) {
    const Rect screen{0, 25, 1600, 975};
    struct Row {
        const char* name;
        Rect window;
        Point cursor;
        std::optional<Point> expected;
    };
    const Row rows[] = {
        {"whole window, pointer elsewhere", {100, 100, 400, 300}, {900, 500}, Point{300, 250}},
        {"pointer inside stays", {100, 100, 400, 300}, {120, 120}, std::nullopt},
        {"half off the right edge: middle of the on-screen half", {1400, 100, 400, 300}, {10, 500}, Point{1500, 250}},
        {"wholly off screen", {1700, 100, 400, 300}, {10, 500}, std::nullopt},
        {"touching the edge only", {1600, 100, 400, 300}, {10, 500}, std::nullopt},
        {"zero width", {100, 100, 0, 300}, {900, 500}, std::nullopt},
        {"pointer on the far edge is outside (half-open)", {100, 100, 400, 300}, {500, 250}, Point{300, 250}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(MouseFollowFocus::target(row.window, screen, row.cursor), row.expected) << row.name;
    }
}

}  // namespace mouse_follow_focus_tests
