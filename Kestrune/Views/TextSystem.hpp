#pragma once

// Text measurement and drawing with Pango, the same on every machine that has
// the font: one font family, 72 dots per inch (a point is a unit of the view
// tree), no hinting and unhinted metrics, so a text measures the same at every
// scale and a laid-out tree does not depend on where it is drawn. The rules
// that measure text take `measure` as a parameter.

#include "Kestrune/Views/ViewNode.hpp"

#include <map>
#include <memory>
#include <string>

typedef struct _cairo cairo_t;

namespace kestrune {

struct TextMetrics {
    double width = 0;
    double height = 0;
    /// From the top of the line.
    double baseline = 0;
    friend bool operator==(const TextMetrics&, const TextMetrics&) = default;
};

class TextSystem {
public:
    /// The one family every view uses.
    static constexpr const char* family = "DejaVu Sans";
    /// The family of runs in the monospaced design; the rounded design draws in `family`.
    static constexpr const char* monospacedFamily = "DejaVu Sans Mono";

    TextSystem();
    ~TextSystem();
    TextSystem(const TextSystem&) = delete;
    TextSystem& operator=(const TextSystem&) = delete;

    /// The size of the text on one line, cut to `text.maxWidth` when given.
    /// Remembered per text: a tree's layout asks for the same texts many times.
    TextMetrics measure(const ViewText& text) const;
    /// Draws the text with its top-left corner at (x, y) of `cr`'s user space;
    /// a text drawn before at the same scale is not shaped again.
    void draw(cairo_t* cr, const ViewText& text, double x, double y, const ViewColor& colour) const;

private:
    /// Texts remembered at most; then the memory starts anew.
    static constexpr std::size_t measuredLimit = 4096;
    /// Shaped layouts kept for drawing at most; then they are shaped anew.
    static constexpr std::size_t drawnLimit = 512;

    struct Fonts;
    std::unique_ptr<Fonts> fonts_;
    mutable std::map<std::string, TextMetrics> measured_;
};

}  // namespace kestrune
