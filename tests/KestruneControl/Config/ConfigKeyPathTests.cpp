/*
 * Checks that a configuration record can be read, written and cleared through dotted text keys
 * such as "layout.inner-gap". The tests fill a default-constructed KestruneConfig through the set
 * helper or by direct assignment, then compare the typed fields with what the key functions
 * report. A read gives the effective value, whether the record states it, and the default. Refused
 * calls are matched against the exact error, and often against a copy of the record taken before,
 * since a refusal must leave no partial change. Later tests cover views of the whole record:
 * explicit keys, the effective JSON tree and the nesting helper beneath it.
 */
#include "KestruneControl/Config/ConfigKeyPath.hpp"
#include "KestruneControl/Config/ConfigRegistry.hpp"
#include "KestruneRules/JSON/WireCoder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kestrune;

namespace {

// The order of the two identifiers matters: kOtherUUID starts with "0" and kUUID with "5", so the
// listing test can expect the other display first although it is set last.
const std::string kUUID = "5E1F0C3A-7B42-4D9E-A6C1-2F8B3D704E19";
const std::string kOtherUUID = "0A1B2C3D-0000-4000-8000-000000000001";

// The decode result is dereferenced unchecked, so the source must be valid JSON text.
JSONValue json(std::string_view source) { return *WireCoder::decode(source); }

// Suits keys that must resolve. A failed lookup records a non-fatal failure and yields an empty
// value, so the test runs on; tests of unknown keys call ConfigKeyPath::get directly instead.
ConfigKeyValue read(const KestruneConfig& config, std::string_view key) {
    auto result = ConfigKeyPath::get(config, key);
    EXPECT_TRUE(result.ok()) << key;
    return result.ok() ? *result : ConfigKeyValue{};
}

// Takes the void result shared by set and unset. If the call unexpectedly succeeded, a default
// error is returned, so the comparison in the caller can still run without reading an error that
// does not exist.
ConfigKeyError errorOf(const Result<void, ConfigKeyError>& result) {
    EXPECT_FALSE(result.ok());
    return result.ok() ? ConfigKeyError{} : result.error();
}

// ASSERT_TRUE needs a function returning void and leaves just this helper, not the calling test.
// After a failed set the caller continues, so a later dereference of a section may be the second
// symptom of one failure.
void set(KestruneConfig& config, std::string_view key, const JSONValue& value) {
    auto result = ConfigKeyPath::set(config, key, value);
    ASSERT_TRUE(result.ok()) << key << ": " << result.error().message;
}

}  // namespace

TEST(ConfigKeyPath, ScalarKeysReadDefaultsUntilSet) {
    KestruneConfig config;
    // The members are value, explicit flag and default, in that order. With nothing stored, the
    // value falls back to the default and the flag is false.
    EXPECT_EQ(read(config, "scrolling.mode"), (ConfigKeyValue{"cycle", false, "cycle"}));
    EXPECT_EQ(read(config, "scrolling.wrap-at-ends"), (ConfigKeyValue{true, false, true}));
    EXPECT_EQ(read(config, "scrolling.navigation-animation-seconds"), (ConfigKeyValue{0.22, false, 0.22}));
    // Both scope keys accept the same two words but have opposite defaults, so a mix-up of the two
    // neighbouring fields would show in these two lines.
    EXPECT_EQ(read(config, "minimap.minimize-scope").value, JSONValue("all"));
    EXPECT_EQ(read(config, "minimap.enable-scope").value, JSONValue("per-monitor"));
    EXPECT_EQ(read(config, "keybindings.preset-base").value, JSONValue("command-option"));
    EXPECT_EQ(read(config, "keybindings.preset-layout").value, JSONValue("arrows"));

    // An integer offered for a number key is stored, and read, as a double.
    set(config, "layout.inner-gap", 12);
    // The layout section did not exist before; set creates it on the way to the field, which is
    // why it can be dereferenced here.
    EXPECT_EQ(config.layout->innerGap, 12.0);
    EXPECT_EQ(read(config, "layout.inner-gap"), (ConfigKeyValue{12.0, true, 8.0}));
    set(config, "scrolling.navigation-animation-seconds", 1);
    // The key has an upper bound of 0.6 that clamps, so offering 1 succeeds and stores 0.6 rather
    // than being refused.
    EXPECT_EQ(read(config, "scrolling.navigation-animation-seconds").value, JSONValue(0.6));

    // Setting to the default is explicit; unsetting keeps the section.
    set(config, "scrolling.mode", "cycle");
    // The flag follows the presence of the field, not a difference from the default: "cycle" is
    // the default and still counts as stated.
    EXPECT_TRUE(read(config, "scrolling.mode").explicit_);
    ASSERT_TRUE(ConfigKeyPath::unset(config, "scrolling.mode").ok());
    EXPECT_FALSE(read(config, "scrolling.mode").explicit_);
    EXPECT_TRUE(config.scrolling.has_value());

    set(config, "layout.peek-tail", "trim");
    // Token keys are offered as text but held as enum values, so the typed field is checked as
    // well as the text form.
    EXPECT_EQ(config.layout->peekTail, PeekTailToken::trim);
    set(config, "mouse.chord-scroll.zoom-modifier", "command");
    // A three-part key has to create two levels, the mouse section and its chordScroll part,
    // before the field can be written.
    EXPECT_EQ(config.mouse->chordScroll->zoomModifier, ChordScroll::ZoomModifier::command);
}

