/*
 * Pins the registry of configuration keys: their order, kinds, defaults and help texts, and the
 * rules by which offered values are accepted. A hand-written table is compared row by row with the
 * registry, using a short text form of each value kind. Further tests drive the descriptors
 * directly, checking that a key reads, writes and clears its own field and that lookups need the
 * exact spelling. Value checks are tested apart from storage: validate returns either the
 * normalised value or a message, while set and clear act on a record.
 */
#include "KestruneControl/Config/ConfigRegistry.hpp"
#include "KestruneRules/JSON/WireCoder.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

using namespace kestrune;

namespace {

// Condenses a kind into one line so that the tables can state it as text. A minimum of 0.05 and a
// maximum of 0.6 that clamp give "number 0.05..0.6 clamped"; a minimum of 0 alone that refuses
// gives "number 0.0.. refused".
std::string kindSummary(const ConfigValueKind& kind) {
    using C = ConfigValueKind::Case;
    switch (kind.kind) {
        case C::Double: {
            // A missing bound leaves its side of the two dots empty, so an open range stays
            // distinguishable from one that is bounded by zero.
            std::string s = "number " + (kind.min ? formatBound(*kind.min) : "") + ".." +
                            (kind.max ? formatBound(*kind.max) : "");
            return s + (kind.clamp ? " clamped" : " refused");
        }
        case C::String: {
            // Without a list of allowed words the string is free text, as for border.color. This
            // has to be tested before the list is dereferenced below.
            if (!kind.allowed) return "text";
            std::string s = "token ";
            // The separator goes in front of each word but the first, so cycle and flow become
            // "token cycle|flow" with no trailing bar.
            for (std::size_t i = 0; i < kind.allowed->size(); ++i) s += (i ? "|" : "") + (*kind.allowed)[i];
            return s;
        }
        case C::Bool: return "bool";
        case C::Int: return "int";
        case C::StringArray: return "strings";
        case C::FractionArray: return "fractions";
        case C::DoublePair: return "pair";
    }
    // Reached if the kind matches none of the cases above; the question mark then fails the
    // comparison with the table.
    return "?";
}

// Needs a value that can be encoded, since the result is dereferenced unchecked. Infinity and NaN
// have no JSON form and must not be passed here.
std::string text(const JSONValue& value) { return *WireCoder::encode(value); }

// Meant for valid literals in the tables below; as with text, the result is dereferenced without a
// check.
JSONValue parsedJSON(std::string_view source) { return *WireCoder::decode(source); }

// Serves the scalar keys and the display sub-keys alike; for the latter, path holds just the last
// segment, such as "axis".
struct KeyRow {
    const char* path;
    // Holds the output of kindSummary, so its spelling must follow that function exactly.
    const char* kind;
    // Holds encoded JSON text, in which a whole double appears without a fraction: the inner gap
    // of 8.0 is written as 8. Whether a default has the right number kind is therefore checked
    // separately, through validate.
    const char* defaultJSON;
    const char* doc;
};

// Rows are matched with the registry by position, so their order is part of what is checked; the
// listing of explicit keys follows the same order. A key added to the registry needs a row at the
// same place here, and the count of 86 has to be raised in this test as well as in the path and
// materializer tests. Help texts are compared literally, including dashes and quotes.
const KeyRow kRegistry[] = {
    {"scrolling.mode", "token cycle|flow", "\"cycle\"",
     "How Scroll Left/Right move focus: \"cycle\" (within monitor) | \"flow\" (across monitors)."},
    {"scrolling.centering", "token always-center|fill-to-edges|edge-packed", "\"always-center\"",
     "Focus centering: always-center | fill-to-edges | edge-packed."},
    {"scrolling.wrap-at-ends", "bool", "true",
     "Wrap focus at the ends of the strip."},
    {"scrolling.navigation-animation", "token instant|glide", "\"instant\"",
     "Keyboard navigation: \"instant\" jump | \"glide\" eased move."},
    {"scrolling.navigation-animation-seconds", "number 0.05..0.6 clamped", "0.22",
     "Glide duration in seconds (0.05-0.6). Ignored when navigation-animation is \"instant\"."},
    {"scrolling.flow-includes-floats", "bool", "false",
     "Include floating windows when flowing focus across monitors."},
    {"layout.inner-gap", "number 0.0.. refused", "8",
     "Spacing between adjacent windows on the strip (points)."},
    {"layout.outer-gap-horizontal", "number 0.0.. refused", "0",
     "Left/right margin between the strip and the display edge (points)."},
    {"layout.outer-gap-vertical", "number 0.0.. refused", "0",
     "Top/bottom margin between windows and the display edge (points)."},
    {"layout.maximize-solo-window", "bool", "false",
     "Expand a lone window to fill the display."},
    {"layout.sync-strips-across-displays", "bool", "false",
     "Synced Strips: choosing a strip selects the strip at the same position on your other displays."},
    {"layout.peek-tail", "token park|trim", "\"park\"",
     "What to do with a window overspilling the display edge: park | trim."},
    {"layout.manage-accessory-windows", "bool", "true",
     "Tile accessory app windows (panels, inspectors) instead of leaving them floating."},
    {"layout.window-size-presets", "fractions", "[0.33,0.5,0.66,0.9]",
     "Window size preset fractions for the cycle commands, sorted automatically."},
    {"layout.lane-height-presets", "fractions", "[0.5,0.75,1]",
     "Strip height preset fractions for the cycle commands, sorted automatically."},
    {"layout.new-window-placement", "token after-focused|end", "\"after-focused\"",
     "Where a newly opened window enters the strip: after-focused | end."},
    {"layout.moved-window-placement", "token after-focused|end", "\"after-focused\"",
     "Where a window arriving from another Desktop or display enters the strip: after-focused | end."},
    {"mouse.follows-focus", "bool", "true",
     "Warp the pointer to a window when focus moves to it."},
    {"mouse.chord-scroll.enabled", "bool", "true",
     "Enable the chord + scroll gesture: hold the chord modifier and swipe to move between apps or pan (see action)."},
    {"mouse.chord-scroll.invert", "bool", "false",
     "Invert the chord + scroll direction."},
    {"mouse.chord-scroll.base", "token follow|option|command-option|hyper", "\"follow\"",
     "Chord-scroll modifier base: follow (track keybindings.preset-base) | option | command-option | hyper."},
    {"mouse.chord-scroll.zoom-modifier", "token shift|control|command", "\"shift\"",
     "Extra modifier for Overview zoom and Quick Jump: shift | control | command. Uses Shift if the chosen modifier is already in the gate chord."},
    {"mouse.chord-scroll.action", "token navigate|pan", "\"navigate\"",
     "What chord + swipe does: navigate (step focus between apps) | pan (smooth-scroll the canvas)."},
    {"mouse.chord-scroll.nav-step", "number 40.0..240.0 clamped", "120",
     "navigate-mode swipe distance per app (points of finger travel; clamped 40–240, smaller = more sensitive)."},
    {"mouse.edge-scroll.enabled", "bool", "false",
     "Pan the canvas when the pointer hits the display edge."},
    {"mouse.edge-scroll.multiplier", "number 0.0.. refused", "1.5",
     "Edge-scroll speed multiplier."},
    {"mouse.edge-scroll.band", "number 4.0..200.0 clamped", "30",
     "Edge auto-scroll trigger band width (px from the screen edge; clamped 4–200, smaller = must be closer to the edge)."},
    {"mouse.edge-warp.enabled", "bool", "false",
     "Warp the pointer across displays at the shared edge."},
    {"mouse.edge-warp.delay", "number 0.0..2.0 refused", "0.35",
     "Seconds the pointer must stay touching an outer display edge before warping."},
    {"mouse.edge-warp.axis", "token horizontal|vertical", "\"horizontal\"",
     "Edge-warp axis: horizontal | vertical."},
    {"mouse.edge-warp.order", "strings", "[]",
     "Display UUIDs, left-to-right, for edge-warp ordering; unknown UUIDs are inert."},
    {"mouse.edge-warp.drag-carries-window", "bool", "false",
     "Carry the dragged window along when the pointer warps across displays."},
    {"minimap.hide-scratchpad-when-empty", "bool", "false",
     "Hide the scratchpad S pill while it has no member windows."},
    {"minimap.scroll-invert", "bool", "false",
     "Invert minimap drag-scroll direction."},
    {"minimap.avoid-focused", "bool", "true",
     "Move the minimap aside (to the other edge) while it would cover the focused window."},
    {"minimap.always-show", "bool", "false",
     "Keep the minimap visible instead of fading it out."},
    {"minimap.fade-delay", "number 0.0.. refused", "2",
     "Seconds before the minimap fades out."},
    {"minimap.wake-on-navigation", "bool", "true",
     "Show the minimap when you navigate the strip."},
    {"minimap.wake-on-external-focus", "bool", "true",
     "Show the minimap when focus changes from outside Kestrune."},
    {"minimap.vertical-for-portrait", "bool", "true",
     "Use a vertical minimap on portrait displays."},
    {"minimap.minimize-scope", "token per-monitor|all", "\"all\"",
     "Minimize scope: per-monitor | all."},
    {"minimap.enable-scope", "token per-monitor|all", "\"per-monitor\"",
     "Enable scope: per-monitor | all."},
    {"menu-bar.show-desktops", "bool", "true",
     "Show the Desktop strip in the menu bar."},
    {"menu-bar.show-desktop-name", "bool", "true",
     "Show the current Desktop's name in the menu bar."},
    {"menu-bar.show-number", "bool", "true",
     "Show the Desktop number in each menu bar pill."},
    {"menu-bar.show-count", "bool", "true",
     "Show the window count in each menu bar pill."},
    {"app-icons.enabled", "bool", "true",
     "Show app icons in the menu bar and collapsed minimap."},
    {"app-icons.show-on", "token all|current|hover", "\"current\"",
     "Menu bar pills that show app icons: all, current, or hover."},
    {"app-icons.max", "int", "4",
     "Maximum number of menu bar app icons per Desktop (clamped to 1–8)."},
    {"app-icons.group-by-app", "bool", "false",
     "Show one icon per app instead of per strip column."},
    {"app-icons.style", "token color|mono", "\"color\"",
     "App icon style: color or mono."},
    {"desktops.switch-overlay", "bool", "true",
     "Show the Desktop-switch overlay HUD."},
    {"desktops.mission-control-labels", "bool", "true",
     "Overlay custom Desktop names in Mission Control."},
    {"desktops.auto-name", "bool", "false",
     "Automatically name Desktops from their window contents."},
    {"desktops.auto-name-llm", "bool", "true",
     "Use the on-device LLM for auto-naming (vs heuristics only)."},
    {"switcher.on-all-displays", "bool", "false",
     "Show the window switcher on every display."},
    {"switcher.search-mode", "token fuzzy|exact", "\"fuzzy\"",
     "Switcher search mode: fuzzy (subsequence ranking) | exact (case-insensitive substring)."},
    {"switcher.jump-keycap-style", "token neutral|accent", "\"neutral\"",
     "Jump keycap style: neutral | accent (light system-accent tint)."},
    {"switcher.full-height", "bool", "false",
     "Let the switcher card grow to full display height."},
    {"switcher.max-width", "number 560.0.. clamped", "960",
     "Switcher card max width (points, clamped >= 560)."},
    {"switcher.max-height", "number 320.0.. clamped", "720",
     "Switcher card max height (points, clamped >= 320)."},
    {"previews.enabled", "bool", "false",
     "Enable live window previews."},
    {"previews.size", "token small|medium|large|xl", "\"large\"",
     "Preview size: small | medium | large | xl."},
    {"previews.hover-delay", "number 0.0.. refused", "0.5",
     "Seconds to hover before a preview appears."},
    {"limelight.intensity", "number 0.0..1.0 refused", "0",
     "Focus-dimmer strength over everything but the focused window: 0 (off) … 1."},
    {"limelight.method", "token windows|backdrop", "\"windows\"",
     "How Limelight dims: windows (darken each unfocused window; falls back to backdrop when the system refuses) | backdrop (an overlay behind the focused window)."},
    {"limelight.focus-scope", "token global|per-monitor", "\"global\"",
     "Spotlight the actual focus globally, or retain a spotlight per monitor's current Desktop."},
    {"limelight.highlight", "token window|app", "\"window\"",
     "Keep the spotlight window or its app bright. App highlighting requires the windows method."},
    {"scratchpad.backdrop-opacity", "number 0.0..1.0 refused", "1",
     "Scratchpad backdrop (blur + tint) opacity: 0 (none; clicks reach the Desktop) … 1."},
    {"border.enabled", "bool", "false",
     "Draw a colored outline around the currently-focused window."},
    {"border.width", "number 1.0..20.0 clamped", "3",
     "Focus-border stroke thickness in points (1…20)."},
    {"border.color", "text", "\"\"",
     "Focus-border color as #RRGGBB (or #RRGGBBAA). Empty = follow the macOS accent color."},
    {"border.corner-radius", "number 0.0..40.0 clamped", "10",
     "Fallback focus-border corner radius in points (0…40), used when automatic corner sampling is unavailable."},
    {"zoom.lane-alignment", "token current-row|left-edge|none", "\"current-row\"",
     "Advanced. Where strips line up in Overview: current-row (the strip you are on stays put, the others line up with it) | left-edge (every strip from its start) | none (nothing slides). Read at Overview entry; the config key remains zoom.lane-alignment."},
    {"zoom.interact", "bool", "false",
     "Reserved experimental value; Overview currently uses navigation only."},
    {"general.quick-jump-enabled", "bool", "true",
     "Enable spatial Quick Jump while holding the gate chord plus the Overview modifier."},
    {"general.show-shortcut-keys", "bool", "false",
     "Pin the Ghost Keys shortcut HUD."},
    {"system.instant-dock", "bool", "false",
     "Manage the Dock timings: no hide/show animation and dock-reveal-delay; turning off restores the previous timings. Settings turns this on when the delay is set."},
    {"system.dock-reveal-delay", "number 0.0.. refused", "0",
     "Wait before revealing the auto-hidden Dock, in seconds. Used while instant-dock is on."},
    {"system.disable-macos-tiling", "bool", "false",
     "Turn off the built-in macOS window-tiling shortcuts while Kestrune runs."},
    {"system.prevent-app-nap", "bool", "true",
     "Keep macOS from App-Napping Kestrune's timers while it runs in the background."},
    {"system.computer-use-compatibility", "bool", "true",
     "Keep windows scrolled out of view responsive to computer-use agents (ChatGPT, Codex). Off lets background Electron and Chromium windows throttle, saving CPU, but agents cannot act on them until shown. Turning it back on covers a hidden window after it is next shown and hidden again."},
    {"keybindings.preset-base", "token option|command-option|hyper", "\"command-option\"",
     "Shortcut modifier base: option | command-option | hyper."},
    {"keybindings.preset-layout", "token home-row|vim|arrows|gaming", "\"arrows\"",
     "Shortcut key layout: home-row | vim | arrows | gaming."},
    {"keybindings.custom-preset-base", "token option|command-option|hyper", "\"command-option\"",
     "Saved Custom shortcut modifier base: option | command-option | hyper."},
    {"keybindings.custom-preset-layout", "token home-row|vim|arrows|gaming", "\"arrows\"",
     "Saved Custom shortcut key layout: home-row | vim | arrows | gaming."},
};

}  // namespace

