/*
 * Checks that MinimapHiddenApps::rows counts the windows of hidden applications, one row for each
 * application with at least one that is not minimized.
 */
#include "KestruneRules/Minimap/MinimapHiddenApps.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace kestrune::minimap_hidden_apps_tests {

using Window = MinimapHiddenApps::Window;
using Row = MinimapHiddenApps::Row;

TEST(MinimapHiddenApps, OneRowPerHiddenApplicationCountingWindowsThatAreNotMinimized) {
    struct Case {
        const char* shows;
        std::vector<Window> windows;
        std::vector<Row> rows;
    };
    // A window gives the application, whether it is hidden and whether it is minimized. Rows are
    // created by counted windows only: 8 appears first but minimized, so 6 gets the first row and
    // 8 follows.
    const Case cases[] = {
        {"minimized and visible windows are left out",
         {{7, true, false}, {9, true, true}, {7, true, false}, {3, false, false}},
         {{7, 2}}},
        {"rows keep the order of first appearance", {{5, true, false}, {2, true, false}, {5, true, false}},
         {{5, 2}, {2, 1}}},
        {"an application with only minimized windows gets no row", {{4, true, true}, {4, true, true}}, {}},
        {"no windows", {}, {}},
        {"a row starts at its first counted window, not its first window",
         {{8, true, true}, {6, true, false}, {8, true, false}},
         {{6, 1}, {8, 1}}},
    };
    for (const Case& c : cases) EXPECT_EQ(MinimapHiddenApps::rows(c.windows), c.rows) << c.shows;
}

}  // namespace kestrune::minimap_hidden_apps_tests
