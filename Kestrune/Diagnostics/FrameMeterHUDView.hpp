#pragma once

// What the frame meter's HUD draws: its text (the meter's HUD text, four
// lines at most, broken at its line feeds) in white monospaced type on a
// black card. Main thread.

#include "Kestrune/Views/ViewNode.hpp"

#include <string>

namespace kestrune {

struct FrameMeterHUDView {
    static constexpr double width = 390;
    static constexpr double height = 80;
    static constexpr const char* startingText = "Frame meter starting\u2026";

    std::string text = startingText;

    ViewNode build() const;
};

}  // namespace kestrune
