/*
 * Converts setting enumerations to and from text. The parsers match whole configuration words,
 * case included, and return nothing for other text, leaving the default to the caller. A rawValue
 * text is not always a word that the matching parser accepts.
 */
#include "Kestrune/Store/SettingsEnums.hpp"

namespace kestrune {

std::optional<ScrollMode> scrollMode(std::string_view text) {
    if (text == "cycle") return ScrollMode::cycleWithinMonitor;
    if (text == "flow") return ScrollMode::flowAcrossMonitors;
    return std::nullopt;
}

// These texts differ from the configuration words "cycle" and "flow", so scrollMode cannot read
// them back.
std::string_view rawValue(ScrollMode mode) {
    return mode == ScrollMode::cycleWithinMonitor ? "cycleWithinMonitor" : "flowAcrossMonitors";
}

std::optional<MinimapScope> minimapScope(std::string_view text) {
    if (text == "per-monitor") return MinimapScope::perMonitor;
    if (text == "all") return MinimapScope::all;
    return std::nullopt;
}

// Only "all" is also a configuration word; minimapScope rejects "perMonitor".
std::string_view rawValue(MinimapScope scope) { return scope == MinimapScope::perMonitor ? "perMonitor" : "all"; }

std::optional<WindowPreviewSize> windowPreviewSize(std::string_view text) {
    if (text == "small") return WindowPreviewSize::small;
    if (text == "medium") return WindowPreviewSize::medium;
    if (text == "large") return WindowPreviewSize::large;
    if (text == "xl") return WindowPreviewSize::xl;
    return std::nullopt;
}

std::string_view rawValue(WindowPreviewSize size) {
    switch (size) {
        case WindowPreviewSize::small: return "small";
        case WindowPreviewSize::medium: return "medium";
        case WindowPreviewSize::large: return "large";
        case WindowPreviewSize::xl: return "xl";
    }
    // Reached only by a value that no case names; without it the function would end without
    // returning.
    return "medium";
}

std::optional<CenteringMode> centeringMode(std::string_view text) {
    if (text == "always-center") return CenteringMode::alwaysCenter;
    if (text == "fill-to-edges") return CenteringMode::fillToEdges;
    if (text == "edge-packed") return CenteringMode::edgePacked;
    return std::nullopt;
}

// The inverse of centeringMode: each text returned here parses back, so a word must change in
// both.
std::string_view centeringConfigValue(CenteringMode mode) {
    switch (mode) {
        case CenteringMode::alwaysCenter: return "always-center";
        case CenteringMode::fillToEdges: return "fill-to-edges";
        case CenteringMode::edgePacked: return "edge-packed";
    }
    return "always-center";
}

}  // namespace kestrune