// These two keys are not in the scalar registry and follow rules of their own: they can be read
// and unset, but not set through a key.
TEST(ConfigKeyPath, SchemaVersionAndRules) {
    KestruneConfig config;
    EXPECT_EQ(read(config, "config-version"), (ConfigKeyValue{2, false, 2}));
    config.configVersion = 1;
    // A stored version is reported as it stands, while the default stays 2, the version that an
    // unversioned record reads as.
    EXPECT_EQ(read(config, "config-version"), (ConfigKeyValue{1, true, 2}));

    // An absent rule list reads as JSON null and an empty one as an explicit []. The two states
    // must stay apart, because materializing seeds default rules when the list is absent and
    // leaves an existing one its entries.
    EXPECT_EQ(read(config, "rules"), (ConfigKeyValue{JSONValue(), false, JSONValue()}));
    config.rules.emplace();
    EXPECT_EQ(read(config, "rules"), (ConfigKeyValue{JSONArray{}, true, JSONValue()}));

    RuleEntry rule;
    rule.bundleID = "com.example.app";
    rule.widthFraction = 0.5;
    // False is a stated value here, not a missing one, so "float" must appear in the output,
    // whereas fields left unset, such as displayName, add no member.
    rule.float_ = false;
    rule.unknown = PreservedKeys{{"color", "\"red\""}};  // never shown
    config.rules->push_back(rule);
    EXPECT_EQ(read(config, "rules").value, json(R"([{"bundle-id":"com.example.app","width-fraction":0.5,"float":false}])"));
    EXPECT_EQ(read(config, "rules").value.asArray()->front().find("width-fraction")->kind(), JSONValue::Kind::Double);

    // Read-only for set; unset is allowed on both.
    for (const char* key : {"config-version", "rules"}) {
        KestruneConfig before = config;
        // The offered 2 would be a plausible version number, so the error can only stem from the
        // key being read-only, not from the value.
        EXPECT_EQ(errorOf(ConfigKeyPath::set(config, key, 2)), ConfigKeyError::readOnlyKey(key));
        EXPECT_EQ(config, before);
    }
    // Unset drops the list itself rather than emptying it; the key goes back to reading as null
    // and not explicit.
    ASSERT_TRUE(ConfigKeyPath::unset(config, "rules").ok());
    EXPECT_FALSE(config.rules.has_value());
    ASSERT_TRUE(ConfigKeyPath::unset(config, "config-version").ok());
    EXPECT_FALSE(config.configVersion.has_value());

    config.configVersion = 2;
    ASSERT_TRUE(ConfigKeyPath::unset(config, "config-version").ok());
    EXPECT_FALSE(config.configVersion.has_value());

    config.configVersion = 3;
    // Versions 1 and 2 could be cleared above, but 3 is newer than the current 2. Without its
    // number the record would read as version 2 although its content follows a later schema, so
    // unset fails and the number stays.
    EXPECT_EQ(errorOf(ConfigKeyPath::unset(config, "config-version")),
              ConfigKeyError::ioError("refusing to rewrite newer config schema v3"));
    EXPECT_EQ(config.configVersion, 3);
}

