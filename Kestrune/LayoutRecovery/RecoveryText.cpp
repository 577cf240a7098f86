/*
 * Turns numbers, rectangles and Space lists into log text; both rectangle forms standardize first
 * and pass each component through the number formatter, so a value reads the same in either.
 */
#include "Kestrune/LayoutRecovery/RecoveryText.hpp"

#include <array>
#include <charconv>

namespace kestrune {

std::string recoveryNumberText(double value) {
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    if (error != std::errc{}) return "nan";
    std::string text(buffer.data(), end);
    // The 'n' in the set catches "nan" and "inf", which must not gain a suffix: 12 becomes "12.0",
    // while "1e+30" and "inf" stay as they are.
    if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
    return text;
}

std::string recoveryRectText(const Rect& rect) {
    const Rect r = rect.standardized();
    return "(" + recoveryNumberText(r.minX()) + ", " + recoveryNumberText(r.minY()) + ", " +
           recoveryNumberText(r.width()) + ", " + recoveryNumberText(r.height()) + ")";
}

std::string recoveryFrameText(const Rect& rect) {
    const Rect r = rect.standardized();
    return recoveryNumberText(r.minX()) + "," + recoveryNumberText(r.minY()) + "," + recoveryNumberText(r.width()) +
           "," + recoveryNumberText(r.height());
}

std::string recoverySpaceListText(std::span<const SpaceId> spaces) {
    std::string text = "[";
    for (std::size_t i = 0; i < spaces.size(); ++i) {
        if (i) text += ", ";
        text += std::to_string(spaces[i]);
    }
    return text + "]";
}

}  // namespace kestrune
