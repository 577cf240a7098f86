/*
 * Tests Settings, the typed view over two sources: the ConfigStore record for what belongs in the
 * file, and UserDefaults for state kept outside it. Getters read the record on each call and turn
 * words, numbers and colour text into typed values, falling back to built-in defaults. Setters go
 * through the store, which brings its delayed write and its notice along. Tests either change the
 * record directly, to reach values that the registry would refuse, or use force to go through the
 * registry without scheduling a write.
 */
#include "StoreFixture.hpp"

#include "Platform/Process/HexColor.hpp"
#include "Kestrune/Store/Labs.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "KestruneControl/Config/ConfigKeyPath.hpp"

#include <cmath>
#include <functional>

namespace kestrune {
namespace {

// Each test gets a store without a file, an empty in-memory defaults domain and a red accent
// colour.
class SettingsTest : public testing::StoreFixture {
protected:
    void SetUp() override {
        // The base set-up comes first, since makeStore relies on what the fixture prepares.
        StoreFixture::SetUp();
        store = makeStore();
        defaults = std::make_shared<UserDefaults>("org.kestrune.Kestrune", std::make_shared<MemoryDefaultsBackend>());
        // The accent is supplied through a callback that reads the member at the time of the call.
        settings = std::make_unique<Settings>(store, defaults, AccentColor([this] { return accent; }));
    }
    /// Sets a key through the registry, as a control commit would.
    void force(const std::string& key, JSONValue value) {
        // A failed assertion here leaves only this helper; the calling test goes on, so the
        // message names the key.
        ASSERT_TRUE(ConfigKeyPath::set(store->config, key, value)) << key;
    }

