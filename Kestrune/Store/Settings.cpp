/*
 * Typed access to two stores: the configuration held by ConfigStore and the user defaults. A
 * configuration getter fetches an explicit JSON value through a registry or display descriptor,
 * converts it, and uses a fallback when the value is absent or does not convert. Only descriptor
 * pointers are kept between calls, so a getter sees the configuration as it stands at that moment.
 * Setters pass a value to ConfigStore::set; those taking an optional, and the accent switch, can
 * instead remove the key so that the fallback applies again. State kept in the user defaults has
 * its own keys and does not pass through the configuration.
 */
#include "Kestrune/Store/Settings.hpp"

#include "Platform/Process/HexColor.hpp"
#include "Kestrune/Store/KeybindingDefaults.hpp"
#include "Kestrune/Store/Labs.hpp"
#include "Kestrune/Store/WhatsNewStore.hpp"
#include "KestruneControl/Config/ConfigRegistry.hpp"
#include "KestruneRules/Strip/WindowSizePresetCycler.hpp"
#include "KestruneRules/Tokens/RawToken.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <utility>

namespace kestrune {

namespace {

// Compares whole words, case included, and treats an unknown word like an unset key. With the
// table of peekTail, "trim" gives trim, while "Trim" and no text both give park.
template <class T>
T pick(const std::optional<std::string>& text, std::initializer_list<std::pair<std::string_view, T>> table, T fallback) {
    if (!text) return fallback;
    for (const auto& [word, value] : table) {
        if (*text == word) return value;
    }
    return fallback;
}

// A setting whose words are its enumeration's raw values.
template <RawToken T>
T rawSetting(const std::optional<std::string>& text, T fallback) {
    if (!text) return fallback;
    // A word that is no raw value of T ends in the same fallback as an unset key.
    return fromRawValue<T>(*text).value_or(fallback);
}

// Display "A1" with sub-key "axis" gives "displays.A1.axis". The display setters write under this
// text, so its form must match what explicitDisplayValue looks up.
std::string displayKey(const std::string& display, std::string_view subKey) {
    return "displays." + display + "." + std::string(subKey);
}

/// A key's text as a template argument.
template <std::size_t N>
struct RegistryPath {
    // Public because a class type used as a template argument may have only public members. The
    // array includes the literal's terminating null.
    char text[N];
    // Not explicit, so that a plain literal in registryKey<"..."> converts to a RegistryPath.
    constexpr RegistryPath(const char (&path)[N]) { std::copy_n(path, N, text); }
    // N counts the terminating null, which must not take part in the lookup: "border.color" has N
    // = 13 and gives a view of 12 characters.
    constexpr std::string_view view() const { return {text, N - 1}; }
};

/// The registry's descriptor of a key, looked up once: the registry is built
/// once and never changes. The value is read from the configuration each time.
template <RegistryPath Path>
const ConfigKeyDescriptor* registryKey() {
    // Each path is its own instantiation with its own static, so the lookup runs on the first call
    // for that key only. A null result is kept as well; explicitValue reads it as an unset key.
    static const ConfigKeyDescriptor* const descriptor = ConfigRegistry::descriptor(Path.view());
    return descriptor;
}

}  // namespace

// Both pointers must be non-null: the methods dereference them without a check.
Settings::Settings(std::shared_ptr<ConfigStore> config, std::shared_ptr<UserDefaults> defaults, AccentColor accent)
    : config_(std::move(config)), defaults_(std::move(defaults)), accent_(std::move(accent)) {}

// Resolves the path text on each call. It serves keys whose text is known only at run time; fixed
// keys go through the descriptor overload.
std::optional<JSONValue> Settings::explicitValue(std::string_view key) const {
    return ConfigKeyPath::explicitValue(config_->config, key);
}

std::optional<JSONValue> Settings::explicitValue(const ConfigKeyDescriptor* key) const {
    return key ? key->get(config_->config) : std::nullopt;
}

std::optional<std::string> Settings::explicitString(const ConfigKeyDescriptor* key) const {
    auto value = explicitValue(key);
    if (!value) return std::nullopt;
    // A value that has no string reading becomes nothing here, so the string getters treat it just
    // like an unset key.
    return value->stringValue();
}

std::optional<JSONValue> Settings::explicitDisplayValue(const std::string& display, std::string_view subKey) const {
    // The key's text splits at the first dot after "displays.": an empty UUID,
    // or one with a dot, names another key than this display's sub-key.
    if (display.empty() || display.find('.') != std::string::npos) return explicitValue(displayKey(display, subKey));
    // Looks in the displays map directly instead of building and splitting a path. An unknown
    // sub-key, no displays at all, and a display without an entry all read as unset.
    const DisplaySubDescriptor* sub = ConfigRegistry::displaySubDescriptor(subKey);
    const auto& displays = config_->config.displays;
    if (!sub || !displays) return std::nullopt;
    const auto entry = displays->find(display);
    if (entry == displays->end()) return std::nullopt;
    return sub->get(entry->second);
}

bool Settings::boolSetting(std::string_view key, bool fallback) const {
    auto value = explicitValue(key);
    // Two cases share the fallback: no explicit value, and a value that has no boolean reading. An
    // explicit false is returned as false even when the fallback is true.
    return value ? value->boolValue().value_or(fallback) : fallback;
}

bool Settings::boolSetting(const ConfigKeyDescriptor* key, bool fallback) const {
    auto value = explicitValue(key);
    return value ? value->boolValue().value_or(fallback) : fallback;
}

std::optional<double> Settings::explicitNumber(std::string_view key) const {
    auto value = explicitValue(key);
    return value ? value->doubleValue() : std::nullopt;
}

ScrollMode Settings::scrollMode() const {
    auto text = explicitString(registryKey<"scrolling.mode">());
    // The qualifier is needed: inside the class, the plain name scrollMode finds this member
    // function and hides the free parser.
    return text ? kestrune::scrollMode(*text).value_or(ScrollMode::cycleWithinMonitor) : ScrollMode::cycleWithinMonitor;
}

CenteringMode Settings::centering() const {
    auto text = explicitString(registryKey<"scrolling.centering">());
    return text ? centeringMode(*text).value_or(CenteringMode::alwaysCenter) : CenteringMode::alwaysCenter;
}

bool Settings::navigationGlides() const {
    // An empty optional never equals a literal, so an unset key and every word other than "glide"
    // mean no gliding.
    return explicitString(registryKey<"scrolling.navigation-animation">()) == "glide";
}

double Settings::innerGap() const {
    auto value = explicitValue(registryKey<"layout.inner-gap">());
    return value ? value->doubleValue().value_or(8.0) : 8.0;
}

PeekTailMode Settings::peekTail() const {
    return pick<PeekTailMode>(explicitString(registryKey<"layout.peek-tail">()),
                              {{"park", PeekTailMode::park}, {"trim", PeekTailMode::trim}}, PeekTailMode::park);
}

StripPlacement::PlacementMode Settings::newWindowPlacement() const {
    using Mode = StripPlacement::PlacementMode;
    return pick<Mode>(explicitString(registryKey<"layout.new-window-placement">()),
                      {{"after-focused", Mode::afterFocused}, {"end", Mode::end}}, Mode::afterFocused);
}

StripPlacement::PlacementMode Settings::movedWindowPlacement() const {
    using Mode = StripPlacement::PlacementMode;
    return pick<Mode>(explicitString(registryKey<"layout.moved-window-placement">()),
                      {{"after-focused", Mode::afterFocused}, {"end", Mode::end}}, Mode::afterFocused);
}

std::vector<double> Settings::laneHeightPresets() const {
    // A stored list replaces these three values as a whole; the two are not merged.
    std::vector<double> fallback{0.5, 0.75, 1.0};
    auto value = explicitValue(registryKey<"layout.lane-height-presets">());
    return value ? value->doubleArrayValue().value_or(fallback) : fallback;
}

std::vector<double> Settings::windowSizePresets() const {
    std::vector<double> fractions(WindowSizePresetCycler::defaultFractions.begin(),
                                  WindowSizePresetCycler::defaultFractions.end());
    if (auto value = explicitValue(registryKey<"layout.window-size-presets">())) {
        if (auto stored = value->doubleArrayValue()) fractions = std::move(*stored);
    }
    // The default list and a stored one both pass through effectiveFractions, so callers do not
    // get the raw stored list.
    return WindowSizePresetCycler::effectiveFractions(fractions);
}

// Nothing means that no usable override exists, be it an unset key or an unknown word.
// chordScrollBase relies on this to move on to the preset.
std::optional<ChordModifierBase> Settings::chordScrollBaseOverride() const {
    auto text = explicitString(registryKey<"mouse.chord-scroll.base">());
    return text ? chordModifierBase(*text) : std::nullopt;
}

// Resolves in three steps: the override, then "keybindings.preset-base", then commandOption. With
// neither key set the result is commandOption; with only the preset base set, the scroll chord
// follows it.
ChordModifierBase Settings::chordScrollBase() const {
    return chordScrollBaseOverride().value_or(keybindingPresetBase());
}

ChordScrollAction Settings::chordScrollAction() const {
    return pick<ChordScrollAction>(explicitString(registryKey<"mouse.chord-scroll.action">()),
                                   {{"navigate", ChordScrollAction::navigate}, {"pan", ChordScrollAction::pan}},
                                   ChordScrollAction::navigate);
}

ChordScroll::ZoomModifier Settings::chordScrollZoomModifier() const {
    using Z = ChordScroll::ZoomModifier;
    return pick<Z>(explicitString(registryKey<"mouse.chord-scroll.zoom-modifier">()),
                   {{"shift", Z::shift}, {"control", Z::control}, {"command", Z::command}}, Z::shift);
}

double Settings::edgeScrollBand() const {
    auto value = explicitValue(registryKey<"mouse.edge-scroll.band">());
    auto v = value ? value->doubleValue() : std::nullopt;
    // Must come before the range checks: NaN fails both comparisons below and would be returned as
    // it is, and positive infinity would turn into 200.
    if (!v || !std::isfinite(*v)) return 30.0;
    // Keeps the result within 4 to 200: -5 and 2 give 4, 120 stays 120, and 500 gives 200.
    if (*v <= 4) return 4.0;
    if (*v > 200) return 200.0;
    return *v;
}

double Settings::edgeScrollMultiplier() const {
    auto value = explicitValue(registryKey<"mouse.edge-scroll.multiplier">());
    auto v = value ? value->doubleValue() : std::nullopt;
    if (!v || !std::isfinite(*v)) return 1.5;
    // Zero is a valid result, and negative values collapse to it: -2 gives 0.0. There is no upper
    // limit, so 10 stays 10.
    return *v <= 0 ? 0.0 : *v;
}

// There is no separate unset state here: anything other than "vertical" gives horizontal.
// displayAxis differs by returning nothing in that case.
Axis Settings::edgeWarpAxis() const {
    return explicitString(registryKey<"mouse.edge-warp.axis">()) == "vertical" ? Axis(Axis::vertical)
                                                                               : Axis(Axis::horizontal);
}

MinimapScope Settings::minimapEnableScope() const {
    auto text = explicitString(registryKey<"minimap.enable-scope">());
    return text ? minimapScope(*text).value_or(MinimapScope::perMonitor) : MinimapScope::perMonitor;
}

// Shares its words with minimapEnableScope but not its default: with both keys unset, enabling is
// per monitor and minimizing applies to all.
MinimapScope Settings::minimapMinimizeScope() const {
    auto text = explicitString(registryKey<"minimap.minimize-scope">());
    return text ? minimapScope(*text).value_or(MinimapScope::all) : MinimapScope::all;
}

bool Settings::minimapWakeOnExternalFocus() const {
    return boolSetting(registryKey<"minimap.wake-on-external-focus">(), true);
}
bool Settings::menuBarShowNumber() const { return boolSetting(registryKey<"menu-bar.show-number">(), true); }
bool Settings::menuBarShowCount() const { return boolSetting(registryKey<"menu-bar.show-count">(), true); }
bool Settings::appIconsEnabled() const { return boolSetting(registryKey<"app-icons.enabled">(), true); }
bool Settings::appIconsGroupByApp() const { return boolSetting(registryKey<"app-icons.group-by-app">(), false); }

std::int64_t Settings::appIconsMax() const {
    auto value = explicitValue(registryKey<"app-icons.max">());
    // Only the integer kind counts, with no conversion from a real: 6 gives 6, while a value held
    // as a real gives 4. The check also ensures that the optional dereferenced below holds a
    // value.
    if (!value || value->kind() != JSONValue::Kind::Int) return 4;
    return *value->intValue();
}

AppIconsStyleToken Settings::appIconsStyle() const {
    return pick<AppIconsStyleToken>(explicitString(registryKey<"app-icons.style">()),
                                    {{"color", AppIconsStyleToken::color}, {"mono", AppIconsStyleToken::mono}},
                                    AppIconsStyleToken::color);
}

AppIconsShowOnToken Settings::appIconsShowOn() const {
    return pick<AppIconsShowOnToken>(explicitString(registryKey<"app-icons.show-on">()),
                                     {{"all", AppIconsShowOnToken::all},
                                      {"current", AppIconsShowOnToken::current},
                                      {"hover", AppIconsShowOnToken::hover}},
                                     AppIconsShowOnToken::current);
}

LimelightFocusScope Settings::limelightFocusScope() const {
    return rawSetting(explicitString(registryKey<"limelight.focus-scope">()), LimelightFocusScope::global);
}

LimelightHighlight Settings::limelightHighlight() const {
    return rawSetting(explicitString(registryKey<"limelight.highlight">()), LimelightHighlight::window);
}

LimelightMethod Settings::limelightMethod() const {
    return rawSetting(explicitString(registryKey<"limelight.method">()), LimelightMethod::windows);
}

SRGBColor Settings::borderColor() const {
    auto text = explicitString(registryKey<"border.color">());
    // Empty text counts as no colour, and text that HexColor cannot parse falls through to the
    // accent too.
    if (text && !text->empty()) {
        if (auto color = HexColor::parse(*text)) return *color;
    }
    // Asked for on each call instead of being stored, so the result can follow a change of the
    // accent colour.
    return accent_.current();
}

// Tells whether a colour text is stored, not whether it can be parsed. Text that HexColor rejects
// therefore gives false here although borderColor returns the accent for it.
bool Settings::borderColorFollowsAccent() const {
    auto text = explicitString(registryKey<"border.color">());
    return !text || text->empty();
}

SwitcherSearch::Mode Settings::switcherSearchMode() const {
    auto text = explicitString(registryKey<"switcher.search-mode">());
    return text ? SwitcherSearch::mode(*text).value_or(SwitcherSearch::Mode::fuzzy) : SwitcherSearch::Mode::fuzzy;
}

SwitcherJumpKeycapStyleToken Settings::switcherJumpKeycapStyle() const {
    return pick<SwitcherJumpKeycapStyleToken>(
        explicitString(registryKey<"switcher.jump-keycap-style">()),
        {{"neutral", SwitcherJumpKeycapStyleToken::neutral}, {"accent", SwitcherJumpKeycapStyleToken::accent}},
        SwitcherJumpKeycapStyleToken::neutral);
}

ZoomLaneAlignmentToken Settings::zoomLaneAlignment() const {
    return pick<ZoomLaneAlignmentToken>(explicitString(registryKey<"zoom.lane-alignment">()),
                                        {{"current-row", ZoomLaneAlignmentToken::currentRow},
                                         {"left-edge", ZoomLaneAlignmentToken::leftEdge},
                                         {"none", ZoomLaneAlignmentToken::none}},
                                        ZoomLaneAlignmentToken::currentRow);
}

// Also the last resort of chordScrollBase, so a change of this default moves the scroll chord as
// well.
ChordModifierBase Settings::keybindingPresetBase() const {
    auto text = explicitString(registryKey<"keybindings.preset-base">());
    return text ? chordModifierBase(*text).value_or(ChordModifierBase::commandOption) : ChordModifierBase::commandOption;
}

ChordKeyLayout Settings::keybindingPresetLayout() const {
    auto text = explicitString(registryKey<"keybindings.preset-layout">());
    return text ? chordKeyLayout(*text).value_or(ChordKeyLayout::arrows) : ChordKeyLayout::arrows;
}

bool Settings::minimapEnabled(const std::string& display) const {
    auto value = explicitDisplayValue(display, "minimap-enabled");
    return value ? value->boolValue().value_or(true) : true;
}

bool Settings::limelightEnabled(const std::string& display) const {
    auto value = explicitDisplayValue(display, "limelight-enabled");
    return value ? value->boolValue().value_or(true) : true;
}

// Has no built-in default: nothing tells the caller that this display has no usable axis of its
// own, either because none is set or because the word is unknown.
std::optional<Axis> Settings::displayAxis(const std::string& display) const {
    auto value = explicitDisplayValue(display, "axis");
    auto text = value ? value->stringValue() : std::nullopt;
    if (text == "horizontal") return Axis(Axis::horizontal);
    if (text == "vertical") return Axis(Axis::vertical);
    return std::nullopt;
}

std::optional<Point> Settings::minimapAnchor(const std::string& display) const {
    auto value = explicitDisplayValue(display, "minimap-anchor");
    if (!value) return std::nullopt;
    auto pair = value->doublePairValue();
    if (!pair) return std::nullopt;
    // Index 0 is x and index 1 is y, the order in which setMinimapAnchor writes them.
    return Point{(*pair)[0], (*pair)[1]};
}

// --- Setters.

void Settings::clearKey(std::string_view key) {
    auto read = ConfigKeyPath::get(config_->config, key);
    // A key that reads as not explicit has nothing to remove, so no write or change notice is
    // scheduled. When the read gives nothing at all, the removal is still attempted.
    if (read && !read->explicit_) return;
    (void)ConfigKeyPath::unset(config_->config, key);
    // The removal edits the configuration directly instead of going through ConfigStore::set, so
    // the write and the change notice have to be requested here.
    config_->scheduleWrite();
    config_->scheduleSettingsChanged();
}

// Writes the configuration words that the scrollMode parser accepts. The texts of
// rawValue(ScrollMode) would not do: "cycleWithinMonitor" is unknown to the parser, and a stored
// flow mode would read back as cycle.
void Settings::setScrollMode(ScrollMode mode) {
    config_->set("scrolling.mode", JSONValue(mode == ScrollMode::cycleWithinMonitor ? "cycle" : "flow"));
}

// Here too the word is the configuration's "per-monitor", not the "perMonitor" of
// rawValue(MinimapScope), which the parser does not accept.
void Settings::setMinimapEnableScope(MinimapScope scope) {
    config_->set("minimap.enable-scope", JSONValue(scope == MinimapScope::perMonitor ? "per-monitor" : "all"));
}

void Settings::setMinimapMinimizeScope(MinimapScope scope) {
    config_->set("minimap.minimize-scope", JSONValue(scope == MinimapScope::perMonitor ? "per-monitor" : "all"));
}

void Settings::setChordScrollBaseOverride(std::optional<ChordModifierBase> base) {
    // Without the key, chordScrollBase follows the keybinding preset again.
    if (!base) return clearKey("mouse.chord-scroll.base");
    config_->set("mouse.chord-scroll.base", JSONValue(std::string(configValue(*base))));
}

void Settings::setBorderColorFollowsAccent(bool follows) {
    if (follows) return clearKey("border.color");
    // Turning the switch off stores the present accent as fixed text, so later accent changes no
    // longer reach the border. A colour already stored is overwritten.
    config_->set("border.color", JSONValue(HexColor::text(accent_.current())));
}

void Settings::setDisplayAxis(std::optional<Axis> axis, const std::string& display) {
    auto key = displayKey(display, "axis");
    // Removing the key makes displayAxis return nothing for this display.
    if (!axis) return clearKey(key);
    config_->set(key, JSONValue(axis->isHorizontal() ? "horizontal" : "vertical"));
}

void Settings::setMinimapAnchor(Point anchor, const std::string& display) {
    config_->set(displayKey(display, "minimap-anchor"), JSONValue(JSONArray{JSONValue(anchor.x), JSONValue(anchor.y)}));
}

// Stores the identifiers in the given order, duplicates included. An empty list is written as an
// empty array; it does not clear the key.
void Settings::setEdgeWarpOrder(const std::vector<std::string>& displays) {
    JSONArray order;
    for (const auto& display : displays) order.emplace_back(display);
    config_->set("mouse.edge-warp.order", JSONValue(std::move(order)));
}

void Settings::setAppIconsEnabled(bool enabled) { config_->set("app-icons.enabled", JSONValue(enabled)); }
void Settings::setAppIconsMax(std::int64_t max) { config_->set("app-icons.max", JSONValue(max)); }
void Settings::setAppIconsGroupByApp(bool group) { config_->set("app-icons.group-by-app", JSONValue(group)); }
void Settings::setAppIconsShowOn(AppIconsShowOnToken showOn) {
    // The raw values must stay equal to the words in the table of appIconsShowOn; a word missing
    // there would read back as current.
    config_->set("app-icons.show-on", JSONValue(std::string(rawValue(showOn))));
}
void Settings::setAppIconsStyle(AppIconsStyleToken style) {
    // The same tie holds with the table of appIconsStyle, where an unknown word reads back as
    // color.
    config_->set("app-icons.style", JSONValue(std::string(rawValue(style))));
}
void Settings::setMenuBarShowNumber(bool show) { config_->set("menu-bar.show-number", JSONValue(show)); }
void Settings::setMenuBarShowCount(bool show) { config_->set("menu-bar.show-count", JSONValue(show)); }

// --- User defaults.

bool Settings::storedBool(std::string_view key, bool fallback) const {
    // The presence check keeps a stored false apart from a missing value; only the missing one
    // takes the fallback.
    return defaults_->object(key) ? defaults_->boolForKey(key) : fallback;
}

bool Settings::labsScratchpadEnabled() const { return storedBool("labsScratchpadEnabled", Labs::defaultScratchpad); }
bool Settings::labsSmartStripsEnabled() const { return storedBool("labsSmartStripsEnabled", Labs::defaultSmartStrips); }
// A value of another kind than a boolean counts as unset.
bool Settings::dragReorder() const {
    const auto value = defaults_->object("dragReorder");
    // The pointer is obtained from `value`, which therefore stays a named local until the flag has
    // been read.
    const bool* flag = value ? value->asBool() : nullptr;
    return flag ? *flag : true;
}

bool Settings::minimapCollapsed(const std::string& display) const {
    auto own = "minimapCollapsed." + display;
    // The display's own entry wins even when it is false: with "minimapCollapsed.A1" false and the
    // shared "minimapCollapsed" true, display "A1" is not collapsed.
    if (defaults_->object(own)) return defaults_->boolForKey(own);
    return defaults_->boolForKey("minimapCollapsed");
}

std::optional<std::int64_t> Settings::olderMacOSNoticeMajor() const {
    auto value = defaults_->object("olderMacOSNoticeMajor");
    return value ? value->integerReading() : std::nullopt;
}

bool Settings::preventAppNap() const { return boolSetting(registryKey<"system.prevent-app-nap">(), true); }
bool Settings::instantDock() const { return boolSetting(registryKey<"system.instant-dock">(), false); }

double Settings::dockRevealDelay() const {
    auto value = explicitValue(registryKey<"system.dock-reveal-delay">());
    if (!value) return 0.0;
    // Each branch checks the kind before dereferencing the matching optional; text or a boolean
    // reaches the final 0.0.
    if (value->kind() == JSONValue::Kind::Int) return static_cast<double>(*value->intValue());
    if (value->kind() == JSONValue::Kind::Double) return *value->doubleValue();
    return 0.0;
}

bool Settings::disableMacosTiling() const {
    return boolSetting(registryKey<"system.disable-macos-tiling">(), false);
}
void Settings::setDisableMacosTiling(bool disabled) { config_->set("system.disable-macos-tiling", JSONValue(disabled)); }

std::optional<PlistDictionary> Settings::dockPriorState() const {
    auto stored = defaults_->object("dockPriorState");
    if (!stored || !stored->asDictionary()) return std::nullopt;
    return *stored->asDictionary();
}

// Nothing removes the entry. An empty dictionary is stored instead and reads back as an empty
// dictionary, which dockPriorState keeps distinct from nothing.
void Settings::setDockPriorState(const std::optional<PlistDictionary>& state) {
    if (!state) return defaults_->removeObject("dockPriorState");
    defaults_->setObject("dockPriorState", PlistValue(*state));
}

std::optional<TilingPriorState> Settings::tilingPriorState() const {
    auto data = defaults_->data("tilingPriorState");
    if (!data) return std::nullopt;
    // Views the stored bytes as JSON text without copying them. The size is passed along because
    // the bytes need not end in a null, and `data` must outlive the parse.
    return TilingPriorState::fromJSON(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
}

void Settings::setTilingPriorState(const std::optional<TilingPriorState>& state) {
    if (!state) return defaults_->removeObject("tilingPriorState");
    auto text = state->json();
    // Stored as data, not as a string, because tilingPriorState reads the entry through data().
    defaults_->setObject("tilingPriorState", PlistValue(PlistData(text.begin(), text.end())));
}

void Settings::seedScratchpadDefault() {
    // Any stored value ends the seeding, false included, so an existing choice survives and a
    // second call changes nothing.
    if (defaults_->object("labsScratchpadEnabled")) return;
    auto names = defaults_->stringArray("tileHostOwnedNames").value_or(std::vector<std::string>{});
    // A missing name list counts as an empty one. Once the result is stored, labsScratchpadEnabled
    // returns it and no longer uses Labs::defaultScratchpad.
    defaults_->setBool("labsScratchpadEnabled",
                       Labs::scratchpadDefaultForUpgrader(WhatsNewStore::lastSeenBuild(*defaults_), names));
}

}  // namespace kestrune
