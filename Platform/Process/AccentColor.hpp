#pragma once

// The system accent colour (NSColor.controlAccentColor), read each time it is
// asked for, since the user can change it while the program runs.

#include <functional>

namespace kestrune {

/// A colour in the sRGB colour space, each component from 0 to 1.
struct SRGBColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
    friend bool operator==(const SRGBColor&, const SRGBColor&) = default;
};

class AccentColor {
public:
    /// The platform's default accent (blue, 0 122 255).
    static constexpr SRGBColor systemBlue{0.0, 122.0 / 255.0, 1.0, 1.0};

    explicit AccentColor(std::function<SRGBColor()> source = {}) : source_(std::move(source)) {}
    SRGBColor current() const { return source_ ? source_() : systemBlue; }

private:
    std::function<SRGBColor()> source_;
};

}  // namespace kestrune