    std::shared_ptr<ConfigStore> store;
    std::shared_ptr<UserDefaults> defaults;
    std::unique_ptr<Settings> settings;
    SRGBColor accent{1, 0, 0, 1};
};

// Pins what a user without a file gets. Changing a default changes the behaviour of every
// installation that never set the key, so a failure here should be a deliberate choice.
TEST_F(SettingsTest, EveryGetterHasItsBuiltInDefaultWithoutAFile) {
    const Settings& s = *settings;
    EXPECT_EQ(s.scrollMode(), ScrollMode::cycleWithinMonitor);
    EXPECT_EQ(s.centering(), CenteringMode::alwaysCenter);
    EXPECT_FALSE(s.navigationGlides());
    EXPECT_EQ(s.innerGap(), 8.0);
    EXPECT_EQ(s.peekTail(), PeekTailMode::park);
    EXPECT_EQ(s.newWindowPlacement(), StripPlacement::PlacementMode::afterFocused);
    EXPECT_EQ(s.movedWindowPlacement(), StripPlacement::PlacementMode::afterFocused);
    EXPECT_EQ(s.laneHeightPresets(), (std::vector<double>{0.5, 0.75, 1.0}));
    EXPECT_EQ(s.windowSizePresets(), (std::vector<double>{0.33, 0.5, 0.66, 0.9}));
    EXPECT_EQ(s.chordScrollBaseOverride(), std::nullopt);
    // With no override, the base comes from the keybinding preset, whose own default is command
    // and option.
    EXPECT_EQ(s.chordScrollBase(), ChordModifierBase::commandOption);
    EXPECT_EQ(s.chordScrollAction(), ChordScrollAction::navigate);
    EXPECT_EQ(s.chordScrollZoomModifier(), ChordScroll::ZoomModifier::shift);
    EXPECT_EQ(s.edgeScrollBand(), 30.0);
    EXPECT_EQ(s.edgeScrollMultiplier(), 1.5);
    EXPECT_EQ(s.edgeWarpAxis(), Axis(Axis::horizontal));
    EXPECT_EQ(s.minimapEnableScope(), MinimapScope::perMonitor);
    EXPECT_EQ(s.minimapMinimizeScope(), MinimapScope::all);
    EXPECT_TRUE(s.minimapWakeOnExternalFocus());
    EXPECT_TRUE(s.menuBarShowNumber());
    EXPECT_TRUE(s.menuBarShowCount());
    EXPECT_TRUE(s.appIconsEnabled());
    EXPECT_FALSE(s.appIconsGroupByApp());
    EXPECT_EQ(s.appIconsMax(), 4);
    EXPECT_EQ(s.appIconsStyle(), AppIconsStyleToken::color);
    EXPECT_EQ(s.appIconsShowOn(), AppIconsShowOnToken::current);
    EXPECT_EQ(s.limelightFocusScope(), LimelightFocusScope::global);
    EXPECT_EQ(s.limelightHighlight(), LimelightHighlight::window);
    EXPECT_EQ(s.limelightMethod(), LimelightMethod::windows);
    // An unset border colour resolves to the accent, which is red in this fixture.
    EXPECT_EQ(s.borderColor(), accent);
    EXPECT_TRUE(s.borderColorFollowsAccent());
    EXPECT_EQ(s.switcherSearchMode(), SwitcherSearch::Mode::fuzzy);
    EXPECT_EQ(s.switcherJumpKeycapStyle(), SwitcherJumpKeycapStyleToken::neutral);
    EXPECT_EQ(s.zoomLaneAlignment(), ZoomLaneAlignmentToken::currentRow);
    EXPECT_EQ(s.keybindingPresetBase(), ChordModifierBase::commandOption);
    EXPECT_EQ(s.keybindingPresetLayout(), ChordKeyLayout::arrows);
    // A display that has no section of its own still gets answers, so callers need not check
    // whether one exists.
    EXPECT_TRUE(s.minimapEnabled("D1"));
    EXPECT_TRUE(s.limelightEnabled("D1"));
    EXPECT_EQ(s.displayAxis("D1"), std::nullopt);
    EXPECT_EQ(s.minimapAnchor("D1"), std::nullopt);
    EXPECT_FALSE(s.labsScratchpadEnabled());
    EXPECT_TRUE(s.labsSmartStripsEnabled());
    EXPECT_TRUE(s.dragReorder());
    EXPECT_FALSE(s.minimapCollapsed("D1"));
    EXPECT_EQ(s.olderMacOSNoticeMajor(), std::nullopt);
    EXPECT_EQ(s.tilingPriorState(), std::nullopt);
    EXPECT_TRUE(s.floatHostEnabled);
    EXPECT_TRUE(s.lanesExperiment);
}

// The number rules differ from key to key. The edge band is held between 4 and 200 and falls back
// to 30 for NaN, the multiplier has a floor of 0, and the icon count a ceiling of 8. The inner gap
// is passed through even when negative.
TEST_F(SettingsTest, ClampsAndFallbacksOfNumbers) {
    // Values as a record may hold them, past what the file's validation lets in.
    for (auto [band, expected] : std::vector<std::pair<double, double>>{{2, 4}, {500, 200}, {50, 50}, {4.5, 4.5}}) {
        // Each emplace replaces the whole section, so no value from an earlier pass remains.
        store->config.mouse.emplace().edgeScroll.emplace().band = band;
        EXPECT_EQ(settings->edgeScrollBand(), expected) << band;
    }
    store->config.mouse.emplace().edgeScroll.emplace().band = NAN;
    EXPECT_EQ(settings->edgeScrollBand(), 30.0);
    store->config.mouse->edgeScroll->multiplier = -3;
    EXPECT_EQ(settings->edgeScrollMultiplier(), 0.0);
    store->config.mouse->edgeScroll->multiplier = 2;
    EXPECT_EQ(settings->edgeScrollMultiplier(), 2.0);
    store->config.layout.emplace().innerGap = -5;
    EXPECT_EQ(settings->innerGap(), -5.0);
    store->config.appIcons.emplace().max = 12;
    EXPECT_EQ(settings->appIconsMax(), 8);
    // An anchor is a point and needs exactly two numbers; three are treated as if none were set.
    store->config.displays.emplace()["D1"].minimapAnchor = std::vector<double>{1, 2, 3};
    EXPECT_EQ(settings->minimapAnchor("D1"), std::nullopt);
}

// Each row stores one word and checks the enumerator it is read as. The words are chosen to differ
// from the built-in defaults, so a getter that ignored the key would fail its row.
TEST_F(SettingsTest, EveryTokenGetterReadsItsWords) {
    struct Case {
        const char* key;
        const char* word;
        std::function<bool(const Settings&)> holds;
    } cases[] = {
        {"scrolling.centering", "fill-to-edges", [](auto& s) { return s.centering() == CenteringMode::fillToEdges; }},
        {"scrolling.centering", "edge-packed", [](auto& s) { return s.centering() == CenteringMode::edgePacked; }},
        {"scrolling.navigation-animation", "glide", [](auto& s) { return s.navigationGlides(); }},
        {"layout.peek-tail", "trim", [](auto& s) { return s.peekTail() == PeekTailMode::trim; }},
        {"layout.new-window-placement", "end",
         [](auto& s) { return s.newWindowPlacement() == StripPlacement::PlacementMode::end; }},
        {"layout.moved-window-placement", "end",
         [](auto& s) { return s.movedWindowPlacement() == StripPlacement::PlacementMode::end; }},
        {"mouse.chord-scroll.action", "pan", [](auto& s) { return s.chordScrollAction() == ChordScrollAction::pan; }},
        {"mouse.chord-scroll.zoom-modifier", "command",
         [](auto& s) { return s.chordScrollZoomModifier() == ChordScroll::ZoomModifier::command; }},
        {"minimap.minimize-scope", "per-monitor",
         [](auto& s) { return s.minimapMinimizeScope() == MinimapScope::perMonitor; }},
        {"limelight.focus-scope", "per-monitor",
         [](auto& s) { return s.limelightFocusScope() == LimelightFocusScope::perMonitor; }},
        {"limelight.highlight", "app", [](auto& s) { return s.limelightHighlight() == LimelightHighlight::app; }},
        {"limelight.method", "backdrop", [](auto& s) { return s.limelightMethod() == LimelightMethod::backdrop; }},
        {"switcher.search-mode", "exact",
         [](auto& s) { return s.switcherSearchMode() == SwitcherSearch::Mode::exact; }},
        {"switcher.jump-keycap-style", "accent",
         [](auto& s) { return s.switcherJumpKeycapStyle() == SwitcherJumpKeycapStyleToken::accent; }},
        {"zoom.lane-alignment", "left-edge",
         [](auto& s) { return s.zoomLaneAlignment() == ZoomLaneAlignmentToken::leftEdge; }},
        {"zoom.lane-alignment", "none", [](auto& s) { return s.zoomLaneAlignment() == ZoomLaneAlignmentToken::none; }},
        {"keybindings.preset-layout", "vim",
         [](auto& s) { return s.keybindingPresetLayout() == ChordKeyLayout::vim; }},
        {"app-icons.show-on", "all", [](auto& s) { return s.appIconsShowOn() == AppIconsShowOnToken::all; }},
    };
    for (const auto& c : cases) {
        // Starting from an empty record keeps a row from passing on a value left by the one
        // before, which matters for keys that occur twice.
        store->config = KestruneConfig{};
        force(c.key, JSONValue(c.word));
        EXPECT_TRUE(c.holds(*settings)) << c.key << " = " << c.word;
    }
}

TEST_F(SettingsTest, TokensMatchExactly) {
    force("minimap.enable-scope", JSONValue("all"));
    EXPECT_EQ(settings->minimapEnableScope(), MinimapScope::all);
    store->config.minimap.reset();
    force("mouse.edge-warp.axis", JSONValue("vertical"));
    EXPECT_EQ(settings->edgeWarpAxis(), Axis(Axis::vertical));
    force("keybindings.preset-base", JSONValue("hyper"));
    // The word follow means no override, so the base is taken from the preset, here hyper. A
    // concrete word such as option then wins over the preset.
    force("mouse.chord-scroll.base", JSONValue("follow"));
    EXPECT_EQ(settings->chordScrollBaseOverride(), std::nullopt);
    EXPECT_EQ(settings->chordScrollBase(), ChordModifierBase::hyper);
    force("mouse.chord-scroll.base", JSONValue("option"));
    EXPECT_EQ(settings->chordScrollBase(), ChordModifierBase::option);
    // The word auto is stored as a choice but read as no axis, the same result as an unset key.
    force("displays.D1.axis", JSONValue("auto"));
    EXPECT_EQ(settings->displayAxis("D1"), std::nullopt);
    force("displays.D1.minimap-anchor", JSONValue(JSONArray{JSONValue(1), JSONValue(2.5)}));
    EXPECT_EQ(settings->minimapAnchor("D1"), (Point{1, 2.5}));
    // The registry sorts and refuses an empty list; a list put in the record
    // directly is read as stored.
    force("layout.lane-height-presets", JSONValue(JSONArray{JSONValue(1), JSONValue(0.25)}));
    EXPECT_EQ(settings->laneHeightPresets(), (std::vector<double>{0.25, 1.0}));
    store->config.layout->laneHeightPresets = std::vector<double>{};
    EXPECT_TRUE(settings->laneHeightPresets().empty());
    store->config.layout->laneHeightPresets = std::vector<double>{1.0, 0.25};
    EXPECT_EQ(settings->laneHeightPresets(), (std::vector<double>{1.0, 0.25}));
}

// Nothing is kept between reads: a change to the record, however it is made,
// is read by the next call.
TEST_F(SettingsTest, EveryReadSeesTheRecordAsItIsNow) {
    EXPECT_EQ(settings->centering(), CenteringMode::alwaysCenter);
    force("scrolling.centering", JSONValue("edge-packed"));
    EXPECT_EQ(settings->centering(), CenteringMode::edgePacked);
    // Dropping the whole section bypasses the store's methods. A cached value would survive this
    // and still report the edge-packed mode.
    store->config.scrolling.reset();
    EXPECT_EQ(settings->centering(), CenteringMode::alwaysCenter);
    store->set("app-icons.enabled", JSONValue(false));
    EXPECT_FALSE(settings->appIconsEnabled());
    // The stored false must win over the fallback true that is passed in.
    EXPECT_FALSE(settings->boolSetting("app-icons.enabled", true));
    store->config = KestruneConfig{};
    EXPECT_TRUE(settings->appIconsEnabled());

    EXPECT_EQ(settings->displayAxis("D1"), std::nullopt);
    store->config.displays.emplace()["D1"].axis = DisplayAxisToken::vertical;
    EXPECT_EQ(settings->displayAxis("D1"), Axis(Axis::vertical));
    store->config.displays->at("D1").minimapEnabled = false;
    EXPECT_FALSE(settings->minimapEnabled("D1"));
    // Turning the minimap off for D1 must not affect a display without a section.
    EXPECT_TRUE(settings->minimapEnabled("D2"));
    store->config.displays->erase("D1");
    EXPECT_EQ(settings->displayAxis("D1"), std::nullopt);
    // A display key's text splits at its first dot after "displays.": a UUID
    // with a dot, or an empty one, names no display's sub-key.
    for (const std::string display : {"D.1", ""}) {
        SCOPED_TRACE(display);
        auto& section = (*store->config.displays)[display];
        section.axis = DisplayAxisToken::vertical;
        section.minimapEnabled = false;
        EXPECT_EQ(settings->displayAxis(display), std::nullopt);
        EXPECT_TRUE(settings->minimapEnabled(display));
    }
}

// Following the accent and showing the accent are different things. Empty text follows it; text
// that cannot be parsed, such as nonsense, only falls back to its colour and is not reported as
// following.
TEST_F(SettingsTest, BorderColourText) {
    struct Case {
        std::string text;
        std::optional<SRGBColor> colour;
        bool follows;
    } cases[] = {
        {"", std::nullopt, true},
        {"nonsense", std::nullopt, false},
        {" #FF8000\n", SRGBColor{1, 128 / 255.0, 0, 1}, false},
        {"#ff800080", SRGBColor{1, 128 / 255.0, 0, 128 / 255.0}, false},
        {"f80", SRGBColor{1, 136 / 255.0, 0, 1}, false},
        {"#12345", std::nullopt, false},
        {"\u00A0#00ff00\u2028", SRGBColor{0, 1, 0, 1}, false},
    };
    for (const auto& c : cases) {
        store->config.border.reset();
        force("border.color", JSONValue(c.text));
        EXPECT_EQ(settings->borderColor(), c.colour.value_or(accent)) << c.text;
        EXPECT_EQ(settings->borderColorFollowsAccent(), c.follows) << c.text;
    }
    EXPECT_EQ(HexColor::text({1, 128 / 255.0, 0, 1}), "#FF8000");
    EXPECT_EQ(HexColor::text({1, 0, 0, 0.5}), "#FF000080");
    EXPECT_EQ(HexColor::text({NAN, 0, 0, 1}), "#000000");
}

// Clearing a key that is not set must leave no trace: no dirty store, no notice and no file.
// Otherwise merely resetting a control would create a configuration file.
TEST_F(SettingsTest, SettersWriteThroughTheStoreAndClearingAnUnsetKeyDoesNothing) {
    settings->setBorderColorFollowsAccent(true);
    settings->setDisplayAxis(std::nullopt, "D1");
    settings->setChordScrollBaseOverride(std::nullopt);
    queue.runUntilIdle();
    EXPECT_FALSE(store->isDirty());
    EXPECT_EQ(settingsChanged, 0);
    EXPECT_FALSE(std::filesystem::exists(configPath));

    // Ceasing to follow the accent stores its current value as an explicit colour, so what is
    // shown does not change. The file later holds #FF0000 for the red accent.
    settings->setBorderColorFollowsAccent(false);
    settings->setScrollMode(ScrollMode::flowAcrossMonitors);
    settings->setAppIconsMax(6);
    settings->setAppIconsShowOn(AppIconsShowOnToken::hover);
    settings->setAppIconsStyle(AppIconsStyleToken::mono);
    settings->setAppIconsEnabled(false);
    settings->setAppIconsGroupByApp(true);
    settings->setMenuBarShowNumber(false);
    settings->setMenuBarShowCount(false);
    settings->setDisplayAxis(Axis(Axis::vertical), "D1");
    settings->setMinimapAnchor({3, 4}, "D1");
    settings->setEdgeWarpOrder({"B", "A"});
    settings->setMinimapEnableScope(MinimapScope::all);
    settings->setChordScrollBaseOverride(ChordModifierBase::hyper);
    // These reads come before the queue runs, because setters change the record at once and only
    // the write is delayed.
    EXPECT_EQ(settings->borderColor(), accent);
    EXPECT_FALSE(settings->borderColorFollowsAccent());
    EXPECT_EQ(settings->scrollMode(), ScrollMode::flowAcrossMonitors);
    EXPECT_EQ(settings->appIconsMax(), 6);
    EXPECT_EQ(settings->appIconsShowOn(), AppIconsShowOnToken::hover);
    EXPECT_EQ(settings->appIconsStyle(), AppIconsStyleToken::mono);
    EXPECT_FALSE(settings->appIconsEnabled());
    EXPECT_TRUE(settings->appIconsGroupByApp());
    EXPECT_FALSE(settings->menuBarShowNumber());
    EXPECT_FALSE(settings->menuBarShowCount());
    EXPECT_EQ(settings->displayAxis("D1"), Axis(Axis::vertical));
    EXPECT_EQ(settings->minimapAnchor("D1"), (Point{3, 4}));
    EXPECT_EQ(settings->minimapEnableScope(), MinimapScope::all);
    EXPECT_EQ(settings->chordScrollBase(), ChordModifierBase::hyper);
    queue.runUntilIdle();
    // All the setters ran in one turn, so they share a single notice.
    EXPECT_EQ(settingsChanged, 1);
    auto text = readFile(configPath);
    EXPECT_NE(text.find("\"#FF0000\""), std::string::npos);
    EXPECT_NE(text.find("show-on = \"hover\""), std::string::npos);

    // Following again is a real change this time, as an explicit colour is stored, and so it
    // leaves a write outstanding.
    settings->setBorderColorFollowsAccent(true);
    EXPECT_TRUE(settings->borderColorFollowsAccent());
    EXPECT_TRUE(store->isDirty());
}

TEST_F(SettingsTest, UserDefaultsMembers) {
    // The key without a display name is the fallback for all displays. The entry for D1 overrides
    // it, even when its value is false.
    defaults->setBool("minimapCollapsed", true);
    EXPECT_TRUE(settings->minimapCollapsed("D1"));
    defaults->setBool("minimapCollapsed.D1", false);
    EXPECT_FALSE(settings->minimapCollapsed("D1"));
    // A number stored as text is accepted and read as 14.
    defaults->setObject("olderMacOSNoticeMajor", PlistValue("14"));
    EXPECT_EQ(settings->olderMacOSNoticeMajor(), 14);

    TilingPriorState state;
    state.enableTilingByEdgeDrag = true;
    state.enableSnapToEdgeTiling = false;
    settings->setTilingPriorState(state);
    EXPECT_EQ(settings->tilingPriorState(), state);
    auto stored = defaults->data("tilingPriorState").value_or(PlistData{});
    // The bytes are compared exactly, which fixes the names and their alphabetical order in the
    // stored form.
    EXPECT_EQ(std::string(stored.begin(), stored.end()),
              R"({"enableSnapToEdgeTiling":false,"enableTilingByEdgeDrag":true})");
    // A null counts as unset and an unknown name is ignored, so the result is an empty state. A
    // number in place of a boolean makes the whole text invalid instead.
    EXPECT_EQ(TilingPriorState::fromJSON(R"({"enableSnapToEdgeTiling":null,"other":1})"), TilingPriorState{});
    EXPECT_EQ(TilingPriorState::fromJSON(R"({"enableSnapToEdgeTiling":1})"), std::nullopt);
    // Storing no state removes the entry, so nothing empty is left to decode.
    settings->setTilingPriorState(std::nullopt);
    EXPECT_FALSE(defaults->object("tilingPriorState"));
    defaults->setObject("tilingPriorState", PlistValue(PlistData{'{'}));
    EXPECT_EQ(settings->tilingPriorState(), std::nullopt);
}

// Seeding settles the scratchpad switch for users who come from an earlier build. An explicit
// value always stands, so the stored false survives even though build 40 alone would turn the
// feature on.
TEST_F(SettingsTest, ScratchpadSeeding) {
    defaults->setBool("labsScratchpadEnabled", false);
    defaults->setObject("whatsNewLastSeenBuild", PlistValue(std::int64_t{40}));
    settings->seedScratchpadDefault();
    EXPECT_FALSE(settings->labsScratchpadEnabled());

    // With the explicit value gone, build 40 decides and the switch becomes true.
    defaults->removeObject("labsScratchpadEnabled");
    settings->seedScratchpadDefault();
    EXPECT_TRUE(settings->labsScratchpadEnabled());

    const std::string prefix = "org.kestrune.Kestrune.tile-host.scratchpad.";
    defaults->removeObject("labsScratchpadEnabled");
    defaults->setObject("whatsNewLastSeenBuild", PlistValue(std::int64_t{12}));
    // Build 12 alone would give false, but a recorded scratchpad host shows that the feature was
    // in use.
    defaults->setObject("tileHostOwnedNames", PlistValue(PlistArray{PlistValue(prefix + "1")}));
    settings->seedScratchpadDefault();
    EXPECT_TRUE(settings->labsScratchpadEnabled());

    // Either sign is enough: a last seen build of 23 or more, or an owned scratchpad host. Build
    // 22 falls just below the limit. A backdrop host shares the prefix but does not count as use,
    // and with neither sign the answer is false.
    struct Case {
        std::optional<std::int64_t> build;
        std::vector<std::string> names;
        bool expected;
    } cases[] = {
        {23, {}, true},
        {22, {}, false},
        {22, {prefix + "x"}, true},
        {std::nullopt, {prefix + "x"}, true},
        {std::nullopt, {prefix + "backdrop.x"}, false},
        {std::nullopt, {}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(Labs::scratchpadDefaultForUpgrader(c.build, c.names), c.expected);
    EXPECT_FALSE(Labs::defaultScratchpad);
    EXPECT_TRUE(Labs::defaultSmartStrips);
    EXPECT_EQ(Labs::beta8Build, 23);
}

}  // namespace
}  // namespace kestrune