TEST(ConfigRegistry, EveryKeyInRegistryOrderWithKindDefaultAndDoc) {
    // Must be a reference: the lookup check below compares addresses, and a copied vector would
    // hold its elements elsewhere.
    const auto& keys = ConfigRegistry::scalarKeys();
    // Fatal on purpose, since the loop indexes both tables with one counter and would run past the
    // end of the shorter one if the sizes differed.
    ASSERT_EQ(keys.size(), std::size(kRegistry));
    // The first check ties the registry to the table; this literal also catches a key dropped from
    // both at once.
    ASSERT_EQ(keys.size(), 86u);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Names the expected path, so a shifted row is reported with the key that should have been
        // there.
        SCOPED_TRACE(kRegistry[i].path);
        EXPECT_EQ(keys[i].path, kRegistry[i].path);
        // Allowed words are compared in order too, as the summary joins them in the order of the
        // list.
        EXPECT_EQ(kindSummary(keys[i].kind), kRegistry[i].kind);
        // Comparing text keeps the table readable, at the price of not telling 8 from 8.0.
        EXPECT_EQ(text(keys[i].defaultValue), kRegistry[i].defaultJSON);
        EXPECT_EQ(keys[i].doc, kRegistry[i].doc);
        // Defaults are in normalised form: a number key holds a double even when whole.
        EXPECT_EQ(keys[i].kind.validate(keys[i].defaultValue), ValidationOutcome::ok(keys[i].defaultValue));
        // Compares pointers, not contents: a lookup has to return the registry's own element. A
        // search that landed on another key with the same kind and default would fail here.
        EXPECT_EQ(ConfigRegistry::descriptor(keys[i].path), &keys[i]);
    }
}