// A key here is the map name followed by a command id. The same id is used in both maps, which
// shows that overrides and custom are stored apart.
TEST(ConfigKeyPath, KeybindingMaps) {
    const std::string overrideKey = "keybindings.overrides.scrollLeft";
    const std::string customKey = "keybindings.custom.scrollLeft";
    KestruneConfig config;
    // Bindings have no registry default, so a missing entry gives null for both the value and the
    // default.
    EXPECT_EQ(read(config, overrideKey), (ConfigKeyValue{JSONValue(), false, JSONValue()}));

    // An empty list unbinds the command and is explicit.
    set(config, overrideKey, JSONArray{});
    EXPECT_EQ(read(config, overrideKey), (ConfigKeyValue{JSONArray{}, true, JSONValue()}));
    // Writing one override creates the keybindings section and the overrides map, and must leave
    // the sibling map and the preset fields unset.
    EXPECT_FALSE(config.keybindings->custom.has_value());
    EXPECT_FALSE(config.keybindings->presetBase.has_value());

    // Texts are stored as given, not re-spelled.
    set(config, customKey, json(R"(["CMD-alt-s", "alt-cmd-left"])"));
    EXPECT_EQ(config.keybindings->custom->at("scrollLeft"), (std::vector<std::string>{"CMD-alt-s", "alt-cmd-left"}));
    EXPECT_EQ(read(config, customKey).value, json(R"(["CMD-alt-s", "alt-cmd-left"])"));

    // Refusals leave the configuration as it was, also for a valid first element.
    const KestruneConfig before = config;
    // The first chord is valid and the second element is a number. Were elements stored while
    // being checked, the override would already have changed from [] by the time the number is
    // met.
    EXPECT_EQ(errorOf(ConfigKeyPath::set(config, overrideKey, json(R"(["cmd-alt-s", 1])"))),
              ConfigKeyError::invalidValue(overrideKey, "expected an array of chord strings"));
    // A bare string is not taken as a list of one chord.
    EXPECT_EQ(errorOf(ConfigKeyPath::set(config, overrideKey, "cmd-alt-s")),
              ConfigKeyError::invalidValue(overrideKey, "expected an array of chord strings"));
    // A lone "s" has no modifier and is refused; the message quotes the failing element, not the
    // first one in the list.
    EXPECT_EQ(errorOf(ConfigKeyPath::set(config, overrideKey, json(R"(["cmd-alt-s", "s"])"))),
              ConfigKeyError::invalidValue(overrideKey, "not a valid chord: \"s\""));
    // Valid modifiers do not help when the last part names no known key.
    EXPECT_EQ(errorOf(ConfigKeyPath::set(config, overrideKey, json(R"(["cmd-alt-nosuchkey"])"))),
              ConfigKeyError::invalidValue(overrideKey, "not a valid chord: \"cmd-alt-nosuchkey\""));
    EXPECT_EQ(config, before);

    // No command id, or no trailing dot: unknown key, whatever is offered.
    for (const char* key : {"keybindings.overrides.", "keybindings.custom.", "keybindings.overrides"}) {
        EXPECT_FALSE(ConfigKeyPath::get(config, key).ok()) << key;
        EXPECT_EQ(ConfigKeyPath::get(config, key).error(), ConfigKeyError::unknownKey(key));
        // An empty array is a valid value for a real binding key, so this error must come from the
        // key check.
        EXPECT_EQ(errorOf(ConfigKeyPath::set(config, key, JSONArray{})), ConfigKeyError::unknownKey(key));
        EXPECT_EQ(errorOf(ConfigKeyPath::unset(config, key)), ConfigKeyError::unknownKey(key));
    }

    // Unsetting a missing entry is no error; the emptied map stays.
    ASSERT_TRUE(ConfigKeyPath::unset(config, "keybindings.overrides.focusLeft").ok());
    // The entry being removed is the empty list set at the start, the last one left in the map.
    ASSERT_TRUE(ConfigKeyPath::unset(config, overrideKey).ok());
    ASSERT_TRUE(config.keybindings->overrides.has_value());
    EXPECT_TRUE(config.keybindings->overrides->empty());
    EXPECT_FALSE(read(config, overrideKey).explicit_);
}

