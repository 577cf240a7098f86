/*
 * Checks two steps that turn a sparse configuration record into a fuller one. The first,
 * preservingExistingShortcuts, pins the chords of an older default table as overrides where the
 * current table differs, so that an existing setup keeps its shortcuts. The second, materialize,
 * writes out the defaults that the record leaves open, seeds rules and stamps the version. Both
 * give back a new record, which the tests compare with a hand-built one or check field by field.
 * Values the record already states take precedence in both.
 */
#include "KestruneControl/Config/ConfigKeyPath.hpp"
#include "KestruneControl/Config/ConfigMaterializer.hpp"
#include "KestruneControl/Config/ConfigRegistry.hpp"

#include <gtest/gtest.h>

using namespace kestrune;

namespace {

// Former defaults, today's defaults: scrollLeft unchanged, scrollRight moved,
// focusUp dropped from today's table, zoomOut had no chord and has none now.
const ChordMap kLegacy = {
    {"scrollLeft", {"alt-h"}},
    {"scrollRight", {"alt-l"}},
    {"focusUp", {"alt-k"}},
    {"zoomOut", {}},
    {"swapped", {"alt-a", "alt-b"}},
};
// openJump exists in this table alone. It must not become an override during the upgrade, since
// the old table has no chord to preserve, but materialize does write it.
const ChordMap kCurrent = {
    {"scrollLeft", {"alt-h"}},
    {"scrollRight", {"alt-cmd-right"}},
    {"swapped", {"alt-b", "alt-a"}},  // same chords in another order still differ
    {"openJump", {"alt-j"}},
};

// Leaves enabled unset, so a test can see that materialize fills it in.
RuleEntry seededRule(const char* name) {
    RuleEntry rule;
    rule.displayName = name;
    rule.float_ = true;
    return rule;
}

}  // namespace

// Version 3 is above the current 2, so both steps return the record unchanged: no override is
// pinned, no default written and no rule seeded.
TEST(ConfigMaterializer, NewerSchemaIsLeftAlone) {
    KestruneConfig config;
    config.configVersion = 3;
    EXPECT_EQ(ConfigMaterializer::preservingExistingShortcuts(config, kLegacy, kCurrent), config);
    EXPECT_EQ(ConfigMaterializer::materialize(config, kCurrent, {seededRule("a")}), config);
}

TEST(ConfigMaterializer, SchemaOneFileKeepsItsShortcuts) {
    KestruneConfig config;  // no version, no keybindings, no mouse section
    const KestruneConfig upgraded = ConfigMaterializer::preservingExistingShortcuts(config, kLegacy, kCurrent);

    KestruneConfig expected;
    // The follow setting tracks the preset base, which this upgrade sets to option. Pinning a base
    // of its own keeps the scroll gesture from moving with it.
    expected.mouse.emplace().chordScroll.emplace().base = ChordBaseToken::commandOption;
    KeybindingsSection& kb = expected.keybindings.emplace();
    kb.presetBase = PresetBaseToken::option;
    kb.presetLayout = PresetLayoutToken::homeRow;
    kb.customPresetBase = PresetBaseToken::option;
    kb.customPresetLayout = PresetLayoutToken::homeRow;
    // scrollLeft is absent because its chord is the same in both tables. zoomOut is absent because
    // its old list is empty, which equals having no entry today.
    kb.overrides = ChordMap{
        {"scrollRight", {"alt-l"}},
        {"focusUp", {"alt-k"}},
        {"swapped", {"alt-a", "alt-b"}},
    };
    EXPECT_EQ(upgraded, expected);
    // The upgrade does not stamp the version; materialize does that.
    EXPECT_FALSE(upgraded.configVersion.has_value());
}

TEST(ConfigMaterializer, ShortcutUpgradeCases) {
    // A complete schema 2 preset comes back unchanged whatever the tables say.
    KestruneConfig complete;
    // Version 2 together with a preset base and a layout counts as complete; the custom preset
    // fields may be missing.
    complete.configVersion = 2;
    complete.keybindings.emplace().presetBase = PresetBaseToken::hyper;
    complete.keybindings->presetLayout = PresetLayoutToken::vim;
    EXPECT_EQ(ConfigMaterializer::preservingExistingShortcuts(complete, kLegacy, kCurrent), complete);

    // Schema 2 with the layout missing is upgraded; the chord-scroll base stays.
    KestruneConfig partial;
    partial.configVersion = 2;
    partial.keybindings.emplace().presetBase = PresetBaseToken::hyper;
    partial.keybindings->customPresetLayout = PresetLayoutToken::gaming;
    partial.mouse.emplace().chordScroll.emplace().base = ChordBaseToken::follow;
    partial.keybindings->overrides = ChordMap{{"scrollRight", {}}};  // the user's unbinding wins
    KestruneConfig upgraded = ConfigMaterializer::preservingExistingShortcuts(partial, kLegacy, kCurrent);
    EXPECT_EQ(upgraded.keybindings->presetBase, PresetBaseToken::hyper);
    EXPECT_EQ(upgraded.keybindings->presetLayout, PresetLayoutToken::homeRow);
    // The unset custom base copies the preset base chosen by the user, hyper, not the fixed option
    // of the older file. The custom layout was already stated and stays gaming.
    EXPECT_EQ(upgraded.keybindings->customPresetBase, PresetBaseToken::hyper);
    EXPECT_EQ(upgraded.keybindings->customPresetLayout, PresetLayoutToken::gaming);
    EXPECT_EQ(upgraded.mouse->chordScroll->base, ChordBaseToken::follow);
    // scrollRight differs between the tables, but its empty list is already stated and is not
    // replaced by "alt-l". The other two differing commands are added beside it.
    EXPECT_EQ(upgraded.keybindings->overrides, (ChordMap{{"scrollRight", {}},
                                                         {"focusUp", {"alt-k"}},
                                                         {"swapped", {"alt-a", "alt-b"}}}));
    EXPECT_EQ(upgraded.configVersion, 2);

    // A chosen chord-scroll base is kept; follow is pinned only while the preset base is unset.
    KestruneConfig hyper;
    hyper.mouse.emplace().chordScroll.emplace().base = ChordBaseToken::hyper;
    hyper.mouse->followsFocus = false;
    // With empty tables there is nothing to pin, yet the overrides map is still created, while
    // custom is left absent.
    upgraded = ConfigMaterializer::preservingExistingShortcuts(hyper, {}, {});
    EXPECT_EQ(upgraded.mouse, hyper.mouse);
    EXPECT_EQ(upgraded.keybindings->overrides, ChordMap{});
    EXPECT_FALSE(upgraded.keybindings->custom.has_value());
}

