#include "KestruneRules/Previews/WindowCornerRadius.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace kestrune {
namespace {

// The listed rows, then rows of 0 up to `rows`.
std::vector<int> notch(std::vector<int> top, std::size_t rows) {
    top.resize(std::max(rows, top.size()), 0);
    return top;
}

TEST(WindowCornerRadius, FitsOrRejects) {
    struct Case {
        const char* name;
        std::vector<int> boundary;
        double pixelsPerPoint;
        std::optional<double> radius;
    };
    const std::vector<Case> cases{
        {"square corner", {0, 0, 0, 0}, 1, 0.0},
        {"first row is also one of the last four", {1, 0, 0, 0}, 1, std::nullopt},
        {"a row without opaque pixels", {3, 2, -1, 0, 0, 0, 0}, 1, std::nullopt},
        {"an entry past the patch", {9, 2, 1, 0, 0, 0, 0}, 1, std::nullopt},
        {"a rise of two", {2, 4, 1, 0, 0, 0, 0}, 1, std::nullopt},
        {"an open top row", {0, 1, 0, 0, 0, 0}, 1, std::nullopt},
        {"bottom not opaque from the left", {3, 2, 1, 0, 0, 1}, 1, std::nullopt},
        {"too few rows", {0, 0, 0}, 1, std::nullopt},
        {"no scale", {0, 0, 0, 0}, 0, std::nullopt},
        {"a negative scale", {3, 2, 1, 0, 0, 0, 0, 0}, -1, std::nullopt},
        {"a small notch", {3, 2, 1, 0, 0, 0, 0, 0}, 1, 5.4},
        {"ten points at one pixel", notch({7, 5, 3, 2, 2, 1, 1}, 32), 1, 10.0},
        {"thirteen points at two pixels",
         notch({21, 17, 15, 13, 11, 10, 9, 8, 7, 6, 5, 4, 4, 3, 3, 2, 2, 1, 1, 1, 1}, 64), 2, 13.0},
        {"a notch no circle follows", notch({20, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 32), 1, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto radius = WindowCornerRadius::fit(c.boundary, c.pixelsPerPoint);
        ASSERT_EQ(radius.has_value(), c.radius.has_value()) << c.name;
        if (radius) {
            EXPECT_NEAR(*radius, *c.radius, 1e-9) << c.name;
        }
    }
}

}  // namespace
}  // namespace kestrune
