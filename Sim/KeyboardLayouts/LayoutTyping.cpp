#include "Sim/KeyboardLayouts/LayoutTyping.hpp"

#include "Sim/KeyboardLayouts/UTF16Text.hpp"

namespace kestrune::sim {

namespace {

// The modifier states a layout lists ((Carbon modifiers >> 8) & 0xFF), tried in this order: none, Shift, Option,
// Shift-Option.
constexpr std::uint32_t tried[] = {0, 0x02, 0x08, 0x0A};

}  // namespace

std::variant<std::vector<LayoutTyping::Press>, std::string> LayoutTyping::presses(const LayoutState& layout,
                                                                                 std::string_view text) {
    const auto units = utf16FromUTF8(text);
    if (!units) return std::string(text);
    std::vector<Press> presses;
    for (std::size_t i = 0; i < units->size();) {
        // One character: a surrogate pair is two units.
        const char16_t unit = (*units)[i];
        const std::size_t length = unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units->size() ? 2 : 1;
        const std::u16string character = units->substr(i, length);
        i += length;
        bool found = false;
        for (const std::uint32_t state : tried) {
            for (const auto& [code, states] : layout.keys) {
                const auto typed = states.find(state);
                if (typed == states.end() || typed->second != character) continue;
                presses.push_back({code, state << 8});
                found = true;
                break;
            }
            if (found) break;
        }
        if (!found) return utf8FromUTF16(character);
    }
    return presses;
}

}  // namespace kestrune::sim
