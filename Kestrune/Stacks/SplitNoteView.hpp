#pragma once

// What the split note draws: its one white label on a dark rounded card,
// 12 pt from the left and 10 pt from the top, the card the label's size
// plus 24 × 20.

#include "Kestrune/Views/TextSystem.hpp"
#include "Kestrune/Views/ViewNode.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"

#include <string>

namespace kestrune {

struct SplitNoteView {
    static constexpr double fontSize = 14;
    static constexpr double marginX = 12;
    static constexpr double marginY = 10;
    static constexpr double cornerRadius = 10;
    static constexpr ViewColor background{0.12, 0.12, 0.12, 0.96};
    static constexpr ViewColor textColour{1, 1, 1, 1};

    static ViewText label(const std::string& message);
    /// The label's measured size plus both margins on each side.
    static Size contentSize(const std::string& message, const TextSystem& text);
    static ViewNode build(const std::string& message, const TextSystem& text);
};

}  // namespace kestrune
