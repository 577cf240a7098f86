#include "KestruneControl/Config/ConfigRegistry.hpp"
#include "KestruneControl/Document/ConfigDocument.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kestrune {
namespace {

void set(KestruneConfig& config, const char* path, JSONValue value) {
    const ConfigKeyDescriptor* d = ConfigRegistry::descriptor(path);
    ASSERT_NE(d, nullptr) << path;
    const ValidationOutcome outcome = d->kind.validate(value);
    ASSERT_TRUE(outcome.isOk()) << path;
    d->set(config, outcome.value());
}

const std::string bannerText =
    "# Kestrune configuration.\n"
    "# Single source of truth for Kestrune settings \u2014 use Reload Config after hand edits.\n"
    "# NOTE: changes made in the Kestrune GUI rewrite this file in canonical form;\n"
    "# custom comments and formatting are not preserved. Canonical writes record\n"
    "# every effective setting and keyboard shortcut.\n"
    "# Docs: `kestrune config init --stdout` prints every key with its default.\n";

TEST(ConfigDocumentEmit, EmptyRecordIsEightLines) {
    EXPECT_EQ(ConfigDocument::emit({}, {}), bannerText + "\nconfig-version = 2\n");
    KestruneConfig config;
    config.configVersion = 7;
    EXPECT_EQ(ConfigDocument::emit(config, {}), bannerText + "\nconfig-version = 7\n");
}

TEST(ConfigDocumentEmit, WorkedExample) {
    KestruneConfig config;
    config.configVersion = 2;
    set(config, "scrolling.mode", "flow");
    set(config, "scrolling.wrap-at-ends", true);
    set(config, "layout.inner-gap", 12);
    set(config, "mouse.follows-focus", false);
    set(config, "limelight.intensity", 0.35);
    set(config, "keybindings.preset-base", "hyper");
    config.keybindings->overrides = ChordMap{{"scrollLeft", {"cmd-alt-s"}}, {"gotoSpace.3", {}}};
    RuleEntry rule;
    rule.displayName = "System Settings";
    rule.bundleID = "com.apple.systempreferences";
    rule.float_ = true;
    config.rules = std::vector<RuleEntry>{rule};
    SmartStripEntry strip;
    strip.id = "files";
    strip.name = "Files";
    strip.icon = "folder";
    strip.pinned = true;
    strip.returnPosition = ReturnPosition::top;
    config.smartStrips = std::vector<SmartStripEntry>{strip};
    SmartStripMatchRow row;
    row.bundleID = "com.apple.finder";
    SmartStripRouteEntry route;
    route.strip = "files";
    route.enabled = true;
    route.match = std::vector<SmartStripMatchRow>{row};
    config.smartStripRoutes = std::vector<SmartStripRouteEntry>{route};
    DisplaySection display;
    const auto& subs = ConfigRegistry::displaySubKeys();
    subs[0].set(display, "vertical");
    subs[1].set(display, false);
    config.displays = std::map<std::string, DisplaySection>{{"5E1F0C3A-7B42-4D9E-A6C1-2F8B3D704E19", display}};
    const std::vector<UnknownKey> preserved{{{"scrolling", "momentum"}, "0.8"}, {{"experimental"}, "true"}};

    EXPECT_EQ(ConfigDocument::emit(config, preserved), bannerText + R"(
config-version = 2

# Unrecognized keys (preserved) — written by a newer Kestrune or a typo.
experimental = true

[scrolling]
# How Scroll Left/Right move focus: "cycle" (within monitor) | "flow" (across monitors).
mode = "flow"
# Wrap focus at the ends of the strip.
wrap-at-ends = true
# Unrecognized keys (preserved).
momentum = 0.8

[layout]
# Spacing between adjacent windows on the strip (points).
inner-gap = 12.0

[mouse]
# Warp the pointer to a window when focus moves to it.
follows-focus = false

[limelight]
# Focus-dimmer strength over everything but the focused window: 0 (off) … 1.
intensity = 0.35

[keybindings]
# Shortcut modifier base: option | command-option | hyper.
preset-base = "hyper"

[keybindings.overrides]
# Every effective command binding; [] = explicitly unbound.
"gotoSpace.3" = []
"scrollLeft" = ["cmd-alt-s"]

[[rules]]
display-name = "System Settings"
bundle-id = "com.apple.systempreferences"
float = true

[[smart-strips]]
id = "files"
name = "Files"
icon = "folder"
pinned = true
return-position = "top"

[[smart-strip-routes]]
strip = "files"
enabled = true
[[smart-strip-routes.match]]
bundle-id = "com.apple.finder"

[displays."5E1F0C3A-7B42-4D9E-A6C1-2F8B3D704E19"]
# Tiling axis for this display: horizontal | vertical | auto (auto ≡ unset).
axis = "vertical"
# Show the minimap on this display.
minimap-enabled = false
)");
}

// The part of the text after the banner and the config-version line.
std::string body(const KestruneConfig& config, const std::vector<UnknownKey>& preserved = {}) {
    const std::string text = ConfigDocument::emit(config, preserved);
    const std::string marker = "config-version = 2\n";
    return text.substr(text.find(marker) + marker.size());
}

TEST(ConfigDocumentEmit, RulesAndSmartStripListEdges) {
    KestruneConfig config;
    config.rules = std::vector<RuleEntry>{};
    EXPECT_EQ(body(config), "\nrules = []\n");
    config.rules = std::vector<RuleEntry>{RuleEntry{}};
    EXPECT_EQ(body(config), "\n[[rules]]\n");

    // A set list (even empty) replaces a preserved top-level value of that name.
    KestruneConfig strips;
    strips.smartStrips = std::vector<SmartStripEntry>{};
    EXPECT_EQ(body(strips, {{{"smart-strips"}, "3"}, {{"smart-strip-routes"}, "[]"}}),
              "\n# Unrecognized keys (preserved) \u2014 written by a newer Kestrune or a typo.\n"
              "smart-strip-routes = []\n");
}

TEST(ConfigDocumentEmit, PreservedKeyPlacement) {
    KestruneConfig config;
    set(config, "scrolling.mode", "flow");
    set(config, "mouse.follows-focus", true);
    const std::vector<UnknownKey> preserved{
        {{"layout"}, "1"},                     // equals a header not written: top level
        {{"scrolling"}, "1"},                  // equals a written header: dropped
        {{"scrolling", "mode", "x"}, "1"},     // under a set key: dropped
        {{"mouse", "chord-scroll", "x"}, "2"}, // only [mouse] written
        {{"extra", "a"}, "1"},                 // unrecognised table: dotted at the top
        {{"a b", "c.d"}, "\"q\""},             // quoted components
    };
    EXPECT_EQ(body(config, preserved),
              "\n# Unrecognized keys (preserved) \u2014 written by a newer Kestrune or a typo.\n"
              "\"a b\".\"c.d\" = \"q\"\n"
              "extra.a = 1\n"
              "layout = 1\n"
              "\n[scrolling]\n"
              "# How Scroll Left/Right move focus: \"cycle\" (within monitor) | \"flow\" (across monitors).\n"
              "mode = \"flow\"\n"
              "\n[mouse]\n"
              "# Warp the pointer to a window when focus moves to it.\n"
              "follows-focus = true\n"
              "# Unrecognized keys (preserved).\n"
              "chord-scroll.x = 2\n");
    set(config, "mouse.chord-scroll.enabled", true);
    EXPECT_NE(body(config, preserved).find("[mouse.chord-scroll]\n# Enable the chord + scroll gesture"), std::string::npos);
}

TEST(ConfigDocumentEmit, WrittenFieldWinsOverPreservedField) {
    KestruneConfig config;
    SmartStripEntry strip;
    strip.id = "a";
    strip.unknown = PreservedKeys{{"id", "5"}, {"name", "6"}, {"colour", "\"red\""}};
    config.smartStrips = std::vector<SmartStripEntry>{strip};
    RuleEntry rule;
    rule.bundleID = "b";
    rule.unknown = PreservedKeys{{"bundle-id", "7"}, {"priority", "1"}};
    config.rules = std::vector<RuleEntry>{rule};
    EXPECT_EQ(body(config),
              "\n[[rules]]\nbundle-id = \"b\"\npriority = 1\n"
              "\n[[smart-strips]]\nid = \"a\"\ncolour = \"red\"\nname = 6\n");
}

TEST(ConfigDocumentLiteral, Values) {
    const struct {
        JSONValue value;
        std::string text;
    } cases[] = {
        {JSONValue(12.0), "12.0"},
        {JSONValue(0.0001), "0.0001"},
        {JSONValue(0.00001), "1e-05"},
        {JSONValue(0.00000025), "2.5e-07"},
        {JSONValue(-0.0), "-0.0"},
        {JSONValue(std::numeric_limits<double>::infinity()), "inf"},
        {JSONValue(std::nan("")), "nan"},
        {JSONValue(), "\"\""},
        {JSONValue(JSONArray{JSONArray{0.5, 1}, JSONArray{}}), "[[0.5, 1], []]"},
        {JSONValue(JSONObject{{"b", 1}, {"a", true}, {"c d", JSONObject{}}}), "{ a = true, b = 1, \"c d\" = {  } }"},
        {JSONValue("\t\"\\\x1b\b\f\x7f\u00e9"), "\"\\t\\\"\\\\\\u001B\\u0008\\u000C\\u007F\u00e9\""},
        {JSONValue(std::string("a\0b\xff", 4)), "\"a\\u0000b\uFFFD\""},
    };
    for (const auto& c : cases) EXPECT_EQ(ConfigDocument::literal(c.value), c.text);
    EXPECT_EQ(ConfigDocument::keyPathText({"displays", "5E1F-ab", "axis"}), "displays.5E1F-ab.axis");
    EXPECT_EQ(ConfigDocument::keyText(""), "\"\"");
}

}  // namespace
}  // namespace kestrune
