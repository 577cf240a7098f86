/*
 * Copies a title byte by byte, putting one blank in place of each control character or line break.
 */
#include "Kestrune/WindowManager/OneLineTitle.hpp"

namespace kestrune {

std::string oneLineTitle(std::string_view title) {
    std::string out;
    out.reserve(title.size());
    for (std::size_t i = 0; i < title.size(); ++i) {
        // Where char is signed, a byte such as 0xC2 would be negative and pass for a control
        // character.
        const auto byte = static_cast<unsigned char>(title[i]);
        if (byte < 0x20 || byte == 0x7F) {
            out += ' ';
            continue;
        }
        // U+0085 (C2 85), U+2028 and U+2029 (E2 80 A8/A9) break lines too.
        if (byte == 0xC2 && i + 1 < title.size() && static_cast<unsigned char>(title[i + 1]) == 0x85) {
            out += ' ';
            i += 1;
            continue;
        }
        // Three bytes become one blank; a sequence cut off at the end is copied as it is.
        if (byte == 0xE2 && i + 2 < title.size() && static_cast<unsigned char>(title[i + 1]) == 0x80 &&
            (static_cast<unsigned char>(title[i + 2]) == 0xA8 || static_cast<unsigned char>(title[i + 2]) == 0xA9)) {
            out += ' ';
            i += 2;
            continue;
        }
        out += title[i];
    }
    return out;
}

}  // namespace kestrune
