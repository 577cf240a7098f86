#pragma once

// The tables of config.toml, one record per table. Every field is optional and
// absent means "the file does not set this key": defaults live only in the key
// registry. A present section with every field absent is a different value
// from an absent section. Field comments give the coding key.

#include "KestruneControl/Config/ConfigTokens.hpp"
#include "KestruneRules/Pointer/ChordScroll.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

/// Command id -> chord texts ("cmd-alt-s"), stored as given and unchecked.
using ChordMap = std::map<std::string, std::vector<std::string>>;

struct GeneralSection {
    std::optional<bool> quickJumpEnabled;  // "quick-jump-enabled"
    std::optional<bool> showShortcutKeys;  // "show-shortcut-keys"
    friend bool operator==(const GeneralSection&, const GeneralSection&) = default;
};

struct SystemSection {
    std::optional<bool> disableMacosTiling;        // "disable-macos-tiling"
    std::optional<bool> instantDock;               // "instant-dock"
    std::optional<double> dockRevealDelay;         // "dock-reveal-delay", seconds
    std::optional<bool> preventAppNap;             // "prevent-app-nap"
    std::optional<bool> computerUseCompatibility;  // "computer-use-compatibility"
    friend bool operator==(const SystemSection&, const SystemSection&) = default;
};

struct ScrollingSection {
    std::optional<ScrollModeToken> mode;                           // "mode"
    std::optional<CenteringToken> centering;                       // "centering"
    std::optional<bool> wrapAtEnds;                                // "wrap-at-ends"
    std::optional<bool> flowIncludesFloats;                        // "flow-includes-floats"
    std::optional<NavigationAnimationToken> navigationAnimation;   // "navigation-animation"
    std::optional<double> navigationAnimationSeconds;              // "navigation-animation-seconds"
    friend bool operator==(const ScrollingSection&, const ScrollingSection&) = default;
};

struct LayoutSection {
    std::optional<double> innerGap;                        // "inner-gap", points
    std::optional<double> outerGapHorizontal;              // "outer-gap-horizontal", points
    std::optional<double> outerGapVertical;                // "outer-gap-vertical", points
    std::optional<bool> maximizeSoloWindow;                // "maximize-solo-window"
    std::optional<bool> syncStripsAcrossDisplays;          // "sync-strips-across-displays"
    std::optional<PeekTailToken> peekTail;                 // "peek-tail"
    std::optional<bool> manageAccessoryWindows;            // "manage-accessory-windows"
    std::optional<std::vector<double>> windowSizePresets;  // "window-size-presets", fractions
    std::optional<std::vector<double>> laneHeightPresets;  // "lane-height-presets", fractions
    std::optional<PlacementToken> newWindowPlacement;      // "new-window-placement"
    std::optional<PlacementToken> movedWindowPlacement;    // "moved-window-placement"
    friend bool operator==(const LayoutSection&, const LayoutSection&) = default;
};

/// [mouse.chord-scroll]
struct ChordScrollSection {
    std::optional<bool> enabled;                                 // "enabled"
    std::optional<bool> invert;                                  // "invert"
    std::optional<ChordBaseToken> base;                          // "base"
    std::optional<ChordScroll::ZoomModifier> zoomModifier;       // "zoom-modifier"
    std::optional<ChordScrollActionToken> action;                // "action"
    std::optional<double> navStep;                               // "nav-step", points of finger travel
    friend bool operator==(const ChordScrollSection&, const ChordScrollSection&) = default;
};

/// [mouse.edge-scroll]
struct EdgeScrollSection {
    std::optional<bool> enabled;       // "enabled"
    std::optional<double> multiplier;  // "multiplier"
    std::optional<double> band;        // "band", pixels from the screen edge
    friend bool operator==(const EdgeScrollSection&, const EdgeScrollSection&) = default;
};

/// [mouse.edge-warp]
struct EdgeWarpSection {
    std::optional<bool> enabled;                          // "enabled"
    std::optional<double> delay;                          // "delay", seconds
    std::optional<AxisToken> axis;                        // "axis"
    std::optional<std::vector<std::string>> order;        // "order", display UUIDs left to right
    std::optional<bool> dragCarriesWindow;                // "drag-carries-window"
    friend bool operator==(const EdgeWarpSection&, const EdgeWarpSection&) = default;
};

struct MouseSection {
    std::optional<bool> followsFocus;                 // "follows-focus"
    std::optional<ChordScrollSection> chordScroll;    // "chord-scroll"
    std::optional<EdgeScrollSection> edgeScroll;      // "edge-scroll"
    std::optional<EdgeWarpSection> edgeWarp;          // "edge-warp"
    friend bool operator==(const MouseSection&, const MouseSection&) = default;
};