// Keys have the form displays, identifier, sub-key. The sub-key is resolved through the display
// sub-descriptors, apart from the scalar registry.
TEST(ConfigKeyPath, PerDisplayKeys) {
    const std::string axisKey = "displays." + kUUID + ".axis";
    KestruneConfig config;
    // The display has no entry yet. Its axis has no default and reads as null, while
    // minimap-enabled falls back to true.
    EXPECT_EQ(read(config, axisKey), (ConfigKeyValue{JSONValue(), false, JSONValue()}));
    EXPECT_EQ(read(config, "displays." + kUUID + ".minimap-enabled"), (ConfigKeyValue{true, false, true}));

    set(config, axisKey, "vertical");
    KestruneConfig expected;
    // operator[] creates the entry for the identifier. Comparing whole records shows that set
    // wrote the axis and nothing else.
    expected.displays.emplace()[kUUID].axis = DisplayAxisToken::vertical;
    EXPECT_EQ(config, expected);
    EXPECT_EQ(read(config, axisKey), (ConfigKeyValue{"vertical", true, JSONValue()}));

    // "auto" is the same as no setting.
    set(config, axisKey, "auto");
    EXPECT_EQ(read(config, axisKey), (ConfigKeyValue{JSONValue(), false, JSONValue()}));
    set(config, axisKey, "horizontal");

    // Token matching is case-sensitive: "auto" was accepted just above, "Auto" is refused.
    EXPECT_EQ(errorOf(ConfigKeyPath::set(config, axisKey, "Auto")),
              ConfigKeyError::invalidValue(axisKey, "expected one of horizontal|vertical|auto, got \"Auto\""));
    const std::string anchorKey = "displays." + kUUID + ".minimap-anchor";
    EXPECT_EQ(errorOf(ConfigKeyPath::set(config, anchorKey, json("[1]"))),
              ConfigKeyError::invalidValue(anchorKey, "expected [x, y] finite numbers"));
    set(config, anchorKey, json("[100, 900.5]"));
    // The integer 100 comes back as 100.0, as both parts of the pair are held as doubles.
    EXPECT_EQ(read(config, anchorKey).value, (JSONValue(JSONArray{100.0, 900.5})));

    // Unsetting clears the field and keeps the entry, even when it is left empty.
    ASSERT_TRUE(ConfigKeyPath::unset(config, axisKey).ok());
    ASSERT_TRUE(ConfigKeyPath::unset(config, anchorKey).ok());
    ASSERT_EQ(config.displays->count(kUUID), 1u);
    EXPECT_EQ(config.displays->at(kUUID), DisplaySection{});
    // Unsetting a field of a display that has no entry must succeed without creating one, which a
    // plain operator[] lookup would do.
    ASSERT_TRUE(ConfigKeyPath::unset(config, "displays." + kOtherUUID + ".axis").ok());
    EXPECT_EQ(config.displays->count(kOtherUUID), 0u);

    // The malformed forms are a missing sub-key, an empty identifier, an empty sub-key, an extra
    // segment and a sub-key in the wrong case. The std::string casts give the list one element
    // type, which a range-for over a braced list requires.
    for (const std::string& key : {std::string("displays.") + kUUID, std::string("displays..axis"),
                                   "displays." + kUUID + ".", "displays." + kUUID + ".axis.x",
                                   "displays." + kUUID + ".Axis"}) {
        SCOPED_TRACE(key);
        const KestruneConfig before = config;
        EXPECT_EQ(ConfigKeyPath::get(config, key).error(), ConfigKeyError::unknownKey(key));
        // "vertical" would be valid for an axis key, so the refusal is due to the key alone.
        EXPECT_EQ(errorOf(ConfigKeyPath::set(config, key, "vertical")), ConfigKeyError::unknownKey(key));
        EXPECT_EQ(errorOf(ConfigKeyPath::unset(config, key)), ConfigKeyError::unknownKey(key));
        EXPECT_EQ(config, before);
    }
}

