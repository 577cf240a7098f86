/*
 * Checks the edits behind giving an application a smart strip: making a strip id, recognising the
 * route that does nothing but send one application to a strip, and inserting, retargeting or
 * removing that route. assign changes the list in place and relies on the same idea of an app-only
 * route that appOnlyRule tests. The order of the routes is part of the result, so whole lists are
 * compared.
 */
#include "KestruneControl/SmartStrips/SmartStripConfig.hpp"

#include <gtest/gtest.h>

#include <regex>

namespace kestrune::smart_strip_config_edits_tests {

using Routes = std::vector<SmartStripRouteEntry>;

SmartStripMatchRow appRow(std::string bundle) {
    SmartStripMatchRow r;
    r.bundleID = std::move(bundle);
    return r;
}

// Routes are switched on by default, so comparing with one built here also checks that assign
// enables what it writes.
SmartStripRouteEntry toStrip(std::string strip, std::vector<SmartStripMatchRow> rows, bool enabled = true) {
    SmartStripRouteEntry r;
    r.strip = std::move(strip);
    r.enabled = enabled;
    r.match = std::move(rows);
    return r;
}

TEST(SmartStripConfigEdits, NewStripIDsAreLowerCaseUUIDs) {
    const auto a = UUID::parse("0F9E8D7C-1111-4222-8333-4444555566AB");
    // Differs from the first UUID in the last digit alone, so a shortened id would make the two
    // equal.
    const auto b = UUID::parse("0F9E8D7C-1111-4222-8333-4444555566AC");
    ASSERT_TRUE(a && b);
    const std::string id = SmartStripConfig::newStripID(*a);
    EXPECT_EQ(id, "0f9e8d7c-1111-4222-8333-4444555566ab");
    EXPECT_TRUE(std::regex_match(id, std::regex("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$")));
    EXPECT_NE(SmartStripConfig::newStripID(*b), id);

    KestruneConfig config;
    SmartStripEntry entry;
    entry.id = SmartStripConfig::newStripID(UUID::random());
    entry.name = "Mail";
    config.smartStrips = std::vector<SmartStripEntry>{entry};
    // Shows that a generated id is accepted as it is when the config is read, with no diagnostics.
    const auto effective = SmartStripConfig::effective(config);
    ASSERT_EQ(effective.strips.size(), 1u);
    EXPECT_EQ(effective.strips[0].id, *entry.id);
    EXPECT_TRUE(effective.diagnostics.empty());
}

TEST(SmartStripConfigEdits, AppOnlyRoutes) {
    auto titled = appRow("x");
    titled.titleContains = "Inbox";
    auto regex = appRow("x");
    regex.titleRegex = "^I";
    auto folder = appRow("x");
    folder.documentFolder = "~/P";
    auto keptInRow = appRow("x");
    keptInRow.unknown = PreservedKeys{{"colour", "\"red\""}};
    auto emptyKept = appRow("x");
    // An empty set of kept keys has to count the same as none.
    emptyKept.unknown = PreservedKeys{};
    auto keptInRoute = toStrip("s", {appRow("x")});
    keptInRoute.unknown = PreservedKeys{{"note", "1"}};
    // Neither strip nor enabled is set, to show that they have no say in whether a route is
    // app-only.
    SmartStripRouteEntry bare;
    bare.match = std::vector<SmartStripMatchRow>{appRow("x")};

    const struct {
        const char* name;
        SmartStripRouteEntry route;
        bool appOnly;
    } cases[] = {
        {"one bundle row", toStrip("s", {appRow("x")}), true},
        {"disabled, no strip: neither counts", bare, true},
        {"disabled", toStrip("s", {appRow("x")}, false), true},
        {"another application", toStrip("s", {appRow("y")}), false},
        {"title-contains", toStrip("s", {titled}), false},
        {"title-regex", toStrip("s", {regex}), false},
        {"document-folder", toStrip("s", {folder}), false},
        {"a kept key in the row", toStrip("s", {keptInRow}), false},
        {"no kept keys at all", toStrip("s", {emptyKept}), true},
        {"a kept key in the route", keptInRoute, false},
        {"two rows", toStrip("s", {appRow("x"), appRow("x")}), false},
        {"no rows", toStrip("s", {}), false},
        {"no match list", SmartStripRouteEntry{}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(SmartStripConfig::appOnlyRule(c.route, "x"), c.appOnly) << c.name;
}

TEST(SmartStripConfigEdits, AssignInsertsRetargetsAndRemoves) {
    const auto other = toStrip("o", {appRow("y")});
    Routes routes{other};
    // No route names "x" yet, so the new one goes to the front.
    SmartStripConfig::assign("x", "s1", routes);
    EXPECT_EQ(routes, (Routes{toStrip("s1", {appRow("x")}), other}));

    // A disabled app-only route is reused in its place and switched on again; no second one is
    // added.
    routes.front().enabled = false;
    SmartStripConfig::assign("x", "s2", routes);
    EXPECT_EQ(routes, (Routes{toStrip("s2", {appRow("x")}), other}));

    auto titled = appRow("x");
    titled.titleContains = "Inbox";
    routes.push_back(toStrip("t", {titled}));
    // No strip means remove. The route with a title condition also names "x", but it is not
    // app-only and stays.
    SmartStripConfig::assign("x", std::nullopt, routes);
    EXPECT_EQ(routes, (Routes{other, toStrip("t", {titled})})) << "only the app-only route goes";

    const Routes before = routes;
    SmartStripConfig::assign("x", std::nullopt, routes);
    EXPECT_EQ(routes, before) << "nothing to remove";
    // The last route naming "x" is at index 1, so the new one goes in at index 2 and not at the
    // front.
    SmartStripConfig::assign("x", "s3", routes);
    EXPECT_EQ(routes, (Routes{other, toStrip("t", {titled}), toStrip("s3", {appRow("x")})}))
        << "after the route that narrows the application";

    Routes empty;
    SmartStripConfig::assign("x", "s", empty);
    EXPECT_EQ(empty, Routes{toStrip("s", {appRow("x")})});
}

TEST(SmartStripConfigEdits, AnyRowNamingTheApplicationSetsTheInsertionPoint) {
    auto inactive = appRow("x");
    inactive.unknown = PreservedKeys{{"colour", "\"red\""}};
    auto keptInRoute = toStrip("k", {appRow("x")});
    keptInRoute.unknown = PreservedKeys{{"note", "1"}};
    const auto other = toStrip("o", {appRow("y")});
    const struct {
        const char* name;
        Routes routes;
        // The index expected for the new route: one past the last route with a row for "x", even
        // if that row or route has kept keys. In the third case routes 0 and 2 name it, which
        // gives 3.
        std::size_t at;
    } cases[] = {
        {"an inactive row", {other, toStrip("a", {appRow("y"), inactive}), other}, 2},
        {"a route with a kept key", {keptInRoute, other}, 1},
        {"the last of several", {toStrip("a", {inactive}), other, keptInRoute, other}, 3},
    };
    for (const auto& c : cases) {
        Routes routes = c.routes;
        SmartStripConfig::assign("x", "new", routes);
        ASSERT_EQ(routes.size(), c.routes.size() + 1) << c.name;
        EXPECT_EQ(routes[c.at], toStrip("new", {appRow("x")})) << c.name;
        // Taking the new route out again must give back the original list, in order and content.
        routes.erase(routes.begin() + static_cast<std::ptrdiff_t>(c.at));
        EXPECT_EQ(routes, c.routes) << c.name << ": the other routes are untouched";
    }
    // Only the first app-only route is edited.
    Routes twice{toStrip("a", {appRow("x")}), toStrip("b", {appRow("x")})};
    // The second route for "x" keeps its strip, so a duplicate is neither merged nor removed.
    SmartStripConfig::assign("x", "c", twice);
    EXPECT_EQ(twice, (Routes{toStrip("c", {appRow("x")}), toStrip("b", {appRow("x")})}));
}

}  // namespace kestrune::smart_strip_config_edits_tests
