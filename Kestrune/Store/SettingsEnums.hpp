#pragma once

// Small enumerations the settings facade returns and several features share,
// and the parsers of the configuration words that name them.

#include "KestruneRules/Overlays/LimelightFocusScope.hpp"
#include "KestruneRules/Overlays/LimelightHighlight.hpp"
#include "KestruneRules/Overlays/LimelightMethod.hpp"
#include "KestruneRules/Strip/CenteringMode.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace kestrune {

enum class ScrollMode { cycleWithinMonitor, flowAcrossMonitors };
/// "cycle", "flow".
std::optional<ScrollMode> scrollMode(std::string_view configValue);
std::string_view rawValue(ScrollMode mode);  // "cycleWithinMonitor", "flowAcrossMonitors"

enum class MinimapScope { perMonitor, all };
inline constexpr std::array<MinimapScope, 2> allMinimapScopes{MinimapScope::perMonitor, MinimapScope::all};
/// "per-monitor", "all".
std::optional<MinimapScope> minimapScope(std::string_view configValue);
std::string_view rawValue(MinimapScope scope);  // "perMonitor", "all"

enum class WindowPreviewSize { small, medium, large, xl };
inline constexpr std::array<WindowPreviewSize, 4> allWindowPreviewSizes{
    WindowPreviewSize::small, WindowPreviewSize::medium, WindowPreviewSize::large, WindowPreviewSize::xl};
/// Exactly "small", "medium", "large" or "xl"; also the words of "previews.size".
std::optional<WindowPreviewSize> windowPreviewSize(std::string_view rawValue);
std::string_view rawValue(WindowPreviewSize size);

/// "always-center", "fill-to-edges", "edge-packed".
std::optional<CenteringMode> centeringMode(std::string_view configValue);
/// The word the configuration file stores for the mode.
std::string_view centeringConfigValue(CenteringMode mode);

}  // namespace kestrune
