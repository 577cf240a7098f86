#include "Kestrune/AXPrivate/AXWindowNumber.hpp"

namespace kestrune {

std::optional<WindowNumber> axWindowNumber(Accessibility& accessibility, const AXElement& element) {
    const AXWindow answer = accessibility.windowNumber(element);
    if (answer.error != axError::success || answer.number == 0) return std::nullopt;
    return answer.number;
}

}  // namespace kestrune
