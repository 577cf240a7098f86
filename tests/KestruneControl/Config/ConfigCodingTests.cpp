#include "KestruneControl/Config/ConfigCoding.hpp"
#include "KestruneControl/Config/ConfigKeyPath.hpp"
#include "KestruneControl/Config/ConfigMaterializer.hpp"

#include <gtest/gtest.h>

#include <limits>

using namespace kestrune;

TEST(ConfigCoding, AbsentFieldsWriteNothing) {
    EXPECT_EQ(*encodeKeyed(KestruneConfig{}), "{}");
    KestruneConfig config;
    config.general = GeneralSection{};
    EXPECT_EQ(*encodeKeyed(config), R"({"general":{}})");
    config.displays.emplace();
    config.rules.emplace();
    EXPECT_EQ(*encodeKeyed(config), R"({"general":{},"rules":[],"displays":{}})");
}

TEST(ConfigCoding, MembersComeInCodingKeyOrder) {
    LimelightSection limelight;
    limelight.focusScope = LimelightFocusScopeToken::perMonitor;
    limelight.highlight = LimelightHighlightToken::app;
    limelight.method = LimelightMethodToken::backdrop;
    limelight.intensity = 0.5;
    EXPECT_EQ(*encodeKeyed(limelight),
              R"({"intensity":0.5,"method":"backdrop","highlight":"app","focus-scope":"per-monitor"})");

    AppIconsSection icons;
    icons.groupByApp = true;
    icons.showOn = AppIconsShowOnToken::hover;
    icons.style = AppIconsStyleToken::mono;
    icons.max = 6;
    icons.enabled = false;
    EXPECT_EQ(*encodeKeyed(icons), R"({"enabled":false,"max":6,"style":"mono","show-on":"hover","group-by-app":true})");

    ChordScrollSection chord;
    chord.navStep = 120;
    chord.zoomModifier = ChordScroll::ZoomModifier::control;
    chord.action = ChordScrollActionToken::pan;
    chord.base = ChordBaseToken::commandOption;
    chord.invert = true;
    chord.enabled = true;
    EXPECT_EQ(*encodeKeyed(chord),
              R"({"enabled":true,"invert":true,"base":"command-option","action":"pan","zoom-modifier":"control","nav-step":120})");

    KestruneConfig config;
    config.smartStripRoutes.emplace();
    config.scrolling.emplace().mode = ScrollModeToken::flow;
    config.system.emplace().preventAppNap = false;
    config.configVersion = 2;
    config.keybindings.emplace().overrides = ChordMap{{"scrollLeft", {"cmd-alt-h"}}};
    EXPECT_EQ(*encodeKeyed(config),
              R"({"config-version":2,"system":{"prevent-app-nap":false},"scrolling":{"mode":"flow"},)"
              R"("keybindings":{"overrides":{"scrollLeft":["cmd-alt-h"]}},"smart-strip-routes":[]})");

    SmartStripEntry strip;
    strip.returnPosition = ReturnPosition::top;
    strip.unknown = PreservedKeys{{"colour", "\"red\""}};
    strip.pinned = true;
    strip.icon = "star";
    strip.name = "Mail";
    strip.id = "0a1b";
    EXPECT_EQ(*encodeKeyed(strip),
              R"({"id":"0a1b","name":"Mail","icon":"star","pinned":true,"unknown":{"colour":"\"red\""},"return-position":"top"})");
}

TEST(ConfigCoding, FullConfigurationRoundTrips) {
    KestruneConfig config = ConfigMaterializer::materialize(KestruneConfig{}, {{"scrollLeft", {"cmd-alt-h"}}}, {});
    RuleEntry rule;
    rule.bundleID = "com.example.app";
    rule.widthFraction = 1;
    rule.unknown = PreservedKeys{{"bundle-id", "42"}};
    config.rules->push_back(rule);
    ASSERT_TRUE(ConfigKeyPath::set(config, "displays.D1.minimap-anchor", JSONArray{10, 20.5}).ok());
    SmartStripRouteEntry route;
    route.strip = "s";
    SmartStripMatchRow row;
    row.bundleID = "com.a";
    row.titleContains = "x";
    route.match = std::vector<SmartStripMatchRow>{row};
    config.smartStripRoutes = std::vector<SmartStripRouteEntry>{route};
    SmartStripEntry strip;
    strip.id = "s";
    strip.returnPosition = ReturnPosition::bottom;
    config.smartStrips = std::vector<SmartStripEntry>{strip};

    auto text = encodeKeyed(config);
    ASSERT_TRUE(text.ok());
    auto decoded = decodeKeyed<KestruneConfig>(*text);
    ASSERT_TRUE(decoded.ok()) << decoded.error().message();
    EXPECT_EQ(*decoded, config);
}

TEST(ConfigCoding, DecodingIgnoresUnknownKeysAndFailsWholeOnBadValues) {
    auto onlyUnknown = decodeKeyed<KestruneConfig>(R"({"colour":"red","layout-x":{}})");
    ASSERT_TRUE(onlyUnknown.ok());
    EXPECT_EQ(*onlyUnknown, KestruneConfig{});

    auto nulls = decodeKeyed<KestruneConfig>(R"({"layout":null,"scrolling":{"mode":null}})");
    ASSERT_TRUE(nulls.ok());
    EXPECT_FALSE(nulls->layout.has_value());
    EXPECT_EQ(nulls->scrolling, ScrollingSection{});

    // No validation or clamping on this path.
    auto raw = decodeKeyed<KestruneConfig>(R"({"app-icons":{"max":50},"layout":{"inner-gap":-3}})");
    ASSERT_TRUE(raw.ok());
    EXPECT_EQ(raw->appIcons->max, 50);
    EXPECT_EQ(raw->layout->innerGap, -3.0);

    for (const char* bad : {R"({"scrolling":{"mode":"glide"}})", R"({"scrolling":{"mode":"Cycle"}})",
                            R"({"layout":{"inner-gap":"8"}})", R"({"app-icons":{"max":2.5}})",
                            R"({"general":[]})", R"({"rules":[{"float":1}]})",
                            R"({"smart-strips":[{"return-position":"middle"}]})",
                            R"({"displays":{"D":{"axis":"diagonal"}}})", R"([])"}) {
        EXPECT_FALSE(decodeKeyed<KestruneConfig>(bad).ok()) << bad;
    }
}

TEST(ConfigCoding, NonFiniteNumbersFailTheEncoding) {
    KestruneConfig config;
    config.layout.emplace().windowSizePresets = std::vector<double>{0.5, std::numeric_limits<double>::infinity()};
    auto result = encodeKeyed(config);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, JSONError::Kind::invalidValue);
}
