#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace kestrune::sim {

/// A keyboard layout as the World holds it: the length of its key-layout
/// data (absent: the source has none) and what each key types per modifier
/// state ((Carbon modifiers >> 8) & 0xFF; a state the key does not list
/// types what state 0 does).
struct LayoutState {
    std::optional<std::size_t> dataLength;
    std::map<std::uint16_t, std::map<std::uint32_t, std::u16string>> keys;
    friend bool operator==(const LayoutState&, const LayoutState&) = default;
};

}  // namespace kestrune::sim
