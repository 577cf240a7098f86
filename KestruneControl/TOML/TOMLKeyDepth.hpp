#pragma once

// How deep the keys of a TOML text nest tables, read before the library sees
// the text. The library bounds nested values (arrays and inline tables) itself,
// but not tables made by dotted keys and headers ("a.b.c = 1", "[a.b.c]"): it
// walks those, and frees them, one stack frame a level, so a long enough key
// ends the process. A key's depth is its header's segments, then the segments
// of each key on the way through inline tables, then its own.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrune {

struct TOMLKeyDepth {
    /// Deeper keys are refused; no key of the configuration comes near.
    static constexpr std::size_t maxDepth = 128;

    /// Where a key reaches past `maxDepth` (1-based line and column, columns
    /// in code points), if anywhere. Text that is not TOML is left to the
    /// library: only what would make deep tables is judged.
    struct Place {
        std::uint32_t line = 1;
        std::uint32_t column = 1;
        friend bool operator==(const Place&, const Place&) = default;
    };
    static std::optional<Place> tooDeep(std::string_view text);
};

}  // namespace kestrune
