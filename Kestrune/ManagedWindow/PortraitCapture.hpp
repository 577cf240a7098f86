#pragma once

// What the portrait-display peek keeps of a window: its last captured image,
// the capture in flight, and where the peek shows it.

#include "KestruneRules/Geometry/Geometry.hpp"

#include <cstdint>
#include <vector>

namespace kestrune {

/// A captured picture of a window until the capture service brings its own type.
struct PortraitImage {
    std::uint32_t pixelWidth = 0;
    std::uint32_t pixelHeight = 0;
    std::vector<std::uint8_t> pixels;
    friend bool operator==(const PortraitImage&, const PortraitImage&) = default;
};

struct PortraitSnapshot {
    PortraitImage image;
    Size size;
    friend bool operator==(const PortraitSnapshot&, const PortraitSnapshot&) = default;
};

struct PortraitPeek {
    Rect logical;
    Rect visible;
    friend bool operator==(const PortraitPeek&, const PortraitPeek&) = default;
};

}  // namespace kestrune
