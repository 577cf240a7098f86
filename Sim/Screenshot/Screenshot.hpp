#pragma once

// A picture of the World for a user to look at (`kestrune-sim screenshot`):
// each display at its global position with its Desktop's colour and name and
// its menu bar, windows back to front at their drawn bounds (clip and alpha
// included) as framed rectangles with title and application name, the
// program's panels as outlined frames with their titles, Mission Control
// when open, and the pointer. Drawn with Cairo and Pango in one font chosen
// by name, so a golden picture differs only by font rasterisation.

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
    static constexpr double maxScale = 8;
};

struct Screenshot {
    std::vector<std::uint8_t> png;
    /// Why there is no picture (a bad scale, an unknown display, no displays).
    std::string error;
};

/// Reads the World: call it on the World's lane or with the World stopped.
Screenshot renderScreenshot(World& world, const ScreenshotOptions& options);

}  // namespace kestrune::sim
