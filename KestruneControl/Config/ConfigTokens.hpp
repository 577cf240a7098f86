#pragma once

// The closed word sets of the configuration's choice-valued keys. The record
// stores the case; the file and the key paths use the word (`rawValue`,
// `fromRawValue`, `allCases` from RawToken.hpp). Enumerations that share a
// word are still separate types.

#include "KestruneRules/Tokens/RawToken.hpp"

namespace kestrune {

/// How the scroll-left and scroll-right commands move focus: within the display, or across displays.
enum class ScrollModeToken { cycle, flow };
template <>
struct RawTokenSpelling<ScrollModeToken> {
    static constexpr std::array<std::string_view, 2> words{"cycle", "flow"};
};

/// Keyboard navigation jumps, or eases over the glide duration.
enum class NavigationAnimationToken { instant, glide };
template <>
struct RawTokenSpelling<NavigationAnimationToken> {
    static constexpr std::array<std::string_view, 2> words{"instant", "glide"};
};

/// Where the focused column is placed on the strip.
enum class CenteringToken { alwaysCenter, fillToEdges, edgePacked };
template <>
struct RawTokenSpelling<CenteringToken> {
    static constexpr std::array<std::string_view, 3> words{"always-center", "fill-to-edges", "edge-packed"};
};

/// A window overspilling the display edge is parked, or trimmed.
enum class PeekTailToken { park, trim };
template <>
struct RawTokenSpelling<PeekTailToken> {
    static constexpr std::array<std::string_view, 2> words{"park", "trim"};
};

/// A window enters the strip after the focused column, or at its end.
enum class PlacementToken { afterFocused, end };
template <>
struct RawTokenSpelling<PlacementToken> {
    static constexpr std::array<std::string_view, 2> words{"after-focused", "end"};
};

/// Modifier base of the chord gesture; `follow` takes the key-binding preset's base.
enum class ChordBaseToken { follow, option, commandOption, hyper };
template <>
struct RawTokenSpelling<ChordBaseToken> {
    static constexpr std::array<std::string_view, 4> words{"follow", "option", "command-option", "hyper"};
};

/// A chord swipe steps focus between applications, or smooth-scrolls the canvas.
enum class ChordScrollActionToken { navigate, pan };
template <>
struct RawTokenSpelling<ChordScrollActionToken> {
    static constexpr std::array<std::string_view, 2> words{"navigate", "pan"};
};

/// Axis along which edge warp orders the displays.
enum class AxisToken { horizontal, vertical };
template <>
struct RawTokenSpelling<AxisToken> {
    static constexpr std::array<std::string_view, 2> words{"horizontal", "vertical"};
};

/// A minimap action applies to one display, or to all.
enum class ScopeToken { perMonitor, all };
template <>
struct RawTokenSpelling<ScopeToken> {
    static constexpr std::array<std::string_view, 2> words{"per-monitor", "all"};
};

/// Menu-bar pills that show application icons: every pill, the current desktop's, the hovered one.
enum class AppIconsShowOnToken { all, current, hover };
template <>
struct RawTokenSpelling<AppIconsShowOnToken> {
    static constexpr std::array<std::string_view, 3> words{"all", "current", "hover"};
};

/// Icons in colour, or monochrome.
enum class AppIconsStyleToken { color, mono };
template <>
struct RawTokenSpelling<AppIconsStyleToken> {
    static constexpr std::array<std::string_view, 2> words{"color", "mono"};
};

/// Switcher matching: subsequence ranking, or case-insensitive substring.
enum class SwitcherSearchModeToken { fuzzy, exact };
template <>
struct RawTokenSpelling<SwitcherSearchModeToken> {
    static constexpr std::array<std::string_view, 2> words{"fuzzy", "exact"};
};

/// Plain jump keycaps, or a light tint of the system accent colour.
enum class SwitcherJumpKeycapStyleToken { neutral, accent };
template <>
struct RawTokenSpelling<SwitcherJumpKeycapStyleToken> {
    static constexpr std::array<std::string_view, 2> words{"neutral", "accent"};
};

/// Darken each unfocused window, or an overlay behind the focused window.
enum class LimelightMethodToken { windows, backdrop };
template <>
struct RawTokenSpelling<LimelightMethodToken> {
    static constexpr std::array<std::string_view, 2> words{"windows", "backdrop"};
};

/// One spotlight on the real focus, or one kept per display's current desktop.
enum class LimelightFocusScopeToken { global, perMonitor };
template <>
struct RawTokenSpelling<LimelightFocusScopeToken> {
    static constexpr std::array<std::string_view, 2> words{"global", "per-monitor"};
};

/// The focused window stays bright, or its whole application.
enum class LimelightHighlightToken { window, app };
template <>
struct RawTokenSpelling<LimelightHighlightToken> {
    static constexpr std::array<std::string_view, 2> words{"window", "app"};
};

/// Size of hover previews.
enum class PreviewSizeToken { small, medium, large, xl };
template <>
struct RawTokenSpelling<PreviewSizeToken> {
    static constexpr std::array<std::string_view, 4> words{"small", "medium", "large", "xl"};
};

/// In the overview: the current strip stays put and the others line up with it; every strip lines up from its start; nothing slides.
enum class ZoomLaneAlignmentToken { currentRow, leftEdge, none };
template <>
struct RawTokenSpelling<ZoomLaneAlignmentToken> {
    static constexpr std::array<std::string_view, 3> words{"current-row", "left-edge", "none"};
};

/// Modifier base of a shortcut preset.
enum class PresetBaseToken { option, commandOption, hyper };
template <>
struct RawTokenSpelling<PresetBaseToken> {
    static constexpr std::array<std::string_view, 3> words{"option", "command-option", "hyper"};
};

/// Key layout of a shortcut preset.
enum class PresetLayoutToken { homeRow, vim, arrows, gaming };
template <>
struct RawTokenSpelling<PresetLayoutToken> {
    static constexpr std::array<std::string_view, 4> words{"home-row", "vim", "arrows", "gaming"};
};

/// Tiling axis of one display. `auto_` (the word "auto") means the same as no setting.
enum class DisplayAxisToken { horizontal, vertical, auto_ };
template <>
struct RawTokenSpelling<DisplayAxisToken> {
    static constexpr std::array<std::string_view, 3> words{"horizontal", "vertical", "auto"};
};

}  // namespace kestrune