TEST(ConfigMaterializer, MaterializeWritesEveryDefaultOnce) {
    const KestruneConfig empty = ConfigMaterializer::materialize(KestruneConfig{}, {}, {});
    for (const ConfigKeyDescriptor& d : ConfigRegistry::scalarKeys()) {
        EXPECT_EQ(d.get(empty), d.defaultValue) << d.path;
    }
    EXPECT_EQ(empty.configVersion, 2);
    EXPECT_EQ(empty.keybindings->overrides, ChordMap{});
    EXPECT_FALSE(empty.keybindings->custom.has_value());
    EXPECT_EQ(empty.rules, std::vector<RuleEntry>{});
    // Displays and smart strips have no defaults to write, so materialize does not create them.
    EXPECT_FALSE(empty.displays || empty.smartStrips || empty.smartStripRoutes);
    // The empty overrides map adds nothing to the count, as bindings are listed per entry.
    EXPECT_EQ(ConfigKeyPath::explicitKeys(empty).size(), 1u + 86u + 1u);  // version, every key, rules

    // Set values, existing bindings and rules survive; the rest is filled in.
    KestruneConfig config;
    config.layout.emplace().innerGap = 3.0;
    config.keybindings.emplace().overrides = ChordMap{{"scrollRight", {}}};
    config.keybindings->custom = ChordMap{{"x", {"alt-x"}}};
    RuleEntry off;
    off.enabled = false;
    RuleEntry unstated;
    config.rules = std::vector<RuleEntry>{off, unstated};
    // The three routes cover the cases for enabled: unset, stated as false, and kept as unreadable
    // text.
    config.smartStripRoutes = std::vector<SmartStripRouteEntry>(3);
    (*config.smartStripRoutes)[1].enabled = false;
    (*config.smartStripRoutes)[2].unknown = PreservedKeys{{"enabled", "\"yes\""}};
    config.displays.emplace()["D"].axis = DisplayAxisToken::vertical;

    const KestruneConfig once = ConfigMaterializer::materialize(config, kCurrent, {seededRule("seeded")});
    EXPECT_EQ(once.layout->innerGap, 3.0);
    EXPECT_EQ(once.layout->outerGapVertical, 0.0);
    // The stated unbinding of scrollRight survives, and the three commands missing from the map
    // are copied from the current table.
    EXPECT_EQ(once.keybindings->overrides, (ChordMap{{"scrollRight", {}},
                                                     {"scrollLeft", {"alt-h"}},
                                                     {"swapped", {"alt-b", "alt-a"}},
                                                     {"openJump", {"alt-j"}}}));
    EXPECT_EQ(once.keybindings->custom, config.keybindings->custom);
    // The record has a rule list, so the seeded rule is not appended to it.
    ASSERT_EQ(once.rules->size(), 2u);
    EXPECT_EQ((*once.rules)[0].enabled, false);
    EXPECT_EQ((*once.rules)[1].enabled, true);
    EXPECT_EQ((*once.smartStripRoutes)[0].enabled, true);
    EXPECT_EQ((*once.smartStripRoutes)[1].enabled, false);
    // The entry already carries "enabled" among its preserved keys, so no typed value is added
    // beside it.
    EXPECT_FALSE((*once.smartStripRoutes)[2].enabled.has_value());
    EXPECT_EQ(once.displays, config.displays);
    EXPECT_EQ(once.configVersion, 2);

    // A second run must change nothing, otherwise repeated writes would keep altering the record.
    EXPECT_EQ(ConfigMaterializer::materialize(once, kCurrent, {seededRule("seeded")}), once);

    // No rule list seeds the defaults, enabled.
    const KestruneConfig seeded = ConfigMaterializer::materialize(KestruneConfig{}, {}, {seededRule("seeded")});
    ASSERT_EQ(seeded.rules->size(), 1u);
    EXPECT_EQ((*seeded.rules)[0].displayName, "seeded");
    EXPECT_EQ((*seeded.rules)[0].enabled, true);
}

TEST(ConfigMaterializer, KeptUnreadableEnabledIsNotShadowed) {
    KestruneConfig config;
    RuleEntry rule;
    rule.bundleID = "com.example.app";
    rule.unknown = PreservedKeys{{"enabled", "\"no\""}};
    config.rules = std::vector<RuleEntry>{rule};
    const KestruneConfig written = ConfigMaterializer::materialize(config, {}, {});
    // Filling in true here would give the entry two statements under one name, the preserved "no"
    // and the new default, so the typed field has to stay unset.
    EXPECT_FALSE((*written.rules)[0].enabled.has_value());
    EXPECT_EQ((*written.rules)[0].unknown, rule.unknown);
}
