#pragma once

// What a panel draws, as the program hands it to the window server: pixels
// of premultiplied ARGB32, as Cairo keeps them, one little-endian 32-bit word
// a pixel, rows packed. A content has a generation that grows with each hand
// and the surface's size in pixels and scale (pixels per point); its patches
// replace rectangles of what the panel showed. A first content, and any
// change of size or scale, comes as one patch of the whole surface.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace kestrune {

/// A rectangle of pixels, top-left origin, in the surface's pixels.
struct PanelContentPatch {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    /// width × height × 4 bytes; shared and never changed.
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    friend bool operator==(const PanelContentPatch&, const PanelContentPatch&) = default;
};

struct PanelContent {
    std::uint64_t generation = 0;
    std::int32_t pixelWidth = 0;
    std::int32_t pixelHeight = 0;
    double scale = 1;
    std::vector<PanelContentPatch> patches;
};

/// What a panel keeps of its last accepted content besides the pixels.
struct PanelContentInfo {
    std::uint64_t generation = 0;
    std::int32_t pixelWidth = 0;
    std::int32_t pixelHeight = 0;
    double scale = 1;
    friend bool operator==(const PanelContentInfo&, const PanelContentInfo&) = default;
};

enum class PanelContentStatus {
    accepted,
    /// No such panel of this process.
    gone,
    /// A side above `maxSide`, or more than `maxPixels` in all.
    overLimit,
    /// A bad scale, a patch outside the surface or of the wrong byte count,
    /// a first content or new size not covered whole, an old generation.
    badContent,
    /// No window server to hand it to.
    unavailable,
};

std::string_view toString(PanelContentStatus status);

struct PanelContentLimits {
    static constexpr std::int64_t maxSide = 16384;
    static constexpr std::int64_t maxPixels = 33554432;
    static constexpr double maxScale = 8;
    /// A size in pixels the window server takes: both sides positive, none
    /// above `maxSide`, the area at most `maxPixels`.
    static bool fits(std::int64_t width, std::int64_t height) {
        return width > 0 && height > 0 && width <= maxSide && height <= maxSide && width * height <= maxPixels;
    }
};

/// The checks a content passes on its own, sizes first (nothing about its
/// pixels is read before they pass): `overLimit` for a surface, or patches
/// in all, above the limits; `badContent` for a scale not finite or outside
/// (0, maxScale], a side not positive, a patch outside the surface or whose
/// bytes are not width × height × 4. None when it passes.
std::optional<PanelContentStatus> checkPanelContent(const PanelContent& content);
/// The checks against what the panel keeps: `badContent` for a generation
/// not above the kept one, or a first content, new size or new scale without
/// one patch covering the whole surface. None when it passes.
std::optional<PanelContentStatus> checkPanelContentAgainst(const PanelContent& content,
                                                           const std::optional<PanelContentInfo>& kept);

}  // namespace kestrune
