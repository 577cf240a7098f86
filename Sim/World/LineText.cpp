/*
 * Formats strings, numbers, codes and rectangles for one-line records. quotedText walks its input
 * one UTF-8 sequence at a time, with sequenceLength deciding what is well formed, and copies or
 * escapes each; rectText is built on numberText.
 */
#include "Sim/World/LineText.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace kestrune::sim {

namespace {

constexpr const char* hexDigits = "0123456789abcdef";

// Writes exactly four digits, so the code point must not exceed 0xffff; the largest one passed
// here is 0x2029. For 0x2028 the shifts 12, 8, 4 and 0 give "2028".
void appendEscape(std::string& out, std::uint32_t codePoint) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out.push_back(hexDigits[(codePoint >> shift) & 0xf]);
}

// The length of the well-formed UTF-8 sequence at `text[i]`, or 0.
std::size_t sequenceLength(std::string_view text, std::size_t i, std::uint32_t& codePoint) {
    // char may be signed; without the cast, bytes from 0x80 up could compare as negative numbers.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    std::uint32_t minimum = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2, codePoint = lead & 0x1f, minimum = 0x80;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3, codePoint = lead & 0x0f, minimum = 0x800;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4, codePoint = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is malformed; this also keeps the loop below in
    // bounds.
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xc0) != 0x80) return 0;
        // Each further byte adds six bits: e2 80 a8 goes from 0x2 to 0x80 to 0x2028.
        codePoint = (codePoint << 6) | (byte(i + k) & 0x3f);
    }
    // Refuses overlong forms (e0 80 80 decodes to 0, below 0x800), surrogates and values past
    // Unicode's end.
    if (codePoint < minimum || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff)) return 0;
    return length;
}

}  // namespace

std::string quotedText(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t codePoint = 0;
        const std::size_t length = sequenceLength(text, i, codePoint);
        // Only one byte is consumed, so a good character right after a bad byte is still
        // recognised.
        if (length == 0) {
            const auto byte = static_cast<unsigned char>(text[i]);
            out += "\\x";
            out.push_back(hexDigits[byte >> 4]);
            out.push_back(hexDigits[byte & 0xf]);
            ++i;
            continue;
        }
        switch (codePoint) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (codePoint < 0x20 || codePoint == 0x7f || codePoint == 0x85 || codePoint == 0x2028 ||
                    codePoint == 0x2029)
                    appendEscape(out, codePoint);
                else
                    out.append(text.substr(i, length));
        }
        i += length;
    }
    out.push_back('"');
    return out;
}

std::string numberText(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    // The shortest form of a double takes at most 24 characters, so to_chars can't run out of
    // room.
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

// The bytes go in unescaped, zeros included: 0x61626364 gives "abcd".
std::string signatureText(std::uint32_t signature) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) text += static_cast<char>((signature >> shift) & 0xFF);
    return text;
}

std::string rectText(const Rect& rect) {
    return numberText(rect.origin.x) + "," + numberText(rect.origin.y) + " " + numberText(rect.size.width) + "x" +
           numberText(rect.size.height);
}

}  // namespace kestrune::sim
