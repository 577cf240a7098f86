#pragma once

// What the portrait-display peek keeps of a window: its last full-length
// picture with the size it was taken at, and where the peek shows it.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Workspace/Image.hpp"

namespace kestrune {

struct PortraitSnapshot {
    Image image;
    /// The window's size (points) when it was taken.
    Size size;
    friend bool operator==(const PortraitSnapshot&, const PortraitSnapshot&) = default;
};

struct PortraitPeek {
    /// The window's full frame and its visible sliver (global, top-left).
    Rect logical;
    Rect visible;
    friend bool operator==(const PortraitPeek&, const PortraitPeek&) = default;
};

}  // namespace kestrune
