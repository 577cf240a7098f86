#pragma once

// A desktop's windows as rows of window cards, one row per lane (the
// windows without a lane last), each row shrunk so that the widest fits 560
// points; the desktop preview card and the menu bar's desktop preview draw
// it. Main thread.

#include "Kestrune/Minimap/MinimapPreviewWindow.hpp"
#include "Kestrune/Views/ViewImage.hpp"
#include "Kestrune/Views/ViewNode.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kestrune {

struct DesktopPreviewRows {
    static constexpr double maxRowLength = 560;
    static constexpr double minEach = 150;
    static constexpr double tileHeight = 36;

    std::vector<MinimapPreviewWindow> windows;
    /// Windows the caller left out, counted after the last row.
    std::int64_t hiddenCount = 0;
    /// The narrowest a card may be.
    double absoluteMin = 0;
    /// The pointer entered or moved inside a card (true), or left it (false).
    std::function<void(const MinimapPreviewWindow&, bool)> onHover;
    std::function<void(const MinimapPreviewWindow&)> onTap;

    std::vector<std::vector<MinimapPreviewWindow>> rows() const;
    /// Each card's width, row by row.
    std::vector<std::vector<double>> lengths() const;

    /// The rows as node `id`; `accent` is the system accent colour and
    /// `osMajor` the running macOS version (the count's text style).
    ViewNode build(const std::string& id, ViewColor accent, int osMajor, ViewImageCache& images) const;
};

}  // namespace kestrune
