/*
 * Builds the printed lists by passing each element through `quotedDescription`, so a comma or
 * quote inside an element cannot be taken for list syntax.
 */
#include "Kestrune/Lanes/DefaultDescription.hpp"

#include <cstdio>

namespace kestrune {

std::string quotedDescription(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\0': out += "\\0"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
                    char escaped[12];
                    std::snprintf(escaped, sizeof escaped, "\\u{%x}", static_cast<unsigned>(static_cast<unsigned char>(c)));
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

std::string defaultDescription(std::span<const std::string> texts) {
    std::string out = "[";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i) out += ", ";
        out += quotedDescription(texts[i]);
    }
    return out + "]";
}

std::string defaultDescription(std::span<const LaneID> lanes) {
    std::string out = "[";
    for (std::size_t i = 0; i < lanes.size(); ++i) {
        if (i) out += ", ";
        out += quotedDescription(lanes[i].raw);
    }
    return out + "]";
}

}  // namespace kestrune