// Does for the display sub-keys what the previous test does for the scalar keys: order, kind,
// default, help text and lookup.
TEST(ConfigRegistry, DisplaySubKeys) {
    const auto& subs = ConfigRegistry::displaySubKeys();
    // Has to be fatal, because the loop below runs to subs.size() and indexes the four expected
    // rows with the same counter.
    ASSERT_EQ(subs.size(), 4u);
    // The axis and the anchor have a null default, meaning that there is no value to fall back on;
    // the two switches fall back to true.
    const KeyRow expected[] = {
        {"axis", "token horizontal|vertical|auto", "null",
         "Tiling axis for this display: horizontal | vertical | auto (auto ≡ unset)."},
        {"minimap-enabled", "bool", "true", "Show the minimap on this display."},
        {"limelight-enabled", "bool", "true", "Apply Limelight to this display's owned windows."},
        {"minimap-anchor", "pair", "null",
         "Minimap panel anchor [x, y] in AppKit global coords (x = left, y = TOP edge)."},
    };
    for (std::size_t i = 0; i < subs.size(); ++i) {
        SCOPED_TRACE(expected[i].path);
        EXPECT_EQ(subs[i].key, expected[i].path);
        EXPECT_EQ(kindSummary(subs[i].kind), expected[i].kind);
        // A default without a value is encoded as the text null, which is why the table can state
        // it like the others.
        EXPECT_EQ(text(subs[i].defaultValue), expected[i].defaultJSON);
        EXPECT_EQ(subs[i].doc, expected[i].doc);
        // As with the scalar keys, the address must match, so subs has to be a reference to the
        // registry's own list.
        EXPECT_EQ(ConfigRegistry::displaySubDescriptor(subs[i].key), &subs[i]);
    }
}

