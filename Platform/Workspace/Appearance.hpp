#pragma once

// What the system's appearance settings say: dark mode, the accessibility
// display options and the accent colour. Read whenever needed, since the
// user can change any of them while the program runs.

#include "Platform/Process/AccentColor.hpp"

namespace kestrune {

struct Appearance {
    bool dark = false;
    bool reduceMotion = false;
    bool reduceTransparency = false;
    bool increaseContrast = false;
    SRGBColor accent = AccentColor::systemBlue;
    friend bool operator==(const Appearance&, const Appearance&) = default;
};

}  // namespace kestrune
