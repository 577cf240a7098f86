/*
 * Pairs the members of each configuration record with their coded names, in one visit function per
 * record type. Encoding and decoding walk the same function, so both directions share one list of
 * names and one order. KestruneConfig is the root and hands its sections to the visitor, and
 * MouseSection does the same with its three nested records. A specialisation has to be declared
 * before any use that would instantiate KeyedFields for its type.
 */
#pragma once

// Keyed JSON coding of the configuration record and its sections
// (encodeKeyed / decodeKeyed from KeyedFieldCoding.hpp). Members come in
// coding-key order: the field order of each record, except limelight
// (intensity, method, highlight, focus-scope), app-icons (enabled, max, style,
// show-on, group-by-app) and chord-scroll (enabled, invert, base, action,
// zoom-modifier, nav-step). The application reads and writes config.toml, not
// this form.

#include "KestruneControl/Config/KeyedFieldCoding.hpp"
#include "KestruneControl/Config/KestruneConfig.hpp"
#include "KestruneControl/SmartStrips/SmartStripCoding.hpp"

namespace kestrune {

template <>
struct KeyedFields<GeneralSection> {
    // R is deduced from the argument, so one body takes a const record for reading and a mutable
    // one for filling. The visitor comes by non-const reference and can carry state from one field
    // to the next.
    template <class R, class V>
    static void visit(R& r, V& field) {
        // The string is the coded name and the member is free to change: renaming quickJumpEnabled
        // leaves the coded form as it is, while editing the string changes it. A member without a
        // line here is left out in both directions.
        field("quick-jump-enabled", r.quickJumpEnabled);
        field("show-shortcut-keys", r.showShortcutKeys);
    }
};

// Values are handed over as they stand, with no negation between key and member:
// "disable-macos-tiling" carries disableMacosTiling itself.
template <>
struct KeyedFields<SystemSection> {
    template <class R, class V>
    static void visit(R& r, V& field) {
        field("disable-macos-tiling", r.disableMacosTiling);
        field("instant-dock", r.instantDock);
        field("dock-reveal-delay", r.dockRevealDelay);
        field("prevent-app-nap", r.preventAppNap);
        field("computer-use-compatibility", r.computerUseCompatibility);
    }
};

// No range check or clamping happens in visit; a number such as the animation length reaches the
// visitor as stored.
template <>
struct KeyedFields<ScrollingSection> {
    template <class R, class V>
    static void visit(R& r, V& field) {
        field("mode", r.mode);
        field("centering", r.centering);
        field("wrap-at-ends", r.wrapAtEnds);
        field("flow-includes-floats", r.flowIncludesFloats);
        field("navigation-animation", r.navigationAnimation);
        field("navigation-animation-seconds", r.navigationAnimationSeconds);
    }
};

// The two preset lists are each passed as one field, so how their elements are coded is up to the
// visitor.
template <>
struct KeyedFields<LayoutSection> {
    template <class R, class V>
    static void visit(R& r, V& field) {
        field("inner-gap", r.innerGap);
        field("outer-gap-horizontal", r.outerGapHorizontal);
        field("outer-gap-vertical", r.outerGapVertical);
        field("maximize-solo-window", r.maximizeSoloWindow);
        field("sync-strips-across-displays", r.syncStripsAcrossDisplays);
        field("peek-tail", r.peekTail);
        field("manage-accessory-windows", r.manageAccessoryWindows);
        field("window-size-presets", r.windowSizePresets);
        field("lane-height-presets", r.laneHeightPresets);
        field("new-window-placement", r.newWindowPlacement);
        field("moved-window-placement", r.movedWindowPlacement);
    }
};

// The visitor meets the keys in the order of these calls. Rearranging them to match the struct
// would change the coding order that the header comment sets out.
template <>
struct KeyedFields<ChordScrollSection> {
    template <class R, class V>
    static void visit(R& r, V& field) {
        field("enabled", r.enabled);
        field("invert", r.invert);
        field("base", r.base);
        field("action", r.action);
        field("zoom-modifier", r.zoomModifier);
        field("nav-step", r.navStep);
    }
};

// "enabled" recurs in several records. That works because a key has to be unique only within its
// own record.
template <>
struct KeyedFields<EdgeScrollSection> {
    template <class R, class V>
    static void visit(R& r, V& field) {
        field("enabled", r.enabled);
        field("multiplier", r.multiplier);
        field("band", r.band);
    }
};

template <>
struct KeyedFields<EdgeWarpSection> {
    template <class R, class V>
    static void visit(R& r, V& field) {
        field("enabled", r.enabled);
        field("delay", r.delay);
        field("axis", r.axis);
        field("order", r.order);
        field("drag-carries-window", r.dragCarriesWindow);
    }
};

// The last three fields are whole records, each under its own key. Their "enabled" keys would
// collide if the members were listed here directly.
template <>
struct KeyedFields<MouseSection> {
    template <class R, class V>
    static void visit(R& r, V& field) {
        field("follows-focus", r.followsFocus);
        field("chord-scroll", r.chordScroll);
        field("edge-scroll", r.edgeScroll);
        field("edge-warp", r.edgeWarp);
    }
};

template <>
struct KeyedFields<MinimapSection> {
    template <class R, class V>
    static void visit(R& r, V& field) {
        field("hide-scratchpad-when-empty", r.hideScratchpadWhenEmpty);
        field("scroll-invert", r.scrollInvert);
        field("always-show", r.alwaysShow);
        field("fade-delay", r.fadeDelay);
        field("wake-on-navigation", r.wakeOnNavigation);
        field("wake-on-external-focus", r.wakeOnExternalFocus);
        field("vertical-for-portrait", r.verticalForPortrait);
        field("minimize-scope", r.minimizeScope);
        field("enable-scope", r.enableScope);
        field("avoid-focused", r.avoidFocused);
    }
};

template <>
struct KeyedFields<MenuBarSection> {
    template <class R, class V>
    static void visit(R& r, V& field) {
        field("show-desktops", r.showDesktops);
        field("show-desktop-name", r.showDesktopName);
        field("show-number", r.showNumber);
        field("show-count", r.showCount);
    }
};

// The key "max" is the full name within this record; the section's key in KestruneConfig supplies
// the context.
template <>
struct KeyedFields<AppIconsSection> {
    template <class R, class V>
    static void visit(R& r, V& field) {
        field("enabled", r.enabled);
        field("max", r.max);
        field("style", r.style);
        field("show-on", r.showOn);
        field("group-by-app", r.groupByApp);
    }
};

// Names are written out by hand rather than derived: splitting autoNameLLM at each capital would
// give "auto-name-l-l-m" instead of "auto-name-llm".
template <>
struct KeyedFields<DesktopsSection> {
    template <class R, class V>
    static void visit(R& r, V& field) {
        field("switch-overlay", r.switchOverlay);
        field("mission-control-labels", r.missionControlLabels);
        field("auto-name", r.autoName);
        field("auto-name-llm", r.autoNameLLM);
    }
};

// "max-width" and "max-height" are separate fields, and nothing here ties one to the other or to
// "full-height".
template <>
struct KeyedFields<SwitcherSection> {
    template <class R, class V>
    static void visit(R& r, V& field) {
        field("on-all-displays", r.onAllDisplays);
        field("search-mode", r.searchMode);
        field("jump-keycap-style", r.jumpKeycapStyle);
        field("full-height", r.fullHeight);
        field("max-width", r.maxWidth);
        field("max-height", r.maxHeight);
    }
};

template <>
struct KeyedFields<PreviewsSection> {
    template <class R, class V>
    static void visit(R& r, V& field) {
        field("enabled", r.enabled);
        field("size", r.size);
        field("hover-delay", r.hoverDelay);
    }
};

template <>
struct KeyedFields<LimelightSection> {
    template <class R, class V>
    static void visit(R& r, V& field) {
        field("intensity", r.intensity);
        field("method", r.method);
        field("highlight", r.highlight);
        field("focus-scope", r.focusScope);
    }
};

template <>
struct KeyedFields<BorderSection> {
    template <class R, class V>
    static void visit(R& r, V& field) {
        field("enabled", r.enabled);
        field("width", r.width);
        field("color", r.color);
        field("corner-radius", r.cornerRadius);
    }
};

template <>
struct KeyedFields<ZoomSection> {
    template <class R, class V>
    static void visit(R& r, V& field) {
        field("lane-alignment", r.laneAlignment);
        field("interact", r.interact);
    }
};

// A single value still gets a record of its own, so another scratchpad setting can be added here
// without moving this key.
template <>
struct KeyedFields<ScratchpadSection> {
    template <class R, class V>
    static void visit(R& r, V& field) {
        field("backdrop-opacity", r.backdropOpacity);
    }
};

// The preset pair and the custom preset pair are coded independently; visit does not choose
// between them. "custom" is a field in its own right, not a prefix of the other two.
template <>
struct KeyedFields<KeybindingsSection> {
    template <class R, class V>
    static void visit(R& r, V& field) {
        field("preset-base", r.presetBase);
        field("preset-layout", r.presetLayout);
        field("custom-preset-base", r.customPresetBase);
        field("custom-preset-layout", r.customPresetLayout);
        field("overrides", r.overrides);
        field("custom", r.custom);
    }
};

// Keys must be spelled as in AppRuleEntry::entry, which erases "display-name", "bundle-id" and
// "title-regex" from the unknown fields by the same text. The members are passed as optionals, so
// the visitor can tell an absent value from a set one.
template <>
struct KeyedFields<RuleEntry> {
    template <class R, class V>
    static void visit(R& r, V& field) {
        field("display-name", r.displayName);
        field("bundle-id", r.bundleID);
        field("title-regex", r.titleRegex);
        field("width-fraction", r.widthFraction);
        // The member has a trailing underscore because float is a C++ keyword; the key does not
        // need one.
        field("float", r.float_);
        field("ignore", r.ignore);
        field("enabled", r.enabled);
        // Kept values are coded together under this one key, so a kept "title-regex" does not
        // repeat the key of the typed field above.
        field("unknown", r.unknown);
    }
};

// "axis" is also a key of EdgeWarpSection; the two belong to different records and do not meet.
template <>
struct KeyedFields<DisplaySection> {
    template <class R, class V>
    static void visit(R& r, V& field) {
        field("axis", r.axis);
        field("minimap-enabled", r.minimapEnabled);
        field("limelight-enabled", r.limelightEnabled);
        field("minimap-anchor", r.minimapAnchor);
    }
};

// A new section needs its own specialisation above and a line here. With the specialisation alone,
// the section would not be reached from the root and would be missing from the coded
// configuration.
template <>
struct KeyedFields<KestruneConfig> {
    template <class R, class V>
    static void visit(R& r, V& field) {
        // Comes first, so the visitor meets the version before any section.
        field("config-version", r.configVersion);
        field("general", r.general);
        field("system", r.system);
        field("scrolling", r.scrolling);
        field("layout", r.layout);
        field("mouse", r.mouse);
        field("minimap", r.minimap);
        field("menu-bar", r.menuBar);
        field("app-icons", r.appIcons);
        field("desktops", r.desktops);
        field("switcher", r.switcher);
        field("previews", r.previews);
        field("limelight", r.limelight);
        field("border", r.border);
        field("zoom", r.zoom);
        field("scratchpad", r.scratchpad);
        field("keybindings", r.keybindings);
        field("rules", r.rules);
        field("displays", r.displays);
        field("smart-strips", r.smartStrips);
        field("smart-strip-routes", r.smartStripRoutes);
    }
};

}  // namespace kestrune