TEST(ConfigRegistry, LookupsAreExact) {
    // The misses cover the special keys handled outside the registry, a bare section, a wrong
    // case, a trailing space, a prefix of a real key, a binding map, a full display key and the
    // empty string. A lookup that trimmed, ignored case or matched by prefix would find something
    // for at least one of them.
    for (const char* miss : {"config-version", "rules", "layout", "Layout.inner-gap", "layout.inner-gap ",
                             "layout.inner-", "keybindings.overrides", "displays.5E1F.axis", ""}) {
        EXPECT_EQ(ConfigRegistry::descriptor(miss), nullptr) << miss;
    }
    EXPECT_NE(ConfigRegistry::displaySubDescriptor("axis"), nullptr);
    // The sub-key lookup expects the last segment alone; splitting off the display part is up to
    // the caller.
    EXPECT_EQ(ConfigRegistry::displaySubDescriptor("displays.5E1F.axis"), nullptr);
    EXPECT_EQ(ConfigRegistry::displaySubDescriptor("Axis"), nullptr);
    EXPECT_EQ(ConfigRegistry::descriptor("layout.inner-gap")->localKey(), "inner-gap");
    // The local key is what follows the last dot, not the first: the result is "nav-step" and not
    // "chord-scroll.nav-step".
    EXPECT_EQ(ConfigRegistry::descriptor("mouse.chord-scroll.nav-step")->localKey(), "nav-step");
}

