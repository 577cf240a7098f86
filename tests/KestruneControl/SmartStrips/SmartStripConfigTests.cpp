/*
 * Builds smart strip configurations in memory and checks what SmartStripConfig derives from them:
 * active strips, inactive strips with a reason, routing rules and diagnostics. Small helpers
 * assemble the entries, and the tests pass a finished KestruneConfig through effective and compare
 * the result by position. A rule or row that cannot be used is expected to keep its place and
 * carry an inert reason, so its index still matches the configuration. Diagnostics are flattened
 * to "key: message" strings, which makes both their order and their exact wording part of the
 * contract.
 */
#include "KestruneControl/SmartStrips/SmartStripConfig.hpp"

#include <gtest/gtest.h>

namespace kestrune {
namespace {

// Ids are compared with case: the tests also use idA with an uppercase F and E, and expect that
// spelling to match no strip at all.
const std::string idA = "0f9e8d7c-1111-4222-8333-444455556666";
const std::string idB = "1f9e8d7c-1111-4222-8333-444455556666";

SmartStripEntry strip(std::optional<std::string> id, std::optional<std::string> name) {
    SmartStripEntry e;
    e.id = std::move(id);
    e.name = std::move(name);
    return e;
}

SmartStripMatchRow bundleRow(std::string bundle) {
    SmartStripMatchRow r;
    r.bundleID = std::move(bundle);
    return r;
}

// Empty rows leave match unset instead of storing an empty list, so route(std::nullopt, {}) stands
// for a route that has neither key.
SmartStripRouteEntry route(std::optional<std::string> target, std::vector<SmartStripMatchRow> rows) {
    SmartStripRouteEntry r;
    r.strip = std::move(target);
    if (!rows.empty()) r.match = std::move(rows);
    return r;
}

// Dereferences key unchecked, so a diagnostic passed here must carry one.
std::vector<std::string> texts(const std::vector<ConfigDiagnostic>& diagnostics) {
    std::vector<std::string> out;
    for (const auto& d : diagnostics) out.push_back(*d.key + ": " + d.message);
    return out;
}

// With no strip table, definitionIDs returns an engaged but empty set. That differs from the
// nullopt it gives when an id cannot be read. The second argument alone decides offersSort here.
TEST(SmartStripConfig, NoTablesIsEmpty) {
    EXPECT_EQ(SmartStripConfig::effective({}), SmartStripConfig::Effective{});
    EXPECT_EQ(SmartStripConfig::definitionIDs({}), std::set<std::string>{});
    EXPECT_FALSE(SmartStripConfig::offersSort({}, false));
    EXPECT_TRUE(SmartStripConfig::offersSort({}, true));
}

TEST(SmartStripConfig, StripsAndTheirRoutes) {
    KestruneConfig config;
    // The blanks and the newline around the name are expected to be trimmed, and the icon "Bolt"
    // to be replaced by "sparkles", without a diagnostic for either.
    SmartStripEntry good = strip(idA, "  Files\n");
    good.icon = "Bolt";
    good.returnPosition = ReturnPosition::top;
    SmartStripEntry kept = strip(idB, "Kept");
    // One unrecognized key is enough to make a strip inactive although its id and name are valid.
    kept.unknown = PreservedKeys{{"colour", "1"}};
    // Positions matter, because the diagnostics name them: 2 has an uppercase id, 3 repeats the id
    // of 0, and 4 has a name that is blank once trimmed.
    config.smartStrips = std::vector<SmartStripEntry>{
        good,
        kept,
        strip("0F9E8D7C-1111-4222-8333-444455556666", "Upper"),
        strip(idA, "Again"),
        strip("2f9e8d7c-1111-4222-8333-444455556666", "   "),
    };
    // Routes 0 to 3 point at an active, an inactive, an unknown and a nameless strip; 4 lacks both
    // strip and rows, and 5 lacks just the strip.
    config.smartStripRoutes = std::vector<SmartStripRouteEntry>{
        route(idA, {bundleRow("a")}),
        route(idB, {bundleRow("b")}),
        route("0F9E8D7C-1111-4222-8333-444455556666", {bundleRow("c")}),
        route("2f9e8d7c-1111-4222-8333-444455556666", {bundleRow("d")}),
        route(std::nullopt, {}),
        route(std::nullopt, {bundleRow("e")}),
    };
    const auto effective = SmartStripConfig::effective(config);
    EXPECT_EQ(effective.strips, (std::vector<SmartStripConfig::Strip>{{idA, "Files", "sparkles", false, ReturnPosition::top}}));
    // Neither the uppercase id nor the duplicate is listed: the first is no valid id, and the
    // second belongs to a strip that is active.
    EXPECT_EQ(effective.inactiveStrips,
              (std::map<std::string, std::string>{{idB, "unrecognized or invalid key"},
                                                  {"2f9e8d7c-1111-4222-8333-444455556666", "name is empty"}}));
    using Inert = SmartRoute::RuleInert;
    // Must be an ASSERT, since the lines below index up to rules[5] and would read out of range on
    // a shorter vector.
    ASSERT_EQ(effective.rules.size(), 6u);
    EXPECT_FALSE(effective.rules[0].inert);
    EXPECT_EQ(effective.rules[1].inert, Inert::inactiveStrip());
    EXPECT_EQ(effective.rules[2].inert, Inert::unknownStrip());
    EXPECT_EQ(effective.rules[3].inert, Inert::inactiveStrip());
    // Route 4 has two faults but reports the missing rows, so that reason takes precedence over
    // the missing strip.
    EXPECT_EQ(effective.rules[4].inert, Inert::invalid("no rows"));
    EXPECT_EQ(effective.rules[5].inert, Inert::invalid("no strip"));
    // Strip diagnostics come before route diagnostics, each group in index order. Strip 1 gets no
    // line of its own; its reason appears through route 1.
    EXPECT_EQ(texts(effective.diagnostics),
              (std::vector<std::string>{
                  "smart-strips[2].id: expected a lowercase UUID (strip inactive)",
                  "smart-strips[3]: duplicate id \"" + idA + "\"; the first entry is used (strip inactive)",
                  "smart-strips[4].name: expected a non-empty name (strip inactive)",
                  "smart-strip-routes[1].strip: its Smart Strip is inactive: unrecognized or invalid key (route inactive)",
                  "smart-strip-routes[2].strip: no Smart Strip has id \"0F9E8D7C-1111-4222-8333-444455556666\" (route inactive)",
                  "smart-strip-routes[3].strip: its Smart Strip is inactive: name is empty (route inactive)",
                  "smart-strip-routes[4].match: expected at least one [[smart-strip-routes.match]] row (route inactive)",
                  "smart-strip-routes[5].strip: expected a Smart Strip id (route inactive)",
              }));
    EXPECT_TRUE(SmartStripConfig::offersSort(config, false));
    EXPECT_EQ(SmartStripConfig::strips(config, false), std::vector<SmartStripConfig::Strip>{});
    // Five entries give four ids: idA occurs twice and collapses, while its uppercase spelling
    // counts separately.
    EXPECT_EQ(SmartStripConfig::definitionIDs(config)->size(), 4u);
    (*config.smartStrips)[0].id.reset();
    (*config.smartStrips)[0].unknown = PreservedKeys{{"id", "5"}};
    // An id kept as an unreadable value makes the whole answer nullopt, not a set that silently
    // lacks one strip.
    EXPECT_FALSE(SmartStripConfig::definitionIDs(config));
}

TEST(SmartStripConfig, Rows) {
    KestruneConfig config;
    config.smartStrips = std::vector<SmartStripEntry>{strip(idA, "A")};
    SmartStripMatchRow titleOnly;
    titleOnly.titleContains = "x";
    // This pattern compiles and is still inert, as title-regex is unsupported. The broken "(a"
    // below reports the compile failure instead, so that check wins.
    SmartStripMatchRow supported = bundleRow("a");
    supported.titleRegex = "^a";
    SmartStripMatchRow broken = bundleRow("a");
    broken.titleRegex = "(a";
    // Two faults in one row: both are diagnosed, but inertReason keeps the one about bundle-id.
    SmartStripMatchRow folders = bundleRow("");
    folders.documentFolder = "Projects/x";
    SmartStripMatchRow home = bundleRow("a");
    home.documentFolder = "~/Projects";
    SmartStripMatchRow kept;
    kept.unknown = PreservedKeys{{"bundle-id", "3"}};
    config.smartStripRoutes = std::vector<SmartStripRouteEntry>{
        route(idA, {titleOnly, supported, broken, folders, home, SmartStripMatchRow{}, kept})};
    const auto effective = SmartStripConfig::effective(config);
    const auto& rows = effective.rules[0].rows;
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0].inertReason, "a row needs a bundle-id");
    // An inert row still exposes the conditions that were read from it.
    EXPECT_EQ(rows[0].conditions, std::vector<SmartRoute::Condition>{SmartRoute::Condition::titleContains("x")});
    EXPECT_EQ(rows[1].inertReason, "title-regex is not supported in this beta");
    EXPECT_EQ(rows[2].inertReason, "regex does not compile");
    EXPECT_EQ(rows[3].inertReason, "bundle-id is empty");
    EXPECT_FALSE(rows[4].inertReason);
    EXPECT_EQ(rows[5].inertReason, "no conditions");
    EXPECT_EQ(rows[6].inertReason, "unrecognized key");
    // Six diagnostics cover five rows: row 3 has two, while row 4 is valid and row 6, with its
    // unrecognized key, is inert without a message.
    const std::string L = "smart-strip-routes[0].match[";
    EXPECT_EQ(texts(effective.diagnostics),
              (std::vector<std::string>{
                  L + "0].bundle-id: a row needs a bundle-id (row inactive)",
                  L + "1].title-regex: title-regex is not supported in this beta (row inactive)",
                  L + "2].title-regex: regex does not compile (row inactive)",
                  L + "3].bundle-id: bundle-id is empty (row inactive)",
                  L + "3].document-folder: folder is not absolute (use /, ~ or file://) (row inactive)",
                  L + "5]: expected at least one condition (row inactive)",
              }));
    EXPECT_FALSE(SmartStripConfig::offersSort(config, false) == false);
}

}  // namespace
}  // namespace kestrune
