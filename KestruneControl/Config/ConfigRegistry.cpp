/*
 * Builds two tables that describe the configuration as data, one row for each scalar setting and
 * one for each setting kept per display. A row joins a key, its kind, default and help text to
 * three functions that read, write and clear one optional member. Those functions are generated
 * from member pointers given as template arguments: an accessor finds the member, and a codec
 * turns its value into a JSONValue or back. Both tables are built once on first use and then stay
 * constant. Lookup by path goes through a hash index that points into the scalar table, so the
 * rows must not move or change once the index exists.
 */
#include "KestruneControl/Config/ConfigRegistry.hpp"

#include "KestruneRules/Tokens/RawToken.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace kestrune {

// Gives the last segment of the path, so "mouse.edge-warp.axis" yields "axis" and a path without a
// dot yields itself. The result is a view into this descriptor's own path, so it must not outlive
// the descriptor.
std::string_view ConfigKeyDescriptor::localKey() const {
    // Dots at the end are dropped before the search; otherwise "a.b." would split at its final dot
    // and give an empty name. A path that is empty or made of dots alone ends as an empty view.
    std::string_view rest = path;
    while (!rest.empty() && rest.back() == '.') rest.remove_suffix(1);
    // For "mouse.edge-warp.axis" the last dot is at position 15, so the name starts at 16.
    std::size_t dot = rest.rfind('.');
    return dot == std::string_view::npos ? rest : rest.substr(dot + 1);
}

namespace {

// ---- How each field type turns into a JSONValue and back -------------------

template <class T>
struct FieldCodec;

// The primary template has no body, so a field whose type has no codec stops the build instead of
// failing when the key is used. A new field type needs a specialization here or a codec passed to
// the row by hand.
template <>
struct FieldCodec<bool> {
    static JSONValue toJSON(bool b) { return b; }
    // An empty result means that the value does not fit the field. The setters built below rely on
    // this in every codec and then leave the configuration as it was.
    static std::optional<bool> fromJSON(const JSONValue& v) { return v.boolValue(); }
};

template <>
struct FieldCodec<double> {
    static JSONValue toJSON(double d) { return d; }
    static std::optional<double> fromJSON(const JSONValue& v) { return v.doubleValue(); }
};

template <>
struct FieldCodec<std::int64_t> {
    static JSONValue toJSON(std::int64_t i) { return i; }
    // Whole numbers have their own codec, so an integer field is read with intValue and does not
    // pass through double on its way in.
    static std::optional<std::int64_t> fromJSON(const JSONValue& v) { return v.intValue(); }
};

template <>
struct FieldCodec<std::string> {
    static JSONValue toJSON(const std::string& s) { return s; }
    static std::optional<std::string> fromJSON(const JSONValue& v) { return v.stringValue(); }
};

template <>
struct FieldCodec<std::vector<double>> {
    // The range constructor turns each double into a JSONValue in the same order. An empty list
    // becomes an empty array, which is not the same as an unset field.
    static JSONValue toJSON(const std::vector<double>& list) { return JSONArray(list.begin(), list.end()); }
    static std::optional<std::vector<double>> fromJSON(const JSONValue& v) { return v.doubleArrayValue(); }
};

template <>
struct FieldCodec<std::vector<std::string>> {
    static JSONValue toJSON(const std::vector<std::string>& list) { return JSONArray(list.begin(), list.end()); }
    static std::optional<std::vector<std::string>> fromJSON(const JSONValue& v) { return v.stringArrayValue(); }
};

// One partial specialization serves every type that satisfies the RawToken concept, so a new token
// enumeration needs no codec of its own. The full specializations above still win for their exact
// types.
template <RawToken T>
struct FieldCodec<T> {
    // Tokens are written as their words and not as numbers, so reordering an enumeration does not
    // change what a stored value means.
    static JSONValue toJSON(T token) { return rawValue(token); }
    static std::optional<T> fromJSON(const JSONValue& v) {
        // asString gives a pointer, tested before use: a value without text is turned away here
        // and never reaches the word lookup.
        const std::string* text = v.asString();
        return text ? fromRawValue<T>(*text) : std::nullopt;
    }
};

// "app-icons.max" is limited to 1...8 on the way in and on the way out, so a
// record holding a larger number still reads as 8.
struct IconCountCodec {
    // Brings 0 up to 1 and 12 down to 8, and leaves 4 alone. The template argument is spelled out
    // because the bounds are int literals, and clamp needs all three arguments to have one type.
    static std::int64_t limit(std::int64_t n) { return std::clamp<std::int64_t>(n, 1, 8); }
    static JSONValue toJSON(std::int64_t n) { return limit(n); }
    static std::optional<std::int64_t> fromJSON(const JSONValue& v) {
        auto n = v.intValue();
        // Only a value that reads as an integer is limited; anything else stays empty and is
        // ignored by the setter. The optional type is written out because a plain integer and
        // nullopt have no common type in a conditional expression.
        return n ? std::optional<std::int64_t>(limit(*n)) : std::nullopt;
    }
};

// ---- Where each field lives -------------------------------------------------

template <class M>
struct MemberType;
// Takes a pointer to member apart. Given the type of &ScrollingSection::mode, Type is the optional
// declared in the section, from which the accessors take value_type to pick the codec.
template <class C, class T>
struct MemberType<T C::*> {
    using Class = C;
    using Type = T;
};

/// A field of a top-level section: config.*Section -> section.*Field.
template <auto Section, auto Field>
struct InSection {
    using FieldOptional = typename MemberType<decltype(Field)>::Type;
    using Value = typename FieldOptional::value_type;