// Each descriptor reads, writes and clears its own field and no other: setting
// one key on an empty record makes exactly that key readable, and clearing it
// leaves the created section in place.
TEST(ConfigRegistry, EachKeyTouchesOnlyItsOwnField) {
    for (const ConfigKeyDescriptor& d : ConfigRegistry::scalarKeys()) {
        SCOPED_TRACE(d.path);
        // A fresh record in each round, so that a field written for one key cannot hide a mistake
        // in the next.
        KestruneConfig config;
        // The descriptor reports just what the record states. Falling back to the default is done
        // by ConfigKeyPath::get, one level up.
        EXPECT_EQ(d.get(config), std::nullopt);
        // The default is a handy test value, as it is valid for its key whatever the kind. Having
        // written it, the key must read as set, because presence counts and not a difference from
        // the default.
        d.set(config, d.defaultValue);
        EXPECT_EQ(d.get(config), d.defaultValue);
        // Reading back the same key would not reveal two descriptors bound to one field, as both
        // directions would use the wrong field alike. Asking the other keys does: a shared field
        // would make a second key readable.
        for (const ConfigKeyDescriptor& other : ConfigRegistry::scalarKeys()) {
            // Identity is decided by address, which works as both loops run over the same registry
            // list.
            if (&other == &d) continue;
            EXPECT_EQ(other.get(config), std::nullopt) << other.path;
        }
        // Keeps the state right after the write, for the comparison once the key has been cleared
        // and set again.
        KestruneConfig set = config;
        d.clear(config);
        EXPECT_EQ(d.get(config), std::nullopt);
        // The field is gone, but the section made by set remains, so the record still differs from
        // a fresh one.
        EXPECT_NE(config, KestruneConfig{}) << "clear removed the section";
        d.set(config, d.defaultValue);
        // Clearing and setting again leads back to the same record, which shows that clear left no
        // other trace.
        EXPECT_EQ(config, set);

        KestruneConfig empty;
        // Clearing a key whose section is absent has to be a no-op. A clear that reached the field
        // by creating its section would leave an empty section behind.
        d.clear(empty);
        EXPECT_EQ(empty, KestruneConfig{}) << "clear created a section";
    }
}

