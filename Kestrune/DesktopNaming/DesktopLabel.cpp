/*
 * Cleans a desktop's name for display and supplies a numbered label when no usable name is there.
 */
#include "Kestrune/DesktopNaming/DesktopLabel.hpp"

namespace kestrune {

std::optional<std::string> DesktopLabel::normalized(std::string_view name) {
    // ASCII whitespace and the line and paragraph separators and no-break
    // space that pasted names carry.
    static constexpr std::string_view blanks[] = {" ", "\t", "\n", "\r", "\v", "\f", "\u0085", "\u00A0",
                                                  "\u2028", "\u2029", "\u3000"};
    // Passes repeat until one removes nothing, because blanks come in mixed order. With "\t Work"
    // the first pass tests the space before the tab and removes only the tab; the second removes
    // the space. Entries of several bytes are matched whole, so no character is split.
    auto trimFront = [&](std::string_view& s) {
        for (bool again = true; again;) {
            again = false;
            for (auto blank : blanks)
                if (s.starts_with(blank)) {
                    s.remove_prefix(blank.size());
                    again = true;
                }
        }
    };
    auto trimBack = [&](std::string_view& s) {
        for (bool again = true; again;) {
            again = false;
            for (auto blank : blanks)
                if (s.ends_with(blank)) {
                    s.remove_suffix(blank.size());
                    again = true;
                }
        }
    };
    trimFront(name);
    trimBack(name);
    if (name.empty()) return std::nullopt;
    return std::string(name);
}

// A custom name of blanks alone counts as none: "  " with number 3 gives "Desktop 3".
std::string DesktopLabel::full(const std::optional<std::string>& custom, std::int64_t number) {
    if (custom)
        if (auto name = normalized(*custom)) return std::move(*name);
    return "Desktop " + std::to_string(number);
}

}  // namespace kestrune
