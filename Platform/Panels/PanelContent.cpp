/*
 * Decides whether a panel's new content may be taken, without drawing or storing anything. One
 * check judges the content alone, the other against what the panel last kept; both return nothing
 * on a pass and the refusing status otherwise. The second looks at neither limits nor bytes, so
 * passing it does not stand in for the first.
 */
#include "Platform/Panels/PanelContent.hpp"

#include <cmath>

namespace kestrune {

std::string_view toString(PanelContentStatus status) {
    switch (status) {
    case PanelContentStatus::accepted: return "accepted";
    case PanelContentStatus::gone: return "gone";
    case PanelContentStatus::overLimit: return "overLimit";
    case PanelContentStatus::badContent: return "badContent";
    case PanelContentStatus::unavailable: return "unavailable";
    }
    return "unknown";
}

std::optional<PanelContentStatus> checkPanelContent(const PanelContent& content) {
    const std::int64_t width = content.pixelWidth;
    const std::int64_t height = content.pixelHeight;
    // 8192 × 4096 is exactly maxPixels and passes; 8192 × 4097 does not. An oversized side
    // outranks an empty one: 20000 × 0 gives overLimit, not badContent.
    if (width > PanelContentLimits::maxSide || height > PanelContentLimits::maxSide ||
        (width > 0 && height > 0 && width * height > PanelContentLimits::maxPixels))
        return PanelContentStatus::overLimit;
    if (width <= 0 || height <= 0) return PanelContentStatus::badContent;
    // Patches in all are bounded as a surface is: no more is ever held for one content.
    std::int64_t patchPixels = 0;
    for (const auto& patch : content.patches) {
        if (patch.width > 0 && patch.height > 0) patchPixels += std::int64_t{patch.width} * patch.height;
        // Testing after each patch stops the 64-bit sum from overflowing. Overlapping patches
        // count in full.
        if (patchPixels > PanelContentLimits::maxPixels) return PanelContentStatus::overLimit;
    }
    if (!std::isfinite(content.scale) || content.scale <= 0 || content.scale > PanelContentLimits::maxScale)
        return PanelContentStatus::badContent;
    for (const auto& patch : content.patches) {
        // Widened so that an x near the 32-bit maximum cannot wrap and seem inside.
        if (patch.x < 0 || patch.y < 0 || patch.width <= 0 || patch.height <= 0 ||
            std::int64_t{patch.x} + patch.width > width || std::int64_t{patch.y} + patch.height > height)
            return PanelContentStatus::badContent;
        const auto expected = static_cast<std::size_t>(std::int64_t{patch.width} * patch.height * 4);
        if (!patch.bytes || patch.bytes->size() != expected) return PanelContentStatus::badContent;
    }
    return std::nullopt;
}

std::optional<PanelContentStatus> checkPanelContentAgainst(const PanelContent& content,
                                                           const std::optional<PanelContentInfo>& kept) {
    // An equal generation is refused too, so resending the same content fails.
    if (kept && content.generation <= kept->generation) return PanelContentStatus::badContent;
    const bool whole = !kept || kept->pixelWidth != content.pixelWidth || kept->pixelHeight != content.pixelHeight ||
                       kept->scale != content.scale;
    if (!whole) return std::nullopt;
    // Two halves that together cover the surface do not count; a single patch must, though others
    // may accompany it.
    for (const auto& patch : content.patches)
        if (patch.x == 0 && patch.y == 0 && patch.width == content.pixelWidth && patch.height == content.pixelHeight)
            return std::nullopt;
    return PanelContentStatus::badContent;
}

}  // namespace kestrune
