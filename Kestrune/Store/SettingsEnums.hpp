#pragma once

// Small enumerations the settings facade returns and several features share.

#include <optional>
#include <string_view>

namespace kestrune {

enum class ScrollMode { cycleWithinMonitor, flowAcrossMonitors };
/// "cycle", "flow".
std::optional<ScrollMode> scrollMode(std::string_view configValue);
std::string_view rawValue(ScrollMode mode);  // "cycleWithinMonitor", "flowAcrossMonitors"

enum class MinimapScope { perMonitor, all };
/// "per-monitor", "all".
std::optional<MinimapScope> minimapScope(std::string_view configValue);
std::string_view rawValue(MinimapScope scope);  // "perMonitor", "all"

enum class WindowPreviewSize { small, medium, large, xl };
std::optional<WindowPreviewSize> windowPreviewSize(std::string_view rawValue);

struct SwitcherSearch {
    enum class Mode { fuzzy, exact };
    /// "fuzzy", "exact".
    static std::optional<Mode> mode(std::string_view configValue);
};

enum class LimelightFocusScope { global, perMonitor };
enum class LimelightHighlight { window, app };
enum class LimelightMethod { windows, backdrop };

}  // namespace kestrune
