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
/// The content a panel last accepted, as a picture at its own scale; the
/// error "no window N", "window N is not a panel" or "panel N has no content".
Screenshot renderPanelContent(World& world, WindowNumber window);

}  // namespace kestrune::sim