// The mouse section is nested, so a write may have to create two levels. Comparing whole records
// shows that the sibling parts and the direct fields stay unset.
TEST(ConfigRegistry, SettingAMouseSubKeyBuildsOnlyItsSubSection) {
    KestruneConfig config;
    // The descriptor pointer is used at once, so the path must be spelled as in the registry; a
    // miss would be null.
    ConfigRegistry::descriptor("mouse.chord-scroll.enabled")->set(config, false);
    KestruneConfig expected;
    // Builds the expected record by hand, level by level, without using the descriptors under
    // test.
    expected.mouse.emplace().chordScroll.emplace().enabled = false;
    EXPECT_EQ(config, expected);

    ConfigRegistry::descriptor("mouse.edge-warp.delay")->set(config, 0.5);
    // The mouse section already exists at this point, so set must reuse it. Creating it afresh
    // would lose the chordScroll part written before.
    expected.mouse->edgeWarp.emplace().delay = 0.5;
    EXPECT_EQ(config, expected);
    // Edge scroll and edge warp are siblings with similar fields, and writing to one must not
    // bring the other into being.
    EXPECT_FALSE(config.mouse->edgeScroll.has_value());
    EXPECT_FALSE(config.mouse->followsFocus.has_value());

    ConfigRegistry::descriptor("mouse.edge-warp.delay")->clear(config);
    EXPECT_TRUE(config.mouse->edgeWarp.has_value());
    // Clearing the last field keeps the edgeWarp part, which now equals an empty one.
    EXPECT_EQ(config.mouse->edgeWarp, EdgeWarpSection{});
}

// The limits of 1 to 8 are applied by the descriptor and not by validation, which accepts an
// integer such as 0 for this key.
TEST(ConfigRegistry, IconCountIsLimitedOnTheWayInAndOut) {
    const ConfigKeyDescriptor* max = ConfigRegistry::descriptor("app-icons.max");
    KestruneConfig config;
    // Zero is raised to 1 and, below, 12 is lowered to 8. The typed field is inspected directly,
    // so the limit is known to act on storing and not just on reading.
    max->set(config, 0);
    EXPECT_EQ(config.appIcons->max, 1);
    max->set(config, 12);
    EXPECT_EQ(config.appIcons->max, 8);
    config.appIcons->max = 50;  // held by a record made elsewhere
    // Reading limits as well: the field holds 50, written past the descriptor, and is reported as
    // 8. The same goes for -3, which is reported as 1.
    EXPECT_EQ(max->get(config), JSONValue(8));
    config.appIcons->max = -3;
    EXPECT_EQ(max->get(config), JSONValue(1));
}

// Sub-descriptors act on a single DisplaySection, so no display identifier or map is needed here.
TEST(ConfigRegistry, DisplayAxisAutoClears) {
    const DisplaySubDescriptor* axis = ConfigRegistry::displaySubDescriptor("axis");
    DisplaySection display;
    axis->set(display, "vertical");
    // The word is translated into the enum on writing and back into text on reading.
    EXPECT_EQ(display.axis, DisplayAxisToken::vertical);
    EXPECT_EQ(axis->get(display), JSONValue("vertical"));
    axis->set(display, "auto");
    // "auto" is an accepted word but is not stored: it empties the field, so that afterwards get
    // gives nothing, just as for an axis that was never set.
    EXPECT_FALSE(display.axis.has_value());
    EXPECT_EQ(axis->get(display), std::nullopt);

    const DisplaySubDescriptor* anchor = ConfigRegistry::displaySubDescriptor("minimap-anchor");
    anchor->set(display, parsedJSON("[100.0, 900.5]"));
    EXPECT_EQ(anchor->get(display), (JSONValue(JSONArray{100.0, 900.5})));
    anchor->clear(display);
    // The axis was emptied by "auto" and the anchor by clear, so the section equals a fresh one
    // again; either way leaves no remainder.
    EXPECT_EQ(display, DisplaySection{});
}