    // Returns null when the section is absent and otherwise the address of the field, which may
    // itself be empty. Callers have to test both levels, as the getter in entry does.
    static const FieldOptional* read(const KestruneConfig& c) {
        const auto& section = c.*Section;
        return section ? &((*section).*Field) : nullptr;
    }
    // Adds a default-constructed section when there is none, so this call changes the
    // configuration even if nothing is assigned afterwards. Call it only once there is a value to
    // store.
    static FieldOptional& create(KestruneConfig& c) {
        auto& section = c.*Section;
        if (!section) section.emplace();
        return (*section).*Field;
    }
    // The writable counterpart of read. It never adds a section, which lets a clear on an absent
    // section leave the configuration untouched.
    static FieldOptional* existing(KestruneConfig& c) {
        auto& section = c.*Section;
        return section ? &((*section).*Field) : nullptr;
    }
};

/// A field of a mouse sub-table: config.mouse -> mouse.*Sub -> sub.*Field.
template <auto Sub, auto Field>
struct InMouse {
    using FieldOptional = typename MemberType<decltype(Field)>::Type;
    using Value = typename FieldOptional::value_type;

    // The same contract as InSection::read with one more level: a missing mouse section and a
    // missing sub-table both give null, so a caller cannot tell them apart and does not need to.
    static const FieldOptional* read(const KestruneConfig& c) {
        if (!c.mouse) return nullptr;
        const auto& sub = (*c.mouse).*Sub;
        return sub ? &((*sub).*Field) : nullptr;
    }
    static FieldOptional& create(KestruneConfig& c) {
        // The outer section has to exist before the next line dereferences it; reaching into an
        // empty optional is undefined behavior. Writing one edge-warp key into a blank
        // configuration therefore creates both mouse and its edge-warp table, but not the other
        // sub-tables.
        if (!c.mouse) c.mouse.emplace();
        auto& sub = (*c.mouse).*Sub;
        if (!sub) sub.emplace();
        return (*sub).*Field;
    }
    static FieldOptional* existing(KestruneConfig& c) {
        // Stops at the first missing level and creates neither, as clearing requires.
        if (!c.mouse) return nullptr;
        auto& sub = (*c.mouse).*Sub;
        return sub ? &((*sub).*Field) : nullptr;
    }
};

// Makes one row of the scalar table. The lambdas capture nothing, because the field and the codec
// are fixed by the template arguments, so a row can be moved or copied without anything to keep
// alive. The codec follows from the field's type unless a row names another, as "app-icons.max"
// does.
template <class Access, class Codec = FieldCodec<typename Access::Value>>
ConfigKeyDescriptor entry(std::string path, ConfigValueKind kind, JSONValue defaultValue, std::string doc) {
    ConfigKeyDescriptor d;
    d.path = std::move(path);
    // The kind is only stored. The setter below converts types and never looks at the limits held
    // here, so a caller that wants them applied has to do that before calling set.
    d.kind = std::move(kind);
    d.defaultValue = std::move(defaultValue);
    d.doc = std::move(doc);
    d.get = [](const KestruneConfig& c) -> std::optional<JSONValue> {
        const auto* field = Access::read(c);
        // The pointer is tested first, since it is null when the section is missing. A missing
        // section and an unset field both read as nullopt, and the default is not substituted; a
        // caller that wants it takes defaultValue from the row.
        if (!field || !*field) return std::nullopt;
        return Codec::toJSON(**field);
    };
    d.set = [](KestruneConfig& c, const JSONValue& value) {
        // Conversion comes before create on purpose. A value of the wrong type then leaves no
        // trace, not even an empty section that was not there before.
        auto converted = Codec::fromJSON(value);
        if (converted) Access::create(c) = std::move(*converted);
    };
    d.clear = [](KestruneConfig& c) {
        // Resets the field alone. The section stays in place even when this was its last set
        // field.
        if (auto* field = Access::existing(c)) field->reset();
    };
    return d;
}

// Access::Value must be a type that a bool default suits, since the codec is still chosen from the
// field and not from this helper's name.
template <class Access>
ConfigKeyDescriptor boolKey(std::string path, bool defaultValue, std::string doc) {
    return entry<Access>(std::move(path), ConfigValueKind::boolean(), defaultValue, std::move(doc));
}

// Either bound may be left open by passing an empty optional. The clamp flag travels with the
// bounds into the kind and has no effect on the setter.
template <class Access>
ConfigKeyDescriptor numberKey(std::string path, std::optional<double> min, std::optional<double> max, bool clamp,
                              double defaultValue, std::string doc) {
    return entry<Access>(std::move(path), ConfigValueKind::number(min, max, clamp), defaultValue, std::move(doc));
}

/// A token key: its allowed words are the enumeration's, in case order.
template <class Access>
ConfigKeyDescriptor tokenKey(std::string path, const char* defaultWord, std::string doc) {
    using Token = typename Access::Value;
    // The list of words comes from the enumeration, so a new token is offered without touching the
    // table. The default is plain text that the compiler does not compare with the enumeration:
    // when a word is renamed, its default in the table has to be changed too.
    return entry<Access>(std::move(path), ConfigValueKind::string(allRawValues<Token>()), defaultWord,
                         std::move(doc));
}

// The counterpart of entry for a setting kept per display. It works on a DisplaySection that the
// caller has already chosen, so there is no section to look up or create, and a key such as "axis"
// carries no path.
template <auto Field, class Codec = FieldCodec<typename MemberType<decltype(Field)>::Type::value_type>>
DisplaySubDescriptor displayKey(std::string key, ConfigValueKind kind, JSONValue defaultValue, std::string doc) {
    DisplaySubDescriptor d;
    d.key = std::move(key);
    d.kind = std::move(kind);
    d.defaultValue = std::move(defaultValue);
    d.doc = std::move(doc);
    d.get = [](const DisplaySection& s) -> std::optional<JSONValue> {
        const auto& field = s.*Field;
        if (!field) return std::nullopt;
        return Codec::toJSON(*field);
    };
    d.set = [](DisplaySection& s, const JSONValue& value) {
        // As in the scalar table, a value that does not convert leaves the field with what it
        // held.
        auto converted = Codec::fromJSON(value);
        if (converted) s.*Field = std::move(*converted);
    };
    d.clear = [](DisplaySection& s) { (s.*Field).reset(); };
    return d;
}

using K = KestruneConfig;
// Stands for an open end of a range in the rows below.
constexpr std::optional<double> unbounded = std::nullopt;
// This name and the next one are passed as numberKey's clamp argument, so that a row reads as a
// word where a bare true or false would say little.
constexpr bool clamped = true;
constexpr bool refused = false;

// The rows are listed section by section, and this order is the one that anyone walking
// scalarKeys() sees. A path should appear once, because the index keeps a single row for each
// path.
std::vector<ConfigKeyDescriptor> buildScalarKeys() {
    std::vector<ConfigKeyDescriptor> keys;
    // Equals the number of rows added below, so the vector is allocated once. A number that has
    // fallen behind costs only a reallocation: pointers to rows are taken after the vector is
    // complete.
    keys.reserve(86);
    auto add = [&](ConfigKeyDescriptor d) { keys.push_back(std::move(d)); };

    // scrolling
    using Sc = ScrollingSection;
    add(tokenKey<InSection<&K::scrolling, &Sc::mode>>(
        "scrolling.mode", "cycle",
        "How Scroll Left/Right move focus: \"cycle\" (within monitor) | \"flow\" (across monitors)."));
    add(tokenKey<InSection<&K::scrolling, &Sc::centering>>(
        "scrolling.centering", "always-center", "Focus centering: always-center | fill-to-edges | edge-packed."));
    add(boolKey<InSection<&K::scrolling, &Sc::wrapAtEnds>>("scrolling.wrap-at-ends", true,
                                                           "Wrap focus at the ends of the strip."));
    add(tokenKey<InSection<&K::scrolling, &Sc::navigationAnimation>>(
        "scrolling.navigation-animation", "instant",
        "Keyboard navigation: \"instant\" jump | \"glide\" eased move."));
    // Both ends are closed and clamping is asked for, so the kind describes 0.9 as a value to
    // bring down to 0.6. The setter itself would store 0.9 as given.
    add(numberKey<InSection<&K::scrolling, &Sc::navigationAnimationSeconds>>(
        "scrolling.navigation-animation-seconds", 0.05, 0.6, clamped, 0.22,
        "Glide duration in seconds (0.05-0.6). Ignored when navigation-animation is \"instant\"."));
    add(boolKey<InSection<&K::scrolling, &Sc::flowIncludesFloats>>(
        "scrolling.flow-includes-floats", false, "Include floating windows when flowing focus across monitors."));

    // layout
    using L = LayoutSection;
    // A floor of zero with no ceiling, and no clamping: the kind does not permit a negative gap to
    // be turned into 0.
    add(numberKey<InSection<&K::layout, &L::innerGap>>("layout.inner-gap", 0.0, unbounded, refused, 8.0,
                                                       "Spacing between adjacent windows on the strip (points)."));
    add(numberKey<InSection<&K::layout, &L::outerGapHorizontal>>(
        "layout.outer-gap-horizontal", 0.0, unbounded, refused, 0.0,
        "Left/right margin between the strip and the display edge (points)."));
    add(numberKey<InSection<&K::layout, &L::outerGapVertical>>(
        "layout.outer-gap-vertical", 0.0, unbounded, refused, 0.0,
        "Top/bottom margin between windows and the display edge (points)."));
    add(boolKey<InSection<&K::layout, &L::maximizeSoloWindow>>("layout.maximize-solo-window", false,
                                                               "Expand a lone window to fill the display."));
    add(boolKey<InSection<&K::layout, &L::syncStripsAcrossDisplays>>(
        "layout.sync-strips-across-displays", false,
        "Synced Strips: choosing a strip selects the strip at the same position on your other displays."));
    add(tokenKey<InSection<&K::layout, &L::peekTail>>(
        "layout.peek-tail", "park", "What to do with a window overspilling the display edge: park | trim."));
    add(boolKey<InSection<&K::layout, &L::manageAccessoryWindows>>(
        "layout.manage-accessory-windows", true,
        "Tile accessory app windows (panels, inspectors) instead of leaving them floating."));
    // No helper fits a list, so entry is used directly. The demand for fractions sits in the kind
    // alone; the codec is the general one for a list of doubles, chosen from the field's type.
    add(entry<InSection<&K::layout, &L::windowSizePresets>>(
        "layout.window-size-presets", ConfigValueKind::fractionArray(), JSONArray{0.33, 0.5, 0.66, 0.9},
        "Window size preset fractions for the cycle commands, sorted automatically."));
    add(entry<InSection<&K::layout, &L::laneHeightPresets>>(
        "layout.lane-height-presets", ConfigValueKind::fractionArray(), JSONArray{0.5, 0.75, 1.0},
        "Strip height preset fractions for the cycle commands, sorted automatically."));
    add(tokenKey<InSection<&K::layout, &L::newWindowPlacement>>(
        "layout.new-window-placement", "after-focused",
        "Where a newly opened window enters the strip: after-focused | end."));
    add(tokenKey<InSection<&K::layout, &L::movedWindowPlacement>>(
        "layout.moved-window-placement", "after-focused",
        "Where a window arriving from another Desktop or display enters the strip: after-focused | end."));

    // mouse and its three sub-tables
    using M = MouseSection;
    using CS = ChordScrollSection;
    using ES = EdgeScrollSection;
    using EW = EdgeWarpSection;
    // This field lies directly in the mouse section, so it uses InSection. The keys with three
    // segments below live one table deeper and need InMouse.
    add(boolKey<InSection<&K::mouse, &M::followsFocus>>("mouse.follows-focus", true,
                                                        "Warp the pointer to a window when focus moves to it."));
    add(boolKey<InMouse<&M::chordScroll, &CS::enabled>>(
        "mouse.chord-scroll.enabled", true,
        "Enable the chord + scroll gesture: hold the chord modifier and swipe to move between apps or pan (see "
        "action)."));
    add(boolKey<InMouse<&M::chordScroll, &CS::invert>>("mouse.chord-scroll.invert", false,
                                                       "Invert the chord + scroll direction."));
    // "follow" is an ordinary token here. Once stored it reads back as "follow", while a cleared
    // field reads as nullopt, unlike the per-display "auto", which is never stored.
    add(tokenKey<InMouse<&M::chordScroll, &CS::base>>(
        "mouse.chord-scroll.base", "follow",
        "Chord-scroll modifier base: follow (track keybindings.preset-base) | option | command-option | hyper."));
    add(tokenKey<InMouse<&M::chordScroll, &CS::zoomModifier>>(
        "mouse.chord-scroll.zoom-modifier", "shift",
        "Extra modifier for Overview zoom and Quick Jump: shift | control | command. Uses Shift if the chosen "
        "modifier is already in the gate chord."));
    add(tokenKey<InMouse<&M::chordScroll, &CS::action>>(
        "mouse.chord-scroll.action", "navigate",
        "What chord + swipe does: navigate (step focus between apps) | pan (smooth-scroll the canvas)."));
    add(numberKey<InMouse<&M::chordScroll, &CS::navStep>>(
        "mouse.chord-scroll.nav-step", 40.0, 240.0, clamped, 120.0,
        "navigate-mode swipe distance per app (points of finger travel; clamped 40–240, smaller = more "
        "sensitive)."));
    add(boolKey<InMouse<&M::edgeScroll, &ES::enabled>>("mouse.edge-scroll.enabled", false,
                                                       "Pan the canvas when the pointer hits the display edge."));
    add(numberKey<InMouse<&M::edgeScroll, &ES::multiplier>>("mouse.edge-scroll.multiplier", 0.0, unbounded, refused, 1.5,
                                                            "Edge-scroll speed multiplier."));
    add(numberKey<InMouse<&M::edgeScroll, &ES::band>>(
        "mouse.edge-scroll.band", 4.0, 200.0, clamped, 30.0,
        "Edge auto-scroll trigger band width (px from the screen edge; clamped 4–200, smaller = must be closer "
        "to the edge)."));
    add(boolKey<InMouse<&M::edgeWarp, &EW::enabled>>("mouse.edge-warp.enabled", false,
                                                     "Warp the pointer across displays at the shared edge."));
    // Has both bounds but no clamping, unlike the band and nav-step rows above, so the kind does
    // not turn 2.5 into 2.0.
    add(numberKey<InMouse<&M::edgeWarp, &EW::delay>>(
        "mouse.edge-warp.delay", 0.0, 2.0, refused, 0.35,
        "Seconds the pointer must stay touching an outer display edge before warping."));
    add(tokenKey<InMouse<&M::edgeWarp, &EW::axis>>("mouse.edge-warp.axis", "horizontal",
                                                   "Edge-warp axis: horizontal | vertical."));
    // The default is an empty list, yet a stored empty list and an unset field stay distinct: the
    // getter gives an empty array for the first and nullopt for the second.
    add(entry<InMouse<&M::edgeWarp, &EW::order>>(
        "mouse.edge-warp.order", ConfigValueKind::stringArray(), JSONArray{},
        "Display UUIDs, left-to-right, for edge-warp ordering; unknown UUIDs are inert."));
    add(boolKey<InMouse<&M::edgeWarp, &EW::dragCarriesWindow>>(
        "mouse.edge-warp.drag-carries-window", false,
        "Carry the dragged window along when the pointer warps across displays."));

    // minimap
    using Mm = MinimapSection;
    add(boolKey<InSection<&K::minimap, &Mm::hideScratchpadWhenEmpty>>(
        "minimap.hide-scratchpad-when-empty", false, "Hide the scratchpad S pill while it has no member windows."));
    add(boolKey<InSection<&K::minimap, &Mm::scrollInvert>>("minimap.scroll-invert", false,
                                                           "Invert minimap drag-scroll direction."));
    add(boolKey<InSection<&K::minimap, &Mm::avoidFocused>>(
        "minimap.avoid-focused", true,
        "Move the minimap aside (to the other edge) while it would cover the focused window."));
    add(boolKey<InSection<&K::minimap, &Mm::alwaysShow>>("minimap.always-show", false,
                                                         "Keep the minimap visible instead of fading it out."));
    add(numberKey<InSection<&K::minimap, &Mm::fadeDelay>>("minimap.fade-delay", 0.0, unbounded, refused, 2.0,
                                                          "Seconds before the minimap fades out."));
    add(boolKey<InSection<&K::minimap, &Mm::wakeOnNavigation>>("minimap.wake-on-navigation", true,
                                                               "Show the minimap when you navigate the strip."));
    add(boolKey<InSection<&K::minimap, &Mm::wakeOnExternalFocus>>(
        "minimap.wake-on-external-focus", true, "Show the minimap when focus changes from outside Kestrune."));
    add(boolKey<InSection<&K::minimap, &Mm::verticalForPortrait>>("minimap.vertical-for-portrait", true,
                                                                  "Use a vertical minimap on portrait displays."));
    add(tokenKey<InSection<&K::minimap, &Mm::minimizeScope>>("minimap.minimize-scope", "all",
                                                             "Minimize scope: per-monitor | all."));
    // Its default is "per-monitor" while minimize-scope just above defaults to "all", so the two
    // rows must not be merged or given a shared default.
    add(tokenKey<InSection<&K::minimap, &Mm::enableScope>>("minimap.enable-scope", "per-monitor",
                                                           "Enable scope: per-monitor | all."));

    // menu-bar
    using MB = MenuBarSection;
    add(boolKey<InSection<&K::menuBar, &MB::showDesktops>>("menu-bar.show-desktops", true,
                                                           "Show the Desktop strip in the menu bar."));
    add(boolKey<InSection<&K::menuBar, &MB::showDesktopName>>("menu-bar.show-desktop-name", true,
                                                              "Show the current Desktop's name in the menu bar."));
    add(boolKey<InSection<&K::menuBar, &MB::showNumber>>("menu-bar.show-number", true,
                                                         "Show the Desktop number in each menu bar pill."));
    add(boolKey<InSection<&K::menuBar, &MB::showCount>>("menu-bar.show-count", true,
                                                        "Show the window count in each menu bar pill."));

    // app-icons
    using AI = AppIconsSection;
    add(boolKey<InSection<&K::appIcons, &AI::enabled>>("app-icons.enabled", true,
                                                       "Show app icons in the menu bar and collapsed minimap."));
    add(tokenKey<InSection<&K::appIcons, &AI::showOn>>("app-icons.show-on", "current",
                                                       "Menu bar pills that show app icons: all, current, or hover."));
    // The integer kind is given no range, so the codec named here is what keeps the count within 1
    // to 8. Writing 12 stores 8, and a field that was filled with 12 by other means still reads as
    // 8. With the default codec both would give 12.
    add(entry<InSection<&K::appIcons, &AI::max>, IconCountCodec>(
        "app-icons.max", ConfigValueKind::integer(), 4,
        "Maximum number of menu bar app icons per Desktop (clamped to 1–8)."));
    add(boolKey<InSection<&K::appIcons, &AI::groupByApp>>("app-icons.group-by-app", false,
                                                          "Show one icon per app instead of per strip column."));
    add(tokenKey<InSection<&K::appIcons, &AI::style>>("app-icons.style", "color", "App icon style: color or mono."));

    // desktops
    using D = DesktopsSection;
    add(boolKey<InSection<&K::desktops, &D::switchOverlay>>("desktops.switch-overlay", true,
                                                            "Show the Desktop-switch overlay HUD."));
    add(boolKey<InSection<&K::desktops, &D::missionControlLabels>>(
        "desktops.mission-control-labels", true, "Overlay custom Desktop names in Mission Control."));
    add(boolKey<InSection<&K::desktops, &D::autoName>>("desktops.auto-name", false,
                                                       "Automatically name Desktops from their window contents."));
    add(boolKey<InSection<&K::desktops, &D::autoNameLLM>>(
        "desktops.auto-name-llm", true, "Use the on-device LLM for auto-naming (vs heuristics only)."));

    // switcher
    using Sw = SwitcherSection;
    add(boolKey<InSection<&K::switcher, &Sw::onAllDisplays>>("switcher.on-all-displays", false,
                                                             "Show the window switcher on every display."));
    add(tokenKey<InSection<&K::switcher, &Sw::searchMode>>(
        "switcher.search-mode", "fuzzy",
        "Switcher search mode: fuzzy (subsequence ranking) | exact (case-insensitive substring)."));
    add(tokenKey<InSection<&K::switcher, &Sw::jumpKeycapStyle>>(
        "switcher.jump-keycap-style", "neutral", "Jump keycap style: neutral | accent (light system-accent tint)."));
    add(boolKey<InSection<&K::switcher, &Sw::fullHeight>>("switcher.full-height", false,
                                                          "Let the switcher card grow to full display height."));
    // Clamped at the lower end only: 400 counts as 560, while no width is too large for this kind.
    add(numberKey<InSection<&K::switcher, &Sw::maxWidth>>("switcher.max-width", 560.0, unbounded, clamped, 960.0,
                                                          "Switcher card max width (points, clamped >= 560)."));
    add(numberKey<InSection<&K::switcher, &Sw::maxHeight>>("switcher.max-height", 320.0, unbounded, clamped, 720.0,
                                                           "Switcher card max height (points, clamped >= 320)."));

    // previews
    using P = PreviewsSection;
    add(boolKey<InSection<&K::previews, &P::enabled>>("previews.enabled", false, "Enable live window previews."));
    add(tokenKey<InSection<&K::previews, &P::size>>("previews.size", "large",
                                                    "Preview size: small | medium | large | xl."));
    add(numberKey<InSection<&K::previews, &P::hoverDelay>>("previews.hover-delay", 0.0, unbounded, refused, 0.5,
                                                           "Seconds to hover before a preview appears."));

    // limelight
    using LL = LimelightSection;
    add(numberKey<InSection<&K::limelight, &LL::intensity>>(
        "limelight.intensity", 0.0, 1.0, refused, 0.0,
        "Focus-dimmer strength over everything but the focused window: 0 (off) … 1."));
    add(tokenKey<InSection<&K::limelight, &LL::method>>(
        "limelight.method", "windows",
        "How Limelight dims: windows (darken each unfocused window; falls back to backdrop when the system "
        "refuses) | backdrop (an overlay behind the focused window)."));
    add(tokenKey<InSection<&K::limelight, &LL::focusScope>>(
        "limelight.focus-scope", "global",
        "Spotlight the actual focus globally, or retain a spotlight per monitor's current Desktop."));
    add(tokenKey<InSection<&K::limelight, &LL::highlight>>(
        "limelight.highlight", "window",
        "Keep the spotlight window or its app bright. App highlighting requires the windows method."));

    // scratchpad
    add(numberKey<InSection<&K::scratchpad, &ScratchpadSection::backdropOpacity>>(
        "scratchpad.backdrop-opacity", 0.0, 1.0, refused, 1.0,
        "Scratchpad backdrop (blur + tint) opacity: 0 (none; clicks reach the Desktop) … 1."));

    // border
    using B = BorderSection;
    add(boolKey<InSection<&K::border, &B::enabled>>("border.enabled", false,
                                                    "Draw a colored outline around the currently-focused window."));
    add(numberKey<InSection<&K::border, &B::width>>("border.width", 1.0, 20.0, clamped, 3.0,
                                                    "Focus-border stroke thickness in points (1…20)."));
    // The kind has no list of words and the codec takes the text as it is, so reading a color out
    // of it is left to the code that uses the setting.
    add(entry<InSection<&K::border, &B::color>>(
        "border.color", ConfigValueKind::string(), "",
        "Focus-border color as #RRGGBB (or #RRGGBBAA). Empty = follow the macOS accent color."));
    add(numberKey<InSection<&K::border, &B::cornerRadius>>(
        "border.corner-radius", 0.0, 40.0, clamped, 10.0,
        "Fallback focus-border corner radius in points (0…40), used when automatic corner sampling is "
        "unavailable."));

    // zoom
    add(tokenKey<InSection<&K::zoom, &ZoomSection::laneAlignment>>(
        "zoom.lane-alignment", "current-row",
        "Advanced. Where strips line up in Overview: current-row (the strip you are on stays put, the others line "
        "up with it) | left-edge (every strip from its start) | none (nothing slides). Read at Overview entry; the "
        "config key remains zoom.lane-alignment."));
    add(boolKey<InSection<&K::zoom, &ZoomSection::interact>>(
        "zoom.interact", false, "Reserved experimental value; Overview currently uses navigation only."));

    // general
    add(boolKey<InSection<&K::general, &GeneralSection::quickJumpEnabled>>(
        "general.quick-jump-enabled", true,
        "Enable spatial Quick Jump while holding the gate chord plus the Overview modifier."));
    add(boolKey<InSection<&K::general, &GeneralSection::showShortcutKeys>>("general.show-shortcut-keys", false,
                                                                           "Pin the Ghost Keys shortcut HUD."));

    // system
    using Sy = SystemSection;
    add(boolKey<InSection<&K::system, &Sy::instantDock>>(
        "system.instant-dock", false,
        "Manage the Dock timings: no hide/show animation and dock-reveal-delay; turning off restores the previous "
        "timings. Settings turns this on when the delay is set."));
    // Each setter writes its own field and nothing else, so storing a delay does not switch
    // instant-dock on. Code that wants both has to set both keys.
    add(numberKey<InSection<&K::system, &Sy::dockRevealDelay>>(
        "system.dock-reveal-delay", 0.0, unbounded, refused, 0.0,
        "Wait before revealing the auto-hidden Dock, in seconds. Used while instant-dock is on."));
    add(boolKey<InSection<&K::system, &Sy::disableMacosTiling>>(
        "system.disable-macos-tiling", false,
        "Turn off the built-in macOS window-tiling shortcuts while Kestrune runs."));
    add(boolKey<InSection<&K::system, &Sy::preventAppNap>>(
        "system.prevent-app-nap", true,
        "Keep macOS from App-Napping Kestrune's timers while it runs in the background."));
    add(boolKey<InSection<&K::system, &Sy::computerUseCompatibility>>(
        "system.computer-use-compatibility", true,
        "Keep windows scrolled out of view responsive to computer-use agents (ChatGPT, Codex). Off lets background "
        "Electron and Chromium windows throttle, saving CPU, but agents cannot act on them until shown. Turning it "
        "back on covers a hidden window after it is next shown and hidden again."));

    // keybindings
    using KB = KeybindingsSection;
    add(tokenKey<InSection<&K::keybindings, &KB::presetBase>>("keybindings.preset-base", "command-option",
                                                             "Shortcut modifier base: option | command-option | hyper."));
    add(tokenKey<InSection<&K::keybindings, &KB::presetLayout>>(
        "keybindings.preset-layout", "arrows", "Shortcut key layout: home-row | vim | arrows | gaming."));
    // The saved Custom pair has fields of its own. Changing preset-base or preset-layout leaves it
    // alone, which is what lets a saved choice survive a switch to another preset.
    add(tokenKey<InSection<&K::keybindings, &KB::customPresetBase>>(
        "keybindings.custom-preset-base", "command-option",
        "Saved Custom shortcut modifier base: option | command-option | hyper."));
    add(tokenKey<InSection<&K::keybindings, &KB::customPresetLayout>>(
        "keybindings.custom-preset-layout", "arrows",
        "Saved Custom shortcut key layout: home-row | vim | arrows | gaming."));

    return keys;
}

// Describes the settings of one display. Any DisplaySection can be passed to these rows, so one
// table serves every display.
std::vector<DisplaySubDescriptor> buildDisplaySubKeys() {
    std::vector<DisplaySubDescriptor> keys;
    // Held in a local variable because its setter is replaced before the row goes into the table.
    // The getter and the clear function made by displayKey are kept.
    DisplaySubDescriptor axis = displayKey<&DisplaySection::axis>(
        "axis", ConfigValueKind::string(allRawValues<DisplayAxisToken>()), JSONValue(),
        "Tiling axis for this display: horizontal | vertical | auto (auto ≡ unset).");
    // Replaces the generic setter, which would store "auto" as a token of its own. The outcome
    // depends on the word: "vertical" is stored, "auto" empties the field, and an unknown word
    // changes nothing.
    axis.set = [](DisplaySection& s, const JSONValue& value) {
        auto token = FieldCodec<DisplayAxisToken>::fromJSON(value);
        // This return must come before the comparison, since the optional may be empty. It also
        // keeps a misspelled word from wiping an axis that was set earlier.
        if (!token) return;
        if (*token == DisplayAxisToken::auto_) {
            // After this the getter returns nullopt and not "auto", so code that writes a value
            // and reads it back has to treat the two as equal.
            s.axis.reset();
        } else {
            s.axis = *token;
        }
    };
    // "auto" means the same as no setting, so storing it clears.
    keys.push_back(std::move(axis));
    keys.push_back(displayKey<&DisplaySection::minimapEnabled>("minimap-enabled", ConfigValueKind::boolean(), true,
                                                               "Show the minimap on this display."));
    keys.push_back(displayKey<&DisplaySection::limelightEnabled>(
        "limelight-enabled", ConfigValueKind::boolean(), true, "Apply Limelight to this display's owned windows."));
    // The kind carries the demand for a pair of numbers. The codec is picked from the field's type
    // and is told nothing of that demand, so a caller has to check the value against the kind
    // first.
    keys.push_back(displayKey<&DisplaySection::minimapAnchor>(
        "minimap-anchor", ConfigValueKind::doublePair(), JSONValue(),
        "Minimap panel anchor [x, y] in AppKit global coords (x = left, y = TOP edge)."));
    return keys;
}

using PathIndex = std::unordered_map<std::string_view, const ConfigKeyDescriptor*>;

// The keys are views of the path strings inside the rows and the values are pointers to those
// rows. Both stay valid only because scalarKeys() hands out one constant vector that lasts as long
// as the program.
const PathIndex& pathIndex() {
    static const PathIndex index = [] {
        PathIndex built;
        // Asking for the table inside the initializer makes sure it is complete before the index
        // is. Statics are destroyed in reverse order, so the index also goes first and never
        // outlives the strings it views.
        const auto& keys = ConfigRegistry::scalarKeys();
        // Twice the row count, so 86 rows ask for room for 172. The map does not rehash while it
        // is being filled, and few paths share a bucket.
        built.reserve(keys.size() * 2);
        // emplace does not overwrite. If a path were listed twice, descriptor() would find the
        // first row, while the second would still show up when walking scalarKeys().
        for (const ConfigKeyDescriptor& d : keys) built.emplace(d.path, &d);
        return built;
    }();
    return index;
}

}  // namespace