struct MinimapSection {
    std::optional<bool> hideScratchpadWhenEmpty;  // "hide-scratchpad-when-empty"
    std::optional<bool> scrollInvert;             // "scroll-invert"
    std::optional<bool> alwaysShow;               // "always-show"
    std::optional<double> fadeDelay;              // "fade-delay", seconds
    std::optional<bool> wakeOnNavigation;         // "wake-on-navigation"
    std::optional<bool> wakeOnExternalFocus;      // "wake-on-external-focus"
    std::optional<bool> verticalForPortrait;      // "vertical-for-portrait"
    std::optional<ScopeToken> minimizeScope;      // "minimize-scope"
    std::optional<ScopeToken> enableScope;        // "enable-scope"
    std::optional<bool> avoidFocused;             // "avoid-focused"
    friend bool operator==(const MinimapSection&, const MinimapSection&) = default;
};

struct MenuBarSection {
    std::optional<bool> showDesktops;     // "show-desktops"
    std::optional<bool> showDesktopName;  // "show-desktop-name"
    std::optional<bool> showNumber;       // "show-number"
    std::optional<bool> showCount;        // "show-count"
    friend bool operator==(const MenuBarSection&, const MenuBarSection&) = default;
};

struct AppIconsSection {
    std::optional<bool> enabled;                 // "enabled"
    std::optional<AppIconsShowOnToken> showOn;   // "show-on"
    std::optional<std::int64_t> max;             // "max"
    std::optional<bool> groupByApp;              // "group-by-app"
    std::optional<AppIconsStyleToken> style;     // "style"
    friend bool operator==(const AppIconsSection&, const AppIconsSection&) = default;
};

struct DesktopsSection {
    std::optional<bool> switchOverlay;         // "switch-overlay"
    std::optional<bool> missionControlLabels;  // "mission-control-labels"
    std::optional<bool> autoName;              // "auto-name"
    std::optional<bool> autoNameLLM;           // "auto-name-llm"
    friend bool operator==(const DesktopsSection&, const DesktopsSection&) = default;
};

struct SwitcherSection {
    std::optional<bool> onAllDisplays;                               // "on-all-displays"
    std::optional<SwitcherSearchModeToken> searchMode;               // "search-mode"
    std::optional<SwitcherJumpKeycapStyleToken> jumpKeycapStyle;     // "jump-keycap-style"
    std::optional<bool> fullHeight;                                  // "full-height"
    std::optional<double> maxWidth;                                  // "max-width", points
    std::optional<double> maxHeight;                                 // "max-height", points
    friend bool operator==(const SwitcherSection&, const SwitcherSection&) = default;
};

struct PreviewsSection {
    std::optional<bool> enabled;             // "enabled"
    std::optional<PreviewSizeToken> size;    // "size"
    std::optional<double> hoverDelay;        // "hover-delay", seconds
    friend bool operator==(const PreviewsSection&, const PreviewsSection&) = default;
};

struct LimelightSection {
    std::optional<double> intensity;                       // "intensity", 0 (off) to 1
    std::optional<LimelightMethodToken> method;            // "method"
    std::optional<LimelightFocusScopeToken> focusScope;    // "focus-scope"
    std::optional<LimelightHighlightToken> highlight;      // "highlight"
    friend bool operator==(const LimelightSection&, const LimelightSection&) = default;
};

struct BorderSection {
    std::optional<bool> enabled;         // "enabled"
    std::optional<double> width;         // "width", points
    std::optional<std::string> color;    // "color": "#RRGGBB", "#RRGGBBAA", or "" for the accent colour
    std::optional<double> cornerRadius;  // "corner-radius", points
    friend bool operator==(const BorderSection&, const BorderSection&) = default;
};

struct ZoomSection {
    std::optional<ZoomLaneAlignmentToken> laneAlignment;  // "lane-alignment"
    std::optional<bool> interact;                         // "interact"
    friend bool operator==(const ZoomSection&, const ZoomSection&) = default;
};

struct ScratchpadSection {
    std::optional<double> backdropOpacity;  // "backdrop-opacity", 0 to 1
    friend bool operator==(const ScratchpadSection&, const ScratchpadSection&) = default;
};

struct KeybindingsSection {
    std::optional<PresetBaseToken> presetBase;            // "preset-base"
    std::optional<PresetLayoutToken> presetLayout;        // "preset-layout"
    std::optional<PresetBaseToken> customPresetBase;      // "custom-preset-base"
    std::optional<PresetLayoutToken> customPresetLayout;  // "custom-preset-layout"
    /// "overrides": chords that replace the preset's; an empty list unbinds the command.
    std::optional<ChordMap> overrides;
    /// "custom": the user's saved custom preset.
    std::optional<ChordMap> custom;
    friend bool operator==(const KeybindingsSection&, const KeybindingsSection&) = default;
};

/// One entry of "displays", keyed by the display's UUID.
struct DisplaySection {
    std::optional<DisplayAxisToken> axis;               // "axis"
    std::optional<bool> minimapEnabled;                 // "minimap-enabled"
    std::optional<bool> limelightEnabled;               // "limelight-enabled"
    /// "minimap-anchor": [x, y] in bottom-left global screen coordinates;
    /// x is the panel's left edge, y its top edge.
    std::optional<std::vector<double>> minimapAnchor;
    friend bool operator==(const DisplaySection&, const DisplaySection&) = default;
};

}  // namespace kestrune
