#include "Platform/Process/HexColor.hpp"

#include "KestruneRules/Support/WhiteSpace.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

namespace kestrune {

namespace {

int hexColorDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<SRGBColor> HexColor::parse(std::string_view text) {
    text = WhiteSpace::trimmed(text);
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    std::string digits(text);
    if (digits.size() == 3) digits = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
    if (digits.size() != 6 && digits.size() != 8) return std::nullopt;
    double parts[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        int high = hexColorDigit(digits[i]), low = hexColorDigit(digits[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        parts[i / 2] = high * 16 + low;
    }
    return SRGBColor{parts[0] / 255.0, parts[1] / 255.0, parts[2] / 255.0, parts[3] / 255.0};
}

std::string HexColor::text(const SRGBColor& color) {
    double components[4] = {color.red, color.green, color.blue, color.alpha};
    int bytes[4];
    for (int i = 0; i < 4; ++i) {
        if (!std::isfinite(components[i])) return "#000000";
        bytes[i] = static_cast<int>(std::lround(std::clamp(components[i], 0.0, 1.0) * 255.0));
    }
    static constexpr const char* hex = "0123456789ABCDEF";
    std::string out = "#";
    for (int i = 0; i < (bytes[3] == 255 ? 3 : 4); ++i) {
        out.push_back(hex[bytes[i] >> 4]);
        out.push_back(hex[bytes[i] & 0xf]);
    }
    return out;
}

}  // namespace kestrune
