/*
 * Converts between hex colour text and SRGBColor components from 0 to 1. Parsing trims white space
 * at both ends by decoding UTF-8 forwards and then backwards, drops one leading '#', widens the
 * three-digit form and reads the digits in pairs; any other length or character gives nothing.
 * Writing clamps and rounds each component to a byte and leaves out alpha when it is full.
 */
#include "Kestrune/Store/HexColor.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

namespace kestrune {

namespace {

int digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Space separators, tab and line breaks: what a pasted colour may carry
// around it, non-breaking spaces included.
bool isWhite(char32_t c) {
    return c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

/// The code point of a well-formed UTF-8 sequence of one to three bytes (all
/// the white space above), or nothing.
std::optional<char32_t> codePoint(std::string_view bytes) {
    // The cast matters where char is signed: a byte such as 0xA0 would be negative there and pass
    // the < 0x80 test as ASCII.
    auto b = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() == 1 && b(0) < 0x80) return b(0);
    if (bytes.size() == 2 && (b(0) & 0xE0) == 0xC0 && isContinuation(b(1)))
        return char32_t((b(0) & 0x1F) << 6 | (b(1) & 0x3F));
    if (bytes.size() == 3 && (b(0) & 0xF0) == 0xE0 && isContinuation(b(1)) && isContinuation(b(2)))
        return char32_t((b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F));
    return std::nullopt;
}

// Zero stands for a continuation byte or a four-byte lead; neither can begin white space, so
// trimming stops there.
std::size_t leadLength(unsigned char byte) {
    if (byte < 0x80) return 1;
    if ((byte & 0xE0) == 0xC0) return 2;
    if ((byte & 0xF0) == 0xE0) return 3;
    return 0;
}

std::string_view hexTrimmed(std::string_view text) {
    while (!text.empty()) {
        std::size_t length = leadLength(static_cast<unsigned char>(text.front()));
        if (length == 0 || length > text.size()) break;
        auto c = codePoint(text.substr(0, length));
        if (!c || !isWhite(*c)) break;
        text.remove_prefix(length);
    }
    while (!text.empty()) {
        // Steps back over at most two continuation bytes to find the lead byte: for a trailing E2
        // 80 89 it stops at E2, and the slice decodes to U+2009.
        std::size_t start = text.size() - 1;
        while (start > 0 && text.size() - start < 3 && isContinuation(static_cast<unsigned char>(text[start]))) --start;
        auto c = codePoint(text.substr(start));
        if (!c || !isWhite(*c)) break;
        text.remove_suffix(text.size() - start);
    }
    return text;
}

}  // namespace

std::optional<SRGBColor> HexColor::parse(std::string_view text) {
    text = hexTrimmed(text);
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    std::string digits(text);
    // Doubles each digit, so "F80" becomes "FF8800".
    if (digits.size() == 3) digits = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
    if (digits.size() != 6 && digits.size() != 8) return std::nullopt;
    // Alpha starts at 255, so six digits give an opaque colour; only a fourth pair overwrites it.
    double parts[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        int high = digit(digits[i]), low = digit(digits[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        parts[i / 2] = high * 16 + low;
    }
    return SRGBColor{parts[0] / 255.0, parts[1] / 255.0, parts[2] / 255.0, parts[3] / 255.0};
}

std::string HexColor::text(const SRGBColor& color) {
    double components[4] = {color.red, color.green, color.blue, color.alpha};
    int bytes[4];
    for (int i = 0; i < 4; ++i) {
        // NaN would pass through clamp unchanged and leave lround without a meaningful result, so
        // one non-finite component, alpha included, makes the whole text black.
        if (!std::isfinite(components[i])) return "#000000";
        bytes[i] = static_cast<int>(std::lround(std::clamp(components[i], 0.0, 1.0) * 255.0));
    }
    static constexpr const char* hex = "0123456789ABCDEF";
    std::string out = "#";
    // Alpha is tested after rounding: 0.999 becomes 255 and is left out, while 0.5 becomes 128 and
    // is written as "80".
    for (int i = 0; i < (bytes[3] == 255 ? 3 : 4); ++i) {
        out.push_back(hex[bytes[i] >> 4]);
        out.push_back(hex[bytes[i] & 0xf]);
    }
    return out;
}

}  // namespace kestrune