// Two functions answer the same question, what the record states for a key, and they must not
// drift apart.
TEST(ConfigKeyPath, TheExplicitValueIsWhatGetReadsAsExplicit) {
    KestruneConfig config;
    // The list mixes keys that are set later, keys that stay unset such as the custom binding, and
    // malformed keys. For the malformed ones get fails, while explicitValue has to answer with
    // nothing.
    const std::vector<std::string> keys{
        "config-version", "rules", "scrolling.mode", "layout.inner-gap", "keybindings.preset-base",
        "keybindings.overrides.scrollLeft", "keybindings.custom.scrollLeft", "keybindings.overrides.",
        "displays." + kUUID + ".axis", "displays." + kUUID + ".minimap-anchor", "displays." + kOtherUUID + ".axis",
        "displays." + kUUID + ".Axis", "displays..axis", "config-version.x", "rules.x", "display.x", "nope", ""};
    // The lambda holds the record by reference, so the second call sees the writes made after the
    // first. The when text tells the two rounds apart in a failure message.
    const auto agrees = [&](const char* when) {
        for (const std::string& key : keys) {
            SCOPED_TRACE(std::string(when) + ": " + key);
            const auto read = ConfigKeyPath::get(config, key);
            // A failed read and a read that merely falls back to the default both become nullopt.
            const std::optional<JSONValue> expected =
                read && read->explicit_ ? std::optional(read->value) : std::nullopt;
            EXPECT_EQ(ConfigKeyPath::explicitValue(config, key), expected);
        }
    };
    agrees("nothing set");
    // The version and the rules are assigned directly, since set refuses both keys.
    config.configVersion = 2;
    config.rules.emplace().emplace_back().bundleID = "com.example.editor";
    set(config, "scrolling.mode", "flow");
    set(config, "layout.inner-gap", 3);
    set(config, "keybindings.preset-base", "hyper");
    set(config, "keybindings.overrides.scrollLeft", JSONArray{});
    set(config, "displays." + kUUID + ".axis", "vertical");
    set(config, "displays." + kUUID + ".minimap-anchor", json("[1, 2]"));
    agrees("every form set");
    // Fixed values guard the comparison itself: two functions that both returned nothing would
    // agree too. The gap was set as integer 3 and is held as 3.0.
    EXPECT_EQ(ConfigKeyPath::explicitValue(config, "layout.inner-gap"), JSONValue(3.0));
    EXPECT_EQ(ConfigKeyPath::explicitValue(config, "displays." + kUUID + ".axis"), JSONValue("vertical"));
}