TEST(ConfigValueKind, ValidationNormalisesOrExplains) {
    // Infinity and NaN cannot be written as JSON text, so the rows that need them build their
    // input from these C++ values.
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Gives back a copy of the kind. The lookup result is dereferenced unchecked, so a path used
    // in the rows has to exist in the registry.
    auto kindOf = [](const char* path) { return ConfigRegistry::descriptor(path)->kind; };
    // The two display kinds are fetched separately, because they are not found through the scalar
    // lookup.
    const ConfigValueKind axis = ConfigRegistry::displaySubDescriptor("axis")->kind;
    const ConfigValueKind anchor = ConfigRegistry::displaySubDescriptor("minimap-anchor")->kind;

    // A row states one of two outcomes. With ok filled, validation must return that value and
    // message is null; with ok empty, validation must fail with exactly that message.
    struct Row {
        ConfigValueKind kind;
        // Whether the number is given as 3 or 3.0 matters: a number key takes either and holds a
        // double, while the integer key refuses 3.0 although it is whole.
        JSONValue input;
        std::optional<JSONValue> ok;  // the stored value, or
        const char* message;          // the refusal
    };
    // Clamped keys still refuse infinity and NaN, so finiteness is tested before the bounds are
    // applied. In the fraction lists, near-duplicates are dropped after sorting: for 0.1, 0.10008
    // and 0.10016 the second lies 0.00008 from 0.1 and goes, while the third is measured against
    // 0.1 too, the last one kept, and stays with a distance of 0.00016. Measured against its
    // dropped neighbour, it would have gone as well. One bad element, such as the 0 in [0, 0.5],
    // refuses the whole list.
    const Row rows[] = {
        // numbers: integers become doubles; bounds inclusive; clamped or refused
        {kindOf("layout.inner-gap"), 8, 8.0, nullptr},
        {kindOf("layout.inner-gap"), 0, 0.0, nullptr},
        {kindOf("layout.inner-gap"), -1, std::nullopt, "expected a number >= 0.0"},
        {kindOf("layout.inner-gap"), -4.5, std::nullopt, "expected a number >= 0.0"},
        {kindOf("mouse.edge-warp.delay"), 2, 2.0, nullptr},
        {kindOf("mouse.edge-warp.delay"), 2.5, std::nullopt, "expected a number <= 2.0"},
        {kindOf("mouse.edge-warp.delay"), -0.1, std::nullopt, "expected a number >= 0.0"},
        {kindOf("limelight.intensity"), 1.2, std::nullopt, "expected a number <= 1.0"},
        {kindOf("limelight.intensity"), 1, 1.0, nullptr},
        {kindOf("mouse.chord-scroll.nav-step"), 500, 240.0, nullptr},
        {kindOf("mouse.chord-scroll.nav-step"), 10, 40.0, nullptr},
        {kindOf("mouse.edge-scroll.band"), 1, 4.0, nullptr},
        {kindOf("border.width"), 0.5, 1.0, nullptr},
        {kindOf("border.width"), 25, 20.0, nullptr},
        {kindOf("border.corner-radius"), -5, 0.0, nullptr},
        {kindOf("switcher.max-width"), 100, 560.0, nullptr},
        {kindOf("switcher.max-width"), 5000, 5000.0, nullptr},
        {kindOf("switcher.max-height"), 200, 320.0, nullptr},
        {kindOf("scrolling.navigation-animation-seconds"), 1, 0.6, nullptr},
        {kindOf("scrolling.navigation-animation-seconds"), 0, 0.05, nullptr},
        {kindOf("scrolling.navigation-animation-seconds"), 0.3, 0.3, nullptr},
        {kindOf("mouse.edge-scroll.multiplier"), 0, 0.0, nullptr},
        {kindOf("layout.inner-gap"), "8", std::nullopt, "expected a finite number"},
        {kindOf("layout.inner-gap"), true, std::nullopt, "expected a finite number"},
        {kindOf("border.width"), inf, std::nullopt, "expected a finite number"},
        {kindOf("mouse.chord-scroll.nav-step"), nan, std::nullopt, "expected a finite number"},
        // strings and tokens: exact words, the message quotes the offer as given
        {kindOf("scrolling.mode"), "cycle", "cycle", nullptr},
        {kindOf("scrolling.mode"), "glide", std::nullopt, "expected one of cycle|flow, got \"glide\""},
        {kindOf("scrolling.mode"), "Cycle", std::nullopt, "expected one of cycle|flow, got \"Cycle\""},
        {kindOf("scrolling.centering"), "center", std::nullopt,
         "expected one of always-center|fill-to-edges|edge-packed, got \"center\""},
        {kindOf("mouse.chord-scroll.zoom-modifier"), "option", std::nullopt,
         "expected one of shift|control|command, got \"option\""},
        {kindOf("mouse.chord-scroll.base"), "follow", "follow", nullptr},
        {kindOf("keybindings.preset-base"), "follow", std::nullopt,
         "expected one of option|command-option|hyper, got \"follow\""},
        {kindOf("keybindings.preset-layout"), "dvorak", std::nullopt,
         "expected one of home-row|vim|arrows|gaming, got \"dvorak\""},
        {axis, "Auto", std::nullopt, "expected one of horizontal|vertical|auto, got \"Auto\""},
        {kindOf("scrolling.mode"), 1, std::nullopt, "expected a string"},
        {kindOf("border.color"), "", "", nullptr},
        {kindOf("border.color"), "not a colour", "not a colour", nullptr},
        // Booleans and the integer
        {kindOf("layout.maximize-solo-window"), 1, std::nullopt, "expected a boolean"},
        {kindOf("app-icons.max"), 3.0, std::nullopt, "expected an integer"},
        {kindOf("app-icons.max"), 2.5, std::nullopt, "expected an integer"},
        {kindOf("app-icons.max"), 0, 0, nullptr},  // validation has no bounds; set limits it
        // lists of strings
        {kindOf("mouse.edge-warp.order"), parsedJSON("[]"), parsedJSON("[]"), nullptr},
        {kindOf("mouse.edge-warp.order"), parsedJSON(R"(["a", 1])"), std::nullopt, "expected an array of strings"},
        {kindOf("mouse.edge-warp.order"), "a", std::nullopt, "expected an array of strings"},
        // fraction lists: sorted, each compared with the last one kept
        {kindOf("layout.window-size-presets"), parsedJSON("[0.5, 0.25, 0.25004]"), JSONArray{0.25, 0.5}, nullptr},
        {kindOf("layout.window-size-presets"), parsedJSON("[0.1, 0.10008, 0.10016]"), JSONArray{0.1, 0.10016}, nullptr},
        {kindOf("layout.window-size-presets"), parsedJSON("[0.9, 0.5, 0.33]"), JSONArray{0.33, 0.5, 0.9}, nullptr},
        {kindOf("layout.window-size-presets"), parsedJSON("[0.5, 0.50005]"), JSONArray{0.5}, nullptr},
        {kindOf("layout.window-size-presets"), parsedJSON("[1]"), JSONArray{1.0}, nullptr},
        {kindOf("layout.lane-height-presets"), parsedJSON("[0.25, 1]"), JSONArray{0.25, 1.0}, nullptr},
        {kindOf("layout.window-size-presets"), parsedJSON("[]"), std::nullopt,
         "expected a non-empty array of numbers > 0 and <= 1"},
        {kindOf("layout.window-size-presets"), parsedJSON("[0]"), std::nullopt,
         "expected a non-empty array of numbers > 0 and <= 1"},
        {kindOf("layout.window-size-presets"), parsedJSON("[0, 0.5]"), std::nullopt,
         "expected a non-empty array of numbers > 0 and <= 1"},
        {kindOf("layout.window-size-presets"), parsedJSON("[1.5]"), std::nullopt,
         "expected a non-empty array of numbers > 0 and <= 1"},
        {kindOf("layout.window-size-presets"), parsedJSON(R"([0.5, "0.7"])"), std::nullopt,
         "expected a non-empty array of numbers > 0 and <= 1"},
        {kindOf("layout.window-size-presets"), JSONArray{0.5, nan}, std::nullopt,
         "expected a non-empty array of numbers > 0 and <= 1"},
        // number pairs
        {anchor, parsedJSON("[10, 20]"), JSONArray{10.0, 20.0}, nullptr},
        {anchor, parsedJSON("[100, 900.5]"), JSONArray{100.0, 900.5}, nullptr},
        {anchor, parsedJSON("[1]"), std::nullopt, "expected [x, y] finite numbers"},
        {anchor, parsedJSON("[1, 2, 3]"), std::nullopt, "expected [x, y] finite numbers"},
        {anchor, parsedJSON(R"([1, "2"])"), std::nullopt, "expected [x, y] finite numbers"},
        {anchor, JSONArray{1.0, inf}, std::nullopt, "expected [x, y] finite numbers"},
    };
    for (const Row& row : rows) {
        // The input is encoded once to see whether that works and again for the text, because the
        // rows with infinity or NaN cannot be encoded and would otherwise be dereferenced empty.
        SCOPED_TRACE(kindSummary(row.kind) + " <- " + (WireCoder::encode(row.input) ? *WireCoder::encode(row.input) : "non-finite"));
        ValidationOutcome outcome = row.kind.validate(row.input);
        if (row.ok) {
            // Fatal, since the next line reads the value, which exists just for an accepted
            // outcome. The refusal message is printed to show why the value was turned down.
            ASSERT_TRUE(outcome.isOk()) << outcome.message();
            EXPECT_EQ(outcome.value(), *row.ok) << text(outcome.value());
        } else {
            // The mirror case: message is meaningful for a refusal alone, so the test stops here
            // if the value was accepted and prints what it became.
            ASSERT_FALSE(outcome.isOk()) << text(outcome.value());
            // The whole wording is compared, as it reaches callers of ConfigKeyPath::set inside
            // the invalid-value error.
            EXPECT_EQ(outcome.message(), row.message);
        }
    }
}

TEST(ConfigValueKind, BoundsAreWrittenWithAFractionalPart) {
    // Bounds show up in messages such as "expected a number >= 0.0". A whole bound gets one
    // decimal, so 560 becomes "560.0", and a bound that already has a fraction is neither padded
    // nor rounded: 0.05 stays "0.05".
    EXPECT_EQ(formatBound(0), "0.0");
    EXPECT_EQ(formatBound(2), "2.0");
    EXPECT_EQ(formatBound(560), "560.0");
    EXPECT_EQ(formatBound(0.05), "0.05");
    EXPECT_EQ(formatBound(-1.5), "-1.5");
}