// The language guarantees that a local static is initialized once, even when several threads make
// the first call together. Each call returns the same vector, so a pointer to a row can be kept.
const std::vector<ConfigKeyDescriptor>& ConfigRegistry::scalarKeys() {
    static const std::vector<ConfigKeyDescriptor> keys = buildScalarKeys();
    return keys;
}

const std::vector<DisplaySubDescriptor>& ConfigRegistry::displaySubKeys() {
    static const std::vector<DisplaySubDescriptor> keys = buildDisplaySubKeys();
    return keys;
}

// The path must match in full. Trailing dots are not trimmed as localKey does, so
// "scrolling.mode." finds nothing, and per-display keys such as "axis" are not found here either.
// An unknown path gives null, which callers have to check.
const ConfigKeyDescriptor* ConfigRegistry::descriptor(std::string_view path) {
    const PathIndex& index = pathIndex();
    auto it = index.find(path);
    return it == index.end() ? nullptr : it->second;
}

// Takes the bare key, such as "minimap-anchor", without the display it belongs to.
const DisplaySubDescriptor* ConfigRegistry::displaySubDescriptor(std::string_view key) {
    // A plain scan is enough for a table of four rows. The returned pointer stays valid because
    // the loop variable refers to the static table's own row and not to a copy.
    for (const DisplaySubDescriptor& d : displaySubKeys()) {
        if (d.key == key) return &d;
    }
    return nullptr;
}

}  // namespace kestrune