TEST(ConfigKeyPath, ScalarErrors) {
    KestruneConfig config;
    // Covers a section name, a wrong case, a trailing space, an unknown word, the empty key, and
    // smart-strips, which is a field of the record but has no key.
    for (const char* key : {"layout", "Layout.inner-gap", "layout.inner-gap ", "nope", "", "smart-strips"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(ConfigKeyPath::get(config, key).error(), ConfigKeyError::unknownKey(key));
        EXPECT_EQ(errorOf(ConfigKeyPath::set(config, key, 1)), ConfigKeyError::unknownKey(key));
        EXPECT_EQ(errorOf(ConfigKeyPath::unset(config, key)), ConfigKeyError::unknownKey(key));
    }
    // The lower bound of this key refuses, unlike the bounds of the animation seconds, which
    // clamp.
    EXPECT_EQ(errorOf(ConfigKeyPath::set(config, "layout.inner-gap", -4)),
              ConfigKeyError::invalidValue("layout.inner-gap", "expected a number >= 0.0"));
    EXPECT_EQ(errorOf(ConfigKeyPath::set(config, "scrolling.mode", "glide")),
              ConfigKeyError::invalidValue("scrolling.mode", "expected one of cycle|flow, got \"glide\""));
    // Equality with a fresh record also shows that the refused calls did not leave an empty layout
    // or scrolling section behind.
    EXPECT_EQ(config, KestruneConfig{});
}

TEST(ConfigKeyPath, SettingNeverRemovesASection) {
    KestruneConfig config;
    // An empty section is enough to differ from an absent one, and writes to other sections must
    // not tidy it away.
    config.zoom = ZoomSection{};
    set(config, "layout.inner-gap", 4);
    set(config, "mouse.edge-warp.order", JSONArray{});
    EXPECT_TRUE(config.zoom.has_value());
    EXPECT_EQ(config.mouse->edgeWarp->order, std::vector<std::string>{});
    // The stored empty list equals the default, yet it is stated and so counts as explicit.
    EXPECT_TRUE(read(config, "mouse.edge-warp.order").explicit_);
}

TEST(ConfigKeyPath, ExplicitKeysInListingOrder) {
    KestruneConfig config;
    EXPECT_TRUE(ConfigKeyPath::explicitKeys(config).empty());
    config.configVersion = 2;
    set(config, "displays." + kUUID + ".minimap-anchor", json("[1, 2]"));
    set(config, "displays." + kUUID + ".axis", "vertical");
    set(config, "displays." + kOtherUUID + ".limelight-enabled", false);
    // An empty rule list still counts as explicit and puts "rules" into the listing.
    config.rules.emplace();
    set(config, "keybindings.custom.zoomIn", JSONArray{});
    set(config, "keybindings.overrides.scrollRight", JSONArray{});
    set(config, "keybindings.overrides.focusLeft", json(R"(["cmd-alt-h"])"));
    set(config, "system.instant-dock", true);
    set(config, "general.quick-jump-enabled", false);  // "general" lists after "zoom"
    set(config, "keybindings.preset-base", "hyper");
    set(config, "mouse.edge-warp.delay", 1);
    set(config, "scrolling.flow-includes-floats", true);
    set(config, "scrolling.mode", "flow");
    config.displays->emplace("FFFF", DisplaySection{});  // an entry with nothing set lists nothing

    // The keys were set in a scrambled order. The listing gives the version, scalar keys in
    // registry order, overrides and then custom bindings by command id, rules, and displays by
    // identifier. Within a display the sub-keys follow their registry order, so axis precedes
    // minimap-anchor although the anchor was set first.
    EXPECT_EQ(ConfigKeyPath::explicitKeys(config), (std::vector<std::string>{
                                                       "config-version",
                                                       "scrolling.mode",
                                                       "scrolling.flow-includes-floats",
                                                       "mouse.edge-warp.delay",
                                                       "general.quick-jump-enabled",
                                                       "system.instant-dock",
                                                       "keybindings.preset-base",
                                                       "keybindings.overrides.focusLeft",
                                                       "keybindings.overrides.scrollRight",
                                                       "keybindings.custom.zoomIn",
                                                       "rules",
                                                       "displays." + kOtherUUID + ".limelight-enabled",
                                                       "displays." + kUUID + ".axis",
                                                       "displays." + kUUID + ".minimap-anchor",
                                                   }));
}

TEST(ConfigKeyPath, EffectiveOfAnEmptyConfigurationHoldsEveryDefault) {
    const JSONValue effective = ConfigKeyPath::effective(KestruneConfig{});
    ASSERT_NE(effective.asObject(), nullptr);
    EXPECT_EQ(*effective.find("config-version"), JSONValue(2));
    // Lists and maps without content leave no member; just the version and the scalar keys are
    // filled in with defaults.
    EXPECT_EQ(effective.find("rules"), nullptr);
    EXPECT_EQ(effective.find("displays"), nullptr);
    EXPECT_EQ(effective.find("keybindings")->find("overrides"), nullptr);
    EXPECT_EQ(*effective.find("mouse")->find("chord-scroll")->find("base"), JSONValue("follow"));
    EXPECT_EQ(*effective.find("layout")->find("inner-gap"), JSONValue(8.0));
    std::size_t leaves = 0;
    for (const ConfigKeyDescriptor& d : ConfigRegistry::scalarKeys()) {
        const JSONValue* node = &effective;
        // Walks the tree one segment at a time. For "mouse.edge-warp.delay" the first dot is at 5,
        // so "mouse" is looked up and 6 characters are dropped, leaving "edge-warp.delay". In the
        // last segment no dot is found, the whole rest is looked up, and the loop ends. A missing
        // member makes node null and stops the walk.
        std::string_view rest = d.path;
        while (node) {
            std::size_t dot = rest.find('.');
            node = node->find(rest.substr(0, dot));
            if (dot == std::string_view::npos) break;
            rest.remove_prefix(dot + 1);
        }
        ASSERT_NE(node, nullptr) << d.path;
        EXPECT_EQ(*node, d.defaultValue) << d.path;
        ++leaves;
    }
    // Counting the visited keys shows that the loop really covered the registry and did not pass
    // by being empty.
    EXPECT_EQ(leaves, 86u);
    // 16 tables plus the version, nothing else.
    EXPECT_EQ(effective.asObject()->size(), 17u);
}

TEST(ConfigKeyPath, EffectiveShowsExplicitValuesMapsRulesAndDisplays) {
    KestruneConfig config;
    config.configVersion = 1;
    set(config, "mouse.chord-scroll.nav-step", 500);
    set(config, "keybindings.overrides.scrollLeft", JSONArray{});
    set(config, "keybindings.custom.zoomIn", json(R"(["cmd-alt-z"])"));
    set(config, "displays." + kUUID + ".axis", "vertical");
    config.rules.emplace().push_back(RuleEntry{});
    config.smartStrips.emplace().push_back(SmartStripEntry{});

    const JSONValue effective = ConfigKeyPath::effective(config);
    EXPECT_EQ(*effective.find("config-version"), JSONValue(1));
    // The 500 was clamped to the upper bound of 240 when it was set, so the effective tree shows
    // the stored value.
    EXPECT_EQ(*effective.find("mouse")->find("chord-scroll")->find("nav-step"), JSONValue(240.0));
    EXPECT_EQ(*effective.find("keybindings")->find("overrides"), json(R"({"scrollLeft": []})"));
    EXPECT_EQ(*effective.find("keybindings")->find("custom"), json(R"({"zoomIn": ["cmd-alt-z"]})"));
    EXPECT_EQ(*effective.find("keybindings")->find("preset-base"), JSONValue("command-option"));
    // A rule with no field set becomes an empty object, not a skipped element, so the positions in
    // the list are kept.
    EXPECT_EQ(*effective.find("rules"), json("[{}]"));
    // Once a display has an entry, its sub-keys are shown with their defaults, even those not set;
    // the anchor has none and appears as null.
    EXPECT_EQ(*effective.find("displays"),
              json(R"({")" + kUUID +
                   R"(": {"axis": "vertical", "minimap-enabled": true, "limelight-enabled": true, "minimap-anchor": null}})"));
    // Smart strips are held in the record but are not part of this view.
    EXPECT_EQ(effective.find("smart-strips"), nullptr);

    // Empty maps and an empty displays map leave no member.
    KestruneConfig empties;
    empties.keybindings.emplace().overrides.emplace();
    empties.displays.emplace();
    const JSONValue quiet = ConfigKeyPath::effective(empties);
    EXPECT_EQ(quiet.find("keybindings")->find("overrides"), nullptr);
    EXPECT_EQ(quiet.find("displays"), nullptr);
}

TEST(ConfigKeyPath, SetNestedExtendsObjectsAndReplacesOthers) {
    JSONObject object;
    const std::string_view ab[] = {"a", "b"};
    const std::string_view ac[] = {"a", "c"};
    const std::string_view abd[] = {"a", "b", "d"};
    // The missing object "a" is created on the way to "b"; the next call must extend that object
    // instead of replacing it.
    ConfigKeyPath::setNested(object, ab, 1);
    ConfigKeyPath::setNested(object, ac, 2);
    EXPECT_EQ(JSONValue(object), json(R"({"a": {"b": 1, "c": 2}})"));
    ConfigKeyPath::setNested(object, abd, 3);  // the number at a.b is in the way
    // Replacing the number at a.b leaves its sibling a.c alone.
    EXPECT_EQ(JSONValue(object), json(R"({"a": {"b": {"d": 3}, "c": 2}})"));
    // An empty path names no member, so the call changes nothing.
    ConfigKeyPath::setNested(object, {}, 4);
    EXPECT_EQ(JSONValue(object), json(R"({"a": {"b": {"d": 3}, "c": 2}})"));
}
