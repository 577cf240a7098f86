#pragma once

// A picture of the World for a user to look at (`kestrune-sim screenshot`):
// each display at its global position with its Desktop's colour and name and
// its menu bar, windows back to front at their drawn bounds (clip and alpha
// included) as framed rectangles with title and application name, the
// program's panels as the pixels they last handed (outlined frames with
// their titles while they have none), Mission Control when open, and the
// pointer. Drawn with Cairo and Pango in one font chosen by name, so a golden
// picture differs only by font rasterisation.
//
// A panel's content is drawn at its drawn bounds through its Space as a
// window is (scaled, clipped by the shape), at the panel's alpha times the
// Space's, premultiplied over what lies behind: at its own size in points
// (its pixels over its scale) from the frame's top-left corner, clipped to
// the frame.

#include "Platform/Host/Identifiers.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrune::sim {

class World;

struct ScreenshotOptions {
    /// One display by its UUID; absent: every display.
    std::optional<std::string> display;
    /// Pixels per point, above 0 and at most maxScale.
    double scale = 1;
    std::string font = "DejaVu Sans";
    /// One window or panel alone, on a transparent picture of its drawn
    /// bounds; absent: the displays.
    std::optional<WindowNumber> window = std::nullopt;
    static constexpr double maxScale = 8;
};

struct Screenshot {
    std::vector<std::uint8_t> png;
    /// Why there is no picture (a bad scale, an unknown display or window, no displays).
    std::string error;
};

/// Reads the World: call it on the World's lane or with the World stopped.
Screenshot renderScreenshot(World& world, const ScreenshotOptions& options);
/// BGRA pixels in rows `bytesPerRow` apart (a multiple of 64 bytes).
struct DisplayFrame {
    int width = 0;
    int height = 0;
    std::size_t bytesPerRow = 0;
    std::vector<std::uint8_t> bytes;
};

/// One display as a capture stream draws it at width × height pixels: as a
/// screenshot, without the pointer and the windows of `excludedPids`, each
/// application window's body textured with its title and stripes of its
/// own. None for a display the World does not have or a size out of range.
std::optional<DisplayFrame> renderDisplayFrame(World& world, DisplayId display, int width, int height,
                                               const std::vector<Pid>& excludedPids,
                                               const std::string& font = "DejaVu Sans");
/// The content a panel last accepted, as a picture at its own scale; the
/// error "no window N", "window N is not a panel" or "panel N has no content".
Screenshot renderPanelContent(World& world, WindowNumber window);

}  // namespace kestrune::sim
